// The plain road vehicle of the job site: a vehicle with its own class name,
// so it takes the description record "PickupTruck" and the "Generic" engine.
#pragma once

#include "vehicles/EntityVehicle.h"

class PickupTruck : public EntityVehicle {
public:
    PickupTruck() { SetName("PickupTruck"); }
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }

    static zuTypeInfo s_TypeInfo;
};
