/*
 * Keeps the company's balance, a list of standing expenses keyed by entity id, and one DailyReport
 * for each day that has been started. Purchase books an expense and may charge it at once.
 * ChargeDailyExpenses charges the listed expenses that pass a type mask, scaled by count and days.
 * It copies them into the current report together with the day's idle figures. The report queries
 * read those copies back by index. EstimateRemainingCost prices the played scenario's unfinished
 * goals. Save and Load write and read everything under one FinanceData element.
 */
#include "game/FinanceManager.h"

#include "entities/GameEntity.h"
#include "framework/DamagedValues.h"
#include "framework/FileIO.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "game/HudPort.h"
#include "game/Scenario.h"
#include "people/Worker.h"
#include "game/InventoryObject.h"

#include <tinyxml.h>

#include <string>

// Indexed by expense type, with one label for each type below EXPENSE_ALL.
const char* const g_ExpenseTypeLabels[EXPENSE_ALL] = {"Payroll:", "Leases:", "Construction:", "Repairs:", "Misc:"};

namespace {

// The entity kind every person carries.

bool PassesMask(int typeMask, int type) { return (typeMask & type) == type; }

// Writes the four fields as named children, which LoadExpenseItem finds again by name; if
// AddElement fails, nothing is written.
void SaveExpenseItem(TiXmlElement* parent, const ExpenseItem& item) {
    TiXmlElement* element = zuFileIO::AddElement(parent, "ExpenseItem");
    if (!element) return;
    zuFileIO::WriteIntElement(element, "type", item.type);
    zuFileIO::WriteIntElement(element, "number", item.number);
    zuFileIO::WriteIntElement(element, "id", item.entityId);
    zuFileIO::WriteFloatElement(element, "expense", item.amount);
}

// Missing children read 0, the number included.
ExpenseItem LoadExpenseItem(const TiXmlElement* element) {
    ExpenseItem item;
    item.type = zuFileIO::GetIntValue(zuFileIO::FindChildElement(element, "type"));
    item.number = zuFileIO::GetIntValue(zuFileIO::FindChildElement(element, "number"));
    item.entityId = zuFileIO::GetIntValue(zuFileIO::FindChildElement(element, "id"));
    item.amount = zuFileIO::GetFloatValue(zuFileIO::FindChildElement(element, "expense"));
    // A negative count is reported as damaged and set to 0, so the item charges nothing.
    if (item.number < 0) {
        zuDamagedValues::Report(element, "negative count", "<number> " + std::to_string(item.number));
        item.number = 0;
    }
    return item;
}

// value starts at 0, so a child that ReadFloatChild does not read yields 0.
float ReadDefinitionFloat(const TiXmlElement* definition, const char* name) {
    float value = 0.0f;
    zuFileIO::ReadFloatChild(name, definition, value);
    return value;
}

// Returns null at any missing link: no game, a world that is not an AppWorld, or no scenario.
Scenario* GetPlayedScenario() {
    Game* game = Game::GetInstance();
    AppWorld* world = game ? dynamic_cast<AppWorld*>(game->GetWorld()) : nullptr;
    return world ? world->GetScenario() : nullptr;
}

}  // namespace

FinanceManager::FinanceManager() { Reset(); }

// The qualified name calls this class's Reset directly, without virtual dispatch.
FinanceManager::~FinanceManager() { FinanceManager::Reset(); }

void FinanceManager::Reset() {
    m_Balance = 0.0f;
    m_EstimatedTime = 0.0f;
    m_Expenses.clear();
    m_Reports.clear();
}

float FinanceManager::AddToBalance(float amount) {
    m_Balance += amount;
    return m_Balance;
}

bool FinanceManager::CanAfford(const InventoryObject* item) const {
    // A null item is never affordable; a cost equal to the balance is.
    return item && item->GetCost() <= m_Balance;
}

bool FinanceManager::Purchase(InventoryObject* item, bool chargeNow) {
    if (!item) return false;
    if (!CanAfford(item)) {
        if (HudPort* hud = GetHudPort())
            hud->AddMessage("There are insufficient funds available to purchase the selected item.");
    }
    const GameEntity* entity = item->GetEntity();
    const int entityId = entity ? entity->GetEntityID() : 0;
    // The cost is booked as one unit under the entity's id; with no entity the id is 0 and
    // AddExpenseItem refuses it.
    const bool booked = AddExpense(item->GetExpenseType(), item->GetCost(), entityId, 1);
    if (!chargeNow) return true;
    // Only an item booked just now is charged: without an entity nothing was
    // booked, and an id of 0 would match an unrelated item from a saved game.
    if (!booked) return true;
    // Charges the first listed expense with that id, count times amount, and copies it into the
    // current report.
    for (const ExpenseItem& expense : m_Expenses) {
        if (expense.entityId != entityId) continue;
        if (DailyReport* report = GetCurrentReport()) report->expenses.push_back(expense);
        m_Balance -= expense.amount * static_cast<float>(expense.number);
        break;
    }
    return true;
}

bool FinanceManager::AddExpense(int type, float amount, int entityId, int number) {
    ExpenseItem item;
    item.type = type;
    item.amount = amount;
    item.number = number;
    item.entityId = entityId;
    return AddExpenseItem(&item);
}

bool FinanceManager::AddExpenseItem(const ExpenseItem* item) {
    // Id 0 means no entity, so it is refused here and by every lookup below. Duplicate ids are
    // accepted, and the lookups then act on the first one.
    if (!item || item->entityId == 0) return false;
    m_Expenses.push_back(*item);
    return true;
}

bool FinanceManager::SetExpenseAmount(int entityId, float amount) {
    if (entityId == 0) return false;
    for (ExpenseItem& item : m_Expenses) {
        if (item.entityId != entityId) continue;
        item.amount = amount;
        return true;
    }
    return false;
}

bool FinanceManager::RemoveExpense(int entityId) {
    if (entityId == 0) return false;
    for (auto it = m_Expenses.begin(); it != m_Expenses.end(); ++it) {
        if (it->entityId != entityId) continue;
        // erase invalidates the iterator, so the loop returns at once.
        m_Expenses.erase(it);
        return true;
    }
    return false;
}

void FinanceManager::ClearExpenses() { m_Expenses.clear(); }

const ExpenseItem* FinanceManager::GetExpense(int index) const {
    // Returns null outside 0 to count - 1.
    return index >= 0 && index < GetExpenseCount() ? &m_Expenses[index] : nullptr;
}

// Sums one unit's amount for each expense other than construction; the count is not applied.
float FinanceManager::GetDailyExpenseTotal() const {
    float total = 0.0f;
    for (const ExpenseItem& item : m_Expenses)
        if (item.type != EXPENSE_CONSTRUCTION) total += item.amount;
    return total;
}

// Example: two workers at 40 a day over 0.5 days take 2 * 40 * 0.5 = 40 from the balance. Every
// passing item is copied into the report. The idle figures are the current day's and are not
// scaled by days.
float FinanceManager::ChargeDailyExpenses(int typeMask, float days) {
    float total = 0.0f;
    DailyReport* report = GetCurrentReport();
    for (const ExpenseItem& item : m_Expenses) {
        // A type passes only when all its bits are in the mask: mask 6 passes types 2 and 6 but
        // not 3, and type 0 passes every mask.
        if (!PassesMask(typeMask, item.type)) continue;
        total += static_cast<float>(item.number) * item.amount * days;
        if (report) report->expenses.push_back(item);
    }
    if (report) {
        // These overwrite any earlier idle figures in the report, so a second charge on the same
        // day replaces them.
        report->idleCost = GetIdleCostToday();
        report->idleHours = static_cast<float>(GetIdleHoursToday());
    }
    m_Balance -= total;
    return m_Balance;
}

// Reports are only ever appended, so index 0 is the oldest day.
void FinanceManager::StartDailyReport() { m_Reports.emplace_back(); }

void FinanceManager::AddReportEvent(const std::string& text) {
    if (DailyReport* report = GetCurrentReport()) report->events.push_back(text);
}

const DailyReport* FinanceManager::GetReport(int index) const {
    return index >= 0 && index < GetReportCount() ? &m_Reports[index] : nullptr;
}

int FinanceManager::GetReportEventCount(int report) const {
    const DailyReport* daily = GetReport(report);
    return daily ? static_cast<int>(daily->events.size()) : 0;
}

std::string FinanceManager::GetReportEventText(int report, int event) const {
    const DailyReport* daily = GetReport(report);
    // An out-of-range report or event gives an empty string.
    if (!daily || event < 0 || event >= static_cast<int>(daily->events.size())) return std::string();
    return daily->events[event];
}

int FinanceManager::CountReportExpenses(int type, int report) const {
    const DailyReport* daily = GetReport(report);
    if (!daily) return 0;
    int count = 0;
    for (const ExpenseItem& item : daily->expenses)
        if (item.type == type) ++count;
    return count;
}

float FinanceManager::GetReportExpenseTotal(int type, int report) const {
    const DailyReport* daily = GetReport(report);
    if (!daily) return 0.0f;
    float total = 0.0f;
    for (const ExpenseItem& item : daily->expenses)
        if (type == EXPENSE_ALL || item.type == type) total += item.amount;
    return total;
}

float FinanceManager::GetTotalExpenses(int type) const {
    float total = 0.0f;
    // Sums the same per-report totals across every stored report.
    for (int i = 0; i < GetReportCount(); ++i) total += GetReportExpenseTotal(type, i);
    return total;
}

float FinanceManager::GetTotalIdleHours() const {
    float total = 0.0f;
    for (const DailyReport& report : m_Reports) total += report.idleHours;
    return total;
}

float FinanceManager::GetTotalIdleCost() const {
    float total = 0.0f;
    for (const DailyReport& report : m_Reports) total += report.idleCost;
    return total;
}

int FinanceManager::GetIdleHoursToday() const {
    Game* game = Game::GetInstance();
    if (!game) return 0;
    float hours = 0.0f;
    for (GameEntity* entity : game->GetGameEntities()) {
        if (!entity || !entity->HasKind(Person::KIND_PERSON)) continue;
        if (const Worker* worker = dynamic_cast<const Worker*>(entity)) hours += worker->GetIdleHoursToday();
    }
    // Hours are summed as floats and truncated once at the end: 2.6 and 2.6 give 5, not 4.
    return static_cast<int>(hours);
}

float FinanceManager::GetIdleCostToday() const {
    Game* game = Game::GetInstance();
    if (!game) return 0.0f;
    float cost = 0.0f;
    for (GameEntity* entity : game->GetGameEntities()) {
        if (!entity || !entity->HasKind(Person::KIND_PERSON)) continue;
        if (const Worker* worker = dynamic_cast<const Worker*>(entity))
            cost += worker->GetCostPerDay() * worker->GetIdleHoursToday() / 24.0f;
    }
    return cost;
}

float FinanceManager::EstimateRemainingCost() {
    // The time is cleared first, so it holds only this call's days, and it stays 0 when there is
    // no scenario.
    m_EstimatedTime = 0.0f;
    float total = 0.0f;
    Scenario* scenario = GetPlayedScenario();
    if (!scenario) return 0.0f;
    const float laborCostPerDay = Game::GetInstance()->GetLaborCostPerDay();
    for (int i = 0; i < scenario->GetGoalCount(); ++i) {
        const ScenarioGoal* goal = scenario->GetGoal(i);
        if (!goal) continue;
        const float completion = goal->GetCompletion();
        if (completion >= 1.0f) continue;
        const TiXmlElement* definition = goal->GetDefinition();
        if (!definition) continue;
        const std::string& type = goal->GetType();
        if (type == "building" || type == "road") {
            // The goal's cost counts only while no work is done; labour counts the unfinished
            // share. Example: 10 days at 20 a day, 25% done, gives 200 - 50 = 150 and 7.5 days.
            if (completion <= 0.0f) total += ReadDefinitionFloat(definition, "cost");
            const float time = ReadDefinitionFloat(definition, "constructionTime");
            const float labor = laborCostPerDay * time;
            // What is left of the goal, in money and in days: the morale
            // ceiling weighs these days against the days the deadline allows.
            total += labor - labor * completion;
            m_EstimatedTime += (1.0f - completion) * time;
        } else if (type == "task" && goal->GetClass() == "landscape") {
            // A landscape task adds one day of labour plus its own daily cost, whatever its
            // completion.
            total += laborCostPerDay + ReadDefinitionFloat(definition, "costPerDay");
        }
    }
    return total;
}

// Writes Balance and estimatedTime, then the standing ExpenseItems, then one DailyReport per day,
// each holding its Events, ExpenseItems and idle figures.
void FinanceManager::Save(TiXmlElement* root) {
    TiXmlElement* data = zuFileIO::AddElement(root, "FinanceData");
    if (!data) return;
    zuFileIO::WriteFloatElement(data, "Balance", m_Balance);
    zuFileIO::WriteFloatElement(data, "estimatedTime", m_EstimatedTime);
    for (const ExpenseItem& item : m_Expenses) SaveExpenseItem(data, item);
    for (const DailyReport& report : m_Reports) {
        TiXmlElement* element = zuFileIO::AddElement(data, "DailyReport");
        for (const std::string& text : report.events) {
            TiXmlElement* event = zuFileIO::AddElement(element, "Event");
            event->SetAttribute("description", text.c_str());
        }
        for (const ExpenseItem& item : report.expenses) SaveExpenseItem(element, item);
        zuFileIO::WriteFloatElement(element, "idleHours", report.idleHours);
        zuFileIO::WriteFloatElement(element, "idleCost", report.idleCost);
    }
}

void FinanceManager::Load(TiXmlElement* root) {
    const TiXmlElement* data = zuFileIO::FindChildElement(root, "FinanceData");
    if (!data) return;
    // estimatedTime is read by name before the loop, and the loop ignores it.
    zuFileIO::ReadFloatChild("estimatedTime", data, m_EstimatedTime);
    for (const TiXmlElement* child = data->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string& name = child->ValueStr();
        if (name == "Balance") {
            // The saved balance is added to the current one, and expenses and reports are
            // appended, so loading after Reset restores exactly what was saved.
            m_Balance += zuFileIO::GetFloatValue(child);
        } else if (name == "ExpenseItem") {
            m_Expenses.push_back(LoadExpenseItem(child));
        } else if (name == "DailyReport") {
            DailyReport report;
            for (const TiXmlElement* entry = child->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
                if (entry->ValueStr() == "Event") {
                    // An Event without a description attribute is dropped.
                    if (const char* description = entry->Attribute("description"))
                        report.events.push_back(description);
                } else if (entry->ValueStr() == "ExpenseItem") {
                    report.expenses.push_back(LoadExpenseItem(entry));
                }
            }
            // Older saves have no idle figures: they stay 0.
            zuFileIO::ReadFloatChild("idleHours", child, report.idleHours);
            zuFileIO::ReadFloatChild("idleCost", child, report.idleCost);
            m_Reports.push_back(std::move(report));
        }
    }
}
