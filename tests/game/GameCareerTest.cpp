// The front end through the real executable: a career under a typed company
// name whose first level runs out of time twice, and free play from the menu.
#include "tests/common/GameProcess.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

// A new career: "newgame button" at (400, 240), the name box at (400, 282)
// cleared with End and Backspace and typed, "ok button" at (340, 365), then
// "begin button" at (610, 484) and the speed button at (756, 20) twice. The
// first level's limit is one day, with one day more after the notice. Then,
// in turn and again: the events window's ok at (358, 394), the summary's
// continue and the briefing's begin at (610, 484), the player status's
// restart at (255, 484); each lands on nothing of the screens in between.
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

    std::string script =
        "wait-frames 2\nkey Escape\nwait-frames 3\n"
        "mouse-move -2000 -2000\nwait-frames 1\nmouse-move 400 240\nwait-frames 2\n"
        "mouse-down 0\nwait-frames 2\nmouse-up 0\nwait-frames 200\n"
        "mouse-move 0 42\nwait-frames 2\nmouse-down 0\nwait-frames 2\nmouse-up 0\nwait-frames 2\n"
        "key End\n";
    for (int i = 0; i < 36; ++i) script += "key Backspace\n";
    script += "type Ferrow Build\nwait-frames 2\n"
              "mouse-move -60 83\nwait-frames 2\nmouse-down 0\nwait-frames 2\nmouse-up 0\nwait-frames 5\n"
              "mouse-move 270 119\nwait-frames 2\nmouse-down 0\nwait-frames 2\nmouse-up 0\nwait-frames 10\n"
              "mouse-move 146 -464\nwait-frames 2\n"
              "mouse-down 0\nwait-frames 2\nmouse-up 0\nwait-frames 2\nmouse-down 0\nwait-frames 2\nmouse-up 0\n";
    // The pointer is at (756, 20).
    script += "mouse-move -146 464\nwait-frames 2\n";
    for (int i = 0; i < 600; ++i)
        script += "mouse-move -252 -90\nwait-frames 2\nmouse-down 0\nwait-frames 2\nmouse-up 0\nwait-frames 6\n"
                  "mouse-move 252 90\nwait-frames 2\nmouse-down 0\nwait-frames 2\nmouse-up 0\nwait-frames 6\n"
                  "mouse-move -355 0\nwait-frames 2\nmouse-down 0\nwait-frames 2\nmouse-up 0\nwait-frames 6\n"
                  "mouse-move 355 0\nwait-frames 2\n";
    const std::string scriptFile = dir.File("input.txt");
    WriteFileText(scriptFile, script);

    GameProcess game(GAME_BINARY_DIR "/game", content.string(), {{"GAME_INPUT_SCRIPT", scriptFile}});
    // The restarted level is begun again: its units are placed a second time.
    bool again = false;
    for (int i = 0; i < 200 && !again; ++i) {
        again = CountIn(game.Log(), "Populating starting units.") >= 2;
        if (!again && !game.WaitForLog("\x01never", std::chrono::seconds(1))) {
            if (game.HasExited()) break;
        }
    }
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
    const bool begun = game.WaitForLog("Day 2 begins", std::chrono::seconds(90));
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
