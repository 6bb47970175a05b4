// The index lists shared by the single-layer patches.
#include "terrain/TerrainLod.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(TerrainLod, ListsCoverEveryCellOnceAtEachLevel) {
    zuTerrainLod::FreeLodIndexLists();
    zuTerrainLod::BuildLodIndexLists(true);
    const int interior[] = {5400, 1176, 216, 24, 0};
    for (int level = 0; level < zuTerrainLod::kLevels; ++level) {
        SCOPED_TRACE(level);
        const zuTerrainLodList* list = zuTerrainLod::GetList(level);
        ASSERT_NE(list, nullptr);
        const int n = 32 >> level, step = 1 << level;
        EXPECT_EQ(list->fullCount, n * n * 6);
        EXPECT_EQ(int(list->indices.size()), list->fullCount);
        EXPECT_EQ(list->interiorCount, interior[level]);
        // Every cell appears once, split along the same diagonal.
        std::set<int> cells;
        for (size_t t = 0; t < list->indices.size(); t += 6) {
            const int first = list->indices[t];
            EXPECT_EQ(list->indices[t + 1], first + step * 33);
            EXPECT_EQ(list->indices[t + 2], first + step);
            EXPECT_EQ(list->indices[t + 5], first + step * 34);
            cells.insert(first);
            EXPECT_LE(list->indices[t + 5], 33 * 33 - 1);
        }
        EXPECT_EQ(int(cells.size()), n * n);
    }
    EXPECT_EQ(zuTerrainLod::GetList(0)->indices.size(), 6144u);
    EXPECT_EQ(zuTerrainLod::GetList(5), nullptr);
    zuTerrainLod::FreeLodIndexLists();
    EXPECT_FALSE(zuTerrainLod::HaveLodIndexLists());
}

}  // namespace
