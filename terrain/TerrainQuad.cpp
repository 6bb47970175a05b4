/*
 * Builds and updates the mesh subsets of one terrain patch. SetupGeometry makes subset 0 through
 * Build. AddLodSubsets then appends one subset per coarser level, in level order, so a subset's
 * index equals its level. Each of those subsets shares subset 0's vertex buffers but owns index
 * buffers filled from zuTerrainLod's list for that level. StitchBorders rewrites only the border
 * part of the current level's indices to suit the neighbours' levels, and WriteVertex changes a
 * vertex in both the managed and the system-memory copy.
 */
#include "terrain/TerrainQuad.h"

#include "graphics/GraphicsManager.h"
#include "graphics/RenderState.h"
#include "terrain/TerrainLod.h"

#include <algorithm>
#include <cstring>

namespace {
zuGraphicsManager* Graphics() { return zuGraphicsManager::GetInstance(); }
}  // namespace

// Existing subsets are cleared first, so a second call replaces the geometry. For example, a 32 x
// 32 cell patch passes 2048 triangles, which gives 6144 indices.
void zuTerrainQuad::SetupGeometry(int32_t vertexFormat, int32_t triangleCount, int32_t vertexCount) {
    m_Subsets.clear();
    m_VertexLayout = vertexFormat;
    m_NumTriangles = triangleCount;
    m_NumIndices = triangleCount * 3;
    m_NumVertices = vertexCount;
    m_SubsetCount = 1;
    m_ShareVertices = 0;
    m_Kind = KIND_PROCEDURAL;
    Build();
}

void zuTerrainQuad::AddLodSubsets() {
    zuGraphicsManager* g = Graphics();
    // This needs subset 0 from SetupGeometry; with no graphics manager or no subsets, nothing is
    // added.
    if (!g || m_Subsets.empty()) return;
    const zuMeshSubset* base = m_Subsets[0].Get();
    // Level 0 is subset 0 itself. The loop stops at the first level that has no list, so no later
    // level is built and subset indices keep matching level numbers.
    for (int levelIndex = 1; levelIndex < zuTerrainLod::kLevels; ++levelIndex) {
        const zuTerrainLodList* list = zuTerrainLod::GetList(levelIndex);
        if (!list) break;
        auto* subset = new zuMeshSubset();
        subset->m_Name = base->m_Name;
        subset->m_VertexHandle = base->m_VertexHandle;
        subset->m_SysVertexHandle = base->m_SysVertexHandle;
        // The new subset shares the base's vertex buffers, so each buffer gets one more reference
        // for it.
        g->AddRefVertices(subset->m_VertexHandle);
        g->AddRefVertices(subset->m_SysVertexHandle);
        subset->m_NumVertices = base->m_NumVertices;
        const int count = list->fullCount;
        subset->m_IndexHandle = g->CreateIndices(UINT(count), D3DPOOL_MANAGED);
        subset->m_SysIndexHandle = g->CreateIndices(UINT(count), D3DPOOL_SYSTEMMEM);
        for (zuGeometryHandle h : {subset->m_IndexHandle, subset->m_SysIndexHandle})
            if (void* to = h ? g->LockIndices(h) : nullptr) {
                // Indices are 16-bit, hence 2 bytes each. Both copies get the level's full list,
                // and a handle that is null or fails to lock is skipped.
                std::memcpy(to, list->indices.data(), size_t(count) * 2);
                g->UnlockIndices(h);
            }
        subset->m_NumIndices = count;
        subset->m_NumTriangles = count / 3;
        // The bounds come from the base because every level draws the base's own vertices.
        std::memcpy(subset->m_BoxMin, base->m_BoxMin, sizeof(subset->m_BoxMin));
        std::memcpy(subset->m_BoxMax, base->m_BoxMax, sizeof(subset->m_BoxMax));
        std::memcpy(subset->m_BoxCentre, base->m_BoxCentre, sizeof(subset->m_BoxCentre));
        subset->m_Radius = base->m_Radius;
        // Each level gets its own copy of the render state, so textures added later to one subset
        // do not reach the others.
        if (base->m_RenderState) subset->SetRenderState(new zuRenderState(*base->m_RenderState));
        m_Subsets.emplace_back(subset);
    }
}

void zuTerrainQuad::StitchBorders() {
    // The flag is cleared before the early return, so a patch that cannot be stitched is not
    // retried on every draw.
    stitchPending = false;
    zuGraphicsManager* g = Graphics();
    zuMeshSubset* subset = GetSubset(level);
    const zuTerrainLodList* list = zuTerrainLod::GetList(level);
    if (!g || !subset || !list || !full) return;
    // A missing or partial neighbour draws at full detail: it asks nothing
    // coarser of this side.
    int neighbourLevels[4];
    for (int side = 0; side < 4; ++side) {
        const zuTerrainQuad* n = neighbours[side];
        // A value of -1 marks no neighbour on that side and 0 a partial one.
        neighbourLevels[side] = n ? (n->full ? n->level : 0) : -1;
    }
    std::vector<uint16_t> border;
    zuTerrainLod::BuildStitchedBorder(level, neighbourLevels, border);
    // The index buffers hold the level's full list; a stitched ring is never
    // longer than the level's own.
    const int count = std::min(int(border.size()), list->fullCount - list->interiorCount);
    for (zuGeometryHandle h : {subset->m_IndexHandle, subset->m_SysIndexHandle})
        if (auto* to = h ? static_cast<uint16_t*>(g->LockIndices(h)) : nullptr) {
            // The first interiorCount indices stay as they are, and the ring is written right
            // after them. For example, with interiorCount 300 and a 90-index ring, indices 300 to
            // 389 are overwritten in both copies.
            std::memcpy(to + list->interiorCount, border.data(), size_t(count) * 2);
            g->UnlockIndices(h);
        }
    // The triangle count follows the written length, so stale indices past a shorter ring are not
    // drawn. For example, 300 + 90 indices draw 130 triangles.
    subset->m_NumTriangles = (list->interiorCount + count) / 3;
}

void zuTerrainQuad::SetLayerTexture(const std::string& file, int layer) {
    zuMeshSubset* subset = GetSubset(layer);
    if (!subset || !subset->m_RenderState) return;
    zuRenderState* state = subset->m_RenderState;
    // A state that already has a texture gets it replaced; an empty state gets the file added as
    // its first texture.
    if (state->GetTextureCount() > 0) state->SetTextureFromFile(file);
    else state->AddTextureFromFile(file, true, 0, 0, 0, false, false, 1);
}

void zuTerrainQuad::WriteVertex(int subsetIndex, int index, float y, const D3DXVECTOR3* normal) {
    zuGraphicsManager* g = Graphics();
    zuMeshSubset* subset = GetSubset(subsetIndex);
    // A missing subset or a vertex index outside the subset's vertex count is ignored.
    if (!g || !subset || index < 0 || index >= subset->m_NumVertices) return;
    // Layer subsets carry their own format; the patch's is the single-layer one.
    const int32_t size = GetVertexSize(dynamic_cast<zuLayeredTerrainQuad*>(this) ? 0x152 : m_VertexLayout);
    // An unknown format gives size 0, and nothing is written.
    if (size == 0) return;
    for (zuGeometryHandle h : {subset->m_VertexHandle, subset->m_SysVertexHandle}) {
        auto* base = h ? static_cast<uint8_t*>(g->LockVertices(h)) : nullptr;
        if (!base) continue;
        // The vertex starts at index times the stride. y sits at byte 4, after x.
        uint8_t* vertex = base + size_t(index) * size_t(size);
        std::memcpy(vertex + 4, &y, 4);
        if (normal) std::memcpy(vertex + 12, &normal->x, 12);
        g->UnlockVertices(h);
    }
}
