// A named point in a clip's local time, and the events a model reports.
#pragma once

#include <cstdint>
#include <string>

struct zuAnimTrigger {
    zuAnimTrigger() = default;
    zuAnimTrigger(const std::string& triggerName, float triggerTime, uint8_t isFired = 0)
        : name(triggerName), time(triggerTime), fired(isFired) {}

    std::string name;
    float time = 0.0f;  // seconds of clip local time
    uint8_t fired = 0;
};

// The event kinds a model passes to its owner's callback.
enum zuModelEvent {
    ZU_MODELEVENT_ANIM_FINISHED = 1,  // a clip faded out and was removed
    ZU_MODELEVENT_ANIM_LOOPED = 2,    // a looping clip wrapped around
    ZU_MODELEVENT_TRIGGER = 3,        // a trigger was reached
};
