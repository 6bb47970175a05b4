// How a worker's task lives and ends on the sample site: a step that ends
// its own task, orders that take over from a running task, a structure or a
// machine that goes while a task aims at it, and tasks saved mid-way.
#include "entities/EntityStructure.h"
#include "entities/GameTask.h"
#include "entities/TaskManager.h"
#include "framework/InitMgr.h"
#include "game/Game.h"
#include "game/RandomEventManager.h"
#include "people/SubTask.h"
#include "people/Worker.h"
#include "people/Worker_EquipmentOperator.h"
#include "terrain/TerrainDecal.h"
#include "terrain/TerrainMarker.h"
#include "tests/common/RecordingHud.h"
#include "tests/entities/SampleSiteWorld.h"
#include "vehicles/EntityVehicle.h"
#include "world/AStarPathManager.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks how worker tasks start, end, save and load on a site built by SampleSiteWorld, with the
// game's worker and entity lists swapped for this fixture's empty vectors for the length of each
// test. Helpers build the scene: Place loads a worker from inline XML, Shed adds a three-phase
// structure under construction, Vehicle sets a machine at terrain height, and Enclose walls off
// part of the path grid. Each test then drives Worker::Update or world->Update frame by frame and
// checks the current task, the TaskManager list, the HUD messages and what SaveState writes. Most
// looped tests delete the entities a pass made so that the next pass starts from a site without
// them.
const char* const kFigure = "resources/models/people/worker/worker.xml";
const char* const kShed = "resources/buildings/toolshed/toolshed.xml";
const char* const kDozer = "resources/models/vehicles/dozer/dozer.xml";

// A machine that takes on the kinds of job it is given and plans none.
class TestMachine : public EntityVehicle_Construction {
public:
    // The set is empty by default, so CanDoTask refuses every task ID unless a case passes in IDs
    // such as TASK_CLEAR or TASK_REPAIRSTRUCTURE.
    explicit TestMachine(std::set<int> jobs = {}) : m_Jobs(std::move(jobs)) {}
    // The override makes acceptance depend on m_Jobs and nothing else.
    bool CanDoTask(int taskID) override { return m_Jobs.count(taskID) != 0; }

private:
    std::set<int> m_Jobs;
};

// A null task returns false before the search runs, and a task counts only if the same pointer is
// in TaskManager's current list.
bool Registered(GameTask* task) {
    const std::vector<GameTask*>& tasks = TaskManager::GetInstance()->GetTasks();
    return task && std::find(tasks.begin(), tasks.end(), task) != tasks.end();
}

class TaskLife : public SampleSiteWorld {
protected:
    void SetUp() override {
        // The registries are the test's own before the site registers anything.
        std::swap(m_SavedWorkers, Game::GetInstance()->GetWorkers());
        std::swap(m_SavedEntities, Game::GetInstance()->GetGameEntities());
        SampleSiteWorld::SetUp();
        // If the base SetUp fails fatally, the world may not exist, so the remaining steps are
        // skipped.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(zuInitMgr::GetInstance()->LoadFolder("InitData"));
        world->InitializeEntities();
        m_Planted = std::make_unique<PlantedHud>(&hud);
    }
    // The world is reset before the HUD wrapper and the init data are cleared, and the game's own
    // lists are swapped back last, after the base teardown.
    void TearDown() override {
        world.reset();
        m_Planted.reset();
        zuInitMgr::GetInstance()->Clear();
        SampleSiteWorld::TearDown();
        std::swap(m_SavedWorkers, Game::GetInstance()->GetWorkers());
        std::swap(m_SavedEntities, Game::GetInstance()->GetGameEntities());
    }
    template <class T = Worker>
    T* Place(float x, float z) {
        // std::to_string writes floats with six decimals, so x = 190 appears in the XML as
        // 190.000000.
        const std::string xml = "<Entity><name>Worker</name><qmfFilename>" + std::string(kFigure) +
                                "</qmfFilename><snapToTerrain>1</snapToTerrain><position><x>" + std::to_string(x) +
                                "</x><z>" + std::to_string(z) + "</z></position><firstName>Bo</firstName>"
                                "<constructionRate>1.0</constructionRate></Entity>";
        TiXmlDocument doc;
        doc.Parse(xml.c_str());
        // T must be a default-constructible Worker type, because Load and Initialize are called on
        // it as a worker.
        auto* worker = new T();
        worker->Load(doc.RootElement());
        // EXPECT rather than ASSERT lets the helper still return the worker when AddEntity refuses
        // it, and the failure is still recorded.
        EXPECT_TRUE(world->AddEntity(worker, true, true));
        worker->Initialize();
        return worker;
    }
    EntityStructure* Shed(float x, float z) {
        auto* shed = new EntityStructure();
        shed->LoadModel(kShed);
        // Places the shed on the terrain surface at (x, z) by reading the terrain height there.
        const D3DXVECTOR3 at(x, world->GetTerrain()->GetHeight(x, z, nullptr), z);
        shed->SetPosition(&at);
        EXPECT_TRUE(world->AddEntity(shed, true, true, false));
        // Three phases over 3 seconds, marked as under construction, which is what lets
        // RepairStructure produce the "Constructing …" order checked later.
        shed->SetPhaseCount(3);
        shed->SetTimeToBuild(3.0f);
        shed->SetUnderConstruction(true);
        return shed;
    }
    template <class T>
    T* Vehicle(T* vehicle, float x, float z) {
        const D3DXVECTOR3 at(x, world->GetTerrain()->GetHeight(x, z, nullptr), z);
        vehicle->SetPosition(&at);
        EXPECT_TRUE(world->AddEntity(vehicle, true, true, false));
        return vehicle;
    }
    // Blocks the path grid in a ring around (x, z): nothing inside reaches out.
    void Enclose(float x, float z, float half) {
        zuAStarPathManager* paths = world->GetPathManager();
        // Only the highest layer index is written.
        const unsigned top = paths->GetLayerCount() - 1;
        const float w = 6.0f;
        // There are four bands 6 units wide around a square of side 2*half. For Enclose(150, 150,
        // 30) they run south (114,114)–(186,120), north (114,180)–(186,186), west
        // (114,120)–(120,180) and east (180,120)–(186,180).
        const float boxes[4][4] = {{x - half - w, z - half - w, x + half + w, z - half},
                                   {x - half - w, z + half, x + half + w, z + half + w},
                                   {x - half - w, z - half, x - half, z + half},
                                   {x + half, z - half, x + half + w, z + half}};
        // An ASSERT inside this void helper returns only from Enclose, not from the calling test.
        for (const auto& b : boxes)
            ASSERT_TRUE(paths->SetAreaLayer(top, D3DXVECTOR3(b[0], 0.0f, b[1]), D3DXVECTOR3(b[2], 0.0f, b[3]),
                                            PATH_VALUE_BLOCKED));
    }

    // Messages shown during a test are kept here, and the first test counts them.
    RecordingHud hud;

private:
    // These hold the game's own worker and entity lists while the test works with empty ones.
    std::vector<Worker*> m_SavedWorkers;
    std::vector<GameEntity*> m_SavedEntities;
    std::unique_ptr<PlantedHud> m_Planted;
};

// Each case leaves a worker whose next update runs a route-planning step that
// ends the worker's own task; the update must not look at the task's steps
// after it, and the step kind it keeps (and saves) is the one it ran.
TEST_F(TaskLife, AStepThatEndsItsOwnTaskLeavesTheStepKindItRan) {
    struct Case {
        const char* name;
        std::function<Worker*()> make;
    };
    // Each lambda builds its scene and returns the worker whose next single update is checked.
    const Case cases[] = {
        {"boarding someone else's machine",
         [&] {
             auto* machine = Vehicle(new TestMachine(), 200.0f, 200.0f);
             auto* first = Place<Worker_EquipmentOperator>(190.0f, 190.0f);
             auto* second = Place<Worker_EquipmentOperator>(210.0f, 190.0f);
             // The first operator is seated before the second tries to board, so the second one's
             // order targets a machine that is already taken.
             EXPECT_TRUE(first->EnterVehicle(machine, true));
             EXPECT_TRUE(second->EnterVehicle(machine, true));
             return second;
         }},
        {"a clearing job the machine refuses",
         [&] {
             auto* marker = new TerrainMarker();
             world->AddEntity(marker, true, true, false);
             marker->SetCorners(100, 100, 104, 104);
             marker->SetTerrainType("Rough");
             // The machine accepts only TASK_CLEAR.
             auto* machine = Vehicle(new TestMachine({GameTask::TASK_CLEAR}), 220.0f, 200.0f);
             auto* driver = Place(222.0f, 206.0f);
             EXPECT_TRUE(driver->SeatInVehicle(machine));
             EXPECT_TRUE(driver->WorkOnTerrainMarker(marker));
             return static_cast<Worker*>(driver);
         }},
        {"structure work handed to a machine",
         [&] {
             EntityStructure* shed = Shed(260.0f, 200.0f);
             // The machine accepts only TASK_REPAIRSTRUCTURE, and the shed it is sent to is 20
             // units away.
             auto* machine = Vehicle(new TestMachine({GameTask::TASK_REPAIRSTRUCTURE}), 240.0f, 200.0f);
             auto* driver = Place(242.0f, 206.0f);
             EXPECT_TRUE(driver->SeatInVehicle(machine));
             EXPECT_TRUE(driver->RepairStructure(shed, true));
             return static_cast<Worker*>(driver);
         }},
        {"a break in a machine",
         [&] {
             auto* machine = Vehicle(new TestMachine(), 200.0f, 240.0f);
             auto* driver = Place(202.0f, 246.0f);
             EXPECT_TRUE(driver->SeatInVehicle(machine));
             EXPECT_TRUE(driver->TakeBreak(false, GameTask::TASK_BREAK));
             return static_cast<Worker*>(driver);
         }},
        {"a break with no idle area in reach",
         [&] {
             auto* walker = Place(150.0f, 150.0f);
             // The walker stands at the centre of the ring, so no point outside it can be reached.
             Enclose(150.0f, 150.0f, 30.0f);
             EXPECT_TRUE(walker->TakeBreak(false, GameTask::TASK_BREAK));
             return walker;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Worker* worker = c.make();
        ASSERT_NE(worker->GetCurrentTask(), nullptr);
        // Resetting the recorded step kind to 0 means a SUBTASK_PLANROUTE value afterwards can
        // only come from this one update.
        worker->SetLastSubTask(0);
        worker->Update(0.05f);
        EXPECT_EQ(worker->GetCurrentTask(), nullptr);
        EXPECT_EQ(worker->GetLastSubTask(), SUBTASK_PLANROUTE);
        TiXmlElement state("Entity");
        worker->SaveState(&state);
        int saved = -1;
        // Reads the value from the Person child that SaveState writes.
        zuFileIO::ReadIntChild("lastsubtask", state.FirstChildElement("Person"), saved);
        EXPECT_EQ(saved, SUBTASK_PLANROUTE);
    }
    // The message must appear exactly once across all five cases; only the boarding case puts one
    // worker against another's machine.
    EXPECT_EQ(std::count(hud.messages.begin(), hud.messages.end(),
                         std::string("I can't do that. That's someone else's machine!")),
              1);
}

// However a build order reaches a worker, it is registered as soon as it is
// current, and a structure that goes ends it, whether it was torn down or
// just taken out of the world.
TEST_F(TaskLife, AnOrderThatTakesOverIsRegisteredAndEndsWhenItsStructureGoes) {
    struct Arrival {
        const char* name;
        std::function<void(Worker*)> before;
    };
    // Three ways the order can arrive, each run twice below, gives six passes.
    const Arrival arrivals[] = {
        {"to an idle worker", [](Worker*) {}},
        {"after a break", [](Worker* w) { EXPECT_TRUE(w->TakeBreak(false, GameTask::TASK_BREAK)); }},
        {"in place of other work", [&](Worker* w) { EXPECT_TRUE(w->RepairStructure(Shed(300.0f, 260.0f), true)); }},
    };
    for (const Arrival& arrival : arrivals)
        for (const bool tornDown : {true, false}) {
            SCOPED_TRACE(std::string(arrival.name) + (tornDown ? ", torn down" : ", taken away"));
            EntityStructure* shed = Shed(230.0f, 230.0f);
            Worker* worker = Place(250.0f, 250.0f);
            arrival.before(worker);
            ASSERT_TRUE(worker->RepairStructure(shed, true));
            GameTask* task = worker->GetCurrentTask();
            ASSERT_NE(task, nullptr);
            EXPECT_EQ(task->GetName(), "Constructing " + shed->GetName());
            EXPECT_TRUE(Registered(task));
            // A count of 1 means the earlier break or repair order is no longer registered once
            // the build order becomes current.
            EXPECT_EQ(TaskManager::GetInstance()->GetTasks().size(), 1u);
            // Demolish tears the shed down, while DeleteEntity removes it from the world without a
            // demolition.
            if (tornDown) shed->Demolish();
            else world->DeleteEntity(shed, false);
            // Three updates of 0.05 s are given for the worker to notice that the structure is
            // gone.
            for (int frame = 0; frame < 3; ++frame) worker->Update(0.05f);
            EXPECT_EQ(worker->GetCurrentTask(), nullptr);
            EXPECT_TRUE(TaskManager::GetInstance()->GetTasks().empty());
            // Only the worker is removed here; the pass's shed is already gone, one way or the
            // other.
            world->DeleteEntity(worker, false);
        }
    // Quitting mid-job: the world goes with a structure older than the
    // worker whose order came after a break.
    EntityStructure* shed = Shed(230.0f, 230.0f);
    Worker* worker = Place(250.0f, 250.0f);
    // The break comes first, so the build order below takes over from it.
    ASSERT_TRUE(worker->TakeBreak(false, GameTask::TASK_BREAK));
    ASSERT_TRUE(worker->RepairStructure(shed, true));
    worker->Update(0.05f);
    ASSERT_NE(worker->GetCurrentTask(), nullptr);
    // Destroying the world while the worker still holds his task must leave the task list empty.
    // TearDown then resets the world pointer again, when it is already empty.
    world.reset();
    EXPECT_TRUE(TaskManager::GetInstance()->GetTasks().empty());
}

// A machine or target that leaves the world is looked up, not remembered: the
// orders aimed at it find none, save nothing of it and end.
TEST_F(TaskLife, OrdersAndAimsAtAnEntityThatGoesLetGoOfIt) {
    struct Case {
        const char* name;
        bool seated;  // the order is to leave, not to board
    };
    // The boarding pass gives an EnterVehicle order; the leaving pass seats the worker first and
    // then gives a LeaveVehicle order.
    for (const Case& c : {Case{"boarding", false}, Case{"leaving", true}}) {
        SCOPED_TRACE(c.name);
        auto* machine = Vehicle(new TestMachine(), 200.0f, 200.0f);
        Worker* worker = Place(190.0f, 190.0f);
        if (c.seated) {
            ASSERT_TRUE(worker->SeatInVehicle(machine));
            ASSERT_TRUE(worker->LeaveVehicle(machine, true));
        } else {
            ASSERT_TRUE(worker->EnterVehicle(machine, true));
        }
        // dynamic_cast yields null if the current task is not a VehicleTask, which fails the check
        // below.
        auto* order = dynamic_cast<VehicleTask*>(worker->GetCurrentTask());
        ASSERT_NE(order, nullptr);
        EXPECT_EQ(order->GetVehicle(), machine);
        // With the machine deleted, both the worker and the order must report no vehicle and no
        // involved entities.
        world->DeleteEntity(machine, false);
        EXPECT_EQ(worker->GetVehicle(), nullptr);
        EXPECT_EQ(order->GetVehicle(), nullptr);
        EXPECT_TRUE(order->GetInvolvedEntities().empty());
        TiXmlElement state("Entity");
        worker->SaveState(&state);
        TiXmlElement* saved = state.FirstChildElement("Person")->FirstChildElement("CurrentGameTask");
        ASSERT_NE(saved, nullptr);
        // The saved task holds neither the vehicle ID nor any involved ID.
        EXPECT_EQ(saved->FirstChildElement("vehicleid"), nullptr);
        EXPECT_EQ(saved->FirstChildElement("involvedID"), nullptr);
        // One update is enough for the order with no machine to end.
        worker->Update(0.05f);
        EXPECT_EQ(worker->GetCurrentTask(), nullptr);
        world->DeleteEntity(worker, false);
    }

    // One seat: a second rider is refused, and nobody keeps a machine that went.
    auto* machine = Vehicle(new TestMachine(), 200.0f, 200.0f);
    Worker* first = Place(190.0f, 190.0f);
    Worker* second = Place(210.0f, 190.0f);
    ASSERT_TRUE(first->SeatInVehicle(machine));
    // The seat is taken by the first worker, so the second SeatInVehicle returns false and the
    // machine keeps the first worker.
    EXPECT_FALSE(second->SeatInVehicle(machine));
    EXPECT_EQ(machine->GetCurrentPerson(), first);
    world->DeleteEntity(machine, false);
    EXPECT_EQ(first->GetVehicle(), nullptr);
    EXPECT_EQ(second->GetVehicle(), nullptr);

    // A worker's saved target that went is neither kept nor saved.
    EntityStructure* shed = Shed(230.0f, 230.0f);
    // The target is set by entity ID, so GetTarget finds the shed only while it is in the world.
    first->SetTarget(shed->GetEntityID());
    ASSERT_EQ(first->GetTarget(), shed);
    world->DeleteEntity(shed, false);
    EXPECT_EQ(first->GetTarget(), nullptr);
    TiXmlElement state("Entity");
    first->SaveState(&state);
    // The target is written at the top level of the entity element, not under Person.
    EXPECT_EQ(state.FirstChildElement("target"), nullptr);
}

// Saved mid-way and loaded into a new worker (the old one gone, as with the
// world he was in), a task comes back as itself and is carried to its end.
TEST_F(TaskLife, ATaskSavedMidWayComesBackAsItselfAndFinishes) {
    // The cases count frames against a fixed step of 0.05 s, so the game speed is pinned at 1.
    Game::GetInstance()->SetGameSpeed(1);
    struct Case {
        const char* name;
        std::function<void(Worker*, EntityStructure*, EntityVehicle*)> order;
        unsigned step;  // the step the task is saved in
        // Whether the job is done.
        std::function<bool(Worker*, int shedID, EntityVehicle*)> done;
    };
    const Case cases[] = {
        {"a build",
         [](Worker* w, EntityStructure* shed, EntityVehicle*) { EXPECT_TRUE(w->RepairStructure(shed, true)); }, 2,
         [&](Worker* w, int shedID, EntityVehicle*) {
             // The shed is looked up by ID because the pointer may no longer be valid after a
             // demolition.
             auto* shed = dynamic_cast<EntityStructure*>(world->FindEntityByID(shedID));
             int phase = 0;
             float completion = 0.0f;
             if (shed) shed->GetPhase(&phase, &completion);
             // The build is done when the task is gone and the last phase of three (index 2) is
             // complete.
             return !w->GetCurrentTask() && phase == 2 && completion >= 1.0f;
         }},
        {"a demolition",
         [](Worker* w, EntityStructure* shed, EntityVehicle*) {
             // The shed is marked finished and no longer under construction, so that it can be
             // demolished.
             shed->SetUnderConstruction(false);
             shed->SetPhase(2, 1.0f, true);
             EXPECT_TRUE(w->DemolishStructure(shed, true));
         },
         2, [&](Worker*, int shedID, EntityVehicle*) { return world->FindEntityByID(shedID) == nullptr; }},
        {"a walk to a machine",
         [](Worker* w, EntityStructure*, EntityVehicle* machine) { EXPECT_TRUE(w->EnterVehicle(machine, true)); },
         1, [](Worker* w, int, EntityVehicle* machine) { return w->GetVehicle() == machine; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntityStructure* shed = Shed(230.0f, 230.0f);
        // A build time of 0.3 s lets the build finish well within the frame limit below.
        shed->SetTimeToBuild(0.3f);
        auto* machine = new TestMachine();
        machine->LoadModel(kDozer);
        Vehicle(machine, 270.0f, 250.0f);
        Worker* worker = Place(250.0f, 250.0f);
        c.order(worker, shed, machine);
        // Up to 2000 frames, or 100 s of world time, is allowed for the task to reach the step to
        // save in. The loop stops early if the task ends.
        for (int frame = 0; frame < 2000; ++frame) {
            GameTask* task = worker->GetCurrentTask();
            if (!task || task->GetCurrentSubTaskIndex() == c.step) break;
            world->Update(0.05f);
        }
        // Ten more frames (0.5 s) put the save part-way into that step rather than at its start;
        // the ASSERT below checks that the task has not moved on.
        for (int frame = 0; frame < 10; ++frame) world->Update(0.05f);
        GameTask* task = worker->GetCurrentTask();
        ASSERT_NE(task, nullptr);
        ASSERT_EQ(task->GetCurrentSubTaskIndex(), c.step);
        const int taskID = task->GetTaskID();
        const std::string name = task->GetName();
        const unsigned step = task->GetCurrentSubTaskIndex();
        // Whether the shed has a worker is recorded so the reload of the shed can be compared with
        // it.
        const bool assigned = shed->IsWorkerAssigned();
        const int shedID = shed->GetEntityID();
        TiXmlElement workerState("Entity"), shedState("Entity");
        worker->SaveState(&workerState);
        shed->SaveState(&shedState);
        // The old worker's end rule lets the shed go; the load brings back
        // what was saved.
        world->DeleteEntity(worker, false);
        // Reloading the shed's own state restores the worker-assigned flag that the old worker's
        // deletion may have changed.
        shed->LoadState(&shedState);
        EXPECT_EQ(shed->IsWorkerAssigned(), assigned);

        Worker* loaded = Place(250.0f, 250.0f);
        loaded->LoadState(&workerState);
        // References are resolved after LoadState so that IDs saved in the task point to live
        // entities again.
        loaded->ResolveReferences();
        GameTask* again = loaded->GetCurrentTask();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->GetTaskID(), taskID);
        EXPECT_EQ(again->GetName(), name);
        EXPECT_EQ(again->GetCurrentSubTaskIndex(), step);
        int frame = 0;
        // Up to 4000 frames, or 200 s, is allowed for the reloaded task to finish its job.
        for (; frame < 4000 && !c.done(loaded, shedID, machine); ++frame) world->Update(0.05f);
        EXPECT_TRUE(c.done(loaded, shedID, machine));
        // The seat is cleared on both sides before deletion, so neither the machine nor the worker
        // still refers to the other.
        if (EntityVehicle* seat = loaded->GetVehicle()) seat->SetCurrentPerson(nullptr);
        loaded->SetVehicle(nullptr);
        world->DeleteEntity(loaded, false);
        world->DeleteEntity(machine, false);
        // After a demolition the shed is already gone, so it is deleted only if it can still be
        // found.
        if (zuEntity* left = world->FindEntityByID(shedID)) world->DeleteEntity(left, false);
    }
}

// An event marker goes around what the player sees: the machine a worker
// rides, or the worker himself on foot.
TEST_F(TaskLife, AWorkersEventMarkerGoesAroundTheMachineHeRides) {
    auto* machine = new TestMachine();
    machine->LoadModel(kDozer);
    // The model must load here; otherwise the machine has no shape for the marker to go around.
    ASSERT_NE(machine->GetModel(), nullptr);
    Vehicle(machine, 200.0f, 200.0f);
    RandomEvent event;
    event.SetHistoryText("Flat tyre");
    for (const bool riding : {true, false}) {
        SCOPED_TRACE(riding ? "riding" : "on foot");
        Worker* worker = Place(180.0f, 180.0f);
        if (riding) {
            ASSERT_TRUE(worker->SeatInVehicle(machine));
        }
        // One world update before the event brings the positions up to date.
        world->Update(0.05f);
        worker->OnRandomEvent(&event);
        zuTerrainDecalCentered* marker = worker->GetEventMarkerDecal();
        ASSERT_NE(marker, nullptr);
        // A seated worker's marker is centred on the machine, and an unseated worker's marker on
        // himself. The check allows a margin of 0.5 units on each axis.
        const D3DXVECTOR3 centre = riding ? machine->GetPosition() : worker->GetPosition();
        EXPECT_NEAR(marker->GetCentreX(), centre.x, 0.5f);
        EXPECT_NEAR(marker->GetCentreZ(), centre.z, 0.5f);
        // The machine is unseated on both sides before the worker is deleted, so it can be reused
        // in the on-foot pass.
        if (riding) machine->SetCurrentPerson(nullptr);
        worker->SetVehicle(nullptr);
        world->DeleteEntity(worker, false);
    }
}

}  // namespace
