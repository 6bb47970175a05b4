/*
 * Implements the pooled, camera-facing quad emitter that the game's effects build on. Load reads
 * an XML record, and then Setup sizes the particle array, fills each slot through the virtual
 * SpawnParticle and creates the device buffers; Save writes back a subset of the fields. Each
 * Update first releases new particles into the free tail of the pool through EmitParticles, then
 * moves the live block and retires expired particles with a swap-remove, which keeps the live
 * particles at indices 0 to m_LiveCount-1. Render rebuilds every live quad in the dynamic vertex
 * buffer and draws them all against the fixed index buffer in one call.
 */
#include "world/environment/ParticleEmitter.h"

#include "world/EntityFactory.h"
#include "framework/FileIO.h"
#include "framework/Random.h"
#include "framework/TypeInfo.h"
#include "graphics/Buffers.h"
#include "graphics/GraphicsManager.h"
#include "models/BoundingVolume.h"

#include <algorithm>
#include <cmath>
#include <tinyxml.h>

zuTypeInfo zuParticleEmitter::s_TypeInfo("zuParticleEmitter", 0, nullptr);
static EntityRegistrar<zuParticleEmitter> s_ParticleEmitterRegistrar(zuParticleEmitter::s_TypeInfo);

namespace {

// Packs as ARGB, with alpha in the top byte. Each channel is clamped to 0..1 and rounded: r 1, g
// 0.5, b 0, a 1 gives 0xFFFF8000.
uint32_t PackColor(const D3DXCOLOR& c) {
    auto byte = [](float f) { return static_cast<uint32_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// Channels are stored as 0..255 integers in child elements named by channel and are scaled to
// 0..1.
D3DXCOLOR ReadColor(TiXmlElement* element) {
    auto channel = [element](const char* name) {
        return static_cast<float>(zuFileIO::GetIntValue(zuFileIO::FindChildElement(element, name))) / 255.0f;
    };
    return D3DXCOLOR(channel("r"), channel("g"), channel("b"), channel("a"));
}

// In Direct3D's row-vector layout, rows 0, 1 and 2 of the frame are its x, y and z axes, and row 3
// holds the position.
D3DXVECTOR3 FrameRow(const D3DXMATRIX& m, int row) { return D3DXVECTOR3(m.m[row][0], m.m[row][1], m.m[row][2]); }

}  // namespace

zuParticleEmitter::zuParticleEmitter() {
    // The emitter starts at the origin, unturned, until Load, Setup or a setter moves it.
    D3DXMatrixIdentity(&m_Frame);
    m_RenderState.alphaBlend = true;
    m_RenderState.sortAlpha = false;
    m_RenderState.vertexColorAmbient = true;
    m_RenderState.lighting = false;
    m_RenderState.ZWrite = false;
    // Drawn late, and with depth writes off its blended quads do not hide what is drawn after
    // them.
    SetDrawLate(true);
    AddKind(KIND_PARTICLE_EMITTER);
}

zuParticleEmitter::~zuParticleEmitter() {
    // The emitter owns the pool, the bounds and, through InvalidateDeviceObjects, both device
    // buffers.
    delete[] m_Particles;
    m_Particles = nullptr;
    InvalidateDeviceObjects();
    delete m_Bounds;
    m_Bounds = nullptr;
}

void zuParticleEmitter::Load(TiXmlElement* element) {
    if (!element) return;
    // The base entity reads its fields first; each emitter field below keeps its current value
    // when its element is absent.
    zuEntity::Load(element);
    TiXmlElement* child = nullptr;
    auto find = [element](const char* name) { return zuFileIO::FindChildElement(element, name); };
    auto readFloat = [](TiXmlElement* parent, const char* name, float& value) {
        if (TiXmlElement* e = zuFileIO::FindChildElement(parent, name)) value = zuFileIO::GetFloatValue(e);
    };

    if ((child = find("useGravity"))) m_UseGravity = zuFileIO::GetBoolValue(child);
    if ((child = find("gravity"))) {
        readFloat(child, "x", m_Gravity.x);
        readFloat(child, "y", m_Gravity.y);
        readFloat(child, "z", m_Gravity.z);
    }
    if ((child = find("alignToVelocity"))) m_AlignToVelocity = zuFileIO::GetBoolValue(child);
    if ((child = find("maxParticles"))) {
        // Four vertices a particle must fit the 16-bit indices, and a pool
        // cannot be smaller than empty.
        m_PoolSize = std::clamp(zuFileIO::GetIntValue(child), 0, int(MAX_PARTICLES));
    }
    readFloat(element, "lifeTime", m_LifeTime);
    readFloat(element, "emitRate", m_EmitRate);
    // Taken after the read, so the base rate equals the loaded rate, or the current rate if the
    // record has none.
    m_BaseEmitRate = m_EmitRate;
    // Without an alwaysVisible element the emitter gets no bounds.
    bool alwaysVisible = true;
    if ((child = find("alwaysVisible"))) alwaysVisible = zuFileIO::GetBoolValue(child);
    if ((child = find("texture"))) SetTexture(zuFileIO::GetStringValue(child));
    if ((child = find("position"))) {
        m_Frame._41 = zuFileIO::GetFloatValue(zuFileIO::FindChildElement(child, "x"));
        m_Frame._42 = zuFileIO::GetFloatValue(zuFileIO::FindChildElement(child, "y"));
        m_Frame._43 = zuFileIO::GetFloatValue(zuFileIO::FindChildElement(child, "z"));
    }
    if ((child = find("rotation"))) {
        // Each axis rotation is multiplied onto the right of the current frame in x, y, z order,
        // which would also turn the translation row; the position is saved here and written back
        // afterwards.
        const D3DXVECTOR3 translation = GetPosition();
        typedef D3DXMATRIX* (*Rotation)(D3DXMATRIX*, float);
        const struct {
            const char* name;
            Rotation rotate;
        } axes[3] = {{"x", &D3DXMatrixRotationX}, {"y", &D3DXMatrixRotationY}, {"z", &D3DXMatrixRotationZ}};
        for (const auto& axis : axes) {
            TiXmlElement* angle = zuFileIO::FindChildElement(child, axis.name);
            if (!angle) continue;
            D3DXMATRIX rotation;
            // Angles go straight to D3DX, so the record holds radians.
            axis.rotate(&rotation, zuFileIO::GetFloatValue(angle));
            D3DXMatrixMultiply(&m_Frame, &m_Frame, &rotation);
        }
        m_Frame._41 = translation.x, m_Frame._42 = translation.y, m_Frame._43 = translation.z;
    }
    if ((child = find("offset"))) {
        m_Offset = D3DXVECTOR3(zuFileIO::GetFloatValue(zuFileIO::FindChildElement(child, "x")),
                               zuFileIO::GetFloatValue(zuFileIO::FindChildElement(child, "y")),
                               zuFileIO::GetFloatValue(zuFileIO::FindChildElement(child, "z")));
    }
    readFloat(element, "startVelocityFor", m_ForwardSpeed);
    readFloat(element, "startVelocityX", m_SpreadX);
    readFloat(element, "startVelocityZ", m_SpreadZ);
    readFloat(element, "scaleXStart", m_ScaleXStart);
    float end = m_ScaleXStart;
    readFloat(element, "scaleXEnd", end);
    // Growth is end minus start, and an absent end defaults to the start, giving zero growth;
    // start 1 and end 3 give a growth of 2.
    m_ScaleXGrowth = end - m_ScaleXStart;
    readFloat(element, "scaleYStart", m_ScaleYStart);
    end = m_ScaleYStart;
    readFloat(element, "scaleYEnd", end);
    m_ScaleYGrowth = end - m_ScaleYStart;
    if ((child = find("colorStart"))) m_ColorStart = ReadColor(child);
    if ((child = find("colorEnd"))) m_ColorEnd = ReadColor(child);
    // Setup reallocates the pool at the loaded size, refills every slot with the loaded settings
    // and rebuilds the buffers, so it has to come after every field is read.
    Setup(m_PoolSize, alwaysVisible, nullptr, nullptr);
}

void zuParticleEmitter::Save(TiXmlElement* element) {
    if (!element) return;
    zuEntity::Save(element);
    zuFileIO::WriteBoolElement(element, "alignToVelocity", m_AlignToVelocity);
    zuFileIO::WriteBoolElement(element, "useGravity", m_UseGravity);
    zuFileIO::WriteIntElement(element, "maxParticles", m_PoolSize);
    zuFileIO::WriteFloatElement(element, "lifeTime", m_LifeTime);
    zuFileIO::WriteFloatElement(element, "emitRate", m_EmitRate);
    // Always-visible is stored as the absence of bounds, the same rule Setup uses.
    zuFileIO::WriteBoolElement(element, "alwaysVisible", m_Bounds == nullptr);
    if (TiXmlElement* position = zuFileIO::AddElement(element, "position")) {
        zuFileIO::WriteFloatElement(position, "x", m_Frame._41);
        zuFileIO::WriteFloatElement(position, "y", m_Frame._42);
        zuFileIO::WriteFloatElement(position, "z", m_Frame._43);
    }
}

void zuParticleEmitter::Setup(int poolSize, bool alwaysVisible, const D3DXVECTOR3* position,
                              const D3DXQUATERNION* rotation) {
    // Clamped as in Load, so a negative size gives an empty pool.
    m_PoolSize = std::clamp(poolSize, 0, int(MAX_PARTICLES));
    if (!alwaysVisible && !m_Bounds) m_Bounds = new zuBoundingVolume();
    if (alwaysVisible && m_Bounds) {
        delete m_Bounds;
        m_Bounds = nullptr;
    }
    // A rotation replaces the whole frame and clears its position to zero; a position given with
    // it is set afterwards.
    if (rotation) D3DXMatrixRotationQuaternion(&m_Frame, rotation);
    if (position) m_Frame._41 = position->x, m_Frame._42 = position->y, m_Frame._43 = position->z;
    // Old particles are discarded and the new array is default-constructed.
    delete[] m_Particles;
    m_Particles = m_PoolSize > 0 ? new zuParticle[m_PoolSize] : nullptr;
    // Keeps the live block inside the new pool.
    m_LiveCount = std::min(m_LiveCount, m_PoolSize);
    // Fills every slot, live or not, through the virtual SpawnParticle, so a subclass's spawn rule
    // applies here too.
    for (int i = 0; i < m_PoolSize; ++i) SpawnParticle(i);
    RestoreDeviceObjects();
}

void zuParticleEmitter::RestoreDeviceObjects() {
    // An empty pool gets no buffers, and Render then returns early.
    if (m_PoolSize < 1) return;
    // Releases the previous buffers first so repeated calls replace them.
    InvalidateDeviceObjects();
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    // Four vertices per particle, in a dynamic default-pool buffer that Render refills every
    // frame.
    m_VertexBuffer = new DynamicVB<VERTEX_WORLDPOS_DIFFUSE_UV>(device, 0x142, 4 * UINT(m_PoolSize), D3DPOOL_DEFAULT);
    m_IndexBuffer = new StaticIB<uint16_t>(device, 6 * UINT(m_PoolSize), D3DPOOL_MANAGED);
    UINT first = 0;
    // Quad q uses vertices 4q to 4q+3 as two triangles that share the 0-2 diagonal; for q = 2 the
    // indices are 8,9,10 and 8,10,11.
    if (auto* indices = static_cast<uint16_t*>(m_IndexBuffer->Lock(6 * UINT(m_PoolSize), &first, 0))) {
        for (int q = 0; q < m_PoolSize; ++q) {
            const uint16_t base = static_cast<uint16_t>(4 * q);
            const uint16_t quad[6] = {base, uint16_t(base + 1), uint16_t(base + 2),
                                      base, uint16_t(base + 2), uint16_t(base + 3)};
            std::copy(quad, quad + 6, indices + 6 * q);
        }
        m_IndexBuffer->Unlock();
    }
}

void zuParticleEmitter::InvalidateDeviceObjects() {
    delete m_VertexBuffer;
    m_VertexBuffer = nullptr;
    delete m_IndexBuffer;
    m_IndexBuffer = nullptr;
}

void zuParticleEmitter::SetTexture(const std::string& fileName) {
    // An empty name leaves the emitter with no texture.
    m_RenderState.ClearTextures();
    if (!fileName.empty()) m_RenderState.AddTextureFromFile(fileName, false, 0, 0, 0, false, false, 1);
}

void zuParticleEmitter::SetGravity(float x, float y, float z) {
    m_Gravity = D3DXVECTOR3(x, y, z);
    // A zero vector switches gravity off instead of applying a zero pull.
    m_UseGravity = x != 0.0f || y != 0.0f || z != 0.0f;
}

// Y values come before X in the argument order.
void zuParticleEmitter::SetScaleRange(float yStart, float yGrowth, float xStart, float xGrowth) {
    m_ScaleYStart = yStart;
    m_ScaleYGrowth = yGrowth;
    m_ScaleXStart = xStart;
    m_ScaleXGrowth = xGrowth;
}

void zuParticleEmitter::SetPosition(float x, float y, float z) {
    m_Frame._41 = x, m_Frame._42 = y, m_Frame._43 = z;
}

void zuParticleEmitter::SetRotation(D3DXQUATERNION rotation) {
    const D3DXVECTOR3 translation = GetPosition();
    // The quaternion matrix has a zero translation, which is why the position is saved first and
    // restored after.
    D3DXMatrixRotationQuaternion(&m_Frame, &rotation);
    SetPosition(translation.x, translation.y, translation.z);
}

void zuParticleEmitter::SetPositionRotation(float x, float y, float z, D3DXQUATERNION rotation) {
    // Rotation comes first because it zeroes the translation that SetPosition then fills.
    D3DXMatrixRotationQuaternion(&m_Frame, &rotation);
    SetPosition(x, y, z);
}

void zuParticleEmitter::SpawnParticle(int index) {
    if (index < 0 || index >= m_PoolSize) return;
    zuParticle& p = m_Particles[index];
    p.position = GetPosition();
    p.remainingLife = m_LifeTime;
    // Launched along the frame's x axis at the forward speed. Each spread adds a push along the
    // frame's y or z axis equal to (draw minus 0.5) times the spread, so a draw of 0.8 with spread
    // 2 pushes by 0.6.
    p.velocity = FrameRow(m_Frame, 0) * m_ForwardSpeed;
    if (m_SpreadX > 0.0f) p.velocity += FrameRow(m_Frame, 1) * ((EffectRandomFloat(1.0f) - 0.5f) * m_SpreadX);
    if (m_SpreadZ > 0.0f) p.velocity += FrameRow(m_Frame, 2) * ((EffectRandomFloat(1.0f) - 0.5f) * m_SpreadZ);
    p.scaleX = m_ScaleXStart;
    p.scaleY = m_ScaleYStart;
}

void zuParticleEmitter::EmitParticles(float seconds) {
    // Time accumulates only while the rate is positive; a zero or negative rate drops any pending
    // time.
    if (m_EmitRate > 0.0f) m_EmitAccumulator += seconds;
    else m_EmitAccumulator = 0.0f;
    const int free = m_PoolSize - m_LiveCount;
    // A full pool emits nothing but keeps accumulating, so once particles expire a burst of up to
    // the free count can follow.
    if (free <= 0) return;
    // Example: at rate 4 with 0.1 s frames the products are 0.4, then 0.8, then about 1.2, so one
    // particle is emitted on the third frame.
    const int n = std::min(static_cast<int>(m_EmitRate * m_EmitAccumulator), free);
    for (int i = 0; i < n; ++i) {
        SpawnParticle(m_LiveCount);
        ++m_LiveCount;
        // Reset inside the loop, so only a frame that emits at least one particle clears the time,
        // and any remainder is dropped.
        m_EmitAccumulator = 0.0f;
    }
}

void zuParticleEmitter::RemoveParticle(int index) {
    // Only live slots can be removed.
    if (index < 0 || index >= m_LiveCount) return;
    // Swapping with the last live particle keeps the live block contiguous but changes its order.
    std::swap(m_Particles[index], m_Particles[m_LiveCount - 1]);
    --m_LiveCount;
}

void zuParticleEmitter::Update(float seconds) {
    EmitParticles(seconds);
    for (int i = 0; i < m_LiveCount; ++i) {
        zuParticle& p = m_Particles[i];
        // Gravity changes the velocity before the move, so its effect shows in the same frame.
        if (m_UseGravity) p.velocity += m_Gravity * seconds;
        p.position += p.velocity * seconds;
        p.remainingLife -= seconds;
        if (p.remainingLife > 0.0f) {
            // t is the fraction of life used: a 2 s life with 0.5 s left gives 0.75, so scale
            // start 1 with growth 2 becomes 2.5.
            const float t = (m_LifeTime - p.remainingLife) / m_LifeTime;
            p.scaleX = m_ScaleXStart + m_ScaleXGrowth * t;
            p.scaleY = m_ScaleYStart + m_ScaleYGrowth * t;
            // Each channel blends linearly from the start colour to the end colour by the same t.
            p.color = D3DXCOLOR(m_ColorStart.r + t * (m_ColorEnd.r - m_ColorStart.r),
                                m_ColorStart.g + t * (m_ColorEnd.g - m_ColorStart.g),
                                m_ColorStart.b + t * (m_ColorEnd.b - m_ColorStart.b),
                                m_ColorStart.a + t * (m_ColorEnd.a - m_ColorStart.a));
        } else {
            // A life at or below zero retires the particle.
            RemoveParticle(i);
        }
    }
}

void zuParticleEmitter::Render(unsigned char) {
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    if (m_LiveCount == 0 || !device || !m_VertexBuffer || !m_IndexBuffer) return;
    D3DXMATRIX view;
    device->GetTransform(D3DTS_VIEW, &view);
    // The first two columns of the view matrix are the camera's right and up directions in world
    // space, so quads built from them face the camera.
    D3DXVECTOR3 right(view._11, view._21, view._31), up(view._12, view._22, view._32);
    D3DXVec3Normalize(&right, &right);
    D3DXVec3Normalize(&up, &up);

    // Corners are computed in world space, so the world transform is identity.
    device->SetTransform(D3DTS_WORLD, &g_IdentityMatrix);
    m_RenderState.Apply(device, 0);
    device->SetIndices(m_IndexBuffer->GetD3DBuffer());
    zuGraphicsManager::SetFVF(0x142);
    device->SetStreamSource(0, m_VertexBuffer->GetD3DBuffer(), 0, m_VertexBuffer->GetElementSize());

    UINT first = 0;
    // The whole pool is asked for, so the buffer starts over every frame.
    auto* v = static_cast<VERTEX_WORLDPOS_DIFFUSE_UV*>(m_VertexBuffer->Lock(4 * UINT(m_PoolSize), &first, 0));
    // If the lock fails, nothing is drawn this frame.
    if (!v) return;
    for (int q = 0; q < m_LiveCount; ++q) {
        const zuParticle& p = m_Particles[q];
        D3DXVECTOR3 u = up;
        // An aligned particle replaces the camera up with the reverse of its velocity, which
        // stretches the quad along its motion.
        if (m_AlignToVelocity) {
            const D3DXVECTOR3 back = -p.velocity;
            D3DXVec3Normalize(&u, &back);
        }
        const D3DXVECTOR3 U = u * p.scaleY, R = right * p.scaleX;
        const uint32_t c = PackColor(p.color);
        // Corners run from top right through bottom right and bottom left to top left, which fits
        // the 0-1-2, 0-2-3 index pattern, with texture v growing downward.
        const D3DXVECTOR3 corners[4] = {p.position + R + U, p.position + R - U, p.position - R - U, p.position - R + U};
        const float uv[4][2] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
        for (int k = 0; k < 4; ++k)
            v[4 * q + k] = {corners[k].x, corners[k].y, corners[k].z, c, uv[k][0], uv[k][1]};
    }
    m_VertexBuffer->Unlock();
    device->SetIndices(m_IndexBuffer->GetD3DBuffer());
    // first offsets the vertex reads to where the lock put the data; each live particle draws 4
    // vertices and 2 triangles.
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, INT(first), 0, 4 * UINT(m_LiveCount), 0, 2 * UINT(m_LiveCount));
    zuGraphicsManager::AddTriangles(2 * m_LiveCount);
}
