// Makes emitters from init-data records, keeps them and hangs them on the
// bones of one owner model, carrying them along whenever the owner moves.
// The emitters are entities of the world, which owns them.
#pragma once

#include "world/Entity.h"

#include <string>
#include <vector>

class zuEntityModel;
class zuParticleEmitter;

class zuParticleEmitterMgr : public zuEntity {
public:
    zuParticleEmitterMgr() = default;
    ~zuParticleEmitterMgr() override;
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void Load(TiXmlElement* element) override { zuEntity::Load(element); }

    void SetOwner(zuEntityModel* owner) { m_Owner = owner; }
    zuEntityModel* GetOwner() const { return m_Owner; }
    // Null without a world, for an id without a record and for a record
    // that makes no emitter.
    zuParticleEmitter* CreateEmitter(const std::string& initDataID, int bone);
    void AttachToWorld(zuWorld* world);
    void PlaceEmitters();
    const std::vector<zuParticleEmitter*>& GetEmitters() const { return m_Emitters; }

    static zuTypeInfo s_TypeInfo;

protected:
    // Moves the emitter to the bone's place on the owner (EmitterPlacement.cpp).
    void PutOnBone(zuParticleEmitter* emitter, int bone);

    std::vector<zuParticleEmitter*> m_Emitters;
    zuEntityModel* m_Owner = nullptr;
};
