// A tool shed bought and put down in a free game on the sample site, as a
// player does it: the real executable, headless, on a copy of the content.
#include "tests/common/GameProcess.h"
#include "tests/common/Screenshot.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Pixels of the ground below the horizon tinted green or red: the placement
// ghost's footprint modulates the grass (a dull green, about (38, 61, 27)),
// so green is a clear margin over red and blue, red a red above green.
struct Tint {
    int green = 0, red = 0;
};
Tint CountTint(const Shot& shot) {
    Tint tint;
    for (int y = 380; y < 580; ++y)
        for (int x = 0; x < 800; ++x) {
            const uint8_t* p = shot.At(x, y);
            const int b = p[0], g = p[1], r = p[2];
            if (g > r + 40 && g > b + 40) ++tint.green;
            if (r > g + 8 && r > b + 15) ++tint.red;
        }
    return tint;
}

TEST(GamePlaceStructure, TheToolShedIsPlacedOnTheGradedPadWhereTheGhostShowsGreen) {
    // The Structure Bar opens from a foreman's "Build Structure" task, which
    // the player picks on the employee panel: until that panel is up the
    // shed cannot be bought by the player's own clicks.
    GTEST_SKIP() << "needs the employee panel's task grid";
    TempDir dir;
    const fs::path content = fs::path(dir.Path()) / "content";
    CopyContentForScript(GAME_CONTENT_DIR, content);
    // The splash ends, free play starts from the menu's button at (400, 340);
    // the pointer goes over the site's graded pad at (680, 460): a picture.
    // "t" picks the tool shed; its ghost follows the pointer: a picture on
    // the pad, one off it at (430, 460); back on the pad a click puts it
    // down; the pointer moves away and a last picture shows the site.
    const std::string script = (fs::path(dir.Path()) / "input.txt").string();
    WriteFileText(script,
                  std::string(kScriptToFreePlay) +
                  "mouse-move 280 120\nwait-frames 3\nkey F9\nwait-frames 3\n"
                  "type t\nwait-frames 3\nmouse-move 1 0\nwait-frames 3\nkey F9\nwait-frames 3\n"
                  "mouse-move -250 0\nwait-frames 3\nkey F9\nwait-frames 3\n"
                  "mouse-move 250 0\nwait-frames 3\nmouse-down 0\nwait-frames 2\nmouse-up 0\nwait-frames 3\n"
                  "mouse-move -300 -100\nwait-frames 3\nkey F9\nwait-frames 3\n");
    GameProcess game(GAME_BINARY_DIR "/game", content.string(), {{"GAME_INPUT_SCRIPT", script}});
    const fs::path shots = content / "ScreenShots";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool done = false;
    while (!done && !game.HasExited() && std::chrono::steady_clock::now() < deadline) {
        done = fs::exists(shots / "screenshot_3.bmp");
        // The last picture may still be being written.
        std::this_thread::sleep_for(std::chrono::milliseconds(done ? 500 : 20));
    }
    game.Signal(SIGINT);
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(20)), 0);
    ASSERT_TRUE(done) << game.Log();

    Shot pad, valid, invalid, placed;
    ASSERT_TRUE(pad.Load(shots / "screenshot.bmp") && valid.Load(shots / "screenshot_1.bmp") &&
                invalid.Load(shots / "screenshot_2.bmp") && placed.Load(shots / "screenshot_3.bmp"));
    const Tint before = CountTint(pad), onPad = CountTint(valid), offPad = CountTint(invalid),
               after = CountTint(placed);
    // The ghost lays a green footprint on the pad and a red one beside it.
    EXPECT_LT(before.green, 20);
    EXPECT_LT(before.red, 20);
    EXPECT_GT(onPad.green, 800);
    EXPECT_LT(offPad.green, 20);
    // The shed's red walls count in both pictures; the red ground only off the pad.
    EXPECT_GT(offPad.red, onPad.red + 500);
    // Put down, the ghost and its footprint are gone and the first building
    // phase stands on the pad.
    EXPECT_LT(after.green, 20);
    EXPECT_GT(ChangedPixels(pad, placed, 650, 400, 760, 470), 1000);
}

}  // namespace
