// The options window through the real executable: opened from the main
// menu, its effects volume and a HUD key changed, kept in the settings and
// the bindings file after the game quits.
#include "tests/common/GameProcess.h"
#include "tests/common/ScreenScript.h"
#include "tests/common/Screenshot.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The main menu's "options button" at (400, 390); the options window's
// corner is at (190, 150): the audio tab at (309, 196), the effects slider's
// track from (348, 238) to (536, 238), pressed at a quarter; the controls
// tab at (507, 196), the "Toggle Radar" key cell (row 2, column 1) at
// (500, 278), then K; "ok button" at (486, 426); the menu's quit at
// (400, 490).
TEST(GameOptions, TheMenusOptionsKeepANewEffectsVolumeAndANewRadarKey) {
    TempDir dir;
    const fs::path content = fs::path(dir.Path()) / "content";
    CopyContentForScript(GAME_CONTENT_DIR, content);
    fs::remove(content / "data" / "controls.xml");
    fs::copy_file(fs::path(GAME_CONTENT_DIR) / "data" / "controls.xml", content / "data" / "controls.xml");
    ScreenScript script;
    script.Line("wait-frames 2\nkey Escape").Until("shown main menu").Still().Home();
    script.ClickAt(400, 390, 2).Until("shown options window").Still();
    script.ClickAt(309, 196, 3).ClickAt(392, 238, 3).ClickAt(507, 196, 3).ClickAt(500, 278, 3);
    script.Line("key K").Wait(3).ClickAt(486, 426, 2).Until("not shown options window").Still();
    script.ClickAt(400, 490, 5);
    const std::string scriptFile = dir.File("input.txt");
    WriteFileText(scriptFile, script.Text());
    GameProcess game(GAME_BINARY_DIR "/game", content.string(), {{"GAME_INPUT_SCRIPT", scriptFile}});
    const int exitCode = game.WaitForExit(kGameRunLimit);
    EXPECT_EQ(exitCode, 0) << game.Log();
    const std::string settings = ReadFileText((content / "Game.cfg").string());
    std::smatch volume;
    ASSERT_TRUE(std::regex_search(settings, volume, std::regex(R"(SoundVolume=(-?\d+))"))) << settings;
    const int value = std::stoi(volume[1]);
    EXPECT_LT(value, -2000) << settings;
    EXPECT_GT(value, -4000) << settings;
    const std::string controls = ReadFileText((content / "data" / "controls.xml").string());
    EXPECT_TRUE(std::regex_search(controls, std::regex(R"(<name>K</name>\s*<action>18</action>)"))) << controls;
    EXPECT_FALSE(std::regex_search(controls, std::regex(R"(<name>R</name>\s*<action>18</action>)"))) << controls;
}

// Pixels of the rectangle dark as the windows' slate panels.
int SlatePixels(const Shot& shot, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = shot.At(x, y);
            if (p[2] < 60 && p[1] < 60 && p[0] < 70 && p[0] >= p[2]) ++count;
        }
    return count;
}

// In free play the HUD's "business report" button at (84, 284) opens the
// report over the site (its panel from (120, 80) to (680, 520)); "first day"
// at (440, 454) and "ok" at (400, 496) take it away and the game goes on.
TEST(GameOptions, TheHudsBusinessReportOpensOverTheSiteAndOkReturnsToTheGame) {
    TempDir dir;
    const fs::path content = fs::path(dir.Path()) / "content";
    CopyContentForScript(GAME_CONTENT_DIR, content);
    ScreenScript script(kScriptToFreePlay, 400, 340);
    script.Wait(20).Line("key F9").Wait(3);
    script.ClickAt(84, 284, 2).Until("shown business report window").Still().Line("key F9").Wait(3);
    script.ClickAt(440, 454, 5).ClickAt(400, 496, 2).Until("not shown business report window").Still();
    script.Line("key F9").Wait(3);
    const std::string scriptFile = dir.File("input.txt");
    WriteFileText(scriptFile, script.Text());
    GameProcess game(GAME_BINARY_DIR "/game", content.string(), {{"GAME_INPUT_SCRIPT", scriptFile}});
    const fs::path shots = content / "ScreenShots";
    const auto deadline = std::chrono::steady_clock::now() + kGameRunLimit;
    while (!fs::exists(shots / "screenshot_2.bmp") && !game.HasExited() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    game.Signal(SIGINT);
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(20)), 0);
    ASSERT_TRUE(fs::exists(shots / "screenshot_2.bmp")) << game.Log();

    Shot site, report, back;
    ASSERT_TRUE(site.Load(shots / "screenshot.bmp") && report.Load(shots / "screenshot_1.bmp") &&
                back.Load(shots / "screenshot_2.bmp"));
    // The report's panel covers the middle of the screen, then is gone.
    const int area = (560 - 280) * (440 - 220);
    EXPECT_LT(SlatePixels(site, 260, 150, 540, 370), area / 4);
    EXPECT_GT(SlatePixels(report, 260, 150, 540, 370), area / 3);
    EXPECT_LT(SlatePixels(back, 260, 150, 540, 370), area / 4);
}

}  // namespace
