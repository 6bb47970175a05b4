// The sample site with its sky, sun, clouds, water and trees, drawn on the
// OpenGL backend with no display and moving from frame to frame; its models
// on the ground; a marker laid out with the mouse.
#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "tests/game/SampleSiteView.h"
#include "graphics/Effect.h"
#include "graphics/GraphicsManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "platform/d3dx9/D3DX9Effect.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainMarker.h"
#include "tests/common/TestSupport.h"
#include "tests/common/TestWindow.h"
#include "graphics/Camera.h"
#include "world/Entity.h"
#include "world/EntityModel.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "world/World.h"
#include "world/environment/SkyBox.h"
#include "world/environment/Sun.h"
#include "world/environment/Tree.h"
#include "world/environment/WaterPlane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <utility>

namespace {

constexpr int kWidth = 160, kHeight = 120;

int Channel(uint32_t c, int shift) { return int((c >> shift) & 255); }

// Writes the frame as a PPM when SITE_DUMP names a file, to look at.
void Dump(const std::vector<uint32_t>& pixels) {
    const char* path = std::getenv("SITE_DUMP");
    if (!path) return;
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
    for (uint32_t p : pixels) out << char(Channel(p, 16)) << char(Channel(p, 8)) << char(Channel(p, 0));
}

TEST(SampleSite, TheSiteWithSkyWaterAndTreesMoves) {
    d3d9::ResetConfig();
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    HWND window = CreateTestWindow(kWidth, kHeight);
    if (!window || !win32::HasVideo()) GTEST_SKIP() << "no video";
    auto graphics = StartTestGraphics(window, kWidth, kHeight);
    ASSERT_NE(graphics, nullptr);
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    ASSERT_FALSE(device->IsNullDevice());
    zuFileIO::GetInstance()->AddSearchPath("resources");
    ASSERT_TRUE(zuInitMgr::GetInstance()->LoadFolder("InitData"));

    {
        SampleSiteView showcase;
        ASSERT_NE(showcase.GetTerrain(), nullptr);
        zuWorld* world = showcase.GetWorld();
        ASSERT_NE(world->GetSkyBox(), nullptr);
        ASSERT_NE(world->GetSun(), nullptr);
        ASSERT_NE(world->GetWaterPlane(), nullptr);
        // The GL device runs shaders: the water draws through its technique.
        zuEffect* water = world->GetWaterPlane()->GetEffect();
        ASSERT_NE(water, nullptr);
        EXPECT_STREQ(water->GetEffect()->GetCurrentTechnique(), "TWater_20");
        EXPECT_TRUE(water->GetEffect()->PassRuns("TWater_20", 0));

        auto frame = [&](float seconds, std::vector<uint32_t>& pixels) {
            showcase.Update(seconds);
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
            graphics->ApplyLights();
            showcase.Render(0);
            ASSERT_TRUE(device->ReadPixels(0, 0, kWidth, kHeight, pixels));
        };
        std::vector<uint32_t> first, later;
        const UINT passesBefore = water->GetEffect()->GetCalls().beginPasses;
        frame(0.1f, first);
        EXPECT_GT(water->GetEffect()->GetCalls().beginPasses, passesBefore);
        Dump(first);
        auto at = [&](const std::vector<uint32_t>& p, int x, int y) { return p[size_t(y * kWidth + x)] & 0xFFFFFF; };
        // Clouds overhead, blue sky below them, the sun disc white.
        const uint32_t cloud = at(first, 80, 4), sky = at(first, 80, 35), sun = at(first, 80, 22);
        EXPECT_GT(Channel(cloud, 16), 200) << std::hex << cloud;
        EXPECT_GT(Channel(sky, 0), Channel(sky, 16) + 60) << std::hex << sky;
        EXPECT_GT(Channel(sun, 16), 245) << std::hex << sun;
        // The ponds across the view, drawn by the water technique: blue-green
        // where the ground beside them is green.
        for (const auto& [x, y] : {std::pair{60, 88}, std::pair{110, 88}}) {
            const uint32_t pond = at(first, x, y), bank = at(first, x, 100);
            EXPECT_GT(Channel(pond, 0), Channel(pond, 16) + 40) << std::hex << pond;
            EXPECT_GT(Channel(pond, 8), Channel(pond, 16) + 20) << std::hex << pond;
            EXPECT_GT(Channel(bank, 8), Channel(bank, 0)) << std::hex << bank;
        }
        // Something moves: clouds scroll, the water ripples, the view sways.
        for (int i = 0; i < 10; ++i) frame(1.0f, later);
        EXPECT_NE(first, later);
        EXPECT_GT(graphics->GetTriangleCount(), 0);
    }
    zuInitMgr::GetInstance()->Clear();
    zuFileIO::GetInstance()->RemoveSearchPath("resources");
    graphics.reset();
    DestroyWindow(window);
}


// The site's models stand on its ground: drawn with them and without them,
// the picture differs exactly where the yard's models stand.
TEST(SampleSite, TheSiteModelsStandOnTheGround) {
    constexpr int w = 320, h = 240;
    d3d9::ResetConfig();
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    HWND window = CreateTestWindow(w, h);
    if (!window || !win32::HasVideo()) GTEST_SKIP() << "no video";
    auto graphics = StartTestGraphics(window, w, h);
    ASSERT_NE(graphics, nullptr);
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    zuFileIO::GetInstance()->AddSearchPath("resources");
    {
        SampleSiteView showcase;
        zuWorld* world = showcase.GetWorld();
        ASSERT_NE(world, nullptr);
        // A still camera at the south edge of the pad, looking north over the
        // yard (the showcase's own sways and looks elsewhere).
        zuCamera* swaying = world->GetCamera();
        zuCamera yard;
        {
            const float ground = world->GetTerrain()->GetHeight(273.0f, 246.0f);
            const D3DXVECTOR3 eye(275, ground + 8.0f, 219), at(274, ground + 1.0f, 248), up(0, 1, 0);
            D3DXMATRIX view;
            D3DXMatrixLookAtLH(&view, &eye, &at, &up);
            yard.SetMode(0);
            yard.SetPosition(eye);
            yard.SetViewMatrix(view);
            yard.SetFov(D3DX_PI / 4);
            yard.SetAspect(float(w) / float(h));
            yard.SetNearFar(1.0f, 3000.0f);
            yard.UpdateProjection();
        }
        world->SetCamera(&yard);
        auto draw = [&](std::vector<uint32_t>& pixels) {
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
            graphics->ApplyLights();
            showcase.Render(0);
            ASSERT_TRUE(device->ReadPixels(0, 0, w, h, pixels));
        };
        // The yard's models are in the world, standing on the ground.
        std::vector<zuEntity*> found;
        ASSERT_EQ(world->FindEntitiesByName("Tool Shed", found), 1);
        auto* shed = dynamic_cast<zuEntityModel*>(found[0]);
        ASSERT_NE(shed, nullptr);
        ASSERT_NE(shed->GetModel(), nullptr);
        const D3DXVECTOR3 at = shed->GetPosition();
        EXPECT_NEAR(at.y, world->GetTerrain()->GetHeight(at.x, at.z), 1e-3f);
        found.clear();
        EXPECT_EQ(world->FindEntitiesByName("Safety Cone", found), 3);
        EXPECT_EQ(world->FindEntitiesByName("Pallet", found), 2);
        // The workers' and the machines' spawn points.
        EXPECT_EQ(world->FindEntitiesByClassName("zuSpawnPoint", found), 2);
        EXPECT_EQ(world->FindEntitiesByClassName("PathMarker", found), 3);

        std::vector<uint32_t> with, without;
        draw(with);
        for (zuEntity* entity : world->GetEntities()) entity->SetVisible(false);
        draw(without);
        if (const char* dump = std::getenv("SITE_DUMP")) {
            WriteFileText(dump, std::string(reinterpret_cast<const char*>(with.data()), with.size() * 4));
        }
        // Where the shed stands on the screen the picture changed; the sky
        // and the ground far from the yard did not.
        D3DXVECTOR3 screen;
        world->ApplyCameraTransforms();
        graphics->ProjectPoint(screen, at + D3DXVECTOR3(0, 1.5f, 0), false);
        const int sx = int(screen.x), sy = int(screen.y);
        ASSERT_TRUE(sx > 2 && sx < w - 2 && sy > 2 && sy < h - 2) << sx << ", " << sy;
        int changed = 0;
        for (int y = sy - 2; y <= sy + 2; ++y)
            for (int x = sx - 2; x <= sx + 2; ++x)
                if ((with[size_t(y * w + x)] & 0xFFFFFF) != (without[size_t(y * w + x)] & 0xFFFFFF)) ++changed;
        EXPECT_GE(changed, 20) << "the shed covers its place";
        for (const auto& [x, y] : {std::pair{2, 2}, std::pair{10, h - 10}, std::pair{w - 10, h - 10}})
            EXPECT_EQ(with[size_t(y * w + x)] & 0xFFFFFF, without[size_t(y * w + x)] & 0xFFFFFF) << x << ", " << y;
        int total = 0;
        for (size_t i = 0; i < with.size(); ++i)
            if ((with[i] & 0xFFFFFF) != (without[i] & 0xFFFFFF)) ++total;
        EXPECT_LT(total, w * h / 10) << "only the yard changed";
        world->SetCamera(swaying);
    }
    zuFileIO::GetInstance()->RemoveSearchPath("resources");
    graphics.reset();
    DestroyWindow(window);
}



}  // namespace
