// Pause, world clean-up, the order queues' clearing and shutdown.
#include "game/Game.h"

#include "framework/InitMgr.h"
#include "framework/Log.h"
#include "framework/Timer.h"
#include "framework/input/InputMgr.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundWizard.h"
#include "game/HudPort.h"
#include "game/ScenarioManager.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Profiler.h"
#include "gui/GUIManager.h"
#include "people/Worker.h"
#include "game/InventoryObject.h"
#include "terrain/DraggableDecalManager.h"
#include "vehicles/VehicleStatManager.h"
#include "world/World.h"

bool Game::SetAppPauseState(bool paused) {
    zuLogScope scope("Game::SetAppPauseState");
    g_Log.Log("Setting pause state to '%s'.", paused ? "paused" : "off");
    m_Paused = paused;
    zuTimer(zuTimerCommand::GetElapsedTime);
    // The clips' pause is the process's: a resume after the world has gone
    // (a summary's continue deletes it first) must still reach it, or every
    // clip of the next game stands still.
    if (zuWorld* world = GetWorld())
        world->SetPaused(paused);
    else
        zuPauseFlag(paused ? 1 : 0);
    return true;
}

void Game::CleanupWorld() {
    zuLogScope scope("Game::CleanupWorld");
    zuWorld* world = GetWorld();
    if (!world) {
        g_Log.Log("No world to cleanup!");
        return;
    }
    g_Log.Log("Detaching camera targets.");
    if (zuCamera* camera = world->GetCamera()) camera->StopFollowingAfter(0.0f);
    g_Log.Log("Cleaning up all worker tasks.");
    for (Worker* worker : m_Workers)
        if (worker) worker->ClearTasks();
    m_Workers.clear();
    delete world;
    SetWorld(nullptr);
    g_Log.Log("World cleanup complete.");
}

bool Game::ClearOrderQueues() {
    m_EquipmentStopwatch.Reset();
    m_EmployeeStopwatch.Reset();
    if (HudPort* hud = GetHudPort()) {
        hud->SetEquipmentMeter(0.0f);
        hud->SetEmployeeMeter(0.0f);
    }
    DiscardOrderQueues();
    return true;
}

bool Game::Shutdown() {
    zuLogScope scope("Game::Shutdown");
    m_ShutDown = true;
    DiscardOrderQueues();

    // The workers' tasks end while everything they point at still stands.
    if (GetWorld()) CleanupWorld();

    // The bindings need the input manager and the graphics sections the
    // graphics manager: a second pass, after they are gone, skips them.
    if (m_InputManager) SaveInputBindings();
    if (m_GraphicsManager) SaveAllSettings();

    GUIManager* gui = GUIManager::GetInstance();
    if (gui) gui->SetShowTooltips(false);

    if (SoundWizard* wizard = SoundWizard::GetInstance()) wizard->ReleaseAll();
    if (m_SoundManager) m_SoundManager->Shutdown();

    if (zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance()) decals->Clear();
    if (gui) gui->ClearMouseState();
    if (zuInitMgr* init = zuInitMgr::GetInstance()) init->Clear();
    if (VehicleStatManager* vehicles = VehicleStatManager::GetInstance()) vehicles->Clear();
    if (ScenarioManager* scenarios = ScenarioManager::GetInstance()) scenarios->FreeAll();

    if (m_SoundManager) {
        zuSoundManager::DestroyInstance();
        m_SoundManager = nullptr;
    }
    delete m_InputManager;
    m_InputManager = nullptr;
    // The windows, the HUD among them, go with the graphics manager.
    SetHudWindow(nullptr);
    ReleaseNextSplash();
    delete m_GraphicsManager;
    m_GraphicsManager = nullptr;
    m_Profiler.reset();

    return zuApp::Shutdown();
}
