// Loading and saving worlds: fog, old forms, refused ids, round trips and
// damaged files.
#include "world/EntityFactory.h"
#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "framework/TypeInfo.h"
#include "graphics/GraphicsManager.h"
#include "models/ModelManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "terrain/QuadTree.h"
#include "tests/common/TestSupport.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "world/Entity.h"
#include "world/EntityModel.h"
#include "world/World.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>

namespace {

// The init data of the content folder, for the tests that need it.
class WorldFile : public ::testing::Test {
protected:
    // Each test starts from a cleared registry, loaded first with the content folder's init data
    // and then with the test folder's records, so every record id the tests look up is found.
    void SetUp() override {
        ASSERT_NE(zuInitMgr::GetInstance(), nullptr);  // the program's global registry
        zuInitMgr::GetInstance()->Clear();
        zuInitMgr::GetInstance()->LoadFolder(GAME_CONTENT_DIR "/InitData");
        zuInitMgr::GetInstance()->LoadFolder(GAME_SOURCE_DIR "/tests/world/fixtures");
    }
    // Clearing again keeps one test's records out of the global registry the next test sees.
    void TearDown() override { zuInitMgr::GetInstance()->Clear(); }

    // Every file the tests write goes to a path from m_Dir.File.
    TempDir m_Dir;
};

// Saves into a fresh "World" element and returns the printed document, so tests can search the XML
// text; the document owns the root once it is linked.
std::string SaveText(zuWorld& world, bool states) {
    TiXmlDocument document;
    TiXmlElement* root = new TiXmlElement("World");
    document.LinkEndChild(root);
    world.Save(root, states);
    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.CStr();
}

// Parses the text and hands its "World" element to Load; for unparseable text or another root
// element, FirstChildElement gives null and Load receives nullptr.
void LoadText(zuWorld& world, const std::string& text, bool states) {
    TiXmlDocument document;
    document.Parse(text.c_str());
    world.Load(document.FirstChildElement("World"), states);
}

// A default world writes fog off with near 20, far 200, density 0 and its default color, version
// 1.1 and an empty Entities list, and leaves out the terrain, water, sky, sun, state and arena
// sections.
TEST_F(WorldFile, AnEmptyWorldWritesTheDefaultFogAndItsLists) {
    zuWorld world;
    std::string text = SaveText(world, false);
    EXPECT_NE(text.find("<Fog enabled=\"0\" nearClip=\"20\" farClip=\"200\" density=\"0\" color=\"4292999406\" />"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<Version>1.1</Version>"), std::string::npos);
    EXPECT_NE(text.find("<Entities />"), std::string::npos);
    for (const char* absent : {"Terrain", "WaterPlane", "Skybox", "Sun", "EntitiesStates", "arena"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
}

// Version 0.5 takes the lowercase startpoint with x and z children and a quaternion rotation, and
// ignores the newer startPoint in the same file, so 12 and 34 win over 99.
TEST_F(WorldFile, OldVersionsReadTheirOwnStartForms) {
    zuWorld world;
    LoadText(world,
             "<World><Version>0.5</Version><startpoint><x>12</x><z>34</z></startpoint>"
             "<startrotation><quaternion><w>0.5</w><x>0.5</x><y>0.5</y><z>0.5</z></quaternion></startrotation>"
             "<startPoint X=\"99\" Y=\"99\" /></World>",
             false);
    EXPECT_FLOAT_EQ(world.GetStartPoint().x, 12.0f);
    // The file's z value becomes the start point's y.
    EXPECT_FLOAT_EQ(world.GetStartPoint().y, 34.0f);
    EXPECT_EQ(world.GetStartRotation(), D3DXQUATERNION(0.5f, 0.5f, 0.5f, 0.5f));

    // Version 0.9 gives the rotation as a yaw angle; a yaw of pi gives a quaternion with y of 1
    // and w of 0, a half turn about the up axis.
    zuWorld angles;
    LoadText(angles, "<World><Version>0.9</Version><startrotation><yaw>3.1415927</yaw></startrotation></World>",
             false);
    EXPECT_NEAR(angles.GetStartRotation().y, 1.0f, 1e-6);
    EXPECT_NEAR(angles.GetStartRotation().w, 0.0f, 1e-6);
    // Saving writes the current forms.
    std::string text = SaveText(world, false);
    // 12 and 34 go out as the X and Y attributes, and no lowercase startpoint is written.
    EXPECT_NE(text.find("<startPoint X=\"12\" Y=\"34\" />"), std::string::npos) << text;
    EXPECT_EQ(text.find("startpoint"), std::string::npos);
    // ... stamped with the version of those forms, so the file reads back.
    EXPECT_NE(text.find("<Version>1.1</Version>"), std::string::npos) << text;
    zuWorld reloaded;
    LoadText(reloaded, text, false);
    EXPECT_FLOAT_EQ(reloaded.GetStartPoint().x, 12.0f);
    EXPECT_FLOAT_EQ(reloaded.GetStartPoint().y, 34.0f);
    EXPECT_EQ(reloaded.GetStartRotation(), D3DXQUATERNION(0.5f, 0.5f, 0.5f, 0.5f));
}

// When two entities claim entityID 2, the first one read is kept and the second is dropped.
TEST_F(WorldFile, ADuplicateEntityIdIsRefused) {
    zuWorld world;
    LoadText(world,
             "<World><Entities>"
             "<Entity><name>A</name><type>Entity</type><entityID>2</entityID></Entity>"
             "<Entity><name>B</name><type>Entity</type><entityID>2</entityID></Entity>"
             "</Entities></World>",
             false);
    ASSERT_EQ(world.GetEntities().size(), 1u);
    EXPECT_EQ(world.GetEntities()[0]->GetName(), "A");
}

TEST_F(WorldFile, FogIsTakenOnlyWithAllFiveAttributes) {
    zuWorld world;
    // This Fog element has no density, so none of it is taken: fog stays off and the color keeps
    // the value an empty world writes.
    LoadText(world, "<World><Fog enabled=\"1\" nearClip=\"5\" farClip=\"50\" color=\"1\" /></World>", false);
    EXPECT_FALSE(world.IsFogEnabled());
    EXPECT_EQ(world.GetFogColor(), 0xFFE1F8EEu);
    // With all five attributes present, every value is applied.
    LoadText(world, "<World><Fog enabled=\"1\" nearClip=\"5\" farClip=\"50\" density=\"0.25\" color=\"16\" /></World>",
             false);
    EXPECT_TRUE(world.IsFogEnabled());
    EXPECT_FLOAT_EQ(world.GetFogStart(), 5.0f);
    EXPECT_FLOAT_EQ(world.GetFogEnd(), 50.0f);
    EXPECT_FLOAT_EQ(world.GetFogDensity(), 0.25f);
    EXPECT_EQ(world.GetFogColor(), 16u);
}

// Sample.xml holds three entities; after a save and reload with states, the entities are compared
// pairwise in list order, so the reload must keep the file's order.
TEST_F(WorldFile, TheSampleWorldSurvivesSaveAndReloadElementForElement) {
    zuWorld first;
    first.LoadFile(GAME_CONTENT_DIR "/resources/worlds/Sample.xml", false);
    ASSERT_EQ(first.GetEntities().size(), 3u);
    EXPECT_EQ(first.GetName(), "Millbrook Lot");
    EXPECT_TRUE(first.IsFogEnabled());
    // Init data overrides the file: the record's own name wins over its includes.
    zuEntity* gate = first.FindEntityByID(1);
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->GetName(), "Gate Marker");
    EXPECT_EQ(gate->GetInitUniqueID(), "Marker_Gate");

    std::string path = m_Dir.File("saved.xml");
    ASSERT_TRUE(first.SaveFile(path, true));
    zuWorld second;
    second.LoadFile(path, true);
    ASSERT_EQ(second.GetEntities().size(), first.GetEntities().size());
    for (size_t i = 0; i < first.GetEntities().size(); ++i) {
        zuEntity* a = first.GetEntities()[i];
        zuEntity* b = second.GetEntities()[i];
        EXPECT_EQ(a->GetClassName(), b->GetClassName());
        EXPECT_EQ(a->GetName(), b->GetName());
        EXPECT_EQ(a->GetEntityID(), b->GetEntityID());
        EXPECT_EQ(a->GetInitUniqueID(), b->GetInitUniqueID());
        EXPECT_EQ(a->IsVisible(), b->IsVisible());
        EXPECT_EQ(a->IsSelectable(), b->IsSelectable());
    }
    std::string again = m_Dir.File("again.xml");
    ASSERT_TRUE(second.SaveFile(again, true));
    // Saving the reloaded world must give a byte-identical file, so nothing in the saved text may
    // differ between a world and its reload.
    EXPECT_EQ(ReadFileText(path), ReadFileText(again));
}

// An entity with run-time state: a count its update advances and a partner
// saved by entity id and turned back into a pointer once every state is read.
// "calls" notes the order of the loading passes.
class Tally : public zuEntity {
public:
    // The saved type name comes from s_Type, which is what the registrar below maps back to Tally
    // on load.
    const zuTypeInfo* GetTypeInfo() const override { return &s_Type; }
    // Each update the world gives the entity adds one, so ticks counts updates.
    void Update(float) override { ++ticks; }
    void Load(TiXmlElement* element) override {
        zuEntity::Load(element);
        calls += 'L';
    }
    // The partner is written as its entity id, or -1 for none, since a pointer cannot go into a
    // file.
    void SaveState(TiXmlElement* element) override {
        zuEntity::SaveState(element);
        zuFileIO::WriteIntElement(element, "ticks", ticks);
        zuFileIO::WriteIntElement(element, "partner", partner ? partner->GetEntityID() : -1);
    }
    // Only the id is read here, because the partner may come later in the file; the pointer is set
    // in ResolveReferences.
    void LoadState(TiXmlElement* element) override {
        zuFileIO::ReadIntChild("ticks", element, ticks);
        zuFileIO::ReadIntChild("partner", element, partnerID);
        calls += 'S';
    }
    // Runs once every state is read, so FindEntityByID can find entities loaded after this one; an
    // id of -1 leaves no partner.
    void ResolveReferences() override {
        partner = partnerID >= 0 ? GetWorld()->FindEntityByID(partnerID) : nullptr;
        calls += 'R';
    }

    int ticks = 0;
    int partnerID = -1;
    zuEntity* partner = nullptr;
    // One letter per pass: L for Load, S for LoadState, R for ResolveReferences.
    std::string calls;
    static zuTypeInfo s_Type;
};
zuTypeInfo Tally::s_Type("WorldFileTest_Tally", 0, nullptr);
// Without this registration a reloaded file could not produce Tally objects, and ExpectSameWorld
// fails on any entry of another class.
EntityRegistrar<Tally> s_TallyRegistrar(Tally::s_Type);

// Compares two worlds entry by entry in list order, requiring every entry to be a Tally, and
// compares partners by entity id, since the pointers belong to different worlds.
void ExpectSameWorld(zuWorld& a, zuWorld& b) {
    ASSERT_EQ(a.GetEntities().size(), b.GetEntities().size());
    for (size_t i = 0; i < a.GetEntities().size(); ++i) {
        auto* x = dynamic_cast<Tally*>(a.GetEntities()[i]);
        auto* y = dynamic_cast<Tally*>(b.GetEntities()[i]);
        ASSERT_TRUE(x && y) << i;
        EXPECT_EQ(x->GetName(), y->GetName()) << i;
        EXPECT_EQ(x->GetEntityID(), y->GetEntityID()) << i;
        EXPECT_EQ(x->GetInitUniqueID(), y->GetInitUniqueID()) << i;
        EXPECT_EQ(x->IsVisible(), y->IsVisible()) << i;
        EXPECT_EQ(x->ticks, y->ticks) << i;
        EXPECT_EQ(x->partner ? x->partner->GetEntityID() : -1, y->partner ? y->partner->GetEntityID() : -1) << i;
    }
}

TEST_F(WorldFile, ASavedGameKeepsEveryStateThroughReloadAndAgain) {
    zuWorld first;
    Tally* digger = new Tally();
    Tally* marker = new Tally();
    digger->SetName("Digger");
    marker->LoadInitData("Marker_Base");
    // Digger goes in with false as the second argument and marker with true; after the reload the
    // first entity reads back as not visible.
    first.AddEntity(digger, false, true, false);
    first.AddEntity(marker, true, true, false);
    digger->partner = marker;
    // Three updates give each Tally 3 ticks; marker then gets 4 more for 7, so the two counts
    // differ and a swapped state would be caught.
    for (int i = 0; i < 3; ++i) first.Update(0.1f);
    marker->ticks += 4;

    std::string path = m_Dir.File("game.xml");
    ASSERT_TRUE(first.SaveFile(path, true));
    zuWorld second;
    second.LoadFile(path, true);
    ExpectSameWorld(first, second);
    // The file, then the init data over it, then the state, then references.
    auto* reloaded = static_cast<Tally*>(second.GetEntities()[1]);
    EXPECT_EQ(reloaded->calls, "LLSR");
    EXPECT_FALSE(second.GetEntities()[0]->IsVisible());
    // No name is set in code for marker; this one comes from the Marker_Base record applied on
    // load.
    EXPECT_EQ(reloaded->GetName(), "Site Marker");

    std::string again = m_Dir.File("again.xml");
    ASSERT_TRUE(second.SaveFile(again, true));
    EXPECT_EQ(ReadFileText(path), ReadFileText(again));

    // Both go on from the same state alike.
    for (int i = 0; i < 2; ++i) {
        first.Update(0.1f);
        second.Update(0.1f);
    }
    ExpectSameWorld(first, second);

    // Loaded without states, only the descriptions come back.
    zuWorld level;
    // Without states, ticks stays 0 and only Load runs; digger has no init data, hence a single L.
    level.LoadFile(path, false);
    ASSERT_EQ(level.GetEntities().size(), 2u);
    EXPECT_EQ(static_cast<Tally*>(level.GetEntities()[0])->ticks, 0);
    EXPECT_EQ(static_cast<Tally*>(level.GetEntities()[0])->calls, "L");
}

// Loads a world text into its own world from inside the world's update.
class LoadingEntity : public zuEntity {
public:
    std::string text;
    bool iteratingAfterLoad = false;
    // Loads once: the text is cleared after the load, so later updates return at once.
    void Update(float) override {
        if (text.empty()) return;
        LoadText(*GetWorld(), text, false);
        // Records whether the world still reports iterating right after the nested load.
        iteratingAfterLoad = GetWorld()->IsIterating();
        text.clear();
    }
};

// The entity loaded during an update appears only at the next update, and its file id 7 is not
// kept: it gets id 1.
TEST_F(WorldFile, EntitiesLoadedDuringAnUpdateJoinAtTheNextWithNewIds) {
    zuWorld world;
    LoadingEntity* loader = new LoadingEntity();
    world.AddEntity(loader, true, true, false);
    loader->text = "<World><Entities><Entity><name>Late</name><type>Entity</type><entityID>7</entityID>"
                   "</Entity></Entities></World>";
    world.Update(0.1f);
    EXPECT_EQ(world.GetEntities().size(), 1u);
    EXPECT_TRUE(loader->iteratingAfterLoad);  // the rest of the update still defers
    world.Update(0.1f);
    ASSERT_EQ(world.GetEntities().size(), 2u);
    EXPECT_EQ(world.GetEntities()[1]->GetName(), "Late");
    EXPECT_EQ(world.GetEntities()[1]->GetEntityID(), 1);
}

// Made in one frame, they join the lists at the start of the next: a save
// between the two keeps what was added and drops what was deleted.
TEST_F(WorldFile, ASaveBetweenFramesKeepsWhatTheLastUpdateAddedAndDeleted) {
    zuWorld world;
    zuEntity* going = new zuEntity();
    going->SetName("Going");
    world.AddEntity(going, true, true, false);
    zuEntity* made = new zuEntity();
    made->SetName("Made");
    // Made is added with true as the last argument and Going is deleted with true; no update runs
    // before the save.
    world.AddEntity(made, true, true, true);
    world.DeleteEntity(going, true);
    const std::string text = SaveText(world, true);
    EXPECT_NE(text.find("Made"), std::string::npos);
    EXPECT_EQ(text.find("Going"), std::string::npos);
    zuWorld back;
    LoadText(back, text, true);
    ASSERT_EQ(back.GetEntities().size(), 1u);
    EXPECT_EQ(back.GetEntities()[0]->GetName(), "Made");
}

// An entity set not saveable is left out of a save with states, both as a description and as a
// state.
TEST_F(WorldFile, NotSaveableEntitiesAreWrittenNowhere) {
    zuWorld world;
    zuEntity* hidden = new zuEntity();
    hidden->SetName("Dust");
    hidden->SetSaveable(false);
    world.AddEntity(hidden, true, true, false);
    EXPECT_EQ(SaveText(world, true).find("Dust"), std::string::npos);
}

// Each case writes a damaged file, loads it with states and checks that LoadFile returns true only
// when an entity came back, the entity count, and a line the log must hold.
TEST_F(WorldFile, DamagedFilesLoadWhatTheyCan) {
    std::string deep = "<World><Entities>";
    // 40000 unclosed Entity elements, far past the 256-level limit the loader logs; deep must
    // outlive cases, which hold its c_str.
    for (int i = 0; i < 40000; ++i) deep += "<Entity>";
    struct Case {
        const char* name;
        const char* text;
        size_t entities;
        const char* logged;
    } cases[] = {
        {"bad values",
         "<World><Version>abc</Version><Fog enabled=\"yes\" nearClip=\"near\" farClip=\"1e99\" density=\"\" "
         "color=\"-5\" /><Entities><Entity><type>Entity</type><entityID>x</entityID></Entity></Entities></World>",
         1, "Unreadable \"Fog\" value"},
        {"unknown class",
         "<World><Entities><Entity><type>NoSuchThing</type><entityID>0</entityID></Entity>"
         "<Entity><type>Entity</type><entityID>1</entityID></Entity></Entities></World>",
         1, "Unknown entity type 'NoSuchThing'"},
        {"missing init data",
         "<World><Entities><Entity><initUniqueID>Nowhere</initUniqueID><type>Entity</type>"
         "<entityID>0</entityID></Entity></Entities></World>",
         1, "No \"Entity\" init data 'Nowhere'"},
        {"missing include",
         "<World><Entities><Entity><initUniqueID>Lost_Child</initUniqueID><type>Entity</type>"
         "<entityID>0</entityID></Entity></Entities></World>",
         1, "No \"Entity\" init data 'Lost_Parent'"},
        {"cut short", "<World><name>Half</name><Entities><Entity><type>Entity</type><entityID>0</ent", 0,
         "not a readable world file"},
        {"not xml", "\x01\x02garbage\xff", 0, "not a readable world file"},
        {"empty", "", 0, "not a readable world file"},
        {"another document", "<Scenario><name>Quarry</name></Scenario>", 0, "not a readable world file"},
        {"nested 40000 deep", deep.c_str(), 0, "nests elements deeper than 256 levels"},
    };
    // Bad values and unknown types or init data still load the entities that can be read and log
    // the problem, while text with no readable World element loads nothing.
    for (const Case& c : cases) {
        std::string path = m_Dir.File("damaged.xml");
        WriteFileText(path, c.text);
        LogCapture log;
        zuWorld world;
        // A file without a readable world document is a failed load.
        EXPECT_EQ(world.LoadFile(path, true), c.entities > 0) << c.name;
        EXPECT_EQ(world.GetEntities().size(), c.entities) << c.name;
        EXPECT_NE(log.Text().find(c.logged), std::string::npos) << c.name << ": " << log.Text();
    }
    LogCapture log;
    zuWorld world;
    // A file that does not exist fails with nothing loaded and logs that it could not be opened.
    EXPECT_FALSE(world.LoadFile(m_Dir.File("missing.xml"), true));
    EXPECT_TRUE(world.GetEntities().empty());
    EXPECT_NE(log.Text().find("Unable to open world file"), std::string::npos);
    // All five attributes are present, so the Fog element is taken even though nearClip is
    // unreadable; farClip keeps its 50.
    LoadText(world,
             "<World><Fog enabled=\"1\" nearClip=\"near\" farClip=\"50\" density=\"0\" color=\"12\" /></World>",
             false);
    EXPECT_FLOAT_EQ(world.GetFogStart(), 0.0f);  // unreadable reads as zero
    EXPECT_FLOAT_EQ(world.GetFogEnd(), 50.0f);
}

// Arenas: a model named by a "Venue" record, measured through the model
// manager on the null device, with the sample content as the working folder.
class WorldArena : public WorldFile {
protected:
    // A graphics manager on the null device, after a config reset, lets venue models be loaded and
    // measured.
    void SetUp() override {
        WorldFile::SetUp();
        d3d9::ResetConfig();
        graphics = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
    }
    void TearDown() override {
        // Models go back to the model manager before the graphics manager is destroyed, and the
        // config is reset for the next test.
        zuModelManager::GetInstance()->ReleaseAll();
        graphics.reset();
        d3d9::ResetConfig();
        WorldFile::TearDown();
    }

    // Makes the content folder the working directory while the fixture lives, so model paths from
    // venue records are found there.
    ScopedWorkingDir m_Content{GAME_CONTENT_DIR};
    std::unique_ptr<zuGraphicsManager> graphics;
};

// The arena's position is the negated model minimum: for the shed, with minimum -2.2 and -1.8, it
// sits at 2.2, 0, 1.8, and the quadtree root spans 4.4 by 3.6.
TEST_F(WorldArena, AVenueModelBecomesTheArenaWithItsCornerOnTheOrigin) {
    // The shed's footprint is 4.4 by 3.6 (its roof overhangs the footing);
    // the worker figure's is 0.84 by 0.28.
    struct Case {
        const char* venue;
        bool loaded;
        const char* name;
        float minX, minZ, sizeX, sizeZ;
    } cases[] = {
        {"Yard_North", true, "North Yard", -2.2f, -1.8f, 4.4f, 3.6f},  // model file from the include
        {"Yard_Figure", true, "", -0.42f, -0.14f, 0.84f, 0.28f},      // a model description
        {"Yard_Missing", false, "", 0, 0, 0, 0},                      // the model file is not there
        {"Nowhere", false, "", 0, 0, 0, 0},                           // no such venue
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.venue);
        zuWorld world;
        EXPECT_EQ(world.LoadArena(c.venue, false), c.loaded);
        // The measuring model is given back; the arena keeps its own.
        EXPECT_EQ(zuModelManager::GetInstance()->GetModels().size(), c.loaded ? 1u : 0u);
        if (!c.loaded) {
            EXPECT_EQ(world.GetArena(), nullptr);
            EXPECT_TRUE(world.GetArenaID().empty());
            EXPECT_TRUE(world.GetEntities().empty());
            continue;
        }
        auto* arena = dynamic_cast<zuEntityModel*>(world.GetArena());
        ASSERT_NE(arena, nullptr);
        EXPECT_EQ(world.GetArenaID(), c.venue);
        // The arena is the world's only entity, and it is not saveable, so a save keeps it out of
        // the entity list.
        EXPECT_EQ(world.GetEntities(), std::vector<zuEntity*>({arena}));
        EXPECT_FALSE(arena->IsSaveable());
        EXPECT_EQ(arena->GetName(), c.name);
        // The model's minimum corner lies on the origin, and the quadtree
        // covers the model's ground area.
        EXPECT_NEAR(arena->GetPosition().x, -c.minX, 1e-5);
        EXPECT_EQ(arena->GetPosition().y, 0.0f);
        EXPECT_NEAR(arena->GetPosition().z, -c.minZ, 1e-5);
        const zuQuadTreeNode* root = world.GetQuadTree()->GetNode(0);
        ASSERT_NE(root, nullptr);
        EXPECT_NEAR(root->maxX, c.sizeX, 1e-5);
        EXPECT_NEAR(root->maxZ, c.sizeZ, 1e-5);
    }
}

// The arena is written as its venue id and rebuilt from that record on reload, so the reload gets
// the same name and position, and saving it again gives the same text.
TEST_F(WorldArena, TheArenaSurvivesSaveAndReload) {
    zuWorld first;
    LoadText(first,
             "<World><arena>Yard_North</arena><Entities>"
             "<Entity><name>Crate</name><type>Entity</type><entityID>1</entityID></Entity>"
             "</Entities></World>",
             false);
    ASSERT_NE(first.GetArena(), nullptr);
    ASSERT_EQ(first.GetEntities().size(), 2u);
    std::string text = SaveText(first, true);
    EXPECT_NE(text.find("<arena>Yard_North</arena>"), std::string::npos) << text;
    EXPECT_EQ(text.find("North Yard"), std::string::npos) << "the arena is not an entity of the file";

    zuWorld second;
    LoadText(second, text, true);
    auto* a = static_cast<zuEntityModel*>(first.GetArena());
    auto* b = dynamic_cast<zuEntityModel*>(second.GetArena());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(second.GetArenaID(), "Yard_North");
    EXPECT_EQ(b->GetName(), a->GetName());
    EXPECT_EQ(b->GetPosition(), a->GetPosition());
    ASSERT_EQ(second.GetEntities().size(), 2u);
    // The file's own entity keeps id 1 beside the rebuilt arena.
    EXPECT_EQ(second.FindEntityByID(1)->GetName(), "Crate");
    EXPECT_EQ(SaveText(second, true), text);
}

}  // namespace
