/*
 * Keeps one entity's list of orders as shared handles. CreateTask builds a task from its parts and
 * drops it if the program-wide task list already holds one of the same kind on the same entity.
 * Otherwise it passes the task to AddTask, which refuses a second order of the same name.
 * OfferTask and RemoveTask only forward, and RemoveAllTasks and ClearTaskList do the same thing.
 */
#include "entities/TaskContainer.h"

#include "entities/TaskManager.h"

bool TaskContainer::CreateTask(GameTask::TASKID id, const std::string& name, const std::string& icon,
                               zuEntity* entity, TaskCallback choose, bool offered) {
    GameTask* task = new GameTask();
    task->SetTaskID(id);
    task->SetName(name);
    task->SetIcon(icon);
    task->AddInvolvedEntity(entity);
    task->SetChooseCallback(std::move(choose));
    task->SetOfferFlag(offered);
    TaskManager* manager = TaskManager::GetInstance();
    // With no task manager the kind-and-entity check is skipped, and only the name check in
    // AddTask applies.
    if (manager && manager->IsDuplicate(task)) {
        delete task;
        return false;
    }
    // Ownership passes here: AddTask deletes the task itself when the name is taken.
    return AddTask(task);
}

bool TaskContainer::OfferTask(GameTask::TASKID id, const std::string& name, const std::string& icon,
                              zuEntity* entity, TaskCallback choose, bool offered) {
    return CreateTask(id, name, icon, entity, std::move(choose), offered);
}

bool TaskContainer::AddTask(GameTask* task) {
    if (!task) return false;
    for (const TaskHandle& listed : m_Tasks) {
        if (listed->GetName() == task->GetName()) {
            delete task;
            return false;
        }
    }
    // From here the shared handle owns the task; erasing or clearing the handle frees it once no
    // other handle to it remains.
    m_Tasks.emplace_back(task);
    return true;
}

bool TaskContainer::RemoveTaskByName(const std::string& name) {
    if (name.empty()) return false;
    for (auto it = m_Tasks.begin(); it != m_Tasks.end(); ++it) {
        if ((*it)->GetName() == name) {
            m_Tasks.erase(it);
            return true;
        }
    }
    return false;
}

bool TaskContainer::RemoveTask(const std::string& name) { return RemoveTaskByName(name); }

void TaskContainer::RemoveAllTasks() { m_Tasks.clear(); }

void TaskContainer::ClearTaskList() { m_Tasks.clear(); }
