// The in-game HUD in a free game on the sample site, as a player sees it:
// the real executable, headless, on a copy of the content.
#include "tests/common/GameProcess.h"
#include "tests/common/ScreenScript.h"
#include "tests/common/Screenshot.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Pixels of the rectangle for which the test holds.
template <class Test>
int Count(const Shot& shot, int x0, int y0, int x1, int y1, Test test) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = shot.At(x, y);
            if (test(int(p[2]), int(p[1]), int(p[0]))) ++count;
        }
    return count;
}

bool NearWhite(int r, int g, int b) { return r > 235 && g > 235 && b > 235; }
// The sky of the employee icons, (0x6f, 0x9f, 0xd0) fading down.
bool IconSky(int r, int g, int b) { return b > 150 && b > r + 60 && g > r + 20 && r > 60; }
bool Green(int r, int g, int b) { return g > 180 && r < 80 && b < 80; }

std::string Shots(int n) { return n == 0 ? "screenshot.bmp" : "screenshot_" + std::to_string(n) + ".bmp"; }

TEST(GameHud, TheHudShowsTheSiteItsCataloguesRadarClockAndSchedule) {
    TempDir dir;
    const fs::path content = fs::path(dir.Path()) / "content";
    CopyContentForScript(GAME_CONTENT_DIR, content);
    // Free play; a picture of the HUD over the site. "employee btn" at
    // (44, 316): the Employee Bar slides in (a picture once it is in), its
    // hide button at (254, 279) slides it out again (a picture once it is
    // gone). The clock button at (756, 20) twice: speed 3, then 5. Then a
    // picture once the third day has begun.
    ScreenScript script(kScriptToFreePlay, 400, 340);
    script.Wait(20).Line("key F9").Wait(3);
    script.ClickAt(44, 316, 2).Until("shown Employee Bar").Still().Line("key F9").Wait(3);
    script.ClickAt(254, 279, 2).Until("not shown Employee Bar").Still().Line("key F9").Wait(3);
    script.ClickAt(756, 20, 2).Click(2).Logged("Day 3 begins").Line("key F9").Wait(3);
    const std::string file = (fs::path(dir.Path()) / "input.txt").string();
    WriteFileText(file, script.Text());
    GameProcess game(GAME_BINARY_DIR "/game", content.string(), {{"GAME_INPUT_SCRIPT", file}});
    const fs::path shots = content / "ScreenShots";
    const fs::path later = shots / Shots(3);
    const auto deadline = std::chrono::steady_clock::now() + kGameRunLimit;
    while (!fs::exists(later) && !game.HasExited() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the file is written whole
    game.Signal(SIGINT);
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(20)), 0);
    const std::string log = game.Log();
    const bool days = log.find("Day 3 begins") != std::string::npos;
    ASSERT_TRUE(days) << log;
    ASSERT_TRUE(fs::exists(later)) << log;

    Shot site, barIn, barOut, dayThree;
    ASSERT_TRUE(site.Load(shots / Shots(0)) && barIn.Load(shots / Shots(1)) && barOut.Load(shots / Shots(2)) &&
                dayThree.Load(later));
    // The radar shows the site seen from above, not a blank square.
    const int radar = 180 * 180;
    EXPECT_LT(Count(site, 605, 70, 785, 250, NearWhite), radar / 10);
    // The Employee Bar in: our icons in its grid; out again: gone.
    EXPECT_LT(Count(site, 180, 285, 260, 470, IconSky), 20);
    EXPECT_GT(Count(barIn, 180, 285, 260, 470, IconSky), 1000);
    EXPECT_LT(Count(barOut, 180, 285, 260, 470, IconSky), 20);
    // The days went by at the clock's speed, and the schedule bar grew.
    EXPECT_NE(log.find("Day 2 begins"), std::string::npos);
    EXPECT_GT(Count(dayThree, 600, 34, 712, 44, Green), Count(site, 600, 34, 712, 44, Green));
}

}  // namespace
