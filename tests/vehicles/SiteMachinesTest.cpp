// The dump truck, the loader and the paver on a small sloped site: hauling
// piles held by id, filling a trench load by load, finishing pipe, paving in
// strips, and the pipe, pave and road goals with the rules behind them.
#include "entities/EntityStructure.h"
#include "entities/GameTask.h"
#include "game/AppWorld.h"
#include "framework/FileIO.h"
#include "game/Scenario.h"
#include "graphics/GraphicsManager.h"
#include "models/BoundingVolume.h"
#include "models/Model.h"
#include "models/ModelManager.h"
#include "people/Person.h"
#include "platform/d3d9/D3D9Config.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/DynamicDecal.h"
#include "terrain/Road.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainMarker.h"
#include "tests/common/RecordingHud.h"
#include "tests/common/TestSupport.h"
#include "tests/terrain/TerrainTestSupport.h"
#include "tests/vehicles/RigBones.h"
#include "vehicles/EntityVehicle_ArticulatedTruck.h"
#include "vehicles/EntityVehicle_Excavator.h"
#include "vehicles/EntityVehicle_Loader.h"
#include "vehicles/EntityVehicle_Paver.h"
#include "vehicles/SiteLinks.h"
#include "world/EntityFactory.h"
#include "world/EntityPath.h"
#include "world/World.h"
#include "world/environment/ParticleEmitter.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kMachineModel = "resources/models/vehicles/dozer/dozer.xml";
const char* const kLoaderModel = "resources/models/vehicles/loader/loader.xml";
const char* const kPileModel = "resources/models/vehicles/excavator/bucketdirt.xml";
const char* const kStructureModel = "resources/models/vehicles/pickup/pickup.xml";

// ---- the rules -----------------------------------------------------------------------------

TEST(SiteLinks, TouchAllowsOneCellOfGapAndNoMore) {
    using SiteLinks::CellRect;
    const CellRect a{10, 10, 14, 12};
    struct Case {
        CellRect b;
        bool touch;
    } cases[] = {
        {{12, 11, 13, 12}, true},   // inside
        {{14, 10, 16, 12}, true},   // sharing an edge
        {{15, 10, 17, 12}, true},   // one cell apart
        {{16, 10, 18, 12}, false},  // two apart in x
        {{10, 14, 14, 16}, false},  // two apart in z
        {{4, 4, 9, 9}, true},       // corner to corner, a cell apart
        {{4, 4, 8, 12}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SiteLinks::Touch(a, c.b), c.touch) << c.b.x0 << "," << c.b.z0;
        EXPECT_EQ(SiteLinks::Touch(c.b, a), c.touch);
    }
}

TEST(SiteLinks, TheNextPieceNameCountsOnTheLastDigit) {
    struct Case {
        const char* target;
        bool ok;
        const char* next;
    } cases[] = {{"Site Road 1", true, "Site Road 2"}, {"Road4", true, "Road5"}, {"Site Road 9", true, "Site Road 10"},
                 {"Site Road", false, ""},             {"", false, ""},          {"Road 1a", false, ""}};
    for (const Case& c : cases) {
        std::string next;
        EXPECT_EQ(SiteLinks::NextPieceName(c.target, next), c.ok) << c.target;
        if (c.ok) {
            EXPECT_EQ(next, c.next);
        }
    }
}

TEST(SiteLinks, TheChainGrowsFromTheSeedThroughTouchingPieces) {
    using namespace SiteLinks;
    const CellRect seed{10, 10, 12, 12};
    // 0 beside the seed, 1 beyond 0, 2 far off, 3 beyond 1.
    const std::vector<CellRect> pieces = {{12, 10, 14, 12}, {15, 10, 17, 12}, {40, 40, 42, 42}, {18, 10, 20, 12}};
    struct Case {
        std::vector<int> reach;
        bool both;
    } cases[] = {
        {{kReachFirst, 0, kReachSecond, 0}, false},               // the second end is not joined
        {{kReachFirst, 0, 0, kReachSecond}, true},                // through a chain of three
        {{0, kReachFirst | kReachSecond, 0, 0}, true},            // one piece reaching both
        {{kReachFirst, kReachFirst, 0, kReachFirst}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ChainReachesBoth(seed, pieces, c.reach), c.both);
    EXPECT_FALSE(ChainReachesBoth(seed, {}, {}));
}

TEST(SiteLinks, ThePaveOrderRunsStripsAlongTheLongerSide) {
    using Cells = std::vector<std::pair<int, int>>;
    // A square runs in rows; the first row's direction follows StartLower.
    EXPECT_EQ(SiteLinks::PaveOrder(2, 2, true, true), (Cells{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    EXPECT_EQ(SiteLinks::PaveOrder(2, 2, true, false), (Cells{{1, 0}, {0, 0}, {0, 1}, {1, 1}}));
    // Longer in z with StartLeft false and W - 1 = 1 odd: the first column
    // (index 1) runs down although StartLower asks to start low.
    EXPECT_EQ(SiteLinks::PaveOrder(2, 3, false, true), (Cells{{1, 2}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {0, 2}}));
    // With W - 1 = 2 even it runs up.
    const Cells three = SiteLinks::PaveOrder(3, 4, false, true);
    EXPECT_EQ(three.front(), std::make_pair(2, 0));
    EXPECT_EQ(three[1], std::make_pair(2, 1));
    EXPECT_EQ(three.size(), 12u);
    EXPECT_EQ(SiteLinks::PaveOrder(1, 1, false, false), (Cells{{0, 0}}));
    EXPECT_TRUE(SiteLinks::PaveOrder(0, 3, true, true).empty());
}

// ---- the machines on a site -------------------------------------------------------------------

// 65 x 65 vertices over 128 units: cells of 2.0; the ground rises with x and z.
uint8_t Slope(int column, int row) { return uint8_t(100 + column + 2 * row); }

class SiteMachinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        d3d9::ResetConfig();
        graphics = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
        ASSERT_TRUE(TerrainMarker::LoadTerrainTypes("InitData/TerrainTypes.xml"));
        WriteGreyTga(map, 65, 65, Slope);
        world = std::make_unique<AppWorld>();
        world->CreateTerrain(map, 128, 40, 128, true);
        world->GetPathManager()->Initialize(0);
        decals = zuDraggableDecalManager::GetInstance();
        decals->Clear();
        decals->SetWorld(world.get());
    }
    void TearDown() override {
        static_cast<AppWorld*>(world.get())->SetScenario(nullptr);
        for (const auto& [personId, machineId] : riders) {
            auto* person = dynamic_cast<Person*>(world->FindEntityByID(personId));
            if (!person) continue;
            if (auto* machine = dynamic_cast<EntityVehicle*>(world->FindEntityByID(machineId)))
                if (machine->GetCurrentPerson() == person) machine->SetCurrentPerson(nullptr);
            world->DeleteEntity(person, false);
        }
        world.reset();
        decals->Clear();
        skeletons.clear();
        zuModelManager::GetInstance()->ReleaseAll();
        graphics.reset();
        d3d9::ResetConfig();
    }

    // A machine whose model carries the named bones (rigged before it
    // initialises, so what hangs on them finds them).
    template <class T>
    T* Machine(float x, float z, const std::vector<std::string>& bones = {"root"}) {
        T* machine = new T();
        machine->SetWorld(world.get());
        machine->LoadModel(kMachineModel);
        RigBones(machine, bones, skeletons);
        world->AddEntity(machine, true, true, false);
        machine->Initialize();
        const D3DXVECTOR3 at(x, 0.0f, z);
        machine->SetPosition(&at);
        return machine;
    }
    TerrainMarker* Marker(int x1, int z1, int x2, int z2, const char* type) {
        auto* marker = new TerrainMarker();
        world->AddEntity(marker, true, true, false);
        marker->SetCorners(x1, z1, x2, z2);
        marker->SetTerrainType(type);
        return marker;
    }
    Road* RoadPiece(int x1, int z1, int x2, int z2, const char* name) {
        auto* road = new Road();
        world->AddEntity(road, true, true, false);
        road->SetCorners(x1, z1, x2, z2);
        road->SetName(name);
        return road;
    }
    zuEntityModel* Pile(float x, float z, float scale) {
        auto* pile = new zuEntityModel();
        pile->SetWorld(world.get());
        pile->LoadModel(kPileModel);
        pile->SetName("InternalVehicleDirt");
        world->AddEntity(pile, true, true, false);
        const D3DXVECTOR3 at(x, 0.0f, z);
        pile->SetPosition(&at);
        if (pile->GetModel()) pile->GetModel()->SetScale(scale);
        return pile;
    }
    // A structure whose box starts at minX (its z centred on centreZ).
    EntityStructure* Structure(const char* name, float minX, float centreZ) {
        auto* structure = new EntityStructure();
        structure->SetWorld(world.get());
        structure->LoadModel(kStructureModel);
        structure->SetName(name);
        world->AddEntity(structure, true, true, false);
        const zuBoundingVolume* box = structure->GetBounds();
        const D3DXVECTOR3 now = structure->GetPosition();
        const D3DXVECTOR3 at(minX + (now.x - box->min[0]), 0.0f, centreZ + now.z - 0.5f * (box->min[2] + box->max[2]));
        structure->SetPosition(&at);
        return structure;
    }
    GameTask* Ride(EntityVehicle* machine, TerrainMarker* marker) {
        auto* person = new Person();
        world->AddEntity(person, true, true, false);
        machine->SetCurrentPerson(person);
        person->ClearTerrain(marker, false);
        riders.emplace_back(int(person->GetEntityID()), int(machine->GetEntityID()));
        return person->GetCurrentTask();
    }
    Scenario* Goals(std::initializer_list<std::pair<const char*, const char*>> goals) {
        // A scenario file never brings a goal without a target; one that
        // lost it later is set here.
        for (const auto& [type, target] : goals) {
            auto* goal = new ScenarioGoal(type, "", "1", true);
            EXPECT_TRUE(scenario.AddGoal(goal));
            goal->SetTarget(target);
        }
        static_cast<AppWorld*>(world.get())->SetScenario(&scenario);
        return &scenario;
    }
    float Height(float x, float z) { return world->GetTerrain()->GetHeight(x, z); }
    // The machines' part of a goal is done.
    static bool Done(const ScenarioGoal* goal) {
        return !goal->m_SubGoals.empty() && goal->m_SubGoals[0].completion >= 1.0f;
    }
    static void EndPath(EntityPathMover* mover) {
        while (mover->GetPath() && !mover->IsPathFinished()) mover->SkipToNextNode();
    }
    static float Scale(zuEntityModel* pile) { return pile->GetModel()->GetScale(); }

    ScopedWorkingDir content{GAME_CONTENT_DIR};
    TempDir dir;
    std::string map = dir.File("slope.tga");
    std::unique_ptr<zuGraphicsManager> graphics;
    std::unique_ptr<zuWorld> world;
    zuDraggableDecalManager* decals = nullptr;
    std::vector<std::unique_ptr<zuSkeleton>> skeletons;
    std::vector<std::pair<int, int>> riders;
    Scenario scenario;
};

TEST_F(SiteMachinesTest, TheFactoryMakesTheThreeMachines) {
    for (const char* name : {"EntityVehicle_ArticulatedTruck", "EntityVehicle_Loader", "EntityVehicle_Paver"}) {
        EntityFactory::EntityPtr made = EntityFactory::Create(name);
        ASSERT_TRUE(made) << name;
        EXPECT_EQ(made->GetClassName(), name);
        EXPECT_EQ(made->GetName(), name);
    }
    EntityVehicle_ArticulatedTruck truck;
    EntityVehicle_Loader loader;
    EntityVehicle_Paver paver;
    EXPECT_TRUE(truck.CanDoTask(12) && !truck.CanDoTask(14));
    EXPECT_TRUE(loader.CanDoTask(14) && !loader.CanDoTask(17));
    EXPECT_TRUE(paver.CanDoTask(17) && !paver.CanDoTask(12));
    EXPECT_FLOAT_EQ(paver.GetMoveSpeed(), 3.5f);
}

TEST_F(SiteMachinesTest, TheLoaderAndThePaverKeepTheirJobThroughASave) {
    zuEntityModel* pile = Pile(10.0f, 40.0f, 1.0f);
    auto* loader = Machine<EntityVehicle_Loader>(20.0f, 10.0f);
    loader->CurrentDirtTarget = int(pile->GetEntityID());
    loader->SubStage = 2, loader->ActiveNode = 3, loader->StartingPoint = 9, loader->LastPathMarker = -1;
    loader->DigDelay = 4.5f;
    loader->StartLeft = loader->XAxis = true;
    loader->CurrentFillPoint = D3DXVECTOR3(20.0f, 3.0f, 24.0f);
    loader->NextFillPointOffset = D3DXVECTOR3(-4.0f, 0.0f, 0.0f);
    TiXmlElement state("State");
    loader->SaveState(&state);
    EntityVehicle_Loader back;
    back.SetWorld(world.get());
    back.LoadState(&state);
    back.ResolveReferences();
    EXPECT_EQ(back.GetDirtTarget(), pile);
    EXPECT_EQ(back.SubStage, 2);
    EXPECT_EQ(back.ActiveNode, 3);
    EXPECT_EQ(back.StartingPoint, 9);
    EXPECT_EQ(back.LastPathMarker, -1);
    EXPECT_FLOAT_EQ(back.DigDelay, 4.5f);
    EXPECT_TRUE(back.StartLeft && back.XAxis && !back.StartLower);
    EXPECT_EQ(back.CurrentFillPoint, loader->CurrentFillPoint);
    EXPECT_EQ(back.NextFillPointOffset, loader->NextFillPointOffset);
    // Without a target nothing is written, and nothing is found after loading.
    loader->CurrentDirtTarget = -1;
    TiXmlElement none("State");
    loader->SaveState(&none);
    EntityVehicle_Loader empty;
    empty.LoadState(&none);
    EXPECT_EQ(empty.CurrentDirtTarget, -1);

    EntityVehicle_Paver paver;
    paver.SubStage = 1, paver.ActiveNode = 7, paver.Width = 5, paver.StartingPoint = 4, paver.LastPathMarker = -1;
    paver.StartLower = true;
    TiXmlElement paved("State");
    paver.SaveState(&paved);
    EntityVehicle_Paver again;
    again.LoadState(&paved);
    EXPECT_EQ(again.SubStage, 1);
    EXPECT_EQ(again.ActiveNode, 7);
    EXPECT_EQ(again.Width, 5);
    EXPECT_EQ(again.StartingPoint, 4);
    EXPECT_EQ(again.LastPathMarker, -1);
    EXPECT_TRUE(again.StartLower && !again.StartLeft);
}

TEST_F(SiteMachinesTest, TheTruckAndLoaderSpraysStayOutOfASavedGame) {
    // Each machine makes its spray afresh as it enters a world: a saved copy
    // would come back beside the new one on every load.
    Machine<EntityVehicle_ArticulatedTruck>(10.0f, 10.0f);
    Machine<EntityVehicle_Loader>(20.0f, 10.0f);
    TiXmlElement saved("World");
    world->Save(&saved, true);
    const TiXmlElement* entities = saved.FirstChildElement("Entities");
    ASSERT_NE(entities, nullptr);
    int machines = 0;
    for (const TiXmlElement* entity = entities->FirstChildElement("Entity"); entity;
         entity = entity->NextSiblingElement("Entity")) {
        const TiXmlElement* type = entity->FirstChildElement("type");
        const std::string name = type && type->GetText() ? type->GetText() : "";
        EXPECT_EQ(name.find("Emitter"), std::string::npos) << name;
        machines += name.rfind("EntityVehicle_", 0) == 0;
    }
    EXPECT_EQ(machines, 2);
}

// ---- the dump truck ---------------------------------------------------------------------------

// Runs the haul until the truck is back looking for a pile, every route
// driven to its end at once.
void HaulOnce(EntityVehicle_ArticulatedTruck* truck, GameTask* task) {
    for (int i = 0; i < 20; ++i) {
        truck->HaulStep(task, 0.1f);
        EntityPathMover* mover = truck;
        while (mover->GetPath() && !mover->IsPathFinished()) mover->SkipToNextNode();
        if (truck->GetJobStage() == 1 && i > 0) return;
    }
}

TEST_F(SiteMachinesTest, ATruckFetchesAPileOfOneTwiceAndNeverABiggerOne) {
    TerrainMarker* dump = Marker(20, 20, 24, 24, "Dump");
    zuEntityModel* big = Pile(20.0f, 10.0f, 1.2f);
    zuEntityModel* pile = Pile(24.0f, 10.0f, 1.0f);
    const int pileID = int(pile->GetEntityID());
    auto* truck = Machine<EntityVehicle_ArticulatedTruck>(10.0f, 10.0f);
    GameTask* task = Ride(truck, dump);
    ASSERT_TRUE(truck->RunJob(task, 0.0f));
    EntityPathMover* mover = truck;
    EndPath(mover);

    EXPECT_FALSE(truck->DoTaskStep(task, 0.1f, 0.0f));
    EXPECT_TRUE(truck->IsWorking());
    EXPECT_EQ(truck->GetJobStage(), 2);
    EXPECT_EQ(truck->GetDirtPileID(), pileID);
    HaulOnce(truck, task);
    EXPECT_FLOAT_EQ(Scale(pile), 0.5f);
    EXPECT_EQ(truck->GetDirtPileID(), -1);
    HaulOnce(truck, task);
    EXPECT_EQ(world->FindEntityByID(pileID), nullptr);
    // Only the big pile is left: the truck waits for another.
    EXPECT_FALSE(truck->HaulStep(task, 0.1f));
    EXPECT_EQ(truck->GetJobStage(), 1);
    EXPECT_FLOAT_EQ(Scale(big), 1.2f);
}

TEST_F(SiteMachinesTest, TheBedEmptiesOverTenSecondsWhileTheSprayRisesAndTheDumpRaisesTheGround) {
    auto* truck = Machine<EntityVehicle_ArticulatedTruck>(30.0f, 30.0f, {"root", "dump_bed"});
    ASSERT_FALSE(truck->GetDirtModels().empty());
    zuModel* load = truck->GetDirtModels()[0];
    EXPECT_FALSE(load->IsVisible());
    truck->SetWorking(true);
    truck->SetJobStage(3);
    truck->SubStage = 1;
    truck->Update(1.0f);  // the load comes into view first
    EXPECT_TRUE(truck->IsFull() && load->IsVisible());
    EXPECT_FLOAT_EQ(truck->GetLoad(), 1.0f);
    for (int frame = 1; frame <= 10; ++frame) {
        truck->Update(1.0f);
        EXPECT_NEAR(truck->GetLoad(), 1.0f - 0.1f * float(frame), 1e-5f);
        EXPECT_NEAR(truck->GetDirtEmitter()->GetEmitRate(), 3.0f * float(frame), 1e-4f);
        EXPECT_NEAR(load->GetScale(), truck->GetLoad(), 1e-6f);
    }
    EXPECT_FLOAT_EQ(truck->GetLoad(), 0.0f);
    truck->SetJobStage(1);
    truck->Update(0.1f);
    EXPECT_FALSE(truck->IsFull() || load->IsVisible());
    EXPECT_FLOAT_EQ(truck->GetDirtEmitter()->GetEmitRate(), 0.0f);

    // The dump: bed up, the ground under the truck to the height at its
    // box's corner cell plus 0.1, bed down, and back to looking.
    TerrainMarker* dump = Marker(10, 10, 20, 20, "Dump");
    GameTask* task = Ride(truck, dump);
    truck->SetJobStage(3);
    truck->SubStage = 0;
    truck->ClearPath();
    const zuBoundingVolume box = *truck->GetBounds();
    const float base = Height(box.min[0] + 2.0f, box.min[2] + 2.0f);
    truck->HaulStep(task, 0.1f);
    EXPECT_EQ(truck->SubStage, 1);
    truck->HaulStep(task, 0.1f);
    EXPECT_EQ(truck->SubStage, 2);
    EXPECT_FLOAT_EQ(truck->GetBaseHeight(), base);
    const int x0 = int(std::ceil(box.min[0] / 2.0f)), x1 = int(box.max[0] / 2.0f);
    const int z0 = int(std::ceil(box.min[2] / 2.0f)), z1 = int(box.max[2] / 2.0f);
    ASSERT_LE(x0, x1);
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) EXPECT_NEAR(Height(2.0f * x, 2.0f * z), base + 0.1f, 1e-4f) << x << "," << z;
    truck->HaulStep(task, 0.1f);
    EXPECT_EQ(truck->GetJobStage(), 1);
    EXPECT_EQ(truck->SubStage, 0);
}

TEST_F(SiteMachinesTest, ATruckSavedWhileFetchingFindsTheSamePileAndAGonePileSendsItLookingAgain) {
    TerrainMarker* dump = Marker(20, 20, 24, 24, "Dump");
    zuEntityModel* pile = Pile(24.0f, 10.0f, 1.0f);
    auto* truck = Machine<EntityVehicle_ArticulatedTruck>(10.0f, 10.0f);
    GameTask* task = Ride(truck, dump);
    ASSERT_TRUE(truck->RunJob(task, 0.0f));
    EndPath(truck);
    truck->HaulStep(task, 0.1f);
    ASSERT_EQ(truck->GetJobStage(), 2);

    TiXmlElement state("State");
    truck->SaveState(&state);
    // Outside the world's list: the state brings the first truck's id.
    auto reloaded = std::make_unique<EntityVehicle_ArticulatedTruck>();
    reloaded->SetWorld(world.get());
    reloaded->LoadState(&state);
    reloaded->ResolveReferences();
    EXPECT_EQ(reloaded->GetDirtPile(), pile);
    EXPECT_EQ(reloaded->GetJobStage(), 2);
    reloaded->SetCurrentPerson(nullptr);  // the rider is the first truck's

    // Another truck takes the last of it mid-trip: no pile, so the truck
    // looks again and takes the next one.
    world->DeleteEntity(pile, false);
    EXPECT_EQ(truck->GetDirtPile(), nullptr);
    EXPECT_FALSE(truck->HaulStep(task, 0.1f));
    EXPECT_EQ(truck->GetJobStage(), 1);
    // A saved id that names nothing any more resolves to no pile.
    reloaded->ResolveReferences();
    EXPECT_EQ(reloaded->GetDirtPile(), nullptr);
    EXPECT_EQ(reloaded->GetDirtPileID(), -1);
    zuEntityModel* next = Pile(30.0f, 10.0f, 0.8f);
    truck->HaulStep(task, 0.1f);
    EXPECT_EQ(truck->GetJobStage(), 2);
    EXPECT_EQ(truck->GetDirtPile(), next);
}

// A saved pile whose model no longer loads has nothing to take: the truck
// sent to it looks for another.
TEST_F(SiteMachinesTest, ATruckSentToAPileWithoutAModelLooksForAnother) {
    TerrainMarker* dump = Marker(20, 20, 24, 24, "Dump");
    auto* ghost = new zuEntityModel();
    ghost->SetWorld(world.get());
    ghost->LoadModel("resources/models/props/dirt/gone.xml");
    ghost->SetName("InternalVehicleDirt");
    world->AddEntity(ghost, true, true, false);
    ASSERT_EQ(ghost->GetModel(), nullptr);
    zuEntityModel* pile = Pile(30.0f, 10.0f, 1.0f);
    auto* truck = Machine<EntityVehicle_ArticulatedTruck>(10.0f, 10.0f);
    GameTask* task = Ride(truck, dump);
    // Saved on the way to the pile; the pile comes back without its model.
    TiXmlElement state("State");
    truck->SetJobStage(2);
    truck->SubStage = 1;
    truck->SaveState(&state);
    zuFileIO::WriteIntElement(state.FirstChildElement("EntityVehicle_ArticulatedTruck"), "DirtPile",
                              int(ghost->GetEntityID()));
    Person* rider = truck->GetCurrentPerson();
    truck->LoadState(&state);
    truck->ResolveReferences();
    // The rider set by hand does not name the truck, so the load refuses him.
    truck->SetCurrentPerson(rider);
    truck->ClearPath();
    EXPECT_FALSE(truck->HaulStep(task, 0.1f));
    EXPECT_EQ(truck->GetJobStage(), 1);
    truck->HaulStep(task, 0.1f);
    EXPECT_EQ(truck->GetJobStage(), 2);
    EXPECT_EQ(truck->GetDirtPile(), pile);
}

// ---- the loader -------------------------------------------------------------------------------

TEST_F(SiteMachinesTest, AShortMarkerFinishesOnTheFirstTripWithoutMovingDirt) {
    // Three cells along x: one load planned, so nothing is ever dumped.
    TerrainMarker* marker = Marker(10, 10, 13, 12, "Excavated");
    zuEntityModel* pile = Pile(10.0f, 10.0f, 1.5f);
    auto* loader = Machine<EntityVehicle_Loader>(12.0f, 12.0f);
    GameTask* task = Ride(loader, marker);
    ASSERT_TRUE(loader->RunJob(task, 0.0f));
    EXPECT_TRUE(loader->XAxis);
    EXPECT_EQ(loader->ActiveNode, 1);
    EXPECT_EQ(loader->GetDirtTarget(), pile);
    const float before = Height(22.0f, 22.0f);
    EndPath(loader);
    EXPECT_TRUE(loader->FillStep(task, 0.1f));
    EXPECT_FALSE(marker->IsVisible());
    EXPECT_FALSE(marker->IsSelectable());
    EXPECT_FLOAT_EQ(Height(22.0f, 22.0f), before);
    EXPECT_FLOAT_EQ(Scale(pile), 1.5f);
}

TEST_F(SiteMachinesTest, FourCellsPlanTwoLoadsAndOneDumpFlattensTheWholeMarker) {
    TerrainMarker* marker = Marker(10, 10, 12, 14, "Excavated");  // 4 cells along z
    marker->StartLower = 1;
    zuEntityModel* near = Pile(20.0f, 40.0f, 1.5f);
    zuEntityModel* far = Pile(20.0f, 60.0f, 1.0f);
    auto* loader = Machine<EntityVehicle_Loader>(20.0f, 10.0f);
    GameTask* task = Ride(loader, marker);
    ASSERT_TRUE(loader->RunJob(task, 0.0f));
    EXPECT_FALSE(loader->XAxis);
    EXPECT_TRUE(loader->StartLower);
    EXPECT_EQ(loader->ActiveNode, 2);
    EXPECT_EQ(loader->GetHitNodeMethod(), 3);
    EXPECT_EQ(loader->CurrentFillPoint, D3DXVECTOR3(24.0f, marker->GetBounds()->min[1], 20.0f));
    EXPECT_EQ(loader->NextFillPointOffset, D3DXVECTOR3(0.0f, 0.0f, 4.0f));
    EXPECT_EQ(loader->GetDirtTarget(), near);
    EndPath(loader);

    EXPECT_FALSE(loader->FillStep(task, 0.1f));  // sets out for the pile
    EXPECT_EQ(loader->GetJobStage(), 2);
    EXPECT_EQ(loader->ActiveNode, 1);
    EXPECT_TRUE(loader->GetBucketDirt() == nullptr || loader->GetBucketDirt()->IsVisible());
    loader->FillStep(task, 0.3f);  // the scoop
    EXPECT_LT(Scale(near), 0.7f);
    EXPECT_GE(Scale(near), 0.35f);
    EXPECT_EQ(loader->GetDirtTarget(), far);
    // The scooped pile is never chosen again, nor the current target.
    EXPECT_EQ(loader->FindNearestDirtPile(D3DXVECTOR3(20.0f, 0.0f, 40.0f)), nullptr);
    EndPath(loader);
    loader->FillStep(task, 0.1f);
    loader->FillStep(task, 0.1f);  // to the fill point, the dump begins
    EXPECT_EQ(loader->GetJobStage(), 3);
    EXPECT_EQ(loader->SubStage, 1);
    loader->FillStep(task, 9.0f);
    EXPECT_FLOAT_EQ(loader->GetBucketEmitter()->GetEmitRate(), 10.0f);
    loader->FillStep(task, 2.0f);  // the load lands
    EXPECT_EQ(loader->SubStage, 2);
    const float base = Height(20.0f, 20.0f);
    for (int x = 10; x <= 12; ++x)
        for (int z = 10; z <= 14; ++z) EXPECT_FLOAT_EQ(Height(2.0f * x, 2.0f * z), base) << x << "," << z;
    EXPECT_TRUE(marker->IsVisible());
    EXPECT_FALSE(loader->FillStep(task, 0.1f));  // back to stage 1 for the next trip
    EXPECT_TRUE(loader->FillStep(task, 0.1f));
    EXPECT_FALSE(marker->IsVisible());
}

TEST_F(SiteMachinesTest, ALoaderWhosePileWentWaitsForAnotherWhileAnExcavatorWorksAndTakesIt) {
    TerrainMarker* marker = Marker(10, 10, 12, 14, "Excavated");
    zuEntityModel* pile = Pile(20.0f, 40.0f, 1.5f);
    auto* loader = Machine<EntityVehicle_Loader>(20.0f, 10.0f);
    GameTask* task = Ride(loader, marker);
    ASSERT_TRUE(loader->RunJob(task, 0.0f));
    ASSERT_EQ(loader->GetDirtTarget(), pile);
    // An excavator still digs a trench elsewhere: more piles are coming.
    Ride(Machine<EntityVehicle_Excavator>(40.0f, 10.0f), Marker(30, 30, 34, 32, "Smooth"));
    world->DeleteEntity(pile, false);  // a truck took the last of it
    EndPath(loader);
    EXPECT_FALSE(loader->FillStep(task, 0.1f));
    EXPECT_EQ(loader->GetJobStage(), 1);
    EXPECT_EQ(loader->GetDirtTargetID(), -1);
    zuEntityModel* next = Pile(30.0f, 40.0f, 1.0f);
    EXPECT_FALSE(loader->FillStep(task, 0.1f));
    EXPECT_EQ(loader->GetDirtTarget(), next);
    EXPECT_EQ(loader->GetJobStage(), 2);
}

// Runs loaders side by side on their orders, every route driven to its end
// at once, until each job ends; false when one never does.
bool FillToTheEnd(const std::vector<std::pair<EntityVehicle_Loader*, GameTask*>>& loaders) {
    std::vector<bool> ended(loaders.size(), false);
    for (int frame = 0; frame < 400; ++frame) {
        bool all = true;
        for (size_t i = 0; i < loaders.size(); ++i) {
            if (ended[i]) continue;
            EntityPathMover* mover = loaders[i].first;
            while (mover->GetPath() && !mover->IsPathFinished()) mover->SkipToNextNode();
            ended[i] = loaders[i].first->FillStep(loaders[i].second, 0.5f);
            all = all && ended[i];
        }
        if (all) return true;
    }
    return false;
}

// Fewer piles than the loads planned, for one loader or two that each plan
// every load of the trench: each pile goes back once, and a loader with
// nothing left to take ends its job; what was brought is the whole fill.
TEST_F(SiteMachinesTest, LoadersWithNothingLeftToTakeEndTheirJobsAndTheTrenchIsFilled) {
    struct FillCase {
        const char* what;
        int loaders, piles;
    };
    const FillCase cases[] = {
        {"one loader, six loads planned, two piles", 1, 2},
        {"two loaders, six loads each, three piles", 2, 3},
        {"two loaders, six loads each, one pile", 2, 1},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.what);
        TerrainMarker* marker = Marker(10, 10, 12, 22, "Pipelaid");  // 12 cells along z: 6 loads
        marker->StartLower = 1;
        std::vector<zuEntityModel*> piles;
        for (int p = 0; p < c.piles; ++p) piles.push_back(Pile(40.0f, 20.0f + 10.0f * float(p), 1.5f));
        std::vector<std::pair<EntityVehicle_Loader*, GameTask*>> loaders;
        for (int l = 0; l < c.loaders; ++l) {
            auto* loader = Machine<EntityVehicle_Loader>(20.0f, 10.0f);
            GameTask* task = Ride(loader, marker);
            ASSERT_TRUE(loader->RunJob(task, 0.0f));
            EXPECT_EQ(loader->ActiveNode, 6);
            loaders.emplace_back(loader, task);
        }
        ASSERT_TRUE(FillToTheEnd(loaders)) << "a loader waits for ever";
        int brought = 0;
        for (const auto& [loader, task] : loaders) {
            brought += loader->LoadsDumped;
            EXPECT_TRUE(loader->GetBucketDirt() == nullptr || !loader->GetBucketDirt()->IsVisible())
                << "a load left in the bucket";
        }
        EXPECT_EQ(brought, c.piles) << "a pile taken twice, or one left";
        for (zuEntityModel* pile : piles) EXPECT_LT(Scale(pile), 0.7f);
        EXPECT_EQ(marker->GetTerrainType(), TERRAIN_TYPE_PIPE_FINISHED);
        EXPECT_FALSE(marker->IsVisible());
        const float level = Height(20.0f, 20.0f);
        for (int x = 10; x <= 12; ++x)
            for (int z = 10; z <= 22; ++z) EXPECT_FLOAT_EQ(Height(2.0f * x, 2.0f * z), level) << x << "," << z;
        for (const auto& [loader, task] : loaders) {
            loader->GetCurrentPerson()->EndCurrentTask();
            world->DeleteEntity(loader->GetCurrentPerson(), false);
            loader->SetCurrentPerson(nullptr);
            world->DeleteEntity(loader, false);
        }
        for (zuEntityModel* pile : piles) world->DeleteEntity(pile, false);
        world->DeleteEntity(marker, false);
    }
}

// A cancelled order: the bucket goes up and its dirt out of view.
TEST_F(SiteMachinesTest, ALoaderWhoseOrderEndsMidLoadLiftsItsBucketEmpty) {
    TerrainMarker* marker = Marker(10, 10, 12, 18, "Excavated");
    Pile(40.0f, 20.0f, 1.5f);
    auto* loader = new EntityVehicle_Loader();
    loader->SetWorld(world.get());
    loader->LoadModel(kLoaderModel);
    world->AddEntity(loader, true, true, false);
    loader->Initialize();
    const D3DXVECTOR3 at(20.0f, 0.0f, 10.0f);
    loader->SetPosition(&at);
    ASSERT_NE(loader->GetBucketDirt(), nullptr);
    auto* person = new Person();
    world->AddEntity(person, true, true, false);
    riders.emplace_back(int(person->GetEntityID()), int(loader->GetEntityID()));
    ASSERT_TRUE(person->SeatInVehicle(loader));
    person->ClearTerrain(marker, false);
    GameTask* task = person->GetCurrentTask();
    ASSERT_TRUE(loader->RunJob(task, 0.0f));
    EndPath(loader);
    loader->FillStep(task, 0.1f);
    ASSERT_EQ(loader->GetJobStage(), 2);
    ASSERT_TRUE(loader->GetBucketDirt()->IsVisible());
    person->EndCurrentTask();
    EXPECT_EQ(person->GetCurrentTask(), nullptr);
    EXPECT_FALSE(loader->GetBucketDirt()->IsVisible());
    EXPECT_TRUE(loader->IsClipPlaying("lift_bucket"));
    EXPECT_EQ(loader->GetJobStage(), 0);
    EXPECT_FALSE(marker->IsInUse());
}

TEST_F(SiteMachinesTest, TwoLoadersShareAMarkerAndAThirdIsRefused) {
    RecordingHud hud;
    PlantedHud planted(&hud);
    TerrainMarker* marker = Marker(10, 10, 16, 12, "Excavated");
    marker->StartLeft = 1;
    Pile(10.0f, 40.0f, 1.0f);
    EntityVehicle_Loader* loaders[3];
    bool planned[3];
    for (int i = 0; i < 3; ++i) {
        loaders[i] = Machine<EntityVehicle_Loader>(18.0f, 18.0f);
        planned[i] = loaders[i]->RunJob(Ride(loaders[i], marker), 0.0f);
    }
    EXPECT_TRUE(planned[0] && planned[1]);
    EXPECT_FALSE(planned[2]);
    // Both fill from the trench's own start corner.
    EXPECT_TRUE(loaders[0]->StartLeft && loaders[1]->StartLeft);
    ASSERT_EQ(hud.messages.size(), 1u);
    EXPECT_EQ(hud.messages[0], "Can't do it. Too many people on that job already...");
}

TEST_F(SiteMachinesTest, AFilledPipeTrenchEndsFinishedAndCompletesThePipeGoalWhenTheNetworkJoinsBothStructures) {
    Goals({{"pipe", ""}, {"pipe", "1"}});
    ScenarioGoal* unnamed = scenario.GetGoal(0);
    ScenarioGoal* named = scenario.GetGoal(1);
    Structure("Inlet Spigot", 15.0f, 21.0f);  // within reach of the first marker's low end
    Structure("Oil Tank", 66.0f, 21.0f);      // within reach of the last marker only
    Pile(10.0f, 40.0f, 1.0f);
    auto fill = [&](TerrainMarker* marker) {
        auto* loader = Machine<EntityVehicle_Loader>(30.0f, 30.0f);
        GameTask* task = Ride(loader, marker);
        ASSERT_TRUE(loader->RunJob(task, 0.0f));
        loader->ActiveNode = 1;  // the last trip
        EndPath(loader);
        EXPECT_TRUE(loader->FillStep(task, 0.1f));
    };
    TerrainMarker* first = Marker(10, 10, 13, 12, "Pipelaid");  // x 20..26
    fill(first);
    EXPECT_EQ(first->GetTerrainTypeNameText(), "PipeFinished");
    EXPECT_EQ(first->GetTerrainType(), TERRAIN_TYPE_PIPE_FINISHED);
    EXPECT_TRUE(first->HasKind(KIND_FINISHED_PIPE));
    EXPECT_FALSE(first->IsVisible());
    EXPECT_FALSE(Done(named));  // the tank is not reached

    // A finished piece beside the tank, not yet joined: still open.
    TerrainMarker* last = Marker(28, 10, 31, 12, "PipeFinished");
    last->AddKind(KIND_FINISHED_PIPE);
    auto* probe = Machine<EntityVehicle_Loader>(30.0f, 30.0f);
    EXPECT_FALSE(probe->PipeNetworkConnects(first, "Inlet Spigot", "Oil Tank"));
    // The middle piece joins them: the chain reaches both.
    TerrainMarker* middle = Marker(14, 10, 27, 12, "Pipelaid");
    fill(middle);
    EXPECT_TRUE(probe->PipeNetworkConnects(first, "Inlet Spigot", "Oil Tank"));
    EXPECT_TRUE(Done(named));
    EXPECT_FALSE(Done(unnamed));
    EXPECT_FALSE(probe->PipeNetworkConnects(first, "Inlet Spigot", "Water Tower"));

    // One marker beside both structures needs no chain.
    Structure("Gauge House", 16.0f, 58.0f);
    Structure("Pump House", 34.0f, 58.0f);
    TerrainMarker* alone = Marker(10, 28, 16, 30, "PipeFinished");
    EXPECT_TRUE(probe->PipeNetworkConnects(alone, "Gauge House", "Pump House"));
    EXPECT_FALSE(alone->HasKind(KIND_FINISHED_PIPE));
}

// ---- the paver --------------------------------------------------------------------------------

// Paves node by node, as the machine would reach them; the frame count to
// the end, or -1.
int Pave(EntityVehicle_Paver* paver, GameTask* task, int maxFrames = 200) {
    while (paver->GetCurrentNode() < paver->StartingPoint) paver->SkipToNextNode();
    for (int frame = 0; frame < maxFrames; ++frame) {
        if (paver->PaveStep(task, 0.1f)) return frame;
        if (!paver->IsPathFinished()) paver->SkipToNextNode();
    }
    return -1;
}

TEST_F(SiteMachinesTest, APaverPavesEveryCellAndEndsTheFrameAfterSettingOutForTheLast) {
    RecordingHud hud;
    PlantedHud planted(&hud);
    TerrainMarker* marker = Marker(10, 10, 11, 11, "Paved");  // one cell
    auto* paver = Machine<EntityVehicle_Paver>(10.0f, 10.0f);
    GameTask* task = Ride(paver, marker);
    ASSERT_TRUE(paver->RunJob(task, 0.0f));
    ASSERT_EQ(paver->GetPath()->GetNodeCount(), paver->StartingPoint + 2);
    const float before = Height(21.0f, 21.0f);
    EXPECT_GE(Pave(paver, task), 0);
    ASSERT_NE(marker->linkedDecal, nullptr);
    EXPECT_TRUE(marker->linkedDecal->IsCellShown(0));
    EXPECT_EQ(paver->GetJobStage(), 0);
    EXPECT_EQ(hud.radarRefreshes, 1);
    EXPECT_FLOAT_EQ(Height(21.0f, 21.0f), before);

    // A 3 x 2 marker: rows; the last node's quad shows on its setting out,
    // and the next frame ends the job.
    TerrainMarker* wide = Marker(20, 10, 23, 12, "Paved");
    auto* second = Machine<EntityVehicle_Paver>(40.0f, 20.0f);
    GameTask* task2 = Ride(second, wide);
    ASSERT_TRUE(second->RunJob(task2, 0.0f));
    const int last = second->GetPath()->GetNodeCount() - 1;
    // A one-node approach: the paver sets out for the first cell as it
    // starts, and that cell is paved as well.
    ASSERT_EQ(second->StartingPoint, 0);
    while (second->GetCurrentNode() < second->StartingPoint) second->SkipToNextNode();
    while (second->GetCurrentNode() < last) {
        EXPECT_FALSE(second->PaveStep(task2, 0.1f));
        second->SkipToNextNode();
    }
    EXPECT_FALSE(second->PaveStep(task2, 0.1f));  // sets out for the last node
    EXPECT_EQ(second->Width, 3);
    // Its quad comes in at once (fading up); the finish fades them all in.
    const D3DXVECTOR3 end = second->GetPath()->GetNode(last).position;
    const int lastCell = (int(end.z / 2.0f) - 10) * 3 + int(end.x / 2.0f) - 20;
    DynamicDecal* surface = wide->linkedDecal;
    const std::vector<int>& fading = surface->GetFadeCells();
    EXPECT_TRUE(surface->IsCellShown(lastCell) ||
                std::find(fading.begin(), fading.begin() + surface->GetFadeCount(), lastCell) !=
                    fading.begin() + surface->GetFadeCount());
    EXPECT_EQ(second->GetJobStage(), 2);
    EXPECT_TRUE(second->PaveStep(task2, 0.1f));
    for (int cell = 0; cell < 6; ++cell) EXPECT_TRUE(surface->IsCellShown(cell)) << cell;
}

TEST_F(SiteMachinesTest, TwoPaversShareAMarkerFromOppositeCornersAndAThirdIsRefused) {
    RecordingHud hud;
    PlantedHud planted(&hud);
    TerrainMarker* marker = Marker(10, 10, 12, 13, "Paved");  // x 20..24, z 20..26: longer in z
    auto* first = Machine<EntityVehicle_Paver>(26.0f, 18.0f);  // near high x, low z
    Ride(first, marker);
    ASSERT_TRUE(first->RunJob(first->GetCurrentPerson()->GetCurrentTask(), 0.0f));
    EXPECT_FALSE(first->StartLeft);
    EXPECT_TRUE(first->StartLower);
    // W - 1 = 1 is odd: the first column runs from the high end down.
    const D3DXVECTOR3 start = first->GetPath()->GetNode(first->StartingPoint + 1).position;
    EXPECT_FLOAT_EQ(start.x, 22.0f);
    EXPECT_FLOAT_EQ(start.z, 24.0f);
    auto* second = Machine<EntityVehicle_Paver>(26.0f, 18.0f);
    Ride(second, marker);
    ASSERT_TRUE(second->RunJob(second->GetCurrentPerson()->GetCurrentTask(), 0.0f));
    EXPECT_TRUE(second->StartLeft);
    EXPECT_FALSE(second->StartLower);
    auto* third = Machine<EntityVehicle_Paver>(26.0f, 18.0f);
    Ride(third, marker);
    EXPECT_FALSE(third->RunJob(third->GetCurrentPerson()->GetCurrentTask(), 0.0f));
    ASSERT_EQ(hud.messages.size(), 1u);
}

TEST_F(SiteMachinesTest, PaveGoalsNeedATargetAndRoadGoalsAChainToBothNumberedPieces) {
    Goals({{"pave", ""}, {"pave", "1"}, {"road", "Site Road 1"}, {"road", "Site Road"}});
    RoadPiece(5, 0, 9, 20, "Site Road 1");    // ends a cell before x 10
    RoadPiece(20, 0, 24, 20, "Site Road 2");  // starts at x 20
    TerrainMarker* marker = Marker(10, 10, 14, 11, "Paved");
    auto* paver = Machine<EntityVehicle_Paver>(30.0f, 30.0f);
    // Touching the first road only.
    EXPECT_FALSE(paver->RoadConnects(marker, "Site Road 1", "Site Road 2"));
    GameTask* task = Ride(paver, marker);
    ASSERT_TRUE(paver->RunJob(task, 0.0f));
    ASSERT_GE(Pave(paver, task), 0);
    EXPECT_FALSE(Done(scenario.GetGoal(0)));
    EXPECT_TRUE(Done(scenario.GetGoal(1)));
    EXPECT_FALSE(Done(scenario.GetGoal(2)));

    // A paved piece between them closes the chain.
    Marker(15, 10, 19, 11, "Paved");
    EXPECT_TRUE(paver->RoadConnects(marker, "Site Road 1", "Site Road 2"));
    // A marker bearing one of the names never links them.
    marker->SetName("Site Road 2");
    EXPECT_FALSE(paver->RoadConnects(marker, "Site Road 1", "Site Road 2"));
    marker->SetName("");
    ASSERT_TRUE(paver->RunJob(task, 0.0f));
    ASSERT_GE(Pave(paver, task), 0);
    EXPECT_TRUE(Done(scenario.GetGoal(2)));
    // A road target without a number never completes.
    EXPECT_FALSE(Done(scenario.GetGoal(3)));
}

TEST_F(SiteMachinesTest, GradedGroundBetweenTwoRoadsIsPavedAllOverIntoTheRoad) {
    // The career's depot yard in small: graded ground overlapping the ends
    // of both numbered pieces, handed to the paver as it is.
    Goals({{"road", "Site Road 1"}});
    RoadPiece(8, 0, 12, 10, "Site Road 1");
    RoadPiece(8, 14, 12, 24, "Site Road 2");
    TerrainMarker* yard = Marker(7, 9, 13, 15, "Graded");
    // The grader's track over it, as grading leaves it.
    zuTerrain* terrain = world->GetTerrain();
    const unsigned int white = 0xFFFFFFFFu;
    auto* track = new DynamicDecal(terrain, "resources/fx/dirt/dirtlight2.tga", 7, 9, 6, 6, 1.0f / 24.0f,
                                   1.0f / 24.0f, true, &white, 0, 0, 0, 1.0f, 1.0f, false, false, 0.0f, 0.0f);
    terrain->AddDecal(track);
    yard->linkedDecal = track;
    auto* paver = Machine<EntityVehicle_Paver>(30.0f, 30.0f);
    GameTask* task = Ride(paver, yard);
    // A pass cut short, as when another machine stands in its way and the
    // paver's route is planned anew to its end: the job ends, but the yard
    // is not paved and no goal is met.
    ASSERT_TRUE(paver->RunJob(task, 0.0f));
    while (paver->GetCurrentNode() < paver->StartingPoint) paver->SkipToNextNode();
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_FALSE(paver->PaveStep(task, 0.1f));
        paver->SkipToNextNode();
    }
    paver->ClearPath();
    bool ended = false;
    for (int frame = 0; frame < 3 && !ended; ++frame) ended = paver->PaveStep(task, 0.1f);
    ASSERT_TRUE(ended);
    EXPECT_EQ(yard->GetTerrainType(), TERRAIN_TYPE_GRADED);
    EXPECT_FALSE(Done(scenario.GetGoal(0)));
    // Sent again, it paves the rest.
    ASSERT_TRUE(paver->RunJob(task, 0.0f));
    ASSERT_GE(Pave(paver, task, 400), 0);
    // A paved surface of its own over every cell, the track left beneath.
    DynamicDecal* surface = yard->linkedDecal;
    ASSERT_NE(surface, nullptr);
    EXPECT_NE(surface, track);
    EXPECT_EQ(surface->GetTexture(), EntityVehicle_Paver::kSurfaceTexture);
    for (int cell = 0; cell < 36; ++cell) EXPECT_TRUE(surface->IsCellShown(cell)) << cell;
    // Paved now, one of the road's pieces, so the road runs through.
    EXPECT_EQ(yard->GetTerrainType(), TERRAIN_TYPE_PAVED);
    EXPECT_TRUE(Done(scenario.GetGoal(0)));
}

}  // namespace
