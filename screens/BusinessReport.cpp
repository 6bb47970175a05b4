/*
 * Builds the business report window from its layout and fills it in two layers: totals gathered
 * once when the window activates, and a per-day page that the navigation buttons step through.
 * Fill stores the day count and selects the latest page. ShowDay redraws whatever m_Page holds,
 * and each handler bounds m_Page by the stored count before calling it.
 */
#include "screens/BusinessReport.h"

#include "framework/Log.h"
#include "game/AppWorld.h"
#include "game/FinanceManager.h"
#include "game/Game.h"
#include "game/Scenario.h"
#include "gui/GUIManager.h"
#include "gui/layout/ListBox.h"
#include "gui/text/Text.h"
#include "gui/text/TextWrap.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/TextBox.h"
#include "screens/DefaultButton.h"

namespace {

// The events list's lines, and the room kept at their right.
const char* const kEventFont = "sans12";
// Subtracted from the list's first column width so wrapped event lines stop short of its right
// edge.
constexpr int kEventMargin = 6;

// Layout names of the bound boxes; Fill and ShowDay address boxes by these exact strings.
const char* const kBoxNames[] = {
    "name", "scenario", "current day", "day", "starting budget", "Total Structure Cost", "Total Vehicle Cost",
    "Total Employee Cost", "Total Idle Cost", "Total Idle Time", "Avg Idle Cost", "Avg Idle Time",
    "Current Finances", "Cost To Complete", "Daily Total Cost label", "Daily Total Cost", "Daily Number Vehicles",
    "Daily Vehicle Cost", "Daily Number Employees", "Daily Employee Cost", "total expended", "operating expense",
};

// Expense type values passed to the finance manager; EXPENSE_ANY is used only for the day's
// overall total.
enum { EXPENSE_EMPLOYEES = 0, EXPENSE_VEHICLES = 1, EXPENSE_STRUCTURES = 2, EXPENSE_ANY = 5 };

std::string Money(float amount) { return Game::FormatMoney(amount); }

}  // namespace

BusinessReport::BusinessReport(const std::string& layoutFile) : guiWindow(layoutFile) {
    const struct {
        const char* name;
        bool (BusinessReport::*click)(bool);
        const char* tooltip;
    } buttons[] = {
        {"ok", nullptr, "Return to game"},
        {"first day", &BusinessReport::OnFirstDay, "Show first day's expenses"},
        {"last day", &BusinessReport::OnLastDay, "Show latest day's expenses"},
        {"next day", &BusinessReport::OnNextDay, "Show next day's expenses"},
        {"prev day", &BusinessReport::OnPrevDay, "Show previous day's expenses"},
    };
    for (const auto& b : buttons) {
        guiButton* button = nullptr;
        // A button missing from the layout is simply left unbound.
        if (!FindChild(b.name, &button)) continue;
        button->SetTooltip(b.tooltip);
        if (b.click) {
            auto click = b.click;
            button->SetOnClick([this, click](bool down) { return (this->*click)(down); });
        } else {
            // The entry without a handler is the ok button; it is kept for OnKey so Return
            // triggers the same close with GUI_RESULT_OK.
            m_OkButton = button;
            button->SetOnClick([this](bool) {
                if (GUIManager* gui = GUIManager::GetInstance()) gui->CloseWindow(this, GUI_RESULT_OK);
                return true;
            });
        }
    }
    for (const char* name : kBoxNames) {
        guiTextBox* box = nullptr;
        FindChild(name, &box);
        // Names are recorded even when the box is absent, paired with null, so SetBox skips them.
        m_Boxes.emplace_back(name, box);
    }
    // One slot for each of the Waste1 to Waste5 boxes, with null kept for missing ones so slot n
    // stays aligned with waste figure n.
    m_WasteBoxes = new std::vector<guiTextBox*>;
    for (int n = 1; n <= 5; ++n) {
        guiTextBox* box = nullptr;
        FindChild("Waste" + std::to_string(n) + " Text", &box);
        m_WasteBoxes->push_back(box);
    }
    FindChild("events list", &m_EventsList);
}

BusinessReport::~BusinessReport() { delete m_WasteBoxes; }

bool BusinessReport::OnKey(const gui::KeyData& key) {
    if (PressDefaultButton(key, m_OkButton)) return true;
    return guiWindow::OnKey(key);
}

guiTextBox* BusinessReport::GetBox(const std::string& name) const {
    for (const auto& [boxName, box] : m_Boxes)
        if (boxName == name) return box;
    // Waste boxes are not in m_Boxes, so their names are rebuilt here: slot 0 answers Waste1 Text.
    for (size_t n = 0; n < m_WasteBoxes->size(); ++n)
        if (name == "Waste" + std::to_string(n + 1) + " Text") return (*m_WasteBoxes)[n];
    return nullptr;
}

void BusinessReport::SetBox(const char* name, const std::string& text) {
    if (guiTextBox* box = GetBox(name)) box->SetText(text, 0);
}

BusinessReportFigures BusinessReport::GatherFigures() {
    BusinessReportFigures figures;
    Game* game = Game::GetInstance();
    figures.playerName = game->GetPlayerName();
    // If the world is not an AppWorld, dayOfYear keeps its default of 1 and no waste or scenario
    // figures are read.
    const AppWorld* world = dynamic_cast<const AppWorld*>(game->GetWorld());
    if (world) {
        figures.dayOfYear = world->GetDayOfYear();
        // Null items are skipped rather than padded, so a gap moves later materials down to
        // earlier meters.
        for (int n = 0; n < 5; ++n)
            if (const WasteItem* item = world->GetWasteItem(n))
                figures.waste.push_back({item->description, item->currentAmount, item->startingAmount});
        if (const Scenario* scenario = world->GetScenario()) {
            figures.scenarioName = scenario->GetName();
            figures.budget = scenario->GetStartingMoney();
            figures.overBudgetOn = scenario->IsOverBudgetEnabled();
            figures.overBudgetCash = scenario->GetOverBudgetCash();
            figures.timeLimitDays = scenario->GetTimeLimitDays();
        }
    }
    if (FinanceManager* finance = FinanceManager::GetInstance()) {
        figures.balance = finance->GetBalance();
        figures.remainingCost = finance->EstimateRemainingCost();
        figures.dailyExpenseTotal = finance->GetDailyExpenseTotal();
        figures.employeeCost = finance->GetTotalExpenses(EXPENSE_EMPLOYEES);
        figures.vehicleCost = finance->GetTotalExpenses(EXPENSE_VEHICLES);
        figures.structureCost = finance->GetTotalExpenses(EXPENSE_STRUCTURES);
        figures.idleCost = finance->GetTotalIdleCost();
        figures.idleHours = int(finance->GetTotalIdleHours());
    }
    return figures;
}

void BusinessReport::Activate() {
    zuLogScope scope("BusinessReport::Activate");
    Fill(GatherFigures());
}

void BusinessReport::Fill(const BusinessReportFigures& f) {
    // A day before the first counts as the first, so a page always exists.
    const int days = f.dayOfYear < 1 ? 1 : f.dayOfYear;
    m_DayOfYear = days;
    SetBox("name", f.playerName);
    SetBox("scenario", f.scenarioName);
    SetBox("starting budget", Money(float(f.budget)));
    SetBox("Cost To Complete", Money(f.remainingCost));
    SetBox("Current Finances", Money(f.balance));
    // Budget plus the over-budget allowance when it is enabled; a budget of 1000, an allowance of
    // 500 and a balance of 300 give 1200 expended.
    const float spendable = float(f.budget) + (f.overBudgetOn ? float(f.overBudgetCash) : 0.0f);
    SetBox("total expended", Money(spendable - f.balance));
    SetBox("operating expense", Money(f.dailyExpenseTotal));
    SetBox("current day", "Day " + std::to_string(days) + "/" + std::to_string(int(f.timeLimitDays)));
    SetBox("Total Employee Cost", Money(f.employeeCost));
    SetBox("Total Vehicle Cost", Money(f.vehicleCost));
    SetBox("Total Structure Cost", Money(f.structureCost));
    SetBox("Total Idle Cost", Money(f.idleCost));
    SetBox("Total Idle Time", std::to_string(f.idleHours) + " Hrs");
    // Integer average with a marker when it does not divide evenly: 25 hours over 2 days gives 12
    // remainder 1, shown as > 12 Hrs.
    SetBox("Avg Idle Time",
           std::string(f.idleHours % days != 0 ? "> " : "") + std::to_string(f.idleHours / days) + " Hrs");
    SetBox("Avg Idle Cost", Money(f.idleCost / float(days)));
    // A material by its name with what is left of it; a meter the job does
    // not use shows nothing.
    for (size_t n = 0; n < m_WasteBoxes->size(); ++n) {
        guiTextBox* box = (*m_WasteBoxes)[n];
        if (!box) continue;
        std::string text;
        // Meters past the gathered figures get empty text. Amounts are truncated, so 12.7 of 40
        // shows 12/40, prefixed by the name only when one exists.
        if (n < f.waste.size()) {
            const BusinessReportFigures::Waste& w = f.waste[n];
            text = std::to_string(int(w.current)) + "/" + std::to_string(int(w.starting));
            if (!w.name.empty()) text = w.name + " " + text;
        }
        box->SetText(text, 0);
    }
    m_Page = days - 1;
    ShowDay();
}

bool BusinessReport::ShowDay() {
    const int p = m_Page;
    SetBox("day", "Day " + std::to_string(p + 1));
    FinanceManager* finance = FinanceManager::GetInstance();
    if (m_EventsList) {
        m_EventsList->Clear(false);
        // Every day so far is listed on every page; without a finance manager the list stays
        // empty.
        for (int i = 0; finance && i < m_DayOfYear; ++i) {
            for (int j = 0; j < finance->GetReportEventCount(i); ++j) {
                guiTextParams params;
                params.font = kEventFont;
                // The chosen day's events are black and all others grey, which is how the page
                // marks its day in the shared list.
                params.foreColor = i == p ? zuColor(0, 0, 0, 1) : zuColor(0.5f, 0.5f, 0.5f, 1);
                // A line wider than the list goes on over the rows below it.
                const int width = m_EventsList->GetColumnWidth(0) - kEventMargin;
                for (const std::string& line : WrapTextLines(kEventFont, finance->GetReportEventText(i, j), width)) {
                    params.text = line;
                    // Appending at the current row count adds each wrapped line as its own row, in
                    // day then event order.
                    m_EventsList->SetCell(m_EventsList->GetRowCount(), 0, new guiText(params));
                }
            }
        }
    }
    // Both fall back to zero without a finance manager, so the boxes still show counts and money
    // of zero.
    auto count = [&](int type) { return finance ? finance->CountReportExpenses(type, p) : 0; };
    auto total = [&](int type) { return finance ? finance->GetReportExpenseTotal(type, p) : 0.0f; };
    SetBox("Daily Number Vehicles", std::to_string(count(EXPENSE_VEHICLES)));
    SetBox("Daily Number Employees", std::to_string(count(EXPENSE_EMPLOYEES)));
    SetBox("Daily Total Cost label", "Expenses for Day " + std::to_string(p + 1));
    SetBox("Daily Total Cost", Money(total(EXPENSE_ANY)));
    SetBox("Daily Vehicle Cost", Money(total(EXPENSE_VEHICLES)));
    SetBox("Daily Employee Cost", Money(total(EXPENSE_EMPLOYEES)));
    return true;
}

bool BusinessReport::OnPrevDay(bool) {
    if (m_Page < 1) return false;
    --m_Page;
    return ShowDay();
}

bool BusinessReport::OnNextDay(bool) {
    // With m_DayOfYear 3 the pages are 0 to 2, so at page 2 this returns false and leaves the page
    // unchanged.
    if (m_Page >= m_DayOfYear - 1) return false;
    ++m_Page;
    return ShowDay();
}

bool BusinessReport::OnLastDay(bool) {
    // Unlike the step handlers, both jumps always redraw and return true, even when already on
    // that page.
    m_Page = m_DayOfYear - 1;
    return ShowDay();
}

bool BusinessReport::OnFirstDay(bool) {
    m_Page = 0;
    return ShowDay();
}
