/*
 * Builds the save, load and player-status windows, each under the name the game finds it by. The
 * save and load windows wire any ok and cancel buttons their layouts hold so that a click closes
 * the window with the matching result. The save window's name lives in its "filename" box when the
 * layout has one, with the member copy answering otherwise. The status window derives its save
 * folder from the player's name.
 */
#include "screens/SaveGameWindows.h"

#include "game/Game.h"
#include "gui/GUIManager.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/TextBox.h"

namespace {

// The window's ok and cancel buttons, when its layout has them.
void BindCloseButtons(guiWindow* window) {
    guiButton* button = nullptr;
    if (window->FindChild("ok button", &button))
        button->SetOnClick([window](bool) { return GUIManager::GetInstance()->CloseWindow(window, GUI_RESULT_OK); });
    // Cleared between the two lookups so the cancel binding never starts from the ok button's
    // pointer.
    button = nullptr;
    if (window->FindChild("cancel button", &button))
        button->SetOnClick(
            [window](bool) { return GUIManager::GetInstance()->CloseWindow(window, GUI_RESULT_CANCEL); });
}

}  // namespace

SaveGameWindow::SaveGameWindow(const std::string& layoutFile) : guiWindow(layoutFile) {
    SetName("Save Game Window");
    BindCloseButtons(this);
}

void SaveGameWindow::SetFileName(const std::string& name) {
    m_FileName = name;
    guiTextBox* box = nullptr;
    if (FindChild("filename", &box)) box->SetText(name, 0);
}

std::string SaveGameWindow::GetFileName() const {
    guiTextBox* box = nullptr;
    // FindChild is not const, hence the cast. The box's text wins over m_FileName, which only
    // answers when the layout has no such box.
    if (const_cast<SaveGameWindow*>(this)->FindChild("filename", &box)) return box->GetText();
    return m_FileName;
}

LoadGameWindow::LoadGameWindow(const std::string& layoutFile) : guiWindow(layoutFile) {
    SetName("Load Game Window");
    BindCloseButtons(this);
}

PlayerStatusWindow::PlayerStatusWindow(const std::string& layoutFile) : guiWindow(layoutFile) {
    SetName("Player Status Window");
}

void PlayerStatusWindow::SetPlayer(const std::string& name) {
    m_PlayerName = name;
    m_SaveFolder = Game::GetPlayerFolder(name);
}
