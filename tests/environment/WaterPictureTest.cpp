// On the GL backend: the water's techniques reflect the sky cube and ripple
// with the noise volume the content ships, and the reflection follows the
// camera.
#include "graphics/Effect.h"
#include "graphics/GraphicsManager.h"
#include "graphics/RenderState.h"
#include "graphics/Texture.h"
#include "models/Mesh.h"
#include "models/MeshSubset.h"
#include "platform/d3d9/D3D9Config.h"
#include "platform/d3d9/D3D9Textures.h"
#include "platform/d3dx9/D3DX9Effect.h"
#include "tests/common/TestSupport.h"
#include "tests/common/TestWindow.h"
#include "world/World.h"
#include "world/environment/WaterPlane.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// The window and back buffer are 32 × 32; Draw reads the single pixel at (16, 16).
constexpr int kSize = 32;
// Every test here loops over these three technique names.
const char* const kTechniques[] = {"TWater_20", "TWater_14", "TWater_11"};

struct Rgb {
    int r, g, b;
    // Sum of the absolute channel differences, from 0 to 765.
    int DistanceTo(const Rgb& o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
};

class WaterPicture : public ::testing::Test {
protected:
    // The shipped water shaders are copied into the temporary directory, which is the test's
    // working directory, so the effect path in the XML resolves. Without video or with the null
    // device nothing is drawn, so the test is skipped. Building 1024 × 1024 at level 0 puts the
    // water's middle at (512, 0, 512).
    void SetUp() override {
        d3d9::ResetConfig();
        std::filesystem::create_directories(dir.File("resources/fx/shaders"));
        std::filesystem::copy(GAME_CONTENT_DIR "/resources/fx/shaders/water", dir.File("resources/fx/shaders/water"),
                              std::filesystem::copy_options::recursive);
        window = CreateTestWindow(kSize, kSize);
        if (!window || !win32::HasVideo()) GTEST_SKIP() << "no video";
        manager = StartTestGraphics(window, kSize, kSize, 32);
        ASSERT_NE(manager, nullptr);
        device = zuGraphicsManager::GetDevice();
        if (device->IsNullDevice()) GTEST_SKIP() << "no GL device";

        TiXmlDocument doc;
        doc.Parse("<WaterPlane><effect>resources/fx/shaders/water/water.fx</effect><level>0</level></WaterPlane>");
        water = std::make_unique<zuEntityWaterPlane>();
        water->Load(doc.RootElement());
        water->SetWorld(&world);
        water->Build(1024, 1024);
        ASSERT_NE(water->GetEffect(), nullptr);
        effect = water->GetEffect()->GetEffect();
        ASSERT_TRUE(effect);
    }
    // The water is detached and destroyed and the cubes are released before the graphics manager
    // that supplied the device is reset and the window is destroyed.
    void TearDown() override {
        if (water) water->SetWorld(nullptr);
        water.reset();
        for (IDirect3DCubeTexture9* cube : cubes) cube->Release();
        manager.reset();
        if (window) DestroyWindow(window);
        d3d9::ResetConfig();
    }

    // A one-texel cube, one colour per face in D3DCUBEMAP_FACES order.
    IDirect3DCubeTexture9* Cube(const D3DCOLOR (&faces)[6]) {
        // Each face's one texel is written as a single 32-bit ARGB word, and the cube is kept so
        // TearDown can release it.
        IDirect3DCubeTexture9* cube = nullptr;
        EXPECT_EQ(device->CreateCubeTexture(1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
        for (int f = 0; f < 6; ++f) {
            D3DLOCKED_RECT locked{};
            cube->LockRect(D3DCUBEMAP_FACES(f), 0, &locked, nullptr, 0);
            *static_cast<uint32_t*>(locked.pBits) = faces[f];
            cube->UnlockRect(D3DCUBEMAP_FACES(f), 0);
        }
        cubes.push_back(cube);
        return cube;
    }

    // The water's middle, (512, 0, 512), seen from `eye` low over the
    // surface: the colour drawn there.
    Rgb Draw(const char* technique, const D3DXVECTOR3& eye) {
        // Draw sets the technique and camera, passes the eye to the shader as vViewPosition,
        // clears to opaque black and renders only the water. A failed read returns black, and the
        // pixel's alpha is dropped.
        effect->SetTechnique(technique);
        const D3DXVECTOR3 at(512, 0, 512), up(0, 1, 0);
        D3DXMATRIX view, projection;
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 0.8f, 1.0f, 1.0f, 5000.0f);
        device->SetTransform(D3DTS_VIEW, &view);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        const D3DXVECTOR4 position(eye.x, eye.y, eye.z, 1.0f);
        effect->SetVector("vViewPosition", &position);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        water->Render(0);
        device->EndScene();
        std::vector<uint32_t> p;
        EXPECT_TRUE(device->ReadPixels(kSize / 2, kSize / 2, 1, 1, p));
        const uint32_t c = p.empty() ? 0 : p[0];
        return {int(c >> 16 & 0xff), int(c >> 8 & 0xff), int(c & 0xff)};
    }

    // dir is declared before cwd, and members are initialised in declaration order, so the
    // directory exists when cwd switches into its path.
    TempDir dir;
    ScopedWorkingDir cwd{dir.Path()};
    HWND window = nullptr;
    std::unique_ptr<zuGraphicsManager> manager;
    IDirect3DDevice9* device = nullptr;
    zuWorld world;
    std::unique_ptr<zuEntityWaterPlane> water;
    ID3DXEffect* effect = nullptr;
    std::vector<IDirect3DCubeTexture9*> cubes;
};

// The shipped sky cube shows in the water: the same water with a white
// environment map looks different.
TEST_F(WaterPicture, TheSkyCubeShowsInEveryTechnique) {
    // The camera sits 300 units west of the middle and 60 up. A summed channel difference of at
    // least 24 between the shipped cube and a white one shows that the cube reaches the picture.
    const D3DXVECTOR3 eye(512 - 300, 60, 512);
    const D3DCOLOR white[6] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    IDirect3DCubeTexture9* plain = Cube(white);
    // The layers the effect was given: the noise volume and the sky cube.
    zuRenderState* state = water->GetMesh()->GetSubset(0)->GetRenderState();
    // Layer 0 of the render state holds the noise volume and layer 1 the sky cube.
    ASSERT_TRUE(state->GetLayerTexture(0) && state->GetLayerTexture(1));
    IDirect3DBaseTexture9* noise = state->GetLayerTexture(0)->GetD3DTexture();
    IDirect3DBaseTexture9* shipped = state->GetLayerTexture(1)->GetD3DTexture();
    ASSERT_TRUE(noise && shipped);
    EXPECT_EQ(noise->GetType(), D3DRTYPE_VOLUMETEXTURE);
    EXPECT_EQ(shipped->GetType(), D3DRTYPE_CUBETEXTURE);
    for (const char* technique : kTechniques) {
        SCOPED_TRACE(technique);
        effect->SetTexture("EnvironmentMap", shipped);
        const Rgb sky = Draw(technique, eye);
        effect->SetTexture("EnvironmentMap", plain);
        const Rgb bleached = Draw(technique, eye);
        EXPECT_GE(sky.DistanceTo(bleached), 24) << sky.r << "," << sky.g << "," << sky.b << " against " << bleached.r
                                                << "," << bleached.g << "," << bleached.b;
    }
    // Puts the shipped cube back, because the loop ended with the white one set.
    effect->SetTexture("EnvironmentMap", shipped);
}

// A cube red to the east (+x) and green to the west: the water seen from
// the west reflects the east, and from the east the west.
TEST_F(WaterPicture, TheReflectionFollowsTheCamera) {
    // In D3DCUBEMAP_FACES order: +x red, −x green, +y a blue, −y black, and both z faces grey.
    // From the west the camera looks east, so red must beat green by more than 40; from the east,
    // green must beat red by the same margin.
    const D3DCOLOR faces[6] = {0xFFFF0000, 0xFF00FF00, 0xFF4040C0, 0xFF000000, 0xFF808080, 0xFF808080};
    effect->SetTexture("EnvironmentMap", Cube(faces));
    for (const char* technique : kTechniques) {
        SCOPED_TRACE(technique);
        const Rgb fromWest = Draw(technique, D3DXVECTOR3(512 - 300, 60, 512));
        const Rgb fromEast = Draw(technique, D3DXVECTOR3(512 + 300, 60, 512));
        EXPECT_GT(fromWest.r, fromWest.g + 40) << fromWest.r << "," << fromWest.g << "," << fromWest.b;
        EXPECT_GT(fromEast.g, fromEast.r + 40) << fromEast.r << "," << fromEast.g << "," << fromEast.b;
    }
}

}  // namespace
