// The list records of the debug-line queue: coloured line lists queued by any
// code during a frame and drawn after everything else.
#pragma once

#include "graphics/GraphicsManager.h"

#include <cstdint>

struct zuDebugLineList {
    zuDebugLineVertex* vertices = nullptr;  // owned, from new[]
    uint32_t count = 0;
    bool depthTest = true;
};
