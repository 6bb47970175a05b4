// The entity's description element, inspector rows and init data.
#include "framework/InitMgr.h"
#include "tests/common/TestSupport.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "world/Entity.h"
#include "world/World.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>

namespace {

// Stream printing writes no indentation or line breaks, so the whole element compares as one
// string.
std::string Print(TiXmlElement* element) {
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    element->Accept(&printer);
    return printer.CStr();
}

// Elements come out as name, type, entityID, visible and selectable, in that order. An init id,
// once set, is written before all of them.
TEST(Entity, SaveWritesItsElementsInOrder) {
    zuEntity entity;
    entity.SetName("Gate");
    entity.SetEntityID(7);
    TiXmlElement plain("Entity");
    entity.Save(&plain);
    EXPECT_EQ(Print(&plain),
              "<Entity><name>Gate</name><type>Entity</type><entityID>7</entityID><visible>1</visible>"
              "<selectable>1</selectable></Entity>");
    entity.SetInitUniqueID("Marker_Gate");
    TiXmlElement withID("Entity");
    entity.Save(&withID);
    // An rfind from position 0 can match only at the start, which makes this a prefix check.
    EXPECT_EQ(Print(&withID).rfind("<Entity><initUniqueID>Marker_Gate</initUniqueID><name>", 0), 0u);
}

// The loaded description has neither flag, so visibility stays as set before and selectability
// goes back to true.
TEST(Entity, LoadKeepsVisibilityButNotSelectability) {
    zuEntity entity;
    entity.SetVisible(false);
    entity.SetSelectable(false);
    TiXmlDocument document;
    document.Parse("<Entity><name>A</name><entityID>3</entityID></Entity>");
    entity.Load(document.FirstChildElement());
    EXPECT_FALSE(entity.IsVisible());
    EXPECT_TRUE(entity.IsSelectable());
    EXPECT_EQ(entity.GetEntityID(), 3);
}

// The entity gives four rows, with the collidable flag second. SetProperties returns true only
// when a row actually changes the entity.
TEST(Entity, InspectorRowsApplyOnlyChangesAndFlagTexts) {
    zuEntity entity;
    entity.SetName("Gate");
    zuPropertyList rows = entity.GetProperties();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1]->label, "Collidable:");
    EXPECT_EQ(rows[1]->value, "1");
    zuPropertyList copy;
    // Each row is copied into a new object, so editing the copy does not touch the rows the entity
    // handed out.
    for (const zuPropertyPtr& row : rows) copy.push_back(std::make_shared<zuProperty>(*row));
    EXPECT_FALSE(entity.SetProperties(copy));
    // Only flag texts change a flag; "true" is not one, so nothing changes and visibility holds.
    copy[2]->value = "true";  // not a flag text: left alone
    EXPECT_FALSE(entity.SetProperties(copy));
    EXPECT_TRUE(entity.IsVisible());
    copy[2]->value = "0";
    EXPECT_TRUE(entity.SetProperties(copy));
    EXPECT_FALSE(entity.IsVisible());
}

// The registry is global. Each test therefore clears it, loads the game's records and then the
// fixtures, and clears it again afterwards so no record carries into another test.
class EntityInitData : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(zuInitMgr::GetInstance(), nullptr);  // the program's global registry
        zuInitMgr::GetInstance()->Clear();
        zuInitMgr::GetInstance()->LoadFolder(GAME_CONTENT_DIR "/InitData");
        zuInitMgr::GetInstance()->LoadFolder(GAME_SOURCE_DIR "/tests/world/fixtures");
    }
    void TearDown() override { zuInitMgr::GetInstance()->Clear(); }
};

TEST_F(EntityInitData, IncludesAreReadDepthFirstAndTheRecordLast) {
    // With no world the entity is only created, and the unique_ptr frees it.
    std::unique_ptr<zuEntity> entity(zuEntity::CreateFromInitData("Marker_Gate", nullptr));
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->GetName(), "Gate Marker");
    // The survey marker made it unselectable, but the record's own element,
    // read last, has no "selectable" and so makes it selectable again.
    EXPECT_TRUE(entity->IsSelectable());
    EXPECT_EQ(entity->GetInitUniqueID(), "Marker_Gate");
    // An unknown record id yields null.
    EXPECT_EQ(zuEntity::CreateFromInitData("NoSuchRecord", nullptr), nullptr);
}

TEST_F(EntityInitData, CreatingIntoAWorldAddsItWithANewId) {
    zuWorld world;
    zuEntity* entity = zuEntity::CreateFromInitData("Marker_Base", &world);
    ASSERT_TRUE(entity);
    EXPECT_EQ(world.GetEntities(), std::vector<zuEntity*>({entity}));
    // The record's entity is added to the empty world and takes id 0.
    EXPECT_EQ(entity->GetEntityID(), 0);
}

// An include naming a record that is already being read is skipped rather than followed again.
TEST_F(EntityInitData, AnIncludeCycleIsSkipped) {
    TiXmlDocument document;
    document.Parse("<data><name>Loop</name></data>");
    zuInitData record;
    // The record is built by hand, and its data points into the local document, which outlives it
    // here.
    record.data = document.FirstChildElement();
    record.includes = {"Marker_Base"};
    zuEntity entity;
    entity.ApplyInitData(&record);
    EXPECT_EQ(entity.GetName(), "Loop");

    std::unique_ptr<zuEntity> ring(zuEntity::CreateFromInitData("Ring_A", nullptr));
    ASSERT_TRUE(ring);  // its class comes from the include that includes it back
    EXPECT_EQ(ring->GetName(), "Ring A");
    EXPECT_EQ(ring->GetInitUniqueID(), "Ring_A");
}

// Twelve records that each include the next twelve times would be read
// twelve to the eleventh times over: the load stops after a bound, says so,
// and still reads the record itself last.
TEST_F(EntityInitData, IncludesThatFanOutStopAfterABound) {
    TempDir dir;
    std::string text = "<root>";
    // Levels 0 to 10 each include the next level twelve times. Level 11 includes nothing and is
    // the only level naming a class.
    for (int level = 0; level < 12; ++level) {
        text += "<initData><uniqueID>Fan_" + std::to_string(level) + "</uniqueID>";
        for (int i = 0; level < 11 && i < 12; ++i) text += "<include>Fan_" + std::to_string(level + 1) + "</include>";
        text += level == 11 ? "<data><classType>Entity</classType></data>" : "<data><name>Fan</name></data>";
        text += "</initData>";
    }
    WriteFileText(dir.File("Fan.xml"), text + "</root>");
    zuInitMgr::GetInstance()->LoadFolder(dir.Path());
    LogCapture log;
    std::unique_ptr<zuEntity> fan(zuEntity::CreateFromInitData("Fan_0", nullptr));
    ASSERT_TRUE(fan);
    EXPECT_EQ(fan->GetName(), "Fan");
    // The name still comes from Fan_0's own data, read after the includes that were cut off.
    EXPECT_NE(log.Text().find("includes more than 1024 records; the rest are skipped."), std::string::npos);
}

}  // namespace
