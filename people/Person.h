// A person on the job site: the walking, animated character every hired
// employee is. It carries the identity the player sees, the voice it speaks
// with, its morale, and the orders it runs as tasks made of steps: every
// frame the update runs the current step's handler and moves on when the
// handler reports it finished; after the last step the task ends by its end
// rule and a waiting task takes its place.
#pragma once

#include "entities/EntityAnimator.h"
#include "framework/sound/SoundSet.h"
#include "platform/d3dx9/D3DX9Math.h"

#include <string>
#include <vector>

class AStarIgnoreArea;
class EntityStructure;
class RepairStructureTask;
class DeforestTask;
class EntityVehicle;
class GameEntity;
class GameTask;
class TerrainMarker;
class VehicleTask;
struct zuAnimTrigger;

class Person : public EntityAnimator {
public:
    enum { KIND_PERSON = 21, KIND_FOREMAN = 29, KIND_CONSTRUCTION_PHASER = 23, KIND_RACETRACK = 34 };
    // The age a birthday never passes.
    enum { MAX_AGE = 254 };

    Person();
    ~Person() override;

    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void Load(TiXmlElement* element) override;
    void LoadState(TiXmlElement* element) override;
    void SaveState(TiXmlElement* element) override;
    void ResolveReferences() override;
    void Initialize() override;
    void Update(float seconds) override;
    // The ridden machine shows as selected too.
    void SetSelected(bool selected, int extra) override;
    // A negative coordinate means "where the person stands"; with
    // "prependpath" set the route first steps one path cell back. Answers
    // false only when that two-leg route cannot be planned.
    bool MoveTo(float x, float z) override;
    // Also prunes the ignore areas and plays the idle clip.
    void ClearPath() override;
    void PlayIdleAnimation() override;
    void PlayWalkAnimation() override;
    void PlayMoveAnimation() override;

    // Fills the employee panel's order list; a plain person offers nothing.
    virtual bool FillTaskMenu() { return false; }
    virtual std::string GetFullName() const;
    // Builds the task of that kind with empty targets and assigns it (used to
    // rebuild a saved task); a kind without an order routine makes nothing.
    virtual void DoTask(int taskID);

    // ---- identity, voice and morale (Person.cpp) ------------------------------
    const std::string& GetFirstName() const { return m_FirstName; }
    const std::string& GetLastName() const { return m_LastName; }
    void SetFirstName(const std::string& name) { m_FirstName = name; }
    void SetLastName(const std::string& name) { m_LastName = name; }
    // Plays a clip of the voice group: at most one clip a real second in the
    // whole game, "disgruntled" before the key when the speaker is not happy
    // and no foreman, and only when chance >= 1 or chance >= a random [0, 1).
    virtual void doSay(const std::string& key, float chance);
    // The voice group the person played last ("" before any).
    const std::string& GetLastSaid() const { return m_LastSaid; }
    // The real-time second of the last voice anyone played.
    static float GetLastVoiceTime();
    static void SetLastVoiceTime(float seconds);
    bool IsHappy() const { return m_Morale >= 0.75f; }
    bool IsUnhappy() const { return m_Morale <= 0.2f; }
    bool IsMiserable() const { return m_Morale <= 0.1f; }
    float GetMorale() const { return m_Morale; }
    // Clamped to [0, 1].
    void SetMorale(float morale);
    unsigned GetAge() const { return m_Age; }
    void SetAge(unsigned age) { m_Age = age; }
    // One year more, never past MAX_AGE.
    void IncrementAge();
    unsigned GetBirthday() const { return m_Birthday; }
    void SetBirthday(unsigned day) { m_Birthday = day; }
    bool IsBirthdayCelebrated() const { return m_BirthdayCelebrated; }
    bool IsMale() const { return m_Male; }
    void SetMale(bool male) { m_Male = male; }
    // "sit" while riding; "idle" without idle clips; else one at random.
    std::string ChooseIdleAnimation();
    const std::string& GetIdleAnim() const { return m_StopAnim; }
    const std::string& GetWalkAnimField() const { return m_WalkAnim; }
    const std::vector<std::string>& GetIdleAnims() const { return m_IdleAnims; }
    const std::string& GetPreview() const { return m_Preview; }
    const std::string& GetSnapshotPreview() const { return m_SnapshotPreview; }
    const std::string& GetSoundSetName() const { return m_SoundSetName; }
    SoundSet& GetVoice() { return m_Voice; }
    float GetConstructionRate() const { return m_ConstructionRate; }
    void SetConstructionRate(float rate) { m_ConstructionRate = rate; }

    // ---- riding ---------------------------------------------------------------
    bool IsInVehicle() const { return m_Vehicle != nullptr; }
    EntityVehicle* GetVehicle() const { return m_Vehicle; }
    void SetVehicle(EntityVehicle* vehicle) { m_Vehicle = vehicle; }
    // The vehicle's id as a saved state named it (-1: none), kept after the
    // load so that the vehicle can check that he names it back.
    int GetSavedVehicleID() const { return m_VehicleID; }
    // The vehicle as a game entity (its orders); null for null.
    static GameEntity* VehicleEntity(EntityVehicle* vehicle);
    // The vehicle an entity is, or null.
    static EntityVehicle* AsVehicle(zuEntity* entity);
    // The person seated in the vehicle, or null.
    static Person* RiderOf(EntityVehicle* vehicle);
    // Whether someone other than this person sits in the machine, or another
    // operator's current order is to board it.
    bool IsSomeoneElsesMachine(EntityVehicle* machine) const;
    // Whether the vehicle is a construction machine (not a pickup).
    static bool IsConstructionMachine(EntityVehicle* vehicle);

    // ---- tasks (PersonTasks.cpp) ------------------------------------------------
    // Takes the task as current, or as pending while an interruptible task
    // ends; refuses (false, "busy") while the current one is not
    // interruptible, and the caller keeps the refused task.
    bool AssignTask(GameTask* task, bool start);
    // Ends the current task when its end rule allows and promotes the pending
    // one. A task of a person outside a world never stays registered.
    void EndCurrentTask();
    // Unregisters and deletes the task; the caller replaces its reference.
    void RemoveTask(GameTask* task);
    // Ends tasks until none is current, at most 4 times; the last word is
    // that nothing of the person stays registered with the task manager.
    void ClearTasks();
    GameTask* GetCurrentTask() const { return m_CurrentTask; }
    GameTask* GetPendingTask() const { return m_PendingTask; }

    // Order routines: true when the task was built and handed over.
    virtual bool RepairStructure(EntityStructure* structure, bool start);
    virtual bool DemolishStructure(EntityStructure* structure, bool start);
    virtual bool EnterVehicle(EntityVehicle* vehicle, bool start);
    // Seats the person in the vehicle; false without one or when already riding.
    bool SeatInVehicle(EntityVehicle* vehicle);
    // Out by a free door (with useModelPosition, by the vehicle's own place
    // when every door is blocked); false while the person stays inside.
    bool ExitVehicle(EntityVehicle* vehicle, bool useModelPosition);
    // Lets the person's route cross the vehicle and its implement.
    void IgnoreVehicleArea(EntityVehicle* vehicle);
    bool LeaveVehicle(EntityVehicle* vehicle, bool start);
    bool ClearTrees(TerrainMarker* marker, bool start);
    bool ClearTerrain(TerrainMarker* marker, bool announce);
    bool TakeBreak(bool announce, int taskID);
    // Onto an occupied spot the person goes to the nearest free one; false
    // when there is none.
    virtual bool GoToPosition(float x, float z, bool announce);
    // True only when a machine task was started.
    virtual bool WorkOnTerrainMarker(TerrainMarker* marker);
    // The task kinds a ridden machine is asked for, in order, on a marker of
    // the terrain type; false when no machine is right for it (the player is
    // told so).
    static bool MachineTasksForTerrain(int terrainType, std::vector<int>& kinds);

    // End rules by TASKID: whether the task may end.
    bool EndRepairStructureTask();
    bool EndDemolishStructureTask();
    bool EndEnterVehicleTask();
    bool EndClearTerrainTask();
    bool EndExitVehicleTask();
    bool EndBreakTask();
    bool EndDeforestTask();

    void AddTaskHistory(GameTask* task, const std::string& text, bool add);

    // ---- update (PersonUpdate.cpp) --------------------------------------------
    void UpdateIgnoreAreas();
    void PruneIgnoreAreas();
    void WalkAwayFromVehicles(float seconds);
    void UpdateAutoTask(float seconds);
    // Runs the handler of a step kind; true when the step is finished.
    bool RunSubTask(int kind, GameTask* task, float seconds);

    bool DoSubTask_PlanRoute(GameTask* task, float seconds);
    // The walk to the door of the order's machine; the ridden machine's job
    // routine for a clearing order.
    bool PlanBoardingRoute(GameTask* task);
    bool HandJobToMachine(GameTask* task, float seconds);
    bool DoSubTask_Wait(GameTask* task, float seconds);
    bool DoSubTask_TravelToWork(GameTask* task, float seconds);
    bool DoSubTask_DropIgnoreAreas(GameTask* task, float seconds);
    bool DoSubTask_EnterVehicle(GameTask* task, float seconds);
    bool DoSubTask_ExitVehicle(GameTask* task, float seconds);
    bool DoSubTask_GoToPosition(GameTask* task, float seconds);
    bool DoSubTask_RepairingStructure(GameTask* task, float seconds);
    bool DoSubTask_DemolishingStructure(GameTask* task, float seconds);
    bool DoSubTask_MachineJob(GameTask* task, float seconds);
    bool DoSubTask_Idle(GameTask* task, float seconds);
    bool DoSubTask_ClearTrees(GameTask* task, float seconds);

    // ---- tree clearing (PersonTrees.cpp) -----------------------------------------------
    // Takes the active tree of the task's marker nearest to the person (not
    // the one just cut) for the task; false when none is left.
    bool ChooseNextTree(DeforestTask* task);
    // The way to the task's tree: 0 no marker, 1 no tree left, 2 the point
    // is set.
    int PlanTreeRoute(GameTask* task, float seconds, D3DXVECTOR3& point);

    // ---- structure work (PersonWork.cpp, PersonUpdate.cpp) ---------------------------
    // The work look of a work state and sub-state; a plain person has none.
    virtual void SetWorkAnimation(int state, int subState) { (void)state; (void)subState; }
    // Takes off whatever the work look put on (props, emitters, looping sound).
    virtual void StopWorkLook();
    // Uses up the scenario's materials while working; true only when the
    // scenario has just been lost. A plain person wastes nothing.
    virtual bool ProduceWasteMaterials(GameTask* task, float seconds) { (void)task; (void)seconds; return false; }
    // The work state for a new construction phase.
    void ChooseNewConstructionState(int phase, RepairStructureTask* task);
    // Where to work on the task's structure: 0 not yet, 1 nothing to do,
    // 2 the point is set (it holds the person's position on entry).
    int PlanStructureRoute(GameTask* task, float seconds, D3DXVECTOR3& point);
    // A random or the nearest of the entity's bones prefix0 .. prefix99 not
    // nearer than the minimum distance: its index (the position set), or -1.
    int FindRandomBone(zuEntityModel* entity, const std::string& prefix, D3DXVECTOR3* position, float minDistance);
    int FindNearestBone(zuEntityModel* entity, const std::string& prefix, D3DXVECTOR3* position, float minDistance);
    // The pallet material a work state fetches ("" for none).
    static std::string GetMaterialForState(int state);

    // ---- animation (PersonAnimation.cpp) ----------------------------------------
    // The walk clip, or the carrying or chainsaw variant the task calls for.
    std::string GetWalkAnim();
    // Answers false for a named event it does not know.
    bool OnAnimationEvent(int kind, zuAnimTrigger* event);
    // The trigger belongs to a clip still playing toward a weight above 0.
    bool IsTriggerOfWantedClip(const zuAnimTrigger* trigger);
    // The sound effect file an animation event played last ("" before any).
    const std::string& GetLastEffect() const { return m_LastEffect; }

    // ---- state the steps share ------------------------------------------------------
    bool IsEscapingArea() const { return m_EscapingArea; }
    void SetEscapingArea(bool escaping) { m_EscapingArea = escaping; }
    const D3DXVECTOR2& GetExitPoint() const { return m_ExitPoint; }
    void SetExitPoint(const D3DXVECTOR2& point) { m_ExitPoint = point; }
    const D3DXVECTOR2& GetFinalPoint() const { return m_FinalPoint; }
    void SetFinalPoint(const D3DXVECTOR2& point) { m_FinalPoint = point; }
    bool GetTravelToSubPointFirst() const { return m_TravelToSubPointFirst; }
    void SetTravelToSubPointFirst(bool first) { m_TravelToSubPointFirst = first; }
    bool GetPrependPath() const { return m_PrependPath; }
    void SetPrependPath(bool prepend) { m_PrependPath = prepend; }
    int GetLastSubTask() const { return m_LastSubTask; }
    void SetLastSubTask(int kind) { m_LastSubTask = kind; }
    float GetTimeAlive() const { return m_TimeAlive; }
    float GetTimeWorkedThisDay() const { return m_TimeWorkedThisDay; }
    float GetElapsed() const { return m_Elapsed; }
    void SetElapsed(float seconds) { m_Elapsed = seconds; }
    bool GetAutoTaskMode() const { return m_AutoTaskMode; }
    AStarIgnoreArea* GetStoredIgnoreArea(int which) const { return which == 0 ? m_IgnoreArea : m_IgnoreArea2; }
    // The person owns the area from here on (the old one is deleted).
    void SetStoredIgnoreArea(int which, AStarIgnoreArea* area);

    static zuTypeInfo s_TypeInfo;

protected:
    friend struct PersonFields;

    // The step after an allowed end: promote the pending task and settle.
    void FinishEndedTask();
    void PlayClip(const std::string& clip, bool looping, float fade);
    bool TravelStructure(GameTask* task, float seconds);
    bool TravelTwoLegs(GameTask* task);
    bool TravelTrees(GameTask* task);
    void EscapeStep();
    // Fills in and assigns a boarding or leaving order (its machine may be
    // none while a saved order is rebuilt).
    void GiveVehicleOrder(VehicleTask* task, EntityVehicle* vehicle, bool start);
    // A boarding or leaving order whose machine is gone or taken ends.
    void EndVehicleOrder();
    // Sends the person (or the ridden machine) to the work point, through the
    // nearest free spot when the point itself is taken.
    void GoToWorkPoint(GameTask* task, const D3DXVECTOR3& point);
    // A corner of the nearest idle area that attracts employees: 0 none yet,
    // 2 the point is set; a break that cannot reach one ends.
    int PlanIdleRoute(GameTask* task, D3DXVECTOR3& point);
    // The ending shared by building and tearing down: the work look off,
    // "Job Done!" and the task gone. Answers the structure it was aimed at.
    EntityStructure* EndStructureWork(RepairStructureTask* task);

    std::string m_StopAnim = "idle";
    std::string m_WalkAnim = "walk";
    std::vector<std::string> m_IdleAnims;
    float m_ConstructionRate = 0.01f;
    float m_OrigConstructionRate = 0.01f;
    unsigned m_MiscExpense = 0;
    std::string m_SnapshotPreview;
    std::string m_Preview;
    std::string m_FirstName;
    std::string m_LastName;
    EntityVehicle* m_Vehicle = nullptr;
    int m_VehicleID = -1;
    unsigned m_Age = 30;
    std::string m_SoundSetName;
    SoundSet m_Voice;
    float m_Morale = 1.0f;
    bool m_Male = true;
    unsigned m_Birthday = 0;
    bool m_BirthdayCelebrated = false;
    int m_LastYear = 0;
    int m_LastMonth = 0;
    int m_LastDay = 0;
    int m_LearnDaysToSkillLevel = 240;
    int m_LearnDays = 0;
    float m_TimeSinceLastSkillIncrease = 0.0f;
    float m_TimeAlive = 0.0f;
    float m_TimeWorkedThisDay = 0.0f;
    GameTask* m_PendingTask = nullptr;
    GameTask* m_CurrentTask = nullptr;
    bool m_PrependPath = false;
    float m_LastAvoidedVehicle = 0.0f;
    float m_Elapsed = 0.0f;
    int m_LastSubTask = 0;
    AStarIgnoreArea* m_IgnoreArea = nullptr;
    AStarIgnoreArea* m_IgnoreArea2 = nullptr;
    bool m_TravelToSubPointFirst = false;
    D3DXVECTOR2 m_ExitPoint{0.0f, 0.0f};
    D3DXVECTOR2 m_FinalPoint{0.0f, 0.0f};
    bool m_EscapingArea = false;
    bool m_SelectedSaved = false;
    bool m_AutoTaskMode = false;
    std::string m_LastSaid;
    std::string m_LastEffect;
    // Set while the destructor or ClearTasks winds the person down: no end
    // rule may leave a follow-up task behind then.
    bool m_Departing = false;
    // The task EndCurrentTask is ending, until something removes it.
    GameTask* m_EndingTask = nullptr;
    // How many tasks RemoveTask has deleted: tells the update whether the
    // step it ran ended its own task.
    unsigned m_RemovedTasks = 0;
};

// The trees lying in the marker: filter 0 all, 1 the inactive, 2 the active.
int CountTreesInMarker(TerrainMarker* marker, int filter);
