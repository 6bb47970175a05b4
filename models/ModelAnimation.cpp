// Playing clips on a model's channels: fades, the per-frame step with its
// events, blending into the bone pose, and the saved animation state.
#include "framework/FileIO.h"
#include "framework/Timer.h"
#include "models/AnimChannel.h"
#include "models/ClipClock.h"
#include "models/Model.h"
#include "models/SkeletalAnim.h"
#include "models/Skeleton.h"

#include <tinyxml.h>

#include <cmath>

namespace {
float Now() { return zuClipClock::Now(); }
}  // namespace

zuSkeletalAnim* zuModel::FindClip(const std::string& name) const {
    for (zuSkeletalAnim* clip : m_Clips)
        if (clip->GetName() == name) return clip;
    return nullptr;
}

zuAnimChannel* zuModel::GetChannel(int32_t channelId) {
    for (zuAnimChannel* c : m_Channels)
        if (c->id == channelId) return c;
    auto* channel = new zuAnimChannel;
    channel->id = channelId;
    m_Channels.push_back(channel);
    return channel;
}

void zuModel::StopAllAnimations() {
    ++m_StopCount;
    m_SteppedAt = -1.0f;
    for (zuAnimChannel* c : m_Channels) delete c;
    m_Channels.clear();
}

void zuModel::PlayAnimation(const std::string& name, bool looping, float fadeTime, float weight, int32_t channelId) {
    const float now = Now();
    m_SteppedAt = -1.0f;
    const bool firstPlay = m_Channels.empty();
    zuAnimChannel* channel = GetChannel(channelId);
    for (zuActiveAnim* a : channel->anims) {
        a->fadeStart = a->fadeCurrent;
        if (a->fadeFinal > 0.0f) a->fadeStartTime = now;
        a->fadeTime = fadeTime;
        a->fadeFinal = 0.0f;
        if (a->clip)
            for (zuAnimTrigger* t : a->clip->m_Triggers) t->fired = 1;
    }
    if (zuActiveAnim* playing = channel->FindAnimation(name)) {
        playing->fadeFinal = weight;
        playing->fadeStart = playing->fadeCurrent;
        playing->fadeStartTime = now;
        playing->fadeTime = fadeTime;
        return;
    }
    zuSkeletalAnim* clip = FindClip(name);
    if (!clip) return;
    auto* anim = new zuActiveAnim;
    anim->clip = clip;
    anim->fadeFinal = weight;
    if (firstPlay) {
        anim->fadeTime = 0.0f;
        anim->fadeCurrent = anim->fadeFinal = weight;
    } else {
        anim->fadeTime = fadeTime;
    }
    anim->startTime = anim->fadeStartTime = now;
    anim->looping = looping ? 1 : 0;
    channel->anims.push_back(anim);
    if (m_AutoTrackBounds) UpdateAltBounds();
    for (zuAnimTrigger* t : clip->m_Triggers) anim->triggers.push_back(new zuAnimTrigger(*t));
}

bool zuModel::IsAnimationPlaying(const std::string& name, int32_t channelId) {
    zuAnimChannel* channel = GetChannel(channelId);
    zuActiveAnim* anim = channel->FindAnimation(name);
    if (!anim) return false;
    // Clips last whole frames, so a clip's end falls on a frame; the clock's
    // rounding (its seconds are a float read of a long sum) must not move
    // it to the frame after, or the same game run twice from one save
    // would part by that frame.
    const float kEndSlack = 1.0e-4f;
    if (!anim->looping && Now() - anim->startTime >= anim->clip->m_Length - kEndSlack) return false;
    return true;
}

void zuModel::SetAnimationSpeed(float speed) {
    if (speed == 0.0f) return;
    const float now = Now();
    m_SteppedAt = -1.0f;
    for (zuAnimChannel* c : m_Channels) {
        for (zuActiveAnim* a : c->anims) {
            const float d = now - a->startTime;
            if (d > 0.0f) a->startTime = now - d * m_AnimSpeed / speed;
        }
    }
    m_AnimSpeed = speed;
}

bool zuModel::SendEvent(int kind, zuAnimTrigger* trigger, uint32_t stopCount) {
    if (trigger) trigger->fired = 1;
    // An earlier event of this step may have taken the callback away.
    if (m_EventCallback) m_EventCallback(kind, trigger);
    return m_StopCount == stopCount;
}

void zuModel::Animate(bool ignorePause) {
    if (!m_Skeleton || m_Channels.empty() || !m_BoneMatrices) return;
    if (!ignorePause && zuPauseFlag(2) == 1) return;
    const float now = Now();
    // One step per moment of the clip clock: the world's update steps the
    // clips of its entities and their drawing later in the frame finds them
    // already done. A change to what plays asks for a step again.
    if (now == m_SteppedAt) return;
    m_SteppedAt = now;
    // The owner's callback may stop every animation (deleting the channel
    // and the animation being walked), replace them or start others. Stopping
    // ends this step: SendEvent reports it, and nothing the stop freed is
    // touched again. Channels and animations are walked by index, so those
    // added meanwhile are simply visited too.
    const uint32_t stopCount = m_StopCount;
    bool sampled = false;
    m_StepSamples.clear();
    // A step cut short by a stop leaves the clips sampled so far in the
    // bones, unmatrixed, as it always has.
    auto cutShort = [this] {
        PoseBones();
        SampleTracks(m_StepSamples);
    };
    const size_t channelCount = m_Channels.size();
    for (size_t ci = 0; ci < channelCount && ci < m_Channels.size(); ++ci) {
        zuAnimChannel* channel = m_Channels[ci];
        for (bool removed = true; removed;) {
            removed = false;
            for (auto it = channel->anims.begin(); it != channel->anims.end(); ++it) {
                zuActiveAnim* a = *it;
                if (!(a->fadeCurrent <= 0.001f && a->fadeFinal <= 0.001f)) continue;
                channel->anims.erase(it);
                // Out of the list, the animation is ours alone until deleted.
                bool going = true;
                if (m_EventCallback) {
                    for (size_t ti = 0; going && ti < a->triggers.size(); ++ti)
                        if (!a->triggers[ti]->fired) going = SendEvent(ZU_MODELEVENT_TRIGGER, a->triggers[ti], stopCount);
                    if (going) going = SendEvent(ZU_MODELEVENT_ANIM_FINISHED, nullptr, stopCount);
                }
                delete a;
                if (!going) return cutShort();
                if (m_AutoTrackBounds) UpdateAltBounds();
                removed = true;
                break;
            }
        }
        for (size_t ai = 0; ai < channel->anims.size(); ++ai) {
            zuActiveAnim* a = channel->anims[ai];
            const zuSkeletalAnim* clip = a->clip;
            if (!clip) continue;
            sampled = true;
            if (a->fadeCurrent != a->fadeFinal) {
                if (a->fadeTime == 0.0f) {
                    a->fadeCurrent = a->fadeFinal;
                } else {
                    const float t = (now - a->fadeStartTime) * m_AnimSpeed;
                    a->fadeCurrent = t < a->fadeTime ? a->fadeStart + (a->fadeFinal - a->fadeStart) * t / a->fadeTime
                                                     : a->fadeFinal;
                }
            }
            float local = (now - a->startTime) * m_AnimSpeed;
            if (local > clip->m_Length) {
                if (!a->looping || clip->m_Length <= 0.0f) {
                    // A clip of no length cannot wrap: it holds its pose.
                    local = clip->m_Length;
                    a->startTime = now - clip->m_Length;
                } else {
                    // A long gap (a clip far shorter than the frame, or a
                    // model not drawn for a while) is wrapped in one step:
                    // subtracting a tiny length from a large time could
                    // change nothing and never end.
                    if (local > clip->m_Length * 64.0f) {
                        local = std::fmod(local, clip->m_Length) + clip->m_Length;
                        a->startTime = now - local;
                    }
                    while (local > clip->m_Length) {
                        if (m_EventCallback && !SendEvent(ZU_MODELEVENT_ANIM_LOOPED, nullptr, stopCount))
                            return cutShort();
                        local -= clip->m_Length;
                        a->startTime = now - local;
                        if (m_EventCallback) {
                            for (zuAnimTrigger* t : a->triggers)
                                if (!t->fired && !SendEvent(ZU_MODELEVENT_TRIGGER, t, stopCount)) return cutShort();
                            for (zuAnimTrigger* t : a->triggers) t->fired = 0;
                        }
                    }
                }
            }
            if (m_EventCallback)
                for (zuAnimTrigger* t : a->triggers)
                    if (!t->fired && t->time < local && !SendEvent(ZU_MODELEVENT_TRIGGER, t, stopCount))
                        return cutShort();
            if (clip->m_KeyCount <= 0) continue;
            m_StepSamples.push_back({clip, local, a->fadeCurrent});
        }
    }
    if (!sampled) return;
    if (!m_StepSamples.empty() && DrivesEveryBone(m_StepSamples.front().clip)) {
        // Nothing of the earlier pose shows through: pose when read.
        m_PendingPose.swap(m_StepSamples);
        m_PosePending = true;
        return;
    }
    // Bones left to the pose before: that pose first, then this step on it.
    PoseBones();
    SampleTracks(m_StepSamples);
    BuildBoneMatrices();
}

const zuModel& zuModel::PosedBones() const {
    if (m_PosePending) const_cast<zuModel*>(this)->PoseBones();
    return *this;
}

void zuModel::PoseBones() {
    if (!m_PosePending) return;
    m_PosePending = false;
    SampleTracks(m_PendingPose);
    BuildBoneMatrices();
}

bool zuModel::DrivesEveryBone(const zuSkeletalAnim* clip) {
    const int32_t boneCount = m_Skeleton ? m_Skeleton->GetBoneCount() : 0;
    if (!clip || clip->m_TrackCount < boneCount) return false;
    m_BoneSeen.assign(size_t(boneCount), 0);
    int32_t seen = 0;
    for (int32_t ti = 0; ti < clip->m_TrackCount; ++ti) {
        const int32_t b = clip->m_Tracks[ti].boneIndex;
        if (b < 0 || b >= boneCount || m_BoneSeen[size_t(b)]) continue;
        m_BoneSeen[size_t(b)] = 1;
        ++seen;
    }
    return seen == boneCount;
}

// The clips of one step into the bone positions and rotations: the first
// sets the bones it drives, each later one blends in by its fade.
void zuModel::SampleTracks(const std::vector<PoseSample>& samples) {
    const int32_t boneCount = m_Skeleton ? m_Skeleton->GetBoneCount() : 0;
    for (size_t si = 0; si < samples.size(); ++si) {
        const zuSkeletalAnim* clip = samples[si].clip;
        const float local = samples[si].local;
        const bool first = si == 0;
        const int32_t k = clip->FindKeyIndex(local);
        float u = 0.0f;
        if (k > 0 && k < clip->m_KeyCount) {
            const float span = clip->m_KeyTimes[k] - clip->m_KeyTimes[k - 1];
            u = span > 0.0f ? (local - clip->m_KeyTimes[k - 1]) / span : 1.0f;
        }
        for (int32_t ti = 0; ti < clip->m_TrackCount; ++ti) {
            const zuSkeletalAnim::Track& track = clip->m_Tracks[ti];
            // A clip with more tracks than the skeleton has bones drives
            // only the bones there are.
            if (track.boneIndex < 0 || track.boneIndex >= boneCount) continue;
            D3DXVECTOR3 position;
            D3DXQUATERNION rotation;
            const zuSkeletalAnim::Key* key;
            if (k == 0 || k >= clip->m_KeyCount) {
                key = track.keys[size_t(k == 0 ? 0 : clip->m_KeyCount - 1)];
                position = D3DXVECTOR3(key->position[0], key->position[1], key->position[2]);
                rotation = D3DXQUATERNION(key->rotation[0], key->rotation[1], key->rotation[2], key->rotation[3]);
            } else {
                const zuSkeletalAnim::Key* k0 = track.keys[size_t(k - 1)];
                const zuSkeletalAnim::Key* k1 = track.keys[size_t(k)];
                const D3DXVECTOR3 p0(k0->position[0], k0->position[1], k0->position[2]);
                const D3DXVECTOR3 p1(k1->position[0], k1->position[1], k1->position[2]);
                position = p0 + (p1 - p0) * u;
                const D3DXQUATERNION q0(k0->rotation[0], k0->rotation[1], k0->rotation[2], k0->rotation[3]);
                const D3DXQUATERNION q1(k1->rotation[0], k1->rotation[1], k1->rotation[2], k1->rotation[3]);
                D3DXQuaternionSlerp(&rotation, &q0, &q1, u);
            }
            const int32_t b = track.boneIndex;
            if (first) {
                m_BonePositions[b] = position;
                m_BoneRotations[b] = rotation;
            } else {
                m_BonePositions[b] = m_BonePositions[b] + (position - m_BonePositions[b]) * samples[si].fade;
                D3DXQUATERNION blended;
                D3DXQuaternionSlerp(&blended, &m_BoneRotations[b], &rotation, samples[si].fade);
                m_BoneRotations[b] = blended;
            }
        }
    }
}

void zuModel::BuildBoneMatrices() {
    const int32_t boneCount = m_Skeleton ? m_Skeleton->GetBoneCount() : 0;
    for (int32_t b = 0; b < boneCount; ++b) {
        D3DXMatrixRotationQuaternion(&m_BoneMatrices[b], &m_BoneRotations[b]);
        if (m_Skeleton->m_Bones[b].parentIndex < 0) {
            m_BoneMatrices[b]._41 = m_BonePositions[b].x;
            m_BoneMatrices[b]._42 = m_BonePositions[b].y;
            m_BoneMatrices[b]._43 = m_BonePositions[b].z;
        }
    }
    for (int32_t b = 0; b < boneCount; ++b)
        if (m_Skeleton->m_Bones[b].parentIndex < 0) UpdateChildBones(b);
}

void zuModel::UpdateChildBones(int32_t bone) {
    const zuSkeleton::BoneData& data = m_Skeleton->m_Bones[bone];
    for (int32_t i = 0; i < data.childCount; ++i) {
        const int32_t c = data.children[i];
        D3DXVec3TransformCoord(&m_BonePositions[c], &m_Skeleton->m_Bones[c].offset, &m_BoneMatrices[bone]);
        m_BoneMatrices[c]._41 = m_BonePositions[c].x;
        m_BoneMatrices[c]._42 = m_BonePositions[c].y;
        m_BoneMatrices[c]._43 = m_BonePositions[c].z;
        if (m_Skeleton->m_Bones[c].childCount > 0) UpdateChildBones(c);
    }
}

void zuModel::SaveState(TiXmlElement* element) {
    TiXmlElement* data = zuFileIO::AddElement(element, "animData");
    if (!data) return;
    const float now = Now();
    zuFileIO::WriteFloatElement(data, "animSpeed", m_AnimSpeed);
    zuFileIO::WriteBoolElement(data, "autoTrackBounds", m_AutoTrackBounds != 0);
    zuFileIO::WriteBoolElement(data, "altBounds", m_AltBounds != 0);
    TiXmlElement* box = zuFileIO::AddElement(data, "altBounds");
    static const char* const names[6] = {"min_x", "min_y", "min_z", "max_x", "max_y", "max_z"};
    for (int i = 0; i < 6; ++i) zuFileIO::WriteFloatElement(box, names[i], m_AltBox[i]);
    for (zuAnimChannel* c : m_Channels) {
        for (zuActiveAnim* a : c->anims) {
            TiXmlElement* active = zuFileIO::AddElement(data, "activeAnim");
            zuFileIO::WriteIntElement(active, "channel", c->id);
            zuFileIO::AddTextElement(active, "animName", a->clip ? a->clip->GetName() : std::string());
            a->Save(active, now);
        }
    }
}

void zuModel::LoadState(const TiXmlElement* element) {
    const TiXmlElement* data = element ? element->FirstChildElement("animData") : nullptr;
    if (!data) return;
    const float now = Now();
    m_SteppedAt = -1.0f;
    zuFileIO::ReadFloatChild("animSpeed", data, m_AnimSpeed);
    bool flag = false;
    if (zuFileIO::ReadBoolChild("autoTrackBounds", data, flag)) m_AutoTrackBounds = flag;
    if (zuFileIO::ReadBoolChild("altBounds", data, flag)) m_AltBounds = flag;
    // The box is saved in the second "altBounds" element, after the flag of
    // the same name: read it from there, so a saved box comes back.
    static const char* const names[6] = {"min_x", "min_y", "min_z", "max_x", "max_y", "max_z"};
    for (const TiXmlElement* box = data->FirstChildElement("altBounds"); box;
         box = box->NextSiblingElement("altBounds"))
        for (int i = 0; i < 6; ++i) zuFileIO::ReadFloatChild(names[i], box, m_AltBox[i]);
    for (const TiXmlElement* active = data->FirstChildElement("activeAnim"); active;
         active = active->NextSiblingElement("activeAnim")) {
        std::string name;
        zuFileIO::ReadStringChild("animName", active, name);
        zuSkeletalAnim* clip = FindClip(name);
        if (!clip) continue;
        int channelId = 0;
        zuFileIO::ReadIntChild("channel", active, channelId);
        auto* anim = new zuActiveAnim;
        anim->clip = clip;
        anim->Load(active, now);
        GetChannel(channelId)->anims.push_back(anim);
    }
}
