// The one OpenAL device and context shared by the sound device and the music
// streams. Internal to the platform stand-ins.
#pragma once

namespace audio {

// Opens the default OpenAL device and makes its context current on first use;
// counts users. False when there is no device (no sound card).
bool Acquire();
// Drops one user. The device stays open when the last one goes, until the
// process ends: the music players come and go with every song, and opening
// the device again each time cost milliseconds whenever nothing else held it.
void Release();

}  // namespace audio
