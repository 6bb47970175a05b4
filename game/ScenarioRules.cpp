/*
 * Decides each day whether a scenario is won, out of time or out of money, from inputs the caller
 * gathers, and reads a scenario for two of those inputs.
 */
#include "game/ScenarioRules.h"

#include "game/Game.h"
#include "game/Scenario.h"

DayVerdict JudgeDay(const DayState& state) {
    if (state.result != SCENARIO_PLAYING) return DayVerdict::Playing;
    // Checked before the limit, so met career goals win even past it.
    if (state.gameType == GAMETYPE_CAREER && state.goalsMet) return DayVerdict::Won;
    // A scenario without a time limit never runs over it.
    if (!(state.limit > 0.0f) || !(static_cast<float>(state.day) > state.limit)) return DayVerdict::Playing;
    // Reached only once the day exceeds the limit: with limit 30, day 30 plays on and day 31 gets
    // a verdict.
    if (state.gameType == GAMETYPE_FREEPLAY) return DayVerdict::RestartClock;
    if (state.gameType != GAMETYPE_CAREER) return DayVerdict::Playing;
    return state.overTime ? DayVerdict::OverTime : DayVerdict::OverTimeNotice;
}

BudgetVerdict JudgeBudget(const BudgetState& state) {
    // Equal estimate and balance play on.
    if (state.result != SCENARIO_PLAYING || !(state.estimate > state.balance)) return BudgetVerdict::Playing;
    if (state.gameType == GAMETYPE_FREEPLAY) return BudgetVerdict::TopUp;
    if (state.gameType != GAMETYPE_CAREER) return BudgetVerdict::Playing;
    return state.overBudget ? BudgetVerdict::OverBudget : BudgetVerdict::OverBudgetNotice;
}

// Balance 8000 and estimate 4000 show short (8000 < 9000), though JudgeBudget still says Playing.
bool IsBalanceShort(float balance, float estimate) { return balance < estimate + 5000.0f; }

float ScenarioDayLimit(const Scenario& scenario) {
    return scenario.IsOverTimeEnabled() ? static_cast<float>(scenario.GetOverTimeDays())
                                        : scenario.GetTimeLimitDays();
}

bool AreScenarioGoalsMet(const Scenario& scenario) {
    for (int i = 0; i < scenario.GetGoalCount(); ++i) {
        const ScenarioGoal* goal = scenario.GetGoal(i);
        // Null and "time" goals are skipped, so no other goals counts as met.
        if (goal && goal->GetType() != "time" && !(goal->GetCompletion() >= 1.0f)) return false;
    }
    return true;
}
