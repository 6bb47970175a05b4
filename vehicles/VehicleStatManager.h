// The vehicle descriptions. Stand-in until the vehicles are built: it holds none.
#pragma once

#include "framework/Singleton.h"

class VehicleStatManager : public zuSingleton<VehicleStatManager> {
public:
    static VehicleStatManager* GetInstance() { return GetSingleton(); }

    // Frees every vehicle description.
    void Clear() {}
};
