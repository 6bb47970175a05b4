// The performance counter and the millisecond clock.
#include "platform/win32/Win32.h"

#include <time.h>

namespace {

// While this holds a function, Ticks and Frequency read the fake clock instead of the monotonic
// one.
std::function<int64_t()>& Override() {
    static std::function<int64_t()> clock;
    return clock;
}
int64_t overrideFrequency = 1;
bool counterAvailable = true;

// Monotonic nanoseconds, so the frequency without an override is 10^9.
int64_t MonotonicNanoseconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

int64_t Ticks() { return Override() ? Override()() : MonotonicNanoseconds(); }
int64_t Frequency() { return Override() ? overrideFrequency : 1000000000LL; }

}  // namespace

namespace win32 {

void SetClockOverride(std::function<int64_t()> ticks, int64_t frequency) {
    Override() = std::move(ticks);
    // A zero or negative frequency is raised to 1, so timeGetTime never divides by zero.
    overrideFrequency = frequency > 0 ? frequency : 1;
}

void ClearClockOverride() { Override() = nullptr; }

void SetPerformanceCounterAvailable(bool available) { counterAvailable = available; }

}  // namespace win32

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    // When the counter is marked unavailable, the count is left untouched and FALSE is returned.
    if (!count || !counterAvailable) return FALSE;
    count->QuadPart = Ticks();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return FALSE;
    if (!counterAvailable) {
        frequency->QuadPart = 0;
        return FALSE;
    }
    frequency->QuadPart = Frequency();
    return TRUE;
}

DWORD timeGetTime() {
    const int64_t f = Frequency();
    // Converts ticks to milliseconds, truncated to 32 bits. At 10^9 ticks a second it divides by
    // 10^6. At a fake rate of 100 it computes ticks*1000/100, so 5 ticks give 50 ms.
    return static_cast<DWORD>(f >= 1000 ? Ticks() / (f / 1000) : Ticks() * 1000 / f);
}

DWORD GetTickCount() { return timeGetTime(); }

void Sleep(DWORD milliseconds) {
    timespec ts;
    ts.tv_sec = milliseconds / 1000;
    ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    // With no remainder pointer, a caught signal such as SIGINT ends the sleep early and it is not
    // resumed.
    nanosleep(&ts, nullptr);
}
