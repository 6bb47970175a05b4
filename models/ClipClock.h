// The clock that model clips play by: game seconds, advanced by the world's
// update with the frame time it hands out. Clips, their fades and their
// events thus keep pace with the simulation whether or not a model is drawn,
// and stand still while the game is paused, minimised or loading.
#pragma once

namespace zuClipClock {

// Seconds since the clock began.
float Now();
// Moves the clock on; a negative or non-finite time is ignored.
void Advance(float seconds);
// Back to 0 (tests start their clips from a known time).
void Reset();

}  // namespace zuClipClock
