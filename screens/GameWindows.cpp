#include "screens/GameWindows.h"

#include "framework/Log.h"
#include "game/Game.h"
#include "gui/widgets/Button.h"
#include "screens/InventoryObject.h"

MainWindow::MainWindow(const std::string& layoutFile) : GameLayoutWindow(layoutFile) {
    guiButton* quit = nullptr;
    if (FindChild("quit button", &quit)) {
        quit->SetOnClick([](bool) {
            Game::GetInstance()->RequestQuit();
            return true;
        });
    }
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
    if (HudWindow::OnMouseDown(button, data)) return true;
    if (button != 0 || !IsVisible()) return false;
    m_MarkerTool.MouseInput(Game::GetInstance()->GetWorld(), SiteMarkerTool::MOUSE_PRESS, data.position.x,
                            data.position.y);
    return true;
}

bool GameHudWindow::OnMouseMove(const gui::MouseData& data) {
    if (HudWindow::OnMouseMove(data)) return true;
    if (!IsVisible()) return false;
    m_MarkerTool.MouseInput(Game::GetInstance()->GetWorld(), SiteMarkerTool::MOUSE_MOVE, data.position.x,
                            data.position.y);
    return false;
}

bool GameHudWindow::OnMouseUp(int button, const gui::MouseData& data) {
    if (HudWindow::OnMouseUp(button, data)) return true;
    if (button != 0) return false;
    m_MarkerTool.MouseInput(Game::GetInstance()->GetWorld(), SiteMarkerTool::MOUSE_RELEASE, data.position.x,
                            data.position.y);
    return true;
}
