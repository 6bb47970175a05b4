// Primitives of a model file, and vertex boxes: the triangles that reach into
// a "PRIM_VERTBOX_" box, cut out into a subset of their own whose vertices
// are opaque inside the box and transparent outside it.
#include "graphics/GraphicsManager.h"
#include "graphics/Vertex.h"
#include "models/Mesh.h"
#include "models/MeshSubset.h"
#include "models/Primitive.h"
#include "models/format/QM_Model.h"
#include "models/format/QM_Primitive.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void zuMesh::CreatePrimitive(QM_Model* model, int32_t index) {
    // An index outside the model's primitive list or a null record adds nothing, and neither does
    // a record that zuMakePrimitive turns down, since AddPrimitive drops null.
    if (!model || index < 0 || index >= int32_t(model->m_Primitives.size())) return;
    const QM_Primitive* record = model->m_Primitives[size_t(index)];
    if (record) AddPrimitive(zuMakePrimitive(*record));
}

void zuMesh::AddPrimitive(zuPrimitive* primitive) {
    if (primitive) m_Primitives.push_back(primitive);
}

zuSubsetPtr zuMesh::FindVertexBox(const std::string& name) const {
    auto it = m_VertexBoxes.find(name);
    // A name with no box gives an empty pointer.
    return it != m_VertexBoxes.end() ? it->second : zuSubsetPtr();
}

void zuMesh::BuildVertexBoxes() {
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    if (!g) return;
    for (zuPrimitive* primitive : m_Primitives) {
        // Only names with the vertex-box prefix get this type, and zuMakePrimitive builds those as
        // zuBoxPrim, which the cast relies on.
        if (primitive->type != zuPrimitive::TYPE_VERTBOX) continue;
        const zuBoxPrim* box = static_cast<const zuBoxPrim*>(primitive);
        // The box's frame: a quarter turn about X, its rotation, its position.
        D3DXMATRIX turn, rotation, frame, inverse;
        D3DXMatrixRotationX(&turn, -D3DX_PI / 2);
        const D3DXQUATERNION q(box->rotation[0], box->rotation[1], box->rotation[2], box->rotation[3]);
        D3DXMatrixRotationQuaternion(&rotation, &q);
        // D3DX multiplies row vectors, so a point is turned first, then rotated, then moved to the
        // position. The inverse takes mesh points into the box's frame; a box whose frame cannot
        // be inverted is passed over.
        D3DXMatrixMultiply(&frame, &turn, &rotation);
        frame._41 = box->position[0];
        frame._42 = box->position[1];
        frame._43 = box->position[2];
        if (!D3DXMatrixInverse(&inverse, nullptr, &frame)) continue;
        const float w = box->width / 2, h = box->height / 2, d = std::fabs(box->length);
        auto inside = [&](const float* p) {
            const D3DXVECTOR3 q3(p[0], p[1], p[2]);
            D3DXVECTOR3 local;
            D3DXVec3TransformCoord(&local, &q3, &inverse);
            // The box spans half the width either side in x and half the height in y, and runs
            // from its position along local z for its length. The bounds are strict, so a point on
            // a face is outside. With width 2, height 4 and length 3, local (0.5, -1, 2.9) is
            // inside and local (0, 0, 0) is not.
            return -w < local.x && local.x < w && -h < local.y && local.y < h && 0 < local.z && local.z < d;
        };

        std::vector<VERTEX_WORLDPOS_NORM_DIFFUSE_UV> corners;
        // Triangles from every subset go into one list of corners, three per kept triangle.
        for (const zuSubsetPtr& subset : m_Subsets) {
            if (!subset->m_SysVertexHandle || !subset->m_SysIndexHandle) continue;
            const DWORD layout = g->GetVertexFormat(subset->m_SysVertexHandle);
            if (!(layout & 16)) continue;
            const UINT stride = g->GetVertexStride(subset->m_SysVertexHandle);
            const bool hasColour = (layout & 64) != 0, hasUV = (layout >> 8) > 0;
            const uint8_t* vertices = static_cast<const uint8_t*>(g->LockVertices(subset->m_SysVertexHandle));
            const uint16_t* indices = static_cast<const uint16_t*>(g->LockIndices(subset->m_SysIndexHandle));
            if (vertices && indices) {
                // The triangle count is held to what the index count can supply, so indices are
                // never read past their end.
                const int64_t triangles = std::min<int64_t>(subset->m_NumTriangles, subset->m_NumIndices / 3);
                for (int64_t t = 0; t < triangles; ++t) {
                    const float* p[3];
                    bool any = false, in[3];
                    for (int c = 0; c < 3; ++c) {
                        const uint16_t index = indices[t * 3 + c];
                        // An index past the subset's vertices names nothing.
                        if (index >= subset->m_NumVertices) {
                            any = false;
                            p[0] = nullptr;
                            break;
                        }
                        p[c] = reinterpret_cast<const float*>(vertices + size_t(index) * stride);
                        in[c] = inside(p[c]);
                        any = any || in[c];
                    }
                    // A triangle with any corner inside is kept whole; one with an out-of-range
                    // index is dropped.
                    if (!any || !p[0]) continue;
                    for (int c = 0; c < 3; ++c) {
                        VERTEX_WORLDPOS_NORM_DIFFUSE_UV v{};
                        // The first six floats are position then normal; texture pairs follow at
                        // byte 24, or at 28 when a 4-byte colour sits between.
                        std::memcpy(&v.x, p[c], 6 * sizeof(float));
                        // A layout without texture pairs gives the corner (0, 0).
                        if (hasUV) std::memcpy(&v.u0, reinterpret_cast<const uint8_t*>(p[c]) + (hasColour ? 28 : 24), 8);
                        // Corners inside are opaque white and corners outside are white with zero
                        // alpha.
                        v.diffuse = in[c] ? 0xFFFFFFFFu : 0x00FFFFFFu;
                        corners.push_back(v);
                    }
                }
            }
            // Each buffer that locked is unlocked, even when the other failed to lock.
            if (vertices) g->UnlockVertices(subset->m_SysVertexHandle);
            if (indices) g->UnlockIndices(subset->m_SysIndexHandle);
        }
        // A subset addresses at most 65536 vertices with 16-bit indices.
        if (corners.empty() || corners.size() > 65536) continue;
        // The first box of a name wins; a later box of the same name has its corners gathered and
        // then dropped.
        if (m_VertexBoxes.count(primitive->name)) continue;

        const UINT count = UINT(corners.size());
        zuMeshSubset* subset = new zuMeshSubset;
        // Each corner is its own vertex and index i names corner i, so every count follows from
        // the corner count, which is always a multiple of three.
        subset->m_NumVertices = int32_t(count);
        subset->m_NumIndices = int32_t(count);
        subset->m_NumTriangles = int32_t(count / 3);
        subset->m_MinIndex = 0;
        const DWORD layout = 338;
        // Managed and system-memory copies get the same data; this pass and the skeleton both read
        // subsets through the system-memory handles. A handle that fails to lock is left unfilled.
        subset->m_VertexHandle = g->CreateVertices(count, layout, D3DPOOL_MANAGED);
        subset->m_SysVertexHandle = g->CreateVertices(count, layout, D3DPOOL_SYSTEMMEM);
        subset->m_IndexHandle = g->CreateIndices(count, D3DPOOL_MANAGED);
        subset->m_SysIndexHandle = g->CreateIndices(count, D3DPOOL_SYSTEMMEM);
        std::vector<uint16_t> order(count);
        for (UINT i = 0; i < count; ++i) order[i] = uint16_t(i);
        for (zuGeometryHandle h : {subset->m_VertexHandle, subset->m_SysVertexHandle}) {
            if (void* to = h ? g->LockVertices(h) : nullptr) {
                std::memcpy(to, corners.data(), corners.size() * sizeof(corners[0]));
                g->UnlockVertices(h);
            }
        }
        for (zuGeometryHandle h : {subset->m_IndexHandle, subset->m_SysIndexHandle}) {
            if (void* to = h ? g->LockIndices(h) : nullptr) {
                std::memcpy(to, order.data(), order.size() * 2);
                g->UnlockIndices(h);
            }
        }
        subset->UpdateBounds();
        m_VertexBoxes.emplace(primitive->name, zuSubsetPtr(subset));
    }
}
