// The HUD's catalogues of employees, machines and rest areas, read from init
// data of the test's own.
#include "framework/InitMgr.h"
#include "game/InventoryObject.h"
#include "screens/GameWindows.h"
#include "tests/common/TestSupport.h"
#include "tests/framework/FrameworkTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <string>

namespace {

std::string Entry(const std::string& id, const std::string& type, const std::string& body) {
    return "<initData><uniqueID>" + id + "</uniqueID><dataType>" + type + "</dataType><data>" + body +
           "</data></initData>";
}

class HudCatalogue : public ::testing::Test {
protected:
    // Writes the entries as the only file in the temp folder and clears the shared records first,
    // so nothing from an earlier load is left. An ASSERT failure here only returns from Load, and
    // the test body goes on.
    void Load(const std::string& entries) {
        WriteFileText(dir.File("entities.xml"), "<?xml version=\"1.0\" ?><root>" + entries + "</root>");
        records->Clear();
        ASSERT_TRUE(records->LoadFolder(dir.Path()));
    }
    // The records object is a process-wide singleton, so it is emptied on teardown too; otherwise
    // the next test would find this test's entries.
    ~HudCatalogue() override { records->Clear(); }

    TempDir dir;
    zuInitMgr* records = zuInitMgr::GetInstance();
    GameHudWindow hud{""};
};

TEST_F(HudCatalogue, ListedEntitiesAreReadInOrderAndMissingOnesSkipped) {
    // The equipment list names "Nothing", which has no Entity record, so two machines are expected
    // in list order: Dozer, then Roller.
    Load(Entry("GameEquipment", "GameEntities", "<id>Dozer</id><id>Nothing</id><id>Roller</id>") +
         Entry("GameEmployees", "GameEntities", "<id>Hand</id>") +
         Entry("Dozer", "Entity",
               "<gamePreviewIcon>ui/icons/dozer.tga</gamePreviewIcon><entityInitID>Vehicle_Dozer</entityInitID>"
               "<type>EntityVehicle_Dozer</type><name>Dozer</name><description>Pushes dirt.</description>"
               "<shortDesc>A dozer</shortDesc><costPerDay>450.5</costPerDay>") +
         Entry("Roller", "Entity", "<name>Roller</name>") +
         Entry("Hand", "Entity", "<name>Hand</name><shortDesc>not read</shortDesc><costPerDay>90</costPerDay>"));
    // The catalogues are filled from what the shared records hold, so Load must run before any of
    // these calls.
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
    // Roller gives no costPerDay and is still kept at cost 0, while the next test drops an entry
    // whose cost is present but unusable.
    EXPECT_FLOAT_EQ(machines[1]->GetCost(), 0.0f);

    ASSERT_TRUE(hud.LoadEmployeeCatalogue());
    ASSERT_EQ(hud.GetEmployeeCatalogue().size(), 1u);
    EXPECT_EQ(hud.GetEmployeeCatalogue()[0]->GetKind(), INVENTORY_EMPLOYEE);
    // Hand's record has a shortDesc, yet the employee entry is expected to have none.
    EXPECT_EQ(hud.GetEmployeeCatalogue()[0]->GetShortDescription(), "");
    // No "IdleAreas" list: an empty catalogue.
    EXPECT_TRUE(hud.LoadItemCatalogue());
    EXPECT_TRUE(hud.GetItemCatalogue().empty());
}

TEST_F(HudCatalogue, AnEntryWhoseDailyCostIsNoPriceIsLeftOutWithALogLine) {
    // Only E is expected to survive: "lots" is not a number, -5 is negative, 1e40 is beyond float
    // range and nan is not a number, while spaces around 12 are accepted.
    Load(Entry("IdleAreas", "GameEntities", "<id>A</id><id>B</id><id>C</id><id>D</id><id>E</id>") +
         Entry("A", "Entity", "<name>A</name><costPerDay>lots</costPerDay>") +
         Entry("B", "Entity", "<name>B</name><costPerDay>-5</costPerDay>") +
         Entry("C", "Entity", "<name>C</name><costPerDay>1e40</costPerDay>") +
         Entry("D", "Entity", "<name>D</name><costPerDay>nan</costPerDay>") +
         Entry("E", "Entity", "<name>E</name><costPerDay> 12 </costPerDay>"));
    // The capture is made before loading so that it sees the lines written while the entries are
    // refused.
    LogCapture log;
    ASSERT_TRUE(hud.LoadItemCatalogue());
    ASSERT_EQ(hud.GetItemCatalogue().size(), 1u);
    EXPECT_EQ(hud.GetItemCatalogue()[0]->GetName(), "E");
    EXPECT_EQ(hud.GetItemCatalogue()[0]->GetKind(), INVENTORY_ITEM);
    // A's line is matched in full with its id and raw text; B is checked only by its quoted id.
    EXPECT_NE(log.Text().find("The catalogue entry 'A' has the daily cost 'lots'"), std::string::npos);
    EXPECT_NE(log.Text().find("'B'"), std::string::npos);
}

// A "StructurePreview" element from its text.
StructureInfo ReadPreview(const std::string& body) {
    TiXmlDocument document;
    document.Parse(("<StructurePreview>" + body + "</StructurePreview>").c_str());
    StructureInfo info;
    // Read must report success on the wrapped element; the returned info is then compared field by
    // field.
    EXPECT_TRUE(info.Read(document.FirstChildElement("StructurePreview")));
    return info;
}

TEST(StructurePreview, KeysReadInTheirOrderWithTheirDefaults) {
    // An empty element leaves every field at its default, which are the values checked below.
    const StructureInfo bare = ReadPreview("");
    EXPECT_EQ(bare.className, "EntityStructure");
    EXPECT_EQ(bare.repairSkill, 5);
    EXPECT_FLOAT_EQ(bare.cleanTime, 0.005f);
    EXPECT_FLOAT_EQ(bare.cleanTimeTractor, 0.002f);
    EXPECT_FALSE(bare.placedOnGraded);
    EXPECT_TRUE(bare.sortAlpha);
    EXPECT_FALSE(bare.hasAttachables);
    EXPECT_FLOAT_EQ(bare.animalUnits, 100.0f);
    EXPECT_FLOAT_EQ(bare.constructionTime, 200.0f);

    // This body gives the repair skill twice with different letter case, a phase with no model,
    // and one attachable with two attachTo types.
    const StructureInfo full = ReadPreview(
        "<typename>EntityStructure_Racetrack</typename><name>Bend</name><image>ui/bend.tga</image>"
        "<repairSkillRequired>3</repairSkillRequired><repairskillrequired>7</repairskillrequired>"
        "<cleanTime>50</cleanTime><noSortAlpha>0</noSortAlpha><placedOnGraded>1</placedOnGraded>"
        "<decaltexturescalex>2.5</decaltexturescalex><uniqueID>Structure_Bend</uniqueID>"
        "<constPhases><phase><model>a.qmf</model></phase><phase/><phase><model>b.qmf</model></phase></constPhases>"
        "<attachables><attachable><type>1</type><attachTo><type>2</type></attachTo><attachTo><type>3</type>"
        "</attachTo><boneIn>in</boneIn><boneOut>out</boneOut></attachable></attachables>");
    EXPECT_EQ(full.className, "EntityStructure_Racetrack");
    EXPECT_EQ(full.previewIcon, "ui/bend.tga");
    // The second spelling is read later and wins.
    EXPECT_EQ(full.repairSkill, 7);
    // The stored clean time is the read value divided by 100: 50 becomes 0.5.
    EXPECT_FLOAT_EQ(full.cleanTime, 0.5f);
    // noSortAlpha of 0 leaves sortAlpha true; only 1 turns it off, as the last check shows.
    EXPECT_TRUE(full.sortAlpha);
    EXPECT_TRUE(full.placedOnGraded);
    EXPECT_FLOAT_EQ(full.decalScaleX, 2.5f);
    EXPECT_EQ(full.initDataID, "Structure_Bend");
    // The empty middle phase gives no file, so three phases yield two model names.
    EXPECT_EQ(full.phaseModelFiles, (std::vector<std::string>{"a.qmf", "b.qmf"}));
    ASSERT_EQ(full.attachables.size(), 1u);
    EXPECT_TRUE(full.hasAttachables);
    // Each attachTo element adds its type in document order; the attachable's own type of 1 is not
    // part of this list.
    EXPECT_EQ(full.attachables[0].attachTo, (std::vector<int>{2, 3}));
    EXPECT_EQ(full.attachables[0].boneOut, "out");
    EXPECT_FALSE(ReadPreview("<noSortAlpha>1</noSortAlpha>").sortAlpha);
}

TEST(StructurePreview, ABadValueIsRefusedWithALogLineAndTheDefaultStays) {
    LogCapture log;
    // Every key but the last is refused here. maintenancecost, in lower case, is read as 12, which
    // shows that this key is matched in that spelling.
    const StructureInfo info = ReadPreview(
        "<name>Shed</name><cost>lots</cost><repairSkillRequired>300</repairSkillRequired>"
        "<constructionTime>-4</constructionTime><repairTime>1e999</repairTime><cleanTime>nan</cleanTime>"
        "<maintenancecost>12</maintenancecost>");
    EXPECT_EQ(info.cost, 0);
    EXPECT_EQ(info.repairSkill, 5);
    EXPECT_FLOAT_EQ(info.constructionTime, 200.0f);
    EXPECT_FLOAT_EQ(info.repairTime, 50.0f);
    EXPECT_FLOAT_EQ(info.cleanTime, 0.005f);
    EXPECT_EQ(info.maintenanceCost, 12);
    // Each refused key is logged with the preview's name and its raw value; repairTime is matched
    // only up to its key.
    for (const char* key : {"cost 'lots'", "repairSkillRequired '300'", "constructionTime '-4'", "repairTime",
                            "cleanTime 'nan'"})
        EXPECT_NE(log.Text().find(std::string("The structure preview 'Shed' has the ") + key), std::string::npos)
            << key;

    // A list longer than any structure's is cut short, with a line.
    std::string phases;
    for (int i = 0; i < 100; ++i) phases += "<phase><model>p.qmf</model></phase>";
    // A hundred phases are given, but only the first 64 model names are kept.
    EXPECT_EQ(ReadPreview("<constPhases>" + phases + "</constPhases>").phaseModelFiles.size(), 64u);
}

TEST_F(HudCatalogue, ThePreviewFileGivesOneRecordPerPreviewAndAMissingFileNone) {
    // The file has several top-level elements. Only the top-level StructurePreview elements count,
    // so the one inside Editor_Only and the Categories element give no record.
    WriteFileText(dir.File("structures.xml"),
                  "<?xml version=\"1.0\" ?><Categories><category>A</category></Categories>"
                  "<StructurePreview><name>One</name></StructurePreview>"
                  "<Editor_Only><StructurePreview><name>Hidden</name></StructurePreview></Editor_Only>"
                  "<StructurePreview><name>Two</name></StructurePreview>");
    hud.LoadStructurePreviews(dir.File("structures.xml"));
    ASSERT_EQ(hud.GetStructurePreviews().size(), 2u);
    EXPECT_EQ(hud.GetStructurePreviews()[1].name, "Two");
    StructureInfo found;
    EXPECT_TRUE(hud.FindStructureInfo(found, "Two"));
    // A missing file leaves the list empty, even though it held two records just before, so each
    // load replaces what the previous one read.
    hud.LoadStructurePreviews(dir.File("missing.xml"));
    EXPECT_TRUE(hud.GetStructurePreviews().empty());
    // A file that is not XML offers nothing, and says which file it was.
    WriteFileText(dir.File("structures.xml"), "StructurePreview: One\n<name>");
    LogCapture log;
    hud.LoadStructurePreviews(dir.File("structures.xml"));
    EXPECT_TRUE(hud.GetStructurePreviews().empty());
    EXPECT_NE(log.Text().find("Unable to read the structure list '" + dir.File("structures.xml") + "'"),
              std::string::npos)
        << log.Text();
}

TEST(StructurePreview, OurPreviewFileReadsEveryStructureOfOurs) {
    // The working folder is switched so that the relative path below resolves inside the game's
    // content folder. The counts and ids checked are those of the shipped file.
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    GameHudWindow hud("");
    hud.LoadStructurePreviews("data/structures.xml");
    ASSERT_EQ(hud.GetStructurePreviews().size(), 3u);
    EXPECT_EQ(hud.GetStructurePreviews()[0].initDataID, "Structure_ToolShed");
    EXPECT_EQ(hud.GetStructurePreviews()[0].phaseModelFiles.size(), 3u);
    EXPECT_EQ(hud.GetStructurePreviews()[1].attachables.size(), 2u);
    EXPECT_EQ(hud.GetStructurePreviews()[2].initDataID, "Structure_WaterTower");
}

TEST(HudCatalogueContent, OurInitDataOffersEmployeesMachinesAndRestAreas) {
    zuInitMgr* records = zuInitMgr::GetInstance();
    // The shared records are emptied before the shipped init data is loaded. This test has no
    // fixture, so it clears them again itself at the end.
    records->Clear();
    ASSERT_TRUE(records->LoadFolder(std::string(GAME_CONTENT_DIR) + "/InitData"));
    GameHudWindow hud("");
    hud.LoadEmployeeCatalogue();
    hud.LoadEquipmentCatalogue();
    hud.LoadItemCatalogue();
    // The shipped data may grow, so the checks are lower bounds rather than exact counts.
    EXPECT_GE(hud.GetEmployeeCatalogue().size(), 3u);
    EXPECT_GT(hud.GetEquipmentCatalogue().size(), 5u);
    EXPECT_GE(hud.GetItemCatalogue().size(), 2u);
    for (const auto* catalogue : {&hud.GetEmployeeCatalogue(), &hud.GetEquipmentCatalogue(), &hud.GetItemCatalogue()})
        for (const auto& entry : *catalogue) {
            EXPECT_FALSE(entry->GetIcon().empty()) << entry->GetName();
            EXPECT_FALSE(entry->GetInitID().empty()) << entry->GetName();
            // Every shipped entry must have a positive daily cost, an icon and an init id, and its
            // icon file must exist under the content folder.
            EXPECT_GT(entry->GetCost(), 0.0f) << entry->GetName();
            EXPECT_TRUE(std::filesystem::exists(std::string(GAME_CONTENT_DIR) + "/" + entry->GetIcon()))
                << entry->GetIcon();
        }
    // An item's init id is one of the listed rest areas.
    for (const auto& item : hud.GetItemCatalogue())
        EXPECT_NE(records->GetInitData("Entity", item->GetInitID()), nullptr) << item->GetInitID();
    records->Clear();
}

}  // namespace
