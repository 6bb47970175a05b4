// The sun: the world's light, its disc and its lens flare.
#pragma once

#include "world/Entity.h"

class zuSun : public zuEntity {
public:
    zuSun();
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void RenderLensFlare();

    static zuTypeInfo s_TypeInfo;
};
