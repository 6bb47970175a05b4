// The picture the game shows before the world exists: the sample site's
// ground lit from above, drawn on the OpenGL backend with no display.
#include "framework/FileIO.h"
#include "game/TerrainShowcase.h"
#include "graphics/GraphicsManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainMarker.h"
#include "world/World.h"
#include "tests/common/TestSupport.h"
#include "tests/common/TestWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

constexpr int kWidth = 160, kHeight = 120;

TEST(TerrainShowcase, TheSampleSiteFillsTheWindow) {
    // Each test starts from a reset backend configuration, so settings left by an earlier test in
    // the same run do not change what this one draws.
    d3d9::ResetConfig();
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    HWND window = CreateTestWindow(kWidth, kHeight);
    // The test is skipped rather than failed when there is no window or no video, since the pixel
    // checks need a real device.
    if (!window || !win32::HasVideo()) GTEST_SKIP() << "no video";
    zuGraphicsSettings settings;
    // The display and 3D sizes both match the window, so the ReadPixels call below reads a kWidth
    // by kHeight image.
    settings.FSDisplayWidth = settings.FS3DDisplayWidth = kWidth;
    settings.FSDisplayHeight = settings.FS3DDisplayHeight = kHeight;
    auto graphics = std::make_unique<zuGraphicsManager>();
    ASSERT_TRUE(graphics->Initialize(window, nullptr, &settings, false));
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    // A null device would draw nothing, and every colour check below would then test only the
    // clear colour.
    ASSERT_FALSE(device->IsNullDevice());
    zuFileIO::GetInstance()->AddSearchPath("resources");

    {
        // The inner scope destroys the showcase before the search path is removed and the graphics
        // manager is reset.
        TerrainShowcase showcase;
        ASSERT_NE(showcase.GetTerrain(), nullptr);
        std::vector<uint32_t> pixels;
        // The target is cleared to opaque black and depth to 1.0, so an undrawn pixel reads 0 once
        // `at` masks off the alpha.
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        graphics->ApplyLights();
        showcase.Render(0);
        ASSERT_TRUE(device->ReadPixels(0, 0, kWidth, kHeight, pixels));
        // Pixels are row-major, so (20, 100) is index 100 * 160 + 20 = 16020; only the RGB bits
        // are kept.
        auto at = [&](int x, int y) { return pixels[size_t(y * kWidth + x)] & 0xFFFFFF; };
        // Shift 16 gives red, 8 gives green and 0 gives blue; for 0x3A9020, green is 0x90 = 144
        // and red is 0x3A = 58.
        auto channel = [](uint32_t c, int shift) { return int((c >> shift) & 255); };
        // Above the horizon nothing is drawn.
        EXPECT_EQ(at(2, 2), 0u);
        // The grass in front is lit green.
        for (const auto& [x, y] : {std::pair{20, 100}, std::pair{140, 40}}) {
            const uint32_t grass = at(x, y);
            EXPECT_GT(channel(grass, 8), 80) << std::hex << grass;
            // Green must beat red by more than 20, so a grey or yellow ground does not pass as
            // grass.
            EXPECT_GT(channel(grass, 8), channel(grass, 16) + 20) << std::hex << grass;
        }
        // The building pad in the middle is bare dirt.
        const uint32_t dirt = at(80, 60);
        // Dirt must order its channels red > green > blue, as in a brown.
        EXPECT_GT(channel(dirt, 16), channel(dirt, 8)) << std::hex << dirt;
        EXPECT_GT(channel(dirt, 8), channel(dirt, 0)) << std::hex << dirt;
        // Every patch in view was drawn through the frustum test.
        EXPECT_GT(graphics->GetTriangleCount(), 0);
    }
    zuFileIO::GetInstance()->RemoveSearchPath("resources");
    graphics.reset();
    DestroyWindow(window);
}

// A window point over the middle of a terrain cell, seen by the fixed camera.
std::pair<int, int> ScreenPointOfCell(zuTerrain* terrain, int x, int z) {
    // The world matrix is identity because the point is already in world coordinates; the camera
    // and 45° lens are the showcase's fixed view.
    D3DXMATRIX view, projection, identity;
    const D3DXVECTOR3 eye(256, 170, -150), at(256, 10, 260), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, float(kWidth) / float(kHeight), 1.0f, 3000.0f);
    D3DXMatrixIdentity(&identity);
    D3DVIEWPORT9 viewport{0, 0, kWidth, kHeight, 0.0f, 1.0f};
    const float cell = terrain->GetCellSize();
    // The point is the centre of the cell on the terrain surface; with a cell size of 4, cell x =
    // 130 gives 130 * 4 + 2 = 522.
    const D3DXVECTOR3 point(x * cell + cell / 2, terrain->GetHeight(x * cell + cell / 2, z * cell + cell / 2),
                            z * cell + cell / 2);
    D3DXVECTOR3 screen;
    D3DXVec3Project(&screen, &point, &viewport, &projection, &view, &identity);
    // Adding 0.5 before truncation rounds to the nearest pixel for the on-screen, non-negative
    // coordinates used here.
    return {int(screen.x + 0.5f), int(screen.y + 0.5f)};
}

TEST(TerrainShowcase, AMarkerIsLaidOutAndItsHandleDraggedWithTheMouse) {
    d3d9::ResetConfig();
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    HWND window = CreateTestWindow(kWidth, kHeight);
    if (!window || !win32::HasVideo()) GTEST_SKIP() << "no video";
    zuGraphicsSettings settings;
    settings.FSDisplayWidth = settings.FS3DDisplayWidth = kWidth;
    settings.FSDisplayHeight = settings.FS3DDisplayHeight = kHeight;
    auto graphics = std::make_unique<zuGraphicsManager>();
    ASSERT_TRUE(graphics->Initialize(window, nullptr, &settings, false));
    zuFileIO::GetInstance()->AddSearchPath("resources");
    {
        TerrainShowcase showcase;
        ASSERT_NE(showcase.GetWorld(), nullptr);
        zuDraggableDecalManager* manager = zuDraggableDecalManager::GetInstance();
        std::vector<zuEntity*> markers;
        showcase.GetWorld()->FindEntitiesByClassName("TerrainMarker", markers);
        ASSERT_EQ(markers.size(), 1u);  // the site's own

        zuTerrain* terrain = showcase.GetTerrain();
        const auto from = ScreenPointOfCell(terrain, 130, 110);
        const auto to = ScreenPointOfCell(terrain, 135, 118);
        // A press on open ground starts laying out a new marker.
        showcase.MouseInput(TerrainShowcase::MOUSE_PRESS, from.first, from.second);
        EXPECT_EQ(manager->GetMode(), zuDraggableDecalManager::MODE_LAYOUT);
        showcase.MouseInput(TerrainShowcase::MOUSE_MOVE, to.first, to.second);
        showcase.MouseInput(TerrainShowcase::MOUSE_RELEASE, to.first, to.second);
        EXPECT_EQ(manager->GetMode(), zuDraggableDecalManager::MODE_NONE);
        auto* marker = dynamic_cast<TerrainMarker*>(manager->GetSelected());
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->GetStartCornerX(), 130);
        EXPECT_EQ(marker->GetStartCornerZ(), 110);
        // End corners lie one past the last cell, so dragging from cell 130 to cell 135 gives an
        // end corner of 136, and from 118 to 119.
        EXPECT_EQ(marker->GetEndCornerX(), 136);
        EXPECT_EQ(marker->GetEndCornerZ(), 119);

        // Its far corner's handle drags the corner along.
        const auto corner = ScreenPointOfCell(terrain, 135, 118);
        const auto further = ScreenPointOfCell(terrain, 139, 121);
        showcase.MouseInput(TerrainShowcase::MOUSE_PRESS, corner.first, corner.second);
        EXPECT_EQ(manager->GetMode(), zuDraggableDecalManager::MODE_HANDLE);
        // Pressing on the far corner grabs handle 3 instead of starting a new layout.
        EXPECT_EQ(manager->GetDragHandle(), 3);
        showcase.MouseInput(TerrainShowcase::MOUSE_MOVE, further.first, further.second);
        showcase.MouseInput(TerrainShowcase::MOUSE_RELEASE, further.first, further.second);
        // A pixel of this small window covers more than a cell over there.
        EXPECT_NEAR(marker->GetEndCornerX(), 140, 1);
        EXPECT_NEAR(marker->GetEndCornerZ(), 122, 1);
        EXPECT_EQ(marker->GetStartCornerX(), 130);
    }
    // The manager outlives the showcase, and its selection is cleared once the showcase is gone.
    EXPECT_EQ(zuDraggableDecalManager::GetInstance()->GetSelected(), nullptr);
    zuFileIO::GetInstance()->RemoveSearchPath("resources");
    graphics.reset();
    DestroyWindow(window);
}

}  // namespace
