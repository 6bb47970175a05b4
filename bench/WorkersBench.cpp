// Workers building on the sample site in a free-play world: ten tool sheds
// under construction, the crew spread over them, each worker walking to a
// repair bone or a pallet and building phase by phase; a finished shed is
// started over and its crew sent back to it. Measured: the world's update per
// frame with 30 and with 100 workers ("update_ms", goal under 1 ms with 30;
// among the 100 are five foremen who survey the crew and two cutters clearing
// the site's three trees on a forest marker),
// the frame with 100 of them drawn on the OpenGL backend at 800 x 600
// ("frame_ms", "fps", beside the renderer's own limit for the same triangles,
// "x_limit"), and the peak resident memory. Beside 30 of the crew, ten
// machines, dozers and graders, each with its operator seated, work job-site
// markers over and over ("update_ms" of BM_WorkersAndMachinesUpdate, goal
// under 1 ms).
#include "bench/FreePlaySite.h"
#include "entities/EntityStructure.h"
#include "entities/GameTask.h"
#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "game/GameCamera.h"
#include "framework/Random.h"
#include "graphics/GraphicsManager.h"
#include "people/SubTask.h"
#include "people/Worker.h"
#include "people/Worker_Foreman.h"
#include "terrain/TerrainMarker.h"
#include "vehicles/EntityVehicle_Dozer.h"
#include "platform/d3d9/D3D9Config.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainMarker.h"
#include "world/AStarPathManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr float kFrameSeconds = 1.0f / 30.0f;
constexpr int kSheds = 10;
const char* const kFigure = "resources/models/people/worker/worker.xml";
const char* const kShed = "resources/buildings/toolshed/toolshed.xml";
const char* const kDozer = "resources/models/vehicles/dozer/dozer.xml";
const char* const kGrader = "resources/models/vehicles/grader/grader.xml";
constexpr int kMachines = 10;
// In the crew of 100: foremen first, then the tree cutters.
constexpr int kForemen = 5;
constexpr int kCutters = 2;

// The sample site as free play starts it, with the sheds and the crew on it.
class BuildingSite {
public:
    explicit BuildingSite(int workers, int machines = 0) : m_Site("WorkersBenchWindow"), m_Random(1403u) {
        if (m_Site.GetError()) return;
        AppWorld* world = m_Site.GetWorld();
        SeedRandom(6);
        const D3DXQUATERNION facing(0, 0, 0, 1);
        for (int i = 0; i < kSheds; ++i) {
            auto* shed = new EntityStructure();
            shed->LoadModel(kShed);
            D3DXVECTOR3 at(180.0f + 24.0f * static_cast<float>(i % 5), 0.0f, 200.0f + 30.0f * static_cast<float>(i / 5));
            at.y = world->GetTerrain()->GetHeight(at.x, at.z);
            shed->SetPositionRotation(&at, &facing);
            world->AddEntity(shed, true, true);
            shed->SetPhaseCount(3);
            shed->SetTimeToBuild(3.0f);
            Restart(shed);
            m_Sheds.push_back(shed);
        }
        const zuAStarPathManager* grid = world->GetPathManager();
        const bool mixed = workers >= 100;
        if (mixed) {
            // The forest marker over the site's three trees.
            m_Forest = new TerrainMarker();
            world->AddEntity(m_Forest, true, true, false);
            m_Forest->SetTerrainType("Forest");
            const float cell = world->GetTerrain()->GetCellSize();
            m_Forest->SetCorners(int(40 / cell), int(150 / cell), int(120 / cell) + 1, int(380 / cell) + 1);
        }
        for (int i = 0; i < workers; ++i) {
            Worker* worker = mixed && i < kForemen ? new Worker_Foreman() : new Worker();
            worker->LoadModel(kFigure);
            worker->SetConstructionRate(1.0f);
            D3DXVECTOR3 spot = NextSpot();
            while (grid->GetSearchValue(grid->CellAt(spot.x, spot.z), nullptr) == PATH_VALUE_BLOCKED) spot = NextSpot();
            spot.y = world->GetTerrain()->GetHeight(spot.x, spot.z);
            worker->SetPositionRotation(&spot, &facing);
            world->AddEntity(worker, true, true);
            worker->Initialize();
            if (mixed && i < kForemen) {
                m_SelfDirected.push_back(worker);
                continue;
            }
            if (mixed && i < kForemen + kCutters) {
                worker->ClearTrees(m_Forest, true);
                m_SelfDirected.push_back(worker);
                continue;
            }
            m_Workers.push_back(worker);
        }
        // The machines stand in a row south of the sheds, each beside the
        // marker it works.
        const float cell = world->GetTerrain()->GetCellSize();
        for (int i = 0; i < machines; ++i) {
            const bool grader = i % 2 == 1;
            EntityVehicle_Dozer* machine = grader ? new EntityVehicle_Grader() : new EntityVehicle_Dozer();
            machine->SetWorld(world);
            machine->LoadModel(grader ? kGrader : kDozer);
            world->AddEntity(machine, true, true);
            machine->Initialize();
            const float x = 180.0f + 28.0f * static_cast<float>(i % 5), z = 270.0f + 24.0f * static_cast<float>(i / 5);
            D3DXVECTOR3 at(x, world->GetTerrain()->GetHeight(x, z), z);
            machine->SetPositionRotation(&at, &facing);
            auto* marker = new TerrainMarker();
            world->AddEntity(marker, true, true);
            const int cx = static_cast<int>((x + 8.0f) / cell), cz = static_cast<int>(z / cell);
            marker->SetTerrainType(grader ? "Grade" : "Rough");
            marker->SetCorners(cx, cz, cx + 3, cz + 2);
            marker->ShowHandles(false);
            auto* driver = new Person();
            driver->LoadModel(kFigure);
            world->AddEntity(driver, true, true);
            driver->Initialize();
            driver->SeatInVehicle(machine);
            m_Machines.push_back({driver, marker, grader});
        }
    }
    BuildingSite(const BuildingSite&) = delete;
    BuildingSite& operator=(const BuildingSite&) = delete;

    D3DXVECTOR3 NextSpot() {
        std::uniform_real_distribution<float> across(160.0f, 320.0f);
        const float x = across(m_Random), z = across(m_Random);
        return D3DXVECTOR3(x, 0.0f, z);
    }
    static void Restart(EntityStructure* shed) {
        shed->SetUnderConstruction(true);
        shed->SetPhase(0, 0.0f, true);
        shed->CreateResourceContainers(0);
    }
    // Sends whoever has nothing to do to his shed, starting a finished shed
    // over; the number of orders given.
    int GiveOrders() {
        int given = 0;
        for (size_t i = 0; i < m_Workers.size(); ++i) {
            Worker* worker = m_Workers[i];
            if (worker->GetCurrentTask()) continue;
            EntityStructure* shed = m_Sheds[i % m_Sheds.size()];
            int phase = 0;
            float completion = 0.0f;
            shed->GetPhase(&phase, &completion);
            if (phase >= shed->GetPhaseCount() - 1 && completion >= 1.0f) Restart(shed);
            worker->RepairStructure(shed, true);
            ++given;
        }
        // An operator whose job ended gets his marker again, laid out afresh.
        for (const MachineJob& job : m_Machines) {
            if (job.driver->GetCurrentTask()) continue;
            job.marker->SetVisible(true);
            job.marker->SetTerrainType(job.grader ? "Grade" : "Rough");
            job.marker->SetCorners(job.marker->GetStartCornerX(), job.marker->GetStartCornerZ(),
                                   job.marker->GetEndCornerX(), job.marker->GetEndCornerZ());
            job.driver->WorkOnTerrainMarker(job.marker);
            ++given;
        }
        return given;
    }
    // How many machines are at work on their markers.
    int MachinesWorking() const {
        int working = 0;
        for (const MachineJob& job : m_Machines)
            if (auto* machine = dynamic_cast<EntityVehicle_Construction*>(job.driver->GetVehicle()))
                working += machine->GetJobStage() > 0;
        return working;
    }

    // How many of the crew stand at their work (the build step), and the
    // sheds' phases summed with their completion.
    int Working() const {
        int working = 0;
        for (Worker* worker : m_Workers) {
            GameTask* task = worker->GetCurrentTask();
            SubTask* step = task ? task->GetCurrentSubTask() : nullptr;
            working += step && step->GetKind() == SUBTASK_REPAIRINGSTRUCTURE;
        }
        return working;
    }
    float Progress() const {
        float total = 0.0f;
        for (EntityStructure* shed : m_Sheds) {
            int phase = 0;
            float completion = 0.0f;
            shed->GetPhase(&phase, &completion);
            total += static_cast<float>(phase) + completion;
        }
        return total;
    }

    const char* GetError() const { return m_Site.GetError(); }
    zuGraphicsManager& GetGraphics() { return m_Site.GetGraphics(); }

private:
    FreePlaySite m_Site;
    std::mt19937 m_Random;
    std::vector<EntityStructure*> m_Sheds;
    std::vector<Worker*> m_Workers;      // the builders, given orders
    std::vector<Worker*> m_SelfDirected;  // foremen and cutters, left to their own work
    TerrainMarker* m_Forest = nullptr;
    struct MachineJob {
        Person* driver;
        TerrainMarker* marker;
        bool grader;
    };
    std::vector<MachineJob> m_Machines;
};

std::unique_ptr<BuildingSite> g_Site;
int g_SiteWorkers = 0;
int g_SiteMachines = 0;

BuildingSite& Site(int workers, int machines = 0) {
    if (!g_Site || g_SiteWorkers != workers || g_SiteMachines != machines) {
        g_Site.reset();
        g_Site = std::make_unique<BuildingSite>(workers, machines);
        g_SiteWorkers = workers;
        g_SiteMachines = machines;
    }
    return *g_Site;
}


void BM_WorkersUpdate(benchmark::State& state) {
    BuildingSite& site = Site(static_cast<int>(state.range(0)));
    if (site.GetError()) {
        state.SkipWithError(site.GetError());
        return;
    }
    zuGraphicsManager& graphics = site.GetGraphics();
    for (int i = 0; i < 30; ++i) {
        site.GiveOrders();
        graphics.Update(kFrameSeconds);
    }
    MeasureUpdates(state, graphics, kFrameSeconds, [&site] { site.GiveOrders(); });
    state.counters["at_work"] = site.Working();
    state.counters["shed_phases"] = site.Progress();
}
BENCHMARK(BM_WorkersUpdate)->Arg(30)->Arg(100)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WorkersAndMachinesUpdate(benchmark::State& state) {
    BuildingSite& site = Site(30, kMachines);
    if (site.GetError()) {
        state.SkipWithError(site.GetError());
        return;
    }
    zuGraphicsManager& graphics = site.GetGraphics();
    for (int i = 0; i < 30; ++i) {
        site.GiveOrders();
        graphics.Update(kFrameSeconds);
    }
    MeasureUpdates(state, graphics, kFrameSeconds, [&site] { site.GiveOrders(); });
    state.counters["at_work"] = site.Working();
    state.counters["machines_working"] = site.MachinesWorking();
}
BENCHMARK(BM_WorkersAndMachinesUpdate)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WorkersAndMachinesFrameDrawn(benchmark::State& state) {
    BuildingSite& site = Site(30, kMachines);
    if (site.GetError()) {
        state.SkipWithError(site.GetError());
        return;
    }
    MeasureDrawnFrames(state, site.GetGraphics(), kFrameSeconds, [&site] { site.GiveOrders(); });
}
BENCHMARK(BM_WorkersAndMachinesFrameDrawn)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WorkersFrameDrawn(benchmark::State& state) {
    BuildingSite& site = Site(100);
    if (site.GetError()) {
        state.SkipWithError(site.GetError());
        return;
    }
    MeasureDrawnFrames(state, site.GetGraphics(), kFrameSeconds, [&site] { site.GiveOrders(); });
}
BENCHMARK(BM_WorkersFrameDrawn)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The frame goal is meant for the software rasterizer with two threads.
    setenv("LP_NUM_THREADS", "2", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_Site.reset();
    return 0;
}
