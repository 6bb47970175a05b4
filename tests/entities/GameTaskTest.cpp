// Game tasks: their steps, their saved state and the entities they refer to
// by ID once a saved game is loaded again.
#include "entities/EntityStructure.h"
#include "entities/GameTask.h"
#include "framework/FileIO.h"
#include "people/SubTask.h"
#include "terrain/TerrainMarker.h"
#include "vehicles/EntityVehicle.h"
#include "vehicles/EntityVehicle_Excavator.h"
#include "world/World.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <memory>

namespace {

// Builds a step of the given kind on the heap and hands it straight to AddSubTask; the tests keep
// no pointer to it afterwards.
SubTask* Step(int kind) {
    SubTask* step = new SubTask();
    step->SetKind(kind);
    return step;
}

// Saves the task into a fresh element and loads a new task of its class from it.
template <class T>
std::unique_ptr<T> Reload(T& task, TiXmlElement& node) {
    // Saving into the caller's element lets a test inspect what was written, such as the
    // involvedID children. The copy starts default-constructed, so every value it shows afterwards
    // came from that element.
    task.Save(&node);
    auto copy = std::make_unique<T>();
    copy->Load(&node);
    return copy;
}

// Counts only direct children with the given tag, walking siblings of that same name; an element
// with none gives 0.
int CountChildren(TiXmlElement& node, const char* name) {
    int count = 0;
    for (TiXmlElement* e = node.FirstChildElement(name); e; e = e->NextSiblingElement(name)) ++count;
    return count;
}

TEST(GameTask, StepsWrapToTheFirstAfterTheLast) {
    GameTask task;
    // With no steps, SetSubTask(2) returns 0, NextSubTask reports false and there is no current
    // step.
    EXPECT_EQ(task.SetSubTask(2), 0u) << "no steps";
    EXPECT_FALSE(task.NextSubTask());
    EXPECT_EQ(task.GetCurrentSubTask(), nullptr);

    task.AddSubTask(Step(SUBTASK_PLANROUTE));
    // A null step is not kept: three non-null steps are added around it, so the count below is 3.
    task.AddSubTask(nullptr);
    task.AddSubTask(Step(SUBTASK_TRAVELTOWORK));
    task.AddSubTask(Step(SUBTASK_IDLE));
    ASSERT_EQ(task.GetSubTaskCount(), 3u);
    // Asking for index 5 of 3 steps returns the 5 asked for, while the current index stays at 0.
    EXPECT_EQ(task.SetSubTask(5), 5u);
    EXPECT_EQ(task.GetCurrentSubTaskIndex(), 0u) << "an index past the steps changes nothing";
    EXPECT_EQ(task.SetSubTask(2), 2u);
    EXPECT_EQ(task.GetCurrentSubTask()->GetKind(), SUBTASK_IDLE);
    // NextSubTask from the last index wraps to 0 and returns false; from index 0 it moves to 1 and
    // returns true, as the next checks show.
    EXPECT_FALSE(task.NextSubTask()) << "the last of three steps";
    EXPECT_EQ(task.GetCurrentSubTaskIndex(), 0u);
    EXPECT_EQ(task.GetCurrentSubTask()->GetKind(), SUBTASK_PLANROUTE);
    EXPECT_TRUE(task.NextSubTask());
    EXPECT_EQ(task.GetCurrentSubTask()->GetKind(), SUBTASK_TRAVELTOWORK);
}

TEST(GameTask, CompletionCallbackRunsOnlyWhenSet) {
    GameTask task;
    // With no callback set, RunCallback returns without calling anything; the counter then shows
    // the set callback runs exactly once.
    task.RunCallback();
    int runs = 0;
    task.SetCompletionCallback([&runs] { return ++runs > 0; });
    task.RunCallback();
    EXPECT_EQ(runs, 1);
}

// Each test gets its own world, which hands out the entity IDs the tasks save, and one CurrentTask
// element for its first Reload.
class TaskState : public ::testing::Test {
protected:
    // The world owns what is added to it and frees it with itself.
    template <class T>
    T* Add() {
        T* entity = new T();
        m_World.AddEntity(entity, true, true, false);
        return entity;
    }

    zuWorld m_World;
    // Tests that reload several tasks give each later one a fresh element, so every load reads
    // only its own task's save.
    TiXmlElement m_Node{"CurrentTask"};
};

TEST_F(TaskState, AGoneInvolvedEntityIsDroppedAndTheOthersKeepTheirOrder) {
    zuEntity* first = Add<EntityStructure>();
    zuEntity* gone = Add<EntityVehicle>();
    zuEntity* last = Add<EntityStructure>();
    GameTask task;
    // The involved list keeps first-added order and skips duplicates and null: these five
    // additions give last, gone, first.
    task.AddInvolvedEntity(last);
    task.AddInvolvedEntity(gone);
    task.AddInvolvedEntity(nullptr);
    task.AddInvolvedEntity(first);
    task.AddInvolvedEntity(last);
    task.AddSubTask(Step(SUBTASK_PLANROUTE));
    task.AddSubTask(Step(SUBTASK_WAIT));
    task.SetSubTask(1);
    task.SetPathGoal(12.5f, -3.0f);
    task.SetHistoryUpdated(true);
    ASSERT_EQ(task.GetInvolvedEntities(), (std::vector<zuEntity*>{last, gone, first}));

    // A reloaded task holds only the saved IDs, in the same order; entity pointers come back only
    // through ResolveReferences.
    std::unique_ptr<GameTask> loaded = Reload(task, m_Node);
    EXPECT_EQ(CountChildren(m_Node, "involvedID"), 3);
    EXPECT_EQ(loaded->GetSavedInvolvedIDs(),
              (std::vector<int>{last->GetEntityID(), gone->GetEntityID(), first->GetEntityID()}));
    EXPECT_EQ(loaded->GetCurrentSubTaskIndex(), 1u);
    EXPECT_EQ(loaded->GetPathGoal(), D3DXVECTOR2(12.5f, -3.0f));
    EXPECT_TRUE(loaded->IsHistoryUpdated());

    // Deleting the vehicle before resolving leaves its saved ID naming nothing, so it is dropped
    // and last and first keep their order.
    m_World.DeleteEntity(gone, false);
    loaded->ResolveReferences(&m_World);
    EXPECT_EQ(loaded->GetInvolvedEntities(), (std::vector<zuEntity*>{last, first}));
}

TEST_F(TaskState, ATaskWithoutInvolvedEntitiesLoadsWithNone) {
    GameTask task;
    std::unique_ptr<GameTask> loaded = Reload(task, m_Node);
    // An empty involved list writes no involvedID element at all.
    EXPECT_EQ(m_Node.FirstChildElement("involvedID"), nullptr);
    loaded->ResolveReferences(&m_World);
    EXPECT_TRUE(loaded->GetInvolvedEntities().empty());
    EXPECT_FALSE(loaded->IsHistoryUpdated());
}

TEST_F(TaskState, EachTaskKindFindsItsTargetsOfTheRightClassAgain) {
    auto* structure = Add<EntityStructure>();
    auto* vehicle = Add<EntityVehicle>();
    auto* marker = Add<TerrainMarker>();

    RepairStructureTask repair;
    repair.SetStructure(structure);
    repair.state = 4;
    repair.subState = 2;
    repair.stateTime = 1.5f;
    repair.repairPoint = 7;
    auto repaired = Reload(repair, m_Node);
    repaired->ResolveReferences(&m_World);
    EXPECT_EQ(repaired->GetTaskID(), GameTask::TASK_REPAIRSTRUCTURE);
    EXPECT_EQ(repaired->GetStructure(), structure);
    EXPECT_EQ(repaired->state, 4);
    EXPECT_EQ(repaired->subState, 2);
    EXPECT_FLOAT_EQ(repaired->stateTime, 1.5f);
    EXPECT_EQ(repaired->repairPoint, 7);

    ExitVehicleTask exit;
    exit.SetVehicle(vehicle);
    TiXmlElement exitNode("CurrentTask");
    auto exited = Reload(exit, exitNode);
    exited->ResolveReferences(&m_World);
    EXPECT_EQ(exited->GetTaskID(), GameTask::TASK_EXITVEHICLE);
    EXPECT_EQ(exited->GetVehicle(), vehicle);

    DeforestTask deforest;
    deforest.SetMarker(marker);
    deforest.fallTimer = 0.25f;
    deforest.treeState = 3;
    deforest.equipped = true;
    TiXmlElement deforestNode("CurrentTask");
    auto deforested = Reload(deforest, deforestNode);
    deforested->ResolveReferences(&m_World);
    EXPECT_EQ(deforested->GetMarker(), marker);
    // With no tree set, the saved tree ID reads back as -1 and resolves to no tree.
    EXPECT_EQ(deforested->GetSavedTreeID(), -1) << "no tree saved";
    EXPECT_EQ(deforested->GetTree(), nullptr);
    EXPECT_FLOAT_EQ(deforested->fallTimer, 0.25f);
    EXPECT_EQ(deforested->treeState, 3);
    EXPECT_TRUE(deforested->equipped);
    EXPECT_FALSE(deforested->announcedFall);

    GoToPositionTask go;
    go.posX = 40.0f;
    go.posY = 8.5f;
    TiXmlElement goNode("CurrentTask");
    auto gone = Reload(go, goNode);
    EXPECT_FLOAT_EQ(gone->posX, 40.0f);
    EXPECT_FLOAT_EQ(gone->posY, 8.5f);
}

TEST_F(TaskState, ASavedIDOfAnotherClassOrWithoutTargetLeavesNoTarget) {
    auto* vehicle = Add<EntityVehicle>();
    // A structure ID that names a vehicle.
    TiXmlElement repairNode("CurrentTask");
    // The ID is written by hand under the structure key; Load reads it back as is, and
    // ResolveReferences finds a vehicle of the wrong class and sets no structure.
    zuFileIO::WriteIntElement(&repairNode, "structureid", vehicle->GetEntityID());
    RepairStructureTask repair;
    repair.Load(&repairNode);
    EXPECT_EQ(repair.GetSavedStructureID(), vehicle->GetEntityID());
    repair.ResolveReferences(&m_World);
    EXPECT_EQ(repair.GetStructure(), nullptr);

    ClearTerrainTask clear;
    auto cleared = Reload(clear, m_Node);
    // A task with no marker writes no markerID element, and resolving gives no marker.
    EXPECT_EQ(m_Node.FirstChildElement("markerID"), nullptr);
    cleared->ResolveReferences(&m_World);
    EXPECT_EQ(cleared->GetMarker(), nullptr);

    EnterVehicleTask enter;
    TiXmlElement enterNode("CurrentTask");
    auto entered = Reload(enter, enterNode);
    EXPECT_EQ(enterNode.FirstChildElement("vehicleid"), nullptr);
    entered->ResolveReferences(&m_World);
    EXPECT_EQ(entered->GetVehicle(), nullptr);
}

// The world hands a freed id to the next entity it adds: whatever held the
// one that went by its id is not answered by the newcomer.
TEST_F(TaskState, AnEntityThatTakesAFreedIDIsNotTheOneHeldBefore) {
    // Both tasks outlive the rows, whose lambdas capture them by reference.
    EnterVehicleTask enter;
    ClearTerrainTask dig;
    // The excavator reports its marker through its current task, so the second row reads its
    // target through it.
    auto* excavator = Add<EntityVehicle_Excavator>();
    const struct Row {
        const char* name;
        std::function<zuEntity*()> make;  // a new target in the world
        std::function<void(zuEntity*)> hold;
        std::function<zuEntity*()> held;
    } rows[] = {
        {"an order's vehicle", [&] { return Add<EntityVehicle>(); },
         [&](zuEntity* target) { enter.SetVehicle(dynamic_cast<EntityVehicle*>(target)); },
         [&]() -> zuEntity* { return enter.GetVehicle(); }},
        {"an excavator's marker", [&] { return Add<TerrainMarker>(); },
         [&](zuEntity* target) {
             dig.SetMarker(dynamic_cast<TerrainMarker*>(target));
             // Setting the marker and then making this task the excavator's current one lets held
             // read the marker back through the excavator.
             excavator->SetCurrentTask(&dig);
         },
         [&]() -> zuEntity* { return excavator->Marker(); }},
    };
    // Per row: hold a target, delete it, check the holder sees null, then add a new one that takes
    // the freed ID and check the holder still sees null.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        zuEntity* first = row.make();
        row.hold(first);
        ASSERT_EQ(row.held(), first);
        const int id = first->GetEntityID();
        m_World.DeleteEntity(first, false);
        EXPECT_EQ(row.held(), nullptr);
        zuEntity* next = row.make();
        // If the world did not reuse the ID, the check after this would prove nothing, so the row
        // stops here.
        ASSERT_EQ(next->GetEntityID(), id);
        EXPECT_EQ(row.held(), nullptr);
        // This row's newcomer goes too, so the next row starts from a world holding only the
        // excavator.
        m_World.DeleteEntity(next, false);
    }
}

}  // namespace
