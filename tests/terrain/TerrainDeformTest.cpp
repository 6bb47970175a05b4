// Flattening, its records, and their replay from the world file.
#include "TerrainTestSupport.h"

#include "framework/FileIO.h"
#include "terrain/Terrain.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace {

// Gives a height byte that rises with column and row; the largest on the 65 by 65 map is 40 + 64 +
// 128 = 232, which still fits in a byte.
uint8_t Slope(int c, int r) { return uint8_t(40 + c + 2 * r); }

class TerrainDeformTest : public ::testing::Test {
protected:
    void SetUp() override { WriteGreyTga(map, 65, 65, Slope); }
    void Make(zuTerrain& terrain) {
        // A 128 by 128 terrain on 65 vertices a side, so neighbouring vertices are 2 units apart.
        ASSERT_TRUE(terrain.GenerateHeightMapVerts(map, 128, 40, 128, true));
        terrain.BuildPatches();
    }
    TempDir dir;
    // dir is declared before map, so the directory exists before map is built from it.
    std::string map = dir.File("m.tga");
};

TEST_F(TerrainDeformTest, FlattenRectMakesExactAndWidenedRecords) {
    // With 2-unit spacing the box 0..4 covers vertex columns and rows 0 to 2. An exact flatten
    // records columns 0..1 by rows 0..1 (4 records, last at 1, 1). A widened one records 0..3 by
    // 0..3 (16 records, last at 3, 3). The reversed box gives the same result as the exact one.
    struct Case {
        D3DXVECTOR3 box[2];
        bool exact;
        size_t records;
        int lastColumn, lastRow;
    } cases[] = {
        {{{0, 0, 0}, {4, 0, 4}}, true, 4, 1, 1},
        {{{0, 0, 0}, {4, 0, 4}}, false, 16, 3, 3},
        {{{4, 0, 4}, {0, 0, 0}}, true, 4, 1, 1},       // reversed box
        {{{120, 0, 120}, {130, 0, 130}}, false, 16, 63, 63},  // the last vertex column and row stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        zuTerrain terrain;
        Make(terrain);
        // Every case flattens to height 20.
        terrain.FlattenRect(20.0f, c.box, c.exact);
        ASSERT_EQ(terrain.GetVertBatches().size(), c.records);
        const zuTerrainVertBatch& last = terrain.GetVertBatches().back();
        EXPECT_EQ(last.x, c.lastColumn);
        EXPECT_EQ(last.z, c.lastRow);
        for (const zuTerrainVertBatch& b : terrain.GetVertBatches()) {
            // Records index the grid as row * 65 + column. The 16-bit height is int(20 / 50 *
            // 32768) = 13107.
            EXPECT_FLOAT_EQ(terrain.GetPositions()[b.z * 65 + b.x].y, 20.0f);
            EXPECT_EQ(terrain.GetHeights16()[b.z * 65 + b.x], uint16_t(int(20.0f / 50.0f * 32768.0f)));
        }
    }
}

TEST_F(TerrainDeformTest, HeightsNeverGoBelowZero) {
    zuTerrain terrain;
    Make(terrain);
    const D3DXVECTOR3 box[2] = {{0, 0, 0}, {4, 0, 4}};
    const float before = terrain.GetPositions()[0].y;
    // The vertex is clamped to 0, but the record keeps the change that was asked for, -5 minus the
    // old height.
    terrain.FlattenRect(-5.0f, box, true);
    EXPECT_EQ(terrain.GetPositions()[0].y, 0.0f);
    EXPECT_FLOAT_EQ(terrain.GetVertBatches().front().distY, -5.0f - before);
}

// The 65-vertex grid is split into 2 by 2 patches whose shared edges lie on vertex 32. So (32, 32)
// belongs to four patches, (32, 5) to two and (10, 40) to one. (64, 64) is the grid's far corner
// and belongs to one, and (65, 0) is off the grid and belongs to none.
TEST_F(TerrainDeformTest, SharedVerticesLiveInOneTwoOrFourPatches) {
    zuTerrain terrain;
    Make(terrain);
    zuTerrain::PatchCopy copies[4];
    EXPECT_EQ(terrain.GetPatchCopies(32, 32, copies), 4);
    EXPECT_EQ(copies[0].patch, terrain.GetPatches()[3]);
    EXPECT_EQ(copies[2].patch, terrain.GetPatches()[0]);
    // In patch 0 the shared vertex is its last column and row, 32, 32.
    EXPECT_EQ(copies[2].localColumn, 32);
    EXPECT_EQ(copies[2].localRow, 32);
    EXPECT_EQ(terrain.GetPatchCopies(32, 5, copies), 2);
    EXPECT_EQ(copies[1].patch, terrain.GetPatches()[0]);
    EXPECT_EQ(copies[1].localColumn, 32);
    EXPECT_EQ(terrain.GetPatchCopies(10, 40, copies), 1);
    EXPECT_EQ(terrain.GetPatchCopies(64, 64, copies), 1);
    EXPECT_EQ(terrain.GetPatchCopies(65, 0, copies), 0);
}

TEST_F(TerrainDeformTest, SavedRecordsReplayToTheSameHeights) {
    TiXmlElement element("Terrain");
    std::vector<float> heights;
    {
        zuTerrain terrain;
        Make(terrain);
        const D3DXVECTOR3 a[2] = {{10, 0, 10}, {30, 0, 24}};
        const D3DXVECTOR3 b[2] = {{20, 0, 0}, {50, 0, 16}};
        terrain.FlattenRect(12.5f, a, false);
        terrain.FlattenRect(31.0f, b, true);
        terrain.FlattenRect(31.0f, b, true);  // a second pass records zeros
        for (int i = 0; i < terrain.GetVertexCount(); ++i) heights.push_back(terrain.GetPositions()[i].y);
        terrain.Save(&element);
    }
    int written = 0;
    // Counts the records that Save wrote under vertbatchlist.
    for (TiXmlElement* e = element.FirstChildElement("vertbatchlist")->FirstChildElement(); e; e = e->NextSiblingElement())
        ++written;
    EXPECT_GT(written, 0);

    zuTerrain copy;
    copy.Load(&element);
    // Loading must keep every written record and replay them to the saved heights.
    EXPECT_EQ(copy.GetVertBatches().size(), size_t(written));
    ASSERT_EQ(copy.GetVertexCount(), int(heights.size()));
    for (int i = 0; i < copy.GetVertexCount(); ++i) ASSERT_NEAR(copy.GetPositions()[i].y, heights[i], 1e-4f) << i;
}

TEST_F(TerrainDeformTest, RecordsOffTheGridAreDroppedOnLoad) {
    TiXmlElement element("Terrain");
    zuFileIO::AddTextElement(&element, "heightmap", map);
    zuFileIO::WriteFloatElement(&element, "width", 128);
    zuFileIO::WriteFloatElement(&element, "length", 128);
    zuFileIO::WriteFloatElement(&element, "height", 40);
    zuFileIO::WriteBoolElement(&element, "vertexLight", true);
    TiXmlElement* list = zuFileIO::AddElement(&element, "vertbatchlist");
    const char* records[][4] = {{"3", "4", "2.5", "#QNAN"}, {"-1", "4", "5", "0"},  {"65", "0", "5", "0"},
                                {"0", "90000", "5", "0"},   {"5", "5", "0", "3"},  {"7", "x", "1.5", "0.25"}};
    for (const auto& r : records) {
        TiXmlElement* e = zuFileIO::AddElement(list, "vertBatch");
        e->SetAttribute("x", r[0]);
        e->SetAttribute("z", r[1]);
        e->SetAttribute("distY", r[2]);
        e->SetAttribute("alpha", r[3]);
    }
    zuTerrain plain;
    // A terrain from the same map with no records gives the heights before any change.
    ASSERT_TRUE(plain.GenerateHeightMapVerts(map, 128, 40, 128, true));
    zuTerrain terrain;
    terrain.Load(&element);
    ASSERT_EQ(terrain.GetVertBatches().size(), 3u);
    EXPECT_EQ(terrain.GetVertBatches().front().alpha, 0.0f);
    EXPECT_FLOAT_EQ(terrain.GetPositions()[4 * 65 + 3].y, plain.GetPositions()[4 * 65 + 3].y + 2.5f);
    EXPECT_FLOAT_EQ(terrain.GetPositions()[0 * 65 + 7].y, plain.GetPositions()[7].y + 1.5f);
    EXPECT_FLOAT_EQ(terrain.GetPositions()[5 * 65 + 5].y, plain.GetPositions()[5 * 65 + 5].y);

    TiXmlElement saved("Terrain");
    terrain.Save(&saved);
    int count = 0;
    for (TiXmlElement* e = saved.FirstChildElement("vertbatchlist")->FirstChildElement(); e; e = e->NextSiblingElement()) {
        ++count;
        EXPECT_STRNE(e->Attribute("distY"), "0");
    }
    EXPECT_EQ(count, 2);
}

// A damaged file can raise a vertex past anything the 16-bit heights count:
// the count stops at the largest instead of overflowing the conversion.
TEST_F(TerrainDeformTest, RecordsPastTheCountableHeightsStopAtTheLargestCount) {
    TiXmlElement element("Terrain");
    zuFileIO::AddTextElement(&element, "heightmap", map);
    zuFileIO::WriteFloatElement(&element, "width", 128);
    zuFileIO::WriteFloatElement(&element, "length", 128);
    zuFileIO::WriteFloatElement(&element, "height", 40);
    TiXmlElement* list = zuFileIO::AddElement(&element, "vertbatchlist");
    // The first record, raised by 3e38, goes to column 2 and the second to column 3, both in row
    // 2.
    for (const char* distY : {"3e38", "1.5"}) {
        TiXmlElement* e = zuFileIO::AddElement(list, "vertBatch");
        e->SetAttribute("x", distY[0] == '3' ? "2" : "3");
        e->SetAttribute("z", "2");
        e->SetAttribute("distY", distY);
    }
    zuTerrain terrain;
    terrain.Load(&element);
    ASSERT_EQ(terrain.GetVertBatches().size(), 2u);
    // The huge rise saturates at the largest 16-bit count, while the neighbour's 1.5 converts by
    // the usual formula.
    EXPECT_EQ(terrain.GetHeights16()[2 * 65 + 2], 0xFFFF);
    const float y = terrain.GetPositions()[2 * 65 + 3].y;
    EXPECT_EQ(terrain.GetHeights16()[2 * 65 + 3], uint16_t(int(y / 50.0f * 32768.0f)));
}

}  // namespace
