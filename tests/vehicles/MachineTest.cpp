// The construction machines on a small sloped site: power, dirt models, dust
// and saved state of the base; the blade machines' passes, flattening and
// ends; the excavator's pass layouts, trench, pipe, dirt piles and ditch goal.
#include "entities/EntityStructure.h"
#include "entities/GameTask.h"
#include "game/AppWorld.h"
#include "game/Scenario.h"
#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "graphics/GraphicsManager.h"
#include "models/Model.h"
#include "models/ModelManager.h"
#include "tests/vehicles/RigBones.h"
#include "people/Person.h"
#include "people/Worker_EquipmentOperator.h"
#include "game/Game.h"
#include "platform/d3d9/D3D9Config.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/DynamicDecal.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainMarker.h"
#include "tests/common/RecordingHud.h"
#include "tests/common/TestSupport.h"
#include "tests/terrain/TerrainTestSupport.h"
#include "vehicles/EntityVehicle.h"
#include "vehicles/EntityVehicle_Dozer.h"
#include "vehicles/EntityVehicle_Excavator.h"
#include "world/EntityFactory.h"
#include "world/EntityPath.h"
#include "world/World.h"
#include "world/environment/GameEmitters.h"
#include "world/environment/ParticleEmitter.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Paths relative to the content directory, which the fixture's content member makes the working
// directory for the whole test.
const char* const kDozerModel = "resources/models/vehicles/dozer/dozer.xml";
const char* const kExcavatorModel = "resources/models/vehicles/excavator/excavator.xml";
const char* const kSmallModel = "resources/models/vehicles/pickup/pickup.xml";

// 65 x 65 vertices over 128 units: cells of 2.0; the ground rises with x and z.
uint8_t Slope(int column, int row) { return uint8_t(100 + column + 2 * row); }

// Each test gets a fresh graphics manager, the terrain types, a sloped 128 by 128 site, a path
// manager and the shared decal manager bound to the new world; TearDown takes them down in
// reverse.
class MachineTest : public ::testing::Test {
protected:
    // The config is reset before the graphics manager starts, and the terrain types are loaded
    // before any test makes a marker by type name.
    void SetUp() override {
        d3d9::ResetConfig();
        graphics = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
        ASSERT_TRUE(TerrainMarker::LoadTerrainTypes("InitData/TerrainTypes.xml"));
        WriteGreyTga(map, 65, 65, Slope);
        world = std::make_unique<AppWorld>();
        // 128 units wide and long over 65 vertices, so every cell is 2 units; Cells, Mean, Height
        // and the tests' cell-to-world conversions all rely on that factor of 2.
        world->CreateTerrain(map, 128, 40, 128, true);
        // Machines plan routes through the path manager, so it is ready before any machine is
        // made.
        world->GetPathManager()->Initialize(0);
        // The decal manager is a singleton shared across tests: cleared and bound to this world
        // here, cleared again in TearDown once the world is gone.
        decals = zuDraggableDecalManager::GetInstance();
        decals->Clear();
        decals->SetWorld(world.get());
    }
    // Order matters: riders before the world, the world before the decals, and the skeletons only
    // after the world whose models point at them.
    void TearDown() override {
        // The riders first: ending their orders touches the markers. A test
        // may have deleted a rider or his machine already: they are found by
        // id, never through a kept pointer.
        for (const auto& [personId, machineId] : riders) {
            // A rider already deleted by the test is simply skipped.
            auto* person = dynamic_cast<Person*>(world->FindEntityByID(personId));
            if (!person) continue;
            if (auto* machine = dynamic_cast<EntityVehicle*>(world->FindEntityByID(machineId)))
                if (machine->GetCurrentPerson() == person) machine->SetCurrentPerson(nullptr);
            world->DeleteEntity(person, false);
        }
        // Destroying the world deletes every entity still in it, machines and markers included.
        world.reset();
        decals->Clear();
        skeletons.clear();
        // Drops the models cached by the model manager singleton, so the next test loads its files
        // again.
        zuModelManager::GetInstance()->ReleaseAll();
        // The graphics manager goes after everything that drew through it.
        graphics.reset();
        d3d9::ResetConfig();
    }

    // The machine gets its world before loading its model and joins the world before Initialize;
    // the position is set last.
    template <class T>
    T* Machine(const char* model, float x, float z) {
        T* machine = new T();
        machine->SetWorld(world.get());
        // A null model name leaves the machine without a model.
        if (model) machine->LoadModel(model);
        world->AddEntity(machine, true, true, false);
        machine->Initialize();
        const D3DXVECTOR3 at(x, 0.0f, z);
        machine->SetPosition(&at);
        return machine;
    }
    // Corners are cell indices, start inclusive and end exclusive as Mean walks them; times 2 they
    // give world units, so (10, 10, 13, 12) covers x 20 to 26 and z 20 to 24, three by two cells.
    TerrainMarker* Marker(int x1, int z1, int x2, int z2, const char* type) {
        auto* marker = new TerrainMarker();
        world->AddEntity(marker, true, true, false);
        marker->SetCorners(x1, z1, x2, z2);
        marker->SetTerrainType(type);
        return marker;
    }
    // A rider whose own frame stands still: the tests drive the machine's
    // steps themselves.
    struct Rider : Person {
        void Update(float) override {}
    };
    // A rider in the machine, ordered onto the marker.
    Person* Ride(EntityVehicle* machine, TerrainMarker* marker) {
        // The rider joins the world, is seated, then receives the clearing order, which becomes
        // his current task for the tests to fetch.
        auto* person = new Rider();
        world->AddEntity(person, true, true, false);
        machine->SetCurrentPerson(person);
        person->ClearTerrain(marker, false);
        // Ids, not pointers, because a test may delete either before TearDown.
        riders.emplace_back(int(person->GetEntityID()), int(machine->GetEntityID()));
        return person;
    }
    void Rig(zuEntityModel* entity, const std::vector<std::string>& bones) { RigBones(entity, bones, skeletons); }
    // World coordinates: a grid vertex (i, j) is at (2i, 2j).
    float Height(float x, float z) { return world->GetTerrain()->GetHeight(x, z); }
    // Averages the height at the low corner vertex of every marker cell; for (10, 10, 13, 12) that
    // is six samples at x 20, 22, 24 and z 20, 22, the value the blade flattens to.
    float Mean(TerrainMarker* m) {
        double sum = 0.0;
        int n = 0;
        for (int i = m->GetStartCornerX(); i < m->GetEndCornerX(); ++i)
            for (int j = m->GetStartCornerZ(); j < m->GetEndCornerZ(); ++j, ++n) sum += Height(2.0f * i, 2.0f * j);
        return float(sum / n);
    }
    // Turns path nodes from index `from` on into cell indices by dividing by 2 and truncating,
    // e.g. a node at (21, 23) gives (10, 11); a machine without a path gives an empty list.
    static std::vector<std::pair<int, int>> Cells(EntityPathMover* mover, int from) {
        std::vector<std::pair<int, int>> cells;
        EntityPath* path = mover->GetPath();
        for (int i = from; path && i < path->GetNodeCount(); ++i)
            cells.emplace_back(int(path->GetNode(i).position.x / 2.0f), int(path->GetNode(i).position.z / 2.0f));
        return cells;
    }
    // Skips ahead until the mover's current node reaches `node`; passing the node count runs past
    // the last node, which tests use to reach the path's end.
    static void MoveTo(EntityPathMover* mover, int node) {
        while (mover->GetCurrentNode() < node) mover->SkipToNextNode();
    }

    // A member initialised before SetUp and destroyed after TearDown, so the working directory is
    // the content folder for the whole test.
    ScopedWorkingDir content{GAME_CONTENT_DIR};
    // Holds the heightmap written in SetUp.
    TempDir dir;
    std::string map = dir.File("slope.tga");
    std::unique_ptr<zuGraphicsManager> graphics;
    std::unique_ptr<zuWorld> world;
    zuDraggableDecalManager* decals = nullptr;
    // Owns the skeletons Rig builds, since models are handed raw pointers to them.
    std::vector<std::unique_ptr<zuSkeleton>> skeletons;
    // Ids of each rider and his machine.
    std::vector<std::pair<int, int>> riders;
};

// ---- the machine base ----------------------------------------------------------------------

TEST_F(MachineTest, TheFactoryMakesEveryMachine) {
    // Each name the factory knows makes an entity that reports the same class name and has the
    // vehicle kind.
    for (const char* name :
         {"EntityVehicle_Construction", "EntityVehicle_Dozer", "EntityVehicle_Grader", "EntityVehicle_Excavator"}) {
        EntityFactory::EntityPtr made = EntityFactory::Create(name);
        ASSERT_TRUE(made) << name;
        EXPECT_EQ(made->GetClassName(), name);
        EXPECT_TRUE(made->HasKind(EntityVehicle::KIND_VEHICLE));
    }
    // Display names as the factory sets them: the grader reports the base vehicle's name, unlike
    // the dozer and the excavator.
    EXPECT_EQ(EntityFactory::Create("EntityVehicle_Dozer")->GetName(), "EntityVehicle_Dozer");
    EXPECT_EQ(EntityFactory::Create("EntityVehicle_Grader")->GetName(), "EntityVehicle");
    EXPECT_EQ(EntityFactory::Create("EntityVehicle_Excavator")->GetName(), "EntityVehicle_Excavator");
}

// Power moves off, starting, running, stopping, off; each call is ignored while a transition is
// under way.
TEST_F(MachineTest, PowerGoesUpAndDownThroughItsClips) {
    auto* machine = Machine<EntityVehicle_Construction>(kDozerModel, 10, 10);
    // No clips named: each state moves on in the next update.
    machine->PowerUp();
    EXPECT_EQ(machine->GetPowerState(), EntityVehicle_Construction::POWER_STARTING);
    machine->PowerDown();  // still starting: nothing
    EXPECT_EQ(machine->GetPowerState(), EntityVehicle_Construction::POWER_STARTING);
    // A small update finishes the transition because no clip holds it.
    machine->Update(0.01f);
    EXPECT_EQ(machine->GetPowerState(), EntityVehicle_Construction::POWER_RUNNING);
    machine->PowerUp();  // running: nothing
    EXPECT_EQ(machine->GetPowerState(), EntityVehicle_Construction::POWER_RUNNING);
    machine->PowerDown();
    EXPECT_EQ(machine->GetPowerState(), EntityVehicle_Construction::POWER_STOPPING);
    machine->Update(0.01f);
    EXPECT_EQ(machine->GetPowerState(), EntityVehicle_Construction::POWER_OFF);

    // A playing power-up clip holds the machine in starting.
    machine->SetPowerClips("start", "stop");
    machine->PowerUp();
    ASSERT_TRUE(machine->IsClipPlaying("start"));
    // A zero-time step cannot finish the clip, so the machine must stay in starting.
    machine->Update(0.0f);
    EXPECT_EQ(machine->GetPowerState(), EntityVehicle_Construction::POWER_STARTING);
}

// Of the dirt pile bones, dirtpile0 and dirtpile2 get a model: every second one from the first, so
// four bones give two models.
TEST_F(MachineTest, DirtModelsHangOnEverySecondDirtPileBone) {
    auto* machine = Machine<EntityVehicle_Construction>(kDozerModel, 10, 10);
    Rig(machine, {"root", "dirtpile0", "dirtpile1", "dirtpile2", "dirtpile3"});
    // AttachDirtModels uses the file set here; it must be set before attaching.
    machine->SetDirtPileModel("resources/models/vehicles/dozer/bladedirt.xml");
    machine->AttachDirtModels();
    const std::vector<zuModel*>& dirt = machine->GetDirtModels();
    ASSERT_EQ(dirt.size(), 2u);
    zuSkeleton* skeleton = machine->GetModel()->GetSkeleton();
    ASSERT_NE(machine->GetModel()->GetAttachment(dirt[0]), nullptr);
    ASSERT_NE(machine->GetModel()->GetAttachment(dirt[1]), nullptr);
    EXPECT_EQ(machine->GetModel()->GetAttachment(dirt[0])->parentBone, skeleton->GetBoneIndex("dirtpile0"));
    EXPECT_EQ(machine->GetModel()->GetAttachment(dirt[1])->parentBone, skeleton->GetBoneIndex("dirtpile2"));
    // The attached dirt starts hidden.
    EXPECT_FALSE(dirt[0]->IsVisible());

    // A file that builds nothing tries every bone and attaches none.
    auto* other = Machine<EntityVehicle_Construction>(kDozerModel, 30, 10);
    Rig(other, {"root", "dirtpile0", "dirtpile1"});
    // A path with no model behind it, so no dirt model can be made.
    other->SetDirtPileModel("resources/models/none/none.xml");
    other->AttachDirtModels();
    EXPECT_TRUE(other->GetDirtModels().empty());
}

// Emitters exist only while the job stage is above zero, one per dust_emitter bone, and are made
// or removed by Update.
TEST_F(MachineTest, DustRunsExactlyWhileTheJobStageIsAboveZero) {
    auto* machine = Machine<EntityVehicle_Construction>(kDozerModel, 10, 10);
    Rig(machine, {"root", "dust_emitter0", "dust_emitter1", "dust_emitter2"});
    // Stage 0: the update makes no emitters.
    machine->Update(0.01f);
    EXPECT_TRUE(machine->GetDustEmitters().empty());
    machine->SetJobStage(1);
    // Raising the stage has no effect until the next update creates the emitters.
    machine->Update(0.01f);
    ASSERT_EQ(machine->GetDustEmitters().size(), 3u);
    for (DustEmitter* dust : machine->GetDustEmitters()) {
        EXPECT_GE(dust->GetEmitRate(), 0.5f);
        EXPECT_FLOAT_EQ(dust->GetParticleSize(), 0.1f);
        // Each emitter is its own entity in the world, found there by its id.
        EXPECT_NE(world->FindEntityByID(int(dust->GetEntityID())), nullptr);
    }
    // EndJob sets the stage back to 0; the emitters go only on the following update.
    machine->EndJob();
    EXPECT_EQ(machine->GetJobStage(), 0);
    machine->Update(0.01f);
    EXPECT_TRUE(machine->GetDustEmitters().empty());

    // Without any dust bone there is no dust to make.
    auto* bare = Machine<EntityVehicle_Construction>(kDozerModel, 30, 10);
    Rig(bare, {"root"});
    // Stage 2 also counts as above zero, yet with no dust bone nothing is made.
    bare->SetJobStage(2);
    bare->Update(0.01f);
    EXPECT_TRUE(bare->GetDustEmitters().empty());
}

// Emitters follow bones by name: after a skeleton swap the same emitter must stand at the bone's
// new place.
TEST_F(MachineTest, DustFollowsTheBonesOfTheSkeletonTheMachineHasNow) {
    auto* machine = Machine<EntityVehicle_Construction>(kDozerModel, 10, 10);
    Rig(machine, {"root", "dust_emitter0"});
    machine->SetJobStage(1);
    machine->Update(0.01f);
    ASSERT_EQ(machine->GetDustEmitters().size(), 1u);
    // A new skeleton where the dust bone has another number and stands
    // elsewhere: the emitter goes with the bone, not with its old number.
    QM_Skeleton record;
    // A hand-built three-bone record: identity orientations, both other bones children of root,
    // and the dust bone at index 2 moved 5 in x and 3 in z through elements 12 and 14, the
    // translation row of the row-major matrix.
    record.m_BoneCount = 3;
    const char* const names[3] = {"root", "mast", "dust_emitter0"};
    for (int32_t i = 0; i < 3; ++i) {
        QM_Bone bone;
        bone.boneName = names[i];
        bone.parentName = i == 0 ? "" : "root";
        bone.orientation[0] = bone.orientation[5] = bone.orientation[10] = bone.orientation[15] = 1.0f;
        if (i == 2) bone.orientation[12] = 5.0f, bone.orientation[14] = 3.0f;
        record.m_Bones[i] = bone;
    }
    skeletons.push_back(std::make_unique<zuSkeleton>());
    // The fixture's skeleton list keeps it alive while the model uses it.
    ASSERT_TRUE(skeletons.back()->LoadFromRecord(record, "moved rig", nullptr));
    machine->GetModel()->SetSkeleton(skeletons.back().get());
    // Bone 2 is where dust_emitter0 now stands; the check against bone 1 ensures the old index
    // would give a place more than a unit away.
    const D3DXVECTOR3 expected = machine->GetBonePosition(2);
    ASSERT_GT(std::fabs(expected.x - machine->GetBonePosition(1).x), 1.0f);
    // Called directly rather than through Update so only the emitter positions are refreshed.
    machine->UpdateDustEmitters(0.01f);
    const D3DXVECTOR3 at = machine->GetDustEmitters()[0]->GetPosition();
    EXPECT_NEAR(at.x, expected.x, 1e-4f);
    EXPECT_NEAR(at.z, expected.z, 1e-4f);
}

// The machine keeps its own list of emitters, so an emitter deleted by someone else must not be
// deleted again by the machine.
TEST_F(MachineTest, AMachineGoingAfterItsDustLeavesTheGoneEmittersAlone) {
    // A world being cleared may delete a machine's dust before the machine:
    // the machine must not delete it again.
    auto* machine = Machine<EntityVehicle_Construction>(kDozerModel, 10, 10);
    Rig(machine, {"root", "dust_emitter0", "dust_emitter1"});
    machine->SetJobStage(1);
    machine->Update(0.01f);
    ASSERT_EQ(machine->GetDustEmitters().size(), 2u);
    DustEmitter* gone = machine->GetDustEmitters()[0];
    // The emitter leaves the world's list and is deleted here, while the machine's list still
    // holds it.
    ASSERT_TRUE(world->RemoveEntity(gone));
    delete gone;
    // The count before the machine's deletion, to check that exactly two entities leave.
    const size_t listed = world->GetEntities().size();
    world->DeleteEntity(machine, false);
    // The machine and its one remaining emitter went; nothing was deleted
    // twice (the sanitizer build reports it otherwise).
    EXPECT_EQ(world->GetEntities().size(), listed - 2);
}

// Load reads the hire description; Save writes back only the hire fields; SaveState and LoadState
// carry the running job's state.
TEST_F(MachineTest, StateAndHireDescriptionRoundTrip) {
    TiXmlDocument description;
    description.Parse(("<Entity><shortDesc>A dozer</shortDesc><timeToSpawn>12</timeToSpawn>"
                                  "<costPerDay>500</costPerDay><gamePreviewIcon>ui/icons/d.bmp</gamePreviewIcon>"
                                  "<PowerUpAnim>start</PowerUpAnim><PowerDownAnim>stop</PowerDownAnim></Entity>"));
    ASSERT_FALSE(description.Error());
    EntityVehicle_Construction machine;
    // Reads short description, spawn time, daily cost, icon and both clip names.
    machine.Load(description.RootElement());
    EXPECT_EQ(machine.GetShortDescription(), "A dozer");
    EXPECT_FLOAT_EQ(machine.GetTimeToSpawn(), 12.0f);
    EXPECT_FLOAT_EQ(machine.GetCostPerDay(), 500.0f);
    EXPECT_EQ(machine.GetPowerUpClip(), "start");
    EXPECT_EQ(machine.GetPowerDownClip(), "stop");
    // Written back: spawn time, cost and icon; the description and clip names are not.
    TiXmlElement written("Entity");
    machine.Save(&written);
    EXPECT_NE(written.FirstChildElement("timeToSpawn"), nullptr);
    EXPECT_NE(written.FirstChildElement("costPerDay"), nullptr);
    EXPECT_NE(written.FirstChildElement("gamePreviewIcon"), nullptr);
    for (const char* dropped : {"shortDesc", "PowerUpAnim", "PowerDownAnim"})
        EXPECT_EQ(written.FirstChildElement(dropped), nullptr) << dropped;

    // Defaults with nothing loaded: a cost of 375 and the example icon.
    EntityVehicle_Construction fresh;
    EXPECT_FLOAT_EQ(fresh.GetCostPerDay(), 375.0f);
    EXPECT_EQ(fresh.GetPreviewIcon(), "ui/icons/example_machine.bmp");

    // The hud flag and the job stage must survive a state save and load.
    machine.SetReceivedHudUpdate(true);
    machine.SetJobStage(2);
    TiXmlElement state("State");
    machine.SaveState(&state);
    EntityVehicle_Construction reloaded;
    reloaded.LoadState(&state);
    EXPECT_TRUE(reloaded.HasReceivedHudUpdate());
    EXPECT_EQ(reloaded.GetJobStage(), 2);
    // The reloaded machine is off.
    EXPECT_EQ(reloaded.GetPowerState(), EntityVehicle_Construction::POWER_OFF);
}

// ---- dozer and grader ------------------------------------------------------------------------

TEST_F(MachineTest, ADozerPlansASerpentineFromItsNearCorner) {
    // Three cells in x by two in z, x 20 to 26 and z 20 to 24 in world units.
    TerrainMarker* marker = Marker(10, 10, 13, 12, "Rough");
    // At (12, 12), cell (6, 6), below and left of the marker, so the plan starts at the low x, low
    // z corner.
    auto* dozer = Machine<EntityVehicle_Dozer>(kDozerModel, 12.0f, 12.0f);
    auto task = std::make_unique<ClearTerrainTask>();
    task->SetMarker(marker);
    Ride(dozer, marker);
    ASSERT_TRUE(dozer->RunJob(task.get(), 0.0f));
    EXPECT_TRUE(dozer->StartLeft);
    EXPECT_TRUE(dozer->StartLower);
    // No pass marker is reached yet at planning time.
    EXPECT_EQ(dozer->LastPathMarker, -1);
    // A serpentine of the six cells: up column 10, across, down column 11, across, up column 12.
    const std::vector<std::pair<int, int>> expected = {{10, 10}, {10, 11}, {11, 11}, {11, 10}, {12, 10}, {12, 11}};
    // Nodes up to StartingPoint are the approach; the passes follow it.
    EXPECT_EQ(Cells(dozer, dozer->StartingPoint + 1), expected);
    // The goal is the last cell (12, 11) in world units: 12 times 2 and 11 times 2.
    const D3DXVECTOR2 goal = task->GetPathGoal();
    EXPECT_FLOAT_EQ(goal.x, 24.0f);
    EXPECT_FLOAT_EQ(goal.y, 22.0f);
    // The planning's ignore area is gone again.
    EXPECT_TRUE(dozer->GetIgnoreAreas().empty());
    // Without a marker: refused.
    ClearTerrainTask empty;
    // A task with no marker cannot be planned.
    EXPECT_FALSE(dozer->RunJob(&empty, 0.0f));
}

TEST_F(MachineTest, ASecondDozerStartsOppositeAndAThirdIsRefused) {
    RecordingHud hud;
    // Routes hud messages into the recording hud for this scope.
    PlantedHud planted(&hud);
    TerrainMarker* marker = Marker(10, 10, 13, 12, "Rough");
    auto* first = Machine<EntityVehicle_Dozer>(kDozerModel, 12.0f, 12.0f);
    Ride(first, marker);
    // The order Ride gives is a clearing task.
    auto* task1 = dynamic_cast<ClearTerrainTask*>(first->GetCurrentPerson()->GetCurrentTask());
    ASSERT_TRUE(first->RunJob(task1, 0.0f));
    auto* second = Machine<EntityVehicle_Dozer>(kDozerModel, 12.0f, 12.0f);
    Ride(second, marker);
    ASSERT_TRUE(second->RunJob(second->GetCurrentPerson()->GetCurrentTask(), 0.0f));
    // The second dozer takes the opposite corner, high x and high z, so its first cell is (12,
    // 11), the marker's far corner cell.
    EXPECT_FALSE(second->StartLeft);
    EXPECT_FALSE(second->StartLower);
    EXPECT_EQ(Cells(second, second->StartingPoint + 1).front(), std::make_pair(12, 11));
    auto* third = Machine<EntityVehicle_Dozer>(kDozerModel, 12.0f, 12.0f);
    Ride(third, marker);
    // Two dozers is the limit for one marker; the third is refused with a single hud message.
    EXPECT_FALSE(third->RunJob(third->GetCurrentPerson()->GetCurrentTask(), 0.0f));
    ASSERT_EQ(hud.messages.size(), 1u);
    EXPECT_EQ(hud.messages[0], "Can't do it. Too many people on that job already...");
    // A grader on the same marker counts no dozers.
    auto* grader = Machine<EntityVehicle_Grader>(kDozerModel, 12.0f, 12.0f);
    EXPECT_EQ(grader->CountMachinesOnMarker(marker), 0);
}

// Works the dozer's pass node by node, as the machine would reach them.
template <class T>
bool WorkPass(T* machine, GameTask* task, int maxSteps = 100) {
    // BladeStep returns true once the job ends; at stage 2 the loop moves the machine to its next
    // node as driving would; false if the job never ends within maxSteps.
    for (int i = 0; i < maxSteps; ++i) {
        if (machine->BladeStep(task, 0.1f)) return true;
        if (machine->GetJobStage() == 2) machine->SkipToNextNode();
    }
    return false;
}

// Flattening happens once per cell, to the mean taken when the job starts, and the marker ends
// smooth, free and visible.
TEST_F(MachineTest, TheBladeFlattensEachCellOnceToTheStartingMeanAndLeavesTheMarkerSmooth) {
    TerrainMarker* marker = Marker(10, 10, 13, 12, "Rough");
    auto* dozer = Machine<EntityVehicle_Dozer>(kDozerModel, 12.0f, 12.0f);
    Ride(dozer, marker);
    GameTask* task = dozer->GetCurrentPerson()->GetCurrentTask();
    ASSERT_TRUE(dozer->RunJob(task, 0.0f));
    // Measured before any step, the height the job must flatten to.
    const float mean = Mean(marker);
    const float outside = Height(40.0f, 40.0f);
    // A cell the partner already did is skipped: no track quad, no second flattening.
    marker->SetCellDone(11, 11);
    // Vertex column 15 lies outside the flattened range, so its height is kept to compare later.
    const float beyond = Height(2.0f * 15, 2.0f * 11);

    // On the approach nothing happens.
    EXPECT_FALSE(dozer->BladeStep(task, 0.1f));
    EXPECT_EQ(dozer->GetJobStage(), 0);
    // Reaching the starting node starts the job: stage 1, the target height set to the mean, a
    // width of 3 cells and a track decal linked to the marker.
    MoveTo(dozer, dozer->StartingPoint);
    EXPECT_FALSE(dozer->BladeStep(task, 0.1f));
    EXPECT_EQ(dozer->GetJobStage(), 1);
    EXPECT_FLOAT_EQ(dozer->CurrentTerrainHeight, mean);
    EXPECT_EQ(dozer->Width, 3);
    ASSERT_NE(marker->linkedDecal, nullptr);

    // The pass must end within the default step limit.
    ASSERT_TRUE(WorkPass(dozer, task));
    // Each worked cell sets the vertices from one before to two after it.
    for (int x = 9; x <= 14; ++x)
        for (int z = 9; z <= 13; ++z) EXPECT_FLOAT_EQ(Height(2.0f * x, 2.0f * z), mean) << x << "," << z;
    // The worked cells span x 10 to 12, so vertices 9 to 14 change; column 15 is one beyond and
    // keeps its height, as does the far sample at (40, 40).
    EXPECT_FLOAT_EQ(Height(2.0f * 15, 2.0f * 11), beyond);
    EXPECT_FLOAT_EQ(Height(40.0f, 40.0f), outside);
    // Every cell shows its track except the pre-done cell 4.
    for (int cell = 0; cell < 6; ++cell) EXPECT_EQ(marker->linkedDecal->IsCellShown(cell), cell != 4) << cell;
    // At the end: smooth ground, the marker freed and still shown, the stage back to 0 and the
    // path cleared.
    EXPECT_EQ(marker->GetTerrainType(), TERRAIN_TYPE_SMOOTH);
    EXPECT_FALSE(marker->IsInUse());
    EXPECT_TRUE(marker->IsVisible());
    EXPECT_EQ(dozer->GetJobStage(), 0);
    EXPECT_EQ(dozer->GetPath(), nullptr);
}

// A grader's job ends when every cell is done, before its path runs out, leaving the ground graded
// and the marker on show.
TEST_F(MachineTest, AGraderEndsByCompletionGradedAndOnShow) {
    TerrainMarker* marker = Marker(10, 10, 12, 12, "Grade");
    auto* grader = Machine<EntityVehicle_Grader>(kDozerModel, 12.0f, 12.0f);
    EXPECT_TRUE(grader->CanDoTask(13));
    EXPECT_FALSE(grader->CanDoTask(11));
    Ride(grader, marker);
    GameTask* task = grader->GetCurrentPerson()->GetCurrentTask();
    ASSERT_TRUE(grader->RunJob(task, 0.0f));
    MoveTo(grader, grader->StartingPoint);
    bool ended = false;
    // Advances a node only at stage 2 and never onto the last one, so the ending must come from
    // completion, not the path's end.
    for (int i = 0; i < 20 && !ended; ++i) {
        ended = grader->DoTaskStep(task, 0.1f, 0.0f);
        // The last cell done, the next step ends the job by completion before the path runs out.
        if (!ended && grader->GetJobStage() == 2 && grader->GetCurrentNode() < grader->GetPath()->GetNodeCount() - 1)
            grader->SkipToNextNode();
    }
    ASSERT_TRUE(ended);
    // Every cell done and the ground type graded.
    EXPECT_FLOAT_EQ(marker->GetDoneFraction(), 1.0f);
    EXPECT_EQ(marker->GetTerrainType(), TERRAIN_TYPE_GRADED);
    // Graded ground is a paver's next job, given with a click on it.
    EXPECT_TRUE(marker->IsVisible());
    EXPECT_FALSE(marker->IsInUse());
}

// Running past the path's last node ends the job even with cells left undone, and the ground still
// becomes smooth.
TEST_F(MachineTest, ThePathsEndEndsTheJobWithCellsUndone) {
    TerrainMarker* marker = Marker(10, 10, 13, 12, "Rough");
    auto* dozer = Machine<EntityVehicle_Dozer>(kDozerModel, 12.0f, 12.0f);
    Ride(dozer, marker);
    GameTask* task = dozer->GetCurrentPerson()->GetCurrentTask();
    ASSERT_TRUE(dozer->RunJob(task, 0.0f));
    MoveTo(dozer, dozer->StartingPoint);
    EXPECT_FALSE(dozer->BladeStep(task, 0.1f));
    // Past the last node: the next BladeStep ends the job.
    MoveTo(dozer, dozer->GetPath()->GetNodeCount());
    EXPECT_TRUE(dozer->BladeStep(task, 0.1f));
    EXPECT_LT(marker->GetDoneFraction(), 1.0f);
    EXPECT_EQ(marker->GetTerrainType(), TERRAIN_TYPE_SMOOTH);
    EXPECT_TRUE(marker->IsVisible());
}

// A state saved mid-pass carries the blade's height, width, starting point, last pass marker and
// corner choice.
TEST_F(MachineTest, AMidJobReloadKeepsTheBladeState) {
    TerrainMarker* marker = Marker(10, 10, 13, 12, "Rough");
    // Placed at (40, 40), beyond the marker's high corner, so the plan starts there.
    auto* dozer = Machine<EntityVehicle_Dozer>(kDozerModel, 40.0f, 40.0f);
    Ride(dozer, marker);
    GameTask* task = dozer->GetCurrentPerson()->GetCurrentTask();
    ASSERT_TRUE(dozer->RunJob(task, 0.0f));
    MoveTo(dozer, dozer->StartingPoint);
    // The first step starts the job at stage 1, the second moves it on to stage 2.
    dozer->BladeStep(task, 0.1f);
    dozer->BladeStep(task, 0.1f);
    TiXmlElement state("State");
    dozer->SaveState(&state);
    EntityVehicle_Dozer reloaded;
    // Loaded into a machine with no world.
    reloaded.LoadState(&state);
    EXPECT_FLOAT_EQ(reloaded.CurrentTerrainHeight, dozer->CurrentTerrainHeight);
    EXPECT_EQ(reloaded.Width, 3);
    EXPECT_EQ(reloaded.StartingPoint, dozer->StartingPoint);
    EXPECT_EQ(reloaded.LastPathMarker, dozer->LastPathMarker);
    EXPECT_EQ(reloaded.StartLeft, dozer->StartLeft);
    EXPECT_EQ(reloaded.StartLower, dozer->StartLower);
    EXPECT_FALSE(reloaded.StartLeft);  // from the high corner
    EXPECT_EQ(reloaded.GetJobStage(), 2);
}

// ---- the operator's order, carried out in the world ---------------------------------------------

TEST_F(MachineTest, AnOperatorSeatedInADozerHandsItTheMarkerAndTheWorldUpdatesWorkIt) {
    // The whole order through the world: seated, given the marker, then only world updates plan
    // and work the passes until the task ends.
    TerrainMarker* marker = Marker(10, 10, 13, 12, "Rough");
    // Taken before any update changes the ground.
    const float mean = Mean(marker);
    auto* dozer = Machine<EntityVehicle_Dozer>(kDozerModel, 12.0f, 12.0f);
    auto* person = new Person();
    world->AddEntity(person, true, true, false);
    riders.emplace_back(int(person->GetEntityID()), int(dozer->GetEntityID()));
    ASSERT_TRUE(person->SeatInVehicle(dozer));
    // Working a rough marker from a dozer gives a clearing task.
    ASSERT_TRUE(person->WorkOnTerrainMarker(marker));
    ASSERT_NE(person->GetCurrentTask(), nullptr);
    EXPECT_EQ(person->GetCurrentTask()->GetTaskID(), GameTask::TASK_CLEAR);
    // The first update plans the machine's passes: the route goes on to the
    // marker's last cell.
    world->Update(0.05f);
    ASSERT_NE(dozer->GetPath(), nullptr);
    // The route reaches past the starting point by more than the six cells of the marker.
    EXPECT_GT(dozer->GetPath()->GetNodeCount(), dozer->StartingPoint + 6);
    // At most 6000 updates of 0.05, 300 seconds of game time.
    for (int i = 0; i < 6000 && person->GetCurrentTask(); ++i) world->Update(0.05f);
    EXPECT_EQ(person->GetCurrentTask(), nullptr) << "the job never ended";
    EXPECT_EQ(marker->GetTerrainType(), TERRAIN_TYPE_SMOOTH);
    EXPECT_FALSE(marker->IsInUse());
    EXPECT_GT(marker->GetDoneFraction(), 0.0f);
    // Only cells the job marked done must sit at the mean.
    for (int x = 10; x < 13; ++x)
        for (int z = 10; z < 12; ++z)
            if (marker->IsCellDone(x, z)) {
                EXPECT_FLOAT_EQ(Height(2.0f * x, 2.0f * z), mean) << x << "," << z;
            }
    // The person's history must record the job's end.
    const auto& history = person->GetHistory();
    EXPECT_TRUE(std::any_of(history.begin(), history.end(),
                            [](const std::string& line) { return line.ends_with("Job Done!"); }));
    EXPECT_EQ(dozer->GetJobStage(), 0);
    // The job's end does not unseat the operator.
    EXPECT_EQ(person->GetVehicle(), dozer) << "the operator stays seated";
}

// Nothing is drawn here: the bucket's clip triggers come from the world's
// update alone, and the dig goes on past its first bite to the job's end.
TEST_F(MachineTest, AnExcavatorDigsItsWholeTrenchOnWorldUpdatesAloneWithNothingDrawn) {
    // Six cells in x by three in z.
    TerrainMarker* marker = Marker(10, 10, 16, 13, "Smooth");
    auto* excavator = Machine<EntityVehicle_Excavator>(kExcavatorModel, 0.0f, 0.0f);
    ASSERT_NE(excavator->GetModel(), nullptr);
    // The bucket's clip triggers come from the dig clip, so the model must have it.
    ASSERT_NE(excavator->GetModel()->FindClip("dig"), nullptr);
    auto* person = new Person();
    world->AddEntity(person, true, true, false);
    riders.emplace_back(int(person->GetEntityID()), int(excavator->GetEntityID()));
    ASSERT_TRUE(person->SeatInVehicle(excavator));
    ASSERT_TRUE(person->WorkOnTerrainMarker(marker));
    std::vector<int> bites;  // the path node of each bite
    int lastPipes = 0;
    // At most 12000 updates of 0.05, 600 seconds of game time.
    for (int i = 0; i < 12000 && person->GetCurrentTask(); ++i) {
        world->Update(0.05f);
        int pipes = 0;
        // Counts pipe segments in the world each update; a rise marks a bite at the machine's
        // current node.
        for (zuEntity* entity : world->GetEntities())
            if (auto* model = dynamic_cast<zuEntityModel*>(entity))
                if (model->GetModelFileName() == EntityVehicle_Excavator::kPipeModel) ++pipes;
        if (pipes > lastPipes) bites.push_back(excavator->GetCurrentNode());
        lastPipes = pipes;
    }
    EXPECT_EQ(person->GetCurrentTask(), nullptr) << "the job never ended, after " << bites.size() << " bites";
    // At least two bites, so the bucket cycle repeated.
    ASSERT_GE(bites.size(), 2u) << "stalled after its first bucket cycle";
    // Later bites at a later node, so the machine moved along its pass.
    EXPECT_GT(bites.back(), bites.front()) << "every bite at the same stop";
    EXPECT_EQ(marker->GetTerrainType(), TERRAIN_TYPE_EXCAVATED);
    EXPECT_EQ(excavator->GetJobStage(), 0);
}

// Planning fails both for a third dozer on a full marker and for a walker with no machine; each
// order ends and its marker is freed.
TEST_F(MachineTest, AClearingOrderARefusingOrMissingMachineCannotTakeEndsAndFreesTheMarker) {
    RecordingHud hud;
    PlantedHud planted(&hud);
    TerrainMarker* marker = Marker(10, 10, 13, 12, "Rough");
    // Two dozers already on the marker: a third one's operator is refused.
    for (int i = 0; i < 2; ++i) {
        auto* busy = Machine<EntityVehicle_Dozer>(kDozerModel, 12.0f, 12.0f);
        // Ride returns the rider; his clearing task is the one run.
        ASSERT_TRUE(busy->RunJob(Ride(busy, marker)->GetCurrentTask(), 0.0f));
    }
    auto* third = Machine<EntityVehicle_Dozer>(kDozerModel, 40.0f, 40.0f);
    auto* seated = new Person();
    world->AddEntity(seated, true, true, false);
    riders.emplace_back(int(seated->GetEntityID()), int(third->GetEntityID()));
    ASSERT_TRUE(seated->SeatInVehicle(third));
    // The third operator's order is given while two dozers already work the marker.
    seated->ClearTerrain(marker, false);
    // On foot the order has no machine to hand the marker to.
    auto* walker = new Person();
    world->AddEntity(walker, true, true, false);
    // The walker rides nothing, so he is paired with -1.
    riders.emplace_back(int(walker->GetEntityID()), -1);
    TerrainMarker* other = Marker(30, 30, 32, 32, "Rough");
    walker->ClearTerrain(other, false);
    // The order alone marks the marker in use.
    ASSERT_TRUE(other->IsInUse());
    for (Person* person : {seated, walker}) {
        ASSERT_NE(person->GetCurrentTask(), nullptr);
        // Planning returns false and drops the task in both cases.
        EXPECT_FALSE(person->DoSubTask_PlanRoute(person->GetCurrentTask(), 0.05f));
        EXPECT_EQ(person->GetCurrentTask(), nullptr);
    }
    // The refused machine gets no path.
    EXPECT_EQ(third->GetPath(), nullptr);
    // The walker's marker is freed again.
    EXPECT_FALSE(other->IsInUse());
    // Only the refusal is reported; the walker's failure adds no message.
    ASSERT_EQ(hud.messages.size(), 1u);
    EXPECT_EQ(hud.messages[0], "Can't do it. Too many people on that job already...");
}

// Deleting the marker clears the task's pointer, so neither the machine nor the person touches a
// deleted marker.
TEST_F(MachineTest, AMarkerThatGoesUnderARunningJobLeavesItsTaskWithNoMarker) {
    TerrainMarker* marker = Marker(10, 10, 13, 12, "Rough");
    auto* dozer = Machine<EntityVehicle_Dozer>(kDozerModel, 12.0f, 12.0f);
    auto* person = new Person();
    world->AddEntity(person, true, true, false);
    riders.emplace_back(int(person->GetEntityID()), int(dozer->GetEntityID()));
    ASSERT_TRUE(person->SeatInVehicle(dozer));
    ASSERT_TRUE(person->WorkOnTerrainMarker(marker));
    // One update lets the order plan before the marker goes.
    world->Update(0.05f);
    auto* task = dynamic_cast<ClearTerrainTask*>(person->GetCurrentTask());
    ASSERT_NE(task, nullptr);
    world->DeleteEntity(marker, false);
    EXPECT_EQ(task->GetMarker(), nullptr);
    // The task no longer counts itself involved with the deleted marker.
    EXPECT_FALSE(task->IsInvolved(marker));
    // The machine finds no marker to work; the person's end rule none to free.
    EXPECT_FALSE(dozer->DoTaskStep(task, 0.05f, 0.0f));
    // Deleted here; TearDown then finds no person with his id and skips him.
    world->DeleteEntity(person, false);
}

// A marker deleted while the excavator digs ends the order at once, stops the machine and tells
// the operator why.
TEST_F(MachineTest, AnOrderWhoseMarkerWentMidJobEndsAndTheOperatorIsTold) {
    RecordingHud hud;
    PlantedHud planted(&hud);
    TerrainMarker* marker = Marker(10, 10, 16, 13, "Smooth");
    auto* excavator = Machine<EntityVehicle_Excavator>(kExcavatorModel, 0.0f, 0.0f);
    auto* person = new Person();
    world->AddEntity(person, true, true, false);
    riders.emplace_back(int(person->GetEntityID()), int(excavator->GetEntityID()));
    ASSERT_TRUE(person->SeatInVehicle(excavator));
    ASSERT_TRUE(person->WorkOnTerrainMarker(marker));
    // Waits up to 4000 updates for the dig to begin.
    for (int i = 0; i < 4000 && excavator->GetJobStage() == 0; ++i) world->Update(0.05f);
    ASSERT_EQ(excavator->GetJobStage(), 1) << "the dig never began";
    world->DeleteEntity(marker, false);
    // Ten updates are enough for the order to notice.
    for (int i = 0; i < 10 && person->GetCurrentTask(); ++i) world->Update(0.05f);
    EXPECT_EQ(person->GetCurrentTask(), nullptr) << "the order waits for a marker that is gone";
    // The operator stays seated.
    EXPECT_EQ(person->GetVehicle(), excavator);
    EXPECT_EQ(excavator->GetJobStage(), 0);
    // The machine no longer holds its place and has no path.
    EXPECT_FALSE(excavator->IsHoldingPosition());
    EXPECT_EQ(excavator->GetPath(), nullptr);
    ASSERT_EQ(hud.messages.size(), 1u);
    // One hud message, carrying the job-site text.
    EXPECT_NE(hud.messages[0].find("The job site is gone."), std::string::npos) << hud.messages[0];
    // True when any history line contains the text.
    auto wrote = [person](const std::string& text) {
        for (const std::string& line : person->GetHistory())
            if (line.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(wrote("The job site is gone. Stopping work."));
    EXPECT_FALSE(wrote("Job Done!"));
}

// Nothing is added to riders, so TearDown touches no entity and the world's reset in the test does
// all the deleting.
TEST_F(MachineTest, AWorldTornDownWithAnOperatorOnAMarkerJobEndsCleanly) {
    // No rider is removed first: the world deletes the marker, the machine
    // and the person in its own order.
    TerrainMarker* marker = Marker(10, 10, 13, 12, "Rough");
    auto* dozer = Machine<EntityVehicle_Dozer>(kDozerModel, 12.0f, 12.0f);
    auto* person = new Person();
    world->AddEntity(person, true, true, false);
    ASSERT_TRUE(person->SeatInVehicle(dozer));
    ASSERT_TRUE(person->WorkOnTerrainMarker(marker));
    // Twenty updates get the job going before the teardown.
    for (int i = 0; i < 20; ++i) world->Update(0.05f);
    ASSERT_NE(person->GetCurrentTask(), nullptr);
    // The world is torn down with the task still running.
    world.reset();
}

// ---- boarding, leaving and stepping aside on the site ---------------------------------------------

const char* const kFigure = "resources/models/people/worker/worker.xml";

// The game's worker registry holds the test's operators only.
class RidingOnSiteTest : public MachineTest {
protected:
    // Swaps an empty list into the game's worker registry for the test and swaps the real one back
    // in TearDown.
    void SetUp() override {
        MachineTest::SetUp();
        std::swap(saved, Game::GetInstance()->GetWorkers());
    }
    void TearDown() override {
        std::swap(saved, Game::GetInstance()->GetWorkers());
        MachineTest::TearDown();
    }
    // A person with the worker model, placed on the site and listed in riders for TearDown.
    template <class T = Person>
    T* Walker(float x, float z) {
        auto* person = new T();
        person->SetWorld(world.get());
        person->LoadModel(kFigure);
        world->AddEntity(person, true, true, false);
        const D3DXVECTOR3 at(x, 0.0f, z);
        person->SetPosition(&at);
        // Walkers start without a machine.
        riders.emplace_back(int(person->GetEntityID()), -1);
        return person;
    }
    // Distance on the ground plane: the vector's y holds a z coordinate.
    static float Flat(const D3DXVECTOR3& a, const D3DXVECTOR2& b) { return std::hypot(a.x - b.x, a.z - b.y); }
    std::vector<Worker*> saved;
};

// A boarding order plans a walk to the door unless another operator's order or seat claims the
// machine.
TEST_F(RidingOnSiteTest, BoardingWalksToTheDoorUnlessTheMachineIsSomeoneElses) {
    RecordingHud hud;
    PlantedHud planted(&hud);
    auto* dozer = Machine<EntityVehicle_Dozer>(kDozerModel, 60.0f, 60.0f);
    auto* first = Walker<Worker_EquipmentOperator>(40.0f, 40.0f);
    auto* second = Walker<Worker_EquipmentOperator>(80.0f, 80.0f);
    // The first operator comes first in the registry.
    Game::GetInstance()->GetWorkers() = {first, second};
    ASSERT_TRUE(first->EnterVehicle(dozer, true));
    ASSERT_TRUE(second->EnterVehicle(dozer, true));
    // The first operator's order to board it comes first in the registry.
    EXPECT_FALSE(second->DoSubTask_PlanRoute(second->GetCurrentTask(), 0.05f));
    EXPECT_EQ(second->GetCurrentTask(), nullptr);
    ASSERT_EQ(hud.messages.size(), 1u);
    EXPECT_EQ(hud.messages[0], "I can't do that. That's someone else's machine!");

    // Nobody else is after it: the walk goes to the door.
    GameTask* boarding = first->GetCurrentTask();
    // With no rival, the first operator's route is planned.
    ASSERT_TRUE(first->DoSubTask_PlanRoute(boarding, 0.05f));
    const D3DXVECTOR2 door = boarding->GetPathGoal();
    // The path goal is the door, the operator's exit point.
    EXPECT_EQ(first->GetExitPoint(), door);
    ASSERT_NE(first->GetPath(), nullptr);
    // The path ends within one cell of the door.
    EXPECT_LT(Flat(first->GetPath()->GetGoal(), door), 2.0f);
    // The door's area is no longer ignored once planning is done.
    EXPECT_TRUE(first->GetIgnoreAreas().empty()) << "the door's area is only for planning";
    // The door lies within 20 units of the dozer.
    EXPECT_LT(Flat(dozer->GetPosition(), door), 20.0f);

    // Someone got in meanwhile: it is his now.
    auto* driver = Walker(60.0f, 70.0f);
    // A person seated meanwhile makes the same boarding order fail on replanning.
    ASSERT_TRUE(driver->SeatInVehicle(dozer));
    EXPECT_FALSE(first->DoSubTask_PlanRoute(boarding, 0.05f));
    EXPECT_EQ(first->GetCurrentTask(), nullptr);
    // A second refusal message.
    EXPECT_EQ(hud.messages.size(), 2u);
}

// Run through world updates, boarding seats the person and starts the engine.
TEST_F(RidingOnSiteTest, ABoardingOrderEndsSeatedAndTheMachinePowersUp) {
    auto* dozer = Machine<EntityVehicle_Dozer>(kDozerModel, 60.0f, 60.0f);
    auto* person = Walker(50.0f, 60.0f);
    ASSERT_TRUE(person->EnterVehicle(dozer, true));
    // At most 4000 updates of 0.05.
    for (int i = 0; i < 4000 && person->GetCurrentTask(); ++i) world->Update(0.05f);
    EXPECT_EQ(person->GetCurrentTask(), nullptr);
    EXPECT_EQ(person->GetVehicle(), dozer);
    EXPECT_EQ(dozer->GetCurrentPerson(), person);
    // Powered, whether starting or already running.
    EXPECT_NE(dozer->GetPowerState(), EntityVehicle_Construction::POWER_OFF);
}

// Each case puts one dozer at a distance and bearing from the operator, turned to a heading, and
// the order must seat him whatever the geometry.
TEST_F(RidingOnSiteTest, EnterNearestMachineWalksToTheMachineWhateverItsDistanceAndHeading) {
    RecordingHud hud;
    PlantedHud planted(&hud);
    // A machine on order is made when it is ordered but stays off the site
    // (no world, at the origin) until it is delivered: never the nearest one.
    EntityVehicle_Dozer onOrder;
    // Distances in world units; bearing places the machine, heading turns it.
    const struct {
        const char* name;
        float distance, bearing, heading;  // degrees
    } cases[] = {
        {"beside him, facing away", 4, 0, 180},
        {"close, side on", 8, 90, 90},
        {"across the site, facing him", 20, 30, 210},
        {"farther than the machine on order", 40, 45, 270},
        {"far, up the slope", 36, 80, 135},
    };
    // The operator stands at (16, 16).
    const D3DXVECTOR2 from(16.0f, 16.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const float bearing = D3DXToRadian(c.bearing);
        // Polar to site coordinates: a distance of 20 at a bearing of 30 degrees gives (16 +
        // 17.32, 16 + 10), about (33.3, 26).
        auto* dozer = Machine<EntityVehicle_Dozer>(kDozerModel, from.x + c.distance * std::cos(bearing),
                                                   from.y + c.distance * std::sin(bearing));
        D3DXQUATERNION turn;
        // The heading turns the dozer about the vertical axis, in place.
        D3DXQuaternionRotationYawPitchRoll(&turn, D3DXToRadian(c.heading), 0.0f, 0.0f);
        const D3DXVECTOR3 at = dozer->GetPosition();
        dozer->SetPositionRotation(&at, &turn);
        auto* driver = Walker<Worker_EquipmentOperator>(from.x, from.y);
        Game::GetInstance()->GetWorkers() = {driver};
        // Only this dozer is on the site, so it is the nearest even at 40 units; the dozer on
        // order is not.
        EXPECT_EQ(driver->FindNearestMachine(true, true), dozer);
        // The menu call itself returns false, yet it leaves the boarding order as current task.
        EXPECT_FALSE(driver->DoMenuTask(Worker_EquipmentOperator::TASK_ENTERNEARESTMACHINE));
        ASSERT_NE(driver->GetCurrentTask(), nullptr);
        // At most 4000 updates for the walk and the boarding.
        for (int i = 0; i < 4000 && driver->GetCurrentTask(); ++i) world->Update(0.05f);
        EXPECT_EQ(driver->GetVehicle(), dozer);
        EXPECT_EQ(dozer->GetCurrentPerson(), driver);
        // No refusal message is reported.
        EXPECT_TRUE(hud.messages.empty());
        // Each case cleans up: unseat, delete both, and clear riders since neither is left.
        dozer->SetCurrentPerson(nullptr);
        world->DeleteEntity(driver, false);
        world->DeleteEntity(dozer, false);
        riders.clear();
    }
    // The dozer on order never got a world.
    EXPECT_EQ(onOrder.GetWorld(), nullptr);
}

// With a sub point first, reaching it gets the person out and sends the same task on to the final
// point.
TEST_F(RidingOnSiteTest, ATwoLegRouteGetsOutAtTheSubPointAndWalksOn) {
    auto* truck = Machine<EntityVehicle>(kSmallModel, 40.0f, 40.0f);
    auto* person = Walker(30.0f, 30.0f);
    ASSERT_TRUE(person->SeatInVehicle(truck));
    // The first leg's goal is the truck's own position.
    goIdleTask task;
    task.SetPathGoal(40.0f, 40.0f);
    person->SetTravelToSubPointFirst(true);
    person->SetFinalPoint(D3DXVECTOR2(70.0f, 40.0f));
    // The step returns false, having taken him out at the sub point.
    EXPECT_FALSE(person->DoSubTask_TravelToWork(&task, 0.05f));
    EXPECT_EQ(person->GetVehicle(), nullptr);
    EXPECT_EQ(truck->GetCurrentPerson(), nullptr);
    // The sub-point flag is used up.
    EXPECT_FALSE(person->GetTravelToSubPointFirst());
    // The task's goal now is the final point.
    EXPECT_EQ(task.GetPathGoal(), D3DXVECTOR2(70.0f, 40.0f));
    ASSERT_NE(person->GetPath(), nullptr);
    EXPECT_LT(Flat(person->GetPath()->GetGoal(), D3DXVECTOR2(70.0f, 40.0f)), 2.0f);
    // The walk on may cross the truck's area, so it is ignored for planning.
    EXPECT_FALSE(person->GetIgnoreAreas().empty()) << "the walk on may cross the truck";
    // The person got out at a door, not in the middle of the truck.
    EXPECT_GT(Flat(person->GetPosition(), D3DXVECTOR2(40.0f, 40.0f)), 0.5f);
}

// Leaving works even while the truck drives, and the end rule is limited to the exit order.
TEST_F(RidingOnSiteTest, TheExitOrderGetsTheDriverOutOfAMovingTruckAndEndsOnceHeIsOut) {
    auto* truck = Machine<EntityVehicle>(kSmallModel, 40.0f, 40.0f);
    auto* driver = Walker(30.0f, 30.0f);
    ASSERT_TRUE(driver->SeatInVehicle(truck));
    // The truck is given a drive, so it has a path when he leaves.
    ASSERT_TRUE(truck->MoveTo(80.0f, 40.0f));
    ASSERT_NE(truck->GetPath(), nullptr);
    // A new order before the exit step ran: the end rule gets him out.
    ASSERT_TRUE(driver->LeaveVehicle(truck, true));
    driver->SetTravelToSubPointFirst(true);
    // The end rule returns true after getting him out.
    EXPECT_TRUE(driver->EndExitVehicleTask());
    EXPECT_EQ(driver->GetCurrentTask(), nullptr);
    EXPECT_EQ(driver->GetVehicle(), nullptr);
    EXPECT_EQ(truck->GetCurrentPerson(), nullptr);
    EXPECT_EQ(truck->GetPath(), nullptr) << "the truck stops where he got out";
    EXPECT_FALSE(driver->GetTravelToSubPointFirst());
    // Run through its step, the order ends with him out.
    ASSERT_TRUE(driver->SeatInVehicle(truck));
    ASSERT_TRUE(driver->LeaveVehicle(truck, true));
    // One update runs the exit step and ends the order.
    world->Update(0.05f);
    EXPECT_EQ(driver->GetVehicle(), nullptr);
    EXPECT_EQ(driver->GetCurrentTask(), nullptr);
    // Another task's end is none of its business.
    driver->GoToPosition(60.0f, 60.0f, false);
    ASSERT_NE(driver->GetCurrentTask(), nullptr);
    // The end rule still returns true but leaves the walk running.
    EXPECT_TRUE(driver->EndExitVehicleTask());
    EXPECT_NE(driver->GetCurrentTask(), nullptr);
}

// A rider and his machine parting without his getting out: the machine
// taken off the site puts him on the ground beside it, wherever it drove;
// a rider let go leaves the seat empty and the engine going off.
TEST_F(RidingOnSiteTest, ARemovedMachinePutsItsRiderBesideItAndARemovedRiderEmptiesTheSeat) {
    // Deleting a seated machine puts the rider beside where it last stood; deleting a rider
    // empties the seat, removes his seated figure and powers the machine down.
    auto* dozer = Machine<EntityVehicle_Dozer>(kDozerModel, 20.0f, 20.0f);
    auto* driver = Walker(16.0f, 20.0f);
    ASSERT_TRUE(driver->SeatInVehicle(dozer));
    // Moved far from where he boarded at (16, 20), so putting him beside his boarding place would
    // fail.
    const D3DXVECTOR3 far(60.0f, 0.0f, 50.0f);
    dozer->SetPosition(&far);
    world->DeleteEntity(dozer, false);
    EXPECT_EQ(driver->GetVehicle(), nullptr);
    EXPECT_TRUE(driver->IsVisible());
    // He stands within 10 units of the machine's last place.
    EXPECT_LT(Flat(driver->GetPosition(), D3DXVECTOR2(far.x, far.z)), 10.0f);

    auto* machine = Machine<EntityVehicle_Dozer>(kDozerModel, 80.0f, 80.0f);
    auto* operatorMan = Walker(76.0f, 80.0f);
    ASSERT_TRUE(operatorMan->SeatInVehicle(machine));
    // Up to 200 updates for the engine to reach running.
    for (int i = 0; i < 200 && machine->GetPowerState() != EntityVehicle_Construction::POWER_RUNNING; ++i)
        world->Update(0.05f);
    ASSERT_EQ(machine->GetPowerState(), EntityVehicle_Construction::POWER_RUNNING);
    // The seated figure is a separate entity while he sits.
    ASSERT_NE(machine->GetSeatFigure(), nullptr);
    // Kept by id, since the pointer would dangle after the deletion.
    const int figure = int(machine->GetSeatFigure()->GetEntityID());
    world->DeleteEntity(operatorMan, false);
    EXPECT_EQ(machine->GetCurrentPerson(), nullptr);
    EXPECT_EQ(machine->GetSeatFigure(), nullptr);
    EXPECT_EQ(world->FindEntityByID(figure), nullptr) << "his figure still sits in the machine";
    // The engine is going off, not yet off.
    EXPECT_EQ(machine->GetPowerState(), EntityVehicle_Construction::POWER_STOPPING);
}

// A moving vehicle sends a standing person 9 to 13 units away, but not again within half a second.
TEST_F(RidingOnSiteTest, AMovingVehicleMakesAStandingPersonStepAsideAtMostTwiceASecond) {
    auto* truck = Machine<EntityVehicle>(kSmallModel, 60.0f, 60.0f);
    auto* person = Walker(60.0f, 60.0f);
    // Parked: nothing.
    person->WalkAwayFromVehicles(0.1f);
    EXPECT_EQ(person->GetPath(), nullptr);
    truck->SetSpeed(2.0f);
    person->WalkAwayFromVehicles(0.1f);
    ASSERT_NE(person->GetPath(), nullptr);
    // The step-aside goal lies 9 to 13 units from where he stood.
    const float away = Flat(person->GetPath()->GetGoal(), D3DXVECTOR2(60.0f, 60.0f));
    EXPECT_GE(away, 9.0f);
    EXPECT_LE(away, 13.0f);
    person->ClearPath();
    // 0.3 seconds since the last step aside: too soon.
    person->WalkAwayFromVehicles(0.3f);
    EXPECT_EQ(person->GetPath(), nullptr) << "within half a second of the last step aside";
    // Another 0.3 makes 0.6, past the half second, so he steps aside again.
    person->WalkAwayFromVehicles(0.3f);
    EXPECT_NE(person->GetPath(), nullptr);
    // The truck is stopped again.
    truck->SetSpeed(0.0f);
}

// ---- the excavator -----------------------------------------------------------------------------

struct PassCase {
    // Marker corners in cells.
    int x1, z1, x2, z2;
    // Where the excavator stands, which picks the near side.
    float machineX, machineZ;
    // Expected run axis.
    bool xAxis;
    // Expected node count from the first pass node to the end.
    int nodes;
};

// The run axis, node count and start side follow from the marker's shape and the machine's side.
TEST_F(MachineTest, ExcavatorPassLayouts) {
    const PassCase cases[] = {
        {10, 10, 16, 13, 0.0f, 0.0f, true, 7},      // 6 x 3 along x, h = 3, from the low-x side
        {10, 10, 16, 13, 100.0f, 100.0f, true, 6},  // the same from the high side
        {10, 10, 13, 13, 0.0f, 0.0f, false, 3},     // square: along z, h = 1
        {10, 10, 12, 11, 0.0f, 0.0f, true, 5},      // 2 long: h = 1, lead-in and lead-out kept
        {10, 10, 12, 11, 100.0f, 100.0f, true, 4},
        {10, 10, 11, 11, 0.0f, 0.0f, false, 3},     // 1 x 1: h = 0
        {10, 10, 11, 11, 100.0f, 100.0f, false, 2},
    };
    for (const PassCase& c : cases) {
        TerrainMarker* marker = Marker(c.x1, c.z1, c.x2, c.z2, "Rough");
        auto* excavator = Machine<EntityVehicle_Excavator>(kExcavatorModel, c.machineX, c.machineZ);
        Ride(excavator, marker);
        GameTask* task = excavator->GetCurrentPerson()->GetCurrentTask();
        ASSERT_TRUE(excavator->RunJob(task, 0.0f)) << c.x2;
        EXPECT_EQ(excavator->m_bXAxis, c.xAxis) << c.x2 << "," << c.z2;
        // The pass starts three nodes before the starting point on x runs and two on z runs; nodes
        // before that are the approach.
        const int approach = excavator->m_iStartingPoint - (c.xAxis ? 3 : 2);
        EXPECT_EQ(excavator->GetPath()->GetNodeCount() - approach, c.nodes) << c.x2 << "," << c.z2;
        // The marker keeps the same start side as the machine.
        EXPECT_EQ(marker->StartLeft, excavator->m_bStartLeft);
        // Nodes count as reached by cell, not by exact position.
        EXPECT_EQ(excavator->GetHitNodeMethod(), EntityPathMover::HIT_NODE_CELL);
        // On an x run from the low side the first two pass nodes stand at the same place.
        if (c.xAxis && excavator->m_bStartLeft) {
            const EntityPath* path = excavator->GetPath();
            EXPECT_EQ(path->GetNode(approach).position, path->GetNode(approach + 1).position);
        }
        // Each case removes its rider, empties the seat, then deletes the machine and the marker;
        // TearDown finds none of them by id.
        world->DeleteEntity(excavator->GetCurrentPerson(), false);
        excavator->SetCurrentPerson(nullptr);
        world->DeleteEntity(excavator, false);
        world->DeleteEntity(marker, false);
    }
}

// From the high corner a z run goes down the high side and starts high; one excavator per marker
// is the limit.
TEST_F(MachineTest, AnExcavatorNearTheHighCornerRunsDownTheHighSideAndASecondIsRefused) {
    RecordingHud hud;
    PlantedHud planted(&hud);
    // Three cells in x by six in z, so the run goes along z.
    TerrainMarker* marker = Marker(10, 10, 13, 16, "Rough");
    // At (100, 100), beyond the marker's high corner.
    auto* excavator = Machine<EntityVehicle_Excavator>(kExcavatorModel, 100.0f, 100.0f);
    Ride(excavator, marker);
    ASSERT_TRUE(excavator->RunJob(excavator->GetCurrentPerson()->GetCurrentTask(), 0.0f));
    EXPECT_FALSE(excavator->m_bXAxis);
    EXPECT_FALSE(excavator->m_bStartLeft);
    EXPECT_FALSE(excavator->m_bStartLower);
    const EntityPath* path = excavator->GetPath();
    // The first pass node, two before the starting point on a z run.
    const int first = excavator->m_iStartingPoint - 2;
    // The route ends at corner 2, two cells beyond the marker's high x.
    EXPECT_FLOAT_EQ(path->GetNode(first - 1).position.x, 30.0f);
    EXPECT_FLOAT_EQ(path->GetNode(first).position.x, 28.0f);
    EXPECT_FLOAT_EQ(path->GetNode(first).position.z, 32.0f);
    // The run goes down: its first node lies higher in z than the last.
    EXPECT_GT(path->GetNode(first).position.z, path->GetNode(path->GetNodeCount() - 1).position.z);

    // A second excavator on the same marker is refused with one message.
    auto* second = Machine<EntityVehicle_Excavator>(kExcavatorModel, 0.0f, 0.0f);
    Ride(second, marker);
    EXPECT_FALSE(second->RunJob(second->GetCurrentPerson()->GetCurrentTask(), 0.0f));
    ASSERT_EQ(hud.messages.size(), 1u);
    EXPECT_EQ(hud.messages[0], "Can't do it. Too many people on that job already...");
}

// The site runs from 0 to 128 both ways. A pass whose near side lies off
// the site goes down the far side; its ends stop at the edge; a marker with
// no ground on either side is refused.
TEST_F(MachineTest, AnExcavatorAtTheSitesEdgeKeepsItsPassOnTheSiteOrRefusesTheMarker) {
    // One case: a marker and a machine place, whether planning must succeed, and the cross
    // coordinate of its stops.
    struct EdgeCase {
        const char* what;
        int x1, z1, x2, z2;
        float machineX, machineZ;
        bool planned;
        float side;  // the stops' coordinate across the run
    };
    // The first marker spans x 0 to 6 with no ground below it, so its stops stand at x 8, one cell
    // past the high side.
    const EdgeCase cases[] = {
        {"along z at the low-x edge, the low side nearer", 0, 20, 3, 30, 10.0f, 0.0f, true, 8.0f},
        {"along z at the high-x edge, the high side nearer", 61, 20, 64, 30, 120.0f, 120.0f, true, 120.0f},
        {"along x at the low-z edge, its ends past the site", 0, 0, 64, 3, 120.0f, 10.0f, true, 8.0f},
        {"along z from the low-z edge, its lead-out past it", 30, 0, 33, 10, 60.0f, 40.0f, true, 68.0f},
        {"the whole site", 0, 0, 64, 64, 60.0f, 60.0f, false, 0.0f},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingHud hud;
        PlantedHud planted(&hud);
        TerrainMarker* marker = Marker(c.x1, c.z1, c.x2, c.z2, "Smooth");
        auto* excavator = Machine<EntityVehicle_Excavator>(kExcavatorModel, c.machineX, c.machineZ);
        Ride(excavator, marker);
        GameTask* task = excavator->GetCurrentPerson()->GetCurrentTask();
        // Planning succeeds only where the pass fits on the site.
        EXPECT_EQ(excavator->RunJob(task, 0.0f), c.planned);
        if (c.planned) {
            EXPECT_TRUE(hud.messages.empty());
            const EntityPath* path = excavator->GetPath();
            ASSERT_NE(path, nullptr);
            for (int i = 0; i < path->GetNodeCount(); ++i) {
                const D3DXVECTOR3& at = path->GetNode(i).position;
                // Every node lies within the 0 to 128 site.
                EXPECT_TRUE(at.x >= 0.0f && at.x <= 128.0f && at.z >= 0.0f && at.z <= 128.0f)
                    << "node " << i << " at " << at.x << "," << at.z;
            }
            // The node before the starting point is a stop; its coordinate across the run must
            // match.
            const D3DXVECTOR3& stop = path->GetNode(excavator->m_iStartingPoint - 1).position;
            EXPECT_FLOAT_EQ(excavator->m_bXAxis ? stop.z : stop.x, c.side);
        } else {
            EXPECT_EQ(excavator->GetPath(), nullptr);
            ASSERT_EQ(hud.messages.size(), 1u);
            // The refusal uses the excavator's own no-room message.
            EXPECT_EQ(hud.messages[0], EntityVehicle_Excavator::kNoRoomMessage);
        }
        // Each case clears its rider, machine and marker before the next.
        world->DeleteEntity(excavator->GetCurrentPerson(), false);
        excavator->SetCurrentPerson(nullptr);
        world->DeleteEntity(excavator, false);
        world->DeleteEntity(marker, false);
    }
}

// The first bite lowers the ground and lays a pipe below it, the dirt events run the bucket spray
// and leave a pile, and later bites lay pipe on the ground joined to the last one.
TEST_F(MachineTest, TheBucketDigsTheTrenchLaysPipeAndDropsDirt) {
    TerrainMarker* marker = Marker(10, 10, 16, 13, "Rough");
    auto* excavator = Machine<EntityVehicle_Excavator>(kExcavatorModel, 0.0f, 0.0f);
    // The bucket bone is needed for pipe laying.
    Rig(excavator, {"root", EntityVehicle_Excavator::kBucketBone});
    Ride(excavator, marker);
    GameTask* task = excavator->GetCurrentPerson()->GetCurrentTask();
    ASSERT_TRUE(excavator->RunJob(task, 0.0f));
    // The node geometry below holds for an x run from the low side.
    ASSERT_TRUE(excavator->m_bXAxis && excavator->m_bStartLeft);
    MoveTo(excavator, excavator->m_iStartingPoint);
    // At the starting node the dig begins: stage 1, the machine holding its place, the ground
    // excavated and the base height set to the mean.
    EXPECT_FALSE(excavator->DigStep(task, 0.1f));
    EXPECT_EQ(excavator->GetJobStage(), 1);
    EXPECT_TRUE(excavator->IsHoldingPosition());
    EXPECT_EQ(marker->GetTerrainType(), TERRAIN_TYPE_EXCAVATED);
    const float base = excavator->GetBaseHeight();
    EXPECT_FLOAT_EQ(base, Mean(marker));

    // The node just passed, where the bucket digs.
    const D3DXVECTOR3 node = excavator->GetPath()->GetNode(excavator->GetCurrentNode() - 1).position;
    // Only event id 3 digs, and the name matches in any case: HIT_DIRT here, hit_dirt later.
    EXPECT_TRUE(excavator->OnAnimationEvent(3, "HIT_DIRT"));
    // One vertex column at the node's x, from 3.5 to 2.5 cells below its z.
    const int column = int(node.x / 2.0f), row = int((node.z - 7.0f) / 2.0f);
    // The column is dug 4 units below the base height.
    EXPECT_FLOAT_EQ(Height(2.0f * column, 2.0f * row), base - 4.0f);
    EXPECT_FLOAT_EQ(Height(2.0f * (column + 1), 2.0f * (row + 1)), base - 4.0f);
    zuEntityModel* pipe = excavator->GetLastPipe();
    ASSERT_NE(pipe, nullptr);
    // The pipe joins the world on the next update, so its place is read after it.
    world->Update(0.0f);  // it joins the world in its next update
    const D3DXVECTOR3 at = pipe->GetPosition();
    // The first segment lies 0.65 below the ground.
    EXPECT_NEAR(at.y, Height(at.x, at.z) - 0.65f, 1e-4f);

    // drop_dirt sets the spray to 10 and returns true; done_drop_dirt sets it to 0 and returns
    // false.
    EXPECT_TRUE(excavator->OnAnimationEvent(3, "drop_dirt"));
    EXPECT_FLOAT_EQ(excavator->GetBucketEmitter()->GetEmitRate(), 10.0f);
    EXPECT_FALSE(excavator->OnAnimationEvent(3, "done_drop_dirt"));
    EXPECT_FLOAT_EQ(excavator->GetBucketEmitter()->GetEmitRate(), 0.0f);
    // Unknown names and other ids are not handled.
    EXPECT_FALSE(excavator->OnAnimationEvent(3, "wave"));
    EXPECT_FALSE(excavator->OnAnimationEvent(1, "hit_dirt"));
    world->Update(0.0f);
    // The dirt pile is found by its name.
    zuEntity* pile = world->FindEntityByName("InternalVehicleDirt");
    ASSERT_NE(pile, nullptr);
    auto* pileModel = dynamic_cast<zuEntityModel*>(pile);
    if (pileModel && pileModel->GetModel()) {
        // The pile's scale falls between 1.2 and 1.8.
        EXPECT_GE(pileModel->GetModel()->GetScale(), 1.2f);
        EXPECT_LE(pileModel->GetModel()->GetScale(), 1.8f);
        // It lies 8 units, four cells, before the node in x.
        EXPECT_FLOAT_EQ(pileModel->GetPosition().x, node.x - 8.0f);
    }

    // A second bite: the segment sits on the ground.
    const int before = excavator->SubStage;
    EXPECT_TRUE(excavator->OnAnimationEvent(3, "hit_dirt"));
    EXPECT_EQ(excavator->SubStage, before + 1);
    world->Update(0.0f);
    zuEntityModel* next = excavator->GetLastPipe();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, pipe);
    const D3DXVECTOR3 nextAt = next->GetPosition();
    // A later segment sits on the ground, not below it.
    EXPECT_NEAR(nextAt.y, Height(nextAt.x, nextAt.z), 1e-4f);
    // Joined to the previous segment by their attach bones.
    ASSERT_NE(pipe->GetModel(), nullptr);
    // It is attached to the previous segment's model.
    EXPECT_NE(pipe->GetModel()->GetAttachment(next->GetModel()), nullptr);

    // The last segment taken out of the world is forgotten: not saved, not
    // joined to; the next one goes down as a first one.
    world->DeleteEntity(next, false);
    // The deleted last segment is forgotten at once.
    EXPECT_EQ(excavator->GetLastPipe(), nullptr);
    TiXmlElement state("State");
    excavator->SaveState(&state);
    int savedPipe = 0;
    zuFileIO::ReadIntChild("lastPipeID", state.FirstChildElement("EntityVehicle_Excavator"), savedPipe);
    // The save holds -1 for no last pipe.
    EXPECT_EQ(savedPipe, -1);
    EXPECT_TRUE(excavator->OnAnimationEvent(3, "hit_dirt"));
    world->Update(0.0f);
    zuEntityModel* third = excavator->GetLastPipe();
    ASSERT_NE(third, nullptr);
    const D3DXVECTOR3 thirdAt = third->GetPosition();
    // With no last pipe the next segment goes in 0.65 below the ground, as a first one.
    EXPECT_NEAR(thirdAt.y, Height(thirdAt.x, thirdAt.z) - 0.65f, 1e-4f);
}

// A mid-dig save keeps the stage, the hold, the base height, the last pipe and the ignore areas;
// the job's end takes the marker's area off the list.
TEST_F(MachineTest, AGameSavedMidDigKeepsTheDepthTheLastPipeTheStandAndTheWayPastTheMarker) {
    TerrainMarker* marker = Marker(10, 10, 16, 13, "Smooth");
    auto* excavator = Machine<EntityVehicle_Excavator>(kExcavatorModel, 0.0f, 0.0f);
    Rig(excavator, {"root", EntityVehicle_Excavator::kBucketBone});
    Ride(excavator, marker);
    GameTask* task = excavator->GetCurrentPerson()->GetCurrentTask();
    ASSERT_TRUE(excavator->RunJob(task, 0.0f));
    // The ignore areas that planning left.
    const size_t planned = excavator->GetIgnoreAreas().size();
    MoveTo(excavator, excavator->m_iStartingPoint);
    EXPECT_FALSE(excavator->DigStep(task, 0.1f));
    // The excavated marker blocks the grid; the machine's own list lets it by.
    ASSERT_EQ(excavator->GetIgnoreAreas().size(), planned + 1);
    EXPECT_TRUE(excavator->OnAnimationEvent(3, "hit_dirt"));
    world->Update(0.0f);
    ASSERT_NE(excavator->GetLastPipe(), nullptr);
    // A base height above zero keeps the reload check from comparing two zeros.
    ASSERT_GT(excavator->GetBaseHeight(), 0.0f);

    TiXmlElement state("State");
    excavator->SaveState(&state);
    EntityVehicle_Excavator reloaded;
    // The world is set before loading so ResolveReferences can turn the saved pipe id back into
    // the pipe.
    reloaded.SetWorld(world.get());
    reloaded.LoadState(&state);
    reloaded.ResolveReferences();
    EXPECT_EQ(reloaded.GetJobStage(), 1);
    EXPECT_TRUE(reloaded.IsHoldingPosition()) << "it would drive off mid-dig";
    EXPECT_FLOAT_EQ(reloaded.GetBaseHeight(), excavator->GetBaseHeight());
    EXPECT_EQ(reloaded.GetLastPipe(), excavator->GetLastPipe());
    EXPECT_EQ(reloaded.GetIgnoreAreas().size(), excavator->GetIgnoreAreas().size());
    // Its marker is not known to it from the save: the end of the job
    // still gives the ground back.
    reloaded.EndJob();
    // Ending the job returns the list to its size after planning.
    EXPECT_EQ(reloaded.GetIgnoreAreas().size(), planned);

    // A save of a machine driving between stops: no hold; and the end of
    // the job takes the marker's way off the list.
    excavator->ReleasePosition();
    excavator->SetJobStage(2);
    TiXmlElement driving("State");
    excavator->SaveState(&driving);
    EntityVehicle_Excavator between;
    // Loaded without a world.
    between.LoadState(&driving);
    EXPECT_FALSE(between.IsHoldingPosition());
    excavator->EndJob();
    // The end of the job takes the marker's area off the list here too.
    EXPECT_EQ(excavator->GetIgnoreAreas().size(), planned);
}

// The spray is made when the excavator first updates in the world and is kept out of saves.
TEST_F(MachineTest, TheBucketSprayIsMadeOnEnteringTheWorldAndNeverSaved) {
    auto* excavator = Machine<EntityVehicle_Excavator>(kExcavatorModel, 10.0f, 10.0f);
    // One update makes the spray.
    world->Update(0.0f);
    int sprays = 0;
    for (zuEntity* entity : world->GetEntities())
        if (entity->GetTypeInfo() == &zuParticleEmitter::s_TypeInfo) {
            ++sprays;
            EXPECT_FALSE(entity->IsSaveable());
        }
    EXPECT_EQ(sprays, 1);
    // A reload makes it afresh: a saved copy would come back beside it.
    const std::string saved = dir.File("world.xml");
    // The saved world file must not name the emitter class.
    ASSERT_TRUE(world->SaveFile(saved, true));
    EXPECT_EQ(ReadFileText(saved).find("zuParticleEmitter"), std::string::npos);
    (void)excavator;
}

// Without the bucket bone the dig runs but no pipe segment is made.
TEST_F(MachineTest, AnExcavatorWithoutTheBucketBoneDigsButLaysNoPipe) {
    TerrainMarker* marker = Marker(10, 10, 16, 13, "Rough");
    auto* excavator = Machine<EntityVehicle_Excavator>(kExcavatorModel, 0.0f, 0.0f);
    Rig(excavator, {"root"});
    Ride(excavator, marker);
    GameTask* task = excavator->GetCurrentPerson()->GetCurrentTask();
    ASSERT_TRUE(excavator->RunJob(task, 0.0f));
    MoveTo(excavator, excavator->m_iStartingPoint);
    // Starts the dig at the starting node.
    excavator->DigStep(task, 0.1f);
    const size_t entities = world->GetEntities().size();
    EXPECT_TRUE(excavator->OnAnimationEvent(3, "hit_dirt"));
    world->Update(0.0f);
    // No pipe joined the world.
    EXPECT_EQ(world->GetEntities().size(), entities);
    EXPECT_EQ(excavator->GetLastPipe(), nullptr);
    EXPECT_FALSE(excavator->DigStep(task, 0.1f));  // the spray stays put, no bone read
}

// Nearness to a structure is measured from the marker's high x, 32, to the structure's box.
TEST_F(MachineTest, TheMarkerIsNearAStructureWithinFourUnitsAndASlackOfOne) {
    TerrainMarker* marker = Marker(10, 10, 16, 13, "Rough");  // x 20..32, z 20..26
    auto* tower = new zuEntityModel();
    tower->SetWorld(world.get());
    tower->LoadModel(kSmallModel);
    world->AddEntity(tower, true, true, false);
    ASSERT_NE(tower->GetBounds(), nullptr);
    const zuBoundingVolume* box = tower->GetBounds();
    // Half sizes and centre of the tower's box in x and z.
    const float halfX = (box->max[0] - box->min[0]) / 2.0f, halfZ = (box->max[2] - box->min[2]) / 2.0f;
    const float centreX = (box->max[0] + box->min[0]) / 2.0f, centreZ = (box->max[2] + box->min[2]) / 2.0f;
    auto place = [&](float minX) {
        const D3DXVECTOR3 at(minX + halfX - centreX, 0.0f, 23.0f - centreZ + halfZ - halfZ);
        tower->SetPosition(&at);
    };
    place(32.0f + 5.0f);  // its widened box starts at 33: within the slack
    EXPECT_TRUE(EntityVehicle_Excavator::IsMarkerNearStructure(marker, tower, 2.0f));
    place(32.0f + 7.5f);  // starts at 35.5 -> 35: out of reach
    EXPECT_FALSE(EntityVehicle_Excavator::IsMarkerNearStructure(marker, tower, 2.0f));
}

// A ditch goal counts only with a class, and the water tower must stand beside the marker.
TEST_F(MachineTest, TheDitchGoalNeedsAClassAndTheWaterTowerBesideTheMarker) {
    // A job's file: a ditch without a class and one that must reach the tower.
    TiXmlDocument file;
    // Two ditch goals, one without a class and one with Pipe_To_Tower, and a water tower
    // structure.
    file.Parse(R"(<Scenario><name>Pipe Job</name><map>resources/worlds/samplesite.xml</map>
        <Goal type="ditch" class="" target="1"/>
        <Goal type="ditch" class="Pipe_To_Tower" target="1"/>
        <structure>Structure_WaterTower</structure></Scenario>)");
    Scenario scenario;
    ASSERT_TRUE(scenario.ParseXML(file.RootElement(), false));
    ASSERT_EQ(scenario.GetGoalCount(), 2);
    ScenarioGoal* unnamed = scenario.GetGoal(0);
    ScenarioGoal* named = scenario.GetGoal(1);
    ASSERT_EQ(named->GetClass(), "Pipe_To_Tower");
    // The scenario is a local, so it is set on the world here and taken off again before the test
    // ends.
    static_cast<AppWorld*>(world.get())->SetScenario(&scenario);
    TerrainMarker* marker = Marker(10, 10, 16, 13, "Rough");  // x 20..32
    auto* excavator = Machine<EntityVehicle_Excavator>(kExcavatorModel, 0.0f, 0.0f);
    Ride(excavator, marker);
    GameTask* task = excavator->GetCurrentPerson()->GetCurrentTask();
    // Plans, runs past the path's end, and the next dig step ends the job, where the goals are
    // judged.
    auto dig = [&] {
        ASSERT_TRUE(excavator->RunJob(task, 0.0f));
        MoveTo(excavator, excavator->GetPath()->GetNodeCount());
        EXPECT_TRUE(excavator->DigStep(task, 0.1f));
        EXPECT_EQ(excavator->GetJobStage(), 0);
    };
    // With no tower the classed goal stays at zero.
    dig();  // no tower
    EXPECT_FLOAT_EQ(named->GetCompletion(), 0.0f);

    // Our own water tower, as its record makes it.
    zuInitMgr* records = zuInitMgr::GetInstance();
    // The init records are cleared before and after loading, so they hold only this folder for
    // this one creation.
    records->Clear();
    ASSERT_TRUE(records->LoadFolder("InitData"));
    auto* tower = dynamic_cast<EntityStructure*>(zuEntity::CreateFromInitData("Structure_WaterTower", world.get()));
    records->Clear();
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->GetName(), "Water Tower");
    ASSERT_TRUE(tower->HasKind(EntityStructure::KIND_STRUCTURE));
    // The tower's model has its repair and dust bones.
    for (const char* bone : {"repair0", "repair3", "dust0", "dust2"}) EXPECT_GE(tower->GetBoneIndex(bone), 0) << bone;
    ASSERT_NE(tower->GetBounds(), nullptr);
    const zuBoundingVolume* box = tower->GetBounds();
    // Moves the tower so its box starts at x 37, five units past the marker's high x.
    const D3DXVECTOR3 at(37.0f + (tower->GetPosition().x - box->min[0]), 0.0f, 23.0f);
    tower->SetPosition(&at);
    dig();
    // With the tower near, the classed goal is complete while the classless one stays at zero.
    EXPECT_FLOAT_EQ(named->GetCompletion(), 1.0f);
    EXPECT_FLOAT_EQ(unnamed->GetCompletion(), 0.0f);
    static_cast<AppWorld*>(world.get())->SetScenario(nullptr);
}

}  // namespace
