// Effects through the manager's cache and across a reset, the decal pass,
// rendering a frame into a texture and screenshots of a known frame.
#include "graphics/Camera.h"
#include "graphics/DecalManager.h"
#include "graphics/Effect.h"
#include "graphics/GraphicsManager.h"
#include "graphics/RenderState.h"
#include "graphics/ResourceCache.h"
#include "graphics/TexRenderer.h"
#include "graphics/Texture.h"
#include "platform/d3d9/D3D9Config.h"
#include "platform/d3dx9/D3DX9Effect.h"
#include "tests/common/SingletonSlot.h"
#include "tests/common/TestSupport.h"
#include "tests/common/TestWindow.h"
#include "world/3DObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

const char* kEffect = R"(technique TWater_20
pass
vertex
void main() { gl_Position = ftransform(); }
fragment
uniform vec4 waterColor;
void main() { gl_FragColor = waterColor; }
technique TWater_11
pass
vertex
void main() { gl_Position = ftransform(); }
fragment
void main() { gl_FragColor = vec4(1.0); }
)";

// Draws a screen-space rectangle of one colour.
class Painter : public zu3DObject {
public:
    // Painter draws two triangles covering 0 to m_Size on both axes in pre-transformed screen
    // coordinates (XYZRHW with rhw 1), so no camera or transform moves them; a size of 6 fills
    // pixels 0 to 5 in each direction.
    Painter(D3DCOLOR color, float size) : m_Color(color), m_Size(size) {}
    void Render(uint8_t) override {
        struct V {
            float x, y, z, rhw;
            D3DCOLOR c;
        } v[6] = {{0, 0, 0, 1, m_Color}, {m_Size, 0, 0, 1, m_Color}, {0, m_Size, 0, 1, m_Color},
                  {m_Size, 0, 0, 1, m_Color}, {m_Size, m_Size, 0, 1, m_Color}, {0, m_Size, 0, 1, m_Color}};
        IDirect3DDevice9* d = zuGraphicsManager::GetDevice();
        // Lighting and the depth test are off, and stage 0 passes the vertex colour straight
        // through, so the rectangle shows exactly m_Color whatever texture or depth state earlier
        // drawing left behind.
        zuGraphicsManager::SetRenderState(D3DRS_LIGHTING, FALSE);
        zuGraphicsManager::SetRenderState(D3DRS_ZENABLE, FALSE);
        zuGraphicsManager::SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        zuGraphicsManager::SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        zuGraphicsManager::SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(V));
    }

private:
    D3DCOLOR m_Color;
    float m_Size;
};

// Asks the cache for its effect whenever it restores its device objects,
// as the water does when it rebuilds after a reset.
class EffectUser : public zu3DObject {
public:
    explicit EffectUser(const char* file) : m_File(file) {}
    // Records whether the effect handed back has a live underlying effect, then releases the
    // reference the request added, so the cache's count is the same before and after a restore.
    void RestoreDeviceObjects() override {
        zuEffect* effect = zuGraphicsManager::GetInstance()->CreateEffectFromFile(m_File);
        foundLive = effect && effect->GetEffect();
        if (effect) effect->Release();
    }
    bool foundLive = false;

private:
    const char* m_File;
};

// SetUp writes water.fx and makes a ScreenShots folder in the temporary directory, which cwd also
// makes the working directory, so relative names in the tests resolve there.
class Targets : public ::testing::Test {
protected:
    void SetUp() override {
        d3d9::ResetConfig();
        std::ofstream(std::filesystem::path(dir.Path()) / "water.fx") << kEffect;
        std::filesystem::create_directory(std::filesystem::path(dir.Path()) / "ScreenShots");
    }
    // The manager is destroyed before the window it may have been initialised with.
    void TearDown() override {
        manager.reset();
        if (window) DestroyWindow(window);
        d3d9::ResetConfig();
    }
    // With no window and no settings the manager comes up on a device that reports no pixel shader
    // support, which the first test checks.
    bool StartNull() {
        manager = std::make_unique<zuGraphicsManager>();
        return manager->Initialize(nullptr, nullptr, nullptr, false);
    }
    // Returns false when no window can be made or there is no video, and also when the device
    // turns out to be the null one, so callers skip rather than fail.
    bool StartGL(int size) {
        window = CreateTestWindow(size, size);
        if (!window || !win32::HasVideo()) return false;
        manager = std::make_unique<zuGraphicsManager>();
        zuGraphicsSettings settings;
        settings.FS3DDisplayWidth = settings.FSDisplayWidth = size;
        settings.FS3DDisplayHeight = settings.FSDisplayHeight = size;
        settings.BitsPerPixel = 32;
        return manager->Initialize(window, nullptr, &settings, false) &&
               !zuGraphicsManager::GetDevice()->IsNullDevice();
    }

    TempDir dir;
    // Members are built in declaration order and destroyed in reverse, so cwd starts after dir
    // exists and ends before dir does.
    ScopedWorkingDir cwd{dir.Path()};
    // The fixture's own render-to-texture object and decal manager stand in
    // for the global ones while it lives.
    SingletonSlotGuard<TexRenderer> keepRenderer;
    SingletonSlotGuard<DecalManager> keepDecals;
    TexRenderer renderer;
    DecalManager decals;
    HWND window = nullptr;
    std::unique_ptr<zuGraphicsManager> manager;
};

TEST_F(Targets, EffectsAreCachedAndSurviveAReset) {
    ASSERT_TRUE(StartNull());
    D3DCAPS9 caps{};
    zuGraphicsManager::GetDevice()->GetDeviceCaps(&caps);
    EXPECT_EQ(caps.PixelShaderVersion, static_cast<DWORD>(D3DPS_VERSION(0, 0)));  // no shaders on the null device
    zuEffect* a = manager->CreateEffectFromFile("WATER.fx");
    ASSERT_NE(a, nullptr);
    // The lookup ignores case, so this second request returns the same object and adds a
    // reference.
    EXPECT_EQ(manager->CreateEffectFromFile("water.fx"), a);
    EXPECT_EQ(a->GetRefCount(), 3);  // the cache and two holders
    EXPECT_NE(a->GetEffect()->GetTechniqueByName("TWater_20"), nullptr);
    EXPECT_EQ(a->GetEffect()->GetTechniqueByName("TWater_14"), nullptr);
    // An empty name gives no effect.
    EXPECT_EQ(manager->CreateEffectFromFile(""), nullptr);

    // an object rebuilt after the reset finds its effect restored
    auto* rebuilt = new EffectUser("water.fx");
    manager->AddTopLevelObject(rebuilt, false);
    // Invalidating drops only the underlying effect; the zuEffect object and the pointer a stay
    // valid across the reset.
    manager->InvalidateDeviceObjects();
    EXPECT_EQ(a->GetEffect(), nullptr);
    manager->RestoreDeviceObjects();
    ASSERT_NE(a->GetEffect(), nullptr);
    // The effect was already live when the object's own restore asked the cache for it.
    EXPECT_TRUE(rebuilt->foundLive);
    EXPECT_EQ(a->GetRefCount(), 3);  // the object gave its reference back
    const D3DXVECTOR4 blue(0, 0, 1, 1);
    EXPECT_EQ(a->GetEffect()->SetVector("waterColor", &blue), D3D_OK);
    EXPECT_NE(a->GetEffect()->SetVector("noSuchParameter", &blue), D3D_OK);
    // One release for each of the two requests, leaving the cache's own reference.
    a->Release();
    a->Release();
}

TEST_F(Targets, FailedEffectIsCachedWithoutAReferencePerRequest) {
    ASSERT_TRUE(StartNull());
    // The three names differ only in case or repeat, so each pass must find the same single
    // lowercase entry and no reference added for the caller.
    for (const char* name : {"missing.fx", "MISSING.FX", "missing.fx"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(manager->CreateEffectFromFile(name), nullptr);
        auto& effects = GetResourceCaches().effects;
        ASSERT_EQ(effects.count("missing.fx"), 1u);
        EXPECT_EQ(effects["missing.fx"]->GetRefCount(), 1);  // the cache's own, no holder
    }
}

TEST_F(Targets, NoEffectWithoutADevice) {
    // The manager is never initialised, so there is no device and the cache must stay empty.
    manager = std::make_unique<zuGraphicsManager>();
    EXPECT_EQ(manager->CreateEffectFromFile("water.fx"), nullptr);
    EXPECT_TRUE(GetResourceCaches().effects.empty());
}

TEST_F(Targets, DecalPassBiasesAndRestoresTheProjection) {
    ASSERT_TRUE(StartNull());
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    // without a camera nothing happens, the batch buffers are not rewound either
    D3DXMATRIX before;
    device->GetTransform(D3DTS_PROJECTION, &before);
    decals.Render();
    D3DXMATRIX after;
    device->GetTransform(D3DTS_PROJECTION, &after);
    EXPECT_TRUE(after == before);

    zuCamera camera;
    camera.SetNearFar(1.0f, 500.0f);
    manager->SetCurrentCamera(&camera);
    device->ResetStats();
    // A full render with a camera set runs the decal pass; afterwards the projection must equal
    // the camera's own again and the batches must be emptied.
    manager->Render(false, false);
    device->GetTransform(D3DTS_PROJECTION, &after);
    EXPECT_TRUE(after == *camera.GetProjectionMatrix());
    EXPECT_GE(device->GetStats().transforms, 2u);  // biased, then plain again
    EXPECT_EQ(decals.GetBatchCount(), 0);
    // The camera is a local, so the manager's pointer to it is cleared before it goes out of
    // scope.
    manager->SetCurrentCamera(nullptr);
    EXPECT_STREQ(DxResultName(D3DERR_DEVICELOST), "D3DERR_DEVICELOST");
    EXPECT_STREQ(DxResultName(0x1234), "UNKNOWN DX GRAPHICS RETURN CODE");
}

// Reads texel (x, y) of level 0 through its row pitch, 4 bytes a texel stored blue, green, red,
// and returns 0xRRGGBB without the fourth byte; bytes 00 00 FF give 0xFF0000.
uint32_t Texel(const IDirect3DTexture9* t, int x, int y) {
    const auto& l = t->Levels()[0];
    const uint8_t* p = &l.bytes[static_cast<size_t>(y) * l.pitch + x * 4];
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// Compares the three low bytes channel by channel and allows a difference of 1 in each, so
// 0xFE0101 is near 0xFF0000; the top byte is ignored.
bool Near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 1) return false;
    return true;
}

TEST_F(Targets, FramesRenderIntoTexturesOfTheirOwnSize) {
    if (!StartGL(32)) GTEST_SKIP() << "no video";
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    auto* painter = new Painter(0xFFFF0000, 6);
    manager->AddTopLevelObject(painter, false);
    zuGraphicsManager::SetClearColor(0xFF0000FF);
    D3DVIEWPORT9 kept{};
    device->GetViewport(&kept);
    // Both sizes are smaller than the 32 pixel window: texel (1, 1) lies inside the 6 pixel red
    // square, while the far corner lies outside it and must hold the blue clear colour.
    for (UINT size : {16u, 8u}) {
        IDirect3DTexture9* d3dTexture = nullptr;
        ASSERT_EQ(device->CreateTexture(size, size, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT,
                                        &d3dTexture, nullptr),
                  D3D_OK);
        zuTexture texture(d3dTexture, "radar");
        manager->RenderToTexture(&texture, 0);
        EXPECT_TRUE(Near(Texel(d3dTexture, 1, 1), 0xFF0000)) << size;
        EXPECT_TRUE(Near(Texel(d3dTexture, size - 1, size - 1), 0x0000FF)) << size;
        D3DVIEWPORT9 vp{};
        device->GetViewport(&vp);
        EXPECT_EQ(vp.Width, kept.Width);  // the kept viewport is back
        EXPECT_EQ(vp.Height, kept.Height);
    }
    // The clear colour is set through a static call, so it is put back to this grey for the tests
    // that follow.
    zuGraphicsManager::SetClearColor(D3DCOLOR_ARGB(255, 51, 51, 51));
}

TEST_F(Targets, ScreenshotOfAKnownFrame) {
    if (!StartGL(24)) GTEST_SKIP() << "no video";
    manager->AddTopLevelObject(new Painter(0xFF00FF00, 10), false);
    zuGraphicsManager::SetClearColor(0xFF402010);
    manager->Render(false, false);
    manager->SaveScreenshot(window, "ScreenShots\\screenshot", false);
    zuGraphicsManager::SetClearColor(D3DCOLOR_ARGB(255, 51, 51, 51));
    std::ifstream in(std::filesystem::path(dir.Path()) / "ScreenShots" / "screenshot.bmp", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // The manager sizes the window to its mode.
    RECT client{};
    GetClientRect(window, &client);
    const int w = client.right, h = client.bottom;
    // Each 24 bit row is padded to a multiple of 4 bytes; a width of 25 gives 75 bytes rounded up
    // to 76.
    const size_t row = (static_cast<size_t>(w) * 3 + 3) & ~size_t(3);
    ASSERT_EQ(bytes.size(), 54u + row * h);
    auto pixel = [&](int x, int y) {  // y from the top
        // Rows are stored bottom up after the 54 byte header, so row y from the top is file row h
        // - 1 - y.
        const uint8_t* p = &bytes[54 + static_cast<size_t>(h - 1 - y) * row + x * 3];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    EXPECT_TRUE(Near(pixel(5, 5), 0x00FF00));
    // (5, 5) lies inside the 10 pixel green square; (20, 20) and (20, 2) lie outside it, the
    // latter to its right in the rows it covers.
    EXPECT_TRUE(Near(pixel(20, 20), 0x402010));
    EXPECT_TRUE(Near(pixel(20, 2), 0x402010));
}

}  // namespace
