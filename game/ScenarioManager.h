// The list of scenarios. Stand-in until scenarios are built: it finds none.
#pragma once

#include "framework/Singleton.h"

class ScenarioManager : public zuSingleton<ScenarioManager> {
public:
    static ScenarioManager* GetInstance() { return GetSingleton(); }

    // Loads every scenario; the number loaded.
    int LoadAll() { return 0; }
    void FreeAll() {}
};
