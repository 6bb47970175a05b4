// Our stand-in for the input devices: the keyboard, the mouse (x, y and the
// wheel as relative axes, three buttons) and game controllers, backed by SDL2.
// The devices keep their own state from the SDL events the message pump reads,
// so tests drive them by pushing events.
#pragma once

#include "platform/win32/Com.h"

#define DIRECTINPUT_VERSION 0x0800

#define DI_OK S_OK
#define DIERR_INPUTLOST ((HRESULT)0x8007001E)
#define DIERR_NOTACQUIRED ((HRESULT)0x8007000C)
#define DIERR_OTHERAPPHASPRIO ((HRESULT)0x80070005)
#define DIERR_INVALIDPARAM E_INVALIDARG
#define DIERR_DEVICENOTREG REGDB_E_CLASSNOTREG
#define DIERR_NOTFOUND ((HRESULT)0x80070002)

#define DIENUM_STOP 0
#define DIENUM_CONTINUE 1

#define DI8DEVCLASS_ALL 0
#define DIEDFL_ATTACHEDONLY 0x1

#define DI8DEVTYPE_DEVICE 0x11
#define DI8DEVTYPE_MOUSE 0x12
#define DI8DEVTYPE_KEYBOARD 0x13
#define DI8DEVTYPE_JOYSTICK 0x14
#define DI8DEVTYPE_GAMEPAD 0x15
#define DI8DEVTYPE_DRIVING 0x16
#define DI8DEVTYPE_FLIGHT 0x17
#define GET_DIDEVICE_TYPE(dwDevType) ((uint8_t)((dwDevType) & 0xFF))

// Object types: the low byte holds the kind bits, bits 8 to 23 the instance.
#define DIDFT_ALL 0x00000000
#define DIDFT_RELAXIS 0x00000001
#define DIDFT_ABSAXIS 0x00000002
#define DIDFT_AXIS 0x00000003
#define DIDFT_PSHBUTTON 0x00000004
#define DIDFT_TGLBUTTON 0x00000008
#define DIDFT_BUTTON 0x0000000C
#define DIDFT_POV 0x00000010
#define DIDFT_ANYINSTANCE 0x00FFFF00
#define DIDFT_MAKEINSTANCE(n) ((DWORD)((WORD)(n)) << 8)
#define DIDFT_GETINSTANCE(n) ((WORD)((n) >> 8))
#define DIDFT_GETTYPE(n) ((uint8_t)(n))

#define DISCL_EXCLUSIVE 0x1
#define DISCL_NONEXCLUSIVE 0x2
#define DISCL_FOREGROUND 0x4
#define DISCL_BACKGROUND 0x8

#define DIPH_DEVICE 0
#define DIPH_BYOFFSET 1
#define DIPH_BYID 2
#define DIPROP_RANGE 4

inline constexpr GUID GUID_XAxis = {0x5c3e7a10, 0x44f1, 0x4b2d, {0x90, 0x1e, 0x7d, 0x2a, 0x11, 0x6f, 0x03, 0x01}};
inline constexpr GUID GUID_YAxis = {0x5c3e7a10, 0x44f1, 0x4b2d, {0x90, 0x1e, 0x7d, 0x2a, 0x11, 0x6f, 0x03, 0x02}};
inline constexpr GUID GUID_ZAxis = {0x5c3e7a10, 0x44f1, 0x4b2d, {0x90, 0x1e, 0x7d, 0x2a, 0x11, 0x6f, 0x03, 0x03}};
inline constexpr GUID GUID_RxAxis = {0x5c3e7a10, 0x44f1, 0x4b2d, {0x90, 0x1e, 0x7d, 0x2a, 0x11, 0x6f, 0x03, 0x04}};
inline constexpr GUID GUID_RyAxis = {0x5c3e7a10, 0x44f1, 0x4b2d, {0x90, 0x1e, 0x7d, 0x2a, 0x11, 0x6f, 0x03, 0x05}};
inline constexpr GUID GUID_RzAxis = {0x5c3e7a10, 0x44f1, 0x4b2d, {0x90, 0x1e, 0x7d, 0x2a, 0x11, 0x6f, 0x03, 0x06}};
inline constexpr GUID GUID_Button = {0x5c3e7a10, 0x44f1, 0x4b2d, {0x90, 0x1e, 0x7d, 0x2a, 0x11, 0x6f, 0x03, 0x07}};
inline constexpr GUID GUID_Key = {0x5c3e7a10, 0x44f1, 0x4b2d, {0x90, 0x1e, 0x7d, 0x2a, 0x11, 0x6f, 0x03, 0x08}};
inline constexpr GUID GUID_POV = {0x5c3e7a10, 0x44f1, 0x4b2d, {0x90, 0x1e, 0x7d, 0x2a, 0x11, 0x6f, 0x03, 0x09}};
inline constexpr GUID IID_IDirectInput8A = {0x5c3e7a10, 0x44f1, 0x4b2d, {0x90, 0x1e, 0x7d, 0x2a, 0x11, 0x6f, 0x03, 0x10}};

struct DIDEVICEINSTANCEA {
    DWORD dwSize;
    GUID guidInstance;
    GUID guidProduct;
    DWORD dwDevType;
    CHAR tszInstanceName[260];
    CHAR tszProductName[260];
};

struct DIDEVICEOBJECTINSTANCEA {
    DWORD dwSize;
    GUID guidType;
    DWORD dwOfs;
    DWORD dwType;
    DWORD dwFlags;
    CHAR tszName[260];
};

struct DIDEVCAPS {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwDevType;
    DWORD dwAxes;
    DWORD dwButtons;
    DWORD dwPOVs;
};

struct DIOBJECTDATAFORMAT {
    const GUID* pguid;
    DWORD dwOfs;
    DWORD dwType;
    DWORD dwFlags;
};

struct DIDATAFORMAT {
    DWORD dwSize;
    DWORD dwObjSize;
    DWORD dwFlags;
    DWORD dwDataSize;
    DWORD dwNumObjs;
    DIOBJECTDATAFORMAT* rgodf;
};

struct DIPROPHEADER {
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
};

struct DIPROPRANGE {
    DIPROPHEADER diph;
    LONG lMin;
    LONG lMax;
};

typedef BOOL (*LPDIENUMDEVICESCALLBACKA)(const DIDEVICEINSTANCEA* instance, void* context);
typedef BOOL (*LPDIENUMDEVICEOBJECTSCALLBACKA)(const DIDEVICEOBJECTINSTANCEA* object, void* context);

struct IDirectInputDevice8A : IUnknown {
    virtual HRESULT GetCapabilities(DIDEVCAPS* caps) = 0;
    virtual HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, void* context, DWORD flags) = 0;
    virtual HRESULT SetProperty(DWORD property, const DIPROPHEADER* header) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    // Fills the state in the layout given by SetDataFormat.
    virtual HRESULT GetDeviceState(DWORD size, void* data) = 0;
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT Poll() = 0;
};
typedef IDirectInputDevice8A* LPDIRECTINPUTDEVICE8A;

struct IDirectInput8A : IUnknown {
    virtual HRESULT CreateDevice(REFGUID instance, IDirectInputDevice8A** device, IUnknown* outer) = 0;
    virtual HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKA callback, void* context,
                                DWORD flags) = 0;
};
typedef IDirectInput8A* LPDIRECTINPUT8A;

HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID iid, void** out, IUnknown* outer);

// --- hooks of our own, for tests ---------------------------------------------
namespace dinput {

// While set, every state read fails and devices cannot be acquired, as when
// another program holds them.
void SetInputLost(bool lost);
// Forgets every key, button and axis movement seen so far.
void ResetState();

}  // namespace dinput
