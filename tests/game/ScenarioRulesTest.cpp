// The scenario's day and budget rules, judged from their inputs alone.
#include "game/ScenarioRules.h"

#include "game/Game.h"
#include "game/Scenario.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace {

// Each row pairs a DayState with the verdict JudgeDay must return. A career with a limit of 10
// still plays on day 10 and gets the notice on day 11. Once over time is set, the row's limit is
// the extra days alone, so day 6 against 5 is OverTime. A limit of 0 never runs out, and a result
// already decided keeps the verdict at Playing.
TEST(ScenarioRuleTable, TheDayRule) {
    constexpr int career = GAMETYPE_CAREER, free = GAMETYPE_FREEPLAY, noMoney = GAMETYPE_NO_MONEY;
    const struct {
        const char* name;
        DayState state;  // game type, day, limit, overTime, goals met, result
        DayVerdict verdict;
    } rows[] = {
        {"career on time", {career, 5, 10.0f, false, false, SCENARIO_PLAYING}, DayVerdict::Playing},
        {"career on its last day", {career, 10, 10.0f, false, false, SCENARIO_PLAYING}, DayVerdict::Playing},
        {"career goals met", {career, 5, 10.0f, false, true, SCENARIO_PLAYING}, DayVerdict::Won},
        {"career goals met past the limit", {career, 12, 10.0f, true, true, SCENARIO_PLAYING}, DayVerdict::Won},
        {"career past the limit", {career, 11, 10.0f, false, false, SCENARIO_PLAYING}, DayVerdict::OverTimeNotice},
        {"career past the extra time", {career, 6, 5.0f, true, false, SCENARIO_PLAYING}, DayVerdict::OverTime},
        {"career without a limit", {career, 400, 0.0f, false, false, SCENARIO_PLAYING}, DayVerdict::Playing},
        {"career already won", {career, 11, 10.0f, false, true, SCENARIO_RESULT_WON}, DayVerdict::Playing},
        {"career already lost", {career, 11, 10.0f, true, false, SCENARIO_RESULT_OVER_BUDGET}, DayVerdict::Playing},
        {"free play goals met", {free, 5, 10.0f, false, true, SCENARIO_PLAYING}, DayVerdict::Playing},
        {"free play past the limit", {free, 11, 10.0f, false, false, SCENARIO_PLAYING}, DayVerdict::RestartClock},
        {"free play past the extra time", {free, 11, 10.0f, true, false, SCENARIO_PLAYING}, DayVerdict::RestartClock},
        {"no-money game past the limit", {noMoney, 11, 10.0f, false, true, SCENARIO_PLAYING}, DayVerdict::Playing},
    };
    for (const auto& row : rows) {
        // SCOPED_TRACE puts the row's name on any failure, so a broken row can be told from the
        // others.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(JudgeDay(row.state), row.verdict);
    }
}

// JudgeBudget and IsBalanceShort are checked against the same rows. A career with 4999 against an
// estimate of 5000 gets the notice, exactly 5000 still plays, and once overBudget is set the same
// shortfall is OverBudget. Free play tops up whenever short, even in debt with no estimate, and a
// no-money game never leaves Playing.
TEST(ScenarioRuleTable, TheBudgetRule) {
    constexpr int career = GAMETYPE_CAREER, free = GAMETYPE_FREEPLAY, noMoney = GAMETYPE_NO_MONEY;
    const struct {
        const char* name;
        BudgetState state;  // game type, balance, estimate, overBudget, result
        BudgetVerdict verdict;
        bool short_;  // the balance shows red
    } rows[] = {
        {"career with money to spare", {career, 20000.0f, 5000.0f, false, SCENARIO_PLAYING}, BudgetVerdict::Playing, false},
        {"career within the margin", {career, 9000.0f, 5000.0f, false, SCENARIO_PLAYING}, BudgetVerdict::Playing, true},
        {"career exactly enough", {career, 5000.0f, 5000.0f, false, SCENARIO_PLAYING}, BudgetVerdict::Playing, true},
        {"career short", {career, 4999.0f, 5000.0f, false, SCENARIO_PLAYING}, BudgetVerdict::OverBudgetNotice, true},
        {"career short after the grant", {career, 100.0f, 5000.0f, true, SCENARIO_PLAYING}, BudgetVerdict::OverBudget, true},
        {"career short once ended", {career, 100.0f, 5000.0f, true, SCENARIO_RESULT_OVER_TIME}, BudgetVerdict::Playing, true},
        {"free play short", {free, 100.0f, 5000.0f, true, SCENARIO_PLAYING}, BudgetVerdict::TopUp, true},
        {"free play in debt", {free, -300.0f, 0.0f, false, SCENARIO_PLAYING}, BudgetVerdict::TopUp, true},
        {"no-money game short", {noMoney, 100.0f, 5000.0f, false, SCENARIO_PLAYING}, BudgetVerdict::Playing, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(JudgeBudget(row.state), row.verdict);
        // IsBalanceShort sees only the balance and the estimate, so it shows red for 9000 against
        // 5000 but not for 20000, whatever the game type or result.
        EXPECT_EQ(IsBalanceShort(row.state.balance, row.state.estimate), row.short_);
    }
}

// The limit and the goals as the day rule reads them from a scenario.
TEST(ScenarioRuleTable, TheScenarioInputs) {
    TiXmlDocument document;
    document.Parse("<Scenario><name>Ridge</name>"
                   "<Goal type=\"building\" class=\"Shed\" target=\"1\"/>"
                   "<Goal type=\"time\" class=\"completion\" target=\"10\"/>"
                   "<overTimeDays>5</overTimeDays></Scenario>");
    Scenario scenario;
    // Goal 0 is the building goal and goal 1 the time goal, in the order of the text.
    ASSERT_TRUE(scenario.ParseXML(document.FirstChildElement("Scenario"), false));
    ASSERT_EQ(scenario.GetGoalCount(), 2);
    EXPECT_FALSE(AreScenarioGoalsMet(scenario));
    // The time goal never needs completing.
    scenario.GetGoal(0)->AddSubGoal(5);
    // Part 5 finished at 1.0 brings the Shed goal, whose target is 1, to full completion.
    scenario.GetGoal(0)->SetSubGoalCompletion(5, 1.0f);
    EXPECT_TRUE(AreScenarioGoalsMet(scenario));
    EXPECT_FLOAT_EQ(ScenarioDayLimit(scenario), scenario.GetTimeLimitDays());
    // With over time set, the limit becomes overTimeDays alone, 5 rather than 10 plus 5, which is
    // why the day rule's row judges day 6 against 5.
    scenario.SetOverTime(true);
    EXPECT_FLOAT_EQ(ScenarioDayLimit(scenario), 5.0f);
}

}  // namespace
