// The box of sky around the camera, with its cloud planes.
#pragma once

#include "world/Entity.h"

class zuSkyBox : public zuEntity {
public:
    zuSkyBox();
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void RenderCloudPlanes();

    static zuTypeInfo s_TypeInfo;
};
