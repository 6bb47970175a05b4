// What the application's save and load flows ask of the save, load and
// player status windows; the windows implement these, and the flows find
// them through the window table (FindGameWindow).
#pragma once

#include <string>

class SaveGameView {
public:
    virtual ~SaveGameView() = default;
    virtual void SetFolder(const std::string& folder) = 0;
    virtual void SetShowPaths(bool show) = 0;
    virtual void SetFileName(const std::string& name) = 0;
    virtual std::string GetFileName() const = 0;
};

class LoadGameView {
public:
    virtual ~LoadGameView() = default;
    // The player chosen with the ok button; empty without a choice.
    virtual std::string GetSelectedPlayer() const = 0;
};

class PlayerStatusView {
public:
    virtual ~PlayerStatusView() = default;
    virtual void SetPlayer(const std::string& name) = 0;
};
