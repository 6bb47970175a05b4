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
#include "bench/BuildingSite.h"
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
constexpr int kMachines = 10;

std::unique_ptr<BuildingSite> g_Site;
int g_SiteWorkers = 0;
int g_SiteMachines = 0;

BuildingSite& Site(int workers, int machines = 0) {
    if (!g_Site || g_SiteWorkers != workers || g_SiteMachines != machines) {
        g_Site.reset();
        g_Site = std::make_unique<BuildingSite>(workers, machines, "WorkersBenchWindow");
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
