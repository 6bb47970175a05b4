// The game clock and the calendar read from it: a year of 12 months of 28
// days, a day of 60 game seconds. The clock advances in the world update,
// which also rolls the random events and starts each new company day.
#include "game/AppWorld.h"

#include "game/FinanceManager.h"
#include "game/Game.h"
#include "game/HudPort.h"
#include "game/RandomEventManager.h"

#include <cmath>

namespace {

// Where each month starts as a fraction of the year; the next start is the
// month's end.
const float kMonthStarts[12] = {0.0f,  0.083f, 0.166f, 0.25f,  0.333f, 0.416f,
                                0.5f,  0.583f, 0.666f, 0.75f,  0.833f, 0.916f};
const float kMonthLength = 0.083f;

const char* const kMonthNames[13] = {"---", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kDayNames[8] = {"---", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// The expense types charged every day: payroll and leases.
const int kDailyExpenseMask = 1;

}  // namespace

void AppWorld::Update(float seconds) {
    zuWorld::Update(seconds);
    Game* game = Game::GetInstance();
    if ((game && (game->IsInactive() || game->IsAppPaused())) || IsPaused()) return;
    if (game) game->BeginProfileSection("AppWorld::Update");
    if (m_RandomEvents) {
        if (game) game->BeginProfileSection("RandomEventManager::Update");
        m_RandomEvents->Update(seconds);
        if (game) game->EndProfileSection("RandomEventManager::Update");
    }
    const int dayOfYear = GetDayOfYear();
    HudPort* hud = GetHudPort();
    if (hud) {
        hud->UpdateTime(0);
        hud->RemoveFinishedPhaser();
    }
    m_SecondsPlayed += static_cast<float>(game ? game->GetGameSpeed() : 1) * seconds;
    // A change of the year needs nothing of its own: its first day is a new day.
    if ((!game || game->GetGameType() != GAMETYPE_NO_MONEY) && GetDayOfYear() != dayOfYear) {
        if (FinanceManager* finance = FinanceManager::GetInstance()) {
            finance->ChargeDailyExpenses(kDailyExpenseMask, 1);
            finance->StartDailyReport();
        }
        ++m_NewDayCount;
        if (hud) hud->CheckDailyBudget();
    }
    if (game) game->EndProfileSection("AppWorld::Update");
}

float AppWorld::SecondsToHours(float seconds) {
    return seconds / (static_cast<float>(GetSecondsPerDay()) / 24.0f);
}

const char* AppWorld::GetMonthName(int month) { return month >= 1 && month <= 12 ? kMonthNames[month] : kMonthNames[0]; }

const char* AppWorld::GetDayName(int dayOfWeek) {
    return dayOfWeek >= 1 && dayOfWeek <= 7 ? kDayNames[dayOfWeek] : kDayNames[0];
}

float AppWorld::GetYears() const { return m_SecondsPlayed * Game::GetYearsPerSecond(); }

int AppWorld::GetYear() const { return static_cast<int>(std::floor(GetYears())); }

float AppWorld::GetYearFraction() const { return std::fmod(GetYears(), 1.0f); }

int AppWorld::GetMonth() const {
    const float fraction = GetYearFraction();
    for (int month = 1; month < 12; ++month)
        if (fraction < kMonthStarts[month]) return month;
    return 12;
}

float AppWorld::GetMonthFraction() const {
    return (GetYearFraction() - kMonthStarts[GetMonth() - 1]) / kMonthLength;
}

int AppWorld::GetDayOfMonth() const {
    return static_cast<int>(static_cast<float>(GetDaysPerMonth()) * GetMonthFraction());
}

int AppWorld::GetWeek() const { return (GetMonth() - 1) * 4 + GetDayOfMonth() / 7 + 1; }

int AppWorld::GetDayOfWeek() const { return GetDayOfMonth() % 7 + 1; }

int AppWorld::GetDayOfYear() const {
    return static_cast<int>(static_cast<float>(GetDaysPerYear() - 1) * GetYearFraction() + 1.0f);
}

int AppWorld::GetDayNumber() const {
    return static_cast<int>(GetYears() * static_cast<float>(GetDaysPerYear()) + 1.0f);
}

float AppWorld::GetTimeOfDay() const {
    return std::fmod(static_cast<float>(GetDaysPerMonth()) * GetMonthFraction(), 1.0f);
}
