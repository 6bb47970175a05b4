// The path grid: its cells and neighbours, the writers' cell rules, the value
// a cell has for the search and the queries, and ignore areas.
#include "tests/path/PathTestSupport.h"
#include "world/AStarIgnoreArea.h"
#include "world/AStarPathManager.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <limits>

namespace {

int Index(int column, int row) { return row * 256 + column; }

// The columns and rows of a 8 x 8 corner of a layer, "." for 0, digits else.
std::string Corner(const zuAStarPathManager& grid, unsigned layer) {
    std::string text;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            unsigned char v = grid.GetLayerValue(Index(c, r), layer);
            text += v ? static_cast<char>('0' + v) : '.';
        }
        text += '\n';
    }
    return text;
}

TEST(PathGrid, InitializeGivesEveryCellItsNeighboursAndBaseLayer) {
    zuAStarPathManager grid;
    EXPECT_FALSE(grid.HasGrid());
    grid.Initialize(2);
    EXPECT_EQ(grid.GetLayerCount(), 4u);
    EXPECT_EQ(grid.GetCellSize(), 4u);
    struct {
        const char* name;
        int column, row;
        unsigned mask;
    } cases[] = {
        {"bottom left corner", 0, 0, 208}, {"bottom right corner", 255, 0, 104},
        {"top left corner", 0, 255, 22},   {"top right corner", 255, 255, 11},
        {"bottom edge", 7, 0, 248},        {"top edge", 7, 255, 31},
        {"left edge", 0, 9, 214},          {"right edge", 255, 9, 107},
        {"interior", 128, 77, 255},
    };
    for (const auto& c : cases) {
        const int index = Index(c.column, c.row);
        EXPECT_EQ(grid.GetNeighbourMask(index), c.mask) << c.name;
        EXPECT_EQ(grid.GetCellCentre(index), D3DXVECTOR3(c.column * 4 + 2.0f, 0, c.row * 4 + 2.0f)) << c.name;
        EXPECT_EQ(grid.GetLayerValue(index, 0), 1) << c.name;
        for (unsigned layer = 1; layer < 4; ++layer) EXPECT_EQ(grid.GetLayerValue(index, layer), 0) << c.name;
    }
}

TEST(PathGrid, CellAtTakesTheNearEdgeAndRefusesTheFarOne) {
    zuAStarPathManager grid;
    EXPECT_EQ(grid.CellAt(10, 10), -1);  // no grid yet
    grid.Initialize(0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct {
        const char* name;
        float x, z;
        int index;
    } cases[] = {
        {"origin", 0, 0, 0},
        {"just inside the far x edge", 1023.9f, 0.5f, Index(255, 0)},
        {"just inside the far corner", 1023.99f, 1023.99f, Index(255, 255)},
        {"cell border belongs above", 3.99f, 4.0f, Index(0, 1)},
        {"far x edge", 1024.0f, 0, -1},
        {"far z edge", 5, 1024.0f, -1},
        {"negative x", -0.5f, 3, -1},
        {"negative z", 3, -0.01f, -1},
        {"not a number", nan, 3, -1},
        {"infinite", 3, inf, -1},
        {"huge", 3e30f, -3e30f, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(grid.CellAt(c.x, c.z), c.index) << c.name;
}

TEST(PathGrid, ClampCellRangeKeepsWhatLiesOnTheGrid) {
    zuAStarPathManager grid;
    struct {
        const char* name;
        int in[4];  // first column, last column, first row, last row
        bool result;
        int out[4];
    } cases[] = {
        {"inside", {2, 5, 3, 4}, true, {2, 5, 3, 4}},
        {"negative firsts", {-3, 5, -1, 4}, true, {0, 5, 0, 4}},
        {"beyond lasts", {250, 300, 0, 999}, true, {250, 255, 0, 255}},
        {"negative last column", {-5, -1, 0, 4}, false, {}},
        {"negative last row", {0, 4, -5, -2}, false, {}},
        {"first beyond the grid", {256, 300, 0, 4}, false, {}},
        {"first row beyond the grid", {0, 3, 1073741823, 1073741823}, false, {}},
    };
    for (const auto& c : cases) {
        int v[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        EXPECT_EQ(grid.ClampCellRange(v[0], v[1], v[2], v[3]), c.result) << c.name;
        if (c.result) {
            for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i], c.out[i]) << c.name << " " << i;
        }
    }
}

TEST(PathGrid, SetAreaLayerWritesTheCellsOfTheRectangleRule) {
    zuAStarPathManager grid;
    EXPECT_FALSE(grid.SetAreaLayer(0, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(8, 0, 8), 2));  // no grid yet
    grid.Initialize(2);
    // A fractional rectangle: columns 2 to 3 (15.9 / 4 rounds down), rows 2 to 3.
    EXPECT_TRUE(grid.SetAreaLayer(2, D3DXVECTOR3(15.9f, 0, 12), D3DXVECTOR3(8, 0, 8), 2));
    EXPECT_EQ(Corner(grid, 2),
              "........\n"
              "........\n"
              "..22....\n"
              "..22....\n"
              "........\n"
              "........\n"
              "........\n"
              "........\n");
    // A negative corner turns into a cell far beyond the grid: nothing written.
    EXPECT_FALSE(grid.SetAreaLayer(3, D3DXVECTOR3(-4, 0, 0), D3DXVECTOR3(10, 0, 10), 5));
    EXPECT_FALSE(grid.SetAreaLayer(3, D3DXVECTOR3(std::numeric_limits<float>::quiet_NaN(), 0, 0),
                                   D3DXVECTOR3(10, 0, 10), 5));
    EXPECT_FALSE(grid.SetAreaLayer(4, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(10, 0, 10), 5));  // no layer 4
    for (int i = 0; i < 8 * 8; ++i) EXPECT_EQ(grid.GetLayerValue(Index(i % 8, i / 8), 3), 0);
    // Beyond the far edge the range is clamped.
    EXPECT_TRUE(grid.SetAreaLayer(1, D3DXVECTOR3(1016, 0, 0), D3DXVECTOR3(5000, 0, 3), 6));
    EXPECT_EQ(grid.GetLayerValue(Index(254, 0), 1), 6);
    EXPECT_EQ(grid.GetLayerValue(Index(255, 0), 1), 6);
    EXPECT_EQ(grid.GetLayerValue(Index(253, 0), 1), 0);
}

TEST(PathGrid, BorderWritersTouchOnlyTheOutline) {
    zuAStarPathManager grid;
    grid.Initialize(2);
    // Columns 0 to 4 by rows 1 to 3, grown by a cell: the grown first column
    // clamps to 0.
    EXPECT_TRUE(grid.SetAreaBorderLayer(2, D3DXVECTOR3(0, 0, 4), D3DXVECTOR3(16, 0, 12), 6, true));
    EXPECT_EQ(Corner(grid, 2),
              "666666..\n"
              "6....6..\n"
              "6....6..\n"
              "6....6..\n"
              "666666..\n"
              "........\n"
              "........\n"
              "........\n");
    // Without the border the outline is the rectangle's own edge; the cells
    // whose value below is the spared one keep theirs.
    grid.SetAreaLayer(1, D3DXVECTOR3(20, 0, 20), D3DXVECTOR3(20, 0, 28), 2);  // column 5, rows 5 to 7
    EXPECT_TRUE(grid.SetAreaBorderLayerExcept(2, D3DXVECTOR3(8, 0, 20), D3DXVECTOR3(20, 0, 28), 3, 2, false));
    EXPECT_EQ(Corner(grid, 2),
              "666666..\n"
              "6....6..\n"
              "6....6..\n"
              "6....6..\n"
              "666666..\n"
              "..333...\n"
              "..3.....\n"
              "..333...\n");
    // Layer 0 has nothing below it: always written.
    EXPECT_TRUE(grid.SetAreaBorderLayerExcept(0, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0), 5, 1, false));
    EXPECT_EQ(grid.GetLayerValue(0, 0), 5);
    EXPECT_FALSE(grid.SetAreaBorderLayer(4, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(8, 0, 8), 2, false));
}

TEST(PathGrid, PolygonsWriteCellsWithTheCentreOrACornerInside) {
    zuAStarPathManager grid;
    grid.Initialize(2);
    // A triangle over columns 0 to 4, rows 0 to 4, its long side the diagonal
    // x + z = 20 (cells with only a corner on it count).
    const D3DXVECTOR3 triangle[3] = {D3DXVECTOR3(1, 0, 1), D3DXVECTOR3(19, 0, 1), D3DXVECTOR3(1, 0, 19)};
    EXPECT_TRUE(grid.SetPolygonLayer(3, triangle, 3, 2));
    EXPECT_EQ(Corner(grid, 3),
              "22222...\n"
              "22222...\n"
              "2222....\n"
              "222.....\n"
              "22......\n"
              "........\n"
              "........\n"
              "........\n");
    EXPECT_FALSE(grid.SetPolygonLayer(3, triangle, 0, 2));
    EXPECT_FALSE(grid.SetPolygonLayer(3, nullptr, 3, 2));
    // The query takes only the cells whose centre is inside.
    const D3DXVECTOR3 small[3] = {D3DXVECTOR3(16.5f, 0, 1), D3DXVECTOR3(16.5f, 0, 3), D3DXVECTOR3(19, 0, 1)};
    EXPECT_FALSE(grid.PolygonHasValue(3, small, 3, 2, nullptr));
    EXPECT_TRUE(grid.PolygonHasValue(3, triangle, 3, 2, nullptr));
}

TEST(PathGrid, GrowLayerValueWidensIntoEmptyNeighbours) {
    zuAStarPathManager grid;
    grid.Initialize(2);
    grid.SetAreaLayer(1, D3DXVECTOR3(12, 0, 12), D3DXVECTOR3(12, 0, 12), 2);  // cell 3, 3
    grid.SetAreaLayer(1, D3DXVECTOR3(16, 0, 16), D3DXVECTOR3(16, 0, 16), 7);  // transparent: written
    grid.SetAreaLayer(1, D3DXVECTOR3(8, 0, 16), D3DXVECTOR3(8, 0, 16), 5);    // taken: kept
    EXPECT_TRUE(grid.GrowLayerValue(1, 0, 0, 30, 30, 2, 3));
    EXPECT_EQ(Corner(grid, 1),
              "........\n"
              "........\n"
              "..333...\n"
              "..323...\n"
              "..533...\n"
              "........\n"
              "........\n"
              "........\n");
    EXPECT_FALSE(grid.GrowLayerValue(2, -10, -10, -1, -1, 2, 3));
}

TEST(PathGrid, SetLayerByHeightNeedsATerrain) {
    zuAStarPathManager grid;
    grid.Initialize(0);
    EXPECT_FALSE(grid.SetLayerByHeight(1, 0, 0, 100, 100, 5.0f, 2, true));
}

TEST(PathGrid, TheTopValueFallsThroughEmptyTransparentAndIgnoredLayers) {
    zuAStarPathManager grid;
    grid.Initialize(2);
    const int cell = Index(3, 3);
    const D3DXVECTOR3 at = CellCentre(3, 3);
    EXPECT_EQ(grid.GetSearchValue(cell, nullptr), 1);
    grid.SetAreaLayer(2, at, at, 2);
    grid.SetAreaLayer(3, at, at, 7);
    EXPECT_EQ(grid.GetSearchValue(cell, nullptr), 2);
    // An area on layer 2 looks through the footprint: layer 1 decides, else 0.
    AStarIgnoreArea area(8, 8, 16, 16, 2, false, &grid, 1);
    AStarIgnoreAreaList areas = {&area};
    EXPECT_EQ(grid.GetSearchValue(cell, &areas), 1);
    grid.SetAreaLayer(1, at, at, 5);
    EXPECT_EQ(grid.GetSearchValue(cell, &areas), 5);
    EXPECT_TRUE(grid.AreaHasValue(3, 12, 12, 12, 12, 5, &areas));
    EXPECT_TRUE(grid.AreaHasValue(3, 12, 12, 12, 12, 2, nullptr));
    // A cell whose layers are all empty or transparent has no value at all.
    grid.SetAreaLayer(0, at, at, 7);
    grid.SetAreaLayer(1, at, at, 0);
    EXPECT_EQ(grid.GetSearchValue(cell, &areas), 0);
    EXPECT_FALSE(grid.AreaHasValue(3, 12, 12, 12, 12, 0, &areas));
    EXPECT_FALSE(grid.AreaHasValue(3, 12, 12, 12, 12, 1, &areas));
    EXPECT_FALSE(grid.AreaHasValue(4, 12, 12, 12, 12, 2, nullptr));
}

TEST(PathGrid, IgnoreAreasCoverCentresForTheSearchAndNumbersForQueries) {
    zuAStarPathManager grid;
    grid.Initialize(2);
    AStarIgnoreArea bordered(10, 10, 20, 30, 3, true, &grid, 2);
    EXPECT_EQ(bordered.startX, 1.0f);
    EXPECT_EQ(bordered.startZ, 1.0f);
    EXPECT_EQ(bordered.endX, 6.0f);
    EXPECT_EQ(bordered.endZ, 8.0f);
    AStarIgnoreArea plain(20, 30, 10, 10, 3, false, &grid, 2);
    EXPECT_EQ(plain.startX, 2.0f);
    EXPECT_EQ(plain.endZ, 7.0f);
    // A border at the grid's edge is clamped; an area off the grid keeps its cells.
    AStarIgnoreArea edge(0, 0, 4, 4, 3, true, &grid, 1);
    EXPECT_EQ(edge.startX, 0.0f);
    EXPECT_EQ(edge.endX, 2.0f);
    AStarIgnoreArea off(-8, 0, -4, 4, 3, true, &grid, 1);
    EXPECT_EQ(off.startX, 1073741822.0f);

    // From 2 to 5: columns 2 to 4 for the search, 2 to 5 for the queries.
    grid.SetAreaLayer(2, D3DXVECTOR3(0, 0, 8), D3DXVECTOR3(30, 0, 8), 2);  // row 2, columns 0 to 7
    AStarIgnoreArea area;
    area.startX = 2, area.endX = 5, area.startZ = 2, area.endZ = 2.5f, area.typelayer = 2;
    AStarIgnoreAreaList areas = {&area};
    std::string search, query;
    for (int c = 0; c < 8; ++c) {
        search += static_cast<char>('0' + grid.GetSearchValue(Index(c, 2), &areas));
        query += grid.AreaHasValue(2, c * 4.0f, 8, c * 4.0f, 8, 2, &areas) ? '2' : '1';
    }
    EXPECT_EQ(search, "22111222");
    EXPECT_EQ(query, "22111122");
}

TEST(PathGrid, IgnoreAreasKeepAllTheirFieldsThroughSaveAndLoad) {
    AStarIgnoreArea area;
    area.startX = 1.5f, area.startZ = 2, area.endX = 30, area.endZ = 41.25f;
    area.typelayer = 3, area.hasborder = true, area.areastatus = 2;
    TiXmlElement element("AStarIgnoreArea");
    area.Save(&element);
    std::string order;
    for (TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
        order += std::string(child->Value()) + " ";
    EXPECT_EQ(order, "startx starty endx endy typelayer hasborder areastatus ");
    AStarIgnoreArea loaded;
    loaded.Load(&element);
    EXPECT_EQ(loaded.startX, 1.5f);
    EXPECT_EQ(loaded.startZ, 2.0f);
    EXPECT_EQ(loaded.endX, 30.0f);
    EXPECT_EQ(loaded.endZ, 41.25f);
    EXPECT_EQ(loaded.typelayer, 3);
    EXPECT_TRUE(loaded.hasborder);
    EXPECT_EQ(loaded.areastatus, 2);
    // Missing elements leave the fields alone.
    TiXmlElement partial("AStarIgnoreArea");
    AStarIgnoreArea kept;
    kept.endX = 9;
    kept.Load(&partial);
    EXPECT_EQ(kept.endX, 9.0f);
    EXPECT_EQ(kept.areastatus, 1);
}

}  // namespace
