// Every way out of a game leaves the game running, not paused: the
// summary's continue, the game menu's exit, loading a saved game and the
// player status window's restart, each taken as the player takes it. The
// next job's clips then play by the clock: a one-shot "dig" of a leased
// excavator ends when its length has passed, as the excavator's digging
// waits for it to.
#include "framework/Timer.h"
#include "game/AppWorld.h"
#include "game/GameWindowTable.h"
#include "game/ScenarioRules.h"
#include "gui/layout/ListBox.h"
#include "models/Model.h"
#include "models/SkeletalAnim.h"
#include "screens/GameMenu.h"
#include "terrain/Terrain.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "vehicles/EntityVehicle_Excavator.h"
#include "world/World.h"  // before the sample-site header, which uses it whole
#include "tests/game/SampleSiteGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

namespace {

class WaysOut;

struct WayOut {
    const char* name;
    // Leaves the first job and brings up the next one.
    std::function<void(WaysOut&)> leave;
};

void PrintTo(const WayOut& way, std::ostream* out) { *out << way.name; }

class WaysOut : public sample_site::SampleSiteGame, public ::testing::WithParamInterface<WayOut> {
public:
    using SampleSiteGame::game;
    using SampleSiteGame::hud;
    using SampleSiteGame::menu;
    using SampleSiteGame::Run;

    WaysOut() {
        playerName = "Ridgeway Builders";
        saveName = "Halfway";
        summary = Add<ProjectSummary>("project summary window");
        status = Add<PlayerStatusWindow>("Player Status Window");
        intro = Add<ProjectIntro>("project intro window");
        gameMenu = Add<GameMenu>("game menu");
        load = Add<LoadGameWindow>("Load Game Window");
        // The player's answers: the menu's choice, himself in the load
        // window, the save's name, and yes to every question.
        gui->SetModalCallback([this] {
            if (gameMenu->IsVisible()) {
                menuChoice == GameMenu::CHOICE_EXIT ? gameMenu->OnExitGame() : gameMenu->OnLoad();
                return true;
            }
            if (load->IsVisible()) {
                load->GetPlayerList()->SelectByText(playerName);
                load->OnSelectPlayer();
                return true;
            }
            if (saveWindow->IsVisible()) {
                saveWindow->SetFileName(saveName);
                gui->CloseWindow(saveWindow, GUI_RESULT_OK);
                return true;
            }
            guiWindow* box = gui->FindWindow("message box");
            if (box && box->IsVisible()) {
                gui->CloseWindow(box, GUI_RESULT_YES);
                return true;
            }
            return false;
        });
    }

    template <class W>
    W* Add(const char* name) {
        const GameWindowRow* row = FindGameWindowRow(name);
        W* window = row ? dynamic_cast<W*>(row->make(row->layoutFile)) : nullptr;
        if (!window) {
            ADD_FAILURE() << "no window " << name;
            return nullptr;
        }
        gui->AddWindow(window);
        gui->CloseWindow(window, GUI_RESULT_OK);
        return window;
    }

    // The game menu, answered with the choice.
    void FromTheGameMenu(int choice) {
        menuChoice = choice;
        ASSERT_TRUE(hud->OpenGameMenu());
    }

    ProjectSummary* summary = nullptr;
    PlayerStatusWindow* status = nullptr;
    ProjectIntro* intro = nullptr;
    GameMenu* gameMenu = nullptr;
    LoadGameWindow* load = nullptr;
    int menuChoice = GameMenu::CHOICE_RESUME;
};

TEST_P(WaysOut, LeaveTheGameRunningAndTheNextJobsClipsPlayOnTime) {
    NewGame();
    ASSERT_TRUE(WritePlayerProfile(Game::GetPlayerProfile(playerName)));
    ASSERT_TRUE(BeginJob(0, GAMETYPE_CAREER, menu));
    Run(30);

    LogCapture log;
    GetParam().leave(*this);
    if (HasFatalFailure()) {
        const std::string& text = log.Text();
        ADD_FAILURE() << text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
        return;
    }
    auto* world = dynamic_cast<AppWorld*>(game->GetWorld());
    ASSERT_NE(world, nullptr);
    EXPECT_FALSE(game->IsAppPaused());
    EXPECT_FALSE(world->IsPaused());
    EXPECT_EQ(zuPauseFlag(2), 0);

    auto* excavator = dynamic_cast<EntityVehicle_Excavator*>(zuEntity::CreateFromInitData("Vehicle_Excavator", world));
    ASSERT_NE(excavator, nullptr);
    const D3DXVECTOR3 at(290.0f, world->GetTerrain()->GetHeight(290.0f, 150.0f), 150.0f);
    excavator->SetPosition(&at);
    zuModel* model = excavator->GetModel();
    ASSERT_NE(model, nullptr);
    const zuSkeletalAnim* dig = model->FindClip("dig");
    ASSERT_NE(dig, nullptr);
    ASSERT_GT(dig->m_Length, 0.0f);
    Run(1);
    model->PlayAnimation("dig", false, 0.0f, 1.0f, 0);
    const int frames = static_cast<int>(std::ceil(dig->m_Length / sample_site::kFrameSeconds));
    Run(frames - 1);
    EXPECT_TRUE(model->IsAnimationPlaying("dig", 0)) << "ended early";
    Run(2);
    EXPECT_FALSE(model->IsAnimationPlaying("dig", 0)) << "still playing " << dig->m_Length << " s on";
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayOut, WaysOut,
    ::testing::Values(
        // The job ends: its summary, continue, and the next level's briefing.
        WayOut{"SummaryContinue",
               [](WaysOut& t) {
                   t.hud->ShowProjectSummary(SCENARIO_RESULT_WON);
                   ASSERT_TRUE(t.summary->OnContinue());
                   ASSERT_TRUE(t.status->IsVisible());
                   ASSERT_TRUE(t.status->DoContinue());
                   ASSERT_TRUE(t.intro->IsVisible());
                   ASSERT_TRUE(t.intro->DoBegin());
               }},
        // The game menu's exit, taken at the next frame; then a new job.
        WayOut{"ExitGame",
               [](WaysOut& t) {
                   t.FromTheGameMenu(GameMenu::CHOICE_EXIT);
                   t.game->UpdateHUD();
                   ASSERT_EQ(t.game->GetWorld(), nullptr);
                   ASSERT_TRUE(BeginJob(1, GAMETYPE_CAREER, t.menu));
               }},
        // A game saved, then loaded through the game menu and the player's
        // status: the loaded game is the next.
        WayOut{"LoadSave",
               [](WaysOut& t) {
                   ASSERT_TRUE(t.game->DoSaveGame(true));
                   t.FromTheGameMenu(GameMenu::CHOICE_LOAD);
                   ASSERT_TRUE(t.status->IsVisible());
                   ASSERT_TRUE(t.status->DoLoad());
               }},
        // The player's status reached through the game menu's load, and its
        // restart: the level's briefing, begun again.
        WayOut{"Restart",
               [](WaysOut& t) {
                   t.FromTheGameMenu(GameMenu::CHOICE_LOAD);
                   ASSERT_TRUE(t.status->IsVisible());
                   ASSERT_TRUE(t.status->DoRestart());
                   ASSERT_TRUE(t.intro->IsVisible());
                   ASSERT_TRUE(t.intro->DoBegin());
               }}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

}  // namespace
