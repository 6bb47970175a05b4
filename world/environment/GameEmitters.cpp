/*
 * Defines the game's own emitters on top of zuParticleEmitter. The two omni-directional kinds are
 * registered with the entity factory under their type names. They differ only in the base angle
 * that centres each new particle's random yaw and pitch, and that turn is written into the emitter
 * frame just before the base spawn reads it. Dust and smoke replace spawning and per-frame
 * updating with their own velocity, growth and fade rules, but still release particles through
 * EmitParticles and retire them with RemoveParticle. Dust can also delete itself from its world
 * once a set span has passed.
 */
#include "world/environment/GameEmitters.h"

#include "world/EntityFactory.h"
#include "framework/TypeInfo.h"
#include "game/Game.h"
#include "framework/Random.h"
#include "world/World.h"

zuTypeInfo OmniDirUpEmitter::s_TypeInfo("OmniDirUpEmitter", 0, nullptr);
zuTypeInfo OmniDirDnEmitter::s_TypeInfo("OmniDirDnEmitter", 0, nullptr);
static EntityRegistrar<OmniDirUpEmitter> s_OmniDirUpRegistrar(OmniDirUpEmitter::s_TypeInfo);
static EntityRegistrar<OmniDirDnEmitter> s_OmniDirDnRegistrar(OmniDirDnEmitter::s_TypeInfo);

namespace {

// White with the alpha of the life left: the low 8 bits of the truncated value.
D3DXCOLOR FadeByLife(float k) {
    // Example: k = 0.5 truncates to 127, an alpha of about 0.498, and k = 1 gives 255; the mask
    // keeps the value within one byte for any k.
    const int a = static_cast<int>(k * 255.0f) & 0xFF;
    return D3DXCOLOR(1.0f, 1.0f, 1.0f, static_cast<float>(a) / 255.0f);
}

}  // namespace

// ---- omni-directional -------------------------------------------------------

OmniDirUpEmitter::OmniDirUpEmitter() {
    SetName("OmniDirUpEmitter");
    SetSaveable(false);
    // One second of life, against the base class default of five.
    m_LifeTime = 1.0f;
    m_RenderState.ZWrite = false;
}

// The Up constructor runs first and sets everything; this one only renames, and BaseAngle supplies
// the other centre.
OmniDirDnEmitter::OmniDirDnEmitter() { SetName("OmniDirDnEmitter"); }

// Adds nothing to the base update; the kinds differ only in how a particle is spawned.
void OmniDirUpEmitter::Update(float seconds) { zuParticleEmitter::Update(seconds); }

void OmniDirUpEmitter::SpawnParticle(int index) {
    const float base = BaseAngle();
    // Yaw and pitch each get their own draw, shifted by half of the 85 range and subtracted from
    // the base angle.
    const float yaw = base - (EffectRandomFloat(85.0f) - 42.5f);
    const float pitch = base - (EffectRandomFloat(85.0f) - 42.5f);
    D3DXQUATERNION q;
    D3DXQuaternionRotationYawPitchRoll(&q, yaw, pitch, 0.0f);
    // SetRotation keeps the emitter's position, so only the forward axis that the base spawn reads
    // below changes.
    SetRotation(q);
    zuParticleEmitter::SpawnParticle(index);
}

// ---- dust -------------------------------------------------------------------

DustEmitter::DustEmitter() {
    SetName("DustEmitter");
    SetSaveable(false);
    m_LifeTime = 3.0f;
    m_RenderState.ZWrite = false;
}

// Restarts the elapsed time, so the new span counts from this call.
void DustEmitter::SetLifeSpan(bool selfDelete, float seconds) {
    m_SelfDelete = selfDelete;
    m_LifeSpan = seconds;
    m_Elapsed = 0.0f;
}

// Speeds above 1 give 3 divided by the speed: 2 gives 1.5, 3 gives 1 and 6 gives 0.5. A speed of 1
// or less is returned unchanged, so 0 freezes movement.
float DustEmitter::GetSpeedFactor(int gameSpeed) {
    float f = static_cast<float>(gameSpeed);
    if (f > 1.0f) f = 3.0f / f;
    return f;
}

D3DXVECTOR3 DustEmitter::RandomVelocity() const {
    // Each horizontal offset draws over twice its spread and then subtracts the spread, so it can
    // point either way; the vertical draw is not shifted.
    const float x = EffectRandomFloat(2.0f * m_DustSpreadX) - m_DustSpreadX;
    const float y = EffectRandomFloat(m_Rise);
    const float z = EffectRandomFloat(2.0f * m_DustSpreadZ) - m_DustSpreadZ;
    return m_BaseVelocity + D3DXVECTOR3(x, y, z);
}

void DustEmitter::SpawnParticle(int index) {
    // Slots outside the pool are ignored, as in the base class.
    if (index < 0 || index >= m_PoolSize) return;
    zuParticle& p = m_Particles[index];
    p.position = GetPosition();
    p.velocity = RandomVelocity();
    p.remainingLife = m_LifeTime;
    // Colour is left as it is; Update sets it from the life left.
    p.scaleX = p.scaleY = m_ParticleSize;
}

void DustEmitter::Update(float seconds) {
    Game* game = Game::GetInstance();
    // With no game instance a speed of 1 is used, which gives a factor of 1.
    const float f = GetSpeedFactor(game ? game->GetGameSpeed() : 1);
    EmitParticles(seconds);
    for (int i = 0; i < m_LiveCount; ++i) {
        zuParticle& p = m_Particles[i];
        p.remainingLife -= seconds;
        if (m_UseGravity) p.velocity += m_Gravity * seconds;
        // Only the position step is scaled by the speed factor; gravity adds to velocity unscaled.
        p.position += p.velocity * seconds * f;
        const float k = p.remainingLife / m_LifeTime;
        // k falls from 1 at spawn towards 0, so size grows by m_Growth over a full life: size 1.5,
        // growth 5 and k 0.4 give 4.5.
        p.scaleX = p.scaleY = m_ParticleSize + m_Growth * (1.0f - k);
        p.color = FadeByLife(k);
        if (p.remainingLife < 0.0f) RemoveParticle(i);
    }
    // The span counts only while the emitter is in a world and set to delete itself.
    if (m_World && m_SelfDelete) {
        m_Elapsed += seconds;
        // The world may delete us at once: nothing may touch the emitter after.
        if (m_Elapsed >= m_LifeSpan) m_World->DeleteEntity(this, false);
    }
}

// ---- smoke ------------------------------------------------------------------

SmokeEmitter::SmokeEmitter() {
    SetName("SmokeEmitter");
    SetSaveable(false);
    m_LifeTime = 1.0f;
    m_RenderState.ZWrite = false;
}

void SmokeEmitter::SpawnParticle(int index) {
    if (index < 0 || index >= m_PoolSize) return;
    zuParticle& p = m_Particles[index];
    p.position = GetPosition();
    const float x = EffectRandomFloat(1.0f) - 0.5f;
    const float y = EffectRandomFloat(0.5f);
    const float z = EffectRandomFloat(1.0f) - 0.5f;
    // The doubling applies to the base velocity as well as to the random part.
    p.velocity = (m_BaseVelocity + D3DXVECTOR3(x, y, z)) * 2.0f;
    p.remainingLife = m_LifeTime;
    p.scaleX = p.scaleY = 0.05f;
}

void SmokeEmitter::Update(float seconds) {
    EmitParticles(seconds);
    for (int i = 0; i < m_LiveCount; ++i) {
        zuParticle& p = m_Particles[i];
        p.remainingLife -= seconds;
        p.position += p.velocity * seconds;
        const float k = p.remainingLife / m_LifeTime;
        // Size runs from 0.05 at spawn to 0.85 when the life is used up.
        p.scaleX = p.scaleY = 0.05f + 0.8f * (1.0f - k);
        p.color = FadeByLife(k);
        if (p.remainingLife < 0.0f) RemoveParticle(i);
    }
}
