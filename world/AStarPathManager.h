// The grid path finder of a world.
#pragma once

#include "world/Entity.h"

class zuAStarPathManager : public zuEntity {
public:
    zuAStarPathManager();
    // Rebuilds the grid with that many extra type layers.
    void Initialize(int extraTypeLayers);
};
