// Vehicles driving routes across the sample site in a game world on the null
// device: the time of one world update (30 frames a second of game time) with
// 10 and with 30 vehicles, their wheels, treads, articulation and engines
// included. Pickups, dump trucks (a second body) and dozers (treads) in turn.
// Then the same drive on the free-play site drawn on the OpenGL backend at
// 800 x 600 with two renderer threads, each vehicle with a driver seated so
// its engine sounds play by state: the update per frame with 10 and 30
// vehicles (goal within 1 ms with 10), and with 30 the frame drawn, frames a
// second beside the plain-GL limit for the same triangles.
#include "bench/BenchClock.h"
#include "bench/FreePlaySite.h"
#include "framework/FileIO.h"
#include "game/AppWorld.h"
#include "graphics/GraphicsManager.h"
#include "models/ModelManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/Terrain.h"
#include "people/Person.h"
#include "vehicles/EntityVehicle.h"
#include "vehicles/VehicleStatManager.h"
#include "world/AStarPathManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

namespace {

long g_Failed = 0;

// Drives to one spot after another, chosen by a fixed-seed generator.
class RouteDriver : public EntityVehicle {
public:
    RouteDriver(unsigned seed, long* searches) : m_Random(seed), m_Searches(searches) {}
    void Update(float seconds) override {
        EntityVehicle::Update(seconds);
        if (GetPath()) return;
        const D3DXVECTOR3 spot = NextSpot();
        ++*m_Searches;
        if (!MoveTo(spot.x, spot.z)) ++g_Failed;
    }
    D3DXVECTOR3 NextSpot() {
        std::uniform_real_distribution<float> across(120.0f, 400.0f);
        const float x = across(m_Random), z = across(m_Random);
        return D3DXVECTOR3(x, 0.0f, z);
    }

private:
    std::mt19937 m_Random;
    long* m_Searches;
};

// Pickups, dump trucks and dozers in turn, each on its own route from a
// free cell; with `seated`, a driver in each, so the engines sound.
void AddDrivers(AppWorld& world, int count, long* searches, bool seated) {
    const zuAStarPathManager* grid = world.GetPathManager();
    const struct {
        const char* name;
        const char* model;
    } kinds[] = {{"PickupTruck", "resources/models/vehicles/pickup/pickup.xml"},
                 {"EntityVehicle_ArticulatedTruck", "resources/models/vehicles/articulatedtruck/articulatedtruck.xml"},
                 {"EntityVehicle_Dozer", "resources/models/vehicles/dozer/dozer.xml"}};
    for (int i = 0; i < count; ++i) {
        RouteDriver* driver = new RouteDriver(2024u + unsigned(i), searches);
        driver->SetName(kinds[i % 3].name);
        driver->LoadModel(kinds[i % 3].model);
        D3DXVECTOR3 start = driver->NextSpot();
        while (grid->GetSearchValue(grid->CellAt(start.x, start.z), nullptr) == PATH_VALUE_BLOCKED)
            start = driver->NextSpot();
        start.y = world.GetTerrain()->GetHeight(start.x, start.z);
        const D3DXQUATERNION facing(0, 0, 0, 1);
        driver->SetPositionRotation(&start, &facing);
        world.AddEntity(driver, true, true, false);
        driver->Initialize();
        if (seated) {
            auto* figure = new Person();
            figure->LoadModel("resources/models/people/worker/worker.xml");
            world.AddEntity(figure, true, true);
            figure->Initialize();
            figure->SeatInVehicle(driver);
        }
    }
}

void BM_VehiclesFrame(benchmark::State& state) {
    const int count = int(state.range(0));
    d3d9::ResetConfig();
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(BenchContentDir());
    zuFileIO::GetInstance()->AddSearchPath("resources");
    // The descriptions were looked for before the content folder was current.
    VehicleStatManager* stats = VehicleStatManager::GetInstance();
    if (stats && stats->GetRecords().empty()) stats->LoadFile("data/vehicles.xml");
    long searches = 0;
    {
        zuGraphicsManager gm;
        if (!gm.Initialize(nullptr, nullptr, nullptr, false)) {
            state.SkipWithError("no device");
        } else {
            AppWorld* world = new AppWorld();
            zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance();
            if (decals) decals->SetWorld(world);
            world->ResetPathManager();
            world->LoadFile("resources/worlds/samplesite.xml", false);
            if (!world->GetTerrain() || world->GetTerrain()->GetVertexCount() == 0) {
                state.SkipWithError("the sample site does not load");
            } else {
                world->InitializeEntities();
                AddDrivers(*world, count, &searches, false);
                for (int i = 0; i < 90; ++i) world->Update(1.0f / 30.0f);
                searches = 0;
                g_Failed = 0;
                for (auto _ : state) world->Update(1.0f / 30.0f);
                state.counters["searches_per_frame"] = double(searches) / double(state.iterations());
                state.counters["failed_searches"] = double(g_Failed);
            }
            if (decals && decals->GetWorld() == world) decals->SetWorld(nullptr);
            delete world;
        }
        zuModelManager::GetInstance()->ReleaseAll();
    }
    zuFileIO::GetInstance()->RemoveSearchPath("resources");
    std::filesystem::current_path(previous);
}
BENCHMARK(BM_VehiclesFrame)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

// The free-play site with `count` driven vehicles, one at a time.
std::unique_ptr<FreePlaySite> g_Site;
int g_SiteVehicles = 0;
long g_Searches = 0;

FreePlaySite& DrivenSite(int count) {
    if (!g_Site || g_SiteVehicles != count) {
        g_Site.reset();
        g_Site = std::make_unique<FreePlaySite>("VehiclesBenchWindow");
        g_SiteVehicles = count;
        if (!g_Site->GetError()) {
            VehicleStatManager* stats = VehicleStatManager::GetInstance();
            if (stats && stats->GetRecords().empty()) stats->LoadFile("data/vehicles.xml");
            AddDrivers(*g_Site->GetWorld(), count, &g_Searches, true);
            for (int i = 0; i < 90; ++i) g_Site->GetGraphics().Update(1.0f / 30.0f);
        }
    }
    return *g_Site;
}

void BM_VehiclesDrivenUpdate(benchmark::State& state) {
    FreePlaySite& site = DrivenSite(int(state.range(0)));
    if (site.GetError()) {
        state.SkipWithError(site.GetError());
        return;
    }
    g_Failed = 0;
    MeasureUpdates(state, site.GetGraphics(), 1.0f / 30.0f, [] {});
    int seated = 0;
    for (zuEntity* entity : site.GetWorld()->GetEntities())
        if (auto* vehicle = dynamic_cast<EntityVehicle*>(entity)) seated += vehicle->GetCurrentPerson() != nullptr;
    state.counters["failed_searches"] = double(g_Failed);
    state.counters["with_driver"] = seated;
}
BENCHMARK(BM_VehiclesDrivenUpdate)->Arg(10)->Arg(30)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VehiclesDrivenFrameDrawn(benchmark::State& state) {
    FreePlaySite& site = DrivenSite(int(state.range(0)));
    if (site.GetError()) {
        state.SkipWithError(site.GetError());
        return;
    }
    // Over the middle of the routes, where the vehicles drive.
    if (GameCamera* camera = site.GetWorld()->GetGameCamera()) {
        camera->SetPosition(D3DXVECTOR3(260.0f, 0.0f, 260.0f));
        camera->SetZoom(0.6f);
    }
    MeasureDrawnFrames(state, site.GetGraphics(), 1.0f / 30.0f, [] {});
}
BENCHMARK(BM_VehiclesDrivenFrameDrawn)->Arg(30)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The frame is meant for the software rasterizer with two threads.
    setenv("LP_NUM_THREADS", "2", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_Site.reset();
    return 0;
}
