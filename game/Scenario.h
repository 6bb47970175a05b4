// A scenario: one playable job. Its briefing and summary texts, the goals to
// reach, the units and money the company starts with, the material meters,
// the structures on offer, its own random events, per-machine settings and
// the rules for running over budget or over time. Read from its file under
// "data/scenarios", and saved with its progress inside a saved game.
#pragma once

#include <string>
#include <vector>

class AppWorld;
class RandomEvent;
class TiXmlElement;
struct WasteItem;

// How far one part of a goal is done: 1 or more is done. Entity ID -1 is the
// part that machines report on.
struct ScenarioSubGoal {
    int entityID = -1;
    float completion = 0.0f;
};

// A goal, a starting unit or a machine setting: a type, a class and a target
// text, with the parts it is made of.
class ScenarioGoal {
public:
    typedef ScenarioSubGoal SubGoal;

    ScenarioGoal() = default;
    // With addDefault the goal starts with the part -1 at completion 0.
    ScenarioGoal(const std::string& type, const std::string& goalClass, const std::string& target, bool addDefault);

    const std::string& GetType() const { return m_Type; }
    const std::string& GetClass() const { return m_Class; }
    const std::string& GetTarget() const { return m_Target; }
    void SetTarget(const std::string& target) { m_Target = target; }
    // The init-data entry named by the class, or null (not owned).
    TiXmlElement* GetDefinition() const { return m_Definition; }
    void SetDefinition(TiXmlElement* definition) { m_Definition = definition; }

    // 1 for a "road"; otherwise the target as a whole number, 0 when it is
    // empty or not a whole number.
    int GetRequiredCount() const;
    // 0 to 1.
    float GetCompletion() const;

    // Every part of that entity.
    void SetSubGoalCompletion(int entityID, float completion);
    // A part at completion 0 unless the entity has one.
    void AddSubGoal(int entityID);
    void RemoveSubGoal(int entityID);
    bool HasSubGoal(int entityID) const;

    std::vector<SubGoal> m_SubGoals;
    std::string m_Type;
    std::string m_Class;
    std::string m_Target;
    TiXmlElement* m_Definition = nullptr;
};

class Scenario {
public:
    Scenario() = default;
    // Its events leave the game world's event list before they are deleted.
    virtual ~Scenario();
    Scenario(const Scenario&) = delete;
    Scenario& operator=(const Scenario&) = delete;

    // Reads the file's root "Scenario"; false when it cannot be read.
    bool ParseXML(const std::string& fileName);
    // Reads a "Scenario" element, from a scenario file or a saved game.
    virtual bool ParseXML(TiXmlElement* element, bool loadStateData);
    // Appends a "Scenario" element with the goals' progress, the game
    // world's meters and the world's events of this scenario.
    virtual void Save(TiXmlElement* parent, bool withState);

    // Works out the starting money and the time limit and hands the meters
    // and events to the game world (those it has already are left alone);
    // false without starting money.
    bool Initialize();
    // Pays the starting money and puts the starting units on the site.
    void PopulateStartingUnits();

    // True when the record was listed (the scenario then owns it); false when
    // it was refused or merged, and the caller deletes it.
    bool AddStartingUnit(ScenarioGoal* unit);
    bool AddGoal(ScenarioGoal* goal);

    ScenarioGoal* GetGoal(int index) const;
    int GetGoalCount() const { return static_cast<int>(m_Goals.size()); }
    ScenarioGoal* GetStartingUnit(int index) const;
    int GetStartingUnitCount() const { return static_cast<int>(m_StartingUnits.size()); }
    // The first machine setting of that type and class (any class when empty).
    ScenarioGoal* FindVehicleInfo(const std::string& type, const std::string& vehicleClass) const;
    int GetVehicleInfoCount() const { return static_cast<int>(m_VehicleInfos.size()); }
    int GetStructureCount() const { return static_cast<int>(m_Structures.size()); }
    const std::string& GetStructure(int index) const;
    // The scenario's own meter records (the world's are separate).
    const WasteItem* GetWasteItem(int index) const;
    int GetWasteItemCount() const { return static_cast<int>(m_WasteItems.size()); }
    const std::vector<RandomEvent*>& GetEvents() const { return m_Events; }

    const std::string& GetName() const { return m_Name; }
    const std::string& GetDescription() const { return m_Description; }
    const std::string& GetLocation() const { return m_Location; }
    const std::string& GetMap() const { return m_Map; }
    const std::string& GetPreviewImage() const { return m_PreviewImage; }
    const std::string& GetDescImage() const { return m_DescImage; }
    const std::string& GetOverlayImage() const { return m_OverlayImage; }
    const std::string& GetGrooveSequence() const { return m_GrooveSequence; }
    const std::string& GetOverBudgetImage() const { return m_OverBudgetImage; }
    const std::string& GetOverBudgetMessage() const { return m_OverBudgetMessage; }
    const std::string& GetOverBudgetTitle() const { return m_OverBudgetTitle; }
    const std::string& GetOverTimeImage() const { return m_OverTimeImage; }
    const std::string& GetOverTimeMessage() const { return m_OverTimeMessage; }
    const std::string& GetOverTimeTitle() const { return m_OverTimeTitle; }
    const std::string& GetWonDescription() const { return m_WonDescription; }
    const std::string& GetWonDescriptionLabel() const { return m_WonDescriptionLabel; }
    const std::string& GetLostMoneyDescription() const { return m_LostMoneyDescription; }
    const std::string& GetLostMoneyDescriptionLabel() const { return m_LostMoneyDescriptionLabel; }
    const std::string& GetLostResourcesDescription() const { return m_LostResourcesDescription; }
    const std::string& GetLostResourcesDescriptionLabel() const { return m_LostResourcesDescriptionLabel; }
    const std::string& GetLostTimeDescription() const { return m_LostTimeDescription; }
    const std::string& GetLostTimeDescriptionLabel() const { return m_LostTimeDescriptionLabel; }
    // The file the scenario was read from; a scenario read from a saved game
    // is given that of the listed scenario it replaces.
    const std::string& GetFileName() const { return m_FileName; }
    void SetFileName(const std::string& fileName) { m_FileName = fileName; }
    int GetGameType() const { return m_GameType; }
    int GetSubGameType() const { return m_SubGameType; }

    float GetTimeLimitDays() const { return m_TimeLimit; }
    // Adds game days to the time limit; the days are kept apart from the time
    // goal and saved, so a loaded game keeps them.
    void ExtendTimeLimit(float days) {
        m_TimeLimit += days;
        m_TimeLimitExtension += days;
    }
    float GetTimeLimitExtension() const { return m_TimeLimitExtension; }
    int GetStartingMoney() const { return m_StartingMoney; }
    int GetOverBudgetCash() const { return m_OverBudgetCash; }
    int GetOverTimeDays() const { return m_OverTimeDays; }
    int GetMaxResupplies() const { return m_MaxResupplies; }
    bool IsOverBudgetEnabled() const { return m_OverBudget; }
    bool IsOverTimeEnabled() const { return m_OverTime; }
    void SetOverBudget(bool on) { m_OverBudget = on; }
    void SetOverTime(bool on) { m_OverTime = on; }

    std::string m_Name;
    std::vector<ScenarioGoal*> m_Goals;
    // The scenario's own events (owned); the world's event list gets copies.
    std::vector<RandomEvent*> m_Events;
    bool m_OverBudget = false;
    bool m_OverTime = false;

private:
    void ReadGoals(TiXmlElement* element);
    void ReadWasteItems(TiXmlElement* element);
    void ReadEvents(TiXmlElement* element);
    // The world that plays this scenario, or null.
    AppWorld* GetPlayingWorld() const;

    std::vector<ScenarioGoal*> m_VehicleInfos;
    std::string m_GrooveSequence;
    std::string m_OverlayImage;
    std::string m_OverBudgetImage;
    std::string m_OverBudgetMessage;
    std::string m_OverBudgetTitle;
    int m_OverBudgetCash = 0;
    std::string m_OverTimeImage;
    std::string m_OverTimeMessage;
    std::string m_OverTimeTitle;
    int m_OverTimeDays = 0;
    std::string m_Description;
    std::string m_Location;
    std::string m_Map;
    std::string m_PreviewImage;
    std::string m_DescImage;
    int m_GameType = 0;
    int m_SubGameType = 0;
    std::string m_WonDescription;
    std::string m_WonDescriptionLabel;
    std::string m_LostMoneyDescription;
    std::string m_LostMoneyDescriptionLabel;
    std::string m_LostResourcesDescription;
    std::string m_LostResourcesDescriptionLabel;
    std::string m_LostTimeDescription;
    std::string m_LostTimeDescriptionLabel;
    std::string m_FileName;
    int m_StartingMoney = 0;
    float m_TimeLimit = 0.0f;
    float m_TimeLimitExtension = 0.0f;
    int m_MaxResupplies = 1;
    std::vector<ScenarioGoal*> m_StartingUnits;
    std::vector<WasteItem*> m_WasteItems;
    std::vector<std::string> m_Structures;
};
