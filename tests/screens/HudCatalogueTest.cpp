// The HUD's catalogues of employees, machines and rest areas, read from init
// data of the test's own.
#include "framework/InitMgr.h"
#include "game/InventoryObject.h"
#include "screens/GameWindows.h"
#include "tests/common/TestSupport.h"
#include "tests/framework/FrameworkTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Entry(const std::string& id, const std::string& type, const std::string& body) {
    return "<initData><uniqueID>" + id + "</uniqueID><dataType>" + type + "</dataType><data>" + body +
           "</data></initData>";
}

class HudCatalogue : public ::testing::Test {
protected:
    void Load(const std::string& entries) {
        WriteFileText(dir.File("entities.xml"), "<?xml version=\"1.0\" ?><root>" + entries + "</root>");
        records->Clear();
        ASSERT_TRUE(records->LoadFolder(dir.Path()));
    }
    ~HudCatalogue() override { records->Clear(); }

    TempDir dir;
    zuInitMgr* records = zuInitMgr::GetInstance();
    GameHudWindow hud{""};
};

TEST_F(HudCatalogue, ListedEntitiesAreReadInOrderAndMissingOnesSkipped) {
    Load(Entry("GameEquipment", "GameEntities", "<id>Dozer</id><id>Nothing</id><id>Roller</id>") +
         Entry("GameEmployees", "GameEntities", "<id>Hand</id>") +
         Entry("Dozer", "Entity",
               "<gamePreviewIcon>ui/icons/dozer.tga</gamePreviewIcon><entityInitID>Vehicle_Dozer</entityInitID>"
               "<type>EntityVehicle_Dozer</type><name>Dozer</name><description>Pushes dirt.</description>"
               "<shortDesc>A dozer</shortDesc><costPerDay>450.5</costPerDay>") +
         Entry("Roller", "Entity", "<name>Roller</name>") +
         Entry("Hand", "Entity", "<name>Hand</name><shortDesc>not read</shortDesc><costPerDay>90</costPerDay>"));
    ASSERT_TRUE(hud.LoadEquipmentCatalogue());
    const auto& machines = hud.GetEquipmentCatalogue();
    ASSERT_EQ(machines.size(), 2u);
    const InventoryObject& dozer = *machines[0];
    EXPECT_EQ(dozer.GetName(), "Dozer");
    EXPECT_EQ(dozer.GetIcon(), "ui/icons/dozer.tga");
    EXPECT_EQ(dozer.GetInitID(), "Vehicle_Dozer");
    EXPECT_EQ(dozer.GetTypeName(), "EntityVehicle_Dozer");
    EXPECT_EQ(dozer.GetDescription(), "Pushes dirt.");
    EXPECT_EQ(dozer.GetShortDescription(), "A dozer");
    EXPECT_FLOAT_EQ(dozer.GetCost(), 450.5f);
    EXPECT_EQ(dozer.GetKind(), INVENTORY_EQUIPMENT);
    EXPECT_EQ(machines[1]->GetName(), "Roller");
    EXPECT_FLOAT_EQ(machines[1]->GetCost(), 0.0f);

    ASSERT_TRUE(hud.LoadEmployeeCatalogue());
    ASSERT_EQ(hud.GetEmployeeCatalogue().size(), 1u);
    EXPECT_EQ(hud.GetEmployeeCatalogue()[0]->GetKind(), INVENTORY_EMPLOYEE);
    EXPECT_EQ(hud.GetEmployeeCatalogue()[0]->GetShortDescription(), "");
    // No "IdleAreas" list: an empty catalogue.
    EXPECT_TRUE(hud.LoadItemCatalogue());
    EXPECT_TRUE(hud.GetItemCatalogue().empty());
}

TEST_F(HudCatalogue, AnEntryWhoseDailyCostIsNoPriceIsLeftOutWithALogLine) {
    Load(Entry("IdleAreas", "GameEntities", "<id>A</id><id>B</id><id>C</id><id>D</id><id>E</id>") +
         Entry("A", "Entity", "<name>A</name><costPerDay>lots</costPerDay>") +
         Entry("B", "Entity", "<name>B</name><costPerDay>-5</costPerDay>") +
         Entry("C", "Entity", "<name>C</name><costPerDay>1e40</costPerDay>") +
         Entry("D", "Entity", "<name>D</name><costPerDay>nan</costPerDay>") +
         Entry("E", "Entity", "<name>E</name><costPerDay> 12 </costPerDay>"));
    LogCapture log;
    ASSERT_TRUE(hud.LoadItemCatalogue());
    ASSERT_EQ(hud.GetItemCatalogue().size(), 1u);
    EXPECT_EQ(hud.GetItemCatalogue()[0]->GetName(), "E");
    EXPECT_EQ(hud.GetItemCatalogue()[0]->GetKind(), INVENTORY_ITEM);
    EXPECT_NE(log.Text().find("The catalogue entry 'A' has the daily cost 'lots'"), std::string::npos);
    EXPECT_NE(log.Text().find("'B'"), std::string::npos);
}

}  // namespace
