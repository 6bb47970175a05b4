// The index lists shared by every full single-layer patch: one per detail
// level, two triangles per cell, interior cells first, then the first and
// last row, then the first and last column. Built once and freed with the
// terrain.
#pragma once

#include <cstdint>
#include <vector>

struct zuTerrainLodList {
    std::vector<uint16_t> indices;
    int interiorCount = 0;  // indices of the interior cells
    int fullCount = 0;      // all indices
};

namespace zuTerrainLod {

constexpr int kLevels = 5;
constexpr int kRowLength = 33;

// Builds the lists of levels 0 to 4 (level 0 alone when allLevels is false)
// unless they exist.
void BuildLodIndexLists(bool allLevels);
void FreeLodIndexLists();
bool HaveLodIndexLists();
// Null for a level not built.
const zuTerrainLodList* GetList(int level);

}  // namespace zuTerrainLod
