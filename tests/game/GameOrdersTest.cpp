// The application's registries of live entities and its hire and lease
// queues, on the real application object of this process.
#include "framework/Timer.h"
#include "game/AppWorld.h"
#include "game/FinanceManager.h"
#include "game/Game.h"
#include "people/Worker_Foreman.h"
#include "screens/GameWindows.h"
#include "game/InventoryObject.h"
#include "game/ScriptSigns.h"
#include "entities/GameTask.h"
#include "vehicles/EntityVehicle.h"
#include "world/EntityFactory.h"
#include "world/SpawnPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A hire that tells when it is destroyed and where it was put.
class TestWorker : public Worker {
public:
    // Builds a worker with a name and a time to spawn. The optional flag pointer lets a test see
    // when the game deletes the worker.
    TestWorker(const std::string& name, float timeToSpawn, bool* destroyed = nullptr) : m_Destroyed(destroyed) {
        SetName(name);
        SetTimeToSpawn(timeToSpawn);
    }
    // The flag is set only if a pointer was given, so workers built without one can be destroyed
    // silently.
    ~TestWorker() override {
        if (m_Destroyed) *m_Destroyed = true;
    }
    // Records the last position given and counts the calls. It then forwards to Worker, so the
    // real placement still happens.
    void SetPositionRotation(const D3DXVECTOR3* position, const D3DXQUATERNION* rotation) override {
        if (position) placedAt = *position;
        ++placements;
        Worker::SetPositionRotation(position, rotation);
    }

    D3DXVECTOR3 placedAt{0.0f, 0.0f, 0.0f};
    int placements = 0;

private:
    // This pointer may be null; the destructor checks it before writing.
    bool* m_Destroyed;
};

// An order that counts its destruction.
class TestOrder : public InventoryObject {
public:
    // Passes the name, the cost, 0 and the entity to InventoryObject, and keeps a counter that the
    // destructor raises.
    TestOrder(const std::string& name, float cost, GameEntity* entity, int* deletions)
        : InventoryObject(name, cost, 0, entity), m_Deletions(deletions) {}
    ~TestOrder() override {
        if (m_Deletions) ++*m_Deletions;
    }

private:
    int* m_Deletions;
};

// A linear search by pointer identity through a worker list.
bool Contains(const std::vector<Worker*>& list, const Worker* worker) {
    return std::find(list.begin(), list.end(), worker) != list.end();
}

// Takes the application's orders, clocks, HUD, world and worker list aside
// for the test and gives them back afterwards. The application clock stands
// still, so elapsed times are exact.
class GameOrders : public ::testing::Test {
protected:
    // The clock is stopped so that only AdvanceClock moves time. The game's worker list and both
    // order lists are swapped with empty members, so each test starts with none and the real ones
    // come back later. The stopwatches, delivery times and balance are saved, and the stopwatches
    // are reset. The fixture's own HUD is installed and the world is cleared.
    void SetUp() override {
        game = Game::GetInstance();
        ASSERT_NE(game, nullptr);
        zuTimer(zuTimerCommand::Stop);
        m_SavedHud = game->GetHudWindow();
        m_SavedWorld = game->GetWorld();
        // Swapping rather than copying leaves the game holding the empty list that the member
        // started with.
        std::swap(m_SavedWorkers, game->GetWorkers());
        std::swap(m_SavedEmployeeOrders, game->GetEmployeeOrders());
        std::swap(m_SavedEquipmentOrders, game->GetEquipmentOrders());
        m_SavedEmployeeWatch = game->GetEmployeeStopwatch();
        m_SavedEquipmentWatch = game->GetEquipmentStopwatch();
        m_SavedEmployeeTime = game->GetEmployeeDeliveryTime();
        m_SavedEquipmentTime = game->GetEquipmentDeliveryTime();
        m_SavedBalance = FinanceManager::GetInstance()->GetBalance();
        game->GetEmployeeStopwatch().Reset();
        game->GetEquipmentStopwatch().Reset();
        // A HUD must be present for hires to be queued at all, as the test without the in-game HUD
        // shows.
        game->SetHudWindow(&hud);
        game->SetWorld(nullptr);
    }

    // Every remaining order is deleted. Its entity is deleted here only when it belongs to no
    // world. Both lists are emptied before the real ones are swapped back.
    void TearDown() override {
        for (auto* orders : {&game->GetEmployeeOrders(), &game->GetEquipmentOrders()}) {
            for (InventoryObject* order : *orders) {
                if (order->GetEntity() && !order->GetEntity()->GetWorld()) delete order->GetEntity();
                delete order;
            }
            orders->clear();
        }
        // The saved world is restored before the test world is destroyed, so the game never points
        // at a freed AppWorld.
        game->SetWorld(m_SavedWorld);
        world.reset();
        game->SetHudWindow(m_SavedHud);
        std::swap(m_SavedWorkers, game->GetWorkers());
        std::swap(m_SavedEmployeeOrders, game->GetEmployeeOrders());
        std::swap(m_SavedEquipmentOrders, game->GetEquipmentOrders());
        game->GetEmployeeStopwatch() = m_SavedEmployeeWatch;
        game->GetEquipmentStopwatch() = m_SavedEquipmentWatch;
        game->SetEmployeeDeliveryTime(m_SavedEmployeeTime);
        game->SetEquipmentDeliveryTime(m_SavedEquipmentTime);
        { FinanceManager* finance = FinanceManager::GetInstance(); finance->AddToBalance(m_SavedBalance - finance->GetBalance()); }
        zuTimer(zuTimerCommand::Start);
    }

    // The stopwatch subtracts two readings of the process-wide clock, which
    // has run on through every earlier test of the program: its float
    // loses a few units in the last place.
    static constexpr float kClockSlack = 1e-3f;
    // Each Advance command moves the stopped clock one tenth of a second. For example, 20 calls
    // give the 2.0 seconds checked in the delivery test.
    static void AdvanceClock(int tenths) {
        for (int i = 0; i < tenths; ++i) zuTimer(zuTimerCommand::Advance);
    }

    // A game world whose worker spawn point stands at (10, 0, 20) with the
    // offset (1, 0, 2).
    AppWorld* MakeWorld() {
        // The spawn point is handed to the world and then named as its worker spawn point. A
        // delivered hire lands at position plus offset: x 10 + 1 = 11 and z 20 + 2 = 22.
        world = std::make_unique<AppWorld>();
        auto* spawnPoint = new zuSpawnPoint();
        const D3DXVECTOR3 position(10.0f, 0.0f, 20.0f), offset(1.0f, 0.0f, 2.0f);
        spawnPoint->SetPosition(&position);
        spawnPoint->SetOffset(&offset);
        world->AddEntity(spawnPoint, true, true, false);
        world->SetWorkerSpawnPoint(spawnPoint);
        // The game now points at this world, which is owned by the unique_ptr and reset in
        // TearDown.
        game->SetWorld(world.get());
        return world.get();
    }

    ManagementPanel* Panel() { return hud.GetManagementPanel(); }

    Game* game = nullptr;
    // A HUD built from an empty file name. It still provides a management panel and the entity
    // selection used by the tests.
    GameHudWindow hud{""};
    std::unique_ptr<AppWorld> world;

private:
    // The values captured in SetUp and given back in TearDown.
    guiWindow* m_SavedHud = nullptr;
    zuWorld* m_SavedWorld = nullptr;
    std::vector<Worker*> m_SavedWorkers;
    std::list<InventoryObject*> m_SavedEmployeeOrders;
    std::list<InventoryObject*> m_SavedEquipmentOrders;
    zuStopwatch m_SavedEmployeeWatch;
    zuStopwatch m_SavedEquipmentWatch;
    float m_SavedEmployeeTime = 0.0f;
    float m_SavedEquipmentTime = 0.0f;
    float m_SavedBalance = 0.0f;
};

// Building a worker registers it as a game entity at the old count's index. Indices below zero or
// past the end return null.
TEST_F(GameOrders, RegistriesListTheLivingAndDropTheDead) {
    const int before = game->GetGameEntityCount();
    bool destroyed = false;
    auto* worker = new TestWorker("Ann", 5.0f, &destroyed);
    ASSERT_EQ(game->GetGameEntityCount(), before + 1);
    EXPECT_EQ(game->GetGameEntity(before), worker);
    EXPECT_EQ(game->GetGameEntity(-1), nullptr);
    EXPECT_EQ(game->GetGameEntity(before + 1), nullptr);

    // A worker joins the worker list when initialised, once however often.
    EXPECT_FALSE(Contains(game->GetWorkers(), worker));
    // Initialize adds the worker to the worker list. A second call must not add it again.
    worker->Initialize();
    worker->Initialize();
    EXPECT_EQ(std::count(game->GetWorkers().begin(), game->GetWorkers().end(), worker), 1);

    // Destruction removes the worker from both the entity registry and the worker list.
    delete worker;
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(game->GetGameEntityCount(), before);
    EXPECT_TRUE(game->GetWorkers().empty());

    // Every register and unregister call rejects null by returning false.
    EXPECT_FALSE(game->RegisterGameEntity(nullptr));
    EXPECT_FALSE(game->UnregisterGameEntity(nullptr));
    EXPECT_FALSE(game->RegisterWorker(nullptr));
    EXPECT_FALSE(game->UnregisterWorker(nullptr));

    // Registering a material area appends it to the list. A second unregister finds nothing and
    // returns false.
    GameEntity area;
    EXPECT_TRUE(game->RegisterMaterialArea(&area));
    EXPECT_EQ(game->GetMaterialAreas().back(), &area);
    EXPECT_TRUE(game->UnregisterMaterialArea(&area));
    EXPECT_FALSE(game->UnregisterMaterialArea(&area));
    EXPECT_FALSE(game->RegisterMaterialArea(nullptr));
}

// Workers W0 (foreman), W1, W2 (foreman), W3; W1 and W3 are on a break.
struct StepCase {
    const char* name;
    // Each digit indexes the workers array, and the string's order is the order in which the
    // workers are initialised into the list.
    const char* registered;  // the workers listed, in order
    int selected;            // -1 nothing, 4 an entity that is no worker
    int filter;
    // Expected indices into the workers array; 99 means a non-null entity that is not one of them.
    int next;  // -1 for null
    int previous;
};

// Stepping follows the order of the list, not the order of construction, and wraps at both ends.
// With nothing selected, or a non-worker selected, next is the first match and previous the last.
// In "3210" with W2 selected, next is W1 and previous is W3. When no worker matches the filter,
// both return null.
const StepCase kStepCases[] = {
    {"foreman after a worker", "0123", 1, Game::WORKER_FOREMAN, 2, 2},
    {"foreman wraps from the last foreman", "0123", 2, Game::WORKER_FOREMAN, 0, 0},
    {"any worker wraps from the last", "0123", 3, Game::WORKER_ANY, 0, 2},
    {"any worker with nothing selected", "0123", -1, Game::WORKER_ANY, 1, 3},
    {"any worker after a non-worker selection", "0123", 4, Game::WORKER_ANY, 1, 3},
    {"one worker, nothing selected", "2", -1, Game::WORKER_ANY, 2, 2},
    {"no foreman at all", "13", 1, Game::WORKER_FOREMAN, -1, -1},
    {"on a break, none before the selection", "0123", 0, Game::WORKER_ON_BREAK, 1, 3},
    {"on a break, from the first on a break", "0123", 1, Game::WORKER_ON_BREAK, 3, 3},
    {"on a break, from the last on a break", "0123", 3, Game::WORKER_ON_BREAK, 1, 1},
    {"registry order, not construction order", "3210", 2, Game::WORKER_ANY, 1, 3},
};

TEST_F(GameOrders, NextAndPreviousWorkerStepThroughTheRegistry) {
    Worker_Foreman w0;
    Worker w1;
    Worker_Foreman w2;
    Worker w3;
    GameEntity notAWorker;
    // A positive time on break is what marks W1 and W3 for the break filter.
    w1.SetTimeOnBreak(3.0f);
    w3.SetTimeOnBreak(0.5f);
    Worker* workers[] = {&w0, &w1, &w2, &w3};
    // Maps a result back to its index: -1 for null, and 99 for a worker outside the array.
    auto indexOf = [&](const Worker* worker) {
        for (int i = 0; i < 4; ++i)
            if (workers[i] == worker) return i;
        return worker ? 99 : -1;
    };

    for (const StepCase& row : kStepCases) {
        SCOPED_TRACE(row.name);
        // The list is cleared for each row because Initialize appends, so the row string alone
        // fixes the order.
        game->GetWorkers().clear();
        for (const char* c = row.registered; *c; ++c) workers[*c - '0']->Initialize();
        GameEntity* selection = row.selected < 0 ? nullptr : row.selected == 4 ? &notAWorker : workers[row.selected];
        // The current position is taken from the HUD's selection, so the row's selection is set
        // there first.
        hud.SelectEntity(selection, false);
        EXPECT_EQ(indexOf(game->GetNextWorker(row.filter)), row.next);
        EXPECT_EQ(indexOf(game->GetPreviousWorker(row.filter)), row.previous);
    }
    // The selection is cleared so that the HUD holds no pointer to these locals once they go out
    // of scope.
    hud.SelectEntity(nullptr, false);
}

// The first order starts the stopwatch with its entity's time to spawn (7) and shows the entity's
// name on the panel. A second order 2 seconds later changes none of that and only joins the queue.
TEST_F(GameOrders, TheFirstOrderStartsItsDeliveryTheNextWaits) {
    game->AddEmployeeOrder(new InventoryObject("Journeyman", 100.0f, 0, new TestWorker("Ann", 7.0f)));
    EXPECT_FALSE(game->GetEmployeeStopwatch().IsStopped());
    EXPECT_FLOAT_EQ(game->GetEmployeeDeliveryTime(), 7.0f);
    EXPECT_EQ(Panel()->GetEmployeeQueueText(), "Ann");

    AdvanceClock(20);
    Panel()->SetEmployeeMeter(0.4f);
    EXPECT_TRUE(game->AddEmployeeOrder(new InventoryObject("Journeyman", 100.0f, 0, new TestWorker("Bob", 3.0f))));
    EXPECT_FLOAT_EQ(game->GetEmployeeDeliveryTime(), 7.0f);
    EXPECT_NEAR(game->GetEmployeeStopwatch().GetElapsedSeconds(), 2.0f, kClockSlack);
    EXPECT_EQ(Panel()->GetEmployeeQueueText(), "Ann");
    EXPECT_FLOAT_EQ(Panel()->GetEmployeeMeter(), 0.4f);
    EXPECT_EQ(game->GetEmployeeOrders().size(), 2u);
    // Counted by the entity's name.
    EXPECT_EQ(game->CountPendingEmployees("Bob"), 1);
    EXPECT_EQ(game->CountPendingEmployees("Journeyman"), 0);

    // A null order is refused for both queues.
    EXPECT_FALSE(game->AddEmployeeOrder(nullptr));
    EXPECT_FALSE(game->AddEquipmentOrder(nullptr));
}

// With no HUD the hire order is deleted along with its worker, the call returns false, and the
// stopwatch stays stopped. The lease is still queued, and its clock starts with the vehicle's 12
// seconds.
TEST_F(GameOrders, WithoutTheInGameHudAHireIsThrownAwayButALeaseIsQueued) {
    game->SetHudWindow(nullptr);
    int deletions = 0;
    bool destroyed = false;
    EXPECT_FALSE(game->AddEmployeeOrder(new TestOrder("Journeyman", 100.0f, new TestWorker("Ann", 7.0f, &destroyed), &deletions)));
    EXPECT_EQ(deletions, 1);
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(game->GetEmployeeOrders().empty());
    EXPECT_TRUE(game->GetEmployeeStopwatch().IsStopped());

    auto* dozer = new EntityVehicle_Construction();
    dozer->SetName("Dozer");
    dozer->SetTimeToSpawn(12.0f);
    EXPECT_TRUE(game->AddEquipmentOrder(new InventoryObject("Dozer", 500.0f, 1, dozer)));
    EXPECT_EQ(game->GetEquipmentOrders().size(), 1u);
    EXPECT_FALSE(game->GetEquipmentStopwatch().IsStopped());
    EXPECT_FLOAT_EQ(game->GetEquipmentDeliveryTime(), 12.0f);
    EXPECT_EQ(game->CountPendingEquipment("Dozer"), 1);
}

// Three hires are queued and 3 seconds pass. Cancelling a later one deletes it and its worker but
// leaves the head's time, clock and panel text. An unknown name also returns true and changes
// nothing. Cancelling the head starts the next afresh, with its own time, a zero clock and a zero
// meter. Once the queue is empty the stopwatch stops and the text clears.
TEST_F(GameOrders, CancellingTheHeadMakesTheNextCurrentCancellingALaterOneKeepsIt) {
    int deletions = 0;
    bool annGone = false, bobGone = false, cyGone = false;
    game->AddEmployeeOrder(new TestOrder("hire Ann", 100.0f, new TestWorker("Ann", 7.0f, &annGone), &deletions));
    game->AddEmployeeOrder(new TestOrder("hire Bob", 100.0f, new TestWorker("Bob", 3.0f, &bobGone), &deletions));
    game->AddEmployeeOrder(new TestOrder("hire Cy", 100.0f, new TestWorker("Cy", 9.0f, &cyGone), &deletions));
    AdvanceClock(30);

    // A later order goes; the head's delivery runs on.
    EXPECT_TRUE(game->CancelEmployeeOrder("hire Cy"));
    EXPECT_EQ(deletions, 1);
    EXPECT_TRUE(cyGone);
    EXPECT_FLOAT_EQ(game->GetEmployeeDeliveryTime(), 7.0f);
    EXPECT_NEAR(game->GetEmployeeStopwatch().GetElapsedSeconds(), 3.0f, kClockSlack);
    EXPECT_EQ(Panel()->GetEmployeeQueueText(), "Ann");

    // A name nobody ordered changes nothing.
    EXPECT_TRUE(game->CancelEmployeeOrder("hire Dee"));
    EXPECT_EQ(game->GetEmployeeOrders().size(), 2u);
    EXPECT_NEAR(game->GetEmployeeStopwatch().GetElapsedSeconds(), 3.0f, kClockSlack);

    // The head goes; the next starts afresh.
    Panel()->SetEmployeeMeter(0.4f);
    EXPECT_TRUE(game->CancelEmployeeOrder("hire Ann"));
    EXPECT_TRUE(annGone);
    EXPECT_FALSE(bobGone);
    EXPECT_FLOAT_EQ(game->GetEmployeeDeliveryTime(), 3.0f);
    EXPECT_FALSE(game->GetEmployeeStopwatch().IsStopped());
    EXPECT_FLOAT_EQ(game->GetEmployeeStopwatch().GetElapsedSeconds(), 0.0f);
    EXPECT_EQ(Panel()->GetEmployeeQueueText(), "Bob");
    EXPECT_FLOAT_EQ(Panel()->GetEmployeeMeter(), 0.0f);

    // The last one goes; the queue falls idle.
    EXPECT_TRUE(game->CancelEmployeeOrder("hire Bob"));
    EXPECT_EQ(deletions, 3);
    EXPECT_TRUE(game->GetEmployeeStopwatch().IsStopped());
    EXPECT_EQ(Panel()->GetEmployeeQueueText(), "");
    // Cancelling a name that is no longer queued returns true, like the unknown name earlier.
    EXPECT_TRUE(game->CancelEmployeeOrder("hire Bob"));
}

// With a balance of 1000 and 8 seconds elapsed, the first hire is placed in the world once at (11,
// 22). He gets an entity ID the world can resolve, says "newhire" and joins the worker list. His
// order is deleted, and the HUD's order list no longer holds his name.
TEST_F(GameOrders, ADeliveredHireIsPaidPlacedAndAnnouncesHimself) {
    AppWorld* site = MakeWorld();
    { FinanceManager* finance = FinanceManager::GetInstance(); finance->AddToBalance(1000.0f - finance->GetBalance()); }
    int deletions = 0;
    auto* ann = new TestWorker("Ann", 7.0f);
    auto* bob = new TestWorker("Bob", 3.0f);
    game->AddEmployeeOrder(new TestOrder("Journeyman", 100.0f, ann, &deletions));
    game->AddEmployeeOrder(new TestOrder("Journeyman", 100.0f, bob, &deletions));
    AdvanceClock(80);

    Person::SetLastVoiceTime(-1000.0f);  // no other voice in the last second
    EXPECT_TRUE(game->DeliverEmployee());
    EXPECT_EQ(ann->GetWorld(), site);
    EXPECT_GE(ann->GetEntityID(), 0);
    EXPECT_EQ(site->FindEntityByID(ann->GetEntityID()), ann);
    EXPECT_EQ(ann->placements, 1);
    EXPECT_FLOAT_EQ(ann->placedAt.x, 11.0f);
    EXPECT_FLOAT_EQ(ann->placedAt.z, 22.0f);
    EXPECT_EQ(ann->GetLastSaid(), "newhire");
    EXPECT_TRUE(Contains(game->GetWorkers(), ann));
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(hud.GetOrderListCount("Ann"), 0);

    // Bob is next: his time, a fresh clock.
    EXPECT_EQ(game->GetEmployeeOrders().size(), 1u);
    EXPECT_FLOAT_EQ(game->GetEmployeeDeliveryTime(), 3.0f);
    EXPECT_FLOAT_EQ(game->GetEmployeeStopwatch().GetElapsedSeconds(), 0.0f);
    EXPECT_EQ(Panel()->GetEmployeeQueueText(), "Bob");

    // The money running short warns but does not turn him away.
    { FinanceManager* finance = FinanceManager::GetInstance(); finance->AddToBalance(0.0f - finance->GetBalance()); }
    Person::SetLastVoiceTime(-1000.0f);
    EXPECT_TRUE(game->DeliverEmployee());
    EXPECT_EQ(bob->GetWorld(), site);
    EXPECT_EQ(bob->GetLastSaid(), "newhire");
    EXPECT_EQ(deletions, 2);
    EXPECT_TRUE(game->GetEmployeeOrders().empty());
    EXPECT_TRUE(game->GetEmployeeStopwatch().IsStopped());
    EXPECT_EQ(Panel()->GetEmployeeQueueText(), "");

    // Nothing left to deliver.
    EXPECT_FALSE(game->DeliverEmployee());
    EXPECT_TRUE(game->GetEmployeeStopwatch().IsStopped());
}

// The signs a whole-game test's script waits on count the world's entities
// by class, in any case, with "ordered" the hires and leases still to come
// and with "busy" those carrying out an order; a sign the game does not
// know, or a count missing or followed by more, is unknown, negated or not.
TEST_F(GameOrders, AScriptsSignsCountTheWorldsEntitiesAndThoseStillOnOrder) {
    // One foreman is walking to a position and the other is on a break. A hire and a lease with no
    // entity are queued, counted only by type name. "ordered" counts those present plus those on
    // order: 2 foremen + 0 orders satisfies 2, and 0 labourers + 1 hire satisfies 1 but not 2.
    // "busy" counts only the walking foreman.
    AppWorld* site = MakeWorld();
    // Two foremen, one of them walking off on an order, the other on a
    // break, which is no order.
    auto* walking = dynamic_cast<Person*>(EntityFactory::Create("Worker_Foreman").release());
    auto* resting = dynamic_cast<Person*>(EntityFactory::Create("Worker_Foreman").release());
    ASSERT_TRUE(walking && resting);
    for (Person* foreman : {walking, resting}) {
        foreman->SetWorld(site);
        site->AddEntity(foreman, true, true, false);
    }
    ASSERT_TRUE(walking->GoToPosition(30.0f, 40.0f, false));
    ASSERT_TRUE(resting->TakeBreak(false, GameTask::TASK_BREAK));
    // A queued order with a null entity: only its type name makes it count.
    auto* hire = new InventoryObject("Hire_Laborer", 90.0f, INVENTORY_EMPLOYEE, nullptr);
    hire->SetTypeName("Worker_Construction");
    game->GetEmployeeOrders().push_back(hire);
    auto* lease = new InventoryObject("Excavator", 520.0f, INVENTORY_EQUIPMENT, nullptr);
    lease->SetTypeName("EntityVehicle_Excavator");
    game->GetEquipmentOrders().push_back(lease);

    // The HUD is given the world, and the walking foreman is selected for the "selected" signs.
    hud.SetWorld(site);
    hud.SelectEntity(walking, false);
    using win32::SignState;
    const struct {
        const char* sign;
        SignState state;
    } cases[] = {
        {"selected Worker_Foreman", SignState::HOLDS},
        {"selected worker_foreman", SignState::HOLDS},
        {"selected Worker_Construction", SignState::PENDING},
        {"not selected Worker_Construction", SignState::HOLDS},
        {"selected", SignState::UNKNOWN},
        {"seated Worker_Foreman 1", SignState::PENDING},
        {"not seated Worker_Foreman 1", SignState::HOLDS},
        {"seated Worker_Foreman", SignState::UNKNOWN},
        {"selected Worker_Foreman 1", SignState::UNKNOWN},
        {"selected idle Worker_Foreman", SignState::PENDING},  // walking off on his order
        {"selected idle", SignState::UNKNOWN},
        {"present Worker_Foreman 2", SignState::HOLDS},
        {"present worker_foreman 2", SignState::HOLDS},
        {"present Worker_Foreman 3", SignState::PENDING},
        {"ordered Worker_Foreman 2", SignState::HOLDS},
        {"busy Worker_Foreman 1", SignState::HOLDS},
        {"busy Worker_Foreman 2", SignState::PENDING},
        {"busy Worker_Construction 1", SignState::PENDING},
        {"present Worker_Construction 1", SignState::PENDING},
        {"ordered Worker_Construction 1", SignState::HOLDS},
        {"ordered Worker_Construction 2", SignState::PENDING},
        {"ordered EntityVehicle_Excavator 1", SignState::HOLDS},
        {"not present Worker_Construction 1", SignState::HOLDS},
        {"not ordered Worker_Construction 1", SignState::PENDING},
        {"ghost", SignState::PENDING},
        {"not ghost", SignState::HOLDS},
        {"present Worker_Foreman", SignState::UNKNOWN},
        {"present Worker_Foreman 1 2", SignState::UNKNOWN},
        {"ghost now", SignState::UNKNOWN},
        {"frobnicate", SignState::UNKNOWN},
        {"not frobnicate", SignState::UNKNOWN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sign);
        EXPECT_EQ(AnswerScriptSign(*game, c.sign), c.state);
    }
    hud.SelectEntity(resting, false);
    EXPECT_EQ(AnswerScriptSign(*game, "selected idle Worker_Foreman"), SignState::HOLDS);  // a break is no order
    hud.SelectEntity(nullptr, false);
    EXPECT_EQ(AnswerScriptSign(*game, "selected Worker_Foreman"), SignState::PENDING);
    // The HUD's world is cleared before the fixture destroys the world in TearDown.
    hud.SetWorld(nullptr);
}

// The first queued order carries no entity and the second carries a worker. The world is created
// after the orders, and 3 seconds pass.
TEST_F(GameOrders, AnUndeliverableHireIsDroppedAndItsOrderDeleted) {
    int deletions = 0;
    bool destroyed = false;
    game->AddEmployeeOrder(new TestOrder("Journeyman", 100.0f, nullptr, &deletions));
    game->AddEmployeeOrder(new TestOrder("Journeyman", 100.0f, new TestWorker("Ann", 7.0f, &destroyed), &deletions));
    MakeWorld();
    AdvanceClock(30);

    // No one to deliver: the order goes, the clock starts again.
    EXPECT_FALSE(game->DeliverEmployee());
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(game->GetEmployeeOrders().size(), 1u);
    EXPECT_FALSE(game->GetEmployeeStopwatch().IsStopped());
    EXPECT_FLOAT_EQ(game->GetEmployeeStopwatch().GetElapsedSeconds(), 0.0f);
    EXPECT_EQ(Panel()->GetEmployeeQueueText(), "");

    // Nowhere to deliver him: the order and the person go.
    game->SetWorld(nullptr);
    // With no world the delivery fails, and both the order and the worker it carried are deleted,
    // which empties the queue.
    EXPECT_FALSE(game->DeliverEmployee());
    EXPECT_EQ(deletions, 2);
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(game->GetEmployeeOrders().empty());
}

}  // namespace
