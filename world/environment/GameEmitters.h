// The game's own emitter kinds: the two that scatter particles in every
// direction, the dust cloud that structures and machines raise, and smoke.
#pragma once

#include "world/environment/ParticleEmitter.h"

class OmniDirUpEmitter : public zuParticleEmitter {
public:
    OmniDirUpEmitter();
    ~OmniDirUpEmitter() override = default;
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void Update(float seconds) override;
    void SpawnParticle(int index) override;

    static zuTypeInfo s_TypeInfo;

protected:
    // The centre of the random turns, used directly as radians.
    virtual float BaseAngle() const { return 90.0f; }
};

class OmniDirDnEmitter : public OmniDirUpEmitter {
public:
    OmniDirDnEmitter();
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }

    static zuTypeInfo s_TypeInfo;

protected:
    float BaseAngle() const override { return 270.0f; }
};

class DustEmitter : public zuParticleEmitter {
public:
    DustEmitter();
    ~DustEmitter() override = default;
    void Update(float seconds) override;
    void SpawnParticle(int index) override;

    void SetParticleSize(float size) { m_ParticleSize = size; }
    void SetParticleGrowth(float growth) { m_Growth = growth; }
    void SetBaseVelocity(const D3DXVECTOR3& velocity) { m_BaseVelocity = velocity; }
    void SetSpreadX(float spread) { m_DustSpreadX = spread; }
    void SetSpreadZ(float spread) { m_DustSpreadZ = spread; }
    void SetWorldEffect(bool on) { m_WorldEffect = on; }
    void SetLifeSpan(bool selfDelete, float seconds);
    bool IsWorldEffect() const { return m_WorldEffect; }
    float GetParticleSize() const { return m_ParticleSize; }
    float GetParticleGrowth() const { return m_Growth; }
    D3DXVECTOR3 RandomVelocity() const;

    // How far particles move per update against the game speed: faster game
    // speeds take longer frame steps, which the factor evens out.
    static float GetSpeedFactor(int gameSpeed);

protected:
    D3DXVECTOR3 m_BaseVelocity{0.0f, 0.0f, 0.0f};
    float m_ParticleSize = 1.5f;
    float m_Growth = 5.0f;
    float m_LifeSpan = 0.0f;
    float m_Elapsed = 0.0f;
    bool m_SelfDelete = false;
    bool m_WorldEffect = false;
    float m_DustSpreadX = 1.0f;
    float m_DustSpreadZ = 1.0f;
    float m_Rise = 1.0f;
};

class SmokeEmitter : public zuParticleEmitter {
public:
    SmokeEmitter();
    ~SmokeEmitter() override = default;
    void Update(float seconds) override;
    void SpawnParticle(int index) override;
    void SetBaseVelocity(const D3DXVECTOR3& velocity) { m_BaseVelocity = velocity; }

protected:
    D3DXVECTOR3 m_BaseVelocity{0.0f, 0.0f, 0.0f};
};
