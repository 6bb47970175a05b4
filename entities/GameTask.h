// One job a person carries out: an order the player chose from an entity's
// order list, or a job the person gives itself. People fill in the steps and
// drive them; the task keeps its state, saves it, and after a load turns the
// saved entity IDs back into entities once the whole world exists.
#pragma once

#include "platform/d3dx9/D3DX9Math.h"
#include "world/EntityRef.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class EntityStructure;
class EntityTree;
class EntityVehicle;
class SubTask;
class TerrainMarker;
class TiXmlElement;
class zuEntity;
class zuWorld;

// Choose and completion callbacks are bound to their owner when set.
using TaskCallback = std::function<bool()>;

class GameTask {
public:
    enum TASKID {
        TASK_UNKNOWN = 0,
        TASK_REPAIRSTRUCTURE = 1,
        TASK_ENTERVEHICLE = 2,
        TASK_EXITVEHICLE = 4,
        TASK_GOTOPOSITION = 5,
        TASK_BUILDSTRUCTURE = 6,
        TASK_DEMOLISHSTRUCTURE = 7,
        TASK_PLACEITEM = 8,
        TASK_DEFOREST = 9,
        TASK_BLAST = 10,
        TASK_CLEAR = 11,
        TASK_GRADE = 13,
        TASK_FILL = 14,
        TASK_EXCAVATE = 15,
        TASK_LANDSCAPE = 16,
        TASK_PAVE = 17,
        TASK_DEMOLISH = 18,
        TASK_LAYPIPE = 19,
        TASK_IDLE = 20,
        TASK_BREAK = 21,
    };

    GameTask();
    virtual ~GameTask();
    GameTask(const GameTask&) = delete;
    GameTask& operator=(const GameTask&) = delete;

    virtual void Load(TiXmlElement* element);
    virtual void Save(TiXmlElement* node);
    virtual void ResolveReferences(zuWorld* world);
    virtual void RunCallback();

    void AddInvolvedEntity(zuEntity* entity);
    const std::vector<zuEntity*>& GetInvolvedEntities() const { return m_InvolvedEntities; }
    // The entity is going: the task no longer lists it.
    void ForgetInvolvedEntity(const zuEntity* entity);
    bool IsInvolved(const zuEntity* entity) const;
    const std::vector<int>& GetSavedInvolvedIDs() const { return m_SavedInvolvedIDs; }

    // The task owns the record from here on; null is ignored.
    void AddSubTask(SubTask* step);
    size_t GetSubTaskCount() const { return m_SubTasks.size(); }
    // The record of the current step, or null when the index is past the list.
    SubTask* GetCurrentSubTask() const;
    unsigned int GetCurrentSubTaskIndex() const { return m_CurrentSubTask; }
    // Returns the index it was given (0 with no steps); only an index below
    // the step count becomes current.
    unsigned int SetSubTask(unsigned int index);
    // False, with step 0 current again, once the last step is passed.
    bool NextSubTask();

    void SetTaskID(TASKID id) { m_TaskID = id; }
    TASKID GetTaskID() const { return m_TaskID; }
    void SetName(const std::string& name) { m_Name = name; }
    const std::string& GetName() const { return m_Name; }
    // Whether the person running it has said so in its history.
    bool IsAnnounced() const { return m_Announced; }
    void SetAnnounced(bool announced) { m_Announced = announced; }
    void SetIcon(const std::string& icon) { m_Icon = icon; }
    const std::string& GetIcon() const { return m_Icon; }
    void SetInterruptible(bool interruptible) { m_Interruptible = interruptible; }
    bool IsInterruptible() const { return m_Interruptible; }
    void SetChooseCallback(TaskCallback callback) { m_ChooseCallback = std::move(callback); }
    const TaskCallback& GetChooseCallback() const { return m_ChooseCallback; }
    void SetCompletionCallback(TaskCallback callback) { m_CompletionCallback = std::move(callback); }
    void SetOfferFlag(bool offered) { m_Offered = offered; }
    bool IsOffered() const { return m_Offered; }
    void SetSayDone(bool sayDone) { m_SayDone = sayDone; }
    bool IsSayDone() const { return m_SayDone; }
    bool IsHistoryUpdated() const { return m_HistoryUpdated; }
    void SetHistoryUpdated(bool updated) { m_HistoryUpdated = updated; }
    void SetPathGoal(float x, float z) { m_PathGoal = D3DXVECTOR2(x, z); }
    const D3DXVECTOR2& GetPathGoal() const { return m_PathGoal; }

private:
    unsigned int m_CurrentSubTask = 0;
    TASKID m_TaskID = TASK_UNKNOWN;
    std::string m_Name;
    bool m_Announced = false;
    std::string m_Icon;
    bool m_Interruptible = false;
    TaskCallback m_ChooseCallback;
    TaskCallback m_CompletionCallback;
    std::vector<zuEntity*> m_InvolvedEntities;
    std::vector<int> m_SavedInvolvedIDs;
    bool m_Offered = true;
    bool m_SayDone = true;
    bool m_HistoryUpdated = false;
    std::vector<std::unique_ptr<SubTask>> m_SubTasks;
    D3DXVECTOR2 m_PathGoal{0.0f, 0.0f};
};

// Building, repairing and tearing down a structure.
class RepairStructureTask : public GameTask {
public:
    RepairStructureTask() { SetTaskID(TASK_REPAIRSTRUCTURE); }
    void Load(TiXmlElement* element) override;
    void Save(TiXmlElement* node) override;
    void ResolveReferences(zuWorld* world) override;

    void SetStructure(EntityStructure* structure) { m_Structure = structure; }
    EntityStructure* GetStructure() const { return m_Structure; }
    int GetSavedStructureID() const { return m_SavedStructureID; }

    // Work state, work sub-state, seconds in the state and the structure's
    // bone the worker uses (-1 none); the people's work steps drive them.
    int state = 1;
    int subState = 0;
    float stateTime = 0.0f;
    int repairPoint = -1;
    // A tear-down, which carries the build's TASKID: saved so that a loaded
    // game goes on tearing down.
    bool demolition = false;

private:
    EntityStructure* m_Structure = nullptr;
    int m_SavedStructureID = -1;
};

// Getting into or out of a vehicle; both keep and save the vehicle alike.
// A vehicle in a world is held by its entity id and serial and looked up on
// every use, so an order aimed at a vehicle that has gone finds none, not the
// vehicle that takes its id next.
class VehicleTask : public GameTask {
public:
    void Load(TiXmlElement* element) override;
    void Save(TiXmlElement* node) override;
    void ResolveReferences(zuWorld* world) override;

    void SetVehicle(EntityVehicle* vehicle);
    // Null once the vehicle has left its world.
    EntityVehicle* GetVehicle() const;
    int GetSavedVehicleID() const { return m_SavedVehicleID; }

protected:
    explicit VehicleTask(TASKID id) { SetTaskID(id); }

private:
    // Only for a vehicle outside any world, which nothing but its owner deletes.
    EntityVehicle* m_Loose = nullptr;
    zuWorld* m_World = nullptr;
    zuEntityRef m_Vehicle;
    int m_SavedVehicleID = -1;
};

class EnterVehicleTask : public VehicleTask {
public:
    EnterVehicleTask() : VehicleTask(TASK_ENTERVEHICLE) {}
};

class ExitVehicleTask : public VehicleTask {
public:
    ExitVehicleTask() : VehicleTask(TASK_EXITVEHICLE) {}
};

// Walking to a point on the ground.
class GoToPositionTask : public GameTask {
public:
    GoToPositionTask() { SetTaskID(TASK_GOTOPOSITION); }
    void Load(TiXmlElement* element) override;
    void Save(TiXmlElement* node) override;

    // The goal on the ground (x and z).
    float posX = 0.0f;
    float posY = 0.0f;
};

// Felling the trees of a job-site marker one by one.
class DeforestTask : public GameTask {
public:
    DeforestTask() { SetTaskID(TASK_DEFOREST); }
    void Load(TiXmlElement* element) override;
    void Save(TiXmlElement* node) override;
    void ResolveReferences(zuWorld* world) override;

    void SetMarker(TerrainMarker* marker) { m_Marker = marker; }
    TerrainMarker* GetMarker() const { return m_Marker; }
    // The tree being cut becomes the previous one.
    void SetTree(EntityTree* tree) {
        m_PreviousTree = m_Tree;
        m_Tree = tree;
    }
    EntityTree* GetTree() const { return m_Tree; }
    EntityTree* GetPreviousTree() const { return m_PreviousTree; }
    int GetSavedMarkerID() const { return m_SavedMarkerID; }
    int GetSavedTreeID() const { return m_SavedTreeID; }

    // Driven by the people's tree-clearing step.
    float fallTimer = 1.0f;
    float treePhase = 1.0f;
    int treeState = 0;
    int subState = 0;
    bool equipped = false;
    bool announcedFall = false;

private:
    TerrainMarker* m_Marker = nullptr;
    EntityTree* m_Tree = nullptr;
    EntityTree* m_PreviousTree = nullptr;
    int m_SavedMarkerID = -1;
    int m_SavedTreeID = -1;
};

// A machine job on a job-site marker.
class ClearTerrainTask : public GameTask {
public:
    ClearTerrainTask() { SetTaskID(TASK_CLEAR); }
    void Load(TiXmlElement* element) override;
    void Save(TiXmlElement* node) override;
    void ResolveReferences(zuWorld* world) override;

    void SetMarker(TerrainMarker* marker) { m_Marker = marker; }
    TerrainMarker* GetMarker() const { return m_Marker; }
    int GetSavedMarkerID() const { return m_SavedMarkerID; }

private:
    TerrainMarker* m_Marker = nullptr;
    int m_SavedMarkerID = -1;
};

// Standing about, or a break once its kind is changed to TASK_BREAK.
class goIdleTask : public GameTask {
public:
    goIdleTask() { SetTaskID(TASK_IDLE); }
};
