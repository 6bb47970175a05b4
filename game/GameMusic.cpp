// The game's music: loading a groove song and choosing the next groove, with
// the groove level following how the project goes.
#include "game/Game.h"

#include "framework/Log.h"
#include "framework/sound/GrooveSequence.h"
#include "framework/sound/SoundWizard.h"
#include "game/AppWorld.h"
#include "game/FinanceManager.h"
#include "framework/Random.h"
#include "game/Scenario.h"
#include "world/World.h"

#include <cmath>

namespace {

// How close to the time limit, how far short of money and how much spending
// in a day put the music on edge.
const double kStressDaysBeforeLimit = 25.0;
const float kStressMoneyShort = 25000.0f;
const float kStressDailyExpenses = 10000.0f;

// The level at which the music is as calm or as tense as it gets.
const int kTopGrooveLevel = 3;

}  // namespace

void Game::LoadGroove(const std::string& path) {
    zuLogScope scope("Game::LoadGroove");
    g_Log.Log("Loading '%s' groove sequence.", path.c_str());
    // Loading pauses the game; it resumes unless it was paused already.
    const bool wasInactive = IsInactive();
    SetInactive(true);

    GrooveSequence* song = nullptr;
    if (SoundWizard* wizard = SoundWizard::GetInstance()) {
        wizard->StopMusic(true);
        const D3DVECTOR origin{0.0f, 0.0f, 0.0f};
        wizard->LoadGrooveSequence(path, 0, false, origin, 100.0f, 4.0f);
        song = wizard->GetGrooveSequence();
    }
    // Judged by the song, not by the returned handle: a streamed song, or one
    // without an intro, loads without a sound handle.
    if (song) {
        g_Log.Log("Groove sequence loaded successfully.");
        song->m_GrooveChangeCallback = m_NextGrooveCallback;
    } else {
        g_Log.Log("Unable to load groove sequence.");
    }
    SetInactive(wasInactive);
}

void Game::ChooseNextGroove() {
    SoundWizard* wizard = SoundWizard::GetInstance();
    GrooveSequence* song = wizard ? wizard->GetGrooveSequence() : nullptr;
    if (!song || song->m_Busy) return;

    if (!GetWorld() || !m_HudWindow) {
        int low = 0, high = 0;
        song->GetGrooveRange(low, high);
        NextMenuGrooveRange(low, high);
        song->SetGrooveRange(low, high);
        PickAnotherGroove(*song);
        return;
    }
    // In a game the level follows the scenario's schedule and money; a
    // world without a scenario keeps its groove.
    AppWorld* world = dynamic_cast<AppWorld*>(GetWorld());
    Scenario* scenario = world ? world->GetScenario() : nullptr;
    FinanceManager* finance = FinanceManager::GetInstance();
    if (!scenario || !finance) return;
    const bool stressed =
        IsProjectStressed(world->GetDayOfYear(), scenario->GetTimeLimitDays(), scenario->IsOverTimeEnabled(),
                          scenario->IsOverBudgetEnabled(), finance->GetBalance(), finance->EstimateRemainingCost(),
                          finance->GetDailyExpenseTotal());
    ChooseGameGroove(*song, stressed);
}

bool Game::IsProjectStressed(int dayOfYear, float timeLimitDays, bool overTime, bool overBudget, float balance,
                             float remainingCost, float dailyExpenses) {
    // Compared in doubles: a limit too large for an int still truncates
    // safely.
    const double limit = std::trunc(static_cast<double>(timeLimitDays));
    if (overTime || static_cast<double>(dayOfYear) > limit - kStressDaysBeforeLimit) return true;
    if (overBudget || balance < remainingCost - kStressMoneyShort) return true;
    return dailyExpenses > kStressDailyExpenses;
}

void Game::NextMenuGrooveRange(int& low, int& high) {
    // The menus climb one level per piece and start again below once both
    // bounds have reached the top; a song that opens on (1, 2) stays there.
    if (low == 1 && high == 2) return;
    if (high < kTopGrooveLevel || low < kTopGrooveLevel) {
        ++low;
        ++high;
    } else {
        low = high = -1;
    }
}

void Game::NextGameGrooveRange(bool stressed, int& low, int& high) {
    if (stressed) {
        if (high < kTopGrooveLevel && high <= low) ++high;
        else if (low < kTopGrooveLevel) ++low;
    } else {
        if (low > 1 && low >= high) --low;
        else if (high > kTopGrooveLevel) --high;
    }
    if (low < 1) low = 1;
    if (high < 1) high = 1;
}

void Game::PickAnotherGroove(GrooveSequence& song) {
    const std::vector<SoundHandle*>& candidates = song.m_LoopsInRange;
    if (candidates.empty()) return;
    song.m_Busy = true;
    const int count = static_cast<int>(candidates.size());
    const int i = RandomInt(count);
    // Avoid the groove just chosen: the neighbour above, else below; a lone
    // candidate plays again.
    if (candidates[i] != song.m_LoopB) song.m_LoopB = candidates[i];
    else if (i + 1 < count) song.m_LoopB = candidates[i + 1];
    else if (i > 0) song.m_LoopB = candidates[i - 1];
    ++song.m_GroovesSinceChange;
    song.m_Busy = false;
}

void Game::ChooseGameGroove(GrooveSequence& song, bool stressed) {
    if (song.m_GroovesSinceChange < song.m_GroovesPerChange) {
        PickAnotherGroove(song);
        return;
    }
    int low = 0, high = 0;
    song.GetGrooveRange(low, high);
    int newLow = low, newHigh = high;
    NextGameGrooveRange(stressed, newLow, newHigh);
    if (newLow != low || newHigh != high) song.SetGrooveRange(newLow, newHigh);
    else PickAnotherGroove(song);
}
