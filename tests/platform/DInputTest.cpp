// The input device stand-in, driven by pushed SDL events.
#include "platform/dinput/DInput.h"
#include "platform/win32/Win32Internal.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Gathers the devices that enumeration reports, through the callback's context pointer.
struct Found {
    std::vector<DIDEVICEINSTANCEA> devices;
};

// Copies each reported device and asks enumeration to continue, so every attached device is
// collected.
BOOL CollectDevice(const DIDEVICEINSTANCEA* instance, void* context) {
    static_cast<Found*>(context)->devices.push_back(*instance);
    return DIENUM_CONTINUE;
}

BOOL CollectObject(const DIDEVICEOBJECTINSTANCEA* object, void* context) {
    static_cast<std::vector<DIDEVICEOBJECTINSTANCEA>*>(context)->push_back(*object);
    return DIENUM_CONTINUE;
}

struct InputFixture : ::testing::Test {
    IDirectInput8A* input = nullptr;
    Found found;
    // Devices are enumerated once per test, before the shared input state is cleared. ResetState
    // and SetInputLost(false) run again in TearDown, so one test's keys, buttons or loss cannot
    // carry into the next.
    void SetUp() override {
        ASSERT_EQ(DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                     reinterpret_cast<void**>(&input), nullptr),
                  DI_OK);
        input->EnumDevices(DI8DEVCLASS_ALL, CollectDevice, &found, DIEDFL_ATTACHEDONLY);
        dinput::ResetState();
        dinput::SetInputLost(false);
    }
    void TearDown() override {
        dinput::SetInputLost(false);
        dinput::ResetState();
        input->Release();
    }

    // A device with the native layout: axes as 4 bytes, then a byte a button.
    IDirectInputDevice8A* Open(uint8_t type, std::vector<DIDEVICEOBJECTINSTANCEA>& objects,
                               std::vector<DIOBJECTDATAFORMAT>& format) {
        // Opens the first enumerated device of the requested type, filling objects and format for
        // the caller, who keeps both vectors.
        for (const auto& d : found.devices) {
            if (GET_DIDEVICE_TYPE(d.dwDevType) != type) continue;
            IDirectInputDevice8A* device = nullptr;
            // EXPECT is used rather than ASSERT because the helper returns a pointer, and gtest's
            // ASSERT macros only work in functions that return void.
            EXPECT_EQ(input->CreateDevice(d.guidInstance, &device, nullptr), DI_OK);
            device->EnumObjects(CollectObject, &objects, DIDFT_ALL);
            // Each entry points at the guidType inside objects, so objects must not grow or move
            // while the format is in use. Each object keeps its own reported offset.
            for (const auto& o : objects) format.push_back({&o.guidType, o.dwOfs, o.dwType, 0});
            DIDATAFORMAT df{24, 16, 0, 0, static_cast<DWORD>(format.size()), format.data()};
            // The data size is the last object's offset plus 4, rounded down to a multiple of 4.
            // For the mouse the last button sits at byte 14, so (14 + 4) & ~3 = 16.
            df.dwDataSize = (objects.back().dwOfs + 4) & ~3u;
            EXPECT_EQ(device->SetDataFormat(&df), DI_OK);
            return device;
        }
        // Null when no device of that type was enumerated; every caller ASSERTs on the result.
        return nullptr;
    }
};

// SDL_PushEvent returns 1 once the event is queued. A fatal failure here ends only this helper,
// not the calling test.
void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }

TEST_F(InputFixture, MouseHasThreeRelativeAxesThenThreeButtons) {
    std::vector<DIDEVICEOBJECTINSTANCEA> objects;
    std::vector<DIOBJECTDATAFORMAT> format;
    IDirectInputDevice8A* mouse = Open(DI8DEVTYPE_MOUSE, objects, format);
    ASSERT_NE(mouse, nullptr);
    // The six objects are three axes followed by three buttons.
    ASSERT_EQ(objects.size(), 6u);
    EXPECT_TRUE(objects[0].guidType == GUID_XAxis);
    EXPECT_TRUE(objects[1].guidType == GUID_YAxis);
    EXPECT_TRUE(objects[2].guidType == GUID_ZAxis);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(DIDFT_GETTYPE(objects[i].dwType), DIDFT_RELAXIS);
    for (int i = 3; i < 6; ++i) EXPECT_EQ(DIDFT_GETTYPE(objects[i].dwType), DIDFT_PSHBUTTON);
    DIDEVCAPS caps{};
    mouse->GetCapabilities(&caps);
    EXPECT_EQ(caps.dwAxes, 3u);
    EXPECT_EQ(caps.dwButtons, 3u);

    // Reading before acquiring fails; afterwards the pushed events show.
    uint8_t state[16] = {};
    EXPECT_EQ(mouse->GetDeviceState(sizeof(state), state), DIERR_NOTACQUIRED);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = 5;
    e.motion.yrel = -3;
    Push(e);
    // The motion is pushed twice, so relative motion adds up: 5 + 5 = 10 in x and -3 + -3 = -6 in
    // y.
    Push(e);
    e = SDL_Event{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 1;
    // One wheel step of 1 is expected to read as 120 on the z axis.
    Push(e);
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    Push(e);
    // Every read in these tests polls first, after the events have been queued.
    mouse->Poll();
    ASSERT_EQ(mouse->GetDeviceState(sizeof(state), state), DI_OK);
    int32_t x, y, wheel;
    std::memcpy(&x, state + 0, 4);
    std::memcpy(&y, state + 4, 4);
    std::memcpy(&wheel, state + 8, 4);
    // Axes are 4-byte values at offsets 0, 4 and 8, and buttons are single bytes at 12 to 14. 0x80
    // marks a pressed button, so the right button shows at byte 13.
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, -6);
    EXPECT_EQ(wheel, 120);
    EXPECT_EQ(state[12], 0);
    EXPECT_EQ(state[13], 0x80);
    EXPECT_EQ(state[14], 0);
    mouse->Release();
}

// A quick click between two reads (a slow frame) is seen once, then up; a
// button held across reads stays down; every change between two reads is
// shown by a read of its own.
TEST_F(InputFixture, AClickBetweenTwoReadsShowsTheButtonDownOnce) {
    std::vector<DIDEVICEOBJECTINSTANCEA> objects;
    std::vector<DIOBJECTDATAFORMAT> format;
    IDirectInputDevice8A* mouse = Open(DI8DEVTYPE_MOUSE, objects, format);
    ASSERT_NE(mouse, nullptr);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    auto button = [](Uint32 type, Uint8 which) {
        SDL_Event e{};
        e.type = type;
        e.button.button = which;
        Push(e);
    };
    // Each read polls, fetches the full 16-byte state and keeps only the three button bytes.
    auto read = [&]() {
        uint8_t state[16] = {};
        mouse->Poll();
        EXPECT_EQ(mouse->GetDeviceState(sizeof(state), state), DI_OK);
        return std::vector<uint8_t>(state + 12, state + 15);
    };
    const std::vector<uint8_t> up{0, 0, 0}, left{0x80, 0, 0}, both{0x80, 0x80, 0};
    EXPECT_EQ(read(), up);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    // The press and the release both came before this read, yet the press is shown once and the
    // release only on the next read.
    EXPECT_EQ(read(), left);
    EXPECT_EQ(read(), up);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    // Right went down and left was clicked. The first read shows both buttons down, and the next
    // shows the left release while right stays held.
    EXPECT_EQ(read(), both);
    EXPECT_EQ(read(), (std::vector<uint8_t>{0, 0x80, 0}));
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
    EXPECT_EQ(read(), up);

    // Both clicks of a double click between two reads: each press and each
    // release gets a read of its own, so the second press is not lost.
    for (int click = 0; click < 2; ++click) {
        button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
        button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    }
    // Four changes between two reads give four reads of their own: down, up, down, up. The fifth
    // read has nothing left to show and stays up.
    EXPECT_EQ(read(), left);
    EXPECT_EQ(read(), up);
    EXPECT_EQ(read(), left);
    EXPECT_EQ(read(), up);
    EXPECT_EQ(read(), up);
    // A release and a press again between two reads while held: up once.
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    EXPECT_EQ(read(), left);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    // Left was held, then released and pressed again before this read. The release shows first,
    // then the press, and the button stays down while held.
    EXPECT_EQ(read(), up);
    EXPECT_EQ(read(), left);
    EXPECT_EQ(read(), left);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    EXPECT_EQ(read(), up);
    mouse->Release();
}

TEST_F(InputFixture, KeyboardKeysFollowTheEventsAndLossFailsReads) {
    std::vector<DIDEVICEOBJECTINSTANCEA> objects;
    std::vector<DIOBJECTDATAFORMAT> format;
    IDirectInputDevice8A* keyboard = Open(DI8DEVTYPE_KEYBOARD, objects, format);
    ASSERT_NE(keyboard, nullptr);
    // Finds the object named W, whose dwOfs is the byte that holds that key in the state buffer.
    int w = -1;
    for (size_t i = 0; i < objects.size(); ++i)
        if (std::string(objects[i].tszName) == "W") w = static_cast<int>(i);
    ASSERT_GE(w, 0);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    // The state buffer is sized from the object count with 4 bytes to spare and is indexed by each
    // object's offset.
    std::vector<uint8_t> state(objects.size() + 4);

    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_W;
    e.key.keysym.sym = SDLK_w;
    Push(e);
    keyboard->Poll();
    ASSERT_EQ(keyboard->GetDeviceState(static_cast<DWORD>(state.size()), state.data()), DI_OK);
    EXPECT_EQ(state[objects[w].dwOfs], 0x80);
    e.type = SDL_KEYUP;
    Push(e);
    keyboard->Poll();
    keyboard->GetDeviceState(static_cast<DWORD>(state.size()), state.data());
    EXPECT_EQ(state[objects[w].dwOfs], 0);
    // A tap between two reads is still seen down once.
    e.type = SDL_KEYDOWN;
    Push(e);
    e.type = SDL_KEYUP;
    Push(e);
    keyboard->Poll();
    keyboard->GetDeviceState(static_cast<DWORD>(state.size()), state.data());
    // A press and release between two polls still show the key down for one read. The next read,
    // with no Poll in between, shows it up.
    EXPECT_EQ(state[objects[w].dwOfs], 0x80);
    keyboard->GetDeviceState(static_cast<DWORD>(state.size()), state.data());
    EXPECT_EQ(state[objects[w].dwOfs], 0);

    // While input is lost, reads fail with DIERR_INPUTLOST and Acquire is refused with
    // DIERR_OTHERAPPHASPRIO.
    dinput::SetInputLost(true);
    EXPECT_EQ(keyboard->GetDeviceState(static_cast<DWORD>(state.size()), state.data()), DIERR_INPUTLOST);
    EXPECT_EQ(keyboard->Acquire(), DIERR_OTHERAPPHASPRIO);
    dinput::SetInputLost(false);
    // Clearing the loss leaves the device unacquired, so a read fails until Acquire is called
    // again.
    EXPECT_EQ(keyboard->GetDeviceState(static_cast<DWORD>(state.size()), state.data()), DIERR_NOTACQUIRED);
    EXPECT_EQ(keyboard->Acquire(), DI_OK);
    EXPECT_EQ(keyboard->GetDeviceState(static_cast<DWORD>(state.size()), state.data()), DI_OK);
    keyboard->Release();
}

}  // namespace
