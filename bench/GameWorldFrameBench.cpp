// A frame of the sample site's game world as free play starts it: the world
// loaded and placed as the main menu's free-play button does, drawn on the
// OpenGL backend at 800 x 600 with the game camera at three fixed views:
// the whole site from above, the building area close up, and along the
// ground towards the horizon. Per view: the world's update ("sim_ms"), the
// drawing and present ("draw_ms"), frames a second, the triangles and
// vertices handed to the device, its draw calls and state changes per frame,
// and the peak resident memory while the view ran. After every view has
// run, the same triangles, captured from one frame of each view, drawn as
// one static buffer with one texture: the renderer's own limit for that
// geometry ("limit_ms"), and our frame time as a ratio to it. The limits
// come last because the driver keeps the programs it builds for their draw
// (some 30 MB) until the process ends: measured between the views, that
// memory counted in the next view's peak. A table follows the run on
// standard error.
// The same views are then measured on the busy site: 100 workers at work on
// ten sheds (foremen and tree cutters among them) and 30 machines, dozers
// and graders with their operators, working markers. Goals printed beside:
// each view within 1.5 times the plain-GL limit, the world's update under
// 2 ms a frame, the peak under 250 MB.
#include "bench/BuildingSite.h"
#include "bench/FreePlaySite.h"
#include "framework/FileIO.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "game/GameCamera.h"
#include "framework/Random.h"
#include "graphics/GraphicsManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "platform/win32/Win32.h"
#include "terrain/Terrain.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;
constexpr int kWarmUpFrames = 5;
constexpr int kMeasuredFrames = 60;
constexpr int kLimitFrames = 30;

constexpr int kBusyWorkers = 100;
constexpr int kBusyMachines = 30;
constexpr double kGoalLimitRatio = 1.5;
constexpr double kGoalSimMs = 2.0;
constexpr double kGoalPeakMb = 250.0;

// One site for all views of a population: loading it is not what is
// measured. The site alone, or busy with the crew and the machines; only one
// exists at a time (they share the game's window).
enum Population { kSiteAlone, kBusySite, kPopulations };
const char* const kPopulationNames[kPopulations] = {"site alone", "100 workers, 30 machines"};
std::unique_ptr<FreePlaySite> g_Site;
std::unique_ptr<BuildingSite> g_BusySite;

struct SiteView {
    const char* error;
    zuGraphicsManager* graphics;
    AppWorld* world;
};

SiteView Site(Population population) {
    if (population == kSiteAlone) {
        if (!g_Site) {
            g_BusySite.reset();
            g_Site = std::make_unique<FreePlaySite>("GameWorldFrameBenchWindow");
            zuGraphicsManager::SetClearColor(D3DCOLOR_ARGB(255, 0, 0, 0));
        }
        return {g_Site->GetError(), g_Site->GetError() ? nullptr : &g_Site->GetGraphics(), g_Site->GetWorld()};
    }
    if (!g_BusySite) {
        g_Site.reset();
        g_BusySite = std::make_unique<BuildingSite>(kBusyWorkers, kBusyMachines, "GameWorldFrameBenchWindow");
        if (!g_BusySite->GetError()) {
            zuGraphicsManager::SetClearColor(D3DCOLOR_ARGB(255, 0, 0, 0));
            // A second of game time: the crew set out and the machines start their jobs.
            for (int i = 0; i < 60; ++i) {
                g_BusySite->GiveOrders();
                g_BusySite->GetGraphics().Update(kFrameSeconds);
            }
        }
    }
    return {g_BusySite->GetError(), g_BusySite->GetError() ? nullptr : &g_BusySite->GetGraphics(),
            g_BusySite->GetWorld()};
}

// Outside the measure: the busy site's idle workers and machines get their orders again.
void GiveOrders(Population population) {
    if (population == kBusySite && g_BusySite) g_BusySite->GiveOrders();
}

// The resident peak's reset, so that each view reports its own peak.
void ResetPeakResident() {
    // What the last view freed goes back to the system first.
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

uint64_t StateChanges(const IDirect3DDevice9::Stats& s) {
    return s.renderStates + s.stageStates + s.samplerStates + s.textures + s.transforms + s.lights + s.materials +
           s.fvfs;
}

enum View { kOverview, kCloseUp, kAlongGround, kViews };
const char* const kViewNames[kViews] = {"overview", "close up", "along ground"};

struct ViewResult {
    bool done = false;
    double simMs = 0, drawMs = 0, triangles = 0, vertices = 0, draws = 0, states = 0;
    double limitMs = -1, limitTriangles = 0, peakMb = 0;
};
ViewResult g_Results[kPopulations][kViews];

// The game camera at one of the three views.
void PlaceView(AppWorld& world, View view) {
    GameCamera* camera = world.GetGameCamera();
    zuTerrain* terrain = world.GetTerrain();
    if (!camera || !terrain) return;
    const D3DXVECTOR2 start = world.GetStartPoint();
    switch (view) {
    case kOverview:
        // The farthest zoom over the middle of the site.
        camera->SetPosition(D3DXVECTOR3(terrain->GetWidth() * 0.5f, 0.0f, terrain->GetLength() * 0.5f));
        camera->SetZoom(1.0f);
        break;
    case kCloseUp:
        camera->SetRotationAngles(0.5f, -25.0f, 0.0f);
        camera->SetPosition(D3DXVECTOR3(start.x, 0.0f, start.y));
        camera->SetZoom(GameCamera::kMinDistance / GameCamera::kMaxDistance);
        break;
    case kAlongGround:
        // As flat as the camera tilts, looking across the whole site.
        camera->SetRotationAngles(GameCamera::kMinPitch, -25.0f, 0.0f);
        camera->SetPosition(D3DXVECTOR3(start.x, 0.0f, start.y));
        camera->SetZoom(0.2f);
        break;
    default: break;
    }
}

void BM_SampleSiteView(benchmark::State& state) {
    const View view = static_cast<View>(state.range(0));
    const Population population = static_cast<Population>(state.range(1));
    const SiteView site = Site(population);
    if (site.error) {
        state.SkipWithError(site.error);
        return;
    }
    zuGraphicsManager& graphics = *site.graphics;
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    PlaceView(*site.world, view);
    ResetPeakResident();
    // The first frames upload what the view shows first and build the
    // driver's programs: the measurement starts once the frame is steady.
    for (int i = 0; i < kWarmUpFrames; ++i) {
        GiveOrders(population);
        graphics.Update(kFrameSeconds);
        graphics.Render(true, false);
    }
    ViewResult r;
    device->ResetStats();
    std::chrono::steady_clock::duration sim{}, draw{};
    int frames = 0;
    for (auto _ : state) {
        GiveOrders(population);
        const auto t0 = std::chrono::steady_clock::now();
        graphics.Update(kFrameSeconds);
        const auto t1 = std::chrono::steady_clock::now();
        graphics.Render(true, false);
        const auto t2 = std::chrono::steady_clock::now();
        sim += t1 - t0;
        draw += t2 - t1;
        r.triangles += graphics.GetTriangleCount();
        ++frames;
    }
    const IDirect3DDevice9::Stats& stats = device->GetStats();
    const double n = frames > 0 ? frames : 1;
    r.simMs = Milliseconds(sim) / n;
    r.drawMs = Milliseconds(draw) / n;
    r.triangles /= n;
    r.vertices = double(stats.vertices) / n;
    r.draws = double(stats.draws) / n;
    r.states = double(StateChanges(stats)) / n;
    r.peakMb = PeakResidentMb();
    r.done = true;
    g_Results[population][view] = r;

    const double frameMs = r.simMs + r.drawMs;
    state.counters["sim_ms"] = r.simMs;
    state.counters["draw_ms"] = r.drawMs;
    state.counters["fps"] = frameMs > 0 ? 1000.0 / frameMs : 0.0;
    state.counters["triangles"] = r.triangles;
    state.counters["vertices"] = r.vertices;
    state.counters["draws"] = r.draws;
    state.counters["state_changes"] = r.states;
    state.counters["peak_MB"] = r.peakMb;
}

// The renderer's limit for a view already measured: its triangles at once,
// from one buffer.
void BM_SampleSiteViewLimit(benchmark::State& state) {
    const View view = static_cast<View>(state.range(0));
    const Population population = static_cast<Population>(state.range(1));
    ViewResult& r = g_Results[population][view];
    const SiteView site = Site(population);
    if (site.error || !r.done) {
        state.SkipWithError(site.error ? site.error : "the view was not measured");
        return;
    }
    zuGraphicsManager& graphics = *site.graphics;
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    PlaceView(*site.world, view);
    for (int i = 0; i < kWarmUpFrames; ++i) {
        GiveOrders(population);
        graphics.Update(kFrameSeconds);
        graphics.Render(true, false);
    }
    for (auto _ : state) {
        device->CaptureTriangles(true);
        graphics.Render(true, false);
        device->CaptureTriangles(false);
        r.limitTriangles = double(device->CapturedTriangleCount());
        r.limitMs = device->TimeCapturedTriangles(kLimitFrames);
    }
    const double frameMs = r.simMs + r.drawMs;
    state.counters["limit_ms"] = r.limitMs;
    state.counters["x_limit"] = r.limitMs > 0 ? frameMs / r.limitMs : 0.0;
}
// Benchmarks run in the order they are registered: each population's views,
// then their limits, before the next population's site is built.
void RegisterViews(Population population) {
    for (int view = kOverview; view < kViews; ++view)
        benchmark::RegisterBenchmark("BM_SampleSiteView", BM_SampleSiteView)
            ->ArgNames({"view", "busy"})
            ->Args({view, population})
            ->Iterations(kMeasuredFrames)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    for (int view = kOverview; view < kViews; ++view)
        benchmark::RegisterBenchmark("BM_SampleSiteViewLimit", BM_SampleSiteViewLimit)
            ->ArgNames({"view", "busy"})
            ->Args({view, population})
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The frame budget is meant for the software rasterizer with two threads.
    setenv("LP_NUM_THREADS", "2", 0);
    RegisterViews(kSiteAlone);
    RegisterViews(kBusySite);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_Site.reset();
    g_BusySite.reset();
    for (int p = 0; p < kPopulations; ++p) {
        std::fprintf(stderr,
                     "Sample site (%s) at 800 x 600, LP_NUM_THREADS=%s; 60 frames a second leave %.1f ms each.\n"
                     "%-13s %8s %8s %6s %9s %9s %6s %7s %9s %8s %6s %8s\n",
                     kPopulationNames[p], std::getenv("LP_NUM_THREADS"), kFrameBudgetMs, "view", "sim ms", "draw ms",
                     "fps", "triangles", "vertices", "draws", "states", "limit ms", "x limit", "limit", "peak MB");
        for (int v = 0; v < kViews; ++v) {
            const ViewResult& r = g_Results[p][v];
            if (!r.done) continue;
            const double frameMs = r.simMs + r.drawMs;
            std::fprintf(stderr, "%-13s %8.3f %8.2f %6.1f %9.0f %9.0f %6.0f %7.0f %9.2f %8.2f %5.0fk %8.0f\n",
                         kViewNames[v], r.simMs, r.drawMs, frameMs > 0 ? 1000.0 / frameMs : 0.0, r.triangles,
                         r.vertices, r.draws, r.states, r.limitMs, r.limitMs > 0 ? frameMs / r.limitMs : 0.0,
                         r.limitTriangles / 1000.0, r.peakMb);
        }
    }
    // The busy site's goals, view by view.
    for (int v = 0; v < kViews; ++v) {
        const ViewResult& r = g_Results[kBusySite][v];
        if (!r.done) continue;
        const double ratio = r.limitMs > 0 ? (r.simMs + r.drawMs) / r.limitMs : 0.0;
        std::fprintf(stderr,
                     "busy %-12s x limit %.2f (goal %.1f: %s), sim %.3f ms (goal %.1f: %s), peak %.0f MB (goal %.0f: "
                     "%s)\n",
                     kViewNames[v], ratio, kGoalLimitRatio, ratio > 0 && ratio <= kGoalLimitRatio ? "met" : "missed",
                     r.simMs, kGoalSimMs, r.simMs < kGoalSimMs ? "met" : "missed", r.peakMb, kGoalPeakMb,
                     r.peakMb < kGoalPeakMb ? "met" : "missed");
    }
    return 0;
}
