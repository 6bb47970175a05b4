// One animation clip: per bone a track of keys at shared key times.
#pragma once

#include "models/AnimTrigger.h"

#include <string>
#include <vector>

class QM_Animation;

class zuSkeletalAnim {
public:
    struct Key {
        float position[3] = {0, 0, 0};
        float rotation[4] = {0, 0, 0, 1};  // x, y, z, w
    };
    struct Track {
        Track() = default;
        Track(const Track&) = delete;
        Track& operator=(const Track&) = delete;
        ~Track();
        std::vector<Key*> keys;
        std::string boneName;
        int32_t boneIndex = -1;
    };

    zuSkeletalAnim() = default;
    zuSkeletalAnim(const zuSkeletalAnim&) = delete;
    zuSkeletalAnim& operator=(const zuSkeletalAnim&) = delete;
    virtual ~zuSkeletalAnim();

    // A failed load writes one log line naming the file and why.
    bool Load(const std::string& fileName);
    // Builds the clip from a record in memory (the loader's second half).
    bool LoadFromRecord(const QM_Animation& record, const std::string& fileName);
    QM_Animation* ReadAnimationRecord(const std::string& fileName, std::string& reason);
    // Takes the template; an equal one (same name and time) is refused and
    // the new one deleted.
    bool AddTrigger(zuAnimTrigger* trigger);
    const std::string& GetName() const { return m_Name; }
    const std::string& GetFileName() const { return m_FileName; }

    // The number of leading key times that the local time exceeds.
    int32_t FindKeyIndex(float localTime) const;

    std::vector<zuAnimTrigger*> m_Triggers;
    Track* m_Tracks = nullptr;
    float* m_KeyTimes = nullptr;
    int32_t m_TrackCount = 0;
    int32_t m_KeyCount = 0;
    float m_Length = 0.0f;
    int32_t m_FramesPerSecond = 0;
    std::string m_FileName;
    std::string m_Name;
};
