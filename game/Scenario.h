// A scenario: its goals, limits and starting units. Stand-in until the
// scenarios are built: the goals and flags the game's rules read.
#pragma once

#include <string>
#include <vector>

class TiXmlElement;

class ScenarioGoal {
public:
    const std::string& GetType() const { return m_Type; }
    const std::string& GetClass() const { return m_Class; }
    // How far the goal is done, 0 to 1.
    float GetCompletion() const { return m_Completion; }
    // The goal's init-data definition, or null.
    TiXmlElement* GetDefinition() const { return m_Definition; }

    std::string m_Type;
    std::string m_Class;
    float m_Completion = 0.0f;
    TiXmlElement* m_Definition = nullptr;
};

class Scenario {
public:
    ~Scenario() {
        for (ScenarioGoal* goal : m_Goals) delete goal;
    }
    bool ParseXML(TiXmlElement*, bool) { return true; }
    void Save(TiXmlElement*, bool) {}

    const std::string& GetFileName() const { return m_FileName; }
    int GetGoalCount() const { return static_cast<int>(m_Goals.size()); }
    ScenarioGoal* GetGoal(int index) const {
        return index >= 0 && index < GetGoalCount() ? m_Goals[index] : nullptr;
    }
    float GetTimeLimit() const { return m_TimeLimit; }
    float GetStartingMoney() const { return m_StartingMoney; }

    std::string m_FileName;
    std::vector<ScenarioGoal*> m_Goals;
    float m_TimeLimit = 0.0f;
    float m_StartingMoney = 0.0f;
    bool m_OverTime = false;
    bool m_OverBudget = false;
};
