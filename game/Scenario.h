// A scenario: its goals, limits and starting units. Stand-in until the
// scenarios are built: the name, the goals and flags the game's rules read,
// and the scenario's own random events.
#pragma once

#include "framework/App.h"
#include "framework/FileIO.h"
#include "game/AppWorld.h"
#include "game/RandomEventManager.h"

#include <cstdio>
#include <string>
#include <tinyxml.h>
#include <vector>

class ScenarioGoal {
public:
    const std::string& GetType() const { return m_Type; }
    const std::string& GetClass() const { return m_Class; }
    // How far the goal is done, 0 to 1.
    float GetCompletion() const { return m_Completion; }
    // The goal's init-data definition, or null.
    TiXmlElement* GetDefinition() const { return m_Definition; }
    // Whether the entity of that ID is one of the goal's parts, and how far
    // each part is done.
    bool HasSubGoal(int entityID) const {
        for (const SubGoal& part : m_SubGoals)
            if (part.entityID == entityID) return true;
        return false;
    }
    void SetSubGoalCompletion(int entityID, float completion) {
        for (SubGoal& part : m_SubGoals)
            if (part.entityID == entityID) part.completion = completion;
    }

    struct SubGoal {
        int entityID = -1;
        float completion = 0.0f;
    };
    std::vector<SubGoal> m_SubGoals;

    std::string m_Type;
    std::string m_Class;
    float m_Completion = 0.0f;
    TiXmlElement* m_Definition = nullptr;
};

class Scenario {
public:
    // Its events leave the game world's event list before they are deleted.
    ~Scenario() {
        AppWorld* world = zuApp::GetInstance() ? dynamic_cast<AppWorld*>(zuApp::GetInstance()->GetWorld()) : nullptr;
        RandomEventManager* events = world ? world->GetRandomEventManager() : nullptr;
        for (RandomEvent* event : m_Events) {
            if (events) events->RemoveEvent(event);
            delete event;
        }
        for (ScenarioGoal* goal : m_Goals) delete goal;
    }
    // Reads the file's root "Scenario"; false when it cannot be read.
    bool ParseXML(const std::string& fileName) {
        TiXmlDocument document;
        FILE* file = zuFileIO::Open(fileName.c_str(), "rb");
        if (!file) return false;
        const bool loaded = zuFileIO::LoadXmlDocument(file, fileName, document);
        fclose(file);
        TiXmlElement* root = loaded ? document.FirstChildElement("Scenario") : nullptr;
        if (!root) return false;
        m_FileName = fileName;
        return ParseXML(root, false);
    }
    bool ParseXML(TiXmlElement* element, bool) {
        if (!element) return false;
        zuFileIO::ReadStringChild("name", element, m_Name);
        return true;
    }
    void Save(TiXmlElement* parent, bool) {
        if (TiXmlElement* element = zuFileIO::AddElement(parent, "Scenario"))
            zuFileIO::AddTextElement(element, "name", m_Name);
    }

    const std::string& GetName() const { return m_Name; }
    const std::string& GetFileName() const { return m_FileName; }
    int GetGoalCount() const { return static_cast<int>(m_Goals.size()); }
    ScenarioGoal* GetGoal(int index) const {
        return index >= 0 && index < GetGoalCount() ? m_Goals[index] : nullptr;
    }
    float GetTimeLimit() const { return m_TimeLimit; }
    float GetTimeLimitDays() const { return m_TimeLimit; }
    void ExtendTimeLimit(float days) { m_TimeLimit += days; }
    float GetStartingMoney() const { return m_StartingMoney; }

    std::string m_Name;
    std::string m_FileName;
    std::vector<ScenarioGoal*> m_Goals;
    // The scenario's own events (owned); the world's event manager lists them.
    std::vector<RandomEvent*> m_Events;
    float m_TimeLimit = 0.0f;
    float m_StartingMoney = 0.0f;
    bool m_OverTime = false;
    bool m_OverBudget = false;
};
