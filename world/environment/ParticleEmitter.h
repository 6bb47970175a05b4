// A swarm of small camera-facing quads (dust, dirt, sparks, smoke): a fixed
// pool of particles released at a rate from the emitter's frame, moved under
// gravity, grown and faded over their life, drawn in one indexed call.
#pragma once

#include "graphics/RenderState.h"
#include "graphics/Vertex.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "world/Entity.h"

#include <string>

struct zuBoundingVolume;
template <class T>
class DynamicVB;
template <class T>
class StaticIB;

// One particle's state: world-space position and velocity, the quad's half-extents along the right
// and up axes, its colour and the seconds of life it has left.
class zuParticle {
public:
    zuParticle() = default;
    zuParticle(const zuParticle&) = default;
    zuParticle& operator=(const zuParticle&) = default;
    virtual ~zuParticle() = default;

    D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 velocity{0.0f, 0.0f, 0.0f};
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    D3DXCOLOR color{1.0f, 1.0f, 1.0f, 1.0f};
    // Counts down in Update; at or below zero the base update retires the particle.
    float remainingLife = 0.0f;
};

// An entity that owns a fixed particle pool and its device buffers; with the default pool size of
// zero, nothing is emitted until Setup or Load sizes the pool.
class zuParticleEmitter : public zuEntity {
public:
    // The 16-bit indices reach 65536 vertices, four per particle.
    enum { MAX_PARTICLES = 16384 };
    // Added to the entity's kinds by the constructor.
    enum { KIND_PARTICLE_EMITTER = 13 };

    zuParticleEmitter();
    ~zuParticleEmitter() override;

    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void Load(TiXmlElement* element) override;
    void Save(TiXmlElement* element) override;
    void Render(unsigned char flag) override;
    void Update(float seconds) override;
    zuBoundingVolume* GetBounds() override { return m_Bounds; }
    void RestoreDeviceObjects() override;
    void InvalidateDeviceObjects() override;

    // Reallocates the pool and the device buffers; a null position or rotation leaves that part of
    // the frame as it is.
    virtual void Setup(int poolSize, bool alwaysVisible, const D3DXVECTOR3* position, const D3DXQUATERNION* rotation);
    // Resets slot index to a fresh particle at the emitter's position; subclasses replace the
    // launch rules. Indices outside the pool are ignored.
    virtual void SpawnParticle(int index);
    virtual void SetPosition(float x, float y, float z);
    virtual void SetRotation(D3DXQUATERNION rotation);
    virtual void SetPositionRotation(float x, float y, float z, D3DXQUATERNION rotation);

    // Releases new particles into free slots at m_EmitRate per second, and is called at the start
    // of each Update.
    void EmitParticles(float seconds);
    // Swap-removes a live particle, so the caller's loop index then holds a different particle.
    void RemoveParticle(int index);

    void SetTexture(const std::string& fileName);
    void SetGravity(float x, float y, float z);
    void SetEmitRate(float rate) { m_EmitRate = rate; }
    // The rate the emitter's record gave it, before anyone changed it.
    float GetBaseEmitRate() const { return m_BaseEmitRate; }
    // Moves where new particles start, keeping the emitter's turn.
    void SetEmitPosition(const D3DXVECTOR3& position) { SetPosition(position.x, position.y, position.z); }
    void SetLifeTime(float seconds) { m_LifeTime = seconds; }
    void SetStartVelocityFor(float speed) { m_ForwardSpeed = speed; }
    void SetStartVelocityX(float spread) { m_SpreadX = spread; }
    void SetStartVelocityZ(float spread) { m_SpreadZ = spread; }
    void SetBoneIndex(int bone) { m_BoneIndex = bone; }
    void SetScaleRange(float yStart, float yGrowth, float xStart, float xGrowth);
    void SetColors(const D3DXCOLOR& start, const D3DXCOLOR& end) { m_ColorStart = start, m_ColorEnd = end; }
    void SetAlignToVelocity(bool on) { m_AlignToVelocity = on; }
    void SetOffset(const D3DXVECTOR3& offset) { m_Offset = offset; }

    // The position is the translation row of m_Frame.
    D3DXVECTOR3 GetPosition() const { return D3DXVECTOR3(m_Frame._41, m_Frame._42, m_Frame._43); }
    D3DXVECTOR3 GetOffset() const { return m_Offset; }
    int GetBoneIndex() const { return m_BoneIndex; }
    const D3DXMATRIX& GetFrame() const { return m_Frame; }
    const D3DXVECTOR3& GetGravity() const { return m_Gravity; }
    bool IsUsingGravity() const { return m_UseGravity; }
    bool IsAlignedToVelocity() const { return m_AlignToVelocity; }
    int GetPoolSize() const { return m_PoolSize; }
    int GetLiveCount() const { return m_LiveCount; }
    float GetLifeTime() const { return m_LifeTime; }
    float GetEmitRate() const { return m_EmitRate; }
    float GetAccumulator() const { return m_EmitAccumulator; }
    float GetStartVelocityFor() const { return m_ForwardSpeed; }
    float GetStartVelocityX() const { return m_SpreadX; }
    float GetStartVelocityZ() const { return m_SpreadZ; }
    float GetScaleXStart() const { return m_ScaleXStart; }
    float GetScaleXGrowth() const { return m_ScaleXGrowth; }
    float GetScaleYStart() const { return m_ScaleYStart; }
    float GetScaleYGrowth() const { return m_ScaleYGrowth; }
    const D3DXCOLOR& GetColorStart() const { return m_ColorStart; }
    const D3DXCOLOR& GetColorEnd() const { return m_ColorEnd; }
    zuParticle* GetParticles() const { return m_Particles; }
    zuRenderState& GetRenderState() { return m_RenderState; }
    bool HasDeviceBuffers() const { return m_VertexBuffer && m_IndexBuffer; }

    static zuTypeInfo s_TypeInfo;

protected:
    bool m_AlignToVelocity = false;
    // Seconds since the last emission, counted while the rate is positive.
    float m_EmitAccumulator = 0.0f;
    // The default pull is straight down along y.
    D3DXVECTOR3 m_Gravity{0.0f, -9.8f, 0.0f};
    bool m_UseGravity = true;
    // Capacity, from 0 to MAX_PARTICLES; particles 0 to m_LiveCount-1 are live.
    int m_PoolSize = 0;
    int m_LiveCount = 0;
    float m_LifeTime = 5.0f;
    float m_EmitRate = 1.0f;
    float m_BaseEmitRate = 1.0f;
    // Null means always visible; Setup creates or frees it.
    zuBoundingVolume* m_Bounds = nullptr;
    zuParticle* m_Particles = nullptr;
    zuRenderState m_RenderState;
    DynamicVB<VERTEX_WORLDPOS_DIFFUSE_UV>* m_VertexBuffer = nullptr;
    StaticIB<uint16_t>* m_IndexBuffer = nullptr;
    // Start speed along the frame's x axis; the two spreads scale random pushes along its y and z
    // axes.
    float m_ForwardSpeed = 0.0f;
    float m_SpreadX = 0.0f;
    float m_SpreadZ = 0.0f;
    // The emitter's orientation in rows 0 to 2 and its position in row 3; spawning reads both.
    D3DXMATRIX m_Frame;
    // Offset from the owner or bone, which PlaceEmitters transforms into the emitter position.
    D3DXVECTOR3 m_Offset{0.0f, 0.0f, 0.0f};
    float m_ScaleYStart = 1.0f;
    float m_ScaleYGrowth = 0.0f;
    float m_ScaleXStart = 1.0f;
    float m_ScaleXGrowth = 0.0f;
    D3DXCOLOR m_ColorStart{1.0f, 1.0f, 1.0f, 1.0f};
    D3DXCOLOR m_ColorEnd{1.0f, 1.0f, 1.0f, 1.0f};
    // The bone the emitter follows; -1, or a bone the model does not have, means the owner itself.
    int m_BoneIndex = -1;
};
