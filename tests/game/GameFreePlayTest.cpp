// A free game on the sample site's tool-shed job as a player starts it: the
// real executable, headless, on a copy of the content, from the main menu's
// free-play button, a job-site marker dragged out on the ground, and the
// HUD's speed button through new game days.
#include "tests/common/GameProcess.h"
#include "tests/common/Screenshot.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(GameFreePlay, TheSampleSiteRunsItsGameDaysAtTheHighestSpeed) {
    TempDir dir;
    const fs::path content = fs::path(dir.Path()) / "content";
    CopyContentForScript(GAME_CONTENT_DIR, content);
    // Escape ends the splash; the pointer goes to the top left corner (the
    // GUI keeps it on the screen), then to the free-play button at (400, 340).
    // Once the site is up, the pointer goes to (300, 420); then twice the
    // speed button at (756, 20): speed 3, then 5.
    const std::string script = (fs::path(dir.Path()) / "input.txt").string();
    WriteFileText(script,
                  std::string(kScriptToFreePlay) +
                  "mouse-move -100 80\nwait-frames 3\n"
                  "mouse-move 456 -400\nwait-frames 2\n"
                  "mouse-down 0\nwait-frames 2\nmouse-up 0\nwait-frames 2\n"
                  "mouse-down 0\nwait-frames 2\nmouse-up 0\n");
    GameProcess game(GAME_BINARY_DIR "/game", content.string(), {{"GAME_INPUT_SCRIPT", script}});
    // A game day lasts 60 s of game time: 12 s at speed 5.
    const bool days = game.WaitForLog("Day 3 begins", kGameRunLimit);
    game.Signal(SIGINT);
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(20)), 0);
    const std::string log = game.Log();
    ASSERT_TRUE(days) << log;
    // The button begins the free-play scenario with its starting money.
    EXPECT_EQ(log.find("No Scenario found!"), std::string::npos);
    EXPECT_NE(log.find("Populating starting units."), std::string::npos);
    // Free play without hires or leases: the days pass and nothing is charged.
    std::regex day(R"(Day (\d+) begins with a balance of (\$[-0-9,.]+)\.)");
    std::vector<int> numbers;
    for (std::sregex_iterator it(log.begin(), log.end(), day), end; it != end; ++it) {
        numbers.push_back(std::stoi((*it)[1]));
        EXPECT_EQ((*it)[2].str(), "$20,000.00");
    }
    ASSERT_GE(numbers.size(), 2u);
    EXPECT_EQ(numbers[0], 2);
    EXPECT_EQ(numbers[1], 3);

}

}  // namespace
