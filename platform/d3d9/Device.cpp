// The device: every state kept in memory, draws checked and handed to the
// backend.
#include "platform/d3d9/Capture.h"
#include "platform/d3d9/D3D9Config.h"
#include "platform/d3d9/DeviceInternal.h"

#include <algorithm>
#include <cstring>

namespace {

// Render states are stored as DWORDs, so float states hold the float's bit pattern.
DWORD FloatBits(float f) {
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

void Identity(D3DMATRIX& m) {
    std::memset(&m, 0, sizeof(m));
    m._11 = m._22 = m._33 = m._44 = 1.0f;
}

// Bytes per vertex for a vertex format; e.g. XYZ|NORMAL|DIFFUSE|TEX1 gives 12+12+4+8 = 36. Every
// texture set is counted as two floats. A format with no position gives 0, which Draw refuses.
UINT VertexSize(DWORD fvf) {
    UINT size = 0;
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: size += 12; break;
    case D3DFVF_XYZRHW: size += 16; break;
    default: break;
    }
    if (fvf & D3DFVF_NORMAL) size += 12;
    if (fvf & D3DFVF_PSIZE) size += 4;
    if (fvf & D3DFVF_DIFFUSE) size += 4;
    if (fvf & D3DFVF_SPECULAR) size += 4;
    size += 8 * ((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    return size;
}

// The vertex format a declaration's elements describe, or 0 when they do not
// describe one: each element must be the next part of a vertex format, in the
// format's order, at the offset that part has there.
DWORD EquivalentFVF(const D3DVERTEXELEMENT9* e) {
    DWORD fvf = 0;
    UINT offset = 0;
    // stage records which parts may still follow, so a part that comes out of order or repeats is
    // refused.
    int stage = 0;  // 0 position, 1 normal, 2 diffuse, 3 specular, 4 texture pairs
    DWORD sets = 0;
    for (; e->Stream != 0xFF; ++e) {
        // Every element must start where the previous one ended; e.g. position at 0, normal at 12
        // and texture set 0 at 24 give XYZ|NORMAL|TEX1.
        if (e->Stream != 0 || e->Method != D3DDECLMETHOD_DEFAULT || e->Offset != offset) return 0;
        if (e->Usage == D3DDECLUSAGE_POSITION && e->Type == D3DDECLTYPE_FLOAT3 && stage == 0 && offset == 0) {
            fvf |= D3DFVF_XYZ, offset += 12, stage = 1;
        } else if (e->Usage == D3DDECLUSAGE_POSITIONT && e->Type == D3DDECLTYPE_FLOAT4 && stage == 0 &&
                   offset == 0) {
            fvf |= D3DFVF_XYZRHW, offset += 16, stage = 1;
        } else if (e->Usage == D3DDECLUSAGE_NORMAL && e->Type == D3DDECLTYPE_FLOAT3 && stage == 1) {
            fvf |= D3DFVF_NORMAL, offset += 12, stage = 2;
        } else if (e->Usage == D3DDECLUSAGE_COLOR && e->Type == D3DDECLTYPE_D3DCOLOR && e->UsageIndex == 0 &&
                   stage >= 1 && stage <= 2) {
            // Diffuse may follow the position or the normal. Specular may also follow diffuse.
            // Texture sets must come with UsageIndex 0, 1, 2, 3 in order, at most four.
            fvf |= D3DFVF_DIFFUSE, offset += 4, stage = 3;
        } else if (e->Usage == D3DDECLUSAGE_COLOR && e->Type == D3DDECLTYPE_D3DCOLOR && e->UsageIndex == 1 &&
                   stage >= 1 && stage <= 3) {
            fvf |= D3DFVF_SPECULAR, offset += 4, stage = 4;
        } else if (e->Usage == D3DDECLUSAGE_TEXCOORD && e->Type == D3DDECLTYPE_FLOAT2 && DWORD(e->UsageIndex) == sets &&
                   stage >= 1 && sets < 4) {
            ++sets, offset += 8, stage = 4;
        } else {
            return 0;
        }
    }
    // A declaration with no position has no equivalent format and is refused.
    if (!(fvf & D3DFVF_POSITION_MASK)) return 0;
    return fvf | sets << D3DFVF_TEXCOUNT_SHIFT;
}

// Number of vertices or indices a draw reads; e.g. 4 strip or fan triangles read 6, 4 list
// triangles read 12, and 3 line-strip segments read 4. Unknown types give 0, which Draw refuses.
UINT ElementCount(D3DPRIMITIVETYPE type, UINT primitives) {
    switch (type) {
    case D3DPT_POINTLIST: return primitives;
    case D3DPT_LINELIST: return primitives * 2;
    case D3DPT_LINESTRIP: return primitives + 1;
    case D3DPT_TRIANGLELIST: return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return primitives + 2;
    default: return 0;
    }
}

}  // namespace

IDirect3DDevice9::IDirect3DDevice9(std::shared_ptr<d3d9::DeviceCore> core, const D3DPRESENT_PARAMETERS& params,
                                   const D3DCAPS9& caps)
    : m_Core(std::move(core)), m_State(std::make_unique<d3d9::DeviceState>()), m_Params(params), m_Caps(caps) {
    // Everything that shares the core reaches this device's state through this pointer; the
    // destructor clears it.
    m_Core->state = m_State.get();
    ResetStates();
    // Registers the device under the window from the present parameters, so screenshot capture can
    // find it.
    d3d9::RegisterDeviceWindow(params.hDeviceWindow, this);
}

HRESULT IDirect3DVertexDeclaration9::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) const {
    // The count includes the end marker, and a non-null elements array must have room for that
    // many entries.
    if (!count) return D3DERR_INVALIDCALL;
    *count = static_cast<UINT>(m_Elements.size());
    if (elements) std::copy(m_Elements.begin(), m_Elements.end(), elements);
    return D3D_OK;
}

IDirect3DDevice9::~IDirect3DDevice9() {
    // Unregisters first, so a window capture no longer finds this device while it is being torn
    // down.
    d3d9::UnregisterDeviceWindow(this);
    if (m_State->declaration) m_State->declaration->Release();
    m_State->declaration = nullptr;
    if (m_Target) m_Target->Release();
    m_Target = nullptr;
    // Resources hold the shared core and may outlive the device; clearing the state and the
    // backend and setting alive to false tells them the device is gone.
    m_Core->state = nullptr;
    m_Core->backend.reset();
    m_Core->alive = false;
}

bool IDirect3DDevice9::IsNullDevice() const { return m_Core->backend->IsNull(); }

int IDirect3DDevice9::DefaultPoolResources() const { return m_Core->defaultPoolResources; }

void IDirect3DDevice9::ResetStates() {
    d3d9::DeviceState& s = *m_State;
    for (auto& t : s.textures) t = nullptr;
    s.stream = nullptr;
    s.indices = nullptr;
    s.program = nullptr;
    std::memset(s.renderStates, 0, sizeof(s.renderStates));
    DWORD* rs = s.renderStates;
    // Depth testing starts on only when the device was created with an automatic depth buffer.
    rs[D3DRS_ZENABLE] = m_Params.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_FOGEND] = FloatBits(1.0f);
    rs[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    rs[D3DRS_STENCILFAIL] = rs[D3DRS_STENCILZFAIL] = rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_LOCALVIEWER] = TRUE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_POINTSIZE] = rs[D3DRS_POINTSIZE_MIN] = rs[D3DRS_POINTSCALE_A] = FloatBits(1.0f);
    rs[D3DRS_POINTSIZE_MAX] = FloatBits(64.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_BLENDOP] = rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
    rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;

    for (int i = 0; i < d3d9::kStages; ++i) {
        DWORD* ts = s.stageStates[i];
        std::memset(ts, 0, sizeof(s.stageStates[i]));
        // Stage 0 modulates the texture with the current colour and takes the texture's alpha.
        // Later stages start disabled, so the stage 0 result passes through unchanged.
        ts[D3DTSS_COLOROP] = i == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ts[D3DTSS_ALPHAOP] = i == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ts[D3DTSS_COLORARG1] = ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_COLORARG2] = ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        ts[D3DTSS_COLORARG0] = ts[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        ts[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        // Each stage reads the texture coordinate set that has its own index.
        ts[D3DTSS_TEXCOORDINDEX] = static_cast<DWORD>(i);
        DWORD* ss = s.samplerStates[i];
        std::memset(ss, 0, sizeof(s.samplerStates[i]));
        ss[D3DSAMP_ADDRESSU] = ss[D3DSAMP_ADDRESSV] = ss[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_MAGFILTER] = ss[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        ss[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        ss[D3DSAMP_MAXANISOTROPY] = 1;
        Identity(s.textureTransforms[i]);
    }
    Identity(s.world);
    Identity(s.view);
    Identity(s.projection);
    s.lights.clear();
    std::memset(&s.material, 0, sizeof(s.material));
    // The viewport covers the whole back buffer, with depth from 0 to 1.
    s.viewport = {0, 0, m_Params.BackBufferWidth, m_Params.BackBufferHeight, 0.0f, 1.0f};
    s.fvf = 0;
    // The declaration is the only binding that holds a reference, so it is released here; texture,
    // stream and index bindings are simply dropped.
    if (s.declaration) s.declaration->Release();
    s.declaration = nullptr;
    s.streamOffset = s.streamStride = 0;
}

// Returns the level a test set through SimulateCooperativeLevel, or D3D_OK after creation and
// after a successful Reset.
HRESULT IDirect3DDevice9::TestCooperativeLevel() { return m_CooperativeLevel; }

HRESULT IDirect3DDevice9::Reset(D3DPRESENT_PARAMETERS* params) {
    // The counter rises before any check, so refused resets are counted too.
    ++m_Stats.resets;
    if (!params) return D3DERR_INVALIDCALL;
    // A lost device refuses to reset until its simulated level changes from DEVICELOST.
    if (m_CooperativeLevel == D3DERR_DEVICELOST) return D3DERR_DEVICELOST;
    // Like the original: every default-pool resource must be gone first.
    if (m_Core->defaultPoolResources > 0) return D3DERR_INVALIDCALL;
    // The simulated result applies only after the real preconditions have passed, and a failure
    // leaves the parameters and states as they were.
    if (FAILED(m_ResetResult)) return m_ResetResult;
    m_Params = *params;
    // A zero width or height becomes 1, and the adjusted values go back to the caller through
    // params.
    if (m_Params.BackBufferWidth == 0) m_Params.BackBufferWidth = 1;
    if (m_Params.BackBufferHeight == 0) m_Params.BackBufferHeight = 1;
    *params = m_Params;
    m_Core->backend->Resize(m_Params.BackBufferWidth, m_Params.BackBufferHeight);
    // States return to their defaults, and the viewport takes the new back-buffer size from
    // m_Params.
    ResetStates();
    // Success makes the device usable again and closes any scene left open.
    m_CooperativeLevel = D3D_OK;
    m_InScene = false;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::Present(const RECT*, const RECT*, HWND, const void*) {
    ++m_Stats.presents;
    // Any level other than D3D_OK, NOTRESET included, is reported as a lost device; the presents
    // counter has already counted the call.
    if (m_CooperativeLevel != D3D_OK) return D3DERR_DEVICELOST;
    // A present inside BeginScene and EndScene is refused.
    if (m_InScene) return D3DERR_INVALIDCALL;
    m_Core->backend->Present();
    return D3D_OK;
}

HRESULT IDirect3DDevice9::BeginScene() {
    if (m_InScene) return D3DERR_INVALIDCALL;
    m_InScene = true;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::EndScene() {
    if (!m_InScene) return D3DERR_INVALIDCALL;
    m_InScene = false;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::Clear(DWORD, const D3DRECT*, DWORD flags, D3DCOLOR color, float z, DWORD) {
    ++m_Stats.clears;
    // The rectangles and the stencil value are ignored; the backend gets only the flags, colour
    // and depth, together with the current state.
    m_Core->backend->Clear(*m_State, flags, color, z);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetDeviceCaps(D3DCAPS9* caps) const {
    if (!caps) return D3DERR_INVALIDCALL;
    *caps = m_Caps;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    ++m_Stats.renderStates;
    // Out-of-range states are counted, then refused.
    if (state >= d3d9::kRenderStates) return D3DERR_INVALIDCALL;
    m_State->renderStates[state] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) const {
    if (state >= d3d9::kRenderStates || !value) return D3DERR_INVALIDCALL;
    *value = m_State->renderStates[state];
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    ++m_Stats.stageStates;
    if (stage >= d3d9::kStages || type >= d3d9::kStageStates) return D3DERR_INVALIDCALL;
    m_State->stageStates[stage][type] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) const {
    if (stage >= d3d9::kStages || type >= d3d9::kStageStates || !value) return D3DERR_INVALIDCALL;
    *value = m_State->stageStates[stage][type];
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    ++m_Stats.samplerStates;
    if (sampler >= d3d9::kStages || type >= d3d9::kSamplerStates) return D3DERR_INVALIDCALL;
    m_State->samplerStates[sampler][type] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) const {
    if (sampler >= d3d9::kStages || type >= d3d9::kSamplerStates || !value) return D3DERR_INVALIDCALL;
    *value = m_State->samplerStates[sampler][type];
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
    ++m_Stats.textures;
    if (stage >= d3d9::kStages) return D3DERR_INVALIDCALL;
    // Bindings hold no reference; a resource unbinds itself when it goes.
    m_State->textures[stage] = texture;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) const {
    if (stage >= d3d9::kStages || !texture) return D3DERR_INVALIDCALL;
    *texture = m_State->textures[stage];
    // Getters AddRef what they return, so the caller must Release it.
    if (*texture) (*texture)->AddRef();
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) {
    ++m_Stats.transforms;
    if (!matrix) return D3DERR_INVALIDCALL;
    switch (type) {
    case D3DTS_WORLD: m_State->world = *matrix; return D3D_OK;
    case D3DTS_VIEW: m_State->view = *matrix; return D3D_OK;
    case D3DTS_PROJECTION: m_State->projection = *matrix; return D3D_OK;
    default:
        // Texture matrices run from D3DTS_TEXTURE0 up to D3DTS_TEXTURE0 + kStages - 1; any other
        // type is refused.
        if (type >= D3DTS_TEXTURE0 && type < D3DTS_TEXTURE0 + d3d9::kStages) {
            m_State->textureTransforms[type - D3DTS_TEXTURE0] = *matrix;
            return D3D_OK;
        }
        return D3DERR_INVALIDCALL;
    }
}

HRESULT IDirect3DDevice9::GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) const {
    if (!matrix) return D3DERR_INVALIDCALL;
    switch (type) {
    case D3DTS_WORLD: *matrix = m_State->world; return D3D_OK;
    case D3DTS_VIEW: *matrix = m_State->view; return D3D_OK;
    case D3DTS_PROJECTION: *matrix = m_State->projection; return D3D_OK;
    default:
        if (type >= D3DTS_TEXTURE0 && type < D3DTS_TEXTURE0 + d3d9::kStages) {
            *matrix = m_State->textureTransforms[type - D3DTS_TEXTURE0];
            return D3D_OK;
        }
        return D3DERR_INVALIDCALL;
    }
}

HRESULT IDirect3DDevice9::SetViewport(const D3DVIEWPORT9* viewport) {
    if (!viewport) return D3DERR_INVALIDCALL;
    // The bounds come from the bound render target when there is one, and from the back buffer
    // otherwise.
    UINT width = m_Params.BackBufferWidth, height = m_Params.BackBufferHeight;
    if (m_Target) {
        D3DSURFACE_DESC desc{};
        m_Target->GetDesc(&desc);
        width = desc.Width;
        height = desc.Height;
    }
    // The sums are taken in 64 bits so a large X or Y cannot wrap past the check; e.g. X=10 with
    // Width=1015 on a 1024-wide buffer gives 1025 > 1024 and is refused.
    if (static_cast<uint64_t>(viewport->X) + viewport->Width > width ||
        static_cast<uint64_t>(viewport->Y) + viewport->Height > height)
        return D3DERR_INVALIDCALL;
    m_State->viewport = *viewport;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetViewport(D3DVIEWPORT9* viewport) const {
    if (!viewport) return D3DERR_INVALIDCALL;
    *viewport = m_State->viewport;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetLight(DWORD index, const D3DLIGHT9* light) {
    ++m_Stats.lights;
    if (!light) return D3DERR_INVALIDCALL;
    // operator[] creates the slot for a new index. Its enabled flag keeps whatever value it had.
    auto& slot = m_State->lights[index];
    slot.light = *light;
    slot.set = true;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetLight(DWORD index, D3DLIGHT9* light) const {
    // Fails for any index that was never set or enabled.
    auto it = m_State->lights.find(index);
    if (!light || it == m_State->lights.end()) return D3DERR_INVALIDCALL;
    *light = it->second.light;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::LightEnable(DWORD index, BOOL enable) {
    ++m_Stats.lights;
    auto& slot = m_State->lights[index];
    if (!slot.set) {
        // An index never set gets the default light: white, pointing along +z.
        slot.light = D3DLIGHT9{};
        slot.light.Type = D3DLIGHT_DIRECTIONAL;
        slot.light.Diffuse = {1, 1, 1, 0};
        slot.light.Direction = {0, 0, 1};
        slot.set = true;
    }
    // Enabling keeps a light that was already set; only a fresh index gets the default light
    // above.
    slot.enabled = enable != FALSE;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetLightEnable(DWORD index, BOOL* enable) const {
    auto it = m_State->lights.find(index);
    if (!enable || it == m_State->lights.end()) return D3DERR_INVALIDCALL;
    *enable = it->second.enabled ? TRUE : FALSE;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetMaterial(const D3DMATERIAL9* material) {
    ++m_Stats.materials;
    if (!material) return D3DERR_INVALIDCALL;
    m_State->material = *material;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetMaterial(D3DMATERIAL9* material) const {
    if (!material) return D3DERR_INVALIDCALL;
    *material = m_State->material;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetFVF(DWORD fvf) {
    ++m_Stats.fvfs;
    m_State->fvf = fvf;
    // Setting a format drops the declaration and releases its reference, so GetVertexDeclaration
    // then returns null.
    if (m_State->declaration) m_State->declaration->Release();
    m_State->declaration = nullptr;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                                  IDirect3DVertexDeclaration9** out) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (!elements) return D3DERR_INVALIDCALL;
    // Elements that no vertex format can express are refused, so every declaration has a non-zero
    // equivalent format.
    const DWORD fvf = EquivalentFVF(elements);
    if (fvf == 0) return D3DERR_INVALIDCALL;
    // Copies through the end marker (end + 1), so GetDeclaration hands it back.
    const D3DVERTEXELEMENT9* end = elements;
    while (end->Stream != 0xFF) ++end;
    *out = new IDirect3DVertexDeclaration9(std::vector<D3DVERTEXELEMENT9>(elements, end + 1), fvf);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
    if (!declaration) return D3DERR_INVALIDCALL;
    // AddRef comes before Release, so binding the declaration that is already bound cannot drop
    // its count to 0 in between.
    declaration->AddRef();
    if (m_State->declaration) m_State->declaration->Release();
    m_State->declaration = declaration;
    // The format follows the declaration, and draws size their vertices from it.
    m_State->fvf = declaration->GetEquivalentFVF();
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) const {
    if (!declaration) return D3DERR_INVALIDCALL;
    *declaration = m_State->declaration;
    if (*declaration) (*declaration)->AddRef();
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetFVF(DWORD* fvf) const {
    if (!fvf) return D3DERR_INVALIDCALL;
    *fvf = m_State->fvf;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetVertexShader(IDirect3DVertexShader9* shader) {
    // Only the fixed-function pipeline exists here.
    return shader ? D3DERR_INVALIDCALL : D3D_OK;
}

HRESULT IDirect3DDevice9::SetSoftwareVertexProcessing(BOOL) { return D3D_OK; }

HRESULT IDirect3DDevice9::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
    // Only stream 0 exists, in line with MaxStreams of 1; the binding holds no reference to the
    // buffer.
    if (stream != 0) return D3DERR_INVALIDCALL;
    m_State->stream = buffer;
    m_State->streamOffset = offset;
    m_State->streamStride = stride;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset,
                                          UINT* stride) const {
    if (stream != 0 || !buffer || !offset || !stride) return D3DERR_INVALIDCALL;
    *buffer = m_State->stream;
    if (*buffer) (*buffer)->AddRef();
    *offset = m_State->streamOffset;
    *stride = m_State->streamStride;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetIndices(IDirect3DIndexBuffer9* buffer) {
    // Null unbinds. As with streams and textures, no reference is held.
    m_State->indices = buffer;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetIndices(IDirect3DIndexBuffer9** buffer) const {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = m_State->indices;
    if (*buffer) (*buffer)->AddRef();
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                             IDirect3DVertexBuffer9** out, void*) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (length == 0) return D3DERR_INVALIDCALL;
    // Fields in D3DVERTEXBUFFER_DESC order: format, type, usage, pool, size in bytes, vertex
    // format.
    D3DVERTEXBUFFER_DESC desc{D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf};
    *out = new IDirect3DVertexBuffer9(m_Core, desc);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DIndexBuffer9** out, void*) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    // Both 16-bit and 32-bit buffers can be created, but the draw calls accept only 16-bit
    // indices.
    if (length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) return D3DERR_INVALIDCALL;
    D3DINDEXBUFFER_DESC desc{format, D3DRTYPE_INDEXBUFFER, usage, pool, length};
    *out = new IDirect3DIndexBuffer9(m_Core, desc);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DTexture9** out, void*) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (width == 0 || height == 0 || width > m_Caps.MaxTextureWidth || height > m_Caps.MaxTextureHeight)
        return D3DERR_INVALIDCALL;
    // The same format rule as for cube and volume textures: compressed, or with a known pixel
    // size.
    if (!d3d9::IsCompressed(format) && d3d9::BytesPerPixel(format) == 0) return D3DERR_INVALIDCALL;
    *out = new IDirect3DTexture9(m_Core, width, height, levels, usage, format, pool);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::Draw(d3d9::DrawCall& call, UINT primitiveCount, size_t vertexBytes, UINT indexCount) {
    // The counter rises before the checks, so refused draws are counted too.
    ++m_Stats.draws;
    const UINT elements = ElementCount(call.type, primitiveCount);
    if (elements == 0 || primitiveCount == 0) return D3DERR_INVALIDCALL;
    const UINT vsize = VertexSize(m_State->fvf);
    if (vsize == 0 || call.stride < vsize) return D3DERR_INVALIDCALL;
    // Counts the vertices that fit whole in the bytes after vertex 0; the last one needs only
    // vsize bytes, not a full stride. E.g. 100 bytes with vsize 24 and stride 32 give
    // (100-24)/32+1 = 3.
    const size_t available = vertexBytes >= vsize ? (vertexBytes - vsize) / call.stride + 1 : 0;
    // Unindexed draws leave these at 0xFFFF and 0, and they are passed on that way.
    uint16_t minIndex = 0xFFFF, maxIndex = 0;
    if (call.indices) {
        // The draw reads exactly `elements` indices from the first one, and the highest must name
        // an available vertex.
        if (elements > indexCount) return D3DERR_INVALIDCALL;
        for (UINT i = 0; i < elements; ++i) {
            maxIndex = std::max(maxIndex, call.indices[i]);
            minIndex = std::min(minIndex, call.indices[i]);
        }
        if (static_cast<size_t>(maxIndex) >= available) return D3DERR_INVALIDCALL;
    } else if (elements > available) {
        return D3DERR_INVALIDCALL;
    }
    m_Stats.primitives += primitiveCount;
    // Indexed draws count their index range, e.g. indices 5 to 9 count 5 whatever the number of
    // indices; plain draws count their elements.
    m_Stats.vertices += call.indices ? UINT(maxIndex - minIndex + 1) : elements;
    if (m_Recording)
        m_Recorded.push_back({call.type, primitiveCount,
                              call.indices ? std::vector<uint16_t>(call.indices, call.indices + elements)
                                           : std::vector<uint16_t>(),
                              m_State->world, m_State->renderStates[D3DRS_ZENABLE]});
    // The backend and Capture receive the element count and the index range worked out here.
    call.elementCount = elements;
    call.minIndex = minIndex;
    call.maxIndex = maxIndex;
    // Capture sees only draws that passed every check, and runs before the backend draws.
    if (m_Capturing) Capture(call, elements);
    m_Core->backend->Draw(*m_State, call);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    const d3d9::DeviceState& s = *m_State;
    // No stream bound, or a stream buffer still locked, means the draw is refused.
    if (!s.stream || s.stream->IsLocked()) return D3DERR_INVALIDCALL;
    const auto& bytes = s.stream->Bytes();
    // Byte offset of startVertex. A base equal to the size leaves 0 bytes, which Draw refuses
    // because no vertex is available.
    const size_t base = s.streamOffset + static_cast<size_t>(startVertex) * s.streamStride;
    if (base > bytes.size()) return D3DERR_INVALIDCALL;
    d3d9::DrawCall call;
    call.type = type;
    call.vertices = bytes.data() + base;
    call.stride = s.streamStride;
    call.vertexBuffer = s.stream;
    call.streamOffset = s.streamOffset;
    call.firstVertex = startVertex;
    return Draw(call, primitiveCount, bytes.size() - base, 0);
}

HRESULT IDirect3DDevice9::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT, UINT, UINT startIndex,
                                               UINT primitiveCount) {
    const d3d9::DeviceState& s = *m_State;
    if (!s.stream || !s.indices || s.stream->IsLocked() || s.indices->IsLocked()) return D3DERR_INVALIDCALL;
    D3DINDEXBUFFER_DESC desc;
    s.indices->GetDesc(&desc);
    // The minIndex and numVertices arguments are ignored, since Draw finds the range from the
    // indices themselves. Only 16-bit index buffers and non-negative base vertices are accepted.
    if (desc.Format != D3DFMT_INDEX16 || baseVertex < 0) return D3DERR_INVALIDCALL;
    const auto& ib = s.indices->Bytes();
    const size_t indexCount = ib.size() / 2;
    if (startIndex > indexCount) return D3DERR_INVALIDCALL;
    const auto& vb = s.stream->Bytes();
    const size_t base = s.streamOffset + static_cast<size_t>(baseVertex) * s.streamStride;
    if (base > vb.size()) return D3DERR_INVALIDCALL;
    d3d9::DrawCall call;
    call.type = type;
    call.vertices = vb.data() + base;
    call.stride = s.streamStride;
    call.indices = reinterpret_cast<const uint16_t*>(ib.data()) + startIndex;
    call.vertexBuffer = s.stream;
    call.streamOffset = s.streamOffset;
    call.firstVertex = static_cast<UINT>(baseVertex);
    call.indexBuffer = s.indices;
    call.startIndex = startIndex;
    // Draw's bound on indices is what remains of the buffer after startIndex.
    return Draw(call, primitiveCount, vb.size() - base, static_cast<UINT>(indexCount - startIndex));
}

HRESULT IDirect3DDevice9::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                          UINT stride) {
    if (!vertices) return D3DERR_INVALIDCALL;
    d3d9::DrawCall call;
    call.type = type;
    call.vertices = static_cast<const uint8_t*>(vertices);
    call.stride = stride;
    // The caller's memory is taken to hold exactly the vertices the draw reads, at the given
    // stride; e.g. 2 list triangles read 6*stride bytes.
    return Draw(call, primitiveCount, static_cast<size_t>(ElementCount(type, primitiveCount)) * stride, 0);
}

HRESULT IDirect3DDevice9::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices,
                                                 UINT primitiveCount, const void* indices, D3DFORMAT format,
                                                 const void* vertices, UINT stride) {
    if (!indices || !vertices || format != D3DFMT_INDEX16) return D3DERR_INVALIDCALL;
    d3d9::DrawCall call;
    call.type = type;
    call.vertices = static_cast<const uint8_t*>(vertices);
    call.stride = stride;
    call.indices = static_cast<const uint16_t*>(indices);
    // The vertex bytes run up to minIndex+numVertices. The index count passed is exactly what the
    // draw reads, so the highest index is what bounds the access.
    return Draw(call, primitiveCount, static_cast<size_t>(minIndex + numVertices) * stride,
                ElementCount(type, primitiveCount));
}

void IDirect3DDevice9::CaptureTriangles(bool on) {
    // Turning capture off keeps the collected set for timing; turning it on clears it and starts a
    // new one.
    m_Capturing = on;
    if (on) {
        m_CapturedVertices.clear();
        m_CapturedIndices.clear();
        m_CapturedLargestDraw = 0;
    }
}

void IDirect3DDevice9::Capture(const d3d9::DrawCall& call, UINT elements) {
    const DWORD fvf = m_State->fvf;
    // Pretransformed XYZRHW vertices are screen-space and are left out, and so are points and
    // lines.
    if ((fvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZ) return;
    if (call.type != D3DPT_TRIANGLELIST && call.type != D3DPT_TRIANGLESTRIP && call.type != D3DPT_TRIANGLEFAN) return;
    // Unindexed draws copy vertices 0 to elements-1; indexed draws copy only the range from
    // minIndex to maxIndex.
    UINT first = 0, last = elements - 1;
    if (call.indices) first = call.minIndex, last = call.maxIndex;
    // Where the normal and the first texture coordinates lie in a vertex.
    const UINT normalOffset = 12;
    // Texture coordinates follow the 12-byte position and whichever of normal, point size, diffuse
    // and specular the format has, in that order.
    UINT uvOffset = 12;
    if (fvf & D3DFVF_NORMAL) uvOffset += 12;
    if (fvf & D3DFVF_PSIZE) uvOffset += 4;
    if (fvf & D3DFVF_DIFFUSE) uvOffset += 4;
    if (fvf & D3DFVF_SPECULAR) uvOffset += 4;
    const bool hasUv = (fvf & D3DFVF_TEXCOUNT_MASK) != 0;
    // Eye space: the view of each draw goes with its triangles, the largest
    // draw's projection with the whole set.
    const D3DMATRIX& world = m_State->world;
    const D3DMATRIX& view = m_State->view;
    D3DMATRIX w;
    // w = world*view in row-vector form, so a point p maps to p*w, as the position lines below
    // compute.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            w.m[r][c] = world.m[r][0] * view.m[0][c] + world.m[r][1] * view.m[1][c] + world.m[r][2] * view.m[2][c] +
                        world.m[r][3] * view.m[3][c];
    // A list has elements/3 triangles; a strip or fan has elements-2.
    const UINT triangles = call.type == D3DPT_TRIANGLELIST ? elements / 3 : elements - 2;
    // The draw with the most triangles supplies the projection, and on a tie the earlier draw
    // keeps it.
    if (triangles > m_CapturedLargestDraw) {
        m_CapturedLargestDraw = triangles;
        m_CapturedProjection = m_State->projection;
    }
    const uint32_t base = static_cast<uint32_t>(m_CapturedVertices.size());
    for (UINT i = first; i <= last; ++i) {
        const uint8_t* bytes = call.vertices + static_cast<size_t>(i) * call.stride;
        // A vertex with no normal gets +y, and one with no texture coordinates gets (0,0).
        float p[3], n[3] = {0.0f, 1.0f, 0.0f}, uv[2] = {0.0f, 0.0f};
        std::memcpy(p, bytes, sizeof(p));
        if (fvf & D3DFVF_NORMAL) std::memcpy(n, bytes + normalOffset, sizeof(n));
        if (hasUv) std::memcpy(uv, bytes + uvOffset, sizeof(uv));
        d3d9::PlainVertex v;
        v.x = p[0] * w._11 + p[1] * w._21 + p[2] * w._31 + w._41;
        v.y = p[0] * w._12 + p[1] * w._22 + p[2] * w._32 + w._42;
        v.z = p[0] * w._13 + p[1] * w._23 + p[2] * w._33 + w._43;
        // Normals are transformed by the upper 3x3 of w only, with no translation.
        v.nx = n[0] * w._11 + n[1] * w._21 + n[2] * w._31;
        v.ny = n[0] * w._12 + n[1] * w._22 + n[2] * w._32;
        v.nz = n[0] * w._13 + n[1] * w._23 + n[2] * w._33;
        v.u = uv[0];
        v.v = uv[1];
        m_CapturedVertices.push_back(v);
    }
    // Maps element k of the draw to a captured vertex. Indexed draws subtract first because only
    // first..last were copied; e.g. indices 5,6,7 with first 5 map to base+0, base+1, base+2.
    auto at = [&](UINT k) { return base + (call.indices ? call.indices[k] - first : k); };
    // Strip triangle 1 uses elements 2,1,3 and triangle 2 uses 2,3,4; fan triangle t uses 0, t+1,
    // t+2.
    for (UINT t = 0; t < triangles; ++t) {
        UINT a, b, c;
        if (call.type == D3DPT_TRIANGLELIST) a = 3 * t, b = 3 * t + 1, c = 3 * t + 2;
        else if (call.type == D3DPT_TRIANGLEFAN) a = 0, b = t + 1, c = t + 2;
        else if (t % 2 == 0) a = t, b = t + 1, c = t + 2;
        else a = t + 1, b = t, c = t + 2;  // a strip's odd triangles turn the other way
        m_CapturedIndices.insert(m_CapturedIndices.end(), {at(a), at(b), at(c)});
    }
}

double IDirect3DDevice9::TimeCapturedTriangles(int frames) {
    // Works on a copy, so the device's own state and projection are left untouched.
    d3d9::DeviceState state = *m_State;
    state.projection = m_CapturedProjection;
    return m_Core->backend->TimeStaticDraw(state, m_CapturedVertices, m_CapturedIndices, frames);
}

bool IDirect3DDevice9::ReadPixels(int x, int y, int width, int height, std::vector<uint32_t>& argb) {
    // Refuses empty sizes and negative origins; the backend answers the rest, including rectangles
    // that run off the buffer.
    if (width <= 0 || height <= 0 || x < 0 || y < 0) return false;
    return m_Core->backend->ReadPixels(x, y, width, height, argb);
}
