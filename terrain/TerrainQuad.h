// One drawing patch of the terrain: 32 x 32 cells (33 x 33 vertices), a mesh
// with links to the patches around it for the deformation of shared vertices.
// A single-layer patch keeps one vertex buffer shared by its detail levels; a
// layered patch keeps one subset per texture layer holding only the triangles
// that layer shows at.
#pragma once

#include "models/Mesh.h"
#include "models/MeshSubset.h"
#include "platform/d3dx9/D3DX9Math.h"

#include <cstdint>
#include <string>
#include <vector>

class zuTerrainQuad : public zuMesh {
public:
    enum Neighbour { PreviousColumn = 0, NextColumn = 1, NextRow = 2, PreviousRow = 3 };

    zuTerrainQuad() = default;
    zuTerrainQuad(const zuTerrainQuad&) = delete;
    zuTerrainQuad& operator=(const zuTerrainQuad&) = delete;
    ~zuTerrainQuad() override = default;

    // One subset of the given format with its pooled vertex and index
    // allocations (3 indices per triangle).
    void SetupGeometry(int32_t vertexFormat, int32_t triangleCount, int32_t vertexCount);
    // Detail levels 1 to 4 as extra subsets over subset 0's vertices.
    void AddLodSubsets();
    // Rewrites the border of the current level's index list to meet the
    // neighbours' levels.
    void StitchBorders();
    // Gives the layer's subset the texture (replacing the one it has).
    void SetLayerTexture(const std::string& file, int layer);
    // Writes y (and, with a normal, the normal at bytes 12 to 23) into both
    // copies of a vertex of a subset.
    void WriteVertex(int subset, int index, float y, const D3DXVECTOR3* normal);

    float distance = 0.0f;
    bool stitchPending = true;
    bool visible = true;
    zuTerrainQuad* neighbours[4] = {nullptr, nullptr, nullptr, nullptr};
    D3DXVECTOR3 centre;
    float radius = 0.0f;
    int32_t level = 0;
    bool full = true;
    // Cells of this patch along x and z, and its first vertex in the grid.
    int32_t cellsX = 0, cellsZ = 0;
    int32_t originColumn = 0, originRow = 0;
};

// A layer subset while its patch is built: the vertices refer to the
// terrain's positions and normals until the buffers are made.
class zuLayeredMeshSubset : public zuMeshSubset {
public:
    // Room for a full-detail patch's vertices and indices unless told less.
    explicit zuLayeredMeshSubset(size_t vertexRoom = 1089, size_t indexRoom = 6534);
    std::vector<const D3DXVECTOR3*> positions;
    std::vector<const D3DXVECTOR3*> normals;
    std::vector<uint32_t> colours;
    std::vector<D3DXVECTOR2> texCoords;
    std::vector<uint16_t> indices;
};

class zuLayeredTerrainQuad : public zuTerrainQuad {
public:
    // One stored copy of a patch vertex: the layer subset and its index there.
    struct VertexUse {
        uint8_t layer;
        uint16_t index;
    };
    // The stored copies of one patch vertex. Most vertices have a copy in a
    // few layers only, so the list keeps that many in place and goes to the
    // heap beyond: a patch has a thousand such lists, built on every load.
    class VertexUseList {
    public:
        void push_back(const VertexUse& use);
        const VertexUse* begin() const { return m_Count <= kInPlace ? m_InPlace : m_Spilled.data(); }
        const VertexUse* end() const { return begin() + m_Count; }
        bool empty() const { return m_Count == 0; }
        size_t size() const { return m_Count; }
        const VertexUse& operator[](size_t i) const { return begin()[i]; }

    private:
        static constexpr uint32_t kInPlace = 4;
        VertexUse m_InPlace[kInPlace] = {};
        uint32_t m_Count = 0;
        std::vector<VertexUse> m_Spilled;
    };
    // A corner handed to AddTriangle.
    struct Corner {
        const D3DXVECTOR3* position;
        const D3DXVECTOR3* normal;
        D3DXVECTOR2 texCoord;
        uint32_t colour;
        int local;  // local row x row length + local column
    };

    ~zuLayeredTerrainQuad() override = default;

    void CreateLayerSubsets(int count);
    // The vertex-use lists, one per patch vertex.
    void CreateVertexUses();
    // Appends a triangle to the layer's subset, reusing the corners found
    // among its latest vertices; `triangleB` picks the second triangle of a
    // cell, whose search windows differ.
    void AddTriangle(int layer, const Corner corners[3], bool triangleB);
    void BuildBuffers(int layer);
    void ComputeBounds(const D3DXVECTOR3* positions, int vertsX);

    // Coarser detail levels for far views: level L (1 to levelCount - 1) of
    // layer l is subset L x layerCount + l, with vertices of its own. Their
    // copies of the patch vertices are listed in lodVertexUses (by subset
    // index), apart from the full-detail ones in vertexUses.
    void CreateLodSubsets(int layers, int levels);
    // Appends a triangle to a coarse subset, reusing a corner it has already.
    void AddLodTriangle(int subset, const Corner corners[3]);
    // The subset that draws the layer at the level (the full one at level 0
    // or a level not built).
    zuMeshSubset* GetLayerSubset(int layer, int level) const;

    std::vector<VertexUseList> vertexUses;
    std::vector<VertexUseList> lodVertexUses;
    int32_t layerCount = 0;
    int32_t levelCount = 1;
};
