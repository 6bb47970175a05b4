// Inside the Direct3D stand-in: the device state in memory and the backend
// interface that draws it.
#pragma once

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/Program.h"

#include <map>
#include <memory>

struct SDL_Window;

namespace d3d9 {

constexpr int kRenderStates = 256;
constexpr int kStages = 8;
constexpr int kStageStates = 33;
constexpr int kSamplerStates = 14;
constexpr int kLights = 8;

struct LightSlot {
    D3DLIGHT9 light{};
    bool set = false;
    bool enabled = false;
};

struct DeviceState {
    DWORD renderStates[kRenderStates];
    DWORD stageStates[kStages][kStageStates];
    DWORD samplerStates[kStages][kSamplerStates];
    IDirect3DBaseTexture9* textures[kStages];
    D3DMATRIX world, view, projection;
    D3DMATRIX textureTransforms[kStages];
    std::map<DWORD, LightSlot> lights;
    D3DMATERIAL9 material{};
    D3DVIEWPORT9 viewport{};
    DWORD fvf = 0;
    IDirect3DVertexDeclaration9* declaration = nullptr;  // held; replaces the FVF while set
    IDirect3DVertexBuffer9* stream = nullptr;
    UINT streamOffset = 0;
    UINT streamStride = 0;
    IDirect3DIndexBuffer9* indices = nullptr;
    IDirect3DTexture9* target = nullptr;  // level 0 of it; null: the back buffer
    const ProgramBinding* program = nullptr;
};

// One draw as the backend gets it: vertices of the FVF at the given stride,
// and 16-bit indices (null for a non-indexed draw), in memory; and, for a draw
// from buffers, where the same bytes lie in them, so that a backend keeping
// copies of the buffers can draw from those.
struct DrawCall {
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    UINT elementCount = 0;
    const uint8_t* vertices = nullptr;  // vertex 0 of the draw
    UINT stride = 0;
    const uint16_t* indices = nullptr;  // the draw's first index
    uint16_t minIndex = 0, maxIndex = 0;  // of the indices used
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;  // null: user memory
    UINT streamOffset = 0;                           // bytes to the stream's vertex 0
    UINT firstVertex = 0;                            // base vertex (indexed) or start vertex
    IDirect3DIndexBuffer9* indexBuffer = nullptr;    // null: user memory or not indexed
    UINT startIndex = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual bool IsNull() const = 0;
    virtual void Clear(const DeviceState& state, DWORD flags, D3DCOLOR color, float z) = 0;
    virtual void Draw(const DeviceState& state, const DrawCall& call) = 0;
    virtual void Present() = 0;
    virtual void Resize(UINT width, UINT height) = 0;
    virtual void DeleteTexture(unsigned name) = 0;
    // A buffer's bytes changed (its dirty range) and its last lock is gone.
    virtual void UpdateBuffer(BackendBuffer& buffer, const std::vector<uint8_t>& bytes, bool indices) = 0;
    virtual void DeleteBuffer(unsigned name) = 0;
    virtual bool ReadPixels(int x, int y, int width, int height, std::vector<uint32_t>& argb) = 0;
    // Render to a texture (null: back to the back buffer, after which the
    // texture's bytes hold what was drawn into it).
    virtual void SetRenderTarget(IDirect3DTexture9*) {}
    virtual bool ReadPresented(int&, int&, std::vector<uint32_t>&) { return false; }
    virtual unsigned CreateProgram(const std::string&, const std::string&, std::string*) { return 0; }
    virtual void DeleteProgram(unsigned) {}
    // The frame benchmark's plain limit: the triangles drawn from one static
    // buffer with one texture; milliseconds per frame, negative when the
    // backend draws nothing.
    virtual double TimeStaticDraw(const DeviceState&, const std::vector<PlainVertex>&, const std::vector<uint32_t>&,
                                  int) {
        return -1.0;
    }
};

std::unique_ptr<Backend> CreateNullBackend();
// Null when no GL context can be made on the window.
std::unique_ptr<Backend> CreateGLBackend(SDL_Window* window, UINT width, UINT height);

// Shared by the device and its resources, so resources may outlive the device.
struct DeviceCore {
    std::unique_ptr<Backend> backend;
    bool alive = true;
    DeviceState* state = nullptr;  // null once the device is gone
    int defaultPoolResources = 0;
};

}  // namespace d3d9
