// Dynamic decals: cells fading in quad by quad, joining the mesh, the quick
// fade-out, and the shown cells kept in a saved description.
#include "DecalTestSupport.h"

#include "framework/FileIO.h"
#include "terrain/DynamicDecal.h"

#include <tinyxml.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

class DynamicDecalTest : public DecalFixture {
protected:
    // A decal w x l cells with its corner at cell (2, 2) of the fixture's terrain. Cell n is row n
    // / w, column n % w, so cells run from 0 to w * l - 1.
    std::unique_ptr<DynamicDecal> Make(int w = 4, int l = 3) {
        return std::make_unique<DynamicDecal>(terrain.get(), "", 2, 2, w, l, 1.0f, 1.0f, true, nullptr, 0, 0, 0, 1.0f,
                                              1.0f, false, false, 0.0f, 0.0f);
    }
    // Two triangles per quad drawn from subset 0.
    int Triangles(zuMesh* mesh) { return mesh->GetSubset(0)->m_NumTriangles; }
};

TEST_F(DynamicDecalTest, StartsHiddenAndFadesAQuadInBeforeItJoins) {
    auto decal = Make();
    ASSERT_NE(decal->GetMesh(), nullptr);
    EXPECT_TRUE(decal->AreQuadsHidden());
    EXPECT_EQ(Triangles(decal->GetMesh()), 0);
    // The first added quad shows the decal and sets the last alpha to full, 255.
    decal->AddQuad(5);
    EXPECT_FALSE(decal->AreQuadsHidden());
    EXPECT_EQ(decal->GetLastAlpha(), 255);
    decal->AddQuad(5);  // already fading
    EXPECT_EQ(decal->GetFadeCount(), 1);
    EXPECT_EQ(Triangles(decal->GetFadeMesh()), 2);
    // The quad's corners are cell 5's: row 1, column 1 from the corner (2, 2).
    const auto fade = Vertices(decal->GetFadeMesh());
    // Cell 5 with w = 4 is row 1, column 1, so its first vertex is cell (3, 3), world 6. Its far
    // corner is world 8.
    EXPECT_FLOAT_EQ(fade[0].x, 6.0f);
    EXPECT_FLOAT_EQ(fade[0].z, 6.0f);
    EXPECT_FLOAT_EQ(fade[3].x, 8.0f);
    EXPECT_FLOAT_EQ(fade[3].z, 8.0f);
    // A fading quad starts fully transparent.
    EXPECT_EQ(fade[0].diffuse, 0x00FFFFFFu);

    // Each half second adds 127. At 254 the quad is still fading and not yet counted as shown.
    decal->Update(0.5f);
    EXPECT_EQ(decal->GetFadeAlpha(0), 127);
    decal->Update(0.5f);
    EXPECT_EQ(decal->GetFadeAlpha(0), 254);
    EXPECT_FALSE(decal->IsCellShown(5));
    // The third step passes 255, so the quad leaves the fade mesh and joins the main mesh as two
    // triangles.
    decal->Update(0.5f);
    EXPECT_EQ(decal->GetFadeCount(), 0);
    EXPECT_EQ(Triangles(decal->GetFadeMesh()), 0);
    EXPECT_TRUE(decal->IsCellShown(5));
    EXPECT_EQ(decal->GetShownCount(), 1);
    EXPECT_EQ(Triangles(decal->GetMesh()), 2);
    decal->AddQuad(5);  // shown: nothing
    EXPECT_EQ(decal->GetFadeCount(), 0);
    // 4 x 3 gives cells 0..11, so 12 and -1 are ignored.
    decal->AddQuad(12);  // outside 0..11
    decal->AddQuad(-1);
    EXPECT_EQ(decal->GetFadeCount(), 0);
}

TEST_F(DynamicDecalTest, ShownCellsComeFirstInTheIndexList) {
    auto decal = Make();
    decal->ShowQuad(7);
    decal->ShowQuad(2);
    decal->ShowQuad(7);
    EXPECT_EQ(decal->GetShownCount(), 2);
    zuMeshSubset* s = decal->GetMesh()->GetSubset(0);
    auto* indices = static_cast<uint16_t*>(graphics->LockIndices(s->m_IndexHandle));
    // Cell 7 (row 1, column 3): a = 1 * 5 + 3; cell 2: a = 2.
    EXPECT_EQ(indices[0], 8);
    EXPECT_EQ(indices[6], 2);
    graphics->UnlockIndices(s->m_IndexHandle);
    // Hiding all cells empties the drawn list and clears each shown flag.
    decal->HideAll();
    EXPECT_EQ(Triangles(decal->GetMesh()), 0);
    EXPECT_FALSE(decal->IsCellShown(7));
}

TEST_F(DynamicDecalTest, EleventhFadingQuadGrowsTheFadeMeshAndKeepsTheOthers) {
    auto decal = Make(5, 5);
    for (int cell = 0; cell < 9; ++cell) decal->AddQuad(cell);
    // The fade mesh starts with room for 10 quads and grows to 20 when the eleventh quad is added.
    EXPECT_EQ(decal->GetFadeCapacity(), 10);
    // 0.2 seconds brings the first nine quads to alpha 51. Quads added afterwards start at 0.
    decal->Update(0.2f);
    decal->AddQuad(9);
    decal->AddQuad(10);
    EXPECT_EQ(decal->GetFadeCapacity(), 20);
    EXPECT_EQ(decal->GetFadeCount(), 11);
    EXPECT_EQ(Triangles(decal->GetFadeMesh()), 22);
    EXPECT_EQ(decal->GetFadeAlpha(8), 51);
    EXPECT_EQ(decal->GetFadeAlpha(10), 0);
    // Fading quad 8 is cell 8 of a 5-wide decal: row 1, column 3. That gives x = 2 * 2 + 3 * 2 =
    // 10.
    EXPECT_FLOAT_EQ(Vertices(decal->GetFadeMesh())[8 * 4].x, 4.0f + 3 * 2.0f);
    // Two seconds step by 254: the quads at 51 arrive, the new ones stop at 254.
    decal->Update(2.0f);
    EXPECT_EQ(decal->GetShownCount(), 9);
    EXPECT_EQ(decal->GetFadeCount(), 2);
}

TEST_F(DynamicDecalTest, QuickFadeEndsHidingEveryCell) {
    auto decal = Make();
    decal->ShowQuad(1);
    // After one of the quick fade's seconds the alpha is at half, 127. Once the fade ends, every
    // cell is hidden and none is counted as shown.
    decal->StartQuickFade(1.0f);
    decal->Update(1.0f);
    EXPECT_EQ(decal->GetLastAlpha(), 127);
    decal->Update(1.5f);
    EXPECT_TRUE(decal->AreQuadsHidden());
    EXPECT_EQ(decal->GetShownCount(), 0);
}

TEST_F(DynamicDecalTest, SaveStoresFadingCellsAsShownAndLoadShowsThem) {
    auto decal = Make();
    for (int cell : {3, 0, 8}) decal->ShowQuad(cell);
    decal->AddQuad(11);
    decal->AddQuad(4);
    TiXmlElement saved("LinkedMarker");
    decal->Save(&saved);
    int total = 0;
    zuFileIO::ReadIntChild("iTotal", &saved, total);
    // Total 5 = three shown cells plus two fading ones.
    EXPECT_EQ(total, 5);
    std::string quads;
    for (TiXmlElement* e = saved.FirstChildElement("iQuad"); e; e = e->NextSiblingElement("iQuad"))
        quads += std::string(e->GetText()) + " ";
    // Shown cells come out in ascending cell order, fading ones after them in the order they were
    // added.
    EXPECT_EQ(quads, "0 3 8 11 4 ");

    auto loaded = Make();
    loaded->Load(&saved);
    EXPECT_EQ(loaded->GetShownCount(), 5);
    // Loading turns every listed cell into a shown one at full alpha, with nothing left fading.
    EXPECT_EQ(loaded->GetFadeCount(), 0);
    EXPECT_EQ(loaded->GetLastAlpha(), 255);
    EXPECT_EQ(Triangles(loaded->GetMesh()), 10);

    // "quadsHidden" hides what the "iQuad" entries showed.
    saved.RemoveChild(saved.FirstChildElement("quadsHidden"));
    zuFileIO::WriteBoolElement(&saved, "quadsHidden", true);
    loaded->Load(&saved);
    EXPECT_TRUE(loaded->AreQuadsHidden());
    EXPECT_EQ(Triangles(loaded->GetMesh()), 0);
}

// A loaded state shows every cell as ShowQuad would one by one, but sends the
// drawn indices to the device once, however many cells it shows.
TEST_F(DynamicDecalTest, LoadShowsManyCellsAsOneByOneWithOneIndexUpload) {
    // 784 cells, shuffled with a fixed seed so the run repeats. 50 cells are left out and one cell
    // is listed twice.
    const int side = 28, count = side * side;
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) order[size_t(i)] = i;
    std::mt19937 random(7);
    std::shuffle(order.begin(), order.end(), random);
    order.resize(size_t(count - 50));   // some stay hidden
    order.push_back(order[3]);           // one is named twice

    auto byHand = Make(side, side);
    for (int cell : order) byHand->ShowQuad(cell);
    TiXmlElement state("LinkedMarker");
    zuFileIO::WriteIntElement(&state, "iTotal", int(order.size()));
    for (int cell : order) zuFileIO::WriteIntElement(&state, "iQuad", cell);
    zuFileIO::WriteIntElement(&state, "lastAlpha", 255);

    auto loaded = Make(side, side);
    const int uploads = loaded->GetIndexUploadCount();
    loaded->Load(&state);
    // The whole load sends the index list to the device once.
    EXPECT_EQ(loaded->GetIndexUploadCount() - uploads, 1);
    ASSERT_EQ(loaded->GetShownCount(), count - 50);
    EXPECT_EQ(Triangles(loaded->GetMesh()), 2 * (count - 50));
    for (int cell = 0; cell < count; ++cell) EXPECT_EQ(loaded->IsCellShown(cell), byHand->IsCellShown(cell)) << cell;
    auto indices = [this](DynamicDecal& d) {
        zuMeshSubset* s = d.GetMesh()->GetSubset(0);
        auto* device = static_cast<const uint16_t*>(graphics->LockIndices(s->m_IndexHandle));
        std::vector<uint16_t> out(device, device + size_t(d.GetShownCount()) * 6);
        graphics->UnlockIndices(s->m_IndexHandle);
        return out;
    };
    // Only the first GetShownCount() * 6 indices are drawn, so only those are compared.
    EXPECT_EQ(indices(*loaded), indices(*byHand));
    // Cells shown one by one afterwards continue from where the load left off.
    for (int cell = 0; cell < count; ++cell) loaded->ShowQuad(cell), byHand->ShowQuad(cell);
    EXPECT_EQ(loaded->GetShownCount(), count);
    EXPECT_EQ(indices(*loaded), indices(*byHand));
}

// A damaged saved size leaves a decal without a mesh and sizes nothing by it.
TEST_F(DynamicDecalTest, ASavedSizeOffTheGridLoadsNoMeshAndNoCells) {
    TiXmlElement element("LinkedMarker");
    // A size of 40100 lies off the grid; the load then leaves no mesh, and later AddQuad calls do
    // nothing.
    for (const char* name : {"width", "length"}) zuFileIO::WriteIntElement(&element, name, 40100);
    zuFileIO::WriteIntElement(&element, "iTotal", 2);
    for (int cell : {0, 5}) zuFileIO::WriteIntElement(&element, "iQuad", cell);
    auto decal = Make();
    decal->Load(&element);
    EXPECT_EQ(decal->GetMesh(), nullptr);
    EXPECT_EQ(decal->GetShownCount(), 0);
    EXPECT_FALSE(decal->IsCellShown(0));
    decal->AddQuad(5);
    EXPECT_EQ(decal->GetFadeCount(), 0);
}

TEST_F(DynamicDecalTest, LoadIgnoresCellsOutsideTheDecalAndMissingEntries) {
    TiXmlElement element("LinkedMarker");
    // A 2 x 2 decal has cells 0..3, so 4, -3 and 99999 are dropped and 1 counts once. The total
    // claims a million entries but only five exist, and the missing ones are skipped.
    for (const char* name : {"width", "length"}) zuFileIO::WriteIntElement(&element, name, 2);
    zuFileIO::WriteIntElement(&element, "xOffset", 1);
    zuFileIO::WriteIntElement(&element, "iTotal", 1000000);
    for (int cell : {4, -3, 1, 99999, 1}) zuFileIO::WriteIntElement(&element, "iQuad", cell);
    auto decal = Make();
    decal->Load(&element);
    EXPECT_EQ(decal->GetShownCount(), 1);
    EXPECT_TRUE(decal->IsCellShown(1));
}

}  // namespace
