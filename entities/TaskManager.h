// The program-wide list of tasks that people are running, and the list of
// orders each entity offers. Stand-ins until the tasks are built: both list
// none.
#pragma once

#include "framework/Singleton.h"

class TaskManager : public zuSingleton<TaskManager> {
public:
    static TaskManager* GetInstance() { return GetSingleton(); }
    void Clear() {}
};

// The orders one entity offers to the player in the HUD.
class TaskContainer {
public:
    TaskContainer() = default;
    virtual ~TaskContainer() = default;
};
