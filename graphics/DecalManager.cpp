/*
 * Draws the frame's decal batches and converts decal geometry into the dynamic-batch vertex
 * format. For each batch, Render sets the blend state from the batch's first decal and binds its
 * texture with linear filtering. It then reserves vertex and index room with the batch's world
 * matrix, writes every decal at its own offsets through AddDecalGeometry, and draws. A projection
 * depth bias is set around the pass, and the counts are cleared afterwards, so decals have to be
 * added again each frame. DxResultName turns device result codes into readable names.
 */
#include "graphics/DecalManager.h"

#include "graphics/Camera.h"
#include "graphics/GraphicsManager.h"
#include "graphics/RenderState.h"
#include "graphics/Texture.h"
#include "graphics/Vertex.h"

#include <algorithm>
#include <cmath>

// Only the counts are reset. The arrays keep their old contents and are overwritten as the next
// frame fills them.
void DecalManager::Clear() {
    m_TextureCount = m_MatrixCount = m_DecalCount = m_BatchCount = 0;
    m_VerticesUsed = m_IndicesUsed = 0;
}

void DecalManager::ApplyRenderState(const zuDecalGeometry& decal) {
    // Additive decals use blend mode 1 without alpha sorting. All other decals use mode 0 with
    // sorting.
    g_DecalRenderState.blendMode = decal.additive ? 1 : 0;
    g_DecalRenderState.sortAlpha = !decal.additive;
    g_DecalRenderState.Apply(zuGraphicsManager::GetDevice(), 0);
}

void DecalManager::AddDecalGeometry(const zuDecalGeometry& decal, uint32_t firstVertex, uint32_t firstIndex,
                                    void* vertices, uint16_t* indices) {
    if (!vertices || !indices) return;
    // firstVertex places this decal inside the room reserved for the batch.
    auto* v = static_cast<VERTEX_WORLDPOS_NORM_DIFFUSE_UV*>(vertices) + firstVertex;
    // Rounds to nearest: 0.5 × 255 = 127.5, and lround gives 128.
    auto byte = [](float f) { return static_cast<uint32_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
    for (uint32_t i = 0; i < decal.vertexCount; ++i) {
        // Any missing stream falls back to a default: position at the origin, normal +Y, texture
        // coordinate zero, default colour.
        const D3DXVECTOR3 p = decal.positions ? decal.positions[i] : D3DXVECTOR3();
        const D3DXVECTOR3 n = decal.normals ? decal.normals[i] : D3DXVECTOR3(0, 1, 0);
        const D3DXVECTOR2 t = decal.texCoords ? decal.texCoords[i] : D3DXVECTOR2();
        const zuColor c = decal.colors ? decal.colors[i] : zuColor();
        v[i] = {p.x, p.y, p.z, n.x, n.y, n.z, byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b), t.x, t.y};
    }
    // Decal indices are local to the decal, so firstVertex is added to each one. Every result must
    // fit in 16 bits. A decal without indices writes none.
    for (uint32_t i = 0; i < 3 * decal.triangleCount && decal.indices; ++i)
        indices[firstIndex + i] = static_cast<uint16_t>(decal.indices[i] + firstVertex);
}

void DecalManager::Render() {
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    zuCamera* camera = g ? g->GetCurrentCamera() : nullptr;
    if (!camera) return;
    // The bias is applied for the whole pass and set back to zero when the pass ends.
    camera->SetProjectionDepthBias(-5.0f, 20.0f);
    for (int b = 0; b < m_BatchCount; ++b) {
        const Batch& batch = m_Batches[b];
        if (batch.decalCount <= 0) continue;
        // The whole batch uses the first decal's additive flag.
        ApplyRenderState(*m_Decals[batch.decals[0]].geometry);
        // With no texture, whatever was already bound to stage 0 stays bound.
        if (zuTexture* texture = m_Textures[batch.texture]) {
            zuGraphicsManager::SetTexture(0, texture->GetD3DTexture());
            zuGraphicsManager::SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
            zuGraphicsManager::SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        }
        void* vertices = nullptr;
        uint16_t* indices = nullptr;
        // If room cannot be reserved, the batch is skipped without drawing.
        if (!g->BeginDynamicBatch(batch.vertexCount, batch.triangleCount, m_Matrices[batch.matrix], &vertices,
                                  &indices))
            continue;
        for (int d = 0; d < batch.decalCount; ++d) {
            const Decal& decal = m_Decals[batch.decals[d]];
            AddDecalGeometry(*decal.geometry, decal.firstVertex, decal.firstIndex, vertices, indices);
        }
        g->DrawDynamicBatch(batch.vertexCount, batch.triangleCount, 0, 0);
    }
    g->ResetDynamicBatches();
    camera->SetProjectionDepthBias(0.0f, 0.0f);
    // Clearing here means decals do not carry over into the next frame.
    Clear();
}

// Codes not listed fall to the default text.
const char* DxResultName(long result) {
    switch (static_cast<HRESULT>(result)) {
    case D3D_OK: return "D3D_OK";
    case E_FAIL: return "E_FAIL";
    case E_OUTOFMEMORY: return "E_OUTOFMEMORY";
    case E_INVALIDARG: return "E_INVALIDARG";
    case D3DERR_OUTOFVIDEOMEMORY: return "D3DERR_OUTOFVIDEOMEMORY";
    case D3DERR_WRONGTEXTUREFORMAT: return "D3DERR_WRONGTEXTUREFORMAT";
    case MAKE_D3DHRESULT(2073): return "D3DERR_UNSUPPORTEDCOLOROPERATION";
    case MAKE_D3DHRESULT(2074): return "D3DERR_UNSUPPORTEDCOLORARG";
    case MAKE_D3DHRESULT(2075): return "D3DERR_UNSUPPORTEDALPHAOPERATION";
    case MAKE_D3DHRESULT(2076): return "D3DERR_UNSUPPORTEDALPHAARG";
    case MAKE_D3DHRESULT(2077): return "D3DERR_TOOMANYOPERATIONS";
    case MAKE_D3DHRESULT(2078): return "D3DERR_CONFLICTINGTEXTUREFILTER";
    case MAKE_D3DHRESULT(2079): return "D3DERR_UNSUPPORTEDFACTORVALUE";
    case MAKE_D3DHRESULT(2081): return "D3DERR_CONFLICTINGRENDERSTATE";
    case MAKE_D3DHRESULT(2082): return "D3DERR_UNSUPPORTEDTEXTUREFILTER";
    case MAKE_D3DHRESULT(2086): return "D3DERR_CONFLICTINGTEXTUREPALETTE";
    case D3DERR_DRIVERINTERNALERROR: return "D3DERR_DRIVERINTERNALERROR";
    case D3DERR_NOTFOUND: return "D3DERR_NOTFOUND";
    case D3DERR_MOREDATA: return "D3DERR_MOREDATA";
    case D3DERR_DEVICELOST: return "D3DERR_DEVICELOST";
    case D3DERR_DEVICENOTRESET: return "D3DERR_DEVICENOTRESET";
    case D3DERR_NOTAVAILABLE: return "D3DERR_NOTAVAILABLE";
    case D3DERR_INVALIDDEVICE: return "D3DERR_INVALIDDEVICE";
    case D3DERR_INVALIDCALL: return "D3DERR_INVALIDCALL";
    default: return "UNKNOWN DX GRAPHICS RETURN CODE";
    }
}
