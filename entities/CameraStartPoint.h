// Where the game camera starts on a job site. Its marker model shows only in
// game type 1.
#pragma once

#include "world/EntityModel.h"

class CameraStartPoint : public zuEntityModel {
public:
    static const char* const MARKER_MODEL;

    CameraStartPoint();
    ~CameraStartPoint() override;

    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    // In a game world: loads the marker when the point has no model, becomes
    // the world's camera start point and shows only in game type 1.
    void Initialize() override;

    static zuTypeInfo s_TypeInfo;
};
