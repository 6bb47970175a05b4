// The in-game menu: resume, save, load, options and exit game. It only
// records the choice and closes; the HUD acts on it once the modal wait ends.
#pragma once

#include "gui/Window.h"

#include <string>

class GameMenu : public guiWindow {
public:
    enum Choice { CHOICE_RESUME = 0, CHOICE_SAVE = 1, CHOICE_LOAD = 2, CHOICE_OPTIONS = 3, CHOICE_EXIT = 4 };

    explicit GameMenu(const std::string& layoutFile);

    // The choice the menu last closed with; every way of closing sets it.
    int GetChoice() const { return m_Choice; }

    bool OnResume() { return Choose(CHOICE_RESUME); }
    bool OnSave() { return Choose(CHOICE_SAVE); }
    bool OnLoad() { return Choose(CHOICE_LOAD); }
    bool OnOptions() { return Choose(CHOICE_OPTIONS); }
    // Every sound stops at once, before the HUD asks whether to leave.
    bool OnExitGame();
    // Escape pressed resumes, as "resume" does.
    bool OnKey(const gui::KeyData& key) override;

private:
    bool Choose(int choice);

    int m_Choice = CHOICE_RESUME;
};
