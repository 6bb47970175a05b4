// The Direct3D interface: adapters, modes, format checks and device creation.
#include "platform/d3d9/D3D9Config.h"
#include "platform/d3d9/DeviceInternal.h"
#include "platform/win32/Win32Internal.h"

#include <algorithm>
#include <cstring>

// Returns the count left after the decrement; at zero the object deletes itself, so the caller
// must not touch it again.
ULONG D3DUnknown::Release() {
    ULONG left = --m_Refs;
    if (left == 0) delete this;
    return left;
}

// Yields null when the caller's SDK version differs or the configuration says interface creation
// fails; otherwise each call makes a fresh interface object.
IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION || d3d9::Config().createInterfaceFails) return nullptr;
    return new IDirect3D9();
}

namespace {

bool Contains(const std::vector<D3DFORMAT>& list, D3DFORMAT f) {
    return std::find(list.begin(), list.end(), f) != list.end();
}

// The back-buffer formats that go with a display format.
bool BackBufferMatches(D3DFORMAT display, D3DFORMAT back) {
    // Accepts an exact match, or the alpha form of an X display format: an X8R8G8B8 display takes
    // an A8R8G8B8 back buffer, but an A8R8G8B8 display does not take X8R8G8B8.
    if (back == display) return true;
    return (display == D3DFMT_X8R8G8B8 && back == D3DFMT_A8R8G8B8) ||
           (display == D3DFMT_X1R5G5B5 && back == D3DFMT_A1R5G5B5);
}

}  // namespace

UINT IDirect3D9::GetAdapterCount() const { return d3d9::Config().adapterCount; }

HRESULT IDirect3D9::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* id) const {
    if (adapter >= GetAdapterCount() || !id) return D3DERR_INVALIDCALL;
    std::memset(id, 0, sizeof(*id));
    std::strcpy(id->Driver, "opengl");
    std::strcpy(id->Description, "OpenGL fixed-function device");
    std::strcpy(id->DeviceName, "\\\\.\\DISPLAY1");
    return D3D_OK;
}

// Counts only the configured modes in the asked format; an out-of-range adapter gives 0 rather
// than an error.
UINT IDirect3D9::GetAdapterModeCount(UINT adapter, D3DFORMAT format) const {
    if (adapter >= GetAdapterCount()) return 0;
    UINT n = 0;
    for (auto& m : d3d9::Config().modes)
        if (m.Format == format) ++n;
    return n;
}

HRESULT IDirect3D9::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) const {
    if (adapter >= GetAdapterCount() || !out) return D3DERR_INVALIDCALL;
    UINT n = 0;
    for (auto& m : d3d9::Config().modes) {
        if (m.Format != format) continue;
        // The mode index counts matching modes only: with modes [X, Y, X] by format, asking for
        // format X and mode 1 returns the third entry; an index past the last match falls through
        // to D3DERR_INVALIDCALL.
        if (n++ == mode) {
            *out = m;
            return D3D_OK;
        }
    }
    return D3DERR_INVALIDCALL;
}

HRESULT IDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) const {
    if (adapter >= GetAdapterCount() || !mode) return D3DERR_INVALIDCALL;
    *mode = d3d9::Config().desktop;
    return D3D_OK;
}

HRESULT IDirect3D9::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT display, D3DFORMAT back,
                                    BOOL windowed) const {
    if (adapter >= GetAdapterCount() || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    // Windowed checks skip the display-format list and test only the display/back-buffer pairing.
    if (windowed) return BackBufferMatches(display, back) ? D3D_OK : D3DERR_NOTAVAILABLE;
    if (!Contains(d3d9::Config().displayFormats, display)) return D3DERR_NOTAVAILABLE;
    return BackBufferMatches(display, back) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT, DWORD usage, D3DRESOURCETYPE,
                                      D3DFORMAT check) const {
    if (adapter >= GetAdapterCount() || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    const auto& c = d3d9::Config();
    // Depth-stencil usage is checked against the depth list; any other usage goes to the texture
    // list, whatever the resource type or adapter format.
    if (usage & D3DUSAGE_DEPTHSTENCIL) return Contains(c.depthFormats, check) ? D3D_OK : D3DERR_NOTAVAILABLE;
    return Contains(c.textureFormats, check) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D9::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT, D3DFORMAT,
                                           D3DFORMAT depth) const {
    if (adapter >= GetAdapterCount() || type != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    return Contains(d3d9::Config().depthFormats, depth) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) const {
    if (adapter >= GetAdapterCount() || type != D3DDEVTYPE_HAL || !caps) return D3DERR_INVALIDCALL;
    *caps = d3d9::Config().caps;
    // The configured caps are copied whole, so only the ordinal reflects the adapter asked for.
    caps->AdapterOrdinal = adapter;
    return D3D_OK;
}

HRESULT IDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD,
                                 D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) {
    if (!device) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (adapter >= GetAdapterCount() || type != D3DDEVTYPE_HAL || !params) return D3DERR_INVALIDCALL;
    const auto& config = d3d9::Config();
    if (FAILED(config.createDeviceResult)) return config.createDeviceResult;

    // Defaults are filled in on a copy and then written back, so the caller sees the size and
    // format actually used.
    D3DPRESENT_PARAMETERS pp = *params;
    if (!pp.hDeviceWindow) pp.hDeviceWindow = focusWindow;
    RECT client{};
    // A zero size is taken from the device window's client area; if that call fails or the area is
    // empty, the next lines fall back to 1, so an 800x0 client area gives 800x1.
    if ((pp.BackBufferWidth == 0 || pp.BackBufferHeight == 0) && GetClientRect(pp.hDeviceWindow, &client)) {
        if (pp.BackBufferWidth == 0) pp.BackBufferWidth = static_cast<UINT>(client.right - client.left);
        if (pp.BackBufferHeight == 0) pp.BackBufferHeight = static_cast<UINT>(client.bottom - client.top);
    }
    if (pp.BackBufferWidth == 0) pp.BackBufferWidth = 1;
    if (pp.BackBufferHeight == 0) pp.BackBufferHeight = 1;
    if (pp.BackBufferFormat == D3DFMT_UNKNOWN) pp.BackBufferFormat = config.desktop.Format;
    *params = pp;

    auto core = std::make_shared<d3d9::DeviceCore>();
    // The GL backend is tried only when the window maps to an SDL window and the null backend
    // isn't forced; a failed GL context also falls back to the null backend.
    SDL_Window* window = config.forceNullBackend ? nullptr : win32::GetSDLWindow(pp.hDeviceWindow);
    if (window) core->backend = d3d9::CreateGLBackend(window, pp.BackBufferWidth, pp.BackBufferHeight);
    if (!core->backend) core->backend = d3d9::CreateNullBackend();
    D3DCAPS9 caps = config.caps;
    caps.AdapterOrdinal = adapter;
    // The GL backend runs the effects' GLSL passes: shader model 2 paths.
    if (!core->backend->IsNull()) {
        // std::max raises the shader versions to 2.0 at least but keeps any higher configured
        // version.
        caps.VertexShaderVersion = std::max<DWORD>(caps.VertexShaderVersion, D3DVS_VERSION(2, 0));
        caps.PixelShaderVersion = std::max<DWORD>(caps.PixelShaderVersion, D3DPS_VERSION(2, 0));
    }
    *device = new IDirect3DDevice9(core, pp, caps);
    return D3D_OK;
}
