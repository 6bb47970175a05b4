// Job-site markers and roads in a world: completion grids, terrain types and
// their path values, fading, and both kept through a save and reload.
#include "DecalTestSupport.h"

#include "framework/FileIO.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/DynamicDecal.h"
#include "terrain/Road.h"
#include "terrain/TerrainMarker.h"
#include "world/AStarPathManager.h"
#include "world/World.h"

#include <tinyxml.h>

#include <algorithm>

namespace {

class MarkerRoadTest : public DecalFixture {
protected:
    // Terrain types live in static marker state, so the real list is loaded for every test.
    void SetUp() override {
        DecalFixture::SetUp();
        ASSERT_TRUE(TerrainMarker::LoadTerrainTypes(GAME_CONTENT_DIR "/InitData/TerrainTypes.xml"));
        manager = zuDraggableDecalManager::GetInstance();
        manager->Clear();
        // The larger terrain is written fresh for each test before the world is made from it.
        WriteGreyTga(bigMap, 65, 65, DecalSlope);
        world = MakeWorld();
        manager->SetWorld(world.get());
    }
    void TearDown() override {
        world.reset();
        manager->Clear();
        DecalFixture::TearDown();
    }
    std::unique_ptr<zuWorld> MakeWorld() {
        auto w = std::make_unique<zuWorld>();
        w->CreateTerrain(bigMap, 128, 40, 128, true);
        w->GetPathManager()->Initialize(0);
        return w;
    }
    template <class T>
    T* Add(int x1, int z1, int x2, int z2) {
        T* decal = new T;
        EXPECT_TRUE(world->AddEntity(decal, true, true, false));
        decal->SetCorners(x1, z1, x2, z2);
        return decal;
    }
    // Takes the world as an argument so a reloaded world's grid can be read too.
    unsigned char PathValue(zuWorld& w, float x, float z) {
        zuAStarPathManager* grid = w.GetPathManager();
        return grid->GetLayerValue(grid->CellAt(x, z), 0);
    }
    // Whether the entity is still in the world's list; the fade test uses it to see the marker
    // removed.
    bool InWorld(zuEntity* entity) {
        const auto& list = world->GetEntities();
        return std::find(list.begin(), list.end(), entity) != list.end();
    }

    std::string bigMap = dir.File("big.tga");
    zuDraggableDecalManager* manager = nullptr;
    std::unique_ptr<zuWorld> world;
};

TEST_F(MarkerRoadTest, CompletionGridTicksCellsOff) {
    // 4 x 3 cells gives 12. Bit (z - 20) * 4 + (x - 10) stands for a cell, so (13, 22) is bit 11,
    // and a done cell's bit reads false.
    TerrainMarker* marker = Add<TerrainMarker>(10, 20, 14, 23);
    ASSERT_EQ(marker->GetCellCount(), 12);
    EXPECT_TRUE(marker->IsUntouched());
    marker->SetCellDone(13, 22);
    EXPECT_FALSE(marker->GetCompletion().Test(11));
    EXPECT_TRUE(marker->GetCompletion().Test(10));
    EXPECT_TRUE(marker->IsCellDone(13, 22));
    // A cell outside the marker is never pending, so it reads as done.
    marker->SetCellDone(14, 21);  // outside: ignored, and answers done
    EXPECT_TRUE(marker->IsCellDone(14, 21));
    EXPECT_FALSE(marker->IsCellPending(14, 21));
    // A box reaching left of the marker starts at its first column: cells 10 and 11 of row 20.
    D3DXVECTOR3 box[2] = {{24.5f, 0, 42.5f}, {10.0f, 0, 40.0f}};
    marker->SetAreaDone(box);
    EXPECT_FLOAT_EQ(box[0].x, 10.0f);  // put in order in place
    EXPECT_TRUE(marker->IsCellDone(10, 20));
    EXPECT_TRUE(marker->IsCellDone(11, 20));
    EXPECT_FALSE(marker->IsCellDone(12, 20));
    // Three of twelve cells are done: the two from the box and (13, 22).
    EXPECT_FLOAT_EQ(marker->GetDoneFraction(), 0.25f);
    EXPECT_FLOAT_EQ(marker->GetPendingFraction(), 0.75f);
    EXPECT_FALSE(marker->IsUntouched());
    EXPECT_FALSE(marker->IsComplete());
    // Reshaping starts over.
    marker->SetCorners(10, 20, 12, 22);
    EXPECT_EQ(marker->GetCellCount(), 4);
    EXPECT_TRUE(marker->IsUntouched());
    for (int z = 20; z < 22; ++z)
        for (int x = 10; x < 12; ++x) marker->SetCellDone(x, z);
    EXPECT_TRUE(marker->IsComplete());
    EXPECT_FLOAT_EQ(marker->GetPendingFraction(), 0.0f);

    // A marker with no cells counts as both untouched and complete.
    TerrainMarker empty;
    EXPECT_TRUE(empty.IsUntouched());
    EXPECT_TRUE(empty.IsComplete());
    EXPECT_FLOAT_EQ(empty.GetDoneFraction(), 0.0f);
}

TEST_F(MarkerRoadTest, TerrainTypesGiveCodesNamesAndPathValues) {
    TerrainMarker* marker = Add<TerrainMarker>(4, 4, 8, 8);
    EXPECT_EQ(marker->GetTerrainTypeName(3), "SMOOTH");
    EXPECT_EQ(marker->GetTerrainTypeName(2), "UNKNOWN");
    EXPECT_EQ(marker->GetTerrainTypeName(99), "UNKNOWN");
    marker->SetTerrainType("paved");
    EXPECT_EQ(marker->GetTerrainType(), TERRAIN_TYPE_PAVED);
    EXPECT_EQ(marker->GetHandleTexture(), "worlds/decals/handle_gray.bmp");
    // In use, paved ground gives DEAR. Out of use it gives CHEAP.
    marker->SetInUse(true);
    EXPECT_EQ(PathValue(*world, 12, 12), PATH_VALUE_DEAR);
    EXPECT_TRUE(marker->IsCommited());
    marker->SetInUse(false);
    EXPECT_EQ(PathValue(*world, 12, 12), PATH_VALUE_CHEAP);
    // Excavated blocks its cells and rings them with the larger blocked value once the blocking is
    // written again.
    marker->SetTerrainType("Excavated");
    marker->UpdateMarkerBlocking();
    EXPECT_EQ(PathValue(*world, 12, 12), PATH_VALUE_BLOCKED);
    EXPECT_EQ(PathValue(*world, 4, 12), PATH_VALUE_BLOCKED_BIG);
    marker->SetTerrainType("Sandcastle");  // accepted: code 0, path value 1, texture kept
    EXPECT_EQ(marker->GetTerrainType(), TERRAIN_TYPE_NONE);
    EXPECT_EQ(marker->GetPathValue(), PATH_VALUE_OPEN);
    EXPECT_EQ(marker->GetHandleTexture(), "worlds/decals/handle_gray.bmp");
}

// Without a readable type list a marker still knows the game's own types;
// a list nested too deep is refused before it is parsed.
TEST_F(MarkerRoadTest, MissingOrDamagedTypeListsLeaveTheGamesOwnCodes) {
    std::string deep;
    // 40,000 nested elements, refused before parsing.
    for (int i = 0; i < 40000; ++i) deep += "<data>";
    WriteFileText(dir.File("deep.xml"), "<root><initData>" + deep + "</initData></root>");
    WriteFileText(dir.File("empty.xml"), "<root/>");
    WriteFileText(dir.File("extra.xml"),
                  "<root><initData><data><name>Swamp</name><code>21</code></data></initData></root>");
    const struct {
        const char* name;
        std::string path;
        bool read;
    } cases[] = {
        {"one more type", dir.File("extra.xml"), true},
        {"missing", dir.File("none.xml"), false},
        {"one more type again", dir.File("extra.xml"), true},
        {"40,000 deep", dir.File("deep.xml"), false},
        {"no entries", dir.File("empty.xml"), false},
    };
    // The built-in codes must hold after every load, whether it succeeds or fails. The lookups
    // ignore case, as "dump", "FOREST" and "swamp" show.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TerrainMarker::LoadTerrainTypes(c.path), c.read);
        const struct {
            const char* name;
            int code;
        } types[] = {{"Rough", 1},  {"dump", 2},       {"Smooth", 3},       {"FOREST", 4},          {"Grade", 5},
                     {"Graded", 6}, {"Paved", 7},      {"Blocked", 8},      {"Landscaped", 9},      {"Excavated", 10},
                     {"Pipelaid", 11}, {"DirtDumpPile", 12}, {"DirtPickupPile", 13}, {"PipeFinished", 14},
                     {"Sandcastle", 0}};
        for (const auto& t : types) EXPECT_EQ(TerrainMarker::LookUpTerrainType(t.name), t.code) << t.name;
        // Swamp is known only right after a successful load of the extra list. A failed load that
        // follows drops it again.
        EXPECT_EQ(TerrainMarker::LookUpTerrainType("swamp"), c.read ? 21 : 0);
    }
    // Restores the real list, since the type table is static and later tests depend on it.
    ASSERT_TRUE(TerrainMarker::LoadTerrainTypes(GAME_CONTENT_DIR "/InitData/TerrainTypes.xml"));
}

TEST_F(MarkerRoadTest, AFadeOfTenSecondsRemovesTheMarker) {
    TerrainMarker* marker = Add<TerrainMarker>(4, 4, 8, 8);
    manager->SetSelected(marker);
    marker->StartFade(10.0f);
    // Half of the 10 seconds leaves the pieces at alpha 127 and the marker still in the world.
    marker->Update(5.0f);
    EXPECT_EQ(marker->GetSubDecal(3, 3)->GetLastAlpha(), 127);
    EXPECT_TRUE(InWorld(marker));
    // When the fade ends the marker leaves the world, its registration and the selection.
    marker->Update(5.0f);
    EXPECT_FALSE(InWorld(marker));
    EXPECT_EQ(manager->CountRegistrations(DECAL_GROUP_MARKER), 0);
    EXPECT_EQ(manager->GetSelected(), nullptr);
}

TEST_F(MarkerRoadTest, RoadKeepsItsWidthAndWritesCheapGround) {
    Road* road = Add<Road>(10, 10, 14, 30);
    EXPECT_EQ(road->GetWidthCells(), 4);
    // The road keeps its 4-cell width, so the end x becomes 14 and not 12.
    road->SetCorners(10, 10, 12, 40);
    EXPECT_EQ(road->GetRotation(), 0);
    EXPECT_EQ(road->GetEndCornerX(), 14);
    EXPECT_EQ(road->GetEndCornerZ(), 40);
    // World (22, 60) and (22, 79) are cells (11, 30) and (11, 39), both on the road. (22, 84) is
    // cell 42, just past its end, and stays open because a road writes no ring.
    EXPECT_EQ(PathValue(*world, 22, 60), PATH_VALUE_CHEAP);
    EXPECT_EQ(PathValue(*world, 22, 79), PATH_VALUE_CHEAP);
    EXPECT_EQ(PathValue(*world, 22, 84), PATH_VALUE_OPEN);  // not on the ring
    EXPECT_EQ(manager->CountRegistrations(DECAL_GROUP_ROAD), 1);
    // A road laid out along x turns and keeps 4 cells along z.
    Road* cross = new Road;
    ASSERT_TRUE(world->AddEntity(cross, true, true, false));
    // Laid out first with no width limit, then dragged along x with the limit on. The road turns
    // by 90 degrees and keeps 4 cells along z.
    cross->SetLimitToTextureWidth(false);
    cross->SetCorners(30, 50, 40, 54);
    cross->SetLimitToTextureWidth(true);
    cross->SetCorners(30, 50, 56, 51);
    EXPECT_EQ(cross->GetRotation(), 90);
    EXPECT_EQ(cross->GetLengthCells(), 4);
    // Deleting the first road clears its cells; the crossing road is still registered.
    world->DeleteEntity(road, false);
    EXPECT_EQ(PathValue(*world, 22, 60), PATH_VALUE_OPEN);
    EXPECT_EQ(manager->CountRegistrations(DECAL_GROUP_ROAD), 1);
}

TEST_F(MarkerRoadTest, MarkerAndRoadSurviveASaveAndReload) {
    TerrainMarker* marker = Add<TerrainMarker>(10, 20, 14, 23);
    marker->SetTerrainType("Smooth");
    marker->SetInUse(true);
    marker->SetCellDone(11, 20);
    marker->SetCellDone(13, 22);
    marker->StartLeft = 1;
    const unsigned int white = 0xFFFFFFFFu;
    // A 4 x 3 linked decal on the marker's own cells; shown cells 1 and 11 must come back after
    // reload.
    marker->linkedDecal = new DynamicDecal(world->GetTerrain(), "", 10, 20, 4, 3, 1.0f / 24, 1.0f / 24, true, &white,
                                           0, 0, 0, 1.0f, 1.0f, false, false, 0.0f, 0.0f);
    world->GetTerrain()->AddDecal(marker->linkedDecal);
    marker->linkedDecal->ShowQuad(1);
    marker->linkedDecal->ShowQuad(11);
    Road* road = Add<Road>(20, 10, 24, 30);

    TiXmlElement saved("World");
    world->Save(&saved, true);
    auto reloaded = std::make_unique<zuWorld>();
    // The manager is pointed at the new world, and its grid is set up, before Load, so reloaded
    // decals register and write path values there.
    manager->SetWorld(reloaded.get());
    reloaded->GetPathManager()->Initialize(0);
    reloaded->Load(&saved, true);
    reloaded->InitializeEntities();

    std::vector<zuEntity*> markers, roads;
    reloaded->FindEntitiesByClassName("TerrainMarker", markers);
    reloaded->FindEntitiesByClassName("Road", roads);
    ASSERT_EQ(markers.size(), 1u);
    ASSERT_EQ(roads.size(), 1u);
    auto* m = static_cast<TerrainMarker*>(markers[0]);
    EXPECT_EQ(m->GetStartCornerX(), 10);
    EXPECT_EQ(m->GetEndCornerZ(), 23);
    EXPECT_EQ(m->GetTerrainType(), TERRAIN_TYPE_SMOOTH);
    EXPECT_TRUE(m->IsInUse());
    EXPECT_EQ(m->StartLeft, 1);
    EXPECT_TRUE(m->IsCellDone(11, 20));
    EXPECT_TRUE(m->IsCellDone(13, 22));
    EXPECT_FALSE(m->IsCellDone(12, 20));
    ASSERT_NE(m->linkedDecal, nullptr);
    EXPECT_EQ(m->linkedDecal->GetShownCount(), 2);
    EXPECT_TRUE(m->linkedDecal->IsCellShown(11));
    // The linked decal is found on the reloaded terrain by its unique ID.
    EXPECT_NE(reloaded->GetTerrain()->FindDecal(int32_t(m->linkedDecal->GetUniqueID())), nullptr);
    auto* r = static_cast<Road*>(roads[0]);
    EXPECT_EQ(r->GetStartCornerX(), road->GetStartCornerX());
    EXPECT_EQ(r->GetEndCornerZ(), road->GetEndCornerZ());
    EXPECT_NE(r->GetSubDecal(3, 3), nullptr);
    // World (44, 40) is cell (22, 20), inside the road's 20..24 by 10..30. World (24, 44) is cell
    // (12, 22), inside the in-use smooth marker.
    EXPECT_EQ(PathValue(*reloaded, 44, 40), PATH_VALUE_CHEAP);
    EXPECT_EQ(PathValue(*reloaded, 24, 44), PATH_VALUE_CHEAP);  // the smooth marker
    // The reloaded world is destroyed and the manager pointed back, so TearDown works on the world
    // that is still alive.
    reloaded.reset();
    manager->SetWorld(world.get());
}

}  // namespace

namespace {

TEST_F(MarkerRoadTest, SampleSiteHasARoadAndAMarkerOnItsGround) {
    // The sample site is loaded from the game content directory, with "resources" added as a
    // search path for its files; the path is taken off again at the end.
    ScopedWorkingDir cwd(GAME_CONTENT_DIR);
    zuFileIO* files = zuFileIO::GetInstance();
    ASSERT_NE(files, nullptr);
    files->AddSearchPath("resources");
    auto site = std::make_unique<zuWorld>();
    manager->SetWorld(site.get());
    site->GetPathManager()->Initialize(0);
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile("resources/worlds/samplesite.xml"));
    site->Load(document.RootElement(), false);
    site->InitializeEntities();
    std::vector<zuEntity*> roads, markers;
    site->FindEntitiesByClassName("Road", roads);
    site->FindEntitiesByClassName("TerrainMarker", markers);
    // Two numbered pieces with a gap a paved marker can close.
    ASSERT_EQ(roads.size(), 2u);
    EXPECT_EQ(roads[0]->GetName(), "Site Road 1");
    EXPECT_EQ(roads[1]->GetName(), "Site Road 2");
    // The yard to grade (and then pave) between the road pieces, the pad to
    // grade and the graded pad a shed may stand on.
    ASSERT_EQ(markers.size(), 3u);
    auto* road = static_cast<Road*>(roads[0]);
    auto* yard = static_cast<TerrainMarker*>(markers[0]);
    auto* marker = static_cast<TerrainMarker*>(markers[1]);
    auto* graded = static_cast<TerrainMarker*>(markers[2]);
    EXPECT_EQ(yard->GetName(), "Depot Yard");
    EXPECT_EQ(yard->GetTerrainType(), TERRAIN_TYPE_GRADE);
    EXPECT_EQ(yard->GetCellCount(), 128);
    EXPECT_EQ(road->GetWidthCells(), 4);
    EXPECT_NE(road->GetSubDecal(3, 3), nullptr);
    EXPECT_EQ(marker->GetTerrainType(), TERRAIN_TYPE_GRADE);
    EXPECT_EQ(marker->GetCellCount(), 256);
    EXPECT_EQ(graded->GetName(), "Shed Pad");
    EXPECT_EQ(graded->GetCellCount(), 64);
    // A cheap cell under the site's ground.
    EXPECT_EQ(PathValue(*site, 324, 140), PATH_VALUE_CHEAP);
    // The site is destroyed and the manager pointed back at the fixture's world before TearDown.
    site.reset();
    files->RemoveSearchPath("resources");
    manager->SetWorld(world.get());
}

}  // namespace
