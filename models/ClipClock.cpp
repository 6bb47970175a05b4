#include "models/ClipClock.h"

#include <cmath>

namespace {
// Kept in double: a float sum of frame times would drift within hours.
double g_Seconds = 0.0;
}  // namespace

float zuClipClock::Now() { return static_cast<float>(g_Seconds); }

void zuClipClock::Advance(float seconds) {
    if (std::isfinite(seconds) && seconds > 0.0f) g_Seconds += seconds;
}

void zuClipClock::Reset() { g_Seconds = 0.0; }
