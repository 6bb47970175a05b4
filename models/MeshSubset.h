// One drawable range of a mesh: pooled vertex and index allocations in two
// copies (drawn and processor-read) and its own render-state block.
#pragma once

#include <cstdint>
#include <string>

class zuRenderState;
class zuEffect;
struct IDirect3DVertexDeclaration9;
typedef uint32_t zuGeometryHandle;

class zuMeshSubset {
public:
    zuMeshSubset();
    // A deep copy with allocations of its own (the first index used is 0).
    zuMeshSubset(const zuMeshSubset& source);
    zuMeshSubset& operator=(const zuMeshSubset&) = delete;
    virtual ~zuMeshSubset();

    // Gives back every allocation; the subset then draws nothing.
    void ReleaseGeometry();
    // Deletes the owned block and takes the given one.
    void SetRenderState(zuRenderState* state);
    zuRenderState* GetRenderState() const { return m_RenderState; }
    // Box, centre and radius over the system-memory vertex copy.
    void UpdateBounds();
    // The largest distance from the point to a vertex of the system copy.
    float GetMaxDistance(const float point[3]) const;
    float GetRadiusAround(const float point[3]) const { return GetMaxDistance(point); }
    // Planar texture coordinates of the first pair, for overlay textures.
    void GeneratePlanarTexCoords();
    void FreeSourceIndices();

    std::string m_Name;
    zuRenderState* m_RenderState = nullptr;
    zuEffect* m_Effect = nullptr;
    IDirect3DVertexDeclaration9* m_VertexDeclaration = nullptr;
    zuGeometryHandle m_VertexHandle = 0;
    zuGeometryHandle m_IndexHandle = 0;
    int32_t m_MinIndex = 0;
    int32_t m_NumVertices = 0;
    int32_t m_NumIndices = 0;
    int32_t m_NumTriangles = 0;
    zuGeometryHandle m_SysVertexHandle = 0;
    zuGeometryHandle m_SysIndexHandle = 0;
    float m_BoxMin[3] = {0, 0, 0};
    float m_BoxMax[3] = {0, 0, 0};
    float m_BoxCentre[3] = {0, 0, 0};
    float m_Radius = 0.0f;
    int32_t* m_SourceIndices = nullptr;
    uint8_t m_Hidden = 0;
};
