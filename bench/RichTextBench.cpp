// A display box given a long text: the markup's layout into word glyphs and
// the first frame, for 4,000 and 40,000 words on the null backend. The goal
// is linear work: ten times the words in at most twelve times the time.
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

void BM_RichTextLoadAndFirstFrame(benchmark::State& state) {
    d3d9::ResetConfig();
    d3d9::Config().forceNullBackend = true;
    auto gm = std::make_unique<zuGraphicsManager>();
    if (!gm->Initialize(nullptr, nullptr, nullptr, false)) {
        state.SkipWithError("no device");
        return;
    }
    gm->LoadFont("ui/fonts/bar16m.zuff", "bar16m", 0);
    const std::string text = Words(int(state.range(0)));
    double seconds = 0;
    for (auto _ : state) {
        auto gui = std::make_unique<GUIManager>();
        auto* window = new guiWindow("bench", guiVector(0, 0), guiVector(800, 600), ALIGN_LEFT | ALIGN_TOP);
        auto* box = new guiDisplayBox(guiVector(0, 0), guiVector(400, 600));
        window->AddChild(box, nullptr);
        gui->AddWindow(window);
        gui->Update(0.016f);
        gm->Update(0.016f);
        const auto start = std::chrono::steady_clock::now();
        box->SetText(text);
        gui->Update(0.016f);
        gm->Update(0.016f);
        gm->Render(false, false);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gui->RemoveWindow(window);
        gm->Update(0.0f);
    }
    state.counters["ms_per_load"] = seconds * 1e3 / double(state.iterations());
}

BENCHMARK(BM_RichTextLoadAndFirstFrame)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // The fonts are the game's own content.
    if (chdir(GAME_CONTENT_DIR) != 0) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
