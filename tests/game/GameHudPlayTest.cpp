// A free game played through the HUD from the main menu, as a player does
// it: the real executable, headless, on a copy of the content where no hint
// or random event interrupts. A foreman and two labourers are hired from the
// Employee Grid; the foreman's "Build Structure" opens the Structure Bar and
// the tool shed is put down on the graded pad; each labourer is sent to its phaser and at
// x5 the shed goes up; the game menu saves the game under a typed name, loads
// it back and leaves for the main menu.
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

// Runs the game on the script until it has left play for the main menu,
// then lets it go; finds the game saved under `name`. False when the game
// never got back to the menu or saved nothing under the name.
bool PlayUntilBackAtTheMenu(const fs::path& content, const std::string& script, const std::string& name,
                            std::string& log, fs::path& saved) {
    GameProcess game(GAME_BINARY_DIR "/game", content.string(), {{"GAME_INPUT_SCRIPT", script}});
    const bool left = game.WaitForLog("The world is not being activated and populated.", std::chrono::seconds(240));
    game.WaitForLog("Activation complete.", std::chrono::seconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    game.Signal(SIGINT);
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(20)), 0);
    log = game.Log();
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(content))
        if (entry.path().filename() == name + ".xml") saved = entry.path();
    return left && !saved.empty();
}

TEST(GameHudPlay, HireBuildThenSaveUnderATypedNameLoadAndLeave) {
    TempDir dir;
    const fs::path content = fs::path(dir.Path()) / "content";
    CopyContentForScript(GAME_CONTENT_DIR, content);
    WriteSettingsWithoutHints(content);
    const std::string name = "Shed Day, take 2";
    ScreenScript script(kScriptToFreePlay, 400, 340, 3);
    script.Wait(20);
    // "Hire" opens the Employee Bar: the labourer's cell at (218, 320), the
    // foreman's at (218, 438). Each hire arrives five seconds after the one
    // before (a scripted run shows at most 60 frames a second).
    script.ClickAt(44, 316).Wait(120).DoubleClickAt(218, 438, 2).DoubleClickAt(218, 320, 2).DoubleClickAt(218, 320, 2).Wait(1000);
    // "Frm" selects the foreman and brings the camera to him; his first task
    // cell at (28, 536), "Build Structure", opens the Structure Bar, whose
    // first cell is the shed; bought, the camera looks down from its farthest
    // and the graded pad is at (420, 520).
    script.ClickAt(136, 252).Wait(10).DoubleClickAt(28, 536, 2).Wait(120).DoubleClickAt(218, 320, 2).Wait(10);
    script.To(420, 520).To(421, 520).Wait(5).ClickAt(421, 520).Wait(10);
    // "Emp" picks each labourer in turn (the camera hardly moves: they stand
    // by the foreman) and a click on the phaser sends him to build; "Speed"
    // at (756, 20) twice makes it x5, at which the shed's first phase goes up
    // (the whole shed takes two labourers about eight game days).
    script.ClickAt(32, 252).Wait(10).ClickAt(421, 520).Wait(10).ClickAt(32, 252).Wait(10).ClickAt(421, 520).Wait(10);
    script.ClickAt(756, 20).ClickAt(756, 20).To(600, 450).Wait(600);
    // Saved from the game menu under a name typed over the offered one.
    script.SaveFromTheMenu(name);
    // "load" at (400, 311): the players' first row at (300, 199) and "Ok" at
    // (340, 420), "Yes" at (358, 348); the only save at (240, 371) and
    // "Load" at (485, 484). Then "exit game" at (400, 379), confirmed.
    script.ClickAt(30, 284).ClickAt(400, 311).ClickAt(300, 199).ClickAt(340, 420).ClickAt(358, 348).Wait(5);
    script.ClickAt(240, 371).ClickAt(485, 484).Wait(40);
    script.ClickAt(30, 284).ClickAt(400, 379).ClickAt(358, 348).Wait(30);
    const std::string file = (fs::path(dir.Path()) / "input.txt").string();
    WriteFileText(file, script.Text());

    std::string log;
    fs::path saved;
    ASSERT_TRUE(PlayUntilBackAtTheMenu(content, file, name, log, saved)) << log;
    // Saved under the typed name in the free-play company's folder.
    EXPECT_EQ(saved.parent_path().filename(), "Free Play Construction Company");
    const std::string saves = GameProcess::ReadText(saved.string());
    // The three hires, and the shed going up with its phaser, both
    // labourers at work on it.
    EXPECT_EQ(CountIn(saves, "<type>Worker_Foreman</type>"), 1u) << saves;
    EXPECT_EQ(CountIn(saves, "<type>Worker_Construction</type>"), 2u);
    EXPECT_EQ(CountIn(saves, "<type>EntityStructure</type>"), 1u);
    EXPECT_EQ(CountIn(saves, "<type>ConstructionPhaser</type>"), 1u);
    EXPECT_EQ(CountIn(saves, "<underConstruction>1</underConstruction>"), 1u);
    EXPECT_EQ(CountIn(saves, "Starting to work on"), 2u);
    // Loaded from there, then let go for the main menu.
    const size_t loaded = log.find("Loading saved game 'Data/Players/Free Play Construction Company/" + name);
    ASSERT_NE(loaded, std::string::npos) << log;
    EXPECT_NE(log.find("Calling CleanupWorld", loaded), std::string::npos);
}

// The machine half: an operator hired and a dozer leased from the grids; the
// operator, picked with "Emp", is sent into the dozer with a click on it; his
// "Clear Rough Area" cell starts a task area, dragged over the open ground
// and handed to him with "go"; at x5 the dozer works it and the area turns
// "Smooth", as the game saved from the menu shows.
TEST(GameHudPlay, ADozerLeasedAndDrivenClearsADraggedAreaSmooth) {
    TempDir dir;
    const fs::path content = fs::path(dir.Path()) / "content";
    CopyContentForScript(GAME_CONTENT_DIR, content);
    WriteSettingsWithoutHints(content);
    const std::string name = "Cleared Ground";
    ScreenScript script(kScriptToFreePlay, 400, 340, 3);
    script.Wait(20);
    // "Hire": the operator's cell is the second, at (218, 379). "Lease": the
    // dozer's is the first, at (218, 320); "x" at (254, 277) puts the bar away.
    script.ClickAt(44, 316).Wait(120).DoubleClickAt(218, 379, 2).Wait(10);
    // The dozer comes 25 seconds after its order.
    script.ClickAt(124, 316).Wait(120).DoubleClickAt(218, 320, 2).Wait(10).ClickAt(254, 277).Wait(1600);
    // "Emp" picks the operator; the dozer waits on the road by the vehicle
    // spawn point, at (692, 318) from the camera's start, and a click on it
    // sends him to drive it. "Speed" twice: x5.
    script.ClickAt(32, 252).Wait(10).ClickAt(692, 318).Wait(10);
    script.ClickAt(756, 20).ClickAt(756, 20).To(600, 450).Wait(300);
    // In the dozer his panel's second cell at (61, 536) is "Clear Rough
    // Area": the area dragged over the open ground left of the pad, then
    // "Go" at (126, 576).
    script.DoubleClickAt(61, 536, 2).Wait(10);
    script.To(450, 370).Line("mouse-down 0").Wait(3).To(470, 380).To(505, 392).Wait(3).Line("mouse-up 0").Wait(10);
    script.ClickAt(126, 576).Wait(10).To(600, 450).Wait(600);
    script.SaveFromTheMenu(name);
    script.ClickAt(30, 284).ClickAt(400, 379).ClickAt(358, 348).Wait(30);
    const std::string file = (fs::path(dir.Path()) / "input.txt").string();
    WriteFileText(file, script.Text());

    std::string log;
    fs::path saved;
    ASSERT_TRUE(PlayUntilBackAtTheMenu(content, file, name, log, saved)) << log;
    const std::string saves = GameProcess::ReadText(saved.string());
    EXPECT_EQ(CountIn(saves, "<type>Worker_EquipmentOperator</type>"), 1u) << saves;
    EXPECT_EQ(CountIn(saves, "<type>EntityVehicle_Dozer</type>"), 1u);
    // The area the operator was given is cleared: one smooth area more than
    // the site starts with, none left rough.
    const std::string site = GameProcess::ReadText((content / "resources" / "worlds" / "samplesite.xml").string());
    EXPECT_EQ(CountIn(saves, "<terrainType>Smooth</terrainType>"), CountIn(site, "<terrainType>Smooth</terrainType>") + 1);
    EXPECT_EQ(CountIn(saves, "<terrainType>Rough</terrainType>"), 0u);
}

}  // namespace
