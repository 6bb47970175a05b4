// The single-layer terrain: patches sharing the detail-level index lists, a
// base image cut into one texture per patch, a detail texture over the whole
// ground and flat edge panels around it.
#include "terrain/Terrain.h"

#include "framework/Log.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Image.h"
#include "graphics/MipChain.h"
#include "graphics/PixelConverter.h"
#include "graphics/RenderState.h"
#include "graphics/Texture.h"
#include "graphics/Vertex.h"
#include "terrain/TerrainLod.h"
#include "terrain/TerrainQuad.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

// Fills one texture per patch, stored row-major at pr x m_PatchesX + pc; entries stay null when
// the image is missing or unusable, or a texture cannot be made. Tile sizes use integer division,
// so pixels past the last whole tile are dropped: a 1000-pixel width over 3 patches gives
// 333-pixel tiles and leaves one column unused.
void zuTerrain::CutBaseTextures(std::vector<zuTexture*>& textures) {
    textures.assign(size_t(m_PatchesX * m_PatchesZ), nullptr);
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    if (!m_BaseImage || !g || m_PatchesX <= 0 || m_PatchesZ <= 0) return;
    // The base image's width is kept for the edge panels' texture scale even when the cut below
    // fails.
    m_EdgePanelTexSize = float(m_BaseImage->GetWidth());
    const int bits = int(m_BaseImage->GetBitsPerPixel());
    const int bytes = bits / 8;
    const int tileWidth = m_BaseImage->GetWidth() / m_PatchesX;
    const int tileHeight = m_BaseImage->GetHeight() / m_PatchesZ;
    // The mip chain is built for 8-, 24- and 32-bit pixels only.
    if ((bits != 8 && bits != 24 && bits != 32) || tileWidth <= 0 || tileHeight <= 0 || !m_BaseImage->GetPixels()) {
        g_Log.Log("[zuTerrain::BuildPatches] Error: Base image '%s' cannot be cut into %d x %d patch textures.",
                  m_BaseTexture.c_str(), m_PatchesX, m_PatchesZ);
        return;
    }
    const zuPixelFormatInfo sourceInfo = m_BaseImage->GetFormatInfo();
    const int levels = zuTexture::GetMipLevelCount(tileWidth, tileHeight);
    // This buffer holds one tile's pixels packed row by row and is reused for every patch.
    std::vector<uint8_t> block(size_t(tileWidth) * size_t(tileHeight) * size_t(bytes));
    for (int pr = 0; pr < m_PatchesZ; ++pr)
        for (int pc = 0; pc < m_PatchesX; ++pc) {
            zuTexture* texture = g->CreateGenericTexture(tileWidth, tileHeight, levels);
            if (!texture) continue;
            for (int row = 0; row < tileHeight; ++row) {
                // The source is row pr x tileHeight + row of the whole image, starting at column
                // pc x tileWidth, times the bytes per pixel.
                const uint8_t* from = m_BaseImage->GetPixels() +
                                      (size_t(pr * tileHeight + row) * size_t(m_BaseImage->GetWidth()) +
                                       size_t(pc * tileWidth)) * size_t(bytes);
                std::memcpy(block.data() + size_t(row) * size_t(tileWidth) * size_t(bytes), from,
                            size_t(tileWidth) * size_t(bytes));
            }
            // The unique_ptr takes the returned chain and frees it after the upload.
            std::unique_ptr<uint8_t[]> chain(texture->BuildMipChain(block.data(), bits));
            zuPixelFormatInfo destination;
            g->GetPixelFormatInfo(texture->GetFormat(), destination);
            // The converter's destination is set to this texture's format before any level is
            // converted.
            zuPixelConverter::SetDestinationFormat(destination);
            int w = tileWidth, h = tileHeight;
            size_t offset = 0;
            // The walk stops at the texture's level count or when halving reaches zero. For
            // example, a 64 x 32 tile uploads 64x32, 32x16, 16x8, 8x4, 4x2 and 2x1, and then 1x0
            // ends it.
            for (int level = 0; chain && level < texture->GetLevels() && w > 0 && h > 0; ++level) {
                D3DLOCKED_RECT locked;
                if (SUCCEEDED(texture->LockLevel(UINT(level), &locked))) {
                    ConvertPixels(locked.pBits, locked.Pitch, w, h, chain.get() + offset, sourceInfo);
                    texture->UnlockLevel(UINT(level));
                }
                // The offset advances by w x h x bytes even when a lock fails, so each later level
                // still reads its own data from the chain.
                offset += size_t(w) * size_t(h) * size_t(bytes);
                w /= 2;
                h /= 2;
            }
            textures[size_t(pr * m_PatchesX + pc)] = texture;
        }
}

void zuTerrain::BuildPatches() {
    // The detail-level index lists are built before any patch uses them in SetIndices or
    // AddLodSubsets.
    zuTerrainLod::BuildLodIndexLists(true);
    // Without positions no patch is built, but the base image is still freed.
    if (!m_Positions) {
        delete m_BaseImage;
        m_BaseImage = nullptr;
        return;
    }
    // Detail coordinates: the detail texture repeats every 12 cells.
    BuildPatchGrid(false);
    // The lit format adds a normal. The vertex size comes from the format and is staged as floats.
    const int32_t format = m_VertexLight ? 0x212 : 0x202;
    const int32_t size = zuMesh::GetVertexSize(format);
    const zuTerrainLodList* level0 = zuTerrainLod::GetList(0);
    std::vector<float> staging;
    for (int p = 0; p < m_PatchesX * m_PatchesZ; ++p) {
        zuTerrainQuad* patch = m_Patches[p];
        const int rowLength = patch->cellsX + 1;
        const int vertices = rowLength * (patch->cellsZ + 1);
        // Each vertex takes size / 4 floats: 3 for position, 3 for the normal when lit, then 2
        // base and 2 detail coordinates.
        staging.assign(size_t(vertices) * size_t(size / 4), 0.0f);
        for (int lz = 0; lz <= patch->cellsZ; ++lz)
            for (int lx = 0; lx < rowLength; ++lx) {
                const int column = patch->originColumn + lx, row = patch->originRow + lz;
                const int i = row * m_VertsX + column;
                float* v = staging.data() + size_t(lz * rowLength + lx) * size_t(size / 4);
                *v++ = m_Positions[i].x;
                *v++ = m_Positions[i].y;
                *v++ = m_Positions[i].z;
                if (m_VertexLight) {
                    const D3DXVECTOR3 n = m_Normals ? m_Normals[i] : D3DXVECTOR3(0, 1, 0);
                    *v++ = n.x;
                    *v++ = n.y;
                    *v++ = n.z;
                }
                // The base texture spans the patch edge to edge.
                *v++ = float(lx) / float(patch->cellsX);
                *v++ = float(lz) / float(patch->cellsZ);
                *v++ = float(column) / 12.0f;
                *v++ = float(row) / 12.0f;
            }
        // Order matters here: geometry, then device objects, then vertices, indices and bounds.
        // AddLodSubsets comes last because it copies subset 0's handles and bounds.
        patch->SetupGeometry(format, patch->cellsX * patch->cellsZ * 2, vertices);
        patch->InitDeviceObjectsTree();
        patch->SetVertices(staging.data(), 0);
        // Level 0's list holds the full-detail indices for subset 0.
        if (level0) patch->SetIndices(level0->indices.data(), 0);
        if (zuMeshSubset* subset = patch->GetSubset(0)) subset->UpdateBounds();
        patch->AddLodSubsets();
    }

    std::vector<zuTexture*> textures;
    // Textures are cut only after every patch exists, and the base image is freed whether or not
    // the cut worked.
    CutBaseTextures(textures);
    delete m_BaseImage;
    m_BaseImage = nullptr;
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    for (int p = 0; p < m_PatchesX * m_PatchesZ; ++p) {
        zuTerrainQuad* patch = m_Patches[p];
        patch->SetLighting(m_VertexLight);
        for (zuSubsetPtr& subset : patch->GetSubsets()) {
            zuRenderState* state = subset->m_RenderState;
            if (!state) continue;
            // A missing base image leaves the first layer empty; the detail
            // texture then still lies in the second place of its coordinates.
            if (textures[size_t(p)]) state->AddTexture(textures[size_t(p)], 0, 0, 0, false, false);
            state->AddTextureFromFile(m_DetailTexture, true, 1, 3, 1, false, false, 1);
            state->SetAmbient(D3DXCOLOR(1, 1, 1, 1));
            state->alphaBlend = false;
            state->sortAlpha = false;
        }
    }
    // The textures from cutting are released once every patch's render states have been given
    // them.
    for (zuTexture* texture : textures)
        if (texture && g) g->ReleaseTexture(texture);

    // The normals were only needed for staging and are freed here.
    delete[] m_Normals;
    m_Normals = nullptr;
    ComputeDefaultHeight();
    // For example, an m_Height of 32758 gives a scale of exactly 1.
    m_HeightScale = (m_Height + 10.0f) / 32768.0f;
}

void zuTerrain::RenderPatches() {
    // Visible patches are gathered and their levels chosen before drawing, and only patches whose
    // stitchPending is set are stitched.
    if (!m_Patches) return;
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    CollectVisiblePatches(true);
    SelectPatchLevels();
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    for (zuTerrainQuad* patch : m_VisiblePatches) {
        if (patch->stitchPending) patch->StitchBorders();
        // The subset index equals the level, as AddLodSubsets appends levels in order; a subset
        // with no triangles is skipped.
        zuMeshSubset* subset = patch->GetSubset(patch->level);
        if (subset && subset->m_NumTriangles > 0) patch->DrawSubset(device, subset, identity);
    }
}

void zuTerrain::CreateEdgePanels(const std::string& textureFile) {
    m_EdgePanels = textureFile;
    const float h = m_DefaultHeight;
    delete m_EdgeMesh;
    m_EdgeMesh = new zuMesh(0x212, 8, 8, 1, false);
    m_EdgeMesh->InitDeviceObjectsTree();
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    zuTexture* texture = g ? g->CreateTextureFromFile(textureFile.c_str(), true, 1) : nullptr;
    // Without a texture of usable width, or with no terrain width, the edge mesh keeps no
    // vertices, and the texture is released.
    if (!texture || texture->GetWidth() <= 0 || m_Width <= 0.0f) {
        if (texture) g->ReleaseTexture(texture);
        return;
    }
    // A size of 1024 is used when no base image set one.
    if (m_EdgePanelTexSize == 0.0f) m_EdgePanelTexSize = 1024.0f;
    // s is the panel texture's u at the terrain's far edge. p is the share of the terrain width
    // covered by the 1000 units a panel reaches out. The outer corners extend u by s x p, which
    // keeps texel density even. For example, with W 2000 and s 4, p is 0.5 and u runs from -2 to
    // 6.
    const float s = m_EdgePanelTexSize / float(texture->GetWidth());
    const float p = 1000.0f / m_Width;
    const float W = m_Width, L = m_Length;
    // The first four corners lie on the terrain's edges and the last four lie 1000 units beyond
    // them.
    const float corners[8][4] = {
        {0, L, 0, s},
        {W, L, s, s},
        {0, 0, 0, 0},
        {W, 0, s, 0},
        {-1000, L + 1000, -s * p, s + s * p},
        {W + 1000, L + 1000, s + s * p, s + s * p},
        {-1000, -1000, -s * p, -s * p},
        {W + 1000, -1000, s + s * p, -s * p},
    };
    VERTEX_WORLDPOS_NORM_UV_UV vertices[8];
    for (int i = 0; i < 8; ++i)
        vertices[i] = {corners[i][0], h,           corners[i][1],    0, 1, 0, corners[i][2], corners[i][3],
                       corners[i][2] * W, corners[i][3] * W};
    // These are four strips, one per side, each joining an inner edge to the matching outer edge
    // with two triangles.
    static const uint16_t indices[24] = {0, 4, 5, 0, 5, 1, 1, 5, 7, 1, 7, 3, 3, 7, 6, 3, 6, 2, 2, 6, 4, 2, 4, 0};
    m_EdgeMesh->SetVertices(vertices, 0);
    m_EdgeMesh->SetIndices(indices, 0);
    if (zuMeshSubset* subset = m_EdgeMesh->GetSubset(0)) {
        subset->UpdateBounds();
        zuRenderState* state = subset->m_RenderState;
        state->AddTexture(texture, 0, 0, 0, false, false);
        state->AddTextureFromFile(m_DetailTexture, true, 1, 3, 1, false, false, 1);
    }
    m_EdgeMesh->SetLighting(true);
    m_EdgeMesh->SetRenderOrder(-45);
    g->ReleaseTexture(texture);
}
