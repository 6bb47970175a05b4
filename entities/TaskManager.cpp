#include "entities/TaskManager.h"

#include "entities/GameTask.h"
#include "terrain/TerrainMarker.h"

#include <algorithm>

namespace {

// A marker that goes (the world clearing itself with a job still on it)
// leaves no task aimed at it: its worker's end rule would reach it.
void ForgetMarker(TerrainMarker* marker) {
    TaskManager* tasks = TaskManager::GetInstance();
    if (!tasks) return;
    for (GameTask* task : tasks->GetTasks()) {
        if (!task) continue;
        if (auto* clearing = dynamic_cast<ClearTerrainTask*>(task)) {
            if (clearing->GetMarker() == marker) clearing->SetMarker(nullptr);
        } else if (auto* felling = dynamic_cast<DeforestTask*>(task)) {
            if (felling->GetMarker() == marker) felling->SetMarker(nullptr);
        }
        task->ForgetInvolvedEntity(marker);
    }
}

}  // namespace

TaskManager::TaskManager() { TerrainMarker::SetGoneHandler(&ForgetMarker); }

// The handler stays: it asks for whichever list holds the slot.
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
