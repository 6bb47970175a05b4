// A free game on the sample site's open ground as a player starts it: the
// real executable, headless, on a copy of the content, from the main menu's
// free-play button, a job-site marker dragged out on the ground, and the
// HUD's speed button through new game days.
#include "graphics/BitmapCodec.h"
#include "tests/common/GameProcess.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// How many pixels of the rectangle differ between two screenshots.
int ChangedPixels(const fs::path& a, const fs::path& b, int x0, int y0, int x1, int y1) {
    zuBitmapData first, second;
    std::string error;
    const std::string bytesA = ReadFileText(a.string()), bytesB = ReadFileText(b.string());
    if (!DecodeBitmap(reinterpret_cast<const uint8_t*>(bytesA.data()), bytesA.size(), false, first, error) ||
        !DecodeBitmap(reinterpret_cast<const uint8_t*>(bytesB.data()), bytesB.size(), false, second, error)) {
        ADD_FAILURE() << error;
        return -1;
    }
    const size_t bytes = first.info.bitCount / 8, width = size_t(first.info.width);
    int changed = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const size_t at = (size_t(y) * width + size_t(x)) * bytes;
            for (size_t c = 0; c < 3; ++c)
                if (first.pixels[at + c] != second.pixels[at + c]) {
                    ++changed;
                    break;
                }
        }
    return changed;
}

TEST(GameFreePlay, TheSampleSiteRunsItsGameDaysAtTheHighestSpeed) {
    TempDir dir;
    const fs::path content = fs::path(dir.Path()) / "content";
    fs::copy(GAME_CONTENT_DIR, content, fs::copy_options::recursive);
    for (const char* written : {"Game.cfg", "Game_log.html", "ScreenShots"}) fs::remove_all(content / written);
    // No random event: its window would pause the game with a question the
    // script does not answer.
    fs::remove(content / "data" / "events.xml");
    // Escape ends the splash; the pointer goes to the top left corner (the
    // GUI keeps it on the screen), then to the free-play button at (400, 340).
    // Once the site is up, a picture; a marker is dragged out on the ground
    // from (300, 420) to (420, 480); another picture; then twice the speed
    // button at (756, 20): speed 3, then 5.
    const std::string script = (fs::path(dir.Path()) / "input.txt").string();
    WriteFileText(script,
                  "wait-frames 2\nkey Escape\nwait-frames 3\n"
                  "mouse-move -2000 -2000\nwait-frames 1\nmouse-move 400 340\nwait-frames 2\n"
                  "mouse-down 0\nwait-frames 2\nmouse-up 0\nwait-frames 5\n"
                  "mouse-move -100 80\nwait-frames 3\nkey F9\nwait-frames 3\n"
                  "mouse-down 0\nwait-frames 3\nmouse-move 60 30\nwait-frames 3\nmouse-move 60 30\nwait-frames 3\n"
                  "mouse-up 0\nwait-frames 3\nkey F9\nwait-frames 3\n"
                  "mouse-move 336 -460\nwait-frames 2\n"
                  "mouse-down 0\nwait-frames 2\nmouse-up 0\nwait-frames 2\n"
                  "mouse-down 0\nwait-frames 2\nmouse-up 0\n");
    GameProcess game(GAME_BINARY_DIR "/game", content.string(), {{"GAME_INPUT_SCRIPT", script}});
    // A game day lasts 60 s of game time: 12 s at speed 5.
    const bool days = game.WaitForLog("Day 3 begins", std::chrono::seconds(100));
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
        EXPECT_EQ((*it)[2].str(), "$50,000.00");
    }
    ASSERT_GE(numbers.size(), 2u);
    EXPECT_EQ(numbers[0], 2);
    EXPECT_EQ(numbers[1], 3);

    // The marker lies where it was dragged; the ground beside it is as it was.
    const fs::path before = content / "ScreenShots" / "screenshot.bmp";
    const fs::path after = content / "ScreenShots" / "screenshot_1.bmp";
    ASSERT_TRUE(fs::exists(before) && fs::exists(after));
    EXPECT_GT(ChangedPixels(before, after, 280, 410, 440, 500), 2000);
    EXPECT_EQ(ChangedPixels(before, after, 600, 520, 780, 590), 0);
}

}  // namespace
