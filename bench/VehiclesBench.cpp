// Vehicles driving routes across the sample site in a game world on the null
// device: the time of one world update (30 frames a second of game time) with
// 10 and with 30 vehicles, their wheels, treads, articulation and engines
// included. Pickups, dump trucks (a second body) and dozers (treads) in turn.
#include "framework/FileIO.h"
#include "game/AppWorld.h"
#include "graphics/GraphicsManager.h"
#include "models/ModelManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/Terrain.h"
#include "vehicles/EntityVehicle.h"
#include "vehicles/VehicleStatManager.h"
#include "world/AStarPathManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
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

void BM_VehiclesFrame(benchmark::State& state) {
    const int count = int(state.range(0));
    d3d9::ResetConfig();
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(GAME_CONTENT_DIR);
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
                const zuAStarPathManager* grid = world->GetPathManager();
                const struct {
                    const char* name;
                    const char* model;
                } kinds[] = {{"PickupTruck", "resources/models/vehicles/pickup/pickup.xml"},
                             {"EntityVehicle_ArticulatedTruck",
                              "resources/models/vehicles/articulatedtruck/articulatedtruck.xml"},
                             {"EntityVehicle_Dozer", "resources/models/vehicles/dozer/dozer.xml"}};
                for (int i = 0; i < count; ++i) {
                    RouteDriver* driver = new RouteDriver(2024u + unsigned(i), &searches);
                    driver->SetName(kinds[i % 3].name);
                    driver->LoadModel(kinds[i % 3].model);
                    D3DXVECTOR3 start = driver->NextSpot();
                    while (grid->GetSearchValue(grid->CellAt(start.x, start.z), nullptr) == PATH_VALUE_BLOCKED)
                        start = driver->NextSpot();
                    start.y = world->GetTerrain()->GetHeight(start.x, start.z);
                    const D3DXQUATERNION facing(0, 0, 0, 1);
                    driver->SetPositionRotation(&start, &facing);
                    world->AddEntity(driver, true, true, false);
                    driver->Initialize();
                }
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

}  // namespace

BENCHMARK_MAIN();
