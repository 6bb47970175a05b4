// A full 800 x 600 window of 200 widgets (100 pictures, 100 captions) run
// through the GUI's frame: the manager's update, the window's traversal and
// its draw, on the null backend and on the OpenGL backend (SDL's offscreen
// driver). Reports microseconds per frame.
#include "bench/BenchClock.h"
#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"
#include "gui/ImageGlyph.h"
#include "gui/Layer.h"
#include "gui/Window.h"
#include "gui/text/Text.h"
#include "platform/d3d9/D3D9Config.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

HWND MakeWindow() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "GuiBenchWindow";
    RegisterClassExA(&wc);
    return CreateWindowExA(0, "GuiBenchWindow", "bench", 0, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
}

// 200 widgets: a grid of 10 x 10 cells, each a picture with a caption.
guiWindow* BuildWindow() {
    guiWindow* window = new guiWindow("bench", guiVector(0, 0), guiVector(1, 1, COORD_FRACTION), ALIGN_LEFT | ALIGN_TOP);
    for (int i = 0; i < 100; ++i) {
        const float x = float((i % 10) * 80), y = float((i / 10) * 60);
        guiImageParams picture;
        picture.filename = "DefaultTexture.bmp";
        picture.position = guiVector(x, y);
        picture.size = guiVector(70, 40);
        window->AddChild(new guiImage(picture), nullptr);
        guiTextParams caption;
        caption.text = "Item " + std::to_string(i);
        caption.font = "sans12";
        caption.position = guiVector(x, y + 54);
        window->AddChild(new guiText(caption), nullptr);
    }
    return window;
}

void RunFrames(benchmark::State& state, bool gl) {
    d3d9::ResetConfig();
    d3d9::Config().forceNullBackend = !gl;
    HWND window = gl ? MakeWindow() : nullptr;
    auto gm = std::make_unique<zuGraphicsManager>();
    if (!gm->Initialize(window, nullptr, nullptr, false) || (gl && zuGraphicsManager::GetDevice()->IsNullDevice())) {
        state.SkipWithError("no device");
        return;
    }
    gm->LoadFont("ui/fonts/sans12.zuff", "sans12", 0);
    {
        auto gui = std::make_unique<GUIManager>();
        gui->AddWindow(BuildWindow());
        double seconds = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            gui->Update(0.016f);
            gm->Update(0.016f);
            gm->Render(false, false);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        state.counters["us_per_frame"] = seconds * 1e6 / double(state.iterations());
    }
    gm.reset();
    if (window) DestroyWindow(window);
}

void BM_GuiFrameNull(benchmark::State& state) { RunFrames(state, false); }
void BM_GuiFrameGL(benchmark::State& state) { RunFrames(state, true); }

BENCHMARK(BM_GuiFrameNull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GuiFrameGL)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The pictures and fonts are the game's own content.
    if (chdir(BenchContentDir().c_str()) != 0) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
