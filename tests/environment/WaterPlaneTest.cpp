// The water plane: its grid, the technique the device's shaders choose, and
// the level it saves and keeps.
#include "framework/FileIO.h"
#include "graphics/Effect.h"
#include "graphics/RenderState.h"
#include "graphics/Vertex.h"
#include "models/Mesh.h"
#include "models/MeshSubset.h"
#include "platform/d3dx9/D3DX9Effect.h"
#include "tests/environment/EnvironmentFixture.h"
#include "terrain/Terrain.h"
#include "tests/terrain/TerrainTestSupport.h"
#include "world/AStarPathManager.h"
#include "world/World.h"
#include "world/environment/WaterPlane.h"

#include <filesystem>

namespace {

class Water : public EnvironmentTest {
protected:
    // A device reporting these shader versions (the null device keeps them).
    void UseShaders(DWORD vertex, DWORD pixel) {
        // The old manager is released before the caps change, so the new one reads them on
        // Initialize. The shipped water.fx is copied in each time, overwriting the earlier copy.
        graphics.reset();
        d3d9::Config().caps.VertexShaderVersion = vertex;
        d3d9::Config().caps.PixelShaderVersion = pixel;
        graphics = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
        std::filesystem::copy_file(GAME_CONTENT_DIR "/resources/fx/shaders/water/water.fx", dir.File("water.fx"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    zuWorld world;
};

// Cells are 256 units. A side of 1024 holds 4 cells and so 5 vertex lines, giving 5 × 5 = 25
// vertices and 4 × 4 × 2 = 32 triangles. A width of 1000 holds only 3 whole cells, giving 4 × 5 =
// 20 vertices and 24 triangles, with the last vertex at (768, 1024). There are three indices per
// triangle.
TEST_F(Water, GridCellsOf256UnitsOverTheWorld) {
    struct Case {
        const char* name;
        float width, length;
        int vertices, triangles, last;
        float lastX, lastZ;
    } cases[] = {
        {"1024 x 1024: 4 x 4 cells", 1024, 1024, 25, 32, 24, 1024, 1024},
        {"1000 wide: 3 columns, ends at 768", 1000, 1024, 20, 24, 19, 768, 1024},
        {"2048 x 1024: 8 x 4 cells", 2048, 1024, 45, 64, 44, 2048, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zuEntityWaterPlane water;
        water.Build(c.width, c.length);
        zuMesh* mesh = water.GetMesh();
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetVertexCount(), c.vertices);
        EXPECT_EQ(mesh->GetTriangleCount(), c.triangles);
        EXPECT_EQ(mesh->GetIndexCount(), 3 * c.triangles);
        zuMeshSubset* subset = mesh->GetSubset(0);
        auto* v = static_cast<const VERTEX_WORLDPOS_NORM_UV*>(graphics->LockVertices(subset->m_SysVertexHandle));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v[c.last].x, c.lastX);
        EXPECT_EQ(v[c.last].z, c.lastZ);
        EXPECT_EQ(v[c.last].u0, c.lastX / 16.0f);  // the plain texture repeats every 16 units
        EXPECT_EQ(v[1].z, 256.0f);                 // vertex (0, 1): j counts along z
        graphics->UnlockVertices(subset->m_SysVertexHandle);
    }
}

// A site smaller than one 256-unit water cell has no water mesh, but its low
// ground is still water to the path grid.
TEST_F(Water, ASiteUnder256UnitsStillMarksThePathGrid) {
    // 64 units square: the west half low, the east half high.
    WriteGreyTga(dir.File("halves.tga"), 33, 33, [](int c, int) { return uint8_t(c < 16 ? 0 : 255); });
    // The 33 × 33 image spread over 64 units gives columns below 16 a height of 0 and the rest
    // 255, so x = 10 lies below the level of 15 and x = 62 above it, as the asserts check.
    world.CreateTerrain(dir.File("halves.tga"), 64, 10, 64, false);
    world.ResetPathManager();
    zuAStarPathManager* paths = world.GetPathManager();
    ASSERT_TRUE(paths->HasGrid());
    const float level = 15.0f;
    ASSERT_LT(world.GetTerrain()->GetHeight(10, 34), level);
    ASSERT_GT(world.GetTerrain()->GetHeight(62, 34), level);
    zuEntityWaterPlane water;
    water.SetWorld(&world);
    water.SetLevel(level, false);
    water.Build(64, 64);
    // 64 units hold no whole 256-unit cell, so no mesh is built, yet the path grid's layer 1 reads
    // 2 under water and 0 on dry ground.
    EXPECT_EQ(water.GetMesh(), nullptr);
    EXPECT_EQ(paths->GetLayerValue(paths->CellAt(10, 32), 1), 2);  // under water
    EXPECT_EQ(paths->GetLayerValue(paths->CellAt(60, 32), 1), 0);  // dry
    // Detaches the local water from the fixture's world before the water goes out of scope.
    water.SetWorld(nullptr);
}

// Both versions at 2.0 or above give level 1 and TWater_20; a 1.4 vertex shader gives level 2; a
// 1.1 vertex or pixel shader gives level 3 and TWater_11; anything lower gives no effect. The
// loaded level of 3 shows up as the world matrix's y translation, _42.
TEST_F(Water, ShaderVersionsChooseTheTechnique) {
    struct Case {
        const char* name;
        DWORD vertex, pixel;
        int level;
        const char* technique;
    } cases[] = {
        {"2.0 / 2.0", D3DVS_VERSION(2, 0), D3DPS_VERSION(2, 0), 1, "TWater_20"},
        {"3.0 / 2.0", D3DVS_VERSION(3, 0), D3DPS_VERSION(2, 0), 1, "TWater_20"},
        {"1.4 / 2.0", D3DVS_VERSION(1, 4), D3DPS_VERSION(2, 0), 2, "TWater_14"},
        {"1.1 / 2.0", D3DVS_VERSION(1, 1), D3DPS_VERSION(2, 0), 3, "TWater_11"},
        {"2.0 / 1.1", D3DVS_VERSION(2, 0), D3DPS_VERSION(1, 1), 3, "TWater_11"},
        {"1.0 / 1.0", D3DVS_VERSION(1, 0), D3DPS_VERSION(1, 0), 0, nullptr},
        {"none", 0, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zuEntityWaterPlane::GetShaderLevel(c.vertex, c.pixel), c.level);
        UseShaders(c.vertex, c.pixel);
        zuEntityWaterPlane water;
        TiXmlElement* element = Parse("<WaterPlane><effect>water.fx</effect><level>3</level></WaterPlane>");
        water.Load(element);
        water.Build(1024, 1024);
        ASSERT_NE(water.GetMesh(), nullptr);
        zuMeshSubset* subset = water.GetMesh()->GetSubset(0);
        EXPECT_EQ(water.GetMesh()->GetWorldMatrix()._42, 3.0f);
        // Without an effect the mesh uses layout 0x112 and alpha blending; with one it uses layout
        // 0x12, the subset carries the effect and a vertex declaration is made.
        if (!c.technique) {
            EXPECT_EQ(water.GetEffect(), nullptr);
            EXPECT_EQ(water.GetMesh()->GetVertexLayout(), 0x112);
            EXPECT_TRUE(subset->GetRenderState()->alphaBlend);
            continue;
        }
        ASSERT_NE(water.GetEffect(), nullptr);
        EXPECT_STREQ(water.GetEffect()->GetEffect()->GetCurrentTechnique(), c.technique);
        EXPECT_EQ(water.GetMesh()->GetVertexLayout(), 0x12);
        EXPECT_EQ(subset->m_Effect, water.GetEffect());
        EXPECT_NE(subset->m_VertexDeclaration, nullptr);
        // The clock runs only for water with an effect, and reaches the effect.
        const float before = zuEntityWaterPlane::GetWaterTime();
        water.Update(0.5f);
        float time = 0.0f;
        water.GetEffect()->GetEffect()->GetFloat("time", &time);
        EXPECT_FLOAT_EQ(time, before + 0.5f);
    }
}

// 512 × 512 makes 2 × 2 cells with 3 vertices per line. The first pass uses the fixture's device
// and takes the plain path; the second uses a 2.0 device with the effect. The first two triangles
// of cell (0, 0) match in both passes but have opposite winding.
TEST_F(Water, WindingOfThePlainPathIsReversed) {
    std::vector<uint16_t> first[2];
    for (int shaders = 0; shaders < 2; ++shaders) {
        if (shaders) UseShaders(D3DVS_VERSION(2, 0), D3DPS_VERSION(2, 0));
        zuEntityWaterPlane water;
        water.Load(Parse("<WaterPlane><effect>water.fx</effect></WaterPlane>"));
        water.Build(512, 512);
        zuMeshSubset* subset = water.GetMesh()->GetSubset(0);
        auto* i = static_cast<const uint16_t*>(graphics->LockIndices(subset->m_SysIndexHandle));
        first[shaders].assign(i, i + 6);
        graphics->UnlockIndices(subset->m_SysIndexHandle);
    }
    // Two rows: cell (0, 0) is w = 0, rows + 1 = 3.
    EXPECT_EQ(first[1], (std::vector<uint16_t>{3, 1, 0, 3, 4, 1}));
    EXPECT_EQ(first[0], (std::vector<uint16_t>{3, 0, 1, 3, 1, 4}));
}

// Save writes the level as loaded, 5, while memory holds it clamped to the bounds, 10. A reload
// without bounds keeps 10 and 20, so a level of 25 is clamped to 20.
TEST_F(Water, SaveWritesTheLevelAsItWasAndClampsItInMemory) {
    zuEntityWaterPlane water;
    water.Load(Parse("<WaterPlane><effect>water.fx</effect><level>5</level><min_level>10</min_level>"
                     "<max_level>20</max_level></WaterPlane>"));
    TiXmlElement saved("WaterPlane");
    water.Save(&saved);
    float written = 0.0f;
    ASSERT_TRUE(zuFileIO::ReadFloatChild("level", &saved, written));
    EXPECT_EQ(written, 5.0f);
    EXPECT_EQ(water.GetLevel(), 10.0f);

    water.Load(Parse("<WaterPlane><level>25</level></WaterPlane>"));  // bounds stay as they were
    water.Save(&saved);
    EXPECT_EQ(water.GetLevel(), 20.0f);
}

}  // namespace
