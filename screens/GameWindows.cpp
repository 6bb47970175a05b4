#include "screens/GameWindows.h"

#include "framework/Log.h"
#include "game/Game.h"
#include "game/AppWorld.h"
#include "game/GameCamera.h"
#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/TextBox.h"
#include "game/FinanceManager.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/Terrain.h"
#include "screens/InventoryObject.h"

#include <cstdarg>
#include <cstdio>

MainWindow::MainWindow(const std::string& layoutFile) : GameLayoutWindow(layoutFile) {
    guiButton* quit = nullptr;
    if (FindChild("quit button", &quit)) {
        quit->SetOnClick([](bool) {
            Game::GetInstance()->RequestQuit();
            return true;
        });
    }
    guiButton* freePlay = nullptr;
    if (FindChild("free play button", &freePlay)) freePlay->SetOnClick([this](bool) { return StartSampleSite(); });
}

bool MainWindow::StartSampleSite() {
    static const char* const kSite = "resources/worlds/samplesite.xml";
    Game* game = Game::GetInstance();
    GUIManager* gui = GUIManager::GetInstance();
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    GameHudWindow* hud = dynamic_cast<GameHudWindow*>(game->GetHudWindow());
    if (!graphics || !hud) return false;
    if (game->GetWorld()) hud->ActivateWorld(false, false);

    game->ShowLoadingDialog(true);
    AppWorld* world = new AppWorld();
    zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance();
    if (decals) decals->SetWorld(world);
    world->ResetPathManager();
    world->LoadFile(kSite, false);
    game->ShowLoadingDialog(false);
    if (!world->GetTerrain() || world->GetTerrain()->GetVertexCount() == 0) {
        if (decals && decals->GetWorld() == world) decals->SetWorld(nullptr);
        delete world;
        gui->MessageBox("<text font bar16m color 1 1 1 1>The sample site could not be loaded.", "Free Play", 1, 1);
        return false;
    }
    game->SetWorld(world);
    game->SetGameType(GAMETYPE_FREEPLAY);
    world->InitializeEntities();
    graphics->AddTopLevelObject(world, true);
    hud->ActivateWorld(true, true);
    gui->SwitchWindows(hud, this, 1, false);
    return true;
}

void GameHudWindow::SetupWidgets() {
    guiButton* clock = nullptr;
    if (FindChild("ClockBtn", &clock)) clock->SetOnClick([this](bool) { return OnClockClicked(); });
}

bool GameHudWindow::OnClockClicked() {
    int speed = Game::GetInstance()->GetGameSpeed();
    if (speed == 1) speed = 3;
    else if (speed == 3) speed = 5;
    else if (speed == 5) speed = 1;
    return SetTimeMultiplier(speed);
}

bool GameHudWindow::SetTimeMultiplier(int speed) {
    guiTextBox* caption = nullptr;
    if (FindChild("clock_caption", &caption)) {
        caption->SetText("x" + std::to_string(speed), 0);
        caption->SetVisible(true);
    }
    Game::GetInstance()->SetGameSpeed(speed);
    return true;
}

void GameHudWindow::UpdateTime(int force) {
    AppWorld* world = dynamic_cast<AppWorld*>(m_World);
    if (!world) return;
    const int day = world->GetDayNumber();
    if (!force && day == m_ShownDay) return;
    m_ShownDay = day;
    guiTextBox* text = nullptr;
    if (FindChild("Day", &text)) text->SetText("Day " + std::to_string(day), 0);
}

void GameHudWindow::CheckDailyBudget() {
    AppWorld* world = dynamic_cast<AppWorld*>(m_World);
    FinanceManager* finance = FinanceManager::GetInstance();
    if (!world || !finance) return;
    g_Log.Log("Day %d begins with a balance of %s.", world->GetDayNumber(),
              Game::FormatMoney(finance->GetBalance()).c_str());
}

void GameHudWindow::ActivateWorld(bool activate, bool) {
    Game* game = Game::GetInstance();
    if (!activate) {
        m_World = nullptr;
        ForgetWorldStructures();
        zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance();
        if (decals && decals->GetWorld() == game->GetWorld()) decals->SetWorld(nullptr);
        game->CleanupWorld();
        game->ClearOrderQueues();
        return;
    }
    m_World = game->GetWorld();
    m_ShownDay = -1;
    SetTimeMultiplier(1);
    AppWorld* world = dynamic_cast<AppWorld*>(m_World);
    // The view over the site's start point, half zoomed out, until the HUD's
    // own camera settings exist.
    if (world && world->GetGameCamera()) {
        const D3DXVECTOR2 start = world->GetStartPoint();
        world->GetGameCamera()->SetPosition(D3DXVECTOR3(start.x, 0.0f, start.y));
        world->GetGameCamera()->SetZoom(0.5f);
    }
    if (!world || !world->GetScenario()) g_Log.Log(0x501, "No Scenario found!");
}

DebugWindow::DebugWindow() : guiWindow("debug window", guiVector(0, 0), guiVector(400, 100), 0) {}

ProfilerWindow::ProfilerWindow() : guiWindow("profiler window", guiVector(0, 0), guiVector(400, 300), 0) {}

void GameHudWindow::UpdateOrderList(const std::string& name) {
    int count = 0;
    for (InventoryObject* order : Game::GetInstance()->GetEquipmentOrders())
        if (order && order->GetName() == name) ++count;
    for (InventoryObject* order : Game::GetInstance()->GetEmployeeOrders())
        if (order && order->GetName() == name) ++count;
    m_OrderCounts[name] = count;
}

int GameHudWindow::GetOrderListCount(const std::string& name) const {
    auto it = m_OrderCounts.find(name);
    return it == m_OrderCounts.end() ? 0 : it->second;
}

bool GameHudWindow::OnMouseDown(int button, const gui::MouseData& data) {
    if (!HudWindow::OnMouseDown(button, data)) return false;
    // Taken by the window itself, not by one of its widgets: the site's.
    if (!m_FocusedChild && PlacingMouseDown(button)) return true;
    if (button == 0 && !m_FocusedChild)
        m_MarkerTool.MouseInput(Game::GetInstance()->GetWorld(), SiteMarkerTool::MOUSE_PRESS, data.position.x,
                                data.position.y);
    return true;
}

bool GameHudWindow::OnMouseMove(const gui::MouseData& data) {
    const bool handled = HudWindow::OnMouseMove(data);
    if (IsVisible() && !m_Placer.IsPlacing())
        m_MarkerTool.MouseInput(Game::GetInstance()->GetWorld(), SiteMarkerTool::MOUSE_MOVE, data.position.x,
                                data.position.y);
    return handled;
}

bool GameHudWindow::OnMouseUp(int button, const gui::MouseData& data) {
    if (HudWindow::OnMouseUp(button, data)) return true;
    if (button != 0) return false;
    m_MarkerTool.MouseInput(Game::GetInstance()->GetWorld(), SiteMarkerTool::MOUSE_RELEASE, data.position.x,
                            data.position.y);
    return true;
}

void GameHudWindow::AddMessage(const char* format, ...) {
    if (!format) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    m_Messages.emplace_back(text);
}

void GameHudWindow::AddStructureInfo(const StructureInfo& info) { m_StructureInfos.push_back(info); }

bool GameHudWindow::FindStructureInfo(StructureInfo& info, const std::string& name) const {
    for (const StructureInfo& item : m_StructureInfos) {
        if (item.name != name) continue;
        info = item;
        return true;
    }
    return false;
}
