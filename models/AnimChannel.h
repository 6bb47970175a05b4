// Clips playing on a model: numbered channels of active animations, each
// with its weight, fade and clock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;
class zuSkeletalAnim;
struct zuAnimTrigger;

class zuActiveAnim final {
public:
    zuActiveAnim() = default;
    zuActiveAnim(const zuActiveAnim&) = delete;
    zuActiveAnim& operator=(const zuActiveAnim&) = delete;
    ~zuActiveAnim();

    // Reads the saved values; start times are taken relative to now.
    virtual void Load(const TiXmlElement* element, float now);
    virtual void Save(TiXmlElement* element, float now) const;

    zuSkeletalAnim* clip = nullptr;
    float fadeStart = 0.0f;
    float fadeFinal = 0.0f;
    float fadeCurrent = 0.0f;
    float fadeTime = 0.0f;
    float fadeStartTime = 0.0f;
    float startTime = 0.0f;
    uint8_t looping = 1;
    std::vector<zuAnimTrigger*> triggers;
};

class zuAnimChannel {
public:
    zuAnimChannel() = default;
    zuAnimChannel(const zuAnimChannel&) = delete;
    zuAnimChannel& operator=(const zuAnimChannel&) = delete;
    ~zuAnimChannel();

    zuActiveAnim* FindAnimation(const std::string& clipName) const;

    int32_t id = -1;
    std::vector<zuActiveAnim*> anims;
};
