/*
 * The stacks are function-local statics, so each is built on first use, whatever the static
 * initialisation order.
 */
#include "gui/DrawState.h"

namespace guiDrawState {

std::vector<guiPoint>& OriginStack() {
    static std::vector<guiPoint> stack(1, guiPoint(0, 0));
    return stack;
}

std::vector<Rect>& ClipStack() {
    static std::vector<Rect> stack;
    return stack;
}

}  // namespace guiDrawState
