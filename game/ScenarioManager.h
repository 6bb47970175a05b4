// Every scenario the game offers: read from "data/scenarios" at start-up,
// looked up by list position and by name, and swapped for the played copy
// when a saved game is loaded or a game ends.
#pragma once

#include "framework/Singleton.h"

#include <string>
#include <vector>

class Scenario;

class ScenarioManager : public zuSingleton<ScenarioManager> {
public:
    ScenarioManager() = default;
    virtual ~ScenarioManager();
    ScenarioManager(const ScenarioManager&) = delete;
    ScenarioManager& operator=(const ScenarioManager&) = delete;

    static ScenarioManager* GetInstance() { return GetSingleton(); }

    // Adds every scenario file that parses; the number listed afterwards.
    int LoadAll();
    void FreeAll();
    int GetCount() const { return static_cast<int>(m_Scenarios.size()); }
    // In list order; null outside it.
    Scenario* GetScenario(int index) const {
        return index >= 0 && index < GetCount() ? m_Scenarios[index] : nullptr;
    }
    int CountByGameType(int gameType) const;
    // The first of that game type and sub-type (any sub-type for -1), or null.
    Scenario* FindByType(int gameType, int subType) const;
    // The first of exactly that name, or null.
    Scenario* FindByName(const std::string& name) const;
    // The first listed scenario of the same name is deleted and the given one
    // listed in its place; with none of that name it is appended. The list
    // owns it either way. Returns the number listed.
    int ReplaceScenario(Scenario* scenario);

private:
    std::vector<Scenario*> m_Scenarios;
};
