// The world's random events. Stand-in until the random events are built: it
// keeps the world it serves and the events handed to it, and rolls none.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

class AppWorld;

// One random event; only its name until the events are built.
class RandomEvent {
public:
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }

private:
    std::string m_Name;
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

private:
    AppWorld* m_World = nullptr;
    int m_WorldClasses = 0;
    std::vector<RandomEvent*> m_Events;
};
