// The business report: the totals, the day counter and its buttons, the idle
// averages, the waste meters and the events list of each day.
#include "screens/BusinessReport.h"

#include "../common/SingletonSlot.h"
#include "game/AppWorld.h"
#include "game/FinanceManager.h"
#include "game/Game.h"
#include "gui/GUIManager.h"
#include "gui/layout/ListBox.h"
#include "gui/text/Text.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/TextBox.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The report from the game's layout, with a finance manager of the test's
// own holding `days` daily reports.
class Report : public ::testing::Test {
protected:
    // Builds the report from the game's layout, read relative to the content directory while
    // content lives. It then registers and closes the report, so each test starts with a hidden
    // report the manager knows.
    void SetUp() override {
        gui = GUIManager::GetInstance();
        ASSERT_NE(gui, nullptr);
        ScopedWorkingDir content(GAME_CONTENT_DIR);
        report = new BusinessReport("UI/qor_business_report.zub");
        gui->AddWindow(report);
        gui->CloseWindow(report, 1);
    }
    void TearDown() override { gui->RemoveWindow(report); }
    // Starts one daily report per day and adds one event naming that day, so day d's page lists
    // "Event of day d".
    void Days(int days) {
        for (int d = 1; d <= days; ++d) {
            finance.StartDailyReport();
            finance.AddReportEvent("Event of day " + std::to_string(d));
        }
    }
    // Text of the named box, or empty when no box has that name. A missing box is also recorded as
    // a failure carrying its name.
    std::string Box(const char* name) {
        guiTextBox* box = report->GetBox(name);
        EXPECT_NE(box, nullptr) << name;
        return box ? box->GetText() : "";
    }
    // The events list as text, each event with "*" when drawn black.
    std::vector<std::string> Events() {
        std::vector<std::string> lines;
        guiListBox* list = report->GetEventsList();
        for (int row = 0; row < list->GetRowCount(); ++row) {
            // Cells that are not text are skipped. A red channel of exactly zero marks an event
            // drawn black, which the tests expect only for the day whose page is shown.
            const guiText* text = guiCast<guiText>(list->GetCell(row, 0));
            if (!text) continue;
            lines.push_back(text->GetText() + (text->GetColor().r == 0.0f ? "*" : ""));
        }
        return lines;
    }

    // Members are destroyed in reverse order, so finance goes before financeSlot does.
    SingletonSlotGuard<FinanceManager> financeSlot;
    FinanceManager finance;
    GUIManager* gui = nullptr;
    BusinessReport* report = nullptr;
};

TEST_F(Report, OnTheFirstDayThereIsOnePageAndTheDayButtonsStay) {
    ASSERT_NE(report->GetEventsList(), nullptr);
    EXPECT_EQ(gui->FindWindow("business report window"), report);
    Days(1);
    BusinessReportFigures figures;
    figures.dayOfYear = 1;
    // 30.9 must show as "Day 1/30", so the limit is cut to whole days, not rounded.
    figures.timeLimitDays = 30.9f;
    report->Fill(figures);
    EXPECT_EQ(Box("day"), "Day 1");
    EXPECT_EQ(Box("Daily Total Cost label"), "Expenses for Day 1");
    EXPECT_EQ(Box("current day"), "Day 1/30");
    // With a single page both day buttons return false and the page stays at index 0.
    EXPECT_FALSE(report->OnPrevDay(true));
    EXPECT_FALSE(report->OnNextDay(true));
    EXPECT_EQ(report->GetPage(), 0);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Event of day 1*"}));
}

TEST_F(Report, TheDayButtonsWalkThePagesOfTheDaysSoFar) {
    Days(5);
    BusinessReportFigures figures;
    figures.dayOfYear = 5;
    figures.timeLimitDays = 30;
    report->Fill(figures);
    EXPECT_EQ(Box("current day"), "Day 5/30");
    EXPECT_EQ(Box("day"), "Day 5");
    // Filling opens on the latest page, so of five days only day 5's event is black.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Event of day 1", "Event of day 2", "Event of day 3",
                                                  "Event of day 4", "Event of day 5*"}));
    EXPECT_TRUE(report->OnFirstDay(true));
    EXPECT_EQ(Box("day"), "Day 1");
    EXPECT_EQ(Events().front(), "Event of day 1*");
    // The first page has nothing before it, so the button returns false and "Day 1" stays.
    EXPECT_FALSE(report->OnPrevDay(true));
    EXPECT_TRUE(report->OnNextDay(true));
    EXPECT_EQ(Box("day"), "Day 2");
    // Last jumps to day 5, so the previous button then shows day 4.
    EXPECT_TRUE(report->OnLastDay(true));
    EXPECT_TRUE(report->OnPrevDay(true));
    EXPECT_EQ(Box("day"), "Day 4");
    EXPECT_TRUE(report->OnNextDay(true));
    EXPECT_EQ(Box("day"), "Day 5");
    EXPECT_FALSE(report->OnNextDay(true));
    // Pages count from zero: day 5 is page 4.
    EXPECT_EQ(report->GetPage(), 4);

}

TEST_F(Report, TheDailyExpensesOfThePageShown) {
    // The expenses and the charge come while day 3 is the latest, and then day 4 begins. Day 4
    // shows nothing and day 3 shows both.
    for (int d = 1; d <= 3; ++d) finance.StartDailyReport();
    // Kind 1 is counted as a vehicle and kind 0 as an employee, as the day-3 boxes show: 250 + 200
    // = 450.
    finance.AddExpense(1, 250.0f, 7);
    finance.AddExpense(0, 200.0f, 8);
    finance.ChargeDailyExpenses(1, 1.0f);
    finance.StartDailyReport();
    BusinessReportFigures figures;
    figures.dayOfYear = 4;
    report->Fill(figures);
    EXPECT_EQ(Box("Daily Number Vehicles"), "0");
    EXPECT_EQ(Box("Daily Total Cost"), "$0.00");
    EXPECT_TRUE(report->OnPrevDay(true));
    EXPECT_EQ(Box("Daily Total Cost label"), "Expenses for Day 3");
    EXPECT_EQ(Box("Daily Number Vehicles"), "1");
    EXPECT_EQ(Box("Daily Number Employees"), "1");
    EXPECT_EQ(Box("Daily Vehicle Cost"), "$250.00");
    EXPECT_EQ(Box("Daily Employee Cost"), "$200.00");
    EXPECT_EQ(Box("Daily Total Cost"), "$450.00");
}

// The waste line of the running job: each of its materials by name with
// what is left of it, and nothing for the meters it does not use.
TEST_F(Report, TheWasteLineNamesEachMaterialOfTheRunningJob) {
    // Waste comes from the game's world, not from the figures. Activate reads the world set here,
    // and CleanupWorld removes it at the end.
    Game* game = Game::GetInstance();
    ASSERT_NE(game, nullptr);
    auto* world = new AppWorld();
    world->AddWasteItem("resources/particles/dust.tga", "Gravel", 140.0f);
    world->AddWasteItem("resources/particles/smoke.tga", "Asphalt", 160.0f);
    // 92.6 must show as 92, so the amount is cut to a whole number. Asphalt is never set and reads
    // 160/160.
    world->FindWasteItem("Gravel")->currentAmount = 92.6f;
    game->SetWorld(world);
    report->Activate();
    EXPECT_EQ(Box("Waste1 Text"), "Gravel 92/140");
    EXPECT_EQ(Box("Waste2 Text"), "Asphalt 160/160");
    for (const char* empty : {"Waste3 Text", "Waste4 Text", "Waste5 Text"}) EXPECT_EQ(Box(empty), "") << empty;
    game->CleanupWorld();
}

TEST_F(Report, TheTotalsIdleAveragesAndWasteMeters) {
    Days(3);
    BusinessReportFigures figures;
    figures.playerName = "Harrow & Sons";
    figures.scenarioName = "Mill Road";
    figures.dayOfYear = 3;
    figures.budget = 100000;
    figures.overBudgetOn = true;
    figures.overBudgetCash = 5000;
    figures.balance = 80000;
    figures.idleHours = 10;
    figures.idleCost = 300;
    figures.vehicleCost = 1234.5f;
    figures.waste = {{"Lumber", 40.7f, 100.0f}, {"", 0.0f, 12.0f}};
    report->Fill(figures);
    EXPECT_EQ(Box("name"), "Harrow & Sons");
    EXPECT_EQ(Box("scenario"), "Mill Road");
    EXPECT_EQ(Box("starting budget"), "$100,000.00");
    EXPECT_EQ(Box("Current Finances"), "$80,000.00");
    // With over budget on, expended is budget plus over-budget cash minus balance: 100,000 + 5,000
    // - 80,000 = 25,000.
    EXPECT_EQ(Box("total expended"), "$25,000.00");
    EXPECT_EQ(Box("Total Vehicle Cost"), "$1,234.50");
    EXPECT_EQ(Box("Total Idle Time"), "10 Hrs");
    // 10 idle hours over 3 days is 3.33. The average shows the whole part with "> " for a
    // remainder, while the cost 300 / 3 = 100 divides exactly.
    EXPECT_EQ(Box("Avg Idle Time"), "> 3 Hrs");
    EXPECT_EQ(Box("Avg Idle Cost"), "$100.00");
    // Each material by its name; a meter the job does not use stays blank.
    EXPECT_EQ(Box("Waste1 Text"), "Lumber 40/100");
    // A material with no name shows just its amounts.
    EXPECT_EQ(Box("Waste2 Text"), "0/12");
    for (const char* empty : {"Waste3 Text", "Waste4 Text", "Waste5 Text"}) EXPECT_EQ(Box(empty), "") << empty;

    // Over budget off: the budget alone. Nine hours over three days: no "> ".
    figures.overBudgetOn = false;
    figures.idleHours = 9;
    report->Fill(figures);
    // Without the over-budget cash: 100,000 - 80,000 = 20,000.
    EXPECT_EQ(Box("total expended"), "$20,000.00");
    // 9 / 3 divides evenly, so no "> " is shown.
    EXPECT_EQ(Box("Avg Idle Time"), "3 Hrs");
    // Reopening lists each event once.
    report->Fill(figures);
    // Only three events despite the second fill, so refilling replaces the list instead of
    // appending.
    EXPECT_EQ(Events().size(), 3u);
}

TEST_F(Report, TheButtonsCarryTheirTooltipsAndOkCloses) {
    const std::pair<const char*, const char*> tooltips[] = {
        {"ok", "Return to game"},
        {"first day", "Show first day's expenses"},
        {"last day", "Show latest day's expenses"},
        {"next day", "Show next day's expenses"},
        {"prev day", "Show previous day's expenses"},
    };
    for (const auto& [name, tooltip] : tooltips) {
        guiButton* button = nullptr;
        ASSERT_TRUE(report->FindChild(name, &button)) << name;
        EXPECT_EQ(button->GetTooltip(), tooltip) << name;
    }
    guiButton* ok = nullptr;
    ASSERT_TRUE(report->FindChild("ok", &ok));
    // Each modal pump presses and releases OK with default mouse data. DoModal must then end with
    // result 1.
    gui->SetModalCallback([&] {
        gui::MouseData data;
        ok->OnMouseDown(0, data);
        ok->OnMouseUp(0, data);
        return true;
    });
    EXPECT_EQ(gui->DoModal(report, true), 1);
    // Cleared because the callback holds this test's local ok by reference.
    gui->SetModalCallback(nullptr);
}

}  // namespace
