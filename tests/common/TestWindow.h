// A window for tests that need a real GL device (SDL's offscreen driver).
#pragma once

#include "platform/win32/Win32.h"

// A window of the given client size; a null window when there is no video.
inline HWND CreateTestWindow(int width, int height) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "TestWindow";
        RegisterClassExA(&wc);
        registered = true;
    }
    return CreateWindowExA(0, "TestWindow", "test", 0, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
}
