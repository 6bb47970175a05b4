// The company's money. Stand-in until the finance rules are built: the
// balance and a purchase that always succeeds.
#pragma once

#include "framework/Singleton.h"

class InventoryObject;

class FinanceManager : public zuSingleton<FinanceManager> {
public:
    static FinanceManager* GetInstance() { return GetSingleton(); }

    float GetBalance() const { return m_Balance; }
    void SetBalance(float balance) { m_Balance = balance; }
    // Charges the order; true when it was paid.
    bool Purchase(InventoryObject* order);

private:
    float m_Balance = 0.0f;
};
