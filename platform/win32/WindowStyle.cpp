/*
 * Keeps each window's style in a process-wide map keyed by handle; only GWL_STYLE on a live window
 * is stored or read, and anything else yields 0.
 */
#include "platform/win32/WindowStyle.h"

#include <map>

namespace {
std::map<HWND, LONG>& Styles() {
    static std::map<HWND, LONG> styles;
    return styles;
}
}  // namespace

LONG SetWindowLongA(HWND window, int index, LONG value) {
    if (index != GWL_STYLE || !IsWindow(window)) return 0;
    LONG old = Styles()[window];
    Styles()[window] = value;
    return old;
}

LONG GetWindowLongA(HWND window, int index) {
    if (index != GWL_STYLE || !IsWindow(window)) return 0;
    auto it = Styles().find(window);
    return it == Styles().end() ? 0 : it->second;
}
