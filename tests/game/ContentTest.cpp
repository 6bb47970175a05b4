// The game's data names ignore case, so no folder of the content may hold two
// entries whose names differ only by case: one of them could never be found.
// The content's data files read.
#include "framework/InitMgr.h"
#include "game/AppWorld.h"
#include "game/Scenario.h"
#include "game/ScenarioManager.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

TEST(Content, NoTwoNamesInAFolderDifferOnlyByCase) {
    std::map<std::string, std::string> seen;  // lower-cased full path -> actual
    for (const auto& entry : fs::recursive_directory_iterator(GAME_CONTENT_DIR)) {
        std::string actual = entry.path().string();
        std::string lower = actual;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        auto [it, inserted] = seen.emplace(lower, actual);
        EXPECT_TRUE(inserted) << it->second << " and " << actual;
    }
}

// Every scenario of the game reads, numbered 0, 1, 2 ... without gaps as the
// career and the selection list them, on a site that exists, with starting
// money, a time limit and structures that the init data holds.
TEST(Content, TheScenariosReadAndTheirSitesAndStructuresExist) {
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    ScenarioManager* scenarios = ScenarioManager::GetInstance();
    scenarios->FreeAll();
    zuInitMgr::GetInstance()->Clear();
    ASSERT_TRUE(zuInitMgr::GetInstance()->LoadFolder("InitData"));
    const int count = scenarios->LoadAll();
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::distance(fs::directory_iterator("data/scenarios"), fs::directory_iterator()), count);
    for (int index = 0; index < count; ++index) {
        Scenario* scenario = scenarios->FindByType(0, index);
        ASSERT_NE(scenario, nullptr) << "sub-type " << index;
        SCOPED_TRACE(scenario->GetName());
        EXPECT_TRUE(scenario->Initialize());
        EXPECT_GT(scenario->GetTimeLimitDays(), 0.0f);
        EXPECT_TRUE(fs::exists(scenario->GetMap())) << scenario->GetMap();
        EXPECT_GT(scenario->GetStructureCount(), 0);
        for (int i = 0; i < scenario->GetStructureCount(); ++i)
            EXPECT_NE(zuInitMgr::GetInstance()->GetInitData("Entity", scenario->GetStructure(i)), nullptr)
                << scenario->GetStructure(i);
        for (int i = 0; i < scenario->GetGoalCount(); ++i) {
            if (scenario->GetGoal(i)->GetType() == "building") {
                EXPECT_NE(scenario->GetGoal(i)->GetDefinition(), nullptr);
            }
        }
        for (int i = 0; i < scenario->GetWasteItemCount(); ++i)
            EXPECT_TRUE(fs::exists(scenario->GetWasteItem(i)->indicatorImage)) << scenario->GetWasteItem(i)->description;
        EXPECT_FALSE(scenario->GetEvents().empty());
    }
    // The career ends with the depot yard: the credits follow it.
    ASSERT_NE(scenarios->FindByType(0, count - 1), nullptr);
    EXPECT_EQ(scenarios->FindByType(0, count - 1)->GetName(), "Hollin Ridge Depot Yard");
    scenarios->FreeAll();
    zuInitMgr::GetInstance()->Clear();
}

// What the HUD's hire and lease grids offer makes the entity its record
// describes: an entry of another class (a bare construction machine for a
// dozer) is a machine that can do no job.
TEST(Content, EveryHireAndLeaseMakesTheClassOfItsRecord) {
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    zuInitMgr* records = zuInitMgr::GetInstance();
    records->Clear();
    ASSERT_TRUE(records->LoadFolder("InitData"));
    auto text = [](const TiXmlElement* parent, const char* name) {
        const TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr;
        return std::string(child && child->GetText() ? child->GetText() : "");
    };
    int checked = 0;
    for (const char* list : {"GameEmployees", "GameEquipment"}) {
        zuInitData* ids = records->GetInitData("GameEntities", list);
        ASSERT_TRUE(ids && ids->data) << list;
        for (const TiXmlElement* id = ids->data->FirstChildElement("id"); id; id = id->NextSiblingElement("id")) {
            SCOPED_TRACE(id->GetText() ? id->GetText() : "");
            zuInitData* entry = records->GetInitData("Entity", id->GetText() ? id->GetText() : "");
            ASSERT_TRUE(entry && entry->data);
            zuInitData* made = records->GetInitData("Entity", text(entry->data, "entityInitID"));
            ASSERT_TRUE(made && made->data);
            // A pickup is no construction machine: the lease grid takes only
            // those, so its entry keeps the plain machine.
            if (text(made->data, "classType") == "PickupTruck") continue;
            EXPECT_EQ(text(entry->data, "type"), text(made->data, "classType"));
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
    records->Clear();
}
