// The records the GUI passes around: widget messages to handlers, the mouse
// state, key events and the context of one update traversal.
#pragma once

#include "framework/Any.h"
#include "gui/Point.h"

#include <cstdint>
#include <string>

class guiWidget;
class guiWindow;

// Widget message types.
enum {
    GUIMSG_SELECTION_CHANGED = 1,
    GUIMSG_SELECTION_CLEARED = 2,
    GUIMSG_VALUE_CHANGED = 3,
    GUIMSG_DOUBLE_CLICK = 4,
    GUIMSG_RIGHT_PRESSED = 5,
    GUIMSG_PRESSED = 6,
    GUIMSG_RELEASED = 7,
    GUIMSG_MOUSE_ENTERED = 8,
    GUIMSG_MOUSE_LEFT = 9,
    GUIMSG_FOCUS_CHANGED = 10,
    GUIMSG_LEFT_PRESSED = 11,
};

class guiMessage {
public:
    virtual ~guiMessage() = default;
};

class guiMsgWidget : public guiMessage {
public:
    guiMsgWidget(int32_t type, guiWidget* sender, std::string name, zu::any value)
        : type(type), sender(sender), name(std::move(name)), value(std::move(value)) {}

    int32_t type;
    guiWidget* sender;  // not owned
    std::string name;
    zu::any value;
};

namespace gui {

struct MouseData {
    // Motion zero and every flag false; the position is kept.
    void Clear();
    // Adds to the motion.
    void SetMotion(float x, float y, float wheel);
    // Replaces the motion.
    void SetMotionTo(float x, float y, float wheel);
    // Buttons 0 to 2 record their state; any index marks a button change.
    void SetButton(int button, bool isDown);
    bool IsButtonDown(int button) const { return button >= 0 && button < 3 && down[button]; }
    bool IsButtonChanged(int button) const { return button >= 0 && button < 3 && changed[button]; }
    bool HasMoved() const { return moved; }
    bool HasButtonChange() const { return buttonsChanged; }

    guiPoint position;
    float motion[3] = {0, 0, 0};
    bool down[3] = {false, false, false};
    bool changed[3] = {false, false, false};
    bool moved = false;
    bool buttonsChanged = false;
};

struct KeyData {
    uint8_t key = 0;           // a character, or a virtual-key code
    uint8_t isVirtualKey = 0;  // 1 for a key event, 0 for a character
    uint8_t shift = 0;
    uint8_t alt = 0;
    uint8_t ctrl = 0;
};

}  // namespace gui

class guiMsgMouse : public guiMessage, public gui::MouseData {};

class guiMsgKey : public guiMessage, public gui::KeyData {
public:
    guiMsgKey() = default;
    guiMsgKey(uint8_t k, uint8_t virtualKey, uint8_t s, uint8_t a, uint8_t c) {
        key = k;
        isVirtualKey = virtualKey;
        shift = s;
        alt = a;
        ctrl = c;
    }
};

struct guiUpdateContext {
    guiWindow* window = nullptr;
    float frameTime = 0.0f;
};
