// Loading and saving worlds: fog, old forms, refused ids, round trips and
// damaged files.
#include "framework/InitMgr.h"
#include "tests/common/TestSupport.h"
#include "world/Entity.h"
#include "world/World.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>

namespace {

// The init data of the content folder, for the tests that need it.
class WorldFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(zuInitMgr::GetInstance(), nullptr);  // the program's global registry
        zuInitMgr::GetInstance()->Clear();
        zuInitMgr::GetInstance()->LoadFolder(GAME_CONTENT_DIR "/InitData");
    }
    void TearDown() override { zuInitMgr::GetInstance()->Clear(); }

    TempDir m_Dir;
};

std::string SaveText(zuWorld& world, bool states) {
    TiXmlDocument document;
    TiXmlElement* root = new TiXmlElement("World");
    document.LinkEndChild(root);
    world.Save(root, states);
    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.CStr();
}

void LoadText(zuWorld& world, const std::string& text, bool states) {
    TiXmlDocument document;
    document.Parse(text.c_str());
    world.Load(document.FirstChildElement("World"), states);
}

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

TEST_F(WorldFile, OldVersionsReadTheirOwnStartForms) {
    zuWorld world;
    LoadText(world,
             "<World><Version>0.5</Version><startpoint><x>12</x><z>34</z></startpoint>"
             "<startrotation><quaternion><w>0.5</w><x>0.5</x><y>0.5</y><z>0.5</z></quaternion></startrotation>"
             "<startPoint X=\"99\" Y=\"99\" /></World>",
             false);
    EXPECT_FLOAT_EQ(world.GetStartPoint().x, 12.0f);
    EXPECT_FLOAT_EQ(world.GetStartPoint().y, 34.0f);
    EXPECT_EQ(world.GetStartRotation(), D3DXQUATERNION(0.5f, 0.5f, 0.5f, 0.5f));

    zuWorld angles;
    LoadText(angles, "<World><Version>0.9</Version><startrotation><yaw>3.1415927</yaw></startrotation></World>",
             false);
    EXPECT_NEAR(angles.GetStartRotation().y, 1.0f, 1e-6);
    EXPECT_NEAR(angles.GetStartRotation().w, 0.0f, 1e-6);
    // Saving writes the current forms.
    std::string text = SaveText(world, false);
    EXPECT_NE(text.find("<startPoint X=\"12\" Y=\"34\" />"), std::string::npos) << text;
    EXPECT_EQ(text.find("startpoint"), std::string::npos);
}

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
    LoadText(world, "<World><Fog enabled=\"1\" nearClip=\"5\" farClip=\"50\" color=\"1\" /></World>", false);
    EXPECT_FALSE(world.IsFogEnabled());
    EXPECT_EQ(world.GetFogColor(), 0xFFE1F8EEu);
    LoadText(world, "<World><Fog enabled=\"1\" nearClip=\"5\" farClip=\"50\" density=\"0.25\" color=\"16\" /></World>",
             false);
    EXPECT_TRUE(world.IsFogEnabled());
    EXPECT_FLOAT_EQ(world.GetFogStart(), 5.0f);
    EXPECT_FLOAT_EQ(world.GetFogEnd(), 50.0f);
    EXPECT_FLOAT_EQ(world.GetFogDensity(), 0.25f);
    EXPECT_EQ(world.GetFogColor(), 16u);
}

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
    EXPECT_EQ(ReadFileText(path), ReadFileText(again));
}

TEST_F(WorldFile, NotSaveableEntitiesAreWrittenNowhere) {
    zuWorld world;
    zuEntity* hidden = new zuEntity();
    hidden->SetName("Dust");
    hidden->SetSaveable(false);
    world.AddEntity(hidden, true, true, false);
    EXPECT_EQ(SaveText(world, true).find("Dust"), std::string::npos);
}

TEST_F(WorldFile, DamagedFilesLoadWhatTheyCan) {
    struct Case {
        const char* name;
        const char* text;
        size_t entities;
    } cases[] = {
        {"bad values",
         "<World><Version>abc</Version><Fog enabled=\"yes\" nearClip=\"near\" farClip=\"1e99\" density=\"\" "
         "color=\"-5\" /><Entities><Entity><type>Entity</type><entityID>x</entityID></Entity></Entities></World>",
         1},
        {"unknown class",
         "<World><Entities><Entity><type>NoSuchThing</type><entityID>0</entityID></Entity>"
         "<Entity><type>Entity</type><entityID>1</entityID></Entity></Entities></World>",
         1},
        {"missing include",
         "<World><Entities><Entity><initUniqueID>Nowhere</initUniqueID><type>Entity</type>"
         "<entityID>0</entityID></Entity></Entities></World>",
         1},
        {"cut short", "<World><name>Half</name><Entities><Entity><type>Entity</type><entityID>0</ent", 0},
        {"not xml", "\x01\x02garbage\xff", 0},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        std::string path = m_Dir.File("damaged.xml");
        WriteFileText(path, c.text);
        zuWorld world;
        world.LoadFile(path, true);
        EXPECT_EQ(world.GetEntities().size(), c.entities) << c.name;
    }
    zuWorld world;
    world.LoadFile(m_Dir.File("missing.xml"), true);
    EXPECT_TRUE(world.GetEntities().empty());
    LoadText(world,
             "<World><Fog enabled=\"1\" nearClip=\"near\" farClip=\"50\" density=\"0\" color=\"12\" /></World>",
             false);
    EXPECT_FLOAT_EQ(world.GetFogStart(), 0.0f);  // unreadable reads as zero
    EXPECT_FLOAT_EQ(world.GetFogEnd(), 50.0f);
}

}  // namespace
