#include "game/Game.h"

#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "framework/Log.h"
#include "framework/Startup.h"
#include "framework/Timer.h"
#include "game/Random.h"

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

    DetectShaderSupport();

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
    return true;
}

bool Game::Update() {
    float elapsed = zuTimer(zuTimerCommand::GetElapsedTime);
    if (elapsed > 1.0f) elapsed = 0.1f;
    if (m_Quit && !m_ShutDown) {
        Shutdown();
        return true;
    }
    g_Log.Update(elapsed);
    Render();
    return true;
}

bool Game::Render() { return true; }

bool Game::KeyEvent(unsigned char, bool, bool, bool, bool) { return true; }

bool Game::MouseEvent(int, int, int, int) { return true; }

bool Game::Shutdown() {
    if (m_ShutDown) return true;
    m_ShutDown = true;
    zuLogScope scope("Game::Shutdown");
    zuInitMgr::GetInstance()->Clear();
    return zuApp::Shutdown();
}

void Game::SetMessageText(const char*) {}

void Game::DetectShaderSupport() {}

bool Game::SetAppPauseState(bool paused) {
    zuLogScope scope("Game::SetAppPauseState");
    g_Log.Log("Setting pause state to '%s'.", paused ? "paused" : "");
    m_Paused = paused;
    zuTimer(zuTimerCommand::GetElapsedTime);
    return true;
}

void Game::PumpMessagesOnce() {
    MSG msg{};
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Leave the quit for the main loop to see.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        RouteKeyMessage(msg);
    }
}
