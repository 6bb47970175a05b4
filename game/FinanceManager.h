// The company's money. Stand-in until the finance rules are built: the
// balance and a purchase that always succeeds.
#pragma once

#include "framework/Singleton.h"

class InventoryObject;
class TiXmlElement;

class FinanceManager : public zuSingleton<FinanceManager> {
public:
    static FinanceManager* GetInstance() { return GetSingleton(); }

    float GetBalance() const { return m_Balance; }
    void SetBalance(float balance) { m_Balance = balance; }
    // Charges the order; true when it was paid.
    bool Purchase(InventoryObject* order);

    // Stand-ins until the finance rules are built: the day's charges, the
    // daily reports and the saved "FinanceData" do nothing yet.
    void Reset() {}
    void StartDailyReport() {}
    void ChargeDailyExpenses(int, int) {}
    void Load(TiXmlElement*) {}
    void Save(TiXmlElement*) {}

private:
    float m_Balance = 0.0f;
};
