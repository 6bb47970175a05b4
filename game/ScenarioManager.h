// The list of scenarios. Stand-in until scenarios are built: it reads the
// scenario files, answers by name and swaps in played copies.
#pragma once

#include "framework/FileIterator.h"
#include "framework/Singleton.h"
#include "game/Scenario.h"

#include <string>
#include <vector>

class ScenarioManager : public zuSingleton<ScenarioManager> {
public:
    ~ScenarioManager() { FreeAll(); }

    static ScenarioManager* GetInstance() { return GetSingleton(); }

    // Loads every scenario; the number listed.
    int LoadAll() {
        for (zuFileIterator it("data/scenarios/*.xml", 0), end; it != end; ++it) {
            Scenario* scenario = new Scenario();
            if (scenario->ParseXML("data/scenarios/" + *it)) m_Scenarios.push_back(scenario);
            else delete scenario;
        }
        return static_cast<int>(m_Scenarios.size());
    }
    void FreeAll() {
        // Out of the list before it goes, so that nothing finds it half gone.
        while (!m_Scenarios.empty()) {
            Scenario* scenario = m_Scenarios.back();
            m_Scenarios.pop_back();
            delete scenario;
        }
    }
    Scenario* FindByName(const std::string& name) const {
        for (Scenario* scenario : m_Scenarios)
            if (scenario->GetName() == name) return scenario;
        return nullptr;
    }
    // The first listed scenario of that name is deleted and the given one
    // listed (and owned) in its place; the number listed. A name that is not
    // listed leaves the given scenario with the caller.
    int ReplaceScenario(Scenario* scenario) {
        if (!scenario) return static_cast<int>(m_Scenarios.size());
        for (Scenario*& listed : m_Scenarios) {
            if (listed == scenario) break;
            if (listed->GetName() != scenario->GetName()) continue;
            Scenario* old = listed;
            listed = scenario;
            delete old;
            break;
        }
        return static_cast<int>(m_Scenarios.size());
    }

private:
    std::vector<Scenario*> m_Scenarios;
};
