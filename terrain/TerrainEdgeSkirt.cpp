// The layered terrain's edge skirt: eight rings of ever wider steps running
// out from the border at the border's heights, so the ground seems to go on.
#include "terrain/Terrain.h"

#include "graphics/GraphicsManager.h"
#include "graphics/RenderState.h"
#include "graphics/Vertex.h"
#include "models/Mesh.h"
#include "models/MeshSubset.h"
#include "terrain/TerrainLayer.h"

#include <cmath>
#include <vector>

namespace {

// Ring k lies 2^k cells beyond ring k-1, so ring k sits 2^(k+1) - 2 cells out from the border:
// ring 1 at 2 cells, ring 8 at 510.
constexpr int kRings = 8;

// A subset with its own pooled vertex and index allocations, both copies.
void AddSubset(zuMesh* mesh, const std::vector<VERTEX_WORLDPOS_NORM_UV>& vertices,
               const std::vector<uint16_t>& indices) {
    // The vertices and indices are written into both a managed copy and a system-memory copy; a
    // handle that fails to lock is left unfilled.
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    auto* subset = new zuMeshSubset();
    subset->m_Name = "Skirt";
    // Without a graphics manager, or with no vertices or indices, the subset is still appended,
    // but with no buffers made.
    if (g && !vertices.empty() && !indices.empty()) {
        subset->m_VertexHandle = g->CreateVertices(UINT(vertices.size()), 0x112, D3DPOOL_MANAGED);
        subset->m_SysVertexHandle = g->CreateVertices(UINT(vertices.size()), 0x112, D3DPOOL_SYSTEMMEM);
        subset->m_IndexHandle = g->CreateIndices(UINT(indices.size()), D3DPOOL_MANAGED);
        subset->m_SysIndexHandle = g->CreateIndices(UINT(indices.size()), D3DPOOL_SYSTEMMEM);
        for (zuGeometryHandle h : {subset->m_VertexHandle, subset->m_SysVertexHandle})
            if (auto* to = h ? static_cast<VERTEX_WORLDPOS_NORM_UV*>(g->LockVertices(h)) : nullptr) {
                std::copy(vertices.begin(), vertices.end(), to);
                g->UnlockVertices(h);
            }
        for (zuGeometryHandle h : {subset->m_IndexHandle, subset->m_SysIndexHandle})
            if (auto* to = h ? static_cast<uint16_t*>(g->LockIndices(h)) : nullptr) {
                std::copy(indices.begin(), indices.end(), to);
                g->UnlockIndices(h);
            }
        subset->m_NumVertices = int32_t(vertices.size());
        subset->m_NumIndices = int32_t(indices.size());
        subset->m_NumTriangles = int32_t(indices.size() / 3);
        subset->UpdateBounds();
    }
    mesh->GetSubsets().emplace_back(subset);
}

// Appends the triangle so that it faces up (clockwise seen from above).
void AddUpTriangle(std::vector<uint16_t>& indices, const std::vector<VERTEX_WORLDPOS_NORM_UV>& v, int a, int b,
                   int c) {
    // The sign of the plan-view cross product of ab and ac gives the turn. For a=(0,0), b=(1,0),
    // c=(0,1) in x,z it is 1, so b and c are swapped and the triangle is stored as a, c, b.
    const float cross = (v[size_t(b)].x - v[size_t(a)].x) * (v[size_t(c)].z - v[size_t(a)].z) -
                        (v[size_t(b)].z - v[size_t(a)].z) * (v[size_t(c)].x - v[size_t(a)].x);
    // Triangles with no area seen from above are dropped.
    if (cross == 0.0f) return;
    if (cross > 0.0f) std::swap(b, c);
    indices.insert(indices.end(), {uint16_t(a), uint16_t(b), uint16_t(c)});
}

}  // namespace

void zuTerrain::BuildEdgeSkirt() {
    // The skirt needs a layer for its texture and a grid of at least 2 x 2 vertices; otherwise any
    // earlier skirt is kept.
    if (m_Layers.empty() || !m_Positions || m_VertsX < 2 || m_VertsZ < 2) return;
    // A rebuild replaces the previous skirt mesh.
    delete m_EdgeMesh;
    m_EdgeMesh = new zuMesh();
    // Texture coordinates advance by inv per cell.
    const float inv = m_Layers.front()->invTexStretch;
    const float cell = m_CellSize;
    // The skirt walks vertsX border vertices on every side, so it needs a
    // square vertex grid; the last one of a side is clamped to the grid.
    const int n0 = m_VertsX;
    // Only the fractional part is kept, so the far sides start at the texture phase of the far
    // border: 65 vertices with inv 0.1 give 6.4, so 0.4.
    float acrossFar = (float(m_VertsX - 1) * inv);
    acrossFar -= std::floor(acrossFar);

    // rings[side][k] holds the ring's vertices; ring 0 is the border.
    std::vector<VERTEX_WORLDPOS_NORM_UV> rings[4][kRings + 1];
    for (int side = 0; side < 4; ++side) {
        std::vector<VERTEX_WORLDPOS_NORM_UV>& border = rings[side][0];
        for (int i = 0; i < n0; ++i) {
            int column, row;
            // Sides 0 and 1 are the first and last rows; sides 2 and 3 are the first and last
            // columns.
            if (side < 2) column = std::min(i, m_VertsX - 1), row = side == 0 ? 0 : m_VertsZ - 1;
            else row = std::min(i, m_VertsZ - 1), column = side == 2 ? 0 : m_VertsX - 1;
            const int index = row * m_VertsX + column;
            const D3DXVECTOR3& p = m_Positions[index];
            const D3DXVECTOR3 n = m_Normals ? m_Normals[index] : D3DXVECTOR3(0, 1, 0);
            const float along = float(i) * inv, across = (side == 0 || side == 2) ? 0.0f : acrossFar;
            // Sides 0 and 1 run along x, 2 and 3 along z.
            border.push_back({p.x, p.y, p.z, n.x, n.y, n.z, side < 2 ? along : across, side < 2 ? across : along});
        }
        for (int k = 1; k <= kRings; ++k) {
            const std::vector<VERTEX_WORLDPOS_NORM_UV>& inner = rings[side][k - 1];
            std::vector<VERTEX_WORLDPOS_NORM_UV>& ring = rings[side][k];
            // step is the ring's distance from the previous ring in cells. It is added to that
            // ring's position and across coordinate; sides 0 and 2 grow towards negative z or x.
            const float step = float(1 << k);
            const float sign = (side == 0 || side == 2) ? -1.0f : 1.0f;
            // Taking every second inner vertex halves the count, rounding up: 65 border vertices
            // give rings of 33, 17, 9, 5, 3, 2, 1 and 1.
            for (size_t o = 0; o < inner.size(); o += 2) {
                VERTEX_WORLDPOS_NORM_UV v = inner[o];
                const float e = float(ring.size());
                if (side < 2) {
                    v.z += sign * step * cell;
                    v.v0 += sign * step * inv;
                    // The along coordinate is rewritten from the ring index: ring vertex e stands
                    // over grid vertex e * step, so it gets e * step * inv.
                    v.u0 = e * step * inv;
                } else {
                    v.x += sign * step * cell;
                    v.u0 += sign * step * inv;
                    v.v0 = e * step * inv;
                }
                ring.push_back(v);
            }
        }
        // One subset per side: the rings one after the other.
        std::vector<VERTEX_WORLDPOS_NORM_UV> vertices;
        std::vector<uint16_t> indices;
        std::vector<int> first(kRings + 1);
        for (int k = 0; k <= kRings; ++k) {
            first[size_t(k)] = int(vertices.size());
            vertices.insert(vertices.end(), rings[side][k].begin(), rings[side][k].end());
        }
        // Indices are 16-bit, so a side with more vertices than they can address is left out of
        // the mesh.
        if (vertices.size() > 65535) continue;
        // Sides 1 and 2 mirror the others, so their triangles are wound the other way to face the
        // same way.
        const bool reversed = side == 1 || side == 2;
        auto add = [&](int a, int b, int c) {
            if (reversed) indices.insert(indices.end(), {uint16_t(c), uint16_t(b), uint16_t(a)});
            else indices.insert(indices.end(), {uint16_t(a), uint16_t(b), uint16_t(c)});
        };
        // Each outer vertex e spans inner vertices 2e to 2e+2 with three triangles. The loop stops
        // where the inner ring has no vertex 2e+2, so the 2-vertex ring joins the 3-vertex ring
        // with one such fan, and the single-vertex ring adds none.
        for (int k = 1; k <= kRings; ++k) {
            const int innerCount = int(rings[side][k - 1].size()), count = int(rings[side][k].size());
            for (int e = 0; e + 1 < count; ++e) {
                const int o = 2 * e;
                if (o + 2 >= innerCount) break;
                const int io = first[size_t(k - 1)] + o, ie = first[size_t(k)] + e;
                add(io, io + 1, ie);
                add(ie, io + 1, ie + 1);
                add(io + 1, io + 2, ie + 1);
            }
        }
        AddSubset(m_EdgeMesh, vertices, indices);
    }
    // The corners: (side a's end, side b's end) ring by ring, closed by one
    // corner vertex at the last ring.
    static const int kCorners[4][4] = {{0, 0, 2, 0}, {0, 1, 3, 0}, {1, 0, 2, 1}, {1, 1, 3, 1}};
    // Each entry gives a first side, which end of it (0 front, 1 back), a second side and which
    // end of that; the two ends meet at one grid corner. For example, the first row's and first
    // column's front ends both lie at vertex (0, 0).
    for (const auto& corner : kCorners) {
        std::vector<VERTEX_WORLDPOS_NORM_UV> vertices;
        std::vector<uint16_t> indices;
        for (int k = 0; k <= kRings; ++k) {
            const auto& ra = rings[corner[0]][k];
            const auto& rb = rings[corner[2]][k];
            if (ra.empty() || rb.empty()) break;
            vertices.push_back(corner[1] ? ra.back() : ra.front());
            vertices.push_back(corner[3] ? rb.back() : rb.front());
        }
        // At least two rings must pair up before the strip and the closing vertex can be built.
        if (vertices.size() < 4) continue;
        const VERTEX_WORLDPOS_NORM_UV& a = vertices[vertices.size() - 2];
        const VERTEX_WORLDPOS_NORM_UV& b = vertices[vertices.size() - 1];
        // x comes from the side running along z, z from the side along x.
        VERTEX_WORLDPOS_NORM_UV c = a;
        // The closing vertex takes z from side a's ring and x from side b's, so it sits outward of
        // both, at the mean of their heights.
        c.x = b.x;
        c.u0 = b.u0;
        c.y = (a.y + b.y) * 0.5f;
        vertices.push_back(c);
        // Consecutive pairs form quads of two triangles. AddUpTriangle sets their winding, since
        // the four corners differ in orientation.
        const int rings = int(vertices.size() - 1) / 2;
        for (int k = 1; k < rings; ++k) {
            const int a0 = 2 * (k - 1), b0 = a0 + 1, a1 = 2 * k, b1 = a1 + 1;
            AddUpTriangle(indices, vertices, a0, b0, b1);
            AddUpTriangle(indices, vertices, a0, b1, a1);
        }
        const int last = int(vertices.size()) - 1;
        // The last pair and the closing vertex make one more triangle.
        AddUpTriangle(indices, vertices, last - 2, last - 1, last);
        AddSubset(m_EdgeMesh, vertices, indices);
    }
    // The mesh bounds cover every subset added, sides and corners alike.
    m_EdgeMesh->UpdateBoundsFromSubsets();
    const std::string& texture = m_Layers.front()->texturePath;
    // Every subset that has a render state draws the first layer's texture, opaque and lit.
    for (zuSubsetPtr& subset : m_EdgeMesh->GetSubsets()) {
        zuRenderState* state = subset->m_RenderState;
        if (!state) continue;
        state->AddTextureFromFile(texture, true, 0, 0, 0, false, false, 1);
        state->alphaBlend = false;
        state->sortAlpha = false;
        state->lighting = true;
    }
}
