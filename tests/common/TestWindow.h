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

#include "graphics/GraphicsManager.h"

#include <memory>

// The graphics manager drawing into that window at its size; null when it
// cannot start.
inline std::unique_ptr<zuGraphicsManager> StartTestGraphics(HWND window, int width, int height,
                                                            int bitsPerPixel = zuGraphicsSettings().BitsPerPixel) {
    zuGraphicsSettings settings;
    settings.FSDisplayWidth = settings.FS3DDisplayWidth = width;
    settings.FSDisplayHeight = settings.FS3DDisplayHeight = height;
    settings.BitsPerPixel = bitsPerPixel;
    auto graphics = std::make_unique<zuGraphicsManager>();
    if (!graphics->Initialize(window, nullptr, &settings, false)) return nullptr;
    return graphics;
}
