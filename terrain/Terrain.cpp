/*
 * Builds and keeps the world's heightmap terrain data. An 8-bit grey image becomes a row-major
 * grid of 16-bit heights, world positions and, with vertex light, normals, but only after checks
 * that the grid fits the 32-cell patch tables and has square cells. Load reads the world element
 * in a fixed order: heights first, then single-layer or layered patches over them, then the
 * recorded vertex changes replayed onto those patches, then decals. The terrain owns the decals in
 * a list whose order is their draw order. Save writes the heightmap settings, texturing and height
 * changes back in the form Load reads.
 */
#include "terrain/Terrain.h"
#include "terrain/TerrainLod.h"
#include "models/Mesh.h"

#include "framework/FileIO.h"
#include "framework/LexicalCast.h"
#include "framework/Log.h"
#include "framework/StringUtil.h"
#include "framework/Timer.h"
#include "framework/TypeInfo.h"
#include "graphics/DIB.h"
#include "graphics/Image.h"
#include "graphics/Targa.h"
#include "platform/win32/Win32.h"
#include "terrain/TerrainDecal.h"
#include "terrain/TerrainLayer.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <tinyxml.h>

// Made by the world itself, never by name.
zuTypeInfo zuTerrain::s_TypeInfo("zuTerrain", 0, nullptr);

// The cell size of whichever terrain generated its heightmap last, shared by all terrains and read
// through GetLastCellSize; it is zero until a heightmap has loaded.
float zuTerrain::s_CellSize = 0.0f;
// The last height stamp handed out by any terrain; being static and shared is what lets stamps
// never repeat across terrains.
uint64_t zuTerrain::s_LastHeightStamp = 0;

zuTerrain::zuTerrain() {
    m_Name = "Terrain";
    AddKind(2);
}

zuTerrain::~zuTerrain() {
    // The next world on the same map takes the patches over.
    KeepGround();
    // KeepGround has to run before this, while the layered patches still exist; whatever it could
    // not hand on, the terrain still owns and deletes here.
    DeletePatches();
    delete m_EdgeMesh;
    for (zuMesh* mesh : m_ExtraMeshes) delete mesh;
    zuTerrainLod::FreeLodIndexLists();
    // These are new[] arrays, so they take delete[]; m_Normals stays null when vertex light was
    // off.
    delete[] m_Heights16;
    delete[] m_Positions;
    delete[] m_Normals;
    delete m_BaseImage;
    for (zuTerrainLayer* layer : m_Layers) delete layer;
    for (zuTerrainDecal* decal : m_Decals) delete decal;
}

// Picks the reader by the last four characters, lower-cased. "Hill.TGA" gives ".tga" and a Targa
// reader, ".bmp" gives a DIB reader, and anything else (or a name under four characters) gives
// null. The image is loaded by name first and, if that fails, from a stream opened through
// zuFileIO. The caller owns the result.
zuImage* zuTerrain::LoadImage(const std::string& fileName) {
    const std::string lower = ToLower(fileName);
    const std::string ending = lower.size() >= 4 ? lower.substr(lower.size() - 4) : lower;
    zuImage* image = nullptr;
    if (ending == ".bmp") image = new zuDIB();
    else if (ending == ".tga") image = new zuTarga();
    if (!image) return nullptr;
    if (!image->Load(fileName.c_str())) {
        zuFileIO* files = zuFileIO::GetInstance();
        bool loaded = false;
        if (files) {
            zuManagedStream stream = files->OpenStream(fileName, ZU_FILE_BINARY);
            loaded = image->LoadFromStream(stream.GetStream());
        }
        // Both readers failing frees the image, so a failed load always comes back as null.
        if (!loaded) {
            delete image;
            return nullptr;
        }
    }
    // Pixel row r becomes terrain row r.
    image->FlipVertical();
    return image;
}

namespace {

// The normal at p from its neighbours on the previous and next column and
// the next and previous row.
inline D3DXVECTOR3 GridNormal(const D3DXVECTOR3& p, const D3DXVECTOR3& previousColumn,
                              const D3DXVECTOR3& nextColumn, const D3DXVECTOR3& nextRow,
                              const D3DXVECTOR3& previousRow) {
    // Each neighbour edge yields a vector at right angles to it in its own vertical plane, with
    // the cell size as its y part: an edge to the previous column rising by d gives (d, cell, 0).
    // The four are summed and normalised; the division by four does not change the direction. On
    // flat ground with cell 2 the sum is (0, 8, 0), giving (0, 1, 0). With the previous column 1
    // higher it is (1, 8, 0), leaning toward +x, away from the rise.
    D3DXVECTOR3 e = previousColumn - p;
    D3DXVECTOR3 sum(e.y, -e.x, e.z);
    e = nextColumn - p;
    sum += D3DXVECTOR3(-e.y, e.x, e.z);
    e = nextRow - p;
    sum += D3DXVECTOR3(e.x, e.z, -e.y);
    e = previousRow - p;
    sum += D3DXVECTOR3(e.x, -e.z, e.y);
    sum /= 4.0f;
    D3DXVECTOR3 normal;
    D3DXVec3Normalize(&normal, &sum);
    return normal;
}

}  // namespace

// Every check on the image and sizes runs before the terrain's arrays are touched, so a rejected
// call keeps the previous grid. Only the heightmap name and the vertex-light flag are already
// replaced at that point.
bool zuTerrain::GenerateHeightMapVerts(const std::string& heightmap, float width, float height, float length,
                                       bool vertexLight) {
    m_Heightmap = heightmap;
    zuTimer(zuTimerCommand::GetElapsedTime);
    m_VertexLight = vertexLight;

    zuImage* image = LoadImage(heightmap);
    if (!image) return false;
    if (image->GetBitsPerPixel() != 8) {
        OutputDebugStringA("[zuTerrain::GenerateHeightMapVerts] Error: Heightmap is not greyscale(8-bit)");
        delete image;
        return false;
    }
    // Example: a 1025 x 1025 image has 1024 cells a side, which is 32 patches, and passes. 2049
    // gives the largest grid, 64 patches. 2081 (65 patches) and 1000 (999 cells, not a multiple of
    // 32) are refused.
    const int vertsX = image->GetWidth(), vertsZ = image->GetHeight();
    // The patches are full 32 x 32 cells with rows of 33 vertices, and their
    // tables hold at most 64 patches a side: any other grid would be written
    // past them.
    const bool gridFits = vertsX > 1 && vertsZ > 1 && (vertsX - 1) % kPatchCells == 0 &&
                          (vertsZ - 1) % kPatchCells == 0 && (vertsX - 1) / kPatchCells <= kMaxPatchesPerSide &&
                          (vertsZ - 1) / kPatchCells <= kMaxPatchesPerSide;
    if (!gridFits) {
        g_Log.Log("[zuTerrain::GenerateHeightMapVerts] Error: Heightmap '%s' is %d x %d pixels; sides must be "
                  "32 x n + 1 pixels with n from 1 to 64.",
                  heightmap.c_str(), vertsX, vertsZ);
        delete image;
        return false;
    }
    // Every query walks one cell size on both axes.
    const float cellX = width / float(vertsX - 1), cellZ = length / float(vertsZ - 1);
    // The negated comparisons also refuse NaN sizes. Cells must match to a relative 1e-4: a width
    // and length of 2048 over 1025 pixels give 2 and 2. A length of 2050 gives 2.00195, off by
    // about 1e-3 of a cell, and is refused.
    if (!(cellX > 0.0f) || !(std::fabs(cellZ - cellX) <= cellX * 1.0e-4f)) {
        g_Log.Log("[zuTerrain::GenerateHeightMapVerts] Error: Terrain '%s' of %g x %g x %g does not make square "
                  "cells over a %d x %d heightmap.",
                  heightmap.c_str(), width, length, height, vertsX, vertsZ);
        delete image;
        return false;
    }
    // The grey levels become 16-bit counts through an int: a relief range
    // whose counts no int can hold (near -10, or beyond any real terrain)
    // would overflow it.
    if (!(height + 10.0f > 0.0f) || !(std::fabs(32768.0f * height / (height + 10.0f)) < 1.0e9f)) {
        g_Log.Log("[zuTerrain::GenerateHeightMapVerts] Error: Terrain '%s' has a height of %g that its 16-bit "
                  "heights cannot count.",
                  heightmap.c_str(), height);
        delete image;
        return false;
    }

    // The old arrays are freed only once every check has passed. m_Normals is nulled because it is
    // reallocated only with vertex light, while the other two are always replaced below.
    delete[] m_Heights16;
    delete[] m_Positions;
    delete[] m_Normals;
    m_Normals = nullptr;
    m_Width = width;
    m_Height = height;
    m_Length = length;
    m_VertsZ = vertsZ;
    m_VertsX = vertsX;
    m_CellSize = cellX;
    s_CellSize = cellX;

    m_VertexCount = vertsX * vertsZ;
    m_Heights16 = new uint16_t[m_VertexCount];
    // The grey range 0-255 maps onto 16-bit counts that, scaled back by (height + 10) / 32768,
    // give about 10 to height + 10 world units. Example with height 90: the span is 32768 x 0.9 =
    // 29491.2, base is int(3276.8) = 3276 and k is about 115.65. Grey 0 stores 3276 (y about
    // 10.0), and grey 255 stores about 3276 + 29491 = 32767 (y about 99.997).
    const float k = 32768.0f * height / (height + 10.0f) / 255.0f;
    const int base = int(32768.0f - 32768.0f * height / (height + 10.0f));
    const uint8_t* pixels = image->GetPixels();
    for (int i = 0; i < m_VertexCount; ++i) m_Heights16[i] = uint16_t(base + int(float(pixels[i]) * k));

    // Reset so the scan below finds this grid's extremes rather than keeping an earlier terrain's.
    m_MinY = 1000000.0f;
    m_MaxY = 0.0f;
    m_Positions = new D3DXVECTOR3[m_VertexCount];
    // One stamp for the whole grid, so any copy of heights taken before now counts as changed.
    StampHeights(true);
    const float scale = (height + 10.0f) / 32768.0f;
    for (int r = 0; r < vertsZ; ++r)
        for (int c = 0; c < vertsX; ++c) {
            const int i = r * vertsX + c;
            const float y = float(m_Heights16[i]) * scale;
            // The vertex at row r, column c sits at index r * vertsX + c, at x = c cells and z = r
            // cells from the origin, so x runs 0..width and z runs 0..length.
            m_Positions[i] = D3DXVECTOR3(float(c) * width / float(vertsX - 1), y, float(r) * length / float(vertsZ - 1));
            if (y < m_MinY) m_MinY = y;
            if (y > m_MaxY) m_MaxY = y;
        }
    if (vertexLight) {
        m_Normals = new D3DXVECTOR3[m_VertexCount];
        // Inside the border every neighbour is a grid vertex, read straight
        // from the positions; the border's are made up past the edge.
        for (int r = 0; r < vertsZ; ++r)
            for (int c = 0; c < vertsX; ++c) {
                const int i = r * vertsX + c;
                const D3DXVECTOR3* p = m_Positions;
                m_Normals[i] = r > 0 && c > 0 && r < vertsZ - 1 && c < vertsX - 1
                                   ? GridNormal(p[i], p[i - 1], p[i + 1], p[i + vertsX], p[i - vertsX])
                                   : ComputeVertexNormal(c, r);
            }
    }
    delete image;
    const std::string took = "Adding heightmap took: " + std::to_string(zuTimer(zuTimerCommand::GetElapsedTime));
    OutputDebugStringA(took.c_str());

    // The cell planes are derived from m_CellSize, so they are set only after it: the planes
    // facing -z and -x take the cell size, and the planes facing +z and +x take zero.
    m_CellPlanes[0].Set(D3DXVECTOR3(0.0f, 0.0f, -1.0f), m_CellSize);
    m_CellPlanes[1].Set(D3DXVECTOR3(-1.0f, 0.0f, 0.0f), m_CellSize);
    m_CellPlanes[2].Set(D3DXVECTOR3(0.0f, 0.0f, 1.0f), 0.0f);
    m_CellPlanes[3].Set(D3DXVECTOR3(1.0f, 0.0f, 0.0f), 0.0f);
    return true;
}

// Inside the grid this returns the stored position. Outside it, it returns the nearest edge
// vertex, keeping that vertex's height, with x or z moved one step past the edge, so a border
// vertex still gets four neighbours. The column is tested first, so column -1, row -1 copies
// vertex (0, 0) and moves only x. With no positions yet it returns the origin.
D3DXVECTOR3 zuTerrain::GetGridPoint(int column, int row) const {
    if (!m_Positions) return D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    D3DXVECTOR3 p;
    if (column < 0) {
        p = m_Positions[std::min(std::max(row, 0), m_VertsZ - 1) * m_VertsX];
        p.x = -m_Width / float(m_VertsX);
    } else if (row < 0) {
        p = m_Positions[std::min(column, m_VertsX - 1)];
        p.z = -m_Length / float(m_VertsZ);
    } else if (column >= m_VertsX) {
        p = m_Positions[std::min(row, m_VertsZ - 1) * m_VertsX + m_VertsX - 1];
        p.x = m_Width + m_Width / float(m_VertsX - 1);
    } else if (row >= m_VertsZ) {
        p = m_Positions[(m_VertsZ - 1) * m_VertsX + column];
        p.z = m_Length + m_Length / float(m_VertsZ - 1);
    } else {
        p = m_Positions[row * m_VertsX + column];
    }
    return p;
}

// Border normals go through GetGridPoint, whose made-up points past the edge stand in for the
// missing neighbours. GenerateHeightMapVerts calls this only on the border and reads inner
// neighbours straight from the array.
D3DXVECTOR3 zuTerrain::ComputeVertexNormal(int column, int row) const {
    return GridNormal(GetGridPoint(column, row), GetGridPoint(column - 1, row), GetGridPoint(column + 1, row),
                      GetGridPoint(column, row + 1), GetGridPoint(column, row - 1));
}

// Finds the lowest 16-bit height on the outer ring of vertices and converts it to world units by
// the same (height + 10) / 32768 scale as the positions. Example with height 90: a lowest border
// count of 3276 gives about 10.0. With no heights the result is 0.
void zuTerrain::ComputeDefaultHeight() {
    if (!m_Heights16) {
        m_DefaultHeight = 0.0f;
        return;
    }
    int lowest = 32768;
    auto take = [&](int c, int r) { lowest = std::min<int>(lowest, m_Heights16[r * m_VertsX + c]); };
    for (int c = 0; c < m_VertsX; ++c) take(c, 0), take(c, m_VertsZ - 1);
    for (int r = 0; r < m_VertsZ; ++r) take(0, r), take(m_VertsX - 1, r);
    m_DefaultHeight = float(lowest) / 32768.0f * (m_Height + 10.0f);
}

// ---- world file ---------------------------------------------------------------

void zuTerrain::ReadVertBatches(TiXmlElement* list) {
    // Each attribute starts at 0 and stays 0 when it is missing, unparsable, or a NaN written as
    // text. The grid check reads m_VertsX and m_VertsZ, so the heightmap must be generated first;
    // with no grid yet, every record is dropped.
    int dropped = 0;
    for (TiXmlElement* e = list->FirstChildElement("vertBatch"); e; e = e->NextSiblingElement("vertBatch")) {
        auto number = [e](const char* name, auto& value) {
            value = 0;
            if (const char* text = e->Attribute(name)) {
                if (std::string(text).find("#QNAN") != std::string::npos) return;
                if (!zu::TryLexicalCast(std::string(text), value)) value = 0;
            }
        };
        zuTerrainVertBatch batch;
        number("x", batch.x);
        number("z", batch.z);
        number("distY", batch.distY);
        number("alpha", batch.alpha);
        // A record off the grid would be written past the vertex arrays.
        if (batch.x < 0 || batch.x >= m_VertsX || batch.z < 0 || batch.z >= m_VertsZ) {
            ++dropped;
            continue;
        }
        m_VertBatches.push_back(batch);
    }
    if (dropped > 0)
        g_Log.Log("[zuTerrain::Load] Dropped %d vertex batches outside the %d x %d terrain grid.", dropped, m_VertsX,
                  m_VertsZ);
}

// Heights come first because the patch builds and the batch grid check read the grid. When the
// element holds both singleLayer and terrainLayers, only singleLayer is used; with neither, no
// patches are built.
void zuTerrain::Load(TiXmlElement* element) {
    if (!element) return;
    std::string heightmap;
    float width = 0.0f, height = 0.0f, length = 0.0f;
    bool vertexLight = false;
    zuFileIO::ReadStringChild("heightmap", element, heightmap);
    zuFileIO::ReadFloatChild("width", element, width);
    zuFileIO::ReadFloatChild("height", element, height);
    zuFileIO::ReadFloatChild("length", element, length);
    zuFileIO::ReadBoolChild("vertexLight", element, vertexLight);
    GenerateHeightMapVerts(heightmap, width, height, length, vertexLight);

    if (TiXmlElement* single = zuFileIO::FindChildElement(element, "singleLayer")) {
        std::string base, detail, edge;
        float stretch = 0.0f;
        zuFileIO::ReadStringChild("baseTexture", single, base);
        zuFileIO::ReadStringChild("detailTexture", single, detail);
        zuFileIO::ReadFloatChild("detailTexStretch", single, stretch);
        SetSingleLayer(base, detail, stretch);
        BuildPatches();
        // The edgePanels child is read from the terrain element, not from singleLayer. Only
        // single-layer ground gets panels; layered ground gets the skirt instead.
        if (zuFileIO::ReadStringChild("edgePanels", element, edge) && !edge.empty()) CreateEdgePanels(edge);
    } else if (TiXmlElement* layers = zuFileIO::FindChildElement(element, "terrainLayers")) {
        for (TiXmlElement* e = layers->FirstChildElement("layer"); e; e = e->NextSiblingElement("layer")) {
            std::string mask, texture;
            float stretch = 0.0f;
            bool hardEdge = false;
            zuFileIO::ReadStringChild("maskPath", e, mask);
            zuFileIO::ReadStringChild("texturePath", e, texture);
            zuFileIO::ReadFloatChild("texStretch", e, stretch);
            zuFileIO::ReadBoolChild("hardEdge", e, hardEdge);
            AddLayer(mask, texture, stretch, hardEdge);
        }
        BuildLayeredPatches();
        BuildEdgeSkirt();
    }

    if (TiXmlElement* list = zuFileIO::FindChildElement(element, "vertbatchlist")) {
        // Records already in m_VertBatches before this call are not replayed; the span covers only
        // the records just read.
        const size_t before = m_VertBatches.size();
        ReadVertBatches(list);
        const std::span<const zuTerrainVertBatch> replay(m_VertBatches.data() + before, m_VertBatches.size() - before);
        // The deform is picked to match the kind of patches built above.
        if (m_Layered) DeformLayeredVertices(replay);
        else DeformVertices(replay);
    }

    // Each decal gets the terrain before it loads. Decals are added in file order, which becomes
    // their draw order, and once added the terrain deletes them.
    for (TiXmlElement* e = element->FirstChildElement("TerrainDecal"); e; e = e->NextSiblingElement("TerrainDecal")) {
        auto* decal = new zuTerrainDecal();
        decal->SetTerrain(this);
        decal->Load(e);
        AddDecal(decal);
    }
}

// A null decal is ignored. There is no duplicate check, and the destructor deletes every entry, so
// each decal must be added only once.
void zuTerrain::AddDecal(zuTerrainDecal* decal) {
    if (decal) m_Decals.push_back(decal);
}

bool zuTerrain::RemoveDecal(zuTerrainDecal* decal) {
    // Newest first: the decals replaced every frame (a pulsing marker) were
    // added last, behind the hundreds that stay.
    for (auto it = m_Decals.rbegin(); it != m_Decals.rend(); ++it)
        if (*it == decal) {
            // std::next(it).base() is the forward iterator to the same element the reverse
            // iterator points at.
            m_Decals.erase(std::next(it).base());
            delete decal;
            return true;
        }
    return false;
}

bool zuTerrain::RaiseDecal(zuTerrainDecal* decal) {
    for (auto it = m_Decals.rbegin(); it != m_Decals.rend(); ++it)
        if (*it == decal) {
            // splice relinks the node at the end without copying it or invalidating iterators; a
            // decal already last is left where it is.
            if (it != m_Decals.rbegin()) m_Decals.splice(m_Decals.end(), m_Decals, std::next(it).base());
            return true;
        }
    return false;
}

// The ID is compared as int32_t, and the oldest match in list order wins.
zuTerrainDecal* zuTerrain::FindDecal(int32_t uniqueID) const {
    for (zuTerrainDecal* decal : m_Decals)
        if (int32_t(decal->GetUniqueID()) == uniqueID) return decal;
    return nullptr;
}

// Only the texturing of the current mode is written, so Load takes the same branch when it reads
// the element back.
void zuTerrain::Save(TiXmlElement* element) {
    if (!element) return;
    zuFileIO::AddTextElement(element, "heightmap", m_Heightmap);
    zuFileIO::WriteFloatElement(element, "width", m_Width);
    zuFileIO::WriteFloatElement(element, "length", m_Length);
    zuFileIO::WriteFloatElement(element, "height", m_Height);
    zuFileIO::WriteBoolElement(element, "vertexLight", m_VertexLight);
    if (m_Layered) {
        TiXmlElement* layers = zuFileIO::AddElement(element, "terrainLayers");
        for (zuTerrainLayer* layer : m_Layers) {
            TiXmlElement* e = zuFileIO::AddElement(layers, "layer");
            zuFileIO::AddTextElement(e, "maskPath", layer->maskPath);
            zuFileIO::AddTextElement(e, "texturePath", layer->texturePath);
            zuFileIO::WriteFloatElement(e, "texStretch", layer->texStretch);
            zuFileIO::WriteBoolElement(e, "hardEdge", layer->hardEdge);
        }
    } else {
        TiXmlElement* single = zuFileIO::AddElement(element, "singleLayer");
        zuFileIO::AddTextElement(single, "baseTexture", m_BaseTexture);
        zuFileIO::AddTextElement(single, "detailTexture", m_DetailTexture);
        zuFileIO::WriteFloatElement(single, "detailTexStretch", m_DetailTexStretch);
    }
    // Written in both modes, though Load reads it back only for single-layer ground.
    zuFileIO::AddTextElement(element, "edgePanels", m_EdgePanels);
    TiXmlElement* list = zuFileIO::AddElement(element, "vertbatchlist");
    for (const zuTerrainVertBatch& batch : m_VertBatches) {
        // A record that moves nothing is not written. distY goes through a stream at its default
        // six significant digits, so 1.2345678 is saved as 1.23457. Alpha is clamped to 0..1 only
        // on the way out.
        if (batch.distY == 0.0f) continue;
        TiXmlElement* e = zuFileIO::AddElement(list, "vertBatch");
        e->SetAttribute("x", batch.x);
        e->SetAttribute("z", batch.z);
        std::ostringstream distY;
        distY << batch.distY;
        e->SetAttribute("distY", distY.str());
        const float alpha = batch.alpha < 0.0f ? 0.0f : (batch.alpha > 1.0f ? 1.0f : batch.alpha);
        e->SetAttribute("alpha", zu::lexical_cast<std::string>(alpha));
    }
}
