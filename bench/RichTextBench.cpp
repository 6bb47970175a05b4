// A display box given a long text: the markup's layout into word glyphs and
// the first frame, for 4,000 and 40,000 words on the null backend, in wall
// and thread CPU time. The goal is linear work: ten times the words in at
// most ten times the time.
#include "bench/BenchClock.h"
#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"
#include "gui/Window.h"
#include "gui/widgets/DisplayBox.h"
#include "platform/d3d9/D3D9Config.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

std::string Words(int count) {
    static const char* const words[] = {"gravel", "crane", "site", "budget", "road", "worker", "digger", "sand"};
    std::string text = "<text font bar16m color 1 1 1 1>";
    for (int i = 0; i < count; ++i) {
        if (i) text += ' ';
        text += words[i % 8];
    }
    return text + "</text>";
}

// One load of `text` into a new display box and its first frame: wall and
// thread CPU milliseconds.
void LoadOnce(zuGraphicsManager& gm, const std::string& text, double& wallMs, double& cpuMs) {
    auto gui = std::make_unique<GUIManager>();
    auto* window = new guiWindow("bench", guiVector(0, 0), guiVector(800, 600), ALIGN_LEFT | ALIGN_TOP);
    auto* box = new guiDisplayBox(guiVector(0, 0), guiVector(400, 600));
    window->AddChild(box, nullptr);
    gui->AddWindow(window);
    gui->Update(0.016f);
    gm.Update(0.016f);
    const SpanClock clock;
    box->SetText(text);
    gui->Update(0.016f);
    gm.Update(0.016f);
    gm.Render(false, false);
    wallMs += clock.WallMs();
    cpuMs += clock.CpuMs();
    gui->RemoveWindow(window);
    gm.Update(0.0f);
}

// The two lengths in turns, so that a swing of the machine's load falls on
// both alike; the ratio of their times beside each.
void BM_RichTextLoadAndFirstFrame(benchmark::State& state) {
    d3d9::ResetConfig();
    d3d9::Config().forceNullBackend = true;
    auto gm = std::make_unique<zuGraphicsManager>();
    if (!gm->Initialize(nullptr, nullptr, nullptr, false)) {
        state.SkipWithError("no device");
        return;
    }
    gm->LoadFont("ui/fonts/bar16m.zuff", "bar16m", 0);
    const int counts[2] = {4000, 40000};
    const std::string texts[2] = {Words(counts[0]), Words(counts[1])};
    double wallMs[2] = {}, cpuMs[2] = {};
    for (auto _ : state)
        for (int i = 0; i < 2; ++i) LoadOnce(*gm, texts[i], wallMs[i], cpuMs[i]);
    const double runs = double(state.iterations());
    for (int i = 0; i < 2; ++i) {
        const std::string words = std::to_string(counts[i]);
        state.counters["ms_per_load_" + words] = wallMs[i] / runs;
        state.counters["cpu_ms_per_load_" + words] = cpuMs[i] / runs;
    }
    state.counters["x_time_for_10x_words"] = wallMs[0] > 0 ? wallMs[1] / wallMs[0] : 0.0;
    state.counters["x_cpu_for_10x_words"] = cpuMs[0] > 0 ? cpuMs[1] / cpuMs[0] : 0.0;
}

BENCHMARK(BM_RichTextLoadAndFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // The fonts are the game's own content.
    if (chdir(BenchContentDir().c_str()) != 0) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
