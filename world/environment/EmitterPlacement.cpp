// Where the emitters of a manager sit on their owner model.
#include "models/Model.h"
#include "models/Skeleton.h"
#include "world/EntityModel.h"
#include "world/environment/ParticleEmitter.h"
#include "world/environment/ParticleEmitterMgr.h"

void zuParticleEmitterMgr::PutOnBone(zuParticleEmitter* emitter, int bone) {
    // Only the place: the axes follow with the next PlaceEmitters.
    const D3DXVECTOR3 position = m_Owner->GetBonePosition(bone);
    emitter->SetPosition(position.x, position.y, position.z);
}

void zuParticleEmitterMgr::PlaceEmitters() {
    if (!m_Owner) return;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    for (zuParticleEmitter* emitter : m_Emitters) {
        const D3DXVECTOR3 offset = emitter->GetOffset();
        const int bone = emitter->GetBoneIndex();
        zuModel* model = m_Owner->GetModel();
        const D3DXMATRIX* ownerMatrix = m_Owner->GetMatrix();
        if (!ownerMatrix) ownerMatrix = &identity;
        // A bone the model does not have (a bone index set by hand) counts as none.
        const bool hasBone = bone >= 0 && model && model->GetSkeleton() && bone < model->GetSkeleton()->GetBoneCount();
        const D3DXMATRIX* boneMatrix = hasBone ? model->GetBoneMatrix(bone) : nullptr;
        D3DXVECTOR3 position;
        D3DXQUATERNION rotation;
        if (!boneMatrix) {
            D3DXVec3TransformCoord(&position, &offset, ownerMatrix);
            rotation = m_Owner->GetRotation();
        } else {
            D3DXMATRIX m;
            D3DXMatrixMultiply(&m, boneMatrix, ownerMatrix);
            D3DXVec3TransformCoord(&position, &offset, &m);
            rotation = m_Owner->GetBoneRotation(bone);
        }
        emitter->SetPositionRotation(position.x, position.y, position.z, rotation);
    }
}
