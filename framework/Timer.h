// The program's clock and the process-wide pause flag.
#pragma once

enum class zuTimerCommand {
    Reset = 0,
    Start = 1,
    Stop = 2,
    Advance = 3,
    GetAbsoluteTime = 4,
    GetAppTime = 5,
    GetElapsedTime = 6,
};

// Runs a timer command; returns seconds (or 0 / -1 as the command says).
float zuTimer(zuTimerCommand command);
inline float zuTimer(int command) { return zuTimer(static_cast<zuTimerCommand>(command)); }


// 0 clears the flag, 1 sets it (both return 1), 2 returns it, others return 0.
int zuPauseFlag(int command);

// Forgets the timer's state, so that the next call initialises it afresh
// (tests switch clocks with it).
void zuTimerForget();
