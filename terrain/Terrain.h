// The heightmap terrain of a world: a regular grid of vertices read from an
// 8-bit grey image, cut into patches of 32 x 32 cells for drawing, answering
// height, normal and ray queries, and deformed at run time with every change
// recorded so that a saved world replays it.
#pragma once

#include "framework/Plane.h"
#include "world/Entity.h"

#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <vector>

class zuImage;
class zuMesh;
class zuTerrainLayer;
class zuTerrainDecal;
class zuTerrainQuad;
class zuLayeredTerrainQuad;
class zuTexture;
struct zuGroundInputs;

// One recorded height change of one vertex.
struct zuTerrainVertBatch {
    int32_t x = 0;       // vertex column
    int32_t z = 0;       // vertex row
    float distY = 0.0f;  // height added, world units
    float alpha = 0.0f;  // carried and saved only
};

class zuTerrain : public zuEntity {
public:
    // Cells per patch side, and the largest grid the patch tables take.
    static constexpr int kPatchCells = 32;
    static constexpr int kMaxPatchesPerSide = 64;

    zuTerrain();
    ~zuTerrain() override;
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void Load(TiXmlElement* element) override;
    void Save(TiXmlElement* element) override;
    void Render(unsigned char renderToTexture) override;
    // Render in two steps: the ground's patches, then what lies on and
    // around them (decals and the edge skirt).
    void RenderGround();
    void RenderOverlays(unsigned char renderToTexture);
    bool SetProperties(const zuPropertyList& list) override;
    void BuildProperties() override;

    virtual void BuildLayeredPatches();
    virtual void BuildPatches();
    virtual float GetHeight(float x, float z, D3DXVECTOR3* normal = nullptr);
    virtual void DeformVertices(std::span<const zuTerrainVertBatch> batches);
    virtual void DeformLayeredVertices(std::span<const zuTerrainVertBatch> batches);

    // Positions, 16-bit heights and (with vertex light) normals from the
    // heightmap; false when the image cannot be used. Builds no patches.
    bool GenerateHeightMapVerts(const std::string& heightmap, float width, float height, float length,
                                bool vertexLight);
    static zuImage* LoadImage(const std::string& fileName);

    bool IntersectRay(const D3DXVECTOR3& start, const D3DXVECTOR3& end, D3DXVECTOR3* hitPoint,
                      D3DXVECTOR3* hitNormal);
    void FlattenRect(float height, const D3DXVECTOR3* box, bool exact);

    // Texturing and patch builds.
    bool SetSingleLayer(const std::string& baseImage, const std::string& detailTexture, float detailStretch);
    bool AddLayer(const std::string& maskFile, const std::string& textureFile, float texStretch, bool hardEdge);
    // A layer's mask: an 8-bit image of one pixel per vertex, else null with a log line.
    zuImage* LoadLayerMask(const std::string& maskFile) const;
    void CreateEdgePanels(const std::string& textureFile);
    void BuildEdgeSkirt();
    void ApplyLayerTexture(int layer);
    void ApplyLayerStretch(int layer);
    void RenderPatches();
    void RenderLayeredPatches();
    // Classifies the patches against the graphics manager's view frustum,
    // keeping each one's reported distance, and lists the visible ones.
    void CollectVisiblePatches(bool fullOnly);
    // The coarser levels of a full layered patch, from the same masks.
    // False where a coarse triangle is left without an opaque layer.
    bool BuildLayeredLods(zuLayeredTerrainQuad& patch, const std::vector<zuTerrainLayer*>& layers);
    // The layer's texture on its subsets at every level of the patch.
    void SetPatchLayerTexture(zuTerrainQuad& patch, int layer);
    // Gives each visible patch the detail level of its distance; a change
    // has the patch and its neighbours stitch their borders again.
    void SelectPatchLevels();
    const std::vector<zuTerrainQuad*>& GetVisiblePatches() const { return m_VisiblePatches; }

    D3DXVECTOR3 ComputeVertexNormal(int column, int row) const;
    void ComputeDefaultHeight();

    float GetWidth() const { return m_Width; }
    float GetLength() const { return m_Length; }
    float GetHeightRange() const { return m_Height; }
    float GetCellSize() const { return m_CellSize; }
    // The height samples along x and z: one more than the cells.
    float GetHeightmapWidth() const { return static_cast<float>(m_VertsX); }
    float GetHeightmapHeight() const { return static_cast<float>(m_VertsZ); }
    static float GetLastCellSize() { return s_CellSize; }
    const std::string& GetHeightmapName() const { return m_Heightmap; }
    const std::string& GetDetailTexture() const { return m_DetailTexture; }
    float GetDetailTexStretch() const { return m_DetailTexStretch; }
    const std::string& GetEdgePanels() const { return m_EdgePanels; }
    bool IsLayered() const { return m_Layered; }
    // The layered ground hides whatever is drawn behind it wherever it lies.
    bool IsOpaqueGround() const { return m_Layered && m_OpaqueGround; }
    bool HasVertexLight() const { return m_VertexLight; }
    int GetVertsX() const { return m_VertsX; }
    int GetVertsZ() const { return m_VertsZ; }
    int GetVertexCount() const { return m_VertexCount; }
    const D3DXVECTOR3* GetPositions() const { return m_Positions; }
    const D3DXVECTOR3* GetNormals() const { return m_Normals; }
    const uint16_t* GetHeights16() const { return m_Heights16; }
    zuTerrainQuad** GetPatches() const { return m_Patches; }
    int GetPatchesX() const { return m_PatchesX; }
    int GetPatchesZ() const { return m_PatchesZ; }
    const std::list<zuTerrainLayer*>& GetLayers() const { return m_Layers; }
    int GetLayerCount() const { return m_LayerCount; }
    float GetDefaultHeight() const { return m_DefaultHeight; }
    float GetMinY() const { return m_MinY; }
    float GetMaxY() const { return m_MaxY; }
    float GetHeightScale() const { return m_HeightScale; }
    const std::vector<zuTerrainVertBatch>& GetVertBatches() const { return m_VertBatches; }
    // Every write that changes heights takes a new stamp, kept for each block
    // of vertices it changed, so that a copy of some heights can tell whether
    // they may have changed since it was made. Stamps never repeat, not even
    // across terrains.
    uint64_t GetHeightStamp() const { return m_HeightStamp; }
    // Whether a vertex of the rectangle (columns and rows, both ends
    // included) may have changed after the stamp; true when the terrain
    // cannot tell.
    bool HeightsWrittenSince(uint64_t stamp, int firstColumn, int firstRow, int lastColumn, int lastRow) const;
    zuMesh* GetEdgeMesh() const { return m_EdgeMesh; }

    // Decals: once added the terrain owns, draws and deletes them.
    void AddDecal(zuTerrainDecal* decal);
    // Deletes the decal when it is one of the list; false (and the decal left
    // alone) otherwise.
    bool RemoveDecal(zuTerrainDecal* decal);
    // Moves a decal of the list to its end, drawn over every other as if just
    // added; false when the list does not hold it.
    bool RaiseDecal(zuTerrainDecal* decal);
    zuTerrainDecal* FindDecal(int32_t uniqueID) const;
    const std::list<zuTerrainDecal*>& GetDecals() const { return m_Decals; }
    // Every visible decal with a mesh in the view; only the render-to-texture
    // ones in that pass.
    void RenderDecals(bool renderToTexture);

    static zuTypeInfo s_TypeInfo;

protected:
    D3DXVECTOR3 GetGridPoint(int column, int row) const;
    // The exit point of a cell and the step to the next one, in cell-local
    // coordinates.
    D3DXVECTOR3 StepRayCell(const D3DXVECTOR3& local, const D3DXVECTOR3& dir, int quadrant, int& dColumn,
                            int& dRow) const;
    void ComputePatchCounts();
    void DeletePatches();
    void ReadVertBatches(TiXmlElement* list);
    void BuildPatchGrid(bool layered);
    // The layered patches of an earlier terrain built from the same inputs,
    // when the graphics manager kept them: taken over instead of a build.
    bool TakeKeptGround();
    // Hands the layered patches, their heights undeformed, to the graphics
    // manager for the next terrain of the same map; false when they cannot
    // be kept (and the terrain still owns them).
    bool KeepGround();
    void CutBaseTextures(std::vector<zuTexture*>& textures);
    // A new stamp for the heights about to be written (or, with `all`, for
    // every vertex at once).
    void StampHeights(bool all);
    // Records a change of the vertex under the current stamp.
    void StampVertex(int column, int row) {
        m_HeightStamps[size_t(row / kStampBlock) * size_t(m_StampBlocksX) + size_t(column / kStampBlock)] = m_HeightStamp;
    }
    // Writes a changed vertex into every patch that stores it.
    void WritePatchVertex(int column, int row, float y, const D3DXVECTOR3& normal);

public:
    // One stored copy of a grid vertex: the patch and the local vertex.
    struct PatchCopy {
        zuTerrainQuad* patch;
        int localColumn, localRow;
    };
    // The patches that store the vertex (one, two or four), own patch first.
    int GetPatchCopies(int column, int row, PatchCopy out[4]) const;

protected:

    int32_t m_PatchesX = 0;
    int32_t m_PatchesZ = 0;
    zuTerrainQuad** m_Patches = nullptr;
    zuMesh* m_EdgeMesh = nullptr;
    std::string m_EdgePanels;
    std::list<zuMesh*> m_ExtraMeshes;
    float m_HeightScale = 0.0f;
    float m_Width = 0.0f;
    float m_Length = 0.0f;
    float m_Height = 0.0f;
    int32_t m_VertsX = 0;
    int32_t m_VertsZ = 0;
    bool m_VertexLight = true;
    uint16_t* m_Heights16 = nullptr;
    std::string m_BaseTexture;
    std::string m_Heightmap;
    float m_EdgePanelTexSize = 0.0f;
    float m_DefaultHeight = 0.0f;
    float m_MinY = 1000000.0f;
    float m_MaxY = 0.0f;
    SPlane m_CellPlanes[4];
    float m_CellSize = 0.0f;
    int32_t m_LayerCount = 0;
    D3DXVECTOR3* m_Positions = nullptr;
    bool m_Layered = false;
    bool m_OpaqueGround = false;
    int32_t m_VertexCount = 0;
    D3DXVECTOR3* m_Normals = nullptr;
    zuImage* m_BaseImage = nullptr;
    std::string m_DetailTexture;
    float m_DetailTexStretch = 0.0f;
    std::list<zuTerrainLayer*> m_Layers;
    std::vector<zuTerrainVertBatch> m_VertBatches;
    std::list<zuTerrainDecal*> m_Decals;
    // What the layered patches were built from, while they are as built but
    // for deformation; null otherwise.
    std::shared_ptr<const zuGroundInputs> m_GroundInputs;
    // The grid vertices written into the patches since they were built.
    std::vector<int32_t> m_GroundWrites;
    // The patches that passed the last draw's frustum test.
    std::vector<zuTerrainQuad*> m_VisiblePatches;
    // Height stamps: the latest, and the latest of each block of
    // kStampBlock x kStampBlock vertices.
    static constexpr int kStampBlock = 2;
    uint64_t m_HeightStamp = 0;
    int32_t m_StampBlocksX = 0;
    std::vector<uint64_t> m_HeightStamps;
    static uint64_t s_LastHeightStamp;

    static float s_CellSize;
};
