// One frame of the game, the modal pump, keys and the input actions.
#include "game/Game.h"

#include "framework/Log.h"
#include "framework/Startup.h"
#include "framework/Timer.h"
#include "framework/input/InputMgr.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundWizard.h"
#include "game/FinanceManager.h"
#include "game/HudPort.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Profiler.h"
#include "gui/GUIManager.h"
#include "gui/Window.h"
#include "platform/win32/FileSystem.h"
#include "terrain/QuadTree.h"
#include "world/World.h"

namespace {

// The input actions the frame reads.
enum {
    ACTION_POINTER_X = 0,
    ACTION_POINTER_Y = 1,
    ACTION_WHEEL = 2,
    ACTION_GUI_BUTTON_0 = 3,
    ACTION_DEBUG_DISPLAY = 10,
    ACTION_QUADTREE_DRAWING = 11,
    ACTION_QUADTREE_FLAGS = 12,
};

// Delivery clocks measure whole seconds of application time times the
// game speed.
int DeliveryElapsed(const zuStopwatch& stopwatch, int gameSpeed) {
    return stopwatch.GetElapsedWholeSeconds() * gameSpeed;
}

}  // namespace

bool Game::Update() {
    zuLogScope scope("Game::Update");
    if (m_CloseDeferred) {
        m_CloseDeferred = false;
        PostMessageA(GetHWnd(), WM_CLOSE, 0, 0);
        return true;
    }
    // A quit that a modal wait took waits for that window to close.
    if (m_QuitDeferred && !(GUIManager::GetInstance() && GUIManager::GetInstance()->HasModalWindow())) {
        m_QuitDeferred = false;
        PostQuitMessage(m_DeferredQuitCode);
        return true;
    }
    const float frameTime = CorrectFrameTime(zuTimer(zuTimerCommand::GetElapsedTime));
    if (m_SplashStage != SPLASH_FINISHED) UpdateSplash(frameTime);
    // A lost or just reset device skips the rest of the frame, the quit
    // request included.
    if (m_GraphicsManager && m_GraphicsManager->CheckDevice() != 0) return true;

    BeginProfileSection("Main Game Loop");
    if (m_QuitRequested) {
        g_Log.Log("Quit Requested. Shutting Down.");
        Shutdown();
        EndProfileSection("Main Game Loop");
        return true;
    }

    BeginProfileSection("ProcessInput");
    if (m_InputManager) m_InputManager->UpdateDevices();
    ProcessInput(frameTime);
    EndProfileSection("ProcessInput");

    UpdateHUD();

    BeginProfileSection("Sound::Update");
    if (m_SoundManager) m_SoundManager->Update();
    if (SoundWizard* wizard = SoundWizard::GetInstance()) wizard->Update(frameTime);
    EndProfileSection("Sound::Update");

    BeginProfileSection("GUIManager::Update");
    if (GUIManager* gui = GUIManager::GetInstance()) gui->Update(frameTime);
    EndProfileSection("GUIManager::Update");

    BeginProfileSection("GraphicsManager::Update");
    if (m_GraphicsManager) m_GraphicsManager->Update(frameTime);
    EndProfileSection("GraphicsManager::Update");

    BeginProfileSection("Log::Update");
    g_Log.Update(frameTime);
    EndProfileSection("Log::Update");

    Render();
    EndProfileSection("Main Game Loop");
    return true;
}

bool Game::Render() {
    BeginProfileSection("GraphicsManager::Render");
    if (m_GraphicsManager) m_GraphicsManager->Render(true, false);
    EndProfileSection("GraphicsManager::Render");
    return true;
}

bool Game::RenderOneFrame() {
    if (GUIManager* gui = GUIManager::GetInstance()) gui->Update(0.1f);
    if (m_GraphicsManager) m_GraphicsManager->Update(0.1f);
    return Render();
}

bool Game::PumpMessagesOnce() {
    // A wait may run inside a frame (a random event's window shows from the
    // world's update): closing the game's window then would shut the game
    // down under that frame. The close ends every wait and goes back to the
    // main loop with the next frame.
    if (m_CloseDeferred) return false;
    // Every message waiting goes before the frame, as in the main loop: keys
    // typed faster than one a frame would otherwise fall behind the pointer,
    // whose clicks the input devices read each frame, and a click that
    // closes the window would leave them behind.
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_CLOSE && msg.hwnd == GetHWnd() && !m_ShutDown) {
            m_CloseDeferred = true;
            return false;
        }
        if (msg.message == WM_QUIT) {
            if (m_ShutDown) {
                // Nothing is left to answer the window with: end the wait and
                // leave the quit for the main loop.
                PostQuitMessage(static_cast<int>(msg.wParam));
                return false;
            }
            // Kept until the modal window has closed; the main loop then
            // quits (Game::Update posts it again).
            m_QuitDeferred = true;
            m_DeferredQuitCode = static_cast<int>(msg.wParam);
        } else {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            RouteKeyMessage(msg);
        }
    }
    const float frameTime = CorrectFrameTime(zuTimer(zuTimerCommand::GetElapsedTime));
    if (m_GraphicsManager && m_GraphicsManager->CheckDevice() != 0) return !m_ShutDown;
    if (m_InputManager) m_InputManager->UpdateDevices();
    ProcessInput(frameTime);
    if (m_SoundManager) m_SoundManager->Update();
    if (SoundWizard* wizard = SoundWizard::GetInstance()) wizard->Update(frameTime);
    if (GUIManager* gui = GUIManager::GetInstance()) gui->Update(frameTime);
    if (m_GraphicsManager) m_GraphicsManager->Update(frameTime);
    g_Log.Update(frameTime);
    Render();
    // A window destroyed during the wait can no longer be answered.
    return !m_ShutDown;
}

bool Game::KeyEvent(unsigned char key, bool isKeyDown, bool shift, bool alt, bool ctrl) {
    zuLogScope scope("Game::KeyEvent");
    const guiMsgKey message(key, isKeyDown ? 1 : 0, shift ? 1 : 0, alt ? 1 : 0, ctrl ? 1 : 0);
    if (key == VK_ESCAPE && m_SplashStage >= SPLASH_GAME && m_SplashStage != SPLASH_FINISHED) {
        g_Log.Log("Attempting to cancel a currently displayed splash screen.");
        EndSplash();
    }
    if (key == VK_F9 && isKeyDown) {
        g_Log.Log("Taking a screen shot.");
        CreateDirectoryA("ScreenShots", nullptr);
        if (m_GraphicsManager) {
            m_GraphicsManager->Update(0.0f);
            m_GraphicsManager->SaveScreenshot(GetHWnd(), "ScreenShots\\screenshot", false);
        }
        return true;
    }
    if (GUIManager* gui = GUIManager::GetInstance()) gui->OnKeyEvent(message);
    return true;
}

void Game::ProcessInput(float frameTime) {
    GUIManager* gui = GUIManager::GetInstance();
    zuInputMgr* input = m_InputManager;
    if (!input || !gui) return;

    // Pointer axes: a relative axis (a mouse) moves by what it moved; any
    // other axis (a stick held over) moves at a speed.
    for (int action = ACTION_POINTER_X; action <= ACTION_WHEEL; ++action) {
        int kind = 0;
        const int value = input->GetActionValue(action, &kind, 0);
        if (value == 0) continue;
        const float motion = kind == zuDevice::CONTROL_RELAXIS ? float(value) : float(value) * 0.01f * frameTime;
        guiMsgMouse message;
        message.Clear();
        message.SetMotion(action == ACTION_POINTER_X ? motion : 0.0f, action == ACTION_POINTER_Y ? motion : 0.0f,
                          action == ACTION_WHEEL ? motion : 0.0f);
        gui->OnMouseInput(message);
    }

    // Buttons: one message on each change, nothing while a button is held.
    for (int button = 0; button < 3; ++button) {
        const bool pressed = input->GetActionValue(ACTION_GUI_BUTTON_0 + button, nullptr, 0) > 0;
        if (pressed == m_MouseButtons[button]) continue;
        guiMsgMouse message;
        message.Clear();
        message.SetButton(button, pressed);
        gui->OnMouseInput(message);
        m_MouseButtons[button] = pressed;
    }

    zuWorld* world = GetWorld();
    if (!world) return;
    if (input->GetActionValue(ACTION_DEBUG_DISPLAY, nullptr, 0) > 0) world->CycleDebugDisplay();
    if (input->GetActionValue(ACTION_QUADTREE_DRAWING, nullptr, 0) > 0)
        if (zuQuadTree* tree = world->GetQuadTree()) tree->ToggleDebugDisplay();
    if (input->GetActionValue(ACTION_QUADTREE_FLAGS, nullptr, 0) > 0)
        if (zuQuadTree* tree = world->GetQuadTree()) tree->ToggleExtraDebugFlags();
}

bool Game::MouseEvent(int kind, int state, int value, int) {
    if (kind == 0) return false;
    if (kind > 6) return true;
    guiMsgMouse message;
    message.Clear();
    if (kind <= 3) {
        const float v = float(value);
        message.SetMotion(kind == 1 ? v : 0.0f, kind == 2 ? v : 0.0f, kind == 3 ? v : 0.0f);
    } else {
        message.SetButton(kind - 4, state != 0);
    }
    if (GUIManager* gui = GUIManager::GetInstance()) gui->OnMouseInput(message);
    return true;
}

void Game::UpdateDeliveryQueue(bool equipment) {
    zuStopwatch& stopwatch = equipment ? m_EquipmentStopwatch : m_EmployeeStopwatch;
    if (stopwatch.IsStopped()) return;
    HudPort* hud = GetHudPort();
    // Machines are delivered only while the HUD is there to show them.
    if (equipment && !m_HudWindow) return;
    const int elapsed = DeliveryElapsed(stopwatch, m_GameSpeed);
    const float deliveryTime = equipment ? m_EquipmentDeliveryTime : m_EmployeeDeliveryTime;
    if (deliveryTime < float(elapsed)) {
        if (equipment) DeliverEquipment();
        else DeliverEmployee();
    } else if (hud) {
        const float fraction = deliveryTime > 0.0f ? float(elapsed) / deliveryTime : 0.0f;
        if (equipment) hud->SetEquipmentMeter(fraction);
        else hud->SetEmployeeMeter(fraction);
    }
}

void Game::UpdateHUD() {
    if (!GetWorld()) return;
    zuLogScope scope("Game::UpdateHUD");
    UpdateDeliveryQueue(true);
    UpdateDeliveryQueue(false);
    HudPort* hud = GetHudPort();
    if (!hud) return;
    if (m_HudWindow->HasFocus()) hud->CheckHotKeys();
    // The money on screen follows the balance wherever the keyboard is.
    if (FinanceManager* finance = FinanceManager::GetInstance()) {
        const float balance = finance->GetBalance();
        if (balance != hud->GetLastBalance()) {
            hud->SetLastBalance(balance);
            hud->RefreshBalance();
        }
    }
    // Last: the leave deletes the world.
    hud->LeaveIfRequested();
}

// Sections are timed only while the profiler reports somewhere: every person
// opens four a frame, and reading the clock for nobody costs.
void Game::BeginProfileSection(const char* name) {
    if (name && m_Profiler && m_Profiler->IsShown()) m_Profiler->BeginSection(name);
}

void Game::EndProfileSection(const char* name) {
    if (name && m_Profiler && m_Profiler->IsShown()) m_Profiler->EndSection(name);
}
