// A frame of the sample site's game world as free play starts it: the world
// loaded and placed as the main menu's free-play button does, the camera half
// zoomed out over the site's start point. Two measurements on the OpenGL
// backend at 800 x 600: the world's update alone, and the update with the
// frame drawn. Each reports milliseconds per frame ("ms_per_frame") and its
// share of the 16.7 ms a frame has at 60 frames a second ("pct_of_16.7ms");
// the drawn frame also reports its triangles. A summary follows the run on
// standard error.
#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "game/GameCamera.h"
#include "game/Random.h"
#include "graphics/GraphicsManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "platform/win32/Win32.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/Terrain.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;
constexpr int kWarmUpFrames = 5;
const char* const kSite = "resources/worlds/samplesite.xml";

// The last measured milliseconds per frame of each benchmark, and the drawn
// frame's average triangles, for the summary after the run.
double g_UpdateMs = -1.0;
double g_FrameMs = -1.0;
double g_FrameTriangles = 0.0;

// Milliseconds per frame over the benchmark's loop (wall-clock time: the
// rasterizer's threads work beside the main thread), and that as a
// percentage of the 60 Hz frame.
double ReportFrameTime(benchmark::State& state, std::chrono::steady_clock::duration elapsed) {
    const double frames = static_cast<double>(state.iterations());
    const double ms = frames > 0 ? std::chrono::duration<double, std::milli>(elapsed).count() / frames : 0.0;
    state.counters["ms_per_frame"] = ms;
    state.counters["pct_of_16.7ms"] = 100.0 * ms / kFrameBudgetMs;
    return ms;
}

// The game's window, graphics manager and free-play world for one benchmark;
// everything is taken down again, in the game's order, when it goes.
class FreePlaySite {
public:
    FreePlaySite() {
        d3d9::ResetConfig();
        m_PreviousDirectory = std::filesystem::current_path();
        std::filesystem::current_path(GAME_CONTENT_DIR);
        // The search paths and cached entity data the game has in place by
        // the time the main menu shows.
        for (const char* folder : {"ui", "ui/common", "resources"}) zuFileIO::GetInstance()->AddSearchPath(folder);
        zuInitMgr::GetInstance()->LoadFolder("InitData");
        // The world's particles and models draw from the game's generator:
        // the same frames each run.
        SeedRandom(1);

        WNDCLASSEXA wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "GameWorldFrameBenchWindow";
        RegisterClassExA(&wc);
        m_Window = CreateWindowExA(0, "GameWorldFrameBenchWindow", "bench", 0, 0, 0, 800, 600, nullptr, nullptr,
                                   nullptr, nullptr);
        m_Graphics = new zuGraphicsManager();
        if (!m_Graphics->Initialize(m_Window, nullptr, nullptr, false) ||
            zuGraphicsManager::GetDevice()->IsNullDevice()) {
            m_Error = "no OpenGL device";
            return;
        }
        zuGraphicsManager::SetClearColor(D3DCOLOR_ARGB(255, 0, 0, 0));

        // As the free-play button starts the sample site.
        Game* game = Game::GetInstance();
        AppWorld* world = new AppWorld();
        zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance();
        if (decals) decals->SetWorld(world);
        world->ResetPathManager();
        world->LoadFile(kSite, false);
        if (!world->GetTerrain() || world->GetTerrain()->GetVertexCount() == 0) {
            if (decals && decals->GetWorld() == world) decals->SetWorld(nullptr);
            delete world;
            m_Error = "the sample site does not load";
            return;
        }
        game->SetWorld(world);
        game->SetGameType(GAMETYPE_FREEPLAY);
        game->SetGameSpeed(1);
        world->InitializeEntities();
        m_Graphics->AddTopLevelObject(world, true);
        m_World = world;
        // The HUD's view of a newly activated world.
        if (GameCamera* camera = world->GetGameCamera()) {
            const D3DXVECTOR2 start = world->GetStartPoint();
            camera->SetPosition(D3DXVECTOR3(start.x, 0.0f, start.y));
            camera->SetZoom(0.5f);
        }
    }

    ~FreePlaySite() {
        Game* game = Game::GetInstance();
        zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance();
        if (decals && m_World && decals->GetWorld() == m_World) decals->SetWorld(nullptr);
        if (m_World && game->GetWorld() == m_World) game->SetWorld(nullptr);
        game->SetGameType(GAMETYPE_MENUS);
        // The graphics manager owns the world and lets it go here.
        m_Graphics->ReleaseAllObjects();
        m_World = nullptr;
        delete m_Graphics;
        if (m_Window) DestroyWindow(m_Window);
        zuInitMgr::GetInstance()->Clear();
        for (const char* folder : {"ui", "ui/common", "resources"}) zuFileIO::GetInstance()->RemoveSearchPath(folder);
        std::filesystem::current_path(m_PreviousDirectory);
    }

    FreePlaySite(const FreePlaySite&) = delete;
    FreePlaySite& operator=(const FreePlaySite&) = delete;

    const char* GetError() const { return m_Error; }
    zuGraphicsManager& GetGraphics() { return *m_Graphics; }

private:
    std::filesystem::path m_PreviousDirectory;
    HWND m_Window = nullptr;
    zuGraphicsManager* m_Graphics = nullptr;
    AppWorld* m_World = nullptr;
    const char* m_Error = nullptr;
};

// The world's frame as the game's update drives it through the graphics
// manager, without drawing.
void BM_GameWorldUpdate(benchmark::State& state) {
    FreePlaySite site;
    if (site.GetError()) {
        state.SkipWithError(site.GetError());
        return;
    }
    zuGraphicsManager& graphics = site.GetGraphics();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) graphics.Update(kFrameSeconds);
    g_UpdateMs = ReportFrameTime(state, std::chrono::steady_clock::now() - start);
}
BENCHMARK(BM_GameWorldUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole frame: the update, then the drawing and the present, as the
// game renders it.
void BM_GameWorldFrameGL(benchmark::State& state) {
    FreePlaySite site;
    if (site.GetError()) {
        state.SkipWithError(site.GetError());
        return;
    }
    zuGraphicsManager& graphics = site.GetGraphics();
    // The first frames upload the textures and build the shaders: the
    // measurement starts once the frame is steady.
    for (int i = 0; i < kWarmUpFrames; ++i) {
        graphics.Update(kFrameSeconds);
        graphics.Render(true, false);
    }
    double triangles = 0.0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        graphics.Update(kFrameSeconds);
        graphics.Render(true, false);
        triangles += graphics.GetTriangleCount();
    }
    g_FrameMs = ReportFrameTime(state, std::chrono::steady_clock::now() - start);
    g_FrameTriangles = state.iterations() > 0 ? triangles / static_cast<double>(state.iterations()) : 0.0;
    state.counters["triangles"] = g_FrameTriangles;
}
BENCHMARK(BM_GameWorldFrameGL)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The frame budget is meant for the software rasterizer with two threads.
    setenv("LP_NUM_THREADS", "2", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_UpdateMs >= 0.0 || g_FrameMs >= 0.0) {
        std::fprintf(stderr, "Sample site at 800 x 600, LP_NUM_THREADS=%s; 60 frames a second leave %.1f ms each:\n",
                     std::getenv("LP_NUM_THREADS"), kFrameBudgetMs);
        if (g_UpdateMs >= 0.0) std::fprintf(stderr, "  update only       %9.4f ms per frame\n", g_UpdateMs);
        if (g_FrameMs >= 0.0)
            std::fprintf(stderr, "  update and draw   %9.4f ms per frame, %.0f triangles\n", g_FrameMs,
                         g_FrameTriangles);
    }
    return 0;
}
