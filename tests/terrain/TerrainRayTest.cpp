// The terrain's ray test against the height query.
#include "TerrainTestSupport.h"

#include "terrain/Terrain.h"

#include <gtest/gtest.h>

namespace {

uint8_t Bumps(int c, int r) { return uint8_t(60 + (c * 7 + r * 3) % 40 + ((c / 4 + r / 4) % 2) * 30); }

class TerrainRayTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteGreyTga(dir.File("m.tga"), 65, 65, Bumps);
        ASSERT_TRUE(terrain.GenerateHeightMapVerts(dir.File("m.tga"), 128, 40, 128, true));
        terrain.BuildLayeredPatches();
    }
    TempDir dir;
    zuTerrain terrain;
};

TEST_F(TerrainRayTest, StraightDownHitsTheHeightQueryPoint) {
    const float points[][2] = {{0.5f, 0.5f}, {17.3f, 40.9f}, {63.0f, 1.0f}, {127.5f, 127.5f}, {6.5f, 9.5f}};
    for (const auto& xz : points) {
        SCOPED_TRACE(testing::Message() << xz[0] << ", " << xz[1]);
        D3DXVECTOR3 hit, normal, expectedNormal;
        ASSERT_TRUE(terrain.IntersectRay(D3DXVECTOR3(xz[0], 200, xz[1]), D3DXVECTOR3(xz[0], -50, xz[1]), &hit, &normal));
        const float y = terrain.GetHeight(xz[0], xz[1], &expectedNormal);
        EXPECT_NEAR(hit.x, xz[0], 1e-3f);
        EXPECT_NEAR(hit.z, xz[1], 1e-3f);
        EXPECT_NEAR(hit.y, y, 1e-2f);
        EXPECT_NEAR(normal.y, expectedNormal.y, 1e-4f);
    }
}

TEST_F(TerrainRayTest, SlantedRaysWalkTheCellsInEveryDirection) {
    // From a point above the ground toward points below it, in all quadrants
    // and along both axes: the hit lies on the surface, between start and end.
    const D3DXVECTOR3 from(64, 120, 64);
    const D3DXVECTOR3 targets[] = {{100, -20, 90}, {20, -20, 100}, {10, -20, 10}, {110, -20, 20},
                                   {64, -20, 120}, {64, -20, 4},   {120, -20, 64}, {4, -20, 64}};
    for (const D3DXVECTOR3& to : targets) {
        SCOPED_TRACE(testing::Message() << to.x << ", " << to.z);
        D3DXVECTOR3 hit, normal;
        ASSERT_TRUE(terrain.IntersectRay(from, to, &hit, &normal));
        EXPECT_NEAR(hit.y, terrain.GetHeight(hit.x, hit.z), 1e-2f);
        EXPECT_GT(normal.y, 0.0f);
    }
}

TEST_F(TerrainRayTest, EntersFromOutsideAndMissesWhenItShould) {
    D3DXVECTOR3 hit, normal;
    // From beside the terrain, low enough to meet the ground past the border.
    ASSERT_TRUE(terrain.IntersectRay(D3DXVECTOR3(-50, 60, 30), D3DXVECTOR3(60, 0, 30), &hit, &normal));
    EXPECT_GE(hit.x, 0.0f);
    EXPECT_NEAR(hit.y, terrain.GetHeight(hit.x, hit.z), 1e-2f);
    // Ends above the ground.
    EXPECT_FALSE(terrain.IntersectRay(D3DXVECTOR3(10, 200, 10), D3DXVECTOR3(100, 150, 100), &hit, &normal));
    // Passes beside the terrain.
    EXPECT_FALSE(terrain.IntersectRay(D3DXVECTOR3(-10, 50, -10), D3DXVECTOR3(-10, -50, 200), &hit, &normal));
    // Straight down outside it.
    EXPECT_FALSE(terrain.IntersectRay(D3DXVECTOR3(200, 50, 20), D3DXVECTOR3(200, -50, 20), &hit, &normal));
}

TEST(TerrainRayEmpty, NoGridNoHit) {
    zuTerrain terrain;
    D3DXVECTOR3 hit, normal;
    EXPECT_FALSE(terrain.IntersectRay(D3DXVECTOR3(1, 10, 1), D3DXVECTOR3(1, -10, 1), &hit, &normal));
    EXPECT_EQ(terrain.GetHeight(1, 1), 0.0f);
}

}  // namespace
