#include "game/Game.h"
#include "game/GameWindowTable.h"

#include "framework/CrashHandler.h"
#include "framework/FileIO.h"
#include "framework/FileIterator.h"
#include "framework/InitMgr.h"
#include "framework/Log.h"
#include "framework/SafeFile.h"
#include "framework/StringUtil.h"
#include "framework/Timer.h"
#include "framework/input/InputMgr.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundWizard.h"
#include "framework/Random.h"
#include "game/ScenarioManager.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Profiler.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "people/NameGenerator.h"
#include "platform/d3d9/D3D9.h"
#include "game/InventoryObject.h"
#include "game/ScriptSigns.h"
#include "terrain/DraggableDecalManager.h"

#include <tinyxml.h>

namespace {
const char* const kTitle = "Brackenfold";
}

Game::Game() : zuApp(kTitle, kTitle), m_Profiler(std::make_unique<zuProfiler>()) {
    // A player may keep his saves on another disk through a link of his own.
    zuSafeFile::FollowLinkedFolders(GetPlayersFolder());
}

Game::~Game() {
    win32::SetScriptSignCheck({});
    if (m_InputManager) {
        delete m_InputManager;
        m_InputManager = nullptr;
    }
    DiscardOrderQueues();
}

bool Game::Init(const char*) {
    zuTimer(zuTimerCommand::Reset);
    zuTimer(zuTimerCommand::GetElapsedTime);
    auto advanceSplash = [this] { UpdateSplash(zuTimer(zuTimerCommand::GetElapsedTime)); };

    // Entity models draw no axes or bounds unless a debug display asks.
    zuFileIO::GetInstance()->SetInstallInfo("SOFTWARE\\Veldrin\\Game", "INSTALLTYPE", "FULLINSTALLPATH",
                                            "MINIMALINSTALLPATH", "", false, false);

    g_Log.Open("Game_log.html");
    zuLogScope scope("Game::Init");
    // A whole-game test's script waits on what the game shows.
    win32::SetScriptSignCheck([this](const std::string& sign) { return AnswerScriptSign(*this, sign); });
    g_Log.Log("Game Version %s Starting up in Release Mode.", "1.1.76.0");

    BuildDisplayModeList();
    // Without a device there is nothing to draw on: the player is told and
    // the game ends instead of running blind.
    if (!SetupGraphicsManager()) return false;
    DetectShaderSupport();

    if (!LoadSettings("Game.cfg")) g_Log.Log("Unable to load settings from configuration file.");

    if (zuCrashHandler* crash = zuCrashHandler::GetInstance()) {
        if (m_DebugLevel < 0) crash->Disable();
        else crash->SetLevel(m_DebugLevel);
    }
    g_Log.Log("Debug Level set to: %d.", m_DebugLevel);

    if (zuNameGenerator* names = zuNameGenerator::GetInstance()) names->Initialize("data/names");

    ShowSplash("ui/publisher_splash.bmp", 512, 512);
    m_SplashStage = SPLASH_PUBLISHER;

    m_SoundManager = zuSoundManager::GetInstance();
    if (!m_SoundManager || !m_SoundManager->Initialize(GetHWnd()))
        g_Log.Log("Unable to Initialize Sound Engine - Continuing Application.");

    m_NextGrooveCallback = [this] { ChooseNextGroove(); };
    advanceSplash();

    SetupInputManager();
    advanceSplash();

    SoundWizard* wizard = SoundWizard::GetInstance();
    if (wizard) wizard->SetSoundManager(m_SoundManager, true);
    // The clips become sounds only once the sound layer has its manager.
    const int voiceovers = m_Voiceovers.LoadFolder("resources/sounds/voiceovers");
    g_Log.Log("Loaded %d sounds from the generic voiceovers directory.", voiceovers);
    SetSoundVolume(m_SoundVolume);
    SetMusicVolume(m_MusicVolume);

    if (zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance()) {
        decals->RemoveGroup(1);
        decals->RemoveGroup(2);
        decals->RemoveGroup(3);
    }
    advanceSplash();

    ApplyVolumes();

    GUIManager* gui = GUIManager::GetInstance();
    gui->Init();
    gui->SetModalCallback([this] { return PumpMessagesOnce(); });
    gui->ShowCursor(false);
    advanceSplash();

    gui->ClampCursor();
    advanceSplash();

    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    ScreenToClient(GetHWnd(), &cursor);
    gui->SetCursorPosition(cursor.x, cursor.y);

    zuFileIO::GetInstance()->AddSearchPath("ui");
    zuFileIO::GetInstance()->AddSearchPath("ui/common");
    zuFileIO::GetInstance()->AddSearchPath("resources");

    // The question box and the tip window first: every window after them may
    // ask or show one.
    for (const char* toolkitWindow : {"message box", "tooltip window"})
        if (const GameWindowRow* row = FindGameWindowRow(toolkitWindow)) gui->AddWindow(row->make(row->layoutFile));

    const GameWindowRow* menuRow = FindGameWindowRow("main menu");
    guiWindow* mainMenu = menuRow ? menuRow->make(menuRow->layoutFile) : new guiWindow("ui/qor_main.zub");
    gui->AddWindow(mainMenu);
    gui->CloseWindow(mainMenu, 1);
    // A main menu file that cannot be read would leave the player an empty
    // screen with no way on: the player is told and the game ends.
    if (mainMenu->GetChildCount() == 0 && !zuFileIO::GetInstance()->FindFile("ui/qor_main.zub").empty()) {
        g_Log.Log("Unable to read the main menu layout 'ui/qor_main.zub'. Shutting down.");
        MessageBoxA(GetHWnd(), "Unable to load the main menu (ui/qor_main.zub). The game will close.",
                    GetName().c_str(), MB_OK);
        RequestQuit();
    }

    if (const GameWindowRow* console = FindGameWindowRow("debug window")) {
        m_DebugWindow = console->make(console->layoutFile);
        gui->AddWindow(m_DebugWindow);
        if (guiLayer* layer = m_DebugWindow->GetGuiLayer()) layer->SetRenderOrder(75);
    }
    if (const GameWindowRow* profiler = FindGameWindowRow("profiler window")) {
        m_ProfilerWindow = profiler->make(profiler->layoutFile);
        gui->AddWindow(m_ProfilerWindow);
    }
    advanceSplash();

    SetActivationCallback([this](bool inactive) { SetAppPauseState(inactive); });
    gui->ShowCursor(true);
    zuTimer(zuTimerCommand::Reset);

    g_Log.Log("Initializing random seeds.");
    SeedRandom(GetTickCount());
    SeedRandom(GetTickCount());

    g_Log.Log("Caching XML data.");
    if (zuInitMgr::GetInstance()->LoadFolder("InitData"))
        g_Log.Log("Successfully cached XML data.");
    else
        g_Log.Log("Failed to cache XML data!");

    if (zuInitData* journeyman = zuInitMgr::GetInstance()->GetInitData("Entity", "Journeyman")) {
        float cost = 0.0f;
        if (zuFileIO::ReadFloatChild("costPerDay", journeyman->data, cost)) m_LaborCostPerDay = cost;
    }
    advanceSplash();

    g_Log.Log("Initialzing Scenario Manager.");
    const int scenarios = ScenarioManager::GetInstance() ? ScenarioManager::GetInstance()->LoadAll() : 0;
    g_Log.Log("%d scenarios were found and loaded.", scenarios);

    g_Log.Log("Preloading windows...");
    CreateWindows();
    g_Log.Log("Done preloading windows.");

    // The game's picture follows the publisher's the moment its time is up:
    // it is read now, while the publisher's is still on screen, so that the
    // change (and Escape's way to the main menu after it) waits on no file.
    PreloadNextSplash();
    // The publisher's splash stays until it has had its time on screen.
    while (m_SplashStage < SPLASH_GAME) advanceSplash();

    if (wizard && !wizard->IsMusicMuted()) {
        g_Log.Log("Playing Theme music.");
        LoadGroove("Resources/Sounds/Music/theme/theme.xml");
        wizard->StartMusic();
    }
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

void Game::BuildDisplayModeList() {
    m_DisplayModes.clear();
    static const int sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1024}, {1600, 1200}};
    for (const auto& size : sizes)
        for (int depth : {16, 24, 32}) m_DisplayModes.emplace_back(size[0], size[1], depth);
}

DisplayMode Game::GetDisplayMode(const D3DDISPLAYMODE& mode) {
    return DisplayMode(static_cast<int>(mode.Width), static_cast<int>(mode.Height),
                       zuGraphicsManager::GetFormatBitCount(mode.Format));
}

void Game::SetMessageText(const char* text) {
    if (m_DebugWindow) SetConsoleText(m_DebugWindow, text ? text : "");
}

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
