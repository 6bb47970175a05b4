// Drawing into a texture: a whole frame (the radar image, the splash) or
// screen-space textured quads.
#pragma once

#include "framework/Singleton.h"
#include "platform/d3d9/D3D9Types.h"

class zuVertexBuffer;
class zuRenderState;
class zuTexture;
class ID3DXRenderToSurface;
class IDirect3DSurface9;

// A single instance, reached through GetInstance, that keeps the device objects shared by every
// draw into a texture.
class TexRenderer : public zuSingleton<TexRenderer> {
public:
    TexRenderer() = default;
    virtual ~TexRenderer();
    static TexRenderer* GetInstance() { return GetSingleton(); }

    void InitDeviceObjects();
    void InvalidateDeviceObjects();
    void Release();
    bool CreateRenderToSurface(UINT width, UINT height, bool depthStencil);
    bool BeginScene(zuTexture* texture, bool drawTexture);
    void EndScene();
    HRESULT DrawQuad(zuRenderState* renderState, const float corners[4][2], const float texCoords[4][2]);

private:
    // Dynamic buffer that DrawQuad fills with six vertices per quad.
    zuVertexBuffer* m_VertexBuffer = nullptr;
    // Sized by CreateRenderToSurface for one target size; BeginScene needs it.
    ID3DXRenderToSurface* m_RenderToSurface = nullptr;
    // Level 0 of the texture being drawn into, from BeginScene until EndScene.
    IDirect3DSurface9* m_Surface = nullptr;
};
