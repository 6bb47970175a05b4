// How a person takes orders: the order routines that build a task with its
// steps, giving, ending and removing tasks, and the end rules by TASKID.
#include "people/Person.h"

#include "entities/AutoTaskManager.h"
#include "entities/ConstructionPhaser.h"
#include "entities/EntityStructure.h"
#include "entities/GameTask.h"
#include "entities/TaskManager.h"
#include "game/AppWorld.h"
#include "framework/Random.h"
#include "models/Model.h"
#include "people/PersonHud.h"
#include "people/SubTask.h"
#include "terrain/TerrainMarker.h"
#include "vehicles/EntityVehicle.h"
#include "world/AStarIgnoreArea.h"
#include "world/environment/ParticleEmitterMgr.h"

#include <cfloat>
#include <initializer_list>
#include <memory>

namespace {

// Adds one new step per kind, in the order listed, and makes step 0 current. The order routines
// below therefore list their steps in the sequence they are meant to follow.
void AddSteps(GameTask* task, std::initializer_list<int> kinds) {
    for (int kind : kinds) task->AddSubTask(new SubTask(kind));
    task->SetSubTask(0);
}

// Shown by WorkOnTerrainMarker when the person's machine can do none of the work the marked
// terrain needs.
const char* const kWrongMachine = "I can't do that. This isn't the right machine for the job.";

}  // namespace

// ---- giving and ending tasks ----------------------------------------------------------

bool Person::AssignTask(GameTask* task, bool start) {
    // On true the person owns the task. On false the caller still owns it, which is why every
    // order routine deletes a refused task. A null task is refused without a word.
    if (!task) return false;
    // With nothing to do, the task becomes current at once and is registered. Ignore areas are
    // recomputed only when the order asks to start now.
    if (!m_CurrentTask) {
        m_CurrentTask = task;
        if (TaskManager* tasks = TaskManager::GetInstance()) tasks->AddTask(task);
        if (start) UpdateIgnoreAreas();
        return true;
    }
    // A busy person says so and keeps the current task.
    if (!m_CurrentTask->IsInterruptible()) {
        doSay("busy", 1.0f);
        return false;
    }
    // Leaving a break or idle task writes a back-to-work line to the history.
    const int current = m_CurrentTask->GetTaskID();
    if (current == GameTask::TASK_IDLE || current == GameTask::TASK_BREAK)
        AddTaskHistory(m_CurrentTask, "Back to work!", true);
    // Only one order can wait, so a newer order frees and replaces an older one. The current task
    // is then ended and FinishEndedTask promotes the waiting order. If the end rule refuses, the
    // order keeps waiting for a later end.
    delete m_PendingTask;
    m_PendingTask = task;
    EndCurrentTask();
    return true;
}

// Rebuilds a task from its TASKID alone, with no target. Any id without a case makes nothing.
void Person::DoTask(int taskID) {
    switch (taskID) {
    // Build and repair both come back as a repair order.
    case GameTask::TASK_REPAIRSTRUCTURE:
    case GameTask::TASK_BUILDSTRUCTURE: RepairStructure(nullptr, false); break;
    // Rebuilt without their machine, which the task's own state brings back
    // (the orders themselves refuse a missing machine).
    case GameTask::TASK_ENTERVEHICLE: GiveVehicleOrder(new EnterVehicleTask(), nullptr, false); break;
    case GameTask::TASK_EXITVEHICLE: GiveVehicleOrder(new ExitVehicleTask(), nullptr, false); break;
    case GameTask::TASK_GOTOPOSITION: {
        // Rebuilt for its saved goal, which the task's own state brings back:
        // no free-spot search here, so a saved walk is never lost to it.
        auto* task = new GoToPositionTask();
        task->SetInterruptible(true);
        task->SetSayDone(false);
        task->SetName("Moving to another location!");
        AddSteps(task, {SUBTASK_GOTOPOSITION});
        // Assigned without starting, like the other rebuilt orders except breaks, which TakeBreak
        // always starts.
        if (!AssignTask(task, false)) delete task;
        break;
    }
    case GameTask::TASK_DEMOLISHSTRUCTURE: DemolishStructure(nullptr, false); break;
    case GameTask::TASK_DEFOREST: ClearTrees(nullptr, false); break;
    case GameTask::TASK_CLEAR: ClearTerrain(nullptr, false); break;
    case GameTask::TASK_IDLE:
    // TakeBreak keeps the id it is given, so a break comes back as a break and an idle as an idle.
    case GameTask::TASK_BREAK: TakeBreak(false, taskID); break;
    default: break;
    }
}

// Runs the end rule for the current task's TASKID and then, unless the rule refuses,
// FinishEndedTask. Ids without a rule go straight to FinishEndedTask, which removes the task.
void Person::EndCurrentTask() {
    // The machine stops working whatever happens next, even with no task or a refused end.
    if (m_Vehicle) m_Vehicle->SetWorking(false);
    // With no task there is nothing to end, so only the resting clip is chosen again.
    if (!m_CurrentTask) {
        m_StopAnim = ChooseIdleAnimation();
        return;
    }
    GameTask* ended = m_CurrentTask;
    // Recorded so FinishEndedTask can tell whether the end rule already removed the task, since
    // RemoveTask clears this record.
    m_EndingTask = ended;
    bool allowed = true;
    switch (ended->GetTaskID()) {
    case GameTask::TASK_REPAIRSTRUCTURE: allowed = EndRepairStructureTask(); break;
    case GameTask::TASK_ENTERVEHICLE: allowed = EndEnterVehicleTask(); break;
    case GameTask::TASK_DEMOLISHSTRUCTURE: allowed = EndDemolishStructureTask(); break;
    case GameTask::TASK_CLEAR: allowed = EndClearTerrainTask(); break;
    case GameTask::TASK_IDLE:
    case GameTask::TASK_BREAK: allowed = EndBreakTask(); break;
    case GameTask::TASK_DEFOREST: allowed = EndDeforestTask(); break;
    default: break;
    }
    // A refusal leaves the task current and any waiting order still waiting.
    if (!allowed) {
        m_EndingTask = nullptr;
        return;
    }
    FinishEndedTask();
}

void Person::FinishEndedTask() {
    // Still the ended task (an end rule that removed it has cleared the
    // record, so a follow-up made at the same address is not mistaken for it).
    if (m_EndingTask && m_CurrentTask == m_EndingTask) {
        // The end rules shown remove the task themselves and null m_CurrentTask, so nothing is
        // left to do here and a task is never removed twice.
        RemoveTask(m_CurrentTask);
        m_CurrentTask = nullptr;
    }
    m_EndingTask = nullptr;
    // An end rule may have given the person a follow-up task (the next
    // racetrack piece): the worker goes on with it, unless an order waits.
    if (m_PendingTask) {
        // A follow-up is unregistered and freed before the waiting order replaces it.
        if (m_CurrentTask) {
            RemoveTask(m_CurrentTask);
            m_CurrentTask = nullptr;
        }
        m_CurrentTask = m_PendingTask;
        m_PendingTask = nullptr;
        // A current task is always registered: a structure that goes finds
        // the tasks aimed at it through the task manager.
        if (TaskManager* tasks = TaskManager::GetInstance()) tasks->AddTask(m_CurrentTask);
    }
    // The resting clip and the ignore areas follow whichever task is now current, or none.
    m_StopAnim = ChooseIdleAnimation();
    UpdateIgnoreAreas();
    // Set only while the person is in a machine and the value is not already set; the machine
    // checks its ignore areas against the exit point.
    if (!m_EscapingArea && m_Vehicle) m_EscapingArea = m_Vehicle->CheckIgnoreAreas(m_ExitPoint);
}

// Unregisters and frees the task but leaves m_CurrentTask alone, so every caller that removes the
// current task nulls it right after. Both stored ignore areas are dropped and the areas are
// recomputed for what remains.
void Person::RemoveTask(GameTask* task) {
    if (!task) return;
    // Clearing the ending record here is what tells FinishEndedTask that the end rule removed the
    // task.
    if (task == m_EndingTask) m_EndingTask = nullptr;
    if (TaskManager* tasks = TaskManager::GetInstance()) tasks->RemoveTask(task);
    if (task == m_CurrentTask && m_Vehicle) m_Vehicle->SetWorking(false);
    delete task;
    ++m_RemovedTasks;
    SetStoredIgnoreArea(0, nullptr);
    SetStoredIgnoreArea(1, nullptr);
    UpdateIgnoreAreas();
}

// Ends every task of a person who is going. m_Departing is raised so the repair end rule starts no
// racetrack follow-up, and it is restored afterwards so the flag ends as it began.
void Person::ClearTasks() {
    const bool wasDeparting = m_Departing;
    m_Departing = true;
    // At most four ends, because each end may leave a new current task and a refused end leaves
    // the same one. The loop is bounded rather than run until empty.
    for (int calls = 0; m_CurrentTask && calls < 4; ++calls) EndCurrentTask();
    // An end rule that refused, or a task promoted on the way, would stay
    // registered with a person that is leaving: drop them too.
    for (GameTask** slot : {&m_CurrentTask, &m_PendingTask}) {
        if (!*slot) continue;
        GameTask* task = *slot;
        // A waiting order is never registered with the task manager (only a promoted one is), so
        // it is freed directly. The current task goes through RemoveTask instead.
        if (slot == &m_PendingTask) {
            delete task;
        } else {
            RemoveTask(task);
        }
        *slot = nullptr;
    }
    m_Departing = wasDeparting;
}

// The task only has to be non-null. The line written is the text, and it is written only when add
// is set and the text is not empty.
void Person::AddTaskHistory(GameTask* task, const std::string& text, bool add) {
    if (add && !text.empty() && task) AddHistoryLine(text);
}

// ---- order routines -----------------------------------------------------------------

bool Person::RepairStructure(EntityStructure* structure, bool start) {
    // A repeat order for the structure already being repaired is refused. This includes a
    // target-less order while a target-less repair is current.
    if (auto* current = dynamic_cast<RepairStructureTask*>(m_CurrentTask))
        if (current->GetStructure() == structure) return false;
    // The structure leaves the automatic repair candidates and is marked as having a worker.
    if (structure) {
        if (AutoTaskManager* autos = AutoTaskManager::GetInstance())
            autos->RemoveCandidate(AutoTaskCandidate::KIND_REPAIR, structure);
        structure->SetWorkerAssigned(true);
    }
    auto* task = new RepairStructureTask();
    if (structure) {
        task->AddInvolvedEntity(structure);
        task->SetStructure(structure);
    }
    task->SetIcon("task_icons/task_repair.bmp");
    task->SetName(structure ? "Constructing " + structure->GetName() : std::string("Constructing a building"));
    task->SetInterruptible(true);
    // The same rule that EndCurrentTask runs for this TASKID.
    task->SetCompletionCallback([this] { return EndRepairStructureTask(); });
    // The steps plan a route, travel, do the structure work, then drop the ignore areas.
    AddSteps(task, {SUBTASK_PLANROUTE, SUBTASK_TRAVELTOWORK, SUBTASK_REPAIRINGSTRUCTURE, SUBTASK_DROPIGNOREAREAS});
    // Returns true even when the task is refused; only a repeat order returns false.
    if (!AssignTask(task, start)) delete task;
    return true;
}

// Reuses the repair task type with the demolition flag set. The structure also leaves the
// automatic demolition candidates and is marked as under destruction.
bool Person::DemolishStructure(EntityStructure* structure, bool start) {
    if (structure) {
        if (AutoTaskManager* autos = AutoTaskManager::GetInstance())
            autos->RemoveCandidate(AutoTaskCandidate::KIND_DEMOLISH, structure);
        structure->SetWorkerAssigned(true);
        structure->SetUnderDestruction(true);
    }
    auto* task = new RepairStructureTask();
    if (structure) {
        task->AddInvolvedEntity(structure);
        task->SetStructure(structure);
    }
    task->SetIcon("task_icons/task_repair.bmp");
    task->demolition = true;
    task->SetName(structure ? "Demolishing " + structure->GetName() : std::string("Demolishing a building"));
    task->SetInterruptible(true);
    task->SetCompletionCallback([this] { return EndDemolishStructureTask(); });
    AddSteps(task, {SUBTASK_PLANROUTE, SUBTASK_TRAVELTOWORK, SUBTASK_DEMOLISHINGSTRUCTURE, SUBTASK_DROPIGNOREAREAS});
    if (!AssignTask(task, start)) delete task;
    return true;
}

bool Person::EnterVehicle(EntityVehicle* vehicle, bool start) {
    // A machine that already has a driver is refused before any task is made.
    if (!vehicle || vehicle->GetCurrentPerson()) return false;
    GiveVehicleOrder(new EnterVehicleTask(), vehicle, start);
    return true;
}

bool Person::LeaveVehicle(EntityVehicle* vehicle, bool start) {
    if (!vehicle) return false;
    GiveVehicleOrder(new ExitVehicleTask(), vehicle, start);
    return true;
}

// Finishes an enter or exit task the caller made. With no vehicle, as from DoTask, the task is
// built without its machine. Entering walks to the machine first, while exiting has only its own
// step.
void Person::GiveVehicleOrder(VehicleTask* task, EntityVehicle* vehicle, bool start) {
    if (vehicle) {
        task->AddInvolvedEntity(vehicle);
        task->SetVehicle(vehicle);
    }
    task->SetInterruptible(true);
    task->SetSayDone(false);
    if (task->GetTaskID() == GameTask::TASK_ENTERVEHICLE) {
        task->SetIcon("task_icons/task_drive.bmp");
        task->SetName("Entering Machine.");
        task->SetCompletionCallback([this] { return EndEnterVehicleTask(); });
        AddSteps(task, {SUBTASK_PLANROUTE, SUBTASK_TRAVELTOWORK, SUBTASK_ENTERVEHICLE});
    } else {
        task->SetIcon("task_icons/task_exitvehicle.bmp");
        task->SetName("Exit Vehicle");
        task->SetCompletionCallback([this] { return EndExitVehicleTask(); });
        AddSteps(task, {SUBTASK_EXITVEHICLE});
    }
    // A refused task is freed here, so callers must not touch it after the call.
    if (!AssignTask(task, start)) delete task;
}

// Unlike ClearTerrain, the marker is set on the task but neither added as an involved entity nor
// marked in use here. WorkOnTerrainMarker marks it instead.
bool Person::ClearTrees(TerrainMarker* marker, bool start) {
    auto* task = new DeforestTask();
    if (marker) task->SetMarker(marker);
    task->SetIcon("ui/task_icons/task_deforest.bmp");
    task->SetName("Clear Trees");
    task->SetInterruptible(true);
    task->SetCompletionCallback([this] { return EndDeforestTask(); });
    AddSteps(task, {SUBTASK_PLANROUTE, SUBTASK_TRAVELTOWORK, SUBTASK_CLEARTREES, SUBTASK_DROPIGNOREAREAS});
    if (!AssignTask(task, start)) delete task;
    return true;
}

// announce both speaks and starts the task at once. The marker is taken into use before
// assignment, and EndClearTerrainTask frees it.
bool Person::ClearTerrain(TerrainMarker* marker, bool announce) {
    if (marker) {
        marker->SetInUse(true);
        if (announce) doSay("movement", 2.0f);
    }
    auto* task = new ClearTerrainTask();
    if (marker) {
        task->AddInvolvedEntity(marker);
        task->SetMarker(marker);
    }
    static const char* const kNames[3] = {"Playing in the dirt!", "Pushing some dirt around.",
                                          "Digging! Yes sir, I'm digging!"};
    // RandomInt(3) indexes one of the three names; for example, 1 gives "Pushing some dirt
    // around."
    task->SetName(kNames[RandomInt(3)]);
    task->SetInterruptible(true);
    task->SetCompletionCallback([this] { return EndClearTerrainTask(); });
    AddSteps(task, {SUBTASK_PLANROUTE, SUBTASK_TRAVELTOWORK, SUBTASK_DROPIGNOREAREAS});
    if (!AssignTask(task, announce)) delete task;
    return true;
}

// Builds an idle or break task under the TASKID given and always starts it. The hint is shown only
// when the break is announced and a world exists.
bool Person::TakeBreak(bool announce, int taskID) {
    if (announce) {
        doSay("breaktime", 0.8f);
        if (GetWorld()) PersonHud::ShowHint("gameplay", "Idle Workers");
    }
    auto* task = new goIdleTask();
    // EndCurrentTask and EndBreakTask treat TASK_IDLE and TASK_BREAK alike.
    task->SetTaskID(static_cast<GameTask::TASKID>(taskID));
    task->SetName("On Break!");
    task->SetInterruptible(true);
    task->SetCompletionCallback([this] { return EndBreakTask(); });
    AddSteps(task, {SUBTASK_PLANROUTE, SUBTASK_TRAVELTOWORK, SUBTASK_IDLE, SUBTASK_DROPIGNOREAREAS});
    task->SetSayDone(false);
    if (!AssignTask(task, true)) delete task;
    return true;
}

// A blocked goal is moved to a free spot. A result of (-1, -1) from FindFreeSpot means none was
// found; then no task is made and false is returned.
bool Person::GoToPosition(float x, float z, bool announce) {
    if (announce) doSay("movement", 2.0f);
    if (!IsPositionFree(x, z, &m_IgnoreAreas)) {
        const D3DXVECTOR2 spot = FindFreeSpot(x, z, nullptr);
        if (spot.x == -1.0f && spot.y == -1.0f) return false;
        x = spot.x;
        z = spot.y;
    }
    auto* task = new GoToPositionTask();
    // posY holds the z coordinate.
    task->posX = x;
    task->posY = z;
    task->SetInterruptible(true);
    AddSteps(task, {SUBTASK_GOTOPOSITION});
    task->SetSayDone(false);
    task->SetName("Moving to another location!");
    if (!AssignTask(task, announce)) delete task;
    return true;
}

// Fills kinds with the machine task kinds that can work the terrain type; types outside 1 to 11
// return false. Type 8 returns true with no kinds, so WorkOnTerrainMarker refuses it without a
// message.
bool Person::MachineTasksForTerrain(int terrainType, std::vector<int>& kinds) {
    kinds.clear();
    switch (terrainType) {
    case 1: kinds = {GameTask::TASK_CLEAR}; break;
    case 2: kinds = {12}; break;  // the dump area
    case 3: kinds = {GameTask::TASK_EXCAVATE, GameTask::TASK_LANDSCAPE}; break;
    case 4: kinds = {GameTask::TASK_DEFOREST}; break;
    case 5: kinds = {GameTask::TASK_GRADE}; break;
    case 6: kinds = {GameTask::TASK_PAVE}; break;  // graded ground is paved next
    case 7: kinds = {GameTask::TASK_PAVE}; break;
    case 8: break;
    case 9: kinds = {GameTask::TASK_DEMOLISH}; break;
    case 10: kinds = {GameTask::TASK_LAYPIPE, GameTask::TASK_FILL}; break;
    case 11: kinds = {GameTask::TASK_FILL}; break;
    default: return false;
    }
    return true;
}

// In a machine, the person works the marker with the first listed kind the machine can do. On
// foot, only type 4 ground is worked, as tree clearing. The HUD returns to plain mode first, even
// when nothing is ordered.
bool Person::WorkOnTerrainMarker(TerrainMarker* marker) {
    PersonHud::ReturnToPlainMode();
    if (!marker) return false;
    const int type = marker->GetTerrainType();
    if (m_Vehicle) {
        std::vector<int> kinds;
        if (!MachineTasksForTerrain(type, kinds)) {
            PersonHud::AddMessage(kWrongMachine);
            return false;
        }
        // Whichever kind matches, the order given is ClearTerrain. For example, type 3 with a
        // machine that can landscape but not excavate skips excavate and still gets ClearTerrain.
        for (int kind : kinds) {
            if (!m_Vehicle->CanDoTask(kind)) continue;
            ClearTerrain(marker, true);
            marker->SetInUse(true);
            return true;
        }
        // A machine of another kind: the player is told rather than left
        // wondering why nothing happened.
        if (!kinds.empty()) PersonHud::AddMessage(kWrongMachine);
        return false;
    }
    // The call returns false even after the on-foot order is given.
    if (type != 4) return false;
    PersonHud::ShowHint("gameplay", "Land Clearing");
    if (!marker->IsInUse()) marker->SetInUse(true);
    ClearTrees(marker, true);
    return false;
}

// ---- end rules ------------------------------------------------------------------------

EntityStructure* Person::EndStructureWork(RepairStructureTask* task) {
    // ClearPath also plays a resting clip.
    ClearPath();
    EntityStructure* structure = task->GetStructure();
    m_StopAnim = ChooseIdleAnimation();
    UpdateIgnoreAreas();
    if (structure) structure->SetWorkerAssigned(false);
    StopWorkLook();
    AddTaskHistory(task, "Job Done!", true);
    RemoveTask(task);
    m_CurrentTask = nullptr;
    m_TravelToSubPointFirst = false;
    return structure;
}

bool Person::EndRepairStructureTask() {
    auto* task = dynamic_cast<RepairStructureTask*>(m_CurrentTask);
    // Acts only on a repair task while a world exists. Any other case returns true and does
    // nothing, which lets EndCurrentTask go on to FinishEndedTask.
    if (!GetWorld() || !m_CurrentTask || m_CurrentTask->GetTaskID() != GameTask::TASK_REPAIRSTRUCTURE || !task)
        return true;
    EntityStructure* structure = EndStructureWork(task);
    // A machine that moves along paths has its path cleared too.
    if (m_Vehicle)
        if (auto* mover = dynamic_cast<EntityPathMover*>(static_cast<zuEntity*>(m_Vehicle))) mover->ClearPath();
    // The next racetrack piece, unless the person is leaving or an order waits.
    if (structure && structure->HasKind(KIND_RACETRACK) && !m_PendingTask && !m_Departing) {
        // Takes the nearest piece by straight-line distance among phasers still constructing and
        // not finished, skipping this structure. For example, pieces 5 and 12 units away give the
        // one at 5.
        const std::vector<zuEntity*> phasers = GetWorld()->GetEntitiesOfKind(KIND_CONSTRUCTION_PHASER);
        EntityStructure* nearest = nullptr;
        float best = FLT_MAX;
        const D3DXVECTOR3 here = GetPosition();
        for (zuEntity* entity : phasers) {
            auto* phaser = dynamic_cast<ConstructionPhaser*>(entity);
            if (!phaser || !phaser->IsConstructing() || phaser->IsFinished()) continue;
            EntityStructure* piece = phaser->GetStructure();
            if (!piece || piece == structure || !piece->HasKind(KIND_RACETRACK)) continue;
            const D3DXVECTOR3 d = piece->GetPosition() - here;
            const float distance = D3DXVec3Length(&d);
            if (distance < best) {
                best = distance;
                nearest = piece;
            }
        }
        if (nearest) {
            RepairStructure(nearest, true);
            return true;
        }
    }
    // With no piece left, the person rests.
    PlayClip(ChooseIdleAnimation(), true, 0.0f);
    return true;
}

// Same ending as a repair, without a follow-up piece.
bool Person::EndDemolishStructureTask() {
    auto* task = dynamic_cast<RepairStructureTask*>(m_CurrentTask);
    if (!GetWorld() || !m_CurrentTask || m_CurrentTask->GetTaskID() != GameTask::TASK_DEMOLISHSTRUCTURE || !task)
        return true;
    EndStructureWork(task);
    PlayClip(ChooseIdleAnimation(), true, 0.0f);
    return true;
}

// ClearPath after the removal leaves the person standing in a resting clip.
bool Person::EndEnterVehicleTask() {
    if (m_CurrentTask && GetWorld() && m_CurrentTask->GetTaskID() == GameTask::TASK_ENTERVEHICLE) {
        RemoveTask(m_CurrentTask);
        m_CurrentTask = nullptr;
        m_TravelToSubPointFirst = false;
        ClearPath();
    }
    return true;
}

// The marker is freed before RemoveTask deletes the task, because the marker pointer is read from
// the task.
bool Person::EndClearTerrainTask() {
    if (!m_CurrentTask || !GetWorld() || m_CurrentTask->GetTaskID() != GameTask::TASK_CLEAR) return true;
    if (auto* task = dynamic_cast<ClearTerrainTask*>(m_CurrentTask))
        if (TerrainMarker* marker = task->GetMarker()) marker->SetInUse(false);
    RemoveTask(m_CurrentTask);
    m_CurrentTask = nullptr;
    m_TravelToSubPointFirst = false;
    // The machine ends its clearing, lets go of a held position and ends its job, in that order.
    if (m_Vehicle) {
        m_Vehicle->EndClearTerrain();
        if (m_Vehicle->IsHoldingPosition()) m_Vehicle->SetHoldPosition(false);
        m_Vehicle->EndJob();
    }
    return true;
}

// Only break and idle tasks are ended here, and the spoken line comes after the removal.
bool Person::EndBreakTask() {
    if (!m_CurrentTask || !GetWorld()) return true;
    const int id = m_CurrentTask->GetTaskID();
    if (id != GameTask::TASK_IDLE && id != GameTask::TASK_BREAK) return true;
    RemoveTask(m_CurrentTask);
    m_CurrentTask = nullptr;
    m_TravelToSubPointFirst = false;
    doSay("breakover", 1.3f);
    return true;
}

// The machine's path is cleared and the person leaves the machine before the person's own path is
// cleared and the task removed.
bool Person::EndExitVehicleTask() {
    if (!m_CurrentTask || !GetWorld() || m_CurrentTask->GetTaskID() != GameTask::TASK_EXITVEHICLE) return true;
    if (EntityVehicle* vehicle = m_Vehicle) {
        if (auto* mover = dynamic_cast<EntityPathMover*>(static_cast<zuEntity*>(vehicle))) mover->ClearPath();
        ExitVehicle(vehicle, false);
    }
    ClearPath();
    m_TravelToSubPointFirst = false;
    RemoveTask(m_CurrentTask);
    m_CurrentTask = nullptr;
    return true;
}
