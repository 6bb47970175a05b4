// Triangle lists to strips: a small stand-in for the strip generator the mesh
// build may call. It makes lists (optionally reordered for a vertex cache) or
// one strip of the triangles joined by degenerate triangles.
#pragma once

#include <cstdint>

enum PrimType { PT_LIST = 0, PT_STRIP = 1, PT_FAN = 2 };

struct PrimitiveGroup {
    PrimitiveGroup() = default;
    ~PrimitiveGroup() { delete[] indices; }
    PrimitiveGroup(const PrimitiveGroup&) = delete;
    PrimitiveGroup& operator=(const PrimitiveGroup&) = delete;

    PrimType type = PT_STRIP;
    unsigned int numIndices = 0;
    unsigned short* indices = nullptr;
};

void SetCacheSize(unsigned int cacheSize);
void SetStitchStrips(bool stitch);
void SetMinStripSize(unsigned int minSize);
void SetListsOnly(bool listsOnly);

// Makes the groups for a triangle list; false for a count that is not a
// multiple of 3. The caller deletes the array with delete[].
bool GenerateStrips(const unsigned short* indices, unsigned int numIndices, PrimitiveGroup** groups,
                    unsigned short* numGroups);

// Renumbers the vertices in the order the groups first use them; remapped
// groups are new arrays the caller deletes with delete[].
void RemapIndices(const PrimitiveGroup* groups, unsigned short numGroups, unsigned short numVerts,
                  PrimitiveGroup** remappedGroups);
