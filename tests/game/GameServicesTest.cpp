// The application's small services: the money text and the delivery of
// ordered machines, on the real application object of this process.
#include "framework/Timer.h"
#include "game/Game.h"
#include "people/Worker.h"
#include "platform/win32/Win32.h"
#include "screens/GameWindows.h"
#include "screens/InventoryObject.h"
#include "vehicles/EntityVehicle.h"
#include "world/SpawnPoint.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace {

// --- money text ----------------------------------------------------------------

TEST(FormatMoney, GroupsThousandsWithTwoDecimals) {
    struct Case {
        float amount;
        const char* text;
    };
    const Case cases[] = {
        {5.0f, "$5.00"},
        {1234.5f, "$1,234.50"},
        {1000000.0f, "$1,000,000.00"},
        {-20500.25f, "$-20,500.25"},
        {0.0f, "$0.00"},
        {0.05f, "$0.05"},
        {999.5f, "$999.50"},
        {1000.0f, "$1,000.00"},
        {1002003.0f, "$1,002,003.00"},
        {1000000000.0f, "$1,000,000,000.00"},
        {2147483520.0f, "$2,147,483,520.00"},  // the largest float below 2^31
        // A rest that rounds up carries into the next group.
        {1999.999f, "$2,000.00"},
        {999.996f, "$1,000.00"},
        // A negative amount of no whole cent owes nothing.
        {-0.001f, "$0.00"},
        // From 2^31 on the groups simply go on.
        {2147483648.0f, "$2,147,483,648.00"},
        {3000000000.0f, "$3,000,000,000.00"},
        {-5e12f, "$-4,999,999,913,984.00"},
        {FLT_MAX, "$340,282,346,638,528,859,811,704,183,484,516,925,440.00"},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Game::FormatMoney(cases[i].amount), cases[i].text) << "case " << i << ": " << cases[i].amount;
}

TEST(FormatMoney, NotANumberOrInfinityIsNamed) {
    EXPECT_EQ(Game::FormatMoney(NAN), "$nan");
    EXPECT_EQ(Game::FormatMoney(INFINITY), "$inf");
    EXPECT_EQ(Game::FormatMoney(-INFINITY), "$-inf");
}

// --- machine delivery ----------------------------------------------------------

struct CountedOrder : InventoryObject {
    static inline int alive = 0;
    CountedOrder(const std::string& name, GameEntity* machine) : InventoryObject(name, 1000.0f, 1, machine) {
        ++alive;
    }
    ~CountedOrder() override { --alive; }
};

struct CountedMachine : EntityVehicle_Construction {
    static inline int alive = 0;
    CountedMachine(const std::string& name, float timeToSpawn) {
        SetName(name);
        SetTimeToSpawn(timeToSpawn);
        ++alive;
    }
    ~CountedMachine() override { --alive; }
    // Without a model the entity keeps no position of its own.
    void SetPositionRotation(const D3DXVECTOR3* position, const D3DXQUATERNION* rotation) override {
        placedAt = *position;
        ++placements;
        EntityVehicle_Construction::SetPositionRotation(position, rotation);
    }
    D3DXVECTOR3 placedAt{0.0f, 0.0f, 0.0f};
    int placements = 0;
};

// Remembers every key it is asked to say.
struct ListeningForeman : Worker {
    ListeningForeman() { SetName("Foreman"); }
    void doSay(const std::string& key, float chance) override {
        said.push_back(key);
        chances.push_back(chance);
    }
    std::vector<std::string> said;
    std::vector<float> chances;
};

// A plain world with a spawn point and a foreman, the in-game HUD, and a clock
// that moves only when the test says, in milliseconds.
class DeliveryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        game = Game::GetInstance();
        ASSERT_NE(game, nullptr);
        win32::SetClockOverride([this] { return ticks; }, 1000);
        zuTimerForget();
        previousWorld = game->GetWorld();
        previousHud = game->GetHudWindow();
        previousSpeed = game->GetGameSpeed();
        previousDeliveryTime = game->GetEquipmentDeliveryTime();
        ASSERT_TRUE(game->GetEquipmentOrders().empty());

        world = new zuWorld;
        spawn = new zuSpawnPoint;
        spawn->SetName("VehicleSpawnPoint");
        const D3DXVECTOR3 spawnAt(40.0f, 0.0f, 25.0f);
        spawn->SetPosition(&spawnAt);
        world->AddEntity(spawn, true, true, false);
        foreman = new ListeningForeman;
        world->AddEntity(foreman, true, true, false);
        game->SetWorld(world);
        hud = new GameHudWindow("ui/no_such_hud.zub");
        game->SetHudWindow(hud);
        CountedOrder::alive = 0;
        CountedMachine::alive = 0;
    }

    void TearDown() override {
        for (InventoryObject* order : game->GetEquipmentOrders()) {
            if (order) delete order->GetEntity();
            delete order;
        }
        game->GetEquipmentOrders().clear();
        game->GetEquipmentStopwatch().Reset();
        game->SetEquipmentDeliveryTime(previousDeliveryTime);
        game->SetGameSpeed(previousSpeed);
        game->SetHudWindow(previousHud);
        delete hud;
        game->SetWorld(previousWorld);
        delete world;
        win32::ClearClockOverride();
        zuTimerForget();
    }

    // Queues an order as the HUD's catalogue does; the first one starts the
    // delivery clock.
    CountedOrder* Order(const std::string& name, CountedMachine* machine) {
        auto* order = new CountedOrder(name, machine);
        if (game->GetEquipmentOrders().empty()) {
            game->SetEquipmentDeliveryTime(machine ? machine->GetTimeToSpawn() : 0.0f);
            game->GetEquipmentStopwatch().Reset();
            game->GetEquipmentStopwatch().Start();
        }
        game->GetEquipmentOrders().push_back(order);
        return order;
    }

    bool InWorld(zuEntity* entity) const {
        for (zuEntity* e : world->GetEntities())
            if (e == entity) return true;
        return false;
    }

    ManagementPanel& Panel() { return *hud->GetManagementPanel(); }

    Game* game = nullptr;
    int64_t ticks = 100000;
    zuWorld* world = nullptr;
    zuSpawnPoint* spawn = nullptr;
    ListeningForeman* foreman = nullptr;
    GameHudWindow* hud = nullptr;
    zuWorld* previousWorld = nullptr;
    guiWindow* previousHud = nullptr;
    int previousSpeed = 1;
    float previousDeliveryTime = 5.0f;
};

TEST_F(DeliveryFixture, TwoOrdersArriveOneAfterTheOther) {
    auto* dozer = new CountedMachine("Dozer", 5.0f);
    auto* grader = new CountedMachine("Grader", 8.0f);
    Order("Dozer", dozer);
    Order("Grader", grader);
    EXPECT_EQ(CountedOrder::alive, 2);

    ticks += 6500;
    ASSERT_TRUE(game->DeliverEquipment());
    EXPECT_TRUE(InWorld(dozer));
    EXPECT_EQ(dozer->GetWorld(), world);
    // Placed beside the spawn point, not left at the origin.
    ASSERT_GT(dozer->placements, 0);
    EXPECT_NEAR(dozer->placedAt.x, 40.0f, 1.5f);
    EXPECT_NEAR(dozer->placedAt.z, 25.0f, 1.5f);
    EXPECT_FALSE(InWorld(grader));
    EXPECT_EQ(CountedOrder::alive, 1);  // the delivered order is gone
    ASSERT_EQ(game->GetEquipmentOrders().size(), 1u);
    // The next machine's own time, from zero.
    EXPECT_FLOAT_EQ(game->GetEquipmentDeliveryTime(), 8.0f);
    EXPECT_FALSE(game->GetEquipmentStopwatch().IsStopped());
    EXPECT_FLOAT_EQ(game->GetEquipmentStopwatch().GetElapsedSeconds(), 0.0f);
    EXPECT_FLOAT_EQ(Panel().GetEquipmentMeter(), 0.0f);
    EXPECT_EQ(Panel().GetEquipmentQueueText(), "Grader");
    EXPECT_EQ(hud->GetOrderListCount("Dozer"), 0);
    EXPECT_EQ(foreman->said, std::vector<std::string>{"equipmentready"});
    EXPECT_EQ(foreman->chances, std::vector<float>{1.0f});

    ticks += 9000;
    ASSERT_TRUE(game->DeliverEquipment());
    EXPECT_TRUE(InWorld(grader));
    EXPECT_EQ(CountedOrder::alive, 0);
    EXPECT_TRUE(game->GetEquipmentOrders().empty());
    EXPECT_TRUE(game->GetEquipmentStopwatch().IsStopped());
    EXPECT_EQ(Panel().GetEquipmentQueueText(), "");
    EXPECT_EQ(foreman->said.size(), 2u);

    // Nothing left: the clock stops and nothing is said.
    game->GetEquipmentStopwatch().Start();
    EXPECT_FALSE(game->DeliverEquipment());
    EXPECT_TRUE(game->GetEquipmentStopwatch().IsStopped());
    EXPECT_EQ(foreman->said.size(), 2u);
    EXPECT_EQ(CountedMachine::alive, 2);  // both belong to the world now
}

TEST_F(DeliveryFixture, OrdersThatCannotArriveAreDeletedAndTheNextTakesOver) {
    auto* grader = new CountedMachine("Grader", 7.0f);
    Order("Nothing", nullptr);
    Order("Grader", grader);

    // An order without a machine is dropped, and deleted with it.
    ticks += 1000;
    EXPECT_FALSE(game->DeliverEquipment());
    EXPECT_EQ(CountedOrder::alive, 1);
    ASSERT_EQ(game->GetEquipmentOrders().size(), 1u);
    EXPECT_FLOAT_EQ(game->GetEquipmentDeliveryTime(), 7.0f);
    EXPECT_EQ(Panel().GetEquipmentQueueText(), "Grader");
    EXPECT_FALSE(game->GetEquipmentStopwatch().IsStopped());
    EXPECT_FLOAT_EQ(game->GetEquipmentStopwatch().GetElapsedSeconds(), 0.0f);

    // Due without a world: the order and its machine go.
    game->SetWorld(nullptr);
    EXPECT_FALSE(game->DeliverEquipment());
    game->SetWorld(world);
    EXPECT_EQ(CountedOrder::alive, 0);
    EXPECT_EQ(CountedMachine::alive, 0);
    EXPECT_TRUE(game->GetEquipmentOrders().empty());
    EXPECT_TRUE(game->GetEquipmentStopwatch().IsStopped());
    EXPECT_EQ(Panel().GetEquipmentQueueText(), "");

    // A hole in the queue is dropped the same way.
    game->GetEquipmentOrders().push_back(nullptr);
    EXPECT_FALSE(game->DeliverEquipment());
    EXPECT_TRUE(game->GetEquipmentOrders().empty());
    EXPECT_TRUE(foreman->said.empty());
}

TEST_F(DeliveryFixture, AMachineArrivesAfterWholeSecondsTimesGameSpeed) {
    struct Case {
        int speed;
        int64_t arrivesAfterMs;
        float meterJustBefore;
    };
    // 5.0 s of delivery: at speed 2 the whole seconds count double, so 3 s
    // (6 > 5); at speed 1 it takes 6 s.
    const Case cases[] = {{2, 3000, 4.0f / 5.0f}, {1, 6000, 5.0f / 5.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        game->SetGameSpeed(c.speed);
        auto* dozer = new CountedMachine("Dozer", 5.0f);
        Order("Dozer", dozer);
        const int64_t ordered = ticks;

        ticks = ordered + c.arrivesAfterMs - 1;
        game->UpdateHUD();
        EXPECT_EQ(game->GetEquipmentOrders().size(), 1u);
        EXPECT_FLOAT_EQ(Panel().GetEquipmentMeter(), c.meterJustBefore);

        ticks = ordered + c.arrivesAfterMs;
        game->UpdateHUD();
        EXPECT_TRUE(game->GetEquipmentOrders().empty());
        EXPECT_TRUE(InWorld(dozer));
    }
    EXPECT_EQ(foreman->said.size(), 2u);
}

}  // namespace
