// On the GL backend: an effect's technique draws through its GLSL pass,
// a texture drawn into keeps the original's orientation, and the window
// capture sees the presented frame.
#include "platform/d3d9/Capture.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3D9Config.h"
#include "platform/d3d9/D3D9Textures.h"
#include "platform/d3dx9/D3DX9Effect.h"
#include "platform/d3dx9/D3DX9RenderToSurface.h"
#include "tests/common/TestWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The field order must follow the FVF set in SetUp: pre-transformed screen position with rhw,
// diffuse colour, then one u,v pair; DrawPrimitiveUP reads each vertex with this stride.
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};

// Each technique has one pass, with GLSL vertex and fragment sections. TCube and TVolume sample in
// the vertex stage at an explicit level taken from at.w. A varying carries the colour, so the
// single texel chosen by `at` fills the whole rectangle.
const char* kFillEffect = R"(// one technique that paints with a uniform colour
technique TFill
pass
vertex
void main() { gl_Position = ftransform(); gl_TexCoord[0] = gl_MultiTexCoord0; }
fragment
uniform vec4 tint;
uniform float strength;
void main() { gl_FragColor = tint * strength; }

technique TTexture
pass
vertex
void main() { gl_Position = ftransform(); gl_TexCoord[0] = gl_MultiTexCoord0; }
fragment
uniform sampler2D image;
void main() { gl_FragColor = texture2D(image, gl_TexCoord[0].st).bgra; }

technique TCube
pass
vertex
uniform samplerCube cube;
uniform vec4 at;
varying vec4 colour;
void main() { gl_Position = ftransform(); colour = textureCubeLod(cube, at.xyz, at.w); }
fragment
varying vec4 colour;
void main() { gl_FragColor = colour; }

technique TVolume
pass
vertex
uniform sampler3D volume;
uniform vec4 at;
varying vec4 colour;
void main() { gl_Position = ftransform(); colour = texture3DLod(volume, at.xyz, at.w); }
fragment
varying vec4 colour;
void main() { gl_FragColor = colour; }
)";

// Each test gets a 32x32 window and a HAL device. Fixed-function state makes an unshaded draw
// output the vertex diffuse colour, with no depth test.
class GLTargets : public ::testing::Test {
protected:
    static constexpr int kSize = 32;

    void SetUp() override {
        // The configuration is reset before any window or device exists, so each test starts from
        // the same settings.
        d3d9::ResetConfig();
        window = CreateTestWindow(kSize, kSize);
        // GTEST_SKIP returns from SetUp and leaves d3d and device null, which TearDown's checks
        // allow for.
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
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device),
                  D3D_OK);
        // Every pixel check below reads what the device rendered, so creation must not yield a
        // null device.
        ASSERT_FALSE(device->IsNullDevice());
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        // SELECTARG1 with DIFFUSE passes the vertex colour straight through; the render-target
        // test later switches ARG1 to the texture.
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        // With depth testing off, only the order of the draws decides which colour a pixel keeps.
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
    }
    void TearDown() override {
        if (device) device->Release();
        if (d3d) d3d->Release();
        if (window) DestroyWindow(window);
    }
    // A clockwise rectangle of two triangles.
    void Rect(float x0, float y0, float x1, float y1, D3DCOLOR color) {
        // With y growing downward, (x0,y0),(x1,y0),(x0,y1) and (x1,y0),(x1,y1),(x0,y1) wind
        // clockwise on screen. The u,v values span the whole texture, with v=0 at its top row.
        const ScreenVertex v[6] = {{x0, y0, 0, 1, color, 0, 0}, {x1, y0, 0, 1, color, 1, 0},
                                   {x0, y1, 0, 1, color, 0, 1}, {x1, y0, 0, 1, color, 1, 0},
                                   {x1, y1, 0, 1, color, 1, 1}, {x0, y1, 0, 1, color, 0, 1}};
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(ScreenVertex)), D3D_OK);
    }
    uint32_t Pixel(int x, int y) {
        std::vector<uint32_t> p;
        EXPECT_TRUE(device->ReadPixels(x, y, 1, 1, p));
        // Alpha is masked off, so comparisons cover RGB only, and a failed read yields 0.
        return p.empty() ? 0 : p[0] & 0x00FFFFFF;
    }
    // Each of the three low bytes may differ by at most 1. For example, tint green-blue 0.5 gives
    // 127.5, which may land on 0x7F or 0x80, and both match 0x00FF80.
    static bool Near(uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 1) return false;
        return true;
    }

    HWND window = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
};

TEST_F(GLTargets, ShaderLevelsAreReported) {
    D3DCAPS9 caps{};
    device->GetDeviceCaps(&caps);
    // Both shader stages must report version 2.0 or higher.
    EXPECT_GE(caps.PixelShaderVersion, static_cast<DWORD>(D3DPS_VERSION(2, 0)));
    EXPECT_GE(caps.VertexShaderVersion, static_cast<DWORD>(D3DVS_VERSION(2, 0)));
}

TEST_F(GLTargets, EffectTechniqueDrawsThroughItsPass) {
    ID3DXEffect* effect = nullptr;
    std::string errors;
    ASSERT_EQ(D3DXCreateEffect(device, kFillEffect, &effect, &errors), D3D_OK) << errors;
    // Pass 0 of TFill must be runnable before the technique is used; a shader that fails to build
    // makes this false, as the broken-shader test shows.
    ASSERT_TRUE(effect->PassRuns("TFill", 0));
    ASSERT_EQ(effect->SetTechnique(effect->GetTechniqueByName("TFill")), D3D_OK);
    // tint (0,1,0.5,1) times strength 1 gives R=0, G=255, B≈128, which is the 0x00FF80 expected in
    // the left half.
    const D3DXVECTOR4 tint(0.0f, 1.0f, 0.5f, 1.0f);
    EXPECT_EQ(effect->SetVector("tint", &tint), D3D_OK);
    EXPECT_EQ(effect->SetFloat("strength", 1.0f), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
    // Each technique in kFillEffect has a single pass.
    EXPECT_EQ(passes, 1u);
    effect->BeginPass(0);
    Rect(0, 0, 16, 32, 0xFFFF0000);  // the vertex colour is ignored by the pass
    effect->EndPass();
    effect->End();
    // This draw comes after End, so its red shows that End returns the device to fixed function.
    Rect(16, 0, 32, 32, 0xFFFF0000);  // fixed function again
    EXPECT_TRUE(Near(Pixel(8, 8), 0x00FF80)) << std::hex << Pixel(8, 8);
    EXPECT_TRUE(Near(Pixel(24, 8), 0xFF0000)) << std::hex << Pixel(24, 8);

    // a texture parameter samples on its unit
    IDirect3DTexture9* tex = nullptr;
    // A 1x1 A8R8G8B8 texel written as the 32-bit value 0xFF0000FF is opaque blue in ARGB order.
    ASSERT_EQ(device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    D3DLOCKED_RECT lr;
    tex->LockRect(0, &lr, nullptr, 0);
    *static_cast<uint32_t*>(lr.pBits) = 0xFF0000FF;  // blue
    tex->UnlockRect(0);
    effect->SetTechnique("TTexture");
    effect->SetTexture("image", tex);
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    Rect(0, 0, 32, 32, 0xFFFFFFFF);
    effect->EndPass();
    effect->End();
    // the shader swizzles the sampled colour: blue comes out red
    EXPECT_TRUE(Near(Pixel(4, 4), 0xFF0000)) << std::hex << Pixel(4, 4);
    tex->Release();
    effect->Release();
}

// Every face, level and slice reaches the sampler: the cube by direction,
// the volume by depth, each level by its number. Each texel colour names its
// face or slice and level.
TEST_F(GLTargets, CubeAndVolumeSamplersReadEveryFaceLevelAndSlice) {
    ID3DXEffect* effect = nullptr;
    ASSERT_EQ(D3DXCreateEffect(device, kFillEffect, &effect, nullptr), D3D_OK);
    ASSERT_TRUE(effect->PassRuns("TCube", 0));
    ASSERT_TRUE(effect->PassRuns("TVolume", 0));
    // Writes `texels` consecutive 32-bit values from bits.
    auto fill = [](void* bits, size_t texels, D3DCOLOR colour) {
        auto* p = static_cast<uint32_t*>(bits);
        for (size_t i = 0; i < texels; ++i) p[i] = colour;
    };
    // Red is 40+30*index, green is 200 on level 1 and 20 on level 0, and blue is 10*index. For
    // example, face 2 level 1 gives 0xFF64C814, so every face or slice and level pair differs.
    auto colourOf = [](int index, int level) -> D3DCOLOR {
        return 0xFF000000u | uint32_t(40 + 30 * index) << 16 | uint32_t(level ? 200 : 20) << 8 | uint32_t(10 * index);
    };
    // Selects the technique, binds the texture, sets `at`, clears to black, covers the whole
    // target and returns the centre pixel (16,16).
    auto sample = [&](const char* technique, const char* sampler, IDirect3DBaseTexture9* texture,
                      const D3DXVECTOR4& at) {
        effect->SetTechnique(technique);
        effect->SetTexture(sampler, texture);
        effect->SetVector("at", &at);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        UINT passes = 0;
        effect->Begin(&passes, 0);
        effect->BeginPass(0);
        Rect(0, 0, kSize, kSize, 0xFFFFFFFF);
        effect->EndPass();
        effect->End();
        return Pixel(kSize / 2, kSize / 2);
    };

    IDirect3DCubeTexture9* cube = nullptr;
    // A level count of 0 asks for the full chain, 2x2 then 1x1, hence the two levels checked next.
    ASSERT_EQ(device->CreateCubeTexture(2, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
    ASSERT_EQ(cube->GetLevelCount(), 2u);
    for (int face = 0; face < 6; ++face)
        for (UINT level = 0; level < 2; ++level) {
            D3DLOCKED_RECT locked{};
            ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACES(face), level, &locked, nullptr, 0), D3D_OK);
            // Level 0 of each face holds 4 texels and level 1 holds 1.
            fill(locked.pBits, level ? 1 : 4, colourOf(face, int(level)));
            cube->UnlockRect(D3DCUBEMAP_FACES(face), level);
        }
    // The directions follow the D3DCUBEMAP_FACES order +X,-X,+Y,-Y,+Z,-Z, so index `face` looks at
    // the face filled with colourOf(face, …).
    const D3DXVECTOR3 directions[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int face = 0; face < 6; ++face)
        for (int level = 0; level < 2; ++level) {
            const D3DXVECTOR3& d = directions[face];
            // The fourth component carries the level that textureCubeLod reads.
            const uint32_t got = sample("TCube", "cube", cube, D3DXVECTOR4(d.x, d.y, d.z, float(level)));
            EXPECT_TRUE(Near(got, colourOf(face, level) & 0xFFFFFF))
                << "face " << face << " level " << level << ": " << std::hex << got;
        }

    IDirect3DVolumeTexture9* volume = nullptr;
    // A 2x2x2 volume with 2 levels: level 0 has two 2x2 slices, and level 1 has one 1x1 slice.
    ASSERT_EQ(device->CreateVolumeTexture(2, 2, 2, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &volume, nullptr), D3D_OK);
    for (UINT level = 0; level < 2; ++level) {
        D3DLOCKED_BOX box{};
        ASSERT_EQ(volume->LockBox(level, &box, nullptr, 0), D3D_OK);
        const UINT slices = level ? 1 : 2;
        // Each slice starts SlicePitch bytes after the one before it.
        for (UINT slice = 0; slice < slices; ++slice)
            fill(static_cast<uint8_t*>(box.pBits) + size_t(slice) * box.SlicePitch, level ? 1 : 4,
                 colourOf(int(slice), int(level)));
        volume->UnlockBox(level);
    }
    // With two slices, depth 0.25 falls in slice 0 and 0.75 in slice 1; level 1 has one slice, so
    // 0.5 reads it. x,y 0.25 is the centre of texel (0,0) at width 2, so no neighbour blends in.
    struct {
        float depth, level;
        D3DCOLOR expected;
    } volumeCases[] = {{0.25f, 0.0f, colourOf(0, 0)}, {0.75f, 0.0f, colourOf(1, 0)}, {0.5f, 1.0f, colourOf(0, 1)}};
    for (const auto& c : volumeCases) {
        const uint32_t got = sample("TVolume", "volume", volume, D3DXVECTOR4(0.25f, 0.25f, c.depth, c.level));
        EXPECT_TRUE(Near(got, c.expected & 0xFFFFFF)) << "depth " << c.depth << " level " << c.level << ": " << std::hex
                                                      << got;
    }

    // A texture changed after drawing is uploaded again.
    D3DLOCKED_RECT locked{};
    // Level 0 of +X is rewritten to cyan after it has been drawn with, and the next sample must
    // show 0x00FFFF rather than colourOf(0,0).
    ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACE_POSITIVE_X, 0, &locked, nullptr, 0), D3D_OK);
    fill(locked.pBits, 4, 0xFF00FFFF);
    cube->UnlockRect(D3DCUBEMAP_FACE_POSITIVE_X, 0);
    const uint32_t changed = sample("TCube", "cube", cube, D3DXVECTOR4(1, 0, 0, 0.0f));
    EXPECT_TRUE(Near(changed, 0x00FFFF)) << std::hex << changed;

    // The textures are unbound from the effect before they are released.
    effect->SetTexture("cube", nullptr);
    effect->SetTexture("volume", nullptr);
    cube->Release();
    volume->Release();
    effect->Release();
}

TEST_F(GLTargets, BrokenShaderOrFileFailsCleanly) {
    ID3DXEffect* effect = nullptr;
    // Creation still succeeds with a vertex shader that does not compile; the failure only shows
    // in PassRuns and ValidateTechnique.
    EXPECT_EQ(D3DXCreateEffect(device, "technique T\npass\nvertex\nvoid main() { nonsense }\nfragment\nvoid main(){}\n",
                               &effect, nullptr),
              D3D_OK);
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(effect->PassRuns("T", 0));
    EXPECT_EQ(effect->ValidateTechnique("T"), D3DERR_NOTAVAILABLE);
    effect->Release();
    // `effect` still holds the pointer just released, so a missing file must both fail and set it
    // back to null.
    EXPECT_NE(D3DXCreateEffectFromFileA(device, "no/such/file.fx", nullptr, nullptr, 0, nullptr, &effect, nullptr),
              D3D_OK);
    EXPECT_EQ(effect, nullptr);
}

TEST_F(GLTargets, TextureRenderedIntoKeepsTopRowFirst) {
    // The 16x8 size differs from the 32x32 back buffer, so the viewport checks can tell the two
    // targets apart.
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(device->CreateTexture(16, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &tex, nullptr),
              D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(tex->GetSurfaceLevel(0, &surface), D3D_OK);
    ID3DXRenderToSurface* rts = nullptr;
    // BeginScene sets the viewport to the 16x8 surface, and EndScene restores the back buffer's
    // 32x32 viewport.
    ASSERT_EQ(D3DXCreateRenderToSurface(device, 16, 8, D3DFMT_X8R8G8B8, TRUE, D3DFMT_D16, &rts), D3D_OK);
    ASSERT_EQ(rts->BeginScene(surface, nullptr), D3D_OK);
    D3DVIEWPORT9 vp{};
    device->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 16u);
    EXPECT_EQ(vp.Height, 8u);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    // Rect's triangles wind clockwise, so counter-clockwise culling keeps them.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);  // clockwise rectangles must still show
    Rect(0, 0, 16, 4, 0xFFFF0000);   // top half red
    Rect(0, 4, 4, 8, 0xFF00FF00);    // bottom-left corner green
    rts->EndScene(D3DX_FILTER_NONE);
    // Only the width is checked, since 32 differs from the surface's 16.
    device->GetViewport(&vp);
    EXPECT_EQ(vp.Width, static_cast<DWORD>(kSize));

    // the texture's own bytes, top row first
    const auto& bytes = tex->Levels()[0].bytes;
    // The row pitch is 64 bytes (16 texels × 4), and each texel is stored B,G,R,X, so red sits in
    // p[2].
    auto texel = [&](int x, int y) {
        const uint8_t* p = &bytes[static_cast<size_t>(y) * 64 + x * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    // Row 0 holds the red drawn at the top, and row 7 holds the blue clear colour except at x<4,
    // where green was drawn.
    EXPECT_EQ(texel(8, 0), 0xFF0000u);
    EXPECT_EQ(texel(8, 7), 0x0000FFu);
    EXPECT_EQ(texel(1, 7), 0x00FF00u);

    // drawn onto the back buffer it shows the same way up
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->SetTexture(0, tex);
    // The texture stage now outputs the texture's colour in place of the vertex colour.
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // The 16x8 texture is stretched over 32x32. Pixel (16,2) maps to texel (8,0), which is red;
    // (16,30) maps to row 7, which is blue; and (2,30) maps to texel (1,7), which is green.
    Rect(0, 0, 32, 32, 0xFFFFFFFF);
    EXPECT_TRUE(Near(Pixel(16, 2), 0xFF0000));
    EXPECT_TRUE(Near(Pixel(16, 30), 0x0000FF));
    EXPECT_TRUE(Near(Pixel(2, 30), 0x00FF00));
    device->SetTexture(0, nullptr);
    rts->Release();
    surface->Release();
    tex->Release();
}

TEST_F(GLTargets, CaptureSeesThePresentedFrame) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF204060, 1.0f, 0);
    Rect(0, 0, 8, 8, 0xFFFFFF00);
    std::vector<uint32_t> expected;
    // The frame is read back before Present, so the capture can be compared with what was drawn,
    // pixel by pixel.
    ASSERT_TRUE(device->ReadPixels(0, 0, kSize, kSize, expected));
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    int w = 0, h = 0;
    std::vector<uint32_t> captured;
    ASSERT_TRUE(d3d9::CapturePresentedFrame(window, w, h, captured));
    ASSERT_EQ(w, kSize);
    ASSERT_EQ(h, kSize);
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_TRUE(Near(captured[i] & 0xFFFFFF, expected[i] & 0xFFFFFF)) << i;
    // (2,2) lies inside the yellow 8x8 rectangle, and (20,20) shows the clear colour 0x204060.
    EXPECT_TRUE(Near(captured[2 * kSize + 2] & 0xFFFFFF, 0xFFFF00));
    EXPECT_TRUE(Near(captured[20 * kSize + 20] & 0xFFFFFF, 0x204060));
    // The next frames: each capture between two frames sees the one last
    // presented, never a frame still being drawn.
    for (D3DCOLOR colour : {0xFF00FF00u, 0xFF0000FFu}) {
        // Each frame is cleared to one colour and presented, then captured before the next frame
        // starts.
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, 1.0f, 0);
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        ASSERT_TRUE(d3d9::CapturePresentedFrame(window, w, h, captured));
        EXPECT_TRUE(Near(captured[20 * kSize + 20] & 0xFFFFFF, colour & 0xFFFFFF)) << std::hex << colour;
    }
    // This frame is drawn but not presented. If a capture succeeds, it must still show the blue
    // frame that was last presented.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    if (d3d9::CapturePresentedFrame(window, w, h, captured)) {
        EXPECT_TRUE(Near(captured[20 * kSize + 20] & 0xFFFFFF, 0x0000FF));
    }
}

}  // namespace
