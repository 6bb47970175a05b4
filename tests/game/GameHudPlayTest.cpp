// A free game played through the HUD from the main menu, as a player does
// it: the real executable, headless, on a copy of the content where no hint
// or random event interrupts. A foreman and two labourers are hired from the
// Employee Grid; the foreman's "Build Structure" opens the Structure Bar and
// the tool shed is put down on the graded pad; each labourer is sent to its
// phaser and at x5 the shed goes up; the game menu saves the game under a
// typed name, loads it back and leaves for the main menu. The scripts wait
// on what the game shows (a bar slid in, a hire come, the ghost), never on
// frame counts alone: on a loaded machine each frame carries more game time,
// and a crew left standing that much longer wanders off to its break.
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
    const bool left = game.WaitForLog("The world is not being activated and populated.", kGameRunLimit);
    game.WaitForLog("Activation complete.", std::chrono::seconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    game.Signal(SIGINT);
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(20)), 0);
    log = game.Log();
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(content))
        if (entry.path().filename() == name + ".xml") saved = entry.path();
    return left && !saved.empty();
}

// "Hire" at (44, 316) opens the Employee Bar.
void OpenTheEmployeeBar(ScreenScript& script) {
    script.ClickAt(44, 316, 2).Until("shown Employee Bar").Still();
}

// The speed button at (756, 20) twice: x5.
void RunAtTheHighestSpeed(ScreenScript& script) { script.ClickAt(756, 20, 2).Click(2); }

// The game menu's "exit game" at (400, 379), confirmed with "Yes" at
// (358, 348): the site is left for the main menu.
void ExitTheGame(ScreenScript& script) {
    script.OpenTheGameMenu().ClickAt(400, 379, 2).Until("shown message box").Still().ClickAt(358, 348, 2);
    script.Logged("The world is not being activated and populated.");
}

TEST(GameHudPlay, HireBuildThenSaveUnderATypedNameLoadAndLeave) {
    TempDir dir;
    const fs::path content = fs::path(dir.Path()) / "content";
    CopyContentForScript(GAME_CONTENT_DIR, content);
    WriteSettingsWithoutHints(content);
    const std::string name = "Shed Day, take 2";
    ScreenScript script(kScriptToFreePlay, 400, 340, 3);
    // The Employee Bar's labourer cell is at (218, 320), the foreman's at
    // (218, 438). Hires come one after another, five seconds apart.
    OpenTheEmployeeBar(script);
    script.DoubleClickAtUntil(218, 438, "ordered Worker_Foreman 1");
    script.DoubleClickAtUntil(218, 320, "ordered Worker_Construction 1").DoubleClickUntil("ordered Worker_Construction 2");
    script.Until("present Worker_Construction 2");
    // "Frm" selects the foreman and brings the camera to him; his first task
    // cell at (28, 536), "Build Structure", opens the Structure Bar, whose
    // first cell is the shed; bought, the camera looks down from its farthest
    // and the graded pad is at (420, 520).
    script.ClickAt(136, 252, 10).DoubleClickAtUntil(28, 536, "shown Structure Bar").Still();
    script.DoubleClickAtUntil(218, 320, "ghost").Still();
    script.To(420, 520).To(421, 520).Wait(5).ClickAt(421, 520, 2).Until("present ConstructionPhaser 1");
    // "Emp" picks each labourer in turn (the camera hardly moves: they stand
    // by the foreman) and a click on the phaser sends him to build; at x5
    // the shed's first phase goes up (the whole shed takes two labourers
    // about eight game days): the game is saved once a game day has passed
    // whole.
    script.ClickAt(32, 252).ClickAt(421, 520).ClickAt(32, 252).ClickAt(421, 520);
    RunAtTheHighestSpeed(script);
    script.To(600, 450).NextDay().NextDay();
    // Saved from the game menu under a name typed over the offered one.
    script.SaveFromTheMenu(name);
    // The game menu's "load" at (400, 311): the players' first row at
    // (300, 199) and "Ok" at (340, 420), "Yes" at (358, 348); the only save
    // at (240, 371) and "Load" at (485, 484). Then the game is left.
    script.OpenTheGameMenu().ClickAt(400, 311, 2).Until("shown Load Game Window").Still();
    script.ClickAt(300, 199).ClickAt(340, 420, 2).Until("shown message box").Still().ClickAt(358, 348, 2);
    script.Until("shown Player Status Window").Still().ClickAt(240, 371).ClickAt(485, 484, 2);
    script.Logged("Activation complete.").Still();
    ExitTheGame(script);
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
    // "Hire": the operator's cell is the second, at (218, 379). "Lease" at
    // (124, 316): the dozer's is the first, at (218, 320); "x" at (254, 277)
    // puts the bar away. The dozer comes 25 seconds after its order.
    OpenTheEmployeeBar(script);
    script.DoubleClickAtUntil(218, 379, "ordered Worker_EquipmentOperator 1");
    script.ClickAt(124, 316, 2).Until("shown Equipment Bar").Still();
    script.DoubleClickAtUntil(218, 320, "ordered EntityVehicle_Dozer 1").ClickAt(254, 277, 2).Still();
    script.Until("present EntityVehicle_Dozer 1");
    // "Emp" picks the operator; the dozer waits on the road by the vehicle
    // spawn point, at (692, 318) from the camera's start, and a click on it
    // sends him to drive it. "Speed" twice: x5. Seated, he starts it.
    script.ClickAt(32, 252, 10).ClickAt(692, 318, 10);
    RunAtTheHighestSpeed(script);
    script.To(600, 450).Logged("Machine has started and is ready to operate.").Wait(10);
    // In the dozer his panel's second cell at (61, 536) is "Clear Rough
    // Area": the area dragged over the open ground left of the pad, then
    // "Go" at (126, 576). Cleared once two game days have begun.
    script.DoubleClickAtUntil(61, 536, "layout").Still();
    script.To(450, 370).Line("mouse-down 0").Wait(3).To(470, 380).To(505, 392).Wait(3).Line("mouse-up 0").Wait(10);
    script.ClickAt(126, 576, 10).To(600, 450).NextDay().NextDay();
    script.SaveFromTheMenu(name);
    ExitTheGame(script);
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
