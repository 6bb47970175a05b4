// The game menu in a free game, as a player uses it: the real executable,
// headless, on a copy of the content. "Menu" opens it; "save" writes the
// game under the name the save window offers; "load" brings it back through
// the players' list and the player's status; "exit game", confirmed, leaves
// the site for the main menu.
#include "tests/common/GameProcess.h"
#include "tests/common/ScreenScript.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(GameMenuPlay, SaveLoadThenExitToTheMainMenu) {
    TempDir dir;
    const fs::path content = fs::path(dir.Path()) / "content";
    CopyContentForScript(GAME_CONTENT_DIR, content);
    // The pointer rests at (400, 340) after the way into free play. "Menu"
    // at (30, 284); the menu's "save" at (400, 277), "load" at (400, 311)
    // and "exit game" at (400, 379); the save window's "Save" at (340, 420);
    // the players' first row at (300, 199) and their "Ok" at (340, 420); a
    // question's "Yes" at (358, 348); the player's first save at (240, 371)
    // and "Load" at (485, 484).
    ScreenScript script(kScriptToFreePlay, 400, 340);
    script.OpenTheGameMenu().ClickAt(400, 277, 2).Until("shown Save Game Window").Still();
    script.ClickAt(340, 420, 2).Logged("Saving file.").Until("not shown game menu").Still();
    script.OpenTheGameMenu().ClickAt(400, 311, 2).Until("shown Load Game Window").Still();
    script.ClickAt(300, 199).ClickAt(340, 420, 2).Until("shown message box").Still().ClickAt(358, 348, 2);
    script.Until("shown Player Status Window").Still().ClickAt(240, 371).ClickAt(485, 484, 2);
    script.Logged("Activation complete.").Still();
    script.OpenTheGameMenu().ClickAt(400, 379, 2).Until("shown message box").Still().ClickAt(358, 348, 2);
    const std::string file = (fs::path(dir.Path()) / "input.txt").string();
    WriteFileText(file, script.Text());
    GameProcess game(GAME_BINARY_DIR "/game", content.string(), {{"GAME_INPUT_SCRIPT", file}});
    const bool left = game.WaitForLog("The world is not being activated and populated.", kGameRunLimit);
    game.WaitForLog("Activation complete.", std::chrono::seconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    game.Signal(SIGINT);
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(20)), 0);
    const std::string log = game.Log();
    ASSERT_TRUE(left) << log;
    // Saved in the free-play company's folder.
    EXPECT_EQ(FreePlaySaves(content).size(), 1u) << log;
    EXPECT_NE(log.find("Saving file."), std::string::npos);
    // Loaded from that folder, then the loaded level was let go: its world
    // cleaned up.
    const size_t loaded = log.find("Loading saved game 'Data/Players/Free Play Construction Company/");
    ASSERT_NE(loaded, std::string::npos) << log;
    const size_t leaving = log.find("The world is not being activated and populated.");
    EXPECT_GT(leaving, loaded);
    EXPECT_NE(log.find("Calling CleanupWorld", leaving), std::string::npos);
}

TEST(GameMenuPlay, SavesUnderTheNameTypedIntoTheSaveWindow) {
    TempDir dir;
    const fs::path content = fs::path(dir.Path()) / "content";
    CopyContentForScript(GAME_CONTENT_DIR, content);
    // "Menu" at (30, 284), its "save" at (400, 277); the save window's name
    // box ends at (580, 380): a click there puts the caret after the offered
    // name, Backspace held clears it, and the name is typed in one go, each
    // letter doubled somewhere, before "Save" at (340, 420).
    const std::string typed = "Aabbc Dd,  eeFf99 xx";
    ScreenScript script(kScriptToFreePlay, 400, 340);
    script.OpenTheGameMenu().ClickAt(400, 277, 2).Until("shown Save Game Window").Still();
    script.ClickAt(575, 380, 2).Retype(typed).ClickAt(340, 420, 10);
    const std::string file = (fs::path(dir.Path()) / "input.txt").string();
    WriteFileText(file, script.Text());
    GameProcess game(GAME_BINARY_DIR "/game", content.string(), {{"GAME_INPUT_SCRIPT", file}});
    const bool saved = game.WaitForLog("Saving file.", kGameRunLimit);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    game.Signal(SIGINT);
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(20)), 0);
    ASSERT_TRUE(saved) << game.Log();
    const std::vector<fs::path> saves = FreePlaySaves(content);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].stem().string(), typed);
}

}  // namespace
