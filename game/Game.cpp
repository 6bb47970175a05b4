#include "game/Game.h"

#include "framework/FileIO.h"
#include "framework/FileIterator.h"
#include "framework/InitMgr.h"
#include "framework/Log.h"
#include "framework/Startup.h"
#include "framework/StringUtil.h"
#include "framework/Timer.h"
#include "platform/win32/FileSystem.h"
#include "game/FigureShowcase.h"
#include "game/TerrainShowcase.h"
#include "game/Random.h"
#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"

namespace {
const char* const kTitle = "Brackenfold";
}

Game::Game() : zuApp(kTitle, kTitle) {}

Game::~Game() = default;

bool Game::Init(const char*) {
    zuTimer(zuTimerCommand::Reset);
    zuTimer(zuTimerCommand::GetElapsedTime);

    zuFileIO::GetInstance()->SetInstallInfo("SOFTWARE\\Veldrin\\Game", "INSTALLTYPE", "FULLINSTALLPATH",
                                            "MINIMALINSTALLPATH", "", false, false);

    g_Log.Open("Game_log.html");
    zuLogScope scope("Game::Init");
    g_Log.Log("Game Version %s Starting up in Release Mode.", "1.1.76.0");

    SetupGraphicsManager();
    DetectShaderSupport();
    if (GUIManager* gui = GUIManager::GetInstance()) {
        if (m_GraphicsManager && zuGraphicsManager::GetDevice()) {
            gui->Init();
            // From here on the game's message boxes and tooltips are its own
            // windows; failures before this use the system's box.
            gui->CreateMessageBox("UI/qor_messagebox.zub");
            gui->CreateTooltipWindow("UI/qor_tooltip.zub");
        }
        gui->SetModalCallback([this] { return PumpMessagesOnce(); });
    }

    zuFileIO::GetInstance()->AddSearchPath("ui");
    zuFileIO::GetInstance()->AddSearchPath("ui/common");
    zuFileIO::GetInstance()->AddSearchPath("resources");

    SetActivationCallback([this](bool paused) { SetAppPauseState(paused); });
    zuTimer(zuTimerCommand::Reset);

    g_Log.Log("Initializing random seeds.");
    SeedRandom(GetTickCount());
    SeedRandom(GetTickCount());

    g_Log.Log("Caching XML data.");
    if (zuInitMgr::GetInstance()->LoadFolder("InitData"))
        g_Log.Log("Successfully cached XML data.");
    else
        g_Log.Log("Failed to cache XML data!");

    // Something to look at while the rest of the game is being built.
    TerrainShowcase::Show();
    FigureShowcase::Show();
    return true;
}

bool Game::Update() {
    float elapsed = zuTimer(zuTimerCommand::GetElapsedTime);
    if (elapsed > 1.0f) elapsed = 0.1f;
    if (m_Quit && !m_ShutDown) {
        Shutdown();
        return true;
    }
    // A lost or just reset device skips the rest of the frame.
    if (m_GraphicsManager && m_GraphicsManager->CheckDevice() != D3D_OK) return true;
    if (GUIManager* gui = GUIManager::GetInstance()) gui->Update(elapsed);
    if (m_GraphicsManager) m_GraphicsManager->Update(elapsed);
    g_Log.Update(elapsed);
    Render();
    return true;
}

bool Game::Render() {
    if (m_GraphicsManager) m_GraphicsManager->Render(true, false);
    return true;
}

bool Game::SetupGraphicsManager() {
    zuLogScope scope("Game::SetupGraphicsManager");
    m_GraphicsManager = new zuGraphicsManager();
    if (!m_GraphicsManager->Initialize(GetHWnd(), "Game.cfg", nullptr, false)) {
        g_Log.Log(0x501, "Unable to initialize graphics engine.");
        MessageBoxA(nullptr, "Unable to Initialize Graphics Engine", GetName().c_str(), MB_OK);
        return false;
    }
    for (zuFileIterator it("ui/fonts/*.zuff", 0), end; it != end; ++it) {
        const std::string file = *it;
        const size_t dot = ToLower(file).rfind(".zuff");
        m_GraphicsManager->LoadFont(("ui/fonts/" + file).c_str(), file.substr(0, dot).c_str(), 0);
    }
    zuGraphicsManager::SetClearColor(D3DCOLOR_ARGB(255, 0, 0, 0));
    return true;
}

bool Game::KeyEvent(unsigned char key, bool isKeyDown, bool shift, bool alt, bool ctrl) {
    zuLogScope scope("Game::KeyEvent");
    const guiMsgKey message(key, isKeyDown ? 1 : 0, shift ? 1 : 0, alt ? 1 : 0, ctrl ? 1 : 0);
    if (key == VK_F9 && isKeyDown) {
        g_Log.Log("Taking a screen shot.");
        CreateDirectoryA("ScreenShots", nullptr);
        if (m_GraphicsManager) {
            m_GraphicsManager->Update(0.0f);
            m_GraphicsManager->SaveScreenshot(GetHWnd(), "ScreenShots\\screenshot", false);
        }
        return true;
    }
    if (key == VK_F3 && isKeyDown) {
        TerrainShowcase::CycleDebugDisplay();
        return true;
    }
    if (GUIManager* gui = GUIManager::GetInstance()) gui->OnKeyEvent(message);
    return true;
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

bool Game::Shutdown() {
    if (m_ShutDown) return true;
    m_ShutDown = true;
    zuLogScope scope("Game::Shutdown");
    zuInitMgr::GetInstance()->Clear();
    delete m_GraphicsManager;
    m_GraphicsManager = nullptr;
    return zuApp::Shutdown();
}

void Game::SetMessageText(const char*) {}

void Game::DetectShaderSupport() {
    m_PixelShaderLevel = PS_NONE;
    m_VertexShaderLevel = VS_NONE;
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    if (!device) return;
    D3DCAPS9 caps;
    device->GetDeviceCaps(&caps);
    // Versions compare by their low 16 bits: major in the high byte.
    DWORD ps = caps.PixelShaderVersion & 0xFFFF, vs = caps.VertexShaderVersion & 0xFFFF;
    if (ps >= 0x0101) m_PixelShaderLevel = PS_11;
    if (ps >= 0x0104) m_PixelShaderLevel = PS_14;
    if (ps >= 0x0200) m_PixelShaderLevel = PS_20;
    if (vs >= 0x0101) m_VertexShaderLevel = VS_11;
    if (vs >= 0x0104) m_VertexShaderLevel = VS_14;
    if (vs >= 0x0200) m_VertexShaderLevel = VS_20;
}

bool Game::SetAppPauseState(bool paused) {
    zuLogScope scope("Game::SetAppPauseState");
    g_Log.Log("Setting pause state to '%s'.", paused ? "paused" : "");
    m_Paused = paused;
    zuTimer(zuTimerCommand::GetElapsedTime);
    return true;
}

bool Game::PumpMessagesOnce() {
    MSG msg{};
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Leave the quit for the main loop to see, and end a modal wait
            // (which would otherwise read the same quit forever).
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        RouteKeyMessage(msg);
    }
    // One frame, so the screen goes on while a dialog waits.
    float elapsed = zuTimer(zuTimerCommand::GetElapsedTime);
    if (elapsed > 1.0f) elapsed = 0.1f;
    if (m_GraphicsManager && m_GraphicsManager->CheckDevice() != D3D_OK) return true;
    if (GUIManager* gui = GUIManager::GetInstance()) gui->Update(elapsed);
    if (m_GraphicsManager) m_GraphicsManager->Update(elapsed);
    g_Log.Update(elapsed);
    Render();
    return true;
}
