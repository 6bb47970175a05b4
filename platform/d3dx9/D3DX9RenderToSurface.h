// Our stand-in for drawing a scene into a texture level: the device's render
// target and viewport move to the surface between BeginScene and EndScene.
#pragma once

#include "platform/d3d9/D3D9.h"

#define D3DX_FILTER_NONE 1

class ID3DXRenderToSurface : public D3DUnknown {
public:
    ID3DXRenderToSurface(IDirect3DDevice9* device, UINT width, UINT height, D3DFORMAT format, bool depthStencil);
    HRESULT BeginScene(IDirect3DSurface9* surface, const D3DVIEWPORT9* viewport);
    HRESULT EndScene(DWORD mipFilter);
    HRESULT OnLostDevice() { return D3D_OK; }
    HRESULT OnResetDevice() { return D3D_OK; }
    UINT Width() const { return m_Width; }
    UINT Height() const { return m_Height; }

protected:
    ~ID3DXRenderToSurface() override;

private:
    IDirect3DDevice9* m_Device;  // held
    UINT m_Width, m_Height;
    D3DFORMAT m_Format;
    bool m_DepthStencil;
    IDirect3DSurface9* m_Previous = nullptr;
    D3DVIEWPORT9 m_PreviousViewport{};
    bool m_InScene = false;
};

HRESULT D3DXCreateRenderToSurface(IDirect3DDevice9* device, UINT width, UINT height, D3DFORMAT format,
                                  BOOL depthStencil, D3DFORMAT depthStencilFormat, ID3DXRenderToSurface** out);
