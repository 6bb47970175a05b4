// Whole-game runs: the real executable, headless, in a working folder of its own.
#include "tests/common/GameProcess.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

namespace {

// Starts the game in the folder, lets it run until its log holds the text
// (or a generous limit passes, on a loaded machine), interrupts it and
// returns its exit status (-1 when it did not stop by itself).
int RunGameThenInterrupt(const std::string& folder, const std::string& awaitInLog) {
    GameProcess game(GAME_BINARY_DIR "/game", folder);
    if (!game.WaitForLog(awaitInLog, kGameRunLimit) && game.HasExited()) return game.WaitForExit({});
    game.Signal(SIGINT);
    return game.WaitForExit(std::chrono::seconds(10));
}

TEST(GameRun, HeadlessRunStopsCleanlyOnInterruptAndLeavesTheLog) {
    TempDir dir;
    EXPECT_EQ(RunGameThenInterrupt(dir.Path(), "] Update #1 "), 0);
    std::string log = ReadFileText(dir.File("Game_log.html"));
    EXPECT_NE(log.find("<ul><li><font face=\"Courier\" size=\"2\" color=\"#0000ff\">Game::Init</font></li>\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Game Version 1.1.76.0 Starting up in Release Mode.\n"), std::string::npos);
    EXPECT_TRUE(std::regex_search(log, std::regex(R"(\[\d\d:\d\d:\d\d\] Update #1 </font></p>)"))) << log;
}

// The resident size of a process in kB; 0 once it is gone.
long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// What a run of the game showed: its resident size at its largest, a third
// of the way into the run and at its end, and how long it took to stop after
// the signal (-1: not within 10 s).
struct RunMeasures {
    bool started = false;
    long largestKb = 0, earlyKb = 0, lateKb = 0;
    double stopSeconds = -1;
    int exitCode = -1;
};

// Starts the game in the folder, lets it run its frames for the given time
// once its first frame is logged, then sends the signal.
RunMeasures RunThenSignal(const std::string& folder, int signal, std::chrono::milliseconds running) {
    RunMeasures measures;
    GameProcess game(GAME_BINARY_DIR "/game", folder);
    using Clock = std::chrono::steady_clock;
    measures.started = game.WaitForLog("] Update #1 ", kGameRunLimit);
    if (measures.started) {
        const Clock::time_point start = Clock::now();
        while (Clock::now() - start < running) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const long kb = ResidentKb(game.Pid());
            measures.largestKb = std::max(measures.largestKb, kb);
            if (Clock::now() - start < running / 3) measures.earlyKb = kb;
            measures.lateKb = kb;
        }
    }
    game.Signal(signal);
    const Clock::time_point signalled = Clock::now();
    measures.exitCode = game.WaitForExit(std::chrono::seconds(10));
    if (game.HasExited()) measures.stopSeconds = std::chrono::duration<double>(Clock::now() - signalled).count();
    return measures;
}

// The splash and the main menu cost next to nothing a frame: the game must
// still keep its size while they run, and stop at once on an interrupt or a
// termination, saving its settings.
TEST(GameRun, TheGameStaysSmallThroughItsStartUpFramesAndStopsPromptlyOnASignal) {
    namespace fs = std::filesystem;
    struct Case {
        int signal;
        std::chrono::milliseconds running;
    } cases[] = {{SIGINT, std::chrono::milliseconds(9000)}, {SIGTERM, std::chrono::milliseconds(3000)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(strsignal(c.signal));
        TempDir dir;
        const fs::path content = fs::path(dir.Path()) / "content";
        fs::copy(GAME_CONTENT_DIR, content, fs::copy_options::recursive);
        // Left by a game run in the repo's content: this run must write its own.
        for (const char* written : {"Game.cfg", "Game_log.html"}) fs::remove(content / written);

        const RunMeasures run = RunThenSignal(content.string(), c.signal, c.running);
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_GE(run.stopSeconds, 0.0);
        EXPECT_LT(run.stopSeconds, 2.0);
#ifndef __SANITIZE_ADDRESS__  // the sanitizer's shadow and quarantine make sizes meaningless
        EXPECT_LT(run.largestKb, 600 * 1024);
        if (c.running >= std::chrono::seconds(9)) {
            EXPECT_LT(run.lateKb - run.earlyKb, 48 * 1024) << run.earlyKb << " kB, then " << run.lateKb << " kB";
        }
#endif
        EXPECT_TRUE(fs::exists(content / "Game.cfg"));
    }
}

}  // namespace
