// Our stand-in for the system's media playback: a filter graph that renders
// one OGG or MP3 file (libvorbisfile, libmpg123) into an OpenAL streaming
// source. Its decoding thread reports the end of the stream through the event
// queue and by posting the notification message to the window, so the game
// handles it on its own thread.
#pragma once

#include "platform/win32/Com.h"

typedef LONGLONG REFERENCE_TIME;
typedef int32_t OAFilterState;
typedef intptr_t LONG_PTR;
typedef const wchar_t* LPCWSTR;

#define State_Stopped 0
#define State_Paused 1
#define State_Running 2

#define EC_COMPLETE 0x01
#define EC_USERABORT 0x02
#define EC_ERRORABORT 0x03

#define AM_SEEKING_NoPositioning 0x0
#define AM_SEEKING_AbsolutePositioning 0x1

#define E_ABORT ((HRESULT)0x80004004)
#define VFW_E_NOT_FOUND ((HRESULT)0x80040216)
#define VFW_E_UNSUPPORTED_STREAM ((HRESULT)0x80040265)
#define VFW_E_WRONG_STATE ((HRESULT)0x80040227)
#define VFW_E_NO_AUDIO_HARDWARE ((HRESULT)0x80040256)

inline constexpr GUID CLSID_FilterGraph = {0x7a31c0de, 0x1b2e, 0x4c77, {0x8d, 0x05, 0x6e, 0x10, 0x3a, 0x44, 0x02, 0x00}};
inline constexpr GUID IID_IGraphBuilder = {0x7a31c0de, 0x1b2e, 0x4c77, {0x8d, 0x05, 0x6e, 0x10, 0x3a, 0x44, 0x02, 0x01}};
inline constexpr GUID IID_IMediaControl = {0x7a31c0de, 0x1b2e, 0x4c77, {0x8d, 0x05, 0x6e, 0x10, 0x3a, 0x44, 0x02, 0x02}};
inline constexpr GUID IID_IMediaEventEx = {0x7a31c0de, 0x1b2e, 0x4c77, {0x8d, 0x05, 0x6e, 0x10, 0x3a, 0x44, 0x02, 0x03}};
inline constexpr GUID IID_IBasicAudio = {0x7a31c0de, 0x1b2e, 0x4c77, {0x8d, 0x05, 0x6e, 0x10, 0x3a, 0x44, 0x02, 0x04}};
inline constexpr GUID IID_IMediaSeeking = {0x7a31c0de, 0x1b2e, 0x4c77, {0x8d, 0x05, 0x6e, 0x10, 0x3a, 0x44, 0x02, 0x05}};

struct IGraphBuilder : IUnknown {
    // Loads the file, replacing whatever the graph held; the graph stops.
    virtual HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) = 0;
};

struct IMediaControl : IUnknown {
    virtual HRESULT Run() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT GetState(LONG timeoutMs, OAFilterState* state) = 0;
};

struct IMediaEventEx : IUnknown {
    virtual HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeoutMs) = 0;
    virtual HRESULT FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2) = 0;
    virtual HRESULT SetNotifyWindow(HWND window, LONG message, LONG_PTR instanceData) = 0;
};

struct IBasicAudio : IUnknown {
    virtual HRESULT put_Volume(LONG volume) = 0;
    virtual HRESULT get_Volume(LONG* volume) = 0;
};

struct IMediaSeeking : IUnknown {
    // Positions and durations in units of 100 ns.
    virtual HRESULT GetCurrentPosition(LONGLONG* position) = 0;
    virtual HRESULT GetDuration(LONGLONG* duration) = 0;
    virtual HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) = 0;
};

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
