// Coloured line lists queued by any code during a frame and drawn after
// everything else.
#pragma once

#include <cstdint>

// One line vertex: position and packed ARGB colour, 16 bytes.
struct zuDebugLineVertex {
    float x, y, z;
    uint32_t color;
};

struct zuDebugLineList {
    zuDebugLineVertex* vertices = nullptr;  // owned, from new[]
    uint32_t count = 0;
    bool depthTest = true;
};
