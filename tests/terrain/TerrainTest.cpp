// Building the terrain from its heightmap, its queries and its world-file
// element.
#include "TerrainTestSupport.h"

#include "framework/FileIO.h"
#include "framework/Property.h"
#include "graphics/Image.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainLayer.h"
#include "terrain/TerrainQuad.h"
#include "tests/framework/FrameworkTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <filesystem>

namespace {

// A ramp rising along x with a bump, so that cells are not flat.
uint8_t Hills(int c, int r) { return uint8_t((c * 3 + r * 5 + (c * r) % 17) % 256); }

// Each test gets its own temporary directory, and Map writes a grey TGA of the given size into it
// and returns the path; ch sets the channel count, and 3 makes the 24-bit image that the refusal
// test needs.
class TerrainTest : public ::testing::Test {
protected:
    std::string Map(const std::string& name, int w, int h, const std::function<uint8_t(int, int)>& grey, int ch = 1) {
        WriteGreyTga(dir.File(name), w, h, grey, ch);
        return dir.File(name);
    }
    TempDir dir;
};

// A 257 x 257 map over 512 units gives 256 cells of 2 units each, and 256 / 32 = 8 patches each
// way; 257 * 257 = 66049 vertices, so index 66048 is the far corner at (512, 512).
TEST_F(TerrainTest, SampleSizedMapGivesGridPatchesAndVertexCount) {
    zuTerrain terrain;
    ASSERT_TRUE(terrain.GenerateHeightMapVerts(Map("m.tga", 257, 257, Hills), 512, 50, 512, true));
    terrain.BuildLayeredPatches();
    EXPECT_FLOAT_EQ(terrain.GetCellSize(), 2.0f);
    EXPECT_EQ(terrain.GetPatchesX(), 8);
    EXPECT_EQ(terrain.GetPatchesZ(), 8);
    EXPECT_EQ(terrain.GetVertexCount(), 66049);
    ASSERT_NE(terrain.GetNormals(), nullptr);
    const D3DXVECTOR3 last = terrain.GetPositions()[66048];
    EXPECT_FLOAT_EQ(last.x, 512.0f);
    EXPECT_FLOAT_EQ(last.z, 512.0f);
}

// Column 0 is grey 0 and column 32 is grey 255: 5461 * 60 / 32768 is about 9.9994, which gives the
// 10 below, while the brightest level gives 60. Those two ends are also the minimum and maximum,
// and the default height matches the corner's height.
TEST_F(TerrainTest, GreyLevelsBecomeQuantisedHeights) {
    zuTerrain terrain;
    ASSERT_TRUE(terrain.GenerateHeightMapVerts(
        Map("m.tga", 33, 33, [](int c, int) { return uint8_t(c < 16 ? 0 : 255); }), 64, 50, 64, false));
    terrain.BuildPatches();
    // base = trunc(32768 - 32768 * 50 / 60) = 5461; y = h16 * 60 / 32768.
    EXPECT_EQ(terrain.GetHeights16()[0], 5461);
    EXPECT_NEAR(terrain.GetPositions()[0].y, 10.0f, 0.01f);
    EXPECT_NEAR(terrain.GetPositions()[32].y, 60.0f, 0.01f);
    EXPECT_NEAR(terrain.GetMinY(), 10.0f, 0.01f);
    EXPECT_NEAR(terrain.GetMaxY(), 60.0f, 0.01f);
    EXPECT_FLOAT_EQ(terrain.GetDefaultHeight(), terrain.GetPositions()[0].y);
}

// With 33 x 33 vertices over 64 units a cell is 2 units wide. The queries treat [0, 64) as inside:
// x or z equal to 64, or below 0, falls back to the default height instead of reading a cell.
TEST_F(TerrainTest, HeightQueriesAtEdgesAndOnTheDiagonal) {
    zuTerrain terrain;
    ASSERT_TRUE(terrain.GenerateHeightMapVerts(Map("m.tga", 33, 33, Hills), 64, 50, 64, true));
    terrain.BuildLayeredPatches();
    const D3DXVECTOR3* p = terrain.GetPositions();
    EXPECT_FLOAT_EQ(terrain.GetHeight(0, 0), p[0].y);
    EXPECT_FLOAT_EQ(terrain.GetHeight(64, 10), terrain.GetDefaultHeight());
    EXPECT_FLOAT_EQ(terrain.GetHeight(10, 64), terrain.GetDefaultHeight());
    EXPECT_FLOAT_EQ(terrain.GetHeight(-1, 10), terrain.GetDefaultHeight());
    // Just inside the far edge still reads the last cell.
    EXPECT_NEAR(terrain.GetHeight(63.99999f, 63.99999f), p[33 * 33 - 1].y, 0.05f);
    // On the diagonal of cell (3, 4) the second triangle answers; its corners
    // (4, 4), (3, 5), (4, 5) lie on its plane.
    D3DXVECTOR3 normal;
    // x = 6.5 is column 3 (6.5 / 2 = 3.25) and z = 9.5 is row 4 (4.75), so the point inside the
    // cell is u = 0.5, v = 1.5. Since u + v = 2 it lies exactly on the diagonal, and the expected
    // corners index as row * 33 + column.
    const float y = terrain.GetHeight(6.5f, 8.0f + 1.5f, &normal);
    SPlane second;
    second.FromPoints(p[4 * 33 + 4], p[5 * 33 + 3], p[5 * 33 + 4]);
    EXPECT_NEAR(y, second.SolveY(6.5f, 9.5f), 1e-4f);
    EXPECT_NEAR(normal.y, second.normal.y, 1e-5f);
    EXPECT_GT(normal.y, 0.0f);
    // Heights and normals are exactly those of the triangle's plane: movers
    // stand on them, and a saved or replayed game must put them where it did.
    SPlane first;
    first.FromPoints(p[5 * 33 + 3], p[4 * 33 + 4], p[4 * 33 + 3]);
    // The sweep covers the cell from (6, 8) to (8, 10) and picks the first plane when u + v < 2.
    // For example, u = 1.3, v = 0.5 gives 1.8 and the first plane, while u = 1.3, v = 1.0 gives
    // 2.3 and the second. EXPECT_EQ demands bit-exact results, not near ones.
    for (float u : {0.0f, 0.1f, 0.5f, 0.75f, 1.3f, 1.999f})
        for (float v : {0.0f, 0.2f, 0.5f, 1.0f, 1.7f, 1.999f}) {
            const float x = 6.0f + u, z = 8.0f + v;
            const SPlane& plane = 2.0f - v > u ? first : second;
            D3DXVECTOR3 n;
            EXPECT_EQ(terrain.GetHeight(x, z, &n), plane.SolveY(x, z)) << u << " " << v;
            EXPECT_TRUE(n == plane.normal) << u << " " << v;
        }
}

// Case 4 gives cells of 128 / 64 = 2 along x and 128 / 32 = 4 along z. Case 3 has 2080 cells,
// which is 65 patches along x. A refused build leaves no positions, and its height query answers
// 0.
TEST_F(TerrainTest, RefusesImagesTheGridCannotTake) {
    struct Case {
        int w, h, channels;
        float width, length;
    } cases[] = {
        {30, 30, 1, 58, 58},     // not 32 x n + 1: rows of 33 would run past
        {65, 33, 1, 128, 64},    // fine shape, checked below as a control
        {33, 33, 3, 64, 64},     // 24-bit
        {2081, 33, 1, 2080, 32}, // 65 patches along x
        {65, 33, 1, 128, 128},   // cells 2 by 4: not square
    };
    // This array runs in step with cases, read through the counter i.
    const bool expected[] = {false, true, false, false, false};
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i);
        zuTerrain terrain;
        const std::string name = "m" + std::to_string(i) + ".tga";
        EXPECT_EQ(terrain.GenerateHeightMapVerts(Map(name, c.w, c.h, Hills, c.channels), c.width, 40, c.length, true),
                  expected[i]);
        EXPECT_EQ(terrain.GetPositions() != nullptr, expected[i]);
        EXPECT_EQ(terrain.GetHeight(10, 10) == 0.0f, !expected[i]);
        ++i;
    }
    // A missing file is refused, and so is a file named .png even though its contents are a valid
    // TGA written by WriteGreyTga.
    zuTerrain missing;
    EXPECT_FALSE(missing.GenerateHeightMapVerts(dir.File("none.tga"), 64, 40, 64, true));
    EXPECT_FALSE(missing.GenerateHeightMapVerts(Map("m.png", 33, 33, Hills), 64, 40, 64, true));
}

// Grey levels become 16-bit counts through an int; relief ranges whose
// counts no int holds are refused, not overflowed.
TEST_F(TerrainTest, RefusesHeightsTheCountsCannotHold) {
    const std::string map = Map("m.tga", 33, 33, Hills);
    struct Case {
        float height;
        bool accepted;
    } cases[] = {{40, true}, {0, true}, {-5, true}, {3e38f, false}, {-9.99999f, false}, {-10, false}, {NAN, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        zuTerrain terrain;
        EXPECT_EQ(terrain.GenerateHeightMapVerts(map, 64, c.height, 64, true), c.accepted);
        EXPECT_EQ(terrain.GetPositions() != nullptr, c.accepted);
    }
}

TEST_F(TerrainTest, ExtensionTestIgnoresCase) {
    zuTerrain terrain;
    const std::string upper = dir.File("UP.TGA");
    WriteGreyTga(upper, 33, 33, Hills);
    // The upper-case .TGA is accepted, unlike the .png above.
    EXPECT_TRUE(terrain.GenerateHeightMapVerts(upper, 64, 40, 64, true));
}

TEST_F(TerrainTest, PatchNeighbourLinksOfATwoByTwoGrid) {
    zuTerrain terrain;
    ASSERT_TRUE(terrain.GenerateHeightMapVerts(Map("m.tga", 65, 65, Hills), 128, 40, 128, true));
    terrain.BuildPatches();
    ASSERT_EQ(terrain.GetPatchesX(), 2);
    ASSERT_EQ(terrain.GetPatchesZ(), 2);
    // Patches are stored row by row, index = row * GetPatchesX() + column, so patch 3 is column 1,
    // row 1. Its next-column and next-row links are null because it sits on the far edges.
    zuTerrainQuad** patches = terrain.GetPatches();
    const zuTerrainQuad* last = patches[3];
    EXPECT_EQ(last->neighbours[zuTerrainQuad::PreviousColumn], patches[2]);
    EXPECT_EQ(last->neighbours[zuTerrainQuad::PreviousRow], patches[1]);
    EXPECT_EQ(last->neighbours[zuTerrainQuad::NextColumn], nullptr);
    EXPECT_EQ(last->neighbours[zuTerrainQuad::NextRow], nullptr);
    EXPECT_EQ(patches[0]->neighbours[zuTerrainQuad::NextColumn], patches[1]);
    EXPECT_EQ(patches[0]->neighbours[zuTerrainQuad::NextRow], patches[2]);
    EXPECT_TRUE(last->full);
    EXPECT_GT(last->radius, 0.0f);
}

TEST_F(TerrainTest, SaveWritesTheElementAndLoadReadsItBack) {
    const std::string map = Map("m.tga", 33, 33, Hills);
    WriteGreyTga(dir.File("mask.tga"), 33, 33, [](int, int) { return uint8_t(255); });
    TiXmlElement source("Terrain");
    {
        zuTerrain terrain;
        ASSERT_TRUE(terrain.GenerateHeightMapVerts(map, 64, 30, 64, true));
        ASSERT_TRUE(terrain.AddLayer(dir.File("mask.tga"), "worlds/groundtiles/grass.tga", 4, true));
        // A layer whose mask is missing returns false and is not added, which is why the copy has
        // one layer.
        EXPECT_FALSE(terrain.AddLayer(dir.File("missing.tga"), "x.tga", 4, false));
        terrain.BuildLayeredPatches();
        terrain.Save(&source);
    }
    zuTerrain copy;
    copy.Load(&source);
    EXPECT_TRUE(copy.IsLayered());
    EXPECT_EQ(copy.GetLayerCount(), 1);
    EXPECT_FLOAT_EQ(copy.GetWidth(), 64);
    EXPECT_FLOAT_EQ(copy.GetLength(), 64);
    EXPECT_FLOAT_EQ(copy.GetHeightRange(), 30);
    EXPECT_EQ(copy.GetHeightmapName(), map);
    TiXmlElement again("Terrain");
    copy.Save(&again);
    TiXmlPrinter a, b;
    source.Accept(&a);
    again.Accept(&b);
    // Saving the loaded copy must print the same XML as the first save, which proves the round
    // trip loses nothing.
    EXPECT_EQ(a.Str(), b.Str());
}

// One inspector edit: the rows as the inspector hands them back.
bool Edit(zuTerrain& terrain, const std::string& label, const std::string& value) {
    // Each row is copied, so the terrain's own rows stay unchanged until SetProperties; only the
    // row with a matching label gets the new value.
    zuPropertyList rows;
    for (const zuPropertyPtr& row : terrain.GetProperties()) {
        rows.push_back(std::make_shared<zuProperty>(*row));
        if (row->label == label) rows.back()->value = value;
    }
    return terrain.SetProperties(rows);
}

TEST_F(TerrainTest, InspectorRefusesEditsTheBuildCannotTakeAndKeepsTheOldValues) {
    const std::string map = Map("m.tga", 33, 33, Hills);
    WriteGreyTga(dir.File("mask.tga"), 33, 33, [](int, int) { return uint8_t(255); });
    WriteGreyTga(dir.File("big.tga"), 65, 65, [](int, int) { return uint8_t(255); });
    WriteGreyTga(dir.File("half.tga"), 33, 33, [](int c, int) { return uint8_t(c < 16 ? 255 : 0); });
    zuTerrain terrain;
    ASSERT_TRUE(terrain.GenerateHeightMapVerts(map, 64, 30, 64, true));
    ASSERT_TRUE(terrain.AddLayer(dir.File("mask.tga"), "grass.tga", 4, false));
    terrain.BuildLayeredPatches();

    const struct {
        const char* label;
        std::string value;
    } refused[] = {
        {"Width:", "128"},  {"Length:", "32"},  {"Width:", "-64"},
        {"Height:", "-20"}, {"Heightmap:", dir.File("none.tga")},
    };
    for (const auto& edit : refused) {
        SCOPED_TRACE(std::string(edit.label) + " " + edit.value);
        LogCapture log;
        EXPECT_FALSE(Edit(terrain, edit.label, edit.value));
        EXPECT_NE(log.Text().find("[zuTerrain::SetProperties] Error: Heightmap"), std::string::npos) << log.Text();
        EXPECT_EQ(terrain.GetHeightmapName(), map);
        EXPECT_FLOAT_EQ(terrain.GetWidth(), 64);
        EXPECT_FLOAT_EQ(terrain.GetLength(), 64);
        EXPECT_FLOAT_EQ(terrain.GetHeightRange(), 30);
        // what is saved still loads with its ground
        TiXmlElement saved("Terrain");
        terrain.Save(&saved);
        zuTerrain reloaded;
        reloaded.Load(&saved);
        EXPECT_EQ(reloaded.GetVertexCount(), 33 * 33);
    }

    // A mask goes through the checks of a layer added from the world file.
    {
        LogCapture log;
        // big.tga is 65 x 65 against a 33 x 33 map, so AddLayer's mask check refuses it and the
        // old path stays. half.tga has the map's size and is accepted.
        EXPECT_FALSE(Edit(terrain, "Layer 0 MaskPath:", dir.File("big.tga")));
        EXPECT_NE(log.Text().find("[zuTerrain::AddLayer] Error: Mask"), std::string::npos) << log.Text();
        EXPECT_EQ(terrain.GetLayers().front()->maskPath, dir.File("mask.tga"));
    }
    EXPECT_TRUE(Edit(terrain, "Layer 0 MaskPath:", dir.File("half.tga")));
    EXPECT_EQ(terrain.GetLayers().front()->maskPath, dir.File("half.tga"));

    // Width and length edited together keep the cells square.
    zuPropertyList rows;
    for (const zuPropertyPtr& row : terrain.GetProperties()) {
        rows.push_back(std::make_shared<zuProperty>(*row));
        // Setting both to 128 gives 128 / 32 = 4 for each side, so the cells stay square.
        if (row->label == "Width:" || row->label == "Length:") rows.back()->value = "128";
    }
    EXPECT_TRUE(terrain.SetProperties(rows));
    EXPECT_FLOAT_EQ(terrain.GetCellSize(), 4);
    EXPECT_FLOAT_EQ(terrain.GetLength(), 128);
}

TEST_F(TerrainTest, ImagesFoundAlongTheSearchPathsLogNoError) {
    // The working directory is the temporary one, so the relative search path "resources" resolves
    // inside it.
    ScopedWorkingDir cwd(dir.Path());
    LocalFileIO io;
    io->AddSearchPath("resources");
    std::filesystem::create_directories(dir.File("resources/worlds/heightmap"));
    WriteGreyTga(dir.File("resources/worlds/heightmap/site.tga"), 33, 33, Hills);
    LogCapture log;
    // LoadImage finds the file through the search paths and hands back an image that the caller
    // deletes. A success logs nothing, and a miss returns null and logs exactly one not-found
    // line.
    zuImage* image = zuTerrain::LoadImage("worlds/heightmap/site.tga");
    EXPECT_NE(image, nullptr);
    delete image;
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(zuTerrain::LoadImage("worlds/heightmap/none.tga"), nullptr);
    EXPECT_EQ(log.Text(), "File not found: 'worlds/heightmap/none.tga'.\n");
}

}  // namespace
