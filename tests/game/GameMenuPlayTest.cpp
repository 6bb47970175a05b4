// The game menu in a free game, as a player uses it: the real executable,
// headless, on a copy of the content. "Menu" opens it; "save" writes the
// game under the name the save window offers; "exit game", confirmed,
// leaves the site for the main menu.
#include "tests/common/GameProcess.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Click() { return "wait-frames 2\nmouse-down 0\nwait-frames 2\nmouse-up 0\nwait-frames 6\n"; }

// The saved games in the free-play company's folder (the content spells
// its folders in more than one way).
std::vector<fs::path> SavedGames(const fs::path& content) {
    std::vector<fs::path> saves;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(content))
        if (entry.path().extension() == ".xml" &&
            entry.path().parent_path().filename() == "Free Play Construction Company")
            saves.push_back(entry.path());
    return saves;
}

TEST(GameMenuPlay, SaveThenExitToTheMainMenu) {
    TempDir dir;
    const fs::path content = fs::path(dir.Path()) / "content";
    CopyContentForScript(GAME_CONTENT_DIR, content);
    // The pointer rests at (400, 340) after the way into free play. "Menu"
    // at (30, 284); the menu's "save" at (400, 277) and "exit game" at
    // (400, 379); the save window's "Save" at (340, 420); the question's
    // "Yes" at (358, 348).
    std::string script = std::string(kScriptToFreePlay) + "wait-frames 20\n";
    script += "mouse-move -370 -56\n" + Click() + "mouse-move 370 -7\n" + Click();
    script += "mouse-move -60 143\n" + Click() + "wait-frames 10\n";
    script += "mouse-move -310 -136\n" + Click() + "mouse-move 370 95\n" + Click() + "mouse-move -42 -31\n" + Click();
    script += "wait-frames 30\n";
    const std::string file = (fs::path(dir.Path()) / "input.txt").string();
    WriteFileText(file, script);
    GameProcess game(GAME_BINARY_DIR "/game", content.string(), {{"GAME_INPUT_SCRIPT", file}});
    const bool left = game.WaitForLog("The world is not being activated and populated.", std::chrono::seconds(90));
    game.WaitForLog("Activation complete.", std::chrono::seconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    game.Signal(SIGINT);
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(20)), 0);
    const std::string log = game.Log();
    ASSERT_TRUE(left) << log;
    // Saved in the free-play company's folder.
    EXPECT_EQ(SavedGames(content).size(), 1u) << log;
    EXPECT_NE(log.find("Saving file."), std::string::npos);
    // The level was let go: its world cleaned up.
    const size_t leaving = log.find("The world is not being activated and populated.");
    EXPECT_NE(log.find("Calling CleanupWorld", leaving), std::string::npos);
}

}  // namespace
