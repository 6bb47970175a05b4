// Drawing meshes and their subsets, boxes and bounds, and the small settings
// other drawables change on a mesh's subsets.
#include "graphics/Buffers.h"
#include "graphics/Effect.h"
#include "graphics/GraphicsManager.h"
#include "graphics/RenderState.h"
#include "models/Mesh.h"
#include "models/MeshSubset.h"
#include "platform/d3dx9/D3DX9Effect.h"

#include <cmath>
#include <cstring>

namespace {
zuGraphicsManager* Graphics() { return zuGraphicsManager::GetInstance(); }
}  // namespace

zuMeshSubset* zuMesh::GetSubset(int32_t index) const {
    if (uint32_t(index) >= uint32_t(m_Subsets.size())) return nullptr;
    return m_Subsets[size_t(index)].Get();
}

zuMeshSubset* zuMesh::FindSubset(const std::string& name) const {
    for (const zuSubsetPtr& subset : m_Subsets)
        if (subset->m_Name == name) return subset.Get();
    return nullptr;
}

void zuMesh::SetVertices(const void* data, int32_t subsetIndex) {
    zuMeshSubset* subset = GetSubset(subsetIndex);
    zuGraphicsManager* g = Graphics();
    const int32_t size = GetVertexSize(m_VertexLayout);
    if (!subset || !g || !data || size == 0 || m_NumVertices <= 0) return;
    for (zuGeometryHandle h : {subset->m_VertexHandle, subset->m_SysVertexHandle}) {
        if (void* to = h ? g->LockVertices(h) : nullptr) {
            std::memcpy(to, data, size_t(m_NumVertices) * size_t(size));
            g->UnlockVertices(h);
        }
    }
}

void zuMesh::SetIndices(const void* data, int32_t subsetIndex) {
    zuMeshSubset* subset = GetSubset(subsetIndex);
    zuGraphicsManager* g = Graphics();
    if (!subset || !g || !data || m_NumIndices <= 0) return;
    for (zuGeometryHandle h : {subset->m_IndexHandle, subset->m_SysIndexHandle}) {
        if (void* to = h ? g->LockIndices(h) : nullptr) {
            std::memcpy(to, data, size_t(m_NumIndices) * 2);
            g->UnlockIndices(h);
        }
    }
}

void zuMesh::SetLighting(bool on) {
    for (zuSubsetPtr& s : m_Subsets) s->m_RenderState->lighting = on;
}

void zuMesh::SetZWrite(bool on) {
    for (zuSubsetPtr& s : m_Subsets) s->m_RenderState->ZWrite = on;
}

void zuMesh::SetZTest(bool on) {
    for (zuSubsetPtr& s : m_Subsets) s->m_RenderState->ZTest = on;
}

void zuMesh::Render(uint8_t) {
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    // Copy the list: a subset drawn may be shared, never removed, but a
    // vector of counted pointers must not move under the loop.
    for (size_t i = 0; i < m_Subsets.size(); ++i) DrawSubset(device, m_Subsets[i].Get(), m_World);
}

void zuMesh::DrawSubset(IDirect3DDevice9* device, zuMeshSubset* subset, const D3DXMATRIX& world) {
    if (!subset || subset->m_NumTriangles == 0 || subset->m_Hidden) return;
    const zuRenderState* state = subset->m_RenderState;
    if (state && state->alphaBlend && state->sortAlpha && !state->noTransparentQueue) {
        if (zuGraphicsManager* g = Graphics()) g->QueueTransparentSubset(world, subset, m_Strips, m_RenderOrder);
        return;
    }
    DrawSubsetNow(device, subset, world, m_Strips != 0);
}

void zuMesh::DrawSubsetNow(IDirect3DDevice9* device, zuMeshSubset* subset, const D3DXMATRIX& world, bool strips) {
    zuGraphicsManager* g = Graphics();
    if (!device || !g || !subset || subset->m_NumTriangles == 0 || subset->m_Hidden) return;
    zuVertexBuffer* vb = g->GetVertexBuffer(subset->m_VertexHandle);
    zuIndexBuffer* ib = g->GetIndexBuffer(subset->m_IndexHandle);
    if (!vb || !ib) return;
    device->SetTransform(D3DTS_WORLD, &world);
    const INT baseVertex = INT(g->GetVertexStart(subset->m_VertexHandle));
    const UINT startIndex = g->GetIndexStart(subset->m_IndexHandle);
    zuGraphicsManager::SetFVF(vb->GetFVF());
    device->SetStreamSource(0, vb->GetD3DBuffer(), 0, vb->GetElementSize());
    device->SetIndices(ib->GetD3DBuffer());
    // A subset with an effect is drawn by the passes of the effect's current
    // technique instead of its render state. An effect whose file did not
    // load (or that a device reset left without its effect) has none to
    // draw with: the render state draws then.
    ID3DXEffect* effect = subset->m_Effect ? subset->m_Effect->GetEffect() : nullptr;
    UINT passes = 0;
    if (effect) {
        if (subset->m_VertexDeclaration) device->SetVertexDeclaration(subset->m_VertexDeclaration);
        if (FAILED(effect->Begin(&passes, 0))) return;
    } else {
        passes = subset->m_RenderState ? UINT(subset->m_RenderState->GetPassCount()) : 1;
    }
    for (UINT pass = 0; pass < passes; ++pass) {
        if (effect) {
            if (FAILED(effect->BeginPass(pass))) break;
        } else if (subset->m_RenderState && !subset->m_RenderState->Apply(device, int(pass))) {
            break;
        }
        device->SetStreamSource(0, vb->GetD3DBuffer(), 0, vb->GetElementSize());
        device->DrawIndexedPrimitive(strips ? D3DPT_TRIANGLESTRIP : D3DPT_TRIANGLELIST, baseVertex,
                                     UINT(subset->m_MinIndex), UINT(subset->m_NumVertices), startIndex,
                                     UINT(subset->m_NumTriangles));
        if (effect) effect->EndPass();
    }
    if (effect) effect->End();
    zuGraphicsManager::AddTriangles(subset->m_NumTriangles);
}

void zuMesh::UpdateTransform() {
    zu3DObject::UpdateTransform();
    TransformBounds(m_WorldBounds, m_World, nullptr);
}

void zuMesh::UpdateBoundsFromSubsets() {
    if (m_Subsets.empty()) return;
    bool first = true;
    for (zuSubsetPtr& subset : m_Subsets) {
        subset->UpdateBounds();
        for (int i = 0; i < 3; ++i) {
            if (first || subset->m_BoxMin[i] < m_BoxMin[i]) m_BoxMin[i] = subset->m_BoxMin[i];
            if (first || subset->m_BoxMax[i] > m_BoxMax[i]) m_BoxMax[i] = subset->m_BoxMax[i];
        }
        first = false;
    }
    for (int i = 0; i < 3; ++i) m_BoxCentre[i] = m_BoxMin[i] + (m_BoxMax[i] - m_BoxMin[i]) / 2.0f;
    m_Radius = 0.0f;
    for (zuSubsetPtr& subset : m_Subsets) {
        const float d = subset->GetMaxDistance(m_BoxCentre);
        if (d > m_Radius) m_Radius = d;
    }
}

void zuMesh::TransformBounds(zuBoundingVolume& volume, const D3DXMATRIX& matrix, const float* box) const {
    TransformBox(volume, matrix, box ? box : m_BoxMin, box ? box + 3 : m_BoxMax);
    const D3DXVECTOR3 centre(m_BoxCentre[0], m_BoxCentre[1], m_BoxCentre[2]);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &centre, &matrix);
    volume.centre[0] = out.x;
    volume.centre[1] = out.y;
    volume.centre[2] = out.z;
    volume.radius = m_Radius;
}

void zuMesh::TransformBox(zuBoundingVolume& volume, const D3DXMATRIX& matrix, const float* lo, const float* hi) {
    // Every mover's bounds follow it each frame. The corners share their
    // coordinates, so each product of a coordinate and a matrix row is made
    // once; the sums and the divide by w are D3DXVec3TransformCoord's, in
    // its order, so the corners come out bit for bit the same.
    float px[2][4], py[2][4], pz[2][4];
    for (int k = 0; k < 2; ++k) {
        const float* v = k ? hi : lo;
        for (int j = 0; j < 4; ++j) {
            px[k][j] = v[0] * matrix.m[0][j];
            py[k][j] = v[1] * matrix.m[1][j];
            pz[k][j] = v[2] * matrix.m[2][j];
        }
    }
    const float tw[4] = {1.0f * matrix.m[3][0], 1.0f * matrix.m[3][1], 1.0f * matrix.m[3][2], 1.0f * matrix.m[3][3]};
    // The extremes are kept apart from the volume (which the compiler must
    // assume may share memory with the inputs) and taken without branches:
    // "a < b ? a : b" keeps b on a tie or a NaN, as the test-and-store did.
    float low[3], high[3];
    for (int c = 0; c < 8; ++c) {
        const int ix = c & 2 ? 1 : 0, iy = c & 1, iz = c & 4 ? 1 : 0;
        float r[4];
        for (int j = 0; j < 4; ++j) r[j] = px[ix][j] + py[iy][j] + pz[iz][j] + tw[j];
        float corner[3] = {r[0], r[1], r[2]};
        // A placing matrix has w = 1, whose reciprocal is 1 and leaves the
        // sums as they are (they are quiet already if NaN).
        if (r[3] != 1.0f) {
            const float inv = r[3] != 0.0f ? 1.0f / r[3] : 0.0f;
            for (int i = 0; i < 3; ++i) corner[i] = r[i] * inv;
        }
        for (int i = 0; i < 3; ++i) {
            volume.corners[c][i] = corner[i];
            if (c == 0) {
                low[i] = high[i] = corner[i];
            } else {
                low[i] = corner[i] < low[i] ? corner[i] : low[i];
                high[i] = corner[i] > high[i] ? corner[i] : high[i];
            }
        }
    }
    for (int i = 0; i < 3; ++i) {
        volume.min[i] = low[i];
        volume.max[i] = high[i];
    }
}

void zuMesh::GetBoundingBox(float boxMin[3], float boxMax[3]) const {
    std::memcpy(boxMin, m_BoxMin, sizeof(m_BoxMin));
    std::memcpy(boxMax, m_BoxMax, sizeof(m_BoxMax));
}

void zuMesh::DrawSubsetNormals(zuMeshSubset* subset, const D3DXMATRIX& matrix) {
    zuGraphicsManager* g = Graphics();
    if (!g || !subset || !subset->m_SysVertexHandle || subset->m_NumVertices <= 0) return;
    // Without a normal there is nothing to draw (and no three floats to read).
    if (!(g->GetVertexFormat(subset->m_SysVertexHandle) & 16)) return;
    const uint8_t* data = static_cast<const uint8_t*>(g->LockVertices(subset->m_SysVertexHandle));
    if (!data) return;
    const UINT stride = g->GetVertexStride(subset->m_SysVertexHandle);
    const int32_t count = subset->m_NumVertices;
    zuDebugLineVertex* points = new zuDebugLineVertex[size_t(count) * 2];
    for (int32_t v = 0; v < count; ++v) {
        const float* p = reinterpret_cast<const float*>(data + size_t(v) * stride);
        const D3DXVECTOR3 from(p[0], p[1], p[2]);
        const D3DXVECTOR3 to(p[0] + p[3], p[1] + p[4], p[2] + p[5]);
        D3DXVECTOR3 a, b;
        D3DXVec3TransformCoord(&a, &from, &matrix);
        D3DXVec3TransformCoord(&b, &to, &matrix);
        points[v * 2] = {a.x, a.y, a.z, 0xFFFF0000u};
        points[v * 2 + 1] = {b.x, b.y, b.z, 0xFFFF0000u};
    }
    g->UnlockVertices(subset->m_SysVertexHandle);
    g->AddDebugLines(points, count * 2, false);
}
