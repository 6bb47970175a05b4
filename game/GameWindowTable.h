// The game's windows, one row each, in the order the game builds them: the
// layout file as the game spells it, the name its window carries, the
// widgets the code binds by name, how the window is made, and the plain
// panel the layout tool draws for a window whose screen is not built yet. Building the windows, the layout test and the layout tool all
// read this table; adding a window is adding a row.
#pragma once

#include "gui/GUIManager.h"
#include "gui/Window.h"

#include <string>
#include <vector>

struct GameWindowRow {
    const char* layoutFile;
    const char* windowName;
    std::vector<const char*> boundWidgets;
    // Makes the window from its layout, its widgets bound.
    guiWindow* (*make)(const std::string& layoutFile);
    // The in-game HUD, which the application keeps.
    bool isHud;
    // The start-up splash moves on once the window is built.
    bool splashStep;
    // The layout tool's plain panel: its title and size; no title when the
    // tool draws the window's own layout.
    const char* panelTitle;
    float panelWidth, panelHeight;
    // Built by the application's start-up ahead of the preloaded windows
    // (the main menu, the console and the profiler's window).
    bool early = false;
};

// The rows, built with the game screens.
const std::vector<GameWindowRow>& GetGameWindowTable();
// The row of that window name (found without regard to case), or null.
const GameWindowRow* FindGameWindowRow(const std::string& windowName);
// The console shows the text (nothing for a window that is not the console).
void SetConsoleText(guiWindow* console, const std::string& text);

// The window of that class among the GUI's windows, or null.
template <class W>
W* FindGameWindow() {
    GUIManager* gui = GUIManager::GetInstance();
    if (!gui) return nullptr;
    for (guiWindow* window : gui->GetWindows())
        if (W* found = dynamic_cast<W*>(window)) return found;
    return nullptr;
}
