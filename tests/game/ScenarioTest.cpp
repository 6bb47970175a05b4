// Scenarios and the scenario list: goals and starting units as they are
// read, merged and completed; a scenario saved with its progress and read
// back; the material meters and events it hands to the game world; its
// starting units on the site; and the HUD's rules of a played scenario.
#include "world/EntityFactory.h"
#include "entities/GameEntity.h"
#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "framework/Timer.h"
#include "framework/TypeInfo.h"
#include "framework/sound/SoundWizard.h"
#include "game/AppWorld.h"
#include "game/FinanceManager.h"
#include "game/Game.h"
#include "game/RandomEventManager.h"
#include "game/Scenario.h"
#include "game/ScenarioManager.h"
#include "graphics/GraphicsManager.h"
#include "models/ModelManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "screens/FrontEndWindows.h"
#include "screens/GameWindows.h"
#include "screens/PlayerWindows.h"
#include "screens/ProjectWindows.h"
#include "tests/common/TestSupport.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "world/SpawnPoint.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A "Scenario" element parsed from text into a new scenario.
std::unique_ptr<Scenario> Parse(const std::string& inner) {
    TiXmlDocument document;
    document.Parse(("<Scenario>" + inner + "</Scenario>").c_str());
    auto scenario = std::make_unique<Scenario>();
    // The false second argument reads the text as a plain scenario, where the save test passes
    // true for saved text. A refused parse fails the calling test, but the scenario is still
    // returned.
    EXPECT_TRUE(scenario->ParseXML(document.FirstChildElement("Scenario"), false));
    return scenario;
}

std::string Text(const TiXmlNode& node) {
    // TiXmlPrinter writes the node and its children as text, so two saves compare equal only if
    // every element and attribute matches in order.
    TiXmlPrinter printer;
    node.Accept(&printer);
    return printer.CStr();
}

std::string SavedText(Scenario& scenario) {
    // The scenario is saved under a Game root with the second argument true, the form the
    // read-back test looks for as Game then Scenario.
    TiXmlElement root("Game");
    scenario.Save(&root, true);
    return Text(root);
}

// The application's world for the test; the one it had comes back after.
class AppWorldSlot {
public:
    // The previous world is read before the new one is set, so the destructor restores the world
    // the game had before this slot. Set swaps the world again without changing what will be
    // restored.
    explicit AppWorldSlot(zuWorld* world) : m_Previous(Game::GetInstance()->GetWorld()) {
        Game::GetInstance()->SetWorld(world);
    }
    ~AppWorldSlot() { Game::GetInstance()->SetWorld(m_Previous); }
    void Set(zuWorld* world) { Game::GetInstance()->SetWorld(world); }

private:
    zuWorld* m_Previous;
};

// The company's balance and labour cost come back as they were.
class FinanceKept {
public:
    // Balance and labour cost are read at construction and put back by the destructor.
    FinanceKept()
        : m_Balance(FinanceManager::GetInstance()->GetBalance()),
          m_LaborCost(Game::GetInstance()->GetLaborCostPerDay()) {}
    ~FinanceKept() {
        FinanceManager* finance = FinanceManager::GetInstance();
        // Reset comes first, so the balance ends at the kept amount rather than that amount plus
        // whatever the test left.
        finance->Reset();
        finance->AddToBalance(m_Balance);
        Game::GetInstance()->SetLaborCostPerDay(m_LaborCost);
    }

private:
    float m_Balance;
    float m_LaborCost;
};

// ---- goals and starting units ---------------------------------------------------

TEST(ScenarioGoals, RequiredCountsRefusalsAndMerges) {
    // Each row gives a type, class and target text and the count GetRequiredCount must read from
    // them. A whole number is taken as it is, a road counts 1 whatever its target, and an empty,
    // fractional or wordy target counts 0.
    struct Row {
        const char* name;
        const char* type;
        const char* goalClass;
        const char* target;
        int count;
    } const rows[] = {
        {"a number", "building", "Shed", "4", 4},
        {"a road, whatever its target", "road", "road", "12", 1},
        {"a road without a target", "road", "road", "", 1},
        {"empty", "building", "Shed", "", 0},
        {"not a whole number", "building", "Shed", "2.5", 0},
        {"words", "building", "Shed", "many", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ScenarioGoal(row.type, row.goalClass, row.target, false).GetRequiredCount(), row.count);
    }

    // The log is captured from here to check the counts the parse reports after refusals and
    // merges.
    LogCapture log;
    std::unique_ptr<Scenario> scenario = Parse(
        // Refused: an empty target, a unit of 0, records without a type.
        "<Goal type=\"building\" class=\"Shed\" target=\"\"/>"
        "<StartingUnit type=\"worker\" class=\"Hand\" target=\"0\"/>"
        "<Goal class=\"Shed\" target=\"1\"/><StartingUnit class=\"Hand\" target=\"1\"/>"
        // Buildings of one class merge, other goal types never do.
        "<Goal type=\"building\" class=\"Shed\" target=\"2\"/><Goal type=\"building\" class=\"Shed\" target=\"3\"/>"
        "<Goal type=\"building\" class=\"Barn\" target=\"1\"/>"
        "<Goal type=\"task\" class=\"landscape\" target=\"2\"/><Goal type=\"task\" class=\"landscape\" target=\"3\"/>"
        "<Goal type=\"road\" class=\"road\" target=\"x\"/>"
        "<Goal type=\"pipe\" class=\"Oil Line\" target=\"1\"/>"
        // Starting units of one type and class merge.
        "<StartingUnit type=\"worker\" class=\"Hand\" target=\"2\"/>"
        "<StartingUnit type=\"worker\" class=\"Hand\" target=\"3\"/>");
    // Of the eight goals in the text, two are refused and two Shed goals merge: Shed (2+3=5),
    // Barn, two separate task goals, road and pipe make 6. The starting units shrink the same way
    // to one Hand with 2+3=5.
    ASSERT_EQ(scenario->GetGoalCount(), 6);
    EXPECT_EQ(scenario->GetGoal(0)->GetClass(), "Shed");
    EXPECT_EQ(scenario->GetGoal(0)->GetTarget(), "5");
    EXPECT_EQ(scenario->GetGoal(1)->GetClass(), "Barn");
    EXPECT_EQ(scenario->GetGoal(2)->GetTarget(), "2");
    EXPECT_EQ(scenario->GetGoal(3)->GetTarget(), "3");
    // Machines report on the part -1 of a road and of a pipe.
    EXPECT_TRUE(scenario->GetGoal(4)->HasSubGoal(-1));
    EXPECT_TRUE(scenario->GetGoal(5)->HasSubGoal(-1));
    // Only the road and pipe goals get the -1 part at parse; the building goal has none.
    EXPECT_FALSE(scenario->GetGoal(0)->HasSubGoal(-1));
    // GetGoal returns null past either end instead of failing.
    EXPECT_EQ(scenario->GetGoal(6), nullptr);
    EXPECT_EQ(scenario->GetGoal(-1), nullptr);
    ASSERT_EQ(scenario->GetStartingUnitCount(), 1);
    EXPECT_EQ(scenario->GetStartingUnit(0)->GetTarget(), "5");
    // The logged counts are those after refusals and merges, not the number of records in the
    // text.
    EXPECT_NE(log.Text().find("Loaded 1 starting units."), std::string::npos);
    EXPECT_NE(log.Text().find("Loaded 6 goals."), std::string::npos);

    // A merge into a goal refuses the record, which stays the caller's.
    ScenarioGoal more("building", "Shed", "4", false);
    // The Shed target goes from 5 to 9, yet AddGoal returns false. False means the scenario did
    // not keep the record, so the stack object stays the test's to destroy.
    EXPECT_FALSE(scenario->AddGoal(&more));
    EXPECT_EQ(scenario->GetGoal(0)->GetTarget(), "9");
    // A target of 0 adds nothing and is refused outright; the merged 9 stays.
    ScenarioGoal none("building", "Shed", "0", false);
    EXPECT_FALSE(scenario->AddGoal(&none));
    EXPECT_EQ(scenario->GetGoal(0)->GetTarget(), "9");
    // Null records are refused without effect.
    EXPECT_FALSE(scenario->AddGoal(nullptr));
    EXPECT_FALSE(scenario->AddStartingUnit(nullptr));
}

TEST(ScenarioGoals, Completion) {
    // Each row gives a target, the completions of the parts in order, and the expected overall
    // completion. With fewer parts than required, the sum is spread over the target: (1.0+0.5)/3 =
    // 0.5. With more parts, the mean is taken, so two halves for a target of 1 give 0.5, not 1. A
    // target of 0 is done whatever its parts.
    struct Row {
        const char* name;
        const char* target;
        std::vector<float> parts;
        float completion;
    } const rows[] = {
        {"nothing required", "0", {}, 1.0f},
        {"nothing required, parts open", "0", {0.2f}, 1.0f},
        {"enough parts done", "2", {1.0f, 1.5f, 0.0f}, 1.0f},
        {"fewer parts than required", "3", {1.0f, 0.5f}, 0.5f},
        {"more parts than required: the mean", "1", {0.5f, 0.5f}, 0.5f},
        {"none placed", "2", {}, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScenarioGoal goal("building", "Shed", row.target, false);
        for (size_t i = 0; i < row.parts.size(); ++i) {
            // Parts are keyed by entity id; 10, 11 and 12 are arbitrary ids that do not collide.
            goal.AddSubGoal(int(i) + 10);
            goal.SetSubGoalCompletion(int(i) + 10, row.parts[i]);
        }
        EXPECT_FLOAT_EQ(goal.GetCompletion(), row.completion);
    }

    // Parts are kept by entity: one each, removed by entity.
    ScenarioGoal goal("building", "Shed", "2", false);
    // Adding id 7 twice leaves one part, so there are two parts in all with 8.
    goal.AddSubGoal(7);
    goal.AddSubGoal(7);
    goal.AddSubGoal(8);
    EXPECT_EQ(goal.m_SubGoals.size(), 2u);
    // Setting the completion of an id never added creates no part, so both parts stay at 0 and so
    // does the goal.
    goal.SetSubGoalCompletion(99, 1.0f);
    EXPECT_FLOAT_EQ(goal.GetCompletion(), 0.0f);
    goal.RemoveSubGoal(7);
    EXPECT_FALSE(goal.HasSubGoal(7));
    EXPECT_TRUE(goal.HasSubGoal(8));
}

TEST(ScenarioGoals, TheLastMoneyUnitAndTimeGoalSetMoneyAndLimit) {
    // The two money units differ in class, so both are kept. Initialize takes the money of the
    // later one and the limit of the later completion time goal; the time goal of class other is
    // not read.
    std::unique_ptr<Scenario> scenario =
        Parse("<StartingUnit type=\"money\" class=\"grant\" target=\"20000\"/>"
              "<StartingUnit type=\"money\" class=\"loan\" target=\"35000\"/>"
              "<Goal type=\"time\" class=\"completion\" target=\"40\"/>"
              "<Goal type=\"time\" class=\"completion\" target=\"45\"/>"
              "<Goal type=\"time\" class=\"other\" target=\"9\"/>");
    EXPECT_EQ(scenario->GetStartingUnitCount(), 2);
    EXPECT_TRUE(scenario->Initialize());
    EXPECT_EQ(scenario->GetStartingMoney(), 35000);
    EXPECT_FLOAT_EQ(scenario->GetTimeLimitDays(), 45.0f);
    // ExtendTimeLimit adds to the limit Initialize set: 45 + 5 = 50.
    scenario->ExtendTimeLimit(5.0f);
    EXPECT_FLOAT_EQ(scenario->GetTimeLimitDays(), 50.0f);

    // With no money unit, Initialize fails and leaves both money and limit at 0.
    std::unique_ptr<Scenario> broke = Parse("<StartingUnit type=\"worker\" class=\"Hand\" target=\"2\"/>");
    EXPECT_FALSE(broke->Initialize());
    EXPECT_EQ(broke->GetStartingMoney(), 0);
    EXPECT_FLOAT_EQ(broke->GetTimeLimitDays(), 0.0f);
}

// Money, days and counts no job can have: the log names each, once per file
// and kind, and the value falls back to its default (a record holding it is
// left out, as one without it would be).
TEST(ScenarioGoals, ValuesOutOfRangeAreNamedAndFallBack) {
    // This is a money unit with an empty class. It is prepended in rows whose check calls
    // Initialize, so that Initialize can succeed there.
    const char* const money = "<StartingUnit type=\"money\" class=\"\" target=\"20000\"/>";
    // Each row gives the text inside the Scenario root, the tail of the log line it must produce,
    // and checks on what was kept. Fallbacks differ: overBudgetCash and overTimeDays drop to 0,
    // maxResupplies to 1, and a saved currentAmount to the startAmount. A record whose amount or
    // count is out of range or unreadable is dropped whole.
    const struct Row {
        const char* name;
        std::string inner;
        const char* logged;
        std::function<void(Scenario&)> check;
    } rows[] = {
        {"negative cash when over budget", "<overBudgetCash>-500</overBudgetCash>",
         "out of range, <overBudgetCash> \"-500\"", [](Scenario& s) { EXPECT_EQ(s.GetOverBudgetCash(), 0); }},
        {"absurd cash when over budget", "<overBudgetCash>2000000000</overBudgetCash>", "out of range",
         [](Scenario& s) { EXPECT_EQ(s.GetOverBudgetCash(), 0); }},
        {"negative days over time", "<overTimeDays>-3</overTimeDays>", "out of range, <overTimeDays> \"-3\"",
         [](Scenario& s) { EXPECT_EQ(s.GetOverTimeDays(), 0); }},
        {"negative resupplies", "<maxResupplies>-1</maxResupplies>", "out of range, <maxResupplies> \"-1\"",
         [](Scenario& s) { EXPECT_EQ(s.GetMaxResupplies(), 1); }},
        {"negative starting money", "<StartingUnit type=\"money\" class=\"\" target=\"-20000\"/>",
         "out of range, <StartingUnit type=\"money\" target=\"-20000\">",
         [](Scenario& s) {
             // The money unit holding -20000 is dropped, so no starting unit is left and
             // Initialize fails for lack of money.
             EXPECT_EQ(s.GetStartingUnitCount(), 0);
             EXPECT_FALSE(s.Initialize());
         }},
        {"absurd starting money", "<StartingUnit type=\"money\" class=\"\" target=\"2000000000\"/>", "out of range",
         [](Scenario& s) { EXPECT_FALSE(s.Initialize()); }},
        {"a count that is no number",
         std::string(money) + "<StartingUnit type=\"worker\" class=\"Hand\" target=\"many\"/>",
         "unreadable number, <StartingUnit type=\"worker\" target=\"many\">",
         [](Scenario& s) { EXPECT_EQ(s.GetStartingUnitCount(), 1); }},
        {"a negative building count, met at once otherwise",
         "<Goal type=\"building\" class=\"Shed\" target=\"-2\"/>",
         "out of range, <Goal type=\"building\" target=\"-2\">", [](Scenario& s) { EXPECT_EQ(s.GetGoalCount(), 0); }},
        {"a negative time limit", std::string(money) + "<Goal type=\"time\" class=\"completion\" target=\"-10\"/>",
         "out of range, <Goal type=\"time\" target=\"-10\">",
         [](Scenario& s) {
             // The time goal holding -10 is left out, so Initialize still succeeds on the money
             // unit, with no time limit.
             EXPECT_TRUE(s.Initialize());
             EXPECT_FLOAT_EQ(s.GetTimeLimitDays(), 0.0f);
         }},
        {"an absurd time limit", std::string(money) + "<Goal type=\"time\" class=\"completion\" target=\"1000000\"/>",
         "out of range", [](Scenario& s) {
             EXPECT_TRUE(s.Initialize());
             EXPECT_FLOAT_EQ(s.GetTimeLimitDays(), 0.0f);
         }},
        {"a negative material amount",
         "<WasteItem description=\"Lumber\" image=\"leaf.tga\" startAmount=\"-50\"/>",
         "out of range, <WasteItem description=\"Lumber\" startAmount=\"-50\">",
         [](Scenario& s) { EXPECT_EQ(s.GetWasteItemCount(), 0); }},
        {"a material amount that is no number",
         "<WasteItem description=\"Lumber\" image=\"leaf.tga\" startAmount=\"nan\"/>", "unreadable number",
         [](Scenario& s) { EXPECT_EQ(s.GetWasteItemCount(), 0); }},
        {"a saved amount below nothing: the starting amount",
         "<WasteItem description=\"Lumber\" image=\"leaf.tga\" startAmount=\"100\" currentAmount=\"-5\"/>",
         "out of range, <WasteItem description=\"Lumber\" currentAmount=\"-5\">",
         [](Scenario& s) {
             // The item is kept, with its current amount reset to the starting 100.
             ASSERT_EQ(s.GetWasteItemCount(), 1);
             EXPECT_FLOAT_EQ(s.GetWasteItem(0)->currentAmount, 100.0f);
         }},
    };
    // Each text stays in memory to the end, so that each is a file of its
    // own to the log.
    std::vector<std::unique_ptr<TiXmlDocument>> texts;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture log;
        texts.push_back(std::make_unique<TiXmlDocument>());
        texts.back()->Parse(("<Scenario>" + row.inner + "</Scenario>").c_str());
        auto scenario = std::make_unique<Scenario>();
        // RootElement is the Scenario element wrapped around the row's text.
        ASSERT_TRUE(scenario->ParseXML(texts.back()->RootElement(), false));
        // Text parsed in memory has no file name, so the log names it '(a text in memory)',
        // followed by the kind of damage and the record.
        EXPECT_NE(log.Text().find(std::string("Damaged value in '(a text in memory)': ") + row.logged),
                  std::string::npos)
            << log.Text();
        row.check(*scenario);
    }

    // Several values of one kind in a file: one line; the values at the
    // edges of their ranges, and a road named by its target, are kept.
    LogCapture log;
    // Both negative values are of one kind in one text and make a single log line. The
    // maxResupplies of 0, the Shed target of 0 and the road whose target is a name all stand.
    std::unique_ptr<Scenario> scenario =
        Parse(std::string(money) + "<overBudgetCash>-1</overBudgetCash><overTimeDays>-1</overTimeDays>"
                                   "<maxResupplies>0</maxResupplies><Goal type=\"building\" class=\"Shed\" "
                                   "target=\"0\"/><Goal type=\"road\" class=\"road\" target=\"Site Road 1\"/>");
    size_t lines = 0;
    // Each search starts one past the last hit, so every occurrence of the phrase is counted once.
    for (size_t at = log.Text().find("Damaged value"); at != std::string::npos;
         at = log.Text().find("Damaged value", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log.Text();
    EXPECT_EQ(scenario->GetMaxResupplies(), 0);
    EXPECT_EQ(scenario->GetGoalCount(), 2);
}

// ---- the scenario list ------------------------------------------------------------

// A folder with "data/scenarios" as the working folder; the list is emptied
// before and after.
class ScenarioList : public ::testing::Test {
protected:
    // The members are made before SetUp, so the temporary folder is already the working folder
    // when mkdir -p, run through the shell, makes data/scenarios under it. The scenario list is
    // one instance for the process, so it is emptied first.
    void SetUp() override {
        ASSERT_EQ(std::system(("mkdir -p " + folder.Path() + "/data/scenarios").c_str()), 0);
        scenarios = ScenarioManager::GetInstance();
        ASSERT_NE(scenarios, nullptr);
        scenarios->FreeAll();
    }
    // The list is emptied again so that later tests do not see these files' scenarios.
    void TearDown() override { scenarios->FreeAll(); }
    void Write(const std::string& file, const std::string& inner) {
        // The path is relative: data/scenarios under the working folder, which is where LoadAll
        // reads.
        WriteFileText(folder.File("data/scenarios/" + file), "<Scenario>" + inner + "</Scenario>");
    }

    TempDir folder;
    // Declared after folder, this member sets the working folder once the folder exists and puts
    // it back before the folder is removed.
    ScopedWorkingDir inside{folder.Path()};
    ScenarioManager* scenarios = nullptr;
};

// With no files, nothing loads and nothing is found, even for sub type -1 or the empty name.
TEST_F(ScenarioList, CountsAndLookups) {
    EXPECT_EQ(scenarios->LoadAll(), 0);
    EXPECT_EQ(scenarios->CountByGameType(0), 0);
    EXPECT_EQ(scenarios->FindByType(0, -1), nullptr);
    EXPECT_EQ(scenarios->FindByName(""), nullptr);

    Write("a.xml", "<name>Ridge</name><gametype>4</gametype><subgametype>1</subgametype>");
    Write("b.xml", "<name>Ridge</name><subgametype>0</subgametype><description>second</description>");
    Write("c.xml", "<name>Yard</name><subgametype>2</subgametype>");
    // Two files must not load: one has a Job root, and the other's XML never closes.
    WriteFileText(folder.File("data/scenarios/d.xml"), "<Job><name>No root</name></Job>");
    WriteFileText(folder.File("data/scenarios/e.xml"), "<Scenario><name>Broken");
    // The damaged file and the one without a "Scenario" root are left out.
    EXPECT_EQ(scenarios->LoadAll(), 3);
    // Whatever game type a file names, every scenario is of type 0.
    EXPECT_EQ(scenarios->CountByGameType(0), 3);
    // a.xml names game type 4, yet no scenario has that type.
    EXPECT_EQ(scenarios->CountByGameType(4), 0);
    // Sub type -1 takes the first scenario of the type, whatever its sub type, and 0 picks b.xml,
    // whose subgametype is 0. These indices expect the files listed in the order a, b, c.
    EXPECT_EQ(scenarios->FindByType(0, -1), scenarios->GetScenario(0));
    EXPECT_EQ(scenarios->FindByType(0, 0), scenarios->GetScenario(1));
    EXPECT_EQ(scenarios->FindByType(0, 2)->GetName(), "Yard");
    // No scenario has sub type 3, and game type 4 finds nothing for any sub type.
    EXPECT_EQ(scenarios->FindByType(0, 3), nullptr);
    EXPECT_EQ(scenarios->FindByType(4, -1), nullptr);
    // Two of one name are both listed; the first is found.
    EXPECT_EQ(scenarios->FindByName("Ridge"), scenarios->GetScenario(0));
    EXPECT_EQ(scenarios->FindByName("Ridge")->GetFileName(), "data/scenarios/a.xml");
    // Names are matched with case, so ridge finds nothing.
    EXPECT_EQ(scenarios->FindByName("ridge"), nullptr);
    // LoadAll adds to what is listed.
    EXPECT_EQ(scenarios->LoadAll(), 6);
}

// Two scenarios named Ridge are listed, from a.xml and b.xml.
TEST_F(ScenarioList, ReplacingTakesTheFirstOfTheNameOrJoinsTheList) {
    Write("a.xml", "<name>Ridge</name>");
    Write("b.xml", "<name>Ridge</name>");
    ASSERT_EQ(scenarios->LoadAll(), 2);
    Scenario* second = scenarios->GetScenario(1);

    // The test creates the replacement with new and never deletes it; the list holds it until
    // FreeAll in TearDown.
    Scenario* played = new Scenario();
    played->m_Name = "Ridge";
    // The first Ridge is replaced in place and the count, 2, is returned; the second Ridge keeps
    // index 1.
    EXPECT_EQ(scenarios->ReplaceScenario(played), 2);
    EXPECT_EQ(scenarios->GetScenario(0), played);
    EXPECT_EQ(scenarios->GetScenario(1), second);
    // The listed object itself again changes nothing.
    EXPECT_EQ(scenarios->ReplaceScenario(played), 2);
    EXPECT_EQ(scenarios->GetScenario(0), played);
    // Null changes nothing and still returns the count.
    EXPECT_EQ(scenarios->ReplaceScenario(nullptr), 2);

    // A name not listed: the list takes it over, once.
    Scenario* other = new Scenario();
    other->m_Name = "Quarry";
    // Quarry is not listed, so it is added as the third. Offering the same object again returns 3
    // without adding it twice.
    EXPECT_EQ(scenarios->ReplaceScenario(other), 3);
    EXPECT_EQ(scenarios->FindByName("Quarry"), other);
    EXPECT_EQ(scenarios->ReplaceScenario(other), 3);
}

// ---- saving and reading back ---------------------------------------------------------

const char* const kFullScenario =
    "<name>Ridge</name><description>Build it.</description><location>North</location>"
    "<map>resources/worlds/samplesite.xml</map><previewImage>p.tga</previewImage><descImage>d.tga</descImage>"
    "<gametype>7</gametype><subgametype>2</subgametype><overlayImage>o.tga</overlayImage>"
    "<grooveSequence>g.xml</grooveSequence><overBudgetMessage>Short.</overBudgetMessage>"
    "<overBudgetTitle>Money</overBudgetTitle><overBudgetImage>m.tga</overBudgetImage>"
    "<overBudgetCash>8000</overBudgetCash><overTimeMessage>Late.</overTimeMessage>"
    "<overTimeTitle>Time</overTimeTitle><overTimeImage>t.tga</overTimeImage><overTimeDays>12</overTimeDays>"
    "<wonDescription>Won.</wonDescription><wonDescriptionLabel>W</wonDescriptionLabel>"
    "<lostMoneyDescription>Broke.</lostMoneyDescription><lostMoneyDescriptionLabel>M</lostMoneyDescriptionLabel>"
    "<lostTimeDescription>Slow.</lostTimeDescription><lostTimeDescriptionLabel>T</lostTimeDescriptionLabel>"
    "<lostResourcesDescription>Empty.</lostResourcesDescription>"
    "<lostResourcesDescriptionLabel>R</lostResourcesDescriptionLabel><maxResupplies>3</maxResupplies>"
    "<StartingUnit type=\"money\" class=\"\" target=\"25000\"/>"
    "<Goal type=\"building\" class=\"Shed\" target=\"2\"/>"
    "<Goal type=\"road\" class=\"road\" target=\"1\"/>"
    "<Goal type=\"time\" class=\"completion\" target=\"30\"/>"
    "<WasteItem description=\"Lumber\" image=\"lumber.tga\" startAmount=\"100\"/>"
    "<WasteItem description=\"No image\" startAmount=\"5\"/>"
    "<structure>Structure_ToolShed</structure>"
    "<Event><class>world</class><name>Gust</name><historyText>Wind.</historyText></Event>"
    "<Event><class>nonsense</class><name>Never</name></Event>"
    "<VehicleInfo type=\"Texture\" class=\"Dozer\" target=\"dirt.tga\"/>"
    "<VehicleInfo type=\"Texture\" target=\"no class\"/>";

TEST(ScenarioSave, AScenarioWithProgressReadsBackAsItWasSaved) {
    // Parsing logs only what it keeps: one of two waste items (the other has no image), one of two
    // events (class nonsense is dropped), and one of two vehicle infos (the other has no class).
    LogCapture log;
    std::unique_ptr<Scenario> played = Parse(kFullScenario);
    EXPECT_NE(log.Text().find("Loaded 1 waste types."), std::string::npos);
    EXPECT_NE(log.Text().find("Loaded 1 scenario events."), std::string::npos);
    EXPECT_NE(log.Text().find("Loaded 1 vehicles."), std::string::npos);
    ASSERT_EQ(played->GetGoalCount(), 3);
    // Goal 0, the Shed goal with target 2, gets part 41 at 1.0 and part 42 at 0.25, which gives
    // (1.0 + 0.25) / 2 = 0.625 after the load.
    played->GetGoal(0)->AddSubGoal(41);
    played->GetGoal(0)->SetSubGoalCompletion(41, 1.0f);
    played->GetGoal(0)->AddSubGoal(42);
    played->GetGoal(0)->SetSubGoalCompletion(42, 0.25f);
    // The road goal already holds part -1 from the parse, so setting that part gives the goal
    // 0.75.
    played->GetGoal(1)->SetSubGoalCompletion(-1, 0.75f);
    // Over budget is set, so the flag must come back on load; over time is left off to check that
    // it stays off.
    played->SetOverBudget(true);
    const std::string saved = SavedText(*played);

    TiXmlDocument document;
    document.Parse(saved.c_str());
    Scenario loaded;
    // True reads the saved form, with the parts and flags just written.
    ASSERT_TRUE(loaded.ParseXML(document.FirstChildElement("Game")->FirstChildElement("Scenario"), true));
    // Written again, nothing has changed.
    EXPECT_EQ(SavedText(loaded), saved);

    EXPECT_EQ(loaded.GetName(), "Ridge");
    EXPECT_EQ(loaded.GetMap(), "resources/worlds/samplesite.xml");
    EXPECT_EQ(loaded.GetLostResourcesDescriptionLabel(), "R");
    // The gametype of 7 in the text reads back as 0, and the saved element holds 1 instead, as
    // checked below.
    EXPECT_EQ(loaded.GetGameType(), 0);
    EXPECT_EQ(loaded.GetSubGameType(), 2);
    EXPECT_EQ(loaded.GetOverBudgetCash(), 8000);
    EXPECT_EQ(loaded.GetOverTimeDays(), 12);
    EXPECT_EQ(loaded.GetMaxResupplies(), 3);
    EXPECT_TRUE(loaded.IsOverBudgetEnabled());
    EXPECT_FALSE(loaded.IsOverTimeEnabled());
    ASSERT_EQ(loaded.GetGoalCount(), 3);
    EXPECT_FLOAT_EQ(loaded.GetGoal(0)->GetCompletion(), 0.625f);
    EXPECT_FLOAT_EQ(loaded.GetGoal(1)->GetCompletion(), 0.75f);
    EXPECT_EQ(loaded.GetStructureCount(), 1);
    EXPECT_EQ(loaded.GetStructure(0), "Structure_ToolShed");
    ASSERT_EQ(loaded.GetEvents().size(), 1u);
    EXPECT_EQ(loaded.GetEvents()[0]->GetName(), "Gust");
    // The event carries the name of the scenario it came from.
    EXPECT_EQ(loaded.GetEvents()[0]->GetScenario(), "Ridge");
    ASSERT_NE(loaded.FindVehicleInfo("Texture", "Dozer"), nullptr);
    // An empty class finds the Dozer record and its dirt.tga, since the info without a class was
    // dropped at parse.
    EXPECT_EQ(loaded.FindVehicleInfo("Texture", "")->GetTarget(), "dirt.tga");
    EXPECT_EQ(loaded.FindVehicleInfo("Texture", "Grader"), nullptr);
    // The saved game type is a flag, always set.
    EXPECT_NE(saved.find("<gametype>1</gametype>"), std::string::npos);
    // Initialize after the load takes the 25000 and the 30-day time goal from the records read
    // back.
    EXPECT_TRUE(loaded.Initialize());
    EXPECT_EQ(loaded.GetStartingMoney(), 25000);
    EXPECT_FLOAT_EQ(loaded.GetTimeLimitDays(), 30.0f);
}

TEST(ScenarioSave, AFileThatCannotBeReadFails) {
    // The folder holds one file whose root is Job, not Scenario.
    TempDir folder;
    WriteFileText(folder.File("no_root.xml"), "<Job/>");
    Scenario scenario;
    // A file that does not exist fails; only the wrong-root case is checked in the log.
    EXPECT_FALSE(scenario.ParseXML(folder.File("missing.xml")));
    LogCapture log;
    EXPECT_FALSE(scenario.ParseXML(folder.File("no_root.xml")));
    EXPECT_NE(log.Text().find("Scenario file '" + folder.File("no_root.xml") + "' has no root element 'Scenario'."),
              std::string::npos)
        << log.Text();
    // A null element is refused too.
    EXPECT_FALSE(scenario.ParseXML(nullptr, false));
}

// ---- the meters and events a world is given ------------------------------------------

TEST(ScenarioWorld, ALoadedGameKeepsItsMetersAndASecondActivationAddsNothing) {
    // This empties the process-wide scenario list when the test ends. Declared first, it is
    // destroyed last, after the finance is restored.
    struct ListCleared {
        ~ListCleared() { ScenarioManager::GetInstance()->FreeAll(); }
    } cleared;
    FinanceKept finance;
    std::unique_ptr<Scenario> scenario =
        Parse("<name>Ridge</name><StartingUnit type=\"money\" target=\"1000\"/>"
              "<WasteItem description=\"Lumber\" image=\"lumber.tga\" startAmount=\"100\"/>"
              "<Event><class>world</class><name>Gust</name></Event>");
    // The saved element lives outside the block, so it outlasts the first world.
    TiXmlElement saved("World");
    {
        AppWorld world;
        AppWorldSlot slot(&world);
        world.SetScenario(scenario.get());
        // The events the world holds before the scenario adds its own are counted, so the
        // scenario's one is found at that index.
        const int globalEvents = world.GetRandomEventManager()->GetEventCount();
        ASSERT_TRUE(scenario->Initialize());
        // Initialize runs twice: the second run must add no second waste item and no second event.
        ASSERT_TRUE(scenario->Initialize());
        ASSERT_EQ(world.GetWasteItemCount(), 1);
        EXPECT_FLOAT_EQ(world.GetWasteItem(0)->currentAmount, 100.0f);
        // The world's list holds a copy of the scenario's event, once.
        RandomEventManager* events = world.GetRandomEventManager();
        ASSERT_EQ(events->GetEventCount(), globalEvents + 1);
        const RandomEvent* copy = events->GetEvent(globalEvents);
        // The world holds its own copy of the event, not the scenario's object.
        EXPECT_NE(copy, scenario->GetEvents()[0]);
        EXPECT_EQ(copy->GetName(), "Gust");
        EXPECT_EQ(copy->GetScenario(), "Ridge");

        // Setting 40 of the 100 makes the save carry progress that a fresh start from the scenario
        // would not give.
        world.GetWasteItem(0)->currentAmount = 40.0f;
        world.Save(&saved, true);
        // The scenario is detached before the block ends and the world is destroyed; the
        // unique_ptr still owns it.
        world.SetScenario(nullptr);
    }

    AppWorld loaded;
    AppWorldSlot slot(&loaded);
    // The loaded world builds its own scenario from the saved element.
    loaded.Load(&saved, true);
    Scenario* played = loaded.GetScenario();
    ASSERT_NE(played, nullptr);
    // Two activations of the loaded game must keep currentAmount at 40 rather than restart it at
    // 100, and must list Gust once.
    ASSERT_TRUE(played->Initialize());
    ASSERT_TRUE(played->Initialize());
    ASSERT_EQ(loaded.GetWasteItemCount(), 1);
    EXPECT_FLOAT_EQ(loaded.GetWasteItem(0)->startingAmount, 100.0f);
    EXPECT_FLOAT_EQ(loaded.GetWasteItem(0)->currentAmount, 40.0f);
    // Gust is counted by name across all events, so a second copy from either activation would
    // show as 2.
    int gusts = 0;
    for (int i = 0; i < loaded.GetRandomEventManager()->GetEventCount(); ++i)
        gusts += loaded.GetRandomEventManager()->GetEvent(i)->GetName() == "Gust" ? 1 : 0;
    EXPECT_EQ(gusts, 1);
}

TEST(ScenarioWorld, DaysAnEventAddedToTheTimeLimitAndItsCountSurviveASaveAndLoad) {
    struct ListCleared {
        ~ListCleared() { ScenarioManager::GetInstance()->FreeAll(); }
    } cleared;
    FinanceKept finance;
    // Dry Spell can happen once (quota 1, chance 1), and its gamedays property of 3 is what gets
    // added to the 30-day limit.
    std::unique_ptr<Scenario> scenario =
        Parse("<name>Ridge</name><StartingUnit type=\"money\" target=\"1000\"/>"
              "<Goal type=\"time\" class=\"completion\" target=\"30\"/>"
              "<Event><class>world</class><name>Dry Spell</name><quota>1</quota><chance>1</chance>"
              "<Property name=\"gamedays\" value=\"3\"/></Event>");
    TiXmlElement saved("World");
    {
        AppWorld world;
        AppWorldSlot slot(&world);
        world.SetScenario(scenario.get());
        ASSERT_TRUE(scenario->Initialize());
        RandomEvent* drySpell = nullptr;
        for (int i = 0; i < world.GetRandomEventManager()->GetEventCount(); ++i)
            if (world.GetRandomEventManager()->GetEvent(i)->GetName() == "Dry Spell")
                drySpell = world.GetRandomEventManager()->GetEvent(i);
        ASSERT_NE(drySpell, nullptr);
        // CountHit records the occurrence the load checks later, and ApplyEventEffects then adds 3
        // days, taking 30 to 33.
        drySpell->CountHit();
        EXPECT_TRUE(world.ApplyEventEffects(drySpell));
        EXPECT_FLOAT_EQ(scenario->GetTimeLimitDays(), 33.0f);
        // Starting the same game again does not lose the days either.
        ASSERT_TRUE(scenario->Initialize());
        // The extension is held apart from the goal's 30, so Initialize rebuilds the limit as 30 +
        // 3 rather than dropping the days.
        EXPECT_FLOAT_EQ(scenario->GetTimeLimitDays(), 33.0f);
        world.Save(&saved, true);
        world.SetScenario(nullptr);
    }

    // This is the text of the first save, to compare with the loaded world's save.
    const std::string savedText = Text(saved);
    AppWorld loaded;
    AppWorldSlot slot(&loaded);
    loaded.Load(&saved, true);
    Scenario* played = loaded.GetScenario();
    ASSERT_NE(played, nullptr);
    ASSERT_TRUE(played->Initialize());
    // The limit after Initialize is the goal's 30 plus the extension of 3 read back from the save.
    EXPECT_FLOAT_EQ(played->GetTimeLimitDays(), 33.0f);
    EXPECT_FLOAT_EQ(played->GetTimeLimitExtension(), 3.0f);
    int drySpells = 0;
    for (int i = 0; i < loaded.GetRandomEventManager()->GetEventCount(); ++i) {
        const RandomEvent* event = loaded.GetRandomEventManager()->GetEvent(i);
        if (event->GetName() != "Dry Spell") continue;
        ++drySpells;
        EXPECT_EQ(event->GetOccurences(), 1) << "its quota is used up";
    }
    EXPECT_EQ(drySpells, 1);
    // Saved again, the game is what it was.
    TiXmlElement again("World");
    // The loaded world, saved again, must give the same text, occurrences and extension included.
    loaded.Save(&again, true);
    EXPECT_EQ(Text(again), savedText);

    // A damaged extension leaves the limit the file's; one out of range is logged.
    const struct {
        const char* value;
        bool logged;
    } damaged[] = {{"nan", false}, {"250000", true}, {"-250000", true}, {"days", false}};
    // Unreadable values are ignored without a log line, while plus or minus 250000 is out of range
    // and logged; in every case the limit stays 30.
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.value);
        LogCapture log;
        std::unique_ptr<Scenario> read = Parse(std::string("<name>Ridge</name>"
                                                           "<StartingUnit type=\"money\" target=\"1000\"/>"
                                                           "<Goal type=\"time\" class=\"completion\" target=\"30\"/>"
                                                           "<timeLimitExtension>") +
                                               c.value + "</timeLimitExtension>");
        ASSERT_TRUE(read->Initialize());
        EXPECT_FLOAT_EQ(read->GetTimeLimitDays(), 30.0f);
        // Whether the phrase is present must match the row's flag, so the unreadable values must
        // log nothing about it.
        EXPECT_EQ(log.Text().find("time limit extension") != std::string::npos, c.logged) << log.Text();
    }
}

// ---- starting units on the site --------------------------------------------------------

// A unit that keeps where it was put (it has no model to hold a position).
class PlacedUnit : public GameEntity {
public:
    // The position is recorded before the base call, so the test can read where the scenario put
    // the unit.
    void SetPositionRotation(const D3DXVECTOR3* position, const D3DXQUATERNION* rotation) override {
        if (position) placedAt = *position;
        GameEntity::SetPositionRotation(position, rotation);
    }
    // The default lies over 1400 units from both spawn points on the ground plane, so a unit never
    // placed fails the 20-unit distance checks.
    D3DXVECTOR3 placedAt{-1000.0f, 0.0f, -1000.0f};
};

// Units a starting unit can name: a hand and a machine with their daily costs.
class TestHand : public PlacedUnit {
public:
    // A hand costs 120 a day, which the test expects booked as payroll.
    TestHand() { SetCostPerDay(120.0f); }
    const zuTypeInfo* GetTypeInfo() const override { return &s_Type; }
    static zuTypeInfo s_Type;
};
// This name is what the init data's type element gives to build a TestHand.
zuTypeInfo TestHand::s_Type("ScenarioTest_Hand", 0, nullptr);
// The registrar lets the entity factory build the class from that name.
EntityRegistrar<TestHand> s_HandRegistrar(TestHand::s_Type);

class TestDigger : public PlacedUnit {
public:
    TestDigger() {
        AddKind(16);
        // A digger costs 300 a day, which the test expects booked as a lease.
        SetCostPerDay(300.0f);
    }
    const zuTypeInfo* GetTypeInfo() const override { return &s_Type; }
    static zuTypeInfo s_Type;
};
zuTypeInfo TestDigger::s_Type("ScenarioTest_Digger", 0, nullptr);
EntityRegistrar<TestDigger> s_DiggerRegistrar(TestDigger::s_Type);

// Crew_Hand and Digger name a registered type and a body record. Ghost names a type with no class,
// Shapeless has no body, and Lost_Body names a body that is missing. Shed gives the cost and
// construction time that the rules tests' estimate uses.
const char* const kUnitInitData =
    "<root>"
    "<initData><uniqueID>Crew_Hand</uniqueID><dataType>Entity</dataType><data>"
    "<type>ScenarioTest_Hand</type><entityInitID>Hand_Body</entityInitID></data></initData>"
    "<initData><uniqueID>Hand_Body</uniqueID><dataType>Entity</dataType><data><name>Hand</name></data></initData>"
    "<initData><uniqueID>Digger</uniqueID><dataType>Entity</dataType><data>"
    "<type>ScenarioTest_Digger</type><entityInitID>Digger_Body</entityInitID></data></initData>"
    "<initData><uniqueID>Digger_Body</uniqueID><dataType>Entity</dataType><data><name>Digger</name></data>"
    "</initData>"
    "<initData><uniqueID>Ghost</uniqueID><dataType>Entity</dataType><data><type>NoSuchClass</type>"
    "<entityInitID>Hand_Body</entityInitID></data></initData>"
    "<initData><uniqueID>Shapeless</uniqueID><dataType>Entity</dataType><data>"
    "<type>ScenarioTest_Hand</type></data></initData>"
    "<initData><uniqueID>Lost_Body</uniqueID><dataType>Entity</dataType><data>"
    "<type>ScenarioTest_Hand</type><entityInitID>Nowhere</entityInitID></data></initData>"
    "<initData><uniqueID>Shed</uniqueID><dataType>Entity</dataType><data>"
    "<cost>4500</cost><constructionTime>6</constructionTime></data></initData>"
    "</root>";

// The init data of the units, a world with both spawn points as the
// application's world, and the company's money kept aside.
class ScenarioUnits : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFileText(folder.File("units.xml"), kUnitInitData);
        // The manager is cleared first, so only these records are loaded.
        zuInitMgr::GetInstance()->Clear();
        ASSERT_TRUE(zuInitMgr::GetInstance()->LoadFolder(folder.Path()));
        // The balance starts from Reset, so what populating adds can be checked exactly.
        FinanceManager::GetInstance()->Reset();
        // The world comes with a worker spawn point, which is moved to (10, 0, 10).
        workers = world.GetWorkerSpawnPoint();
        ASSERT_NE(workers, nullptr);
        const D3DXVECTOR3 at(10.0f, 0.0f, 10.0f), machinesAt(60.0f, 0.0f, 60.0f);
        workers->SetPosition(&at);
        // A second spawn point for machines is made and named VehicleSpawnPoint, at (60, 0, 60);
        // the next test renames it to show that the name is how it is found.
        machines = new zuSpawnPoint();
        machines->SetName("VehicleSpawnPoint");
        machines->SetWorld(&world);
        machines->SetPosition(&machinesAt);
        ASSERT_TRUE(world.AddEntity(machines, true, true));
    }
    // Init data is cleared so that later tests do not see these records.
    void TearDown() override { zuInitMgr::GetInstance()->Clear(); }

    template <class T>
    std::vector<T*> Units() {
        std::vector<T*> found;
        for (zuEntity* entity : world.GetEntities())
            if (T* unit = dynamic_cast<T*>(entity)) found.push_back(unit);
        return found;
    }

    TempDir folder;
    FinanceKept finance;
    AppWorld world;
    // Declared after world, the slot restores the game's previous world before this world is
    // destroyed.
    AppWorldSlot slot{&world};
    zuSpawnPoint* workers = nullptr;
    zuSpawnPoint* machines = nullptr;
};

// The distance is on the ground plane; height is left out.
float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

TEST_F(ScenarioUnits, StartingUnitsArePlacedAtTheirSpawnPointsAndBooked) {
    // Of the six unit records, only Crew_Hand (two) and Digger (one) can be built. Ghost,
    // Shapeless, Lost_Body and Not_In_Init_Data make nothing, so 3 entities are added.
    std::unique_ptr<Scenario> scenario =
        Parse("<StartingUnit type=\"money\" target=\"5000\"/>"
              "<StartingUnit type=\"worker\" class=\"Crew_Hand\" target=\"2\"/>"
              "<StartingUnit type=\"vehicle\" class=\"Digger\" target=\"1\"/>"
              "<StartingUnit type=\"worker\" class=\"Ghost\" target=\"1\"/>"
              "<StartingUnit type=\"worker\" class=\"Shapeless\" target=\"2\"/>"
              "<StartingUnit type=\"worker\" class=\"Lost_Body\" target=\"1\"/>"
              "<StartingUnit type=\"worker\" class=\"Not_In_Init_Data\" target=\"1\"/>");
    ASSERT_TRUE(scenario->Initialize());
    // The count is taken after Initialize, so only what populating adds is measured.
    const size_t before = world.GetEntities().size();
    scenario->PopulateStartingUnits();

    EXPECT_FLOAT_EQ(FinanceManager::GetInstance()->GetBalance(), 5000.0f);
    const std::vector<TestHand*> hands = Units<TestHand>();
    const std::vector<TestDigger*> diggers = Units<TestDigger>();
    ASSERT_EQ(hands.size(), 2u);
    ASSERT_EQ(diggers.size(), 1u);
    EXPECT_EQ(world.GetEntities().size(), before + 3);
    // The vehicle spawn point is hidden once it is used.
    EXPECT_FALSE(machines->IsVisible());
    for (TestHand* hand : hands) {
        // The name and init id come from the body record, Hand_Body, not from Crew_Hand.
        EXPECT_EQ(hand->GetName(), "Hand");
        EXPECT_EQ(hand->GetInitUniqueID(), "Hand_Body");
        // Each hand must stand within 20 of its spawn point on the ground plane.
        EXPECT_LT(Distance(hand->placedAt, D3DXVECTOR3(10.0f, 0.0f, 10.0f)), 20.0f);
    }
    EXPECT_LT(Distance(diggers[0]->placedAt, D3DXVECTOR3(60.0f, 0.0f, 60.0f)), 20.0f);

    FinanceManager* money = FinanceManager::GetInstance();
    ASSERT_EQ(money->GetExpenseCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const ExpenseItem* item = money->GetExpense(i);
        // Expenses are matched to units by entity id, so the order of booking does not matter: the
        // digger's is a 300 lease and each hand's a 120 payroll.
        const bool machine = item->entityId == diggers[0]->GetEntityID();
        EXPECT_EQ(item->type, machine ? EXPENSE_LEASES : EXPENSE_PAYROLL);
        EXPECT_FLOAT_EQ(item->amount, machine ? 300.0f : 120.0f);
    }
}

TEST_F(ScenarioUnits, WithoutAVehicleSpawnPointOnlyTheMoneyComes) {
    // Renamed, the vehicle spawn point is not found. Then the workers are not placed either,
    // though their spawn point remains, and only the 700 is paid.
    machines->SetName("Elsewhere");
    std::unique_ptr<Scenario> scenario = Parse("<StartingUnit type=\"money\" target=\"700\"/>"
                                               "<StartingUnit type=\"worker\" class=\"Crew_Hand\" target=\"2\"/>");
    ASSERT_TRUE(scenario->Initialize());
    scenario->PopulateStartingUnits();
    EXPECT_FLOAT_EQ(FinanceManager::GetInstance()->GetBalance(), 700.0f);
    EXPECT_TRUE(Units<TestHand>().empty());
}

// ---- the HUD's rules of a played scenario ------------------------------------------------

class ScenarioRules : public ScenarioUnits {
protected:
    void SetUp() override {
        ScenarioUnits::SetUp();
        game = Game::GetInstance();
        previousHud = game->GetHudWindow();
        previousType = game->GetGameType();
        // The process's pause state is read so that TearDown can restore it.
        previousPause = zuPauseFlag(2);
        // The HUD under test is made the game's for the judgements.
        game->SetHudWindow(&hud);
        game->SetLaborCostPerDay(100.0f);
        // A shed of 4500 and 6 days of labour: 5100 to go.
        scenario = Parse("<name>Ridge</name><StartingUnit type=\"money\" target=\"3000\"/>"
                         "<Goal type=\"building\" class=\"Shed\" target=\"1\"/>"
                         "<Goal type=\"time\" class=\"completion\" target=\"10\"/>"
                         "<overTimeDays>5</overTimeDays><overBudgetCash>4000</overBudgetCash>");
        // The scenario is attached to the world before the HUD gets the world and before
        // Initialize runs.
        world.SetScenario(scenario.get());
        hud.SetWorld(&world);
        ASSERT_TRUE(scenario->Initialize());
    }
    void TearDown() override {
        world.SetScenario(nullptr);
        game->SetHudWindow(previousHud);
        game->SetGameType(previousType);
        // The over-time and over-budget windows pause the game; the pause
        // is the process's, and later games in it would stand still.
        zuPauseFlag(previousPause);
        ScenarioUnits::TearDown();
    }
    void ToDay(int day) {
        // This sets the seconds for the first second of the given day: ToDay(11) sets ten whole
        // days plus 1 second, so day 11 has begun.
        world.SetSecondsPlayed(static_cast<float>((day - 1) * AppWorld::GetSecondsPerDay()) + 1.0f);
    }

    Game* game = nullptr;
    guiWindow* previousHud = nullptr;
    int previousType = 0;
    int previousPause = 0;
    GameHudWindow hud{""};
    std::unique_ptr<Scenario> scenario;
};

TEST_F(ScenarioRules, ActivatingStartsTheScenarioAndPopulatesOnlyWhenAsked) {
    SoundWizard* wizard = SoundWizard::GetInstance();
    // Music is muted for activation and restored at the end.
    const bool muted = wizard->IsMusicMuted();
    wizard->SetMusicMuted(true);
    {
        LogCapture log;
        // Activating without the populate flag sets up the structures but places nothing and pays
        // nothing, so the balance stays at 0.
        hud.ActivateWorld(true, false);
        EXPECT_NE(log.Text().find("Initializing the structure vector."), std::string::npos);
        EXPECT_EQ(log.Text().find("Populating starting units."), std::string::npos);
        EXPECT_FLOAT_EQ(FinanceManager::GetInstance()->GetBalance(), 0.0f);
    }
    // Without starting money nothing is placed.
    std::unique_ptr<Scenario> broke = Parse("<StartingUnit type=\"worker\" class=\"Crew_Hand\" target=\"1\"/>");
    world.SetScenario(broke.get());
    LogCapture log;
    // This time populating is asked for, but the scenario has no money unit, so Initialize fails
    // and nothing is placed.
    hud.ActivateWorld(true, true);
    EXPECT_NE(log.Text().find("Scenario failed to initialize."), std::string::npos);
    EXPECT_EQ(log.Text().find("Populating starting units."), std::string::npos);
    EXPECT_TRUE(Units<TestHand>().empty());
    // The fixture's scenario goes back so that TearDown detaches the right one.
    world.SetScenario(scenario.get());
    wizard->SetMusicMuted(muted);
}

TEST_F(ScenarioRules, ACareerIsWonWhenEveryGoalButTimeIsDone) {
    // As these tests read them, the results are -1 while playing, 0 won, 1 over budget and 2 over
    // time.
    game->SetGameType(GAMETYPE_CAREER);
    LogCapture log;
    hud.UpdateTime(0);
    EXPECT_EQ(hud.GetScenarioResult(), -1);
    scenario->GetGoal(0)->AddSubGoal(5);
    scenario->GetGoal(0)->SetSubGoalCompletion(5, 1.0f);
    hud.UpdateTime(0);
    EXPECT_EQ(hud.GetScenarioResult(), -1) << "the same day";
    // With 0 the met goals were not judged, as the same day; with 1 they are, and the career is
    // won.
    hud.UpdateTime(1);
    EXPECT_EQ(hud.GetScenarioResult(), 0);
    EXPECT_NE(log.Text().find("Scenario Won!"), std::string::npos);
}

TEST_F(ScenarioRules, PastTheTimeLimit) {
    // Free play starts the clock again.
    game->SetGameType(GAMETYPE_FREEPLAY);
    // Day 11 is past the 10-day limit, so free play sets the day back to 1 and grants no over
    // time.
    ToDay(11);
    hud.UpdateTime(1);
    EXPECT_EQ(world.GetDayNumber(), 1);
    EXPECT_EQ(hud.GetScenarioResult(), -1);
    EXPECT_FALSE(scenario->IsOverTimeEnabled());

    // A career is given the extra days once, then it is lost.
    game->SetGameType(GAMETYPE_CAREER);
    // Day 10 is still within the limit.
    ToDay(10);
    hud.UpdateTime(1);
    EXPECT_FALSE(scenario->IsOverTimeEnabled());
    // On day 11 the career gets the extra days, and the day is set back to 1.
    ToDay(11);
    hud.UpdateTime(1);
    EXPECT_TRUE(scenario->IsOverTimeEnabled());
    EXPECT_EQ(world.GetDayNumber(), 1);
    EXPECT_EQ(hud.GetScenarioResult(), -1);
    LogCapture log;
    // Day 6 is past the 5 extra days, so the career is lost with result 2.
    ToDay(6);
    hud.UpdateTime(1);
    EXPECT_EQ(hud.GetScenarioResult(), 2);
    EXPECT_NE(log.Text().find("Scenario Lost!"), std::string::npos);
}

TEST_F(ScenarioRules, ShortOfMoneyForTheRest) {
    FinanceManager* money = FinanceManager::GetInstance();
    // The balance is 3000 against the 5100 still to spend.
    money->AddToBalance(3000.0f);
    // Free play tops the balance up with the starting money.
    game->SetGameType(GAMETYPE_FREEPLAY);
    // Free play is short, so the starting 3000 is added, giving 6000; that is still close enough
    // to the 5100 to show red.
    hud.CheckDailyBudget();
    EXPECT_FLOAT_EQ(money->GetBalance(), 6000.0f);
    EXPECT_TRUE(hud.IsBalanceShort());
    // 6000 covers 5100, so there is no second top-up.
    hud.CheckDailyBudget();
    EXPECT_FLOAT_EQ(money->GetBalance(), 6000.0f);

    // A career is granted the cash once, then it is lost.
    money->AddToBalance(-3000.0f);
    // Back at 3000, short again, now as a career.
    game->SetGameType(GAMETYPE_CAREER);
    // A career is given the 4000 over-budget cash once, reaching 7000, and is still playing.
    hud.CheckDailyBudget();
    EXPECT_TRUE(scenario->IsOverBudgetEnabled());
    EXPECT_FLOAT_EQ(money->GetBalance(), 7000.0f);
    EXPECT_EQ(hud.GetScenarioResult(), -1);
    // 7000 covers 5100, so the career is still playing.
    hud.CheckDailyBudget();
    EXPECT_EQ(hud.GetScenarioResult(), -1);
    // 2000 is short after the grant, so the career is lost with result 1.
    money->AddToBalance(-5000.0f);
    hud.CheckDailyBudget();
    EXPECT_EQ(hud.GetScenarioResult(), 1);
}

// ---- beginning a job ------------------------------------------------------------------

// The game's content, scenarios and init data on the null device, with a HUD
// of the test's own; music is muted and everything comes back afterwards.
class ScenarioJobs : public ::testing::Test {
protected:
    void SetUp() override {
        // The graphics manager starts on the null device, with no window.
        d3d9::ResetConfig();
        graphics = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
        zuFileIO::GetInstance()->AddSearchPath("resources");
        zuInitMgr::GetInstance()->Clear();
        ASSERT_TRUE(zuInitMgr::GetInstance()->LoadFolder("InitData"));
        scenarios->FreeAll();
        // The game content holds three scenarios.
        ASSERT_EQ(scenarios->LoadAll(), 3);
        musicMuted = SoundWizard::GetInstance()->IsMusicMuted();
        SoundWizard::GetInstance()->SetMusicMuted(true);
        previousHud = game->GetHudWindow();
        previousWorld = game->GetWorld();
        previousType = game->GetGameType();
        // The game starts with no world, so the world after BeginJob is the one BeginJob made.
        game->SetWorld(nullptr);
        game->SetHudWindow(&hud);
    }
    void TearDown() override {
        // A world left by the test is deactivated through the HUD before the previous world is put
        // back.
        if (game->GetWorld()) hud.ActivateWorld(false, false);
        game->SetWorld(previousWorld);
        game->SetHudWindow(previousHud);
        game->SetGameType(previousType);
        SoundWizard::GetInstance()->SetMusicMuted(musicMuted);
        scenarios->FreeAll();
        zuInitMgr::GetInstance()->Clear();
        zuFileIO::GetInstance()->RemoveSearchPath("resources");
        // Models are released while the graphics manager still exists.
        zuModelManager::GetInstance()->ReleaseAll();
        graphics.reset();
        d3d9::ResetConfig();
    }
    AppWorld* World() { return dynamic_cast<AppWorld*>(game->GetWorld()); }

    // Declared first, this member makes the game's content the working folder before the other
    // members are made, and it is restored last.
    ScopedWorkingDir content{GAME_CONTENT_DIR};
    FinanceKept finance;
    std::unique_ptr<zuGraphicsManager> graphics;
    ScenarioManager* scenarios = ScenarioManager::GetInstance();
    Game* game = Game::GetInstance();
    GameHudWindow hud{""};
    guiWindow* previousHud = nullptr;
    zuWorld* previousWorld = nullptr;
    int previousType = 0;
    bool musicMuted = false;
};

TEST_F(ScenarioJobs, ABeginningJobPlaysTheListedScenarioOnItsSite) {
    LogCapture log;
    // Job 9 is out of range among three scenarios, so it falls back to the last scenario and logs
    // that.
    ASSERT_TRUE(BeginJob(9, GAMETYPE_CAREER)) << log.Text();
    EXPECT_NE(log.Text().find("Tried to Load Scenario out of range, resetting to last scenario."), std::string::npos);
    AppWorld* world = World();
    ASSERT_NE(world, nullptr);
    // The last scenario is the one of sub type 2.
    Scenario* last = scenarios->FindByType(0, 2);
    EXPECT_EQ(world->GetScenario(), last);
    EXPECT_EQ(hud.GetWorld(), world);
    EXPECT_EQ(game->GetGameType(), GAMETYPE_CAREER);
    // The site's Tool Shed from the map is in the world.
    EXPECT_NE(world->FindEntityByName("Tool Shed"), nullptr);
    EXPECT_NE(log.Text().find("Initializing the structure vector."), std::string::npos);
    EXPECT_NE(log.Text().find("Populating starting units."), std::string::npos);
    // Beginning a job populates, so the balance is the scenario's starting money.
    EXPECT_FLOAT_EQ(FinanceManager::GetInstance()->GetBalance(), static_cast<float>(last->GetStartingMoney()));
    EXPECT_EQ(world->GetWasteItemCount(), last->GetWasteItemCount());
    EXPECT_EQ(hud.GetStructureIDs(), std::vector<std::string>{"Structure_ToolShed"});

    // The map's worker spawn point is the world's, and the only one: hires
    // stand beside it, not at the map's corner.
    std::vector<zuSpawnPoint*> spawns;
    // Spawn points named WorkerSpawnPoint are gathered to check that the world's is the map's, the
    // only one, at (284, 236).
    for (zuEntity* entity : world->GetEntities())
        if (auto* spawn = dynamic_cast<zuSpawnPoint*>(entity); spawn && spawn->HasName("WorkerSpawnPoint"))
            spawns.push_back(spawn);
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(world->GetWorkerSpawnPoint(), spawns[0]);
    EXPECT_FLOAT_EQ(spawns[0]->GetPosition().x, 284.0f);
    EXPECT_FLOAT_EQ(spawns[0]->GetPosition().z, 236.0f);

    // The next job: the game played before goes, and its scenario is listed
    // fresh from its file.
    last->SetOverTime(true);
    LogCapture again;
    // Job 0 begins next. The list is reloaded from files and still has three scenarios, and the
    // over time set on the last one is gone.
    ASSERT_TRUE(BeginJob(0, GAMETYPE_CAREER)) << again.Text();
    ASSERT_NE(World(), nullptr);
    EXPECT_EQ(World()->GetScenario(), scenarios->FindByType(0, 0));
    EXPECT_EQ(scenarios->GetCount(), 3);
    EXPECT_FALSE(scenarios->FindByType(0, 2)->IsOverTimeEnabled());
    EXPECT_FLOAT_EQ(FinanceManager::GetInstance()->GetBalance(),
                    static_cast<float>(scenarios->FindByType(0, 0)->GetStartingMoney()));
}

TEST_F(ScenarioJobs, FreePlayOffersEachStructureOfEveryJobOnceWhereFirstListed) {
    // The first career job lists a structure with no init data, then the
    // track piece; the others list the tool shed as well. The depot yard is
    // begun, so the first job's structures can come only from the list.
    const std::string text = ReadFileText("data/scenarios/hollin_ridge_1.xml");
    // The first career job's file is read and changed in memory.
    std::string changed = text;
    const std::string shed = "<structure>Structure_ToolShed</structure>";
    // The shed element is replaced with the missing structure, the track piece and the shed again,
    // in that order.
    changed.replace(changed.find(shed), shed.size(),
                    "<structure>Structure_Nowhere</structure><structure>Structure_TrackStraight</structure>" + shed);
    TiXmlDocument document;
    document.Parse(changed.c_str());
    // The list holds this scenario once ReplaceScenario takes it, in place of the listed scenario
    // of the same name.
    auto* first = new Scenario();
    ASSERT_TRUE(first->ParseXML(document.RootElement(), false));
    scenarios->ReplaceScenario(first);
    // Job 2 runs in free play. Structure_Nowhere is dropped for lack of init data, and each other
    // structure comes once, in the order first listed.
    ASSERT_TRUE(BeginJob(2, GAMETYPE_FREEPLAY));
    EXPECT_EQ(hud.GetStructureIDs(), (std::vector<std::string>{"Structure_TrackStraight", "Structure_ToolShed"}));
    ASSERT_EQ(hud.GetStructureList().size(), 2u);
    EXPECT_EQ(hud.GetStructureList()[1]->name, "Tool Shed");
    EXPECT_EQ(hud.GetStructureList()[1]->previewIcon, "ui/qor_hud/icons/toolshed.tga");
    // Deactivating the world empties the HUD's structure list.
    hud.ActivateWorld(false, false);
    game->SetHudWindow(&hud);
    EXPECT_TRUE(hud.GetStructureList().empty());
}

}  // namespace
