// One drawing patch of the terrain: 32 x 32 cells (33 x 33 vertices), with
// links to the patches around it for the deformation of shared vertices.
#pragma once

#include "platform/d3dx9/D3DX9Math.h"

#include <cstdint>

class zuTerrainQuad {
public:
    enum Neighbour { PreviousColumn = 0, NextColumn = 1, NextRow = 2, PreviousRow = 3 };

    zuTerrainQuad() = default;
    zuTerrainQuad(const zuTerrainQuad&) = delete;
    zuTerrainQuad& operator=(const zuTerrainQuad&) = delete;
    virtual ~zuTerrainQuad() = default;

    float distance = 0.0f;
    bool stitchPending = true;
    bool visible = true;
    zuTerrainQuad* neighbours[4] = {nullptr, nullptr, nullptr, nullptr};
    D3DXVECTOR3 centre;
    float radius = 0.0f;
    int32_t level = 0;
    bool full = true;
    // Cells of this patch along x and z, and its first vertex in the grid.
    int32_t cellsX = 0, cellsZ = 0;
    int32_t originColumn = 0, originRow = 0;
};
