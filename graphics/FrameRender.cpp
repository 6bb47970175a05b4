// The frame: the registry of top-level objects, drawing them in render
// order, the cached state setters and the passes around a device reset.
#include "graphics/Buffers.h"
#include "graphics/BufferAllocator.h"
#include "graphics/DecalManager.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Font.h"
#include "graphics/ResourceCache.h"
#include "graphics/TexRenderer.h"
#include "world/3DObject.h"

#include <algorithm>
#include <vector>

namespace {

// Holds the top-level objects in registration order, each with one reference taken by
// AddTopLevelObject; the static is built on the first call, so a registration made before any
// other use still finds it.
std::vector<zu3DObject*>& Registry() {
    static std::vector<zu3DObject*> registry;
    return registry;
}

// Sizes of the state mirrors below. A render state at 209 or above, a stage past 3, a stage type
// at 32 or above, or a sampler type at 13 or above bypasses the mirror and always goes to the
// device.
constexpr DWORD kCachedRenderStates = 209;
constexpr DWORD kCachedStages = 4;
constexpr DWORD kCachedStageTypes = 32;
constexpr DWORD kCachedSamplerTypes = 13;

// Each entry is the last value asked for on that state. ResetStateCache fills them with assumed
// defaults without touching the device, so a later set to the same value sends nothing.
DWORD g_RenderStates[kCachedRenderStates];
DWORD g_StageStates[kCachedStages][kCachedStageTypes];
DWORD g_SamplerStates[kCachedSamplerTypes];
IDirect3DBaseTexture9* g_LastTexture = nullptr;

}  // namespace

// Called from the constructor and from InvalidateDeviceObjects, because a D3D9 reset returns the
// device to its default states and the mirrors must agree with them again.
void zuGraphicsManager::ResetStateCache() {
    for (auto& v : g_RenderStates) v = 0;
    DWORD* rs = g_RenderStates;
    rs[D3DRS_ZENABLE] = 1;
    rs[D3DRS_FILLMODE] = 3;
    rs[D3DRS_SHADEMODE] = 2;
    rs[D3DRS_ZWRITEENABLE] = 1;
    rs[D3DRS_LASTPIXEL] = 1;
    rs[D3DRS_SRCBLEND] = 2;
    rs[D3DRS_DESTBLEND] = 1;
    rs[D3DRS_CULLMODE] = 3;
    rs[D3DRS_ZFUNC] = 4;
    rs[D3DRS_ALPHAFUNC] = 8;
    rs[D3DRS_STENCILFAIL] = 1;
    rs[D3DRS_STENCILFUNC] = 8;
    rs[D3DRS_STENCILMASK] = rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    rs[D3DRS_CLIPPING] = 1;
    rs[D3DRS_LIGHTING] = 1;
    rs[D3DRS_COLORVERTEX] = 1;
    rs[D3DRS_LOCALVIEWER] = 1;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = 1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = 2;
    rs[D3DRS_AMBIENTMATERIALSOURCE] = 2;
    rs[D3DRS_POINTSIZE] = rs[D3DRS_POINTSIZE_MIN] = rs[D3DRS_POINTSCALE_A] = 1;
    rs[D3DRS_MULTISAMPLEANTIALIAS] = 1;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
    rs[D3DRS_BLENDOP] = 1;
    // Stage 0 multiplies texture by current colour and takes alpha from the texture; stages 1 to 3
    // start disabled; each stage reads the texture coordinate set with its own number.
    for (DWORD s = 0; s < kCachedStages; ++s) {
        DWORD* ts = g_StageStates[s];
        for (DWORD t = 0; t < kCachedStageTypes; ++t) ts[t] = 0;
        ts[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ts[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ts[D3DTSS_COLORARG1] = ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_COLORARG2] = ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        ts[D3DTSS_TEXCOORDINDEX] = s;
        ts[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    }
    // Only sampler 0 is mirrored; SetSamplerState sends any other sampler straight to the device.
    for (auto& v : g_SamplerStates) v = 0;
    g_SamplerStates[D3DSAMP_ADDRESSU] = g_SamplerStates[D3DSAMP_ADDRESSV] = g_SamplerStates[D3DSAMP_ADDRESSW] = 1;
    g_SamplerStates[D3DSAMP_MAGFILTER] = g_SamplerStates[D3DSAMP_MINFILTER] = 1;
    g_SamplerStates[D3DSAMP_MAXANISOTROPY] = 1;
}

// Example: right after ResetStateCache, setting D3DRS_ZWRITEENABLE to 1 makes no device call and
// returns true, while setting it to 0 updates the mirror and reaches the device.
bool zuGraphicsManager::SetRenderState(DWORD state, DWORD value) {
    if (state < kCachedRenderStates) {
        if (g_RenderStates[state] == value) return true;
        g_RenderStates[state] = value;
    }
    if (!s_Device) return false;
    return SUCCEEDED(s_Device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), value));
}

// Same compare-then-send scheme as SetRenderState, mirrored for stages 0 to 3 and types below 32.
bool zuGraphicsManager::SetTextureStageState(DWORD stage, DWORD type, DWORD value) {
    if (stage < kCachedStages && type < kCachedStageTypes) {
        if (g_StageStates[stage][type] == value) return true;
        g_StageStates[stage][type] = value;
    }
    if (!s_Device) return false;
    return SUCCEEDED(s_Device->SetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(type), value));
}

bool zuGraphicsManager::SetSamplerState(DWORD sampler, DWORD type, DWORD value) {
    if (sampler == 0 && type < kCachedSamplerTypes) {
        if (g_SamplerStates[type] == value) return true;
        g_SamplerStates[type] = value;
    }
    if (!s_Device) return false;
    return SUCCEEDED(s_Device->SetSamplerState(sampler, static_cast<D3DSAMPLERSTATETYPE>(type), value));
}

// Returns true without a device call while the same pointer is passed again, null included.
bool zuGraphicsManager::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
    if (texture == g_LastTexture) return true;
    g_LastTexture = texture;
    if (!s_Device) return false;
    return SUCCEEDED(s_Device->SetTexture(stage, texture));
}

// Clears the vertex shader first so the fixed-function pipeline draws with the given FVF; neither
// call goes through a mirror.
bool zuGraphicsManager::SetFVF(DWORD fvf) {
    if (!s_Device) return false;
    s_Device->SetVertexShader(nullptr);
    return SUCCEEDED(s_Device->SetFVF(fvf));
}

// A null object is ignored and duplicates are not checked, so adding an object twice lists it
// twice and takes two references. atFront inserts at index 0, which draws it before others of
// equal render order because Render sorts stably. The whole tree's device objects are created on
// adding.
void zuGraphicsManager::AddTopLevelObject(zu3DObject* object, bool atFront) {
    if (!object) return;
    auto& reg = Registry();
    if (atFront) reg.insert(reg.begin(), object);
    else reg.push_back(object);
    object->AddRef();
    object->InitDeviceObjectsTree();
}

// An object with a parent is handed to the parent's RemoveChildAndRelease and true is returned
// without searching the registry; otherwise only the first registry entry for it is erased and the
// registry's reference released, and false means it was not listed.
bool zuGraphicsManager::RemoveTopLevelObject(zu3DObject* object) {
    if (!object) return false;
    if (zu3DObject* parent = object->GetParent()) {
        parent->RemoveChildAndRelease(object);
        return true;
    }
    auto& reg = Registry();
    auto it = std::find(reg.begin(), reg.end(), object);
    if (it == reg.end()) return false;
    reg.erase(it);
    object->Release();
    return true;
}

// Like RemoveTopLevelObject but with no Release: the reference taken by AddTopLevelObject is not
// given back here, so the caller holds it from now on.
bool zuGraphicsManager::DetachTopLevelObject(zu3DObject* object) {
    if (!object) return false;
    if (zu3DObject* parent = object->GetParent()) {
        parent->RemoveChild(object);
        return true;
    }
    auto& reg = Registry();
    auto it = std::find(reg.begin(), reg.end(), object);
    if (it == reg.end()) return false;
    reg.erase(it);
    return true;
}

void zuGraphicsManager::Update(float seconds) {
    // Walk a copy, so objects added or removed by an update take part from
    // the next frame on and no update runs on a released object.
    std::vector<zu3DObject*> objects = Registry();
    // Every reference is taken before the first update runs, so even an object released by the
    // first object's update survives to the end of the loop.
    for (zu3DObject* o : objects) o->AddRef();
    for (zu3DObject* o : objects) o->Update(seconds);
    for (zu3DObject* o : objects) o->Release();
}

// Returns 0 without drawing when there is no device or while the device stays lost; otherwise
// returns the result of Present.
HRESULT zuGraphicsManager::Render(bool drawDebugLines, bool offScreen) {
    if (!s_Device) return 0;
    // The flag is set only when Present reports a lost device. While the device is still lost the
    // frame is skipped, and Sleep(0) yields the rest of the time slice.
    if (m_PresentLostFlag) {
        HRESULT level = s_Device->TestCooperativeLevel();
        if (level == D3DERR_DEVICELOST) {
            Sleep(0);
            return 0;
        }
        if (level == D3DERR_DEVICENOTRESET) {
            InvalidateDeviceObjects();
            // The flag clears only after a successful reset, so a failed reset is tried again on
            // the next frame.
            if (SUCCEEDED(s_Device->Reset(&m_PresentParams))) m_PresentLostFlag = false;
            RestoreDeviceObjects();
        }
    }
    // Clears colour to s_ClearColor and depth to 1.0, the far end of the depth range. Off-screen
    // rendering skips BeginScene and EndScene but still clears and presents.
    s_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, s_ClearColor, 1.0f, 0);
    if (!offScreen) s_Device->BeginScene();
    BuildFrustum();
    SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    ApplyLights();
    s_Triangles = 0;
    s_TransparentTriangles = 0;
    // Stable sort by ascending render order: orders 2, 0, 2 become 0, 2, 2 with the two 2s kept in
    // registry order.
    std::vector<zu3DObject*> objects = Registry();
    std::stable_sort(objects.begin(), objects.end(),
                     [](const zu3DObject* a, const zu3DObject* b) { return a->GetRenderOrder() < b->GetRenderOrder(); });
    DecalManager* decals = DecalManager::GetInstance();
    // Decals are cleared before any object draws and rendered after all of them; the transparent
    // queue is flushed after that, so it lands over everything opaque.
    if (decals) decals->Clear();
    // The copy holds references: an object removed while the frame is drawn
    // (by another object's drawing) is still drawn this frame, then freed.
    for (zu3DObject* o : objects) o->AddRef();
    for (zu3DObject* o : objects) o->Render(offScreen ? 1 : 0);
    for (zu3DObject* o : objects) o->Release();
    if (decals) decals->Render();
    FlushTransparentQueue();
    if (drawDebugLines && debugDrawEnabled) DrawDebugLines();
    if (!offScreen) s_Device->EndScene();
    HRESULT hr = s_Device->Present(nullptr, nullptr, nullptr, nullptr);
    // Only a lost device is remembered; the next Render tests the cooperative level before
    // drawing.
    if (hr == D3DERR_DEVICELOST) m_PresentLostFlag = true;
    m_FrameChanged = false;
    return hr;
}

// Releases everything tied to the device before Reset: fonts, the debug and dynamic buffers
// (nulled so CreateDynamicBuffers rebuilds them), the TexRenderer, effects, each object tree, and
// the vertex and index pools whose buffers live in D3DPOOL_DEFAULT. Pools in other memory pools
// survive.
void zuGraphicsManager::InvalidateDeviceObjects() {
    for (auto& entry : GetResourceCaches().fonts)
        if (entry.second) entry.second->InvalidateDeviceObjects();
    delete m_DebugLineVB;
    m_DebugLineVB = nullptr;
    for (auto& ib : m_DynamicIB) {
        delete ib;
        ib = nullptr;
    }
    for (auto& vb : m_DynamicVB) {
        delete vb;
        vb = nullptr;
    }
    if (TexRenderer* renderer = TexRenderer::GetInstance()) renderer->InvalidateDeviceObjects();
    InvalidateEffects();
    ResetStateCache();
    // The device forgets its textures in a reset: so must the cache, or the
    // first texture set afterwards would be skipped.
    g_LastTexture = nullptr;
    for (zu3DObject* o : Registry()) o->InvalidateDeviceObjectsTree();
    for (auto* pools : {&m_VertexPools, &m_IndexPools}) {
        for (auto it = pools->begin(); it != pools->end();) {
            if (it->second->GetBuffer()->GetPool() == D3DPOOL_DEFAULT) {
                delete it->second;
                // erase returns the following element, so the loop neither skips nor revisits one.
                it = pools->erase(it);
            } else {
                ++it;
            }
        }
    }
}

void zuGraphicsManager::RestoreDeviceObjects() {
    for (auto& entry : GetResourceCaches().fonts)
        if (entry.second) entry.second->RestoreDeviceObjects();
    // Before the objects: those that rebuild themselves ask the cache for
    // their effects again.
    RestoreEffects();
    for (zu3DObject* o : Registry()) o->RestoreDeviceObjectsTree();
    // Re-applies the fixed render states and projection and recreates the dynamic buffers deleted
    // by InvalidateDeviceObjects.
    InitDeviceLimits();
}

void zuGraphicsManager::ReleaseAllObjects() {
    std::vector<zu3DObject*> objects;
    // The registry is empty before any Release runs, so a RemoveTopLevelObject called during a
    // release finds nothing and no object is released twice.
    objects.swap(Registry());
    for (zu3DObject* o : objects) o->Release();
}

void zuGraphicsManager::ReleaseDynamicBuffers() {
    // Releases all top-level objects too, then deletes the dynamic buffers and nulls their slots.
    ReleaseAllObjects();
    for (auto& ib : m_DynamicIB) {
        delete ib;
        ib = nullptr;
    }
    for (auto& vb : m_DynamicVB) {
        delete vb;
        vb = nullptr;
    }
}
