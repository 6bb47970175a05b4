// The index lists shared by the single-layer patches.
#include "terrain/TerrainLod.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

// Level L has 32 >> L cells a side and 6 indices per cell. At level 0 that is 32 * 32 * 6 = 6144.
TEST(TerrainLod, ListsCoverEveryCellOnceAtEachLevel) {
    zuTerrainLod::FreeLodIndexLists();
    zuTerrainLod::BuildLodIndexLists(true);
    // The interior excludes the outer ring of cells. At level 0, 30 * 30 cells * 6 = 5400; at
    // level 3, 2 * 2 * 6 = 24; at level 4 all 2 * 2 cells are on the ring, so the count is 0.
    const int interior[] = {5400, 1176, 216, 24, 0};
    for (int level = 0; level < zuTerrainLod::kLevels; ++level) {
        SCOPED_TRACE(level);
        const zuTerrainLodList* list = zuTerrainLod::GetList(level);
        ASSERT_NE(list, nullptr);
        // A patch has 33 grid points a side, and each index is row * 33 + column.
        const int n = 32 >> level, step = 1 << level;
        EXPECT_EQ(list->fullCount, n * n * 6);
        EXPECT_EQ(int(list->indices.size()), list->fullCount);
        EXPECT_EQ(list->interiorCount, interior[level]);
        // Every cell appears once, split along the same diagonal.
        std::set<int> cells;
        // Each cell starts at its corner index, followed by one step down a row (+step * 33) and
        // one step along (+step). Its sixth index is the opposite corner (+step * 34). At level 1
        // and corner 0 these are 0, 66, 2 and 68.
        for (size_t t = 0; t < list->indices.size(); t += 6) {
            const int first = list->indices[t];
            EXPECT_EQ(list->indices[t + 1], first + step * 33);
            EXPECT_EQ(list->indices[t + 2], first + step);
            EXPECT_EQ(list->indices[t + 5], first + step * 34);
            cells.insert(first);
            // 33 * 33 - 1 = 1088 is the last grid point of the patch.
            EXPECT_LE(list->indices[t + 5], 33 * 33 - 1);
        }
        EXPECT_EQ(int(cells.size()), n * n);
    }
    EXPECT_EQ(zuTerrainLod::GetList(0)->indices.size(), 6144u);
    // Level 5 is past the built levels, so there is no list.
    EXPECT_EQ(zuTerrainLod::GetList(5), nullptr);
    zuTerrainLod::FreeLodIndexLists();
    EXPECT_FALSE(zuTerrainLod::HaveLodIndexLists());
}

TEST(TerrainLod, LevelFollowsTheDistanceWithinTheBuiltLevels) {
    zuTerrainLod::FreeLodIndexLists();
    // With no lists built, every distance gives level 0.
    EXPECT_EQ(zuTerrainLod::LevelForDistance(500.0f), 0);  // nothing built
    zuTerrainLod::BuildLodIndexLists(false);
    EXPECT_EQ(zuTerrainLod::LevelForDistance(500.0f), 0);  // level 0 alone
    zuTerrainLod::FreeLodIndexLists();
    zuTerrainLod::BuildLodIndexLists(true);
    // Once all levels are built, the level is the distance divided by 40 and rounded down, kept
    // within 0..4. So 120 gives 3, 160 and beyond give 4, and negative distances give 0.
    const std::pair<float, int> cases[] = {{-30.0f, 0}, {0.0f, 0},   {39.9f, 0},  {40.0f, 1},   {79.9f, 1},
                                           {80.0f, 2},  {120.0f, 3}, {159.9f, 3}, {160.0f, 4}, {5000.0f, 4}};
    for (const auto& [distance, level] : cases) EXPECT_EQ(zuTerrainLod::LevelForDistance(distance), level) << distance;
    zuTerrainLod::FreeLodIndexLists();
}

// The interior of a level's list together with a stitched ring, as grid
// points (column, row) of the patch.
struct Tri {
    // Grid column and row of each of the triangle's three corners.
    int x[3], z[3];
};
std::vector<Tri> PatchTriangles(int level, const std::vector<uint16_t>& border) {
    const zuTerrainLodList* list = zuTerrainLod::GetList(level);
    std::vector<uint16_t> all(list->indices.begin(), list->indices.begin() + list->interiorCount);
    all.insert(all.end(), border.begin(), border.end());
    std::vector<Tri> out;
    // t + 2 < size stops before a trailing partial triangle.
    for (size_t t = 0; t + 2 < all.size(); t += 3) {
        Tri tri;
        for (int k = 0; k < 3; ++k) tri.x[k] = all[t + k] % 33, tri.z[k] = all[t + k] / 33;
        out.push_back(tri);
    }
    return out;
}

// The triangles tile the 32 x 32 patch exactly: all face the cells' way,
// their areas add up to the patch and every inner edge is shared by two
// triangles running it in opposite directions.
void ExpectTiling(const std::vector<Tri>& tris) {
    long twiceArea = 0;
    std::map<std::pair<int, int>, int> edges;
    for (const Tri& t : tris) {
        // A cell's first triangle, (0, 0), (0, 1), (1, 0), gives 0 * 0 - 1 * 1 = -1, so every
        // triangle must have the cells' negative sign.
        const int cross = (t.x[1] - t.x[0]) * (t.z[2] - t.z[0]) - (t.z[1] - t.z[0]) * (t.x[2] - t.x[0]);
        ASSERT_LT(cross, 0) << t.x[0] << "," << t.z[0];
        twiceArea -= cross;
        // Edges are counted as directed pairs of grid indices, from each corner to the next.
        for (int k = 0; k < 3; ++k) ++edges[{t.z[k] * 33 + t.x[k], t.z[(k + 1) % 3] * 33 + t.x[(k + 1) % 3]}];
    }
    // Each triangle adds twice its area, so a full 32 by 32 patch totals 2048.
    EXPECT_EQ(twiceArea, 2 * 32 * 32);
    for (const auto& [edge, count] : edges) {
        EXPECT_EQ(count, 1);
        const int ax = edge.first % 33, az = edge.first / 33, bx = edge.second % 33, bz = edge.second / 33;
        const bool onBorder = (ax == bx && (ax == 0 || ax == 32)) || (az == bz && (az == 0 || az == 32));
        // Only edges on the patch's outer sides may lack the same edge running the other way.
        if (!onBorder) {
            EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << ax << "," << az << " " << bx << "," << bz;
        }
    }
}

TEST(TerrainLod, StitchedRingsTileThePatchAndMeetCoarserNeighbours) {
    zuTerrainLod::FreeLodIndexLists();
    zuTerrainLod::BuildLodIndexLists(true);
    struct Case {
        int level;
        // A neighbour at -1 is never larger than the level, so it is treated like one that is not
        // coarser.
        int neighbours[4];  // previous column, next column, next row, previous row
    };
    const Case cases[] = {{0, {-1, 0, 0, -1}}, {0, {1, 0, 0, 0}},  {0, {0, 2, 0, 1}}, {1, {3, 4, 2, -1}},
                          {0, {4, 4, 4, 4}},   {3, {4, -1, 4, 3}}, {4, {4, 4, -1, 0}}};
    std::vector<uint16_t> border;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " neighbours " << c.neighbours[0] << " "
                                        << c.neighbours[1] << " " << c.neighbours[2] << " " << c.neighbours[3]);
        zuTerrainLod::BuildStitchedBorder(c.level, c.neighbours, border);
        const zuTerrainLodList* list = zuTerrainLod::GetList(c.level);
        // The stitched ring may not use more indices than the level's own border.
        ASSERT_LE(int(border.size()), list->fullCount - list->interiorCount);
        const std::vector<Tri> tris = PatchTriangles(c.level, border);
        ExpectTiling(tris);
        // Cells away from the patch corners and the coarser sides keep the
        // interior's diagonal.
        const int s = 1 << c.level;
        // across gives each point's distance from side 0 (x = 0), side 1 (x = 32), side 2 (z = 32)
        // and side 3 (z = 0).
        auto onCoarserSide = [&](int x, int z) {
            const int across[4] = {x, 32 - x, 32 - z, z};
            for (int side = 0; side < 4; ++side)
                if (across[side] == 0 && c.neighbours[side] > c.level) return true;
            return false;
        };
        for (const Tri& t : tris)
            for (int k = 0; k < 3; ++k) {
                const int ax = t.x[k], az = t.z[k], bx = t.x[(k + 1) % 3], bz = t.z[(k + 1) % 3];
                // The interior's diagonal runs from (x + s, z) to (x, z + s), so dx = -dz. An edge
                // with dx = dz = ±s is the other diagonal.
                const bool otherDiagonal = bx - ax == bz - az && (bx - ax == s || bx - ax == -s);
                const bool cornerCell = (std::min(ax, bx) == 0 || std::max(ax, bx) == 32) &&
                                        (std::min(az, bz) == 0 || std::max(az, bz) == 32);
                if (!cornerCell && !onCoarserSide(ax, az) && !onCoarserSide(bx, bz)) {
                    EXPECT_FALSE(otherDiagonal) << ax << "," << az << " " << bx << "," << bz;
                }
            }
        // Along each side only the vertices of the side's coarser step are used.
        for (int side = 0; side < 4; ++side) {
            // For example, level 1 beside a level-3 neighbour gives step 8, so only 0, 8, 16, 24
            // and 32 may be used along that side.
            const int step = 1 << std::max(c.level, c.neighbours[side]);
            std::set<int> used;
            for (const Tri& t : tris)
                for (int k = 0; k < 3; ++k) {
                    const int along[4] = {t.z[k], t.z[k], t.x[k], t.x[k]};
                    const int across[4] = {t.x[k], 32 - t.x[k], 32 - t.z[k], t.z[k]};
                    if (across[side] == 0) used.insert(along[side]);
                }
            std::set<int> expected;
            for (int v = 0; v <= 32; v += step) expected.insert(v);
            EXPECT_EQ(used, expected) << "side " << side;
        }
    }
    // With no coarser neighbour the ring is the level's own border.
    const int none[4] = {-1, 0, 1, 1};
    zuTerrainLod::BuildStitchedBorder(1, none, border);
    const zuTerrainLodList* list = zuTerrainLod::GetList(1);
    EXPECT_EQ(border, std::vector<uint16_t>(list->indices.begin() + list->interiorCount, list->indices.end()));
    zuTerrainLod::FreeLodIndexLists();
}

}  // namespace
