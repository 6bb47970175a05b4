// How long a player waits from launching the game to its main menu: the real
// executable, headless, on a copy of the content, with scripted input that
// presses Escape as soon as the main loop runs. Measures launch until the log
// says the splash was cancelled (the main menu is then shown), beside the
// 3 s the publisher's splash must stay on screen. Run by hand; a few runs.
#include "tests/common/GameProcess.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr double kPublisherSplashSeconds = 3.0;
// What the start-up may add to the splash's own time.
constexpr double kRestGoalSeconds = 0.3;

// A scratch folder with the content and the script, removed at the end.
struct Scratch {
    fs::path root, content, script;
    Scratch() {
        char pattern[] = "/tmp/startupbench-XXXXXX";
        root = mkdtemp(pattern) ? fs::path(pattern) : fs::path();
        content = root / "content";
        script = root / "script.txt";
        if (root.empty()) return;
        fs::copy(GAME_CONTENT_DIR, content, fs::copy_options::recursive);
        std::ofstream(script) << "key Escape\n";
    }
    ~Scratch() {
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }
    // What an earlier run wrote: each launch is a first start.
    void Clean() const {
        std::error_code ec;
        for (const char* written : {"Game.cfg", "Game_log.html", "ScreenShots", "data/controls.xml"})
            fs::remove_all(content / written, ec);
    }
};

void BM_LaunchToMainMenu(benchmark::State& state) {
    Scratch scratch;
    if (scratch.root.empty()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    double total = 0.0;
    for (auto _ : state) {
        scratch.Clean();
        const auto launched = std::chrono::steady_clock::now();
        GameProcess game(GAME_BINARY_DIR "/game", scratch.content.string(),
                         {{"GAME_INPUT_SCRIPT", scratch.script.string()}});
        if (!game.WaitForLog("Attempting to cancel a currently displayed splash screen.", std::chrono::seconds(60),
                             std::chrono::milliseconds(5))) {
            state.SkipWithError("the game did not reach its main menu within 60 s");
            break;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - launched).count();
        state.SetIterationTime(seconds);
        total += seconds;
        game.Signal(SIGINT);
        game.WaitForExit(std::chrono::seconds(10));
    }
    if (state.iterations() == 0) return;
    const double mean = total / double(state.iterations());
    state.counters["to_main_menu_s"] = mean;
    state.counters["publisher_splash_s"] = kPublisherSplashSeconds;
    state.counters["rest_s"] = mean - kPublisherSplashSeconds;
    std::printf("launch to main menu: %.2f s on average, of which the publisher splash must stay %.1f s;\n"
                "  the rest %.2f s (goal: under %.1f s)\n",
                mean, kPublisherSplashSeconds, mean - kPublisherSplashSeconds, kRestGoalSeconds);
}

}  // namespace

BENCHMARK(BM_LaunchToMainMenu)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
