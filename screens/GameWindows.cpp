#include "screens/GameWindows.h"

#include "framework/Log.h"
#include "game/Game.h"
#include "gui/widgets/Button.h"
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

void GameHudWindow::AddMessage(const char* format, ...) {
    if (!format) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    m_Messages.emplace_back(text);
}
