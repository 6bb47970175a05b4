#include "models/AnimChannel.h"
#include "models/Mesh.h"
#include "models/MeshSubset.h"
#include "models/Model.h"
#include "models/SkeletalAnim.h"
#include "models/Skeleton.h"
#include "tests/models/RuntimeTestSupport.h"

#include <tinyxml.h>

#include <cmath>

namespace {

// A two-bone skeleton record: "Root" at the origin and "Arm" at x = 1.
QM_Skeleton TwoBones() {
    QM_Skeleton record;
    record.m_BoneCount = 2;
    const char* names[2] = {"Root", "Arm"};
    for (int b = 0; b < 2; ++b) {
        QM_Bone bone;
        bone.boneName = names[b];
        bone.parentName = b == 0 ? "" : "Root";
        for (int i = 0; i < 4; ++i) bone.orientation[i * 5] = 1.0f;
        bone.orientation[12] = b == 0 ? 0.0f : -1.0f;
        record.m_Bones[b] = bone;
    }
    record.m_Bones[0].weights = {{0, 1.0f}, {1, 0.5f}};
    record.m_Bones[1].weights = {{1, 0.5f}, {2, 1.0f}};
    return record;
}

// A clip over both bones: the root turns a quarter about Z over the clip.
QM_Animation TurnClip(const char* name, int32_t lengthMs, std::vector<int32_t> times = {}) {
    if (times.empty()) times = {0, lengthMs};
    QM_Animation clip;
    clip.m_AnimName = name;
    clip.m_BoneCount = 2;
    clip.m_AnimLength = lengthMs;
    clip.m_KeyCount = int32_t(times.size());
    for (int b = 0; b < 2; ++b) {
        QM_BoneAnim track;
        for (size_t k = 0; k < times.size(); ++k) {
            QM_BoneKey key;
            key.time = times[k];
            key.position[0] = b == 0 ? 0.0f : 1.0f;
            const float angle = b == 0 && times.size() > 1 ? float(k) / float(times.size() - 1) * 1.5707963f : 0.0f;
            key.rotation[2] = std::sin(angle / 2);
            key.rotation[3] = std::cos(angle / 2);
            track.keys.push_back(key);
        }
        clip.m_BoneAnims[b] = track;
    }
    return clip;
}

class Animation : public Runtime {
protected:
    void SetUp() override {
        Runtime::SetUp();
        mesh = new zuMesh(0x12, 1, 3, 1, false);
        mesh->AddRef();
        const float v[3][6] = {{0, 0, 0, 0, 1, 0}, {1, 0, 0, 0, 1, 0}, {2, 0, 0, 0, 1, 0}};
        mesh->SetVertices(v, 0);
        mesh->GetSubset(0)->m_SourceIndices = new int32_t[3]{0, 1, 2};
        ASSERT_TRUE(skeleton.LoadFromRecord(TwoBones(), "skeleton.qmf", mesh));
        model = new zuModel(mesh);
        model->SetSkeleton(&skeleton);
        model->SetEventCallback([this](int kind, zuAnimTrigger* t) {
            events.push_back(kind == 3 ? "trigger " + t->name : kind == 1 ? "finished" : "looped");
        });
    }
    void TearDown() override {
        delete model;
        mesh->Release();
        for (zuSkeletalAnim* c : clips) delete c;
        Runtime::TearDown();
    }
    zuSkeletalAnim* AddClip(const QM_Animation& record) {
        auto* clip = new zuSkeletalAnim;
        EXPECT_TRUE(clip->LoadFromRecord(record, record.m_AnimName + ".qmf"));
        clips.push_back(clip);
        model->AddClip(clip);
        return clip;
    }
    void Step(double seconds) {
        At(seconds);
        model->Animate(false);
    }

    zuMesh* mesh = nullptr;
    zuSkeleton skeleton;
    zuModel* model = nullptr;
    std::vector<zuSkeletalAnim*> clips;
    std::vector<std::string> events;
};

TEST_F(Animation, ClipKeyTimesAreSecondsOfTheRecord) {
    zuSkeletalAnim* clip = AddClip(TurnClip("turn", 2500, {0, 1250, 2500}));
    EXPECT_EQ(clip->GetName(), "turn");
    EXPECT_FLOAT_EQ(clip->m_Length, 2.5f);
    ASSERT_EQ(clip->m_KeyCount, 3);
    EXPECT_FLOAT_EQ(clip->m_KeyTimes[1], 1.25f);
    EXPECT_FLOAT_EQ(clip->m_KeyTimes[2], 2.5f);
    EXPECT_EQ(clip->m_Tracks[1].boneIndex, 1);
    EXPECT_TRUE(clip->AddTrigger(new zuAnimTrigger("hit", 1.0f)));
    EXPECT_FALSE(clip->AddTrigger(new zuAnimTrigger("hit", 1.0f)));
    EXPECT_TRUE(clip->AddTrigger(new zuAnimTrigger("hit", 2.0f)));
    // A track cut short is refused rather than sampled past its end.
    QM_Animation shortTrack = TurnClip("short", 1000);
    shortTrack.m_BoneAnims[1].keys.pop_back();
    zuSkeletalAnim refused;
    EXPECT_FALSE(refused.LoadFromRecord(shortTrack, "short.qmf"));
}

TEST_F(Animation, SkeletonBonesNamesAndTheNinthWeight) {
    EXPECT_EQ(skeleton.GetBoneIndex("ARM"), 1);
    EXPECT_EQ(skeleton.FindBone("aRm"), skeleton.GetBoneName(1));
    EXPECT_EQ(skeleton.GetBoneName(-1), nullptr);
    EXPECT_EQ(skeleton.GetBoneName(2), nullptr);
    EXPECT_EQ(skeleton.CopyBoneName(2), "");
    EXPECT_EQ(skeleton.m_Bones[1].parentIndex, 0);
    EXPECT_FLOAT_EQ(skeleton.m_Bones[1].offset.x, 1.0f);
    ASSERT_EQ(skeleton.m_VertexCount, 3);
    EXPECT_EQ(skeleton.m_Vertices[1].count, 2);

    zuSkeleton::VertexWeights v;
    for (float w : {0.5f, 0.1f, 0.1f, 0.2f, 0.3f, 0.4f, 0.6f, 0.7f, 0.05f})
        zuSkeleton::AddWeight(v, w, uint8_t(w * 100));
    EXPECT_EQ(v.count, 8);
    EXPECT_FLOAT_EQ(v.weights[1], 0.05f);
    EXPECT_FLOAT_EQ(v.weights[2], 0.1f);
}

TEST_F(Animation, FileBoneIndicesMustFitTheSkeleton) {
    // A record naming bones the map lacks reads them as default bones; a
    // parent that is not there leaves a root; a weight of a bone index past
    // the count is never read.
    QM_Skeleton record;
    record.m_BoneCount = 2;
    QM_Bone only;
    only.boneName = "Only";
    only.parentName = "Missing";
    for (int i = 0; i < 4; ++i) only.orientation[i * 5] = 1.0f;
    only.weights = {{0, 1.0f}};
    record.m_Bones[0] = only;
    record.m_Bones[7] = only;  // outside the bone count
    zuSkeleton loaded;
    ASSERT_TRUE(loaded.LoadFromRecord(record, "s.qmf", mesh));
    EXPECT_EQ(loaded.GetBoneCount(), 2);
    EXPECT_EQ(loaded.m_Bones[0].parentIndex, -1);
    EXPECT_EQ(loaded.CopyBoneName(1), "bonename");
    EXPECT_EQ(loaded.m_Vertices[0].count, 1);
    record.m_BoneCount = 300;  // more bones than a vertex can name
    zuSkeleton tooMany;
    EXPECT_FALSE(tooMany.LoadFromRecord(record, "s.qmf", mesh));
    record.m_BoneCount = 0;
    EXPECT_FALSE(tooMany.LoadFromRecord(record, "s.qmf", mesh));
}

TEST_F(Animation, SkinnedPositionsAreTheWeightedSum) {
    AddClip(TurnClip("turn", 1000));
    ASSERT_NE(model->GetSkinnedMesh(), nullptr);
    model->PlayAnimation("turn", true, 0.0f, 1.0f, 0);
    Step(0.5);
    ASSERT_TRUE(model->SkinMesh());
    zuMeshSubset* skinned = model->GetSkinnedMesh()->GetSubset(0);
    auto* g = zuGraphicsManager::GetInstance();
    const float* out = static_cast<const float*>(g->LockVertices(skinned->m_VertexHandle));
    for (int v = 0; v < 3; ++v) {
        const zuSkeleton::VertexWeights& w = skeleton.m_Vertices[v];
        D3DXVECTOR3 expected(0, 0, 0);
        for (int j = 0; j < w.count; ++j) {
            D3DXVECTOR3 local, posed;
            D3DXVec3TransformCoord(&local, &w.position, &skeleton.m_Bones[w.bones[j]].matrix);
            D3DXVec3TransformCoord(&posed, &local, model->GetBoneMatrix(w.bones[j]));
            expected += posed * w.weights[j];
        }
        EXPECT_NEAR(out[v * 6 + 0], expected.x, 1e-5) << v;
        EXPECT_NEAR(out[v * 6 + 1], expected.y, 1e-5) << v;
    }
    // Half a quarter turn about Z at the root moves the arm bone to the
    // turned offset; the arm keeps its own (unturned) rotation.
    EXPECT_NEAR(out[2 * 6 + 0], 1 + std::cos(0.7853982f), 1e-4);
    EXPECT_NEAR(out[2 * 6 + 1], std::sin(0.7853982f), 1e-4);
    g->UnlockVertices(skinned->m_VertexHandle);
}

TEST_F(Animation, TriggersWrapsAndFinishedClipsArriveInOrder) {
    zuSkeletalAnim* walk = AddClip(TurnClip("walk", 1000));
    walk->AddTrigger(new zuAnimTrigger("step", 0.5f));
    AddClip(TurnClip("idle", 2000));
    model->PlayAnimation("walk", true, 0.5f, 1.0f, 0);
    Step(0.5);
    EXPECT_TRUE(events.empty());  // fires only once the time is past it
    Step(0.6);
    Step(0.7);
    EXPECT_EQ(events, (std::vector<std::string>{"trigger step"}));
    events.clear();
    Step(1.1);
    EXPECT_EQ(events, (std::vector<std::string>{"looped"}));
    events.clear();
    // Skipping past the trigger in a wrap reports it before re-arming.
    Step(2.3);
    EXPECT_EQ(events, (std::vector<std::string>{"looped", "trigger step"}));
    events.clear();
    // A new clip on the channel fades the walk out; both weights reach 0
    // and it is removed with its unfired trigger reported first.
    model->PlayAnimation("idle", true, 0.5f, 1.0f, 0);
    zuAnimChannel* channel = model->GetChannel(0);
    ASSERT_EQ(channel->anims.size(), 2u);
    Step(2.55);
    EXPECT_NEAR(channel->anims[0]->fadeCurrent, 0.5f, 1e-3);
    EXPECT_NEAR(channel->anims[1]->fadeCurrent, 0.5f, 1e-3);
    Step(2.9);
    channel->anims[0]->triggers[0]->fired = 0;
    events.clear();
    Step(3.0);
    EXPECT_EQ(events, (std::vector<std::string>{"trigger step", "finished"}));
    ASSERT_EQ(channel->anims.size(), 1u);
    EXPECT_EQ(channel->anims[0]->clip->GetName(), "idle");
    EXPECT_TRUE(model->IsAnimationPlaying("idle", 0));
    EXPECT_FALSE(model->IsAnimationPlaying("walk", 0));
}

TEST_F(Animation, FirstPlayIsAtFullWeightLaterOnesFadeIn) {
    AddClip(TurnClip("walk", 1000));
    AddClip(TurnClip("idle", 1000));
    EXPECT_FALSE(model->IsAnimationPlaying("walk", 3));  // creates channel 3
    model->PlayAnimation("walk", false, 1.0f, 1.0f, 0);
    EXPECT_EQ(model->GetChannel(0)->anims[0]->fadeCurrent, 0.0f);
    model->StopAllAnimations();
    model->PlayAnimation("walk", false, 1.0f, 1.0f, 0);
    EXPECT_EQ(model->GetChannel(0)->anims[0]->fadeCurrent, 1.0f);
    model->PlayAnimation("idle", false, 1.0f, 1.0f, 1);
    EXPECT_EQ(model->GetChannel(1)->anims[0]->fadeCurrent, 0.0f);
    // A non-looping clip holds its last pose: not playing, still active.
    Step(1.5);
    EXPECT_FALSE(model->IsAnimationPlaying("walk", 0));
    EXPECT_EQ(model->GetChannel(0)->anims.size(), 1u);
    EXPECT_EQ(model->GetChannel(1)->anims[0]->fadeCurrent, 1.0f);
}

// The world's update steps a model's clips and its drawing steps them again
// in the same frame: the second step at the same clip-clock time does
// nothing, so nothing is removed or reported a frame early; a change to what
// plays asks for a step again.
TEST_F(Animation, OneStepPerClipClockTimeUntilWhatPlaysChanges) {
    AddClip(TurnClip("walk", 1000));
    AddClip(TurnClip("idle", 1000));
    model->PlayAnimation("walk", true, 0.0f, 1.0f, 0);
    model->PlayAnimation("idle", true, 0.0f, 1.0f, 0);  // "walk" drops to 0 at once
    Step(0.1);
    EXPECT_EQ(model->GetChannel(0)->anims[0]->fadeCurrent, 0.0f);
    model->Animate(false);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(model->GetChannel(0)->anims.size(), 2u);
    Step(0.2);
    EXPECT_EQ(events, std::vector<std::string>{"finished"});
    ASSERT_EQ(model->GetChannel(0)->anims.size(), 1u);
    // Played again at the same time: the step runs.
    model->PlayAnimation("walk", true, 0.0f, 1.0f, 0);
    model->Animate(false);
    EXPECT_EQ(model->GetChannel(0)->anims.back()->fadeCurrent, 1.0f);
}

// The clip clock sums frame times and is read as a float, so the time since
// a clip began is a whole number of frames give or take the rounding. A clip
// of a second at 30 frames a second ends on its thirtieth frame wherever the
// clock stood when it began; a frame later, and two runs of one game (one
// from a save, with its clock begun again) part by that frame.
TEST_F(Animation, AClipOfWholeFramesEndsOnItsLastFrameWheneverItBegan) {
    AddClip(TurnClip("dig", 1000));
    const float frame = 1.0f / 30.0f;
    for (int begun = 0; begun < 300; ++begun) {
        zuClipClock::Reset();
        for (int i = 0; i < begun; ++i) zuClipClock::Advance(frame);
        model->StopAllAnimations();
        model->PlayAnimation("dig", false, 0.0f, 1.0f, 0);
        for (int i = 0; i < 29; ++i) zuClipClock::Advance(frame);
        EXPECT_TRUE(model->IsAnimationPlaying("dig", 0)) << "begun at frame " << begun;
        zuClipClock::Advance(frame);
        EXPECT_FALSE(model->IsAnimationPlaying("dig", 0)) << "begun at frame " << begun;
    }
}

TEST_F(Animation, ZeroLengthLoopingClipDoesNotHang) {
    QM_Animation record = TurnClip("still", 0, {0});
    AddClip(record);
    model->PlayAnimation("still", true, 0.0f, 1.0f, 0);
    Step(5.0);
    Step(6.0);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(model->IsAnimationPlaying("still", 0));
}

TEST_F(Animation, LongGapsWrapOnceAndPauseStopsTheStep) {
    AddClip(TurnClip("walk", 10));
    model->PlayAnimation("walk", true, 0.0f, 1.0f, 0);
    Step(100000.0);
    EXPECT_GE(events.size(), 1u);
    events.clear();
    zuPauseFlag(1);
    const float start = model->GetChannel(0)->anims[0]->startTime;
    Step(100001.0);
    EXPECT_EQ(model->GetChannel(0)->anims[0]->startTime, start);
    zuPauseFlag(0);
}

TEST_F(Animation, SpeedChangesKeepTheLocalTime) {
    AddClip(TurnClip("walk", 4000));
    model->PlayAnimation("walk", true, 0.0f, 1.0f, 0);
    At(1.0);
    model->SetAnimationSpeed(0.0f);
    EXPECT_EQ(model->GetAnimationSpeed(), 1.0f);
    model->SetAnimationSpeed(2.0f);
    zuActiveAnim* a = model->GetChannel(0)->anims[0];
    EXPECT_NEAR((1.0f - a->startTime) * 2.0f, 1.0f, 1e-5);
}

TEST_F(Animation, SavedStateComesBack) {
    AddClip(TurnClip("walk", 1000));
    AddClip(TurnClip("idle", 1000));
    model->PlayAnimation("walk", true, 0.0f, 1.0f, 2);
    model->PlayAnimation("idle", false, 0.4f, 0.8f, 2);
    model->SetAnimationSpeed(1.5f);
    model->SetBoundsTracking(true);
    At(0.25);
    TiXmlElement root("state");
    model->SaveState(&root);

    zuModel copy(mesh);
    copy.SetSkeleton(&skeleton);
    copy.AddClip(clips[0]);
    copy.AddClip(clips[1]);
    At(10.0);
    copy.LoadState(&root);
    EXPECT_FLOAT_EQ(copy.GetAnimationSpeed(), 1.5f);
    EXPECT_TRUE(copy.IsTrackingBounds());
    EXPECT_TRUE(copy.UsesAltBounds());
    zuAnimChannel* channel = copy.GetChannel(2);
    ASSERT_EQ(channel->anims.size(), 2u);
    zuAnimChannel* original = model->GetChannel(2);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(channel->anims[i]->clip, original->anims[i]->clip);
        EXPECT_FLOAT_EQ(channel->anims[i]->fadeFinal, original->anims[i]->fadeFinal);
        EXPECT_FLOAT_EQ(channel->anims[i]->fadeTime, original->anims[i]->fadeTime);
        EXPECT_EQ(channel->anims[i]->looping, original->anims[i]->looping);
        EXPECT_NEAR(10.0f - channel->anims[i]->startTime, 0.25f - original->anims[i]->startTime, 1e-4);
    }
}


// What an owner's event callback does to the model's animations.
enum class Reaction { None, StopAll, StopAllAndPlay, PlayOnTheChannel, PlayOnNewChannels };

struct EventCase {
    const char* label;
    bool fadedOut;      // channel 0's walk is faded out and removed in the frame
    double frame;       // the time of the frame that sends the event
    const char* event;  // the first event that makes the callback act
};

// Animate walks two channels, each playing "walk"; the callback acts on the
// first event of one kind and records every later event of the frame.
// Stopping ends the walk (the stopped clips send nothing more); other changes
// let it go on; either way nothing freed is touched.
TEST_F(Animation, EventCallbacksMayStopReplaceOrStartAnimations) {
    zuSkeletalAnim* walk = AddClip(TurnClip("walk", 1000));
    walk->AddTrigger(new zuAnimTrigger("step", 0.2f));
    walk->AddTrigger(new zuAnimTrigger("lift", 0.3f));
    AddClip(TurnClip("idle", 1000));
    AddClip(TurnClip("dig", 1000));
    const EventCase cases[] = {
        {"trigger while playing", false, 0.25, "trigger step"},
        {"wrap", false, 1.25, "looped"},
        {"trigger skipped by a wrap", false, 1.25, "trigger lift"},
        {"trigger of a removed clip", true, 0.25, "trigger step"},
        {"removed clip", true, 0.25, "finished"},
    };
    const std::pair<Reaction, const char*> reactions[] = {
        {Reaction::None, "nothing"},
        {Reaction::StopAll, "stop all"},
        {Reaction::StopAllAndPlay, "stop all and play"},
        {Reaction::PlayOnTheChannel, "play on the channel"},
        {Reaction::PlayOnNewChannels, "play on new channels"},
    };
    for (const EventCase& c : cases) {
        for (const auto& [reaction, reactionName] : reactions) {
            SCOPED_TRACE(std::string(c.label) + " / " + reactionName);
            model->SetEventCallback(nullptr);
            model->StopAllAnimations();
            // A walk faded out by a play leaves its clip's triggers marked
            // fired for the next play of it.
            for (zuAnimTrigger* t : walk->m_Triggers) t->fired = 0;
            At(0.0);
            model->PlayAnimation("walk", true, 0.0f, 1.0f, 0);
            model->PlayAnimation("walk", true, 0.0f, 1.0f, 1);
            if (c.fadedOut) {
                // The walk's weight drops to 0 on this frame; the next one
                // removes it, reporting its unfired triggers first.
                model->PlayAnimation("dig", true, 0.0f, 1.0f, 0);
                Step(0.1);
            }
            bool acted = false;
            std::vector<std::string> afterwards;
            model->SetEventCallback([&, reaction = reaction](int kind, zuAnimTrigger* t) {
                const std::string name = kind == 3 ? "trigger " + t->name : kind == 1 ? "finished" : "looped";
                if (acted) {
                    afterwards.push_back(name);
                    return;
                }
                if (name != c.event) return;
                acted = true;
                switch (reaction) {
                case Reaction::None: break;
                case Reaction::StopAll: model->StopAllAnimations(); break;
                case Reaction::StopAllAndPlay:
                    model->StopAllAnimations();
                    model->PlayAnimation("idle", true, 0.5f, 1.0f, 0);
                    break;
                case Reaction::PlayOnTheChannel:
                    for (int i = 0; i < 8; ++i) model->PlayAnimation(i % 2 ? "idle" : "dig", true, 0.5f, 1.0f, 0);
                    break;
                case Reaction::PlayOnNewChannels:
                    for (int i = 0; i < 8; ++i) model->PlayAnimation("idle", true, 0.5f, 1.0f, 10 + i);
                    break;
                }
            });
            Step(c.frame);
            ASSERT_TRUE(acted);
            if (reaction == Reaction::StopAll || reaction == Reaction::StopAllAndPlay) {
                EXPECT_EQ(afterwards, std::vector<std::string>{});
                ASSERT_EQ(model->GetChannelCount(), reaction == Reaction::StopAll ? 0 : 1);
                if (reaction == Reaction::StopAllAndPlay) {
                    // The first play after stopping is at full weight at once.
                    ASSERT_EQ(model->GetChannel(0)->anims.size(), 1u);
                    EXPECT_EQ(model->GetChannel(0)->anims[0]->fadeCurrent, 1.0f);
                }
            } else {
                // At least channel 1's walk goes on reporting.
                EXPECT_FALSE(afterwards.empty());
            }
            // Later frames play whatever is left.
            for (double t = c.frame + 0.35; t < 3.0; t += 0.35) Step(t);
        }
    }
    model->SetEventCallback(nullptr);
}

}  // namespace

// A model off screen is not posed every step: its bones are posed from the
// last step when read. Read after many steps, they equal those of a model
// read at every step, whether the first clip drives every bone or leaves
// some to the pose before it and a fading clip blends over them.
TEST_F(Animation, BonesPosedWhenReadEqualThoseReadEveryStep) {
    QM_Animation rootOnly = TurnClip("root", 700, {0, 300, 700});
    rootOnly.m_BoneCount = 1;
    rootOnly.m_BoneAnims.erase(1);
    AddClip(rootOnly);
    AddClip(TurnClip("turn", 1000, {0, 400, 1000}));
    // The arm swings only in "sway".
    QM_Animation sway = TurnClip("sway", 1300, {0, 1300});
    for (size_t k = 0; k < sway.m_BoneAnims[1].keys.size(); ++k) {
        sway.m_BoneAnims[1].keys[k].rotation[2] = std::sin(0.4f * float(k + 1));
        sway.m_BoneAnims[1].keys[k].rotation[3] = std::cos(0.4f * float(k + 1));
    }
    AddClip(sway);
    const struct {
        const char* name;
        const char* first;
    } rows[] = {{"every bone driven", "turn"}, {"the arm left to the pose before", "root"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        zuModel everyStep(mesh), atEnd(mesh);
        double t = 10.0;
        At(t);
        for (zuModel* m : {&everyStep, &atEnd}) {
            m->SetSkeleton(&skeleton);
            for (zuSkeletalAnim* clip : clips) m->AddClip(clip);
            m->PlayAnimation(row.first, true, 0.0f, 1.0f, 0);
            m->PlayAnimation("sway", true, 0.5f, 0.7f, 1);
        }
        auto same = [&](int step) {
            for (int b = 0; b < 2; ++b) {
                const D3DXMATRIX& e = *everyStep.GetBoneMatrix(b);
                const D3DXMATRIX& a = *atEnd.GetBoneMatrix(b);
                for (int i = 0; i < 16; ++i)
                    EXPECT_FLOAT_EQ(a.m[i / 4][i % 4], e.m[i / 4][i % 4]) << "step " << step << ", bone " << b;
            }
        };
        // Read at two moments: while the first clip plays, and after it has
        // faded out and "sway" alone is left.
        for (int i = 0; i < 40; ++i) {
            At(t += 0.05);
            everyStep.Animate(false);
            atEnd.Animate(false);
            everyStep.GetBoneMatrix(0);
            if (i == 15) same(i);
            if (i == 20) everyStep.PlayAnimation(row.first, true, 0.3f, 0.0f, 0);
            if (i == 20) atEnd.PlayAnimation(row.first, true, 0.3f, 0.0f, 0);
        }
        same(40);
        EXPECT_GT(std::fabs(everyStep.GetBoneMatrix(1)->_12), 0.05f);  // the arm swung
    }
}
