/*
 * Implements the render-to-surface helper. BeginScene saves the device's viewport and render
 * target 0, points target 0 at the given surface, applies the optional viewport, clears depth if
 * requested and opens a device scene. EndScene closes the scene and restores the saved target and
 * viewport, so the two calls must be paired. The helper holds a device reference for its whole
 * life, and its destructor ends a scene left open.
 */
#include "platform/d3dx9/D3DX9RenderToSurface.h"

ID3DXRenderToSurface::ID3DXRenderToSurface(IDirect3DDevice9* device, UINT width, UINT height, D3DFORMAT format,
                                           bool depthStencil)
    : m_Device(device), m_Width(width), m_Height(height), m_Format(format), m_DepthStencil(depthStencil) {
    m_Device->AddRef();
}

ID3DXRenderToSurface::~ID3DXRenderToSurface() {
    if (m_InScene) EndScene(D3DX_FILTER_NONE);
    m_Device->Release();
}

HRESULT ID3DXRenderToSurface::BeginScene(IDirect3DSurface9* surface, const D3DVIEWPORT9* viewport) {
    if (!surface || m_InScene) return D3DERR_INVALIDCALL;
    m_Device->GetViewport(&m_PreviousViewport);
    m_Device->GetRenderTarget(0, &m_Previous);
    HRESULT hr = m_Device->SetRenderTarget(0, surface);
    if (FAILED(hr)) {
        m_Previous->Release();
        m_Previous = nullptr;
        return hr;
    }
    if (viewport) m_Device->SetViewport(viewport);
    // Only depth is cleared, to 1.0, and only when the helper was created with depthStencil; the
    // colour contents of the surface are left as they were.
    m_Device->Clear(0, nullptr, m_DepthStencil ? D3DCLEAR_ZBUFFER : 0, 0, 1.0f, 0);
    m_Device->BeginScene();
    m_InScene = true;
    return D3D_OK;
}

HRESULT ID3DXRenderToSurface::EndScene(DWORD) {
    if (!m_InScene) return D3DERR_INVALIDCALL;
    m_Device->EndScene();
    // The saved target is put back only when it reports a backing texture; otherwise null is
    // passed for target 0.
    m_Device->SetRenderTarget(0, m_Previous && m_Previous->Texture() ? m_Previous : nullptr);
    if (m_Previous) m_Previous->Release();
    m_Previous = nullptr;
    m_Device->SetViewport(&m_PreviousViewport);
    m_InScene = false;
    return D3D_OK;
}

HRESULT D3DXCreateRenderToSurface(IDirect3DDevice9* device, UINT width, UINT height, D3DFORMAT format,
                                  BOOL depthStencil, D3DFORMAT, ID3DXRenderToSurface** out) {
    if (!device || !out || width == 0 || height == 0) return D3DERR_INVALIDCALL;
    *out = new ID3DXRenderToSurface(device, width, height, format, depthStencil != 0);
    return D3D_OK;
}
