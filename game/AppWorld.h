// The world of a game in progress: the engine world with the game camera, the
// random events, the hints, the clock and calendar, the difficulty, the
// material meters, the idle areas, the spawn and camera start points and the
// scenario being played.
#pragma once

#include "platform/d3dx9/D3DX9Math.h"
#include "world/World.h"

#include <string>
#include <vector>

class CameraStartPoint;
class GameCamera;
class HintManager;
class IdleArea;
class PersonSpawnPoint;
class Person;
class RandomEvent;
class RandomEventManager;
class Scenario;
class zuSpawnPoint;

// A material meter of the played scenario (XML element "WasteItem").
struct WasteItem {
    std::string indicatorImage;
    std::string description;
    float startingAmount = 0.0f;
    float currentAmount = 0.0f;
};

class AppWorld : public zuWorld {
public:
    AppWorld();
    ~AppWorld() override;

    void Render(unsigned char flag) override;
    // The world's frame, then the game clock (AppWorldCalendar.cpp).
    void Update(float seconds) override;
    bool RemoveEntity(zuEntity* entity) override;
    int ReleaseEntitiesByName(const std::string& name) override;
    void InitializeEntities() override;
    void CycleDebugDisplay() override;
    void Clear() override;
    void BuildProperties() override;
    void Load(TiXmlElement* root, bool withState) override;
    void Save(TiXmlElement* root, bool withState) override;
    void PostLoadEntities() override;
    void LoadEntityStates(TiXmlElement* root) override;
    void SaveEntityStates(TiXmlElement* root) override;
    void ResolveEntityReferences() override;
    bool SetProperties(const zuPropertyList& list) override;
    void ResetPathManager() override;
    // Adds at once, never deferred by request; false for a null entity and
    // when the base world refused or only queued it (it is then the queue's).
    virtual bool AddEntity(zuEntity* entity, bool visible, bool assignNewID);
    using zuWorld::AddEntity;

    // People living in the world (not owned).
    void AddPerson(Person* person);
    void RemovePerson(Person* person);
    const std::vector<Person*>& GetPeople() const { return m_People; }

    // Material meters.
    WasteItem* GetWasteItem(int index) const;
    int GetWasteItemCount() const { return static_cast<int>(m_WasteItems.size()); }
    void AddWasteItem(const std::string& indicatorImage, const std::string& description, float amount);
    // Compared after lower-casing both names.
    WasteItem* FindWasteItem(const std::string& materialName) const;

    // The idle area nearest to the point (only those that attract employees
    // when asked); its distance goes to `distance`, which is left alone when
    // none qualifies.
    IdleArea* FindNearestIdleArea(const D3DXVECTOR3& point, bool onlyAttracting, float* distance) const;
    const std::vector<IdleArea*>& GetIdleAreas() const { return m_IdleAreas; }
    const std::vector<zuEntity*>& GetEffectEntities() const { return m_EffectEntities; }

    // The spawn point of new workers and the camera's start point; each is
    // created and added when the world has none.
    zuSpawnPoint* GetWorkerSpawnPoint();
    void SetWorkerSpawnPoint(zuSpawnPoint* point) { m_WorkerSpawnPoint = point; }
    CameraStartPoint* GetCameraStartPoint();
    void SetCameraStartPoint(CameraStartPoint* point) { m_CameraStartPoint = point; }
    // The world file's person spawn point, set by the point itself; null
    // when the world has none.
    PersonSpawnPoint* GetPersonSpawnPoint() const { return m_PersonSpawnPoint; }
    void SetPersonSpawnPoint(PersonSpawnPoint* point) { m_PersonSpawnPoint = point; }

    Scenario* GetScenario() const { return m_Scenario; }
    void SetScenario(Scenario* scenario) { m_Scenario = scenario; }
    RandomEventManager* GetRandomEventManager() const { return m_RandomEvents; }
    HintManager* GetHintManager() const { return m_Hints; }
    GameCamera* GetGameCamera() const { return m_GameCamera; }
    const std::string& GetDifficulty() const { return m_Difficulty; }
    void SetDifficulty(const std::string& difficulty) { m_Difficulty = difficulty; }
    int GetResupplyCount() const { return m_ResupplyCount; }
    void SetResupplyCount(int count) { m_ResupplyCount = count; }
    bool IsCameraLoaded() const { return m_CameraLoaded; }

    // Flattens the ground and lets the draggable decals follow it; box is
    // the rectangle's minimum and maximum corner.
    void FlattenTerrainRect(float height, const D3DXVECTOR3* box, bool exact);

    // --- random events (AppWorldEvents.cpp) ----------------------------------
    // A world event that fired: its effects, then, when it has something to
    // show and no other window is modal, the events window with the game
    // paused; a yes/no event takes its answer from there.
    void ReceiveRandomEvent(RandomEvent* event);
    // Tells the player something in the events window (no question): the
    // game pauses until the window is closed. False when there is no events
    // window or another modal window is up.
    bool ShowNotice(const std::string& title, const std::string& text, const std::string& image);
    // The effects that do not wait for an answer; true when the events window
    // is to be shown.
    bool ApplyEventEffects(RandomEvent* event);
    // The effects of a yes/no event once answered; always false.
    bool ApplyEventAnswer(RandomEvent* event, bool yes);

    // --- clock and calendar (AppWorldCalendar.cpp) ---------------------------
    float GetSecondsPlayed() const { return m_SecondsPlayed; }
    void SetSecondsPlayed(float seconds) { m_SecondsPlayed = seconds; }
    // How many new game days the clock has processed (charged and reported).
    int GetNewDayCount() const { return m_NewDayCount; }

    static int GetMonthsPerYear() { return 12; }
    static int GetDaysPerMonth() { return 28; }
    static int GetDaysPerYear() { return GetMonthsPerYear() * GetDaysPerMonth(); }
    static int GetSecondsPerDay() { return 60; }
    static float SecondsToHours(float seconds);
    // Month names at 1 to 12 and day names at 1 to 7; index 0 is "---".
    static const char* GetMonthName(int month);
    static const char* GetDayName(int dayOfWeek);

    int GetYear() const;
    float GetYearFraction() const;
    int GetMonth() const;
    float GetMonthFraction() const;
    int GetDayOfMonth() const;
    int GetWeek() const;
    int GetDayOfWeek() const;
    int GetDayOfYear() const;
    int GetDayNumber() const;
    float GetTimeOfDay() const;

private:
    // Drops every reference the world keeps to an entity that leaves it.
    void ForgetEntity(zuEntity* entity);
    // Lists the played scenario's unplayed copy again when its file is known;
    // a scenario the world owns goes with it.
    void RestoreScenario();
    float GetYears() const;

    std::vector<Person*> m_People;
    std::string m_Difficulty;
    GameCamera* m_GameCamera = nullptr;
    RandomEventManager* m_RandomEvents = nullptr;
    float m_SecondsPlayed = 0.0f;
    bool m_CameraLoaded = false;
    int m_ResupplyCount = 0;
    CameraStartPoint* m_CameraStartPoint = nullptr;
    zuSpawnPoint* m_WorkerSpawnPoint = nullptr;
    PersonSpawnPoint* m_PersonSpawnPoint = nullptr;
    Scenario* m_Scenario = nullptr;
    // A loaded scenario when there is no scenario list to take it: the world
    // keeps it alive while it plays it.
    Scenario* m_OwnedScenario = nullptr;
    HintManager* m_Hints = nullptr;
    std::vector<zuEntity*> m_EffectEntities;
    std::vector<WasteItem*> m_WasteItems;
    std::vector<IdleArea*> m_IdleAreas;
    int m_NewDayCount = 0;
};
