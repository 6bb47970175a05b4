// Construction, start-up and shut-down of the graphics manager; its adapter,
// device and display-mode tables; device loss and reset; format queries.
#include "graphics/GraphicsManager.h"
#include "graphics/TextureDispenser.h"

#include "models/ModelManager.h"

#include "framework/Event.h"
#include "graphics/Buffers.h"
#include "graphics/BufferAllocator.h"
#include "graphics/Light.h"
#include "graphics/TexRenderer.h"
#include "platform/win32/WindowStyle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Shared by all instances; s_Device stays null until CreateDevice succeeds, and methods that need
// it check for null first.
IDirect3D9* zuGraphicsManager::s_D3D = nullptr;
IDirect3DDevice9* zuGraphicsManager::s_Device = nullptr;
D3DFORMAT zuGraphicsManager::s_FullScreenFormat = D3DFMT_UNKNOWN;
D3DFORMAT zuGraphicsManager::s_BackBufferFormat = D3DFMT_UNKNOWN;
// The colour Render clears the back buffer to each frame.
D3DCOLOR zuGraphicsManager::s_ClearColor = D3DCOLOR_ARGB(255, 51, 51, 51);
int zuGraphicsManager::s_Triangles = 0;
int zuGraphicsManager::s_TransparentTriangles = 0;
uint16_t zuGraphicsManager::s_NextVertexPoolId = 0;
uint16_t zuGraphicsManager::s_NextIndexPoolId = 0;

// Used as the view at device creation and as the world matrix in ProjectPoint and UnprojectPoint.
const D3DXMATRIX g_IdentityMatrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);

namespace {
// Table limits: adapters recorded, device records per adapter, distinct modes collected per
// adapter, and mode records per device.
constexpr UINT kMaxAdapters = 10;
constexpr UINT kMaxDevices = 5;
constexpr UINT kMaxModesPerAdapter = 100;
constexpr UINT kMaxModesPerDevice = 150;
}  // namespace

// The state mirrors are filled before any device exists. The tables hold sine and cosine at i
// times pi/8 for i = 0 to 16, so both ends of a full turn are present: m_Sin[4] is 1 and m_Cos[8]
// is -1.
zuGraphicsManager::zuGraphicsManager() : m_Adapters(new zuAdapterRecord[kMaxAdapters]) {
    ResetStateCache();
    m_Sin = new float[17];
    m_Cos = new float[17];
    for (int i = 0; i <= 16; ++i) {
        m_Sin[i] = std::sin(i * D3DX_PI / 8);
        m_Cos[i] = std::cos(i * D3DX_PI / 8);
    }
}

zuGraphicsManager::~zuGraphicsManager() {
    // Kept geometry gives its allocations back while the pools and caches
    // still exist.
    m_KeptGeometry.clear();
    delete[] m_Sin;
    delete[] m_Cos;
    m_Sin = m_Cos = nullptr;
    delete m_DebugLineVB;
    m_DebugLineVB = nullptr;
    ClearDebugLines();
    ClearEffectCache();
    if (TexRenderer* renderer = TexRenderer::GetInstance()) renderer->Release();
    // Objects go before the models and pools they may draw from; ReleaseDynamicBuffers calls
    // ReleaseAllObjects again and finds the registry already empty.
    ReleaseAllObjects();
    // Models give their pooled geometry back while the pools still exist.
    if (zuModelManager* models = zuModelManager::GetInstance()) models->ReleaseAll();
    ReleaseDynamicBuffers();
    ClearCaches();
    m_DefaultFont = nullptr;
    delete m_TextureAtlas;
    m_TextureAtlas = nullptr;
    for (auto& [id, pool] : m_VertexPools) delete pool;
    for (auto& [id, pool] : m_IndexPools) delete pool;
    m_VertexPools.clear();
    m_IndexPools.clear();
    // The device and the Direct3D object go last, after every buffer and pool made from them.
    if (s_Device) s_Device->Release();
    s_Device = nullptr;
    if (s_D3D) s_D3D->Release();
    s_D3D = nullptr;
    // Settings are written back only when Initialize was given a settings path.
    if (!m_SettingsPath.empty()) SaveGraphicsSettings(m_SettingsPath.c_str());
    m_DisplayModes.clear();
    delete[] m_Adapters;
}

// Reads settings from the file when a path is given; otherwise copies them from the struct;
// otherwise keeps the member defaults. forceFullScreen wins over all of these. Returns false if
// Direct3D creation, enumeration or device creation fails, and later steps are then not done.
bool zuGraphicsManager::Initialize(HWND window, const char* settingsPath, const zuGraphicsSettings* settings,
                                   bool forceFullScreen) {
    m_Window = window;
    if (settingsPath && *settingsPath) {
        m_SettingsPath = settingsPath;
        LoadGraphicsSettings(settingsPath);
    } else if (settings) {
        m_FSDisplayWidth = settings->FSDisplayWidth;
        m_FSDisplayHeight = settings->FSDisplayHeight;
        m_FS3DDisplayWidth = settings->FS3DDisplayWidth;
        m_FS3DDisplayHeight = settings->FS3DDisplayHeight;
        m_BitsPerPixel = settings->BitsPerPixel;
        m_Hardware3D = settings->Hardware3D;
        m_FullScreen = settings->FullScreen;
        m_DisplayDriver = settings->DisplayDriver;
        m_MagMinFiltering = settings->MagMinFiltering;
        m_GfxDetail = settings->GfxDetail;
        m_EnableDepthStencil = settings->EnableDepthStencil;
        m_DepthStencilFormat = settings->DepthStencilFormat;
    }
    if (forceFullScreen) m_FullScreen = true;
    m_CurrentWidth = m_FSDisplayWidth;
    m_CurrentHeight = m_FSDisplayHeight;
    s_D3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!s_D3D) return false;
    // The fit may change the display size, so the current size is copied again after it.
    FitDisplaySizesToDevice();
    m_CurrentWidth = m_FSDisplayWidth;
    m_CurrentHeight = m_FSDisplayHeight;
    // Without a usable mode or device the rest of start-up has nothing to work
    // on: report the failure so that the application says so.
    if (FAILED(EnumerateAdapters())) return false;
    // Set before CreateDevice, whose ApplyWindowStyle uses it for a windowed start.
    windowedStyle = WS_VISIBLE | WS_CAPTION | WS_MINIMIZEBOX;
    ChooseFullScreenFormat();
    if (FAILED(CreateDevice(window))) return false;
    // Needs the device; the texture atlas and default font are made only after it.
    InitDeviceLimits();
    m_TextureAtlas = new TextureDispenser();
    m_DefaultFont = CreateFont("Arial", 16, "system", 0);
    if (settingsPath && *settingsPath) LoadFontSettings(settingsPath);
    return true;
}

// Pure devices are always refused. Hardware or mixed vertex processing also needs
// directional-light support, while software processing always passes, and the format is not looked
// at. So in EnumerateAdapters the pure kind never passes, and hardware then mixed processing are
// tried.
HRESULT zuGraphicsManager::ConfirmDevice(const D3DCAPS9& caps, DWORD behaviour, D3DFORMAT) {
    if (behaviour & D3DCREATE_PUREDEVICE) return E_FAIL;
    if ((behaviour & (D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING)) &&
        !(caps.VertexProcessingCaps & D3DVTXPCAPS_DIRECTIONALLIGHTS))
        return E_FAIL;
    return S_OK;
}

// For each adapter, up to 100 distinct modes of at least 640 by 400 are gathered over the
// candidate formats, and each gathered mode is also appended to m_DisplayModes across all
// adapters. Only one HAL device record is made per adapter. An adapter is counted only if its
// device ends with modes; otherwise its slot is reused by the next adapter.
HRESULT zuGraphicsManager::EnumerateAdapters() {
    static const D3DFORMAT candidates[] = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_A2R10G10B10,
                                           D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_R5G6B5};
    UINT adapters = s_D3D->GetAdapterCount();
    for (UINT a = 0; a < adapters && m_AdapterCount < kMaxAdapters; ++a) {
        zuAdapterRecord& rec = m_Adapters[m_AdapterCount];
        rec = zuAdapterRecord();
        s_D3D->GetAdapterIdentifier(a, 0, &rec.identifier);
        s_D3D->GetAdapterDisplayMode(a, &rec.desktop);
        std::vector<D3DFORMAT> formats;
        std::vector<D3DDISPLAYMODE> collected;
        UINT counted = 0;
        for (D3DFORMAT f : candidates) {
            UINT n = s_D3D->GetAdapterModeCount(a, f);
            if (n == 0) continue;
            formats.push_back(f);
            for (UINT i = 0; i < n; ++i) {
                D3DDISPLAYMODE mode;
                if (FAILED(s_D3D->EnumAdapterModes(a, f, i, &mode))) continue;
                // counted includes duplicates. An adapter with no mode this large in any candidate
                // format ends the whole enumeration with E_FAIL.
                if (mode.Width < 640 || mode.Height < 400) continue;
                ++counted;
                bool known = std::any_of(collected.begin(), collected.end(), [&](const D3DDISPLAYMODE& m) {
                    return m.Width == mode.Width && m.Height == mode.Height && m.Format == mode.Format;
                });
                if (known || collected.size() >= kMaxModesPerAdapter) continue;
                collected.push_back(mode);
                m_DisplayModes.push_back(mode);
            }
        }
        if (counted == 0) return E_FAIL;
        // Higher format value first, then ascending width, then height; the sort is stable, so
        // equal entries keep their enumeration order.
        std::stable_sort(collected.begin(), collected.end(), [](const D3DDISPLAYMODE& x, const D3DDISPLAYMODE& y) {
            if (x.Format != y.Format) return x.Format > y.Format;
            if (x.Width != y.Width) return x.Width < y.Width;
            return x.Height < y.Height;
        });

        zuDeviceRecord& dev = rec.devices[rec.deviceCount];
        dev = zuDeviceRecord();
        dev.type = D3DDEVTYPE_HAL;
        s_D3D->GetDeviceCaps(a, D3DDEVTYPE_HAL, &dev.caps);
        dev.description = "HAL";
        struct Accepted {
            D3DFORMAT format;
            DWORD behaviour;
            D3DFORMAT depth;
        };
        std::vector<Accepted> accepted;
        for (D3DFORMAT f : formats) {
            // A format is accepted only if full-screen HAL use works with it and some vertex
            // processing kind is confirmed. When useDepthBuffer is set, a matching depth-stencil
            // format must also exist.
            if (FAILED(s_D3D->CheckDeviceType(a, D3DDEVTYPE_HAL, f, f, FALSE))) continue;
            DWORD behaviour = 0;
            bool found = false;
            if (dev.caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) {
                const DWORD kinds[] = {D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE,
                                       D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DCREATE_MIXED_VERTEXPROCESSING};
                for (DWORD kind : kinds) {
                    if ((kind & D3DCREATE_PUREDEVICE) && !(dev.caps.DevCaps & D3DDEVCAPS_PUREDEVICE)) continue;
                    if (SUCCEEDED(ConfirmDevice(dev.caps, kind, f))) {
                        behaviour = kind;
                        found = true;
                        break;
                    }
                }
            }
            if (!found) {
                if (FAILED(ConfirmDevice(dev.caps, D3DCREATE_SOFTWARE_VERTEXPROCESSING, f))) continue;
                behaviour = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
            }
            D3DFORMAT depth = D3DFMT_UNKNOWN;
            if (useDepthBuffer) {
                depth = FindDepthStencilFormat(a, D3DDEVTYPE_HAL, f);
                if (depth == D3DFMT_UNKNOWN) continue;
            }
            accepted.push_back({f, behaviour, depth});
        }
        for (const D3DDISPLAYMODE& m : collected) {
            auto it = std::find_if(accepted.begin(), accepted.end(), [&](const Accepted& x) { return x.format == m.Format; });
            // Each mode takes the behaviour and depth format of its format's entry; modes of
            // refused formats are dropped.
            if (it == accepted.end() || dev.modeCount >= kMaxModesPerDevice) continue;
            dev.modes[dev.modeCount++] = {m.Width, m.Height, m.Format, it->behaviour, it->depth};
        }
        // firstFormat is the first candidate with any modes, not the desktop format.
        D3DFORMAT firstFormat = formats.empty() ? D3DFMT_UNKNOWN : formats.front();
        int sameSizeOther = -1;
        int match = -1;
        for (UINT i = 0; i < dev.modeCount; ++i) {
            const zuModeRecord& m = dev.modes[i];
            if (static_cast<int>(m.width) != m_FSDisplayWidth || static_cast<int>(m.height) != m_FSDisplayHeight) continue;
            if (m.format == firstFormat) {
                match = static_cast<int>(i);
                break;
            }
            sameSizeOther = static_cast<int>(i);
        }
        // Picks the mode with the configured size in firstFormat, else the last same-size mode of
        // another format, else mode 0. Example: for 800 by 600, with modes 800x600 R5G6B5 and
        // 800x600 X8R8G8B8 and X8R8G8B8 as firstFormat, the X8R8G8B8 record is chosen.
        dev.currentMode = match >= 0 ? match : (sameSizeOther >= 0 ? sameSizeOther : 0);
        dev.canRunWindowed = std::any_of(accepted.begin(), accepted.end(),
                                         [&](const Accepted& x) { return x.format == firstFormat; });
        if (dev.modeCount > 0 && rec.deviceCount < kMaxDevices) ++rec.deviceCount;
        if (rec.deviceCount > 0) ++m_AdapterCount;
    }
    // No adapter yielded a usable device.
    if (m_AdapterCount == 0) return 0x82000003;
    // A windowed start takes the first device, over all adapters, that can run windowed, and fails
    // with D3DERR_NOTAVAILABLE if none can. A full-screen start takes device 0 of the first
    // adapter.
    if (!m_FullScreen) {
        for (UINT a = 0; a < m_AdapterCount; ++a)
            for (UINT d = 0; d < m_Adapters[a].deviceCount; ++d)
                if (m_Adapters[a].devices[d].canRunWindowed) {
                    m_Adapters[a].devices[d].windowed = true;
                    m_Adapters[a].currentDevice = d;
                    m_CurrentAdapter = a;
                    return S_OK;
                }
    } else {
        for (UINT a = 0; a < m_AdapterCount; ++a)
            if (m_Adapters[a].deviceCount > 0) {
                m_Adapters[a].currentDevice = 0;
                m_Adapters[a].devices[0].windowed = false;
                m_CurrentAdapter = a;
                return S_OK;
            }
    }
    return D3DERR_NOTAVAILABLE;
}

// Candidates are tried from fewest bits up, and the first supported one that matches the display
// format wins. A format without stencil qualifies only when minStencilBits is 0. Example: with
// minDepthBits 24 and minStencilBits 4, D24X8 is skipped and D24S8 is chosen before D24X4S4.
D3DFORMAT zuGraphicsManager::FindDepthStencilFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT display) const {
    struct Candidate {
        D3DFORMAT format;
        int depth, stencil;
    } candidates[] = {{D3DFMT_D16, 16, 0},   {D3DFMT_D15S1, 15, 1},  {D3DFMT_D24X8, 24, 0},
                      {D3DFMT_D24S8, 24, 8}, {D3DFMT_D24X4S4, 24, 4}, {D3DFMT_D32, 32, 0}};
    for (auto& c : candidates) {
        bool fits = minDepthBits <= c.depth && (c.stencil == 0 ? minStencilBits == 0 : minStencilBits <= c.stencil);
        if (!fits) continue;
        if (FAILED(s_D3D->CheckDeviceFormat(adapter, type, display, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, c.format)))
            continue;
        if (FAILED(s_D3D->CheckDepthStencilMatch(adapter, type, display, display, c.format))) continue;
        return c.format;
    }
    return D3DFMT_UNKNOWN;
}

// Checks adapter 0 only, for full-screen use with the back buffer in the same format as the
// display.
bool zuGraphicsManager::CheckDisplayFormat(D3DFORMAT format) const {
    return s_D3D && s_D3D->CheckDeviceType(0, D3DDEVTYPE_HAL, format, format, FALSE) == D3D_OK;
}

// At 32 bits the first supported of three formats is used; if none is, m_BitsPerPixel drops to 16
// for good. At 16 bits the format is stored before each check, so after a failure R5G6B5 remains
// stored and E_FAIL is returned. Any other bit count keeps the stored formats and returns S_OK.
HRESULT zuGraphicsManager::ChooseFullScreenFormat() {
    if (m_BitsPerPixel == 32) {
        bool found = false;
        for (D3DFORMAT f : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A2R10G10B10})
            if (CheckDisplayFormat(f)) {
                s_FullScreenFormat = s_BackBufferFormat = f;
                found = true;
                break;
            }
        if (!found) m_BitsPerPixel = 16;
    }
    if (m_BitsPerPixel == 16) {
        for (D3DFORMAT f : {D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5}) {
            s_FullScreenFormat = s_BackBufferFormat = f;
            if (CheckDisplayFormat(f)) return S_OK;
        }
        return E_FAIL;
    }
    return S_OK;
}

void zuGraphicsManager::ApplyWindowStyle(HWND window) {
    // Full screen uses a bare visible window with no caption or border.
    SetWindowLongA(window, GWL_STYLE, m_FullScreen ? WS_VISIBLE : windowedStyle);
}

// The back buffer takes m_FSDisplayWidth and m_FSDisplayHeight; the current mode record supplies
// only the depth-stencil format.
void zuGraphicsManager::SetupPresentParameters(HWND window) {
    zuDeviceRecord& dev = CurrentDevice();
    const zuModeRecord& mode = dev.modes[dev.currentMode];
    if (!m_FullScreen && window) {
        // Centre the window and size it so that its client area is exactly
        // the back buffer.
        const D3DDISPLAYMODE& desk = m_Adapters[m_CurrentAdapter].desktop;
        // Example: on a 1920 by 1080 desktop, an 800 by 600 window starts at 560, 240. A client
        // area of 784 by 562 gives dw 16 and dh 38, so the window grows to 816 by 638 and its
        // client area becomes 800 by 600.
        int x = (static_cast<int>(desk.Width) - m_FSDisplayWidth) / 2;
        int y = (static_cast<int>(desk.Height) - m_FSDisplayHeight) / 2;
        MoveWindow(window, x, y, m_FSDisplayWidth, m_FSDisplayHeight, TRUE);
        RECT client{};
        GetClientRect(window, &client);
        int dw = m_FSDisplayWidth - (client.right - client.left);
        int dh = m_FSDisplayHeight - (client.bottom - client.top);
        if (dw != 0 || dh != 0) MoveWindow(window, x, y, m_FSDisplayWidth + dw, m_FSDisplayHeight + dh, TRUE);
        ShowWindow(window, SW_SHOW);
    }
    m_PresentParams = D3DPRESENT_PARAMETERS{};
    m_PresentParams.BackBufferWidth = static_cast<UINT>(m_FSDisplayWidth);
    m_PresentParams.BackBufferHeight = static_cast<UINT>(m_FSDisplayHeight);
    // A windowed back buffer uses the desktop format; full screen uses the chosen format.
    m_PresentParams.BackBufferFormat = m_FullScreen ? s_FullScreenFormat : m_Adapters[m_CurrentAdapter].desktop.Format;
    m_PresentParams.BackBufferCount = 1;
    m_PresentParams.MultiSampleType = dev.windowed ? dev.windowedMultiSample : dev.fullScreenMultiSample;
    m_PresentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
    m_PresentParams.hDeviceWindow = window;
    m_PresentParams.Windowed = dev.windowed ? TRUE : FALSE;
    m_PresentParams.EnableAutoDepthStencil = useDepthBuffer ? TRUE : FALSE;
    m_PresentParams.AutoDepthStencilFormat = mode.depthStencilFormat;
}

// On failure s_Device is null and the HRESULT is returned. On success the view is set to identity
// and software vertex processing is turned off. s_FullScreenFormat is then replaced by the mode
// record's format, overriding the choice made by ChooseFullScreenFormat.
HRESULT zuGraphicsManager::CreateDevice(HWND window) {
    ApplyWindowStyle(window);
    SetupPresentParameters(window);
    zuDeviceRecord& dev = CurrentDevice();
    const zuModeRecord& mode = dev.modes[dev.currentMode];
    IDirect3DDevice9* device = nullptr;
    HRESULT hr = s_D3D->CreateDevice(m_CurrentAdapter, dev.type, window, mode.behaviour, &m_PresentParams, &device);
    if (FAILED(hr)) {
        if (device) device->Release();
        s_Device = nullptr;
        return hr;
    }
    s_Device = device;
    s_Device->SetTransform(D3DTS_VIEW, &g_IdentityMatrix);
    s_Device->SetSoftwareVertexProcessing(FALSE);
    s_Device->GetDeviceCaps(&m_Caps);
    m_BehaviourFlags = mode.behaviour;
    s_FullScreenFormat = mode.format;
    s_BackBufferFormat = m_PresentParams.BackBufferFormat;
    return S_OK;
}

void zuGraphicsManager::SetZEnable(bool enable) {
    // An ordinary depth buffer.
    SetRenderState(D3DRS_ZENABLE, enable ? D3DZB_TRUE : D3DZB_FALSE);
}

// Runs after device creation and after each restore. It turns off lighting and local viewer,
// reapplies the ambient colour and sets a default projection with a fixed 800 by 600 aspect.
// maxVerts is the least of 65536, three times MaxPrimitiveCount and MaxVertexIndex, and is only
// printed to debug output.
void zuGraphicsManager::InitDeviceLimits() {
    if (!s_Device) return;
    SetRenderState(D3DRS_LIGHTING, FALSE);
    SetRenderState(D3DRS_LOCALVIEWER, FALSE);
    SetRenderState(D3DRS_AMBIENT, static_cast<D3DCOLOR>(m_Ambient));
    // The projection of a default camera.
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, 800.0f / 600.0f, 0.25f, 2000.0f);
    s_Device->SetTransform(D3DTS_PROJECTION, &projection);
    SetZEnable(true);
    s_Device->GetDeviceCaps(&m_Caps);
    UINT maxVerts = std::min<UINT>(65536, std::min<UINT>(3 * m_Caps.MaxPrimitiveCount, m_Caps.MaxVertexIndex));
    char text[128];
    std::snprintf(text, sizeof(text), "MAXVERTS is = %u\n", maxVerts);
    OutputDebugStringA(text);
    std::snprintf(text, sizeof(text), "MaxVertexBufferBytes is = %u\n", 132 * maxVerts);
    OutputDebugStringA(text);
    OutputDebugStringA("MaxIndexBufferBytes is = 131072\n");
    // An unlimited light count is recorded as 64, the same cap GetMaxLights applies.
    if (m_Caps.MaxActiveLights == 0xFFFFFFFF) m_Caps.MaxActiveLights = 64;
    CreateDynamicBuffers();
    if (TexRenderer* renderer = TexRenderer::GetInstance()) renderer->InitDeviceObjects();
}

// Only null slots are filled, so buffers that survived are kept and those deleted by
// InvalidateDeviceObjects come back.
void zuGraphicsManager::CreateDynamicBuffers() {
    for (auto& vb : m_DynamicVB)
        if (!vb) vb = new DynamicVB<VERTEX_WORLDPOS_NORM_DIFFUSE_UV>(s_Device, 0x152, 1820, D3DPOOL_DEFAULT);
    for (auto& ib : m_DynamicIB)
        if (!ib) ib = new DynamicIB<unsigned short>(s_Device, 32768);
    if (!m_DebugLineVB) m_DebugLineVB = new DynamicVB<VERTEX_WORLDPOS_DIFFUSE>(s_Device, 0x042, 8096, D3DPOOL_DEFAULT);
}

// The lost event is sent once per loss, guarded by m_DeviceLostFlag. In the not-reset state the
// device is reset here and hr becomes the reset's result. A device that comes back without passing
// through that state also gets the restored event.
HRESULT zuGraphicsManager::CheckDevice() {
    if (!s_Device) return D3DERR_INVALIDCALL;
    HRESULT hr = s_Device->TestCooperativeLevel();
    if (hr == D3DERR_DEVICELOST) {
        if (!m_DeviceLostFlag) {
            zuEvent::Dispatch(zuEvent(EVENT_DEVICE_LOST));
            m_DeviceLostFlag = true;
        }
    } else if (hr == D3DERR_DEVICENOTRESET) {
        hr = ResetDevice();
        zuEvent::Dispatch(zuEvent(EVENT_DEVICE_RESTORED));
        m_DeviceLostFlag = false;
    } else if (SUCCEEDED(hr) && m_DeviceLostFlag) {
        zuEvent::Dispatch(zuEvent(EVENT_DEVICE_RESTORED));
        m_DeviceLostFlag = false;
    }
    return hr;
}

// Device objects are released before Reset, as D3D9 requires for default-pool resources; a failed
// Reset returns without restoring them.
HRESULT zuGraphicsManager::ResetDevice() {
    if (!s_Device) return D3DERR_INVALIDCALL;
    InvalidateDeviceObjects();
    HRESULT hr = s_Device->Reset(&m_PresentParams);
    if (FAILED(hr)) return hr;
    RestoreDeviceObjects();
    return hr;
}

// A change of full-screen state goes through ToggleFullScreen first, which resets the device
// itself. All three size pairs take the mode's size. The format then comes from
// ChooseFullScreenFormat by bit count, not from the mode, and the current mode record, with its
// depth format, is left as it was.
HRESULT zuGraphicsManager::ChangeDisplayMode(HWND window, const D3DDISPLAYMODE& mode, bool fullScreen) {
    m_BitsPerPixel = GetFormatBitCount(mode.Format);
    if (fullScreen != m_FullScreen) ToggleFullScreen(window);
    zuDeviceRecord& dev = CurrentDevice();
    dev.windowed = !m_FullScreen;
    if (!m_FullScreen) m_BitsPerPixel = GetFormatBitCount(m_Adapters[m_CurrentAdapter].desktop.Format);
    m_FSDisplayWidth = m_FS3DDisplayWidth = m_CurrentWidth = static_cast<int>(mode.Width);
    m_FSDisplayHeight = m_FS3DDisplayHeight = m_CurrentHeight = static_cast<int>(mode.Height);
    HRESULT hr = ChooseFullScreenFormat();
    if (FAILED(hr)) return hr;
    ApplyWindowStyle(window);
    SetupPresentParameters(window);
    return ResetDevice();
}

HRESULT zuGraphicsManager::ToggleFullScreen(HWND window) {
    zuDeviceRecord& dev = CurrentDevice();
    // Going to full screen is always tried; leaving it is tried only when the device can run
    // windowed, otherwise ForceWindowed takes over. A failed reset into full screen returns
    // E_FAIL, while a failed reset into a window falls through to ForceWindowed.
    if (!m_FullScreen || dev.canRunWindowed) {
        m_FullScreen = !m_FullScreen;
        dev.windowed = !m_FullScreen;
        ApplyWindowStyle(window);
        SetupPresentParameters(window);
        if (SUCCEEDED(ResetDevice())) return S_OK;
        if (m_FullScreen) return E_FAIL;
    }
    return ForceWindowed(window);
}

// Instead of a reset, the device is released and created again. If the current device cannot run
// windowed, the first device that can is switched to first.
HRESULT zuGraphicsManager::ForceWindowed(HWND window) {
    if (!CurrentDevice().canRunWindowed) {
        bool found = false;
        for (UINT a = 0; a < m_AdapterCount && !found; ++a)
            for (UINT d = 0; d < m_Adapters[a].deviceCount; ++d)
                if (m_Adapters[a].devices[d].canRunWindowed) {
                    m_CurrentAdapter = a;
                    m_Adapters[a].currentDevice = d;
                    found = true;
                    break;
                }
        if (!found) return E_FAIL;
    }
    CurrentDevice().windowed = true;
    m_FullScreen = false;
    InvalidateDeviceObjects();
    // If references to the device remain after Release, s_Device is set to null and a distinct
    // error code is returned without creating a new device.
    if (s_Device && s_Device->Release() > 0) {
        s_Device = nullptr;
        return 0x8200000a;
    }
    s_Device = nullptr;
    if (FAILED(CreateDevice(window))) return E_FAIL;
    RestoreDeviceObjects();
    return S_OK;
}

// Both sizes are 0 without a device.
void zuGraphicsManager::GetViewportSize(int& width, int& height) {
    D3DVIEWPORT9 vp{};
    if (s_Device) s_Device->GetViewport(&vp);
    width = static_cast<int>(vp.Width);
    height = static_cast<int>(vp.Height);
}

// out is left untouched without a device.
void zuGraphicsManager::ProjectPoint(D3DXVECTOR3& out, const D3DXVECTOR3& point, bool ignoreCameraTranslation) {
    if (!s_Device) return;
    D3DVIEWPORT9 vp;
    D3DXMATRIX proj, view;
    s_Device->GetViewport(&vp);
    s_Device->GetTransform(D3DTS_PROJECTION, &proj);
    s_Device->GetTransform(D3DTS_VIEW, &view);
    // Zeroing the view translation projects as if the camera stood at the origin, matching the
    // rotation-only frustum.
    if (ignoreCameraTranslation) view._41 = view._42 = view._43 = 0.0f;
    D3DXVec3Project(&out, &point, &vp, &proj, &view, &g_IdentityMatrix);
}

void zuGraphicsManager::UnprojectPoint(D3DXVECTOR3& out, const D3DXVECTOR3& point, bool ignoreCameraTranslation) {
    if (!s_Device) return;
    D3DVIEWPORT9 vp;
    D3DXMATRIX proj, view;
    s_Device->GetViewport(&vp);
    s_Device->GetTransform(D3DTS_PROJECTION, &proj);
    s_Device->GetTransform(D3DTS_VIEW, &view);
    if (ignoreCameraTranslation) view._41 = view._42 = view._43 = 0.0f;
    D3DXVec3Unproject(&out, &point, &vp, &proj, &view, &g_IdentityMatrix);
}

void zuGraphicsManager::SetAmbientLight(float r, float g, float b, float a) {
    m_Ambient = D3DXCOLOR(r, g, b, a);
    // Kept in m_Ambient so that InitDeviceLimits reapplies it after a reset.
    SetRenderState(D3DRS_AMBIENT, static_cast<D3DCOLOR>(m_Ambient));
}

void zuGraphicsManager::AddLight(zuLight* light) {
    // Lights register themselves when made: a second registration would
    // outlive the one removal their destructor makes.
    if (light && std::find(m_Lights.begin(), m_Lights.end(), light) == m_Lights.end()) m_Lights.push_back(light);
}

// Removes only the first entry; returns false if the light was not registered.
bool zuGraphicsManager::RemoveLight(zuLight* light) {
    auto it = std::find(m_Lights.begin(), m_Lights.end(), light);
    if (it == m_Lights.end()) return false;
    m_Lights.erase(it);
    return true;
}

UINT zuGraphicsManager::GetMaxLights() const {
    return m_Caps.MaxActiveLights == 0xFFFFFFFF ? 64 : m_Caps.MaxActiveLights;
}

// Lights take slots in registration order, and lights beyond the cap are not set. Every slot from
// the last used one up to the cap is disabled, so a removed light goes dark. Example: 3 lights
// with a cap of 8 enable slots 0 to 2 and disable slots 3 to 7.
void zuGraphicsManager::ApplyLights() {
    if (!s_Device) return;
    UINT max = GetMaxLights();
    UINT index = 0;
    for (zuLight* light : m_Lights) {
        if (index >= max) break;
        s_Device->SetLight(index, &light->GetD3DLight());
        s_Device->LightEnable(index, TRUE);
        ++index;
    }
    for (; index < max; ++index) s_Device->LightEnable(index, FALSE);
}

D3DFORMAT zuGraphicsManager::GetFullScreenFormat() const { return s_FullScreenFormat; }

int zuGraphicsManager::GetScreenDepth() const {
    // A format the table does not know, such as A2R10G10B10, gives 0, so the stored bit depth is
    // returned instead.
    const int bits = GetFormatBitCount(m_PresentParams.BackBufferFormat);
    return bits > 0 ? bits : m_BitsPerPixel;
}

int zuGraphicsManager::GetDesktopWidth() const {
    // Guards against an empty adapter table before enumeration.
    return m_AdapterCount > 0 ? int(m_Adapters[m_CurrentAdapter].desktop.Width) : 0;
}

int zuGraphicsManager::GetDesktopHeight() const {
    return m_AdapterCount > 0 ? int(m_Adapters[m_CurrentAdapter].desktop.Height) : 0;
}

// Formats outside the table, such as A2R10G10B10 or A8, give 0.
int zuGraphicsManager::GetFormatBitCount(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_R8G8B8: return 24;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: return 32;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_DXT1:
    case D3DFMT_A4R4G4B4: return 16;
    default: return 0;
    }
}

bool zuGraphicsManager::CheckTextureFormat(D3DFORMAT format) const {
    // Asks adapter 0 whether textures of the format can be made while the display runs
    // s_FullScreenFormat.
    return s_D3D && SUCCEEDED(s_D3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, s_FullScreenFormat, 0, D3DRTYPE_TEXTURE, format));
}

bool zuGraphicsManager::SupportsDXT() const {
    for (D3DFORMAT f : {D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5})
        if (CheckTextureFormat(f)) return true;
    return false;
}

// Returns the first supported format from a list chosen by display format, bit count and alpha
// bits, or A8R8G8B8 when none passes. Example: on a 32-bit display, 16 bits with 1 alpha bit gives
// A1R5G5B5 if supported. On a 16-bit display only a bit count of 8 changes the list; otherwise
// alphaBits alone decides. Any other display format gives D3DFMT_UNKNOWN.
D3DFORMAT zuGraphicsManager::ChooseTextureFormat(int bits, int alphaBits) const {
    if (!s_D3D) return D3DFMT_UNKNOWN;
    auto first = [&](std::initializer_list<D3DFORMAT> list, D3DFORMAT fallback) {
        for (D3DFORMAT f : list)
            if (CheckTextureFormat(f)) return f;
        return fallback;
    };
    const D3DFORMAT fallback = D3DFMT_A8R8G8B8;
    switch (s_FullScreenFormat) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        if (bits == 8) return first({D3DFMT_A8, D3DFMT_A8R8G8B8}, fallback);
        if (bits == 24 || bits == 32)
            return alphaBits == 0 ? first({D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8}, fallback)
                                  : first({D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8}, fallback);
        if (alphaBits > 1) return first({D3DFMT_A4R4G4B4}, fallback);
        if (alphaBits == 1)
            return first({D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5}, fallback);
        return first({D3DFMT_R5G6B5, D3DFMT_X1R5G5B5}, fallback);
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
        if (bits == 8) return first({D3DFMT_A8, D3DFMT_A8R8G8B8}, fallback);
        if (alphaBits == 0)
            return first({D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4}, fallback);
        if (alphaBits == 1)
            return first({D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5}, fallback);
        return first({D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5}, fallback);
    default: return D3DFMT_UNKNOWN;
    }
}
