// The program-wide list of tasks that people are running. Stand-in until the
// tasks are built: it lists none.
#pragma once

#include "framework/Singleton.h"

class TaskManager : public zuSingleton<TaskManager> {
public:
    static TaskManager* GetInstance() { return GetSingleton(); }
    void Clear() {}
};
