// Pixel tests of the OpenGL backend: each pins one conversion between the
// original device's conventions and GL's.
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3D9Config.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "tests/common/TestWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Pre-transformed vertex for D3DFVF_XYZRHW | D3DFVF_DIFFUSE; the field order has to match that FVF
// layout (position, rhw, then the packed ARGB colour), because the structs are passed straight to
// the draw calls with sizeof as the stride.
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
};

// Position and normal only, matching D3DFVF_XYZ | D3DFVF_NORMAL; with no colour in the vertex, lit
// draws take their diffuse from the material.
struct LitVertex {
    float x, y, z, nx, ny, nz;
};

// Layout of D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1: the single u, v pair comes after the
// colour.
struct TexVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};

class GLDevice : public ::testing::Test {
protected:
    // Both window and back buffer are kSize square, so pixel coordinates in the tests run 0..63
    // and the screen centre is 32.
    static constexpr int kSize = 64;

    // The config reset and window creation come before the skip check, so a machine without video
    // skips rather than fails; the D16 auto depth buffer is what the depth test relies on, and the
    // final clear to opaque black makes every untouched pixel read back as 0.
    void SetUp() override {
        d3d9::ResetConfig();
        window = CreateTestWindow(kSize, kSize);
        if (!window || !win32::HasVideo()) GTEST_SKIP() << "no video";
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = kSize;
        pp.BackBufferHeight = kSize;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.Windowed = TRUE;
        pp.hDeviceWindow = window;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D16;
        // A fatal failure here stops the test body from running, and TearDown still releases
        // whatever was created.
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device),
                  D3D_OK);
        ASSERT_FALSE(device->IsNullDevice());
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    }

    void TearDown() override {
        if (device) device->Release();
        if (d3d) d3d->Release();
        if (window) DestroyWindow(window);
    }

    // Reads a single pixel, with y counted from the top as the viewport test expects, and drops
    // the alpha byte so results compare as 0xRRGGBB; a failed read records a failure and yields 0,
    // which is also black.
    uint32_t Pixel(int x, int y) {
        std::vector<uint32_t> p;
        EXPECT_TRUE(device->ReadPixels(x, y, 1, 1, p));
        return p.empty() ? 0 : p[0] & 0x00FFFFFF;
    }

    // Compares the three colour bytes separately with a tolerance of one step each, which absorbs
    // rounding in blending and modulation; for example 0x7F8080 matches 0x808080, but 0x7E8080
    // does not.
    static bool Near(uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 1) return false;
        return true;
    }

    // Sets the state for pre-transformed, vertex-coloured triangles: stage 0 passes the diffuse
    // colour through and lighting is off; v must hold 3 * triangles vertices, and the ASSERT
    // returns only from this helper, not from the calling test.
    void DrawScreen(const ScreenVertex* v, int triangles) {
        device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, triangles, v, sizeof(ScreenVertex)), D3D_OK);
    }

    // All three handles start null, so TearDown releases only what SetUp actually created,
    // including after a skip.
    HWND window = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
};

TEST_F(GLDevice, ClearColourKeepsItsByteOrder) {
    // The ARGB clear colour must come back with red as the highest of the three bytes: 0xFF336699
    // reads as 0x336699.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0);
    EXPECT_TRUE(Near(Pixel(5, 5), 0x336699));
    // a viewport limits the clear, counted from the top
    D3DVIEWPORT9 vp{0, 0, kSize, 8, 0, 1};
    // Viewport of the full width but only rows 0..7, so the red clear reaches (5, 2) and leaves
    // (5, 20) at the earlier colour.
    device->SetViewport(&vp);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    EXPECT_TRUE(Near(Pixel(5, 2), 0xFF0000));
    EXPECT_TRUE(Near(Pixel(5, 20), 0x336699));
}

TEST_F(GLDevice, ScreenSpaceQuadFillsExactPixels) {
    // Pixel centres lie on whole coordinates: this quad covers x 10..19, y 5..14.
    const float l = 9.5f, t = 4.5f, r = 19.5f, b = 14.5f;
    // Two triangles sharing the diagonal from top-right to bottom-left; together they cover
    // exactly the 10 x 10 block of pixel centres.
    ScreenVertex v[6] = {{l, t, 0, 1, 0xFFFF0000}, {r, t, 0, 1, 0xFFFF0000}, {l, b, 0, 1, 0xFFFF0000},
                         {r, t, 0, 1, 0xFFFF0000}, {r, b, 0, 1, 0xFFFF0000}, {l, b, 0, 1, 0xFFFF0000}};
    // With culling off, the result depends only on coverage and not on winding.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    DrawScreen(v, 2);
    // Checks the first and last covered pixel, then one pixel past each of the four edges, which
    // must stay black.
    EXPECT_TRUE(Near(Pixel(10, 5), 0xFF0000));
    EXPECT_TRUE(Near(Pixel(19, 14), 0xFF0000));
    EXPECT_TRUE(Near(Pixel(9, 5), 0));
    EXPECT_TRUE(Near(Pixel(10, 4), 0));
    EXPECT_TRUE(Near(Pixel(20, 14), 0));
    EXPECT_TRUE(Near(Pixel(19, 15), 0));
}

TEST_F(GLDevice, CounterClockwiseCullingCullsFacesCounterClockwiseOnScreen) {
    // Left triangle clockwise on screen (y down), right one counter-clockwise.
    ScreenVertex v[6] = {{2, 2, 0, 1, 0xFF00FF00},  {30, 2, 0, 1, 0xFF00FF00},  {2, 30, 0, 1, 0xFF00FF00},
                         {34, 2, 0, 1, 0xFF0000FF}, {34, 30, 0, 1, 0xFF0000FF}, {62, 2, 0, 1, 0xFF0000FF}};
    // Green at (8, 8) lies inside the left triangle (8 + 8 < 32), while the counter-clockwise blue
    // triangle is culled, so (40, 8) stays black.
    DrawScreen(v, 2);  // the device starts with counter-clockwise culling
    EXPECT_TRUE(Near(Pixel(8, 8), 0x00FF00));
    EXPECT_TRUE(Near(Pixel(40, 8), 0));
    // Now the left triangle is culled and the right one drawn; the green pixels from the first
    // draw remain because nothing clears in between.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    DrawScreen(v, 2);
    EXPECT_TRUE(Near(Pixel(40, 8), 0x0000FF));
}

// The eye sits 5 units in front of the z = 0 plane with a 90 degree field of view, so that plane
// shows y from -5 to 5 across 64 rows; pixel row 36 is 4 rows below the centre, which is world y =
// -0.625 and inside the near triangle.
TEST_F(GLDevice, LitTriangleAndDepthInTheLeftHandedView) {
    D3DXMATRIX view, proj, world;
    D3DXVECTOR3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 2, 1.0f, 1.0f, 100.0f);
    D3DXMatrixIdentity(&world);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &proj);
    device->SetTransform(D3DTS_WORLD, &world);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    // Normals of (0, 0, -1) face the eye, opposite to this direction, so the diffuse term is full
    // strength and the lit red reads 0xFF0000; lighting itself is left at its default, on.
    light.Direction = {0, 0, 1};  // shining away from the eye, onto faces that look at it
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    D3DMATERIAL9 red{};
    red.Diffuse = {1, 0, 0, 1};
    device->SetMaterial(&red);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    // Clockwise as seen from the eye: drawn under the default culling.
    LitVertex near[3] = {{-4, -4, 0, 0, 0, -1}, {0, 4, 0, 0, 0, -1}, {4, -4, 0, 0, 0, -1}};
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, near, sizeof(LitVertex)), D3D_OK);
    EXPECT_TRUE(Near(Pixel(32, 36), 0xFF0000));
    // a green triangle further away, drawn later, stays hidden behind it
    D3DMATERIAL9 green{};
    green.Diffuse = {0, 1, 0, 1};
    device->SetMaterial(&green);
    // At z = 2 the eye is 7 units away, so row 60 is world y = -(28/32)*7, about -6.1: inside this
    // larger triangle but below the near one, which at that row would need y of about -4.4, past
    // its bottom edge at -4. That is why (32, 60) shows green while (32, 36) stays red.
    LitVertex far[3] = {{-9, -9, 2, 0, 0, -1}, {0, 9, 2, 0, 0, -1}, {9, -9, 2, 0, 0, -1}};
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, far, sizeof(LitVertex));
    EXPECT_TRUE(Near(Pixel(32, 36), 0xFF0000));
    EXPECT_TRUE(Near(Pixel(32, 60), 0x00FF00));
    // without the light only the (black) ambient remains
    device->LightEnable(0, FALSE);
    // The redraw lands on the depth already stored, so the comparison is forced to pass and the
    // black result comes only from the lighting change.
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, near, sizeof(LitVertex));
    EXPECT_TRUE(Near(Pixel(32, 36), 0));
}

TEST_F(GLDevice, TextureStagesBecomeCombiners) {
    IDirect3DTexture9* tex = nullptr;
    // A 2 x 2 managed texture; the pitch check confirms that rows are packed (2 texels of 4
    // bytes), so the texels can be written by plain index in row-major order.
    ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    auto* texels = static_cast<uint32_t*>(lr.pBits);
    EXPECT_EQ(lr.Pitch, 8);
    // Top row red and green, bottom row blue and a white texel with zero alpha, which the
    // texture-alpha blend uses later.
    texels[0] = 0xFFFF0000, texels[1] = 0xFF00FF00, texels[2] = 0xFF0000FF, texels[3] = 0x00FFFFFF;
    tex->UnlockRect(0);
    // The -0.5 offsets put texel-sized quadrants over the 64-pixel screen, with u and v running
    // from 0 to 1, so each screen quadrant shows one texel.
    TexVertex v[4] = {{-0.5f, -0.5f, 0, 1, 0xFF808080, 0, 0},
                      {63.5f, -0.5f, 0, 1, 0xFF808080, 1, 0},
                      {-0.5f, 63.5f, 0, 1, 0xFF808080, 0, 1},
                      {63.5f, 63.5f, 0, 1, 0xFF808080, 1, 1}};
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device->SetTexture(0, tex);
    // select the texture: row 0 of the image is the top (v = 0)
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TexVertex));
    EXPECT_TRUE(Near(Pixel(10, 10), 0xFF0000));
    EXPECT_TRUE(Near(Pixel(50, 10), 0x00FF00));
    EXPECT_TRUE(Near(Pixel(10, 50), 0x0000FF));
    // modulate with the diffuse colour, doubled
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TexVertex));
    EXPECT_TRUE(Near(Pixel(10, 10), 0xFF0000));
    // Plain modulation halves the red to 0x80, which arg2 (still the diffuse colour) supplies.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TexVertex));
    EXPECT_TRUE(Near(Pixel(10, 10), 0x800000));
    // blend by texture alpha: the transparent texel shows the diffuse colour
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BLENDTEXTUREALPHA);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TexVertex));
    EXPECT_TRUE(Near(Pixel(50, 50), 0x808080));
    EXPECT_TRUE(Near(Pixel(50, 10), 0x00FF00));
    // clamp addressing per stage: u past 1 keeps the edge texel
    TexVertex wide[4] = {v[0], v[1], v[2], v[3]};
    // u now runs 0..2 across the screen, so column 60 samples near u = 1.9 and column 40 near u =
    // 1.27.
    wide[1].u = wide[3].u = 2.0f;
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, wide, sizeof(TexVertex));
    // Clamped, u = 1.9 keeps the right-hand column of row 0, which is green.
    EXPECT_TRUE(Near(Pixel(60, 10), 0x00FF00));
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, wide, sizeof(TexVertex));
    // Wrapped, u = 1.27 becomes 0.27, back in the left column: red, where clamping would have
    // given green.
    EXPECT_TRUE(Near(Pixel(40, 10), 0xFF0000));
    // The texture is unbound before its release, so no stage still refers to it.
    device->SetTexture(0, nullptr);
    tex->Release();
}

}  // namespace

namespace {

// A 16-pixel quad of screen vertices at (x, y), in strip order.
void Quad(ScreenVertex* v, float x, float y, D3DCOLOR color) {
    // Corner order 0, 1, 2, 3 forms a two-triangle strip; as a list, the same corners need indices
    // 0,1,2, 2,1,3, which the index buffer below provides.
    const float corners[4][2] = {{0, 0}, {0, 16}, {16, 0}, {16, 16}};
    for (int c = 0; c < 4; ++c) v[c] = {x + corners[c][0], y + corners[c][1], 0.5f, 1.0f, color};
}

}  // namespace

TEST_F(GLDevice, BufferDrawsFollowLockedRangesAndBaseVertices) {
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    const UINT stride = sizeof(ScreenVertex);
    IDirect3DVertexBuffer9* vb = nullptr;
    // Twelve vertices: a red quad at x 0, a green one at x 20 and a blue one at x 40, each 16
    // pixels wide on row 0.
    ASSERT_EQ(device->CreateVertexBuffer(12 * stride, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
    auto* v = static_cast<ScreenVertex*>(data);
    Quad(v, 0, 0, 0xFFFF0000);
    Quad(v + 4, 20, 0, 0xFF00FF00);
    Quad(v + 8, 40, 0, 0xFF0000FF);
    vb->Unlock();
    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(device->CreateIndexBuffer(12 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
    ASSERT_EQ(ib->Lock(0, 0, &data, 0), D3D_OK);
    // Twelve 16-bit indices, matching the 12 * 2 bytes of the buffer; the six leading 9s are never
    // read because every indexed draw starts at index 6.
    const uint16_t indices[12] = {9, 9, 9, 9, 9, 9, 0, 1, 2, 2, 1, 3};
    std::memcpy(data, indices, sizeof(indices));
    ib->Unlock();
    device->SetStreamSource(0, vb, 0, stride);
    device->SetIndices(ib);
    // base vertices pick the quads; the start index skips the first six
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 6, 2), D3D_OK);
    // Base vertices 0 and 8 pick the red and blue quads; base 4 is skipped, so the green quad is
    // never drawn and (28, 8) stays black.
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 8, 0, 4, 6, 2), D3D_OK);
    EXPECT_TRUE(Near(Pixel(8, 8), 0xFF0000));
    EXPECT_TRUE(Near(Pixel(28, 8), 0x000000));
    EXPECT_TRUE(Near(Pixel(48, 8), 0x0000FF));
    // a lock of one quad's range, drawn by index and by strip
    ASSERT_EQ(vb->Lock(4 * stride, 4 * stride, &data, 0), D3D_OK);
    Quad(static_cast<ScreenVertex*>(data), 20, 0, 0xFFFFFF00);
    vb->Unlock();
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 6, 2), D3D_OK);
    EXPECT_TRUE(Near(Pixel(28, 8), 0xFFFF00));
    ASSERT_EQ(vb->Lock(0, 4 * stride, &data, 0), D3D_OK);
    Quad(static_cast<ScreenVertex*>(data), 0, 20, 0xFFFFFFFF);
    vb->Unlock();
    // The strip reads vertices 0..3 directly, which now hold the white quad at (0, 20); the red
    // pixels drawn earlier from that range are left as they were.
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    EXPECT_TRUE(Near(Pixel(8, 28), 0xFFFFFF));
    // a stream offset moves vertex 0 of every draw
    device->SetStreamSource(0, vb, 8 * stride, stride);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    EXPECT_TRUE(Near(Pixel(48, 8), 0x0000FF));
    vb->Release();

    // A dynamic buffer: appended to without overwriting, then discarded.
    ASSERT_EQ(device->CreateVertexBuffer(8 * stride, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &vb,
                                         nullptr),
              D3D_OK);
    device->SetStreamSource(0, vb, 0, stride);
    // The first DISCARD lock fills vertices 0..3 with green, and that quad is drawn before the
    // range is discarded again.
    ASSERT_EQ(vb->Lock(0, 4 * stride, &data, D3DLOCK_DISCARD), D3D_OK);
    Quad(static_cast<ScreenVertex*>(data), 0, 40, 0xFF00FF00);
    vb->Unlock();
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    ASSERT_EQ(vb->Lock(4 * stride, 4 * stride, &data, D3DLOCK_NOOVERWRITE), D3D_OK);
    Quad(static_cast<ScreenVertex*>(data), 20, 40, 0xFFFF00FF);
    vb->Unlock();
    // The NOOVERWRITE lock filled only vertices 4..7, so the strip starts at vertex 4.
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
    ASSERT_EQ(vb->Lock(0, 4 * stride, &data, D3DLOCK_DISCARD), D3D_OK);
    Quad(static_cast<ScreenVertex*>(data), 40, 40, 0xFF00FFFF);
    vb->Unlock();
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    // Green must still be at (8, 48) even though a later DISCARD rewrote its range with cyan: the
    // earlier draw keeps the bytes it was given.
    EXPECT_TRUE(Near(Pixel(8, 48), 0x00FF00));
    EXPECT_TRUE(Near(Pixel(28, 48), 0xFF00FF));
    EXPECT_TRUE(Near(Pixel(48, 48), 0x00FFFF));
    vb->Release();

    // A new buffer after the old one is gone draws its own bytes, and user
    // memory draws between buffer draws keep theirs.
    ASSERT_EQ(device->CreateVertexBuffer(4 * stride, 0, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
    Quad(static_cast<ScreenVertex*>(data), 40, 20, 0xFF808080);
    vb->Unlock();
    device->SetStreamSource(0, vb, 0, stride);
    // The index buffer is still bound, so base vertex 0 draws the gray quad at (40, 20) from the
    // new buffer.
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 6, 2), D3D_OK);
    ScreenVertex user[4];
    Quad(user, 20, 20, 0xFF400000);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, user, stride), D3D_OK);
    // A second indexed draw comes after the user-memory draw; both quads must keep their own
    // colours, gray and 0x400000.
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 6, 2), D3D_OK);
    EXPECT_TRUE(Near(Pixel(48, 28), 0x808080));
    EXPECT_TRUE(Near(Pixel(28, 28), 0x400000));
    vb->Release();
    ib->Release();
}

TEST_F(GLDevice, LitAndUnlitDrawsInTurnKeepTheirColourSources) {
    // Layout of XYZ | NORMAL | DIFFUSE: the colour follows the normal.
    struct ColoredVertex {
        float x, y, z, nx, ny, nz;
        D3DCOLOR color;
    };
    D3DXMATRIX view, proj, world;
    D3DXVECTOR3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 2, 1.0f, 1.0f, 100.0f);
    D3DXMatrixIdentity(&world);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &proj);
    device->SetTransform(D3DTS_WORLD, &world);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = {0, 0, 1};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    D3DMATERIAL9 red{};
    red.Diffuse = {1, 0, 0, 1};
    device->SetMaterial(&red);
    // Every draw below lands on the same triangle at the same depth, so the test always passes and
    // each draw overwrites the last; (32, 36) lies inside it, as in the lit-triangle test.
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    const ColoredVertex colored[3] = {
        {-4, -4, 0, 0, 0, -1, 0xFF00FF00}, {0, 4, 0, 0, 0, -1, 0xFF00FF00}, {4, -4, 0, 0, 0, -1, 0xFF00FF00}};
    const LitVertex plain[3] = {{-4, -4, 0, 0, 0, -1}, {0, 4, 0, 0, 0, -1}, {4, -4, 0, 0, 0, -1}};
    // Each call sets lighting and the diffuse source itself; the ASSERT returns only from the
    // lambda.
    auto drawColored = [&](BOOL lit, DWORD source) {
        device->SetRenderState(D3DRS_LIGHTING, lit);
        device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, source);
        device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, colored, sizeof(ColoredVertex)), D3D_OK);
    };
    // The diffuse source is left as the previous call set it, often COLOR1, yet with no colour in
    // the vertex format the material colour is expected.
    auto drawPlain = [&] {
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, plain, sizeof(LitVertex)), D3D_OK);
    };
    // The sequence mixes lit and unlit draws and vertex-colour and material sources, so any state
    // that one kind of draw leaves behind would show up as the wrong colour in the next.
    drawColored(TRUE, D3DMCS_COLOR1);  // lit, diffuse from the vertex colour
    EXPECT_TRUE(Near(Pixel(32, 36), 0x00FF00));
    drawPlain();  // lit, diffuse from the material
    EXPECT_TRUE(Near(Pixel(32, 36), 0xFF0000));
    drawColored(FALSE, D3DMCS_COLOR1);  // unlit: the vertex colour itself
    EXPECT_TRUE(Near(Pixel(32, 36), 0x00FF00));
    drawColored(TRUE, D3DMCS_MATERIAL);  // lit, material colour despite the vertex colour
    EXPECT_TRUE(Near(Pixel(32, 36), 0xFF0000));
    drawPlain();
    EXPECT_TRUE(Near(Pixel(32, 36), 0xFF0000));
    drawColored(TRUE, D3DMCS_COLOR1);
    EXPECT_TRUE(Near(Pixel(32, 36), 0x00FF00));
    // the material changes between two draws of the same kind
    D3DMATERIAL9 blue{};
    blue.Diffuse = {0, 0, 1, 1};
    // Two plain draws in a row, with only the material changed, must pick up the new colour.
    device->SetMaterial(&blue);
    drawPlain();
    EXPECT_TRUE(Near(Pixel(32, 36), 0x0000FF));
}

// Each copy of a figure rewrites its range of a shared buffer just before it
// is drawn: draws queued earlier in the frame keep the bytes they were given.
TEST_F(GLDevice, RewritingABufferAfterItsDrawLeavesThatDrawAlone) {
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    const UINT stride = sizeof(ScreenVertex);
    IDirect3DVertexBuffer9* vb = nullptr;
    // Eight vertices: two four-vertex ranges at 0 and 4, which the five draws below take in turns.
    ASSERT_EQ(device->CreateVertexBuffer(8 * stride, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    device->SetStreamSource(0, vb, 0, stride);
    const struct {
        UINT first;
        float x, y;
        D3DCOLOR color;
    } draws[] = {{0, 0, 0, 0xFFFF0000}, {4, 20, 0, 0xFF00FF00}, {0, 40, 0, 0xFF0000FF}, {4, 0, 20, 0xFFFFFF00},
                 {0, 20, 20, 0xFF00FFFF}};
    for (const auto& d : draws) {
        void* data = nullptr;
        // A lock without flags over exactly one quad's range, taken right after an earlier draw
        // from that range.
        ASSERT_EQ(vb->Lock(d.first * stride, 4 * stride, &data, 0), D3D_OK);
        Quad(static_cast<ScreenVertex*>(data), d.x, d.y, d.color);
        vb->Unlock();
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, d.first, 2), D3D_OK);
    }
    // All checks run after the last draw; red at (8, 8) passes only if its draw kept its bytes
    // through the two later rewrites of range 0.
    for (const auto& d : draws)
        EXPECT_TRUE(Near(Pixel(int(d.x) + 8, int(d.y) + 8), d.color & 0xFFFFFF)) << d.x << ", " << d.y;
    // And again in the next frame.
    device->Present(nullptr, nullptr, nullptr, nullptr);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    for (const auto& d : draws) {
        void* data = nullptr;
        ASSERT_EQ(vb->Lock(d.first * stride, 4 * stride, &data, 0), D3D_OK);
        // x and y are swapped, which moves every quad; for example, green from range 4 goes to (0,
        // 20).
        Quad(static_cast<ScreenVertex*>(data), d.y, d.x, d.color);
        vb->Unlock();
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, d.first, 2), D3D_OK);
    }
    for (const auto& d : draws)
        EXPECT_TRUE(Near(Pixel(int(d.y) + 8, int(d.x) + 8), d.color & 0xFFFFFF)) << d.y << ", " << d.x;
    vb->Release();
}
