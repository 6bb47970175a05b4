// Our stand-in for the Direct3D 9 interfaces the game calls. The device keeps
// its whole state and every resource's bytes in memory; a backend draws them
// (OpenGL on an SDL window) or draws nothing (the null backend, used when the
// window is a null window and by tests that set caps, results and loss).
#pragma once

#include "platform/d3d9/D3D9Types.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace d3d9 {
struct DeviceCore;
struct DeviceState;
struct ProgramBinding;
struct DrawCall;

// A backend's copy of a vertex or index buffer (a GL buffer object): its name
// and the byte range written since the copy was last brought up to date.
struct BackendBuffer {
    unsigned name = 0;
    size_t dirtyBegin = 0, dirtyEnd = 0;  // nothing when equal
    bool discarded = false;               // locked with DISCARD since the last update
    bool dynamic = false;
    uint64_t drawnInFrame = 0;  // the backend's frame that last drew from it (0: none)
    void MarkDirty(size_t begin, size_t end);
    void Clean() { dirtyBegin = dirtyEnd = 0, discarded = false; }
};

// A vertex of the frame benchmark's captured triangles, in world space.
struct PlainVertex {
    float x, y, z, nx, ny, nz, u, v;
};
}  // namespace d3d9

// COM-like reference counting: a new object holds one reference; Release
// returns the count left and deletes the object at 0.
class D3DUnknown {
public:
    D3DUnknown() = default;
    D3DUnknown(const D3DUnknown&) = delete;
    D3DUnknown& operator=(const D3DUnknown&) = delete;
    ULONG AddRef() { return ++m_Refs; }
    ULONG Release();

protected:
    virtual ~D3DUnknown() = default;

private:
    ULONG m_Refs = 1;
};

class IDirect3DTexture9;

// A level of a texture, or the back buffer (no texture).
class IDirect3DSurface9 : public D3DUnknown {
public:
    IDirect3DSurface9(IDirect3DTexture9* texture, UINT level, UINT width, UINT height, D3DFORMAT format);
    HRESULT GetDesc(D3DSURFACE_DESC* desc) const;
    IDirect3DTexture9* Texture() const { return m_Texture; }
    UINT Level() const { return m_Level; }

protected:
    ~IDirect3DSurface9() override;

private:
    IDirect3DTexture9* m_Texture;  // one reference held
    UINT m_Level;
    D3DSURFACE_DESC m_Desc{};
};

class IDirect3DDevice9;
class IDirect3DCubeTexture9;    // D3D9Textures.h
class IDirect3DVolumeTexture9;  // D3D9Textures.h

class IDirect3DResource9 : public D3DUnknown {
public:
    D3DPOOL GetPool() const { return m_Pool; }
    HRESULT GetDevice(IDirect3DDevice9** device);

protected:
    IDirect3DResource9(std::shared_ptr<d3d9::DeviceCore> core, D3DPOOL pool);
    ~IDirect3DResource9() override;
    std::shared_ptr<d3d9::DeviceCore> m_Core;
    D3DPOOL m_Pool;
};

class IDirect3DVertexBuffer9 : public IDirect3DResource9 {
public:
    IDirect3DVertexBuffer9(std::shared_ptr<d3d9::DeviceCore> core, const D3DVERTEXBUFFER_DESC& desc);
    // Offset and size in bytes; size 0 locks to the end.
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) const;

    // Our own: the bytes, for the backends and for tests, and the backend's
    // copy of them, brought up to date when the last lock is released.
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }
    bool IsLocked() const { return m_Locks > 0; }
    d3d9::BackendBuffer backendCopy;

protected:
    ~IDirect3DVertexBuffer9() override;

private:
    D3DVERTEXBUFFER_DESC m_Desc;
    std::vector<uint8_t> m_Bytes;
    int m_Locks = 0;
};

class IDirect3DIndexBuffer9 : public IDirect3DResource9 {
public:
    IDirect3DIndexBuffer9(std::shared_ptr<d3d9::DeviceCore> core, const D3DINDEXBUFFER_DESC& desc);
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) const;

    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }
    bool IsLocked() const { return m_Locks > 0; }
    d3d9::BackendBuffer backendCopy;

protected:
    ~IDirect3DIndexBuffer9() override;

private:
    D3DINDEXBUFFER_DESC m_Desc;
    std::vector<uint8_t> m_Bytes;
    int m_Locks = 0;
};

class IDirect3DBaseTexture9 : public IDirect3DResource9 {
public:
    virtual DWORD GetLevelCount() const = 0;
    virtual D3DRESOURCETYPE GetType() const = 0;

    // Our own: the backend's name for the uploaded texture and whether the
    // bytes changed since the upload.
    unsigned backendName = 0;
    bool dirty = true;

protected:
    using IDirect3DResource9::IDirect3DResource9;
    ~IDirect3DBaseTexture9() override;
};

// A two-dimensional texture with its mip chain, rows top first, each level's
// pitch exactly its row bytes (compressed formats: rows of 4x4 blocks).
class IDirect3DTexture9 : public IDirect3DBaseTexture9 {
public:
    IDirect3DTexture9(std::shared_ptr<d3d9::DeviceCore> core, UINT width, UINT height, UINT levels, DWORD usage,
                      D3DFORMAT format, D3DPOOL pool);
    DWORD GetLevelCount() const override { return static_cast<DWORD>(m_Levels.size()); }
    D3DRESOURCETYPE GetType() const override { return D3DRTYPE_TEXTURE; }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) const;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect(UINT level);
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface);

    D3DFORMAT Format() const { return m_Format; }
    struct Level {
        UINT width, height, pitch, rows;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Level>& Levels() const { return m_Levels; }

private:
    D3DFORMAT m_Format;
    DWORD m_Usage;
    std::vector<Level> m_Levels;
};

struct IDirect3DVertexShader9;

// A vertex declaration. Ours describe only layouts a vertex format can
// (position or transformed position, normal, diffuse, specular, then texture
// pairs, packed in that order from offset 0 in stream 0): the backends draw
// the equivalent format.
class IDirect3DVertexDeclaration9 : public D3DUnknown {
public:
    IDirect3DVertexDeclaration9(std::vector<D3DVERTEXELEMENT9> elements, DWORD fvf)
        : m_Elements(std::move(elements)), m_FVF(fvf) {}
    // The elements with the end marker; with null `elements` only the count.
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) const;
    DWORD GetEquivalentFVF() const { return m_FVF; }

private:
    std::vector<D3DVERTEXELEMENT9> m_Elements;
    DWORD m_FVF;
};

class IDirect3DDevice9 : public D3DUnknown {
public:
    IDirect3DDevice9(std::shared_ptr<d3d9::DeviceCore> core, const D3DPRESENT_PARAMETERS& params,
                     const D3DCAPS9& caps);

    HRESULT TestCooperativeLevel();
    HRESULT Reset(D3DPRESENT_PARAMETERS* params);
    HRESULT Present(const RECT* source, const RECT* dest, HWND window, const void* dirty);
    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil);
    HRESULT GetDeviceCaps(D3DCAPS9* caps) const;

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) const;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) const;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) const;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture);
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) const;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix);
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) const;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport);
    HRESULT GetViewport(D3DVIEWPORT9* viewport) const;
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light);
    HRESULT GetLight(DWORD index, D3DLIGHT9* light) const;
    HRESULT LightEnable(DWORD index, BOOL enable);
    HRESULT GetLightEnable(DWORD index, BOOL* enable) const;
    HRESULT SetMaterial(const D3DMATERIAL9* material);
    HRESULT GetMaterial(D3DMATERIAL9* material) const;
    HRESULT SetFVF(DWORD fvf);
    HRESULT GetFVF(DWORD* fvf) const;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader);
    // A declaration replaces the vertex format and SetFVF replaces the
    // declaration; GetFVF answers the declaration's equivalent format.
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** out);
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration);
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) const;
    HRESULT SetSoftwareVertexProcessing(BOOL software);
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride);
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) const;
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer);
    HRESULT GetIndices(IDirect3DIndexBuffer9** buffer) const;
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface);
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface);

    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** out,
                               void* shared);
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** out,
                              void* shared);
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** out, void* shared);
    // Cube and volume textures (D3D9Textures.h).
    HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DCubeTexture9** out, void* shared);
    HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                                D3DPOOL pool, IDirect3DVolumeTexture9** out, void* shared);

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT numVertices,
                                 UINT startIndex, UINT primitiveCount);
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride);
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT primitiveCount,
                                   const void* indices, D3DFORMAT indexFormat, const void* vertices, UINT stride);

    // --- our own additions, for tests, benchmarks and screenshots ------------
    struct Stats {
        uint64_t renderStates = 0, stageStates = 0, samplerStates = 0, textures = 0, transforms = 0;
        uint64_t lights = 0, materials = 0, fvfs = 0, draws = 0, clears = 0, presents = 0, resets = 0;
        uint64_t primitives = 0;
        // Vertices the draws hand over: an indexed draw's index range, a
        // plain draw's vertex count.
        uint64_t vertices = 0;
    };
    const Stats& GetStats() const { return m_Stats; }
    void ResetStats() { m_Stats = Stats(); }
    // True when the device draws nothing (no window to draw into).
    bool IsNullDevice() const;
    // Null devices only: what TestCooperativeLevel answers (and Present then
    // reports a lost device); Reset succeeds with resetResult and, on success,
    // makes the device usable again.
    void SimulateCooperativeLevel(HRESULT level) { m_CooperativeLevel = level; }
    void SimulateResetResult(HRESULT result) { m_ResetResult = result; }
    // Number of live resources in the default pool (a reset needs 0).
    int DefaultPoolResources() const;
    // Reads a rectangle of the back buffer as ARGB words, top row first.
    bool ReadPixels(int x, int y, int width, int height, std::vector<uint32_t>& argb);
    const D3DPRESENT_PARAMETERS& PresentParameters() const { return m_Params; }
    // The frame last presented, ARGB top row first (black on a null device).
    bool ReadPresentedFrame(int& width, int& height, std::vector<uint32_t>& argb);
    // Effects: GLSL programs, 0 when the backend runs none (log gets the
    // compiler's words); a bound program draws until it is unbound (null).
    unsigned CreateProgram(const std::string& vertex, const std::string& fragment, std::string* log);
    void DeleteProgram(unsigned program);
    void SetProgram(const d3d9::ProgramBinding* binding);
    // For tests: every successful draw from now on, with the indices it used
    // and the depth-test state it drew with.
    struct DrawRecord {
        D3DPRIMITIVETYPE type;
        UINT primitives;
        std::vector<uint16_t> indices;
        D3DMATRIX world;
        DWORD zEnable;
    };
    void RecordDraws(bool on) { m_Recording = on; m_Recorded.clear(); }
    const std::vector<DrawRecord>& RecordedDraws() const { return m_Recorded; }
    // For the frame benchmark: the triangles of every draw in eye space from
    // now on (screen-space draws left out), and how long the backend takes
    // to draw them all at once from one static buffer with one texture, lit,
    // under the projection of the largest draw: the renderer's own limit for
    // that geometry. Turning capture on starts a new set.
    void CaptureTriangles(bool on);
    size_t CapturedTriangleCount() const { return m_CapturedIndices.size() / 3; }
    size_t CapturedVertexCount() const { return m_CapturedVertices.size(); }
    // Milliseconds per frame over `frames` cleared and presented frames;
    // negative when the backend draws nothing.
    double TimeCapturedTriangles(int frames);

protected:
    ~IDirect3DDevice9() override;

private:
    void ResetStates();
    // Checks the draw against the bytes it reads (vertexBytes from vertex 0
    // of the draw, indexCount indices from its first) and hands it on.
    HRESULT Draw(d3d9::DrawCall& call, UINT primitiveCount, size_t vertexBytes, UINT indexCount);
    // Adds a checked draw's triangles to the captured ones.
    void Capture(const d3d9::DrawCall& call, UINT elements);

    std::shared_ptr<d3d9::DeviceCore> m_Core;
    std::unique_ptr<d3d9::DeviceState> m_State;
    D3DPRESENT_PARAMETERS m_Params;
    D3DCAPS9 m_Caps;
    Stats m_Stats;
    HRESULT m_CooperativeLevel = D3D_OK;
    HRESULT m_ResetResult = D3D_OK;
    bool m_InScene = false;
    IDirect3DSurface9* m_Target = nullptr;  // null: the back buffer
    bool m_Recording = false;
    std::vector<DrawRecord> m_Recorded;
    bool m_Capturing = false;
    std::vector<d3d9::PlainVertex> m_CapturedVertices;
    std::vector<uint32_t> m_CapturedIndices;
    UINT m_CapturedLargestDraw = 0;
    D3DMATRIX m_CapturedProjection{};
};

class IDirect3D9 : public D3DUnknown {
public:
    UINT GetAdapterCount() const;
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) const;
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) const;
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) const;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) const;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed) const;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) const;
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) const;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) const;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviourFlags,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device);
};

// Null when the interface cannot be created (see d3d9::AdapterConfig).
IDirect3D9* Direct3DCreate9(UINT sdkVersion);
