// The company's money for the game in progress: the balance, the running
// costs of hired people, leased machines and placed structures, and one report
// per game day of what was charged and what happened. Saved with the world as
// "FinanceData".
#pragma once

#include "framework/Singleton.h"

#include <string>
#include <vector>

class InventoryObject;
class TiXmlElement;

enum ExpenseType {
    EXPENSE_PAYROLL = 0,
    EXPENSE_LEASES = 1,
    EXPENSE_CONSTRUCTION = 2,
    EXPENSE_REPAIRS = 3,
    EXPENSE_MISC = 4,
    // Not the type of an item: every type, in the report queries.
    EXPENSE_ALL = 5,
};

// "Payroll:" to "Misc:", indexed by expense type.
extern const char* const g_ExpenseTypeLabels[EXPENSE_ALL];

// One running cost. The amount is per day for the daily kinds and the whole
// cost otherwise.
struct ExpenseItem {
    int type = EXPENSE_PAYROLL;
    float amount = 0.0f;
    int number = 1;
    // The person, machine or structure it belongs to; 0 means none.
    int entityId = 0;
};

struct DailyReport {
    std::vector<std::string> events;
    std::vector<ExpenseItem> expenses;
    float idleHours = 0.0f;
    float idleCost = 0.0f;
};

class FinanceManager : public zuSingleton<FinanceManager> {
public:
    FinanceManager();
    virtual ~FinanceManager();

    static FinanceManager* GetInstance() { return GetSingleton(); }

    // Empties everything: balance, estimate, expense items and reports.
    virtual void Reset();
    // A negative amount charges; returns the new balance.
    virtual float AddToBalance(float amount);
    // Books the item's cost as an expense of its entity, and with chargeNow
    // also takes it from the balance. An unaffordable item is announced on the
    // HUD but bought all the same; false only for a null item.
    virtual bool Purchase(InventoryObject* item, bool chargeNow = false);
    virtual bool CanAfford(const InventoryObject* item) const;

    float GetBalance() const { return m_Balance; }
    // The time figure of the last estimate of the remaining work.
    float GetEstimatedTime() const { return m_EstimatedTime; }

    // --- running costs ---------------------------------------------------------
    // False (nothing added) for entity id 0.
    bool AddExpense(int type, float amount, int entityId, int number = 1);
    bool AddExpenseItem(const ExpenseItem* item);
    bool SetExpenseAmount(int entityId, float amount);
    bool RemoveExpense(int entityId);
    void ClearExpenses();
    int GetExpenseCount() const { return static_cast<int>(m_Expenses.size()); }
    const ExpenseItem* GetExpense(int index) const;
    // The amounts of the items in force, construction excepted; the number of
    // units does not count.
    float GetDailyExpenseTotal() const;
    // Charges the items whose type passes the mask ((mask & type) == type) for
    // the given days into the current report; returns the new balance.
    float ChargeDailyExpenses(int typeMask, float days);

    // --- daily reports ---------------------------------------------------------
    void StartDailyReport();
    // Adds a line to the current day's report; nothing before the first day.
    void AddReportEvent(const std::string& text);
    int GetReportCount() const { return static_cast<int>(m_Reports.size()); }
    const DailyReport* GetReport(int index) const;
    int GetReportEventCount(int report) const;
    std::string GetReportEventText(int report, int event) const;
    int CountReportExpenses(int type, int report) const;
    // EXPENSE_ALL sums every item of the report.
    float GetReportExpenseTotal(int type, int report) const;
    float GetTotalExpenses(int type) const;
    float GetTotalIdleHours() const;
    float GetTotalIdleCost() const;
    // Summed over the registered persons for the current game day.
    int GetIdleHoursToday() const;
    float GetIdleCostToday() const;

    // The money still needed to finish the played scenario's goals; also
    // refreshes the estimated time.
    float EstimateRemainingCost();

    // "FinanceData" under the world's root element. Loading adds to what is
    // held (the world resets the manager first).
    void Load(TiXmlElement* root);
    void Save(TiXmlElement* root);

private:
    DailyReport* GetCurrentReport() { return m_Reports.empty() ? nullptr : &m_Reports.back(); }

    float m_Balance = 0.0f;
    float m_EstimatedTime = 0.0f;
    std::vector<ExpenseItem> m_Expenses;
    std::vector<DailyReport> m_Reports;
};
