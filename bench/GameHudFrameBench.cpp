// The in-game HUD over the sample site: the site's frame alone (the HUD
// hidden), then with the HUD shown over it, both on the OpenGL backend at
// 800 x 600 with the game camera over the building area. Per case: the
// frame's update (GUI and world) and its draw; then the HUD's share of the
// frame beside the site alone, and how often the radar picture was taken
// while the frames ran (goal: never, it is taken at activation only).
// Goal: the HUD adds at most 15 % to the site's frame. A table follows the
// run on standard error.
#include "bench/FreePlaySite.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "game/GameCamera.h"
#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"
#include "screens/GameWindows.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/Terrain.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 10;
constexpr int kMeasuredFrames = 120;

class HudOverSite {
public:
    HudOverSite() : m_Site("GameHudFrameBenchWindow") {
        if (m_Site.GetError()) return;
        Game* game = Game::GetInstance();
        m_Gui = std::make_unique<GUIManager>();
        m_Hud = new GameHudWindow("UI/qor_hud.zub");
        m_Gui->AddWindow(m_Hud);
        m_Gui->CloseWindow(m_Hud, GUI_RESULT_OK);
        m_Hud->BindWidgets();
        game->SetHudWindow(m_Hud);
        m_Hud->SetWorld(m_Site.GetWorld());
        m_Hud->SetupCamera();
        m_Hud->ActivateWorld(true, false);
        m_Gui->ShowWindow(m_Hud);
    }

    ~HudOverSite() {
        if (m_Hud) m_Hud->SetWorld(nullptr);
        Game::GetInstance()->SetHudWindow(nullptr);
        m_Gui.reset();
    }

    const char* GetError() const { return m_Site.GetError(); }
    zuGraphicsManager& GetGraphics() { return m_Site.GetGraphics(); }
    GUIManager& GetGui() { return *m_Gui; }
    GameHudWindow& GetHud() { return *m_Hud; }

private:
    FreePlaySite m_Site;
    std::unique_ptr<GUIManager> m_Gui;
    GameHudWindow* m_Hud = nullptr;
};

std::unique_ptr<HudOverSite> g_Site;

HudOverSite& Site() {
    if (!g_Site) g_Site = std::make_unique<HudOverSite>();
    return *g_Site;
}

struct CaseResult {
    bool done = false;
    double updateMs = 0, drawMs = 0;
    int radarRenders = 0;
};
CaseResult g_Results[2];
const char* const kCaseNames[2] = {"site alone", "site + HUD"};


void BM_HudOverSite(benchmark::State& state) {
    const int withHud = int(state.range(0));
    HudOverSite& site = Site();
    if (site.GetError()) {
        state.SkipWithError(site.GetError());
        return;
    }
    zuGraphicsManager& graphics = site.GetGraphics();
    GUIManager& gui = site.GetGui();
    site.GetHud().SetVisible(withHud != 0);
    auto frame = [&](std::chrono::steady_clock::duration* update, std::chrono::steady_clock::duration* draw) {
        const auto t0 = std::chrono::steady_clock::now();
        gui.Update(kFrameSeconds);
        graphics.Update(kFrameSeconds);
        const auto t1 = std::chrono::steady_clock::now();
        graphics.Render(false, false);
        const auto t2 = std::chrono::steady_clock::now();
        if (update) *update += t1 - t0;
        if (draw) *draw += t2 - t1;
    };
    // The first frames take the radar picture and upload what the HUD shows.
    for (int i = 0; i < kWarmUpFrames; ++i) frame(nullptr, nullptr);
    const int rendersBefore = site.GetHud().GetRadarRenderCount();
    std::chrono::steady_clock::duration update{}, draw{};
    int frames = 0;
    for (auto _ : state) {
        frame(&update, &draw);
        ++frames;
    }
    CaseResult& r = g_Results[withHud];
    const double n = frames > 0 ? frames : 1;
    r.updateMs = Milliseconds(update) / n;
    r.drawMs = Milliseconds(draw) / n;
    r.radarRenders = site.GetHud().GetRadarRenderCount() - rendersBefore;
    r.done = true;
    state.counters["update_ms"] = r.updateMs;
    state.counters["draw_ms"] = r.drawMs;
    state.counters["radar_renders"] = r.radarRenders;
}
BENCHMARK(BM_HudOverSite)
    ->ArgName("hud")
    ->DenseRange(0, 1)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_Site.reset();
    std::fprintf(stderr, "The HUD over the sample site at 800 x 600, LP_NUM_THREADS=%s.\n%-12s %10s %8s %14s\n",
                 std::getenv("LP_NUM_THREADS"), "case", "update ms", "draw ms", "radar renders");
    for (int c = 0; c < 2; ++c)
        if (g_Results[c].done)
            std::fprintf(stderr, "%-12s %10.3f %8.2f %14d\n", kCaseNames[c], g_Results[c].updateMs,
                         g_Results[c].drawMs, g_Results[c].radarRenders);
    if (g_Results[0].done && g_Results[1].done) {
        const double alone = g_Results[0].updateMs + g_Results[0].drawMs;
        const double with = g_Results[1].updateMs + g_Results[1].drawMs;
        std::fprintf(stderr, "The HUD's share: %+.1f %% of the site's frame (goal: at most +15 %%).\n",
                     alone > 0 ? (with - alone) / alone * 100.0 : 0.0);
    }
    return 0;
}
