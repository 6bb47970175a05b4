#include "terrain/TerrainLod.h"

#include <algorithm>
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

struct GridPoint {
    int x, z;
};

// Appends a triangle facing the same way as the cells' own triangles.
void AddFacing(std::vector<uint16_t>& out, GridPoint a, GridPoint b, GridPoint c) {
    const int cross = (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
    if (cross > 0) std::swap(b, c);
    for (const GridPoint& p : {a, b, c}) out.push_back(uint16_t(p.z * zuTerrainLod::kRowLength + p.x));
}

// One side of the border ring: the strip between the patch edge, walked in
// steps of `outerStep`, and the line one own step `s` inside it, from s to
// 32 - s. The two are zipped together; where both could advance, the side
// picks the one that splits its cells along the interior cells' diagonal.
void AddBorderSide(std::vector<uint16_t>& out, int side, int s, int outerStep) {
    const int last = zuTerrainLod::kRowLength - 1;
    auto at = [side, last](int along, int depth) {
        switch (side) {
            case 0: return GridPoint{depth, along};
            case 1: return GridPoint{last - depth, along};
            case 2: return GridPoint{along, last - depth};
            default: return GridPoint{along, depth};
        }
    };
    const bool outerFirstOnTies = side == 0 || side == 3;
    int outer = 0, inner = s;
    while (outer < last || inner < last - s) {
        const int nextOuter = outer + outerStep, nextInner = inner + s;
        bool advanceOuter;
        if (outer >= last) advanceOuter = false;
        else if (inner >= last - s) advanceOuter = true;
        else advanceOuter = nextOuter < nextInner || (nextOuter == nextInner && outerFirstOnTies);
        if (advanceOuter) {
            AddFacing(out, at(outer, 0), at(nextOuter, 0), at(inner, s));
            outer = nextOuter;
        } else {
            AddFacing(out, at(outer, 0), at(inner, s), at(nextInner, s));
            inner = nextInner;
        }
    }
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

int LevelForDistance(float distance) {
    if (s_LevelsBuilt <= 0 || !(distance > 0.0f)) return 0;
    const float steps = distance / kLevelDistance;
    return steps >= float(s_LevelsBuilt - 1) ? s_LevelsBuilt - 1 : int(steps);
}

void BuildStitchedBorder(int level, const int neighbourLevels[4], std::vector<uint16_t>& out) {
    out.clear();
    if (level < 0 || level >= kLevels) return;
    int outerSteps[4];
    bool coarserNeighbour = false;
    for (int side = 0; side < 4; ++side) {
        const int coarser = std::min(std::max(0, neighbourLevels[side] - level), kLevels - 1 - level);
        outerSteps[side] = (1 << level) << coarser;
        coarserNeighbour = coarserNeighbour || coarser > 0;
    }
    if (!coarserNeighbour) {
        // Nothing to meet: the ring as the level's list has it.
        const int n = 32 >> level, s = 1 << level;
        for (int z : {0, n - 1})
            for (int x = 0; x < n; ++x) AddCell(out, x, z, s);
        for (int x : {0, n - 1})
            for (int z = 1; z <= n - 2; ++z) AddCell(out, x, z, s);
        return;
    }
    // Four trapezoids, each from a patch edge in to the line one step inside;
    // together they tile the ring.
    for (int side = 0; side < 4; ++side) AddBorderSide(out, side, 1 << level, outerSteps[side]);
}

int LayeredLevelForDepth(float depth) {
    int level = 0;
    for (float limit = kLayeredLevelDepth; level < kLayeredLevels - 1 && depth >= limit; limit *= 2.0f) ++level;
    return level;
}

void BuildLayeredLevel(int level, std::vector<uint16_t>& out) {
    out.clear();
    if (level < 1 || level >= kLayeredLevels) return;
    const int s = 1 << level, n = 32 / s;
    struct Point {
        int x, z;
    };
    auto number = [](Point p) { return uint16_t(p.z * kRowLength + p.x); };
    // Every triangle turns as the full cells' (x, z), (x, z + 1), (x + 1, z).
    auto add = [&](Point a, Point b, Point c) {
        const int area = (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
        if (area == 0) return;
        if (area > 0) std::swap(b, c);
        out.insert(out.end(), {number(a), number(b), number(c)});
    };
    // The coarse cells inside the ring, split like the full ones.
    for (int cz = 1; cz <= n - 2; ++cz)
        for (int cx = 1; cx <= n - 2; ++cx) {
            const Point first{cx * s, cz * s}, second{cx * s, cz * s + s}, third{cx * s + s, cz * s},
                fourth{cx * s + s, cz * s + s};
            add(first, second, third);
            add(second, fourth, third);
        }
    // The ring: the patch edge (every vertex) and the inner square (every
    // s-th vertex), both walked the same way round from their (0, 0)
    // corners, zipped together by where each point lies along the edge
    // when seen from the patch centre.
    auto onSquare = [](int low, int high, int step) {
        std::vector<Point> loop;
        for (int x = low; x < high; x += step) loop.push_back({x, low});
        for (int z = low; z < high; z += step) loop.push_back({high, z});
        for (int x = high; x > low; x -= step) loop.push_back({x, high});
        for (int z = high; z > low; z -= step) loop.push_back({low, z});
        return loop;
    };
    const std::vector<Point> outer = onSquare(0, 32, 1), inner = onSquare(s, 32 - s, s);
    // Position along the patch edge (0 to 128) of a point on a square
    // around the centre, seen from the centre.
    auto along = [](Point p, int low, int high) {
        const double half = (high - low) / 2.0, scale = 16.0 / half;
        const double x = 16.0 + (p.x - 16) * scale, z = 16.0 + (p.z - 16) * scale;
        if (p.z == low && p.x < high) return x;
        if (p.x == high && p.z < high) return 32.0 + z;
        if (p.z == high && p.x > low) return 64.0 + (32.0 - x);
        return 96.0 + (32.0 - z);
    };
    const size_t no = outer.size(), ni = inner.size();
    auto outerAt = [&](size_t i) { return i >= no ? 128.0 : along(outer[i], 0, 32); };
    auto innerAt = [&](size_t j) { return j >= ni ? 128.0 : along(inner[j], s, 32 - s); };
    size_t i = 0, j = 0;
    while (i < no || j < ni) {
        if (i < no && (j >= ni || outerAt(i + 1) <= innerAt(j + 1))) {
            add(outer[i], outer[(i + 1) % no], inner[j % ni]);
            ++i;
        } else {
            add(outer[i % no], inner[(j + 1) % ni], inner[j]);
            ++j;
        }
    }
}

const std::vector<uint16_t>& LayeredLevel(int level) {
    static const std::vector<std::vector<uint16_t>> levels = [] {
        std::vector<std::vector<uint16_t>> built(kLayeredLevels);
        for (int l = 1; l < kLayeredLevels; ++l) BuildLayeredLevel(l, built[size_t(l)]);
        return built;
    }();
    static const std::vector<uint16_t> none;
    return level >= 1 && level < kLayeredLevels ? levels[size_t(level)] : none;
}

}  // namespace zuTerrainLod
