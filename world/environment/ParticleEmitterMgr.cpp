#include "world/environment/ParticleEmitterMgr.h"

#include "entities/EntityFactory.h"
#include "framework/TypeInfo.h"
#include "world/World.h"
#include "world/environment/ParticleEmitter.h"

#include <algorithm>

zuTypeInfo zuParticleEmitterMgr::s_TypeInfo("zuParticleEmitterMgr", 0, nullptr);
static EntityRegistrar<zuParticleEmitterMgr> s_ParticleEmitterMgrRegistrar(zuParticleEmitterMgr::s_TypeInfo);

zuParticleEmitterMgr::~zuParticleEmitterMgr() {
    std::vector<zuParticleEmitter*> emitters;
    emitters.swap(m_Emitters);
    for (zuParticleEmitter* emitter : emitters) {
        if (m_World) {
            // One the world has deleted already (a world clearing itself
            // deletes its entities in turn) is no longer in its list.
            const std::vector<zuEntity*>& entities = m_World->GetEntities();
            if (std::find(entities.begin(), entities.end(), emitter) != entities.end())
                m_World->DeleteEntity(emitter, false);
        } else if (!emitter->GetWorld()) {
            // Without a world nobody else owns the emitters: they go with us.
            // One that some world holds is that world's to delete.
            delete emitter;
        }
    }
}

zuParticleEmitter* zuParticleEmitterMgr::CreateEmitter(const std::string& initDataID, int bone) {
    if (!m_World) return nullptr;
    zuEntity* entity = zuEntity::CreateFromInitData(initDataID, nullptr);
    if (!entity) return nullptr;
    if (!entity->HasKind(zuParticleEmitter::KIND_PARTICLE_EMITTER)) {
        delete entity;
        return nullptr;
    }
    zuParticleEmitter* emitter = static_cast<zuParticleEmitter*>(entity);
    emitter->SetSaveable(false);
    emitter->SetBoneIndex(bone);
    m_Emitters.push_back(emitter);
    m_World->AddEntity(emitter, true, true, false);
    emitter->SetWorld(m_World);
    emitter->Initialize();
    if (m_Owner && bone >= 0) PutOnBone(emitter, bone);
    return emitter;
}

void zuParticleEmitterMgr::AttachToWorld(zuWorld* world) {
    m_World = world;
    if (!world) return;
    for (zuParticleEmitter* emitter : m_Emitters) world->AddEntity(emitter, true, true, false);
}
