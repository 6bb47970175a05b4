/*
 * Registers and creates the 800 by 600 game window, then runs a loop that dispatches each queued
 * message and calls the application's Update only when the queue is empty. After dispatch, each
 * message also passes through RouteKeyMessage, which keeps the shift, ctrl and alt flags and
 * forwards routed keys to the application. The window procedure handles activation, painting and
 * shutdown, and swallows mouse and character messages. The application instance must already
 * exist, because registration asks it for the window class name.
 */
#include "framework/Startup.h"

#include "framework/App.h"

namespace zuStartup {
unsigned char shift = 0, ctrl = 0, alt = 0;
}

using zuStartup::alt;
using zuStartup::ctrl;
using zuStartup::shift;

namespace {

// Return too: the dialogs answer it with their default button.
bool IsRoutedKey(WPARAM key) {
    // In the Win32 virtual-key table these ranges are the function keys F1 to F24 and the block
    // from page up to help, which holds the arrows, insert and delete.
    return (key >= 0x70 && key <= 0x87) || (key >= 0x21 && key <= 0x2F) || key == VK_ESCAPE ||
           key == VK_BACK || key == VK_TAB || key == VK_RETURN;
}

void SendKey(WPARAM key, bool down) {
    if (zuApp* app = zuApp::GetInstance())
        app->KeyEvent(static_cast<unsigned char>(key & 0xFF), down, shift, alt, ctrl);
}

}  // namespace

void RouteKeyMessage(const MSG& msg) {
    const WPARAM key = msg.wParam;
    switch (msg.message) {
    case WM_CHAR:
        // Printable characters reach the application as key-up events, while routed keys arrive as
        // key-down events from the key-down messages.
        if (key >= 32 && key <= 127) SendKey(key, false);
        break;
    // While alt is held, key presses arrive as system keys, so the modifiers and routed keys are
    // handled here as well.
    case WM_SYSKEYDOWN:
        if (key == VK_SHIFT) shift = 1;
        if (key == VK_CONTROL) ctrl = 1;
        if (key == VK_MENU) alt = 1;
        if (IsRoutedKey(key)) SendKey(key, true);
        break;
    case WM_SYSKEYUP:
        if (key == VK_MENU) alt = 0;
        break;
    case WM_KEYDOWN:
        if (key == VK_CONTROL) ctrl = 1;
        if (key == VK_SHIFT) shift = 1;
        if (IsRoutedKey(key)) SendKey(key, true);
        break;
    case WM_KEYUP:
        if (key == VK_CONTROL) ctrl = 0;
        if (key == VK_SHIFT) shift = 0;
        if (key == VK_MENU) alt = 0;
        break;
    case WM_PAINT:
        // Every paint message clears all three flags, so a held modifier stays set only until the
        // next paint.
        shift = ctrl = alt = 0;
        break;
    default:
        break;
    }
}

void RegisterAppWindowClass(HINSTANCE instance) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(WNDCLASSEXA);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = AppWindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(101));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = zuApp::GetInstance()->GetWindowClassName().c_str();
    RegisterClassExA(&wc);
}

bool CreateAppWindow(HINSTANCE instance, int showCommand) {
    zuApp* app = zuApp::GetInstance();
    app->SetHInstance(instance);
    CoInitialize(nullptr);
    HWND window = CreateWindowExA(0, app->GetWindowClassName().c_str(), app->GetName().c_str(), 0,
                                  CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr, nullptr, instance, nullptr);
    if (!window) return false;
    RECT rect{0, 0, 800, 600};
    // Grows the rectangle by the frame of style 0; moving the window to its possibly negative left
    // and top puts the 800 by 600 client area at the screen origin.
    AdjustWindowRectEx(&rect, 0, FALSE, 0);
    MoveWindow(window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    // The handle is stored before the window is shown, so that the paint and
    // activation messages of showing it reach an application that knows it.
    app->SetHWnd(window);
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    return true;
}

LRESULT AppWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    zuApp* app = zuApp::GetInstance();
    if (!app) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_DESTROY:
        app->Shutdown();
        CoUninitialize();
        return 0;
    case WM_ACTIVATE:
        // A minimized window (nonzero high word) counts as inactive, just like a deactivated one.
        app->SetInactive(HIWORD(wParam) != 0 || LOWORD(wParam) == WA_INACTIVE);
        return 0;
    case WM_PAINT:
        app->Render();
        // Validating the whole client area stops Windows from sending WM_PAINT again for the same
        // region.
        ValidateRect(app->GetHWnd(), nullptr);
        return 0;
    // The pointer reaches the game through the input devices' actions, not
    // through window messages.
    case WM_MOUSEMOVE:
    case WM_CHAR:
    case WM_COMMAND:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return 0;
    default:
        return app->HandleMessage(window, message, wParam, lParam);
    }
}

int zuStartup::WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
    RegisterAppWindowClass(instance);
    if (!CreateAppWindow(instance, showCommand)) return 0;

    zuApp* app = zuApp::GetInstance();
    if (!app->Init(commandLine)) {
        MessageBoxA(app->GetHWnd(),
                    "[zuStartup::WinMain] : Initialization Failure.\n\nPress OK to terminate application.",
                    "Application Error", MB_OK);
        // The loop still runs until it takes the WM_QUIT message, whose wParam of 1 becomes the
        // return value.
        PostQuitMessage(1);
    }

    ShowCursor(FALSE);
    MSG msg{};
    while (msg.message != WM_QUIT) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            RouteKeyMessage(msg);
        } else {
            app->Update();
        }
    }
    ShowCursor(TRUE);
    return static_cast<int>(msg.wParam);
}
