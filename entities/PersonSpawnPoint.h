// Where new people appear on a job site. Its marker model shows only in game
// type 1.
#pragma once

#include "world/EntityModel.h"

class PersonSpawnPoint : public zuEntityModel {
public:
    static const char* const MARKER_MODEL;

    PersonSpawnPoint();
    ~PersonSpawnPoint() override;

    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    // In a game world: loads the marker when the point has no model, becomes
    // the world's person spawn point and shows only in game type 1.
    void Initialize() override;

    static zuTypeInfo s_TypeInfo;
};
