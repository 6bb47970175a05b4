// The five trades: their kinds, names and order menus, the operator's
// machine orders and his search for a free machine, the foreman's visits to
// the crew, and the count of workers on a structure by trade.
#include "entities/ConstructionPhaser.h"
#include "entities/EntityStructure.h"
#include "entities/GameTask.h"
#include "framework/FileIO.h"
#include "framework/Random.h"
#include "framework/InitMgr.h"
#include "framework/StringUtil.h"
#include "game/Game.h"
#include "graphics/Billboard.h"
#include "graphics/RenderState.h"
#include "graphics/Texture.h"
#include "models/MeshSubset.h"
#include "models/Model.h"
#include "people/SubTask.h"
#include "people/Worker_Construction.h"
#include "people/Worker_EquipmentOperator.h"
#include "people/Worker_Foreman.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/TerrainMarker.h"
#include "tests/common/RecordingHud.h"
#include "tests/entities/SampleSiteWorld.h"
#include "world/environment/Tree.h"
#include "vehicles/EntityVehicle.h"
#include "world/EntityFactory.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Entry = std::pair<int, std::string>;

// Exercises the five worker trades through their public calls: what each kind is, its name and
// trade code, the orders on its task menu, what the operator and foreman do with those orders, and
// how far and how often a foreman surveys his crew. Each test first builds a Registries, which
// swaps the game's worker and entity lists for empty ones and swaps them back when it goes out of
// scope, so workers made in one test never reach another. The plain tests build workers on their
// own and read their menus as (task ID, name) pairs through Menu. The TradesOnSite tests run on
// the sample site with the InitData folder loaded and a RecordingHud planted, which records
// messages, bars, modes and panel shows. They place workers with Place and move a foreman's clock
// with Advance.
std::vector<Entry> Menu(const GameEntity& entity) {
    std::vector<Entry> entries;
    for (const auto& task : entity.GetTaskList()) entries.push_back({task->GetTaskID(), task->GetName()});
    return entries;
}

// A machine that accepts the jobs it is given.
class TestMachine : public EntityVehicle_Construction {
public:
    // With the default empty set the machine accepts no job at all, which is enough where only its
    // presence or its occupant matters.
    explicit TestMachine(std::set<int> jobs = {}) : m_Jobs(std::move(jobs)) {}
    // The seated operator's menu is built from these answers, so the set decides which job orders
    // appear.
    bool CanDoTask(int taskID) override { return m_Jobs.count(taskID) != 0; }

private:
    std::set<int> m_Jobs;
};

// A plain vehicle that is not a construction machine; the operator's search still returns it.
class TestPickup : public EntityVehicle {};

// Each test gets empty worker and game-entity registries and the game's own
// back after; the worker registry is swapped before anything registers.
class Registries {
public:
    // After the swap the game's lists are empty and their old contents sit in the members; the
    // destructor swaps again, so the game gets its own lists back and whatever the test registered
    // ends up here and is dropped with the object.
    Registries() {
        std::swap(m_Workers, Game::GetInstance()->GetWorkers());
        std::swap(m_Entities, Game::GetInstance()->GetGameEntities());
    }
    ~Registries() {
        std::swap(m_Workers, Game::GetInstance()->GetWorkers());
        std::swap(m_Entities, Game::GetInstance()->GetGameEntities());
    }

private:
    // The game's own entries, held only while the test runs.
    std::vector<Worker*> m_Workers;
    std::vector<GameEntity*> m_Entities;
};

// Each trade is made by class name through the factory. The three construction trades share the
// crew menu, the operator on foot has one order and the foreman has two.
TEST(Trades, KindsNamesAndMenusOfEachTrade) {
    Registries registries;
    struct Row {
        const char* className;
        int kind, trade;
        std::vector<Entry> menu;
    };
    const std::vector<Entry> crew = {{7, "Demolish Structure"}, {21, "Take a Break"}};
    const Row rows[] = {
        {"Worker_Construction", 26, 1, crew},
        {"Worker_JourneymanConstruction", 27, 2, crew},
        {"Worker_MasterConstruction", 28, 3, crew},
        {"Worker_EquipmentOperator", 30, 0, {{3, "Enter Nearest Machine"}}},
        {"Worker_Foreman", 29, 4, {{6, "Build Structure"}, {8, "Place Item"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.className);
        // The factory's pointer owns the worker until the end of this pass of the loop.
        EntityFactory::EntityPtr made = EntityFactory::Create(row.className);
        auto* worker = dynamic_cast<Worker*>(made.get());
        ASSERT_NE(worker, nullptr);
        EXPECT_TRUE(worker->HasKind(Worker::KIND_WORKER));
        EXPECT_TRUE(worker->HasKind(row.kind));
        // A worker's name is its class name, as the row's first column shows.
        EXPECT_EQ(worker->GetName(), row.className);
        EXPECT_EQ(worker->GetTradeCode(), row.trade);
        // Filling the menu succeeds for every trade, and Menu then lists it in order.
        EXPECT_TRUE(worker->FillTaskMenu());
        EXPECT_EQ(Menu(*worker), row.menu);
    }
    // An operator with no vehicle offers only the nearest-machine order; its icon is checked here.
    Worker_EquipmentOperator onFoot;
    onFoot.FillTaskMenu();
    ASSERT_EQ(onFoot.GetTaskList().size(), 1u);
    EXPECT_EQ(onFoot.GetTaskList()[0]->GetIcon(), "ui/task_icons/task_nearest.bmp");
}

// Seated in a machine, the operator offers Exit Machine first and then each job the machine
// accepts, in a fixed order: 11 to 18 and then 1 last. The set holds 1 first, yet Build Structure
// comes last, so the order does not follow the set.
TEST(Trades, TheSeatedOperatorOffersHisMachinesJobsInTableOrder) {
    Registries registries;
    RecordingHud hud;
    PlantedHud planted(&hud);
    Worker_EquipmentOperator driver;
    TestMachine clearer({GameTask::TASK_CLEAR});
    // The machine lives on the stack; the vehicle is cleared again before the test returns.
    driver.SetVehicle(&clearer);
    driver.FillTaskMenu();
    EXPECT_EQ(Menu(driver), (std::vector<Entry>{{4, "Exit Machine"}, {11, "Clear Rough Area"}}));
    // Filling the seated menu shows the worker panel on the HUD at least once.
    EXPECT_GE(hud.workerPanelShows, 1);

    TestMachine everything({1, 11, 12, 13, 14, 15, 16, 17, 18});
    driver.SetVehicle(&everything);
    driver.FillTaskMenu();
    EXPECT_EQ(Menu(driver), (std::vector<Entry>{{4, "Exit Machine"},
                                                {11, "Clear Rough Area"},
                                                {12, "Create Dump Area"},
                                                {13, "Grade Smooth Area"},
                                                {14, "Fill-in Excavated Area"},
                                                {15, "Excavate Smooth Area"},
                                                {16, "Landscape Smooth Area"},
                                                {17, "Pave Road"},
                                                {18, "Demolish Structure/Road"},
                                                {1, "Build Structure"}}));
    EXPECT_EQ(driver.GetTaskList()[2]->GetIcon(), "ui/task_icons/task_clear.bmp");
    // The driver is declared before both machines and so is destroyed after them; clearing his
    // vehicle leaves him no pointer to either.
    driver.SetVehicle(nullptr);
}

// Only the build and place orders are taken; each opens its bar on the HUD once, idle and break
// are refused, and none of the four leaves the foreman a current task.
TEST(Trades, TheForemansOrdersOpenTheBarsAndHeNeverTakesABreak) {
    Registries registries;
    RecordingHud hud;
    PlantedHud planted(&hud);
    Worker_Foreman foreman;
    EXPECT_TRUE(foreman.DoMenuTask(GameTask::TASK_BUILDSTRUCTURE));
    EXPECT_TRUE(foreman.DoMenuTask(GameTask::TASK_PLACEITEM));
    EXPECT_FALSE(foreman.DoMenuTask(GameTask::TASK_IDLE));
    EXPECT_FALSE(foreman.DoMenuTask(GameTask::TASK_BREAK));
    // The HUD keeps one entry per bar opening; a single true means one opening.
    EXPECT_EQ(hud.structureBars, std::vector<bool>{true});
    EXPECT_EQ(hud.itemBars, std::vector<bool>{true});
    EXPECT_EQ(foreman.GetCurrentTask(), nullptr);
    // The build order's own callback opens the structure bar too.
    foreman.FillTaskMenu();
    // The build order carries a choose callback of its own besides the direct order.
    ASSERT_TRUE(foreman.GetTaskList()[0]->GetChooseCallback());
}

// State goes in through the five keys, out through SaveState and back into a fresh foreman; the
// values survive, while the surveyed worker comes back null because no key carries it.
TEST(Trades, TheForemansStateKeysRoundTrip) {
    Registries registries;
    TiXmlElement state("Entity");
    zuFileIO::WriteFloatElement(&state, "timeOfLastSurvey", 12.5f);
    zuFileIO::WriteFloatElement(&state, "talkTimer", 3.25f);
    zuFileIO::WriteBoolElement(&state, "doingSurvey", true);
    zuFileIO::WriteIntElement(&state, "state", 2);
    zuFileIO::WriteIntElement(&state, "subState", 1);
    Worker_Foreman foreman;
    foreman.LoadState(&state);
    TiXmlElement saved("Entity");
    foreman.SaveState(&saved);
    Worker_Foreman again;
    again.LoadState(&saved);
    EXPECT_FLOAT_EQ(again.GetTimeOfLastSurvey(), 12.5f);
    EXPECT_FLOAT_EQ(again.GetTalkTimer(), 3.25f);
    EXPECT_TRUE(again.IsDoingSurvey());
    EXPECT_EQ(again.GetSurveyState(), 2);
    EXPECT_EQ(again.GetSurveySubState(), 1);
    EXPECT_EQ(again.GetSurveyedWorker(), nullptr);
}

// The sample site with init data and a planted HUD.
class TradesOnSite : public SampleSiteWorld {
protected:
    // The registries are swapped before the base world is set up, so every entity the site
    // registers goes into the empty lists. A fatal failure in the base set-up returns before the
    // world is used.
    void SetUp() override {
        m_Registries = std::make_unique<Registries>();
        SampleSiteWorld::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(zuInitMgr::GetInstance()->LoadFolder("InitData"));
        world->InitializeEntities();
        m_Planted = std::make_unique<PlantedHud>(&hud);
    }
    // Tear-down runs the set-up backwards: the HUD is unplanted, the world and its entities go,
    // the init data is cleared, and only after the base tear-down does the game get its registries
    // back.
    void TearDown() override {
        m_Planted.reset();
        world.reset();
        zuInitMgr::GetInstance()->Clear();
        SampleSiteWorld::TearDown();
        m_Registries.reset();
    }
    template <class T>
    T* Place(float x, float z, const char* extra = "") {
        const std::string xml = "<Entity><qmfFilename>resources/models/people/worker/worker.xml</qmfFilename>"
                                "<snapToTerrain>1</snapToTerrain><position><x>" +
                                std::to_string(x) + "</x><z>" + std::to_string(z) +
                                "</z></position><firstName>Bo</firstName><lastName>Lund</lastName>" + extra +
                                "</Entity>";
        TiXmlDocument doc;
        doc.Parse(xml.c_str());
        auto* worker = new T();
        worker->Load(doc.RootElement());
        EXPECT_TRUE(world->AddEntity(worker, true, true));
        worker->Initialize();
        worker->Update(0.0f);  // stands on the ground
        return worker;
    }
    template <class T>
    T* PlaceVehicle(T* vehicle, float x, float z) {
        // The vehicle's height comes from the terrain at (x, z), so it sits on the ground without
        // an update.
        const D3DXVECTOR3 at(x, world->GetTerrain()->GetHeight(x, z, nullptr), z);
        vehicle->SetPosition(&at);
        EXPECT_TRUE(world->AddEntity(vehicle, true, true, false));
        return vehicle;
    }
    void Advance(Worker_Foreman* foreman, float seconds) {
        // The world clock moves first so the foreman's update sees the new time. From a clock of
        // 0, Advance(foreman, 100) leaves it at 100, and that is the time a survey decision
        // records.
        world->SetSecondsPlayed(world->GetSecondsPlayed() + seconds);
        foreman->Update(seconds);
    }

    // Public so the tests read what the HUD recorded.
    RecordingHud hud;

private:
    std::unique_ptr<Registries> m_Registries;
    std::unique_ptr<PlantedHud> m_Planted;
};

// Each trade's body subset carries a different driver texture in layer 0, matched without regard
// to case, and nothing in layer 1. With no body subset in the model the test is skipped.
TEST_F(TradesOnSite, EachTradeWearsItsBodyTexture) {
    const std::pair<Worker*, std::string> trades[] = {
        {Place<Worker_Construction>(250, 250), "driver1.dds"},
        {Place<Worker_EquipmentOperator>(252, 250), "driver2.dds"},
        {Place<Worker_Foreman>(254, 250), "driver3.dds"},
        {Place<Worker_JourneymanConstruction>(256, 250), "driver4.dds"},
        {Place<Worker_MasterConstruction>(258, 250), "driver5.dds"},
    };
    for (const auto& [worker, file] : trades) {
        SCOPED_TRACE(file);
        ASSERT_NE(worker->GetModel(), nullptr);
        zuMeshSubset* body = worker->GetModel()->FindSubset("body");
        if (!body) GTEST_SKIP() << "the figure has no body subset yet";
        zuTexture* texture = body->GetRenderState()->GetLayerTexture(0);
        ASSERT_NE(texture, nullptr);
        EXPECT_NE(ToLower(texture->GetFileName()).find(file), std::string::npos);
        EXPECT_EQ(body->GetRenderState()->GetLayerTexture(1), nullptr);
    }
}

// Excavate and pave orders return false but select a terrain marker for the player, and the
// excavate order puts the HUD in mode 3. Pave gets a "Paved" marker drawn with the smooth texture.
TEST_F(TradesOnSite, TheOperatorsMarkersAndHisSearchForAFreeMachine) {
    auto* driver = Place<Worker_EquipmentOperator>(250, 250);
    // Excavating: a "Smooth" marker in the excavated look, as wide as its
    // texture and turned automatically; the handles as the marker starts.
    EXPECT_FALSE(driver->DoMenuTask(GameTask::TASK_EXCAVATE));
    auto* marker = dynamic_cast<TerrainMarker*>(zuDraggableDecalManager::GetInstance()->GetSelected());
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetTerrainTypeNameText(), "Smooth");
    EXPECT_EQ(marker->GetTexture(), "resources/worlds/decals/terrainmarkerExcavated.tga");
    EXPECT_TRUE(marker->AreHandlesShown());
    EXPECT_EQ(hud.modes, std::vector<int>{3});
    EXPECT_FALSE(driver->DoMenuTask(GameTask::TASK_PAVE));
    marker = dynamic_cast<TerrainMarker*>(zuDraggableDecalManager::GetInstance()->GetSelected());
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetTerrainTypeNameText(), "Paved");
    EXPECT_EQ(marker->GetTexture(), "resources/worlds/decals/terrainmarkersmooth.tga");
    // A break order from the panel does nothing at all.
    hud.modes.clear();
    EXPECT_FALSE(driver->DoMenuTask(GameTask::TASK_BREAK));
    EXPECT_TRUE(hud.modes.empty());
    EXPECT_EQ(driver->GetCurrentTask(), nullptr);

    // No vehicle: nothing found, nothing said.
    EXPECT_FALSE(driver->DoMenuTask(Worker_EquipmentOperator::TASK_ENTERNEARESTMACHINE));
    EXPECT_TRUE(hud.messages.empty());
    // Every vehicle taken: the player hears it once per order.
    auto* other = Place<Worker_Construction>(200, 200);
    // The driver stands at (250, 250). This machine is 10 units away and has another worker in it.
    auto* taken = PlaceVehicle(new TestMachine(), 260, 250);
    taken->SetCurrentPerson(other);
    // With the first flag set, an occupied machine is passed over and the player is told there is
    // none; with it clear, the occupied one is returned.
    EXPECT_EQ(driver->FindNearestMachine(true, true), nullptr);
    EXPECT_EQ(hud.messages, std::vector<std::string>{Worker_EquipmentOperator::kNoMachine});
    EXPECT_EQ(driver->FindNearestMachine(false, true), taken);
    // Two free ones at the same distance: the first registered.
    auto* first = PlaceVehicle(new TestMachine(), 250, 240);
    auto* second = PlaceVehicle(new TestPickup(), 250, 260);
    EXPECT_EQ(driver->FindNearestMachine(true, true), first);
    EXPECT_EQ(hud.messages.size(), 1u);
    // Another operator on his way to board the first: the second is the one
    // free, so two sent at once board one each.
    auto* boarder = Place<Worker_EquipmentOperator>(250, 244);
    ASSERT_TRUE(boarder->EnterVehicle(first, true));
    ASSERT_NE(boarder->GetCurrentTask(), nullptr);
    EXPECT_EQ(driver->FindNearestMachine(true, true), second);
    // The boarder's task and the taken machine's occupant are cleared before tear-down.
    boarder->ClearTasks();
    taken->SetCurrentPerson(nullptr);
}

// Three candidates: an operator and a glum worker both at morale 0.05, and a worker whose state
// gives him five seconds on the job.
TEST_F(TradesOnSite, AForemanSurveysAMinuteAfterTheLastUnlessSelected) {
    auto* driver = Place<Worker_EquipmentOperator>(250, 250);
    driver->SetMorale(0.05f);
    TiXmlElement working("Entity");
    zuFileIO::WriteFloatElement(&working, "timeOnJob", 5.0f);
    auto* busy = Place<Worker_Construction>(252, 250);
    busy->LoadState(&working);
    auto* glum = Place<Worker_Construction>(254, 250);
    glum->SetMorale(0.05f);
    auto* foreman = Place<Worker_Foreman>(250, 254);

    // While the foreman is selected on the HUD he does not start a survey; the time is still
    // recorded as his last survey, 100.
    hud.selectedWorker = foreman;
    Advance(foreman, 100.0f);
    EXPECT_FALSE(foreman->IsDoingSurvey());
    EXPECT_FLOAT_EQ(foreman->GetTimeOfLastSurvey(), 100.0f);
    hud.selectedWorker = nullptr;
    // The clock stands at 160, exactly 60 after the last survey. The survey only starts once more
    // than 60 s have passed, at 160.5.
    Advance(foreman, 60.0f);  // exactly a minute: not yet
    EXPECT_FALSE(foreman->IsDoingSurvey());
    Advance(foreman, 0.5f);
    EXPECT_TRUE(foreman->IsDoingSurvey());
    // The operator is passed over; the working one comes before the glum one.
    EXPECT_EQ(foreman->GetSurveyedWorker(), busy);
    EXPECT_EQ(foreman->GetSurveyState(), Worker_Foreman::STATE_WALK);
}

// Walks the foreman to a worker with morale 0, praises him, and then checks that deleting the
// worker mid-walk ends the survey.
TEST_F(TradesOnSite, AMiserableWorkerIsPraisedOnFourFramesAndAGoneWorkerEndsTheTalk) {
    auto* glum = Place<Worker_Construction>(252, 250);
    glum->SetMorale(0.0f);
    auto* foreman = Place<Worker_Foreman>(250, 250);
    // 61 s is past the one-minute wait, so the only worker on the site becomes the survey's
    // target.
    Advance(foreman, 61.0f);
    ASSERT_EQ(foreman->GetSurveyedWorker(), glum);
    // At most 400 frames of 0.05 s, 20 s in all, for the walk; an assert failure means he never
    // arrived.
    for (int i = 0; i < 400 && foreman->GetSurveyState() == Worker_Foreman::STATE_WALK; ++i) Advance(foreman, 0.05f);
    ASSERT_EQ(foreman->GetSurveyState(), Worker_Foreman::STATE_TALK);
    // Four praises a frame each (the voice at most once a second), then the end.
    for (int frame = 1; frame <= 4; ++frame) {
        // Moving the last voice time far back lets the foreman speak on every frame of the loop.
        Person::SetLastVoiceTime(-100.0f);
        Advance(foreman, 0.01f);
        EXPECT_EQ(foreman->GetSurveySubState(), frame);
        // Each praise raises morale by 0.01, so after frames 1 to 4 it reads 0.01, 0.02, 0.03 and
        // 0.04.
        EXPECT_NEAR(glum->GetMorale(), 0.01f * frame, 1e-5f);
    }
    EXPECT_EQ(foreman->GetLastSaid(), "goodjob");
    EXPECT_EQ(foreman->GetSurveyState(), Worker_Foreman::STATE_END);
    // The update after STATE_END clears the survey.
    Advance(foreman, 0.01f);
    EXPECT_FALSE(foreman->IsDoingSurvey());

    // Next survey: the worker is deleted while the foreman walks to him.
    glum->SetMorale(0.0f);
    Advance(foreman, 61.0f);
    ASSERT_EQ(foreman->GetSurveyedWorker(), glum);
    world->DeleteEntity(glum, false);
    // A target deleted while the foreman walks ends the survey on the next update, and the update
    // after that clears it.
    Advance(foreman, 0.01f);
    EXPECT_EQ(foreman->GetSurveyState(), Worker_Foreman::STATE_END);
    Advance(foreman, 0.01f);
    EXPECT_FALSE(foreman->IsDoingSurvey());
}

// The talk ends once it has lasted more than 15 s, or at once when the two
// stand more than 5 units apart.
TEST_F(TradesOnSite, TheTalkEndsPastFifteenSecondsOrFiveUnitsApart) {
    TiXmlElement working("Entity");
    zuFileIO::WriteFloatElement(&working, "timeOnJob", 5.0f);
    struct Case {
        const char* name;
        // With 1 s frames the talk is exactly 15 s after 15 frames and not yet over, so the 16th
        // ends it.
        float step;     // seconds a frame while they talk
        // Moving the worker 5.5 along x from the foreman's own position puts them 5.5 apart, past
        // 5, so the first frame ends the talk.
        float walkOff;  // how far the worker is moved once the talk starts
        int frames;     // the talk's frames before it ends
    };
    for (const Case& c : {Case{"talked out", 1.0f, 0.0f, 16}, Case{"walked off", 0.01f, 5.5f, 1}}) {
        SCOPED_TRACE(c.name);
        auto* busy = Place<Worker_Construction>(252, 250);
        busy->LoadState(&working);
        auto* foreman = Place<Worker_Foreman>(250, 250);
        Advance(foreman, 61.0f);
        ASSERT_EQ(foreman->GetSurveyedWorker(), busy);
        for (int i = 0; i < 400 && foreman->GetSurveyState() == Worker_Foreman::STATE_WALK; ++i)
            Advance(foreman, 0.05f);
        ASSERT_EQ(foreman->GetSurveyState(), Worker_Foreman::STATE_TALK);
        if (c.walkOff > 0.0f) {
            D3DXVECTOR3 away = foreman->GetPosition();
            away.x += c.walkOff;
            busy->SetPosition(&away);
        }
        int frames = 0;
        while (frames < 100 && foreman->GetSurveyState() == Worker_Foreman::STATE_TALK) {
            Advance(foreman, c.step);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(foreman->GetSurveyState(), Worker_Foreman::STATE_END);
        // Both are deleted so the next case's foreman finds only his own worker.
        world->DeleteEntity(busy, false);
        world->DeleteEntity(foreman, false);
    }
}

TEST_F(TradesOnSite, ABreakOfMoreThanAMinuteIsSentBackToTheNearestSiteBuilt) {
    // The tool shed is the only structure on the site. Its phaser is started so it is under
    // construction and counts as a site being built.
    auto* shed = new EntityStructure();
    shed->LoadModel("resources/buildings/toolshed/toolshed.xml");
    const D3DXVECTOR3 pad(230, world->GetTerrain()->GetHeight(230, 230, nullptr), 230);
    shed->SetPosition(&pad);
    ASSERT_TRUE(world->AddEntity(shed, true, true, false));
    auto* phaser = new ConstructionPhaser(shed, {});
    ASSERT_TRUE(world->AddEntity(phaser, true, true, false));
    phaser->StartConstruction(true);
    ASSERT_TRUE(phaser->IsConstructing());

    // A break of exactly 60 s is left alone; only one of 60.5 s, more than a minute, sends the
    // worker back.
    for (float onBreak : {60.0f, 60.5f}) {
        SCOPED_TRACE(onBreak);
        hud.messages.clear();
        auto* rester = Place<Worker_Construction>(252, 250);
        TiXmlElement state("Entity");
        zuFileIO::WriteFloatElement(&state, "timeOnBreak", onBreak);
        rester->LoadState(&state);
        // Replaces the name Bo set by Place, so the HUD message can be matched by name.
        rester->SetFirstName("Tove");
        auto* foreman = Place<Worker_Foreman>(250, 250);
        Advance(foreman, 61.0f);
        ASSERT_EQ(foreman->GetSurveyedWorker(), rester);
        for (int i = 0; i < 400 && foreman->GetSurveyState() == Worker_Foreman::STATE_WALK; ++i)
            Advance(foreman, 0.05f);
        // Clears the voice limit so the foreman may say keepworking on this frame.
        Person::SetLastVoiceTime(-100.0f);
        Advance(foreman, 0.01f);
        if (onBreak == 60.0f) {
            EXPECT_TRUE(hud.messages.empty());
            EXPECT_EQ(foreman->GetSurveyState(), Worker_Foreman::STATE_TALK);
        } else {
            EXPECT_EQ(hud.messages, std::vector<std::string>{"Tove is being sent back to work."});
            EXPECT_EQ(foreman->GetLastSaid(), "keepworking");
            // The worker is sent to the shed through a repair task.
            auto* task = dynamic_cast<RepairStructureTask*>(rester->GetCurrentTask());
            ASSERT_NE(task, nullptr);
            EXPECT_EQ(task->GetStructure(), shed);
            EXPECT_EQ(foreman->GetSurveyState(), Worker_Foreman::STATE_END);
        }
        world->DeleteEntity(foreman, false);
        world->DeleteEntity(rester, false);
    }
}

// Seven workers are put on one structure and one on another, and the per-trade counts are read
// back.
TEST_F(TradesOnSite, AStructureCountsItsWorkersByTrade) {
    auto* shed = new EntityStructure();
    ASSERT_TRUE(world->AddEntity(shed, true, true, false));
    auto* elsewhere = new EntityStructure();
    ASSERT_TRUE(world->AddEntity(elsewhere, true, true, false));
    // A failed assert inside the lambda ends only the lambda; the test goes on.
    auto work = [&](Worker* worker, EntityStructure* structure) {
        auto* task = new RepairStructureTask();
        task->SetStructure(structure);
        task->SetInterruptible(true);
        task->AddSubTask(new SubTask(3));
        ASSERT_TRUE(worker->AssignTask(task, false));
    };
    Worker* crew[] = {Place<Worker_Construction>(250, 250), Place<Worker_Construction>(251, 250),
                      Place<Worker_JourneymanConstruction>(252, 250), Place<Worker_MasterConstruction>(253, 250),
                      Place<Worker_Foreman>(254, 250), Place<Worker_EquipmentOperator>(255, 250),
                      Place<Worker_EquipmentOperator>(256, 250), Place<Worker_Construction>(257, 250)};
    // Seven of the eight workers work on the shed; the eighth, a Worker_Construction, works
    // elsewhere.
    for (int i = 0; i < 7; ++i) work(crew[i], shed);
    work(crew[7], elsewhere);
    TestMachine machine;
    TestPickup pickup;
    // The two operators are seated, one in a construction machine and one in a plain vehicle. Both
    // live on the stack and are cleared before the test returns.
    crew[5]->SetVehicle(&machine);
    crew[6]->SetVehicle(&pickup);
    // Each slot starts at -1 so that a slot left unwritten would show.
    int counts[4] = {-1, -1, -1, -1};
    // The total is 5, not the 7 assigned: two Worker_Construction in the first slot and one in
    // each of the other three.
    EXPECT_EQ(shed->CountWorkersOnStructure(&counts[0], &counts[1], &counts[2], &counts[3]), 5);
    EXPECT_EQ(std::vector<int>(counts, counts + 4), (std::vector<int>{2, 1, 1, 1}));
    // Null pointers are accepted in place of the counts and give the same total.
    EXPECT_EQ(shed->CountWorkersOnStructure(nullptr, nullptr, nullptr, nullptr), 5);
    int masters = -1;
    EXPECT_EQ(elsewhere->CountWorkersOnStructure(nullptr, nullptr, &masters, nullptr), 1);
    // A count with no worker of that trade is written as 0, not left at -1.
    EXPECT_EQ(masters, 0);
    crew[5]->SetVehicle(nullptr);
    crew[6]->SetVehicle(nullptr);
    // Clears the tasks before the fixture tears down the world.
    for (Worker* worker : crew) worker->ClearTasks();
}

// A "Forest" marker over the sample site's three trees, at (70, 170),
// (95, 300) and (60, 360).
TerrainMarker* ForestMarker(zuWorld* world) {
    // The corners are cell indices: x from 40 to 120 and z from 150 to 380, with 1 added to the
    // far corners so the cells holding 120 and 380 are covered. With a cell size of 10 that gives
    // 4, 15, 13 and 39.
    auto* marker = new TerrainMarker();
    EXPECT_TRUE(world->AddEntity(marker, true, true, false));
    marker->SetTerrainType("Forest");
    const float cell = world->GetTerrain()->GetCellSize();
    marker->SetCorners(int(40 / cell), int(150 / cell), int(120 / cell) + 1, int(380 / cell) + 1);
    return marker;
}

// A clearing order on the marker whose one step is the cutting itself.
DeforestTask* CuttingTask(Worker* worker, TerrainMarker* marker) {
    // One sub-step, clearing trees. When the task completes it calls the worker's EndDeforestTask.
    auto* task = new DeforestTask();
    task->SetMarker(marker);
    task->SetInterruptible(true);
    task->SetCompletionCallback([worker] { return worker->EndDeforestTask(); });
    task->AddSubTask(new SubTask(SUBTASK_CLEARTREES));
    EXPECT_TRUE(worker->AssignTask(task, false));
    return task;
}

D3DXVECTOR3 TreeAt(const DeforestTask* task) {
    // With no tree the point (-1, -1, -1) is returned, an x no tree in the marker has, so a change
    // of tree always changes x.
    return task->GetTree() ? *task->GetTree()->GetBillboard()->GetPosition() : D3DXVECTOR3(-1, -1, -1);
}

// All three trees are in the marker. Once a tree is chosen, the count with 1 finds one tree and
// with 2 the other two; a null marker counts none.
TEST_F(TradesOnSite, CuttersFellTheNearestTreeThenTheNearestToWhereTheyStandAndRetireTheMarker) {
    TerrainMarker* marker = ForestMarker(world.get());
    ASSERT_EQ(CountTreesInMarker(marker, 0), 3);
    EXPECT_EQ(CountTreesInMarker(nullptr, 0), 0);
    // From (80, 160) the nearest tree is at (70, 170), about 14 away.
    auto* cutter = Place<Worker_Construction>(80, 160);
    auto* idler = Place<Worker_Construction>(300, 300);
    CuttingTask(idler, marker);  // on the same marker, cutting nothing yet
    DeforestTask* task = CuttingTask(cutter, marker);
    ASSERT_TRUE(cutter->ChooseNextTree(task));
    EXPECT_NEAR(TreeAt(task).x, 70.0f, 0.5f);
    EXPECT_EQ(CountTreesInMarker(marker, 1), 1);
    EXPECT_EQ(CountTreesInMarker(marker, 2), 2);

    // Standing by the far tree when the first falls, he takes that one next.
    const D3DXVECTOR3 far(62, world->GetTerrain()->GetHeight(62, 355, nullptr), 355);
    cutter->SetPosition(&far);
    std::vector<float> felled;
    int frames = 0;
    Person::SetLastVoiceTime(-100.0f);
    for (; frames < 1000; ++frames) {
        const float before = TreeAt(task).x;
        const bool done = cutter->DoSubTask_ClearTrees(task, 0.05f);
        // The step is driven directly, so the last sub-step is set by hand after each frame.
        cutter->SetLastSubTask(SUBTASK_CLEARTREES);
        // When the tree changes, the x of the one just felled is recorded; the final step leaves
        // no tree, so 95 is recorded too.
        if (TreeAt(task).x != before) felled.push_back(before);
        if (done) break;
    }
    EXPECT_EQ(felled, (std::vector<float>{70.0f, 60.0f, 95.0f}));
    EXPECT_EQ(CountTreesInMarker(marker, 0), 0);
    EXPECT_TRUE(task->IsAnnounced());
    // Ending the cutter's task retires the marker: it is hidden, not selectable and not in use,
    // and the idler's task on it loses its marker.
    cutter->EndCurrentTask();
    EXPECT_EQ(cutter->GetCurrentTask(), nullptr);
    EXPECT_FALSE(marker->IsVisible());
    EXPECT_FALSE(marker->IsSelectable());
    EXPECT_FALSE(marker->IsInUse());
    auto* other = dynamic_cast<DeforestTask*>(idler->GetCurrentTask());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetMarker(), nullptr);
    idler->ClearTasks();
}

// A world torn down mid-cut deletes the trees and the marker before the
// cutter, whose task ends as he goes: it must not touch them (the sanitizer
// build shows the use after free).
TEST_F(TradesOnSite, AWorldTornDownMidCutLeavesTheCuttersEndAwayFromItsTreeAndMarker) {
    TerrainMarker* marker = ForestMarker(world.get());
    auto* cutter = Place<Worker_Construction>(80, 160);
    DeforestTask* task = CuttingTask(cutter, marker);
    ASSERT_TRUE(cutter->ChooseNextTree(task));
    // Five frames of 0.05 s are not enough to fell the tree, so the cut is still under way when
    // the world is cleared.
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_FALSE(cutter->DoSubTask_ClearTrees(task, 0.05f));
        cutter->SetLastSubTask(SUBTASK_CLEARTREES);
    }
    ASSERT_NE(task->GetTree(), nullptr);
    world->Clear();
    EXPECT_TRUE(world->GetEntities().empty());
}

// A felled tree leaves a log exactly when the first draw of its last step,
// RandomInt(5), is 1: over a run of seeds both outcomes come up.
TEST_F(TradesOnSite, AFelledTreeLeavesALogExactlyWhenTheDrawIsOne) {
    auto logs = [this] {
        int count = 0;
        // Counts the entities named InternalLog, the logs a felled tree leaves.
        for (zuEntity* entity : world->GetEntities()) count += entity->GetName() == "InternalLog";
        return count;
    };
    TerrainMarker* marker = ForestMarker(world.get());
    auto* cutter = Place<Worker_Construction>(80, 160);
    // A seed that draws 1 and one that does not, for the three trees.
    unsigned drawsOne = 0, drawsOther = 0;
    // Seeds 1 to 199 are tried until one's first RandomInt(5) is 1 and another's is not; the
    // ternary stores the seed in whichever slot its draw picks.
    for (unsigned seed = 1; seed < 200 && (!drawsOne || !drawsOther); ++seed) {
        SeedRandom(seed);
        (RandomInt(5) == 1 ? drawsOne : drawsOther) = seed;
    }
    ASSERT_TRUE(drawsOne && drawsOther);
    int expected = 0, seen = 0;
    // The seeds run in the order one, other, one, so two of the three steps leave a log.
    for (unsigned seed : {drawsOne, drawsOther, drawsOne}) {
        SCOPED_TRACE(seed);
        DeforestTask* task = CuttingTask(cutter, marker);
        ASSERT_TRUE(cutter->ChooseNextTree(task));
        // Felled and lying: the next step decides on the log.
        task->equipped = true;
        task->subState = 1;
        task->treeState = 2;
        // A phase of 1.0 is the end of the fall.
        task->treePhase = 1.0f;
        cutter->SetLastSubTask(SUBTASK_CLEARTREES);
        // The draw is taken once to learn what the step will see, then the seed is set again so
        // the step makes the same first draw.
        SeedRandom(seed);
        const bool leavesALog = RandomInt(5) == 1;
        SeedRandom(seed);
        const int before = logs();
        cutter->DoSubTask_ClearTrees(task, 0.01f);
        EXPECT_EQ(logs() - before, leavesALog ? 1 : 0);
        expected += leavesALog;
        seen += logs() - before;
        cutter->ClearTasks();
    }
    EXPECT_EQ(expected, 2);
    EXPECT_EQ(seen, expected);
}

TEST_F(TradesOnSite, TreesTakenByOthersEndTheClearingQuietlyAndAnEndedCutterFreesHisTree) {
    TerrainMarker* marker = ForestMarker(world.get());
    // Each cutter takes the tree nearest him: the first at 70, the second at 95 and the third at
    // 60, so none are left unclaimed.
    auto* first = Place<Worker_Construction>(80, 160);
    auto* second = Place<Worker_Construction>(90, 300);
    DeforestTask* firstTask = CuttingTask(first, marker);
    ASSERT_TRUE(first->ChooseNextTree(firstTask));
    DeforestTask* secondTask = CuttingTask(second, marker);
    ASSERT_TRUE(second->ChooseNextTree(secondTask));
    EXPECT_NE(firstTask->GetTree(), secondTask->GetTree());
    auto* third = Place<Worker_Construction>(60, 350);
    DeforestTask* thirdTask = CuttingTask(third, marker);
    ASSERT_TRUE(third->ChooseNextTree(thirdTask));
    EXPECT_EQ(CountTreesInMarker(marker, 2), 0);

    // A fourth finds none: his route has nowhere to go and no word is said.
    auto* fourth = Place<Worker_Construction>(70, 200);
    D3DXVECTOR3 point;
    DeforestTask* fourthTask = CuttingTask(fourth, marker);
    // PlanTreeRoute returns 1 when there is no tree to go to and 2 when it has one.
    EXPECT_EQ(fourth->PlanTreeRoute(fourthTask, 0.05f, point), 1);
    Person::SetLastVoiceTime(-100.0f);
    // Ending a clearing that found nothing says nothing about the work being done and leaves the
    // marker up, since trees remain.
    fourth->EndCurrentTask();
    EXPECT_EQ(fourth->GetLastSaid().find("deforestdone"), std::string::npos);
    EXPECT_TRUE(marker->IsVisible());

    // The first gives up: his tree is free again for the next cutter.
    EntityTree* freed = firstTask->GetTree();
    // Ending the first cutter's task makes his tree active again, and the fourth cutter's route is
    // planned to it.
    first->EndCurrentTask();
    EXPECT_TRUE(freed->IsActive());
    DeforestTask* again = CuttingTask(fourth, marker);
    EXPECT_EQ(fourth->PlanTreeRoute(again, 0.05f, point), 2);
    EXPECT_EQ(again->GetTree(), freed);
    for (Worker* worker : {second, third, fourth}) worker->ClearTasks();
}

// At game speed 2 the saw is through within 2.5 real seconds and the tree
// tips over twice as fast, lying flat away from its cutter before it goes.
TEST_F(TradesOnSite, AtGameSpeedTwoTheSawingIsQuickAndTheTreeTipsAwayFromItsCutter) {
    Game* game = Game::GetInstance();
    const int savedSpeed = game->GetGameSpeed();
    game->SetGameSpeed(2);
    // Restores the game speed when it leaves scope, even if an assert returns early.
    struct Restore {
        Game* game;
        int speed;
        ~Restore() { game->SetGameSpeed(speed); }
    } restore{game, savedSpeed};

    TerrainMarker* marker = ForestMarker(world.get());
    auto* cutter = Place<Worker_Construction>(80, 160);
    DeforestTask* task = CuttingTask(cutter, marker);
    ASSERT_TRUE(cutter->ChooseNextTree(task));
    EntityTree* tree = task->GetTree();
    ASSERT_NE(tree, nullptr);
    const float dt = 0.05f;
    float sawing = 0.0f, falling = 0.0f, lastTip = 0.0f;
    bool tipsAway = true;
    int frames = 0;
    // The loop ends once the task has moved off this tree, or after 400 frames, 20 s at 0.05 s.
    for (; frames < 400 && task->GetTree() == tree; ++frames) {
        // The state is read before the update, so a frame that began in sawing counts as sawing
        // even if the saw gets through during it.
        const int state = task->treeState;
        cutter->Update(dt);
        if (task->GetTree() != tree) break;  // felled and gone
        if (state == 0) sawing += dt;
        if (task->treeState >= 1) {  // falling, or lying for its last frame
            falling += dt;
            const float tip = tree->GetBillboard()->GetTippingAngle();
            EXPECT_GE(tip, lastTip);
            lastTip = tip;
            // The tree stands at x 70, its cutter at x 80: the top swings to lower x.
            const D3DXVECTOR3* c = tree->GetBillboard()->GetCorners();
            // Frames below a tip of 0.1 are skipped while the top and bottom still stand almost
            // level.
            if (tip > 0.1f) tipsAway = tipsAway && (c[2].x + c[3].x) < (c[0].x + c[1].x);
        }
    }
    ASSERT_LT(frames, 400);
    EXPECT_GT(sawing, 0.0f);
    // One frame of slack on each limit, since time is counted in whole frames.
    EXPECT_LE(sawing, 2.5f + dt);
    EXPECT_LE(falling, 0.5f + dt);
    // A tip of pi/2 means the tree lies flat.
    EXPECT_NEAR(lastTip, D3DX_PI / 2, 1e-4f);
    EXPECT_TRUE(tipsAway);
    cutter->ClearTasks();
}

}  // namespace
