// Every way out of a game takes the HUD and the inspector off the screen: the
// HUD's own leave, the player status window's buttons and its profile check,
// and the summary's continue.
#include "framework/FileIO.h"
#include "screens/FrontEndWindows.h"
#include "screens/PlayerWindows.h"
#include "screens/ProjectWindows.h"
#include "tests/screens/HudOverSite.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// One way out of a game: the name used as the test's suffix and the action that leaves, given the
// HUD, the status window and the summary.
struct LeavingPath {
    const char* name;
    std::function<void(GameHudWindow*, PlayerStatusWindow*, ProjectSummary*)> leave;
};

// Each LeavingPath runs against the same setup, with the HUD's world active and the inspector
// shown.
class HudLeave : public HudOverSite, public ::testing::WithParamInterface<LeavingPath> {
protected:
    HudLeave() {
        // The players' files go to the test's folder, the layouts come from the game's.
        playersDir = std::make_unique<ScopedWorkingDir>(dir.Path());
        // Paired with the removal in the destructor, so later tests do not resolve files from the
        // game's content.
        zuFileIO::GetInstance()->AddSearchPath(GAME_CONTENT_DIR);
        inspector = Add(new InspectorWindow("UI/QOR_Inspector.zub"));
        menu = Add(new MainWindow("ui/qor_main.zub"));
        status = Add(new PlayerStatusWindow("UI/qor_player_status.zub"));
        intro = Add(new ProjectIntro("UI/qor_project_intro.zub"));
        summary = Add(new ProjectSummary("UI/qor_project_summary.zub"));
        // A profile for Bob with one level gives the status window a player to restart; "Nobody"
        // has no file, which is the profile-check path.
        fs::create_directories(fs::path(dir.Path()) / "data" / "Players");
        WriteFileText(dir.File("data/Players/Bob.xml"), "<data><levels><level><name>A</name></level></levels></data>");
        game.SetPlayerName("Bob");
        game.SetGameType(GAMETYPE_CAREER);
        hud->ActivateWorld(true, false);
        gui->ShowWindow(inspector);
    }
    // Restores the player name, game type and pause state the leave paths can change, so the next
    // parameter starts from the menus.
    ~HudLeave() override {
        zuFileIO::GetInstance()->RemoveSearchPath(GAME_CONTENT_DIR);
        game.SetPlayerName("");
        game.SetGameType(GAMETYPE_MENUS);
        game.SetAppPauseState(false);
    }
    // Registers the window and closes it at once, leaving it hidden until a leave path shows it.
    template <class W>
    W* Add(W* window) {
        gui->AddWindow(window);
        gui->CloseWindow(window, GUI_RESULT_OK);
        return window;
    }

    std::unique_ptr<ScopedWorkingDir> playersDir;
    InspectorWindow* inspector = nullptr;
    MainWindow* menu = nullptr;
    PlayerStatusWindow* status = nullptr;
    ProjectIntro* intro = nullptr;
    ProjectSummary* summary = nullptr;
};

// The setup is asserted first so that a broken fixture is not mistaken for a leave that did
// nothing.
TEST_P(HudLeave, TheHudAndTheInspectorClose) {
    ASSERT_TRUE(hud->IsWorldActive());
    ASSERT_TRUE(hud->IsVisible());
    ASSERT_TRUE(inspector->IsVisible());
    GetParam().leave(hud, status, summary);
    EXPECT_FALSE(hud->IsWorldActive());
    EXPECT_FALSE(hud->IsVisible());
    EXPECT_FALSE(inspector->IsVisible());
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayOut, HudLeave,
    ::testing::Values(
        LeavingPath{"Deactivation",
                    [](GameHudWindow* hud, PlayerStatusWindow*, ProjectSummary*) { hud->ActivateWorld(false, true); }},
        LeavingPath{"LeaveRequested",
                    [](GameHudWindow* hud, PlayerStatusWindow*, ProjectSummary*) {
                        // The request is made and then acted on in a second call, in that order.
                        hud->LeaveGame();
                        hud->LeaveIfRequested();
                    }},
        LeavingPath{"StatusRestart",
                    [](GameHudWindow*, PlayerStatusWindow* status, ProjectSummary*) {
                        status->SetPlayer("Bob");
                        GUIManager::GetInstance()->ShowWindow(status);
                        status->DoRestart();
                    }},
        LeavingPath{"StatusWithoutProfile",
                    [](GameHudWindow*, PlayerStatusWindow* status, ProjectSummary*) {
                        // No profile file exists for "Nobody"; showing the status window alone
                        // must take the HUD and the inspector down.
                        status->SetPlayer("Nobody");
                        GUIManager::GetInstance()->ShowWindow(status);
                    }},
        LeavingPath{"SummaryContinue",
                    [](GameHudWindow*, PlayerStatusWindow*, ProjectSummary* summary) {
                        // The summary is shown first so that OnContinue runs from a visible
                        // window.
                        GUIManager::GetInstance()->ShowWindow(summary);
                        summary->OnContinue();
                    }}),
    [](const ::testing::TestParamInfo<LeavingPath>& info) { return std::string(info.param.name); });

}  // namespace
