// The in-game HUD over the sample site: the site's frame alone (the HUD
// hidden) and with the HUD shown over it, in turns, both on the OpenGL
// backend at 800 x 600 with the game camera over the building area. Per
// case: the frame's update (GUI and world, wall and thread CPU time) and its
// draw; then the HUD's share of the
// frame beside the site alone, and how often the radar picture was taken
// while the frames ran (goal: never, it is taken at activation only).
// Goal: the HUD adds at most 15 % to the site's frame. A table follows the
// run on standard error.
// Then, with 100 workers at work and 30 machines on markers (the busy
// site): picking under the cursor as a left click does it, at points spread
// over the view, and the HUD's own per-frame update (its selection marker,
// messages and widgets; the radar icons, moved about once a second, timed
// on their own), in microseconds each beside the 16.7 ms of a frame.
#include "bench/BenchClock.h"
#include "bench/BuildingSite.h"
#include "bench/FreePlaySite.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "game/GameCamera.h"
#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"
#include "gui/Messages.h"
#include "people/Worker.h"
#include "screens/GameWindows.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/Terrain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 10;
constexpr int kMeasuredFrames = 120;

constexpr int kBusyWorkers = 100;
constexpr int kBusyMachines = 30;
constexpr double kFrameBudgetUs = 1e6 / 60.0;

// The HUD over the site alone, or over the busy site, set up before the
// crew arrives so that each worker and machine puts its radar icon up.
class HudOverSite {
public:
    explicit HudOverSite(bool busy) {
        if (!busy) {
            m_Site = std::make_unique<FreePlaySite>("GameHudFrameBenchWindow");
            if (!m_Site->GetError()) SetUp(*m_Site);
            return;
        }
        m_BusySite = std::make_unique<BuildingSite>(kBusyWorkers, kBusyMachines, "GameHudFrameBenchWindow",
                                                    [this](FreePlaySite& site) { SetUp(site); });
    }

    ~HudOverSite() {
        if (m_Hud) m_Hud->SetWorld(nullptr);
        Game::GetInstance()->SetHudWindow(nullptr);
        m_Gui.reset();
        // The crew goes with the site, the HUD already gone.
        m_BusySite.reset();
        m_Site.reset();
    }
    HudOverSite(const HudOverSite&) = delete;
    HudOverSite& operator=(const HudOverSite&) = delete;

    const char* GetError() const { return m_Site ? m_Site->GetError() : m_BusySite->GetError(); }
    zuGraphicsManager& GetGraphics() { return m_Site ? m_Site->GetGraphics() : m_BusySite->GetGraphics(); }
    AppWorld* GetWorld() const { return m_Site ? m_Site->GetWorld() : m_BusySite->GetWorld(); }
    GUIManager& GetGui() { return *m_Gui; }
    GameHudWindow& GetHud() { return *m_Hud; }
    // The busy site's orders, outside any measure.
    void GiveOrders() {
        if (m_BusySite) m_BusySite->GiveOrders();
    }

private:
    void SetUp(FreePlaySite& site) {
        Game* game = Game::GetInstance();
        m_Gui = std::make_unique<GUIManager>();
        m_Hud = new GameHudWindow("UI/qor_hud.zub");
        m_Gui->AddWindow(m_Hud);
        m_Gui->CloseWindow(m_Hud, GUI_RESULT_OK);
        m_Hud->BindWidgets();
        game->SetHudWindow(m_Hud);
        m_Hud->SetWorld(site.GetWorld());
        m_Hud->SetupCamera();
        m_Hud->ActivateWorld(true, false);
        m_Gui->ShowWindow(m_Hud);
    }

    std::unique_ptr<FreePlaySite> m_Site;
    std::unique_ptr<BuildingSite> m_BusySite;
    std::unique_ptr<GUIManager> m_Gui;
    GameHudWindow* m_Hud = nullptr;
};

std::unique_ptr<HudOverSite> g_Site;
bool g_SiteBusy = false;

HudOverSite& Site(bool busy = false) {
    if (!g_Site || g_SiteBusy != busy) {
        g_Site.reset();
        g_Site = std::make_unique<HudOverSite>(busy);
        g_SiteBusy = busy;
    }
    return *g_Site;
}

struct CaseResult {
    bool done = false;
    double updateMs = 0, updateCpuMs = 0, drawMs = 0;
    int radarRenders = 0;
};
CaseResult g_Results[2];
const char* const kCaseNames[2] = {"site alone", "site + HUD"};


// The site alone and with the HUD shown, in turns of a few frames each, so
// that a swing of the machine's load falls on both cases alike. The first
// frame of each turn settles the change of the HUD's visibility and is not
// counted.
constexpr int kTurnFrames = 6;

void BM_HudOverSite(benchmark::State& state) {
    HudOverSite& site = Site();
    if (site.GetError()) {
        state.SkipWithError(site.GetError());
        return;
    }
    zuGraphicsManager& graphics = site.GetGraphics();
    GUIManager& gui = site.GetGui();
    struct Sums {
        double updateMs = 0, updateCpuMs = 0, drawMs = 0;
        int frames = 0, radarRenders = 0;
    } sums[2];
    auto frame = [&](Sums* sum) {
        const SpanClock update;
        gui.Update(kFrameSeconds);
        graphics.Update(kFrameSeconds);
        const double updateMs = update.WallMs(), updateCpuMs = update.CpuMs();
        const SpanClock draw;
        graphics.Render(false, false);
        if (!sum) return;
        sum->updateMs += updateMs;
        sum->updateCpuMs += updateCpuMs;
        sum->drawMs += draw.WallMs();
        ++sum->frames;
    };
    // The first frames take the radar picture and upload what the HUD shows.
    for (int withHud = 0; withHud < 2; ++withHud) {
        site.GetHud().SetVisible(withHud != 0);
        for (int i = 0; i < kWarmUpFrames; ++i) frame(nullptr);
    }
    int turn = 0;
    for (auto _ : state) {
        const int withHud = turn++ % 2;
        site.GetHud().SetVisible(withHud != 0);
        const int rendersBefore = site.GetHud().GetRadarRenderCount();
        frame(nullptr);
        for (int i = 1; i < kTurnFrames; ++i) frame(&sums[withHud]);
        sums[withHud].radarRenders += site.GetHud().GetRadarRenderCount() - rendersBefore;
    }
    for (int withHud = 0; withHud < 2; ++withHud) {
        CaseResult& r = g_Results[withHud];
        const Sums& sum = sums[withHud];
        const double n = sum.frames > 0 ? sum.frames : 1;
        r.updateMs = sum.updateMs / n;
        r.updateCpuMs = sum.updateCpuMs / n;
        r.drawMs = sum.drawMs / n;
        r.radarRenders = sum.radarRenders;
        r.done = sum.frames > 0;
        const std::string suffix = withHud ? "_with_hud" : "_alone";
        state.counters["update_ms" + suffix] = r.updateMs;
        state.counters["update_cpu_ms" + suffix] = r.updateCpuMs;
        state.counters["draw_ms" + suffix] = r.drawMs;
        state.counters["radar_renders" + suffix] = r.radarRenders;
    }
}
BENCHMARK(BM_HudOverSite)
    ->Iterations(2 * kMeasuredFrames / (kTurnFrames - 1))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

struct BusyResult {
    bool pickDone = false, updateDone = false;
    double pickUs = 0, slowestPickUs = 0, hits = 0, updateUs = 0, radarUs = 0;
    int icons = 0;
};
BusyResult g_Busy;

// The busy site under the HUD, the camera over the building area, a second
// of play run so the crew is out at work.
HudOverSite* BusySite(benchmark::State& state) {
    HudOverSite& site = Site(true);
    if (site.GetError()) {
        state.SkipWithError(site.GetError());
        return nullptr;
    }
    static bool placed = false;
    if (!placed) {
        placed = true;
        if (GameCamera* camera = site.GetHud().GetGameCamera()) {
            camera->SetPosition(D3DXVECTOR3(230.0f, 0.0f, 260.0f));
            camera->SetZoom(0.4f);
        }
        for (int i = 0; i < 60; ++i) {
            site.GiveOrders();
            site.GetGui().Update(kFrameSeconds);
            site.GetGraphics().Update(kFrameSeconds);
            site.GetGraphics().Render(false, false);
        }
    }
    return &site;
}

// A left click's pick under the cursor, at a grid of points over the view;
// the selection is dropped between picks (outside the measure) so no pick
// turns into an order.
void BM_HudPickUnderCursor(benchmark::State& state) {
    HudOverSite* site = BusySite(state);
    if (!site) return;
    GameHudWindow& hud = site->GetHud();
    constexpr int kColumns = 8, kRows = 6;
    int next = 0, picks = 0, hits = 0;
    double slowestUs = 0;
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        hud.SelectUnderCursor(false);
        gui::MouseData mouse;
        mouse.position = guiPoint(50 + (next % kColumns) * 100, 50 + (next / kColumns % kRows) * 100);
        ++next;
        hud.OnMouseMove(mouse);
        const auto t0 = std::chrono::steady_clock::now();
        zuEntity* picked = hud.SelectUnderCursor(true);
        const auto spent = std::chrono::steady_clock::now() - t0;
        total += spent;
        slowestUs = std::max(slowestUs, Milliseconds(spent) * 1000.0);
        hits += picked != nullptr;
        ++picks;
    }
    hud.SelectUnderCursor(false);
    g_Busy.pickUs = picks ? Milliseconds(total) * 1000.0 / picks : 0.0;
    g_Busy.slowestPickUs = slowestUs;
    g_Busy.hits = picks ? double(hits) / picks : 0.0;
    g_Busy.pickDone = true;
    state.counters["pick_us"] = g_Busy.pickUs;
    state.counters["slowest_pick_us"] = slowestUs;
    state.counters["hit_fraction"] = g_Busy.hits;
    state.counters["frame_share_pct"] = g_Busy.pickUs / kFrameBudgetUs * 100.0;
}
BENCHMARK(BM_HudPickUnderCursor)->Iterations(480)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The HUD's update per frame (its widget tree, as its layer runs it), and
// the radar icons' update on its own; the world runs between frames, outside
// the measure (its update also updates the HUD once), with a worker selected
// so his ground ring follows him.
void BM_HudUpdateBusySite(benchmark::State& state) {
    HudOverSite* site = BusySite(state);
    if (!site) return;
    GameHudWindow& hud = site->GetHud();
    zuGraphicsManager& graphics = site->GetGraphics();
    for (zuEntity* entity : site->GetWorld()->GetEntities())
        if (auto* worker = dynamic_cast<Worker*>(entity)) {
            hud.SelectEntity(worker, nullptr);
            break;
        }
    std::chrono::steady_clock::duration update{}, radar{};
    int frames = 0;
    for (auto _ : state) {
        site->GiveOrders();
        graphics.Update(kFrameSeconds);
        guiUpdateContext context;
        context.window = &hud;
        context.frameTime = kFrameSeconds;
        const auto t0 = std::chrono::steady_clock::now();
        hud.UpdateTree(context);
        const auto t1 = std::chrono::steady_clock::now();
        hud.UpdateRadarIcons();
        const auto t2 = std::chrono::steady_clock::now();
        update += t1 - t0;
        radar += t2 - t1;
        ++frames;
    }
    hud.SelectUnderCursor(false);
    const double n = frames > 0 ? frames : 1;
    g_Busy.updateUs = Milliseconds(update) * 1000.0 / n;
    g_Busy.radarUs = Milliseconds(radar) * 1000.0 / n;
    g_Busy.icons = int(hud.GetRadarIcons().size());
    g_Busy.updateDone = true;
    state.counters["hud_update_us"] = g_Busy.updateUs;
    state.counters["radar_icons_us"] = g_Busy.radarUs;
    state.counters["radar_icons"] = g_Busy.icons;
    state.counters["frame_share_pct"] = g_Busy.updateUs / kFrameBudgetUs * 100.0;
}
BENCHMARK(BM_HudUpdateBusySite)->Iterations(120)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_Site.reset();
    std::fprintf(stderr,
                 "The HUD over the sample site at 800 x 600, LP_NUM_THREADS=%s.\n%-12s %10s %14s %8s %14s\n",
                 std::getenv("LP_NUM_THREADS"), "case", "update ms", "update CPU ms", "draw ms", "radar renders");
    for (int c = 0; c < 2; ++c)
        if (g_Results[c].done)
            std::fprintf(stderr, "%-12s %10.3f %14.3f %8.2f %14d\n", kCaseNames[c], g_Results[c].updateMs,
                         g_Results[c].updateCpuMs, g_Results[c].drawMs, g_Results[c].radarRenders);
    if (g_Results[0].done && g_Results[1].done) {
        const double alone = g_Results[0].updateMs + g_Results[0].drawMs;
        const double with = g_Results[1].updateMs + g_Results[1].drawMs;
        std::fprintf(stderr, "The HUD's share: %+.1f %% of the site's frame (goal: at most +15 %%).\n",
                     alone > 0 ? (with - alone) / alone * 100.0 : 0.0);
    }
    std::fprintf(stderr, "With %d workers and %d machines on the site, beside the %.1f ms of a frame:\n", kBusyWorkers,
                 kBusyMachines, kFrameBudgetUs / 1000.0);
    if (g_Busy.pickDone)
        std::fprintf(stderr, "  pick under the cursor  %8.1f us (slowest %.1f us, %.0f %% of picks hit)  %5.2f %%\n",
                     g_Busy.pickUs, g_Busy.slowestPickUs, g_Busy.hits * 100.0, g_Busy.pickUs / kFrameBudgetUs * 100.0);
    if (g_Busy.updateDone) {
        std::fprintf(stderr, "  HUD update per frame   %8.1f us  %5.2f %%\n", g_Busy.updateUs,
                     g_Busy.updateUs / kFrameBudgetUs * 100.0);
        std::fprintf(stderr, "  radar icons (%3d)      %8.1f us  %5.2f %%\n", g_Busy.icons, g_Busy.radarUs,
                     g_Busy.radarUs / kFrameBudgetUs * 100.0);
    }
    return 0;
}
