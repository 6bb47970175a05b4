// The orders one entity offers the player in the HUD. Every game entity has
// one; choosing an order runs its choose callback.
#pragma once

#include "entities/GameTask.h"

#include <memory>
#include <string>
#include <vector>

class zuEntity;

class TaskContainer {
public:
    using TaskHandle = std::shared_ptr<GameTask>;

    TaskContainer() = default;
    virtual ~TaskContainer() = default;
    TaskContainer(const TaskContainer&) = delete;
    TaskContainer& operator=(const TaskContainer&) = delete;

    // False when a person already runs a task of this kind on the entity, or
    // an order of the same name is listed; the new order is dropped then.
    bool CreateTask(GameTask::TASKID id, const std::string& name, const std::string& icon, zuEntity* entity,
                    TaskCallback choose, bool offered);
    bool OfferTask(GameTask::TASKID id, const std::string& name, const std::string& icon, zuEntity* entity,
                   TaskCallback choose, bool offered);
    // Takes the task over; an order named like a listed one is deleted and
    // false returned.
    bool AddTask(GameTask* task);
    // Removes the first order of the name; false for an empty name or none.
    bool RemoveTaskByName(const std::string& name);
    bool RemoveTask(const std::string& name);
    void RemoveAllTasks();
    void ClearTaskList();

    const std::vector<TaskHandle>& GetTaskList() const { return m_Tasks; }

private:
    std::vector<TaskHandle> m_Tasks;
};
