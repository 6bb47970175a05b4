// The input devices on SDL2. A watcher on the message pump's SDL events keeps
// the state of the keys, the mouse and the controllers; a device's state read
// copies it into the layout its data format asks for.
#include "platform/dinput/DInput.h"
#include "platform/win32/Win32Internal.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// One input object of a device: its type GUID, its type word with kind bits and instance, and its
// display name.
struct ObjectInfo {
    GUID type;
    DWORD dwType;
    std::string name;
};

enum class Kind { Mouse, Keyboard, Controller };

// Fixed description of one device. objects is in the order EnumObjects reports them, which also
// sets their offsets. joystick is the SDL instance id for controllers and -1 otherwise.
struct DeviceInfo {
    Kind kind;
    GUID instance;
    GUID product;
    DWORD devType;
    std::string name;
    std::vector<ObjectInfo> objects;
    SDL_JoystickID joystick = -1;
};

struct KeyName {
    SDL_Scancode scancode;
    uint8_t dik;
    const char* name;
};

// Our key codes (the scan-code numbering the original platform used) and names.
const KeyName kKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x01, "Esc"}, {SDL_SCANCODE_1, 0x02, "1"}, {SDL_SCANCODE_2, 0x03, "2"},
    {SDL_SCANCODE_3, 0x04, "3"}, {SDL_SCANCODE_4, 0x05, "4"}, {SDL_SCANCODE_5, 0x06, "5"},
    {SDL_SCANCODE_6, 0x07, "6"}, {SDL_SCANCODE_7, 0x08, "7"}, {SDL_SCANCODE_8, 0x09, "8"},
    {SDL_SCANCODE_9, 0x0A, "9"}, {SDL_SCANCODE_0, 0x0B, "0"}, {SDL_SCANCODE_MINUS, 0x0C, "-"},
    {SDL_SCANCODE_EQUALS, 0x0D, "="}, {SDL_SCANCODE_BACKSPACE, 0x0E, "Backspace"},
    {SDL_SCANCODE_TAB, 0x0F, "Tab"}, {SDL_SCANCODE_Q, 0x10, "Q"}, {SDL_SCANCODE_W, 0x11, "W"},
    {SDL_SCANCODE_E, 0x12, "E"}, {SDL_SCANCODE_R, 0x13, "R"}, {SDL_SCANCODE_T, 0x14, "T"},
    {SDL_SCANCODE_Y, 0x15, "Y"}, {SDL_SCANCODE_U, 0x16, "U"}, {SDL_SCANCODE_I, 0x17, "I"},
    {SDL_SCANCODE_O, 0x18, "O"}, {SDL_SCANCODE_P, 0x19, "P"}, {SDL_SCANCODE_LEFTBRACKET, 0x1A, "["},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, "]"}, {SDL_SCANCODE_RETURN, 0x1C, "Enter"},
    {SDL_SCANCODE_LCTRL, 0x1D, "Ctrl"}, {SDL_SCANCODE_A, 0x1E, "A"}, {SDL_SCANCODE_S, 0x1F, "S"},
    {SDL_SCANCODE_D, 0x20, "D"}, {SDL_SCANCODE_F, 0x21, "F"}, {SDL_SCANCODE_G, 0x22, "G"},
    {SDL_SCANCODE_H, 0x23, "H"}, {SDL_SCANCODE_J, 0x24, "J"}, {SDL_SCANCODE_K, 0x25, "K"},
    {SDL_SCANCODE_L, 0x26, "L"}, {SDL_SCANCODE_SEMICOLON, 0x27, ";"}, {SDL_SCANCODE_APOSTROPHE, 0x28, "'"},
    {SDL_SCANCODE_GRAVE, 0x29, "`"}, {SDL_SCANCODE_LSHIFT, 0x2A, "Shift"},
    {SDL_SCANCODE_BACKSLASH, 0x2B, "\\"}, {SDL_SCANCODE_Z, 0x2C, "Z"}, {SDL_SCANCODE_X, 0x2D, "X"},
    {SDL_SCANCODE_C, 0x2E, "C"}, {SDL_SCANCODE_V, 0x2F, "V"}, {SDL_SCANCODE_B, 0x30, "B"},
    {SDL_SCANCODE_N, 0x31, "N"}, {SDL_SCANCODE_M, 0x32, "M"}, {SDL_SCANCODE_COMMA, 0x33, ","},
    {SDL_SCANCODE_PERIOD, 0x34, "."}, {SDL_SCANCODE_SLASH, 0x35, "/"}, {SDL_SCANCODE_RSHIFT, 0x36, "Right Shift"},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, "Num *"}, {SDL_SCANCODE_LALT, 0x38, "Alt"},
    {SDL_SCANCODE_SPACE, 0x39, "Space"}, {SDL_SCANCODE_CAPSLOCK, 0x3A, "Caps Lock"},
    {SDL_SCANCODE_F1, 0x3B, "F1"}, {SDL_SCANCODE_F2, 0x3C, "F2"}, {SDL_SCANCODE_F3, 0x3D, "F3"},
    {SDL_SCANCODE_F4, 0x3E, "F4"}, {SDL_SCANCODE_F5, 0x3F, "F5"}, {SDL_SCANCODE_F6, 0x40, "F6"},
    {SDL_SCANCODE_F7, 0x41, "F7"}, {SDL_SCANCODE_F8, 0x42, "F8"}, {SDL_SCANCODE_F9, 0x43, "F9"},
    {SDL_SCANCODE_F10, 0x44, "F10"}, {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, "Num Lock"},
    {SDL_SCANCODE_SCROLLLOCK, 0x46, "Scroll Lock"}, {SDL_SCANCODE_KP_7, 0x47, "Num 7"},
    {SDL_SCANCODE_KP_8, 0x48, "Num 8"}, {SDL_SCANCODE_KP_9, 0x49, "Num 9"}, {SDL_SCANCODE_KP_MINUS, 0x4A, "Num -"},
    {SDL_SCANCODE_KP_4, 0x4B, "Num 4"}, {SDL_SCANCODE_KP_5, 0x4C, "Num 5"}, {SDL_SCANCODE_KP_6, 0x4D, "Num 6"},
    {SDL_SCANCODE_KP_PLUS, 0x4E, "Num +"}, {SDL_SCANCODE_KP_1, 0x4F, "Num 1"}, {SDL_SCANCODE_KP_2, 0x50, "Num 2"},
    {SDL_SCANCODE_KP_3, 0x51, "Num 3"}, {SDL_SCANCODE_KP_0, 0x52, "Num 0"}, {SDL_SCANCODE_KP_PERIOD, 0x53, "Num Del"},
    {SDL_SCANCODE_F11, 0x57, "F11"}, {SDL_SCANCODE_F12, 0x58, "F12"}, {SDL_SCANCODE_KP_ENTER, 0x9C, "Num Enter"},
    {SDL_SCANCODE_RCTRL, 0x9D, "Right Ctrl"}, {SDL_SCANCODE_KP_DIVIDE, 0xB5, "Num /"},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7, "Prnt Scrn"}, {SDL_SCANCODE_RALT, 0xB8, "Right Alt"},
    {SDL_SCANCODE_PAUSE, 0xC5, "Pause"}, {SDL_SCANCODE_HOME, 0xC7, "Home"}, {SDL_SCANCODE_UP, 0xC8, "Up"},
    {SDL_SCANCODE_PAGEUP, 0xC9, "Page Up"}, {SDL_SCANCODE_LEFT, 0xCB, "Left"}, {SDL_SCANCODE_RIGHT, 0xCD, "Right"},
    {SDL_SCANCODE_END, 0xCF, "End"}, {SDL_SCANCODE_DOWN, 0xD0, "Down"}, {SDL_SCANCODE_PAGEDOWN, 0xD1, "Page Down"},
    {SDL_SCANCODE_INSERT, 0xD2, "Insert"}, {SDL_SCANCODE_DELETE, 0xD3, "Delete"},
    {SDL_SCANCODE_LGUI, 0xDB, "Left Windows"}, {SDL_SCANCODE_RGUI, 0xDC, "Right Windows"},
    {SDL_SCANCODE_APPLICATION, 0xDD, "Application"},
};

const GUID kMouseProduct = {0x2d9b4e61, 0x0a77, 0x4f35, {0xa1, 0x6c, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}};
const GUID kKeyboardProduct = {0x2d9b4e61, 0x0a77, 0x4f35, {0xa1, 0x6c, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02}};

// Instance GUIDs differ only in the last four bytes, which hold n big-endian. Enumerate uses 1 for
// the mouse, 2 for the keyboard and 100 plus the joystick index for controllers.
GUID InstanceGuid(uint32_t n) {
    return GUID{0x6e41c2a8, 0x31d0, 0x4e7a, {0xb2, 0x0f, 0, 0, uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)}};
}

// --- the state the events build ---------------------------------------------
struct ControllerState {
    // Last axis values and button states seen for one controller, indexed by SDL's axis and button
    // enums.
    int axes[SDL_CONTROLLER_AXIS_MAX] = {};
    bool buttons[SDL_CONTROLLER_BUTTON_MAX] = {};
};

// A key or button as the reads see it. Reads come once a frame, and a hand is
// faster than a slow frame: a click, or both clicks of a double click, can
// fall between two reads. Each change is kept and shown by one read of its
// own, in order, so no press and no release between two reads is lost.
struct LatchedButton {
    bool down = false;           // as the last event left it
    bool shown = false;          // what the last read showed
    bool pending[8] = {};        // changes no read has shown yet, oldest first
    // Number of valid entries in pending, at most 8.
    int count = 0;

    void Set(bool isDown) {
        down = isDown;
        // A change is kept only if it differs from the last queued or shown state, so repeated
        // downs such as key repeat add nothing.
        const bool last = count ? pending[count - 1] : shown;
        if (isDown == last) return;
        // A read that never comes (a long stall) keeps the latest changes:
        // the oldest press and release go together, so the order still holds.
        if (count == 8) {
            // Example: a full queue of eight alternating entries drops its first press and
            // release, leaving six, and then the new change is appended.
            std::copy(pending + 2, pending + 8, pending);
            count -= 2;
        }
        pending[count++] = isDown;
    }
    // While changes are queued, a read shows the oldest; with none queued it shows the live state.
    bool Read() const { return count ? pending[0] : down; }
    // After a read: the change it showed is done with.
    void Advance() {
        if (!count) return;
        // Example: a press and release between two reads queue [down, up]. The first read shows
        // down and Advance leaves [up]; the next read shows up and empties the queue.
        shown = pending[0];
        std::copy(pending + 1, pending + count, pending);
        --count;
    }
    // Also clears the queue and the shown state.
    void Reset() { *this = LatchedButton(); }
};

struct InputState {
    LatchedButton keys[256];
    LONG mouse[3] = {};  // accumulated x, y and wheel
    // Left, right and middle as 0, 1 and 2, the same instances as the mouse's button objects.
    LatchedButton mouseButtons[3];
    std::map<SDL_JoystickID, ControllerState> controllers;
    // Set through dinput::SetInputLost. While true, acquiring, reading and polling fail.
    bool lost = false;
    // Handle from AddEventWatcher; StartWatching treats a nonzero value as already started.
    int watcher = 0;
    // Controllers opened by any Device, keyed by SDL instance id and shared across devices.
    std::map<SDL_JoystickID, SDL_GameController*> open;
};

// One process-wide state, built on first use and shared by the event watcher and every device.
InputState& State() {
    static InputState state;
    return state;
}

// Linear search of kKeys. Unlisted scancodes give 0, which no key uses, so OnEvent ignores them.
uint8_t KeyCode(SDL_Scancode scancode) {
    for (const KeyName& k : kKeys)
        if (k.scancode == scancode) return k.dik;
    return 0;
}

void OnEvent(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    InputState& s = State();
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // The key index is the key code, the same number as the keyboard object's instance, which
        // ButtonDown uses to find it.
        if (uint8_t code = KeyCode(e.key.keysym.scancode)) s.keys[code].Set(e.type == SDL_KEYDOWN);
        break;
    case SDL_MOUSEMOTION:
        s.mouse[0] += e.motion.xrel;
        s.mouse[1] += e.motion.yrel;
        break;
    case SDL_MOUSEWHEEL:
        // Each wheel step counts 120, the usual wheel delta.
        s.mouse[2] += e.wheel.y * 120;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Only the left, right and middle buttons are tracked; others map to -1 and are dropped.
        int index = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                  : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
        if (index >= 0) s.mouseButtons[index].Set(e.type == SDL_MOUSEBUTTONDOWN);
        break;
    }
    case SDL_CONTROLLERAXISMOTION:
        // Axis events are keyed by SDL instance id, and the first event for a pad creates its
        // entry.
        if (e.caxis.axis < SDL_CONTROLLER_AXIS_MAX) s.controllers[e.caxis.which].axes[e.caxis.axis] = e.caxis.value;
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (e.cbutton.button < SDL_CONTROLLER_BUTTON_MAX)
            s.controllers[e.cbutton.which].buttons[e.cbutton.button] = e.type == SDL_CONTROLLERBUTTONDOWN;
        break;
    default:
        break;
    }
}

void StartWatching() {
    InputState& s = State();
    // Repeated calls do nothing once a watcher exists.
    if (s.watcher) return;
    // The video system comes first, then the controller subsystem, then the watcher that receives
    // the message pump's events.
    win32::EnsureVideo();
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    s.watcher = win32::AddEventWatcher(OnEvent);
}

// --- the devices on this machine ---------------------------------------------
std::vector<DeviceInfo> Enumerate() {
    std::vector<DeviceInfo> devices;
    // Mouse axes are relative, with instances 0 to 2 matching the three entries of the mouse
    // array.
    DeviceInfo mouse{Kind::Mouse, InstanceGuid(1), kMouseProduct, DI8DEVTYPE_MOUSE, "Mouse", {}, -1};
    mouse.objects = {
        {GUID_XAxis, DIDFT_RELAXIS | DIDFT_MAKEINSTANCE(0), "X-axis"},
        {GUID_YAxis, DIDFT_RELAXIS | DIDFT_MAKEINSTANCE(1), "Y-axis"},
        {GUID_ZAxis, DIDFT_RELAXIS | DIDFT_MAKEINSTANCE(2), "Wheel"},
        {GUID_Button, DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(0), "Button 0"},
        {GUID_Button, DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(1), "Button 1"},
        {GUID_Button, DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(2), "Button 2"},
    };
    devices.push_back(mouse);

    DeviceInfo keyboard{Kind::Keyboard, InstanceGuid(2), kKeyboardProduct, DI8DEVTYPE_KEYBOARD, "Keyboard", {}, -1};
    // One push button per kKeys entry, with the key code as its instance.
    for (const KeyName& k : kKeys) keyboard.objects.push_back({GUID_Key, DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(k.dik), k.name});
    devices.push_back(keyboard);

    // Listed in SDL's axis enum order: left stick X and Y, right stick X and Y, then the two
    // triggers.
    static const GUID axisTypes[SDL_CONTROLLER_AXIS_MAX] = {GUID_XAxis, GUID_YAxis, GUID_RxAxis,
                                                            GUID_RyAxis, GUID_ZAxis, GUID_RzAxis};
    static const char* axisNames[SDL_CONTROLLER_AXIS_MAX] = {"X Axis", "Y Axis", "X Rotation",
                                                             "Y Rotation", "Z Axis", "Z Rotation"};
    // Only joysticks SDL recognises as game controllers become devices, and their instance GUIDs
    // follow the joystick index.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        DeviceInfo pad{Kind::Controller, InstanceGuid(100 + static_cast<uint32_t>(i)), {}, DI8DEVTYPE_GAMEPAD,
                       SDL_GameControllerNameForIndex(i) ? SDL_GameControllerNameForIndex(i) : "Controller", {},
                       SDL_JoystickGetDeviceInstanceID(i)};
        // The 16 bytes of SDL's joystick GUID are copied field by field into the product GUID.
        SDL_JoystickGUID g = SDL_JoystickGetDeviceGUID(i);
        std::memcpy(&pad.product.Data1, g.data, 4);
        std::memcpy(&pad.product.Data2, g.data + 4, 2);
        std::memcpy(&pad.product.Data3, g.data + 6, 2);
        std::memcpy(pad.product.Data4, g.data + 8, 8);
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
            pad.objects.push_back({axisTypes[a], DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(a), axisNames[a]});
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
            const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b));
            // Names use SDL's string for the button when it has one, otherwise its number.
            pad.objects.push_back({GUID_Button, DIDFT_PSHBUTTON | DIDFT_MAKEINSTANCE(b),
                                   std::string("Button ") + (name ? name : std::to_string(b))});
        }
        devices.push_back(pad);
    }
    return devices;
}

class Device final : public ComObject<IDirectInputDevice8A> {
public:
    explicit Device(DeviceInfo info) : m_Info(std::move(info)) {
        // Every object gets a default range of -32768 to 32768, though only controller axes use
        // it.
        m_Ranges.assign(m_Info.objects.size(), {-32768, 32768});
        // The SDL controller is opened once per instance id and kept in shared state, so later
        // devices for the same pad reuse it.
        if (m_Info.kind == Kind::Controller && !State().open.count(m_Info.joystick)) {
            for (int i = 0; i < SDL_NumJoysticks(); ++i)
                if (SDL_JoystickGetDeviceInstanceID(i) == m_Info.joystick)
                    State().open[m_Info.joystick] = SDL_GameControllerOpen(i);
        }
    }

    HRESULT QueryInterface(REFIID, void** object) override {
        // No other interface is offered, and the out pointer is nulled.
        if (object) *object = nullptr;
        return E_NOINTERFACE;
    }

    HRESULT GetCapabilities(DIDEVCAPS* caps) override {
        if (!caps) return DIERR_INVALIDPARAM;
        caps->dwDevType = m_Info.devType;
        // Counts by kind bits; an object with none of the axis, button or POV bits is not counted.
        caps->dwAxes = caps->dwButtons = caps->dwPOVs = 0;
        for (const ObjectInfo& o : m_Info.objects) {
            if (o.dwType & DIDFT_AXIS) ++caps->dwAxes;
            else if (o.dwType & DIDFT_BUTTON) ++caps->dwButtons;
            else if (o.dwType & DIDFT_POV) ++caps->dwPOVs;
        }
        return DI_OK;
    }

    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, void* context, DWORD flags) override {
        if (!callback) return DIERR_INVALIDPARAM;
        DWORD offset = 0;
        for (const ObjectInfo& o : m_Info.objects) {
            // Axes take four bytes and buttons one. Offsets run over all objects in order, so a
            // filtered call still reports each object at the same offset. Example: the mouse
            // buttons sit at 12, 13 and 14.
            const DWORD width = (o.dwType & DIDFT_AXIS) ? 4 : 1;
            // DIDFT_ALL takes every object. Otherwise an object is reported when its kind bits
            // share any bit with the filter.
            if (flags == DIDFT_ALL || (DIDFT_GETTYPE(o.dwType) & DIDFT_GETTYPE(flags))) {
                DIDEVICEOBJECTINSTANCEA object{};
                object.dwSize = sizeof(object);
                object.guidType = o.type;
                object.dwOfs = offset;
                object.dwType = o.dwType;
                // Copies at most one byte less than the field, and the zero-initialised record
                // leaves the name terminated.
                std::strncpy(object.tszName, o.name.c_str(), sizeof(object.tszName) - 1);
                if (callback(&object, context) == DIENUM_STOP) break;
            }
            offset += width;
        }
        return DI_OK;
    }

    HRESULT SetProperty(DWORD property, const DIPROPHEADER* header) override {
        // Only the axis range, addressed by object type, is accepted.
        if (!header || property != DIPROP_RANGE || header->dwHow != DIPH_BYID) return DIERR_INVALIDPARAM;
        const auto* range = reinterpret_cast<const DIPROPRANGE*>(header);
        if (range->lMin >= range->lMax) return DIERR_INVALIDPARAM;
        int index = Find(header->dwObj);
        // Relative mouse axes, keys and buttons have no range to set.
        if (index < 0 || !(m_Info.objects[index].dwType & DIDFT_ABSAXIS)) return DIERR_NOTFOUND;
        m_Ranges[index] = {range->lMin, range->lMax};
        return DI_OK;
    }

    HRESULT Acquire() override {
        // While input is lost, acquisition is refused.
        if (State().lost) return DIERR_OTHERAPPHASPRIO;
        m_Acquired = true;
        // An exclusive mouse owns the pointer: it is hidden and reports only
        // movement, so the game's own cursor cannot drift from it at the
        // window's edges.
        if (m_Info.kind == Kind::Mouse && m_Exclusive && win32::HasVideo()) SDL_SetRelativeMouseMode(SDL_TRUE);
        return DI_OK;
    }
    HRESULT Unacquire() override {
        // Relative mode is undone only for an acquired, exclusive mouse, the case in which Acquire
        // turned it on.
        if (m_Acquired && m_Info.kind == Kind::Mouse && m_Exclusive && win32::HasVideo())
            SDL_SetRelativeMouseMode(SDL_FALSE);
        m_Acquired = false;
        return DI_OK;
    }

    HRESULT GetDeviceState(DWORD size, void* data) override {
        if (!data) return DIERR_INVALIDPARAM;
        // Losing input also drops acquisition, so the game must acquire again.
        if (State().lost) {
            m_Acquired = false;
            return DIERR_INPUTLOST;
        }
        if (!m_Acquired) return DIERR_NOTACQUIRED;
        auto* bytes = static_cast<uint8_t*>(data);
        // The buffer is zeroed first, so any part the format does not name reads as zero.
        std::memset(bytes, 0, size);
        for (const DIOBJECTDATAFORMAT& f : m_Format) {
            // Each entry of the game's data format names an object by type. Entries with no
            // matching object stay zero.
            int index = Find(f.dwType);
            if (index < 0) continue;
            const bool axis = (m_Info.objects[index].dwType & DIDFT_AXIS) != 0;
            const DWORD width = axis ? 4 : 1;
            // An entry is written only if its whole field fits in the buffer.
            if (f.dwOfs > size || size - f.dwOfs < width) continue;
            if (axis) {
                int32_t v = AxisValue(index);
                // Axis values are stored as 32-bit little-endian integers.
                for (int b = 0; b < 4; ++b) bytes[f.dwOfs + b] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * b));
            } else {
                // Pressed buttons read 0x80 and released ones 0.
                bytes[f.dwOfs] = ButtonDown(index) ? 0x80 : 0;
            }
        }
        // Each read consumes one queued change per key or button, so successive reads replay the
        // changes in order.
        if (m_Info.kind == Kind::Mouse)
            for (LatchedButton& button : State().mouseButtons) button.Advance();
        if (m_Info.kind == Kind::Keyboard)
            for (LatchedButton& key : State().keys) key.Advance();
        return DI_OK;
    }

    HRESULT SetDataFormat(const DIDATAFORMAT* format) override {
        // A format with objects must point at them. The entries are copied, so the caller's array
        // need not outlive the call.
        if (!format || (format->dwNumObjs && !format->rgodf)) return DIERR_INVALIDPARAM;
        m_Format.assign(format->rgodf, format->rgodf + format->dwNumObjs);
        return DI_OK;
    }

    HRESULT SetCooperativeLevel(HWND, DWORD flags) override {
        const bool exclusive = flags & DISCL_EXCLUSIVE, shared = flags & DISCL_NONEXCLUSIVE;
        // Exactly one of exclusive and non-exclusive must be given.
        if (exclusive == shared) return DIERR_INVALIDPARAM;
        m_Exclusive = exclusive;
        return DI_OK;
    }

    HRESULT Poll() override {
        // The state comes from the events the message pump reads.
        win32::PumpEvents();
        // Events are pumped before the status is returned, so the state the next read copies is
        // current.
        win32::NoteInputPolled();
        if (State().lost) return DIERR_INPUTLOST;
        return m_Acquired ? DI_OK : DIERR_NOTACQUIRED;
    }

private:
    // Destruction undoes relative mouse mode when this device turned it on.
    ~Device() override { Unacquire(); }

    // The object an object type names (kind bits and instance).
    int Find(DWORD type) const {
        for (size_t i = 0; i < m_Info.objects.size(); ++i) {
            const DWORD own = m_Info.objects[i].dwType;
            // Matches on instance and any shared kind bit. Example: DIDFT_AXIS with instance 1
            // finds the mouse's Y-axis, which is DIDFT_RELAXIS with instance 1.
            if (DIDFT_GETINSTANCE(own) == DIDFT_GETINSTANCE(type) && (DIDFT_GETTYPE(own) & DIDFT_GETTYPE(type)))
                return static_cast<int>(i);
        }
        return -1;
    }

    int32_t AxisValue(int index) const {
        const InputState& s = State();
        const WORD instance = DIDFT_GETINSTANCE(m_Info.objects[index].dwType);
        // Mouse axes report running totals, not the movement since the last read.
        if (m_Info.kind == Kind::Mouse) return instance < 3 ? s.mouse[instance] : 0;
        if (m_Info.kind != Kind::Controller) return 0;
        auto it = s.controllers.find(m_Info.joystick);
        int raw = it == s.controllers.end() ? 0 : it->second.axes[instance];
        const auto& r = m_Ranges[index];
        // Maps SDL's -32768..32767 onto the set range. With the default -32768..32768, raw 0 gives
        // -32768 + 32768 * 65536 / 65535 = 0, raw 32767 gives 32768 and raw -32768 gives -32768.
        return static_cast<int32_t>(r.first + (static_cast<int64_t>(raw) + 32768) * (r.second - r.first) / 65535);
    }

    bool ButtonDown(int index) const {
        const InputState& s = State();
        const WORD instance = DIDFT_GETINSTANCE(m_Info.objects[index].dwType);
        switch (m_Info.kind) {
        // Keyboard and mouse reads go through the latch, while controller buttons read their
        // current state.
        case Kind::Keyboard: return instance < 256 && s.keys[instance].Read();
        case Kind::Mouse: return instance < 3 && s.mouseButtons[instance].Read();
        case Kind::Controller: {
            auto it = s.controllers.find(m_Info.joystick);
            return it != s.controllers.end() && instance < SDL_CONTROLLER_BUTTON_MAX && it->second.buttons[instance];
        }
        }
        return false;
    }

    DeviceInfo m_Info;
    // One range per object, parallel to m_Info.objects and indexed by Find's result.
    std::vector<std::pair<LONG, LONG>> m_Ranges;
    // The game's data format entries, copied by SetDataFormat. Until that call the list is empty,
    // so reads return all zeros.
    std::vector<DIOBJECTDATAFORMAT> m_Format;
    bool m_Acquired = false;
    bool m_Exclusive = false;
};

class DirectInput final : public ComObject<IDirectInput8A> {
public:
    // The device list is captured once, so controllers connected later are not offered by this
    // object.
    DirectInput() : m_Devices(Enumerate()) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        return QueryOwn(IID_IDirectInput8A, iid, object);
    }

    HRESULT CreateDevice(REFGUID instance, IDirectInputDevice8A** device, IUnknown* outer) override {
        // Aggregation is not supported.
        if (!device || outer) return DIERR_INVALIDPARAM;
        *device = nullptr;
        for (const DeviceInfo& info : m_Devices) {
            if (info.instance != instance) continue;
            *device = new Device(info);
            return DI_OK;
        }
        return DIERR_DEVICENOTREG;
    }

    HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, void* context, DWORD) override {
        if (!callback) return DIERR_INVALIDPARAM;
        for (const DeviceInfo& info : m_Devices) {
            // Keeps devices whose type byte equals the requested class, unless every class is
            // asked for.
            if (deviceClass != DI8DEVCLASS_ALL && GET_DIDEVICE_TYPE(info.devType) != deviceClass) continue;
            DIDEVICEINSTANCEA record{};
            record.dwSize = sizeof(record);
            record.guidInstance = info.instance;
            record.guidProduct = info.product;
            record.dwDevType = info.devType;
            // The instance and product names are both the device's name.
            std::strncpy(record.tszInstanceName, info.name.c_str(), sizeof(record.tszInstanceName) - 1);
            std::strncpy(record.tszProductName, info.name.c_str(), sizeof(record.tszProductName) - 1);
            if (callback(&record, context) == DIENUM_STOP) break;
        }
        return DI_OK;
    }

private:
    ~DirectInput() override = default;
    std::vector<DeviceInfo> m_Devices;
};

}  // namespace

HRESULT DirectInput8Create(HINSTANCE, DWORD version, REFIID iid, void** out, IUnknown* outer) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Only the 8A interface of the compiled-in version is made.
    if (outer || version != DIRECTINPUT_VERSION || iid != IID_IDirectInput8A) return DIERR_INVALIDPARAM;
    // Watching starts before the first object is made, so events from here on reach the state.
    StartWatching();
    *out = static_cast<IDirectInput8A*>(new DirectInput);
    return DI_OK;
}

namespace dinput {

void SetInputLost(bool lost) { State().lost = lost; }

// Clears keys, mouse totals, mouse buttons and controller states. The lost flag and the opened
// controllers are kept.
void ResetState() {
    InputState& s = State();
    for (LatchedButton& key : s.keys) key.Reset();
    std::memset(s.mouse, 0, sizeof(s.mouse));
    for (LatchedButton& button : s.mouseButtons) button.Reset();
    s.controllers.clear();
}

}  // namespace dinput
