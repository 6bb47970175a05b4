// Terrain decals: meshes copied from the terrain's vertices, rotation in
// quarter turns, alpha, saved descriptions and the terrain's decal list.
#include "DecalTestSupport.h"

#include "framework/FileIO.h"
#include "graphics/RenderState.h"
#include "terrain/TerrainDecal.h"

#include <cstring>
#include <list>
#include <tinyxml.h>

namespace {

// Every test here builds its decals over the fixture's terrain, whose position array has 33
// vertices to a row; world positions are 2 units per cell, as the centred and offset tests show
// (cell offset 4 gives x = 8).
class TerrainDecalTest : public DecalFixture {
protected:
    // Builds a decal over the cell rectangle that starts at column x and row z, w cells wide and l
    // long, with every other constructor argument fixed, so each test varies only the rectangle
    // and the rotation in degrees.
    std::unique_ptr<zuTerrainDecal> Make(int x, int z, int w, int l, int degrees = 0) {
        return std::make_unique<zuTerrainDecal>(terrain.get(), "", x, z, w, l, 1.0f, 1.0f, true, nullptr, degrees, 0,
                                                0, 1.0f, 1.0f, false, false, 0.0f, 0.0f);
    }
};

TEST_F(TerrainDecalTest, MeshCopiesTheTerrainVerticesOfItsCells) {
    auto decal = Make(5, 7, 2, 3);
    ASSERT_NE(decal->GetMesh(), nullptr);
    // A 2 by 3 cell rectangle has (2 + 1) x (3 + 1) = 12 vertices, and 2 x 3 cells of two
    // triangles each, which is 12 triangles or 36 indices, all in its one subset.
    EXPECT_EQ(decal->GetMesh()->GetVertexCount(), 12);
    EXPECT_EQ(decal->GetMesh()->GetIndexCount(), 36);
    EXPECT_EQ(decal->GetMesh()->GetSubset(0)->m_NumTriangles, 12);
    const auto v = Vertices(decal->GetMesh());
    const D3DXVECTOR3* p = terrain->GetPositions();
    for (int i = 0; i <= 3; ++i)
        for (int j = 0; j <= 2; ++j) {
            // Decal vertices are laid out row by row, width + 1 = 3 to a row, so vertex (i, j)
            // sits at index i x 3 + j.
            const auto& vertex = v[size_t(i * 3 + j)];
            // Each vertex is the terrain position at row 7 + i and column 5 + j of the 33-wide
            // grid; for example, (0, 0) is position 7 x 33 + 5 = 236. Colour starts as opaque
            // white.
            EXPECT_EQ(D3DXVECTOR3(vertex.x, vertex.y, vertex.z), p[(7 + i) * 33 + 5 + j]) << i << "," << j;
            EXPECT_EQ(vertex.diffuse, 0xFFFFFFFFu);
        }
    // Rotation 0: u runs with the column, v down from the whole length.
    EXPECT_FLOAT_EQ(v[0].u0, 0.0f);
    // The first vertex takes v = length = 3. The last, v[11] at row 3 column 2, takes u = width =
    // 2 and v = 0, so texture coordinates count whole cells.
    EXPECT_FLOAT_EQ(v[0].v0, 3.0f);
    EXPECT_FLOAT_EQ(v[11].u0, 2.0f);
    EXPECT_FLOAT_EQ(v[11].v0, 0.0f);
}

// Vertices run from 0 to 32 on each axis, so the last whole cell is 31. A rectangle at 30 with 2
// cells ends on vertex 32 and is kept. One at 31 with 2 cells would need vertex 33, which for a
// column would land on the next row of the flat position array. Zero sizes and huge or overflowing
// corners also give a decal with no mesh.
TEST_F(TerrainDecalTest, DecalsReachingOffTheGridHaveNoMesh) {
    struct Case {
        const char* name;
        int x, z, w, l;
        bool mesh;
    } cases[] = {
        {"inside up to the last vertex", 30, 30, 2, 2, true},
        {"last row beyond the grid", 0, 31, 1, 2, false},
        {"last column beyond the grid (no wrap into the next row)", 31, 3, 2, 1, false},
        {"no width", 3, 3, 0, 2, false},
        {"no length", 3, 3, 2, 0, false},
        // Damaged corners from a world file: refused before anything is sized by them.
        {"corner far off the grid", 200000, 200000, 1, 1, false},
        {"a rectangle of 40100 cells a side", 0, 0, 40100, 40100, false},
        {"a rectangle of 200000 cells a side", 0, 0, 200000, 200000, false},
        {"an offset near the int limit", 2147483000, 0, 1000, 1, false},
    };
    // Construction itself goes ahead in every case; only the presence of a mesh tells whether the
    // rectangle was accepted.
    for (const Case& c : cases) EXPECT_EQ(Make(c.x, c.z, c.w, c.l)->GetMesh() != nullptr, c.mesh) << c.name;
}

// Degrees become whole quarter turns by rounding down, so 269 gives 2, and 360 is held at 3 rather
// than wrapping to 0. Reading back gives turns x 90, so 269 returns as 180.
TEST_F(TerrainDecalTest, RotationDegreesRoundDownToQuarterTurns) {
    auto decal = Make(0, 0, 2, 2);
    const int degrees[] = {45, 90, 269, 360, 180, 0};
    const int turns[] = {0, 1, 2, 3, 2, 0};
    const int back[] = {0, 90, 180, 270, 180, 0};
    for (int k = 0; k < 6; ++k) {
        decal->SetRotationDegrees(degrees[k]);
        EXPECT_EQ(decal->GetRotation(), turns[k]) << degrees[k];
        EXPECT_EQ(decal->GetRotationDegrees(), back[k]) << degrees[k];
    }
    // Rotation 1: u from the length, v from the width.
    decal->SetRotationDegrees(90);
    const auto v = Vertices(decal->GetMesh());
    // With one quarter turn on a 2 by 2 decal, the first vertex takes u = length = 2 and v = width
    // = 2, where rotation 0 gave it u = 0.
    EXPECT_FLOAT_EQ(v[0].u0, 2.0f);
    EXPECT_FLOAT_EQ(v[0].v0, 2.0f);
}

TEST_F(TerrainDecalTest, CentredDecalIsOddAndCentredOnItsCell) {
    // Centred on world point (10, 10) with a 3 by 3 unit size, no rotation and a null colour
    // argument.
    auto decal = std::make_unique<zuTerrainDecalCentered>(terrain.get(), "", 10.0f, 10.0f, 3.0f, 3.0f, 0, nullptr);
    EXPECT_EQ(decal->GetWidth(), 3);
    EXPECT_EQ(decal->GetLength(), 3);
    // Centre 10 at 2 units a cell is cell 5, and with width 3 the first cell is 5 - (3 - 1) / 2 =
    // 4 on both axes.
    EXPECT_EQ(decal->GetXOffset(), 4);
    EXPECT_EQ(decal->GetZOffset(), 4);
    ASSERT_NE(decal->GetMesh(), nullptr);
    // The texture spans 3 units around the centre: u = 0.5 at x = 10.
    const auto v = Vertices(decal->GetMesh());
    EXPECT_FLOAT_EQ(v[0].x, 8.0f);
    // The first vertex is at x = 4 x 2 = 8. The texture runs from 8.5 to 11.5, so there u = 1 -
    // (11.5 - 8) / 3, about -0.167: the cells reach past the texture's span.
    EXPECT_NEAR(v[0].u0, 1.0f - (11.5f - 8.0f) / 3.0f, 1e-5);
    // An even size is raised to the next odd one; a centre near the edge stops at 0.
    auto even = std::make_unique<zuTerrainDecalCentered>(terrain.get(), "", 1.0f, 1.0f, 4.0f, 2.0f, 0, nullptr);
    // Size 4 becomes width 5 and size 2 becomes length 3. Centre 1.0 is cell 0, and 0 - 2 is held
    // at offset 0 instead of going negative.
    EXPECT_EQ(even->GetWidth(), 5);
    EXPECT_EQ(even->GetLength(), 3);
    EXPECT_EQ(even->GetXOffset(), 0);
}

// A marker moved and resized in place has the mesh a new decal of the same
// values would have, in both copies of its vertices; its own colour and
// lighting stay.
TEST_F(TerrainDecalTest, ARecentredDecalEqualsANewOne) {
    // Compares the vertex arrays byte for byte, so positions, colours or texture coordinates that
    // differ even in the last float bit count as different.
    auto same = [](const std::vector<VERTEX_WORLDPOS_NORM_DIFFUSE_UV>& a,
                   const std::vector<VERTEX_WORLDPOS_NORM_DIFFUSE_UV>& b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
    };
    // One colour is given to both the marker and each fresh decal, so the compared vertices share
    // their diffuse value.
    const unsigned int red = 0xFFFF0000u;
    auto marker = std::make_unique<zuTerrainDecalCentered>(terrain.get(), "", 10.0f, 10.0f, 3.0f, 3.0f, 0, &red);
    // Lighting turned off once here must survive every recentring below.
    marker->SetLighting(false);
    // The system vertex buffer the marker started with, checked again for the step that keeps the
    // same cells.
    const zuGeometryHandle firstBuffer = marker->GetMesh()->GetSubset(0)->m_SysVertexHandle;
    struct Step {
        const char* name;
        float x, z, size;
    } steps[] = {
        {"a smaller pulse on the same cells", 10.0f, 10.0f, 2.2f},
        {"moved within its cell", 10.7f, 11.3f, 2.5f},
        {"moved across cells", 13.1f, 9.4f, 3.0f},
        {"grown by a cell each way", 13.1f, 9.4f, 4.5f},
        {"against the edge", 1.0f, 0.5f, 2.5f},
        {"off the grid", 63.0f, 63.0f, 3.0f},
        {"back on it", 20.0f, 30.0f, 3.0f},
        {"no size", 20.0f, 30.0f, 0.0f},
    };
    // Each step recentres the marker and builds a new decal with the same centre and size. Cell
    // offsets, sizes, the mesh's presence, both vertex copies, radius and box centre must then all
    // match, including the edge, off-grid and zero-size steps.
    for (const Step& step : steps) {
        marker->Recentre(step.x, step.z, step.size, step.size);
        const zuTerrainDecalCentered fresh(terrain.get(), "", step.x, step.z, step.size, step.size, 0, &red);
        EXPECT_EQ(marker->GetCentreX(), step.x) << step.name;
        EXPECT_EQ(marker->GetSizeZ(), step.size) << step.name;
        EXPECT_EQ(marker->GetXOffset(), fresh.GetXOffset()) << step.name;
        EXPECT_EQ(marker->GetZOffset(), fresh.GetZOffset()) << step.name;
        EXPECT_EQ(marker->GetWidth(), fresh.GetWidth()) << step.name;
        EXPECT_EQ(marker->GetLength(), fresh.GetLength()) << step.name;
        ASSERT_EQ(marker->GetMesh() != nullptr, fresh.GetMesh() != nullptr) << step.name;
        // Off the grid and with no size, both decals have no mesh, so there is nothing more to
        // compare.
        if (!fresh.GetMesh()) continue;
        EXPECT_TRUE(same(Vertices(marker->GetMesh()), Vertices(fresh.GetMesh()))) << step.name;
        EXPECT_TRUE(same(DeviceVertices(marker->GetMesh()), DeviceVertices(fresh.GetMesh()))) << step.name;
        EXPECT_EQ(marker->GetMesh()->GetRadius(), fresh.GetMesh()->GetRadius()) << step.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(marker->GetMesh()->GetBoxCentre()[i], fresh.GetMesh()->GetBoxCentre()[i]) << step.name;
        EXPECT_FALSE(marker->GetMesh()->GetSubset(0)->m_RenderState->lighting) << step.name;
        // Compares name pointers, which are equal only for that very array element; that step
        // stays on the marker's first cells, so its buffer handle must be unchanged.
        if (step.name == steps[1].name) {  // the same cells: the same buffers
            EXPECT_EQ(marker->GetMesh()->GetSubset(0)->m_SysVertexHandle, firstBuffer);
        }
    }
}

TEST_F(TerrainDecalTest, AlphaIsWrittenOnlyWhenItChanges) {
    auto decal = Make(2, 2, 1, 1);
    // Before any SetAlpha, the stored last alpha reads 1; setting 1.0 stores 255 and leaves the
    // colour opaque white.
    EXPECT_EQ(decal->GetLastAlpha(), 1);
    decal->SetAlpha(1.0f);
    EXPECT_EQ(decal->GetLastAlpha(), 255);
    EXPECT_EQ(Vertices(decal->GetMesh())[0].diffuse, 0xFFFFFFFFu);
    decal->SetAlpha(0.5f);
    // Half alpha is 0.5 x 255 = 127.5, stored as 127 = 0x7F in the top byte, while red, green and
    // blue stay 0xFF; it is checked at vertex 3, the last of the four.
    EXPECT_EQ(Vertices(decal->GetMesh())[3].diffuse, 0x7FFFFFFFu);
}

TEST_F(TerrainDecalTest, FollowsTheGroundAndMovesWithItsOffset) {
    auto decal = Make(4, 4, 2, 2);
    // Flattens the terrain to height 30 over the rectangle from (7.5, 7.5) to (12.5, 12.5) after
    // the decal was built, so the decal's heights are stale until UpdateFromTerrain copies them
    // again.
    terrain->FlattenRect(30.0f, std::vector<D3DXVECTOR3>{{7.5f, 0, 7.5f}, {12.5f, 0, 12.5f}}.data(), true);
    decal->UpdateFromTerrain();
    // Vertex 8 of the 3 by 3 vertices is row 2, column 2, so it follows terrain vertex (4 + 2) x
    // 33 + (4 + 2).
    EXPECT_FLOAT_EQ(Vertices(decal->GetMesh())[8].y, terrain->GetPositions()[6 * 33 + 6].y);
    // Column -3 is held at 0 and row 10 is kept, so the first vertex moves to x = 0 and z = 10 x 2
    // = 20.
    decal->SetOffset(-3, 10);
    EXPECT_EQ(decal->GetXOffset(), 0);
    const auto v = Vertices(decal->GetMesh());
    EXPECT_FLOAT_EQ(v[0].x, 0.0f);
    EXPECT_FLOAT_EQ(v[0].z, 20.0f);
    EXPECT_FLOAT_EQ(v[8].u0, 2.0f);  // texture coordinates stay
}

TEST_F(TerrainDecalTest, DescriptionRoundTripAndUniqueIdCounter) {
    // Saved at 180 degrees, so the reload can be seen to bring back two quarter turns.
    auto decal = Make(3, 4, 2, 2, 180);
    TiXmlElement saved("TerrainDecal");
    decal->Save(&saved);
    std::string order;
    // Collects the child element names in document order, which pins down the saved layout and its
    // order.
    for (TiXmlElement* e = saved.FirstChildElement(); e; e = e->NextSiblingElement()) order += e->ValueStr() + " ";
    EXPECT_EQ(order,
              "texture startRow startCol xPercentOfWhole zPercentOfWhole renderToTexture clampU clampV xOffset "
              "zOffset width length rotation widthScale lengthScale visible lastAlpha uvXOffset uvYOffset light "
              "color uniqueID ");
    zuTerrainDecal loaded;
    loaded.SetTerrain(terrain.get());
    loaded.Load(&saved);
    EXPECT_EQ(loaded.GetMesh(), nullptr);  // Load builds nothing
    // Only after BuildGeometry does the loaded decal have a mesh; its first texture coordinate
    // then matches the saved decal's, which depends on rotation and size having come back.
    loaded.BuildGeometry();
    EXPECT_EQ(loaded.GetRotation(), 2);
    EXPECT_EQ(loaded.GetXOffset(), 3);
    EXPECT_EQ(Vertices(loaded.GetMesh())[0].u0, Vertices(decal->GetMesh())[0].u0);

    // With the counter at 12, loading a decal whose saved ID is 40 changes what comes next: the
    // next decal constructed gets 42, not 13.
    zuTerrainDecal::SetLastUniqueID(12);
    TiXmlElement forty("TerrainDecal");
    zuFileIO::WriteIntElement(&forty, "uniqueID", 40);
    zuTerrainDecal old;
    old.Load(&forty);
    EXPECT_EQ(old.GetUniqueID(), 40u);
    zuTerrainDecal next;
    EXPECT_EQ(next.GetUniqueID(), 42u);
}

// Decals given to AddDecal are released from their unique_ptr because the terrain then deletes
// them. RemoveDecal deletes the one it removes, and destroying the terrain deletes the rest, as
// the live decal count shows.
TEST_F(TerrainDecalTest, TerrainOwnsItsDecalList) {
    const int before = zuTerrainDecal::GetDecalCount();
    auto* a = Make(1, 1, 1, 1).release();
    auto* b = Make(2, 2, 1, 1).release();
    auto* c = Make(3, 1, 1, 1).release();
    terrain->AddDecal(a);
    terrain->AddDecal(c);
    terrain->AddDecal(b);
    EXPECT_EQ(terrain->FindDecal(int32_t(b->GetUniqueID())), b);
    // The one between goes; the others keep their order.
    EXPECT_TRUE(terrain->RemoveDecal(c));
    EXPECT_EQ(terrain->GetDecals(), (std::list<zuTerrainDecal*>{a, b}));
    EXPECT_TRUE(terrain->RemoveDecal(a));
    // Three decals were made and two removed and deleted, so only b is alive.
    EXPECT_EQ(zuTerrainDecal::GetDecalCount(), before + 1);
    auto stranger = Make(3, 3, 1, 1);
    // A decal that was never added is not in the list, so removal reports false and the list keeps
    // its one entry.
    EXPECT_FALSE(terrain->RemoveDecal(stranger.get()));
    EXPECT_EQ(terrain->GetDecals().size(), 1u);
    terrain->Render(0);  // draws the decal on the null device
    // Destroying the terrain deletes b; with the stranger made since, the count is again one above
    // where it began.
    terrain.reset();
    EXPECT_EQ(zuTerrainDecal::GetDecalCount(), before + 1);  // only the stranger is left
}

// A Terrain element with heightmap, width, length, height and one nested TerrainDecal child loads
// that decal into the terrain's list under its saved ID, and the decal points back at the terrain
// that loaded it.
TEST_F(TerrainDecalTest, TerrainElementReadsItsDecals) {
    TiXmlElement element("Terrain");
    zuFileIO::AddTextElement(&element, "heightmap", map);
    zuFileIO::WriteFloatElement(&element, "width", 64);
    zuFileIO::WriteFloatElement(&element, "length", 64);
    zuFileIO::WriteFloatElement(&element, "height", 40);
    TiXmlElement* d = zuFileIO::AddElement(&element, "TerrainDecal");
    zuFileIO::WriteIntElement(d, "width", 2);
    zuFileIO::WriteIntElement(d, "length", 2);
    zuFileIO::WriteIntElement(d, "uniqueID", 7);
    zuTerrain loaded;
    loaded.Load(&element);
    ASSERT_EQ(loaded.GetDecals().size(), 1u);
    EXPECT_EQ(loaded.FindDecal(7)->GetTerrain(), &loaded);
}

}  // namespace
