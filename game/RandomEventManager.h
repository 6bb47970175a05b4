// The world's random events. Stand-in until the random events are built: it
// keeps the world it serves, the events handed to it and the entities that
// take part, and rolls none.
#pragma once

#include "entities/GameEntity.h"
#include "framework/FileIO.h"

#include <algorithm>
#include <string>
#include <vector>

class AppWorld;

// One random event; only its name, class, scenario and history line until
// the events are built.
class RandomEvent {
public:
    // The class names by bit, "generic" (1) to "world" (32); 0 for any other.
    static int ClassEvent(const std::string& name) {
        static const char* const names[] = {"generic", "operator", "worker", "foreman", "vehicle", "world"};
        for (int bit = 0; bit < 6; ++bit)
            if (name == names[bit]) return 1 << bit;
        return 0;
    }
    static std::string ClassString(int eventClass) {
        static const char* const names[] = {"generic", "operator", "worker", "foreman", "vehicle", "world"};
        for (int bit = 0; bit < 6; ++bit)
            if (eventClass == 1 << bit) return names[bit];
        return "invalid";
    }
    void Load(TiXmlElement* element) {
        std::string className;
        m_Class = zuFileIO::ReadStringChild("class", element, className) ? ClassEvent(className) : 0;
        zuFileIO::ReadStringChild("name", element, m_Name);
        zuFileIO::ReadStringChild("historyText", element, m_HistoryText);
        zuFileIO::ReadStringChild("scenario", element, m_Scenario);
    }
    void Save(TiXmlElement* parent) const {
        TiXmlElement* element = zuFileIO::AddElement(parent, "Event");
        if (!element) return;
        zuFileIO::AddTextElement(element, "class", ClassString(m_Class));
        zuFileIO::AddTextElement(element, "name", m_Name);
        zuFileIO::AddTextElement(element, "historyText", m_HistoryText);
        zuFileIO::AddTextElement(element, "scenario", m_Scenario);
    }
    int GetClass() const { return m_Class; }
    // The scenario the event belongs to; empty for the global list.
    const std::string& GetScenario() const { return m_Scenario; }
    void SetScenario(const std::string& name) { m_Scenario = name; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    // The line the event leaves in the daily report and the entity's history.
    const std::string& GetHistoryText() const { return m_HistoryText; }
    void SetHistoryText(const std::string& text) { m_HistoryText = text; }

private:
    int m_Class = 0;
    std::string m_Name;
    std::string m_HistoryText;
    std::string m_Scenario;
};

class RandomEventManager {
public:
    RandomEventManager() = default;
    // The events listed are deleted; the targets are only forgotten.
    ~RandomEventManager() {
        for (RandomEvent* event : m_Events) delete event;
    }
    RandomEventManager(const RandomEventManager&) = delete;
    RandomEventManager& operator=(const RandomEventManager&) = delete;

    // Reads no file yet: it only takes the world.
    bool LoadFile(AppWorld* world, const std::string& fileName) {
        if (!world || fileName.empty()) return false;
        m_World = world;
        return true;
    }
    void SetWorld(AppWorld* world, int classMask) {
        m_World = world;
        m_WorldClasses = classMask;
    }
    AppWorld* GetWorld() const { return m_World; }
    int GetWorldClasses() const { return m_WorldClasses; }
    void Update(float) {}

    void AddEvent(RandomEvent* event) {
        if (event) m_Events.push_back(event);
    }
    // Takes the event out of the list without deleting it.
    bool RemoveEvent(RandomEvent* event) {
        std::vector<RandomEvent*>::iterator it = std::find(m_Events.begin(), m_Events.end(), event);
        if (it == m_Events.end()) return false;
        m_Events.erase(it);
        return true;
    }
    int GetEventCount() const { return static_cast<int>(m_Events.size()); }
    RandomEvent* GetEvent(int index) const {
        return index >= 0 && index < GetEventCount() ? m_Events[index] : nullptr;
    }

    // Lists the entity with its event classes; a mask of 0 takes it off.
    void SetTarget(GameEntity* entity, int mask) {
        if (!entity) return;
        std::vector<GameEntity*>::iterator it = std::find(m_Targets.begin(), m_Targets.end(), entity);
        if (it != m_Targets.end()) {
            if (mask == 0) m_Targets.erase(it);
            entity->SetEventClasses(mask);
        } else if (mask != 0) {
            entity->SetEventClasses(mask);
            m_Targets.push_back(entity);
        }
    }
    const std::vector<GameEntity*>& GetTargets() const { return m_Targets; }

private:
    AppWorld* m_World = nullptr;
    int m_WorldClasses = 0;
    std::vector<GameEntity*> m_Targets;
    std::vector<RandomEvent*> m_Events;
};
