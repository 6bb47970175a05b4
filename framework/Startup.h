// The entry point, the game window and the message loop.
#pragma once

#include "platform/win32/Win32.h"

namespace zuStartup {
int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

// The process-wide key-modifier flags (0 or 1), shared with the one-step pump.
extern unsigned char shift, ctrl, alt;
}

void RegisterAppWindowClass(HINSTANCE instance);
bool CreateAppWindow(HINSTANCE instance, int showCommand);
LRESULT AppWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Routes a dispatched message to the application's key handler and keeps the
// three key-modifier flags. The one-step message pump shares it.
void RouteKeyMessage(const MSG& msg);
