// The layered patch build: per layer a subset of the triangles that layer
// shows at, with the mask value as vertex alpha.
#include "graphics/GraphicsManager.h"
#include "graphics/RenderState.h"
#include "graphics/Vertex.h"
#include "terrain/TerrainLod.h"
#include "terrain/TerrainQuad.h"

#include <algorithm>
#include <cmath>

// Gathers a terrain patch's triangles into one mesh subset per layer, and optionally per coarser
// level of detail, then turns each subset into vertex and index buffers. AddTriangle and
// AddLodTriangle append into a subset's CPU-side arrays. They reuse a vertex when the same
// position pointer was already added to that subset, found through per-grid-vertex use lists or a
// short backward scan. CreateLayerSubsets must run before CreateLodSubsets, because coarse subsets
// are appended after exactly one subset per layer and addressed as level times layers plus layer.
// BuildBuffers is the last step for a subset: it uploads the arrays and releases them.
zuLayeredMeshSubset::zuLayeredMeshSubset(size_t vertexRoom, size_t indexRoom) {
    positions.reserve(vertexRoom);
    normals.reserve(vertexRoom);
    colours.reserve(vertexRoom);
    texCoords.reserve(vertexRoom);
    indices.reserve(indexRoom);
}

// The first kInPlace entries go in the fixed array. On the first entry past that, the array is
// copied into m_Spilled, so from then on m_Spilled holds every entry in order, while m_Count
// counts in both cases.
void zuLayeredTerrainQuad::VertexUseList::push_back(const VertexUse& use) {
    if (m_Count < kInPlace) {
        m_InPlace[m_Count++] = use;
        return;
    }
    if (m_Count == kInPlace) m_Spilled.assign(m_InPlace, m_InPlace + kInPlace);
    m_Spilled.push_back(use);
    ++m_Count;
}

// Drops every existing subset, coarse-level ones included, and makes one empty subset per layer at
// indices 0 to count - 1. The layout value is the same one BuildBuffers creates its vertex buffers
// with.
void zuLayeredTerrainQuad::CreateLayerSubsets(int count) {
    m_Subsets.clear();
    m_VertexLayout = 0x152;
    for (int i = 0; i < count; ++i) m_Subsets.emplace_back(new zuLayeredMeshSubset());
}

void zuLayeredTerrainQuad::CreateVertexUses() {
    // Makes one empty use list per grid vertex of the patch, (cellsX + 1) by (cellsZ + 1),
    // addressed by a Corner's local index.
    vertexUses.assign(size_t(cellsX + 1) * size_t(cellsZ + 1), {});
}

// Corners are matched by position pointer, not by value, so two corners share a vertex only when
// they point at the same grid position. A layer with no subset drops the triangle.
void zuLayeredTerrainQuad::AddTriangle(int layer, const Corner corners[3], bool triangleB) {
    auto* subset = layer >= 0 && layer < GetSubsetCount() ? static_cast<zuLayeredMeshSubset*>(GetSubset(layer)) : nullptr;
    if (!subset) return;
    // How far back each corner is looked for among the subset's latest
    // vertices, in the order the cells are visited; 0 always appends.
    static const int kWindowsA[3] = {65, 5, 65};
    static const int kWindowsB[3] = {5, 0, 65};
    const int* windows = triangleB ? kWindowsB : kWindowsA;
    for (int k = 0; k < 3; ++k) {
        const Corner& c = corners[k];
        const int count = int(subset->positions.size());
        // Example: with 100 vertices and a window of 5, oldest is 95, so a copy at index 93 is not
        // reused and the corner gets a new vertex at 100.
        const int oldest = std::max(0, count - windows[k]);
        int found = -1;
        if (c.local >= 0 && size_t(c.local) < vertexUses.size()) {
            // The vertex's copies in this layer are listed in the order they
            // were added: the latest is the one a backward search would meet
            // first, and when it lies outside the window so do the others.
            const VertexUseList& uses = vertexUses[size_t(c.local)];
            for (const VertexUse* use = uses.end(); use != uses.begin();) {
                --use;
                if (use->layer != layer) continue;
                if (use->index >= oldest && subset->positions[use->index] == c.position) found = use->index;
                break;
            }
        } else {
            // Without a valid grid index the window itself is scanned, newest first.
            for (int i = count - 1; i >= oldest; --i)
                if (subset->positions[size_t(i)] == c.position) {
                    found = i;
                    break;
                }
        }
        // A subset addresses its vertices with 16-bit indices.
        if (found < 0 && count >= 65535) return;
        if (found < 0) {
            found = count;
            subset->positions.push_back(c.position);
            subset->normals.push_back(c.normal);
            subset->texCoords.push_back(c.texCoord);
            subset->colours.push_back(c.colour);
            // Only corners with a grid index are recorded, so any other corner can be shared only
            // through the window scan.
            if (c.local >= 0 && size_t(c.local) < vertexUses.size())
                vertexUses[size_t(c.local)].push_back({uint8_t(layer), uint16_t(found)});
        }
        subset->indices.push_back(uint16_t(found));
    }
    subset->m_NumVertices = int32_t(subset->positions.size());
    ++subset->m_NumTriangles;
}

// Appends layers subsets for each level from 1 to levelCount - 1, after the layer subsets; a
// levels value below 1 counts as one and adds none. Example: 3 layers and 2 levels give i = 3 to
// 5, all at level 1, so subset 4 is level 1, layer 1. Each gets index room for its level's
// triangle list and vertex room of the same size, capped at 1089.
void zuLayeredTerrainQuad::CreateLodSubsets(int layers, int levels) {
    layerCount = layers;
    levelCount = std::max(1, levels);
    // A coarse level has room made for its own triangles only.
    for (int i = layers; i < layers * levelCount; ++i) {
        const size_t indices = zuTerrainLod::LayeredLevel(i / std::max(1, layers)).size();
        m_Subsets.emplace_back(new zuLayeredMeshSubset(std::min<size_t>(indices, 1089), indices));
    }
    // Coarse levels track shared vertices in their own use lists, keyed by subset index, so they
    // never pick up a full-detail subset's vertex.
    lodVertexUses.assign(size_t(cellsX + 1) * size_t(cellsZ + 1), {});
}

// Only coarse subsets, at layerCount or above, are accepted. Every corner needs a valid grid
// index, and an earlier copy of that grid vertex in the same subset is reused however far back it
// lies, with no window.
void zuLayeredTerrainQuad::AddLodTriangle(int subsetIndex, const Corner corners[3]) {
    auto* subset = subsetIndex >= layerCount && subsetIndex < GetSubsetCount()
                       ? static_cast<zuLayeredMeshSubset*>(GetSubset(subsetIndex))
                       : nullptr;
    if (!subset) return;
    uint16_t found[3];
    for (int k = 0; k < 3; ++k) {
        const Corner& c = corners[k];
        if (c.local < 0 || size_t(c.local) >= lodVertexUses.size()) return;
        VertexUseList& uses = lodVertexUses[size_t(c.local)];
        const auto it = std::find_if(uses.begin(), uses.end(),
                                     [subsetIndex](const VertexUse& u) { return u.layer == subsetIndex; });
        if (it != uses.end()) {
            found[k] = it->index;
            continue;
        }
        const size_t count = subset->positions.size();
        // A full subset drops the rest of the triangle. Indices are written only after all three
        // corners resolve, so no partial triangle reaches the index list.
        if (count >= 65535) return;
        subset->positions.push_back(c.position);
        subset->normals.push_back(c.normal);
        subset->texCoords.push_back(c.texCoord);
        subset->colours.push_back(c.colour);
        // The subset index is stored in the 8-bit layer field, which the lookup above compares
        // against.
        uses.push_back({uint8_t(subsetIndex), uint16_t(count)});
        found[k] = uint16_t(count);
    }
    subset->indices.insert(subset->indices.end(), found, found + 3);
    subset->m_NumVertices = int32_t(subset->positions.size());
    ++subset->m_NumTriangles;
}

// Level 0, or a level outside the built ones, falls back to the layer's full-detail subset.
zuMeshSubset* zuLayeredTerrainQuad::GetLayerSubset(int layer, int lodLevel) const {
    if (lodLevel > 0 && lodLevel < levelCount) return GetSubset(lodLevel * layerCount + layer);
    return GetSubset(layer);
}

// A subset with no triangles is left alone; with no graphics manager, its triangle count is zeroed
// instead of any buffers being built.
void zuLayeredTerrainQuad::BuildBuffers(int layer) {
    auto* subset = layer >= 0 && layer < GetSubsetCount() ? static_cast<zuLayeredMeshSubset*>(GetSubset(layer)) : nullptr;
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    if (!subset || subset->m_NumTriangles == 0) return;
    if (!g) {
        subset->m_NumTriangles = 0;
        return;
    }
    const int vertices = int(subset->positions.size());
    const int indices = int(subset->indices.size());
    subset->m_VertexHandle = g->CreateVertices(UINT(vertices), 0x152, D3DPOOL_MANAGED);
    subset->m_SysVertexHandle = g->CreateVertices(UINT(vertices), 0x152, D3DPOOL_SYSTEMMEM);
    subset->m_IndexHandle = g->CreateIndices(UINT(indices), D3DPOOL_MANAGED);
    subset->m_SysIndexHandle = g->CreateIndices(UINT(indices), D3DPOOL_SYSTEMMEM);
    // The vertices are made once, in the first buffer there is, and copied
    // to the other.
    auto* drawn = subset->m_VertexHandle
                      ? static_cast<VERTEX_WORLDPOS_NORM_DIFFUSE_UV*>(g->LockVertices(subset->m_VertexHandle))
                      : nullptr;
    auto* kept = subset->m_SysVertexHandle
                     ? static_cast<VERTEX_WORLDPOS_NORM_DIFFUSE_UV*>(g->LockVertices(subset->m_SysVertexHandle))
                     : nullptr;
    if (VERTEX_WORLDPOS_NORM_DIFFUSE_UV* to = drawn ? drawn : kept) {
        for (int i = 0; i < vertices; ++i) {
            const D3DXVECTOR3& p = *subset->positions[size_t(i)];
            // A corner without a normal gets an upward one.
            const D3DXVECTOR3 n = subset->normals[size_t(i)] ? *subset->normals[size_t(i)] : D3DXVECTOR3(0, 1, 0);
            to[i] = {p.x, p.y, p.z, n.x, n.y, n.z, subset->colours[size_t(i)], subset->texCoords[size_t(i)].x,
                     subset->texCoords[size_t(i)].y};
        }
        if (drawn && kept) std::copy(drawn, drawn + vertices, kept);
    }
    if (drawn) g->UnlockVertices(subset->m_VertexHandle);
    if (kept) g->UnlockVertices(subset->m_SysVertexHandle);
    for (zuGeometryHandle h : {subset->m_IndexHandle, subset->m_SysIndexHandle})
        if (void* to = h ? g->LockIndices(h) : nullptr) {
            std::copy(subset->indices.begin(), subset->indices.end(), static_cast<uint16_t*>(to));
            g->UnlockIndices(h);
        }
    subset->m_NumVertices = vertices;
    subset->m_NumIndices = indices;
    // Every subset numbers its vertices from 0.
    subset->m_MinIndex = 0;
    subset->UpdateBounds();
    // Blending a layer into the ground below needs a mask value under 255
    // somewhere; where it covers every vertex fully the layer is drawn
    // opaque, which gives the same pixels and spares the rasteriser reading
    // back what lies below.
    const bool covers = std::all_of(subset->colours.begin(), subset->colours.end(),
                                    [](uint32_t colour) { return (colour >> 24) == 0xFF; });
    subset->m_RenderState->alphaBlend = !covers;
    // Swapping with empty vectors frees the memory, which clear would keep. After this,
    // AddTriangle must not be called for the layer, because its use lists still hold indices into
    // these arrays.
    std::vector<const D3DXVECTOR3*>().swap(subset->positions);
    std::vector<const D3DXVECTOR3*>().swap(subset->normals);
    std::vector<uint32_t>().swap(subset->colours);
    std::vector<D3DXVECTOR2>().swap(subset->texCoords);
    std::vector<uint16_t>().swap(subset->indices);
}

// positions is the whole terrain's vertex grid, row by row, with vertsX vertices per row; the
// patch's vertices start at originRow, originColumn. The centre is the middle of the axis-aligned
// box, and the radius is the distance to the farthest vertex. Example: a flat patch of 2 by 2
// cells spaced 1 apart has centre (1, y, 1) and radius about 1.414.
void zuLayeredTerrainQuad::ComputeBounds(const D3DXVECTOR3* positions, int vertsX) {
    if (!positions) return;
    D3DXVECTOR3 low(1.0e30f, 1.0e30f, 1.0e30f), high(-1.0e30f, -1.0e30f, -1.0e30f);
    for (int lz = 0; lz <= cellsZ; ++lz)
        for (int lx = 0; lx <= cellsX; ++lx) {
            const D3DXVECTOR3& p = positions[(originRow + lz) * vertsX + originColumn + lx];
            low = D3DXVECTOR3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = D3DXVECTOR3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
    if (cellsX <= 0 || cellsZ <= 0) return;
    centre = (low + high) * 0.5f;
    float r = 0.0f;
    for (int lz = 0; lz <= cellsZ; ++lz)
        for (int lx = 0; lx <= cellsX; ++lx) {
            const D3DXVECTOR3 d = positions[(originRow + lz) * vertsX + originColumn + lx] - centre;
            r = std::max(r, D3DXVec3Length(&d));
        }
    // When every vertex sits at one point, the previous radius is kept.
    if (r > 0.0f) radius = r;
}
