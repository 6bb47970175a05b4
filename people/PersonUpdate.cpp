// The person's frame: clocks and birthday, stepping aside from machines,
// leaving an area it must leave, and one step of the current task; with the
// move-to, the ignore-area upkeep and the travel, go-to and idle steps.
#include "people/Person.h"

#include "entities/AutoTaskManager.h"
#include "entities/EntityStructure.h"
#include "entities/GameTask.h"
#include "entities/IdleArea.h"
#include "entities/ResourceContainer.h"
#include "framework/MathHelpers.h"
#include "framework/sound/SoundWizard.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "framework/Random.h"
#include "graphics/Billboard.h"
#include "models/BoundingVolume.h"
#include "models/Model.h"
#include "people/PersonGame.h"
#include "people/PersonHud.h"
#include "people/SubTask.h"
#include "people/Worker.h"
#include "terrain/TerrainMarker.h"
#include "vehicles/EntityVehicle.h"
#include "world/AStarIgnoreArea.h"
#include "world/EntityPath.h"
#include "world/environment/ParticleEmitterMgr.h"
#include "world/environment/Tree.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Opens a profiler section and closes it again at the end of the scope.
class ProfileScope {
public:
    // Opens the named profiler section when there is a game. The destructor closes it, so nested
    // scopes close in reverse order. Copying is deleted so a section is not closed twice.
    ProfileScope(Game* game, const char* name) : m_Game(game), m_Name(name) {
        if (m_Game) m_Game->BeginProfileSection(m_Name);
    }
    ~ProfileScope() {
        if (m_Game) m_Game->EndProfileSection(m_Name);
    }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    Game* m_Game;
    const char* m_Name;
};

// The vehicle as the mover the vehicles are; null while vehicles do not move.
EntityPathMover* VehicleMover(EntityVehicle* vehicle) {
    // The cast goes through zuEntity so the dynamic_cast can cross to EntityPathMover. It yields
    // null when the vehicle is not also a path mover, or is null.
    return dynamic_cast<EntityPathMover*>(static_cast<zuEntity*>(vehicle));
}

// Whether (x, z) lies in the body's bounds; only x and z matter.
bool LiesIn(zuEntityModel* body, float x, float z) {
    zuBoundingVolume* bounds = body ? body->GetBounds() : nullptr;
    if (!bounds) return false;
    // The height is taken from the box's own floor, so only x and z decide the test. Without
    // bounds the answer is false.
    const float point[3] = {x, bounds->min[1], z};
    return PointInBox(point, bounds->min, bounds->max);
}

// An area from a world rectangle whose corners come in any order.
AStarIgnoreArea* MakeArea(zuWorld* world, float x1, float z1, float x2, float z2, int layer) {
    // Sorts the corners so min is below max. For example, (10,5) and (2,8) give (2,5)-(10,8). The
    // caller owns the new area.
    return new AStarIgnoreArea(std::min(x1, x2), std::min(z1, z2), std::max(x1, x2), std::max(z1, z2), layer, true,
                               world ? world->GetPathManager() : nullptr, 2);
}

}  // namespace

// ---- the frame --------------------------------------------------------------------------

void Person::Update(float seconds) {
    Game* game = Game::GetInstance();
    // This section spans the whole update. The "tasks" scope further down stays open to the end,
    // including the automatic-task choice.
    ProfileScope whole(game, "Person::Update");
    {
        ProfileScope animator(game, "Person EnitityAnimator::Update");
        EntityAnimator::Update(seconds);
    }
    m_TimeAlive += seconds;
    // The animator and the life clock use real seconds. Everything below uses seconds scaled by
    // game speed, or unscaled when there is no game.
    const float sdt = seconds * static_cast<float>(game ? game->GetGameSpeed() : 1);

    if (AppWorld* world = dynamic_cast<AppWorld*>(GetWorld())) {
        const int day = world->GetDayOfYear();
        const int year = world->GetYear();
        // The year is looked at first, so that a person whose first update
        // falls on its birthday ages once, not again on the next frame.
        if (m_LastYear != year) m_BirthdayCelebrated = false;
        // Birthdays compare the whole day of the year. Once celebrated, the flag holds until the
        // year read from the world changes.
        if (!m_BirthdayCelebrated && day == static_cast<int>(m_Birthday)) {
            IncrementAge();
            m_BirthdayCelebrated = true;
        }
        m_LastYear = year;
        m_LastDay = day;
    }

    {
        ProfileScope aside(game, "Person WalkAwayFromVehicles");
        // Only a person on foot steps aside from moving machines.
        if (!m_Vehicle) WalkAwayFromVehicles(sdt);
    }

    ProfileScope tasks(game, "Person EscapingAreaAndTasks");
    // Escaping an area takes the place of task work for the frame.
    if (m_EscapingArea) {
        EscapeStep();
    } else if (m_CurrentTask) {
        m_TimeWorkedThisDay += sdt;
        // The kind is read before the handler runs: a handler may end the
        // task, and with it the record.
        const SubTask* record = m_CurrentTask->GetCurrentSubTask();
        const int kind = record ? record->GetKind() : m_LastSubTask;
        const unsigned removedBefore = m_RemovedTasks;
        // With no current sub-task record the step counts as finished without running. The kind
        // then falls back to the last one run.
        const bool finished = !record || RunSubTask(kind, m_CurrentTask, sdt);
        m_LastSubTask = kind;
        // A finished step moves on its own task only: one that took the
        // place of a task the handler ended starts at its own first step.
        if (finished && m_CurrentTask && m_RemovedTasks == removedBefore && !m_CurrentTask->NextSubTask()) {
            if (m_CurrentTask->IsSayDone()) {
                // The task's own "done": no rate limit, no mood in the voice.
                D3DVECTOR at{0.0f, 0.0f, 0.0f};
                m_Voice.PlayRandom("done", at);
                m_LastSaid = "done";
            }
            EndCurrentTask();
        }
    }
    // When no task is left, a person in automatic mode gets a new one chosen in the same frame.
    if (!m_CurrentTask && m_AutoTaskMode) UpdateAutoTask(sdt);
}

bool Person::RunSubTask(int kind, GameTask* task, float seconds) {
    // Kinds 7, 8 and 9 share the wait handler. Any unknown kind returns false, which keeps the
    // task on that step.
    switch (kind) {
    case SUBTASK_PLANROUTE: return DoSubTask_PlanRoute(task, seconds);
    case SUBTASK_TRAVELTOWORK: return DoSubTask_TravelToWork(task, seconds);
    case SUBTASK_DROPIGNOREAREAS: return DoSubTask_DropIgnoreAreas(task, seconds);
    case SUBTASK_ENTERVEHICLE: return DoSubTask_EnterVehicle(task, seconds);
    case SUBTASK_EXITVEHICLE: return DoSubTask_ExitVehicle(task, seconds);
    case SUBTASK_WAIT:
    case 7:
    case 8:
    case 9: return DoSubTask_Wait(task, seconds);
    case SUBTASK_GOTOPOSITION: return DoSubTask_GoToPosition(task, seconds);
    case SUBTASK_REPAIRINGSTRUCTURE: return DoSubTask_RepairingStructure(task, seconds);
    case SUBTASK_DEMOLISHINGSTRUCTURE: return DoSubTask_DemolishingStructure(task, seconds);
    case SUBTASK_MACHINEJOB: return DoSubTask_MachineJob(task, seconds);
    case SUBTASK_IDLE: return DoSubTask_Idle(task, seconds);
    case SUBTASK_CLEARTREES: return DoSubTask_ClearTrees(task, seconds);
    default: return false;
    }
}

// ---- move-to -------------------------------------------------------------------------------

bool Person::MoveTo(float x, float z) {
    const D3DXVECTOR3 here = GetPosition();
    // A negative coordinate means stay here. The base move then targets the current position.
    if (x < 0.0f || z < 0.0f) {
        x = here.x;
        z = here.z;
    }
    // The base move is always issued. The prepend below only replaces its path when both legs are
    // found.
    EntityPathMover::MoveTo(x, z);
    if (!m_PrependPath) return true;
    zuAStarPathManager* paths = GetPathFinder();
    const float cell = paths ? static_cast<float>(paths->GetCellSize()) : 0.0f;
    // With m_PrependPath set, the route first steps one cell back along z, clamped at 0, then on
    // to the target. With here.z 3 and a cell of 4, the back point has z 0.
    const D3DXVECTOR3 back(here.x, 0.0f, std::max(here.z - cell, 0.0f));
    const D3DXVECTOR3 target(x, 0.0f, z);
    std::unique_ptr<EntityPath> first(FindPath(here, back, &m_IgnoreAreas, m_BigEntity));
    std::unique_ptr<EntityPath> second(first ? FindPath(back, target, &m_IgnoreAreas, m_BigEntity) : nullptr);
    if (!first || !second) return false;
    // Nodes are copied out of both found paths, which the unique_ptrs free. The joined path is
    // handed to SetPath. The flag clears only after success.
    auto* joined = new EntityPath();
    for (const PathNode& node : first->GetNodes()) joined->AddNode(node.position);
    for (const PathNode& node : second->GetNodes()) joined->AddNode(node.position);
    joined->SetGoal(target);
    SetPath(joined);
    m_PrependPath = false;
    return true;
}

// ---- ignore areas and the escape -------------------------------------------------------------

void Person::UpdateIgnoreAreas() {
    zuAStarPathManager* paths = GetPathFinder();
    if (!paths) return;
    const float cell = static_cast<float>(paths->GetCellSize());
    const D3DXVECTOR3 here = GetPosition();
    // The person's cell comes from truncating the position by the cell size.
    const int gx = static_cast<int>(here.x / cell), gz = static_cast<int>(here.z / cell);
    for (AStarIgnoreArea* area : m_IgnoreAreas) {
        // An area covering this cell is kept. The first escape area found covering it starts the
        // escape, towards m_ExitPoint in the vehicle or on foot, and stops the marking. Areas
        // after it keep whatever status they had.
        if (area->CoversCell(gx, gz)) {
            area->areastatus = 1;
            if (area->escape) {
                m_EscapingArea = true;
                if (EntityPathMover* vehicle = VehicleMover(m_Vehicle)) vehicle->MoveTo(m_ExitPoint.x, m_ExitPoint.y);
                else if (!m_Vehicle) MoveTo(m_ExitPoint.x, m_ExitPoint.y);
                break;
            }
        } else {
            area->areastatus = 2;
        }
    }
    // Every area last marked 2, escape areas included, is freed and removed from the list.
    for (AStarIgnoreAreaList::iterator it = m_IgnoreAreas.begin(); it != m_IgnoreAreas.end();) {
        if ((*it)->areastatus == 2) {
            delete *it;
            it = m_IgnoreAreas.erase(it);
        } else {
            ++it;
        }
    }
}

void Person::PruneIgnoreAreas() {
    zuAStarPathManager* paths = GetPathFinder();
    if (!paths) return;
    const float cell = static_cast<float>(paths->GetCellSize());
    const D3DXVECTOR3 here = GetPosition();
    const int gx = static_cast<int>(here.x / cell), gz = static_cast<int>(here.z / cell);
    // Unlike UpdateIgnoreAreas, every area is marked, no escape is started, and escape areas
    // survive the removal below.
    for (AStarIgnoreArea* area : m_IgnoreAreas) area->areastatus = area->CoversCell(gx, gz) ? 1 : 2;
    for (AStarIgnoreAreaList::iterator it = m_IgnoreAreas.begin(); it != m_IgnoreAreas.end();) {
        if ((*it)->areastatus == 2 && !(*it)->escape) {
            delete *it;
            it = m_IgnoreAreas.erase(it);
        } else {
            ++it;
        }
    }
}

void Person::EscapeStep() {
    if (m_Vehicle) {
        EntityPathMover* vehicle = VehicleMover(m_Vehicle);
        if (!vehicle) {
            m_EscapingArea = false;
            return;
        }
        // The big-entity flag is switched off only for the free-spot test and search, then
        // restored.
        const bool big = vehicle->IsBigEntity();
        vehicle->SetBigEntity(false);
        if (!vehicle->IsPositionFree(m_ExitPoint.x, m_ExitPoint.y, &vehicle->GetIgnoreAreas())) {
            m_ExitPoint = vehicle->FindFreeSpot(m_ExitPoint.x, m_ExitPoint.y, nullptr);
            vehicle->MoveTo(m_ExitPoint.x, m_ExitPoint.y);
        }
        vehicle->SetBigEntity(big);
        // When no route to the exit can be made, the escape is given up.
        if (!GetPath()) {
            MoveTo(m_ExitPoint.x, m_ExitPoint.y);
            if (!GetPath()) m_EscapingArea = false;
        }
        // Once the vehicle's bounds cover the exit point, the escape is over and all of the
        // vehicle's ignore areas are freed.
        if (LiesIn(vehicle, m_ExitPoint.x, m_ExitPoint.y)) {
            m_EscapingArea = false;
            for (AStarIgnoreArea* area : vehicle->GetIgnoreAreas()) delete area;
            vehicle->GetIgnoreAreas().clear();
        }
        return;
    }
    // If the exit point is occupied, the exit moves to the nearest free spot and the route is
    // replanned there.
    if (!IsPositionFree(m_ExitPoint.x, m_ExitPoint.y, &m_IgnoreAreas)) {
        m_ExitPoint = FindFreeSpot(m_ExitPoint.x, m_ExitPoint.y, nullptr);
        MoveTo(m_ExitPoint.x, m_ExitPoint.y);
    }
    if (!GetPath()) {
        MoveTo(m_ExitPoint.x, m_ExitPoint.y);
        if (!GetPath()) m_EscapingArea = false;
    }
    // Arrival is tested with the person's own bounds. All of the person's ignore areas are then
    // freed.
    if (LiesIn(this, m_ExitPoint.x, m_ExitPoint.y)) {
        m_EscapingArea = false;
        for (AStarIgnoreArea* area : m_IgnoreAreas) delete area;
        m_IgnoreAreas.clear();
    }
}

// ---- stepping aside and automatic tasks --------------------------------------------------------

void Person::WalkAwayFromVehicles(float seconds) {
    // The cooldown runs down in scaled seconds and never goes below 0. While it is positive, no
    // check is made.
    m_LastAvoidedVehicle = std::max(m_LastAvoidedVehicle - seconds, 0.0f);
    zuWorld* world = GetWorld();
    zuBoundingVolume* bounds = GetBounds();
    if (!world || !bounds || m_LastAvoidedVehicle > 0.0f) return;
    const D3DXVECTOR3 here = GetPosition();
    // The search box reaches 1.5 times the person's width and depth on each side of its position.
    const float hx = (bounds->max[0] - bounds->min[0]) * 1.5f, hz = (bounds->max[2] - bounds->min[2]) * 1.5f;
    std::vector<zuEntity*> near;
    world->FindEntitiesInArea(this, zuRect2D(here.x - hx, here.z - hz, here.x + hx, here.z + hz), &near,
                              EntityVehicle::KIND_VEHICLE);
    for (zuEntity* entity : near) {
        auto* mover = dynamic_cast<EntityMover*>(entity);
        // Parked machines, with speed 0 or less, are ignored. The first moving one decides, and
        // the cooldown restarts at half a second.
        if (!mover || mover->GetSpeed() <= 0.0f) continue;
        m_LastAvoidedVehicle = 0.5f;
        if (GetPath()) {
            // A person already on a path keeps it. Only one without a task re-issues the move to
            // the same goal, so the route is planned again.
            if (!m_CurrentTask) {
                const D3DXVECTOR3 goal = GetPath()->GetGoal();
                MoveTo(goal.x, goal.z);
            }
            return;
        }
        const D3DXQUATERNION turn = mover->GetRotation();
        D3DXMATRIX m;
        D3DXMatrixRotationQuaternion(&m, &turn);
        const D3DXVECTOR3 axis(0.0f, 0.0f, 1.0f);
        D3DXVECTOR3 f;
        D3DXVec3TransformNormal(&f, &axis, &m);
        D3DXVec3Normalize(&f, &f);
        // The two perpendiculars of the machine's forward direction in the ground plane. For a
        // forward direction of (0,0,1) they are (1,0,0) and (-1,0,0).
        const D3DXVECTOR3 sides[2] = {D3DXVECTOR3(f.z, 0.0f, -f.x), D3DXVECTOR3(-f.z, 0.0f, f.x)};
        const D3DXVECTOR3 at = mover->GetPosition();
        auto estimate = [&](const D3DXVECTOR3& side) {
            return ApproxDistance(static_cast<int>(here.x + side.x - at.x), static_cast<int>(here.z + side.z - at.z));
        };
        // ApproxDistance estimates how far each side-step would put the person from the machine.
        // The farther side wins, and a tie picks the second.
        const D3DXVECTOR3 side = estimate(sides[0]) > estimate(sides[1]) ? sides[0] : sides[1];
        // The step is 10 units plus RandomFloat(2.0f) along the chosen side. It moves to a free
        // spot when the target is occupied.
        const float away = RandomFloat(2.0f) + 10.0f;
        D3DXVECTOR2 target(here.x + side.x * away, here.z + side.z * away);
        if (!IsPositionFree(target.x, target.y, &m_IgnoreAreas)) target = FindFreeSpot(target.x, target.y, nullptr);
        MoveTo(target.x, target.y);
        return;
    }
}

void Person::UpdateAutoTask(float) {
    AutoTaskCandidate chosen;
    // The choice is left to AutoTaskManager::ChooseTask for this person. The elapsed time is not
    // used.
    if (AutoTaskManager* autos = AutoTaskManager::GetInstance()) autos->ChooseTask(this, chosen);
}

// ---- route planning ---------------------------------------------------------------------

bool Person::DoSubTask_PlanRoute(GameTask* task, float seconds) {
    if (!task) return false;
    D3DXVECTOR3 point = GetPosition();
    int answer = 0;
    // Each task kind gives an answer: 0 keeps this step, 1 ends it, and 2 sends the person or
    // machine to the point through GoToWorkPoint. Boarding and terrain clearing return their own
    // result.
    switch (task->GetTaskID()) {
    case GameTask::TASK_REPAIRSTRUCTURE:
        // A rider whose machine reports it can repair structures has the order ended here.
        if (m_Vehicle && m_Vehicle->CanDoTask(GameTask::TASK_REPAIRSTRUCTURE)) {
            // No machine takes structure work on yet: the order ends (and
            // with it this step, so no step of another task is moved on).
            ClearPath();
            EndCurrentTask();
            // Returning false keeps Update from advancing the steps of whatever task is now
            // current.
            return false;
        }
        if (auto* work = dynamic_cast<RepairStructureTask*>(task); work && !work->GetStructure()) {
            // The structure went (torn down by someone else, or not back
            // from a save): there is nothing left to work on.
            ClearPath();
            EndCurrentTask();
            return false;
        }
        answer = PlanStructureRoute(task, seconds, point);
        break;
    case GameTask::TASK_IDLE:
    case GameTask::TASK_BREAK: answer = PlanIdleRoute(task, point); break;
    case GameTask::TASK_DEFOREST: answer = PlanTreeRoute(task, seconds, point); break;
    case GameTask::TASK_ENTERVEHICLE: return PlanBoardingRoute(task);
    case GameTask::TASK_CLEAR: return HandJobToMachine(task, seconds);
    default: return false;
    }
    if (answer == 0) return false;
    if (answer == 1) return true;
    GoToWorkPoint(task, point);
    return true;
}

bool Person::IsSomeoneElsesMachine(EntityVehicle* machine) const {
    if (!machine) return false;
    // A machine counts as taken when someone else rides it, or when another operator's current
    // order is to board it.
    if (Person* rider = machine->GetCurrentPerson(); rider && rider != this) return true;
    for (Worker* worker : PersonGame::GetWorkers()) {
        if (!worker || worker == this || !worker->HasKind(Worker::KIND_OPERATOR)) continue;
        GameTask* order = worker->GetCurrentTask();
        if (!order || order->GetTaskID() != GameTask::TASK_ENTERVEHICLE) continue;
        auto* boarding = dynamic_cast<VehicleTask*>(order);
        if (boarding && boarding->GetVehicle() == machine) return true;
    }
    return false;
}

bool Person::PlanBoardingRoute(GameTask* task) {
    auto* boarding = dynamic_cast<VehicleTask*>(task);
    EntityVehicle* machine = boarding ? boarding->GetVehicle() : nullptr;
    if (!machine) {
        // The machine has gone (or never came back from a save).
        if (boarding && task == m_CurrentTask) EndVehicleOrder();
        return false;
    }
    if (IsSomeoneElsesMachine(machine)) {
        PersonHud::AddMessage(PersonHud::kSomeoneElsesMachine);
        ClearPath();
        // The order is over: answering "finished" would move on a step of
        // the order that takes its place.
        EndCurrentTask();
        return false;
    }
    const D3DXVECTOR3 here = GetPosition();
    D3DXVECTOR3 entry;
    if (!machine->GetEntryPoint(here, entry)) {
        ClearPath();
        EndCurrentTask();
        return false;
    }
    // The path goal is set to the entry point before the move.
    task->SetPathGoal(entry.x, entry.z);
    // The door may lie inside the machine's own footprint: the walk there
    // may cross it.
    AStarIgnoreArea* area = nullptr;
    if (zuBoundingVolume* bounds = machine->GetBounds()) {
        // A temporary area over the machine's footprint, in layer 3, is in the list only while
        // MoveTo plans the walk. It is removed and freed right after.
        area = MakeArea(GetWorld(), bounds->min[0], bounds->min[2], bounds->max[0], bounds->max[2], 3);
        m_IgnoreAreas.push_back(area);
    }
    MoveTo(entry.x, entry.z);
    // The entry point is also kept as the exit point.
    m_ExitPoint = D3DXVECTOR2(entry.x, entry.z);
    if (area) {
        RemoveIgnoreArea(area);
        delete area;
    }
    return true;
}

bool Person::HandJobToMachine(GameTask* task, float seconds) {
    auto* clearing = dynamic_cast<ClearTerrainTask*>(task);
    // The machine plans its own passes over the marker; the travel step then
    // runs them.
    if (clearing && clearing->GetMarker() && m_Vehicle && m_Vehicle->RunJob(task, seconds)) return true;
    ClearPath();
    EndCurrentTask();
    return false;
}

int Person::PlanIdleRoute(GameTask* task, D3DXVECTOR3& point) {
    (void)task;
    if (m_Vehicle) {
        // A break does not happen in a machine.
        EndCurrentTask();
        return 0;
    }
    AppWorld* world = dynamic_cast<AppWorld*>(GetWorld());
    IdleArea* idle = world ? world->FindNearestIdleArea(GetPosition(), true, nullptr) : nullptr;
    zuBoundingVolume* bounds = idle ? idle->GetBounds() : nullptr;
    if (!bounds) return 0;
    const D3DXVECTOR3 here = GetPosition();
    // Two candidate corners: the minimum-x edge of the idle area at its minimum and maximum z.
    const D3DXVECTOR3 corners[2] = {D3DXVECTOR3(bounds->min[0], bounds->min[1], bounds->min[2]),
                                    D3DXVECTOR3(bounds->min[0], bounds->min[1], bounds->max[2])};
    std::unique_ptr<EntityPath> best;
    for (const D3DXVECTOR3& corner : corners) {
        std::unique_ptr<EntityPath> path(FindPath(here, corner, &m_IgnoreAreas, m_BigEntity));
        // Only a strictly shorter path displaces the one found first.
        if (path && (!best || path->GetNodes().size() < best->GetNodes().size())) best = std::move(path);
    }
    if (!best) {
        ClearPath();
        EndCurrentTask();
        return 0;
    }
    // The goal of the shorter path is handed back with answer 2, for GoToWorkPoint to use.
    point = best->GetGoal();
    return 2;
}

void Person::GoToWorkPoint(GameTask* task, const D3DXVECTOR3& point) {
    // A rider moves the machine, if it is a path mover. Without one, nothing happens.
    EntityPathMover* mover = m_Vehicle ? VehicleMover(m_Vehicle) : this;
    if (!mover) return;
    // A free point is walked to directly, and no second leg is needed.
    if (mover->IsPositionFree(point.x, point.z, &m_IgnoreAreas)) {
        task->SetPathGoal(point.x, point.z);
        if (mover == this) MoveTo(point.x, point.z);
        else mover->MoveTo(point.x, point.z);
        m_TravelToSubPointFirst = false;
        return;
    }
    const D3DXVECTOR2 spot = mover->FindFreeSpot(point.x, point.z, nullptr);
    // A negative coordinate from FindFreeSpot means no spot was found, and nothing is moved.
    if (spot.x < 0.0f || spot.y < 0.0f) return;
    // Otherwise the route goes first to the free spot. TravelTwoLegs later walks the last leg to
    // m_FinalPoint.
    m_TravelToSubPointFirst = true;
    m_ExitPoint = spot;
    m_FinalPoint = D3DXVECTOR2(point.x, point.z);
    task->SetPathGoal(spot.x, spot.y);
    if (mover == this) MoveTo(spot.x, spot.y);
    else mover->MoveTo(spot.x, spot.y);
    SetStoredIgnoreArea(0, nullptr);
}

bool Person::DoSubTask_Wait(GameTask* task, float) {
    (void)task;
    // A wait step never finishes here.
    return false;
}


// ---- building and tearing down ----------------------------------------------------------------

namespace {

// The work rate after the mood: a quarter when miserable, half when unhappy.
float MoodRate(const Person& person, float rate) {
    // Misery is checked first, so it wins over unhappiness. For example, a rate of 2 gives 0.5
    // when miserable and 1 when unhappy.
    if (person.IsMiserable()) return rate * 0.25f;
    if (person.IsUnhappy()) return rate * 0.5f;
    return rate;
}

void PlayEffect(const char* file, const D3DXVECTOR3& at) {
    SoundWizard* sound = SoundWizard::GetInstance();
    if (!sound || sound->IsEffectsMuted()) return;
    // Plays nothing when there is no sound manager or when effects are muted.
    sound->PlaySoundFile(file, SoundWizard::GetEffectVolume(), true, D3DVECTOR{at.x, at.y, at.z}, true);
}

const char* const kJackhammer = "resources/sounds/jackhammer.wav";

}  // namespace

bool Person::DoSubTask_RepairingStructure(GameTask* task, float seconds) {
    auto* work = dynamic_cast<RepairStructureTask*>(task);
    EntityStructure* structure = work ? work->GetStructure() : nullptr;
    // The step is finished when there is no structure, or when it is no longer under construction.
    // A rider's machine does the work instead.
    bool finished = !structure || !structure->IsUnderConstruction();
    if (m_Vehicle) return m_Vehicle->DoTaskStep(task, seconds, static_cast<float>(m_LastSubTask));
    if (structure && !finished) {
        if (!work->IsHistoryUpdated()) {
            work->SetHistoryUpdated(true);
            AddHistoryText("Starting to work on %s.", structure->GetDescription().c_str());
            structure->AddHistoryText("%s has starting constructing this building.", GetFullName().c_str());
        }
        work->stateTime += seconds;
        // The first frame of this step acts on where the worker left off.
        if (m_LastSubTask != SUBTASK_REPAIRINGSTRUCTURE) {
            // Working: pick one of the RandomInt(8) work states afresh. Fetching: the material has
            // been fetched from the nearest container, so the worker heads back through a rewind
            // to sub-task 0. Returning: resume work.
            if (work->subState == WORK_SUBSTATE_WORKING) {
                const int state = RandomInt(8);
                work->state = state;
                work->stateTime = 0.0f;
                work->subState = WORK_SUBSTATE_WORKING;
                SetWorkAnimation(state, WORK_SUBSTATE_WORKING);
                m_Elapsed = 0.0f;
            } else if (work->subState == WORK_SUBSTATE_FETCHING) {
                const std::string material = GetMaterialForState(work->state);
                if (!material.empty())
                    if (ResourceContainer* pallet = structure->FindNearestResourceContainer(material, GetPosition(), 0))
                        pallet->SetAmount(pallet->GetAmount() - pallet->GetBaseReduction());
                work->subState = WORK_SUBSTATE_RETURNING;
                SetWorkAnimation(work->state, WORK_SUBSTATE_RETURNING);
                work->SetSubTask(0);
                return false;
            } else {
                work->subState = WORK_SUBSTATE_WORKING;
                SetWorkAnimation(work->state, WORK_SUBSTATE_WORKING);
            }
            // Faces the repair bone's rotation when one is set and the bone exists.
            if (work->repairPoint != -1 && structure->GetBone(work->repairPoint)) {
                const D3DXQUATERNION turn = structure->GetBoneRotation(work->repairPoint);
                TurnTo(turn);
            }
        }
        if (work->subState != WORK_SUBSTATE_WORKING) return false;
        m_Elapsed += seconds;
        int phase = 0;
        float completion = 0.0f;
        structure->GetPhase(&phase, &completion);
        const int phases = structure->GetPhaseCount();
        const float rate = MoodRate(*this, m_ConstructionRate);
        // Completion is per phase. The build time is split evenly across phases and the rate is
        // mood-scaled. With 10 days and 5 phases, phaseDays is 2. With 600 seconds a day, a
        // 6-second frame and rate 1, completion rises by 0.005.
        const float phaseDays = phases > 0 ? structure->GetTimeToBuild() / static_cast<float>(phases) : 0.0f;
        // A structure without a build time is done at once.
        completion += phaseDays > 0.0f
                          ? (seconds / static_cast<float>(AppWorld::GetSecondsPerDay()) * rate) / phaseDays
                          : 1.0f;
        if (completion >= 1.0f) {
            ++phase;
            completion = 0.0f;
            // Passing the last phase clamps to that phase at completion 1.0, and the work is
            // finished.
            if (phase > phases - 1) {
                phase = std::max(phases - 1, 0);
                completion = 1.0f;
                finished = true;
            }
            structure->SetPhase(phase, completion, false);
            ChooseNewConstructionState(phase, work);
        } else {
            const int whole = static_cast<int>(m_Elapsed);
            // The divisor, 100 plus RandomInt(25), is drawn afresh each frame. A trip for material
            // starts only when the whole elapsed seconds happen to divide by it.
            if (whole > 0 && whole % (RandomInt(25) + 100) == 0) {
                work->subState = WORK_SUBSTATE_FETCHING;
                SetWorkAnimation(work->state, WORK_SUBSTATE_FETCHING);
                work->SetSubTask(0);
                m_Elapsed = 0.0f;
                return false;
            }
            // A phase reported past the last one is clamped before being stored.
            if (phase > phases - 1) phase = std::max(phases - 1, 0);
            structure->SetPhase(phase, completion, false);
            if (ProduceWasteMaterials(task, seconds)) return true;
        }
    }
    // Once construction has ended, the structure's resource containers are removed.
    if (structure && finished) structure->RemoveResourceContainers();
    return finished;
}

bool Person::DoSubTask_DemolishingStructure(GameTask* task, float seconds) {
    // A rider's machine does the work instead.
    if (m_Vehicle) return m_Vehicle->DoTaskStep(task, seconds, static_cast<float>(m_LastSubTask));
    auto* work = dynamic_cast<RepairStructureTask*>(task);
    EntityStructure* structure = work ? work->GetStructure() : nullptr;
    if (!structure) return true;
    work->stateTime += seconds;
    if (!work->IsHistoryUpdated()) {
        work->SetHistoryUpdated(true);
        AddHistoryText("Tearing Down %s.", structure->GetDescription().c_str());
        structure->AddHistoryText("%s has started tearing down this building.", GetFullName().c_str());
    }
    int phase = 0;
    float completion = 0.0f;
    structure->GetPhase(&phase, &completion);
    if (m_LastSubTask != SUBTASK_DEMOLISHINGSTRUCTURE) {
        // The first frame sets up dust emitters on whichever of the bones dust0 to dust9 exist,
        // with a jackhammer sound at the structure. Later first frames play the sound at the
        // worker only sometimes.
        if (!structure->GetEmitterManager()) {
            PlayEffect(kJackhammer, structure->GetPosition());
            auto* dust = new zuParticleEmitterMgr();
            dust->SetOwner(structure);
            dust->SetWorld(GetWorld());
            structure->SetEmitterManager(dust);
            for (int i = 0; i <= 9; ++i) {
                const int bone = structure->GetBoneIndex("dust" + std::to_string(i));
                if (bone >= 0) dust->CreateEmitter("DustyArea_Emitter", bone);
            }
        } else if (RandomInt(4) == 0) {
            PlayEffect(kJackhammer, GetPosition());
        }
        if (work->subState == WORK_SUBSTATE_WORKING) {
            // Demolition alternates between two work animations, welding and hammering, chosen at
            // random.
            const int state = RandomInt(5) < 2 ? WELDING : HAMMERING;
            work->state = state;
            work->stateTime = 0.0f;
            SetWorkAnimation(state, WORK_SUBSTATE_WORKING);
            m_Elapsed = 0.0f;
        } else if (work->subState == WORK_SUBSTATE_RETURNING) {
            work->subState = WORK_SUBSTATE_WORKING;
            SetWorkAnimation(work->state, WORK_SUBSTATE_WORKING);
        }
        if (work->repairPoint != -1 && structure->GetBone(work->repairPoint)) {
            const D3DXQUATERNION turn = structure->GetBoneRotation(work->repairPoint);
            TurnTo(turn);
        }
    }
    m_Elapsed += seconds;
    // Tearing down runs at half the construction rate, mood-scaled, multiplied by the phase count
    // (at least 1). It only drains completion and never steps back through phases.
    const float rate = MoodRate(*this, m_ConstructionRate * 0.5f);
    completion -= (seconds / static_cast<float>(AppWorld::GetSecondsPerDay()) * rate) *
                  static_cast<float>(std::max(1, structure->GetPhaseCount()));
    // When completion reaches 0, the radar is refreshed and the dust is dropped. Every worker's
    // task, and this one, forgets the structure before it is demolished.
    if (completion <= 0.0f) {
        PersonHud::RefreshRadarImage();
        structure->SetEmitterManager(nullptr);
        // Nobody keeps working on, or pointing at, a structure that goes.
        if (Game* game = Game::GetInstance())
            for (Worker* other : game->GetWorkers()) {
                auto* theirs = other ? dynamic_cast<RepairStructureTask*>(other->GetCurrentTask()) : nullptr;
                if (theirs && theirs->GetStructure() == structure) theirs->SetStructure(nullptr);
            }
        work->SetStructure(nullptr);
        structure->Demolish();
        return true;
    }
    const int whole = static_cast<int>(m_Elapsed);
    // Trips out start like construction ones, with a divisor of 15 plus RandomInt(25).
    if (whole > 0 && whole % (RandomInt(25) + 15) == 0) {
        work->subState = WORK_SUBSTATE_FETCHING;
        SetWorkAnimation(work->state, WORK_SUBSTATE_FETCHING);
        work->SetSubTask(0);
        m_Elapsed = 0.0f;
        return false;
    }
    // Forced: a structure out of construction stores nothing otherwise, and
    // the tear-down would never get anywhere.
    structure->SetPhase(phase, completion, true);
    // The model fades with the remaining completion, capped at 1.
    if (zuModel* model = structure->GetModel()) model->SetAlpha(std::min(completion, 1.0f));
    return false;
}

// ---- travel ---------------------------------------------------------------------------------

bool Person::DoSubTask_TravelToWork(GameTask* task, float seconds) {
    if (!task) return false;
    switch (task->GetTaskID()) {
    case GameTask::TASK_REPAIRSTRUCTURE:
    case GameTask::TASK_DEMOLISHSTRUCTURE: return TravelStructure(task, seconds);
    case GameTask::TASK_ENTERVEHICLE:
    case GameTask::TASK_IDLE:
    case GameTask::TASK_BREAK: return TravelTwoLegs(task);
    case GameTask::TASK_DEFOREST: return TravelTrees(task);
    case GameTask::TASK_CLEAR: return m_Vehicle ? DoSubTask_MachineJob(task, seconds) : true;
    default: return false;
    }
}

bool Person::TravelStructure(GameTask* task, float seconds) {
    auto* work = dynamic_cast<RepairStructureTask*>(task);
    EntityStructure* structure = work ? work->GetStructure() : nullptr;
    // While the worker fetches material, the structure keeps gaining completion at the unscaled
    // construction rate.
    if (work && structure && (work->subState == WORK_SUBSTATE_FETCHING || work->subState == WORK_SUBSTATE_RETURNING)) {
        // The work goes on while the worker fetches material.
        int phase = 0;
        float completion = 0.0f;
        structure->GetPhase(&phase, &completion);
        const float phaseDays = structure->GetPhaseCount() > 0
                                    ? structure->GetTimeToBuild() / static_cast<float>(structure->GetPhaseCount())
                                    : 0.0f;
        if (phaseDays > 0.0f) {
            completion += (seconds / static_cast<float>(AppWorld::GetSecondsPerDay()) * m_ConstructionRate) / phaseDays;
            structure->SetPhase(phase, completion, false);
        }
    }
    // Nothing more happens until the current path is done.
    if (!IsPathFinished()) return false;
    UpdateIgnoreAreas();
    D3DXVECTOR2 target = task->GetPathGoal();
    // The repair bone, when set, replaces the path goal as the target.
    if (work && structure && work->repairPoint >= 0) {
        const D3DXVECTOR3 bone = structure->GetBonePosition(work->repairPoint);
        target = D3DXVECTOR2(bone.x, bone.z);
    }
    // Arrival means the person's own bounds cover the target.
    if (LiesIn(this, target.x, target.y)) {
        m_TravelToSubPointFirst = false;
        ClearPath();
        return true;
    }
    m_TravelToSubPointFirst = true;
    zuBoundingVolume* bounds = GetBounds();
    const D3DXVECTOR3 here = GetPosition();
    // A temporary area, spanning from the person's bounds to the target, is listed only for the
    // MoveTo call, then removed and freed.
    AStarIgnoreArea* area = MakeArea(GetWorld(), bounds ? bounds->min[0] : here.x, bounds ? bounds->min[2] : here.z,
                                     target.x, target.y, 2);
    m_IgnoreAreas.push_back(area);
    task->SetPathGoal(target.x, target.y);
    MoveTo(target.x, target.y);
    PlayClip(GetWalkAnim(), true, 0.0f);
    RemoveIgnoreArea(area);
    delete area;
    return false;
}

bool Person::TravelTwoLegs(GameTask* task) {
    // Arrival is judged by the machine's bounds while riding.
    zuEntityModel* box = m_Vehicle ? static_cast<zuEntityModel*>(m_Vehicle) : this;
    const D3DXVECTOR2 goal = task->GetPathGoal();
    // Short of the goal, a finished path still ends the step.
    if (!LiesIn(box, goal.x, goal.y)) return IsPathFinished();
    if (!m_TravelToSubPointFirst) return true;
    if (EntityVehicle* vehicle = m_Vehicle) {
        // The last leg is on foot. With every door blocked the rider stays
        // in and tries again next frame rather than walk off inside it.
        if (!ExitVehicle(vehicle, false)) return false;
        // The walk on may cross the machine and its implement.
        IgnoreVehicleArea(vehicle);
    }
    m_TravelToSubPointFirst = false;
    task->SetPathGoal(m_FinalPoint.x, m_FinalPoint.y);
    // The stored area moves into the list for the final leg. The list now owns it.
    if (m_IgnoreArea) {
        m_IgnoreAreas.push_back(m_IgnoreArea);
        m_IgnoreArea = nullptr;
    }
    MoveTo(m_FinalPoint.x, m_FinalPoint.y);
    // Returns false so later frames test arrival at the final point.
    return false;
}

bool Person::TravelTrees(GameTask* task) {
    auto* clearing = dynamic_cast<DeforestTask*>(task);
    EntityTree* tree = clearing ? clearing->GetTree() : nullptr;
    // No tree or no billboard means there is nothing to walk to, so the step ends.
    if (!tree) return true;
    if (!IsPathFinished()) return false;
    zuBillboard* billboard = tree->GetBillboard();
    if (!billboard) return true;
    const D3DXVECTOR3* at = billboard->GetPosition();
    if (LiesIn(this, at->x, at->z)) {
        m_TravelToSubPointFirst = false;
        ClearPath();
        return true;
    }
    m_TravelToSubPointFirst = true;
    task->SetPathGoal(at->x, at->z);
    // Not yet within reach: walk on to the tree with the chainsaw walking clip.
    MoveTo(at->x, at->z);
    PlayClip("walkchainsaw", true, 0.15f);
    return false;
}

// ---- the other steps --------------------------------------------------------------------------

bool Person::DoSubTask_DropIgnoreAreas(GameTask*, float) {
    // Frees every ignore area the person holds. The step always finishes.
    for (AStarIgnoreArea* area : m_IgnoreAreas) delete area;
    m_IgnoreAreas.clear();
    return true;
}

bool Person::DoSubTask_GoToPosition(GameTask* task, float) {
    auto* goTo = dynamic_cast<GoToPositionTask*>(task);
    if (!goTo || task->GetTaskID() != GameTask::TASK_GOTOPOSITION) return false;
    if (m_Vehicle) {
        if (EntityPathMover* vehicle = VehicleMover(m_Vehicle)) {
            // If the machine cannot plan the move, an area 5 units wider than its bounds on each
            // side is added to the machine's list and the move is tried once more. That area stays
            // listed.
            if (!vehicle->MoveTo(goTo->posX, goTo->posY)) {
                if (zuBoundingVolume* bounds = vehicle->GetBounds())
                    vehicle->GetIgnoreAreas().push_back(MakeArea(GetWorld(), bounds->min[0] - 5.0f,
                                                                 bounds->min[2] - 5.0f, bounds->max[0] + 5.0f,
                                                                 bounds->max[2] + 5.0f, 0));
                vehicle->MoveTo(goTo->posX, goTo->posY);
            }
        }
    } else {
        MoveTo(goTo->posX, goTo->posY);
    }
    // The step ends once the move has been issued, without waiting for arrival.
    AddHistoryLine(task->GetName());
    return true;
}

namespace {

const char* const kJobSiteGone = "The job site is gone. Stopping work.";

}  // namespace

bool Person::DoSubTask_MachineJob(GameTask* task, float seconds) {
    if (!task || task->GetTaskID() != GameTask::TASK_CLEAR) return false;
    auto* clearing = dynamic_cast<ClearTerrainTask*>(task);
    TerrainMarker* marker = clearing ? clearing->GetMarker() : nullptr;
    // A missing marker ends the step with a notice in the history and the HUD.
    if (!marker) {
        // The marker went (removed, or not found again after a load): there
        // is nothing left to work, and the order ends through its last step.
        AddHistoryLine(kJobSiteGone);
        PersonHud::AddMessage(GetFirstName() + ": " + kJobSiteGone);
        return true;
    }
    marker->SetInUse(true);
    // Without a machine the step never finishes.
    const bool finished = m_Vehicle && m_Vehicle->DoTaskStep(task, seconds, static_cast<float>(m_LastSubTask));
    if (finished) AddHistoryLine("Job Done!");
    return finished;
}

bool Person::DoSubTask_Idle(GameTask* task, float seconds) {
    if (!task) return true;
    if (m_Vehicle) return m_Vehicle->DoTaskStep(task, seconds, static_cast<float>(m_LastSubTask));
    if (!task->IsHistoryUpdated()) {
        AddHistoryLine("Time for a break.");
        task->SetHistoryUpdated(true);
    }
    // The first frame only starts an idle clip.
    if (m_LastSubTask != SUBTASK_IDLE) {
        PlayClip(ChooseIdleAnimation(), true, 0.0f);
        return false;
    }
    // With the path done, each frame has a small chance to wander a little way from the nearest
    // idle area's feature.
    if (IsPathFinished() && RandomInt(1000) < 5) {
        AppWorld* world = dynamic_cast<AppWorld*>(GetWorld());
        IdleArea* idle = world ? world->FindNearestIdleArea(GetPosition(), true, nullptr) : nullptr;
        if (idle) {
            AStarIgnoreArea* area = nullptr;
            // A temporary area 5 units wider than the idle area on each side lets the wander path
            // enter it. It is removed and freed once the move is planned.
            if (zuBoundingVolume* bounds = idle->GetBounds()) {
                area = MakeArea(GetWorld(), bounds->min[0] - 5.0f, bounds->min[2] - 5.0f, bounds->max[0] + 5.0f,
                                bounds->max[2] + 5.0f, 3);
                m_IgnoreAreas.push_back(area);
            }
            // The offset on each axis is up to RandomFloat(5.0f), with its sign chosen at random.
            float dx = RandomFloat(5.0f);
            if (RandomInt(3) % 2 == 0) dx = -dx;
            float dz = RandomFloat(5.0f);
            if (RandomInt(3) % 2 == 0) dz = -dz;
            const D3DXVECTOR3 feature = idle->GetFeaturePosition();
            MoveTo(feature.x + dx, feature.z + dz);
            if (area) {
                RemoveIgnoreArea(area);
                delete area;
            }
        }
    }
    // A break never ends from this step.
    return false;
}
