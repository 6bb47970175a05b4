/*
 * zuTimer answers clock commands from one file-local TimerState. On its first call it asks
 * QueryPerformanceFrequency whether a high-resolution counter exists; from then on it keeps time
 * in counter ticks, otherwise in seconds from timeGetTime. Stop records the current reading, so
 * every later query except Start and GetAbsoluteTime sees that frozen time, and Start shifts the
 * base forward by the paused span. zuTimerForget clears the state so the next call probes the
 * clock again, and zuPauseFlag is a separate integer flag.
 */
#include "framework/Timer.h"

#include "platform/win32/Win32.h"

#include <cstdint>

namespace {

struct TimerState {
    bool initialised = false;
    bool hasCounter = false;
    int64_t frequency = 0;
    int64_t baseTicks = 0, lastElapsedTicks = 0, stopTicks = 0;
    double baseSeconds = 0.0, lastElapsedSeconds = 0.0, stopSeconds = 0.0;
};

TimerState state;
int pauseFlag = 0;

}  // namespace

void zuTimerForget() { state = TimerState(); }

float zuTimer(zuTimerCommand command) {
    using enum zuTimerCommand;
    if (!state.initialised) {
        state.initialised = true;
        LARGE_INTEGER frequency;
        state.hasCounter = QueryPerformanceFrequency(&frequency) != 0;
        if (state.hasCounter) state.frequency = frequency.QuadPart;
    }

    if (state.hasCounter) {
        int64_t now;
        // While stopped, queries read the stop reading; Start needs the live counter to measure
        // the pause, and absolute time always reads live.
        if (state.stopTicks != 0 && command != Start && command != GetAbsoluteTime) {
            now = state.stopTicks;  // a stopped timer is frozen
        } else {
            LARGE_INTEGER counter;
            QueryPerformanceCounter(&counter);
            now = counter.QuadPart;
        }
        const double frequency = static_cast<double>(state.frequency);
        switch (command) {
        case Reset:
            state.baseTicks = state.lastElapsedTicks = now;
            return 0.0f;
        case Start:
            // Example: stopped at tick 1000 and started at 1500, the base moves forward 500, so
            // GetAppTime leaves out the paused ticks.
            if (state.stopTicks != 0) state.baseTicks += now - state.stopTicks;
            state.stopTicks = 0;
            state.lastElapsedTicks = now;
            return 0.0f;
        case Stop:
            state.stopTicks = now;
            state.lastElapsedTicks = now;
            return 0.0f;
        case Advance:
            // Adds a tenth of a second's worth of ticks to the stop reading.
            state.stopTicks += state.frequency / 10;
            return 0.0f;
        case GetAbsoluteTime:
            return static_cast<float>(static_cast<double>(now) / frequency);
        case GetAppTime:
            return static_cast<float>(static_cast<double>(now - state.baseTicks) / frequency);
        case GetElapsedTime: {
            // Time since the last GetElapsedTime, Reset, Start or Stop, all of which set
            // lastElapsedTicks.
            double elapsed = static_cast<double>(now - state.lastElapsedTicks) / frequency;
            state.lastElapsedTicks = now;
            return static_cast<float>(elapsed);
        }
        default:
            return -1.0f;
        }
    }

    // Without a counter the same commands run on a millisecond clock read as seconds; for example,
    // 12345 ms reads as 12.345.
    double now;
    if (state.stopSeconds != 0.0 && command != Start && command != GetAbsoluteTime)
        now = state.stopSeconds;
    else
        now = timeGetTime() * 0.001;
    switch (command) {
    case Reset:
        state.baseSeconds = state.lastElapsedSeconds = now;
        return 0.0f;
    case Start:
        if (state.stopSeconds != 0.0) state.baseSeconds += now - state.stopSeconds;
        state.stopSeconds = 0.0;
        state.lastElapsedSeconds = now;
        return 0.0f;
    case Stop:
        state.stopSeconds = now;
        return 0.0f;
    case Advance:
        state.stopSeconds += 0.1;
        return 0.0f;
    case GetAbsoluteTime:
        return static_cast<float>(now);
    case GetAppTime:
        return static_cast<float>(now - state.baseSeconds);
    case GetElapsedTime: {
        double elapsed = now - state.lastElapsedSeconds;
        state.lastElapsedSeconds = now;
        return static_cast<float>(elapsed);
    }
    default:
        return -1.0f;
    }
}

int zuPauseFlag(int command) {
    switch (command) {
    case 0: pauseFlag = 0; return 1;
    case 1: pauseFlag = 1; return 1;
    case 2: return pauseFlag;
    default: return 0;
    }
}
