// The player's screens: the profile file of a construction company, the
// player status window with its level rows, and the load and save windows.
#pragma once

#include "game/PlayerViews.h"
#include "gui/Widget.h"
#include "gui/Window.h"

#include <string>

class guiButton;
class guiGrid;
class guiImage;
class guiListBox;
class guiTextBox;

// The built-in player of free play.
inline const char* const kFreePlayPlayer = "Free Play Construction Company";

// The profile file of a company: root "data", "playerIcon" and one "level"
// with its "name" per level, in level order. False, with a log line, when the
// players folder or the file cannot be written (an existing file is then left
// as it was).
bool WritePlayerProfile(const std::string& path);

// Marks every level of the profile named like the scenario "attempted" and,
// for a won level, stores its profit. False, with a log line, when the profile
// is missing, unreadable, has no "levels" or cannot be written back.
bool RecordLevelResult(const std::string& path, const std::string& scenarioName, bool won, float profit);

// What a level row shows.
enum LevelStatus {
    LEVEL_LOSS = -1,
    LEVEL_EVEN = 0,
    LEVEL_PROFIT = 1,
    LEVEL_IN_PROGRESS = 2,
    LEVEL_FAILED_ATTEMPT = 3
};

// One row of the player status window's levels grid, built from
// "ui/qor_level_cell.zub".
class LevelGridCell : public guiWidget {
public:
    LevelGridCell();
    void SetDescription(const std::string& text);
    void SetAmount(const std::string& text);
    void SetStatus(int status);
    // A level not played yet: grey name, no status or money.
    void Reset();
    bool HasResult() const { return m_HasResult; }
    guiTextBox* GetDescriptionBox() const { return m_DescriptionBox; }
    guiTextBox* GetProfitBox() const { return m_ProfitBox; }
    guiTextBox* GetAmountBox() const { return m_AmountBox; }

private:
    guiTextBox* m_DescriptionBox = nullptr;
    guiTextBox* m_ProfitBox = nullptr;
    guiTextBox* m_AmountBox = nullptr;
    bool m_HasResult = false;
};

// One player's levels, totals and saved games, and the way on from them.
class PlayerStatusWindow : public guiWindow, public PlayerStatusView {
public:
    explicit PlayerStatusWindow(const std::string& layoutFile);
    void SetPlayer(const std::string& name) override;
    const std::string& GetPlayerName() const { return m_PlayerName; }
    const std::string& GetSaveFolder() const { return m_SaveFolder; }
    const std::string& GetProfilePath() const { return m_ProfilePath; }
    void Activate() override;

    bool DoContinue();
    bool DoRestart();
    bool DoPlayLevel(int index);
    bool DoMainMenu();
    bool DoLoad();
    bool DoSaveListSelection();
    bool DoSaveListRightClick();
    bool OnLevelSelected();
    bool OnReplay();

    int GetNextLevel() const { return m_NextLevel; }
    int GetCurrentLevel() const { return m_CurrentLevel; }

private:
    // Leaves the running level when the HUD shows one.
    void TakeHudDown(bool closeHud);
    bool SwitchToIntro(int index);

    std::string m_PlayerName;
    std::string m_SaveFolder;
    std::string m_ProfilePath;
    guiTextBox* m_TotalProfitBox = nullptr;
    guiTextBox* m_TotalAmountBox = nullptr;
    guiTextBox* m_PlayerNameBox = nullptr;
    guiListBox* m_SaveList = nullptr;
    guiButton* m_LoadButton = nullptr;
    guiButton* m_ContinueButton = nullptr;
    guiButton* m_ReplayButton = nullptr;
    guiButton* m_RestartButton = nullptr;
    guiButton* m_MainMenuButton = nullptr;
    guiImage* m_PlayerImage = nullptr;
    guiImage* m_ScreenshotImage = nullptr;
    guiGrid* m_LevelsGrid = nullptr;
    int m_NextLevel = 0;
    int m_CurrentLevel = 0;
};

// Lists the player profiles; the one chosen is the player whose game goes on.
class LoadGameWindow : public guiWindow, public LoadGameView {
public:
    explicit LoadGameWindow(const std::string& layoutFile);
    void Activate() override;
    bool OnSelectPlayer();
    // Deletes the selected player with its saved games, after a question;
    // never the current player, nor a name that is not one plain folder name.
    bool OnDeletePlayer();
    std::string GetSelectedPlayer() const override { return m_SelectedPlayer; }
    guiListBox* GetPlayerList() const { return m_PlayerList; }

private:
    guiListBox* m_PlayerList = nullptr;
    std::string m_SelectedPlayer;
};

// Lists the saved games of a folder and holds the name the next save gets.
class SaveGameWindow : public guiWindow, public SaveGameView {
public:
    explicit SaveGameWindow(const std::string& layoutFile);
    void Activate() override;
    void SetFolder(const std::string& folder) override { m_Folder = folder; }
    const std::string& GetFolder() const { return m_Folder; }
    void SetShowPaths(bool show) override { m_ShowPaths = show; }
    bool GetShowPaths() const { return m_ShowPaths; }
    void SetFileName(const std::string& name) override;
    std::string GetFileName() const override;
    bool OnFileSelected();
    guiListBox* GetFileList() const { return m_FileList; }

private:
    guiListBox* m_FileList = nullptr;
    guiTextBox* m_FileNameBox = nullptr;
    // The name when the layout has no "filename" box.
    std::string m_FileName;
    std::string m_Folder;
    bool m_ShowPaths = true;
};
