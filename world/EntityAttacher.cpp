/*
 * Joins two model entities bone to bone so that a move of either one carries the other along.
 * AttachByBoneName or AttachByBoneIndex records both bones and their names, registers this
 * attacher with both models and rebuilds the offset matrix. When a registered model moves, its
 * UpdateAttachers calls OnModelMoved, and UpdateAttachment sets the partner's world matrix from
 * the mover's bone. Saved state is the two entity IDs and bone names. LoadState only reads them
 * back; ResolveReferences must run afterwards, once the world holds both models, to look them up
 * and join them again by name.
 */
#include "world/EntityAttacher.h"

#include "world/EntityFactory.h"
#include "framework/FileIO.h"
#include "framework/TypeInfo.h"
#include "models/Model.h"
#include "models/Skeleton.h"
#include "world/EntityModel.h"
#include "world/World.h"

#include <cstring>

zuTypeInfo zuEntityAttacher::s_TypeInfo("zuEntityAttacher", 0, nullptr);
static EntityRegistrar<zuEntityAttacher> s_AttacherRegistrar(zuEntityAttacher::s_TypeInfo);

// With the rotation still all zero, every axis is skipped, so the offset and its inverse both
// start as the identity.
zuEntityAttacher::zuEntityAttacher() { RebuildOffset(); }

// Without this, both models would keep a pointer to the attacher after it is gone.
zuEntityAttacher::~zuEntityAttacher() { Detach(); }

void zuEntityAttacher::AttachByBoneName(zuEntityModel* model1, const std::string& bone1, zuEntityModel* model2,
                                        const std::string& bone2) {
    if (!model1 || !model2) return;
    // The looked-up indices are stored even when the join is refused, so a name the skeleton lacks
    // shows as -1 through GetBone1 and GetBone2.
    m_Bone1 = model1->GetBoneIndex(bone1);
    m_Bone2 = model2->GetBoneIndex(bone2);
    if (m_Bone1 == -1 || m_Bone2 == -1) return;
    // Joined again (a reload), it must not be registered twice.
    Detach();
    m_BoneName1 = bone1;
    m_BoneName2 = bone2;
    m_Model1 = model1;
    m_Model2 = model2;
    // From here on each model's UpdateAttachers reaches this attacher through OnModelMoved.
    model1->AddAttacher(this);
    model2->AddAttacher(this);
    RebuildOffset();
}

void zuEntityAttacher::AttachByBoneIndex(zuEntityModel* model1, int bone1, zuEntityModel* model2, int bone2) {
    if (!model1 || !model2) return;
    m_Bone1 = bone1;
    m_Bone2 = bone2;
    if (bone1 == -1 || bone2 == -1) return;
    // Indices are checked against the skeletons here, because AttachByBoneName gets them from the
    // skeletons but callers of this method may pass any number.
    zuEntityModel::BoneData* record1 = model1->GetBone(bone1);
    zuEntityModel::BoneData* record2 = model2->GetBone(bone2);
    // An index the skeleton lacks has no name to save and no matrix to follow.
    if (!record1 || !record2) {
        if (!record1) m_Bone1 = -1;
        if (!record2) m_Bone2 = -1;
        return;
    }
    Detach();
    m_BoneName1 = record1->name;
    m_BoneName2 = record2->name;
    m_Model1 = model1;
    m_Model2 = model2;
    model1->AddAttacher(this);
    model2->AddAttacher(this);
    RebuildOffset();
}

// The pointers are cleared before the models are told. A model's destructor first swaps its own
// list out and then calls Detach, so RemoveAttacher finds nothing to erase there.
void zuEntityAttacher::Detach() {
    zuEntityModel* model1 = m_Model1;
    zuEntityModel* model2 = m_Model2;
    m_Model1 = nullptr;
    m_Model2 = nullptr;
    if (model1) model1->RemoveAttacher(this);
    if (model2) model2->RemoveAttacher(this);
}

void zuEntityAttacher::OnModelMoved(zuEntityModel* model) {
    if (!model) return;
    // The model that moved leads; its partner follows. A model that is neither end is ignored.
    if (model == m_Model1) UpdateAttachment(m_Model1, m_Bone1, m_Model2, m_Bone2);
    else if (model == m_Model2) UpdateAttachment(m_Model2, m_Bone2, m_Model1, m_Bone1);
}

bool zuEntityAttacher::BonesAreValid() const {
    return m_Model1 && m_Model2 && m_Bone1 >= 0 && m_Bone2 >= 0 && m_Model1->GetBone(m_Bone1) &&
           m_Model2->GetBone(m_Bone2) && m_Model1->GetModel() && m_Model2->GetModel();
}

void zuEntityAttacher::UpdateAttachment(zuEntityModel* leader, int, zuEntityModel*, int) {
    if (!leader || (leader != m_Model1 && leader != m_Model2)) return;
    // A model replaced since the join may lack the bone: nothing to follow.
    if (!BonesAreValid()) return;
    // With D3DX row vectors, the follower's matrix is inverse(follower bone) × offset × leader
    // bone × leader world. The follower's bone then lands at offset × leader bone × leader world,
    // which is the leader's bone frame turned by the offset. When the second model leads, the
    // inverse offset keeps the same relation seen from the other side.
    const bool firstLeads = leader == m_Model1;
    zuEntityModel* follower = firstLeads ? m_Model2 : m_Model1;
    const int leaderBone = firstLeads ? m_Bone1 : m_Bone2;
    const int followerBone = firstLeads ? m_Bone2 : m_Bone1;
    const D3DXMATRIX& offset = firstLeads ? m_Offset : m_InverseOffset;

    follower->OnAttacherMoveBegin(this);
    follower->UnblockFootprint();
    const D3DXMATRIX& followerMatrix = *follower->GetModel()->GetBoneMatrix(followerBone);
    // The inverse is remade only when the follower's bone matrix differs in any byte from the one
    // last inverted. For example, a rider whose seat bone stays still costs one inversion in all.
    if (!m_HasBoneInverse || std::memcmp(&followerMatrix, &m_InvertedBone, sizeof followerMatrix) != 0) {
        m_InvertedBone = followerMatrix;
        // A bone that cannot be inverted leaves the zero matrix.
        m_BoneInverse = D3DXMATRIX();
        D3DXMatrixInverse(&m_BoneInverse, nullptr, &followerMatrix);
        m_HasBoneInverse = true;
    }
    D3DXMATRIX matrix;
    D3DXMatrixMultiply(&matrix, &m_BoneInverse, &offset);
    D3DXMatrixMultiply(&matrix, &matrix, leader->GetModel()->GetBoneMatrix(leaderBone));
    D3DXMatrixMultiply(&matrix, &matrix, leader->GetMatrix());
    // This marks the leader on the follower, so the follower's own UpdateAttachers skips the
    // attacher leading back to it.
    follower->SetTransformFromLeader(&matrix, leader);
    follower->BlockFootprint();
    follower->OnAttacherMoveEnd(this);
}

void zuEntityAttacher::SetOffsetRotation(zuEntityModel* model, const float angles[3]) {
    if (!model || !angles) return;
    // The stored rotation is taken from the first model's side, so angles given from the second
    // model's side are negated.
    if (model == m_Model1) m_OffsetRotation = D3DXVECTOR3(angles[0], angles[1], angles[2]);
    else if (model == m_Model2) m_OffsetRotation = D3DXVECTOR3(-angles[0], -angles[1], -angles[2]);
    else return;
    RebuildOffset();
}

// Turns are applied about X, then Y, then Z, and a zero angle is skipped. For example, the
// rotation (0, π/2, 0) gives offset = RotationY(π/2), and its inverse is RotationY(-π/2).
void zuEntityAttacher::RebuildOffset() {
    D3DXMatrixIdentity(&m_Offset);
    D3DXMATRIX turn;
    if (m_OffsetRotation.x != 0.0f) {
        D3DXMatrixRotationX(&turn, m_OffsetRotation.x);
        D3DXMatrixMultiply(&m_Offset, &m_Offset, &turn);
    }
    if (m_OffsetRotation.y != 0.0f) {
        D3DXMatrixRotationY(&turn, m_OffsetRotation.y);
        D3DXMatrixMultiply(&m_Offset, &m_Offset, &turn);
    }
    if (m_OffsetRotation.z != 0.0f) {
        D3DXMatrixRotationZ(&turn, m_OffsetRotation.z);
        D3DXMatrixMultiply(&m_Offset, &m_Offset, &turn);
    }
    D3DXMatrixInverse(&m_InverseOffset, nullptr, &m_Offset);
}

// Returns null for a null pointer or for a model that is not one of the two ends.
zuEntityModel* zuEntityAttacher::GetOtherModel(zuEntityModel* model) const {
    if (!model) return nullptr;
    if (model == m_Model1) return m_Model2;
    if (model == m_Model2) return m_Model1;
    return nullptr;
}

void zuEntityAttacher::SaveState(TiXmlElement* element) {
    if (!element) return;
    zuEntity::SaveState(element);
    // An end is written only with a model and a valid bone, so a broken join saves only the entity
    // ID.
    if (m_Model1 && m_Bone1 >= 0) {
        zuFileIO::WriteIntElement(element, "entityID1", m_Model1->GetEntityID());
        zuFileIO::AddTextElement(element, "boneName1", m_BoneName1);
    }
    if (m_Model2 && m_Bone2 >= 0) {
        zuFileIO::WriteIntElement(element, "entityID2", m_Model2->GetEntityID());
        zuFileIO::AddTextElement(element, "boneName2", m_BoneName2);
    }
}

void zuEntityAttacher::LoadState(TiXmlElement* element) {
    if (!element) return;
    // A child that is absent leaves its field as it was, so a missing ID stays -1 and
    // ResolveReferences then finds no model for that end.
    zuFileIO::ReadIntChild("entityID1", element, m_EntityID1);
    zuFileIO::ReadIntChild("entityID2", element, m_EntityID2);
    zuFileIO::ReadStringChild("boneName1", element, m_BoneName1);
    zuFileIO::ReadStringChild("boneName2", element, m_BoneName2);
}

// An ID of -1, an ID with no entity, or an entity that is not a zuEntityModel each gives null, and
// AttachByBoneName then returns without joining.
void zuEntityAttacher::ResolveReferences() {
    zuEntityModel* model1 = nullptr;
    zuEntityModel* model2 = nullptr;
    if (m_World) {
        if (m_EntityID1 >= 0) model1 = dynamic_cast<zuEntityModel*>(m_World->FindEntityByID(m_EntityID1));
        if (m_EntityID2 >= 0) model2 = dynamic_cast<zuEntityModel*>(m_World->FindEntityByID(m_EntityID2));
    }
    AttachByBoneName(model1, m_BoneName1, model2, m_BoneName2);
}
