#include "world/environment/ParticleEmitterMgr.h"

#include "world/EntityFactory.h"
#include "framework/TypeInfo.h"
#include "world/World.h"
#include "world/environment/ParticleEmitter.h"

#include <algorithm>

zuTypeInfo zuParticleEmitterMgr::s_TypeInfo("zuParticleEmitterMgr", 0, nullptr);
static EntityRegistrar<zuParticleEmitterMgr> s_ParticleEmitterMgrRegistrar(zuParticleEmitterMgr::s_TypeInfo);

namespace {

bool InWorld(zuEntity* entity, zuWorld* world) {
    if (!world) return false;
    const std::vector<zuEntity*>& entities = world->GetEntities();
    return std::find(entities.begin(), entities.end(), entity) != entities.end();
}

}  // namespace

zuParticleEmitterMgr::~zuParticleEmitterMgr() {
    std::vector<zuParticleEmitter*> emitters;
    emitters.swap(m_Emitters);
    for (zuParticleEmitter* emitter : emitters) {
        if (m_World) {
            // One the world has deleted already (a world clearing itself
            // deletes its entities in turn) is no longer in its list.
            // While the world walks its lists a deletion only queues, and an
            // emitter made meanwhile is still waiting to be added.
            if (m_World->IsIterating() || InWorld(emitter, m_World)) m_World->DeleteEntity(emitter, false);
        } else if (!InWorld(emitter, emitter->GetWorld())) {
            // Without a world nobody else owns an emitter that no world
            // holds: it goes with us. One that a world holds is that world's.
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
    // Emitters made while the manager had this world are in it already.
    for (zuParticleEmitter* emitter : m_Emitters)
        if (!InWorld(emitter, world)) world->AddEntity(emitter, true, true, false);
}
