// The scenario's rules as functions of what they judge: the HUD gathers the
// inputs once a frame or once a game day, asks, and applies and shows the
// verdict. Nothing here reads a global.
#pragma once

// How a played scenario ended; the summary screen shows the matching text.
enum ScenarioResult {
    SCENARIO_PLAYING = -1,
    SCENARIO_RESULT_WON = 0,
    SCENARIO_RESULT_OVER_BUDGET = 1,
    SCENARIO_RESULT_OVER_TIME = 2,
    SCENARIO_RESULT_OUT_OF_SUPPLIES = 3,
};

class Scenario;

// What the day rules look at.
struct DayState {
    int gameType = 0;        // GAMETYPE_*
    int day = 0;             // the world's day counter
    float limit = 0.0f;      // days allowed; 0 or less: no limit
    bool overTime = false;   // the scenario runs in its extra time already
    bool goalsMet = false;   // every goal that is not a "time" goal is complete
    int result = SCENARIO_PLAYING;
};

enum class DayVerdict {
    Playing,         // nothing to do
    Won,             // end the scenario with SCENARIO_RESULT_WON
    RestartClock,    // free play past the limit: the clock starts again at 0
    OverTimeNotice,  // career past the limit: show the notice, then set
                     // overTime and restart the clock
    OverTime,        // career past the extra time: end with SCENARIO_RESULT_OVER_TIME
};

DayVerdict JudgeDay(const DayState& state);

// What the budget rule looks at, once a game day.
struct BudgetState {
    int gameType = 0;
    float balance = 0.0f;
    float estimate = 0.0f;     // what the remaining work will cost
    bool overBudget = false;   // the over-budget grant was given already
    int result = SCENARIO_PLAYING;
};

enum class BudgetVerdict {
    Playing,           // the money lasts, or the scenario is over
    TopUp,             // free play: add the scenario's starting money
    OverBudgetNotice,  // career: show the notice, then set overBudget and add
                       // the over-budget cash
    OverBudget,        // career, short again after the grant: end with
                       // SCENARIO_RESULT_OVER_BUDGET
};

BudgetVerdict JudgeBudget(const BudgetState& state);

// The balance shows short (red) below the estimate plus a margin of 5000.
bool IsBalanceShort(float balance, float estimate);

// The days the scenario allows now: its over-time days once overTime is set,
// else its time limit.
float ScenarioDayLimit(const Scenario& scenario);
// Whether every goal whose type is not "time" is complete.
bool AreScenarioGoalsMet(const Scenario& scenario);
