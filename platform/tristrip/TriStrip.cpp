/*
 * Turns an index list into one primitive group, either the list copied or one strip of its
 * triangles joined by repeated indices, and renumbers vertices in order of first use.
 */
#include "platform/tristrip/TriStrip.h"

#include <cstddef>
#include <vector>

namespace {
bool g_ListsOnly = false;
bool g_Stitch = true;
}  // namespace

void SetCacheSize(unsigned int) {}
void SetStitchStrips(bool stitch) { g_Stitch = stitch; }
void SetMinStripSize(unsigned int) {}
void SetListsOnly(bool listsOnly) { g_ListsOnly = listsOnly; }

bool GenerateStrips(const unsigned short* indices, unsigned int numIndices, PrimitiveGroup** groups,
                    unsigned short* numGroups) {
    // Fails on null outputs, a count that is not a multiple of 3, or indices missing for a
    // non-empty count; an empty list succeeds as one empty list group.
    if (!groups || !numGroups || numIndices % 3 != 0 || (numIndices && !indices)) return false;
    std::vector<unsigned short> out;
    PrimType type = PT_LIST;
    if (g_ListsOnly || numIndices == 0) {
        out.assign(indices, indices + numIndices);
    } else {
        // Each triangle as its own strip piece, joined by repeating the last
        // index of one and the first of the next; a triangle that would start
        // on an odd position gets one more repeat to keep its winding.
        type = PT_STRIP;
        for (unsigned int t = 0; t < numIndices / 3; ++t) {
            const unsigned short* tri = indices + t * 3;
            // Triangles (0,1,2) and (3,4,5) give 0 1 2 2 3 3 4 5: after 0 1 2 2 3 the length is 5,
            // odd, so no extra copy is added.
            if (!out.empty()) {
                out.push_back(out.back());
                out.push_back(tri[0]);
                if (out.size() % 2 == 0) out.push_back(tri[0]);
            }
            out.insert(out.end(), tri, tri + 3);
        }
        (void)g_Stitch;
    }
    PrimitiveGroup* made = new PrimitiveGroup[1];
    made[0].type = type;
    made[0].numIndices = static_cast<unsigned int>(out.size());
    // At least one element is allocated, so an empty group still owns an array for its
    // destructor's delete[].
    made[0].indices = new unsigned short[out.size() ? out.size() : 1];
    for (std::size_t i = 0; i < out.size(); ++i) made[0].indices[i] = out[i];
    *groups = made;
    *numGroups = 1;
    return true;
}

void RemapIndices(const PrimitiveGroup* groups, unsigned short numGroups, unsigned short numVerts,
                  PrimitiveGroup** remappedGroups) {
    if (!remappedGroups) return;
    // Ids go out in first-use order across all groups: indices 7 3 7 9 become 0 1 0 2. The table
    // grows when an index is not below numVerts.
    std::vector<int> map(numVerts ? numVerts : 1, -1);
    int next = 0;
    // With no groups one default group is still allocated, so the caller always has an array to
    // delete[].
    PrimitiveGroup* made = new PrimitiveGroup[numGroups ? numGroups : 1];
    for (unsigned short g = 0; g < numGroups; ++g) {
        made[g].type = groups[g].type;
        made[g].numIndices = groups[g].numIndices;
        made[g].indices = new unsigned short[groups[g].numIndices ? groups[g].numIndices : 1];
        for (unsigned int i = 0; i < groups[g].numIndices; ++i) {
            const unsigned short old = groups[g].indices[i];
            if (old >= map.size()) map.resize(std::size_t(old) + 1, -1);
            if (map[old] < 0) map[old] = next++;
            made[g].indices[i] = static_cast<unsigned short>(map[old]);
        }
    }
    *remappedGroups = made;
}
