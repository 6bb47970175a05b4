// Random events: the event record and its XML, the rolls of the manager (once
// a second, by chance, quota and frequency, world events and targets), the
// effects a world event has on the game, the answers to its questions and
// the events window that asks them.
#include "game/RandomEventManager.h"

#include "../common/SingletonSlot.h"
#include "entities/GameEntity.h"
#include "game/AppWorld.h"
#include "game/FinanceManager.h"
#include "game/Game.h"
#include "framework/Random.h"
#include "game/Scenario.h"
#include "gui/GUIManager.h"
#include "gui/ImageGlyph.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/DisplayBox.h"
#include "gui/widgets/TextBox.h"
#include "people/Worker.h"
#include "screens/EventWindow.h"
#include "tests/common/TestSupport.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "vehicles/EntityVehicle.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// An event read from the children given, as "data/events.xml" holds them.
std::unique_ptr<RandomEvent> MakeEvent(const std::string& children) {
    // The TinyXML document lives only for this call; the event is loaded from its root element
    // before it goes out of scope.
    TiXmlDocument document;
    // Wrapping the children in one <Event> root makes any run of fields a whole document, so each
    // case gives only the fields it needs; an empty string gives a bare <Event></Event> and so
    // every default.
    document.Parse(("<Event>" + children + "</Event>").c_str());
    // A fragment that does not parse marks the current test failed and prints the fragment, so the
    // bad case is easy to find.
    EXPECT_FALSE(document.Error()) << children;
    auto event = std::make_unique<RandomEvent>();
    event->Load(document.RootElement());
    return event;
}

// A world event that always fires and never runs out, with the given extra
// children.
std::string WorldEvent(const std::string& name, const std::string& more = "") {
    // Chance 100 makes every roll fire and quota -1 lifts the limit on occurrences, as the chance
    // and quota cases show; for example WorldEvent("Gift", cash 25) yields class, name, chance,
    // quota and then the Property element in that order.
    return "<class>world</class><name>" + name + "</name><chance>100</chance><quota>-1</quota>" + more;
}

// A game world of the test's own with a finance manager of its own, whose
// first day's report is open.
class RandomEvents : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the rolls repeat from run to run; most cases here use a chance of 0
        // or of at least 100, whose outcome does not depend on it.
        SeedRandom(1);
        // Report() reads the newest report, so one must be open before any event writes to it;
        // cases that expect an empty Report() rely on this one being fresh.
        finance.StartDailyReport();
        // The second day: nothing befalls a job's first.
        world.SetSecondsPlayed(float(AppWorld::GetSecondsPerDay()));
        // The manager belongs to the world, so this pointer is good only while the fixture's world
        // lives.
        events = world.GetRandomEventManager();
        // Binds the manager to this world with the world class bit (32), so rolled world events
        // act on this world.
        events->SetWorld(&world, RANDOM_EVENT_WORLD);
    }
    // Hands the event to the world's manager, which owns it from then on.
    RandomEvent* Add(const std::string& children) {
        // release() gives up the unique_ptr's hold; cases that later call RemoveEvent get the
        // event back and delete it themselves.
        RandomEvent* event = MakeEvent(children).release();
        events->AddEvent(event);
        return event;
    }
    // One roll: more than a second of frame time.
    void Roll() { events->Update(1.5f); }
    std::vector<std::string> Report() const {
        std::vector<std::string> lines;
        // The newest report is the one StartDailyReport opened last; with only SetUp's report the
        // count is 1 and the index is 0.
        const int last = finance.GetReportCount() - 1;
        for (int i = 0; i < finance.GetReportEventCount(last); ++i) lines.push_back(finance.GetReportEventText(last, i));
        return lines;
    }

    // Declared before finance, so the guard is built first and destroyed last, around the finance
    // manager's whole life.
    SingletonSlotGuard<FinanceManager> financeSlot;
    FinanceManager finance;
    // Members are destroyed in reverse order: the world, with its event manager and target list,
    // goes before finance and its slot guard.
    AppWorld world;
    // Not owned; points into world and is set in SetUp.
    RandomEventManager* events = nullptr;
};

// ---- the record ---------------------------------------------------------------------

TEST(RandomEventRecord, ClassNamesBothWays) {
    const struct {
        int eventClass;
        const char* name;
    } table[] = {{1, "generic"}, {2, "operator"}, {4, "worker"}, {8, "foreman"}, {16, "vehicle"}, {32, "world"}};
    for (const auto& row : table) {
        EXPECT_EQ(RandomEvent::ClassString(row.eventClass), row.name);
        EXPECT_EQ(RandomEvent::ClassEvent(row.name), row.eventClass);
    }
    // Names are matched without regard to case.
    EXPECT_EQ(RandomEvent::ClassEvent("WoRlD"), 32);
    // Only a single listed bit has a name: zero, negatives, 64 and combinations such as 3 and 14
    // all give "invalid".
    for (int other : {0, 3, 14, 64, -1}) EXPECT_EQ(RandomEvent::ClassString(other), "invalid") << other;
    // Apart from case the match is exact: a plural, a leading space, an empty name and "invalid"
    // itself all give class 0.
    for (const char* other : {"", "invalid", "workers", " world"}) EXPECT_EQ(RandomEvent::ClassEvent(other), 0) << other;
}

TEST(RandomEventRecord, DefaultsAndWhatTheReaderTakes) {
    // An empty <Event> shows what Load leaves for every missing field.
    const std::unique_ptr<RandomEvent> bare = MakeEvent("");
    EXPECT_EQ(bare->GetClass(), 0);
    EXPECT_EQ(bare->GetName(), "Invalid_Event");
    EXPECT_EQ(bare->GetDescription(), "None");
    EXPECT_EQ(bare->GetFrequency(), 1);
    // Quota 0 together with chance 0.01: by the quota cases below, an event without a quota never
    // fires.
    EXPECT_EQ(bare->GetQuota(), 0);
    EXPECT_FLOAT_EQ(bare->GetChance(), 0.01f);
    EXPECT_FALSE(bare->IsYesNo());

    // Properties need a name and a value; the first value of a name stays.
    const std::unique_ptr<RandomEvent> event = MakeEvent(
        "<class>Vehicle</class><Property name=\"cash\" value=\"5\"/><Property name=\"cash\" value=\"9\"/>"
        "<Property name=\"steel\" value=\"\"/><Property value=\"3\"/><Property name=\"Lumber\" value=\"2\"/>");
    // The class name is read without regard to case here too, so "Vehicle" gives 16.
    EXPECT_EQ(event->GetClass(), 16);
    // Of the five Property elements the second cash repeats a name, steel has an empty value and
    // the fourth has no name, which leaves two; std::map orders keys bytewise, so "Lumber" sorts
    // before "cash".
    EXPECT_EQ(event->GetProperties(), (std::map<std::string, std::string>{{"Lumber", "2"}, {"cash", "5"}}));
    // An unknown class name leaves class 0, the same as no class at all.
    EXPECT_EQ(MakeEvent("<class>lightning</class>")->GetClass(), 0);
}

TEST(RandomEventRecord, SavedAndReadBackWithNothingLostImageIncluded) {
    const std::unique_ptr<RandomEvent> original = MakeEvent(
        "<class>foreman</class><name>Blueprint Mix-up</name><image>ui/qor_event/crew.tga</image>"
        "<description>The plans were upside down.</description><historyText>Read the plans upside down</historyText>"
        "<scenario>Harbour Wall</scenario><frequency>3</frequency><quota>7</quota><chance>2.5</chance>"
        "<occurences>4</occurences><yesNo>1</yesNo>"
        "<Property name=\"gamedays\" value=\"-1.5\"/><Property name=\"cash\" value=\"-200\"/>");
    // One hit before saving: the copy reads occurences 5 (4 from the XML plus this hit), while its
    // pass-hit count reads 0.
    original->CountHit();

    TiXmlElement parent("Events");
    // Save appends an Event child to the given parent element, which Load then reads back as a
    // fresh record.
    original->Save(&parent);
    ASSERT_NE(parent.FirstChildElement("Event"), nullptr);
    RandomEvent copy;
    copy.Load(parent.FirstChildElement("Event"));
    EXPECT_EQ(copy.GetClass(), 8);
    EXPECT_EQ(copy.GetName(), "Blueprint Mix-up");
    EXPECT_EQ(copy.GetImage(), "ui/qor_event/crew.tga");
    EXPECT_EQ(copy.GetDescription(), "The plans were upside down.");
    EXPECT_EQ(copy.GetHistoryText(), "Read the plans upside down");
    EXPECT_EQ(copy.GetScenario(), "Harbour Wall");
    EXPECT_EQ(copy.GetFrequency(), 3);
    EXPECT_EQ(copy.GetQuota(), 7);
    EXPECT_FLOAT_EQ(copy.GetChance(), 2.5f);
    EXPECT_EQ(copy.GetOccurences(), 5);
    EXPECT_EQ(copy.GetPassHits(), 0);
    EXPECT_TRUE(copy.IsYesNo());
    EXPECT_EQ(copy.GetProperties(), original->GetProperties());
}

// ---- loading the list -----------------------------------------------------------------

TEST_F(RandomEvents, AFileAddsItsEventsInOrderAndABadOneAddsNone) {
    TempDir dir;
    WriteFileText(dir.File("events.xml"),
                  "<Events><Event><class>world</class><name>First</name></Event><Other/>"
                  "<Event><class>worker</class><name>Second</name></Event></Events>");
    // The root element is never closed, so this file cannot be parsed.
    WriteFileText(dir.File("broken.xml"), "<Events><Event><name>Lost</name></Event>");
    RandomEventManager manager;
    // Each of these is refused: no world, an empty path, and a path to a file that is not there.
    EXPECT_FALSE(manager.LoadFile(nullptr, dir.File("events.xml")));
    EXPECT_FALSE(manager.LoadFile(&world, ""));
    EXPECT_FALSE(manager.LoadFile(&world, dir.File("missing.xml")));
    {
        // The capture gathers log output while it is in scope, so the check below sees only this
        // load's messages.
        LogCapture log;
        EXPECT_FALSE(manager.LoadFile(&world, dir.File("broken.xml")));
        EXPECT_NE(log.Text().find("broken.xml"), std::string::npos);
    }
    // None of the refused loads added anything, so the counts below come from the good file alone.
    EXPECT_EQ(manager.GetEventCount(), 0);
    // The <Other/> element between the two events is passed over; only Event children are read,
    // and they keep document order.
    ASSERT_TRUE(manager.LoadFile(&world, dir.File("events.xml")));
    EXPECT_EQ(manager.GetWorld(), &world);
    ASSERT_EQ(manager.GetEventCount(), 2);
    EXPECT_EQ(manager.GetEvent(0)->GetName(), "First");
    // FindEvent returns the same pointer GetEvent gives, and unlike class names it matches names
    // with case.
    EXPECT_EQ(manager.FindEvent("Second"), manager.GetEvent(1));
    EXPECT_EQ(manager.FindEvent("second"), nullptr);
}

// A file of another kind, and events whose numbers the rolls cannot use, are
// named in the log with the file and the value; such events are left out.
TEST_F(RandomEvents, DamagedFilesAndValuesAreLoggedWithTheFileAndTheValue) {
    TempDir dir;
    WriteFileText(dir.File("other.xml"), "<Controls><Event><class>world</class><name>Stray</name></Event></Controls>");
    RandomEventManager manager;
    {
        LogCapture log;
        // A root element other than Events is refused as a whole, with the file and both element
        // names in the log.
        EXPECT_FALSE(manager.LoadFile(&world, dir.File("other.xml")));
        EXPECT_NE(log.Text().find("other.xml': the root element is 'Controls', not 'Events'."), std::string::npos)
            << log.Text();
        EXPECT_EQ(manager.GetEventCount(), 0);
    }
    const struct {
        const char* children;
        const char* logged;
    } cases[] = {
        {"<class>weather</class>", "its class is none the game knows"},
        {"<class>world</class><frequency>0</frequency>", "frequency 0 is below 1"},
        {"<class>world</class><quota>-2</quota>", "quota -2 is below -1"},
        {"<class>world</class><occurences>-1</occurences>", "occurences -1 is below 0"},
        {"<class>world</class><chance>250</chance>", "chance 250 is not a percentage"},
        {"<class>world</class><chance>-1</chance>", "chance -1 is not a percentage"},
    };
    // Each case writes one bad event followed by one good one, so a dropped event is seen not to
    // take the rest of the file with it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.children);
        WriteFileText(dir.File("events.xml"), std::string("<Events><Event><name>Bad</name>") + c.children +
                                                  "</Event><Event><class>world</class><name>Good</name></Event></Events>");
        RandomEventManager read;
        LogCapture log;
        // The file still loads: the bad event is left out and the good one kept, so the count is
        // 1.
        ASSERT_TRUE(read.LoadFile(&world, dir.File("events.xml")));
        ASSERT_EQ(read.GetEventCount(), 1);
        EXPECT_EQ(read.GetEvent(0)->GetName(), "Good");
        // The limits checked are frequency at least 1, quota at least -1, occurences at least 0
        // and chance from 0 to 100; events built with MakeEvent and handed to AddEvent do not pass
        // through LoadFile, which is how a later case rolls a chance of 250.
        EXPECT_NE(log.Text().find("The random event 'Bad' of '" + dir.File("events.xml") + "' is left out: " +
                                  c.logged + "."),
                  std::string::npos)
            << log.Text();
    }
}

// The general list is rolled on every job: besides the events of workers
// and machines, its world events change only the days and the cash, which
// every job has (a job's materials and questions are in its own file).
TEST_F(RandomEvents, TheShippedListHasEventsOfEveryClassThatEveryJobTakes) {
    RandomEventManager manager;
    // GAME_CONTENT_DIR is the game's content folder, so this reads the same list the game ships.
    ASSERT_TRUE(manager.LoadFile(&world, std::string(GAME_CONTENT_DIR) + "/data/events.xml"));
    std::map<int, int> perClass;
    for (int i = 0; i < manager.GetEventCount(); ++i) {
        const RandomEvent* event = manager.GetEvent(i);
        SCOPED_TRACE(event->GetName());
        // Every shipped event must have a known class, a chance above 0 and at most 5, a frequency
        // of at least 1 and a history line.
        EXPECT_NE(event->GetClass(), 0);
        EXPECT_GT(event->GetChance(), 0.0f);
        EXPECT_LE(event->GetChance(), 5.0f);
        EXPECT_GE(event->GetFrequency(), 1);
        EXPECT_FALSE(event->GetHistoryText().empty());
        ++perClass[event->GetClass()];
        // Only world events go on to the property check; events aimed at workers or machines are
        // not limited to days and cash.
        if (event->GetClass() != RANDOM_EVENT_WORLD) continue;
        EXPECT_FALSE(event->IsYesNo());
        for (const auto& [name, value] : event->GetProperties()) EXPECT_TRUE(name == "gamedays" || name == "cash") << name;
    }
    // At least three events each of worker (4), foreman (8), vehicle (16) and world (32); generic
    // (1) and operator (2) have no minimum.
    for (int eventClass : {4, 8, 16, 32}) EXPECT_GE(perClass[eventClass], 3) << eventClass;
}

// ---- rolls ----------------------------------------------------------------------------

TEST_F(RandomEvents, ARollComesOnceMoreThanASecondHasGathered) {
    RandomEvent* event = Add(WorldEvent("Tick"));
    events->Update(0.5f);
    events->Update(0.5f);
    // Two half seconds make exactly 1.0, which is not more than a second, so there is no roll yet;
    // the third half second brings 1.5 and the roll.
    EXPECT_EQ(event->GetOccurences(), 0);
    events->Update(0.5f);
    EXPECT_EQ(event->GetOccurences(), 1);
    // The gathered time starts again from nothing.
    events->Update(0.9f);
    EXPECT_EQ(event->GetOccurences(), 1);
    // 0.9 alone did not roll; 0.9 + 0.2 = 1.1 does.
    events->Update(0.2f);
    EXPECT_EQ(event->GetOccurences(), 2);

    // A paused game uses the second up without a roll.
    LogCapture log;
    Game* game = Game::GetInstance();
    ASSERT_NE(game, nullptr);
    // With the game paused, Roll's 1.5 s is spent without firing the event.
    game->SetAppPauseState(true);
    Roll();
    game->SetAppPauseState(false);
    EXPECT_EQ(event->GetOccurences(), 2);
    // The time gathered started again at zero during the pause, so half a second more is not
    // enough.
    events->Update(0.5f);
    EXPECT_EQ(event->GetOccurences(), 2);
}

TEST_F(RandomEvents, NothingBefallsTheJobsFirstDay) {
    RandomEvent* event = Add(WorldEvent("Tick"));
    // Second 0 is day 1, and no amount of rolling fires on it.
    world.SetSecondsPlayed(0.0f);
    ASSERT_EQ(world.GetDayNumber(), 1);
    for (int i = 0; i < 5; ++i) Roll();
    EXPECT_EQ(event->GetOccurences(), 0);
    // Half a second short of a whole day is still day 1, so the day number, not the time gathered,
    // holds the roll back.
    world.SetSecondsPlayed(float(AppWorld::GetSecondsPerDay()) - 0.5f);
    ASSERT_EQ(world.GetDayNumber(), 1);
    Roll();
    EXPECT_EQ(event->GetOccurences(), 0);
    // Exactly one day's seconds is day 2, and the next roll fires.
    world.SetSecondsPlayed(float(AppWorld::GetSecondsPerDay()));
    ASSERT_EQ(world.GetDayNumber(), 2);
    Roll();
    EXPECT_EQ(event->GetOccurences(), 1);
}

TEST_F(RandomEvents, TheWorldsFrameRollsTheEvents) {
    Game* game = Game::GetInstance();
    ASSERT_NE(game, nullptr);
    // A paused game would spend the second without rolling, so this case needs the game running.
    ASSERT_FALSE(game->IsAppPaused());
    RandomEvent* event = Add(WorldEvent("Gift", "<Property name=\"cash\" value=\"25\"/>"));
    // The world's update passes its frame time to the manager: 0.6 + 0.6 = 1.2 s gathers one roll.
    world.Update(0.6f);
    world.Update(0.6f);
    EXPECT_EQ(event->GetOccurences(), 1);
    // The cash property of the fired world event reaches the finance balance, from 0 to 25.
    EXPECT_FLOAT_EQ(finance.GetBalance(), 25.0f);
}

TEST_F(RandomEvents, ChanceAndQuotaDecideHowOftenAWorldEventFires) {
    const struct {
        const char* name;
        const char* children;
        int occurrences;  // after three rolls
    } cases[] = {
        {"no quota given never fires", "<class>world</class><chance>100</chance>", 0},
        {"quota -1 fires every roll", "<class>world</class><chance>100</chance><quota>-1</quota>", 3},
        {"quota 2 fires twice", "<class>world</class><chance>100</chance><quota>2</quota>", 2},
        {"earlier occurrences count", "<class>world</class><chance>100</chance><quota>2</quota><occurences>1</occurences>", 2},
        {"chance above 100 always fires", "<class>world</class><chance>250</chance><quota>-1</quota>", 3},
        {"chance 0 does not fire", "<class>world</class><chance>0</chance><quota>-1</quota>", 0},
        {"an unknown class never fires", "<class>weather</class><chance>100</chance><quota>-1</quota>", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh event; the one before was removed, so only one event is in the
        // list at a time.
        RandomEvent* event = Add(c.children);
        for (int i = 0; i < 3; ++i) Roll();
        EXPECT_EQ(event->GetOccurences(), c.occurrences);
        // RemoveEvent hands the event back, so the test deletes it and the next case starts with
        // an empty list.
        ASSERT_TRUE(events->RemoveEvent(event));
        delete event;
    }
}

// Game entities listed as workers are: with the classes 14.
class RandomEventTargets : public RandomEvents {
protected:
    void SetUp() override {
        RandomEvents::SetUp();
        for (int i = 0; i < 5; ++i) {
            auto entity = std::make_unique<GameEntity>();
            entity->SetWorld(&world);
            // Each of the five gets its own history, which the cases below count.
            entity->SetShowEventMarkers(false);
            // Mask 14 is the operator, worker and foreman bits together.
            events->SetTarget(entity.get(), 14);
            crew.push_back(std::move(entity));
        }
    }
    std::vector<size_t> HistorySizes() const {
        std::vector<size_t> sizes;
        // One history line per hit, so the sizes show which targets an event reached.
        for (const auto& entity : crew) sizes.push_back(entity->GetHistory().size());
        return sizes;
    }
    // Declared after the world: they leave its target list before it goes.
    std::vector<std::unique_ptr<GameEntity>> crew;
};

TEST_F(RandomEventTargets, AWorkerEventOfFrequencyTwoHitsTheFirstTwoWorkersOnEveryRoll) {
    RandomEvent* event =
        Add("<class>worker</class><historyText>Dropped a hammer</historyText><frequency>2</frequency>"
            "<chance>100</chance><quota>-1</quota>");
    // Frequency 2 caps the hits of one roll at two, taken in target order, so only the first two
    // of the five workers get a line.
    Roll();
    EXPECT_EQ(event->GetPassHits(), 2);
    EXPECT_EQ(HistorySizes(), (std::vector<size_t>{1, 1, 0, 0, 0}));
    // A history line is a date stamp followed by the event's history text.
    EXPECT_EQ(crew[0]->GetHistory().back(), "Mon, Jan 1st :  Dropped a hammer");
    Roll();
    EXPECT_EQ(HistorySizes(), (std::vector<size_t>{2, 2, 0, 0, 0}));
    // Occurrences count hits, not rolls: two rolls of two hits give 4.
    EXPECT_EQ(event->GetOccurences(), 4);
    // A worker's event is not a world event: nothing went to the report.
    EXPECT_TRUE(Report().empty());
}

TEST_F(RandomEventTargets, ClassesQuotaAndFrequencyLimitTheHits) {
    const struct {
        const char* name;
        const char* children;
        std::vector<size_t> histories;
    } cases[] = {
        {"a foreman event hits any worker", "<class>foreman</class><frequency>5</frequency>", {1, 1, 1, 1, 1}},
        {"a vehicle event hits no worker", "<class>vehicle</class><frequency>5</frequency>", {0, 0, 0, 0, 0}},
        {"quota 3 stops at the third hit", "<class>worker</class><frequency>5</frequency><quota>3</quota>", {1, 1, 1, 0, 0}},
        {"a missed chance skips that target", "<class>operator</class><frequency>5</frequency><chance>0</chance>", {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<size_t> before = HistorySizes();
        // The history text makes each hit leave one line in the target's history.
        std::string children = std::string(c.children) + "<historyText>Hit</historyText>";
        // Quota -1 and chance 100 are filled in unless the case gives its own, so only the field
        // the case names limits the hits.
        if (children.find("<quota>") == std::string::npos) children += "<quota>-1</quota>";
        if (children.find("<chance>") == std::string::npos) children += "<chance>100</chance>";
        RandomEvent* event = Add(children);
        Roll();
        std::vector<size_t> hits = HistorySizes();
        // Earlier cases' lines are subtracted, leaving only this roll's hits; with quota 3 and
        // frequency 5 that is 1, 1, 1, 0, 0.
        for (size_t i = 0; i < hits.size(); ++i) hits[i] -= before[i];
        EXPECT_EQ(hits, c.histories);
        ASSERT_TRUE(events->RemoveEvent(event));
        delete event;
    }
    // A target taken off with mask 0 is hit no more.
    events->SetTarget(crew[0].get(), 0);
    EXPECT_EQ(crew[0]->GetEventClasses(), 0);
    EXPECT_EQ(events->GetTargets().size(), 4u);
    events->SetTarget(crew[0].get(), 0);
    EXPECT_EQ(events->GetTargets().size(), 4u);
}

TEST_F(RandomEvents, WorkersAndMachinesEnterTheGameWorldAsTargets) {
    auto worker = std::make_unique<Worker>();
    worker->SetWorld(&world);
    // Initialize enters the entity in the world manager's targets with its class mask: 14 for a
    // worker, 16 for a construction vehicle.
    worker->Initialize();
    auto machine = std::make_unique<EntityVehicle_Construction>();
    machine->SetWorld(&world);
    machine->Initialize();
    EXPECT_EQ(worker->GetEventClasses(), 14);
    EXPECT_EQ(machine->GetEventClasses(), 16);
    // Targets keep the order in which they were entered.
    EXPECT_EQ(events->GetTargets(), (std::vector<GameEntity*>{worker.get(), machine.get()}));
    // Destroying each entity takes it out of the list, which is empty after both resets.
    worker.reset();
    machine.reset();
    EXPECT_TRUE(events->GetTargets().empty());
}

// ---- effects on the world -------------------------------------------------------------

TEST_F(RandomEvents, OnlyTheFirstPropertyThatTakesEffectApplies) {
    Scenario scenario;
    // The scenario gives the game-days property a time limit to lengthen.
    world.SetScenario(&scenario);
    // A lumber meter at 100 gives the lumber property something to change; there is no concrete
    // meter.
    world.AddWasteItem("ui/lumber.tga", "Lumber", 100.0f);
    const struct {
        const char* name;
        const char* children;
        bool shown;
        float balance, lumber, timeLimit;
        size_t reportLines;
    } cases[] = {
        {"cash comes before lumber", "<Property name=\"cash\" value=\"500\"/><Property name=\"lumber\" value=\"20\"/>",
         true, 500, 100, 20, 1},
        {"a material without its meter is passed over",
         "<Property name=\"concrete\" value=\"7\"/><Property name=\"lumber\" value=\"20\"/>", true, 0, 120, 20, 2},
        {"game days lengthen the time limit", "<Property name=\"GameDays\" value=\"3.5\"/>", true, 0, 100, 23.5f, 1},
        {"text that is no number adds nothing", "<Property name=\"cash\" value=\"plenty\"/>", true, 0, 100, 20, 1},
        {"unknown properties apply nothing", "<Property name=\"mood\" value=\"sunny\"/>", false, 0, 100, 20, 1},
        {"no properties", "", false, 0, 100, 20, 0},
        {"a safari does nothing at all", "<name>Safari</name><Property name=\"cash\" value=\"500\"/>", false, 0, 100, 20, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        finance.Reset();
        finance.StartDailyReport();
        // The meter was added as "Lumber" and is found as "lumber", so its lookup ignores case.
        world.FindWasteItem("lumber")->currentAmount = 100.0f;
        // Each row starts from a balance of 0, a fresh report, lumber 100 and 20 days; after the
        // 3.5 game-days row, ExtendTimeLimit(20 - 23.5) brings the limit back to 20.
        scenario.ExtendTimeLimit(20.0f - scenario.GetTimeLimitDays());
        const std::unique_ptr<RandomEvent> event =
            MakeEvent(std::string("<class>world</class><historyText>Windfall</historyText>") + c.children);
        // The result says whether the event is shown; when cash and lumber are both given only
        // cash applies, so the balance is 500 and lumber stays 100.
        EXPECT_EQ(world.ApplyEventEffects(event.get()), c.shown);
        EXPECT_FLOAT_EQ(finance.GetBalance(), c.balance);
        EXPECT_FLOAT_EQ(world.FindWasteItem("lumber")->currentAmount, c.lumber);
        EXPECT_FLOAT_EQ(scenario.GetTimeLimitDays(), c.timeLimit);
        EXPECT_EQ(Report(), std::vector<std::string>(c.reportLines, "Windfall"));
    }
    // The scenario is a local that dies when the test returns, while the world outlives it, so the
    // world's pointer is cleared first.
    world.SetScenario(nullptr);
}

TEST_F(RandomEvents, AnsweringTheDonationReportsItAndLetsItsFollowUpHappenOnce) {
    // Follow-ups without a quota: they wait for their answer.
    RandomEvent* helping =
        Add("<class>world</class><name>Helping Trunks</name><chance>100</chance><historyText>Trunks helped</historyText>"
            "<Property name=\"cash\" value=\"1000\"/>");
    // Without a quota neither follow-up can fire until an answer gives it one.
    RandomEvent* stampede = Add("<class>world</class><name>Stampede</name><chance>100</chance>");
    const std::unique_ptr<RandomEvent> donation =
        MakeEvent("<class>world</class><name>Donate Resouces</name><yesNo>1</yesNo><historyText>Donation</historyText>"
                  "<Property name=\"cash\" value=\"-300\"/><Property name=\"gamedays\" value=\"2\"/>");
    // For a question, applying the effects only asks: nothing reaches the report until it is
    // answered.
    EXPECT_TRUE(world.ApplyEventEffects(donation.get()));
    EXPECT_TRUE(Report().empty());

    // No writes the answer line, gives Stampede a quota of 1 and applies no property, so the
    // balance stays 0.
    EXPECT_FALSE(world.ApplyEventAnswer(donation.get(), false));
    EXPECT_EQ(Report(), (std::vector<std::string>{"Locals request donation of resources (No)"}));
    EXPECT_EQ(stampede->GetQuota(), 1);
    EXPECT_EQ(helping->GetQuota(), 0);
    EXPECT_FLOAT_EQ(finance.GetBalance(), 0.0f);

    // Yes writes its own line, gives Helping Trunks a quota of 1 and, unlike ApplyEventEffects'
    // first-property rule, applies the cash of -300.
    EXPECT_FALSE(world.ApplyEventAnswer(donation.get(), true));
    EXPECT_EQ(Report().back(), "Locals request donation of resources (Yes)");
    EXPECT_EQ(helping->GetQuota(), 1);
    // Yes applies every property.
    EXPECT_FLOAT_EQ(finance.GetBalance(), -300.0f);

    // Each follow-up now happens once.
    for (int i = 0; i < 3; ++i) Roll();
    // Quota 1 with chance 100: the first roll fires each follow-up and uses its quota up, so three
    // rolls still give one each.
    EXPECT_EQ(helping->GetOccurences(), 1);
    EXPECT_EQ(stampede->GetOccurences(), 1);
    EXPECT_EQ(Report().back(), "Trunks helped");
    // -300 + 1000 from Helping Trunks' cash = 700.
    EXPECT_FLOAT_EQ(finance.GetBalance(), 700.0f);

    // The shipped job spells the question's name right: the same question.
    const std::unique_ptr<RandomEvent> spelt =
        MakeEvent("<class>world</class><name>Donate Resources</name><yesNo>1</yesNo>");
    // Both spellings of the name are taken as the donation question and write its answer line.
    world.ApplyEventAnswer(spelt.get(), false);
    EXPECT_EQ(Report().back(), "Locals request donation of resources (No)");

    // Any other question leaves its own line without an answer mark.
    const std::unique_ptr<RandomEvent> other =
        MakeEvent("<class>world</class><name>Open Day</name><yesNo>1</yesNo><historyText>Open day held</historyText>");
    // A question with another name writes its history text as the report line.
    world.ApplyEventAnswer(other.get(), true);
    EXPECT_EQ(Report().back(), "Open day held");
}

// ---- the events window ------------------------------------------------------------------

// The events window from the game's layout, registered with the program's
// GUI manager for the test.
class EventWindowTest : public RandomEvents {
protected:
    void SetUp() override {
        RandomEvents::SetUp();
        gui = GUIManager::GetInstance();
        ASSERT_NE(gui, nullptr);
        // The layout path is relative to the content folder, which this makes the working
        // directory until the end of SetUp.
        ScopedWorkingDir content(GAME_CONTENT_DIR);
        window = new EventWindow("UI/qor_event.zub");
        gui->AddWindow(window);
        // Closed right after it is added, so the window is registered but not open until a modal
        // call or a rolled event opens it.
        gui->CloseWindow(window, 1);
    }
    void TearDown() override {
        // The callback captures this fixture, so it is cleared before the fixture goes.
        gui->SetModalCallback(nullptr);
        gui->RemoveWindow(window);
        // A failed case could leave the game paused, and the Game instance is shared by every
        // later test.
        if (game->IsAppPaused()) game->SetAppPauseState(false);
    }
    // Answers the next modal window by clicking the button; records what the
    // window showed then.
    void AnswerWith(guiButton* button) {
        // The callback runs once the modal window is up, in place of waiting for the player: it
        // counts the showing, notes the pause state and presses the button down then up.
        gui->SetModalCallback([this, button] {
            ++shown;
            pausedWhileShown = game->IsAppPaused();
            gui::MouseData data;
            button->OnMouseDown(0, data);
            button->OnMouseUp(0, data);
            return true;
        });
    }

    LogCapture log;
    // Fetched when the fixture is built, before SetUp runs.
    Game* game = Game::GetInstance();
    GUIManager* gui = nullptr;
    EventWindow* window = nullptr;
    int shown = 0;
    bool pausedWhileShown = false;
};

TEST_F(EventWindowTest, TheButtonsAnswerAndTheQuestionModeShowsThem) {
    EXPECT_EQ(gui->FindWindow("events window"), window);
    ASSERT_NE(window->GetYesButton(), nullptr);
    ASSERT_NE(window->GetNoButton(), nullptr);
    ASSERT_NE(window->GetTitleBox(), nullptr);
    ASSERT_NE(window->GetDescriptionBox(), nullptr);
    ASSERT_NE(window->GetImage(), nullptr);
    // The No tooltip comes from the layout; the Yes button's tooltip follows the mode.
    EXPECT_EQ(window->GetNoButton()->GetTooltip(), "No");

    window->SetQuestionMode(true);
    EXPECT_TRUE(window->GetNoButton()->IsVisible());
    EXPECT_EQ(window->GetYesButton()->GetTooltip(), "Yes");
    window->SetQuestionMode(false);
    EXPECT_FALSE(window->GetNoButton()->IsVisible());
    EXPECT_EQ(window->GetYesButton()->GetTooltip(), "Return to game");

    window->SetQuestionMode(true);
    AnswerWith(window->GetYesButton());
    // Yes ends the modal call with 4 and No with 8, and the window is hidden afterwards.
    EXPECT_EQ(gui->DoModal(window, true), 4);
    AnswerWith(window->GetNoButton());
    EXPECT_EQ(gui->DoModal(window, true), 8);
    EXPECT_FALSE(window->IsVisible());

    // Plain text is wrapped in a text element; text that already starts with a text tag is kept as
    // given.
    window->SetText("Plain words");
    EXPECT_EQ(window->GetDescriptionBox()->GetMarkup(), "<text>Plain words</text>");
    window->SetText("<text font bar16m color 1 1 1 1>Styled");
    EXPECT_EQ(window->GetDescriptionBox()->GetMarkup(), "<text font bar16m color 1 1 1 1>Styled");
}

// Every world event the game ships (the general list and each job's own) shows a
// picture that is there; a notice without one shows no picture at all, not
// a blank card.
TEST_F(EventWindowTest, EveryShippedEventHasItsPictureAndOneWithoutShowsNone) {
    std::vector<std::string> files{"data/events.xml"};
    // Every file in the scenarios folder is read as a job's own event list alongside the general
    // one.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(GAME_CONTENT_DIR) + "/data/scenarios"))
        files.push_back("data/scenarios/" + entry.path().filename().string());
    int events = 0;
    for (const std::string& file : files) {
        TiXmlDocument document;
        document.Parse(ReadFileText(std::string(GAME_CONTENT_DIR) + "/" + file).c_str());
        ASSERT_FALSE(document.Error()) << file;
        for (TiXmlElement* event = document.RootElement()->FirstChildElement("Event"); event;
             event = event->NextSiblingElement("Event")) {
            const TiXmlElement* kind = event->FirstChildElement("class");
            // Only world events open the window; other classes, and events with no class text, are
            // skipped.
            if (!kind || !kind->GetText() || std::string(kind->GetText()) != "world") continue;  // no window
            ++events;
            const TiXmlElement* name = event->FirstChildElement("name");
            const TiXmlElement* image = event->FirstChildElement("image");
            // The label names the file and the event for failure messages, with "?" when the event
            // has no name.
            const std::string label = file + ": " + (name && name->GetText() ? name->GetText() : "?");
            ASSERT_TRUE(image && image->GetText()) << label << " has no picture";
            // Picture paths are relative to the content folder.
            EXPECT_TRUE(std::filesystem::exists(std::string(GAME_CONTENT_DIR) + "/" + image->GetText())) << label;
        }
    }
    EXPECT_GT(events, 3);

    // An empty path hides the picture; a path shows it again and keeps the file name.
    window->SetImage("");
    EXPECT_FALSE(window->GetImage()->IsVisible());
    window->SetImage("ui/qor_event/money.tga");
    EXPECT_TRUE(window->GetImage()->IsVisible());
    EXPECT_EQ(window->GetImage()->GetFileName(), "ui/qor_event/money.tga");
}

TEST_F(EventWindowTest, AWorldEventShowsItsWindowWithTheGamePausedAndTakesTheAnswer) {
    // Without a quota this follow-up waits for the answer, which gives it quota 1.
    RandomEvent* helping = Add("<class>world</class><name>Helping Trunks</name>");
    RandomEvent* donation =
        Add("<class>world</class><name>Donate Resouces</name><yesNo>1</yesNo><chance>100</chance><quota>1</quota>"
            "<description>Will you help?</description><image>ui/qor_event/donation.tga</image>"
            "<Property name=\"cash\" value=\"-250\"/>");
    // The answer is set before the roll, since the window opens during Roll itself.
    AnswerWith(window->GetYesButton());
    // The roll pauses the game, shows the window, the callback presses Yes, and the game runs
    // again afterwards.
    Roll();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(pausedWhileShown);
    EXPECT_FALSE(game->IsAppPaused());
    EXPECT_EQ(window->GetTitleBox()->GetText(), "Donate Resouces");
    EXPECT_EQ(window->GetDescriptionBox()->GetMarkup(), "<text>Will you help?</text>");
    EXPECT_EQ(window->GetImage()->GetFileName(), "ui/qor_event/donation.tga");
    EXPECT_TRUE(window->GetNoButton()->IsVisible());
    // One showing fired once, applied the cash of -250, wrote the Yes line and released the
    // follow-up.
    EXPECT_EQ(donation->GetOccurences(), 1);
    EXPECT_FLOAT_EQ(finance.GetBalance(), -250.0f);
    EXPECT_EQ(Report(), (std::vector<std::string>{"Locals request donation of resources (Yes)"}));
    EXPECT_EQ(helping->GetQuota(), 1);
}

TEST_F(EventWindowTest, AWorldDeletedWhileItsEventWindowWaitsIsLeftAlone) {
    // A world of the test's own, which the callback deletes while its question window is open.
    AppWorld* doomed = new AppWorld();
    doomed->SetSecondsPlayed(float(AppWorld::GetSecondsPerDay()));
    RandomEventManager* doomedEvents = doomed->GetRandomEventManager();
    doomedEvents->SetWorld(doomed, RANDOM_EVENT_WORLD);
    // Two questions that always fire; the test expects the window to be shown only once.
    for (const char* name : {"Donate Resouces", "Second Question"}) {
        RandomEvent* event = MakeEvent(WorldEvent(name, "<yesNo>1</yesNo>")).release();
        doomedEvents->AddEvent(event);
    }
    // doomed is captured by reference, so the null written here is seen after the roll.
    gui->SetModalCallback([this, &doomed] {
        ++shown;
        gui->CloseWindow(window, GUI_RESULT_YES);
        delete doomed;
        doomed = nullptr;
        return true;
    });
    // Only this manager is updated, and its world is deleted during the call.
    doomedEvents->Update(1.5f);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(doomed, nullptr);
    EXPECT_FALSE(game->IsAppPaused());
    // No answer is applied: the report stays empty.
    EXPECT_TRUE(Report().empty());
}

TEST_F(EventWindowTest, WhileAnotherWindowIsModalTheEffectsApplyWithoutAWindow) {
    Add(WorldEvent("Gift", "<Property name=\"cash\" value=\"40\"/>"));
    AnswerWith(window->GetYesButton());
    guiWindow* other = new guiWindow("other dialog", guiVector(0, 0), guiVector(10, 10), 0);
    gui->AddWindow(other);
    // With false the call returns without the callback running, leaving the other window modal
    // while the test goes on.
    gui->DoModal(other, false);
    // While another window is modal the event's cash still applies, from 0 to 40, but no window is
    // shown.
    Roll();
    EXPECT_EQ(shown, 0);
    EXPECT_FLOAT_EQ(finance.GetBalance(), 40.0f);
    gui->CloseWindow(other, 1);
    gui->RemoveWindow(other);
    // Once it has closed the next one shows, in return-to-game mode.
    Roll();
    EXPECT_EQ(shown, 1);
    // The second roll shows the window and adds 40 more: 80.
    EXPECT_FLOAT_EQ(finance.GetBalance(), 80.0f);
    EXPECT_FALSE(window->GetNoButton()->IsVisible());
    EXPECT_EQ(window->GetTitleBox()->GetText(), "Gift");
}

}  // namespace
