// Culling the terrain's patches and the quadtree's entities through the
// graphics manager's view frustum, the detail level each patch draws at and
// the borders between patches of unequal levels.
#include "TerrainTestSupport.h"

#include "graphics/GraphicsManager.h"
#include "models/BoundingVolume.h"
#include "models/MeshSubset.h"
#include "platform/d3d9/D3D9Config.h"
#include "terrain/QuadTree.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainLod.h"
#include "terrain/TerrainQuad.h"
#include "world/Entity.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

uint8_t Hills(int c, int r) { return uint8_t(60 + (c * 7 + r * 13) % 50); }

class TerrainViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        d3d9::ResetConfig();
        graphics = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
    }
    void TearDown() override {
        terrain.reset();
        graphics.reset();
        d3d9::ResetConfig();
    }
    void Build(int vertsX, int vertsZ, float width, float length) {
        WriteGreyTga(map, vertsX, vertsZ, Hills);
        ASSERT_TRUE(terrain->GenerateHeightMapVerts(map, width, 30, length, true));
        terrain->BuildPatches();
    }
    // A 90-degree camera at `eye` looking along +z or -z, level.
    void Look(const D3DXVECTOR3& eye, float dirZ) {
        D3DXMATRIX view, projection;
        const D3DXVECTOR3 at(eye.x, eye.y, eye.z + dirZ), up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 2, 1.0f, 1.0f, 1000.0f);
        graphics->SetCameraTransforms(&view, &projection);
    }
    // The grid vertices (column, row) that the drawn triangles of a patch
    // use, each with the position its vertex buffer holds.
    std::map<std::pair<int, int>, D3DXVECTOR3> DrawnVertices(zuTerrainQuad* patch) {
        std::map<std::pair<int, int>, D3DXVECTOR3> out;
        zuMeshSubset* subset = patch->GetSubset(patch->level);
        auto* indices = static_cast<uint16_t*>(graphics->LockIndices(subset->m_SysIndexHandle));
        auto* vertices = static_cast<uint8_t*>(graphics->LockVertices(subset->m_SysVertexHandle));
        for (int i = 0; i < subset->m_NumTriangles * 3; ++i) {
            const int local = indices[i];
            D3DXVECTOR3 p;
            std::memcpy(&p.x, vertices + size_t(local) * 40, 12);
            out[{patch->originColumn + local % 33, patch->originRow + local / 33}] = p;
        }
        graphics->UnlockVertices(subset->m_SysVertexHandle);
        graphics->UnlockIndices(subset->m_SysIndexHandle);
        return out;
    }

    TempDir dir;
    std::string map = dir.File("m.tga");
    std::unique_ptr<zuGraphicsManager> graphics;
    std::unique_ptr<zuTerrain> terrain = std::make_unique<zuTerrain>();
};

TEST_F(TerrainViewTest, PatchesDrawAtTheLevelOfTheirDistance) {
    // 4 x 4 patches of 32 units; the camera stands 20 units before the first
    // row, so the rows lie about 36, 68, 100 and 132 units deep.
    Build(129, 129, 128, 128);
    Look(D3DXVECTOR3(64, 40, -20), 1.0f);
    terrain->Render(0);
    ASSERT_EQ(terrain->GetVisiblePatches().size(), 16u);
    zuTerrainQuad** patches = terrain->GetPatches();
    for (int pr = 0; pr < 4; ++pr)
        for (int pc = 0; pc < 4; ++pc) {
            zuTerrainQuad* patch = patches[pr * 4 + pc];
            EXPECT_NEAR(patch->distance, 36.0f + 32.0f * float(pr), 1.0f);
            EXPECT_EQ(patch->level, pr) << pc;
            EXPECT_FALSE(patch->stitchPending);
        }
    // A level-0 patch below a level-1 row meets it with every second vertex:
    // 1800 interior, 62 on three sides and 16 + 30 on the fourth.
    EXPECT_EQ(patches[1]->GetSubset(0)->m_NumTriangles, 1800 + 3 * 62 + 46);
    // The coarsest row meets nothing coarser: its own full ring.
    EXPECT_EQ(patches[13]->GetSubset(3)->m_NumTriangles, 4 * 4 * 2);

    // Coming closer makes the far rows finer, and their neighbours re-stitch.
    Look(D3DXVECTOR3(64, 40, 90), 1.0f);
    terrain->Render(0);
    EXPECT_EQ(patches[13]->level, 0);
    EXPECT_FALSE(patches[9]->stitchPending);
}

TEST_F(TerrainViewTest, PatchesOutsideTheManagersFrustumAreNotDrawn) {
    Build(129, 129, 128, 128);
    // Looking away from the terrain.
    Look(D3DXVECTOR3(64, 40, -20), -1.0f);
    terrain->Render(0);
    EXPECT_TRUE(terrain->GetVisiblePatches().empty());
    for (int p = 0; p < 16; ++p) EXPECT_FALSE(terrain->GetPatches()[p]->visible);
    // Standing at the start of the third row looking north: the first two
    // rows are behind.
    Look(D3DXVECTOR3(64, 40, 80), 1.0f);
    terrain->Render(0);
    std::set<int> rows;
    for (zuTerrainQuad* patch : terrain->GetVisiblePatches()) rows.insert(patch->originRow / 32);
    EXPECT_EQ(rows, (std::set<int>{2, 3}));
}

TEST_F(TerrainViewTest, UnequalNeighboursShareTheirBorderVertices) {
    // Two patches side by side, the second one level coarser.
    Build(65, 33, 64, 32);
    zuTerrainQuad** patches = terrain->GetPatches();
    patches[0]->level = 0;
    patches[1]->level = 1;
    for (zuTerrainQuad* patch : {patches[0], patches[1]}) patch->StitchBorders();
    const auto left = DrawnVertices(patches[0]), right = DrawnVertices(patches[1]);
    // On the shared column both draw the same vertices, at the same places.
    std::map<std::pair<int, int>, D3DXVECTOR3> leftEdge, rightEdge;
    for (const auto& [grid, p] : left)
        if (grid.first == 32) leftEdge[grid] = p;
    for (const auto& [grid, p] : right)
        if (grid.first == 32) rightEdge[grid] = p;
    ASSERT_EQ(leftEdge.size(), 17u);
    ASSERT_EQ(rightEdge.size(), 17u);
    for (const auto& [grid, p] : leftEdge) {
        ASSERT_EQ(rightEdge.count(grid), 1u) << grid.second;
        const D3DXVECTOR3& q = rightEdge[grid];
        EXPECT_EQ(p.x, q.x);
        EXPECT_EQ(p.y, q.y);
        EXPECT_EQ(p.z, q.z);
    }
    // The finer patch keeps full detail on its other sides.
    EXPECT_EQ(patches[0]->GetSubset(0)->m_NumTriangles, 1800 + 3 * 62 + 46);
}

class Box : public zuEntity {
public:
    explicit Box(float x, float z) {
        const float lo[3] = {x - 2, 0, z - 2}, hi[3] = {x + 2, 4, z + 2};
        for (int a = 0; a < 3; ++a) {
            m_Bounds.min[a] = lo[a];
            m_Bounds.max[a] = hi[a];
            m_Bounds.centre[a] = (lo[a] + hi[a]) * 0.5f;
        }
        for (int i = 0; i < 8; ++i) {
            m_Bounds.corners[i][0] = (i & 2) ? hi[0] : lo[0];
            m_Bounds.corners[i][1] = (i & 1) ? hi[1] : lo[1];
            m_Bounds.corners[i][2] = (i & 4) ? hi[2] : lo[2];
        }
        m_Bounds.radius = 3.5f;
    }
    zuBoundingVolume* GetBounds() override { return &m_Bounds; }
    void Render(unsigned char) override { ++renders; }
    int renders = 0;

private:
    zuBoundingVolume m_Bounds;
};

TEST_F(TerrainViewTest, TheQuadtreeCullsThroughTheManagersFrustum) {
    zuQuadTree tree;
    tree.Initialize(512, 512, 64);
    // In front, behind, and beside the view.
    Box front(256, 300), behind(256, 100), beside(20, 210);
    for (Box* box : {&front, &behind, &beside}) tree.Insert(box);
    Look(D3DXVECTOR3(256, 2, 200), 1.0f);
    tree.Render(0);
    EXPECT_EQ(front.renders, 1);
    EXPECT_EQ(behind.renders, 0);
    EXPECT_EQ(beside.renders, 0);
    EXPECT_TRUE(front.IsDrawn());
    EXPECT_FALSE(behind.IsDrawn());
    // Turned round, the other one shows.
    Look(D3DXVECTOR3(256, 2, 200), -1.0f);
    tree.Render(0);
    EXPECT_EQ(front.renders, 1);
    EXPECT_EQ(behind.renders, 1);
}

}  // namespace
