/*
 * Lays a textured rectangle of terrain cells over the ground as a mesh of its own. The mesh is
 * built from the terrain's vertex positions and normals, with texture coordinates set by the
 * rotation and by where the rectangle sits within a larger whole. The update methods rewrite the
 * mesh's system-memory vertices in place and then copy them to the device buffer, so moving a
 * decal or following a deformation needs no rebuild. RefreshFromTerrain uses the terrain's height
 * stamps to skip that rewrite when nothing under the decal changed. The centred kind places its
 * rectangle around a world point and projects its texture onto world x and z.
 */
#include "terrain/TerrainDecal.h"

#include "framework/FileIO.h"
#include "graphics/GraphicsManager.h"
#include "graphics/RenderState.h"
#include "graphics/Vertex.h"
#include "models/Mesh.h"
#include "models/MeshSubset.h"
#include "terrain/Terrain.h"

#include <cmath>
#include <cstring>
#include <vector>

// Live decals: each constructor raises the count and the destructor lowers it.
int zuTerrainDecal::s_DecalCount = 0;
// The last ID issued; the pre-increment makes the first ID 1.
unsigned int zuTerrainDecal::s_LastUniqueID = 0;

namespace {
typedef VERTEX_WORLDPOS_NORM_DIFFUSE_UV DecalVertex;
// Position, normal, colour and one texture pair: nine 4-byte values.
static_assert(sizeof(DecalVertex) == 36, "decal vertices are 36 bytes");
}  // namespace

// Leaves the decal without a terrain or a mesh; a mesh exists only after BuildGeometry runs with a
// terrain set.
zuTerrainDecal::zuTerrainDecal() {
    ++s_DecalCount;
    m_UniqueID = ++s_LastUniqueID;
}

// Negative offsets are clamped to 0, and a null colour becomes opaque white.
zuTerrainDecal::zuTerrainDecal(zuTerrain* terrain, const std::string& texture, int xOffset, int zOffset, int width,
                               int length, float widthScale, float lengthScale, bool visible, const unsigned int* color,
                               int rotationDegrees, int startCol, int startRow, float xPercentOfWhole,
                               float zPercentOfWhole, bool clampU, bool clampV, float uvXOffset, float uvYOffset)
    : m_Terrain(terrain),
      m_Texture(texture),
      m_StartRow(startRow),
      m_StartCol(startCol),
      m_XPercentOfWhole(xPercentOfWhole),
      m_ZPercentOfWhole(zPercentOfWhole),
      m_ClampU(clampU ? 1 : 0),
      m_ClampV(clampV ? 1 : 0),
      m_XOffset(xOffset < 0 ? 0 : xOffset),
      m_ZOffset(zOffset < 0 ? 0 : zOffset),
      m_Width(width),
      m_Length(length),
      m_WidthScale(widthScale),
      m_LengthScale(lengthScale),
      m_Visible(visible ? 1 : 0),
      m_Color(color ? *color : kOpaqueWhite),
      m_UVXOffset(uvXOffset),
      m_UVYOffset(uvYOffset) {
    ++s_DecalCount;
    m_UniqueID = ++s_LastUniqueID;
    // SetRotationDegrees would build once for the rotation and once more here.
    m_Rotation = 0;
    SetRotationDegrees(rotationDegrees);
    // A rotation of 0 matches the reset value, so SetRotation returns without building and the
    // build happens here. After a nonzero rotation, this runs only if that build left no mesh.
    if (!m_Mesh) BuildGeometry();
}

zuTerrainDecal::~zuTerrainDecal() {
    delete m_Mesh;
    --s_DecalCount;
}

// Maps a decal-local row and column to a terrain vertex index, or -1 when it falls off the grid.
// Example: with 33 vertices a row and offsets (4, 2), local row 1, column 3 gives 3 * 33 + 7 =
// 106. Local column 29 reaches column 33, one past the row, and gives -1.
int zuTerrainDecal::TerrainVertex(int row, int column) const {
    if (!m_Terrain) return -1;
    const int r = row + m_ZOffset, c = column + m_XOffset;
    // A column past the last one must not wrap into the next row.
    if (r < 0 || c < 0 || r >= m_Terrain->GetVertsZ() || c >= m_Terrain->GetVertsX()) return -1;
    const int index = r * m_Terrain->GetVertsX() + c;
    return index < m_Terrain->GetVertexCount() ? index : -1;
}

// The far corner is the offset plus the width or length, since n cells span n + 1 vertices.
// Example: with 33 vertices a row and xOffset 30, width 2 reaches column 32 and fits, while width
// 3 reaches 33 and does not.
bool zuTerrainDecal::FitsOnTerrain() const {
    if (!m_Terrain || m_Width <= 0 || m_Length <= 0) return false;
    // In 64 bits: corners near the int limit must not wrap onto the grid.
    const long long lastColumn = (long long)m_XOffset + m_Width, lastRow = (long long)m_ZOffset + m_Length;
    if (m_XOffset < 0 || m_ZOffset < 0 || lastColumn >= m_Terrain->GetVertsX() || lastRow >= m_Terrain->GetVertsZ())
        return false;
    return lastRow * m_Terrain->GetVertsX() + lastColumn < m_Terrain->GetVertexCount();
}

// Clearing m_ReadStamp makes the next refresh read the terrain in full. Bad sizes or no terrain
// return before the old mesh is deleted, so that mesh stays. From the position check on, any
// failure leaves no mesh.
void zuTerrainDecal::BuildGeometry() {
    m_ReadStamp = 0;
    if (m_Width <= 0 || m_Length <= 0 || !m_Terrain) return;
    delete m_Mesh;
    m_Mesh = nullptr;
    if (!m_Terrain->GetPositions()) return;
    // The whole rectangle must lie on the grid before anything is sized by
    // it: a damaged corner in a world file would otherwise ask for gigabytes.
    if (!FitsOnTerrain()) return;

    const int columns = m_Width + 1, rows = m_Length + 1;
    std::vector<DecalVertex> vertices(size_t(columns) * size_t(rows));
    if (!WriteVertices(vertices.data())) return;  // a decal reaching off the grid has no mesh
    std::vector<uint16_t> indices;
    // Two triangles per cell. Indices are 16-bit, so the rectangle's (width + 1) x (length + 1)
    // vertices must number at most 65536, which is at most 255 x 255 cells.
    indices.reserve(size_t(m_Width) * size_t(m_Length) * 6);
    for (int i = 0; i < m_Length; ++i)
        for (int j = 0; j < m_Width; ++j) {
            const uint16_t a = uint16_t(i * columns + j), b = uint16_t((i + 1) * columns + j);
            // Each cell uses corner a on row i and corner b below it on row i + 1: with width 2 (3
            // columns), the first cell gives 0, 3, 1 and 1, 3, 4.
            for (uint16_t k : {a, b, uint16_t(a + 1), uint16_t(a + 1), b, uint16_t(b + 1)}) indices.push_back(k);
        }

    m_Mesh = new zuMesh(kVertexFormat, 2 * m_Width * m_Length, columns * rows);
    m_Mesh->SetVertices(vertices.data(), 0);
    m_Mesh->SetIndices(indices.data(), 0);
    if (zuMeshSubset* subset = m_Mesh->GetSubset(0)) {
        zuRenderState* state = subset->m_RenderState;
        // A decal with no texture name gets no texture layer; clamping follows the decal's own
        // flags.
        if (!m_Texture.empty()) state->AddTextureFromFile(m_Texture, true, 0, 0, 0, m_ClampU, m_ClampV, 1);
        state->alphaBlend = true;
        state->blendMode = 0;
        state->sortAlpha = false;
        state->noTransparentQueue = true;
    }
    m_Mesh->SetLighting(m_Light != 0);
    m_Mesh->SetZWrite(false);
    m_Mesh->SetRenderOrder(kRenderOrder);
    FinishMesh();
}

// Fills the rectangle's vertices from the terrain in row-major order. It returns false at the
// first vertex off the grid, leaving the output partly written. Without normals (no vertex light),
// every normal points up.
bool zuTerrainDecal::WriteVertices(void* out) const {
    const D3DXVECTOR3* positions = m_Terrain ? m_Terrain->GetPositions() : nullptr;
    const D3DXVECTOR3* normals = m_Terrain ? m_Terrain->GetNormals() : nullptr;
    if (!positions || !out) return false;
    auto* vertices = static_cast<DecalVertex*>(out);
    const int columns = m_Width + 1, rows = m_Length + 1;
    // The texture spans the whole of which this rectangle is a part. A piece 4 cells long that is
    // 0.5 of the whole gives wholeLength 8, and rows count from m_StartRow within it.
    const float wholeLength = float(m_Length) * (1.0f / m_ZPercentOfWhole);
    const float wholeWidth = float(m_Width) * (1.0f / m_XPercentOfWhole);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const int index = TerrainVertex(i, j);
            if (index < 0) return false;
            DecalVertex& v = vertices[size_t(i) * size_t(columns) + size_t(j)];
            v.x = positions[index].x, v.y = positions[index].y, v.z = positions[index].z;
            const D3DXVECTOR3 n = normals ? normals[index] : D3DXVECTOR3(0, 1, 0);
            v.nx = n.x, v.ny = n.y, v.nz = n.z;
            v.diffuse = m_Color;
            const float r = float(m_StartRow + i), c = float(m_StartCol + j);
            // Each quarter turn swaps or mirrors which grid axis drives u and v. With no rotation,
            // widthScale 0.25, m_StartCol 0 and column 4, u is 1.0. Values other than 1 to 3 take
            // the unrotated case.
            switch (m_Rotation) {
            case 1:
                v.u0 = (wholeLength - r) * m_LengthScale + m_UVXOffset;
                v.v0 = (wholeWidth - c) * m_WidthScale + m_UVYOffset;
                break;
            case 2:
                v.u0 = (wholeWidth - c) * m_WidthScale + m_UVXOffset;
                v.v0 = r * m_LengthScale + m_UVYOffset;
                break;
            case 3:
                v.u0 = r * m_LengthScale + m_UVXOffset;
                v.v0 = c * m_WidthScale + m_UVYOffset;
                break;
            default:
                v.u0 = c * m_WidthScale + m_UVXOffset;
                v.v0 = (wholeLength - r) * m_LengthScale + m_UVYOffset;
                break;
            }
        }
    }
    return true;
}

void zuTerrainDecal::FinishMesh() {
    if (!m_Mesh) return;
    // Bounds come from the subsets, so they are updated only after the vertices are in place.
    m_Mesh->UpdateBoundsFromSubsets();
    m_Mesh->UpdateTransform();
}

// Copies the system-memory vertices, which the update methods write, into the device buffer that
// is drawn. Both buffers must exist, and whichever one locked is unlocked even when the other
// failed.
void zuTerrainDecal::CopyVerticesToDevice() {
    zuMeshSubset* subset = m_Mesh ? m_Mesh->GetSubset(0) : nullptr;
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    if (!subset || !g || !subset->m_VertexHandle || !subset->m_SysVertexHandle) return;
    const void* from = g->LockVertices(subset->m_SysVertexHandle);
    void* to = g->LockVertices(subset->m_VertexHandle);
    if (from && to) std::memcpy(to, from, size_t(subset->m_NumVertices) * sizeof(DecalVertex));
    if (to) g->UnlockVertices(subset->m_VertexHandle);
    if (from) g->UnlockVertices(subset->m_SysVertexHandle);
}

// Only reads fields; the mesh is built separately. Offsets are clamped to 0 as they are read, the
// same as in the constructor.
void zuTerrainDecal::Load(TiXmlElement* element) {
    if (!element) return;
    zuFileIO::ReadStringChild("texture", element, m_Texture);
    zuFileIO::ReadIntChild("startRow", element, m_StartRow);
    zuFileIO::ReadIntChild("startCol", element, m_StartCol);
    zuFileIO::ReadFloatChild("xPercentOfWhole", element, m_XPercentOfWhole);
    zuFileIO::ReadFloatChild("zPercentOfWhole", element, m_ZPercentOfWhole);
    bool flag = false;
    if (zuFileIO::ReadBoolChild("renderToTexture", element, flag)) m_RenderToTexture = flag;
    if (zuFileIO::ReadBoolChild("clampU", element, flag)) m_ClampU = flag;
    if (zuFileIO::ReadBoolChild("clampV", element, flag)) m_ClampV = flag;
    zuFileIO::ReadIntChild("xOffset", element, m_XOffset);
    zuFileIO::ReadIntChild("zOffset", element, m_ZOffset);
    if (m_XOffset < 0) m_XOffset = 0;
    if (m_ZOffset < 0) m_ZOffset = 0;
    zuFileIO::ReadIntChild("width", element, m_Width);
    zuFileIO::ReadIntChild("length", element, m_Length);
    zuFileIO::ReadIntChild("rotation", element, m_Rotation);
    zuFileIO::ReadFloatChild("widthScale", element, m_WidthScale);
    zuFileIO::ReadFloatChild("lengthScale", element, m_LengthScale);
    if (zuFileIO::ReadBoolChild("visible", element, flag)) m_Visible = flag;
    int alpha = 0;
    // Stored as one byte, so 300 would become 44.
    if (zuFileIO::ReadIntChild("lastAlpha", element, alpha)) m_LastAlpha = (unsigned char)alpha;
    zuFileIO::ReadFloatChild("uvXOffset", element, m_UVXOffset);
    zuFileIO::ReadFloatChild("uvYOffset", element, m_UVYOffset);
    if (zuFileIO::ReadBoolChild("light", element, flag)) m_Light = flag;
    zuFileIO::ReadUIntChild("color", element, m_Color);
    long id = 0;
    if (zuFileIO::ReadLongChild("uniqueID", element, id)) {
        m_UniqueID = (unsigned int)id;
        // The counter moves past a loaded ID so that a new decal cannot reuse it. Loading ID 40
        // with the counter at 10 sets the counter to 41, and the next new decal gets 42.
        if (s_LastUniqueID < m_UniqueID) s_LastUniqueID = m_UniqueID + 1;
    }
}

// Writes the same children Load reads, with rotation as quarter turns.
void zuTerrainDecal::Save(TiXmlElement* element) {
    if (!element) return;
    zuFileIO::AddTextElement(element, "texture", m_Texture);
    zuFileIO::WriteIntElement(element, "startRow", m_StartRow);
    zuFileIO::WriteIntElement(element, "startCol", m_StartCol);
    zuFileIO::WriteFloatElement(element, "xPercentOfWhole", m_XPercentOfWhole);
    zuFileIO::WriteFloatElement(element, "zPercentOfWhole", m_ZPercentOfWhole);
    zuFileIO::WriteBoolElement(element, "renderToTexture", m_RenderToTexture != 0);
    zuFileIO::WriteBoolElement(element, "clampU", m_ClampU != 0);
    zuFileIO::WriteBoolElement(element, "clampV", m_ClampV != 0);
    zuFileIO::WriteIntElement(element, "xOffset", m_XOffset);
    zuFileIO::WriteIntElement(element, "zOffset", m_ZOffset);
    zuFileIO::WriteIntElement(element, "width", m_Width);
    zuFileIO::WriteIntElement(element, "length", m_Length);
    zuFileIO::WriteIntElement(element, "rotation", m_Rotation);
    zuFileIO::WriteFloatElement(element, "widthScale", m_WidthScale);
    zuFileIO::WriteFloatElement(element, "lengthScale", m_LengthScale);
    zuFileIO::WriteBoolElement(element, "visible", m_Visible != 0);
    zuFileIO::WriteIntElement(element, "lastAlpha", m_LastAlpha);
    zuFileIO::WriteFloatElement(element, "uvXOffset", m_UVXOffset);
    zuFileIO::WriteFloatElement(element, "uvYOffset", m_UVYOffset);
    zuFileIO::WriteBoolElement(element, "light", m_Light != 0);
    zuFileIO::WriteUIntElement(element, "color", m_Color);
    zuFileIO::WriteULongElement(element, "uniqueID", m_UniqueID);
}

void zuTerrainDecal::Render() {
    if (m_Visible && m_Mesh) m_Mesh->Render(0);
}

// Any change rebuilds the whole mesh, since the UVs depend on the rotation; an unchanged value
// does nothing.
void zuTerrainDecal::SetRotation(int quarterTurns) {
    if (quarterTurns == m_Rotation) return;
    m_Rotation = quarterTurns;
    BuildGeometry();
}

// Rounds down to quarter turns: 135 gives 1, 359 and above give 3, and anything under 90,
// negatives included, gives 0.
void zuTerrainDecal::SetRotationDegrees(int degrees) {
    int turns = 0;
    if (degrees >= 270) turns = 3;
    else if (degrees >= 180) turns = 2;
    else if (degrees >= 90) turns = 1;
    SetRotation(turns);
}

int zuTerrainDecal::GetRotationDegrees() const {
    switch (m_Rotation) {
    case 1: return 90;
    case 2: return 180;
    case 3: return 270;
    default: return 0;
    }
}

// Moves only the positions. The existing mesh is rewritten in place, keeping its texture
// coordinates and size, and vertices now off the grid keep their old positions.
void zuTerrainDecal::SetOffset(int x, int z) {
    m_XOffset = x < 0 ? 0 : x;
    m_ZOffset = z < 0 ? 0 : z;
    UpdateFromTerrain();
}

// Does nothing without a mesh, so it needs an earlier build.
void zuTerrainDecal::UpdateFromTerrain() {
    if (!ReadTerrainPositions()) return;
    CopyVerticesToDevice();
    FinishMesh();
}

void zuTerrainDecal::RefreshFromTerrain() {
    // Each blade step re-reads every decal under it, and mostly the ground
    // there did not move: when no height under the decal has changed
    // since it last read them, there is nothing to compare.
    if (m_ReadStamp != 0 && m_ReadTerrain == m_Terrain && m_ReadRect[0] == m_XOffset &&
        m_ReadRect[1] == m_ZOffset && m_ReadRect[2] == m_Width && m_ReadRect[3] == m_Length &&
        !m_Terrain->HeightsWrittenSince(m_ReadStamp, m_XOffset, m_ZOffset, m_XOffset + m_Width, m_ZOffset + m_Length))
        return;
    // A nonzero m_ReadStamp means an earlier read had a terrain, and the check also needs
    // m_ReadTerrain to equal m_Terrain, so that check never calls through a null terrain. From
    // here on, the device copy and bounds update run only when some position actually differs.
    bool moved = false;
    if (!ReadTerrainPositions(&moved) || !moved) return;
    CopyVerticesToDevice();
    FinishMesh();
}

// Rewrites the positions of the system-memory vertices from the terrain, leaving normals, colours
// and UVs as they are. Clearing m_ReadStamp first means a failed read forces a full read next
// time. On success it records the terrain, the stamp and the rectangle that RefreshFromTerrain
// compares against.
bool zuTerrainDecal::ReadTerrainPositions(bool* moved) {
    m_ReadStamp = 0;
    zuMeshSubset* subset = m_Mesh ? m_Mesh->GetSubset(0) : nullptr;
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    if (!subset || !g || !m_Terrain || !m_Terrain->GetPositions()) return false;
    auto* vertices = static_cast<DecalVertex*>(g->LockVertices(subset->m_SysVertexHandle));
    if (!vertices) return false;
    const D3DXVECTOR3* positions = m_Terrain->GetPositions();
    const int columns = m_Width + 1;
    for (int i = 0; i <= m_Length; ++i)
        for (int j = 0; j <= m_Width; ++j) {
            const int index = TerrainVertex(i, j);
            if (index < 0) continue;  // moved partly off the grid: those vertices stay
            DecalVertex& v = vertices[i * columns + j];
            const float p[3] = {positions[index].x, positions[index].y, positions[index].z};
            // memcmp compares bits; the first vertex whose stored x, y, z differ sets moved, and
            // later vertices are no longer compared.
            if (moved && !*moved) *moved = std::memcmp(&v.x, p, sizeof(p)) != 0;
            v.x = p[0], v.y = p[1], v.z = p[2];
        }
    g->UnlockVertices(subset->m_SysVertexHandle);
    m_ReadTerrain = m_Terrain;
    m_ReadStamp = m_Terrain->GetHeightStamp();
    m_ReadRect[0] = m_XOffset, m_ReadRect[1] = m_ZOffset, m_ReadRect[2] = m_Width, m_ReadRect[3] = m_Length;
    return true;
}

// Replaces the mesh's textures at once, keeping the clamp flags. When there is no mesh yet, only
// the name is kept.
void zuTerrainDecal::SetTexture(const std::string& name) {
    m_Texture = name;
    zuMeshSubset* subset = m_Mesh ? m_Mesh->GetSubset(0) : nullptr;
    if (!subset || !subset->m_RenderState) return;
    subset->m_RenderState->ClearTextures();
    if (!name.empty()) subset->m_RenderState->AddTextureFromFile(name, true, 0, 0, 0, m_ClampU, m_ClampV, 1);
}

void zuTerrainDecal::SetAlpha(float alpha) {
    // Truncated to a byte, so 0.5 gives 127. The early return compares against the last byte set,
    // even one set when there was no mesh.
    const unsigned char byte = (unsigned char)(int)(alpha * 255.0f);
    if (byte == m_LastAlpha) return;
    m_LastAlpha = byte;
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    if (!m_Mesh || !g) return;
    // Every vertex in both buffers becomes white with this alpha. m_Color is not changed, so a
    // rebuild writes that colour again.
    const unsigned int colour = 0x00FFFFFFu | (unsigned int)byte << 24;
    for (zuSubsetPtr& subset : m_Mesh->GetSubsets())
        for (zuGeometryHandle h : {subset->m_SysVertexHandle, subset->m_VertexHandle}) {
            auto* vertices = h ? static_cast<DecalVertex*>(g->LockVertices(h)) : nullptr;
            if (!vertices) continue;
            for (int k = 0; k < subset->m_NumVertices; ++k) vertices[k].diffuse = colour;
            g->UnlockVertices(h);
        }
}

void zuTerrainDecal::SetLighting(bool on) {
    m_Light = on ? 1 : 0;
    if (m_Mesh) m_Mesh->SetLighting(on);
}

// ---- centred decals ----------------------------------------------------------

zuTerrainDecalCentered::zuTerrainDecalCentered(zuTerrain* terrain, const std::string& texture, float centreX,
                                               float centreZ, float sizeX, float sizeZ, int, const unsigned int* color)
    : m_CentreX(centreX), m_CentreZ(centreZ), m_SizeX(sizeX), m_SizeZ(sizeZ) {
    // The fields are set in the body because the base is built by its default constructor, which
    // also counts the decal and gives it an ID. The unnamed int argument is ignored.
    m_Terrain = terrain;
    m_Texture = texture;
    m_Color = color ? *color : kOpaqueWhite;
    PlaceCells();
    BuildGeometry();
}

zuTerrainDecalCentered::~zuTerrainDecalCentered() = default;

// Sizes the rectangle to ceil(2 x size / cell) cells, made odd so the centre cell sits in the
// middle. Example: cell 2, sizeX 5 and centreX 21 give 5 cells and an offset of floor(10.5) - 2 =
// 8, so x spans 16 to 26 around 21. The cell size is truncated to an int, so below 1 nothing is
// placed. Offsets clamped to 0 shift the rectangle, while the far side is not clamped and may
// leave it off the grid.
void zuTerrainDecalCentered::PlaceCells() {
    const int cell = m_Terrain ? int(m_Terrain->GetCellSize()) : 0;
    if (cell <= 0) return;
    m_Width = int(std::ceil(2.0f * m_SizeX / float(cell)));
    m_Length = int(std::ceil(2.0f * m_SizeZ / float(cell)));
    if (m_Width % 2 == 0) ++m_Width;
    if (m_Length % 2 == 0) ++m_Length;
    m_XOffset = int(std::floor(m_CentreX / float(cell))) - m_Width / 2;
    m_ZOffset = int(std::floor(m_CentreZ / float(cell))) - m_Length / 2;
    if (m_XOffset < 0) m_XOffset = 0;
    if (m_ZOffset < 0) m_ZOffset = 0;
}

void zuTerrainDecalCentered::BuildGeometry() {
    zuTerrainDecal::BuildGeometry();
    WriteCentredUVs();
}

void zuTerrainDecalCentered::WriteCentredUVs() {
    zuMeshSubset* subset = m_Mesh ? m_Mesh->GetSubset(0) : nullptr;
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    if (!subset || !g || m_SizeX == 0.0f || m_SizeZ == 0.0f) return;
    auto* vertices = static_cast<DecalVertex*>(g->LockVertices(subset->m_SysVertexHandle));
    if (!vertices) return;
    for (int k = 0; k < subset->m_NumVertices; ++k) {
        vertices[k].u0 = 1.0f - (m_CentreX + m_SizeX / 2.0f - vertices[k].x) / m_SizeX;
        vertices[k].v0 = (m_CentreZ + m_SizeZ / 2.0f - vertices[k].z) / m_SizeZ;
    }
    g->UnlockVertices(subset->m_SysVertexHandle);
    if (zuRenderState* state = subset->m_RenderState)
        for (zuTextureLayer* layer : state->layers) layer->clampU = layer->clampV = true;
    CopyVerticesToDevice();
}

void zuTerrainDecalCentered::Recentre(float centreX, float centreZ, float sizeX, float sizeZ) {
    // The old cell counts decide whether the mesh can be reused.
    const int width = m_Width, length = m_Length;
    m_CentreX = centreX, m_CentreZ = centreZ, m_SizeX = sizeX, m_SizeZ = sizeZ;
    PlaceCells();
    // A pulsing, walking marker changes every frame: while its count of cells
    // stays, the vertices are rewritten where they are instead of a new mesh
    // and buffers being made for each frame.
    zuMeshSubset* subset = m_Mesh ? m_Mesh->GetSubset(0) : nullptr;
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    if (!subset || !g || m_Width != width || m_Length != length || !FitsOnTerrain() ||
        subset->m_NumVertices != (m_Width + 1) * (m_Length + 1)) {
        BuildGeometry();
        return;
    }
    // The positions move, so the next refresh must read the terrain in full.
    m_ReadStamp = 0;
    void* vertices = g->LockVertices(subset->m_SysVertexHandle);
    const bool written = vertices && WriteVertices(vertices);
    if (vertices) g->UnlockVertices(subset->m_SysVertexHandle);
    if (!written) {
        BuildGeometry();
        return;
    }
    FinishMesh();
    // WriteVertices left grid UVs in place. The centred ones overwrite them before the device
    // copy, except with a zero size, where the grid UVs are copied as they are.
    if (m_SizeX == 0.0f || m_SizeZ == 0.0f) CopyVerticesToDevice();
    else WriteCentredUVs();
}
