// The game menu records the player's choice and closes; the HUD acts on it:
// the exit asks first while a world is active (with every sound already
// stopped) and then leaves for the menus at the start of the next frame.
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundWizard.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/MessageBox.h"
#include "gui/widgets/TextBox.h"
#include "platform/win32/Win32.h"
#include "screens/GameMenu.h"
#include "tests/screens/HudOverSite.h"

#include <functional>
#include <string>

namespace {

// Fixture over the HUD site with a GameMenu registered and closed with OK, so it starts hidden.
// Its modal callback answers whatever window is modal. The menu is answered by clicking the button
// named in choice. A message box is answered with answer, after its caption and the loop's playing
// state are recorded. Any other modal window is closed with OK.
class GameMenuOverSite : public HudOverSite {
protected:
    GameMenuOverSite() {
        menu = new GameMenu("UI/qor_gamemenu.zub");
        gui->AddWindow(menu);
        gui->CloseWindow(menu, GUI_RESULT_OK);
        gui->SetModalCallback([this] {
            guiWindow* modal = gui->GetModalWindow();
            // pumps counts calls to the callback. The eleventh call returns false, which bounds a
            // modal loop that keeps finding a window. Tests reset pumps to 0 and read it back to
            // tell whether any modal loop ran.
            if (!modal || ++pumps > 10) return false;
            if (modal == menu) {
                Click(menu, choice);
            } else if (auto* box = dynamic_cast<guiMessageBox*>(modal)) {
                // A message box without a caption bar is recorded as an empty string, so questions
                // still holds one entry per box.
                questions.push_back(box->GetCaptionBar() ? box->GetCaptionBar()->GetText() : "");
                // playingAtQuestion starts true. A check that it is false therefore passes only if
                // a question was really asked while the loop was silent.
                playingAtQuestion = sound && sound->IsPlaying(loop);
                gui->CloseWindow(box, answer);
            } else {
                gui->CloseWindow(modal, GUI_RESULT_OK);
            }
            return true;
        });
    }
    // The callback captures this, so it is cleared before the members go away. The sound
    // singletons are torn down only when StartLoopingSound got as far as setting sound.
    ~GameMenuOverSite() override {
        gui->SetModalCallback(nullptr);
        if (sound) {
            sound->ReleaseAll();
            zuSoundManager::GetInstance()->Shutdown();
            zuSoundManager::DestroyInstance();
        }
    }
    // Calls the button's click handler directly with true instead of sending mouse events. A
    // failed ASSERT returns only from this helper, so the failure is recorded and the caller
    // carries on.
    static void Click(guiWindow* window, const std::string& name) {
        guiButton* button = nullptr;
        ASSERT_TRUE(window->FindChild(name, &button)) << name;
        ASSERT_TRUE(button->GetOnClick()) << name;
        button->GetOnClick()(true);
    }
    void StartLoopingSound() {
        zuSoundManager* manager = zuSoundManager::GetInstance();
        // The manager is initialized with a null argument here, before the wizard is wired to it.
        // Both mutes are cleared so the loop really plays. The final assert makes a later
        // "stopped" check meaningful.
        ASSERT_TRUE(manager->Initialize(nullptr));
        sound = SoundWizard::GetInstance();
        ASSERT_NE(sound, nullptr);
        sound->SetSoundManager(manager, true);
        sound->SetSoundMuted(false);
        sound->SetEffectsMuted(false);
        loop = sound->PlayLoopingSoundFile("Sounds/button_click.wav", 0, false, D3DVECTOR{0, 0, 0});
        ASSERT_TRUE(sound->IsPlaying(loop));
    }

    GameMenu* menu = nullptr;
    // Name of the menu button the modal callback clicks. The default "resume" leaves the game as
    // it was.
    std::string choice = "resume";
    // Result the callback closes each message box with.
    int answer = GUI_RESULT_NO;
    int pumps = 0;
    std::vector<std::string> questions;
    SoundWizard* sound = nullptr;
    SoundHandle loop;
    bool playingAtQuestion = true;
};

// The down argument goes into isVirtualKey: 1 makes a key press of the virtual key, 0 makes the
// typed character with that code.
gui::KeyData Press(uint8_t key, uint8_t down) {
    gui::KeyData data;
    data.key = key;
    data.isVirtualKey = down;
    return data;
}

TEST_F(GameMenuOverSite, EachButtonRecordsItsChoiceAndEscapeResumes) {
    const struct {
        const char* button;
        int choice;
    } rows[] = {{"resume", 0}, {"save", 1}, {"load", 2}, {"options", 3}, {"exit game", 4}};
    for (const auto& row : rows) {
        gui->ShowWindow(menu);
        Click(menu, row.button);
        EXPECT_EQ(menu->GetChoice(), row.choice) << row.button;
        EXPECT_FALSE(menu->IsVisible()) << row.button;
    }
    // Escape pressed: choice 0 and closed, as "resume" does; the character
    // 27 typed (no key press) changes nothing.
    gui->ShowWindow(menu);
    menu->OnKey(Press(VK_ESCAPE, 0));
    // The loop ended on "exit game", so choice 4 unchanged shows the typed character was ignored.
    EXPECT_EQ(menu->GetChoice(), 4);
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_TRUE(menu->OnKey(Press(VK_ESCAPE, 1)));
    EXPECT_EQ(menu->GetChoice(), 0);
    EXPECT_FALSE(menu->IsVisible());
}

TEST_F(GameMenuOverSite, ResumeChangesNothingAndThePlacingModesRefuseTheMenu) {
    EXPECT_TRUE(hud->OpenGameMenu());
    EXPECT_FALSE(hud->IsLeaveRequested());
    EXPECT_FALSE(game.IsAppPaused());
    // In modes 1 and 4, OpenGameMenu returns false and pumps stays 0, so no modal loop was entered
    // at all.
    for (int mode : {1, 4}) {
        hud->SetGameMode(mode);
        pumps = 0;
        EXPECT_FALSE(hud->OpenGameMenu()) << mode;
        EXPECT_EQ(pumps, 0) << mode;
    }
}

TEST_F(GameMenuOverSite, ExitStopsEverySoundBeforeAskingAndNoKeepsTheGame) {
    StartLoopingSound();
    choice = "exit game";
    answer = GUI_RESULT_NO;
    // Answering No makes OpenGameMenu return false. Exactly one question is asked, the sound has
    // stopped by then, mode stays 0 and no leave is pending.
    EXPECT_FALSE(hud->OpenGameMenu());
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "Exit Game?");
    EXPECT_FALSE(playingAtQuestion);
    EXPECT_FALSE(hud->IsLeaveRequested());
    EXPECT_EQ(hud->GetGameMode(), 0);
    hud->LeaveIfRequested();
    EXPECT_EQ(game.GetWorld(), world);
}

TEST_F(GameMenuOverSite, ExitConfirmedLeavesAtTheNextFrameThatIsNotPaused) {
    choice = "exit game";
    answer = GUI_RESULT_YES;
    game.SetGameType(GAMETYPE_FREEPLAY);
    // A main menu window exists, added and closed, so the leave has a window to bring back.
    auto* mainMenu = new guiWindow("main menu", guiVector(0, 0), guiVector(10, 10), 0);
    gui->AddWindow(mainMenu);
    gui->CloseWindow(mainMenu, GUI_RESULT_OK);
    EXPECT_TRUE(hud->OpenGameMenu());
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_TRUE(hud->IsLeaveRequested());
    // A confirmed exit puts the HUD in mode 5 while the leave waits for the next frame.
    EXPECT_EQ(hud->GetGameMode(), 5);
    // Paused, the leave waits.
    game.SetAppPauseState(true);
    hud->LeaveIfRequested();
    EXPECT_EQ(game.GetWorld(), world);
    game.SetAppPauseState(false);
    // Once unpaused, the leave runs. It clears the world from both game and HUD, hides the HUD and
    // shows the main menu.
    hud->LeaveIfRequested();
    EXPECT_FALSE(hud->IsLeaveRequested());
    EXPECT_EQ(game.GetWorld(), nullptr);
    EXPECT_EQ(hud->GetWorld(), nullptr);
    EXPECT_FALSE(hud->IsWorldActive());
    EXPECT_FALSE(hud->IsVisible());
    EXPECT_TRUE(mainMenu->IsVisible());
    // The game no longer holds this world, so the fixture's pointer is cleared. The game type goes
    // back to the menus for later tests.
    world = nullptr;
    game.SetGameType(GAMETYPE_MENUS);
}

TEST_F(GameMenuOverSite, ExitWithoutAnActiveWorldLeavesWithoutAsking) {
    // With no world set, the exit is requested at once and no message box appears.
    hud->SetWorld(nullptr);
    choice = "exit game";
    EXPECT_TRUE(hud->OpenGameMenu());
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(hud->IsLeaveRequested());
}

}  // namespace
