// The site's second-half machines at work on the sample site in a free-play
// world: ten dump trucks hauling dirt piles to dump areas, ten loaders
// filling trenches from the same piles and ten pavers paving, each with its
// operator seated and its order's work step run every frame as the
// operator's update runs it. A pile taken to nothing is replaced and a
// finished job is planned again, so the work never runs dry. Measured: the
// world's update with the thirty work steps ("sim_ms", goal under 2 ms a
// frame together with the workers' share), and the frame drawn on the OpenGL
// backend at 800 x 600 beside the plain-GL limit for the same triangles, with
// the peak resident memory.
#include "bench/FreePlaySite.h"
#include "entities/GameTask.h"
#include "framework/Random.h"
#include "graphics/GraphicsManager.h"
#include "models/Model.h"
#include "people/Person.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainMarker.h"
#include "vehicles/EntityVehicle_ArticulatedTruck.h"
#include "vehicles/EntityVehicle_Loader.h"
#include "vehicles/EntityVehicle_Paver.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kFrameSeconds = 1.0f / 30.0f;
constexpr int kEachKind = 10;
constexpr int kPiles = 40;
const char* const kPileModel = "resources/models/vehicles/excavator/bucketdirt.xml";

// One machine, its seated operator and its standing order.
struct Crew {
    EntityVehicle_Construction* machine = nullptr;
    std::unique_ptr<Person> operatorFigure;
    std::unique_ptr<ClearTerrainTask> order;
};

class MachineSite {
public:
    MachineSite() : m_Site("SiteMachinesBenchWindow") {
        if (m_Site.GetError()) return;
        SeedRandom(44);
        m_World = m_Site.GetWorld();
        for (int i = 0; i < kEachKind; ++i) {
            const int column = 80 + 16 * (i % 5), row = 90 + 24 * (i / 5);
            Add(new EntityVehicle_ArticulatedTruck(), "articulatedtruck", Marker(column, row, column + 4, row + 4, "Dump"));
            Add(new EntityVehicle_Loader(), "loader", Marker(column + 5, row, column + 9, row + 2, "Pipelaid"));
            Add(new EntityVehicle_Paver(), "paver", Marker(column, row + 8, column + 6, row + 12, "Paved"));
        }
        while (CountPiles() < kPiles) AddPile();
    }
    ~MachineSite() {
        // The operators are the benchmark's: the machines let go of them first.
        for (Crew& crew : m_Crews)
            if (m_World && m_World->FindEntityByID(int(crew.machine->GetEntityID())) == crew.machine)
                crew.machine->SetCurrentPerson(nullptr);
    }
    MachineSite(const MachineSite&) = delete;
    MachineSite& operator=(const MachineSite&) = delete;

    // The operators' work steps; a finished job is planned again.
    void Steps() {
        for (Crew& crew : m_Crews)
            if (crew.machine->DoTaskStep(crew.order.get(), kFrameSeconds, 0.0f)) {
                crew.machine->EndJob();
                crew.machine->RunJob(crew.order.get(), 0.0f);
            }
    }
    // One frame: the work steps, then the world's update.
    void Frame() {
        Steps();
        m_Site.GetGraphics().Update(kFrameSeconds);
    }
    // Outside the measure: the piles kept in supply.
    void Supply() {
        if (CountPiles() < kPiles / 2)
            while (CountPiles() < kPiles) AddPile();
    }

    const char* GetError() const { return m_Site.GetError(); }
    zuGraphicsManager& GetGraphics() { return m_Site.GetGraphics(); }
    int Working() const {
        int working = 0;
        for (const Crew& crew : m_Crews) working += crew.machine->GetJobStage() > 0;
        return working;
    }

private:
    TerrainMarker* Marker(int x1, int z1, int x2, int z2, const char* type) {
        auto* marker = new TerrainMarker();
        m_World->AddEntity(marker, true, true, false);
        marker->SetCorners(x1, z1, x2, z2);
        marker->SetTerrainType(type);
        marker->StartLeft = 1;
        return marker;
    }
    void Add(EntityVehicle_Construction* machine, const std::string& folder, TerrainMarker* marker) {
        machine->SetWorld(m_World);
        machine->LoadModel("resources/models/vehicles/" + folder + "/" + folder + ".xml");
        m_World->AddEntity(machine, true, true, false);
        machine->Initialize();
        zuTerrain* terrain = m_World->GetTerrain();
        const float c = terrain->GetCellSize();
        D3DXVECTOR3 at(c * float(marker->GetStartCornerX() - 2), 0.0f, c * float(marker->GetStartCornerZ() - 2));
        at.y = terrain->GetHeight(at.x, at.z);
        machine->SetPosition(&at);
        Crew crew;
        crew.machine = machine;
        crew.operatorFigure = std::make_unique<Person>();
        crew.order = std::make_unique<ClearTerrainTask>();
        crew.order->SetMarker(marker);
        machine->SetCurrentPerson(crew.operatorFigure.get());
        machine->RunJob(crew.order.get(), 0.0f);
        m_Crews.push_back(std::move(crew));
    }
    int CountPiles() const {
        std::vector<zuEntity*> piles;
        return m_World->FindEntitiesByName("InternalVehicleDirt", piles);
    }
    void AddPile() {
        auto* pile = new zuEntityModel();
        pile->SetWorld(m_World);
        pile->LoadModel(kPileModel);
        pile->SetName("InternalVehicleDirt");
        m_World->AddEntity(pile, true, true, false);
        zuTerrain* terrain = m_World->GetTerrain();
        D3DXVECTOR3 at(160.0f + RandomFloat(160.0f), 0.0f, 180.0f + RandomFloat(120.0f));
        at.y = terrain->GetHeight(at.x, at.z);
        pile->SetPosition(&at);
        if (pile->GetModel()) pile->GetModel()->SetScale(0.8f + RandomFloat(0.6f));
    }

    FreePlaySite m_Site;
    AppWorld* m_World = nullptr;
    std::vector<Crew> m_Crews;
};

std::unique_ptr<MachineSite> g_Site;

MachineSite& Site() {
    if (!g_Site) g_Site = std::make_unique<MachineSite>();
    return *g_Site;
}

void BM_SiteMachinesUpdate(benchmark::State& state) {
    MachineSite& site = Site();
    if (site.GetError()) {
        state.SkipWithError(site.GetError());
        return;
    }
    for (int i = 0; i < 30; ++i) site.Frame();
    std::chrono::steady_clock::duration total{};
    double slowestMs = 0.0;
    int frames = 0;
    for (auto _ : state) {
        site.Supply();
        const auto t0 = std::chrono::steady_clock::now();
        site.Frame();
        const auto spent = std::chrono::steady_clock::now() - t0;
        total += spent;
        slowestMs = std::max(slowestMs, Milliseconds(spent));
        ++frames;
    }
    state.counters["sim_ms"] = frames ? Milliseconds(total) / frames : 0.0;
    state.counters["slowest_sim_ms"] = slowestMs;
    state.counters["machines_at_work"] = site.Working();
    state.counters["peak_MB"] = PeakResidentMb();
}
BENCHMARK(BM_SiteMachinesUpdate)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SiteMachinesFrameDrawn(benchmark::State& state) {
    MachineSite& site = Site();
    if (site.GetError()) {
        state.SkipWithError(site.GetError());
        return;
    }
    // The work steps run before each frame, outside its measure.
    MeasureDrawnFrames(state, site.GetGraphics(), kFrameSeconds, [&site] {
        site.Supply();
        site.Steps();
    });
}
BENCHMARK(BM_SiteMachinesFrameDrawn)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_Site.reset();
    return 0;
}
