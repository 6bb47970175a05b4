#include "game/ScenarioManager.h"

#include "framework/FileIterator.h"
#include "framework/Log.h"
#include "game/Scenario.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

ScenarioManager::~ScenarioManager() { FreeAll(); }

int ScenarioManager::LoadAll() {
    std::vector<std::pair<const Scenario*, std::string>> files;
    for (zuFileIterator it("data/scenarios/*.xml", 0), end; it != end; ++it) {
        Scenario* scenario = new Scenario();
        const std::string path = "data/scenarios/" + *it;
        if (scenario->ParseXML(path)) {
            m_Scenarios.push_back(scenario);
            files.emplace_back(scenario, path);
        } else {
            delete scenario;
        }
    }
    // Levels are fetched by the numbers 0 to the count less one: a scenario
    // numbered outside them is never played, and the player is told why a
    // level is missing only if the file is named here.
    const int count = CountByGameType(0);
    for (const auto& file : files) {
        const int number = file.first->GetSubGameType();
        if (number < 0 || number >= count)
            g_Log.Log("The scenario file '%s' gives the subgametype %d, not a level number from 0 to %d; it is "
                             "not played.",
                      file.second.c_str(), number, count - 1);
    }
    return GetCount();
}

void ScenarioManager::FreeAll() {
    // Out of the list before it goes, so that nothing finds it half gone.
    while (!m_Scenarios.empty()) {
        Scenario* scenario = m_Scenarios.back();
        m_Scenarios.pop_back();
        delete scenario;
    }
}

int ScenarioManager::CountByGameType(int gameType) const {
    return static_cast<int>(std::count_if(m_Scenarios.begin(), m_Scenarios.end(),
                                          [gameType](const Scenario* s) { return s->GetGameType() == gameType; }));
}

Scenario* ScenarioManager::FindByType(int gameType, int subType) const {
    for (Scenario* scenario : m_Scenarios)
        if (scenario->GetGameType() == gameType && (subType == -1 || scenario->GetSubGameType() == subType))
            return scenario;
    return nullptr;
}

Scenario* ScenarioManager::FindByName(const std::string& name) const {
    for (Scenario* scenario : m_Scenarios)
        if (scenario->GetName() == name) return scenario;
    return nullptr;
}

int ScenarioManager::ReplaceScenario(Scenario* scenario) {
    if (!scenario || std::find(m_Scenarios.begin(), m_Scenarios.end(), scenario) != m_Scenarios.end())
        return GetCount();
    for (Scenario*& listed : m_Scenarios) {
        if (listed->GetName() != scenario->GetName()) continue;
        Scenario* old = listed;
        listed = scenario;
        delete old;
        return GetCount();
    }
    m_Scenarios.push_back(scenario);
    return GetCount();
}
