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
// World units of view distance per step down in detail.
constexpr float kLevelDistance = 40.0f;

// Builds the lists of levels 0 to 4 (level 0 alone when allLevels is false)
// unless they exist.
void BuildLodIndexLists(bool allLevels);
void FreeLodIndexLists();
bool HaveLodIndexLists();
// Null for a level not built.
const zuTerrainLodList* GetList(int level);

// The detail level for a patch at this view distance: one level per
// kLevelDistance, clamped to the levels built (0 when none are).
int LevelForDistance(float distance);

// The border ring of a patch at `level` whose neighbours (previous column,
// next column, next row, previous row; -1 where there is none) draw at the
// given levels. Sides facing a coarser neighbour use only the vertices that
// neighbour has, so the shared edge has no cracks. With no coarser neighbour
// the ring is the level's own border, split like the interior cells.
void BuildStitchedBorder(int level, const int neighbourLevels[4], std::vector<uint16_t>& out);

// Layered patches: coarser levels with the patch's outer edge kept at full
// detail, so that patches at any two levels meet without cracks whatever
// their neighbours draw. Level L (1 to kLayeredLevels - 1) has cells of
// 2^L x 2^L inside, and a ring of width 2^L joining them to every vertex of
// the patch edge.
constexpr int kLayeredLevels = 4;
// View depth of a patch's nearest point per halving of its detail.
constexpr float kLayeredLevelDepth = 64.0f;

// The level for a patch whose nearest point lies this deep in the view.
int LayeredLevelForDepth(float depth);

// The triangles of a layered level of a 32 x 32 patch as local vertex
// numbers (row x 33 + column), three per triangle, all turned the way the
// full-detail cells are.
void BuildLayeredLevel(int level, std::vector<uint16_t>& out);
// The same list, built once: every patch of every terrain shares it.
const std::vector<uint16_t>& LayeredLevel(int level);

}  // namespace zuTerrainLod
