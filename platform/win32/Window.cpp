// Window classes, windows and the thread's message queue, on SDL2.
#include "platform/win32/Win32Internal.h"

#include <SDL.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The record behind a window handle. needsPaint is set by expose, restore, show, invalidate and a
// repainting move, and cleared only by ValidateRect. PeekMessageA turns it into WM_PAINT while the
// window is visible. sdl is null when there is no video, and after destruction.
struct Win32Window {
    std::string className;
    std::string title;
    WNDPROC proc = nullptr;
    SDL_Window* sdl = nullptr;
    int width = 0;
    int height = 0;
    bool needsPaint = false;
    bool visible = false;
    bool destroyed = false;
};

namespace {

// Keeps the class name as its own string, so window records copy a name that does not depend on
// the caller's pointer.
struct ClassRecord {
    WNDCLASSEXA info;
    std::string name;
};

// Class names are compared in lower case; a null name becomes "".
std::string Lower(const char* s) {
    std::string out = s ? s : "";
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Registered classes, keyed by lower-cased name; registering the same name again replaces the
// earlier record.
std::map<std::string, ClassRecord>& Classes() {
    static std::map<std::string, ClassRecord> classes;
    return classes;
}

// Window records stay allocated after DestroyWindow, so a stale handle never
// names a newer window; they are freed with the list at exit.
struct WindowList {
    std::vector<Win32Window*> windows;
    ~WindowList() {
        for (auto* w : windows) delete w;
    }
};

// Windows in creation order. FirstWindow and GetActiveWindow return the earliest one still live.
std::vector<Win32Window*>& Windows() {
    static WindowList list;
    return list.windows;
}

// The program thread's message queue. Other threads never touch it; they go through the inbox.
std::deque<MSG>& Queue() {
    static std::deque<MSG> queue;
    return queue;
}

bool quitPosted = false;
int quitCode = 0;
// A display counter like Win32's: it starts at 0 and the cursor shows while it is 0 or above.
int cursorCount = 0;
// Atomic because the signal handler sets it; PumpEvents reads and clears it.
std::atomic<bool> closeRequested{false};
// The exit code of a close the platform itself asked for, in place of the
// game's 0.
int closeExitCode = 0;
// Tried once by EnsureVideo and cached.
int videoState = 0;  // 0 untried, 1 available, -1 unavailable

// Messages posted from other threads (the music streams' notices) wait here
// until the program's thread next reads its queue. Globals are built on the
// program's thread, so this records which thread that is.
const std::thread::id programThread = std::this_thread::get_id();
// Guards the inbox, which PostMessageA fills from other threads and PumpEvents empties.
std::mutex inboxMutex;
std::vector<MSG> inbox;

// An ordered map, so watchers run in the order they were added.
std::map<int, win32::EventWatcher>& Watchers() {
    static std::map<int, win32::EventWatcher> watchers;
    return watchers;
}
// Watcher ids start at 1 and are never reused.
int nextWatcherId = 1;

// Fixed objects whose addresses serve as handles; each loader returns the same one whatever name
// it is given.
HINSTANCE__ moduleInstance;
HICON__ appIcon;
HCURSOR__ arrowCursor;
HBRUSH__ blackBrush;

// Does no more than set an atomic flag; PumpEvents turns it into a WM_CLOSE on the program thread.
extern "C" void OnTerminationSignal(int) { closeRequested = true; }

// Installed at most once. It is called from both EnsureVideo and PumpEvents, so headless runs
// catch SIGINT and SIGTERM too.
void InstallSignalHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Only pointers found in the list are dereferenced, so an unknown or stale handle is simply
// reported as not live.
bool IsLive(HWND window) {
    for (auto* w : Windows())
        if (w == window) return !w->destroyed;
    return false;
}

// Maps SDL's window id back to a live handle; it gives null for ids of destroyed windows.
HWND FindBySDLId(Uint32 id) {
    for (auto* w : Windows())
        if (w->sdl && SDL_GetWindowID(w->sdl) == id && !w->destroyed) return w;
    return nullptr;
}

HWND FirstWindow() {
    for (auto* w : Windows())
        if (!w->destroyed) return w;
    return nullptr;
}

// Appends to the queue with the current millisecond time; the point stays zero.
void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = timeGetTime();
    Queue().push_back(msg);
}

// SDL key to virtual-key code; 0 for keys the game never sees.
UINT VirtualKey(SDL_Keycode key) {
    // SDL's letter keycodes are the lower-case characters, so 'c' becomes the virtual key 'C'.
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
    if (key >= SDLK_F13 && key <= SDLK_F24) return VK_F13 + (key - SDLK_F13);
    // Keypad 1 to 9 become VK_NUMPAD0+1 to +9. Keypad 0 is mapped in the switch below, outside
    // this range.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VK_NUMPAD0 + 1 + (key - SDLK_KP_1);
    switch (key) {
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_SELECT: return VK_SELECT;
    case SDLK_EXECUTE: return VK_EXECUTE;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_HELP: return VK_HELP;
    case SDLK_LGUI: return VK_LWIN;
    case SDLK_RGUI: return VK_RWIN;
    case SDLK_APPLICATION: return VK_APPS;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    default: return 0;
    }
}

LPARAM MousePoint(int x, int y) { return static_cast<LPARAM>(MAKELONG(x, y)); }

void Translate(const SDL_Event& e) {
    switch (e.type) {
    // A quit from SDL (the last window closed, or the platform asking) closes the earliest live
    // window, the same way its close button would.
    case SDL_QUIT:
        if (HWND w = FirstWindow()) Post(w, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT: {
        HWND w = FindBySDLId(e.window.windowID);
        if (!w) break;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: Post(w, WM_CLOSE, 0, 0); break;
        // Exposure only marks the window. PeekMessageA makes the WM_PAINT once nothing else is
        // queued.
        case SDL_WINDOWEVENT_EXPOSED: w->needsPaint = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: Post(w, WM_ACTIVATE, MAKELONG(WA_ACTIVE, 0), 0); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: Post(w, WM_ACTIVATE, MAKELONG(WA_INACTIVE, 0), 0); break;
        // Minimizing posts WA_INACTIVE with 1 in the high word, which is where WM_ACTIVATE carries
        // the minimized flag.
        case SDL_WINDOWEVENT_MINIMIZED: Post(w, WM_ACTIVATE, MAKELONG(WA_INACTIVE, 1), 0); break;
        case SDL_WINDOWEVENT_RESTORED:
            Post(w, WM_ACTIVATE, MAKELONG(WA_ACTIVE, 0), 0);
            w->needsPaint = true;
            break;
        default: break;
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        HWND w = FindBySDLId(e.key.windowID);
        // Key and text events whose SDL window matches no live window go to the earliest live
        // window instead of being dropped.
        if (!w) w = FirstWindow();
        if (!w) break;
        UINT vk = VirtualKey(e.key.keysym.sym);
        // Keys with no virtual-key code are dropped; their characters still arrive through
        // SDL_TEXTINPUT.
        if (!vk) break;
        const bool down = e.type == SDL_KEYDOWN;
        // Alt and keys pressed with Alt held arrive as system keys; so does the
        // release of Alt itself.
        const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0 || vk == VK_MENU;
        UINT message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
        // Packs the key data: a repeat count of 1 in the low word and the low byte of the scancode
        // in bits 16–23. A release sets bits 30 and 31, and a held repeat sets bit 30. Scancode
        // 0x29 gives 0x00290001 down and 0xC0290001 up.
        LPARAM lParam = 1 | (static_cast<LPARAM>(e.key.keysym.scancode & 0xff) << 16);
        if (!down) lParam |= static_cast<LPARAM>(0xC0000000u);
        else if (e.key.repeat) lParam |= static_cast<LPARAM>(0x40000000);
        Post(w, message, vk, lParam);
        break;
    }
    case SDL_TEXTINPUT: {
        HWND w = FindBySDLId(e.text.windowID);
        if (!w) w = FirstWindow();
        if (!w) break;
        // UTF-8 to the 8-bit characters the game handles: ASCII and Latin-1.
        const unsigned char* s = reinterpret_cast<const unsigned char*>(e.text.text);
        while (*s) {
            unsigned cp = 0;
            int extra = 0;
            if (*s < 0x80) { cp = *s; }
            else if ((*s & 0xE0) == 0xC0) { cp = *s & 0x1F; extra = 1; }
            else if ((*s & 0xF0) == 0xE0) { cp = *s & 0x0F; extra = 2; }
            else { cp = *s & 0x07; extra = 3; }
            ++s;
            for (int i = 0; i < extra && (*s & 0xC0) == 0x80; ++i, ++s) cp = (cp << 6) | (*s & 0x3F);
            if (cp < 256) Post(w, WM_CHAR, cp, 1);
        }
        break;
    }
    case SDL_MOUSEMOTION: {
        HWND w = FindBySDLId(e.motion.windowID);
        // The x and y within the window are packed into 16-bit halves, so a negative x shows up as
        // a large low word.
        if (w) Post(w, WM_MOUSEMOVE, 0, MousePoint(e.motion.x, e.motion.y));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        HWND w = FindBySDLId(e.button.windowID);
        if (!w) break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        UINT message = 0;
        // Only a second click becomes a double click; a third click posts a plain button-down
        // again.
        if (e.button.button == SDL_BUTTON_LEFT)
            message = down ? (e.button.clicks == 2 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
        else if (e.button.button == SDL_BUTTON_RIGHT)
            message = down ? (e.button.clicks == 2 ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
        else if (e.button.button == SDL_BUTTON_MIDDLE)
            message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        if (message) Post(w, message, 0, MousePoint(e.button.x, e.button.y));
        break;
    }
    case SDL_MOUSEWHEEL: {
        HWND w = FindBySDLId(e.wheel.windowID);
        // Each wheel notch is 120 in the high word of wParam: one notch toward the user (y = -1)
        // gives 0xFF88.
        if (w) Post(w, WM_MOUSEWHEEL, MAKELONG(0, e.wheel.y * 120), 0);
        break;
    }
    default: break;
    }
}

}  // namespace

namespace win32 {

bool HasVideo() { return videoState == 1; }

bool EnsureVideo() {
    // Only the first call tries SDL; after that the result is cached, so a failure is reported
    // once and never retried.
    if (videoState != 0) return videoState == 1;
    InstallSignalHandlers();
    // Our own handlers turn SIGINT and SIGTERM into a close of the window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // On failure the program keeps going with null windows: CreateWindowExA skips SDL, and
    // PumpEvents stops after the inbox and close requests.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
        videoState = 1;
    } else {
        std::fprintf(stderr, "video unavailable (%s): running without a window\n", SDL_GetError());
        videoState = -1;
    }
    return videoState == 1;
}

// Null for null, unknown and destroyed handles, as well as for windows made without video.
SDL_Window* GetSDLWindow(HWND window) { return IsLive(window) ? window->sdl : nullptr; }

// Moves work in a fixed order: first the messages other threads posted, then a pending signal or
// RequestClose, then SDL's events.
void PumpEvents() {
    InstallSignalHandlers();
    {
        std::vector<MSG> posted;
        {
            std::lock_guard<std::mutex> lock(inboxMutex);
            posted.swap(inbox);
        }
        // A cross-thread message whose window was destroyed in the meantime is dropped here; a
        // message with no window is kept.
        for (const MSG& msg : posted)
            if (!msg.hwnd || IsLive(msg.hwnd)) Queue().push_back(msg);
    }
    // exchange clears the flag, so one request posts one WM_CLOSE. If no window is live, the
    // request is lost.
    if (closeRequested.exchange(false)) {
        if (HWND w = FirstWindow()) Post(w, WM_CLOSE, 0, 0);
    }
    if (videoState != 1) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Watchers see every raw SDL event before it is translated, including those Translate
        // ignores.
        for (auto& [id, watcher] : Watchers()) watcher(&e);
        Translate(e);
    }
}

int AddEventWatcher(EventWatcher watcher) {
    int id = nextWatcherId++;
    Watchers()[id] = std::move(watcher);
    return id;
}

void RemoveEventWatcher(int id) { Watchers().erase(id); }

// Clears only messages, the quit and close state. Windows, classes, watchers and the cached video
// state stay as they are.
void ResetMessageQueue() {
    Queue().clear();
    {
        std::lock_guard<std::mutex> lock(inboxMutex);
        inbox.clear();
    }
    quitPosted = false;
    quitCode = 0;
    closeRequested = false;
    closeExitCode = 0;
}

// The WM_CLOSE is posted on the next PumpEvents. The code is kept until the game's
// PostQuitMessage(0) picks it up.
void RequestClose(int exitCode) {
    closeExitCode = exitCode;
    closeRequested = true;
}

}  // namespace win32

// Returns the number of classes registered, so any success is nonzero. Registering an existing
// name again returns the same count as before. A missing name or procedure gives 0.
WORD RegisterClassExA(const WNDCLASSEXA* windowClass) {
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) return 0;
    ClassRecord record{*windowClass, windowClass->lpszClassName};
    Classes()[Lower(windowClass->lpszClassName)] = record;
    return static_cast<WORD>(Classes().size());
}

// Style, position and parent are ignored. CW_USEDEFAULT as the width gives a 640 by 480 window.
HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD, int, int, int width, int height,
                     HWND, HMENU, HINSTANCE, LPVOID) {
    auto it = Classes().find(Lower(className));
    if (it == Classes().end()) return nullptr;
    auto* window = new Win32Window;
    window->className = it->second.name;
    window->title = windowName ? windowName : "";
    window->proc = it->second.info.lpfnWndProc;
    window->width = width == CW_USEDEFAULT ? 640 : width;
    window->height = width == CW_USEDEFAULT ? 480 : height;
    if (win32::EnsureVideo()) {
        // Tries a hidden OpenGL window first, then a hidden plain one. If both fail, the record is
        // freed before it is ever listed, and null is returned.
        Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL;
        window->sdl = SDL_CreateWindow(window->title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                       window->width, window->height, flags);
        if (!window->sdl)
            window->sdl = SDL_CreateWindow(window->title.c_str(), SDL_WINDOWPOS_UNDEFINED,
                                           SDL_WINDOWPOS_UNDEFINED, window->width, window->height,
                                           SDL_WINDOW_HIDDEN);
        if (!window->sdl) {
            delete window;
            return nullptr;
        }
        // Text input must be on for SDL to send the SDL_TEXTINPUT events that become WM_CHAR.
        SDL_StartTextInput();
    }
    // The window is listed before WM_CREATE, so calls the procedure makes with the handle find it
    // live.
    Windows().push_back(window);
    window->proc(window, WM_CREATE, 0, 0);
    return window;
}

BOOL DestroyWindow(HWND window) {
    // WM_DESTROY is sent while the window still counts as live, so the procedure can still use it.
    // A second DestroyWindow returns FALSE.
    if (!IsLive(window)) return FALSE;
    window->proc(window, WM_DESTROY, 0, 0);
    window->destroyed = true;
    if (window->sdl) {
        SDL_DestroyWindow(window->sdl);
        window->sdl = nullptr;
    }
    // Messages still queued for the window are dropped, as they are for a
    // destroyed window; the handle itself stays allocated so stale copies of
    // it compare unequal to live windows.
    auto& q = Queue();
    // erase returns the next element, so the loop never advances past an erased iterator.
    for (auto it = q.begin(); it != q.end();) it = it->hwnd == window ? q.erase(it) : it + 1;
    return TRUE;
}

BOOL IsWindow(HWND window) { return IsLive(window) ? TRUE : FALSE; }

BOOL AdjustWindowRectEx(RECT* rect, DWORD, BOOL, DWORD) {
    // SDL sizes the client area itself: the frame adds nothing here.
    return rect ? TRUE : FALSE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    if (!IsLive(window)) return FALSE;
    const bool resized = width != window->width || height != window->height;
    window->width = width;
    window->height = height;
    // Only a hidden window whose size changed is remade. It keeps its OpenGL and hidden flags, and
    // if making it fails, the old SDL window stays.
    if (window->sdl && resized && !window->visible) {
        // Some drivers (SDL's offscreen one) keep a window's drawing surface
        // at its first size; a window not shown yet has no context on it, so
        // it is made again at its new size.
        const Uint32 flags = SDL_GetWindowFlags(window->sdl) & (SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        SDL_Window* remade = SDL_CreateWindow(window->title.c_str(), x, y, width, height, flags);
        if (remade) {
            SDL_DestroyWindow(window->sdl);
            window->sdl = remade;
        }
    }
    if (window->sdl) {
        SDL_SetWindowSize(window->sdl, width, height);
        SDL_SetWindowPosition(window->sdl, x, y);
    }
    if (repaint) window->needsPaint = true;
    return TRUE;
}

BOOL ShowWindow(HWND window, int command) {
    if (!IsLive(window)) return FALSE;
    // Returns the earlier visibility. Every command other than SW_HIDE shows the window; the two
    // minimize commands show it and then minimize it.
    BOOL wasVisible = window->visible ? TRUE : FALSE;
    if (command == SW_HIDE) {
        window->visible = false;
        if (window->sdl) SDL_HideWindow(window->sdl);
    } else {
        window->visible = true;
        window->needsPaint = true;
        if (window->sdl) {
            SDL_ShowWindow(window->sdl);
            if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED) SDL_MinimizeWindow(window->sdl);
        }
    }
    return wasVisible;
}

BOOL UpdateWindow(HWND window) {
    if (!IsLive(window)) return FALSE;
    // Sends WM_PAINT directly, without going through the queue. It does not clear needsPaint; the
    // procedure must validate, as DefWindowProcA does, or PeekMessageA keeps producing WM_PAINT.
    if (window->needsPaint && window->visible) window->proc(window, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT*, BOOL) {
    if (!IsLive(window)) return FALSE;
    window->needsPaint = true;
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT*) {
    if (!IsLive(window)) return FALSE;
    window->needsPaint = false;
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    if (!IsLive(window) || !rect) return FALSE;
    rect->left = rect->top = 0;
    rect->right = window->width;
    rect->bottom = window->height;
    return TRUE;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    int x = 0, y = 0;
    // Without video the pointer reads (0, 0).
    if (win32::HasVideo()) SDL_GetGlobalMouseState(&x, &y);
    point->x = x;
    point->y = y;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    if (!IsLive(window) || !point) return FALSE;
    // Subtracts the window's position on screen; a window without SDL leaves the point unchanged.
    if (window->sdl) {
        int x = 0, y = 0;
        SDL_GetWindowPosition(window->sdl, &x, &y);
        point->x -= x;
        point->y -= y;
    }
    return TRUE;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
    if (!IsLive(window)) return FALSE;
    window->title = text ? text : "";
    if (window->sdl) SDL_SetWindowTitle(window->sdl, window->title.c_str());
    return TRUE;
}

// The earliest live window, whichever one has focus.
HWND GetActiveWindow() { return FirstWindow(); }

HMODULE GetModuleHandleA(LPCSTR) { return &moduleInstance; }
HICON LoadIconA(HINSTANCE, LPCSTR) { return &appIcon; }
HCURSOR LoadCursorA(HINSTANCE, LPCSTR) { return &arrowCursor; }
HGDIOBJ GetStockObject(int) { return &blackBrush; }

int ShowCursor(BOOL show) {
    cursorCount += show ? 1 : -1;
    // ShowCursor(FALSE) from 0 gives -1 and hides the cursor; ShowCursor(TRUE) then gives 0 and
    // shows it again.
    if (videoState == 1) SDL_ShowCursor(cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return cursorCount;
}

// Each call first feeds any due script events and pumps. It then returns, in order of priority:
// the first queued message that passes the filters, the quit, then a pending paint.
BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (!msg) return FALSE;
    // Scripted events enter here, at the top of a pass of the message loop,
    // so the frame that follows polls the input devices after them.
    win32::FeedScriptedInput();
    win32::PumpEvents();
    auto& q = Queue();
    for (auto it = q.begin(); it != q.end(); ++it) {
        if (window && it->hwnd != window) continue;
        // A range of 0 to 0 lets every message through.
        if ((filterMin || filterMax) && (it->message < filterMin || it->message > filterMax)) continue;
        *msg = *it;
        // The function returns straight after erase, so the invalid iterator is never used.
        if (removeFlags & PM_REMOVE) q.erase(it);
        return TRUE;
    }
    // The quit message comes once the posted messages are gone; paint
    // messages only when nothing else is waiting, as on the original.
    if (quitPosted && !window) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(quitCode);
        if (removeFlags & PM_REMOVE) quitPosted = false;
        return TRUE;
    }
    // A paint is never removed from any queue, even with PM_REMOVE; it comes back on every call
    // until the window is validated or hidden.
    for (auto* w : Windows()) {
        if (w->destroyed || !w->needsPaint || !w->visible || (window && w != window)) continue;
        *msg = MSG{};
        msg->hwnd = w;
        msg->message = WM_PAINT;
        msg->time = timeGetTime();
        return TRUE;
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg) return FALSE;
    // Characters of printable keys come from SDL's text input; the control
    // characters that keys produce are made here.
    if (msg->message == WM_KEYDOWN) {
        switch (msg->wParam) {
        case VK_BACK: case VK_TAB: case VK_RETURN: case VK_ESCAPE: {
            WPARAM ch = msg->wParam == VK_RETURN ? 13 : msg->wParam;
            // The WM_CHAR goes to the back of the queue, after any messages already waiting.
            Post(msg->hwnd, WM_CHAR, ch, msg->lParam);
            return TRUE;
        }
        default: break;
        }
    }
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    // Messages for no window or a dead window, WM_QUIT among them, reach no procedure and return
    // 0.
    if (!msg || !IsLive(msg->hwnd)) return 0;
    return msg->hwnd->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
    switch (message) {
    // Closing destroys the window but does not post a quit; the game's WM_DESTROY handling must
    // call PostQuitMessage.
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_PAINT: ValidateRect(window, nullptr); return 0;
    default: return 0;
    }
}

// Calls the procedure directly, ahead of anything queued; a dead window gets 0.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsLive(window)) return 0;
    return window->proc(window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages from other threads go to the inbox without a liveness check. PumpEvents checks the
    // window when it moves them into the queue.
    if (std::this_thread::get_id() != programThread) {
        MSG msg{};
        msg.hwnd = window;
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        std::lock_guard<std::mutex> lock(inboxMutex);
        inbox.push_back(msg);
        return TRUE;
    }
    // A null window is allowed here; the message is returned to callers that do not filter by
    // window.
    if (window && !IsLive(window)) return FALSE;
    Post(window, message, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    quitPosted = true;
    // A zero from the game is replaced by the code of a platform close: RequestClose(3) followed
    // by PostQuitMessage(0) gives WM_QUIT with wParam 3.
    quitCode = exitCode != 0 ? exitCode : closeExitCode;
}

// COM setup always succeeds and does nothing.
HRESULT CoInitialize(LPVOID) { return S_OK; }
void CoUninitialize() {}
