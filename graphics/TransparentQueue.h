// The records of the transparent queue: one queued subset draw and one of its
// triangles.
#pragma once

#include "platform/d3dx9/D3DX9Math.h"

#include <cstdint>

class zuVertexBuffer;
class zuIndexBuffer;
class zuRenderState;

struct zuTransparentEntry {
    D3DXMATRIX world;
    zuVertexBuffer* vertexBuffer = nullptr;
    zuIndexBuffer* indexBuffer = nullptr;
    uint32_t primitiveCount = 0;
    uint32_t vertexCount = 0;
    uint32_t minIndex = 0;
    uint32_t firstIndex = 0;
    uint32_t firstVertex = 0;
    zuRenderState* renderState = nullptr;
    int frame = 0;  // the block's animation frame when queued
    bool strip = false;
};

struct zuTransparentTriangle {
    uint16_t index[3];
    zuTransparentEntry* entry;
};
