#include "entities/TaskManager.h"

#include "entities/GameTask.h"

#include <algorithm>

TaskManager::~TaskManager() { m_Tasks.clear(); }

void TaskManager::AddTask(GameTask* task) {
    if (task) m_Tasks.push_back(task);
}

void TaskManager::RemoveTask(GameTask* task) { std::erase(m_Tasks, task); }

void TaskManager::Clear() { m_Tasks.clear(); }

bool TaskManager::IsDuplicate(const GameTask* task) const {
    if (!task || task->GetInvolvedEntities().empty()) return false;
    const zuEntity* entity = task->GetInvolvedEntities().front();
    return std::any_of(m_Tasks.begin(), m_Tasks.end(), [&](const GameTask* listed) {
        return listed && listed->GetTaskID() == task->GetTaskID() && listed->IsInvolved(entity);
    });
}

void TaskManager::GetTasksInvolving(const zuEntity* structure, std::vector<GameTask*>& tasks) const {
    for (GameTask* listed : m_Tasks) {
        if (!listed || !listed->IsInvolved(structure)) continue;
        if (std::find(tasks.begin(), tasks.end(), listed) == tasks.end()) tasks.push_back(listed);
    }
}
