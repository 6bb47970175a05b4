// The front end through the real executable: a career under a typed company
// name whose first level runs out of time twice, and free play from the menu.
#include "tests/common/GameProcess.h"
#include "tests/common/ScreenScript.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A new career: "newgame button" at (400, 240), the name box at (400, 282)
// cleared with End and Backspace and typed, "ok button" at (340, 365), then
// "begin button" at (610, 484) and the speed button at (756, 20) twice. The
// first level's limit is one day, with one day more after the notice, whose
// lone "Ok" is at (400, 394). The summary's continue at (610, 484), the
// player status's restart at (255, 484) and the briefing's begin again.
TEST(GameCareer, ALostLevelIsRecordedAndRestartBringsTheBriefingBack) {
    TempDir dir;
    const fs::path content = fs::path(dir.Path()) / "content";
    CopyContentForScript(GAME_CONTENT_DIR, content);
    const fs::path level = content / "data" / "scenarios" / "hollin_ridge_1.xml";
    std::string text = ReadFileText(level.string());
    text = std::regex_replace(text, std::regex(R"(<Goal type="time" class="completion" target="\d+"/>)"),
                              R"(<Goal type="time" class="completion" target="1"/>)");
    text = std::regex_replace(text, std::regex(R"(<overTimeDays>\d+</overTimeDays>)"),
                              "<overTimeDays>1</overTimeDays>");
    WriteFileText(level.string(), text);

    ScreenScript script;
    script.Line("wait-frames 2\nkey Escape").Until("shown main menu").Still().Home();
    script.ClickAt(400, 240, 2).Until("shown newGame Window").Still();
    script.ClickAt(400, 282, 2).Retype("Ferrow Build", 36).ClickAt(340, 365, 2);
    script.Until("shown project intro window").Still().ClickAt(610, 484, 2).Logged("Activation complete.").Still();
    script.ClickAt(756, 20, 2).Click(2);
    // The notice of the time run out, then the extra day and the summary.
    script.Until("shown events window").Still().ClickAt(400, 394, 2).Until("not shown events window");
    script.Logged("Scenario Lost!").Until("shown project summary window").Still().ClickAt(610, 484, 2);
    script.Until("shown Player Status Window").Still().ClickAt(255, 484, 2);
    script.Until("shown project intro window").Still().ClickAt(610, 484, 2).Logged("Activation complete.");
    const std::string scriptFile = dir.File("input.txt");
    WriteFileText(scriptFile, script.Text());

    GameProcess game(GAME_BINARY_DIR "/game", content.string(), {{"GAME_INPUT_SCRIPT", scriptFile}});
    // The restarted level is begun again: its units are placed a second time.
    bool again = false;
    const auto end = std::chrono::steady_clock::now() + kGameRunLimit;
    while (!again && !game.HasExited() && std::chrono::steady_clock::now() < end) {
        again = CountIn(game.Log(), "Populating starting units.") >= 2;
        if (!again) std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    again = again || CountIn(game.Log(), "Populating starting units.") >= 2;
    game.Signal(SIGINT);
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(20)), 0);
    const std::string log = game.Log();
    ASSERT_TRUE(again) << log;
    // The notice first, then the end of the extra day.
    EXPECT_NE(log.find("Scenario Lost!"), std::string::npos);
    EXPECT_NE(log.find("Loading file: Data/Players/Ferrow Build.xml."), std::string::npos);
    const std::string profile = ReadFileText((content / "data" / "Players" / "Ferrow Build.xml").string());
    EXPECT_NE(profile.find("<name>Hollin Ridge Tool Shed</name>"), std::string::npos) << profile;
    EXPECT_NE(profile.find("<attempted>1</attempted>"), std::string::npos) << profile;
    EXPECT_EQ(profile.find("<profit>"), std::string::npos) << profile;
}

// Free play from the menu: the level choice, the briefing and the HUD, under
// the free-play company's profile. The list opens on the first level; the
// third, the depot yard, is picked at (200, 175) instead. Its starting money
// shows which job began: the speed button at (756, 20), pressed twice, runs
// the first game day out at x5, and the next one begins with that balance
// (the copy has no events to change it).
TEST(GameCareer, FreePlayFromTheMenuBeginsTheChosenLevel) {
    TempDir dir;
    const fs::path content = fs::path(dir.Path()) / "content";
    CopyContentForScript(GAME_CONTENT_DIR, content);
    const std::string scriptFile = dir.File("input.txt");
    // The pointer's moves are relative: the one on to "next" is shorter.
    std::string script = std::regex_replace(kScriptToFreePlay, std::regex("mouse-move 200 139\n"),
                                            "mouse-move 200 175\n");
    script = std::regex_replace(script, std::regex("mouse-move 410 345\n"), "mouse-move 410 309\n");
    ASSERT_EQ(CountIn(script, "mouse-move 200 175\n") + CountIn(script, "mouse-move 410 309\n"), 2u);
    script += "mouse-move 356 -320\nwait-frames 2\n"
              "mouse-down 0\nwait-frames 2\nmouse-up 0\nwait-frames 2\n"
              "mouse-down 0\nwait-frames 2\nmouse-up 0\n";
    WriteFileText(scriptFile, script);
    GameProcess game(GAME_BINARY_DIR "/game", content.string(), {{"GAME_INPUT_SCRIPT", scriptFile}});
    const bool begun = game.WaitForLog("Day 2 begins", kGameRunLimit);
    game.Signal(SIGINT);
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(20)), 0);
    const std::string log = game.Log();
    ASSERT_TRUE(begun) << log;
    EXPECT_NE(log.find("Day 2 begins with a balance of $45,000.00."), std::string::npos) << log;
    const std::string profile =
        ReadFileText((content / "data" / "Players" / "Free Play Construction Company.xml").string());
    EXPECT_NE(profile.find("<name>Hollin Ridge Depot Yard</name>"), std::string::npos) << profile;
}

}  // namespace
