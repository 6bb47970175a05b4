// The save, load and player-status windows. Stand-in until their screens
// are built: each loads its layout, answers to the name the game finds it by, and
// keeps what the game's save and load flows hand it and read back.
#pragma once

#include "gui/Window.h"

#include <string>

// Lists the saved games of a player's folder and holds the name the next
// save gets.
class SaveGameWindow : public guiWindow {
public:
    explicit SaveGameWindow(const std::string& layoutFile);
    // The folder whose saved games are listed.
    void SetFolder(const std::string& folder) { m_Folder = folder; }
    const std::string& GetFolder() const { return m_Folder; }
    // Whether the listed entries show the folder before the name.
    void SetShowPaths(bool show) { m_ShowPaths = show; }
    bool GetShowPaths() const { return m_ShowPaths; }
    // The name field: the layout's "filename" box when it has one.
    void SetFileName(const std::string& name);
    std::string GetFileName() const;

private:
    std::string m_Folder;
    bool m_ShowPaths = true;
    std::string m_FileName;
};

// Lists the players; the one chosen is the player whose game goes on.
class LoadGameWindow : public guiWindow {
public:
    explicit LoadGameWindow(const std::string& layoutFile);
    const std::string& GetSelectedPlayer() const { return m_SelectedPlayer; }
    void SetSelectedPlayer(const std::string& name) { m_SelectedPlayer = name; }

private:
    std::string m_SelectedPlayer;
};

// A player's progress and saved games, from which a saved game is loaded.
class PlayerStatusWindow : public guiWindow {
public:
    explicit PlayerStatusWindow(const std::string& layoutFile);
    void SetPlayer(const std::string& name);
    const std::string& GetPlayerName() const { return m_PlayerName; }
    const std::string& GetSaveFolder() const { return m_SaveFolder; }

private:
    std::string m_PlayerName;
    std::string m_SaveFolder;
};
