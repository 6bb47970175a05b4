// The terrain's patch grid, its texturing set-up and its drawing.
#include "terrain/Terrain.h"

#include "framework/Log.h"
#include "framework/Timer.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Image.h"
#include "platform/win32/Win32.h"
#include "terrain/TerrainLayer.h"
#include "terrain/TerrainLod.h"
#include "terrain/TerrainQuad.h"

#include <algorithm>
#include <string>

void zuTerrain::ComputePatchCounts() {
    // A row of V vertices has V - 1 cells, divided into patches rounding up: with, say, 16 cells
    // per patch, 129 vertices give 8 patches and 130 give 9, the last one cell wide; fewer than 2
    // vertices give none.
    m_PatchesX = m_VertsX > 1 ? (m_VertsX - 1 + kPatchCells - 1) / kPatchCells : 0;
    m_PatchesZ = m_VertsZ > 1 ? (m_VertsZ - 1 + kPatchCells - 1) / kPatchCells : 0;
}

void zuTerrain::DeletePatches() {
    // Recorded ground writes and their inputs are cleared along with the patches.
    m_GroundInputs.reset();
    m_GroundWrites.clear();
    if (m_Patches) {
        // The array holds m_PatchesX * m_PatchesZ owned patches in row-major order, so the counts
        // must still describe this array when it is freed.
        for (int i = 0; i < m_PatchesX * m_PatchesZ; ++i) delete m_Patches[i];
        delete[] m_Patches;
        m_Patches = nullptr;
    }
}

void zuTerrain::BuildPatchGrid(bool layered) {
    // Deleting before recomputing the counts matters, because the old counts size the old array's
    // loop.
    DeletePatches();
    ComputePatchCounts();
    if (m_PatchesX == 0 || m_PatchesZ == 0) return;
    m_Patches = new zuTerrainQuad*[m_PatchesX * m_PatchesZ];
    for (int pr = 0; pr < m_PatchesZ; ++pr)
        for (int pc = 0; pc < m_PatchesX; ++pc) {
            // The layered variant is the one WritePatchVertex updates through per-layer vertex
            // lists.
            zuTerrainQuad* patch = layered ? new zuLayeredTerrainQuad() : new zuTerrainQuad();
            patch->originColumn = kPatchCells * pc;
            patch->originRow = kPatchCells * pr;
            // The last patch in a row or column takes the cells that remain; a patch spans cellsX
            // + 1 vertices and shares its edge vertices with its neighbour.
            patch->cellsX = std::min(m_VertsX - kPatchCells * pc - 1, kPatchCells);
            patch->cellsZ = std::min(m_VertsZ - kPatchCells * pr - 1, kPatchCells);
            // Marks patches of the whole size, the only ones CollectVisiblePatches keeps when
            // asked for full patches only.
            patch->full = patch->cellsX == kPatchCells && patch->cellsZ == kPatchCells;
            // The bounding sphere of the patch's vertices.
            D3DXVECTOR3 low(1.0e30f, 1.0e30f, 1.0e30f), high(-1.0e30f, -1.0e30f, -1.0e30f);
            for (int lz = 0; lz <= patch->cellsZ; ++lz)
                for (int lx = 0; lx <= patch->cellsX; ++lx) {
                    const D3DXVECTOR3& p = m_Positions[(patch->originRow + lz) * m_VertsX + patch->originColumn + lx];
                    low = D3DXVECTOR3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
                    high = D3DXVECTOR3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
                }
            // The sphere is centred on the vertex box and reaches its corners, so it encloses
            // every vertex without being the tightest fit.
            patch->centre = (low + high) * 0.5f;
            const D3DXVECTOR3 half = high - patch->centre;
            patch->radius = D3DXVec3Length(&half);
            m_Patches[pr * m_PatchesX + pc] = patch;
        }
    // Links are made in a second pass, once every patch exists; sides at the grid's edge are left
    // as they were.
    for (int pr = 0; pr < m_PatchesZ; ++pr)
        for (int pc = 0; pc < m_PatchesX; ++pc) {
            zuTerrainQuad* patch = m_Patches[pr * m_PatchesX + pc];
            if (pc > 0) patch->neighbours[zuTerrainQuad::PreviousColumn] = m_Patches[pr * m_PatchesX + pc - 1];
            if (pc + 1 < m_PatchesX) patch->neighbours[zuTerrainQuad::NextColumn] = m_Patches[pr * m_PatchesX + pc + 1];
            if (pr + 1 < m_PatchesZ) patch->neighbours[zuTerrainQuad::NextRow] = m_Patches[(pr + 1) * m_PatchesX + pc];
            if (pr > 0) patch->neighbours[zuTerrainQuad::PreviousRow] = m_Patches[(pr - 1) * m_PatchesX + pc];
        }
}

void zuTerrain::CollectVisiblePatches(bool fullOnly) {
    m_VisiblePatches.clear();
    if (!m_Patches) return;
    const zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    for (int p = 0; p < m_PatchesX * m_PatchesZ; ++p) {
        zuTerrainQuad* patch = m_Patches[p];
        if (fullOnly && !patch->full) continue;
        // Without a graphics manager there is no view to leave.
        float distance = patch->distance;
        // distance starts from the patch's previous value and is stored back after the frustum
        // test.
        patch->visible =
            !g || g->SphereInFrustum(patch->centre.x, patch->centre.y, patch->centre.z, patch->radius, &distance) != 0;
        patch->distance = distance;
        if (patch->visible) m_VisiblePatches.push_back(patch);
    }
}

void zuTerrain::SelectPatchLevels() {
    for (zuTerrainQuad* patch : m_VisiblePatches) {
        // The level from distance is capped at the patch's last subset; a patch with no subsets
        // yields -1 and is skipped, as is an unchanged level.
        const int level = std::min(zuTerrainLod::LevelForDistance(patch->distance), patch->GetSubsetCount() - 1);
        if (level < 0 || level == patch->level) continue;
        patch->level = level;
        // Its own ring and the rings of the patches around it must meet the
        // new level.
        patch->stitchPending = true;
        for (zuTerrainQuad* neighbour : patch->neighbours)
            if (neighbour) neighbour->stitchPending = true;
    }
}

int zuTerrain::GetPatchCopies(int column, int row, PatchCopy out[4]) const {
    // A vertex outside the grid, or a missing patch grid, has no copies.
    if (!m_Patches || column < 0 || row < 0 || column >= m_VertsX || row >= m_VertsZ) return 0;
    // The last vertex column and row belong to the last patch.
    const int pc = std::min(column / kPatchCells, m_PatchesX - 1);
    const int pr = std::min(row / kPatchCells, m_PatchesZ - 1);
    zuTerrainQuad* patch = m_Patches[pr * m_PatchesX + pc];
    const int lx = column - kPatchCells * pc, lz = row - kPatchCells * pr;
    int count = 0;
    // The owning patch comes first, then the neighbours that store the same vertex on their right
    // or top edge.
    out[count++] = {patch, lx, lz};
    zuTerrainQuad* left = patch->neighbours[zuTerrainQuad::PreviousColumn];
    zuTerrainQuad* below = patch->neighbours[zuTerrainQuad::PreviousRow];
    // A vertex at a patch's lower-left corner is held by four patches: its own, the one below at
    // (0, N), the one below-left at (N, N), and the left one at (N, 0) added next, where N is
    // kPatchCells; out must therefore hold four.
    if (lx == 0 && lz == 0 && left && below) {
        out[count++] = {below, 0, kPatchCells};
        out[count++] = {below->neighbours[zuTerrainQuad::PreviousColumn], kPatchCells, kPatchCells};
    }
    if (lx == 0 && left) out[count++] = {left, kPatchCells, lz};
    else if (lz == 0 && below) out[count++] = {below, lx, kPatchCells};
    return count;
}

void zuTerrain::WritePatchVertex(int column, int row, float y, const D3DXVECTOR3& normal) {
    PatchCopy copies[4];
    const int count = GetPatchCopies(column, row, copies);
    // The vertex index is recorded only while ground inputs exist, and once per call even though
    // several patches are written.
    if (count > 0 && m_GroundInputs) m_GroundWrites.push_back(row * m_VertsX + column);
    // Normals are passed on only with vertex lighting; otherwise null goes to each write.
    const D3DXVECTOR3* n = m_VertexLight ? &normal : nullptr;
    for (int i = 0; i < count; ++i) {
        zuTerrainQuad* patch = copies[i].patch;
        if (!patch) continue;
        // The local index uses cellsX + 1 vertices per row, the patch's own vertex layout.
        const int local = copies[i].localRow * (patch->cellsX + 1) + copies[i].localColumn;
        if (auto* layered = dynamic_cast<zuLayeredTerrainQuad*>(patch)) {
            if (local < 0 || size_t(local) >= layered->vertexUses.size()) continue;
            // A layered patch keeps, for each local vertex, every layer slot that holds a copy,
            // plus a second list for level-of-detail vertices; out-of-range indices are skipped.
            for (const zuLayeredTerrainQuad::VertexUse& use : layered->vertexUses[size_t(local)])
                layered->WriteVertex(use.layer, use.index, y, n);
            if (size_t(local) < layered->lodVertexUses.size())
                for (const zuLayeredTerrainQuad::VertexUse& use : layered->lodVertexUses[size_t(local)])
                    layered->WriteVertex(use.layer, use.index, y, n);
        } else {
            // Every detail level shares subset 0's vertices.
            patch->WriteVertex(0, local, y, n);
        }
    }
}

bool zuTerrain::SetSingleLayer(const std::string& baseImage, const std::string& detailTexture, float detailStretch) {
    delete m_BaseImage;
    // The old base image is freed before the new one is loaded; the paths are stored and true is
    // returned whatever LoadImage gives.
    m_BaseImage = LoadImage(baseImage);
    m_BaseTexture = baseImage;
    m_DetailTexture = detailTexture;
    m_DetailTexStretch = detailStretch;
    return true;
}

zuImage* zuTerrain::LoadLayerMask(const std::string& maskFile) const {
    zuImage* mask = LoadImage(maskFile);
    if (!mask) return nullptr;
    // The mask is read one byte per terrain vertex.
    if (mask->GetBitsPerPixel() != 8 || mask->GetWidth() != m_VertsX || mask->GetHeight() != m_VertsZ) {
        g_Log.Log("[zuTerrain::AddLayer] Error: Mask '%s' is not an 8-bit image of %d x %d pixels.", maskFile.c_str(),
                  m_VertsX, m_VertsZ);
        delete mask;
        return nullptr;
    }
    // The caller owns the returned image.
    return mask;
}

bool zuTerrain::AddLayer(const std::string& maskFile, const std::string& textureFile, float texStretch,
                         bool hardEdge) {
    zuImage* mask = LoadLayerMask(maskFile);
    if (!mask) return false;
    zuTerrainLayer* layer = new zuTerrainLayer();
    // The layer takes the mask; patches are not rebuilt here, and m_LayerCount is kept in step
    // with m_Layers.
    layer->mask = mask;
    layer->maskPath = maskFile;
    layer->texturePath = textureFile;
    layer->SetStretch(texStretch);
    layer->hardEdge = hardEdge;
    m_Layers.push_back(layer);
    ++m_LayerCount;
    return true;
}

