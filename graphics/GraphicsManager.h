// The one object through which the program owns the graphics device: device
// creation and loss, display modes, its settings sections, the frame, the
// cached state setters, lights and the pooled buffers.
#pragma once

#include "framework/Singleton.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3dx9/D3DX9Math.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class zu3DObject;
class zuLight;
class zuBufferAllocator;
class zuVertexBuffer;
class zuIndexBuffer;
class zuTexture;
class zuCamera;
class zuImage;
class zuFont;
class TextureDispenser;
struct zuPixelFormatInfo;
class zuColor;
class zuEffect;
class zuRenderState;
class zuMeshSubset;

// One point of a debug line list: position and packed ARGB colour.
struct zuDebugLineVertex {
    float x, y, z;
    uint32_t color;
};

typedef uint32_t zuGeometryHandle;

struct zuModeRecord {
    UINT width = 0, height = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    DWORD behaviour = 0;
    D3DFORMAT depthStencilFormat = D3DFMT_UNKNOWN;
};

struct zuDeviceRecord {
    D3DDEVTYPE type = D3DDEVTYPE_HAL;
    D3DCAPS9 caps{};
    std::string description;
    bool canRunWindowed = false;
    UINT modeCount = 0;
    zuModeRecord modes[150];
    UINT currentMode = 0;
    bool windowed = false;
    D3DMULTISAMPLE_TYPE windowedMultiSample = D3DMULTISAMPLE_NONE;
    D3DMULTISAMPLE_TYPE fullScreenMultiSample = D3DMULTISAMPLE_NONE;
};

struct zuAdapterRecord {
    D3DADAPTER_IDENTIFIER9 identifier{};
    D3DDISPLAYMODE desktop{};
    UINT deviceCount = 0;
    zuDeviceRecord devices[5];
    UINT currentDevice = 0;
};

// The settings the application may hand over instead of a settings file.
struct zuGraphicsSettings {
    int FSDisplayWidth = 800, FSDisplayHeight = 600, FS3DDisplayWidth = 800, FS3DDisplayHeight = 600;
    int BitsPerPixel = 16;
    bool Hardware3D = true, FullScreen = false;
    std::string DisplayDriver = "Default", MagMinFiltering = "Linear";
    int GfxDetail = 1;
    bool EnableDepthStencil = true;
    std::string DepthStencilFormat = "D16";
};

// Pooled geometry put aside by its owner for a later use, e.g. a world's
// ground kept for the next world built on the same map. The manager holds it
// until it is taken back and lets it go before its pools.
class zuKeptGeometry {
public:
    virtual ~zuKeptGeometry() = default;
};

class zuGraphicsManager : public zuSingleton<zuGraphicsManager> {
public:
    zuGraphicsManager();
    virtual ~zuGraphicsManager();
    virtual HRESULT ConfirmDevice(const D3DCAPS9& caps, DWORD behaviour, D3DFORMAT format);

    static zuGraphicsManager* GetInstance() { return GetSingleton(); }
    static IDirect3DDevice9* GetDevice() { return s_Device; }

    // --- device and display modes --------------------------------------------
    bool Initialize(HWND window, const char* settingsPath, const zuGraphicsSettings* settings, bool forceFullScreen);
    HRESULT CheckDevice();
    HRESULT ResetDevice();
    HRESULT ChangeDisplayMode(HWND window, const D3DDISPLAYMODE& mode, bool fullScreen);
    HRESULT ToggleFullScreen(HWND window);
    HRESULT ForceWindowed(HWND window);
    void ProjectPoint(D3DXVECTOR3& out, const D3DXVECTOR3& point, bool ignoreCameraTranslation);
    void UnprojectPoint(D3DXVECTOR3& out, const D3DXVECTOR3& point, bool ignoreCameraTranslation);
    void SetAmbientLight(float r, float g, float b, float a);
    static void SetZEnable(bool enable);
    void GetViewportSize(int& width, int& height);

    // --- settings sections -----------------------------------------------------
    bool LoadGraphicsSettings(const char* path);
    bool LoadFontSettings(const char* path);
    bool SaveGraphicsSettings(const char* path);
    void ParseSettingsLine(const char* line);

    // --- lights --------------------------------------------------------------
    void AddLight(zuLight* light);
    bool RemoveLight(zuLight* light);
    void ApplyLights();
    UINT GetMaxLights() const;

    // --- formats and queries ---------------------------------------------------
    bool CheckTextureFormat(D3DFORMAT format) const;
    bool SupportsDXT() const;
    D3DFORMAT ChooseTextureFormat(int bits, int alphaBits) const;
    static int GetFormatBitCount(D3DFORMAT format);
    bool IsFullScreen() const { return m_FullScreen; }
    int GetScreenWidth() const { return m_FS3DDisplayWidth; }
    int GetScreenHeight() const { return m_FS3DDisplayHeight; }
    // The bit depth of the current mode: the back buffer's format.
    int GetScreenDepth() const;
    // The desktop of the adapter in use, as measured at start-up.
    int GetDesktopWidth() const;
    int GetDesktopHeight() const;
    int GetBitsPerPixel() const { return m_BitsPerPixel; }
    int GetCurrentWidth() const { return m_CurrentWidth; }
    int GetCurrentHeight() const { return m_CurrentHeight; }
    const std::vector<D3DDISPLAYMODE>& GetDisplayModeList() const { return m_DisplayModes; }
    const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_PresentParams; }
    D3DFORMAT GetFullScreenFormat() const;
    UINT GetMaxPrimitiveCount() const { return m_Caps.MaxPrimitiveCount; }
    UINT GetMaxVertexIndex() const { return m_Caps.MaxVertexIndex; }
    UINT GetMaxSimultaneousTextures() const { return m_Caps.MaxSimultaneousTextures; }
    UINT GetMaxTextureWidth() const { return m_Caps.MaxTextureWidth; }
    UINT GetMaxTextureHeight() const { return m_Caps.MaxTextureHeight; }
    bool SupportsTempArgument() const { return (m_Caps.PrimitiveMiscCaps & D3DPMISCCAPS_TSSARGTEMP) != 0; }
    bool IsFrameChanged() const { return m_FrameChanged; }
    void SetFrameChangedFlag(bool changed) { m_FrameChanged = changed; }
    int GetTriangleCount() const { return s_Triangles + s_TransparentTriangles; }
    static void AddTriangles(int count) { s_Triangles += count; }
    bool IsDeviceLost() const { return m_DeviceLostFlag; }
    const zuAdapterRecord& GetAdapter(UINT index) const { return m_Adapters[index]; }
    UINT GetAdapterCount() const { return m_AdapterCount; }

    // --- frame -----------------------------------------------------------------
    void AddTopLevelObject(zu3DObject* object, bool atFront);
    bool RemoveTopLevelObject(zu3DObject* object);
    bool DetachTopLevelObject(zu3DObject* object);
    void Update(float seconds);
    HRESULT Render(bool drawDebugLines, bool offScreen);
    void InvalidateDeviceObjects();
    void RestoreDeviceObjects();
    void ReleaseAllObjects();
    void ReleaseDynamicBuffers();
    static void SetClearColor(D3DCOLOR color) { s_ClearColor = color; }
    static D3DCOLOR GetClearColor() { return s_ClearColor; }
    HRESULT RenderToTexture(zuTexture* texture, int flag);
    // The camera the frame is drawn from (the world registers its own); the
    // decal pass takes its depth-biased projection from it.
    void SetCurrentCamera(zuCamera* camera) { m_CurrentCamera = camera; }
    zuCamera* GetCurrentCamera() const { return m_CurrentCamera; }
    void SetCameraTransforms(const D3DXMATRIX* view, const D3DXMATRIX* projection);

    // --- view frustum and fog (Frustum.cpp) ---------------------------------------
    // Planes in the order right, left, bottom, top, far, near.
    enum { FRUSTUM_PLANES = 6 };
    void BuildFrustum();
    void UseRotationOnlyFrustum();
    void UseCameraFrustum();
    void UseSkyFrustum() { UseRotationOnlyFrustum(); }
    void RestoreFrustum() { UseCameraFrustum(); }
    bool PointInFrustum(float x, float y, float z) const;
    // 0 outside, 1 inside, 2 crossing a plane.
    int SphereInFrustum(float x, float y, float z, float radius, float* distance) const;
    const D3DXPLANE* GetFrustumPlanes() const { return m_Frustum; }
    const D3DXPLANE* GetCameraFrustumPlanes() const { return m_CameraFrustum; }
    const D3DXPLANE* GetRotationOnlyFrustumPlanes() const { return m_RotationFrustum; }
    void EnableFog(bool enable);
    bool IsFogEnabled() const { return m_FogOn; }
    void SetFogColor(D3DCOLOR color) { fogColor = color; }
    void SetFogStart(float start) { fogStart = start; }
    void SetFogEnd(float end) { fogEnd = end; }
    void SetFogDensity(float density) { fogDensity = density; }

    // --- debug lines (DebugLines.cpp) ---------------------------------------------
    // Takes ownership of the vertices, which must come from new[].
    void AddDebugLines(zuDebugLineVertex* vertices, int count, bool depthTest);
    void DrawBox(const D3DXVECTOR3 corners[8], const zuColor& color, bool depthTest);
    void DrawCircle(float x, float y, float z, float radius, const zuColor& color, bool depthTest);
    void DrawDebugLines();
    void ClearDebugLines();
    size_t GetQueuedDebugLineLists() const;

    // --- transparent queue (TransparentQueue.cpp) --------------------------------
    // Alpha-blended, sorted subsets are handed here instead of being drawn in
    // place, and drawn by the next flush.
    void QueueTransparentSubset(const D3DXMATRIX& world, zuMeshSubset* subset, uint8_t strips, int32_t renderOrder);
    void QueueTransparentDraw(const D3DXMATRIX& world, zuGeometryHandle vertices, zuGeometryHandle indices,
                              UINT primitiveCount, UINT vertexCount, UINT minIndex, zuRenderState* renderState,
                              bool strip);
    void FlushTransparentQueue();
    size_t GetTransparentQueueLength() const;

    // --- effects (Effect.cpp) ------------------------------------------------------
    // The cached effect with a new reference, or null when the file does not load.
    zuEffect* CreateEffectFromFile(const char* fileName);
    void InvalidateEffects();
    void RestoreEffects();
    void ClearEffectCache();

    // --- screenshots (Screenshot.cpp) ----------------------------------------------
    void SaveScreenshot(HWND window, const std::string& baseName, bool overwrite);
    // The window's client area as the bytes of a bitmap file; false when it
    // cannot be copied.
    bool CaptureScreenshot(HWND window, std::vector<uint8_t>& bytes);

    // --- cached state setters ---------------------------------------------------
    static bool SetRenderState(DWORD state, DWORD value);
    static bool SetTextureStageState(DWORD stage, DWORD type, DWORD value);
    static bool SetSamplerState(DWORD sampler, DWORD type, DWORD value);
    static bool SetTexture(DWORD stage, IDirect3DBaseTexture9* texture);
    static bool SetFVF(DWORD fvf);
    static void ResetStateCache();

    // --- pooled buffers ------------------------------------------------------
    zuGeometryHandle CreateVertices(UINT count, DWORD fvf, D3DPOOL pool);
    // Keeps the geometry under the name, letting go of what it kept there
    // before; Take hands it back (null when none is kept).
    void KeepGeometry(const std::string& name, std::unique_ptr<zuKeptGeometry> kept);
    std::unique_ptr<zuKeptGeometry> TakeKeptGeometry(const std::string& name);
    zuGeometryHandle CreateIndices(UINT count, D3DPOOL pool);
    bool AddRefVertices(zuGeometryHandle handle);
    bool AddRefIndices(zuGeometryHandle handle);
    void ReleaseVertices(zuGeometryHandle handle);
    void ReleaseIndices(zuGeometryHandle handle);
    void* LockVertices(zuGeometryHandle handle);
    void* LockIndices(zuGeometryHandle handle);
    void UnlockVertices(zuGeometryHandle handle);
    void UnlockIndices(zuGeometryHandle handle);
    zuVertexBuffer* BeginVertexWrite(zuGeometryHandle handle);
    void EndVertexWrite(zuGeometryHandle handle);
    zuIndexBuffer* BeginIndexWrite(zuGeometryHandle handle);
    void EndIndexWrite(zuGeometryHandle handle);
    zuVertexBuffer* GetVertexBuffer(zuGeometryHandle handle);
    zuIndexBuffer* GetIndexBuffer(zuGeometryHandle handle);
    UINT GetVertexStride(zuGeometryHandle handle);
    UINT GetIndexStride(zuGeometryHandle) const { return 2; }
    DWORD GetVertexFormat(zuGeometryHandle handle);
    UINT GetVertexStart(zuGeometryHandle handle);
    UINT GetIndexStart(zuGeometryHandle handle);
    void ResetDynamicBatches();
    bool BeginDynamicBatch(UINT vertexCount, UINT triangleCount, const D3DXMATRIX& world, void** vertices,
                           uint16_t** indices);
    void DrawDynamicBatch(UINT vertexCount, UINT triangleCount, UINT baseVertex, UINT startIndex);

    // --- resource caches (ResourceCache.cpp) -----------------------------------
    zuTexture* CreateTextureFromFile(const char* name, bool mipmaps, int kind);
    zuTexture* CreateGenericTexture(int width, int height, int levels);
    bool ReleaseTexture(zuTexture* texture);
    zuImage* CreateImageFromFile(const char* name);
    void ReleaseImageCache();
    void ClearImageCache() { ReleaseImageCache(); }
    zuFont* CreateFont(const char* face, int size, const char* fontName, int flags);
    zuFont* LoadFont(const char* fileName, const char* fontName, int flags);
    zuTexture* GetFontTexture(const char* fontName);
    zuFont* GetFont(const char* fontName);
    bool GetGlyphMetrics(const char* fontName, char character, float& left, float& top, float& right, float& bottom,
                         float& width, float& height, int& advance, int& bearingX, int& bearingY);
    void ClearCaches();
    // The atlas allocator, through which textures take and give back places.
    bool AddToAtlas(zuTexture* texture, int width, int height, D3DFORMAT format, int levels, DWORD usage,
                    D3DPOOL pool);
    bool ReleaseFromAtlas(zuTexture* texture);
    TextureDispenser* GetTextureAtlas() const { return m_TextureAtlas; }
    zuFont* GetDefaultFont() const { return m_DefaultFont; }
    static void GetPixelFormatInfo(D3DFORMAT format, zuPixelFormatInfo& info);

private:
    zuFont* AddFont(zuFont* font, const char* fontName);
    // Sizes from the settings that the device cannot take fall back to the defaults.
    void FitDisplaySizesToDevice();
    HRESULT EnumerateAdapters();
    HRESULT ChooseFullScreenFormat();
    bool CheckDisplayFormat(D3DFORMAT format) const;
    D3DFORMAT FindDepthStencilFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT display) const;
    HRESULT CreateDevice(HWND window);
    void ApplyWindowStyle(HWND window);
    void SetupPresentParameters(HWND window);
    void InitDeviceLimits();
    void CreateDynamicBuffers();
    zuDeviceRecord& CurrentDevice() { return m_Adapters[m_CurrentAdapter].devices[m_Adapters[m_CurrentAdapter].currentDevice]; }

public:
    bool debugDrawEnabled = true;
    float fogStart = 0.0f, fogEnd = 0.0f, fogDensity = 0.0f;
    D3DCOLOR fogColor = 0xFFFFFFFF;
    bool useDepthBuffer = true;
    int minDepthBits = 8;
    int minStencilBits = 0;
    DWORD windowedStyle = 0;

private:
    bool m_FullScreen = false;
    bool m_Hardware3D = true;
    bool m_DeviceLostFlag = false;
    bool m_PresentLostFlag = false;
    zuAdapterRecord* m_Adapters;
    UINT m_AdapterCount = 0;
    UINT m_CurrentAdapter = 0;
    DWORD m_BehaviourFlags = 0;
    int m_FSDisplayWidth = 800, m_FSDisplayHeight = 600;
    int m_FS3DDisplayWidth = 800, m_FS3DDisplayHeight = 600;
    int m_CurrentWidth = 0, m_CurrentHeight = 0;
    int m_BitsPerPixel = 16;
    std::vector<D3DDISPLAYMODE> m_DisplayModes;
    std::string m_DisplayDriver = "Default";
    std::string m_MagMinFiltering = "Linear";
    std::string m_SettingsPath;
    int m_GfxDetail = 1;
    D3DPRESENT_PARAMETERS m_PresentParams{};
    D3DCAPS9 m_Caps{};
    std::list<zuLight*> m_Lights;
    zuVertexBuffer* m_DynamicVB[2] = {nullptr, nullptr};
    zuIndexBuffer* m_DynamicIB[2] = {nullptr, nullptr};
    zuVertexBuffer* m_DebugLineVB = nullptr;
    std::map<uint16_t, zuBufferAllocator*> m_VertexPools;
    std::map<uint16_t, zuBufferAllocator*> m_IndexPools;
    std::map<std::string, std::unique_ptr<zuKeptGeometry>> m_KeptGeometry;
    bool m_EnableDepthStencil = true;
    std::string m_DepthStencilFormat = "D16";
    bool m_FrameChanged = false;
    D3DXCOLOR m_Ambient{0.15f, 0.15f, 0.15f, 1.0f};
    float* m_Sin = nullptr;
    float* m_Cos = nullptr;
    HWND m_Window = nullptr;
    TextureDispenser* m_TextureAtlas = nullptr;
    zuFont* m_DefaultFont = nullptr;
    zuCamera* m_CurrentCamera = nullptr;
    D3DXPLANE m_CameraFrustum[FRUSTUM_PLANES]{};
    D3DXPLANE m_RotationFrustum[FRUSTUM_PLANES]{};
    D3DXPLANE m_Frustum[FRUSTUM_PLANES]{};
    bool m_FogOn = false;

    static IDirect3D9* s_D3D;
    static IDirect3DDevice9* s_Device;
    static D3DFORMAT s_FullScreenFormat;
    static D3DFORMAT s_BackBufferFormat;
    static D3DCOLOR s_ClearColor;
    static int s_Triangles;
    static int s_TransparentTriangles;
    static uint16_t s_NextVertexPoolId;
    static uint16_t s_NextIndexPoolId;
    friend class zuGraphicsManagerTest;
};

// The identity matrix each GUI layer sets as its world transform.
extern const D3DXMATRIX g_IdentityMatrix;
