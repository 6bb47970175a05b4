// The patch meshes on a null device: their geometry, layer subsets, edge
// meshes and the heights deformation writes into their vertex buffers.
#include "TerrainTestSupport.h"

#include "graphics/GraphicsManager.h"
#include "graphics/RenderState.h"
#include "graphics/Vertex.h"
#include "models/MeshSubset.h"
#include "platform/d3d9/D3D9Config.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainLod.h"
#include "terrain/TerrainQuad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

uint8_t Slope(int c, int r) { return uint8_t(40 + c + 2 * r); }

class TerrainMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        d3d9::ResetConfig();
        graphics = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
        WriteGreyTga(map, 65, 65, Slope);
    }
    void TearDown() override {
        terrain.reset();
        graphics.reset();
        d3d9::ResetConfig();
    }
    std::string Mask(const std::string& name, uint8_t value) {
        WriteGreyTga(dir.File(name), 65, 65, [value](int, int) { return value; });
        return dir.File(name);
    }
    // The y of a vertex of a patch subset, read from its processor copy.
    float VertexY(zuTerrainQuad* patch, int subset, int index, int size) {
        zuMeshSubset* s = patch->GetSubset(subset);
        auto* bytes = static_cast<uint8_t*>(graphics->LockVertices(s->m_SysVertexHandle));
        float y;
        std::memcpy(&y, bytes + size_t(index) * size_t(size) + 4, 4);
        graphics->UnlockVertices(s->m_SysVertexHandle);
        return y;
    }

    TempDir dir;
    std::string map = dir.File("m.tga");
    std::unique_ptr<zuGraphicsManager> graphics;
    std::unique_ptr<zuTerrain> terrain = std::make_unique<zuTerrain>();
};

TEST_F(TerrainMeshTest, SingleLayerPatchesShareVerticesAcrossDetailLevels) {
    ASSERT_TRUE(terrain->GenerateHeightMapVerts(map, 128, 40, 128, true));
    terrain->BuildPatches();
    zuTerrainQuad* patch = terrain->GetPatches()[3];
    ASSERT_EQ(patch->GetSubsetCount(), 5);
    const zuMeshSubset* full = patch->GetSubset(0);
    EXPECT_EQ(full->m_NumVertices, 33 * 33);
    EXPECT_EQ(full->m_NumTriangles, 2048);
    for (int level = 1; level < 5; ++level) {
        EXPECT_EQ(patch->GetSubset(level)->m_VertexHandle, full->m_VertexHandle);
        const int cells = 32 >> level;
        EXPECT_EQ(patch->GetSubset(level)->m_NumTriangles, cells * cells * 2);
    }
    // Local vertex (lx, lz) of patch (1, 1) is grid vertex (32 + lx, 32 + lz).
    const D3DXVECTOR3* positions = terrain->GetPositions();
    EXPECT_FLOAT_EQ(VertexY(patch, 0, 5 * 33 + 7, 40), positions[(32 + 5) * 65 + 32 + 7].y);
    // The normals were handed to the patches.
    EXPECT_EQ(terrain->GetNormals(), nullptr);
}

TEST_F(TerrainMeshTest, FlatteningWritesEveryPatchCopyOfAVertex) {
    ASSERT_TRUE(terrain->GenerateHeightMapVerts(map, 128, 40, 128, true));
    terrain->BuildPatches();
    // Column 32, row 32 (x = z = 64) lies in all four patches.
    const D3DXVECTOR3 box[2] = {{64, 0, 64}, {66, 0, 66}};
    terrain->FlattenRect(3.0f, box, true);
    zuTerrainQuad** p = terrain->GetPatches();
    EXPECT_FLOAT_EQ(VertexY(p[3], 0, 0, 40), 3.0f);
    EXPECT_FLOAT_EQ(VertexY(p[2], 0, 32, 40), 3.0f);
    EXPECT_FLOAT_EQ(VertexY(p[1], 0, 32 * 33, 40), 3.0f);
    EXPECT_FLOAT_EQ(VertexY(p[0], 0, 32 * 33 + 32, 40), 3.0f);
    EXPECT_FLOAT_EQ(terrain->GetPositions()[32 * 65 + 32].y, 3.0f);
}

TEST_F(TerrainMeshTest, LayerSubsetsHoldOnlyTheTrianglesTheyShowAt) {
    struct Case {
        uint8_t lower, upper;
        int lowerTriangles, upperTriangles;
        bool opaqueGround;  // nothing behind the ground shows through it
    } cases[] = {
        {255, 255, 0, 2048, true},     // an opaque top layer hides the one below
        {255, 128, 2048, 2048, true},  // half cover: both layers get every triangle
        {255, 0, 2048, 0, true},
        {128, 255, 0, 2048, true},
        {128, 128, 2048, 2048, false},
        {128, 0, 2048, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lower) + " under " + std::to_string(c.upper));
        terrain = std::make_unique<zuTerrain>();
        ASSERT_TRUE(terrain->GenerateHeightMapVerts(map, 128, 40, 128, true));
        ASSERT_TRUE(terrain->AddLayer(Mask("a.tga", c.lower), "grass.tga", 8, false));
        ASSERT_TRUE(terrain->AddLayer(Mask("b.tga", c.upper), "dirt.tga", 8, false));
        terrain->BuildLayeredPatches();
        zuTerrainQuad* patch = terrain->GetPatches()[0];
        // One subset per layer, then the coarser levels' subsets.
        ASSERT_EQ(patch->GetSubsetCount(), 2 * zuTerrainLod::kLayeredLevels);
        EXPECT_EQ(patch->GetSubset(0)->m_NumTriangles, c.lowerTriangles);
        EXPECT_EQ(patch->GetSubset(1)->m_NumTriangles, c.upperTriangles);
        if (c.upperTriangles > 0) {
            // Each grid vertex is stored once per layer subset.
            EXPECT_EQ(patch->GetSubset(1)->m_NumVertices, 33 * 33);
            // Only a layer that lets the one below show through blends.
            EXPECT_EQ(patch->GetSubset(1)->m_RenderState->alphaBlend, c.upper < 255);
        }
        if (c.lowerTriangles > 0) {
            EXPECT_EQ(patch->GetSubset(0)->m_RenderState->alphaBlend, c.lower < 255);
        }
        EXPECT_EQ(terrain->IsOpaqueGround(), c.opaqueGround);
    }
}

TEST_F(TerrainMeshTest, CoarseLayeredLevelsCoverThePatchAndKeepEveryEdgeVertex) {
    ASSERT_TRUE(terrain->GenerateHeightMapVerts(map, 128, 40, 128, true));
    ASSERT_TRUE(terrain->AddLayer(Mask("a.tga", 255), "grass.tga", 8, false));
    ASSERT_TRUE(terrain->AddLayer(Mask("b.tga", 128), "dirt.tga", 8, false));
    terrain->BuildLayeredPatches();
    auto* patch = static_cast<zuLayeredTerrainQuad*>(terrain->GetPatches()[3]);
    ASSERT_EQ(patch->levelCount, zuTerrainLod::kLayeredLevels);
    int previous = patch->GetSubset(0)->m_NumTriangles;
    for (int level = 1; level < patch->levelCount; ++level) {
        SCOPED_TRACE(level);
        for (int layer = 0; layer < 2; ++layer) {
            zuMeshSubset* s = patch->GetLayerSubset(layer, level);
            ASSERT_NE(s, patch->GetSubset(layer));
            // Both layers show everywhere: each level is one whole surface,
            // fewer triangles than the level before, the patch's 64 x 64
            // units covered exactly once, every triangle facing up.
            EXPECT_LT(s->m_NumTriangles, previous);
            auto* v = static_cast<const VERTEX_WORLDPOS_NORM_DIFFUSE_UV*>(graphics->LockVertices(s->m_SysVertexHandle));
            auto* idx = static_cast<const uint16_t*>(graphics->LockIndices(s->m_SysIndexHandle));
            ASSERT_TRUE(v && idx);
            double area = 0.0;
            int facingDown = 0;
            for (int t = 0; t < s->m_NumTriangles; ++t) {
                const auto &a = v[idx[3 * t]], &b = v[idx[3 * t + 1]], &c = v[idx[3 * t + 2]];
                const double twice = double(b.x - a.x) * (c.z - a.z) - double(b.z - a.z) * (c.x - a.x);
                area += std::fabs(twice) / 2.0;
                if (twice >= 0.0) ++facingDown;
            }
            graphics->UnlockVertices(s->m_SysVertexHandle);
            graphics->UnlockIndices(s->m_SysIndexHandle);
            EXPECT_NEAR(area, 64.0 * 64.0, 1e-3);
            EXPECT_EQ(facingDown, 0);
        }
        previous = patch->GetLayerSubset(0, level)->m_NumTriangles;
        // The edge keeps every vertex, so a neighbour at any level meets it.
        for (int i = 0; i <= 32; ++i)
            for (int local : {i, 32 * 33 + i, i * 33, i * 33 + 32}) {
                int uses = 0;
                for (const auto& use : patch->lodVertexUses[size_t(local)])
                    uses += use.layer == level * 2 || use.layer == level * 2 + 1;
                EXPECT_EQ(uses, 2) << local;
            }
    }
    // Deformation reaches the coarse copies too: vertex (column 32, row 32)
    // is patch 3's corner.
    const D3DXVECTOR3 box[2] = {{62, 0, 62}, {66, 0, 66}};
    terrain->FlattenRect(3.0f, box, true);
    for (const auto& use : patch->lodVertexUses[0]) EXPECT_FLOAT_EQ(VertexY(patch, use.layer, use.index, 36), 3.0f);
    EXPECT_FALSE(patch->lodVertexUses[0].empty());
}

TEST(TerrainLod, LayeredLevelHalvesDetailPerDoublingOfDepth) {
    const struct {
        float depth;
        int level;
    } cases[] = {{-10.0f, 0}, {0.0f, 0}, {63.0f, 0}, {64.0f, 1}, {127.0f, 1}, {128.0f, 2}, {256.0f, 3}, {1.0e6f, 3}};
    for (const auto& c : cases) EXPECT_EQ(zuTerrainLod::LayeredLevelForDepth(c.depth), c.level) << c.depth;
}

TEST_F(TerrainMeshTest, HardEdgeNeedsEveryCornerCovered) {
    // Only vertex column 0 is covered.
    WriteGreyTga(dir.File("edge.tga"), 65, 65, [](int c, int) { return uint8_t(c == 0 ? 10 : 0); });
    for (bool hard : {false, true}) {
        terrain = std::make_unique<zuTerrain>();
        ASSERT_TRUE(terrain->GenerateHeightMapVerts(map, 128, 40, 128, true));
        ASSERT_TRUE(terrain->AddLayer(dir.File("edge.tga"), "grass.tga", 8, hard));
        terrain->BuildLayeredPatches();
        // Soft: both triangles of each cell in column 0 touch it (32 cells).
        EXPECT_EQ(terrain->GetPatches()[0]->GetSubset(0)->m_NumTriangles, hard ? 0 : 64);
    }
}

TEST_F(TerrainMeshTest, LayeredFlatteningWritesEveryLayerCopy) {
    ASSERT_TRUE(terrain->GenerateHeightMapVerts(map, 128, 40, 128, true));
    ASSERT_TRUE(terrain->AddLayer(Mask("a.tga", 255), "grass.tga", 8, false));
    ASSERT_TRUE(terrain->AddLayer(Mask("b.tga", 128), "dirt.tga", 8, false));
    terrain->BuildLayeredPatches();
    terrain->BuildEdgeSkirt();
    ASSERT_NE(terrain->GetEdgeMesh(), nullptr);
    EXPECT_EQ(terrain->GetEdgeMesh()->GetSubsetCount(), 8);
    const D3DXVECTOR3 box[2] = {{64, 0, 10}, {66, 0, 12}};
    terrain->FlattenRect(2.0f, box, true);
    // Column 32, row 5 is stored in patches 0 and 1, twice in each.
    auto* left = static_cast<zuLayeredTerrainQuad*>(terrain->GetPatches()[0]);
    auto* right = static_cast<zuLayeredTerrainQuad*>(terrain->GetPatches()[1]);
    const auto& leftUses = left->vertexUses[5 * 33 + 32];
    const auto& rightUses = right->vertexUses[5 * 33 + 0];
    ASSERT_EQ(leftUses.size(), 2u);
    ASSERT_EQ(rightUses.size(), 2u);
    for (const auto& use : leftUses) EXPECT_FLOAT_EQ(VertexY(left, use.layer, use.index, 36), 2.0f);
    for (const auto& use : rightUses) EXPECT_FLOAT_EQ(VertexY(right, use.layer, use.index, 36), 2.0f);
    // Re-stretching layer 0 rebuilds the skirt.
    terrain->ApplyLayerStretch(0);
    ASSERT_NE(terrain->GetEdgeMesh(), nullptr);
    EXPECT_EQ(terrain->GetEdgeMesh()->GetSubsetCount(), 8);
}

TEST_F(TerrainMeshTest, EdgePanelsReachAThousandUnitsOut) {
    WriteGreyTga(dir.File("edge.tga"), 256, 4, [](int, int) { return uint8_t(90); }, 3);
    ASSERT_TRUE(terrain->GenerateHeightMapVerts(map, 128, 40, 128, true));
    terrain->BuildPatches();
    terrain->CreateEdgePanels(dir.File("edge.tga"));
    zuMesh* edge = terrain->GetEdgeMesh();
    ASSERT_NE(edge, nullptr);
    zuMeshSubset* subset = edge->GetSubset(0);
    ASSERT_NE(subset, nullptr);
    auto* v = static_cast<VERTEX_WORLDPOS_NORM_UV_UV*>(graphics->LockVertices(subset->m_SysVertexHandle));
    // Without a base image the texture size counts as 1024: s = 4.
    const float s = 4.0f, p = 1000.0f / 128.0f;
    EXPECT_FLOAT_EQ(v[1].u0, s);
    EXPECT_FLOAT_EQ(v[6].x, -1000.0f);
    EXPECT_FLOAT_EQ(v[5].x, 1128.0f);
    EXPECT_FLOAT_EQ(v[5].z, 1128.0f);
    EXPECT_FLOAT_EQ(v[7].u0, s + s * p);
    EXPECT_FLOAT_EQ(v[0].y, terrain->GetDefaultHeight());
    graphics->UnlockVertices(subset->m_SysVertexHandle);
    EXPECT_EQ(subset->m_RenderState->GetTextureCount(), 1);  // no detail texture named
}

// Every byte the layered patches hold: vertices and indices of both copies
// of every subset, with the counts that say how many are drawn.
std::vector<uint8_t> GroundBytes(zuGraphicsManager& g, const zuTerrain& terrain) {
    std::vector<uint8_t> out;
    auto add = [&out](const void* p, size_t n) {
        out.insert(out.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    };
    for (int p = 0; p < terrain.GetPatchesX() * terrain.GetPatchesZ(); ++p) {
        zuTerrainQuad* patch = terrain.GetPatches()[p];
        add(&patch->centre, sizeof patch->centre);
        for (int i = 0; i < patch->GetSubsetCount(); ++i) {
            const zuMeshSubset* s = patch->GetSubset(i);
            add(&s->m_NumVertices, 4);
            add(&s->m_NumTriangles, 4);
            add(&s->m_RenderState->alphaBlend, 1);
            for (zuGeometryHandle h : {s->m_VertexHandle, s->m_SysVertexHandle})
                if (void* v = h ? g.LockVertices(h) : nullptr) {
                    add(v, size_t(s->m_NumVertices) * 36);
                    g.UnlockVertices(h);
                }
            for (zuGeometryHandle h : {s->m_IndexHandle, s->m_SysIndexHandle})
                if (void* v = h ? g.LockIndices(h) : nullptr) {
                    add(v, size_t(s->m_NumIndices) * 2);
                    g.UnlockIndices(h);
                }
        }
    }
    return out;
}

TEST_F(TerrainMeshTest, ALaterTerrainOfTheSameMapTakesOverTheGroundAsBuilt) {
    WriteGreyTga(dir.File("ramp.tga"), 65, 65, [](int c, int r) { return uint8_t(std::min(255, c * 6 + r)); });
    const std::string flat = Mask("flat.tga", 255);
    auto make = [&](bool hardEdge) {
        auto t = std::make_unique<zuTerrain>();
        EXPECT_TRUE(t->GenerateHeightMapVerts(map, 128, 40, 128, true));
        EXPECT_TRUE(t->AddLayer(flat, "grass.tga", 8, false));
        EXPECT_TRUE(t->AddLayer(dir.File("ramp.tga"), "dirt.tga", 6, hardEdge));
        t->BuildLayeredPatches();
        return t;
    };
    // Built from scratch while nothing is kept, and kept alive to compare with.
    const std::unique_ptr<zuTerrain> soft = make(false), hard = make(true);
    const std::vector<uint8_t> softBytes = GroundBytes(*graphics, *soft), hardBytes = GroundBytes(*graphics, *hard);
    ASSERT_TRUE(softBytes != hardBytes);

    // A world's ground, deformed and let go, is taken over by the next one
    // of the same map with its heights as built.
    terrain.reset();
    terrain = make(false);
    zuTerrainQuad** patches = terrain->GetPatches();
    const D3DXVECTOR3 box[2] = {{20, 0, 30}, {70, 0, 90}};
    terrain->FlattenRect(1.5f, box, false);
    ASSERT_TRUE(GroundBytes(*graphics, *terrain) != softBytes);
    terrain.reset();
    terrain = make(false);
    EXPECT_EQ(terrain->GetPatches(), patches);
    EXPECT_TRUE(GroundBytes(*graphics, *terrain) == softBytes);
    EXPECT_EQ(terrain->IsOpaqueGround(), soft->IsOpaqueGround());
    // Deformed again, it still writes every copy of a vertex.
    terrain->FlattenRect(1.5f, box, false);
    const auto* first = static_cast<zuLayeredTerrainQuad*>(terrain->GetPatches()[0]);
    ASSERT_FALSE(first->vertexUses[20 * 33 + 15].empty());
    for (const auto& use : first->vertexUses[20 * 33 + 15])
        EXPECT_FLOAT_EQ(VertexY(terrain->GetPatches()[0], use.layer, use.index, 36), 1.5f);

    // Another layer setting builds its own ground.
    terrain.reset();
    terrain = make(true);
    EXPECT_TRUE(GroundBytes(*graphics, *terrain) == hardBytes);
}

}  // namespace
