// The game's data names ignore case, so no folder of the content may hold two
// entries whose names differ only by case: one of them could never be found.
// The content's data files read.
#include "framework/InitMgr.h"
#include "framework/StringUtil.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "game/RandomEventManager.h"
#include "game/Scenario.h"
#include "game/ScenarioManager.h"
#include "tests/common/SingletonSlot.h"
#include "tests/common/TestSupport.h"
#include "vehicles/AttachmentStatManager.h"
#include "vehicles/VehicleStatManager.h"
#include "world/Entity.h"
#include "world/EntityFactory.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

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

namespace {

// Words an event's texts may use that name a machine or a material, and the
// machine or material each names.
const struct {
    const char* word;
    const char* names;
} kJobWords[] = {
    {"excavator", "excavator"}, {"trench", "excavator"}, {"pipe", "excavator"}, {"grader", "grader"},
    {"graded", "grader"},       {"paver", "paver"},      {"paved", "paver"},    {"lumber", "lumber"},
    {"timber", "lumber"},       {"offcut", "lumber"},    {"concrete", "concrete"}, {"gravel", "gravel"},
    {"hardcore", "gravel"},     {"asphalt", "asphalt"},  {"steel", "steel"},    {"brick", "masonry"},
    {"drywall", "drywall"},
};

// The machine a goal of that type is worked with.
const std::map<std::string, std::string> kGoalMachines = {
    {"ditch", "excavator"}, {"road", "grader"}, {"pave", "paver"}};

// A world event shows the events window: a question always, anything else
// when one of its properties takes effect on the job.
bool ShowsAWindow(const RandomEvent& event, const std::set<std::string>& materials) {
    if (event.GetClass() != RANDOM_EVENT_WORLD) return false;
    if (event.IsYesNo()) return true;
    for (const auto& [name, value] : event.GetProperties()) {
        const std::string property = ToLower(name);
        if (property == "gamedays" || property == "cash" || materials.count(property)) return true;
    }
    return false;
}

}  // namespace

// Each job's random events, the general list's and its own as the game rolls
// them: a handful at most, none likely in the first game day (rolled about
// once a second, the first day at x1 is 60 rolls), each naming only the
// machines and materials of its job and changing only what the job has, and
// each question's answers bringing their follow-up from the same job.
TEST(Content, EachJobHasAHandfulOfEventsThatFitTheJob) {
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    int jobs = 0;
    for (const fs::directory_entry& file : fs::directory_iterator("data/scenarios")) {
        Scenario scenario;
        ASSERT_TRUE(scenario.ParseXML(file.path().string()));
        SCOPED_TRACE(scenario.GetName());
        ++jobs;
        std::set<std::string> has;
        for (int i = 0; i < scenario.GetWasteItemCount(); ++i) has.insert(ToLower(scenario.GetWasteItem(i)->description));
        const std::set<std::string> materials = has;
        for (int i = 0; i < scenario.GetGoalCount(); ++i) {
            const auto machine = kGoalMachines.find(scenario.GetGoal(i)->GetType());
            if (machine != kGoalMachines.end()) has.insert(machine->second);
        }

        AppWorld world;
        zuWorld* previous = Game::GetInstance()->GetWorld();
        Game::GetInstance()->SetWorld(&world);
        world.SetScenario(&scenario);
        ASSERT_TRUE(scenario.Initialize());
        RandomEventManager* events = world.GetRandomEventManager();
        int most = 0;
        double noneOnTheFirstDay = 1.0;
        std::vector<RandomEvent*> questions, followUps;
        for (int i = 0; i < events->GetEventCount(); ++i) {
            RandomEvent* event = events->GetEvent(i);
            if (event->GetClass() != RANDOM_EVENT_WORLD) continue;
            SCOPED_TRACE(event->GetName());
            for (const auto& [name, value] : event->GetProperties()) {
                const std::string property = ToLower(name);
                EXPECT_TRUE(property == "gamedays" || property == "cash" || materials.count(property))
                    << "the job has no " << property;
            }
            const std::string text =
                ToLower(event->GetName() + " " + event->GetDescription() + " " + event->GetHistoryText());
            for (const auto& entry : kJobWords) {
                if (text.find(entry.word) == std::string::npos) continue;
                EXPECT_TRUE(has.count(entry.names)) << "\"" << entry.word << "\": the job has no " << entry.names;
            }
            EXPECT_TRUE(ShowsAWindow(*event, materials));
            EXPECT_NE(event->GetQuota(), RandomEvent::UNLIMITED);
            if (event->IsYesNo()) questions.push_back(event);
            if (event->GetQuota() == 0) {
                followUps.push_back(event);
                continue;
            }
            most += event->GetQuota();
            noneOnTheFirstDay *= std::pow(1.0 - event->GetChance() / 100.0, 60.0);
        }
        // One follow-up comes of each answer.
        most += static_cast<int>(questions.size());
        EXPECT_GE(most, 2);
        EXPECT_LE(most, 6);
        EXPECT_GE(noneOnTheFirstDay, 0.8);
        std::set<RandomEvent*> answered;
        for (RandomEvent* question : questions)
            for (bool yes : {true, false}) {
                for (RandomEvent* followUp : followUps) followUp->SetQuota(0);
                world.ApplyEventAnswer(question, yes);
                int freed = 0;
                for (RandomEvent* followUp : followUps)
                    if (followUp->GetQuota() == 1) {
                        ++freed;
                        answered.insert(followUp);
                    }
                EXPECT_EQ(freed, 1) << question->GetName() << (yes ? ": yes" : ": no");
            }
        // A follow-up no answer of the job frees never happens.
        EXPECT_EQ(answered.size(), followUps.size());
        world.SetScenario(nullptr);
        Game::GetInstance()->SetWorld(previous);
    }
    EXPECT_EQ(jobs, 3);
}

// What the player sees of a leased machine: the name the lease bar, the
// order queue, the machine panel and the inspector show is a player's name,
// the same in the bar as on the machine; the machine finds its description
// record (its model) under that name and keeps its implements' exclusions;
// and its picture is its own, there in the content.
TEST(Content, EveryLeasedMachineHasAPlayersNameAndItsOwnPicture) {
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    SingletonSlotGuard<VehicleStatManager> vehicleSlot;
    SingletonSlotGuard<ExcludeManager> excludeSlot;
    VehicleStatManager vehicles{VehicleStatManager::Empty{}};
    vehicles.LoadFile("data/vehicles.xml");
    ExcludeManager excludes{ExcludeManager::Empty{}};
    excludes.LoadFile("data/attachmentexcludes.xml");
    zuInitMgr* records = zuInitMgr::GetInstance();
    records->Clear();
    ASSERT_TRUE(records->LoadFolder("InitData"));
    auto text = [](const TiXmlElement* parent, const char* name) {
        const TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr;
        return std::string(child && child->GetText() ? child->GetText() : "");
    };
    zuInitData* ids = records->GetInitData("GameEntities", "GameEquipment");
    ASSERT_TRUE(ids && ids->data);
    std::set<std::string> pictures;
    int machines = 0;
    for (const TiXmlElement* id = ids->data->FirstChildElement("id"); id; id = id->NextSiblingElement("id")) {
        SCOPED_TRACE(id->GetText() ? id->GetText() : "");
        zuInitData* entry = records->GetInitData("Entity", id->GetText() ? id->GetText() : "");
        ASSERT_TRUE(entry && entry->data);
        zuInitData* made = records->GetInitData("Entity", text(entry->data, "entityInitID"));
        ASSERT_TRUE(made && made->data);
        const std::string name = text(made->data, "name");
        EXPECT_EQ(name, text(entry->data, "name"));
        EXPECT_EQ(name.find('_'), std::string::npos) << name;
        EXPECT_NE(name.rfind("Entity", 0), 0u) << name;
        const VehicleInitData* record = vehicles.FindByName(name);
        ASSERT_NE(record, nullptr) << name;
        EXPECT_EQ(record->model, text(made->data, "qmfFilename"));
        // The record under the class's own name, which machines saved before
        // keep, stays; the implements a machine refuses are refused by both.
        EntityFactory::EntityPtr plain = EntityFactory::Create(text(made->data, "classType"));
        ASSERT_TRUE(plain);
        EXPECT_NE(vehicles.FindByName(plain->GetName()), nullptr) << plain->GetName();
        EXPECT_EQ(excludes.IsExcluded("VehicleAttachment", name),
                  excludes.IsExcluded("VehicleAttachment", plain->GetName()))
            << name;
        const std::string picture = text(made->data, "gamePreviewIcon");
        EXPECT_EQ(picture, text(entry->data, "gamePreviewIcon"));
        EXPECT_TRUE(fs::exists(picture)) << picture;
        EXPECT_TRUE(pictures.insert(picture).second) << picture << " is another machine's";
        ++machines;
    }
    EXPECT_GE(machines, 6);
    records->Clear();
}
