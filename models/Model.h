// One drawable instance of a model: a shared mesh posed by a skeleton,
// playing clips on channels, reporting clip events, keeping its bounds and
// carrying other models on its bones.
#pragma once

#include "models/AnimTrigger.h"
#include "models/BoundingVolume.h"
#include "models/CountedPtr.h"
#include "world/3DObject.h"

#include <functional>
#include <string>
#include <vector>

class TiXmlElement;
class zuAnimChannel;
class zuMesh;
class zuMeshSubset;
class zuModel;
class zuSkeletalAnim;
class zuSkeleton;

class zuMdlAttachment {
public:
    zuMdlAttachment();
    virtual ~zuMdlAttachment() = default;
    // Offset = translation x rotation about X x about Y x about Z; a zero
    // angle is skipped.
    void BuildMatrix();
    void SetRotation(float x, float y, float z);

    zuModel* child = nullptr;
    int32_t childBone = -1;
    int32_t parentBone = -1;
    D3DXMATRIX offset;
    D3DXVECTOR3 translation;
    float rotation[3] = {0, 0, 0};
};

struct zuNamedBox {
    float min[3] = {0, 0, 0};
    float max[3] = {0, 0, 0};
    std::string name;
};

typedef std::function<void(int, zuAnimTrigger*)> zuModelEventCallback;

class zuModel : public zu3DObject {
public:
    explicit zuModel(zuMesh* mesh);
    zuModel(const zuModel&) = delete;
    zuModel& operator=(const zuModel&) = delete;
    ~zuModel() override;

    void GetClassID(uint8_t id[16]) const override;
    void Render(uint8_t flag) override;
    void SetMatrix(const D3DXMATRIX& matrix) override;
    zuBoundingVolume* GetBounds() override { return m_Mesh ? &m_Bounds : nullptr; }
    zuBoundingVolume* GetBoundingVolume() { return GetBounds(); }
    void UpdateTransform() override;
    virtual bool IsModel() const { return true; }
    virtual void SetSkeleton(zuSkeleton* skeleton);
    virtual void SetAnimationSpeed(float speed);
    virtual void LoadState(const TiXmlElement* element);
    virtual void SaveState(TiXmlElement* element);
    void LoadAnimState(const TiXmlElement* element) { LoadState(element); }
    void SaveAnimState(TiXmlElement* element) { SaveState(element); }

    // --- clips, boxes, drawing settings ---------------------------------------
    void SetEventCallback(zuModelEventCallback callback) { m_EventCallback = std::move(callback); }
    void AddClip(zuSkeletalAnim* clip);
    void AddBox(zuNamedBox* box);
    zuSkeletalAnim* FindClip(const std::string& name) const;
    zuNamedBox* FindBox(const std::string& name) const;
    void SetScale(float scale);
    float GetScale() const { return m_Scale; }
    float GetAnimationSpeed() const { return m_AnimSpeed; }
    void SetAlpha(float alpha);
    void EnableAlphaBlending();
    void DisableAlphaSorting();
    void DisableAlphaSort() { DisableAlphaSorting(); }
    int32_t GetSubsetCount() const;
    zuMeshSubset* GetSubset(int32_t index) const;
    zuMeshSubset* FindSubset(const std::string& name) const;
    bool AddOverlayTexture(const std::string& textureFile, const std::string& boxName);
    bool ShowPrimitive(const std::string& textureFile, const std::string& boxName) {
        return AddOverlayTexture(textureFile, boxName);
    }
    // Gives the named part (a subset, else a vertex box) the texture through
    // its render state; false without a mesh, such a part or the texture.
    bool SetMeshTexture(const std::string& textureFile, const std::string& meshName);

    // --- attachments ----------------------------------------------------------
    zuMdlAttachment* AttachModel(zuModel* child, const std::string& childBone, const std::string& parentBone);
    zuMdlAttachment* AttachModelByIndex(zuModel* child, int32_t childBone, int32_t parentBone);
    void DetachModel(zuModel* child);
    zuMdlAttachment* GetAttachment(zuModel* child) const;
    int32_t GetModelAttachmentCount() const { return int32_t(m_Attachments.size()); }
    zuMdlAttachment* GetModelAttachment(int32_t index) const;
    zuMesh* GetNextMesh(bool& more);
    const D3DXMATRIX* GetCurrentMeshMatrix() const;

    // --- bounds -------------------------------------------------------------------
    void SetBoundsTracking(bool on);
    void SetAltBoundsFromMesh();
    void UpdateAltBounds();
    void UpdateBoundingBox();
    void UpdateBoundsWithAttachments();
    void UpdateBoundsTree();
    void UpdateAttachmentMatrices();
    void PushMatrixToAttachments(const D3DXMATRIX& matrix);
    const float* GetAltBox() const { return m_AltBox; }
    bool IsTrackingBounds() const { return m_AutoTrackBounds != 0; }
    bool UsesAltBounds() const { return m_AltBounds != 0; }

    // --- skinning and debug drawing ------------------------------------------------
    bool SkinMesh();
    void DrawBones();
    void DrawNormals();

    // --- animation (channels, fades and events) ------------------------------------
    void PlayAnimation(const std::string& name, bool looping, float fadeTime, float weight, int32_t channelId);
    bool IsAnimationPlaying(const std::string& name, int32_t channelId);
    void StopAllAnimations();
    zuAnimChannel* GetChannel(int32_t channelId);
    int32_t GetChannelCount() const { return int32_t(m_Channels.size()); }
    zuAnimChannel* GetChannelAt(int32_t index) const { return m_Channels[size_t(index)]; }
    // The per-frame step: events, fades and the bone pose at the clip clock
    // (zuClipClock). Runs at most once per clock time unless what plays
    // changed in between.
    void Animate(bool ignorePause);

    void SetFileName(const std::string& name) { m_FileName = name; }
    std::string GetFileName() const { return m_FileName; }
    // The bones as the last clip step left them (posed on first reading).
    const D3DXMATRIX* GetBoneMatrix(int32_t index) const { return &PosedBones().m_BoneMatrices[index]; }
    const D3DXVECTOR3* GetBonePosition(int32_t index) const { return &PosedBones().m_BonePositions[index]; }
    const D3DXQUATERNION* GetBoneRotation(int32_t index) const { return &PosedBones().m_BoneRotations[index]; }
    zuMesh* GetMesh() const { return m_Mesh; }
    zuMesh* GetSkinnedMesh() const { return m_SkinnedMesh; }
    zuSkeleton* GetSkeleton() const { return m_Skeleton; }
    // Asks memory for what Animate reads first: the world's update walks a
    // thousand models a frame and asks a few ahead, so the walk does not wait
    // on each in turn.
    void PrefetchForAnimate() const {
        __builtin_prefetch(&m_EventCallback);
        __builtin_prefetch(&m_Skeleton);
        __builtin_prefetch(&m_BoneMatrices);
        __builtin_prefetch(&m_Channels);
        __builtin_prefetch(&m_StepSamples);
    }

protected:
    // One clip's part in a step's pose: where in the clip, and its weight.
    struct PoseSample {
        const zuSkeletalAnim* clip;
        float local;
        float fade;
    };
    // A step whose first clip drives every bone owes nothing to the pose
    // before it: its samples are kept and the bones posed only when someone
    // reads them (drawing, attachments, bone queries). Figures off screen
    // thus keep their clips, events and timing without posing every frame.
    const zuModel& PosedBones() const;
    void PoseBones();
    void SampleTracks(const std::vector<PoseSample>& samples);
    void BuildBoneMatrices();
    bool DrivesEveryBone(const zuSkeletalAnim* clip);
    void UpdateChildBones(int32_t bone);
    // Marks a trigger fired and calls the event callback; false when the
    // callback stopped every animation.
    bool SendEvent(int kind, zuAnimTrigger* trigger, uint32_t stopCount);
    void SetChildMatrixRecursive(zuModel* child, const D3DXMATRIX& matrix);

    zuModelEventCallback m_EventCallback;
    float m_Scale = 1.0f;
    float m_AnimSpeed = 1.0f;
    zuSkeleton* m_Skeleton = nullptr;
    zuMesh* m_Mesh = nullptr;
    zuBoundingVolume m_Bounds;
    std::vector<zuMdlAttachment*> m_Attachments;
    D3DXMATRIX* m_BoneMatrices = nullptr;
    D3DXVECTOR3* m_BonePositions = nullptr;
    D3DXQUATERNION* m_BoneRotations = nullptr;
    int32_t m_MeshCursor = 0;
    zuMesh* m_SkinnedMesh = nullptr;
    uint8_t m_Skinned = 0;
    std::vector<zuNamedBox*> m_Boxes;
    uint8_t m_AutoTrackBounds = 0;
    uint8_t m_AltBounds = 0;
    float m_AltBox[6] = {0, 0, 0, 0, 0, 0};
    std::vector<zuCountedPtr<zuMeshSubset>> m_Overlays;
    std::vector<zuSkeletalAnim*> m_Clips;
    std::vector<zuAnimChannel*> m_Channels;
    uint32_t m_StopCount = 0;  // StopAllAnimations calls, seen by Animate's event walk
    float m_SteppedAt = -1.0f;  // clip-clock time of the last Animate, -1 after a change
    std::vector<PoseSample> m_PendingPose;  // the last step's samples, not yet posed
    std::vector<PoseSample> m_StepSamples;  // the step being taken
    std::vector<uint8_t> m_BoneSeen;        // scratch for DrivesEveryBone
    bool m_PosePending = false;
    std::string m_FileName;
};
