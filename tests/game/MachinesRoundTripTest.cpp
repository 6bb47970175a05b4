// Machines in a whole game: the sample site's free play begun, a dozer and a
// grader made from their records, a person seated in each and each given a
// job-site marker as the order on a marker gives it: the rough marker ends
// "Smooth", the grade marker "Graded". A pickup is boarded,
// driven across the site and left. Saved midway and loaded into a fresh
// game, both games agree element by element, and again after both run on
// for the same frames from the same random numbers. The career's pipe job
// on its own site: a hired operator in a leased excavator digs the strip
// beside the water tower, the trench and the pipe run along it and the
// job's ditch goal completes, through a save and a load as well.
#include "entities/EntityStructure.h"
#include "entities/GameTask.h"
#include "entities/PersonSpawnPoint.h"
#include "framework/Random.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "game/Scenario.h"
#include "game/ScenarioManager.h"
#include "models/AnimChannel.h"
#include "models/Model.h"
#include "people/NameGenerator.h"
#include "people/Person.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainMarker.h"
#include "tests/common/SingletonSlot.h"
#include "tests/game/SampleSiteGame.h"
#include "vehicles/EntityVehicle.h"
#include "vehicles/EntityVehicle_Dozer.h"
#include "vehicles/EntityVehicle_Excavator.h"
#include "world/Entity.h"
#include "world/EntityPath.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kSaveName = "Machines";
const char* const kSaved = "data/Players/Free Play Construction Company/Machines.xml";

std::string Differences(const std::string& first, const std::string& second, double tolerance = 1e-5,
                        std::vector<std::string> skipped = {}) {
    sample_site::Comparison how;
    how.tolerance = tolerance;
    // The clips run on the application's clock, not on the game's frames.
    how.skipped = std::move(skipped);
    how.skipped.push_back("animData");
    return sample_site::Lines(sample_site::CompareFiles(first, second, how));
}

class MachinesRoundTrip : public sample_site::SampleSiteGame {
protected:
    MachinesRoundTrip() {
        names.Initialize("data/names");
        saveName = kSaveName;
        eventAnswer = GUI_RESULT_OK;
        closeHints = true;
    }
    ~MachinesRoundTrip() override {
        if (game) EndGame();
    }

    AppWorld* World() { return dynamic_cast<AppWorld*>(game->GetWorld()); }
    template <class T>
    T* Find(int id) {
        return dynamic_cast<T*>(game->GetWorld()->FindEntityByID(id));
    }
    template <class T>
    T* Make(const char* record, float x, float z) {
        auto* made = dynamic_cast<T*>(zuEntity::CreateFromInitData(record, World()));
        if (!made) return nullptr;
        const D3DXVECTOR3 at(x, World()->GetTerrain()->GetHeight(x, z), z);
        made->SetPosition(&at);
        return made;
    }
    TerrainMarker* Marker(const char* type, int x1, int z1, int x2, int z2) {
        auto* marker = new TerrainMarker();
        World()->AddEntity(marker, true, true, false);
        marker->SetTerrainType(type);
        marker->SetCorners(x1, z1, x2, z2);
        return marker;
    }
    float Height(float x, float z) { return World()->GetTerrain()->GetHeight(x, z); }

    SingletonSlotGuard<zuNameGenerator> keepNames;
    zuNameGenerator names;
};

TEST_F(MachinesRoundTrip, ADozerAndAGraderWorkTheirMarkersAndAPickupIsDrivenThroughASaveAndALoad) {
    SeedRandom(7);
    NewGame();
    game->SetPlayerName(kFreePlayPlayer);
    ASSERT_TRUE(BeginJob(0, GAMETYPE_FREEPLAY, menu));
    ASSERT_NE(World(), nullptr);
    PersonSpawnPoint* spawn = World()->GetPersonSpawnPoint();
    ASSERT_NE(spawn, nullptr);
    const float c = World()->GetTerrain()->GetCellSize();
    const D3DXVECTOR3 at = spawn->GetPosition();
    const int sx = int(at.x / c), sz = int(at.z / c);

    struct Job {
        const char* record;
        const char* type;
        int dx, dz, w, l;
        float mx, mz;  // the machine, in cells from the spawn point
    };
    const Job jobs[2] = {
        {"Vehicle_Dozer", "Rough", 6, 8, 3, 2, 4.0f, 6.0f},
        {"Vehicle_Grader", "Grade", 12, 8, 2, 2, 10.0f, 6.0f},
    };
    std::vector<int> machineIds, markerIds, riderIds;
    for (const Job& job : jobs) {
        SCOPED_TRACE(job.record);
        auto* machine = Make<EntityVehicle>(job.record, (float(sx) + job.mx) * c, (float(sz) + job.mz) * c);
        ASSERT_NE(machine, nullptr);
        auto* rider = Make<Person>("Person_Worker", at.x, at.z);
        ASSERT_NE(rider, nullptr);
        TerrainMarker* marker =
            Marker(job.type, sx + job.dx, sz + job.dz, sx + job.dx + job.w, sz + job.dz + job.l);
        // The order's layout ends with the marker's handles hidden.
        marker->ShowHandles(false);
        ASSERT_TRUE(rider->SeatInVehicle(machine));
        ASSERT_TRUE(rider->WorkOnTerrainMarker(marker));
        machineIds.push_back(machine->GetEntityID());
        markerIds.push_back(marker->GetEntityID());
        riderIds.push_back(rider->GetEntityID());
    }

    // The pickup and its driver-to-be, a little way off.
    auto* pickup = Make<EntityVehicle>("Vehicle_Pickup", at.x + 8.0f * c, at.z - 4.0f * c);
    ASSERT_NE(pickup, nullptr);
    auto* driver = Make<Person>("Person_Worker", at.x + 4.0f * c, at.z - 4.0f * c);
    ASSERT_NE(driver, nullptr);
    const int pickupId = pickup->GetEntityID(), driverId = driver->GetEntityID();
    ASSERT_TRUE(driver->EnterVehicle(pickup, true));
    for (int i = 0; i < 900 && !driver->GetVehicle(); ++i) Run(1);
    ASSERT_EQ(driver->GetVehicle(), pickup) << "he never got in";
    const D3DXVECTOR2 far(at.x + 20.0f * c, at.z - 4.0f * c);
    ASSERT_TRUE(driver->GoToPosition(far.x, far.y, false));
    Run(20);
    ASSERT_NE(pickup->GetPath(), nullptr) << "the pickup drives";

    // Midway: every machine is at work and the pickup on its way.
    for (int id : machineIds) {
        auto* machine = Find<EntityVehicle_Construction>(id);
        ASSERT_NE(machine, nullptr);
        EXPECT_GT(machine->GetJobStage(), 0) << machine->GetName();
    }
    ASSERT_TRUE(game->DoSaveGame(true));
    ASSERT_TRUE(fs::exists(kSaved));
    const std::string atSave = Snapshot("first at the save");

    auto runOn = [this] {
        SeedRandom(11);
        Run(1800);
    };
    runOn();
    const std::string afterRun = Snapshot("first after the run");
    auto check = [&] {
        auto* dozerMarker = Find<TerrainMarker>(markerIds[0]);
        auto* graderMarker = Find<TerrainMarker>(markerIds[1]);
        ASSERT_TRUE(dozerMarker && graderMarker);
        EXPECT_EQ(dozerMarker->GetTerrainType(), TERRAIN_TYPE_SMOOTH);
        EXPECT_EQ(graderMarker->GetTerrainType(), TERRAIN_TYPE_GRADED);
        for (int id : riderIds) {
            auto* rider = Find<Person>(id);
            ASSERT_NE(rider, nullptr);
            EXPECT_EQ(rider->GetCurrentTask(), nullptr) << "a job never ended";
            EXPECT_NE(rider->GetVehicle(), nullptr);
        }
        // Every worked cell stands at the mean height its machine took at
        // the start, at each of its corners.
        for (size_t j = 0; j < machineIds.size(); ++j) {
            auto* machine = Find<EntityVehicle_Dozer>(machineIds[j]);
            auto* marker = Find<TerrainMarker>(markerIds[j]);
            ASSERT_TRUE(machine && marker);
            int worked = 0;
            for (int x = marker->GetStartCornerX(); x < marker->GetEndCornerX(); ++x)
                for (int z = marker->GetStartCornerZ(); z < marker->GetEndCornerZ(); ++z) {
                    if (!marker->IsCellDone(x, z)) continue;
                    ++worked;
                    EXPECT_FLOAT_EQ(Height(float(x) * c, float(z) * c), machine->CurrentTerrainHeight) << x << "," << z;
                }
            EXPECT_GT(worked, 0) << machine->GetName();
        }
        // The pickup arrived and its driver got out.
        auto* truck = Find<EntityVehicle>(pickupId);
        auto* walker = Find<Person>(driverId);
        ASSERT_TRUE(truck && walker);
        const D3DXVECTOR3 p = truck->GetPosition();
        EXPECT_LT(std::hypot(p.x - far.x, p.z - far.y), 3.0f * c);
    };
    check();
    // The driver gets out at a door.
    ASSERT_TRUE(driver->LeaveVehicle(pickup, true));
    Run(2);
    EXPECT_EQ(driver->GetVehicle(), nullptr);
    EXPECT_EQ(pickup->GetCurrentPerson(), nullptr);
    EndGame();

    NewGame();
    ASSERT_TRUE(game->LoadGame("Data/Players/Free Play Construction Company/Machines.xml"));
    const std::string loaded = Snapshot("second at the load");
    EXPECT_EQ(Differences(atSave, loaded), "");
    // Saved while driving: the driver and the seat figure come back, the
    // figure in the driving pose.
    auto* truck = Find<EntityVehicle>(pickupId);
    ASSERT_NE(truck, nullptr);
    ASSERT_NE(truck->GetCurrentPerson(), nullptr);
    EXPECT_EQ(truck->GetCurrentPerson()->GetEntityID(), driverId);
    ASSERT_NE(truck->GetSeatFigure(), nullptr);
    ASSERT_NE(truck->GetSeatFigure()->GetModel(), nullptr);
    EXPECT_TRUE(truck->GetSeatFigure()->GetModel()->IsAnimationPlaying(EntityVehicle::kSeatedClip, 0));
    runOn();
    const std::string loadedAfterRun = Snapshot("second after the run");
    check();
    // The saved floats keep 7 digits; working on from them moves the last
    // ones. The day's random events, their money and materials and the
    // days one may add to the time limit, are drawn apart from the game's
    // seeded numbers and are left out.
    EXPECT_EQ(Differences(afterRun, loadedAfterRun, 1e-3, {"FinanceData", "WasteItem", "Event", "timeLimitExtension"}),
              "");
}

TEST_F(MachinesRoundTrip, AnExcavatorDigsTheCareerJobsPipeTrenchToTheWaterTowerThroughASaveAndALoad) {
    playerName = "Ridgeway Builders";
    SeedRandom(7);
    NewGame();
    int job = -1;
    ScenarioManager* jobs = ScenarioManager::GetInstance();
    for (int i = 0; i < jobs->GetCount(); ++i)
        if (jobs->GetScenario(i)->GetMap() == "resources/worlds/hollin_yard.xml") job = i;
    ASSERT_GE(job, 0) << "no career job plays on the crew yard";
    ASSERT_TRUE(BeginJob(job, GAMETYPE_CAREER, menu));
    ASSERT_NE(World(), nullptr);
    auto ditchGoal = [this]() -> ScenarioGoal* {
        Scenario* scenario = World()->GetScenario();
        for (int i = 0; scenario && i < scenario->GetGoalCount(); ++i)
            if (scenario->GetGoal(i)->GetType() == "ditch") return scenario->GetGoal(i);
        return nullptr;
    };
    ASSERT_NE(ditchGoal(), nullptr);
    EXPECT_FALSE(ditchGoal()->GetClass().empty()) << "a ditch goal without a class is never met";
    EXPECT_FLOAT_EQ(ditchGoal()->GetCompletion(), 0.0f);

    // What the site brings: the standing tower and the levelled strip.
    int towers = 0;
    for (zuEntity* entity : World()->GetEntities())
        if (entity && entity->GetName() == "Water Tower" && entity->HasKind(EntityStructure::KIND_STRUCTURE)) ++towers;
    EXPECT_EQ(towers, 1);
    TerrainMarker* strip = nullptr;
    for (zuEntity* entity : World()->GetEntities())
        if (auto* marker = dynamic_cast<TerrainMarker*>(entity))
            if (marker->GetTerrainType() == TERRAIN_TYPE_SMOOTH) strip = marker;
    ASSERT_NE(strip, nullptr) << "no smooth strip to dig";
    const int stripId = strip->GetEntityID();

    // Ground the dig must leave alone: beyond the strip's ends and on the
    // machine's side of it.
    const float untouched[3][2] = {{296.0f, 208.0f}, {320.0f, 208.0f}, {310.0f, 214.0f}};
    float before[3];
    for (int i = 0; i < 3; ++i) before[i] = Height(untouched[i][0], untouched[i][1]);

    // The leased machine and the hired operator, west of the strip.
    auto* excavator = Make<EntityVehicle_Excavator>("Vehicle_Excavator", 292.0f, 216.0f);
    ASSERT_NE(excavator, nullptr);
    auto* operatorMan = Make<Person>("Worker_EquipmentOperator", 290.0f, 218.0f);
    ASSERT_NE(operatorMan, nullptr);
    const int excavatorId = excavator->GetEntityID(), operatorId = operatorMan->GetEntityID();
    strip->ShowHandles(false);
    ASSERT_TRUE(operatorMan->SeatInVehicle(excavator));
    ASSERT_TRUE(operatorMan->WorkOnTerrainMarker(strip));

    auto pipes = [this] {
        std::vector<D3DXVECTOR3> at;
        for (zuEntity* entity : World()->GetEntities())
            if (auto* model = dynamic_cast<zuEntityModel*>(entity))
                if (model->GetModelFileName() == EntityVehicle_Excavator::kPipeModel) at.push_back(model->GetPosition());
        return at;
    };
    // Midway: the first stop is dug, its pipe lies in the trench and the
    // machine drives on to the next.
    for (int i = 0; i < 3000 && (pipes().empty() || excavator->GetJobStage() != 2); ++i) Run(1);
    ASSERT_FALSE(pipes().empty()) << "the bucket never bit";
    ASSERT_EQ(excavator->GetJobStage(), 2);
    EXPECT_EQ(strip->GetTerrainTypeNameText(), "Excavated");
    const float base = excavator->GetBaseHeight();
    ASSERT_TRUE(game->DoSaveGame(true));
    const std::string saved = "data/Players/Ridgeway Builders/Machines.xml";
    ASSERT_TRUE(fs::exists(saved));
    const std::string atSave = Snapshot("first at the save");

    auto runOn = [this] {
        SeedRandom(11);
        Run(900);
    };
    runOn();
    const std::string afterRun = Snapshot("first after the run");
    auto check = [&] {
        auto* marker = Find<TerrainMarker>(stripId);
        auto* machine = Find<EntityVehicle_Excavator>(excavatorId);
        auto* rider = Find<Person>(operatorId);
        ASSERT_TRUE(marker && machine && rider);
        EXPECT_EQ(machine->GetJobStage(), 0) << "the dig never ended";
        EXPECT_EQ(rider->GetCurrentTask(), nullptr);
        EXPECT_EQ(rider->GetVehicle(), machine);
        ASSERT_NE(ditchGoal(), nullptr);
        EXPECT_FLOAT_EQ(ditchGoal()->GetCompletion(), 1.0f);
        // The trench runs the strip's length at the depth the dig took
        // from the ground at its start.
        for (const auto& at : {D3DXVECTOR2(302.0f, 208.0f), D3DXVECTOR2(310.0f, 206.0f), D3DXVECTOR2(316.0f, 210.0f)})
            EXPECT_NEAR(Height(at.x, at.y), base - 4.0f, 1e-3f) << at.x << "," << at.y;
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(Height(untouched[i][0], untouched[i][1]), before[i]) << untouched[i][0] << "," << untouched[i][1];
        const std::vector<D3DXVECTOR3> laid = pipes();
        EXPECT_GE(laid.size(), 3u);
        for (const D3DXVECTOR3& p : laid) {
            EXPECT_GE(p.x, 296.0f);
            EXPECT_LE(p.x, 320.0f);
            EXPECT_NEAR(p.z, 211.0f, 5.0f);
        }
    };
    check();
    EndGame();

    NewGame();
    ASSERT_TRUE(game->LoadGame("Data/Players/Ridgeway Builders/Machines.xml"));
    const std::string loaded = Snapshot("second at the load");
    EXPECT_EQ(Differences(atSave, loaded), "");
    runOn();
    const std::string loadedAfterRun = Snapshot("second after the run");
    check();
    // The dust and the bucket's spray are not saved: made afresh by the
    // load, they emit from the game's numbers in their own rhythm, and the
    // dirt piles' turns and sizes and the workers' next supervisor check are drawn
    // after them. Entering the world again, the machine lowers its arm
    // anew, which may hold the next stop by a frame: the operator's clocks
    // of work and idleness may differ by that frame.
    EXPECT_EQ(Differences(afterRun, loadedAfterRun, 1e-3,
                          {"FinanceData", "WasteItem", "Event", "Rotation", "modelScale", "timeOfLastSupervisorCheck",
                           "timeworkedthisday", "timeBored", "timeIdle", "timeWorking", "timeSinceLastBreak",
                           "timeWorkedSinceLastBreak"}),
              "");
}

// Saved at every step of a bucket cycle at a stop, each save loaded into a
// fresh game runs on to the job's end: the cycle goes on without the clip
// that drove it before the save, and the trench, the pipe and the piles
// come out as in the game that never stopped.
TEST_F(MachinesRoundTrip, AnExcavatorSavedInEachStepOfItsBucketCycleDigsOnToTheJobsEnd) {
    playerName = "Ridgeway Builders";
    int job = -1;
    for (int i = 0; i < ScenarioManager::GetInstance()->GetCount(); ++i)
        if (ScenarioManager::GetInstance()->GetScenario(i)->GetMap() == "resources/worlds/hollin_yard.xml") job = i;
    ASSERT_GE(job, 0);
    auto findStrip = [this] {
        TerrainMarker* strip = nullptr;
        for (zuEntity* entity : World()->GetEntities())
            if (auto* marker = dynamic_cast<TerrainMarker*>(entity))
                if (marker->GetTerrainType() == TERRAIN_TYPE_SMOOTH) strip = marker;
        return strip;
    };
    auto ditch = [this]() -> ScenarioGoal* {
        Scenario* scenario = World()->GetScenario();
        for (int g = 0; scenario && g < scenario->GetGoalCount(); ++g)
            if (scenario->GetGoal(g)->GetType() == "ditch") return scenario->GetGoal(g);
        return nullptr;
    };
    // What the dig leaves: the ground along the strip, the pipes and piles.
    struct Outcome {
        std::vector<float> ground;
        std::vector<D3DXVECTOR3> pipes;
        int piles = 0;
    };
    auto outcome = [this] {
        Outcome out;
        for (float x = 290.0f; x <= 326.0f; x += 2.0f)
            for (float z = 200.0f; z <= 220.0f; z += 2.0f) out.ground.push_back(Height(x, z));
        for (zuEntity* entity : World()->GetEntities())
            if (auto* model = dynamic_cast<zuEntityModel*>(entity)) {
                if (model->GetModelFileName() == EntityVehicle_Excavator::kPipeModel) out.pipes.push_back(model->GetPosition());
                if (model->GetName() == "InternalVehicleDirt") ++out.piles;
            }
        return out;
    };
    int excavatorId = -1, operatorId = -1;
    // Runs to the job's end; false when it never comes.
    auto toTheEnd = [&] {
        auto* machine = Find<EntityVehicle_Excavator>(excavatorId);
        auto* rider = Find<Person>(operatorId);
        if (!machine || !rider || !ditch()) return false;
        for (int i = 0; i < 4000 && (rider->GetCurrentTask() || machine->GetJobStage() != 0); ++i) Run(1);
        return !rider->GetCurrentTask() && machine->GetJobStage() == 0 && ditch()->GetCompletion() >= 1.0f;
    };

    SeedRandom(7);
    NewGame();
    ASSERT_TRUE(BeginJob(job, GAMETYPE_CAREER, menu));
    TerrainMarker* strip = findStrip();
    ASSERT_TRUE(strip && ditch());
    auto* excavator = Make<EntityVehicle_Excavator>("Vehicle_Excavator", 292.0f, 216.0f);
    auto* operatorMan = Make<Person>("Worker_EquipmentOperator", 290.0f, 218.0f);
    ASSERT_TRUE(excavator && operatorMan);
    excavatorId = excavator->GetEntityID();
    operatorId = operatorMan->GetEntityID();
    strip->ShowHandles(false);
    ASSERT_TRUE(operatorMan->SeatInVehicle(excavator));
    ASSERT_TRUE(operatorMan->WorkOnTerrainMarker(strip));

    // The steps of the cycle at the second stop, each saved once; between
    // the bite and the cycle's end, before and after the pile goes down.
    struct Step {
        const char* save;
        int subStage;
        bool dropped;
    };
    const Step steps[] = {
        {"Arm lowering", 0, true}, {"Digging", 1, true}, {"Bitten", 2, false},
        {"Dirt dropped", 2, true}, {"Arm rising", 3, true},
    };
    bool saved[std::size(steps)] = {};
    int stops = 0, lastActive = -1;
    for (int i = 0; i < 4000 && stops <= 2; ++i) {
        Run(1);
        if (excavator->GetJobStage() != 1) continue;
        if (excavator->ActiveNode != lastActive) ++stops, lastActive = excavator->ActiveNode;
        if (stops != 2) continue;
        for (size_t k = 0; k < std::size(steps); ++k)
            if (!saved[k] && excavator->SubStage == steps[k].subStage && excavator->IsDirtDropped() == steps[k].dropped) {
                saveName = steps[k].save;
                ASSERT_TRUE(game->DoSaveGame(true)) << steps[k].save;
                saved[k] = true;
            }
    }
    for (size_t k = 0; k < std::size(steps); ++k) EXPECT_TRUE(saved[k]) << "never saw " << steps[k].save;
    ASSERT_TRUE(toTheEnd()) << "the game that never stopped did not finish";
    const Outcome whole = outcome();
    ASSERT_GE(whole.pipes.size(), 3u);
    EndGame();

    for (const Step& step : steps) {
        SCOPED_TRACE(step.save);
        NewGame();
        ASSERT_TRUE(game->LoadGame(std::string("Data/Players/Ridgeway Builders/") + step.save + ".xml"));
        EXPECT_TRUE(toTheEnd()) << "stage " << Find<EntityVehicle_Excavator>(excavatorId)->GetJobStage() << ", sub-stage "
                                << Find<EntityVehicle_Excavator>(excavatorId)->SubStage;
        const Outcome back = outcome();
        ASSERT_EQ(back.ground.size(), whole.ground.size());
        for (size_t g = 0; g < back.ground.size(); ++g) EXPECT_NEAR(back.ground[g], whole.ground[g], 1e-3f) << g;
        EXPECT_EQ(back.piles, whole.piles);
        ASSERT_EQ(back.pipes.size(), whole.pipes.size());
        for (size_t p = 0; p < back.pipes.size(); ++p) {
            EXPECT_NEAR(back.pipes[p].x, whole.pipes[p].x, 1e-2f) << p;
            EXPECT_NEAR(back.pipes[p].z, whole.pipes[p].z, 1e-2f) << p;
        }
        EndGame();
    }
}

// The strip lies along the tower's side with the tower's ground right
// against it: a pass on that side would drive into the tower. Wherever the
// machine stands when the order is given (from the road where leased
// machines are delivered, or anywhere the player left it), it digs the
// strip and the ditch goal is met; a route lost on the way to the first
// stop is planned again rather than left waiting for stops it no longer has.
TEST_F(MachinesRoundTrip, AnExcavatorDigsThePipeStripFromWhereverItIsOrdered) {
    struct Start {
        const char* where;
        float x, z;
        bool loseTheRoute;
    };
    const Start starts[] = {
        {"at the vehicle spawn point, east of the tower", 324.0f, 196.0f, false},
        {"north-east of the strip", 330.0f, 215.0f, false},
        {"north of the strip's middle", 306.0f, 222.0f, false},
        {"west of the strip, its route lost at once", 292.0f, 216.0f, true},
    };
    playerName = "Ridgeway Builders";
    int job = -1;
    for (int i = 0; i < ScenarioManager::GetInstance()->GetCount(); ++i)
        if (ScenarioManager::GetInstance()->GetScenario(i)->GetMap() == "resources/worlds/hollin_yard.xml") job = i;
    ASSERT_GE(job, 0);
    for (const Start& start : starts) {
        SCOPED_TRACE(start.where);
        SeedRandom(7);
        NewGame();
        ASSERT_TRUE(BeginJob(job, GAMETYPE_CAREER, menu));
        TerrainMarker* strip = nullptr;
        ScenarioGoal* ditch = nullptr;
        for (zuEntity* entity : World()->GetEntities())
            if (auto* marker = dynamic_cast<TerrainMarker*>(entity))
                if (marker->GetTerrainType() == TERRAIN_TYPE_SMOOTH) strip = marker;
        Scenario* scenario = World()->GetScenario();
        for (int g = 0; scenario && g < scenario->GetGoalCount(); ++g)
            if (scenario->GetGoal(g)->GetType() == "ditch") ditch = scenario->GetGoal(g);
        ASSERT_TRUE(strip && ditch);
        auto* excavator = Make<EntityVehicle_Excavator>("Vehicle_Excavator", start.x, start.z);
        auto* operatorMan = Make<Person>("Worker_EquipmentOperator", start.x + 4.0f, start.z);
        ASSERT_TRUE(excavator && operatorMan);
        ASSERT_TRUE(operatorMan->SeatInVehicle(excavator));
        strip->ShowHandles(false);
        ASSERT_TRUE(operatorMan->WorkOnTerrainMarker(strip));
        Run(2);
        if (start.loseTheRoute) excavator->ClearPath();
        for (int i = 0; i < 3000 && ditch->GetCompletion() < 1.0f; ++i) Run(1);
        EXPECT_FLOAT_EQ(ditch->GetCompletion(), 1.0f) << "stage " << excavator->GetJobStage() << " at "
                                                      << excavator->GetPosition().x << ","
                                                      << excavator->GetPosition().z;
        Run(30);
        EXPECT_EQ(excavator->GetJobStage(), 0);
        EXPECT_EQ(operatorMan->GetCurrentTask(), nullptr) << "the operator still holds the order";
        EXPECT_EQ(strip->GetTerrainTypeNameText(), "Excavated");
        EndGame();
    }
}

}  // namespace
