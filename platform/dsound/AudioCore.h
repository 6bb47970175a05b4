// The one OpenAL device and context shared by the sound device and the music
// streams. Internal to the platform stand-ins.
#pragma once

namespace audio {

// Opens the default OpenAL device and makes its context current on first use;
// counts users. False when there is no device (no sound card).
bool Acquire();
// Drops one user; the last one closes the device.
void Release();

}  // namespace audio
