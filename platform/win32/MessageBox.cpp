// Message boxes and debugger output.
#include "platform/win32/Win32Internal.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Returns the one process-wide handler, which stays empty until SetMessageBoxHandler fills it;
// MessageBoxA tests it on every call.
win32::MessageBoxHandler& Handler() {
    static win32::MessageBoxHandler handler;
    return handler;
}

win32::DebugOutputSink& Sink() {
    static win32::DebugOutputSink sink;
    return sink;
}

// A real box only where someone can answer it: a real display, not SDL's
// offscreen or dummy drivers, and not under CI.
bool CanShowRealBox() {
    if (!win32::HasVideo()) return false;
    const char* ci = std::getenv("CI");
    // Any non-empty CI value other than exactly "false" counts as running under CI, so "true", "1"
    // or "yes" all suppress the real box.
    if (ci && *ci && std::strcmp(ci, "false") != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    return std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

// Builds an SDL message box with the buttons the Win32 type asks for and returns the ID of the
// button pressed.
int ShowSDLBox(HWND window, const char* text, const char* caption, UINT type) {
    struct Choice { int id; const char* label; };
    Choice choices[3];
    int count = 0;
    // Only the low four bits choose the buttons; any value not listed, MB_OK included, gets a lone
    // OK.
    switch (type & 0xF) {
    case MB_OKCANCEL: choices[0] = {IDOK, "OK"}; choices[1] = {IDCANCEL, "Cancel"}; count = 2; break;
    case MB_ABORTRETRYIGNORE:
        choices[0] = {IDABORT, "Abort"}; choices[1] = {IDRETRY, "Retry"}; choices[2] = {IDIGNORE, "Ignore"};
        count = 3;
        break;
    case MB_YESNOCANCEL:
        choices[0] = {IDYES, "Yes"}; choices[1] = {IDNO, "No"}; choices[2] = {IDCANCEL, "Cancel"}; count = 3;
        break;
    case MB_YESNO: choices[0] = {IDYES, "Yes"}; choices[1] = {IDNO, "No"}; count = 2; break;
    case MB_RETRYCANCEL: choices[0] = {IDRETRY, "Retry"}; choices[1] = {IDCANCEL, "Cancel"}; count = 2; break;
    default: choices[0] = {IDOK, "OK"}; count = 1; break;
    }
    const int defaultButton = win32::DefaultMessageBoxButton(type);
    SDL_MessageBoxButtonData buttons[3];
    for (int i = 0; i < count; ++i) {
        // Return picks the button DefaultMessageBoxButton names. Escape picks Cancel, or the only
        // button when there is one. Abort/Retry/Ignore and Yes/No therefore have no Escape button.
        buttons[i].flags = choices[i].id == defaultButton ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        if (choices[i].id == IDCANCEL || (count == 1)) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons[i].buttonid = choices[i].id;
        buttons[i].text = choices[i].label;
    }
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    // The icon is the second nibble. Only the error and warning icons change SDL's flag; question
    // and information both show as information.
    if ((type & 0xF0) == MB_ICONERROR) flags = SDL_MESSAGEBOX_ERROR;
    else if ((type & 0xF0) == MB_ICONWARNING) flags = SDL_MESSAGEBOX_WARNING;
    SDL_MessageBoxData data{};
    data.flags = flags;
    data.window = win32::GetSDLWindow(window);
    data.title = caption ? caption : "";
    data.message = text ? text : "";
    data.numbuttons = count;
    data.buttons = buttons;
    int pressed = -1;
    // If SDL cannot show the box, or it is closed without a button (pressed stays below zero), the
    // caller still gets the default button.
    if (SDL_ShowMessageBox(&data, &pressed) != 0 || pressed < 0) return defaultButton;
    return pressed;
}

}  // namespace

namespace win32 {

void SetMessageBoxHandler(MessageBoxHandler handler) { Handler() = std::move(handler); }

// Works out the default button from the button set and MB_DEFBUTTONn. For example, MB_YESNO |
// MB_DEFBUTTON2 gives IDNO. A button number past the set's last button, such as MB_DEFBUTTON3 on
// MB_YESNO, falls to the IDOK the locals start with.
int DefaultMessageBoxButton(UINT type) {
    int first = IDOK, second = IDOK, third = IDOK;
    switch (type & 0xF) {
    case MB_OKCANCEL: first = IDOK; second = IDCANCEL; break;
    case MB_ABORTRETRYIGNORE: first = IDABORT; second = IDRETRY; third = IDIGNORE; break;
    case MB_YESNOCANCEL: first = IDYES; second = IDNO; third = IDCANCEL; break;
    case MB_YESNO: first = IDYES; second = IDNO; break;
    case MB_RETRYCANCEL: first = IDRETRY; second = IDCANCEL; break;
    default: return IDOK;
    }
    switch (type & 0xF00) {
    case MB_DEFBUTTON2: return second;
    case MB_DEFBUTTON3: return third;
    default: return first;
    }
}

void SetDebugOutputSink(DebugOutputSink sink) { Sink() = std::move(sink); }

}  // namespace win32

int MessageBoxA(HWND window, LPCSTR text, LPCSTR caption, UINT type) {
    // The order is: an installed handler, then a real SDL box where someone can answer, then a
    // line on stderr with the default answer. Null strings reach the handler as "".
    if (Handler()) return Handler()(window, text ? text : "", caption ? caption : "", type);
    if (CanShowRealBox()) return ShowSDLBox(window, text, caption, type);
    // Prints a line such as "[Caption] text", then answers as if Return had been pressed.
    std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
    return win32::DefaultMessageBoxButton(type);
}

void OutputDebugStringA(LPCSTR text) {
    if (!text) return;
    // A sink takes the text whether or not GAME_DEBUG_OUTPUT is set.
    if (Sink()) {
        Sink()(text);
        return;
    }
    // The environment is read once, on the first call that reaches here, so setting the variable
    // later has no effect.
    static const bool toStderr = std::getenv("GAME_DEBUG_OUTPUT") != nullptr;
    if (toStderr) std::fputs(text, stderr);
}
