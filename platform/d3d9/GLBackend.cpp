// The OpenGL backend: fixed-function compatibility GL on the SDL window.
// Every draw applies the device state that differs between the two APIs:
// depth range, viewport origin, screen-space vertices, colour byte order,
// texture stages as combiners and per-stage sampler states. Vertex and index
// buffers keep a copy of their bytes in GL buffer objects, updated when they
// are unlocked, and draws read from those. GL state is sent only when the
// device state behind it differs from what the previous draw left.
#include "platform/d3d9/D3D9Config.h"
#include "platform/d3d9/D3D9Textures.h"
#include "platform/d3d9/DeviceInternal.h"
#include "platform/d3d9/GLConvert.h"
#include "platform/d3d9/GLExtras.h"
#include "platform/win32/Win32Internal.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace d3d9 {
namespace {

using namespace gl;

// The number of texture stages and GL texture units handled. Stages from this index on never reach
// GL, and the stage, sampler, texture and texture-coordinate loops below all stop here.
constexpr int kUnits = 4;

// Signature of glClientActiveTexture, loaded through SDL_GL_GetProcAddress like the other entry
// points below.
typedef void (*ClientActiveTextureProc)(GLenum);
// Signature of glDrawRangeElementsBaseVertex. It is called only when loading it succeeded and the
// draw's base vertex is not zero.
typedef void (*DrawRangeElementsBaseVertexProc)(GLenum, GLuint, GLuint, GLsizei, GLenum, const void*, GLint);

// What a group of GL state was last set from. Keys are plain bytes, zeroed
// before they are filled (padding included), and compared as bytes.
template <class Key>
struct Applied {
    // Holds meaning only while valid is true. Setting valid to false anywhere forces the next
    // Update to report a change, and that is how code that touches GL state directly makes the
    // next draw send that group again.
    Key key;
    bool valid = false;
    // True (and remembered) when the wanted key differs from the applied one.
    bool Update(const Key& wanted) {
        // Keys are compared by their bytes, so uncleared padding would make equal keys differ. A
        // float that compares equal with different bits, such as 0.0 and -0.0, counts as a change;
        // that only costs a resend.
        if (valid && std::memcmp(&key, &wanted, sizeof(Key)) == 0) return false;
        std::memcpy(&key, &wanted, sizeof(Key));
        valid = true;
        return true;
    }
};

template <class Key>
void Zero(Key& key) {
    // Every key is cleared with this before its fields are set. Fields a draw does not use, such
    // as the projection of a screen-space draw or disabled lights, then stay zero and compare
    // equal.
    std::memset(&key, 0, sizeof(Key));
}

// The framebuffer height is part of the key because the window's viewport y is measured from the
// bottom and depends on it. For screen-space draws the projection stays zero, so changes to the
// projection matrix do not force a resend while only screen-space draws run.
struct ProjectionKey {
    int32_t framebufferHeight;
    uint32_t screenSpace;
    D3DVIEWPORT9 viewport;
    D3DMATRIX projection;
};

// Lights are indexed by their slot from 0 to kLights - 1. A disabled slot keeps zero bytes, so a
// disabled light's changing parameters never trigger a resend. hasDiffuse is included because it
// decides whether colour material is enabled.
struct LightingKey {
    D3DMATRIX view;  // lights are placed under the view alone
    struct {
        uint32_t enabled;
        D3DLIGHT9 light;
    } lights[kLights];
    D3DMATERIAL9 material;
    DWORD states[7];
    uint32_t hasDiffuse;
};

// The order here is the order of LightingKey::states, and the seven entries fill that array
// exactly.
constexpr D3DRENDERSTATETYPE kLightingStates[] = {D3DRS_AMBIENT,         D3DRS_LOCALVIEWER,
                                                  D3DRS_SPECULARENABLE,  D3DRS_COLORVERTEX,
                                                  D3DRS_DIFFUSEMATERIALSOURCE, D3DRS_AMBIENTMATERIALSOURCE,
                                                  D3DRS_NORMALIZENORMALS};

// Every render state that ApplyRaster reads is listed here. A state that ApplyRaster reads but
// that is not listed would not trigger a resend when it changes. The render target also affects
// culling and is not in the key, so SetRenderTarget clears m_Raster instead.
constexpr D3DRENDERSTATETYPE kRasterStates[] = {
    D3DRS_ZENABLE,       D3DRS_ZFUNC,         D3DRS_ZWRITEENABLE,     D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND,
    D3DRS_DESTBLEND,     D3DRS_BLENDOP,       D3DRS_ALPHATESTENABLE,  D3DRS_ALPHAFUNC,        D3DRS_ALPHAREF,
    D3DRS_CULLMODE,      D3DRS_FILLMODE,      D3DRS_SHADEMODE,        D3DRS_COLORWRITEENABLE, D3DRS_FOGENABLE,
    D3DRS_FOGTABLEMODE,  D3DRS_FOGVERTEXMODE, D3DRS_FOGSTART,         D3DRS_FOGEND,           D3DRS_FOGDENSITY,
    D3DRS_FOGCOLOR};

// screenSpace is part of the key because screen-space draws never enable fog, whatever the fog
// states say.
struct RasterKey {
    DWORD states[std::size(kRasterStates)];
    uint32_t screenSpace;
};

// Textures are compared by pointer only. A change to a texture's contents under the same pointer
// is caught by its dirty flag in ApplyStages, not by this key.
struct StageKey {
    DWORD stages[kUnits][kStageStates];
    DWORD samplers[kUnits][kSamplerStates];
    const void* textures[kUnits];
    DWORD factor;
};

// When buffer is not zero, base is a byte offset into that GL buffer, cast to a pointer as GL
// expects for a bound array buffer. texSets is filled only for the first units stages; the rest
// stay zero.
struct ArrayKey {
    const uint8_t* base;  // an offset into the buffer, or user memory
    GLuint buffer;
    DWORD fvf;
    UINT stride;
    int32_t units;
    DWORD texSets[kUnits];
};

// One GL context on one SDL window. Each Apply method keeps its own Applied cache, and m_Bound*,
// m_LightingOn and m_ActiveStages mirror GL bindings. Any code that changes GL state outside those
// methods must clear the matching cache, as Clear, TimeStaticDraw and the render-target code do.
class GLBackend : public Backend {
public:
    GLBackend(SDL_Window* window, SDL_GLContext context) : m_Window(window), m_Context(context) {}

    // The context is made current first because the fence belongs to it. m_Fence is only ever set
    // when m_FenceSync is loaded, and that requires m_DeleteSync to be loaded too.
    ~GLBackend() override {
        if (m_Fence) {
            MakeCurrent();
            m_DeleteSync(m_Fence);
        }
        if (m_Context) SDL_GL_DeleteContext(m_Context);
    }

    template <class Proc>
    static bool Load(Proc& proc, const char* name) {
        // SDL returns a void pointer, which is cast to the entry point's own type. A null result
        // means the driver lacks that function.
        proc = reinterpret_cast<Proc>(SDL_GL_GetProcAddress(name));
        return proc != nullptr;
    }

    // Returns false when any required entry point is missing or GL reports an error.
    // CreateGLBackend then discards the backend, and with it the context.
    bool Init() {
        MakeCurrent();
        if (!Load(m_ActiveTexture, "glActiveTexture") || !Load(m_ClientActiveTexture, "glClientActiveTexture") ||
            !Load(m_BlendEquation, "glBlendEquation") || !Load(m_CompressedTexImage2D, "glCompressedTexImage2D") ||
            !Load(m_DrawRangeElements, "glDrawRangeElements") || !Load(m_GenBuffers, "glGenBuffers") ||
            !Load(m_DeleteBuffers, "glDeleteBuffers") || !Load(m_BindBuffer, "glBindBuffer") ||
            !Load(m_BufferData, "glBufferData") || !Load(m_BufferSubData, "glBufferSubData"))
            return false;
        // Fences are used all or nothing. If any of the three is missing, m_FenceSync is cleared,
        // and Present tests only that pointer.
        if (!Load(m_FenceSync, "glFenceSync") || !Load(m_ClientWaitSync, "glClientWaitSync") ||
            !Load(m_DeleteSync, "glDeleteSync"))
            m_FenceSync = nullptr;
        // Optional: without it every draw points the arrays at its base vertex.
        Load(m_DrawRangeElementsBaseVertex, "glDrawRangeElementsBaseVertex");
        // Optional: without them a volume texture samples as white.
        if (!Load(m_TexImage3D, "glTexImage3D") || !Load(m_CompressedTexImage3D, "glCompressedTexImage3D"))
            m_TexImage3D = nullptr;
        // No waiting for vertical sync at the swap. Frame pacing comes from the fence wait in
        // Present instead.
        SDL_GL_SetSwapInterval(0);
        // SDL's offscreen driver draws into a pbuffer, whose swap changes nothing.
        const char* driver = SDL_GetCurrentVideoDriver();
        m_KeepsBackBuffer = driver && std::strcmp(driver, "offscreen") == 0;
        // Texture levels and read-back rows are tightly packed, so rows of narrow pixel formats
        // carry no padding up to four bytes.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // A 1x1 white texture is bound for any stage whose texture is missing or cannot be
        // uploaded, so a modulating stage leaves the colour unchanged.
        glGenTextures(1, &m_White);
        glBindTexture(GL_TEXTURE_2D, m_White);
        const uint32_t white = 0xFFFFFFFF;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
        // Nearest filtering without mipmaps, because GL's default minifying filter uses mipmaps
        // and would leave this single-level texture incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // The modelview mode is kept current at all times. ApplyProjection switches away and back,
        // and the other methods load matrices assuming this mode.
        glMatrixMode(GL_MODELVIEW);
        // Every draw has positions, so the vertex array stays enabled. The other arrays are
        // switched per draw in SetArrays.
        glEnableClientState(GL_VERTEX_ARRAY);
        // If GLExtras fails to start, render targets and programs are simply unavailable;
        // initialisation still succeeds.
        m_HasExtras = m_Extras.Init();
        return glGetError() == GL_NO_ERROR;
    }

    bool IsNull() const override { return false; }

    // A window clear starts a new frame. The presented frame in the back buffer is overwritten,
    // and the drawable size is queried again on the next FramebufferHeight call.
    void Clear(const DeviceState& state, DWORD flags, D3DCOLOR color, float z) override {
        MakeCurrent();
        if (!m_Target) m_PresentedInBackBuffer = false;
        if (!m_Target) m_FramebufferHeight = -1;
        const D3DVIEWPORT9& vp = state.viewport;
        int y = ViewportY(vp);
        // glClear ignores the viewport, so the scissor confines the clear to the viewport
        // rectangle as in Direct3D.
        glEnable(GL_SCISSOR_TEST);
        glScissor(vp.X, y, vp.Width, vp.Height);
        GLbitfield mask = 0;
        if (flags & D3DCLEAR_TARGET) {
            float c[4];
            Unpack(color, c);
            // Draws may have masked colour channels or depth writes off. Both masks are opened
            // here so the clear reaches every channel.
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glClearColor(c[0], c[1], c[2], c[3]);
            mask |= GL_COLOR_BUFFER_BIT;
        }
        if (flags & D3DCLEAR_ZBUFFER) {
            glDepthMask(GL_TRUE);
            glClearDepth(z);
            mask |= GL_DEPTH_BUFFER_BIT;
        }
        // No stencil clear value is set in this file, so GL's current one is used.
        if (flags & D3DCLEAR_STENCIL) mask |= GL_STENCIL_BUFFER_BIT;
        if (mask) glClear(mask);
        glDisable(GL_SCISSOR_TEST);
        // The masks are the draws' raster state.
        m_Raster.valid = false;
    }

    void Draw(const DeviceState& state, const DrawCall& call) override;

    void Present() override {
        MakeCurrent();
        // A surface that keeps its back buffer across the swap holds the
        // presented frame until the next frame draws; copying it would make
        // this frame wait for the rasteriser.
        if (m_KeepsBackBuffer) {
            // Only a frame drawn to the window is left in the back buffer; while a texture target
            // is bound there is nothing to read back from it.
            m_PresentedInBackBuffer = !m_Target;
            m_EverPresented = m_EverPresented || m_PresentedInBackBuffer;
        } else {
            KeepPresentedFrame();
        }
        SDL_GL_SwapWindow(m_Window);
        // The frame count advances after the swap. Buffers stamped during the frame just presented
        // then no longer count as drawn this frame in Upload.
        ++m_Frame;
        win32::NoteFramePresented();
        // One frame in flight: the rasteriser draws this one while the next
        // is built, and queued frames never pile up.
        if (m_FenceSync) {
            if (m_Fence) {
                // Waits for the fence set at the previous present. For example, at the third
                // present the CPU waits until the second frame's commands have completed, then
                // fences the third.
                m_ClientWaitSync(m_Fence, GL_SYNC_FLUSH_COMMANDS_BIT, ~GLuint64(0));
                m_DeleteSync(m_Fence);
            }
            m_Fence = m_FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        }
        // Swapping SDL's offscreen pbuffer does nothing, not even a flush:
        // without one the driver keeps queueing every frame's commands, and
        // while frames are cheap its memory grows without bound.
        glFlush();
    }

    // Nothing is kept per size here: the drawable height is queried again after each window clear.
    void Resize(UINT, UINT) override {}

    // The stage cache is cleared because a new texture may receive the same GL name, or the same
    // pointer, as the deleted one. The byte comparison would then wrongly report no change.
    void DeleteTexture(unsigned name) override {
        MakeCurrent();
        GLuint n = name;
        glDeleteTextures(1, &n);
        m_Stages.valid = false;
    }

    void UpdateBuffer(BackendBuffer&, const std::vector<uint8_t>&, bool) override {
        // The bytes written stay marked and go up when the buffer is next
        // drawn from (Prepare): the many small writes of a frame's update
        // (decals following the ground, posed copies) become one upload per
        // buffer instead of one each.
    }

    // The array cache is dropped when it names this buffer, because a buffer made later may
    // receive the same name and would otherwise skip its pointer setup.
    void DeleteBuffer(unsigned name) override {
        MakeCurrent();
        GLuint n = name;
        m_DeleteBuffers(1, &n);
        // GL unbinds a deleted buffer from wherever it was bound.
        if (m_BoundArray == n) m_BoundArray = 0;
        if (m_BoundElements == n) m_BoundElements = 0;
        if (m_Arrays.key.buffer == n) m_Arrays.valid = false;
    }

    // x and y count from the top-left. Rows are read bottom first and are reversed into argb.
    // Example: framebuffer 600 high, y = 100, height = 50 gives GL y = 600 - 100 - 50 = 450. A
    // region that reaches below the framebuffer's bottom is refused.
    bool ReadPixels(int x, int y, int width, int height, std::vector<uint32_t>& argb) override {
        MakeCurrent();
        int fbHeight = FramebufferHeight();
        if (y + height > fbHeight) return false;
        std::vector<uint32_t> rows(static_cast<size_t>(width) * height);
        glReadBuffer(GL_BACK);
        glReadPixels(x, fbHeight - y - height, width, height, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
        if (glGetError() != GL_NO_ERROR) return false;
        argb.resize(rows.size());
        for (int r = 0; r < height; ++r)
            std::memcpy(&argb[static_cast<size_t>(r) * width], &rows[static_cast<size_t>(height - 1 - r) * width],
                        static_cast<size_t>(width) * 4);
        return true;
    }

    // --- render targets, window capture and programs (GLExtras) -------------
    void SetRenderTarget(IDirect3DTexture9* texture) override;
    bool ReadPresented(int& width, int& height, std::vector<uint32_t>& argb) override;
    // Returns 0 when GLExtras is unavailable, the same value it would give for no program.
    unsigned CreateProgram(const std::string& vertex, const std::string& fragment, std::string* log) override {
        MakeCurrent();
        return m_HasExtras ? m_Extras.CreateProgram(vertex, fragment, log) : 0;
    }
    void DeleteProgram(unsigned program) override {
        MakeCurrent();
        if (m_HasExtras) m_Extras.DeleteProgram(program);
    }
    double TimeStaticDraw(const DeviceState& state, const std::vector<PlainVertex>& vertices,
                          const std::vector<uint32_t>& indices, int frames) override;

private:
    // While drawing into a texture, rows are stored top first: the
    // original's y runs the same way as GL's window y there.
    int ViewportY(const D3DVIEWPORT9& vp) {
        // Example: window 600 high, viewport Y 0 and Height 200 gives GL y = 600 - 200 = 400, the
        // bottom edge of the top 200 rows.
        return m_Target ? static_cast<int>(vp.Y) : FramebufferHeight() - static_cast<int>(vp.Y + vp.Height);
    }

    void MakeCurrent() {
        // Each public entry calls this first, so it works whichever context is current when it is
        // called.
        if (SDL_GL_GetCurrentContext() != m_Context) SDL_GL_MakeCurrent(m_Window, m_Context);
    }

    // A window's buffers are not kept once a frame has been swapped to the
    // screen (an X window's front buffer reads back black), so the frame is
    // copied into a texture of its own just before; screenshots read that.
    void KeepPresentedFrame();

    // Asked once a frame (at the clear), not for every draw.
    int FramebufferHeight() {
        // -1 means unknown. Clear on the window, SetRenderTarget and TimeStaticDraw reset it, and
        // SetRenderTarget sets it to the target's height while a target is bound.
        if (m_FramebufferHeight < 0) {
            int w = 0, h = 0;
            SDL_GL_GetDrawableSize(m_Window, &w, &h);
            m_FramebufferHeight = h;
        }
        return m_FramebufferHeight;
    }

    // Binds are skipped when the cached name already matches. The cache must follow every real
    // bind or delete, which is why DeleteBuffer and TimeStaticDraw update it.
    void Bind(bool indices, GLuint name) {
        GLuint& bound = indices ? m_BoundElements : m_BoundArray;
        if (bound == name) return;
        m_BindBuffer(indices ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER, name);
        bound = name;
    }

    // Brings the bound buffer object up to date with the bytes.
    void Upload(BackendBuffer& buffer, const std::vector<uint8_t>& bytes, bool indices) {
        const GLenum target = indices ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
        // Writing into storage a draw of this frame still reads would make
        // the driver finish every draw queued so far first: a buffer shared
        // by many models (each copy's posed vertices) would stall the frame
        // once per copy. New storage for the whole buffer waits for nothing.
        if (buffer.discarded || buffer.drawnInFrame == m_Frame) {
            m_BufferData(target, static_cast<GLsizeiptr>(bytes.size()), bytes.data(),
                         buffer.dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
        } else if (buffer.dirtyBegin < buffer.dirtyEnd && buffer.dirtyEnd <= bytes.size()) {
            m_BufferSubData(target, static_cast<GLintptr>(buffer.dirtyBegin),
                            static_cast<GLsizeiptr>(buffer.dirtyEnd - buffer.dirtyBegin), bytes.data() + buffer.dirtyBegin);
        }
        // Clean runs whichever branch ran, including when neither uploaded.
        buffer.Clean();
    }

    // The buffer object holding the bytes, made on first use; left bound.
    GLuint Prepare(BackendBuffer& buffer, const std::vector<uint8_t>& bytes, bool indices) {
        // Name 0 means no GL buffer exists yet. New storage must be specified whole before any
        // partial update, hence the discarded mark.
        if (buffer.name == 0) {
            GLuint name = 0;
            m_GenBuffers(1, &name);
            buffer.name = name;
            buffer.discarded = true;  // specify the whole storage
        }
        // The buffer stays bound on return. SetArrays depends on this for vertex buffers, and the
        // element binding is what the indexed draw reads.
        Bind(indices, buffer.name);
        // Draw stamps drawnInFrame only after this call. Example: a buffer drawn by one draw in
        // frame 5 and then written and drawn again in frame 5 finds drawnInFrame == m_Frame and
        // gets fresh storage instead of a partial write.
        if (buffer.discarded || buffer.dirtyBegin != buffer.dirtyEnd) Upload(buffer, bytes, indices);
        return buffer.name;
    }

    void ApplyProjection(const DeviceState& state, bool screenSpace);
    void ApplyModelview(const DeviceState& state, bool screenSpace);
    void ApplyLighting(const DeviceState& state, bool hasDiffuse);
    void ApplyRaster(const DeviceState& state, bool screenSpace);
    int ApplyStages(const DeviceState& state);
    void SetupCombiner(const DWORD* ts, int stage, bool alpha);
    GLuint Upload(IDirect3DBaseTexture9* texture);
    ProgramTexture UploadForProgram(IDirect3DBaseTexture9* texture);
    GLuint UploadCube(IDirect3DCubeTexture9* texture);
    GLuint UploadVolume(IDirect3DVolumeTexture9* texture);
    void SetArrays(const DeviceState& state, const uint8_t* base, GLuint buffer, UINT stride, int stages);

    SDL_Window* m_Window;
    SDL_GLContext m_Context;
    GLuint m_White = 0;
    int m_FramebufferHeight = -1;
    GLuint m_BoundArray = 0, m_BoundElements = 0;
    int m_LightingOn = -1;
    int m_ActiveStages = 0;
    Applied<ProjectionKey> m_Projection;
    Applied<D3DMATRIX> m_Modelview;
    Applied<LightingKey> m_Lighting;
    Applied<RasterKey> m_Raster;
    Applied<StageKey> m_Stages;
    Applied<ArrayKey> m_Arrays;
    PFNGLACTIVETEXTUREPROC m_ActiveTexture = nullptr;
    ClientActiveTextureProc m_ClientActiveTexture = nullptr;
    PFNGLBLENDEQUATIONPROC m_BlendEquation = nullptr;
    PFNGLDRAWRANGEELEMENTSPROC m_DrawRangeElements = nullptr;
    DrawRangeElementsBaseVertexProc m_DrawRangeElementsBaseVertex = nullptr;
    PFNGLCOMPRESSEDTEXIMAGE2DPROC m_CompressedTexImage2D = nullptr;
    PFNGLTEXIMAGE3DPROC m_TexImage3D = nullptr;
    PFNGLCOMPRESSEDTEXIMAGE3DPROC m_CompressedTexImage3D = nullptr;
    PFNGLGENBUFFERSPROC m_GenBuffers = nullptr;
    PFNGLDELETEBUFFERSPROC m_DeleteBuffers = nullptr;
    PFNGLBINDBUFFERPROC m_BindBuffer = nullptr;
    PFNGLBUFFERDATAPROC m_BufferData = nullptr;
    PFNGLBUFFERSUBDATAPROC m_BufferSubData = nullptr;
    GLExtras m_Extras;
    bool m_HasExtras = false;
    PFNGLFENCESYNCPROC m_FenceSync = nullptr;
    PFNGLCLIENTWAITSYNCPROC m_ClientWaitSync = nullptr;
    PFNGLDELETESYNCPROC m_DeleteSync = nullptr;
    GLsync m_Fence = nullptr;  // the last presented frame's end
    uint64_t m_Frame = 1;      // counts presents; buffers drawn from are stamped with it
    bool m_KeepsBackBuffer = false;
    bool m_PresentedInBackBuffer = false;  // until the next frame draws there
    bool m_EverPresented = false;
    IDirect3DTexture9* m_Target = nullptr;
    bool m_ProgramUsed = false;
    GLuint m_Presented = 0;  // the copy of the frame last presented
    int m_PresentedWidth = 0, m_PresentedHeight = 0;
};

// Sets the viewport, depth range and projection matrix. The key holds the viewport even for
// screen-space draws, because the orthographic bounds come from it.
void GLBackend::ApplyProjection(const DeviceState& state, bool screenSpace) {
    ProjectionKey key;
    Zero(key);
    key.framebufferHeight = FramebufferHeight();
    key.screenSpace = screenSpace;
    key.viewport = state.viewport;
    if (!screenSpace) key.projection = state.projection;
    if (!m_Projection.Update(key)) return;
    const D3DVIEWPORT9& vp = state.viewport;
    glViewport(vp.X, ViewportY(vp), vp.Width, vp.Height);
    glMatrixMode(GL_PROJECTION);
    if (screenSpace) {
        // Pixel-space projection; pixel centres lie on whole coordinates as in
        // the original, half a pixel off GL's.
        glDepthRange(0.0, 1.0);
        glLoadIdentity();
        // With a target, GL's y runs the same way as the viewport's, so top maps to vp.Y. For the
        // window the bounds are swapped to turn y over. Near 0 and far -1 give z_ndc = 2z - 1, so
        // vertex z 0..1 lands on depth 0..1. Example: vp.X = 0 puts x = 0 at -0.5 + 0.5, the
        // centre of pixel 0.
        if (m_Target) glOrtho(vp.X - 0.5, vp.X + vp.Width - 0.5, vp.Y - 0.5, vp.Y + vp.Height - 0.5, 0.0, -1.0);
        else glOrtho(vp.X - 0.5, vp.X + vp.Width - 0.5, vp.Y + vp.Height - 0.5, vp.Y - 0.5, 0.0, -1.0);
    } else {
        glDepthRange(vp.MinZ, vp.MaxZ);
        // Clip z runs 0..w in the original and -w..w in GL: z' = 2z - w.
        D3DMATRIX p = state.projection;
        // Direct3D matrices multiply row vectors, so column 2 holds the clip z output and column 3
        // holds w.
        for (int r = 0; r < 4; ++r) p.m[r][2] = 2.0f * p.m[r][2] - p.m[r][3];
        // Drawing into a texture stores rows top first: y turns over.
        if (m_Target)
            for (int r = 0; r < 4; ++r) p.m[r][1] = -p.m[r][1];
        // GL reads 16 floats column by column. Loading a row-vector matrix this way gives the
        // column-vector matrix GL needs, with no explicit transpose.
        glLoadMatrixf(&p.m[0][0]);
    }
    glMatrixMode(GL_MODELVIEW);
}

// World times view, in row-vector order, becomes GL's modelview; screen-space draws use the
// identity. Draw calls this after ApplyLighting, because ApplyLighting loads the view matrix and
// clears this cache.
void GLBackend::ApplyModelview(const DeviceState& state, bool screenSpace) {
    D3DMATRIX wv;
    if (screenSpace) {
        Zero(wv);
        wv.m[0][0] = wv.m[1][1] = wv.m[2][2] = wv.m[3][3] = 1.0f;
    } else {
        // Each entry is row r of world dotted with column c of view, an ordinary 4x4 product.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                wv.m[r][c] = state.world.m[r][0] * state.view.m[0][c] + state.world.m[r][1] * state.view.m[1][c] +
                             state.world.m[r][2] * state.view.m[2][c] + state.world.m[r][3] * state.view.m[3][c];
    }
    if (m_Modelview.Update(wv)) glLoadMatrixf(&wv.m[0][0]);
}

// Only lights in slots 0 to kLights - 1 of the device's light map are seen; other slots are
// ignored.
void GLBackend::ApplyLighting(const DeviceState& state, bool hasDiffuse) {
    const DWORD* rs = state.renderStates;
    LightingKey key;
    Zero(key);
    key.view = state.view;
    for (int i = 0; i < kLights; ++i) {
        auto it = state.lights.find(static_cast<DWORD>(i));
        if (it == state.lights.end() || !it->second.enabled) continue;
        key.lights[i].enabled = 1;
        key.lights[i].light = it->second.light;
    }
    key.material = state.material;
    for (size_t i = 0; i < std::size(kLightingStates); ++i) key.states[i] = rs[kLightingStates[i]];
    key.hasDiffuse = hasDiffuse;
    if (!m_Lighting.Update(key)) return;

    // Lights are given in world space: set them under the view alone.
    glLoadMatrixf(&state.view.m[0][0]);
    m_Modelview.valid = false;
    for (int i = 0; i < kLights; ++i) {
        GLenum id = GL_LIGHT0 + i;
        if (!key.lights[i].enabled) {
            glDisable(id);
            continue;
        }
        const D3DLIGHT9& l = key.lights[i].light;
        glEnable(id);
        glLightfv(id, GL_DIFFUSE, &l.Diffuse.r);
        glLightfv(id, GL_SPECULAR, &l.Specular.r);
        glLightfv(id, GL_AMBIENT, &l.Ambient.r);
        if (l.Type == D3DLIGHT_DIRECTIONAL) {
            // A Direct3D directional light's Direction is where the light travels. GL's w = 0
            // position points toward the light, hence the negation.
            float dir[4] = {-l.Direction.x, -l.Direction.y, -l.Direction.z, 0.0f};
            glLightfv(id, GL_POSITION, dir);
            // A cutoff of 180 turns spot behaviour off. The attenuation is reset because a slot
            // may earlier have held a point or spot light.
            glLightf(id, GL_SPOT_CUTOFF, 180.0f);
            glLightf(id, GL_CONSTANT_ATTENUATION, 1.0f);
            glLightf(id, GL_LINEAR_ATTENUATION, 0.0f);
            glLightf(id, GL_QUADRATIC_ATTENUATION, 0.0f);
        } else {
            float pos[4] = {l.Position.x, l.Position.y, l.Position.z, 1.0f};
            glLightfv(id, GL_POSITION, pos);
            glLightf(id, GL_CONSTANT_ATTENUATION, l.Attenuation0);
            glLightf(id, GL_LINEAR_ATTENUATION, l.Attenuation1);
            glLightf(id, GL_QUADRATIC_ATTENUATION, l.Attenuation2);
            if (l.Type == D3DLIGHT_SPOT) {
                glLightfv(id, GL_SPOT_DIRECTION, &l.Direction.x);
                // Phi is the full outer cone angle in radians; GL wants the half angle in degrees,
                // capped at 90. Example: Phi = 1.5708 gives 45 degrees.
                float cutoff = std::clamp(l.Phi * 0.5f * 57.29578f, 0.0f, 90.0f);
                glLightf(id, GL_SPOT_CUTOFF, cutoff);
                // Falloff is used as the GL spot exponent, limited to the 0..128 range GL accepts.
                glLightf(id, GL_SPOT_EXPONENT, std::clamp(l.Falloff, 0.0f, 128.0f));
            } else {
                glLightf(id, GL_SPOT_CUTOFF, 180.0f);
            }
        }
    }
    float ambient[4];
    Unpack(rs[D3DRS_AMBIENT], ambient);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, rs[D3DRS_LOCALVIEWER] ? GL_TRUE : GL_FALSE);
    // Specular is added after texturing, as in the original; without it a
    // single colour leaves lit and unlit draws the same fragment work, which
    // spares the rasteriser a new fragment state at every switch.
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL,
                  rs[D3DRS_SPECULARENABLE] ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);

    // Colour material first off, so the material below is not overwritten.
    glDisable(GL_COLOR_MATERIAL);
    const D3DMATERIAL9& m = state.material;
    const float black[4] = {0, 0, 0, 0};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &m.Ambient.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &m.Diffuse.r);
    // With specular off, black specular reflectance keeps the lights' specular parts out of the
    // result.
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, rs[D3DRS_SPECULARENABLE] ? &m.Specular.r : black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &m.Emissive.r);
    // Power becomes shininess, limited to GL's 0..128.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m.Power, 0.0f, 128.0f));
    // Vertex colour replaces material parts only when the vertices carry a diffuse colour and
    // COLORVERTEX is on. If both diffuse and ambient take COLOR1, one GL_AMBIENT_AND_DIFFUSE
    // tracking covers both.
    if (hasDiffuse && rs[D3DRS_COLORVERTEX]) {
        bool diffuse = rs[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
        bool ambientSrc = rs[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
        if (diffuse || ambientSrc) {
            glColorMaterial(GL_FRONT_AND_BACK,
                            diffuse && ambientSrc ? GL_AMBIENT_AND_DIFFUSE : (diffuse ? GL_DIFFUSE : GL_AMBIENT));
            glEnable(GL_COLOR_MATERIAL);
        }
    }
    if (rs[D3DRS_NORMALIZENORMALS]) glEnable(GL_NORMALIZE);
    else glDisable(GL_NORMALIZE);
}

// Depth, blending, alpha test, culling, fill, shading, colour mask and fog are sent together
// whenever any state in kRasterStates, or screenSpace, changes.
void GLBackend::ApplyRaster(const DeviceState& state, bool screenSpace) {
    const DWORD* rs = state.renderStates;
    RasterKey key;
    Zero(key);
    for (size_t i = 0; i < std::size(kRasterStates); ++i) key.states[i] = rs[kRasterStates[i]];
    key.screenSpace = screenSpace;
    if (!m_Raster.Update(key)) return;
    if (rs[D3DRS_ZENABLE]) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(CompareFunc(rs[D3DRS_ZFUNC]));
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    if (rs[D3DRS_ALPHABLENDENABLE]) {
        glEnable(GL_BLEND);
        glBlendFunc(BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND]));
        m_BlendEquation(BlendEquation(rs[D3DRS_BLENDOP]));
    } else {
        glDisable(GL_BLEND);
    }
    if (rs[D3DRS_ALPHATESTENABLE]) {
        glEnable(GL_ALPHA_TEST);
        // Only the low byte of ALPHAREF counts, scaled to 0..1. Example: 0x80 gives 128 / 255,
        // about 0.502.
        glAlphaFunc(CompareFunc(rs[D3DRS_ALPHAFUNC]), (rs[D3DRS_ALPHAREF] & 0xff) / 255.0f);
    } else {
        glDisable(GL_ALPHA_TEST);
    }
    // The original culls by the winding seen on screen; GL's window space
    // has y up like the screen as seen, so counter-clockwise culling culls
    // GL's counter-clockwise faces.
    // Drawing into a texture flips y, and with it the winding.
    switch (rs[D3DRS_CULLMODE]) {
    case D3DCULL_CCW:
        glEnable(GL_CULL_FACE);
        glFrontFace(m_Target ? GL_CCW : GL_CW);
        glCullFace(GL_BACK);
        break;
    case D3DCULL_CW:
        glEnable(GL_CULL_FACE);
        glFrontFace(m_Target ? GL_CW : GL_CCW);
        glCullFace(GL_BACK);
        break;
    default: glDisable(GL_CULL_FACE); break;
    }
    GLenum fill = rs[D3DRS_FILLMODE] == D3DFILL_POINT ? GL_POINT
                  : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL;
    glPolygonMode(GL_FRONT_AND_BACK, fill);
    glShadeModel(rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
    DWORD mask = rs[D3DRS_COLORWRITEENABLE];
    // Bits 0 to 3 enable red, green, blue and alpha. Example: 0x7 writes colour but leaves alpha
    // untouched.
    glColorMask(mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1);

    // A table fog mode takes precedence; the vertex mode applies only when the table mode is zero.
    DWORD fogMode = rs[D3DRS_FOGTABLEMODE] ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
    if (!screenSpace && rs[D3DRS_FOGENABLE] && fogMode != D3DFOG_NONE) {
        glEnable(GL_FOG);
        glFogi(GL_FOG_MODE, fogMode == D3DFOG_EXP ? GL_EXP : fogMode == D3DFOG_EXP2 ? GL_EXP2 : GL_LINEAR);
        // These states hold float bits in their DWORDs, so AsFloat reads them back as floats.
        glFogf(GL_FOG_START, AsFloat(rs[D3DRS_FOGSTART]));
        glFogf(GL_FOG_END, AsFloat(rs[D3DRS_FOGEND]));
        glFogf(GL_FOG_DENSITY, AsFloat(rs[D3DRS_FOGDENSITY]));
        float c[4];
        Unpack(rs[D3DRS_FOGCOLOR], c);
        glFogfv(GL_FOG_COLOR, c);
    } else {
        glDisable(GL_FOG);
    }
}

// Only plain 2D textures in a supported format upload; anything else gets the white texture.
// Filtering and wrapping are not set here, because ApplyStages sets them per stage.
GLuint GLBackend::Upload(IDirect3DBaseTexture9* base) {
    if (!base || base->GetType() != D3DRTYPE_TEXTURE) return m_White;
    auto* texture = static_cast<IDirect3DTexture9*>(base);
    UploadFormat f;
    if (!FormatFor(texture->Format(), f)) return m_White;
    // The first use gets a GL name and is marked dirty, so every level is uploaded below.
    if (texture->backendName == 0) {
        GLuint name = 0;
        glGenTextures(1, &name);
        texture->backendName = name;
        texture->dirty = true;
    }
    glBindTexture(GL_TEXTURE_2D, texture->backendName);
    if (texture->dirty) {
        const auto& levels = texture->Levels();
        for (size_t i = 0; i < levels.size(); ++i) {
            const auto& l = levels[i];
            if (f.compressed)
                m_CompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), f.internal, l.width, l.height, 0,
                                       static_cast<GLsizei>(l.bytes.size()), l.bytes.data());
            else
                glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), f.internal, l.width, l.height, 0, f.format, f.type,
                             l.bytes.data());
        }
        // The maximum level matches the levels present. Example: 3 levels gives 2, so a partial
        // mip chain still counts as complete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size()) - 1);
        texture->dirty = false;
    }
    return texture->backendName;
}

// A sampler of an effect reads any kind of texture; each kind binds to its
// own target, and a kind that cannot be uploaded reads as white.
ProgramTexture GLBackend::UploadForProgram(IDirect3DBaseTexture9* base) {
    // A cube or volume texture that fails to upload falls through to the white 2D texture at the
    // end.
    if (base && base->GetType() == D3DRTYPE_CUBETEXTURE) {
        if (GLuint name = UploadCube(static_cast<IDirect3DCubeTexture9*>(base))) return {name, GL_TEXTURE_CUBE_MAP};
    } else if (base && base->GetType() == D3DRTYPE_VOLUMETEXTURE) {
        if (GLuint name = UploadVolume(static_cast<IDirect3DVolumeTexture9*>(base))) return {name, GL_TEXTURE_3D};
    } else {
        return {Upload(base), GL_TEXTURE_2D};
    }
    return {m_White, GL_TEXTURE_2D};
}

// Every level of every face; the faces keep their top row first, which is
// how GL's cube-map faces are laid out as well.
GLuint GLBackend::UploadCube(IDirect3DCubeTexture9* texture) {
    UploadFormat f;
    if (!FormatFor(texture->Format(), f)) return 0;
    if (texture->backendName == 0) {
        GLuint name = 0;
        glGenTextures(1, &name);
        texture->backendName = name;
        texture->dirty = true;
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture->backendName);
    if (texture->dirty) {
        const GLint levels = static_cast<GLint>(texture->GetLevelCount());
        for (int face = 0; face < 6; ++face) {
            // Direct3D's face order +X, -X, +Y, -Y, +Z, -Z matches GL's consecutive cube-face
            // enums, so the face index is added to the first face.
            const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
            const auto& chain = texture->FaceLevels(static_cast<D3DCUBEMAP_FACES>(face));
            for (GLint i = 0; i < levels; ++i) {
                const auto& l = chain[size_t(i)];
                if (f.compressed)
                    m_CompressedTexImage2D(target, i, f.internal, l.width, l.height, 0,
                                           static_cast<GLsizei>(l.bytes.size()), l.bytes.data());
                else
                    glTexImage2D(target, i, f.internal, l.width, l.height, 0, f.format, f.type, l.bytes.data());
            }
        }
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, levels - 1);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, levels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
        texture->dirty = false;
    }
    return texture->backendName;
}

// Every level, its slices one after another as the device keeps them. The
// volumes the game draws are noise that tiles, so they repeat on every axis.
GLuint GLBackend::UploadVolume(IDirect3DVolumeTexture9* texture) {
    UploadFormat f;
    // m_TexImage3D is cleared in Init whenever either 3D entry point is missing, so this one test
    // covers both.
    if (!m_TexImage3D || !FormatFor(texture->Format(), f)) return 0;
    if (texture->backendName == 0) {
        GLuint name = 0;
        glGenTextures(1, &name);
        texture->backendName = name;
        texture->dirty = true;
    }
    glBindTexture(GL_TEXTURE_3D, texture->backendName);
    if (texture->dirty) {
        const auto& levels = texture->Levels();
        for (size_t i = 0; i < levels.size(); ++i) {
            const auto& l = levels[i];
            if (f.compressed)
                m_CompressedTexImage3D(GL_TEXTURE_3D, static_cast<GLint>(i), f.internal, l.width, l.height, l.depth, 0,
                                       static_cast<GLsizei>(l.bytes.size()), l.bytes.data());
            else
                m_TexImage3D(GL_TEXTURE_3D, static_cast<GLint>(i), static_cast<GLint>(f.internal), l.width, l.height,
                             l.depth, 0, f.format, f.type, l.bytes.data());
        }
        const GLint count = static_cast<GLint>(levels.size());
        glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, count - 1);
        glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, count > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_REPEAT);
        texture->dirty = false;
    }
    return texture->backendName;
}

// Turns one Direct3D texture stage's colour or alpha operation into GL_COMBINE settings on the
// active unit. ApplyStages calls it twice per stage, once for colour and once for alpha.
void GLBackend::SetupCombiner(const DWORD* ts, int stage, bool alpha) {
    // GL's combiner has no separate specular source, so specular reads the primary colour. Current
    // and temp read the previous stage, or the primary colour at stage 0.
    auto source = [&](DWORD arg) -> GLenum {
        switch (arg & D3DTA_SELECTMASK) {
        case D3DTA_DIFFUSE:
        case D3DTA_SPECULAR: return GL_PRIMARY_COLOR;
        case D3DTA_TEXTURE: return GL_TEXTURE;
        case D3DTA_TFACTOR: return GL_CONSTANT;
        default: return stage == 0 ? GL_PRIMARY_COLOR : GL_PREVIOUS;  // current (and temp)
        }
    };
    auto operand = [&](DWORD arg) -> GLenum {
        bool complement = (arg & D3DTA_COMPLEMENT) != 0;
        // The alpha half always reads alpha. ALPHAREPLICATE makes a colour argument read alpha
        // too.
        if (alpha || (arg & D3DTA_ALPHAREPLICATE)) return complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
        return complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
    };
    const GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    const GLenum src[3] = {GLenum(alpha ? GL_SRC0_ALPHA : GL_SRC0_RGB), GLenum(alpha ? GL_SRC1_ALPHA : GL_SRC1_RGB),
                           GLenum(alpha ? GL_SRC2_ALPHA : GL_SRC2_RGB)};
    const GLenum opd[3] = {GLenum(alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB),
                           GLenum(alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB),
                           GLenum(alpha ? GL_OPERAND2_ALPHA : GL_OPERAND2_RGB)};
    DWORD op = ts[alpha ? D3DTSS_ALPHAOP : D3DTSS_COLOROP];
    DWORD a0 = ts[alpha ? D3DTSS_ALPHAARG0 : D3DTSS_COLORARG0];
    DWORD a1 = ts[alpha ? D3DTSS_ALPHAARG1 : D3DTSS_COLORARG1];
    DWORD a2 = ts[alpha ? D3DTSS_ALPHAARG2 : D3DTSS_COLORARG2];
    auto set = [&](int i, GLenum s, GLenum o) {
        glTexEnvi(GL_TEXTURE_ENV, src[i], s);
        glTexEnvi(GL_TEXTURE_ENV, opd[i], o);
    };
    auto arg = [&](int i, DWORD a) { set(i, source(a), operand(a)); };
    // The blend weight of the BLEND operations is always an alpha, in both the colour and the
    // alpha half.
    const GLenum alphaOperand = GL_SRC_ALPHA;
    float scale = 1.0f;
    GLenum mode = GL_MODULATE;
    switch (op) {
    case D3DTOP_DISABLE:  // alpha left disabled passes through
        mode = GL_REPLACE;
        set(0, stage == 0 ? GL_PRIMARY_COLOR : GL_PREVIOUS, alpha ? GL_SRC_ALPHA : GL_SRC_COLOR);
        break;
    case D3DTOP_SELECTARG1: mode = GL_REPLACE; arg(0, a1); break;
    case D3DTOP_SELECTARG2: mode = GL_REPLACE; arg(0, a2); break;
    // Falls through: MODULATE4X keeps 4 at the next case because scale is no longer 1, MODULATE2X
    // sets 2, and all three end as GL_MODULATE with that scale.
    case D3DTOP_MODULATE4X: scale = 4.0f; [[fallthrough]];
    case D3DTOP_MODULATE2X: scale = scale == 1.0f ? 2.0f : scale; [[fallthrough]];
    case D3DTOP_MODULATE: mode = GL_MODULATE; arg(0, a1); arg(1, a2); break;
    case D3DTOP_ADD: mode = GL_ADD; arg(0, a1); arg(1, a2); break;
    case D3DTOP_ADDSIGNED2X: scale = 2.0f; [[fallthrough]];
    case D3DTOP_ADDSIGNED: mode = GL_ADD_SIGNED; arg(0, a1); arg(1, a2); break;
    case D3DTOP_SUBTRACT: mode = GL_SUBTRACT; arg(0, a1); arg(1, a2); break;
    // GL_INTERPOLATE gives src0 * src2 + src1 * (1 - src2), so arg1 is weighted by the chosen
    // alpha and arg2 by its complement.
    case D3DTOP_BLENDDIFFUSEALPHA: mode = GL_INTERPOLATE; arg(0, a1); arg(1, a2); set(2, GL_PRIMARY_COLOR, alphaOperand); break;
    case D3DTOP_BLENDTEXTUREALPHA: mode = GL_INTERPOLATE; arg(0, a1); arg(1, a2); set(2, GL_TEXTURE, alphaOperand); break;
    case D3DTOP_BLENDFACTORALPHA: mode = GL_INTERPOLATE; arg(0, a1); arg(1, a2); set(2, GL_CONSTANT, alphaOperand); break;
    case D3DTOP_BLENDCURRENTALPHA:
        mode = GL_INTERPOLATE;
        arg(0, a1);
        arg(1, a2);
        set(2, stage == 0 ? GL_PRIMARY_COLOR : GL_PREVIOUS, alphaOperand);
        break;
    // LERP weights arg1 by arg0 and arg2 by 1 - arg0, so arg0 is placed as GL's third source.
    case D3DTOP_LERP: mode = GL_INTERPOLATE; arg(0, a1); arg(1, a2); arg(2, a0); break;
    // Operations with no mapping here modulate arg1 by arg2.
    default: mode = GL_MODULATE; arg(0, a1); arg(1, a2); break;
    }
    glTexEnvi(GL_TEXTURE_ENV, combine, mode);
    // GL accepts only 1, 2 and 4 as scales, and those are the only values set above.
    glTexEnvf(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, scale);
}

// Returns how many leading stages are enabled: stages count up to the first COLOROP of DISABLE.
// Example: stage 0 modulate, stage 1 disable, stage 2 modulate gives 1. Nothing is sent when the
// key is unchanged and no bound texture is dirty.
int GLBackend::ApplyStages(const DeviceState& state) {
    StageKey key;
    Zero(key);
    bool dirtyTexture = false;
    for (int s = 0; s < kUnits; ++s) {
        std::memcpy(key.stages[s], state.stageStates[s], sizeof(key.stages[s]));
        std::memcpy(key.samplers[s], state.samplerStates[s], sizeof(key.samplers[s]));
        key.textures[s] = state.textures[s];
        if (state.textures[s] && state.textures[s]->dirty) dirtyTexture = true;
    }
    key.factor = state.renderStates[D3DRS_TEXTUREFACTOR];
    // A dirty texture forces the pass even with an unchanged key, so Upload sends its new levels.
    if (!m_Stages.Update(key) && !dirtyTexture) return m_ActiveStages;

    float factor[4];
    Unpack(state.renderStates[D3DRS_TEXTUREFACTOR], factor);
    int stage = 0;
    for (; stage < kUnits; ++stage) {
        const DWORD* ts = state.stageStates[stage];
        if (ts[D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
        m_ActiveTexture(GL_TEXTURE0 + stage);
        glEnable(GL_TEXTURE_2D);
        GLuint name = Upload(state.textures[stage]);
        glBindTexture(GL_TEXTURE_2D, name);
        if (name != m_White) {
            // Sampler states belong to the stage here and to the texture in GL.
            const DWORD* ss = state.samplerStates[stage];
            // The cast holds because Upload returns a name other than white only for
            // D3DRTYPE_TEXTURE.
            auto* texture = static_cast<IDirect3DTexture9*>(state.textures[stage]);
            // Mipmapped filtering is used only with more than one level and a mip filter other
            // than NONE. Filters at or above LINEAR, such as anisotropic, map to GL's linear.
            bool mips = texture->GetLevelCount() > 1 && ss[D3DSAMP_MIPFILTER] != D3DTEXF_NONE;
            bool linearMin = ss[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
            GLenum minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
            if (mips) {
                bool linearMip = ss[D3DSAMP_MIPFILTER] >= D3DTEXF_LINEAR;
                minFilter = linearMin ? (linearMip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                      : (linearMip ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
            }
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                            ss[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, AddressMode(ss[D3DSAMP_ADDRESSU]));
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, AddressMode(ss[D3DSAMP_ADDRESSV]));
        }
        // Texture environment state belongs to the active unit, so it is set after m_ActiveTexture
        // has selected this stage's unit.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        // The texture factor becomes the unit's constant colour, which the combiner's GL_CONSTANT
        // source reads.
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
        SetupCombiner(ts, stage, false);
        SetupCombiner(ts, stage, true);

        DWORD index = ts[D3DTSS_TEXCOORDINDEX];
        // The high word of TEXCOORDINDEX selects coordinate generation and the low word the
        // coordinate set, which SetArrays reads. Only sphere mapping is generated; any other mode
        // uses the vertex's coordinates.
        DWORD generate = index & 0xFFFF0000;
        if (generate == D3DTSS_TCI_SPHEREMAP) {
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
            glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
            glEnable(GL_TEXTURE_GEN_S);
            glEnable(GL_TEXTURE_GEN_T);
        } else {
            glDisable(GL_TEXTURE_GEN_S);
            glDisable(GL_TEXTURE_GEN_T);
        }
    }
    // Units past the last enabled stage are switched off, so a texture from an earlier draw cannot
    // leak into this one.
    for (int unit = stage; unit < kUnits; ++unit) {
        m_ActiveTexture(GL_TEXTURE0 + unit);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    }
    // Unit 0 is left active; KeepPresentedFrame and ReadPresented also select it explicitly before
    // binding.
    m_ActiveTexture(GL_TEXTURE0);
    m_ActiveStages = stage;
    return stage;
}

// Points GL's arrays into one vertex in the FVF layout: position (12 bytes for XYZ, 16 for
// XYZRHW), normal 12, point size 4, diffuse 4, specular 4, then 8-byte coordinate sets. Example:
// XYZ | NORMAL | DIFFUSE | TEX1 puts the normal at 12, diffuse at 24 and set 0 at 28.
void GLBackend::SetArrays(const DeviceState& state, const uint8_t* base, GLuint buffer, UINT stride, int stages) {
    const DWORD fvf = state.fvf;
    ArrayKey key;
    Zero(key);
    key.base = base;
    key.buffer = buffer;
    key.fvf = fvf;
    key.stride = stride;
    key.units = stages;
    for (int unit = 0; unit < stages; ++unit) key.texSets[unit] = state.stageStates[unit][D3DTSS_TEXCOORDINDEX];
    // Skipped when base, buffer, format, stride and coordinate sets all match. A buffered draw
    // without base-vertex support folds its first vertex into base, so each new first vertex
    // resends.
    if (!m_Arrays.Update(key)) return;

    // Array pointers name the buffer bound when they are given.
    Bind(false, buffer);
    const bool screenSpace = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
    const GLsizei glStride = static_cast<GLsizei>(stride);
    size_t offset = screenSpace ? 16 : 12;
    // Only x, y and z are read. The RHW of screen-space vertices is skipped, because their
    // projection is the orthographic one.
    glVertexPointer(3, GL_FLOAT, glStride, base);
    if (fvf & D3DFVF_NORMAL) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, glStride, base + offset);
        offset += 12;
    } else {
        glDisableClientState(GL_NORMAL_ARRAY);
        // Without normal or colour arrays, GL uses the current value: a zero normal and opaque
        // white.
        glNormal3f(0, 0, 0);
    }
    if (fvf & D3DFVF_PSIZE) offset += 4;
    if (fvf & D3DFVF_DIFFUSE) {
        // Packed ARGB is B, G, R, A in memory.
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, glStride, base + offset);
        offset += 4;
    } else {
        glDisableClientState(GL_COLOR_ARRAY);
        glColor4f(1, 1, 1, 1);
    }
    if (fvf & D3DFVF_SPECULAR) offset += 4;
    int sets = static_cast<int>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    for (int unit = 0; unit < kUnits; ++unit) {
        m_ClientActiveTexture(GL_TEXTURE0 + unit);
        int set = static_cast<int>(key.texSets[unit] & 0xFFFF);
        // Every set is read as two floats. A stage whose set index is not below the FVF's set
        // count gets no array.
        if (unit < stages && set < sets) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, glStride, base + offset + 8 * set);
        } else {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }
    m_ClientActiveTexture(GL_TEXTURE0);
}

// The order matters. Lighting loads the view matrix, so modelview comes after it. Stages bind
// textures before a program may take the units over. Arrays are set after the vertex buffer is
// prepared and bound.
void GLBackend::Draw(const DeviceState& state, const DrawCall& call) {
    MakeCurrent();
    if (!m_Target) m_PresentedInBackBuffer = false;
    const DWORD fvf = state.fvf;
    const bool screenSpace = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
    const bool hasDiffuse = (fvf & D3DFVF_DIFFUSE) != 0;
    ApplyProjection(state, screenSpace);
    // Screen-space vertices are never lit. m_LightingOn starts at -1, so the first draw always
    // sets the switch.
    const bool lit = !screenSpace && state.renderStates[D3DRS_LIGHTING];
    if (lit) ApplyLighting(state, hasDiffuse);
    if (m_LightingOn != static_cast<int>(lit)) {
        if (lit) glEnable(GL_LIGHTING);
        else glDisable(GL_LIGHTING);
        m_LightingOn = lit;
    }
    ApplyModelview(state, screenSpace);
    ApplyRaster(state, screenSpace);
    const int stages = ApplyStages(state);
    if (m_HasExtras && (state.program || m_ProgramUsed)) {
        m_Extras.UseProgram(state.program, [this](IDirect3DBaseTexture9* t) { return UploadForProgram(t); }, m_ActiveTexture);
        // A program's textures take the units over: the stages are sent again next time.
        m_ProgramUsed = state.program != nullptr;
        m_Stages.valid = false;
    }

    // Where the vertices come from: the stream's buffer object (with the
    // draw's first vertex given to GL apart, so the arrays stay put), or
    // the memory the draw names.
    const uint8_t* base = call.vertices;
    GLuint buffer = 0;
    GLint baseVertex = 0;
    GLint first = 0;
    // The first vertex reaches GL in one of three ways. Non-indexed draws pass it as glDrawArrays'
    // first. Indexed draws pass it as the base vertex if that call exists. Otherwise it moves the
    // array offset. Example: stride 32, firstVertex 10, streamOffset 0 and no base-vertex call
    // gives offset 320.
    if (call.vertexBuffer) {
        buffer = Prepare(call.vertexBuffer->backendCopy, call.vertexBuffer->Bytes(), false);
        // The stamp is set after Prepare, so Prepare's Upload saw only earlier draws of this
        // frame.
        call.vertexBuffer->backendCopy.drawnInFrame = m_Frame;
        size_t offset = call.streamOffset;
        if (!call.indices) first = static_cast<GLint>(call.firstVertex);
        else if (m_DrawRangeElementsBaseVertex) baseVertex = static_cast<GLint>(call.firstVertex);
        else offset += static_cast<size_t>(call.firstVertex) * call.stride;
        base = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(offset));
    }
    SetArrays(state, base, buffer, call.stride, stages);

    const GLenum mode = PrimitiveMode(call.type);
    const GLsizei count = static_cast<GLsizei>(call.elementCount);
    if (!call.indices) {
        glDrawArrays(mode, first, count);
        return;
    }
    const void* indices = call.indices;
    if (call.indexBuffer) {
        Prepare(call.indexBuffer->backendCopy, call.indexBuffer->Bytes(), true);
        call.indexBuffer->backendCopy.drawnInFrame = m_Frame;
        // Indices are 16-bit, so the start index is doubled to form a byte offset into the element
        // buffer.
        indices = reinterpret_cast<const void*>(static_cast<uintptr_t>(call.startIndex) * 2);
    } else {
        // With no element buffer bound, indices is read as a pointer into client memory.
        Bind(true, 0);
    }
    // The range spares GL from scanning the indices.
    if (baseVertex != 0)
        m_DrawRangeElementsBaseVertex(mode, call.minIndex, call.maxIndex, count, GL_UNSIGNED_SHORT, indices,
                                      baseVertex);
    else
        m_DrawRangeElements(mode, call.minIndex, call.maxIndex, count, GL_UNSIGNED_SHORT, indices);
}

// Returns the average milliseconds per frame over frames timed frames. It returns -1 for no
// vertices, fewer than three indices, no frames, or while a texture target is bound. The geometry
// is drawn with GL state set directly, not through the device's caches.
double GLBackend::TimeStaticDraw(const DeviceState& state, const std::vector<PlainVertex>& vertices,
                                 const std::vector<uint32_t>& indices, int frames) {
    MakeCurrent();
    if (vertices.empty() || indices.size() < 3 || frames <= 0 || m_Target) return -1.0;
    // Every timed frame clears and swaps the window, so nothing presented remains in the back
    // buffer.
    m_PresentedInBackBuffer = false;
    if (m_HasExtras && m_ProgramUsed) {
        m_Extras.UseProgram(nullptr, [this](IDirect3DBaseTexture9* t) { return UploadForProgram(t); }, m_ActiveTexture);
        m_ProgramUsed = false;
    }
    // The geometry, once, in static buffers.
    GLuint buffers[2] = {0, 0};
    m_GenBuffers(2, buffers);
    Bind(false, buffers[0]);
    m_BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(PlainVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    Bind(true, buffers[1]);
    // These indices are 32-bit, unlike the device's 16-bit ones, hence four bytes each and
    // GL_UNSIGNED_INT below.
    m_BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
                 GL_STATIC_DRAW);
    // One 256 x 256 texture with its mip chain, sampled as the ground is.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    for (int s = 1; s < kUnits; ++s) {
        m_ActiveTexture(GL_TEXTURE0 + s);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    }
    m_ActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glBindTexture(GL_TEXTURE_2D, texture);
    std::vector<uint32_t> texels(256 * 256);
    int level = 0;
    // Levels run 256, 128, ..., 1, which is nine levels, so level ends at 9 and the maximum level
    // becomes 8. Scaling x and y by 256 / size draws the same pattern at every level.
    for (int size = 256; size >= 1; size /= 2, ++level) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                texels[size_t(y) * size + x] = 0xFF406020u + uint32_t(((x * 256 / size) ^ (y * 256 / size)) & 0x3F);
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, size, size, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level - 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Lit by one directional light, depth-tested, back faces culled; the
    // vertices are in eye space.
    glMatrixMode(GL_PROJECTION);
    D3DMATRIX p = state.projection;
    // Same clip z conversion as in ApplyProjection. The y turnover is not needed, because texture
    // targets are refused above.
    for (int r = 0; r < 4; ++r) p.m[r][2] = 2.0f * p.m[r][2] - p.m[r][3];
    glLoadMatrixf(&p.m[0][0]);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();  // the vertices are in eye space
    const D3DVIEWPORT9& vp = state.viewport;
    glViewport(vp.X, ViewportY(vp), vp.Width, vp.Height);
    glDepthRange(0.0, 1.0);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    for (int i = 1; i < kLights; ++i) glDisable(GL_LIGHT0 + i);
    const float sun[4] = {0.3f, 0.2f, 1.0f, 0.0f}, white[4] = {1, 1, 1, 1}, grey[4] = {0.3f, 0.3f, 0.3f, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, sun);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, grey);
    glDisable(GL_COLOR_MATERIAL);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_FOG);
    glEnable(GL_CULL_FACE);
    // Clockwise fronts with back culling match ApplyRaster's window setting for Direct3D's CCW
    // cull mode.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const GLsizei stride = sizeof(PlainVertex);
    // Offsets 0, 12 and 24 read the position, normal and texture coordinate of PlainVertex from
    // the bound array buffer.
    glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<const void*>(0));
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void*>(12));
    glDisableClientState(GL_COLOR_ARRAY);
    glColor4f(1, 1, 1, 1);
    for (int unit = 1; unit < kUnits; ++unit) {
        m_ClientActiveTexture(GL_TEXTURE0 + unit);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    m_ClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<const void*>(24));

    const GLuint last = static_cast<GLuint>(vertices.size() - 1);
    const GLsizei count = static_cast<GLsizei>(indices.size());
    auto frame = [&] {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_DrawRangeElements(GL_TRIANGLES, 0, last, count, GL_UNSIGNED_INT, nullptr);
        SDL_GL_SwapWindow(m_Window);
        glFlush();
    };
    frame();  // the first frame builds the driver's programs
    // glFinish drains the warm-up frame, so the timing starts with the GPU idle and ends, at the
    // second glFinish, with every timed frame done.
    glFinish();
    const uint64_t start = SDL_GetPerformanceCounter();
    for (int f = 0; f < frames; ++f) frame();
    glFinish();
    const double ms = double(SDL_GetPerformanceCounter() - start) * 1000.0 / double(SDL_GetPerformanceFrequency()) /
                      frames;

    // Leave nothing of it behind for the device's own draws.
    glDeleteTextures(1, &texture);
    m_DeleteBuffers(2, buffers);
    // Every cache is dropped because this function set bindings, matrices, lights and texture
    // state directly. The next device draw then sends everything again.
    m_BoundArray = m_BoundElements = 0;
    m_Projection.valid = m_Modelview.valid = m_Lighting.valid = m_Raster.valid = false;
    m_Stages.valid = m_Arrays.valid = false;
    m_LightingOn = -1;
    m_FramebufferHeight = -1;
    return ms;
}

// Without GLExtras this returns at once and every draw goes to the window. The caches are cleared
// whether the target changes or not.
void GLBackend::SetRenderTarget(IDirect3DTexture9* texture) {
    MakeCurrent();
    if (!m_HasExtras) return;
    // The viewport, projection and winding depend on the target.
    m_Projection.valid = false;
    m_Raster.valid = false;
    m_Stages.valid = false;
    if (m_Target) {
        // Keep what was drawn in the texture's own bytes too, top row first.
        UploadFormat f;
        IDirect3DTexture9* done = m_Target;
        m_Target = nullptr;
        // UnbindTarget gets the target's level-0 bytes, locked for writing, so the device copy
        // matches the drawn pixels. A compressed or unsupported format unbinds without copying.
        const auto& level = done->Levels()[0];
        D3DLOCKED_RECT locked{};
        if (FormatFor(done->Format(), f) && !f.compressed && SUCCEEDED(done->LockRect(0, &locked, nullptr, 0))) {
            m_Extras.UnbindTarget(locked.pBits, f.format, f.type, static_cast<int>(level.width),
                                  static_cast<int>(level.height));
            done->UnlockRect(0);
            done->dirty = false;  // the GL texture already holds these pixels
        } else {
            m_Extras.UnbindTarget(nullptr, 0, 0, 0, 0);
        }
        // Releases the reference taken when the texture became the target.
        done->Release();
        m_FramebufferHeight = -1;
    }
    if (!texture) return;
    // The upload gives the texture a GL name and level-0 storage before it is bound as the target.
    Upload(texture);
    const auto& level = texture->Levels()[0];
    if (texture->backendName && m_Extras.BindTarget(texture->backendName, static_cast<int>(level.width),
                                                    static_cast<int>(level.height))) {
        // The target is held by its own reference until it is replaced. If binding fails, m_Target
        // stays null and draws go to the window.
        texture->AddRef();
        m_Target = texture;
        m_FramebufferHeight = static_cast<int>(level.height);
    }
}

// Skipped while a texture target is bound, and when the drawable has no area.
void GLBackend::KeepPresentedFrame() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_Window, &w, &h);
    if (w <= 0 || h <= 0 || m_Target) return;
    m_ActiveTexture(GL_TEXTURE0);
    if (!m_Presented) glGenTextures(1, &m_Presented);
    glBindTexture(GL_TEXTURE_2D, m_Presented);
    glReadBuffer(GL_BACK);
    // Storage is allocated again only when the drawable's size changes; otherwise the copy goes
    // into the existing storage.
    if (w != m_PresentedWidth || h != m_PresentedHeight) {
        // Nearest filtering without mipmaps keeps this single-level copy complete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 0, 0, w, h, 0);
        m_PresentedWidth = w;
        m_PresentedHeight = h;
    } else {
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
    }
    // Unit 0 now holds the copy: the next draw binds its own texture again.
    m_Stages.valid = false;
}

// Reads the last presented frame, top row first. It comes from the back buffer while that still
// holds it, otherwise from the copy made at present. Where no copy exists because the back buffer
// was relied on, it fails once that buffer has been drawn over. It returns opaque black when
// nothing has been presented.
bool GLBackend::ReadPresented(int& width, int& height, std::vector<uint32_t>& argb) {
    MakeCurrent();
    if (m_PresentedInBackBuffer) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(m_Window, &w, &h);
        if (w > 0 && h > 0 && ReadPixels(0, 0, w, h, argb)) {
            width = w;
            height = h;
            return true;
        }
    }
    // Drawing the next frame has begun over it: the presented frame is gone.
    if (m_KeepsBackBuffer && m_EverPresented) return false;
    if (!m_Presented) {
        // Nothing shown yet: the window is black.
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(m_Window, &w, &h);
        if (w <= 0 || h <= 0) return false;
        argb.assign(static_cast<size_t>(w) * h, 0xFF000000u);
        width = w;
        height = h;
        return true;
    }
    // Pending errors are drained first, so the check after glGetTexImage sees only errors from
    // that read.
    while (glGetError() != GL_NO_ERROR) {
    }
    const int w = m_PresentedWidth, h = m_PresentedHeight;
    std::vector<uint32_t> rows(static_cast<size_t>(w) * h);
    m_ActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_Presented);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
    // The copy is now bound on unit 0, so the next draw must bind its stage textures again.
    m_Stages.valid = false;
    if (glGetError() != GL_NO_ERROR) return false;
    argb.resize(rows.size());
    // The texture's rows run bottom first, so row r of argb is row h - 1 - r of rows.
    for (int r = 0; r < h; ++r)
        std::memcpy(&argb[static_cast<size_t>(r) * w], &rows[static_cast<size_t>(h - 1 - r) * w],
                    static_cast<size_t>(w) * 4);
    width = w;
    height = h;
    return true;
}

}  // namespace

// Asks for a compatibility-profile 2.1 context, since the fixed-function calls above need one,
// then creates it. The backend owns the context, so if Init fails, discarding the backend deletes
// the context. The size arguments are unused.
std::unique_ptr<Backend> CreateGLBackend(SDL_Window* window, UINT, UINT) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return nullptr;
    auto backend = std::make_unique<GLBackend>(window, context);
    if (!backend->Init()) return nullptr;
    return backend;
}

}  // namespace d3d9
