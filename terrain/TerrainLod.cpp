#include "terrain/TerrainLod.h"

#include <cstddef>

namespace {

zuTerrainLodList s_Lists[zuTerrainLod::kLevels];
int s_LevelsBuilt = 0;

// The cell (x, z) in level steps s is split along the diagonal from
// (x + 1, z) to (x, z + 1).
void AddCell(std::vector<uint16_t>& out, int x, int z, int s) {
    auto index = [s](int cx, int cz) { return uint16_t(cz * s * zuTerrainLod::kRowLength + cx * s); };
    out.insert(out.end(), {index(x, z), index(x, z + 1), index(x + 1, z)});
    out.insert(out.end(), {index(x + 1, z), index(x, z + 1), index(x + 1, z + 1)});
}

}  // namespace

namespace zuTerrainLod {

void BuildLodIndexLists(bool allLevels) {
    if (s_LevelsBuilt > 0) return;
    const int levels = allLevels ? kLevels : 1;
    for (int level = 0; level < levels; ++level) {
        const int s = 1 << level, n = 32 / s;
        zuTerrainLodList& list = s_Lists[level];
        list.indices.clear();
        list.indices.reserve(size_t(n) * n * 6);
        for (int z = 1; z <= n - 2; ++z)
            for (int x = 1; x <= n - 2; ++x) AddCell(list.indices, x, z, s);
        list.interiorCount = int(list.indices.size());
        for (int z : {0, n - 1})
            for (int x = 0; x < n; ++x) AddCell(list.indices, x, z, s);
        for (int x : {0, n - 1})
            for (int z = 1; z <= n - 2; ++z) AddCell(list.indices, x, z, s);
        list.fullCount = int(list.indices.size());
    }
    s_LevelsBuilt = levels;
}

void FreeLodIndexLists() {
    for (zuTerrainLodList& list : s_Lists) list = zuTerrainLodList();
    s_LevelsBuilt = 0;
}

bool HaveLodIndexLists() { return s_LevelsBuilt > 0; }

const zuTerrainLodList* GetList(int level) { return level >= 0 && level < s_LevelsBuilt ? &s_Lists[level] : nullptr; }

}  // namespace zuTerrainLod
