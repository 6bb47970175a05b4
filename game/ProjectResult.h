// What the project summary says when a level ends: the title, the schedule
// and budget lines, and the profit the player's profile records.
#pragma once

#include <string>

struct ProjectResultState {
    int result = 0;             // SCENARIO_RESULT_*
    int dayOfYear = 1;
    float timeLimitDays = 0.0f;
    bool overTime = false;
    bool overBudget = false;
    float balance = 0.0f;
    float remainingCost = 0.0f;
    float overBudgetCash = 0.0f;
};

struct ProjectResultTexts {
    std::string title;          // empty for an unknown result
    bool failed = true;         // the title in red
    std::string scheduleLabel, schedule;
    std::string budgetLabel, budget;
    float profit = 0.0f;
    bool recordProfit = false;  // only a won level stores its profit
};

ProjectResultTexts JudgeProjectResult(const ProjectResultState& state);
