// The program-wide list of tasks that people are running. The people own
// their tasks; the list only points at them, and is emptied when the game
// world goes.
#pragma once

#include "framework/Singleton.h"

#include <vector>

class GameTask;
class zuEntity;

class TaskManager : public zuSingleton<TaskManager> {
public:
    // The list lets go of a marker's tasks when the marker goes.
    TaskManager();
    virtual ~TaskManager();

    static TaskManager* GetInstance() { return GetSingleton(); }

    // No check for a task already listed.
    void AddTask(GameTask* task);
    // Removes every entry of the task.
    void RemoveTask(GameTask* task);
    void Clear();
    // True when a listed task of the same kind involves the task's first
    // involved entity; a task involving nothing is never a duplicate.
    bool IsDuplicate(const GameTask* task) const;
    // Appends each listed task that involves the entity, once, in list order.
    void GetTasksInvolving(const zuEntity* structure, std::vector<GameTask*>& tasks) const;

    const std::vector<GameTask*>& GetTasks() const { return m_Tasks; }

private:
    std::vector<GameTask*> m_Tasks;
};
