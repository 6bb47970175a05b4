// The company's money: daily charges, reports, purchases, the estimate of the
// remaining work and the saved "FinanceData".
#include "game/FinanceManager.h"

#include "../common/SingletonSlot.h"
#include "entities/GameEntity.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "game/Scenario.h"
#include "tests/common/RecordingHud.h"
#include "game/InventoryObject.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

namespace {

// A manager of the test's own; the program's global one has its slot back
// afterwards.
class FinanceManagerTest : public ::testing::Test {
protected:
    // The guard is declared before the manager, so it is built first and destroyed last; the
    // manager exists only while the test holds the slot.
    SingletonSlotGuard<FinanceManager> m_Slot;
    // Starts with a zero balance, no items and no reports, as the tests that charge from nothing
    // rely on (-300 after one charge, a report count of 0).
    FinanceManager m_Finance;
};

// One item of each type 0 to 4, amounts far enough apart that a total tells
// which were charged.
void AddOneOfEachType(FinanceManager& finance) {
    // Powers of ten make each type one decimal digit of a charged total, so 1111 means types 0 to
    // 3 were charged and 10001 means types 0 and 4.
    const float amounts[] = {1.0f, 10.0f, 100.0f, 1000.0f, 10000.0f};
    // Entity ids 100 to 104 are distinct and non-zero, since AddExpense refuses id 0; each item
    // has one unit.
    for (int type = 0; type < 5; ++type) ASSERT_TRUE(finance.AddExpense(type, amounts[type], 100 + type, 1));
}

TEST_F(FinanceManagerTest, NewDayChargesPayrollAndLeasesIntoTheCurrentReport) {
    m_Finance.AddToBalance(1000.0f);
    ASSERT_TRUE(m_Finance.AddExpense(EXPENSE_PAYROLL, 100.0f, 11, 1));
    ASSERT_TRUE(m_Finance.AddExpense(EXPENSE_LEASES, 250.0f, 12, 1));
    ASSERT_TRUE(m_Finance.AddExpense(EXPENSE_CONSTRUCTION, 400.0f, 13, 1));
    // Report 0 is opened before the charge so the charged items are copied into it.
    m_Finance.StartDailyReport();

    // What the clock does on a new day.
    EXPECT_FLOAT_EQ(m_Finance.ChargeDailyExpenses(1, 1), 650.0f);
    // The report opened after the charge is the next day's, index 1, which the test expects to be
    // empty.
    m_Finance.StartDailyReport();

    // The charge returned the new balance, 1000 - (100 + 250) = 650; construction is outside mask
    // 1 and was not charged.
    EXPECT_FLOAT_EQ(m_Finance.GetBalance(), 650.0f);
    ASSERT_EQ(m_Finance.GetReportCount(), 2);
    EXPECT_EQ(m_Finance.CountReportExpenses(EXPENSE_PAYROLL, 0), 1);
    EXPECT_EQ(m_Finance.CountReportExpenses(EXPENSE_LEASES, 0), 1);
    EXPECT_EQ(m_Finance.CountReportExpenses(EXPENSE_CONSTRUCTION, 0), 0);
    // Report totals hold only what was charged: payroll 100 + leases 250 = 350, without
    // construction's 400.
    EXPECT_FLOAT_EQ(m_Finance.GetReportExpenseTotal(EXPENSE_ALL, 0), 350.0f);
    EXPECT_FLOAT_EQ(m_Finance.GetReportExpenseTotal(EXPENSE_LEASES, 0), 250.0f);
    // The new day's report starts empty; the items stay in force.
    EXPECT_FLOAT_EQ(m_Finance.GetReportExpenseTotal(EXPENSE_ALL, 1), 0.0f);
    // Charging keeps the items in force, yet the running total for all types is 350 and leaves out
    // construction's 400.
    EXPECT_EQ(m_Finance.GetExpenseCount(), 3);
    EXPECT_FLOAT_EQ(m_Finance.GetTotalExpenses(EXPENSE_ALL), 350.0f);
}

TEST_F(FinanceManagerTest, ChargeCountsUnitsAndDaysAndNeedsNoReport) {
    // Three units for two days: the charge is amount x units x days, 50 x 3 x 2 = 300, taken from
    // a zero balance, hence -300.
    ASSERT_TRUE(m_Finance.AddExpense(EXPENSE_PAYROLL, 50.0f, 21, 3));
    // Before the first day there is no report to copy into, but the money goes.
    EXPECT_FLOAT_EQ(m_Finance.ChargeDailyExpenses(1, 2.0f), -300.0f);
    // Charged items go into the current report only when one exists; the charge does not open a
    // report.
    EXPECT_EQ(m_Finance.GetReportCount(), 0);
    // The daily total is of amounts, not of units.
    EXPECT_FLOAT_EQ(m_Finance.GetDailyExpenseTotal(), 50.0f);
}

TEST_F(FinanceManagerTest, TypeMaskSelectsWhatIsCharged) {
    struct Case {
        int mask;
        float charged;
    };
    // An item is charged when (mask & type) == type, so payroll (0) always is.
    const Case cases[] = {
        {0, 1.0f}, {1, 11.0f}, {2, 101.0f}, {3, 1111.0f}, {4, 10001.0f}, {5, 10011.0f}, {7, 11111.0f},
    };
    // Each case starts from a fresh set of items; the last round's items (mask 7) stay for the
    // daily-total check after the loop, 1 + 10 + 1000 + 10000 = 11011 with type 2's 100 left out.
    for (const Case& c : cases) {
        SCOPED_TRACE("mask " + std::to_string(c.mask));
        // Reset clears the balance and the items, so the returned balance is exactly minus the
        // charged total.
        m_Finance.Reset();
        AddOneOfEachType(m_Finance);
        EXPECT_FLOAT_EQ(m_Finance.ChargeDailyExpenses(c.mask, 1.0f), -c.charged);
    }
    // Construction stays out of the daily total.
    EXPECT_FLOAT_EQ(m_Finance.GetDailyExpenseTotal(), 11011.0f);
}

TEST_F(FinanceManagerTest, ExpenseItemsByEntity) {
    // An entity id of 0 and a null item are both refused, and nothing is stored.
    EXPECT_FALSE(m_Finance.AddExpense(EXPENSE_PAYROLL, 10.0f, 0, 1));
    EXPECT_FALSE(m_Finance.AddExpenseItem(nullptr));
    EXPECT_EQ(m_Finance.GetExpenseCount(), 0);

    ASSERT_TRUE(m_Finance.AddExpense(EXPENSE_PAYROLL, 10.0f, 5, 1));
    ASSERT_TRUE(m_Finance.AddExpense(EXPENSE_LEASES, 20.0f, 6, 1));
    // SetExpenseAmount and RemoveExpense find items by entity id, not by index: ids 0 and 7 match
    // no item, and 5 matches the first.
    EXPECT_FALSE(m_Finance.SetExpenseAmount(0, 1.0f));
    EXPECT_FALSE(m_Finance.SetExpenseAmount(7, 1.0f));
    EXPECT_TRUE(m_Finance.SetExpenseAmount(5, 175.0f));
    // Index 0 is still the payroll item of entity 5, now at 175.
    EXPECT_FLOAT_EQ(m_Finance.GetExpense(0)->amount, 175.0f);

    EXPECT_FALSE(m_Finance.RemoveExpense(0));
    EXPECT_FALSE(m_Finance.RemoveExpense(7));
    // Removing entity 5's item moves entity 6's leases item to index 0; index 1 is then past the
    // end and gives null.
    EXPECT_TRUE(m_Finance.RemoveExpense(5));
    ASSERT_EQ(m_Finance.GetExpenseCount(), 1);
    EXPECT_EQ(m_Finance.GetExpense(0)->entityId, 6);
    EXPECT_EQ(m_Finance.GetExpense(1), nullptr);
}

TEST_F(FinanceManagerTest, ReportQueriesOutOfRange) {
    // An event added while no report is open is dropped, and it does not open a report.
    m_Finance.AddReportEvent("before any day");
    EXPECT_EQ(m_Finance.GetReportCount(), 0);
    m_Finance.StartDailyReport();
    m_Finance.AddReportEvent("Flat tyre");
    EXPECT_EQ(m_Finance.GetReportEventCount(0), 1);
    EXPECT_EQ(m_Finance.GetReportEventText(0, 0), "Flat tyre");
    // Both -1 and 1 fall outside the single report; every query gives zero or empty text instead
    // of failing.
    for (int report : {-1, 1}) {
        SCOPED_TRACE("report " + std::to_string(report));
        EXPECT_EQ(m_Finance.GetReportEventCount(report), 0);
        EXPECT_EQ(m_Finance.GetReportEventText(report, 0), "");
        EXPECT_EQ(m_Finance.CountReportExpenses(EXPENSE_PAYROLL, report), 0);
        EXPECT_FLOAT_EQ(m_Finance.GetReportExpenseTotal(EXPENSE_ALL, report), 0.0f);
    }
    // Event indices outside the report's one event also give empty text.
    EXPECT_EQ(m_Finance.GetReportEventText(0, -1), "");
    EXPECT_EQ(m_Finance.GetReportEventText(0, 1), "");
}

// A HUD for the purchase warnings; the application's own HUD comes back
// afterwards.
class FinancePurchaseTest : public FinanceManagerTest {
protected:
    // AddExpense refuses entity id 0, so the entity needs a non-zero id for a purchase to be
    // booked.
    FinancePurchaseTest() { m_Entity.SetEntityID(7); }

    RecordingHud m_Hud;
    // Declared after m_Hud, it is destroyed first, which puts the application's HUD back before
    // the recording HUD goes away.
    PlantedHud m_Planted{&m_Hud};
    GameEntity m_Entity;
};

// Compared word for word with what the recording HUD received.
const char* const kInsufficientFunds = "There are insufficient funds available to purchase the selected item.";

TEST_F(FinancePurchaseTest, UnaffordableItemIsAnnouncedAndBoughtAllTheSame) {
    m_Finance.AddToBalance(100.0f);
    m_Finance.StartDailyReport();
    // A cost of 250 against a balance of 100.
    InventoryObject order("Excavator", 250.0f, EXPENSE_LEASES, &m_Entity);
    EXPECT_FALSE(m_Finance.CanAfford(&order));

    // A delivery books the daily cost without charging it.
    EXPECT_TRUE(m_Finance.Purchase(&order));
    // The warning reaches the HUD once, yet Purchase still returns true.
    ASSERT_EQ(m_Hud.messages.size(), 1u);
    EXPECT_EQ(m_Hud.messages[0], kInsufficientFunds);
    ASSERT_EQ(m_Finance.GetExpenseCount(), 1);
    EXPECT_EQ(m_Finance.GetExpense(0)->type, EXPENSE_LEASES);
    EXPECT_FLOAT_EQ(m_Finance.GetExpense(0)->amount, 250.0f);
    EXPECT_EQ(m_Finance.GetExpense(0)->entityId, 7);
    // Without the charge flag the balance stays at 100, and report 0 gets no leases item.
    EXPECT_FLOAT_EQ(m_Finance.GetBalance(), 100.0f);
    EXPECT_EQ(m_Finance.CountReportExpenses(EXPENSE_LEASES, 0), 0);

    // Charged at once, the balance goes negative and the day's report has it.
    m_Finance.Reset();
    m_Finance.AddToBalance(100.0f);
    m_Finance.StartDailyReport();
    // Construction, which mask 1 leaves out of the daily charge, is still charged when bought at
    // once.
    order.SetExpenseType(EXPENSE_CONSTRUCTION);
    EXPECT_TRUE(m_Finance.Purchase(&order, true));
    // A second warning, because 100 is again short of 250.
    EXPECT_EQ(m_Hud.messages.size(), 2u);
    // 100 - 250 = -150.
    EXPECT_FLOAT_EQ(m_Finance.GetBalance(), -150.0f);
    EXPECT_EQ(m_Finance.CountReportExpenses(EXPENSE_CONSTRUCTION, 0), 1);
    EXPECT_FLOAT_EQ(m_Finance.GetReportExpenseTotal(EXPENSE_ALL, 0), 250.0f);
}

TEST_F(FinancePurchaseTest, AffordableNullAndEntityLessPurchases) {
    m_Finance.AddToBalance(250.0f);
    InventoryObject order("Journeyman", 250.0f, EXPENSE_PAYROLL, &m_Entity);
    // Exactly the cost in the bank is enough.
    EXPECT_TRUE(m_Finance.CanAfford(&order));
    // 250 - 250 = 0, and no warning is shown because the balance covers the cost exactly.
    EXPECT_TRUE(m_Finance.Purchase(&order, true));
    EXPECT_TRUE(m_Hud.messages.empty());
    EXPECT_FLOAT_EQ(m_Finance.GetBalance(), 0.0f);

    // A null order can be neither afforded nor bought.
    EXPECT_FALSE(m_Finance.CanAfford(nullptr));
    EXPECT_FALSE(m_Finance.Purchase(nullptr, true));

    // Without an entity nothing is booked, so nothing is charged, not even a
    // loaded item that carries the id 0.
    m_Finance.Reset();
    m_Finance.AddToBalance(500.0f);
    // Builds World/FinanceData/ExpenseItem with only an expense child of 75, so the loaded item
    // has entity id 0.
    TiXmlElement root("World");
    TiXmlElement data("FinanceData");
    TiXmlElement item("ExpenseItem");
    TiXmlElement expense("expense");
    expense.InsertEndChild(TiXmlText("75"));
    item.InsertEndChild(expense);
    data.InsertEndChild(item);
    root.InsertEndChild(data);
    m_Finance.Load(&root);
    ASSERT_EQ(m_Finance.GetExpenseCount(), 1);
    EXPECT_EQ(m_Finance.GetExpense(0)->entityId, 0);
    InventoryObject loose("Sign", 40.0f, EXPENSE_MISC, nullptr);
    EXPECT_TRUE(m_Finance.Purchase(&loose, true));
    // Still one item: the purchase with no entity is not booked and is not matched to the loaded
    // id-0 item, and the balance stays at 500.
    EXPECT_EQ(m_Finance.GetExpenseCount(), 1);
    EXPECT_FLOAT_EQ(m_Finance.GetBalance(), 500.0f);
}

// A world playing a scenario of the test's own, with a labour cost; the
// application's world and labour cost come back afterwards.
class FinanceEstimateTest : public FinanceManagerTest {
protected:
    // Saves the application's world and labour cost before replacing them, so the destructor can
    // restore both.
    FinanceEstimateTest()
        : m_PreviousWorld(Game::GetInstance()->GetWorld()),
          m_PreviousLaborCost(Game::GetInstance()->GetLaborCostPerDay()) {
        m_World = std::make_unique<AppWorld>();
        m_World->SetScenario(&m_Scenario);
        Game::GetInstance()->SetWorld(m_World.get());
        // The labour cost of 100 per day is the figure used in every worked estimate below.
        Game::GetInstance()->SetLaborCostPerDay(100.0f);
    }
    ~FinanceEstimateTest() override {
        Game::GetInstance()->SetWorld(m_PreviousWorld);
        Game::GetInstance()->SetLaborCostPerDay(m_PreviousLaborCost);
        // The scenario is detached from the test world before the members go; m_World is declared
        // last, so it is destroyed before m_Scenario and m_Definitions.
        m_World->SetScenario(nullptr);
    }

    // The goals are raw pointers freed here; each is deleted before the list is cleared, so every
    // loop case starts with no goals.
    void ClearGoals() {
        for (ScenarioGoal* goal : m_Scenario.m_Goals) delete goal;
        m_Scenario.m_Goals.clear();
    }

    // A goal with a definition holding the given float children.
    void AddGoal(const std::string& type, const std::string& goalClass, float completion,
                          std::initializer_list<std::pair<const char*, float>> values, bool withDefinition = true) {
        // One part to build, as far done as asked.
        auto* goal = new ScenarioGoal(type, goalClass, "1", false);
        // Sub-goal 1 carries the completion fraction that the estimate reads.
        goal->AddSubGoal(1);
        goal->SetSubGoalCompletion(1, completion);
        if (withDefinition) {
            auto definition = std::make_unique<TiXmlElement>("Entity");
            for (const auto& [name, value] : values) {
                TiXmlElement child(name);
                // std::to_string writes six decimals, for example "1000.000000".
                child.InsertEndChild(TiXmlText(std::to_string(value).c_str()));
                definition->InsertEndChild(child);
            }
            goal->SetDefinition(definition.get());
            // Kept in m_Definitions, which is declared before m_Scenario, so every definition
            // outlives the scenario and its goals.
            m_Definitions.push_back(std::move(definition));
        }
        m_Scenario.m_Goals.push_back(goal);
    }

    zuWorld* m_PreviousWorld;
    float m_PreviousLaborCost;
    std::vector<std::unique_ptr<TiXmlElement>> m_Definitions;
    Scenario m_Scenario;
    std::unique_ptr<AppWorld> m_World;
};

TEST_F(FinanceEstimateTest, BuildingGoalsByCompletion) {
    struct Case {
        const char* name;
        const char* type;
        float completion;
        float cost;
        float time;
    };
    const Case cases[] = {
        // Not started: the price plus every day of labour, 1000 + 100 x 5,
        // and all five days still to go.
        {"building at 0", "building", 0.0f, 1500.0f, 5.0f},
        // Half done: half the labour, and half the time left.
        {"building at 0.5", "building", 0.5f, 250.0f, 2.5f},
        {"road at 0.5", "road", 0.5f, 250.0f, 2.5f},
        // Mostly done: the time left shrinks with the labour left.
        {"building at 0.8", "building", 0.8f, 100.0f, 1.0f},
        {"building done", "building", 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearGoals();
        // Every case has a price of 1000 and 5 days of construction.
        AddGoal(c.type, "", c.completion, {{"cost", 1000.0f}, {"constructionTime", 5.0f}});
        // At 0.8 the labour left is 100 x 5 x 0.2 = 100 and the time left is 5 x 0.2 = 1; the
        // price of 1000 counts only at completion 0.
        EXPECT_FLOAT_EQ(m_Finance.EstimateRemainingCost(), c.cost);
        EXPECT_FLOAT_EQ(m_Finance.GetEstimatedTime(), c.time);
    }
}

TEST_F(FinanceEstimateTest, GoalsAddUp) {
    AddGoal("building", "", 0.0f, {{"cost", 1000.0f}, {"constructionTime", 5.0f}});  // 1500
    AddGoal("building", "", 0.5f, {{"cost", 1000.0f}, {"constructionTime", 5.0f}});  // 250
    AddGoal("task", "landscape", 0.5f, {{"costPerDay", 40.0f}});                      // 100 + 40, once
    AddGoal("task", "grading", 0.0f, {{"costPerDay", 40.0f}});
    AddGoal("time", "", 0.0f, {{"cost", 1000.0f}});
    AddGoal("building", "", 0.0f, {}, false);
    AddGoal("building", "", 0.0f, {});  // no children: nothing to pay
    // 1500 + 250 + 140 = 1890; the second task, the time goal and both buildings without a usable
    // definition add nothing.
    EXPECT_FLOAT_EQ(m_Finance.EstimateRemainingCost(), 1890.0f);
    // The time is 5 + 2.5, from the two buildings that have a construction time.
    EXPECT_FLOAT_EQ(m_Finance.GetEstimatedTime(), 7.5f);

    // Without a scenario there is nothing left to pay, and the time is reset.
    m_World->SetScenario(nullptr);
    // Running the estimate is also what sets the estimated time back to 0.
    EXPECT_FLOAT_EQ(m_Finance.EstimateRemainingCost(), 0.0f);
    EXPECT_FLOAT_EQ(m_Finance.GetEstimatedTime(), 0.0f);
    // With no world the estimate is still 0; the fixture's destructor restores the previous world.
    Game::GetInstance()->SetWorld(nullptr);
    EXPECT_FLOAT_EQ(m_Finance.EstimateRemainingCost(), 0.0f);
}

// A parse error fails the test through EXPECT, but the document is returned all the same.
std::unique_ptr<TiXmlDocument> ParseXml(const char* text) {
    auto document = std::make_unique<TiXmlDocument>();
    document->Parse(text);
    EXPECT_FALSE(document->Error()) << document->ErrorDesc();
    return document;
}

std::vector<ExpenseItem> ExpenseItems(const FinanceManager& finance) {
    std::vector<ExpenseItem> items;
    // Copies each item by index, so the comparison does not depend on how the manager stores its
    // items.
    for (int i = 0; i < finance.GetExpenseCount(); ++i) items.push_back(*finance.GetExpense(i));
    return items;
}

// An ASSERT here leaves only this helper; the calling test carries on.
void ExpectSameItems(const std::vector<ExpenseItem>& a, const std::vector<ExpenseItem>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_EQ(a[i].type, b[i].type);
        EXPECT_EQ(a[i].number, b[i].number);
        EXPECT_EQ(a[i].entityId, b[i].entityId);
        EXPECT_FLOAT_EQ(a[i].amount, b[i].amount);
    }
}

TEST_F(FinanceManagerTest, BalanceChildrenAddUpAndMissingValuesReadZero) {
    // The two Balance children add up: 1500.5 - 500.25 = 1000.25.
    auto document = ParseXml(
        "<World><FinanceData>"
        "<Balance>1500.5</Balance><Balance>-500.25</Balance>"
        "<ExpenseItem><type>1</type></ExpenseItem>"
        "<DailyReport><Event/><Event description=\"Rain\"/></DailyReport>"
        "</FinanceData></World>");
    m_Finance.Load(document->RootElement());
    EXPECT_FLOAT_EQ(m_Finance.GetBalance(), 1000.25f);
    // No estimate has been run, so the estimated time reads 0.
    EXPECT_FLOAT_EQ(m_Finance.GetEstimatedTime(), 0.0f);
    ASSERT_EQ(m_Finance.GetExpenseCount(), 1);
    EXPECT_EQ(m_Finance.GetExpense(0)->type, 1);
    // A missing number or entity id reads as 0.
    EXPECT_EQ(m_Finance.GetExpense(0)->number, 0);
    EXPECT_EQ(m_Finance.GetExpense(0)->entityId, 0);
    // An event without a description is skipped.
    ASSERT_EQ(m_Finance.GetReportCount(), 1);
    EXPECT_EQ(m_Finance.GetReportEventCount(0), 1);
    EXPECT_EQ(m_Finance.GetReportEventText(0, 0), "Rain");

    // A root without finance data changes nothing.
    auto empty = ParseXml("<World/>");
    // A root without FinanceData, Load(nullptr) and Save(nullptr) all leave the balance and
    // reports as they were.
    m_Finance.Load(empty->RootElement());
    m_Finance.Load(nullptr);
    m_Finance.Save(nullptr);
    EXPECT_FLOAT_EQ(m_Finance.GetBalance(), 1000.25f);
    EXPECT_EQ(m_Finance.GetReportCount(), 1);
}

TEST_F(FinanceManagerTest, SavedFinanceDataLoadsBackEqual) {
    m_Finance.AddToBalance(12345.5f);
    ASSERT_TRUE(m_Finance.AddExpense(EXPENSE_PAYROLL, 120.0f, 31, 1));
    ASSERT_TRUE(m_Finance.AddExpense(EXPENSE_LEASES, 480.5f, 32, 1));
    m_Finance.StartDailyReport();
    m_Finance.AddReportEvent("A worker found a coin");
    // The items are charged into report 0 before report 1 opens, so both reports have content to
    // compare.
    m_Finance.ChargeDailyExpenses(1, 1.0f);
    m_Finance.StartDailyReport();
    // The markup characters check that the text is escaped on save and comes back unchanged on
    // load.
    m_Finance.AddReportEvent("Rain <heavy> & \"cold\"");
    m_Finance.AddReportEvent("Inspection");
    m_Finance.AddReportEvent("Flat tyre");

    TiXmlElement root("World");
    m_Finance.Save(&root);
    ASSERT_NE(root.FirstChildElement("FinanceData"), nullptr);

    // The second manager gets its own guard, declared before it so the guard outlives it, as in
    // the fixture.
    SingletonSlotGuard<FinanceManager> slot;
    FinanceManager loaded;
    loaded.Load(&root);
    EXPECT_FLOAT_EQ(loaded.GetBalance(), m_Finance.GetBalance());
    ExpectSameItems(ExpenseItems(loaded), ExpenseItems(m_Finance));
    ASSERT_EQ(loaded.GetReportCount(), 2);
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE("report " + std::to_string(r));
        EXPECT_EQ(loaded.GetReport(r)->events, m_Finance.GetReport(r)->events);
        // Each report's copied expense items come back along with its events.
        ExpectSameItems(loaded.GetReport(r)->expenses, m_Finance.GetReport(r)->expenses);
    }
    EXPECT_EQ(loaded.GetReportEventText(1, 0), "Rain <heavy> & \"cold\"");
}

TEST_F(FinanceManagerTest, IdleFiguresAreSavedWithTheirReport) {
    auto document = ParseXml(
        "<World><FinanceData><Balance>10</Balance>"
        "<DailyReport><idleHours>6.5</idleHours><idleCost>48.75</idleCost></DailyReport>"
        "<DailyReport><idleHours>2</idleHours><idleCost>20</idleCost></DailyReport>"
        "</FinanceData></World>");
    m_Finance.Load(document->RootElement());
    ASSERT_EQ(m_Finance.GetReportCount(), 2);
    EXPECT_FLOAT_EQ(m_Finance.GetReport(0)->idleHours, 6.5f);
    EXPECT_FLOAT_EQ(m_Finance.GetReport(0)->idleCost, 48.75f);

    TiXmlElement root("World");
    m_Finance.Save(&root);
    SingletonSlotGuard<FinanceManager> slot;
    FinanceManager loaded;
    loaded.Load(&root);
    ASSERT_EQ(loaded.GetReportCount(), 2);
    EXPECT_FLOAT_EQ(loaded.GetReport(1)->idleHours, 2.0f);
    EXPECT_FLOAT_EQ(loaded.GetReport(1)->idleCost, 20.0f);
    // The totals add up across reports: 6.5 + 2 = 8.5 hours and 48.75 + 20 = 68.75.
    EXPECT_FLOAT_EQ(loaded.GetTotalIdleHours(), 8.5f);
    EXPECT_FLOAT_EQ(loaded.GetTotalIdleCost(), 68.75f);

    // An older save without them still loads, with the figures at 0.
    auto older = ParseXml(
        "<World><FinanceData><DailyReport><Event description=\"Rain\"/></DailyReport></FinanceData></World>");
    // Reset empties the manager, so the report count of 1 below comes from the older save alone.
    loaded.Reset();
    loaded.Load(older->RootElement());
    ASSERT_EQ(loaded.GetReportCount(), 1);
    EXPECT_EQ(loaded.GetReportEventCount(0), 1);
    // Missing idle figures read as 0.
    EXPECT_FLOAT_EQ(loaded.GetReport(0)->idleHours, 0.0f);
    EXPECT_FLOAT_EQ(loaded.GetReport(0)->idleCost, 0.0f);
}

}  // namespace
