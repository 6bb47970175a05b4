// Getting into and out of a vehicle: the seat figure and its pose, the doors,
// the logged failures and the vehicle's orders.
#include "entities/GameTask.h"
#include "framework/FileIO.h"
#include "framework/Log.h"
#include "graphics/GraphicsManager.h"
#include "models/Model.h"
#include "models/ModelManager.h"
#include "people/Person.h"
#include "platform/d3d9/D3D9Config.h"
#include "tests/common/SingletonSlot.h"
#include "tests/common/TestSupport.h"
#include "vehicles/EntityVehicle.h"
#include "vehicles/PickupTruck.h"
#include "vehicles/VehicleStatManager.h"
#include "world/EntityModel.h"
#include "world/World.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace {

const char* const kPickupModel = "resources/models/vehicles/pickup/pickup.xml";
const char* const kFigure = "resources/models/people/worker/worker.xml";

// Built once per process from the process id, so test runs in separate processes each write, and
// later remove, their own log file.
const std::string& LogPath() {
    static const std::string path = "/tmp/vehicles_test_log_" + std::to_string(getpid()) + ".html";
    return path;
}

// The first call opens the global log at that path unless something opened it earlier. It also
// arranges removal of the file at program exit through the static's destructor. Each call then
// runs the log's Update with a zero step and returns the whole file. Callers therefore record its
// size before an action and take the substring after it, which holds only what that action wrote.
std::string LogText() {
    struct Opener {
        Opener() {
            if (!g_Log.IsOpen()) g_Log.Open(LogPath().c_str());
        }
        ~Opener() { unlink(LogPath().c_str()); }
    };
    static Opener opener;
    g_Log.Update(0.0f);
    return ReadFileText(LogPath());
}

// Counts overlapping matches, because each search restarts one character after the last hit: "aaa"
// holds "aa" twice.
size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Scans the vehicle's offered tasks for one whose display name matches exactly.
bool Offers(EntityVehicle* vehicle, const std::string& name) {
    for (const auto& task : vehicle->GetTaskList())
        if (task->GetName() == name) return true;
    return false;
}

// Members are built in declaration order. The working directory moves to the game content first,
// so every relative path read by SetUp and the tests resolves there. The slot guard is built
// before the stat manager and destroyed after it.
class RidingTest : public ::testing::Test {
protected:
    // Each test gets a fresh windowless graphics manager and a stat manager filled from the
    // vehicles file. The LogText call makes sure the log is open before anything logs.
    void SetUp() override {
        d3d9::ResetConfig();
        graphics = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
        vehicles.LoadFile("data/vehicles.xml");
        LogText();
    }
    // Entities go with the world before the model manager releases models and before the graphics
    // manager is destroyed, the reverse of the order in which they were made.
    void TearDown() override {
        world.reset();
        zuModelManager::GetInstance()->ReleaseAll();
        graphics.reset();
        d3d9::ResetConfig();
    }

    // The world is set before the model loads, and the entity joins the world only once its model
    // is in place; the returned pointer is the caller's handle to it.
    template <class T>
    T* Add(const char* model, const char* name = nullptr) {
        T* entity = new T();
        if (name) entity->SetName(name);
        entity->SetWorld(world.get());
        entity->LoadModel(model);
        world->AddEntity(entity, true, true, false);
        return entity;
    }

    ScopedWorkingDir m_Content{GAME_CONTENT_DIR};
    SingletonSlotGuard<VehicleStatManager> slot;
    VehicleStatManager vehicles{VehicleStatManager::Empty{}};
    std::unique_ptr<zuGraphicsManager> graphics;
    std::unique_ptr<zuWorld> world = std::make_unique<zuWorld>();
};

// Seating hides the person and links both sides, and the vehicle's seat figure plays the seated
// clip. A person already riding cannot be seated again, whether in the same truck or another one.
TEST_F(RidingTest, ASeatedPersonIsShownByAFigureInTheDrivingPoseThatASaveKeeps) {
    auto* truck = Add<PickupTruck>(kPickupModel);
    truck->Initialize();
    auto* driver = Add<Person>(kFigure);
    ASSERT_TRUE(driver->SeatInVehicle(truck));
    EXPECT_EQ(driver->GetVehicle(), truck);
    EXPECT_EQ(truck->GetCurrentPerson(), driver);
    EXPECT_FALSE(driver->IsVisible());
    zuEntityModel* figure = truck->GetSeatFigure();
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(figure->GetModel(), nullptr);
    EXPECT_TRUE(figure->GetModel()->IsAnimationPlaying(EntityVehicle::kSeatedClip, 0));
    EXPECT_FALSE(driver->SeatInVehicle(truck)) << "already riding";
    auto* other = Add<PickupTruck>(kPickupModel);
    EXPECT_FALSE(driver->SeatInVehicle(other));
    EXPECT_EQ(driver->GetVehicle(), truck);

    // The document owns the linked State element and frees it along with itself.
    TiXmlDocument document;
    auto* state = new TiXmlElement("State");
    document.LinkEndChild(state);
    truck->SaveState(state);
    // Loading the first truck's state into the second makes it take the same seat figure, still
    // posed, but no rider, since the driver names only the first truck.
    other->LoadState(state);
    other->ResolveReferences();
    EXPECT_EQ(other->GetCurrentPerson(), nullptr) << "the driver rides the first truck, not this one";
    ASSERT_EQ(other->GetSeatFigure(), figure);
    EXPECT_TRUE(figure->GetModel()->IsAnimationPlaying(EntityVehicle::kSeatedClip, 0));
}

TEST_F(RidingTest, LeavingAPickupLogsTheFailedCastSucceedsAndSwapsTheOrders) {
    auto* truck = Add<PickupTruck>(kPickupModel);
    truck->Initialize();
    auto* driver = Add<Person>(kFigure);
    ASSERT_TRUE(driver->SeatInVehicle(truck));
    // The exit order is put on offer before leaving, so the swap from exit to enter can be checked
    // afterwards.
    truck->OfferTask(GameTask::TASK_EXITVEHICLE, "Exit Vehicle", "task_icons/task_exitvehicle.bmp", driver,
                     [] { return true; }, true);
    // Only log text written after this size counts, so lines from seating or from earlier tests
    // are left out.
    const size_t before = LogText().size();
    ASSERT_TRUE(driver->ExitVehicle(truck, false));
    const std::string logged = LogText().substr(before);
    // A pickup logs the failed cast exactly once on the way out, and the exit still succeeds.
    EXPECT_EQ(Count(logged, "Dynamic cast of m_pVehicle to EntityVehicle_Construction failed!."), 1u) << logged;
    EXPECT_EQ(Count(logged, "Person has exited the vehicle."), 1u) << logged;
    EXPECT_EQ(driver->GetVehicle(), nullptr);
    EXPECT_EQ(truck->GetCurrentPerson(), nullptr);
    EXPECT_EQ(truck->GetSeatFigure(), nullptr);
    EXPECT_TRUE(driver->IsVisible());
    EXPECT_FALSE(Offers(truck, "Exit Vehicle"));
    EXPECT_TRUE(Offers(truck, "Enter Vehicle"));
    EXPECT_FALSE(driver->ExitVehicle(truck, false)) << "no longer inside";
}

// With the box model no door position is usable, so each unforced exit fails and logs its own
// line, and the driver keeps the vehicle.
TEST_F(RidingTest, WithEveryDoorBlockedTheDriverStaysInsideAndEachTryIsLogged) {
    auto* box = Add<EntityVehicle>("models/box/box.qmf", "NoDoors");
    box->Initialize();
    auto* driver = Add<Person>(kFigure);
    ASSERT_TRUE(driver->SeatInVehicle(box));
    const size_t before = LogText().size();
    EXPECT_FALSE(driver->ExitVehicle(box, false));
    EXPECT_FALSE(driver->ExitVehicle(box, false));
    const std::string logged = LogText().substr(before);
    EXPECT_EQ(Count(logged, "Unable to find an unblocked door, person did not exit the vehicle."), 2u) << logged;
    EXPECT_EQ(driver->GetVehicle(), box);
    // Told to get out whatever it takes, the driver steps out where the vehicle stands.
    ASSERT_TRUE(driver->ExitVehicle(box, true));
    // This search covers the whole log, not only what followed the unforced tries.
    EXPECT_NE(LogText().find("All door positions are blocked. Using the model position instead."),
              std::string::npos);
    EXPECT_EQ(driver->GetVehicle(), nullptr);
}

// A rider link read from a save holds only when the person names the vehicle
// and the vehicle names him: a damaged save whose vehicle does not name him
// back must not leave him holding it, or he calls it after it has gone.
TEST_F(RidingTest, ASavedRiderLinkHoldsOnlyWhereBothSidesNameEachOther) {
    // The enumerators double as indices into all, so a vehicle enumerator minus V indexes
    // vehicles: W gives vehicles[1].
    enum { P, Q, V, W, FIGURE, NONE };  // two people, two vehicles, a plain model
    // These are the largest and smallest int. The smallest is written as an expression because
    // 2147483648 does not fit an int literal. Both lie outside P..NONE, so id passes them on
    // unchanged as raw ids.
    const int kFar = 2147483647, kLow = -2147483647 - 1;
    // Each row gives what the two people and two vehicles name, and who must end up riding what.
    // In "two pairs, crossed and straight" P names W and W names P, while Q names V and V names Q,
    // so both links hold. In "two people name one seat" only P is named back, so Q ends on foot.
    const struct Row {
        const char* name;
        int pNames, qNames, vNames, wNames;  // what each state names (NONE: no key)
        int pRides, qRides;                  // whom each ends up riding (NONE: on foot)
    } rows[] = {
        {"both sides agree", V, NONE, P, NONE, V, NONE},
        {"the vehicle names nobody", V, NONE, NONE, NONE, NONE, NONE},
        {"the vehicle names another person", V, NONE, Q, NONE, NONE, NONE},
        {"a vehicle names a person who names another", W, NONE, P, Q, NONE, NONE},
        {"two people name one seat", V, V, P, NONE, V, NONE},
        {"two pairs, crossed and straight", W, V, Q, P, W, V},
        {"ids of the wrong class", FIGURE, P, Q, FIGURE, NONE, NONE},
        {"ids out of range", kFar, kLow, kLow, kFar, NONE, NONE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Person* people[] = {Add<Person>(kFigure), Add<Person>(kFigure)};
        EntityVehicle* vehicles[] = {Add<PickupTruck>(kPickupModel), Add<PickupTruck>(kPickupModel)};
        zuEntity* figure = Add<zuEntityModel>(kFigure);
        zuEntity* const all[] = {people[0], people[1], vehicles[0], vehicles[1], figure};
        // Maps an enumerator below NONE to that entity's id, NONE to -1, and any other value
        // through unchanged.
        auto id = [&](int which) {
            return which >= P && which < NONE ? all[which]->GetEntityID() : which == NONE ? -1 : which;
        };
        // A state element holding only the link.
        auto load = [&](zuEntity* entity, const char* own, const char* key, int names) {
            TiXmlElement state("Entity");
            TiXmlElement* child = zuFileIO::AddElement(&state, own);
            // For NONE the child is written with no id key at all.
            if (names != NONE) zuFileIO::WriteIntElement(child, key, id(names));
            entity->LoadState(&state);
        };
        const int personNames[] = {row.pNames, row.qNames}, vehicleNames[] = {row.vNames, row.wNames};
        for (int i = 0; i < 2; ++i) {
            load(people[i], "Person", "vehicleID", personNames[i]);
            load(vehicles[i], "EntityVehicle", "currentpersonID", vehicleNames[i]);
            // Visibility must end true exactly for those left on foot, so a person whose link
            // fails to hold is shown again.
            people[i]->SetVisible(personNames[i] == NONE);  // a rider is saved hidden in his seat
        }
        // References are resolved only after every state is loaded, so each side can be checked
        // against the other.
        world->ResolveEntityReferences();

        const int rides[] = {row.pRides, row.qRides};
        for (int i = 0; i < 2; ++i) {
            EntityVehicle* expected = rides[i] == NONE ? nullptr : vehicles[rides[i] - V];
            EXPECT_EQ(people[i]->GetVehicle(), expected) << "person " << i;
            if (expected) {
                EXPECT_EQ(expected->GetCurrentPerson(), people[i]) << "person " << i;
            }
            EXPECT_EQ(people[i]->IsVisible(), expected == nullptr) << "person " << i;
        }
        // No vehicle may keep a rider who does not name it back.
        for (EntityVehicle* vehicle : vehicles) {
            if (Person* rider = vehicle->GetCurrentPerson()) {
                EXPECT_EQ(rider->GetVehicle(), vehicle);
            }
        }
        // The vehicles go first, as in a world's teardown; nobody is left
        // holding one.
        for (EntityVehicle* vehicle : vehicles) world->DeleteEntity(vehicle, false);
        for (Person* person : people) {
            EXPECT_EQ(person->GetVehicle(), nullptr);
            world->DeleteEntity(person, false);
        }
        world->DeleteEntity(figure, false);
    }

    // However a person came to hold a vehicle that does not carry him, the
    // vehicle lets him go when it goes.
    auto* truck = Add<PickupTruck>(kPickupModel);
    auto* holder = Add<Person>(kFigure);
    // The link is set on the person's side only; the truck never names him.
    holder->SetVehicle(truck);
    world->DeleteEntity(truck, false);
    EXPECT_EQ(holder->GetVehicle(), nullptr);
}

}  // namespace
