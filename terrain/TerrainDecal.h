// A textured mesh laid exactly over a rectangle of terrain cells: its vertices
// are copies of the terrain's own, so it follows the ground, and it re-reads
// them whenever the ground is deformed. The terrain owns the decals of its
// list and draws them after its patches.
#pragma once

#include <cstdint>
#include <string>

class TiXmlElement;
class zuMesh;
class zuTerrain;

class zuTerrainDecal {
public:
    // Opaque white: every bit of the packed colour set.
    static constexpr unsigned int kOpaqueWhite = 0xFFFFFFFFu;
    static constexpr int kVertexFormat = 0x152;  // position, normal, diffuse, one texture set
    static constexpr int kRenderOrder = -48;

    // For decals read from a description; they Load next and build nothing.
    zuTerrainDecal();
    // Builds at once; the caller checks GetMesh() and deletes a decal without one.
    zuTerrainDecal(zuTerrain* terrain, const std::string& texture, int xOffset, int zOffset, int width, int length,
                   float widthScale, float lengthScale, bool visible, const unsigned int* color, int rotationDegrees,
                   int startCol, int startRow, float xPercentOfWhole, float zPercentOfWhole, bool clampU, bool clampV,
                   float uvXOffset, float uvYOffset);
    zuTerrainDecal(const zuTerrainDecal&) = delete;
    zuTerrainDecal& operator=(const zuTerrainDecal&) = delete;
    virtual ~zuTerrainDecal();

    virtual void BuildGeometry();
    virtual void Load(TiXmlElement* element);
    virtual void Save(TiXmlElement* element);
    virtual void Render();

    void SetRotation(int quarterTurns);
    void SetRotationDegrees(int degrees);
    int GetRotationDegrees() const;
    int GetRotation() const { return m_Rotation; }
    // Moves the decal; the mesh keeps its size and texture coordinates.
    void SetOffset(int x, int z);
    // Copies the terrain's vertex positions again after the ground changed.
    void UpdateFromTerrain();
    // The same for a decal whose device copy and bounds every other write
    // keeps current: when no vertex moved, they are left as they are.
    void RefreshFromTerrain();
    void SetTexture(const std::string& name);
    void SetAlpha(float alpha);
    void SetLighting(bool on);

    void SetTerrain(zuTerrain* terrain) { m_Terrain = terrain; }
    zuTerrain* GetTerrain() const { return m_Terrain; }
    zuMesh* GetMesh() const { return m_Mesh; }
    const std::string& GetTexture() const { return m_Texture; }
    int GetXOffset() const { return m_XOffset; }
    int GetZOffset() const { return m_ZOffset; }
    int GetWidth() const { return m_Width; }
    int GetLength() const { return m_Length; }
    float GetWidthScale() const { return m_WidthScale; }
    float GetLengthScale() const { return m_LengthScale; }
    bool IsVisible() const { return m_Visible != 0; }
    void SetVisible(bool visible) { m_Visible = visible ? 1 : 0; }
    bool IsRenderToTexture() const { return m_RenderToTexture != 0; }
    unsigned char GetLastAlpha() const { return m_LastAlpha; }
    unsigned int GetColor() const { return m_Color; }
    bool GetLight() const { return m_Light != 0; }
    unsigned int GetUniqueID() const { return m_UniqueID; }

    static int GetDecalCount() { return s_DecalCount; }
    static unsigned int GetLastUniqueID() { return s_LastUniqueID; }
    static void SetLastUniqueID(unsigned int id) { s_LastUniqueID = id; }

protected:
    // The terrain vertex index of decal vertex (row, column), or -1 outside the grid.
    int TerrainVertex(int row, int column) const;
    // Every vertex of the rectangle lies on the terrain's grid.
    bool FitsOnTerrain() const;
    // Writes the rectangle's vertices, copied from the terrain with the decal's
    // colour and texture coordinates, into `out`, (width + 1) x (length + 1)
    // of the decal's vertex format; false if one lies off the grid.
    bool WriteVertices(void* out) const;
    // Copies the terrain's positions into the system copy of the vertices,
    // telling in `moved` whether one changed; false without a mesh.
    bool ReadTerrainPositions(bool* moved = nullptr);
    // Writes the system copy of the first subset's vertices into its device copy.
    void CopyVerticesToDevice();
    void FinishMesh();

    zuTerrain* m_Terrain = nullptr;
    zuMesh* m_Mesh = nullptr;
    std::string m_Texture;
    int m_StartRow = 0;
    int m_StartCol = 0;
    float m_XPercentOfWhole = 1.0f;
    float m_ZPercentOfWhole = 1.0f;
    unsigned char m_RenderToTexture = 1;
    unsigned char m_ClampU = 0;
    unsigned char m_ClampV = 0;
    int m_XOffset = 0;
    int m_ZOffset = 0;
    int m_Width = 0;
    int m_Length = 0;
    int m_Rotation = 0;
    float m_WidthScale = 1.0f;
    float m_LengthScale = 1.0f;
    unsigned char m_Visible = 1;
    unsigned int m_Color = kOpaqueWhite;
    unsigned char m_LastAlpha = 1;
    float m_UVXOffset = 0.0f;
    float m_UVYOffset = 0.0f;
    unsigned char m_Light = 1;
    unsigned int m_UniqueID = 0;
    // What the positions were last read from: the terrain, its height stamp
    // (0 for none) and the rectangle of vertices.
    const zuTerrain* m_ReadTerrain = nullptr;
    uint64_t m_ReadStamp = 0;
    int m_ReadRect[4] = {};

    static int s_DecalCount;
    static unsigned int s_LastUniqueID;
};

// A decal centred under a point (selection and event markers): its texture
// spans sizeX by sizeZ around the centre, clamped, on a mesh twice that size.
class zuTerrainDecalCentered : public zuTerrainDecal {
public:
    zuTerrainDecalCentered(zuTerrain* terrain, const std::string& texture, float centreX, float centreZ, float sizeX,
                           float sizeZ, int unused, const unsigned int* color);
    ~zuTerrainDecalCentered() override;
    void BuildGeometry() override;
    // Moves and resizes the decal: the same mesh as a new decal of these
    // values, rewritten in place while it keeps its count of cells.
    void Recentre(float centreX, float centreZ, float sizeX, float sizeZ);

    float GetCentreX() const { return m_CentreX; }
    float GetCentreZ() const { return m_CentreZ; }
    float GetSizeX() const { return m_SizeX; }
    float GetSizeZ() const { return m_SizeZ; }

private:
    // The rectangle of cells under the centre and size.
    void PlaceCells();
    // The texture spans the size around the centre, from the vertices' positions.
    void WriteCentredUVs();

    float m_CentreX = 0.0f;
    float m_CentreZ = 0.0f;
    float m_SizeX = 0.0f;
    float m_SizeZ = 0.0f;
};
