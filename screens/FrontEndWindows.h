// The front end: the main menu, the new-game window, the credits, the debug
// console and the profiler's report window.
#pragma once

#include "graphics/Profiler.h"
#include "gui/Window.h"

#include <string>

class guiDisplayBox;
class guiGrid;
class guiTextBox;

// Back to the "main menu" from the window, with the fade.
bool ReturnToMainMenu(guiWindow* from);

class MainWindow : public guiWindow {
public:
    explicit MainWindow(const std::string& layoutFile);
    // Each showing leaves the player and the game type of the last game.
    void Activate() override;
    // The menu is worked with the mouse only.
    bool OnKey(const gui::KeyData&) override { return false; }
    bool OnFreePlay();
    bool OnNewGame();
    bool OnLoadGame();
    bool OnCredits();
    bool OnQuit();
};

class NewGameWindow : public guiWindow {
public:
    explicit NewGameWindow(const std::string& layoutFile);
    void Activate() override;
    // Starts a career under the typed company name: refused with a "Game" box
    // (nothing written) for a name that is not one plain file name, or when
    // its profile cannot be written.
    bool OnBeginGame();
    guiTextBox* GetCompanyNameBox() const { return m_CompanyNameBox; }
    static constexpr unsigned kMaxNameLength = 35;

private:
    guiTextBox* m_CompanyNameBox = nullptr;
};

// A credits file: root-less "Person" elements, their "Title" and "Name" in
// the grid's two columns. A file that does not load leaves the grid alone.
void LoadCredits(const std::string& file, guiGrid* grid);

class CreditsWindow : public guiWindow {
public:
    explicit CreditsWindow(const std::string& layoutFile);
    void LoadDeveloperCredits();
    void LoadPublisherCredits();
    guiGrid* GetDeveloperGrid() const { return m_DeveloperGrid; }
    guiGrid* GetPublisherGrid() const { return m_PublisherGrid; }

private:
    guiGrid* m_DeveloperGrid = nullptr;
    guiGrid* m_PublisherGrid = nullptr;
};

// The console: the last text the application sent and a line to type in.
class DebugWindow : public guiWindow {
public:
    DebugWindow();
    void SetOutputText(const std::string& text);
    bool OnInput();
    guiDisplayBox* GetOutputBox() const { return m_OutputBox; }
    guiTextBox* GetInputBox() const { return m_InputBox; }

private:
    guiDisplayBox* m_OutputBox = nullptr;
    guiTextBox* m_InputBox = nullptr;
};

// Where the profiler's report goes: its "profiler text" box.
class ProfilerWindow : public guiWindow, public zuProfilerDisplay {
public:
    ProfilerWindow();
    void SetProfileText(const std::string& text) override;
    std::string GetText() const;

private:
    guiTextBox* m_Text = nullptr;
};

// The game code's bracketed diagnostic texts; kept quiet.
inline void ReportDiagnostic(int, const char*) {}
