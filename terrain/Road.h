// A road: a draggable decal one texture repeat wide that turns to follow its
// longer side and makes the ground under it cheap for the path finder.
#pragma once

#include "terrain/DraggableDecal.h"

constexpr int KIND_ROAD = 17;

class Road : public zuDraggableDecal {
public:
    Road();
    ~Road() override;
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }

    static zuTypeInfo s_TypeInfo;
};
