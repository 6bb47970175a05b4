// The HUD's game menu and the way back to the menus.
#include "screens/GameWindows.h"

#include "framework/Log.h"
#include "framework/sound/SoundWizard.h"
#include "game/MessageTexts.h"
#include "game/Game.h"
#include "game/GameWindowTable.h"
#include "gui/GUIManager.h"
#include "gui/widgets/Button.h"
#include "screens/PlayerWindows.h"

namespace {

const char* const kExitQuestion = MessageTexts::kExitQuestion;
const char* const kMenuTheme = "Resources/Sounds/Music/theme/theme.xml";

}  // namespace

// The table pairs each child widget's name with the member function its click runs. Buttons that
// are not found are skipped, so a layout without one of them still binds the rest.
void GameHudWindow::BindPlayButtons() {
    const struct {
        const char* name;
        bool (GameHudWindow::*click)();
    } buttons[] = {
        {"game button", &GameHudWindow::OpenGameMenu},
        {"equipment info btn", &GameHudWindow::OnEquipmentInfo},
        {"structure info btn", &GameHudWindow::OnStructureInfo},
        {"employee info btn", &GameHudWindow::OnEmployeeInfo},
        {"item info btn", &GameHudWindow::OnItemInfo},
    };
    for (const auto& b : buttons) {
        guiButton* button = nullptr;
        if (!FindChild(b.name, &button)) continue;
        // The member pointer is copied out because the table is a local array that is gone once
        // this method returns; the lambda captures the copy by value, together with a raw this
        // pointer, and ignores its bool argument.
        const auto click = b.click;
        button->SetOnClick([this, click](bool) { return (this->*click)(); });
    }
}

bool GameHudWindow::OpenGameMenu() {
    GUIManager* gui = GUIManager::GetInstance();
    GameMenu* menu = gui ? dynamic_cast<GameMenu*>(gui->FindWindow("game menu")) : nullptr;
    // The choice is read only after OpenHudWindow returns true. If the "game menu" window is
    // missing or cannot be opened, nothing is done and false is returned.
    if (!menu || !OpenHudWindow("game menu")) return false;
    Game* game = Game::GetInstance();
    switch (menu->GetChoice()) {
    case GameMenu::CHOICE_SAVE:
        game->DoSaveGame(true);
        break;
    case GameMenu::CHOICE_LOAD:
        game->DoLoadGame(true);
        break;
    case GameMenu::CHOICE_OPTIONS:
        // The options window fits the grids and the task cells to a new
        // screen size itself.
        game->ShowOptionsWindow();
        break;
    case GameMenu::CHOICE_EXIT:
        // The exit question is asked only while the world is active, with 1 as the message box's
        // last argument; any answer other than Yes cancels and returns false without leaving.
        if (IsWorldActive() && gui->MessageBox(kExitQuestion, MessageTexts::kExitCaption, GUI_RESULT_YES | GUI_RESULT_NO, 1) !=
                                   GUI_RESULT_YES)
            return false;
        // LeaveGame only raises a flag; the menus are actually switched later, in
        // LeaveIfRequested.
        LeaveGame();
        break;
    default:
        break;
    }
    return true;
}

void GameHudWindow::LeaveGame() {
    // The request is only recorded and the mode set to 5; the teardown waits for LeaveIfRequested,
    // which acts on this flag.
    m_LeaveRequested = true;
    SetGameMode(5);
}

void GameHudWindow::LeaveIfRequested() {
    Game* game = Game::GetInstance();
    // While the application is paused the flag stays set, so a later call still leaves once it
    // resumes.
    if (!m_LeaveRequested || game->IsAppPaused()) return;
    // The flag is cleared before the teardown starts, so a second call made during it does not
    // repeat the leave.
    m_LeaveRequested = false;
    GUIManager* gui = GUIManager::GetInstance();
    // The wait dialog is shown only when no modal window is up, and the same flag decides whether
    // it is hidden again at the end, so the dialog is never hidden without having been shown here.
    const bool waitShown = gui && !gui->HasModalWindow();
    if (waitShown) game->ShowWaitDialog(true);
    // The world goes with the HUD's hold on it; the application keeps its HUD.
    guiWindow* hudWindow = game->GetHudWindow();
    ActivateWorld(false, true);
    game->SetHudWindow(hudWindow);
    if (gui) {
        PlayerStatusWindow* status = nullptr;
        // The player status window is used only in career games and only when it was requested;
        // the request is consumed here. If the window cannot be found, the main menu is shown
        // instead.
        if (game->GetGameType() == GAMETYPE_CAREER && m_PlayerStatusRequested) {
            m_PlayerStatusRequested = false;
            status = FindGameWindow<PlayerStatusWindow>();
        }
        if (status) {
            status->SetPlayer(game->GetPlayerName());
            gui->SwitchWindows(status, this, 0, true);
        } else {
            gui->SwitchToWindow("main menu", this, 0, true);
        }
    }
    if (waitShown) game->ShowWaitDialog(false);
    SoundWizard* sound = SoundWizard::GetInstance();
    // The menu theme is loaded and started only when music is not muted.
    if (sound && !sound->IsMusicMuted()) {
        game->LoadGroove(kMenuTheme);
        sound->StartMusic();
    }
    g_Log.Log("Left the game for the menus.");
}
