// The two draw-state stacks of the update traversal: draw origins and clip
// rectangles. Glyphs push and pop them through guiWindow's static members.
#pragma once

#include "framework/Rect.h"
#include "gui/Point.h"

#include <vector>

namespace guiDrawState {

// The origin stack starts with (0, 0); the clip stack starts empty and gets
// the base rectangle (0, 0, 2048, 1536) from the first window made.
std::vector<guiPoint>& OriginStack();
std::vector<Rect>& ClipStack();

}  // namespace guiDrawState
