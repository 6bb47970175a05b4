/*
 * Renders into the top level of a texture through a D3DX render-to-surface object, and draws
 * screen-space textured quads from one dynamic vertex buffer. A caller sizes the render-to-surface
 * with CreateRenderToSurface, then pairs BeginScene with EndScene and draws with DrawQuad in
 * between. BeginScene fails without a render-to-surface, and DrawQuad fails without the buffer
 * from InitDeviceObjects. The target surface's reference is held in m_Surface across that pair.
 * zuGraphicsManager::RenderToTexture runs this sequence for a whole rendered frame, switching the
 * device viewport to the texture size and back.
 */
#include "graphics/TexRenderer.h"

#include "graphics/Buffers.h"
#include "graphics/GraphicsManager.h"
#include "graphics/RenderState.h"
#include "graphics/Texture.h"
#include "platform/d3dx9/D3DX9RenderToSurface.h"

#include <algorithm>
#include <cmath>

TexRenderer::~TexRenderer() { Release(); }

void TexRenderer::InitDeviceObjects() {
    // Only one buffer is made, and only once a device exists, so an early call does nothing and
    // can be repeated. The vertex format code here must match the one DrawQuad passes to SetFVF.
    if (!m_VertexBuffer && zuGraphicsManager::GetDevice())
        m_VertexBuffer =
            new DynamicVB<VERTEX_SCRNPOS_DIFFUSE_UV>(zuGraphicsManager::GetDevice(), 0x144, 200, D3DPOOL_DEFAULT);
}

// Default-pool objects are dropped here before a device reset, and m_Surface is kept; Release
// frees all three members.
void TexRenderer::InvalidateDeviceObjects() {
    if (m_RenderToSurface) m_RenderToSurface->Release();
    m_RenderToSurface = nullptr;
    delete m_VertexBuffer;
    m_VertexBuffer = nullptr;
}

void TexRenderer::Release() {
    if (m_RenderToSurface) m_RenderToSurface->Release();
    m_RenderToSurface = nullptr;
    if (m_Surface) m_Surface->Release();
    m_Surface = nullptr;
    delete m_VertexBuffer;
    m_VertexBuffer = nullptr;
}

bool TexRenderer::CreateRenderToSurface(UINT width, UINT height, bool depthStencil) {
    // Any earlier object is let go first, so after a failure m_RenderToSurface is null and
    // BeginScene refuses to start.
    if (m_RenderToSurface) m_RenderToSurface->Release();
    m_RenderToSurface = nullptr;
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    if (!g || !device) return false;
    // The colour format follows the back buffer's bit count with no alpha bits asked for. The
    // depth format is the device's auto depth-stencil format, passed together with the
    // depthStencil flag.
    const D3DFORMAT format =
        g->ChooseTextureFormat(zuGraphicsManager::GetFormatBitCount(g->GetPresentParameters().BackBufferFormat), 0);
    return SUCCEEDED(D3DXCreateRenderToSurface(device, width, height, format, depthStencil,
                                               g->GetPresentParameters().AutoDepthStencilFormat,
                                               &m_RenderToSurface));
}

bool TexRenderer::BeginScene(zuTexture* texture, bool drawTexture) {
    // Only plain 2D textures qualify; cube and volume textures are refused before any state
    // changes.
    if (!texture || !m_RenderToSurface || !texture->GetD3DTexture() ||
        texture->GetD3DTexture()->GetType() != D3DRTYPE_TEXTURE)
        return false;
    auto* d3dTexture = static_cast<IDirect3DTexture9*>(texture->GetD3DTexture());
    if (m_Surface) m_Surface->Release();
    m_Surface = nullptr;
    // GetSurfaceLevel adds a reference, which is held until EndScene or the next BeginScene.
    if (FAILED(d3dTexture->GetSurfaceLevel(0, &m_Surface))) return false;
    if (FAILED(m_RenderToSurface->BeginScene(m_Surface, nullptr))) return false;
    // The texture is drawn over its whole surface as the scene's first quad. For a 256x128 level
    // the corners are (0,0), (256,0), (0,128) and (256,128), with UVs 0 to 1.
    if (drawTexture) {
        D3DSURFACE_DESC desc{};
        m_Surface->GetDesc(&desc);
        zuRenderState block;
        block.AddTexture(texture, 0, 0, 0, false, false);
        const float w = static_cast<float>(desc.Width), h = static_cast<float>(desc.Height);
        const float corners[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
        const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        DrawQuad(&block, corners, uv);
    }
    return true;
}

void TexRenderer::EndScene() {
    if (m_RenderToSurface) m_RenderToSurface->EndScene(D3DX_FILTER_NONE);
    // Drops the reference taken by BeginScene.
    if (m_Surface) m_Surface->Release();
    m_Surface = nullptr;
}

HRESULT TexRenderer::DrawQuad(zuRenderState* renderState, const float corners[4][2], const float texCoords[4][2]) {
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    if (!device || !m_VertexBuffer || !renderState) return D3DERR_INVALIDCALL;
    UINT first = 0;
    // Six vertices are locked. first receives the index where they start, and DrawPrimitive begins
    // drawing from that index.
    auto* v = static_cast<VERTEX_SCRNPOS_DIFFUSE_UV*>(m_VertexBuffer->Lock(6, &first, 0));
    if (!v) return D3DERR_INVALIDCALL;
    const D3DMATERIAL9& m = renderState->GetMaterial();
    // The material's diffuse colour, clamped to 0..1, becomes one ARGB value shared by all six
    // vertices. A red of 0.5 gives lround(127.5) = 128, which is 0x80.
    auto byte = [](float f) { return static_cast<uint32_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
    const uint32_t color = byte(m.Diffuse.a) << 24 | byte(m.Diffuse.r) << 16 | byte(m.Diffuse.g) << 8 | byte(m.Diffuse.b);
    // Corners are read as top-left, top-right, bottom-left and bottom-right, so 0-1-2 and 1-3-2
    // make the quad's two triangles.
    const int order[6] = {0, 1, 2, 1, 3, 2};
    for (int i = 0; i < 6; ++i) {
        const int k = order[i];
        // Depth is 0 and the fourth coordinate is 1 for every vertex.
        v[i] = {corners[k][0], corners[k][1], 0.0f, 1.0f, color, texCoords[k][0], texCoords[k][1]};
    }
    m_VertexBuffer->Unlock();
    device->SetStreamSource(0, m_VertexBuffer->GetD3DBuffer(), 0, sizeof(VERTEX_SCRNPOS_DIFFUSE_UV));
    renderState->Apply(device, 0);
    zuGraphicsManager::SetFVF(0x144);
    return device->DrawPrimitive(D3DPT_TRIANGLELIST, first, 2);
}

HRESULT zuGraphicsManager::RenderToTexture(zuTexture* texture, int flag) {
    TexRenderer* renderer = TexRenderer::GetInstance();
    if (!s_Device || !renderer || !texture || !texture->GetD3DTexture() ||
        texture->GetD3DTexture()->GetType() != D3DRTYPE_TEXTURE)
        return D3DERR_INVALIDCALL;
    // The viewport and the render-to-surface both take level 0's size. The current viewport is
    // saved so that it can be put back after the frame.
    D3DSURFACE_DESC desc{};
    static_cast<IDirect3DTexture9*>(texture->GetD3DTexture())->GetLevelDesc(0, &desc);
    D3DVIEWPORT9 kept{};
    s_Device->GetViewport(&kept);
    renderer->CreateRenderToSurface(desc.Width, desc.Height, true);
    // This return comes before the viewport is changed, so there is nothing to restore.
    if (!renderer->BeginScene(texture, false)) return D3DERR_INVALIDCALL;
    D3DVIEWPORT9 vp{0, 0, desc.Width, desc.Height, 0.0f, 1.0f};
    s_Device->SetViewport(&vp);
    // The result of Render is returned only after EndScene and the viewport restore have run.
    HRESULT hr = Render(flag != 0, true);
    renderer->EndScene();
    s_Device->SetViewport(&kept);
    return hr;
}
