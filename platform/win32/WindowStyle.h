// Window styles. Our windows are SDL windows that draw their own frame, so
// a style change is recorded and otherwise has no effect.
#pragma once

#include "platform/win32/Win32.h"

#define WS_VISIBLE 0x10000000L
#define WS_CAPTION 0x00C00000L
#define WS_MINIMIZEBOX 0x00020000L
#define GWL_STYLE (-16)

LONG SetWindowLongA(HWND window, int index, LONG value);
LONG GetWindowLongA(HWND window, int index);
