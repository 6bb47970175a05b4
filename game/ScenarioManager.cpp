#include "game/ScenarioManager.h"

#include "framework/FileIterator.h"
#include "game/Scenario.h"

#include <algorithm>

ScenarioManager::~ScenarioManager() { FreeAll(); }

int ScenarioManager::LoadAll() {
    for (zuFileIterator it("data/scenarios/*.xml", 0), end; it != end; ++it) {
        Scenario* scenario = new Scenario();
        if (scenario->ParseXML("data/scenarios/" + *it)) m_Scenarios.push_back(scenario);
        else delete scenario;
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
