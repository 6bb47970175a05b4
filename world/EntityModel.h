// An entity shown by a model: placed in the world (on the terrain when
// asked), filed in the quadtree, marking its footprint on the path grid and
// carrying the lights, billboards and attachers hung on its bones.
#pragma once

#include "models/Skeleton.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "world/Entity.h"

#include <string>
#include <vector>

class zuEntityAttacher;
class zuEntityBillBoard;
class zuLight;
class zuModel;
class zuParticleEmitterMgr;

class zuEntityModel : public zuEntity {
public:
    typedef zuSkeleton::BoneData BoneData;

    zuEntityModel();
    ~zuEntityModel() override;
    zuEntityModel(const zuEntityModel&) = delete;
    zuEntityModel& operator=(const zuEntityModel&) = delete;

    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void Load(TiXmlElement* element) override;
    void Save(TiXmlElement* element) override;
    void LoadState(TiXmlElement* element) override;
    void SaveState(TiXmlElement* element) override;
    void Initialize() override;
    void Render(unsigned char flag) override;
    zuMesh* GetCollisionMesh(bool* more) override;
    zuBoundingVolume* GetBounds() override;
    bool GetWorldMatrix(D3DXMATRIX* out) override;

    virtual zuModel* GetModel() { return m_Model; }
    zuModel* GetAnimatedModel() override { return GetModel(); }
    // Releases the model held through the model manager and takes the new
    // one (null leaves the entity without a model).
    virtual void SetModel(zuModel* model);
    virtual void SetPositionRotation(const D3DXVECTOR3* position, const D3DXQUATERNION* rotation);
    virtual void SetPosition(const D3DXVECTOR3* position);
    virtual void SetRotation(const D3DXQUATERNION* rotation);
    // Marks the bounds' ground rectangle on path layer 2 with the value and
    // its outline with the border value; false without a world, a path
    // finder or bounds.
    virtual bool SetAreaBlocking(unsigned char value, unsigned char border);
    virtual bool HasBone(BoneData* bone);
    virtual int GetBoneIndex(const std::string& name);
    virtual BoneData* GetBone(int index);
    virtual BoneData* FindBone(const std::string& name);
    virtual void BlockFootprint() {}
    virtual void UnblockFootprint() {}
    // An attacher is about to move this entity after its leader, and has
    // moved it.
    virtual void OnAttacherMoveBegin(zuEntityAttacher*) {}
    virtual void OnAttacherMoveEnd(zuEntityAttacher*) {}
    virtual void ReservedModelHook(int) {}

    // A model outside the description, with no fallback.
    void LoadModel(const std::string& fileName);
    void LoadModelAt(const std::string& fileName, D3DXVECTOR3 position, D3DXQUATERNION rotation);
    void SetMeshTexture(const std::string& textureFile, const std::string& meshName);

    // (0, 0, 0) and (0, 0, 0, 0) without a model.
    D3DXVECTOR3 GetPosition();
    D3DXQUATERNION GetRotation();
    void Rotate(const D3DXVECTOR3* angles);
    // The model's world matrix, or an identity without a model.
    const D3DXMATRIX* GetMatrix();
    D3DXVECTOR3 GetBonePosition(int index);
    D3DXQUATERNION GetBoneRotation(int index);
    D3DXVECTOR3 GetBonePositionByName(const std::string& name) { return GetBonePosition(GetBoneIndex(name)); }
    D3DXQUATERNION GetBoneRotationByName(const std::string& name) { return GetBoneRotation(GetBoneIndex(name)); }
    // The nearest of other's bones prefix0 to prefix99 not nearer than the
    // minimum distance; -1, and the output untouched, when there is none.
    int FindNearestBone(zuEntityModel* other, const std::string& prefix, D3DXVECTOR3* position, float minDistance);
    // Places the model by a full matrix on behalf of the leader moving it.
    void SetTransformFromLeader(const D3DXMATRIX* matrix, zuEntity* leader);
    void UpdateAttachers();
    void AddAttacher(zuEntityAttacher* attacher) { m_Attachers.push_back(attacher); }
    void RemoveAttacher(zuEntityAttacher* attacher);
    zuEntityAttacher* GetAttacher(unsigned index) const;
    unsigned GetAttacherCount() const { return unsigned(m_Attachers.size()); }
    void SetShowAxes(bool show) { m_ShowAxes = show; }
    bool IsShowingAxes() const { return m_ShowAxes; }

    const std::string& GetModelFileName() const { return m_ModelFileName; }
    bool IsBlockingArea() const { return m_BlocksArea; }
    bool IsSnappedToTerrain() const { return m_SnapToTerrain; }
    bool IsNoSortAlpha() const { return m_NoSortAlpha; }
    const std::vector<zuLight*>& GetLights() const { return m_Lights; }
    zuEntityBillBoard* GetBillboardEntity() const { return m_BillboardEntity; }
    zuParticleEmitterMgr* GetEmitterManager() const { return m_EmitterManager; }
    // Takes the manager over (null for none); the one held before is deleted.
    void SetEmitterManager(zuParticleEmitterMgr* manager);

    static zuTypeInfo s_TypeInfo;
    static const char* const s_DefaultModelFile;

protected:
    // The model of a file: a description when the name holds ".xml".
    static zuModel* FetchModel(const std::string& fileName);
    // Lights, billboards and quadtree follow the model after it moved.
    void BringPartsAlong();
    void ReleaseModel();
    void DetachAttachers();
    void LoadBillboard(TiXmlElement* element);
    void LoadEmitters(TiXmlElement* element);

    zuParticleEmitterMgr* m_EmitterManager = nullptr;
    bool m_BlocksArea = false;
    zuModel* m_Model = nullptr;
    std::string m_ModelFileName;
    bool m_SnapToTerrain = false;
    bool m_ShowAxes = false;
    std::vector<zuLight*> m_Lights;
    std::vector<zuEntityAttacher*> m_Attachers;
    bool m_NoSortAlpha = true;
    zuEntityBillBoard* m_BillboardEntity = nullptr;
    zuEntity* m_Leader = nullptr;
};
