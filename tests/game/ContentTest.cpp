// The game's data names ignore case, so no folder of the content may hold two
// entries whose names differ only by case: one of them could never be found.
// The content's data files read.
#include "framework/InitMgr.h"
#include "game/AppWorld.h"
#include "game/Scenario.h"
#include "game/ScenarioManager.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(count, 4);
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
    EXPECT_NE(scenarios->FindByName("Hollin Ridge Open Ground"), nullptr);
    scenarios->FreeAll();
    zuInitMgr::GetInstance()->Clear();
}
