/*
 * Loads an animation clip. The shared record reader yields the object list, the first animation
 * record is copied out of it, and LoadFromRecord checks that record and builds one track of keys
 * per bone plus a single array of key times in seconds. AddTrigger and FindKeyIndex then work on
 * the loaded clip.
 */
#include "models/SkeletalAnim.h"

#include "models/ModelRecordReader.h"
#include "models/format/QM_Animation.h"
#include "models/format/QM_ObjectList.h"

#include <memory>

zuSkeletalAnim::Track::~Track() {
    for (Key* key : keys) delete key;
}

zuSkeletalAnim::~zuSkeletalAnim() {
    for (zuAnimTrigger* t : m_Triggers) delete t;
    // Deleting the track array runs each Track's destructor, which deletes that track's keys.
    delete[] m_Tracks;
    delete[] m_KeyTimes;
}

QM_Animation* zuSkeletalAnim::ReadAnimationRecord(const std::string& fileName, std::string& reason) {
    m_FileName = fileName;
    std::unique_ptr<QMObjectList> objects(
        zuReadModelObjectList(fileName, "\n*********ERRONEOUS DATA IN ANIM FILE********\n", reason));
    if (!objects) return nullptr;
    objects->Reset();
    // The record is copied so it outlives the object list freed on return; only the first
    // animation record is taken.
    while (QM_Object* record = objects->Next())
        if (record->m_TypeId == QMID_ANIMATION) return new QM_Animation(*static_cast<QM_Animation*>(record));
    // A reason the reader already set, such as a file cut short, is kept over these general ones.
    if (reason.empty())
        reason = objects->GetLeftOutCount() > 0 ? "its animation record is damaged" : "it holds no animation";
    return nullptr;
}

bool zuSkeletalAnim::Load(const std::string& fileName) {
    std::string reason;
    std::unique_ptr<QM_Animation> record(ReadAnimationRecord(fileName, reason));
    if (!record) {
        zuLogModelLoadFailure("animation", fileName, reason);
        return false;
    }
    return LoadFromRecord(*record, fileName);
}

bool zuSkeletalAnim::LoadFromRecord(const QM_Animation& record, const std::string& fileName) {
    m_Name = record.m_AnimName;
    m_FileName = fileName;
    // A clip is played by its name: one without a name can never play.
    if (m_Name.empty()) {
        zuLogModelLoadFailure("animation", fileName, "its clip has no name");
        return false;
    }
    if (record.m_BoneCount <= 0) {
        zuLogModelLoadFailure("animation", fileName, "it has no bone tracks");
        return false;
    }
    // Every track must be there with every key: a clip whose tracks are short
    // would be sampled past their ends.
    const int32_t keyCount = record.m_KeyCount > 0 ? record.m_KeyCount : 0;
    for (int32_t t = 0; t < record.m_BoneCount; ++t) {
        auto it = record.m_BoneAnims.find(t);
        if (it == record.m_BoneAnims.end() || int64_t(it->second.keys.size()) < keyCount) {
            zuLogModelLoadFailure("animation", fileName,
                                  "bone track " + std::to_string(t) + " of " + std::to_string(record.m_BoneCount) +
                                      " is missing or has fewer than its " + std::to_string(keyCount) + " keys");
            return false;
        }
    }
    // The old arrays go only after the checks pass, so a clip that fails them keeps its previous
    // tracks, though its name and file name are already replaced.
    delete[] m_Tracks;
    delete[] m_KeyTimes;
    m_TrackCount = record.m_BoneCount;
    m_KeyCount = keyCount;
    // Lengths and key times are read as unsigned milliseconds: 1500 gives 1.5 seconds.
    m_Length = float(uint32_t(record.m_AnimLength)) / 1000.0f;
    m_FramesPerSecond = record.m_FPS;
    // At least one zeroed time is allocated, so a clip with no keys still has one readable key
    // time.
    m_KeyTimes = new float[size_t(keyCount ? keyCount : 1)]();
    m_Tracks = new Track[size_t(m_TrackCount)];
    for (int32_t t = 0; t < m_TrackCount; ++t) {
        const QM_BoneAnim& source = record.m_BoneAnims.at(t);
        Track& track = m_Tracks[t];
        track.boneIndex = t;
        track.boneName = source.boneName;
        track.keys.reserve(size_t(keyCount));
        for (int32_t f = 0; f < keyCount; ++f) {
            const QM_BoneKey& k = source.keys[size_t(f)];
            Key* key = new Key;
            for (int i = 0; i < 3; ++i) key->position[i] = k.position[i];
            for (int i = 0; i < 4; ++i) key->rotation[i] = k.rotation[i];
            track.keys.push_back(key);
            // Every track writes the same key-time slots, so the times of the last track are the
            // ones that stand.
            m_KeyTimes[f] = float(uint32_t(k.time)) / 1000.0f;
        }
    }
    return true;
}

bool zuSkeletalAnim::AddTrigger(zuAnimTrigger* trigger) {
    if (!trigger) return false;
    for (zuAnimTrigger* t : m_Triggers) {
        // Equal means same time and same name; either way the clip has taken ownership of the
        // trigger passed in.
        if (t->time == trigger->time && t->name == trigger->name) {
            delete trigger;
            return false;
        }
    }
    m_Triggers.push_back(trigger);
    return true;
}

int32_t zuSkeletalAnim::FindKeyIndex(float localTime) const {
    // With key times {0, 0.5, 1}, a local time of 0.7 gives 2, exactly 0.5 gives 1, and anything
    // past 1 gives the key count.
    int32_t k = 0;
    while (k < m_KeyCount && localTime > m_KeyTimes[k]) ++k;
    return k;
}
