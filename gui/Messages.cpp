/*
 * Keeps one mouse record: motion is either added to or replaced, button changes are flagged, and
 * Clear resets motion and flags while keeping the position.
 */
#include "gui/Messages.h"

namespace gui {

void MouseData::Clear() {
    motion[0] = motion[1] = motion[2] = 0;
    for (int b = 0; b < 3; ++b) down[b] = changed[b] = false;
    moved = buttonsChanged = false;
}

void MouseData::SetMotion(float x, float y, float wheel) {
    motion[0] += x;
    motion[1] += y;
    // Calls accumulate until Clear: SetMotion(3, 0, 0) twice leaves motion[0] at 6.
    motion[2] += wheel;
    moved = true;
}

void MouseData::SetMotionTo(float x, float y, float wheel) {
    motion[0] = x;
    motion[1] = y;
    motion[2] = wheel;
    moved = true;
}

void MouseData::SetButton(int button, bool isDown) {
    if (button >= 0 && button < 3) {
        down[button] = isDown;
        changed[button] = true;
    }
    buttonsChanged = true;
}

}  // namespace gui
