// The picture the game shows before its screens exist: the sample site with
// its sky, sun, clouds, water and trees, drawn on the OpenGL backend with no
// display, and moving from frame to frame.
#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "game/TerrainShowcase.h"
#include "graphics/Effect.h"
#include "graphics/GraphicsManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "platform/d3dx9/D3DX9Effect.h"
#include "terrain/Terrain.h"
#include "tests/common/TestSupport.h"
#include "tests/common/TestWindow.h"
#include "world/World.h"
#include "world/environment/SkyBox.h"
#include "world/environment/Sun.h"
#include "world/environment/Tree.h"
#include "world/environment/WaterPlane.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <utility>

namespace {

constexpr int kWidth = 160, kHeight = 120;

int Channel(uint32_t c, int shift) { return int((c >> shift) & 255); }

// Writes the frame as a PPM when SHOWCASE_DUMP names a file, to look at.
void Dump(const std::vector<uint32_t>& pixels) {
    const char* path = std::getenv("SHOWCASE_DUMP");
    if (!path) return;
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
    for (uint32_t p : pixels) out << char(Channel(p, 16)) << char(Channel(p, 8)) << char(Channel(p, 0));
}

TEST(TerrainShowcase, TheSiteWithSkyWaterAndTreesMoves) {
    d3d9::ResetConfig();
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    HWND window = CreateTestWindow(kWidth, kHeight);
    if (!window || !win32::HasVideo()) GTEST_SKIP() << "no video";
    zuGraphicsSettings settings;
    settings.FSDisplayWidth = settings.FS3DDisplayWidth = kWidth;
    settings.FSDisplayHeight = settings.FS3DDisplayHeight = kHeight;
    auto graphics = std::make_unique<zuGraphicsManager>();
    ASSERT_TRUE(graphics->Initialize(window, nullptr, &settings, false));
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    ASSERT_FALSE(device->IsNullDevice());
    zuFileIO::GetInstance()->AddSearchPath("resources");
    ASSERT_TRUE(zuInitMgr::GetInstance()->LoadFolder("InitData"));

    {
        TerrainShowcase showcase;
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

}  // namespace
