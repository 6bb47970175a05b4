// The world's random events: short incidents (weather, visitors, donations,
// accidents) read from "data/events.xml" and from the played scenario. About
// once a second of play each event is rolled against its chance: a world
// event goes to the game world, which applies it and may show it in the
// events window; an event aimed at workers or machines goes to the entities
// registered with matching classes, at most `frequency` of them per roll and
// never more than its quota over the game.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class AppWorld;
class GameEntity;
class TiXmlElement;

// What an event can hit; an entity's mask may combine them.
enum RandomEventClass {
    RANDOM_EVENT_GENERIC = 1,
    RANDOM_EVENT_OPERATOR = 2,
    RANDOM_EVENT_WORKER = 4,
    RANDOM_EVENT_FOREMAN = 8,
    RANDOM_EVENT_VEHICLE = 16,
    RANDOM_EVENT_WORLD = 32,
};

class RandomEvent {
public:
    // A quota that never runs out.
    static constexpr int UNLIMITED = -1;

    RandomEvent() = default;

    // The lower-case name of a class; "invalid" for any other value.
    static std::string ClassString(int eventClass);
    // The class of a name (lower-cased first); 0 for an unknown name.
    static int ClassEvent(const std::string& name);

    // Reads the children of an "Event" element; what is missing keeps its value.
    void Load(TiXmlElement* element);
    // What makes the event unusable ("frequency 0 is below 1"), or empty.
    std::string DescribeUnusableValue() const;
    // Appends an "Event" element to the parent.
    void Save(TiXmlElement* parent) const;

    // One more hit in this roll and over the game.
    void CountHit() {
        ++m_PassHits;
        ++m_Occurences;
    }
    void ResetPassHits() { m_PassHits = 0; }
    // Whether the quota has been used up.
    bool IsSpent() const { return m_Quota != UNLIMITED && m_Occurences >= m_Quota; }

    int GetClass() const { return m_Class; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    const std::string& GetDescription() const { return m_Description; }
    const std::string& GetImage() const { return m_Image; }
    // The line the event leaves in the daily report and the entity's history.
    const std::string& GetHistoryText() const { return m_HistoryText; }
    void SetHistoryText(const std::string& text) { m_HistoryText = text; }
    // The scenario the event belongs to; empty for the global list.
    const std::string& GetScenario() const { return m_Scenario; }
    void SetScenario(const std::string& name) { m_Scenario = name; }
    int GetFrequency() const { return m_Frequency; }
    int GetQuota() const { return m_Quota; }
    void SetQuota(int quota) { m_Quota = quota; }
    int GetPassHits() const { return m_PassHits; }
    int GetOccurences() const { return m_Occurences; }
    void SetOccurences(int occurences) { m_Occurences = occurences; }
    // Percent per roll.
    float GetChance() const { return m_Chance; }
    bool IsYesNo() const { return m_YesNo; }
    // The effect parameters, ordered by name.
    const std::map<std::string, std::string>& GetProperties() const { return m_Properties; }

private:
    int m_Class = 0;
    std::string m_Name = "Invalid_Event";
    std::string m_Description = "None";
    std::string m_Image;
    std::string m_HistoryText;
    std::string m_Scenario;
    int m_Frequency = 1;
    int m_Quota = 0;
    int m_PassHits = 0;
    int m_Occurences = 0;
    float m_Chance = 0.01f;
    std::map<std::string, std::string> m_Properties;
    bool m_YesNo = false;
};

class RandomEventManager {
public:
    RandomEventManager() = default;
    // The events listed are deleted; the targets are only forgotten.
    ~RandomEventManager();
    RandomEventManager(const RandomEventManager&) = delete;
    RandomEventManager& operator=(const RandomEventManager&) = delete;

    // Takes the world and appends one event per "Event" child of the file's
    // root element; false (nothing added) when the world is null, the name
    // empty or the file unreadable.
    bool LoadFile(AppWorld* world, const std::string& fileName);
    // The world and its own event classes.
    void SetWorld(AppWorld* world, int classMask) {
        m_World = world;
        m_WorldClasses = classMask;
    }
    AppWorld* GetWorld() const { return m_World; }
    int GetWorldClasses() const { return m_WorldClasses; }

    // Collects frame time and rolls every event once more than a second has
    // gathered, unless the game is paused.
    void Update(float seconds);

    // The list takes the event over (null is ignored).
    void AddEvent(RandomEvent* event) {
        if (event) m_Events.push_back(event);
    }
    // Takes the event out of the list without deleting it.
    bool RemoveEvent(RandomEvent* event);
    // The first event of exactly that name, or null.
    RandomEvent* FindEvent(const std::string& name) const;
    bool HasEvent(const RandomEvent* event) const;
    int GetEventCount() const { return static_cast<int>(m_Events.size()); }
    RandomEvent* GetEvent(int index) const {
        return index >= 0 && index < GetEventCount() ? m_Events[index] : nullptr;
    }

    // A saved game's "GlobalEvents": how often each event of the global list
    // (those of no scenario) has happened and its quota, by name, so that a
    // once-only event stays used up across a load.
    void SaveGlobalCounts(TiXmlElement* root) const;
    void LoadGlobalCounts(const TiXmlElement* root);

    // Lists the entity with its event classes; a mask of 0 takes it off.
    void SetTarget(GameEntity* entity, int mask);
    const std::vector<GameEntity*>& GetTargets() const { return m_Targets; }

    // Expires when the manager goes. A world event's window waits for the
    // player inside the roll, and the game may shut down (deleting the
    // world, the manager and the events) before the window answers.
    std::weak_ptr<const bool> GetLifeToken() const { return m_Alive; }

private:
    // False when the manager went while the event was being handled.
    bool Roll(RandomEvent* event);

    AppWorld* m_World = nullptr;
    int m_WorldClasses = 0;
    std::vector<GameEntity*> m_Targets;
    std::vector<RandomEvent*> m_Events;
    float m_Accumulator = 0.0f;
    std::shared_ptr<const bool> m_Alive = std::make_shared<const bool>(true);
};
