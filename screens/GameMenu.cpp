/*
 * Builds the in-game menu from a table pairing layout button names with member-function pointers;
 * each button found calls its handler through that pointer. Every handler goes through Choose,
 * which stores the choice and then asks GUIManager to close the window with OK. Exit also stops
 * every sound, and Escape counts as resume.
 */
#include "screens/GameMenu.h"

#include "framework/sound/SoundWizard.h"
#include "gui/GUIManager.h"
#include "gui/widgets/Button.h"
#include "platform/win32/Win32.h"

GameMenu::GameMenu(const std::string& layoutFile) : guiWindow(layoutFile) {
    const struct {
        const char* name;
        bool (GameMenu::*click)();
    } buttons[] = {
        {"resume", &GameMenu::OnResume},   {"save", &GameMenu::OnSave},
        {"load", &GameMenu::OnLoad},       {"options", &GameMenu::OnOptions},
        {"exit game", &GameMenu::OnExitGame},
    };
    for (const auto& b : buttons) {
        guiButton* button = nullptr;
        // A layout without the button offers one choice less.
        if (!FindChild(b.name, &button)) continue;
        // The pointer is copied out so the handler captures it by value; capturing b would refer
        // into the local buttons array, which is gone once the constructor returns.
        const auto click = b.click;
        button->SetOnClick([this, click](bool) { return (this->*click)(); });
    }
}

bool GameMenu::Choose(int choice) {
    // The choice is stored before the close, so it is already set by the time the close completes.
    m_Choice = choice;
    if (GUIManager* gui = GUIManager::GetInstance()) gui->CloseWindow(this, GUI_RESULT_OK);
    return true;
}

bool GameMenu::OnExitGame() {
    // The choice is recorded and the close requested before the sounds are stopped.
    Choose(CHOICE_EXIT);
    if (SoundWizard* sound = SoundWizard::GetInstance()) sound->StopAll();
    return true;
}

bool GameMenu::OnKey(const gui::KeyData& key) {
    // Keys come as presses (isVirtualKey set) and typed characters.
    if (key.key == VK_ESCAPE && key.isVirtualKey) return Choose(CHOICE_RESUME);
    return guiWindow::OnKey(key);
}
