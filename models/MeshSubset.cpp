/*
 * Manages one drawable piece of a mesh: the render state it owns, its vertex and index allocations
 * in the graphics manager (a managed pair for drawing and a system-memory pair for reading back),
 * and the bounds and texture coordinates worked out from the system-memory vertices. The copy
 * constructor makes a deep copy, with a new render state, new source indices and fresh allocations
 * filled from the source's. GeneratePlanarTexCoords sizes its projection from the box, so
 * UpdateBounds must run before it. Each method here that locks vertices or indices unlocks them
 * before it returns.
 */
#include "models/MeshSubset.h"

#include "graphics/GraphicsManager.h"
#include "graphics/RenderState.h"

#include <cmath>
#include <cstring>

namespace {

zuGraphicsManager* Graphics() { return zuGraphicsManager::GetInstance(); }

// A new allocation like the source's with the source's data copied in.
zuGeometryHandle CopyVertices(zuGeometryHandle source, int32_t count, D3DPOOL pool) {
    zuGraphicsManager* g = Graphics();
    // The new allocation takes the source's vertex format, and count times the source's stride is
    // copied: 100 vertices of stride 36 copy 3600 bytes.
    if (!g || !source || count <= 0) return 0;
    const zuGeometryHandle copy = g->CreateVertices(UINT(count), g->GetVertexFormat(source), pool);
    void* to = copy ? g->LockVertices(copy) : nullptr;
    const void* from = g->LockVertices(source);
    if (to && from) std::memcpy(to, from, size_t(count) * g->GetVertexStride(source));
    if (from) g->UnlockVertices(source);
    if (to) g->UnlockVertices(copy);
    return copy;
}

zuGeometryHandle CopyIndices(zuGeometryHandle source, int32_t count, D3DPOOL pool) {
    zuGraphicsManager* g = Graphics();
    if (!g || !source || count <= 0) return 0;
    const zuGeometryHandle copy = g->CreateIndices(UINT(count), pool);
    void* to = copy ? g->LockIndices(copy) : nullptr;
    const void* from = g->LockIndices(source);
    // Indices are two bytes each: 300 indices copy 600 bytes.
    if (to && from) std::memcpy(to, from, size_t(count) * 2);
    if (from) g->UnlockIndices(source);
    if (to) g->UnlockIndices(copy);
    return copy;
}

}  // namespace

zuMeshSubset::zuMeshSubset() : m_RenderState(new zuRenderState) {}

zuMeshSubset::zuMeshSubset(const zuMeshSubset& source)
    : m_Name(source.m_Name),
      m_RenderState(new zuRenderState(*source.m_RenderState)),
      m_Effect(source.m_Effect),
      m_VertexDeclaration(source.m_VertexDeclaration),
      m_MinIndex(0),
      m_NumVertices(source.m_NumVertices),
      m_NumIndices(source.m_NumIndices),
      m_NumTriangles(source.m_NumTriangles),
      m_Radius(source.m_Radius),
      m_Hidden(source.m_Hidden) {
    std::memcpy(m_BoxMin, source.m_BoxMin, sizeof(m_BoxMin));
    std::memcpy(m_BoxMax, source.m_BoxMax, sizeof(m_BoxMax));
    std::memcpy(m_BoxCentre, source.m_BoxCentre, sizeof(m_BoxCentre));
    // Source indices are copied only when the source has them, one int per vertex.
    if (source.m_SourceIndices && m_NumVertices > 0) {
        m_SourceIndices = new int32_t[size_t(m_NumVertices)];
        std::memcpy(m_SourceIndices, source.m_SourceIndices, size_t(m_NumVertices) * sizeof(int32_t));
    }
    // Each of the four handles gets a fresh allocation, drawn ones in the managed pool and
    // readable ones in system memory, so each subset releases its own.
    m_VertexHandle = CopyVertices(source.m_VertexHandle, m_NumVertices, D3DPOOL_MANAGED);
    m_SysVertexHandle = CopyVertices(source.m_SysVertexHandle, m_NumVertices, D3DPOOL_SYSTEMMEM);
    m_IndexHandle = CopyIndices(source.m_IndexHandle, m_NumIndices, D3DPOOL_MANAGED);
    m_SysIndexHandle = CopyIndices(source.m_SysIndexHandle, m_NumIndices, D3DPOOL_SYSTEMMEM);
}

zuMeshSubset::~zuMeshSubset() {
    FreeSourceIndices();
    ReleaseGeometry();
    delete m_RenderState;
}

void zuMeshSubset::FreeSourceIndices() {
    delete[] m_SourceIndices;
    m_SourceIndices = nullptr;
}

void zuMeshSubset::ReleaseGeometry() {
    if (zuGraphicsManager* g = Graphics()) {
        if (m_VertexHandle) g->ReleaseVertices(m_VertexHandle);
        if (m_SysVertexHandle) g->ReleaseVertices(m_SysVertexHandle);
        if (m_IndexHandle) g->ReleaseIndices(m_IndexHandle);
        if (m_SysIndexHandle) g->ReleaseIndices(m_SysIndexHandle);
    }
    m_VertexHandle = m_SysVertexHandle = m_IndexHandle = m_SysIndexHandle = 0;
    // A zero triangle count makes the mesh's draw methods skip this subset afterwards.
    m_NumTriangles = 0;
}

void zuMeshSubset::SetRenderState(zuRenderState* state) {
    // The subset owns the state it is given and deletes the old one; passing the current state
    // again must not delete it.
    if (state == m_RenderState) return;
    delete m_RenderState;
    m_RenderState = state;
}

void zuMeshSubset::UpdateBounds() {
    zuGraphicsManager* g = Graphics();
    if (!g || !m_SysVertexHandle || m_NumVertices <= 0) return;
    const uint8_t* data = static_cast<const uint8_t*>(g->LockVertices(m_SysVertexHandle));
    if (!data) return;
    const UINT stride = g->GetVertexStride(m_SysVertexHandle);
    const float* first = reinterpret_cast<const float*>(data);
    // Each vertex's first three floats are read as its position; the first vertex seeds the box.
    for (int i = 0; i < 3; ++i) m_BoxMin[i] = m_BoxMax[i] = first[i];
    for (int32_t v = 1; v < m_NumVertices; ++v) {
        const float* p = reinterpret_cast<const float*>(data + size_t(v) * stride);
        for (int i = 0; i < 3; ++i) {
            if (p[i] < m_BoxMin[i]) m_BoxMin[i] = p[i];
            if (p[i] > m_BoxMax[i]) m_BoxMax[i] = p[i];
        }
    }
    g->UnlockVertices(m_SysVertexHandle);
    float d2 = 0.0f;
    for (int i = 0; i < 3; ++i) {
        m_BoxCentre[i] = m_BoxMin[i] + (m_BoxMax[i] - m_BoxMin[i]) / 2.0f;
        d2 += (m_BoxMax[i] - m_BoxMin[i]) * (m_BoxMax[i] - m_BoxMin[i]);
    }
    // The radius is half the box diagonal: a 2 by 2 by 1 box gives sqrt(9) / 2 = 1.5.
    m_Radius = std::sqrt(d2) / 2.0f;
}

float zuMeshSubset::GetMaxDistance(const float point[3]) const {
    zuGraphicsManager* g = Graphics();
    // Returns 0 when nothing can be read; the mesh takes the largest result over its subsets,
    // measured from its own box centre, as its radius.
    if (!g || !m_SysVertexHandle || m_NumVertices <= 0) return 0.0f;
    const uint8_t* data = static_cast<const uint8_t*>(g->LockVertices(m_SysVertexHandle));
    if (!data) return 0.0f;
    const UINT stride = g->GetVertexStride(m_SysVertexHandle);
    float largest = 0.0f;
    for (int32_t v = 0; v < m_NumVertices; ++v) {
        const float* p = reinterpret_cast<const float*>(data + size_t(v) * stride);
        const float dx = p[0] - point[0], dy = p[1] - point[1], dz = p[2] - point[2];
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (d > largest) largest = d;
    }
    g->UnlockVertices(m_SysVertexHandle);
    return largest;
}

void zuMeshSubset::GeneratePlanarTexCoords() {
    zuGraphicsManager* g = Graphics();
    if (!g || !m_SysVertexHandle || m_NumVertices <= 0) return;
    const float size[3] = {m_BoxMax[0] - m_BoxMin[0], m_BoxMax[1] - m_BoxMin[1], m_BoxMax[2] - m_BoxMin[2]};
    D3DXMATRIX rotation;
    float extent0, extent1;
    // The box's thinnest axis is dropped and the other two give the coordinates; on a tie, as with
    // a 2 by 2 by 2 box, both tests fail and the last case projects onto x and y.
    if (size[1] < size[0] && size[1] < size[2]) {
        D3DXMatrixIdentity(&rotation);
        extent0 = size[0];
        extent1 = size[2];
    } else if (size[0] < size[1] && size[0] < size[2]) {
        // A quarter turn back about z moves y into p.x, so x is dropped.
        D3DXMatrixRotationZ(&rotation, -D3DX_PI / 2);
        extent0 = size[1];
        extent1 = size[2];
    } else {
        // About x, -y moves into p.z, so p.x and p.z carry x and y.
        D3DXMatrixRotationX(&rotation, -D3DX_PI / 2);
        extent0 = size[0];
        extent1 = size[1];
    }
    // Vertex boxes are the only users: position, normal, colour, one pair.
    const size_t stride = 36;
    // Thirty-six bytes are nine 4-byte values, so the coordinate pair sits at floats 7 and 8; any
    // other stride is left untouched.
    if (g->GetVertexStride(m_SysVertexHandle) != stride) return;
    uint8_t* data = static_cast<uint8_t*>(g->LockVertices(m_SysVertexHandle));
    if (!data) return;
    for (int32_t v = 0; v < m_NumVertices; ++v) {
        float* vertex = reinterpret_cast<float*>(data + size_t(v) * stride);
        const D3DXVECTOR3 position(vertex[0], vertex[1], vertex[2]);
        D3DXVECTOR3 p;
        D3DXVec3TransformCoord(&p, &position, &rotation);
        // Each coordinate is the projected position over half the extent plus 0.5: extent 4 and
        // p.x = 1 give 1.0; a zero extent gives 0.5.
        vertex[7] = extent0 != 0.0f ? p.x / (extent0 / 2) + 0.5f : 0.5f;
        vertex[8] = extent1 != 0.0f ? p.z / (extent1 / 2) + 0.5f : 0.5f;
    }
    if (void* drawn = m_VertexHandle ? g->LockVertices(m_VertexHandle) : nullptr) {
        // The edited system-memory vertices are copied to the drawn buffer while still locked, so
        // both hold the same coordinates.
        std::memcpy(drawn, data, size_t(m_NumVertices) * stride);
        g->UnlockVertices(m_VertexHandle);
    }
    g->UnlockVertices(m_SysVertexHandle);
}
