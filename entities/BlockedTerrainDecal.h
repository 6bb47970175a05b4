// A draggable decal that closes its rectangle of ground to every mover.
#pragma once

#include "terrain/DraggableDecal.h"

class BlockedTerrainDecal : public zuDraggableDecal {
public:
    BlockedTerrainDecal();
    // Opens the ground under it again.
    ~BlockedTerrainDecal() override;

    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }

    static zuTypeInfo s_TypeInfo;
};
