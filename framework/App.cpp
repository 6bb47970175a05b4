/*
 * Default bodies for the application base class: the per-frame and input hooks do nothing and
 * report success, and Shutdown asks the thread's message loop to quit. Window messages go to
 * whatever handlers were registered for them, falling back to the default window procedure.
 */
#include "framework/App.h"

zuApp::zuApp(std::string name, std::string windowClassName)
    : m_Name(std::move(name)), m_WindowClassName(std::move(windowClassName)) {}

zuApp::~zuApp() = default;

bool zuApp::Init(const char*) { return true; }
bool zuApp::Update() { return true; }
bool zuApp::Render() { return true; }
bool zuApp::KeyEvent(unsigned char, bool, bool, bool, bool) { return true; }
bool zuApp::MouseEvent(int, int, int, int) { return true; }

bool zuApp::Shutdown() {
    // Posts a quit message with exit code 0 to the calling thread's queue, which ends a standard
    // message loop that reads it.
    PostQuitMessage(0);
    return true;
}

void zuApp::SetMessageText(const char*) {}
void zuApp::Reserved(int) {}
void zuApp::DetectShaderSupport() {}

void zuApp::SetInactive(bool inactive) {
    m_Inactive = inactive;
    // The callback hears every call, even when the state did not change.
    if (m_ActivationCallback) m_ActivationCallback(m_Inactive);
}

void zuApp::SetActivationCallback(std::function<void(bool)> callback) {
    m_ActivationCallback = std::move(callback);
}

void zuApp::RegisterMessageHandler(std::function<void(WPARAM, LPARAM)> callback, UINT messageId) {
    m_MessageHandlers.push_back({std::move(callback), messageId});
}

LRESULT zuApp::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    bool handled = false;
    // Index loop: a handler may register another handler while it runs.
    for (size_t i = 0; i < m_MessageHandlers.size(); ++i) {
        if (m_MessageHandlers[i].message != message) continue;
        // The callback is copied because a registration made during the call may grow the vector
        // and move the stored entry.
        auto callback = m_MessageHandlers[i].callback;
        callback(wParam, lParam);
        handled = true;
    }
    // Every handler for the message runs, in registration order; if any ran, the message counts as
    // handled and 0 is returned.
    return handled ? 0 : DefWindowProcA(window, message, wParam, lParam);
}
