#include "game/FinanceManager.h"

#include "screens/InventoryObject.h"

bool FinanceManager::Purchase(InventoryObject* order) {
    if (!order) return false;
    m_Balance -= order->GetCost();
    return true;
}
