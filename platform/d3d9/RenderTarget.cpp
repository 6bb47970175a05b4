// Our device's render targets (texture levels and the back buffer), the
// presented frame for window capture, and the GLSL programs of effects.
#include "platform/d3d9/Capture.h"
#include "platform/d3d9/DeviceInternal.h"

// Wraps one level of a texture, or the back buffer when the texture is null. It holds a reference
// on the texture for as long as the surface lives, and the destructor drops it.
IDirect3DSurface9::IDirect3DSurface9(IDirect3DTexture9* texture, UINT level, UINT width, UINT height,
                                     D3DFORMAT format)
    : m_Texture(texture), m_Level(level) {
    if (m_Texture) m_Texture->AddRef();
    m_Desc.Format = format;
    m_Desc.Type = D3DRTYPE_SURFACE;
    m_Desc.Pool = D3DPOOL_DEFAULT;
    m_Desc.Width = width;
    m_Desc.Height = height;
}

IDirect3DSurface9::~IDirect3DSurface9() {
    if (m_Texture) m_Texture->Release();
}

HRESULT IDirect3DSurface9::GetDesc(D3DSURFACE_DESC* desc) const {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = m_Desc;
    return D3D_OK;
}

// Each call makes a new surface with one reference that the caller owns. Asking twice for the same
// level gives two distinct objects.
HRESULT IDirect3DTexture9::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (level >= m_Levels.size()) return D3DERR_INVALIDCALL;
    *surface = new IDirect3DSurface9(this, level, m_Levels[level].width, m_Levels[level].height, m_Format);
    return D3D_OK;
}

// Only slot 0 is accepted. A texture surface is kept with a reference of its own. A back-buffer
// surface (no texture) is not kept: its reference is dropped again and drawing goes back to the
// window.
HRESULT IDirect3DDevice9::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
    if (index != 0) return D3DERR_INVALIDCALL;
    // Only level 0 of a texture can be drawn into.
    if (surface && surface->Texture() && surface->Level() != 0) return D3DERR_INVALIDCALL;
    // Already drawing to the back buffer and asked for it again, so nothing changes, viewport
    // included.
    if (!surface && !m_Target) return D3D_OK;
    // AddRef comes before Release so that setting the current target again does not free it in
    // between.
    if (surface) surface->AddRef();
    if (m_Target) m_Target->Release();
    m_Target = surface && surface->Texture() ? surface : nullptr;
    if (surface && !m_Target) surface->Release();
    IDirect3DTexture9* texture = m_Target ? m_Target->Texture() : nullptr;
    m_State->target = texture;
    m_Core->backend->SetRenderTarget(texture);
    // As in the original, the viewport becomes the whole new target.
    D3DVIEWPORT9 vp{0, 0, m_Params.BackBufferWidth, m_Params.BackBufferHeight, 0.0f, 1.0f};
    // A texture target takes its size from the surface description, and otherwise the back buffer
    // size stays. For example, a 256x128 target gives the viewport 0,0,256,128 with depth 0..1.
    if (texture) {
        D3DSURFACE_DESC desc{};
        m_Target->GetDesc(&desc);
        vp.Width = desc.Width;
        vp.Height = desc.Height;
    }
    m_State->viewport = vp;
    return D3D_OK;
}

// With no texture target, each call returns a fresh back-buffer surface. The caller releases
// whichever surface it gets.
HRESULT IDirect3DDevice9::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
    if (index != 0 || !surface) return D3DERR_INVALIDCALL;
    if (m_Target) {
        m_Target->AddRef();
        *surface = m_Target;
    } else {
        *surface = new IDirect3DSurface9(nullptr, 0, m_Params.BackBufferWidth, m_Params.BackBufferHeight,
                                         m_Params.BackBufferFormat);
    }
    return D3D_OK;
}

// When the backend cannot read the presented frame the call fails. The null backend is the
// exception: it reports an opaque black frame of the back buffer's size.
bool IDirect3DDevice9::ReadPresentedFrame(int& width, int& height, std::vector<uint32_t>& argb) {
    if (m_Core->backend->ReadPresented(width, height, argb)) return true;
    if (!m_Core->backend->IsNull()) return false;
    width = static_cast<int>(m_Params.BackBufferWidth);
    height = static_cast<int>(m_Params.BackBufferHeight);
    argb.assign(static_cast<size_t>(width) * height, 0xFF000000u);
    return true;
}

unsigned IDirect3DDevice9::CreateProgram(const std::string& vertex, const std::string& fragment, std::string* log) {
    return m_Core->backend->CreateProgram(vertex, fragment, log);
}

void IDirect3DDevice9::DeleteProgram(unsigned program) {
    // Skipped for program 0 and whenever the core is not alive or has no backend.
    if (program && m_Core->alive && m_Core->backend) m_Core->backend->DeleteProgram(program);
}

// Only the pointer is stored, not a copy, so the binding must stay valid until it is replaced.
void IDirect3DDevice9::SetProgram(const d3d9::ProgramBinding* binding) { m_State->program = binding; }
