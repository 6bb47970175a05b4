// Whole-game runs: the real executable, headless, in a working folder of its own.
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

namespace {

// Starts the game in the folder, lets it run until its log holds the text
// (or a generous limit passes, on a loaded machine), interrupts it and
// returns its exit status (-1 when it did not stop by itself).
int RunGameThenInterrupt(const std::string& folder, const std::string& awaitInLog) {
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(100);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        execl(GAME_BINARY_DIR "/game", "game", static_cast<char*>(nullptr));
        _exit(101);
    }
    for (int i = 0; i < 600; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (ReadFileText(folder + "/Game_log.html").find(awaitInLog) != std::string::npos) break;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    }
    kill(pid, SIGINT);
    for (int i = 0; i < 200; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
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

}  // namespace
