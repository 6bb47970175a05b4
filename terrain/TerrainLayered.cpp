// The layered terrain: masked tile layers stacked bottom first, each patch
// holding per layer only the triangles that layer shows at.
#include "terrain/Terrain.h"

#include "framework/Timer.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Image.h"
#include "graphics/Camera.h"
#include "graphics/RenderState.h"
#include "terrain/TerrainDecal.h"
#include "world/World.h"
#include "graphics/Vertex.h"
#include "platform/win32/Win32.h"
#include "terrain/TerrainLayer.h"
#include "terrain/TerrainLod.h"
#include "terrain/TerrainKeptGround.h"
#include "terrain/TerrainQuad.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A layer's mask bytes as MaskValue reads them, looked up once a patch
// rather than once a corner.
struct MaskView {
    // Null when the layer has no mask or the mask has no pixels; count then stays 0, so every
    // lookup gives 0.
    const unsigned char* pixels = nullptr;
    size_t count = 0;
    explicit MaskView(const zuTerrainLayer* layer) {
        const zuImage* mask = layer ? layer->mask : nullptr;
        if (!mask || !mask->GetPixels()) return;
        pixels = mask->GetPixels();
        count = size_t(mask->GetWidth()) * size_t(mask->GetHeight());
    }
    // Gives 0 for a negative index or one at or past width x height, the same answers as
    // zuTerrainLayer::MaskValue.
    unsigned char operator()(int vertexIndex) const {
        return vertexIndex >= 0 && size_t(vertexIndex) < count ? pixels[vertexIndex] : 0;
    }
};

// One view per layer in the same order, so masks[i] belongs to layers[i]; the views point into the
// masks' pixels and are good only while those images live.
std::vector<MaskView> ViewMasks(const std::vector<zuTerrainLayer*>& layers) {
    std::vector<MaskView> masks;
    masks.reserve(layers.size());
    for (const zuTerrainLayer* layer : layers) masks.emplace_back(layer);
    return masks;
}

}  // namespace

void zuTerrain::BuildLayeredPatches() {
    zuTimer(zuTimerCommand::GetElapsedTime);
    // Set before the kept ground is tried, because KeepGround refuses a terrain that is not marked
    // layered.
    m_Layered = true;
    if (TakeKeptGround()) return;
    if (m_Positions) BuildPatchGrid(true);
    // Copied into a vector so that layers can be reached by number; m_Layers itself is walked with
    // iterators.
    const std::vector<zuTerrainLayer*> layers(m_Layers.begin(), m_Layers.end());
    const int layerCount = int(layers.size());
    const std::vector<MaskView> masks = ViewMasks(layers);
    // Whether some layer paints every triangle of the ground opaquely, at
    // every level: then nothing drawn behind the ground shows through it.
    bool opaque = m_Patches && layerCount > 0;
    for (int p = 0; m_Patches && p < m_PatchesX * m_PatchesZ; ++p) {
        auto* patch = static_cast<zuLayeredTerrainQuad*>(m_Patches[p]);
        patch->CreateLayerSubsets(layerCount);
        patch->CreateVertexUses();
        // Patch-local vertices run cellsX + 1 to a row.
        const int rowLength = patch->cellsX + 1;
        for (int lz = 0; lz < patch->cellsZ; ++lz)
            for (int lx = 0; lx < patch->cellsX; ++lx) {
                // Global cell column and row; with m_VertsX 129 and cell (3, 2) the corner
                // vertices are 261, 390, 262 and 391.
                const int x = patch->originColumn + lx, z = patch->originRow + lz;
                // first, second, third, fourth: (x, z), (x, z + 1), (x + 1, z), (x + 1, z + 1)
                const int vertex[4] = {z * m_VertsX + x, (z + 1) * m_VertsX + x, z * m_VertsX + x + 1,
                                       (z + 1) * m_VertsX + x + 1};
                // The same corners in patch-local numbers: with cellsX 32, cell (0, 0) gives 0,
                // 33, 1 and 34.
                const int local[4] = {lz * rowLength + lx, (lz + 1) * rowLength + lx, lz * rowLength + lx + 1,
                                      (lz + 1) * rowLength + lx + 1};
                // The cell is split along the diagonal from (x, z + 1) to (x + 1, z): triangle 0
                // is first, second, third and triangle 1 is second, fourth, third.
                static const int kTriangles[2][3] = {{0, 1, 2}, {1, 3, 2}};
                // A triangle is finished once a layer covers it at 255 on all three corners;
                // layers below would be hidden, so they get nothing for it.
                bool finished[2] = {false, false};
                // From the top layer down, stopping early when both triangles are finished.
                for (int layer = layerCount - 1; layer >= 0 && !(finished[0] && finished[1]); --layer) {
                    const zuTerrainLayer* l = layers[size_t(layer)];
                    const MaskView& mask = masks[size_t(layer)];
                    for (int t = 0; t < 2; ++t) {
                        if (finished[t]) continue;
                        unsigned char m[3];
                        for (int k = 0; k < 3; ++k) m[k] = mask(vertex[kTriangles[t][k]]);
                        // A hard-edged layer needs every corner's byte nonzero; a soft one shows
                        // if any corner's byte is.
                        const bool covered =
                            l->hardEdge ? (m[0] && m[1] && m[2]) : (m[0] || m[1] || m[2]);
                        if (!covered) continue;
                        zuLayeredTerrainQuad::Corner corners[3];
                        for (int k = 0; k < 3; ++k) {
                            const int v = vertex[kTriangles[t][k]];
                            const D3DXVECTOR3& position = m_Positions[v];
                            // The texture coordinate is the position in cells scaled by
                            // invTexStretch: cell size 2, stretch 4, x 16 gives u 2, so the tile
                            // repeats every four cells. The colour carries the mask byte as alpha
                            // over white: 128 gives 0x80FFFFFF.
                            corners[k] = {&position,
                                          m_Normals ? &m_Normals[v] : nullptr,
                                          D3DXVECTOR2(position.x / m_CellSize * l->invTexStretch,
                                                      position.z / m_CellSize * l->invTexStretch),
                                          (uint32_t(m[k]) << 24) + 0xFFFFFFu,
                                          local[kTriangles[t][k]]};
                        }
                        patch->AddTriangle(layer, corners, t == 1);
                        // A corner at 254 leaves the triangle open, so the layers below still get
                        // it.
                        if (m[0] == 255 && m[1] == 255 && m[2] == 255) finished[t] = true;
                    }
                }
                if (!finished[0] || !finished[1]) opaque = false;
            }
        // The coarse levels must be opaque too for the ground to count as opaque.
        if (!BuildLayeredLods(*patch, layers)) opaque = false;
        // Covers every subset the patch holds, the full-detail layers and any coarse-level copies.
        for (int layer = 0; layer < patch->GetSubsetCount(); ++layer) patch->BuildBuffers(layer);
        patch->ComputeBounds(m_Positions, m_VertsX);
    }
    // Textures and lighting are set in a second pass, after every patch's geometry is built.
    for (int p = 0; m_Patches && p < m_PatchesX * m_PatchesZ; ++p) {
        for (int layer = 0; layer < layerCount; ++layer) SetPatchLayerTexture(*m_Patches[p], layer);
        m_Patches[p]->SetLighting(m_VertexLight);
    }
    m_OpaqueGround = opaque;
    ComputeDefaultHeight();
    // The inputs are recorded only with patches and a graphics manager; without them KeepGround
    // later refuses to keep this ground.
    if (m_Patches && zuGraphicsManager::GetInstance()) m_GroundInputs = DescribeGround(*this, opaque);
    const std::string took = "Building terrain took: " + std::to_string(zuTimer(zuTimerCommand::GetElapsedTime));
    OutputDebugStringA(took.c_str());
}

// Returns whether every coarse-level triangle is covered at 255 by some layer; a patch that gets
// no coarse levels returns true and leaves the caller's answer as it was.
bool zuTerrain::BuildLayeredLods(zuLayeredTerrainQuad& patch, const std::vector<zuTerrainLayer*>& layers) {
    const int layerCount = int(layers.size());
    // Coarse copies are told apart by a byte-sized subset number.
    constexpr int kLevels = zuTerrainLod::kLayeredLevels;
    // Only full 32 x 32 patches get coarse levels; with kLayeredLevels 4, at most 63 layers fit
    // under 255 subsets (63 x 4 = 252).
    if (patch.cellsX != kPatchCells || patch.cellsZ != kPatchCells || layerCount == 0 ||
        layerCount * kLevels > 255)
        return true;
    bool opaque = true;
    // Subset number is level x layerCount + layer: with three layers, level 2 of layer 1 is subset
    // 7; level 0 is the full cells' subsets.
    patch.CreateLodSubsets(layerCount, kLevels);
    const int rowLength = kPatchCells + 1;
    const std::vector<MaskView> masks = ViewMasks(layers);
    for (int level = 1; level < kLevels; ++level) {
        const std::vector<uint16_t>& triangles = zuTerrainLod::LayeredLevel(level);
        // The bound skips a trailing partial triangle.
        for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
            int vertex[3], local[3];
            for (int k = 0; k < 3; ++k) {
                local[k] = triangles[t + size_t(k)];
                // Local number to global vertex: local 70 with rows of 33 is row 2, column 4, so
                // vertex (originRow + 2) x m_VertsX + originColumn + 4.
                vertex[k] = (patch.originRow + local[k] / rowLength) * m_VertsX + patch.originColumn +
                            local[k] % rowLength;
            }
            // As the full cells: from the top layer down until one covers
            // the triangle opaquely.
            bool finished = false;
            for (int layer = layerCount - 1; layer >= 0 && !finished; --layer) {
                const zuTerrainLayer* l = layers[size_t(layer)];
                unsigned char m[3];
                for (int k = 0; k < 3; ++k) m[k] = masks[size_t(layer)](vertex[k]);
                const bool covered = l->hardEdge ? (m[0] && m[1] && m[2]) : (m[0] || m[1] || m[2]);
                if (!covered) continue;
                zuLayeredTerrainQuad::Corner corners[3];
                for (int k = 0; k < 3; ++k) {
                    const D3DXVECTOR3& position = m_Positions[vertex[k]];
                    corners[k] = {&position,
                                  m_Normals ? &m_Normals[vertex[k]] : nullptr,
                                  D3DXVECTOR2(position.x / m_CellSize * l->invTexStretch,
                                              position.z / m_CellSize * l->invTexStretch),
                                  (uint32_t(m[k]) << 24) + 0xFFFFFFu,
                                  local[k]};
                }
                patch.AddLodTriangle(level * layerCount + layer, corners);
                finished = m[0] == 255 && m[1] == 255 && m[2] == 255;
            }
            if (!finished) opaque = false;
        }
    }
    return opaque;
}

// Numbers the coarse copies as BuildLayeredLods does; a patch that is not layered gets only the
// full-detail subset.
void zuTerrain::SetPatchLayerTexture(zuTerrainQuad& patch, int layer) {
    if (layer < 0 || layer >= int(m_Layers.size())) return;
    const zuTerrainLayer* l = *std::next(m_Layers.begin(), layer);
    patch.SetLayerTexture(l->texturePath, layer);
    if (auto* layered = dynamic_cast<zuLayeredTerrainQuad*>(&patch))
        for (int level = 1; level < layered->levelCount; ++level)
            patch.SetLayerTexture(l->texturePath, level * layered->layerCount + layer);
}

// Resetting the recorded inputs makes KeepGround refuse these patches, since the texture path
// recorded for them may no longer be the one drawn.
void zuTerrain::ApplyLayerTexture(int layer) {
    if (layer < 0 || layer >= int(m_Layers.size()) || !m_Patches) return;
    // The patches no longer look as their inputs say.
    m_GroundInputs.reset();
    for (int p = 0; p < m_PatchesX * m_PatchesZ; ++p) SetPatchLayerTexture(*m_Patches[p], layer);
}

// Rewrites in place the texture coordinates of this layer's subsets at every level, from each
// vertex's x and z, using invTexStretch as the layer now has it, in both the vertex buffer and the
// system-memory copy.
void zuTerrain::ApplyLayerStretch(int layer) {
    if (layer < 0 || layer >= int(m_Layers.size())) return;
    const zuTerrainLayer* l = *std::next(m_Layers.begin(), layer);
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    m_GroundInputs.reset();
    // A cell size of zero or less rewrites nothing, which keeps the division below defined.
    for (int p = 0; g && m_Patches && m_CellSize > 0.0f && p < m_PatchesX * m_PatchesZ; ++p) {
        auto* patch = dynamic_cast<zuLayeredTerrainQuad*>(m_Patches[p]);
        for (int level = 0; patch && level < patch->levelCount; ++level) {
        zuMeshSubset* subset = patch->GetLayerSubset(layer, level);
        if (!subset || subset->m_NumVertices <= 0) continue;
        // A zero handle or a failed lock is skipped.
        for (zuGeometryHandle h : {subset->m_VertexHandle, subset->m_SysVertexHandle}) {
            auto* v = h ? static_cast<VERTEX_WORLDPOS_NORM_DIFFUSE_UV*>(g->LockVertices(h)) : nullptr;
            if (!v) continue;
            for (int i = 0; i < subset->m_NumVertices; ++i) {
                v[i].u0 = v[i].x / m_CellSize * l->invTexStretch;
                v[i].v0 = v[i].z / m_CellSize * l->invTexStretch;
            }
            g->UnlockVertices(h);
        }
        }
    }
    // An existing edge skirt is deleted and built again when layer 0's stretch changes.
    if (layer == 0 && m_EdgeMesh) {
        delete m_EdgeMesh;
        m_EdgeMesh = nullptr;
        BuildEdgeSkirt();
    }
}

void zuTerrain::RenderLayeredPatches() {
    if (!m_Patches) return;
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    CollectVisiblePatches(false);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Far patches draw a coarser level, chosen by the depth of their nearest
    // point; their edges keep every vertex, so any two levels meet.
    for (zuTerrainQuad* patch : m_VisiblePatches) {
        auto* layered = static_cast<zuLayeredTerrainQuad*>(patch);
        // Depth of the nearest point is distance minus radius: distance 150, radius 30 gives 120,
        // level 1 (64 to 128); below 64 is level 0, 256 and over is level 3, clamped to the
        // patch's levels, so a patch without coarse levels draws level 0.
        patch->level = layered->levelCount > 1
                           ? std::min(zuTerrainLod::LayeredLevelForDepth(patch->distance - patch->radius),
                                      layered->levelCount - 1)
                           : 0;
    }
    // Every patch's lowest layer before any patch's next one.
    for (int layer = 0; layer < m_LayerCount; ++layer)
        for (zuTerrainQuad* patch : m_VisiblePatches) {
            // A layer with no triangles in a patch at that level has no subset or an empty one and
            // is skipped.
            zuMeshSubset* subset = static_cast<zuLayeredTerrainQuad*>(patch)->GetLayerSubset(layer, patch->level);
            if (subset && subset->m_NumTriangles > 0) patch->DrawSubset(device, subset, identity);
        }
}

void zuTerrain::RenderDecals(bool renderToTexture) {
    if (m_Decals.empty()) return;
    zuCamera* camera = m_World ? m_World->GetCamera() : nullptr;
    // Pulled a little towards the eye so that the decals win against the
    // ground they copy.
    if (camera) camera->SetDepthBias(-0.001f, 20.0f);
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    for (zuTerrainDecal* decal : m_Decals) {
        zuMesh* mesh = decal->GetMesh();
        // A render-to-texture pass draws only decals flagged for it.
        if (!mesh || !decal->IsVisible() || (renderToTexture && !decal->IsRenderToTexture())) continue;
        const float* centre = mesh->GetBoxCentre();
        // Culled by a sphere around the mesh's box centre when a graphics manager exists; without
        // one every visible decal is drawn.
        if (g && g->SphereInFrustum(centre[0], centre[1], centre[2], mesh->GetRadius(), nullptr) == 0) continue;
        decal->Render();
    }
    if (camera) camera->SetDepthBias(0.0f, 0.0f);
}

void zuTerrain::Render(unsigned char renderToTexture) {
    // The ground is drawn before decals and the edge skirt.
    RenderGround();
    RenderOverlays(renderToTexture);
}

void zuTerrain::RenderGround() {
    if (m_Layered) RenderLayeredPatches();
    else RenderPatches();
}

void zuTerrain::RenderOverlays(unsigned char renderToTexture) {
    RenderDecals(renderToTexture != 0);
    if (m_EdgeMesh) {
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
        for (int i = 0; i < m_EdgeMesh->GetSubsetCount(); ++i)
            m_EdgeMesh->DrawSubset(device, m_EdgeMesh->GetSubset(i), identity);
    }
}
