// People on the sample site, on the null device: going to a position with
// the walk clip and idling on arrival, the free-spot fallback, travel to a
// work point in one or two legs, the idle step's strolls, and the clip kept
// while a structure is worked on.
#include "entities/ConstructionPhaser.h"
#include "entities/EntityStructure.h"
#include "entities/TaskManager.h"
#include "entities/GameTask.h"
#include "entities/IdleArea.h"
#include "framework/Random.h"
#include "models/AnimChannel.h"
#include "models/Model.h"
#include "people/Person.h"
#include "people/SubTask.h"
#include "terrain/TerrainMarker.h"
#include "tests/common/RecordingHud.h"
#include "tests/entities/SampleSiteWorld.h"
#include "vehicles/EntityVehicle.h"
#include "world/AStarPathManager.h"
#include "world/EntityPath.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <string>

namespace {

const char* const kFigure = "resources/models/people/worker/worker.xml";

// Whether the clip is what channel 0 is heading for (a clip fading out
// still plays, but is not asked for).
bool Wants(zuModel* model, const std::string& clip) {
    // Looks only at channel 0; a missing model or a clip that is not playing counts as not wanted.
    zuActiveAnim* anim = model ? model->GetChannel(0)->FindAnimation(clip) : nullptr;
    return anim && anim->fadeFinal > 0.0f;
}

class PeopleOnSite : public SampleSiteWorld {
protected:
    // A fatal failure in the base setup leaves the world unusable, so the entity setup is skipped.
    void SetUp() override {
        SampleSiteWorld::SetUp();
        if (HasFatalFailure()) return;
        world->InitializeEntities();
    }
    // A person with the figure standing at (x, z); the world owns it.
    Person* Place(float x, float z) {
        // std::to_string writes six decimals (268.0f becomes "268.000000"). snapToTerrain sets the
        // height from the ground, and the first name is preset so Initialize does not draw one.
        const std::string xml = "<Entity><name>Walker</name><qmfFilename>" + std::string(kFigure) +
                                "</qmfFilename><snapToTerrain>1</snapToTerrain><position><x>" + std::to_string(x) +
                                "</x><z>" + std::to_string(z) + "</z></position><firstName>Adam</firstName></Entity>";
        TiXmlDocument doc;
        doc.Parse(xml.c_str());
        auto* person = new Person();
        person->Load(doc.RootElement());
        // AddEntity hands the person to the world, and Initialize runs only once the person is in
        // it.
        EXPECT_TRUE(world->AddEntity(person, true, true));
        person->Initialize();
        return person;
    }
    // Measures in the ground plane only, so height does not count.
    static float Distance2D(const D3DXVECTOR3& p, float x, float z) { return std::hypot(p.x - x, p.z - z); }
};

TEST_F(PeopleOnSite, GoesToAPositionWithTheWalkClipAndIdlesOnArrival) {
    Person* person = Place(268.0f, 232.0f);
    EXPECT_EQ(world->GetPeople(), std::vector<Person*>{person});
    zuModel* model = person->GetModel();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->FindClip("walk"), nullptr);
    EXPECT_TRUE(Wants(model, "idle"));

    ASSERT_TRUE(person->GoToPosition(276.0f, 264.0f, false));
    int moving = 0;
    // Up to 2000 frames of 0.05 s (100 s). The loop stops once the path is gone, but not in the
    // first frames, before a path exists.
    for (int frame = 0; frame < 2000; ++frame) {
        world->Update(0.05f);
        const D3DXVECTOR3 p = person->GetPosition();
        // Snapping holds on every frame of the walk, not only at the end.
        EXPECT_NEAR(p.y, world->GetTerrain()->GetHeight(p.x, p.z), 1e-3f) << "frame " << frame;
        if (person->GetSpeed() > 0.0f) {
            ++moving;
            EXPECT_TRUE(Wants(model, "walk")) << "frame " << frame;
        }
        if (frame > 5 && !person->GetPath()) break;
    }
    // More than 50 moving frames means over 2.5 s of walking, all with the walk clip wanted.
    EXPECT_GT(moving, 50);
    EXPECT_EQ(person->GetPath(), nullptr);
    EXPECT_LT(Distance2D(person->GetPosition(), 276.0f, 264.0f), 3.0f);
    EXPECT_EQ(person->GetCurrentTask(), nullptr);
    EXPECT_TRUE(Wants(model, "idle"));
    ASSERT_FALSE(person->GetHistory().empty());
    // The last history line is the name of the finished go-to task.
    EXPECT_NE(person->GetHistory().back().find("Moving to another location!"), std::string::npos);
}

TEST_F(PeopleOnSite, AnOccupiedGoalSendsThePersonToTheNearestFreeSpot) {
    Person* person = Place(268.0f, 232.0f);
    zuAStarPathManager* paths = world->GetPathManager();
    // Blocks a 4 by 4 square around the goal on the highest layer, so that the goal itself is not
    // free.
    const unsigned top = paths->GetLayerCount() - 1;
    ASSERT_TRUE(paths->SetAreaLayer(top, D3DXVECTOR3(270.0f, 0.0f, 250.0f), D3DXVECTOR3(274.0f, 0.0f, 254.0f),
                                    PATH_VALUE_BLOCKED));
    ASSERT_FALSE(person->IsPositionFree(272.0f, 252.0f, nullptr));
    ASSERT_TRUE(person->GoToPosition(272.0f, 252.0f, false));
    auto* task = dynamic_cast<GoToPositionTask*>(person->GetCurrentTask());
    ASSERT_NE(task, nullptr);
    // The task stores the goal in posX and posY, with posY holding the z coordinate. It must
    // differ from the blocked goal, be free, and lie within 8 units of it.
    EXPECT_FALSE(task->posX == 272.0f && task->posY == 252.0f);
    EXPECT_TRUE(person->IsPositionFree(task->posX, task->posY, nullptr));
    EXPECT_LT(std::hypot(task->posX - 272.0f, task->posY - 252.0f), 8.0f);
}

TEST_F(PeopleOnSite, TravelToAStructureGoesToThePathGoalOrTheRepairBone) {
    Person* person = Place(268.0f, 232.0f);
    auto* task = new RepairStructureTask();
    task->SetPathGoal(276.0f, 244.0f);
    task->AddSubTask(new SubTask(SUBTASK_TRAVELTOWORK));
    ASSERT_TRUE(person->AssignTask(task, false));
    // One update runs the travel step, which builds the path and sets the first-leg flag.
    person->Update(0.05f);
    ASSERT_NE(person->GetPath(), nullptr);
    EXPECT_TRUE(person->GetTravelToSubPointFirst());
    const D3DXVECTOR3 goal = person->GetPath()->GetGoal();
    // The path's goal is expected within 2 units of the set path goal, not exactly on it.
    EXPECT_NEAR(goal.x, 276.0f, 2.0f);
    EXPECT_NEAR(goal.z, 244.0f, 2.0f);
    for (int frame = 0; frame < 2000 && person->GetCurrentTask(); ++frame) world->Update(0.05f);
    EXPECT_EQ(person->GetCurrentTask(), nullptr);
    EXPECT_LT(Distance2D(person->GetPosition(), 276.0f, 244.0f), 3.0f);
    // The flag is cleared again by the time the task has ended on arrival.
    EXPECT_FALSE(person->GetTravelToSubPointFirst());
}

TEST_F(PeopleOnSite, WorkGrowsWhileWalkingOnlyWhenFetchingOrReturning) {
    // The structure lives on the stack, outside the world; four phases, and the build time is set
    // so that its progress shows within the 5 s of updates below.
    EntityStructure shed;
    EntityStructure* structure = &shed;
    shed.SetPhaseCount(4);
    shed.SetTimeToBuild(2.0f);
    shed.SetUnderConstruction(true);
    for (int subState : {0, 1, 2}) {
        Person* person = Place(268.0f, 232.0f);
        // Resets the progress to phase 0 at the start of each round, so every round starts from
        // the same point.
        structure->SetPhase(0, 0.0f, true);
        int phase = 0;
        float before = 0.0f;
        structure->GetPhase(&phase, &before);
        auto* task = new RepairStructureTask();
        task->SetStructure(structure);
        task->subState = subState;
        task->AddSubTask(new SubTask(SUBTASK_TRAVELTOWORK));
        // The goal is far enough away that 10 updates of 0.5 s do not arrive, so all the time is
        // spent walking.
        task->SetPathGoal(300.0f, 300.0f);
        ASSERT_TRUE(person->AssignTask(task, false));
        person->SetConstructionRate(1.0f);
        for (int i = 0; i < 10; ++i) person->Update(0.5f);
        float after = 0.0f;
        structure->GetPhase(&phase, &after);
        // Sub-state 0 must not advance the phase, while sub-states 1 and 2 must.
        if (subState == 0) EXPECT_FLOAT_EQ(after, before) << subState;
        else EXPECT_GT(after, before) << subState;
        // Removes the person so the next round's person is the only one working the structure.
        world->DeleteEntity(person, false);
    }
}

TEST_F(PeopleOnSite, ATwoLegRouteGoesToTheExitPointThenTheFinalPoint) {
    Person* person = Place(268.0f, 232.0f);
    auto* task = new goIdleTask();  // a walk to a break spot
    task->AddSubTask(new SubTask(SUBTASK_TRAVELTOWORK));
    const D3DXVECTOR3 here = person->GetPosition();
    // The goal is the current position, so the first leg counts as reached at once.
    task->SetPathGoal(here.x, here.z);  // the sub-point is reached
    person->SetTravelToSubPointFirst(true);
    person->SetFinalPoint(D3DXVECTOR2(276.0f, 250.0f));
    ASSERT_TRUE(person->AssignTask(task, false));
    person->Update(0.05f);
    EXPECT_FALSE(person->GetTravelToSubPointFirst());
    // After one update, the task's path goal has become the final point and the first-leg flag is
    // cleared.
    EXPECT_EQ(task->GetPathGoal(), D3DXVECTOR2(276.0f, 250.0f));
    ASSERT_NE(person->GetPath(), nullptr);
    EXPECT_EQ(person->GetCurrentTask(), task);
    // The step is done once the last leg is under way; the walk goes on.
    for (int frame = 0; frame < 2000 && (person->GetCurrentTask() || person->GetPath()); ++frame)
        world->Update(0.05f);
    EXPECT_EQ(person->GetCurrentTask(), nullptr);
    EXPECT_LT(Distance2D(person->GetPosition(), 276.0f, 250.0f), 3.0f);
}

TEST_F(PeopleOnSite, AnIdlePersonPlaysItsIdleClipThenStrollsToTheIdleArea) {
    if (world->GetIdleAreas().empty()) GTEST_SKIP() << "the sample site has no idle area";
    SeedRandom(7);
    Person* person = Place(268.0f, 232.0f);
    auto* task = new goIdleTask();
    task->SetInterruptible(true);
    task->AddSubTask(new SubTask(SUBTASK_IDLE));
    ASSERT_TRUE(person->AssignTask(task, false));
    // Starts the walk clip first, so the check below shows that the idle step itself switched to
    // idle.
    person->GetModel()->PlayAnimation("walk", true, 0.0f, 1.0f, 0);
    person->Update(0.01f);
    EXPECT_TRUE(Wants(person->GetModel(), "idle"));
    EXPECT_TRUE(person->GetHistory().back().find("Time for a break.") != std::string::npos);
    int strolls = 0;
    IdleArea* area = world->FindNearestIdleArea(person->GetPosition(), true, nullptr);
    ASSERT_NE(area, nullptr);
    const D3DXVECTOR3 feature = area->GetFeaturePosition();
    for (int frame = 0; frame < 1000; ++frame) {
        const bool had = person->GetPath() != nullptr;
        person->Update(0.001f);  // too short to arrive: every new path is a new stroll
        if (!had && person->GetPath()) {
            ++strolls;
            const D3DXVECTOR3 goal = person->GetPath()->GetGoal();
            // Each stroll goal lies within 5.5 units of the idle area's feature on each axis.
            EXPECT_LE(std::fabs(goal.x - feature.x), 5.5f);
            EXPECT_LE(std::fabs(goal.z - feature.z), 5.5f);
            // Dropping the path makes the next path that appears count as a new stroll.
            person->ClearPath();
        }
    }
    // 1000 updates of 0.001 s total 1 s; between 1 and 15 strolls are expected in that time.
    EXPECT_GE(strolls, 1);
    EXPECT_LE(strolls, 15);
    // The idle step never ends the task on its own.
    EXPECT_EQ(person->GetCurrentTask(), task);
}

TEST_F(PeopleOnSite, StoppingDuringStructureWorkKeepsTheWorkClip) {
    Person* person = Place(268.0f, 232.0f);
    zuModel* model = person->GetModel();
    person->SetSpeed(1.0f);
    // With no task, any speed wants walk and zero speed wants idle.
    EXPECT_TRUE(Wants(model, "walk"));
    person->SetSpeed(0.0f);
    EXPECT_TRUE(Wants(model, "idle"));
    EXPECT_FALSE(Wants(model, "walk"));

    auto* task = new RepairStructureTask();
    ASSERT_TRUE(person->AssignTask(task, false));
    model->PlayAnimation("walk", true, 0.0f, 1.0f, 0);
    person->SetSpeed(1.0f);
    person->SetSpeed(0.0f);
    // With a structure task current, stopping leaves the walk clip wanted and does not ask for
    // idle.
    EXPECT_TRUE(Wants(model, "walk"));
    EXPECT_FALSE(Wants(model, "idle"));
}

TEST_F(PeopleOnSite, AFinishedRacetrackPieceLeadsOnToTheNearestPieceStillBuilt) {
    // Builds a box-shaped structure at (x, 0, 232) facing the default way, optionally a racetrack
    // piece, with its own phaser in the world; only pieces marked building start construction.
    auto piece = [this](float x, bool building, bool racetrack) {
        auto* structure = new EntityStructure();
        if (racetrack) structure->AddKind(Person::KIND_RACETRACK);
        structure->LoadModel("models/box/box.qmf");
        const D3DXVECTOR3 at(x, 0.0f, 232.0f);
        const D3DXQUATERNION facing(0, 0, 0, 1);
        structure->SetPositionRotation(&at, &facing);
        world->AddEntity(structure, true, true);
        auto* phaser = new ConstructionPhaser(structure, {});
        world->AddEntity(phaser, true, true);
        if (building) phaser->StartConstruction(true);
        return structure;
    };
    Person* person = Place(268.0f, 232.0f);
    EntityStructure* finished = piece(268.0f, false, true);
    piece(300.0f, true, true);                             // farther
    piece(270.0f, false, true);                            // not being built
    piece(266.0f, true, false);                            // no racetrack
    // 280 is 12 from 268, the same distance as 256, but it is added first and wins the tie. 300 is
    // 32 away; 270 is not being built; 266 is not a racetrack.
    EntityStructure* nearest = piece(280.0f, true, true);  // 12 away, listed first
    piece(256.0f, true, true);                             // as near, listed later

    ASSERT_TRUE(person->RepairStructure(finished, true));
    person->EndCurrentTask();
    auto* next = dynamic_cast<RepairStructureTask*>(person->GetCurrentTask());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetStructure(), nearest);
    EXPECT_NE(person->GetHistory().back().find("Job Done!"), std::string::npos);
    const std::vector<GameTask*>& tasks = TaskManager::GetInstance()->GetTasks();
    // The follow-up is the only task left registered; the finished task is gone.
    EXPECT_EQ(tasks, std::vector<GameTask*>{next});

    // Leaving the site, the person takes no follow-up along.
    person->ClearTasks();
    EXPECT_EQ(person->GetCurrentTask(), nullptr);
    // Clearing the tasks also unregisters the follow-up.
    EXPECT_TRUE(TaskManager::GetInstance()->GetTasks().empty());

    // After an ordinary structure nothing follows and the idle clip plays.
    EntityStructure* shed = piece(262.0f, false, false);
    ASSERT_TRUE(person->RepairStructure(shed, true));
    person->EndCurrentTask();
    EXPECT_EQ(person->GetCurrentTask(), nullptr);
    EXPECT_TRUE(Wants(person->GetModel(), "idle"));
}

TEST_F(PeopleOnSite, TheHudHearsOfThePersonItsForestHintAndTheWrongMachine) {
    RecordingHud hud;
    PlantedHud planted(&hud);
    Person* person = Place(268.0f, 232.0f);
    // Placing the person adds exactly one radar icon, for that person.
    ASSERT_EQ(hud.radarIcons.size(), 1u);
    EXPECT_EQ(hud.radarIcons[0].image, "UI/qor_hud/radar_person.bmp");
    EXPECT_EQ(hud.radarIcons[0].entity, person);

    // On foot: a forest marker is a tree-clearing order, with its hint.
    TerrainMarker forest, rough, graded;
    forest.SetTerrainType("Forest");
    rough.SetTerrainType("Rough");
    graded.SetTerrainType("Graded");
    // The name "Forest" maps to type 4, which MachineTasksForTerrain answers with the deforest
    // task.
    ASSERT_EQ(forest.GetTerrainType(), 4);
    // Returns false, yet it starts the tree-clearing task, marks the marker in use and shows the
    // hint once.
    EXPECT_FALSE(person->WorkOnTerrainMarker(&forest));
    EXPECT_EQ(hud.hints, std::vector<std::string>{"gameplay/Land Clearing"});
    EXPECT_EQ(hud.modes, std::vector<int>{0});
    EXPECT_EQ(hud.doTaskButton, std::vector<bool>{false});
    EXPECT_TRUE(forest.IsInUse());
    ASSERT_NE(person->GetCurrentTask(), nullptr);
    EXPECT_EQ(person->GetCurrentTask()->GetName(), "Clear Trees");
    GameTask* clearing = person->GetCurrentTask();
    // On foot, rough ground gives no task, hint or message, and the current task stays.
    EXPECT_FALSE(person->WorkOnTerrainMarker(&rough));  // silently refused on foot
    EXPECT_EQ(hud.hints.size(), 1u);
    EXPECT_EQ(person->GetCurrentTask(), clearing);
    EXPECT_TRUE(hud.messages.empty());

    // Riding a machine that can do none of it: each marker it cannot work
    // is refused with the reason; blocked ground is no one's job, and says
    // nothing.
    EntityVehicle machine;
    // A default vehicle, which none of the markers below can be worked with.
    person->SetVehicle(&machine);
    const std::string wrong = "I can't do that. This isn't the right machine for the job.";
    EXPECT_FALSE(person->WorkOnTerrainMarker(&graded));
    EXPECT_EQ(hud.messages, std::vector<std::string>{wrong});
    EXPECT_FALSE(person->WorkOnTerrainMarker(&rough));
    EXPECT_EQ(hud.messages, (std::vector<std::string>{wrong, wrong}));
    TerrainMarker blocked;
    blocked.SetTerrainType("Blocked");
    EXPECT_FALSE(person->WorkOnTerrainMarker(&blocked));
    EXPECT_EQ(hud.messages.size(), 2u);
    person->SetVehicle(nullptr);
    person->ClearTasks();

    // Deleting the person from the world removes its radar icon.
    world->DeleteEntity(person, false);
    EXPECT_TRUE(hud.radarIcons.empty());
}

}  // namespace
