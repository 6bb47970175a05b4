/*
 * Turns the end-of-scenario state into the summary texts: a title for the result, a schedule line,
 * a budget line, and a profit that is marked for recording only on a win.
 */
#include "game/ProjectResult.h"

#include "game/Game.h"
#include "game/ScenarioRules.h"

ProjectResultTexts JudgeProjectResult(const ProjectResultState& state) {
    ProjectResultTexts texts;
    const bool won = state.result == SCENARIO_RESULT_WON;
    if (won) {
        texts.title = "Project Completed!";
        texts.failed = false;
    } else if (state.result >= SCENARIO_RESULT_OVER_BUDGET && state.result <= SCENARIO_RESULT_OUT_OF_SUPPLIES) {
        texts.title = "Project Failed!";
    }
    if (state.overTime) {
        texts.scheduleLabel = "Over Schedule By:";
        texts.schedule = std::to_string(state.dayOfYear) + " Days";
    } else {
        texts.scheduleLabel = won ? "Within Schedule By:" : "Time Left For Next Contractor:";
        // Example: limit 30, day 34, not over time gives -4, shown as "0 Days".
        const int left = static_cast<int>(state.timeLimitDays) - state.dayOfYear;
        texts.schedule = std::to_string(left > 0 ? left : 0) + " Days";
    }
    if (state.overBudget) {
        texts.budgetLabel = "Over Budget By:";
        // Example: 5000 cost left, balance 2000 and 500 over-budget cash give 3500 over, and a
        // profit of -3500.
        const float overrun = state.remainingCost - state.balance + state.overBudgetCash;
        texts.profit = -overrun;
        texts.budget = Game::FormatMoney(overrun);
    } else {
        texts.budgetLabel = won ? "Under Budget By:" : "Budget To Be Passed On:";
        texts.profit = state.balance;
        texts.budget = Game::FormatMoney(state.balance);
    }
    texts.recordProfit = won;
    return texts;
}
