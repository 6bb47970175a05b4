// A tool shed bought and put down in a free game on the sample site, as a
// player does it: the real executable, headless, on a copy of the content
// whose tool-shed job starts with a foreman. The foreman is picked with
// "Frm"; his "Build Structure" task, double-clicked on the employee panel,
// opens the Structure Bar; a double click on the shed there buys it, and its
// ghost follows the pointer until a click puts it down.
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

// Pixels in the box tinted green or red: the placement ghost's footprint
// modulates the ground (a dull green grass, about (38, 61, 27), a grey pad),
// so green is a clear margin over red and blue, red a red above green.
struct Tint {
    int green = 0, red = 0;
};
Tint CountTint(const Shot& shot, int x0, int y0, int x1, int y1) {
    Tint tint;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = shot.At(x, y);
            const int b = p[0], g = p[1], r = p[2];
            if (g > r + 40 && g > b + 40) ++tint.green;
            if (r > g + 30 && r > b + 30) ++tint.red;
        }
    return tint;
}

TEST(GamePlaceStructure, TheToolShedIsPlacedOnTheGradedPadWhereTheGhostShowsGreen) {
    TempDir dir;
    const fs::path content = fs::path(dir.Path()) / "content";
    CopyContentForScript(GAME_CONTENT_DIR, content);
    WriteSettingsWithoutHints(content);
    ASSERT_TRUE(InsertAfter(content / "data" / "scenarios" / "hollin_ridge_1.xml", "</lostResourcesDescription>",
                            "\n    <StartingUnit type=\"worker\" class=\"Hire_Foreman\" target=\"1\"/>"));
    // From (400, 340): "Frm" at (136, 252) selects the foreman and brings the
    // camera to him; his first task cell at (28, 536), double-clicked, opens
    // the Structure Bar, whose first cell, the shed, is at (218, 320) once
    // the bar has slid up. Bought, the camera looks down from its farthest:
    // the graded pad is at (420, 520), a marked area of bare ground at
    // (230, 340). A picture with the ghost on each; a click on the pad puts
    // it down; a last picture with the pointer away over the grass.
    ScreenScript script(kScriptToFreePlay, 400, 340, 5);
    script.ClickAt(136, 252, 10).DoubleClickAtUntil(28, 536, "shown Structure Bar").Still();
    script.DoubleClickAtUntil(218, 320, "ghost").Still();
    script.To(420, 520).To(421, 520).Line("key F9").Wait(3);
    script.To(230, 340).Line("key F9").Wait(3);
    script.ClickAt(421, 520, 2).Until("present ConstructionPhaser 1").Until("not ghost");
    script.To(651, 420).Wait(10).Line("key F9").Wait(3);
    const std::string file = (fs::path(dir.Path()) / "input.txt").string();
    WriteFileText(file, script.Text());
    GameProcess game(GAME_BINARY_DIR "/game", content.string(), {{"GAME_INPUT_SCRIPT", file}});
    const fs::path shots = content / "ScreenShots";
    const auto deadline = std::chrono::steady_clock::now() + kGameRunLimit;
    bool done = false;
    while (!done && !game.HasExited() && std::chrono::steady_clock::now() < deadline) {
        done = fs::exists(shots / "screenshot_2.bmp");
        // The last picture may still be being written.
        std::this_thread::sleep_for(std::chrono::milliseconds(done ? 500 : 20));
    }
    game.Signal(SIGINT);
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(20)), 0);
    ASSERT_TRUE(done) << game.Log();

    Shot valid, invalid, placed;
    ASSERT_TRUE(valid.Load(shots / "screenshot.bmp") && invalid.Load(shots / "screenshot_1.bmp") &&
                placed.Load(shots / "screenshot_2.bmp"));
    const Tint onPad = CountTint(valid, 360, 470, 490, 570), offPad = CountTint(invalid, 170, 290, 300, 390),
               padWithout = CountTint(invalid, 360, 470, 490, 570), after = CountTint(placed, 360, 470, 490, 570);
    // The ghost lays a green footprint on the pad and a red one off it.
    EXPECT_GT(onPad.green, 40);
    EXPECT_LT(onPad.red, onPad.green);
    EXPECT_LT(offPad.green, 5);
    EXPECT_GT(offPad.red, 20);
    EXPECT_LT(padWithout.green, 5);
    // Put down, the ghost and its footprint are gone and the first building
    // phase stands on the pad.
    EXPECT_LT(after.green, 5);
    EXPECT_GT(ChangedPixels(invalid, placed, 380, 480, 470, 560), 200);
}

}  // namespace
