#include "platform/dsound/AudioCore.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <mutex>

namespace {
std::mutex coreMutex;
ALCdevice* device = nullptr;
ALCcontext* context = nullptr;
int users = 0;
}  // namespace

namespace audio {

bool Acquire() {
    std::lock_guard<std::mutex> lock(coreMutex);
    if (users == 0) {
        device = alcOpenDevice(nullptr);
        if (!device) return false;
        context = alcCreateContext(device, nullptr);
        if (!context || !alcMakeContextCurrent(context)) {
            if (context) alcDestroyContext(context);
            alcCloseDevice(device);
            device = nullptr;
            context = nullptr;
            return false;
        }
        // The distance rule of the original: full volume inside the minimum
        // distance, then falling with distance, held at the maximum.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    }
    ++users;
    return true;
}

void Release() {
    std::lock_guard<std::mutex> lock(coreMutex);
    if (users == 0) return;
    if (--users > 0) return;
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
}

}  // namespace audio
