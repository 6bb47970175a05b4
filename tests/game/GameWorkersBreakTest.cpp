// Two idle hands of a free game take their break: the real executable,
// headless, on a copy of the content whose tool-shed job starts with two
// labourers bored after two seconds. The "Idle Workers" hint pauses the game
// until its Ok is pressed; then both walk from the spawn point to the break
// area, which the camera's start view shows.
#include "tests/common/GameProcess.h"
#include "tests/common/ScreenScript.h"
#include "tests/common/Screenshot.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Replaces the first `from` after `after` in the file; false when missing.
bool EditFile(const fs::path& file, const std::string& after, const std::string& from, const std::string& to) {
    std::string text = GameProcess::ReadText(file.string());
    const size_t anchor = text.find(after);
    const size_t at = anchor == std::string::npos ? anchor : text.find(from, anchor);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    WriteFileText(file.string(), text);
    return true;
}

TEST(GameWorkersBreak, TwoBoredHandsWalkToTheBreakAreaOnceTheHintIsClosed) {
    TempDir dir;
    const fs::path content = fs::path(dir.Path()) / "content";
    CopyContentForScript(GAME_CONTENT_DIR, content);
    ASSERT_TRUE(InsertAfter(content / "data" / "scenarios" / "hollin_ridge_1.xml", "</lostResourcesDescription>",
                            "\n    <StartingUnit type=\"worker\" class=\"Hire_Laborer\" target=\"2\"/>"));
    ASSERT_TRUE(EditFile(content / "InitData" / "Entities.xml", "<uniqueID>Worker_Construction</uniqueID>",
                         "<idleThreshold>90.0</idleThreshold>", "<idleThreshold>2.0</idleThreshold>"));

    // A picture as the job begins (both hands by the spawn point); then,
    // once the hint window is up (the break comes on about one update in a
    // hundred once a hand has idled two seconds), its Ok at (534, 372); the
    // speed button at (756, 20) once; and a picture when they have had time
    // to arrive: once two game days have begun, a minute of game time at
    // least. The pointer moves by steps from (400, 340) and back, never over
    // a screen edge, which would scroll the camera.
    ScreenScript script(kScriptToFreePlay, 400, 340, 3);
    script.Line("key F9").Until("shown hint window").Still().ClickAt(534, 372, 3);
    script.ClickAt(756, 20, 3).To(400, 340).NextDay().NextDay().Line("key F9").Wait(3);
    const fs::path scriptFile = fs::path(dir.Path()) / "input.txt";
    WriteFileText(scriptFile.string(), script.Text());

    GameProcess game(GAME_BINARY_DIR "/game", content.string(), {{"GAME_INPUT_SCRIPT", scriptFile.string()}});
    const fs::path after = content / "ScreenShots" / "screenshot_1.bmp";
    const auto end = std::chrono::steady_clock::now() + kGameRunLimit;
    while (!fs::exists(after) && !game.HasExited() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the file is written whole
    game.Signal(SIGINT);
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(20)), 0);
    const std::string log = game.Log();
    ASSERT_TRUE(fs::exists(after)) << log;
    EXPECT_NE(log.find("Loaded 2 starting units."), std::string::npos);
    // Once the job is on, the hint paused the game and its Ok let it go on:
    // one hint for both breaks.
    const std::string play = log.substr(std::min(log.find("Taking a screen shot."), log.size()));
    const size_t paused = play.find("Setting pause state to 'paused'.");
    ASSERT_NE(paused, std::string::npos) << log;
    EXPECT_NE(play.find("Setting pause state to 'off'.", paused), std::string::npos);
    EXPECT_EQ(CountIn(play, "Setting pause state to 'paused'."), 1u);

    Shot before, later;
    ASSERT_TRUE(before.Load(content / "ScreenShots" / "screenshot.bmp") && later.Load(after));
    // A hand stood by the spawn point and is gone from it; the two stand
    // at the break area, where nobody was; the building between them is as
    // it was (the camera has not moved). The figures are a few pixels tall at
    // this distance and their spots at the area vary, so any clear change
    // there counts.
    EXPECT_GT(ChangedPixels(before, later, 455, 280, 480, 305), 10);
    EXPECT_GT(ChangedPixels(before, later, 225, 272, 265, 300), 6);
    EXPECT_EQ(ChangedPixels(before, later, 330, 270, 380, 300), 0);
}

}  // namespace
