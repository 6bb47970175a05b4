// An entity's order list and the program-wide list of running tasks.
#include "../common/SingletonSlot.h"
#include "entities/GameTask.h"
#include "entities/TaskContainer.h"
#include "entities/TaskManager.h"
#include "world/Entity.h"

#include <gtest/gtest.h>

namespace {

// Counts how many tasks of this class were deleted.
struct CountedTask : GameTask {
    // Each CountedTask keeps a pointer to a counter owned by the test, so the counter must outlive
    // every task built with it.
    explicit CountedTask(const std::string& name, int* deleted) : m_Deleted(deleted) { SetName(name); }
    // Each destruction adds one to the test's counter, so the count shows how many tasks the
    // container has deleted.
    ~CountedTask() override { ++*m_Deleted; }
    int* m_Deleted;
};

// Returns a bare task with one kind and one involved entity; the caller owns it, either through a
// unique_ptr or by handing it to AddTask.
GameTask* Running(GameTask::TASKID id, zuEntity* involved) {
    GameTask* task = new GameTask();
    task->SetTaskID(id);
    task->AddInvolvedEntity(involved);
    return task;
}

class Tasks : public ::testing::Test {
protected:
    // Members are built in declaration order, so this guard exists before m_Manager and is
    // destroyed after it; the last test checks that TaskManager::GetInstance() returns this
    // fixture's manager.
    SingletonSlotGuard<TaskManager> m_Slot;
    TaskManager m_Manager;
    TaskContainer m_Orders;
    zuEntity m_Worker;
    zuEntity m_Structure;
};

TEST_F(Tasks, AnOrderNamedLikeAListedOneIsRefusedAndDeleted) {
    int deleted = 0;
    EXPECT_TRUE(m_Orders.AddTask(new CountedTask("Take Break", &deleted)));
    // A second task with a listed name is refused and deleted on the spot, which is why the count
    // is already 1.
    EXPECT_FALSE(m_Orders.AddTask(new CountedTask("Take Break", &deleted)));
    EXPECT_EQ(deleted, 1);
    // CreateTask applies the same name check as AddTask, and a null task is refused as well.
    EXPECT_FALSE(m_Orders.CreateTask(GameTask::TASK_BREAK, "Take Break", "", &m_Worker, {}, true));
    EXPECT_FALSE(m_Orders.AddTask(nullptr));
    ASSERT_EQ(m_Orders.GetTaskList().size(), 1u);
    // The task listed first is kept; a refused duplicate never replaces it.
    EXPECT_NE(dynamic_cast<CountedTask*>(m_Orders.GetTaskList()[0].get()), nullptr) << "the listed one stays";

    // The last argument becomes IsOffered(), which is false here, and the callback becomes the
    // choose callback.
    EXPECT_TRUE(m_Orders.CreateTask(GameTask::TASK_BUILDSTRUCTURE, "Build Structure", "ui/task_icons/task_build.bmp",
                                    &m_Worker, [] { return true; }, false));
    const GameTask& built = *m_Orders.GetTaskList()[1];
    EXPECT_EQ(built.GetTaskID(), GameTask::TASK_BUILDSTRUCTURE);
    EXPECT_EQ(built.GetIcon(), "ui/task_icons/task_build.bmp");
    EXPECT_EQ(built.GetInvolvedEntities(), (std::vector<zuEntity*>{&m_Worker}));
    EXPECT_FALSE(built.IsOffered());
    EXPECT_TRUE(built.GetChooseCallback());
    m_Orders.ClearTaskList();
    // The count reaches 2: one for the refused duplicate and one for the listed CountedTask, freed
    // with the list.
    EXPECT_EQ(deleted, 2) << "the list held the last handle";
}

TEST_F(Tasks, AnOrderOfAKindAlreadyRunningOnItsEntityIsRefusedWhateverItsName) {
    // The test keeps ownership; the manager is given only the raw pointer.
    std::unique_ptr<GameTask> running(Running(GameTask::TASK_REPAIRSTRUCTURE, &m_Structure));
    running->AddInvolvedEntity(&m_Worker);
    m_Manager.AddTask(running.get());
    struct Case {
        const char* name;
        GameTask::TASKID id;
        zuEntity* entity;
        bool added;
    } cases[] = {
        {"same kind, the running task's first entity", GameTask::TASK_REPAIRSTRUCTURE, &m_Structure, false},
        {"same kind, its second entity", GameTask::TASK_REPAIRSTRUCTURE, &m_Worker, false},
        {"another kind", GameTask::TASK_DEMOLISHSTRUCTURE, &m_Structure, true},
        {"no entity", GameTask::TASK_REPAIRSTRUCTURE, nullptr, true},
    };
    // Refusal depends on the kind and the entity, not on the name. A running repair involving
    // either entity blocks a repair offer on that entity, while another kind or a null entity is
    // accepted. That gives two additions, as checked below.
    for (const Case& c : cases) EXPECT_EQ(m_Orders.OfferTask(c.id, c.name, "", c.entity, {}, true), c.added) << c.name;
    EXPECT_EQ(m_Orders.GetTaskList().size(), 2u);
    EXPECT_FALSE(m_Manager.IsDuplicate(nullptr));
}

TEST_F(Tasks, RemovingByNameTakesOnlyTheFirstOfTheName) {
    m_Orders.CreateTask(GameTask::TASK_ENTERVEHICLE, "Enter Vehicle", "", nullptr, {}, true);
    GameTask* twin = Running(GameTask::TASK_EXITVEHICLE, nullptr);
    twin->SetName("Exit Vehicle");
    m_Orders.AddTask(twin);
    m_Orders.CreateTask(GameTask::TASK_IDLE, "Idle", "", nullptr, {}, true);
    // An empty name matches nothing.
    EXPECT_FALSE(m_Orders.RemoveTaskByName(""));
    // Names are matched case-sensitively.
    EXPECT_FALSE(m_Orders.RemoveTask("exit vehicle"));
    EXPECT_TRUE(m_Orders.RemoveTask("Exit Vehicle"));
    // Once the one "Exit Vehicle" is gone, neither lookup form finds it.
    EXPECT_FALSE(m_Orders.RemoveTaskByName("Exit Vehicle"));
    ASSERT_EQ(m_Orders.GetTaskList().size(), 2u);
    // The remaining tasks keep their order: "Enter Vehicle" and then "Idle".
    EXPECT_EQ(m_Orders.GetTaskList()[1]->GetName(), "Idle");
    m_Orders.RemoveAllTasks();
    EXPECT_TRUE(m_Orders.GetTaskList().empty());
}

TEST_F(Tasks, RunningTasksAreListedRemovedWholeAndFoundByStructure) {
    ASSERT_EQ(TaskManager::GetInstance(), &m_Manager);
    std::unique_ptr<GameTask> repair(Running(GameTask::TASK_REPAIRSTRUCTURE, &m_Structure));
    std::unique_ptr<GameTask> walk(Running(GameTask::TASK_GOTOPOSITION, &m_Worker));
    std::unique_ptr<GameTask> demolish(Running(GameTask::TASK_DEMOLISHSTRUCTURE, &m_Worker));
    demolish->AddInvolvedEntity(&m_Structure);
    m_Manager.AddTask(demolish.get());
    m_Manager.AddTask(walk.get());
    m_Manager.AddTask(repair.get());
    m_Manager.AddTask(demolish.get());
    // A null pointer is not listed, so the count is 4: demolish twice, plus walk and repair.
    m_Manager.AddTask(nullptr);
    EXPECT_EQ(m_Manager.GetTasks().size(), 4u) << "a task may be listed twice";

    std::vector<GameTask*> involving;
    // Results come in list order, and demolish appears once although it is listed twice; walk
    // involves only the worker and is left out.
    m_Manager.GetTasksInvolving(&m_Structure, involving);
    EXPECT_EQ(involving, (std::vector<GameTask*>{demolish.get(), repair.get()}));

    // Every listing of the task goes, and the others keep their order.
    m_Manager.RemoveTask(demolish.get());
    EXPECT_EQ(m_Manager.GetTasks(), (std::vector<GameTask*>{walk.get(), repair.get()}));
    m_Manager.Clear();
    EXPECT_TRUE(m_Manager.GetTasks().empty());
    // After Clear, a task that was listed no longer counts as a duplicate.
    EXPECT_FALSE(m_Manager.IsDuplicate(repair.get()));
}

}  // namespace
