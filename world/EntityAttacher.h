// Joins two model entities bone to bone: when one moves, the other follows
// with its bone frame on the leader's, turned by a fixed offset rotation.
#pragma once

#include "platform/d3dx9/D3DX9Math.h"
#include "world/Entity.h"

#include <string>

class zuEntityModel;

class zuEntityAttacher : public zuEntity {
public:
    zuEntityAttacher();
    ~zuEntityAttacher() override;
    zuEntityAttacher(const zuEntityAttacher&) = delete;
    zuEntityAttacher& operator=(const zuEntityAttacher&) = delete;

    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void LoadState(TiXmlElement* element) override;
    void SaveState(TiXmlElement* element) override;
    void ResolveReferences() override;
    // Moves the other end after the leader moved; the other arguments are
    // not used: the attacher's own models and bones are.
    virtual void UpdateAttachment(zuEntityModel* leader, int leaderBone, zuEntityModel* follower, int followerBone);

    void AttachByBoneName(zuEntityModel* model1, const std::string& bone1, zuEntityModel* model2,
                          const std::string& bone2);
    void AttachByBoneIndex(zuEntityModel* model1, int bone1, zuEntityModel* model2, int bone2);
    void Detach();
    void OnModelMoved(zuEntityModel* model);
    void SetOffsetRotation(zuEntityModel* model, const float angles[3]);
    void RebuildOffset();
    zuEntityModel* GetOtherModel(zuEntityModel* model) const;

    zuEntityModel* GetModel1() const { return m_Model1; }
    zuEntityModel* GetModel2() const { return m_Model2; }
    int GetBone1() const { return m_Bone1; }
    int GetBone2() const { return m_Bone2; }
    const std::string& GetBoneName1() const { return m_BoneName1; }
    const std::string& GetBoneName2() const { return m_BoneName2; }
    const D3DXMATRIX& GetOffset() const { return m_Offset; }

    static zuTypeInfo s_TypeInfo;

protected:
    // Both bones must still be bones of their models' current skeletons.
    bool BonesAreValid() const;

    D3DXMATRIX m_Offset;
    D3DXMATRIX m_InverseOffset;
    zuEntityModel* m_Model1 = nullptr;
    int m_Bone1 = -1;
    zuEntityModel* m_Model2 = nullptr;
    int m_Bone2 = -1;
    D3DXVECTOR3 m_OffsetRotation{0.0f, 0.0f, 0.0f};
    std::string m_BoneName1;
    std::string m_BoneName2;
    int m_EntityID1 = -1;
    int m_EntityID2 = -1;
    // The follower's bone seldom moves between moves (a seated driver, a
    // part on its mount): its inverse is kept with the matrix it was made
    // from, and made again when that matrix differs in any bit.
    D3DXMATRIX m_InvertedBone;
    D3DXMATRIX m_BoneInverse;
    bool m_HasBoneInverse = false;
};
