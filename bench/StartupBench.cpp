// How long a player waits from launching the game to its main menu: the real
// executable, headless, on a copy of the content, with scripted input that
// presses Escape as soon as the main loop runs. Measures launch until the log
// says the splash was cancelled (the main menu is then shown), beside the
// 3 s the publisher's splash must stay on screen. Run by hand; a few runs.
//
// The machine is shared and its load swings, and most of a start-up here is
// the window system's and the graphics driver's own: each run therefore also
// launches a bare program that only opens the window, makes the device and
// presents one textured frame, and prints the game's time beside that floor.
#include "tests/common/GameProcess.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr double kPublisherSplashSeconds = 3.0;
// What the start-up may add to the splash's own time.
constexpr double kRestGoalSeconds = 0.3;

// A scratch folder with the content and the script, removed at the end.
struct Scratch {
    fs::path root, content, script, floor;
    Scratch() {
        char pattern[] = "/tmp/startupbench-XXXXXX";
        root = mkdtemp(pattern) ? fs::path(pattern) : fs::path();
        content = root / "content";
        script = root / "script.txt";
        floor = root / "floor";
        if (root.empty()) return;
        fs::create_directory(floor);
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

// Launches the bare window-and-device program in `folder`: seconds from
// launch until its device exists and until its first frame is presented.
bool TimeFloor(const fs::path& folder, double& device, double& frame) {
    std::error_code ec;
    fs::remove(folder / "floor.txt", ec);
    const auto launched = std::chrono::steady_clock::now();
    GameProcess floor(STARTUP_FLOOR_BINARY, folder.string());
    device = frame = 0.0;
    while (std::chrono::steady_clock::now() - launched < std::chrono::seconds(30)) {
        const std::string marks = GameProcess::ReadText((folder / "floor.txt").string());
        const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - launched).count();
        if (device == 0.0 && marks.find("device") != std::string::npos) device = now;
        if (marks.find("frame") != std::string::npos) {
            frame = now;
            if (device == 0.0) device = now;
            return true;
        }
        if (floor.HasExited()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

void BM_LaunchToMainMenu(benchmark::State& state) {
    Scratch scratch;
    if (scratch.root.empty()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    double total = 0.0;
    double floorDevice = 0.0, floorFrame = 0.0;
    int deviceRuns = 0;
    for (auto _ : state) {
        double device = 0.0, frame = 0.0;
        if (TimeFloor(scratch.floor, device, frame)) {
            floorDevice += device;
            floorFrame += frame;
            ++deviceRuns;
        }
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
    if (deviceRuns > 0) {
        const double device = floorDevice / deviceRuns, frame = floorFrame / deviceRuns;
        state.counters["floor_device_s"] = device;
        state.counters["floor_frame_s"] = frame;
        std::printf("  in the same run a bare window and device took %.2f s, its first frame shown at %.2f s:\n"
                    "  the rest beyond the device %.2f s\n",
                    device, frame, mean - kPublisherSplashSeconds - device);
    }
}

}  // namespace

BENCHMARK(BM_LaunchToMainMenu)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
