// Workers at a structure: the look of each work state, the work point (a
// pallet or a repair bone), building phase by phase under the mood's speed,
// tearing down with dust, wasting material with resupply and its career
// limit, the looping work sound, and breaks at the idle area.
#include "entities/EntityStructure.h"
#include "entities/GameTask.h"
#include "entities/IdleArea.h"
#include "entities/ResourceContainer.h"
#include "entities/TaskManager.h"
#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "framework/Random.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundWizard.h"
#include "game/Game.h"
#include "game/Scenario.h"
#include "models/AnimChannel.h"
#include "models/Model.h"
#include "people/SubTask.h"
#include "people/Worker.h"
#include "tests/common/RecordingHud.h"
#include "tests/entities/SampleSiteWorld.h"
#include "world/EntityPath.h"
#include "world/environment/ParticleEmitterMgr.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// The figure model and the tool shed every WorkOnSite test builds on.
const char* const kFigure = "resources/models/people/worker/worker.xml";
const char* const kShed = "resources/buildings/toolshed/toolshed.xml";

// Collects the prop names in table order, so a look compares with a row's plain string list, order
// included.
std::vector<std::string> PropNames(const WorkLook& look) {
    std::vector<std::string> names;
    for (const WorkProp& prop : look.props) names.push_back(prop.name);
    return names;
}

// Copies the emitter names into strings so they compare with a row's list, whatever container the
// look keeps them in.
std::vector<std::string> EmitterNames(const WorkLook& look) {
    return std::vector<std::string>(look.emitters.begin(), look.emitters.end());
}

// Each row pins one work look: props, animation clip, emitters, sound and whether the sound loops.
// Sub-state 0 is the work itself and sub-state 2 the walk with material. The racetrack flag
// changes only the hammering walk row.
TEST(WorkLookTable, PropsClipEmittersAndSoundPerStateAndSubState) {
    struct Row {
        int state, subState;
        bool racetrack;
        std::vector<std::string> props;
        std::string clip;
        std::vector<std::string> emitters;
        std::string sound;
        bool looping;
    };
    const Row rows[] = {
        {RUNWIRE, 0, false, {"Hammer"}, "hammering", {}, "resources/sounds/electrical.wav", false},
        {HAMMERING, 0, false, {"Hammer"}, "hammering", {}, "resources/sounds/rivet.wav", false},
        {WELDING, 0, false, {"welderHandle"}, "welding1", {"Welder_Flame_Emitter", "Welder_Spark_Emitter"},
         "resources/sounds/welding.wav", true},
        {BRICKLAYING, 0, false, {"pileBricks", "Trowel"}, "layingbricks", {}, "resources/sounds/drillRev.wav", false},
        {BLOCKLAYING, 0, false, {"pileBlocks", "Trowel"}, "layingblocks", {}, "resources/sounds/drillRev.wav", false},
        {PAINTING, 0, false, {"paintMask", "paintGun"}, "painting1", {"Paint_Emitter"},
         "resources/sounds/sprayPaint.wav", true},
        {DRYWALL, 0, false, {"Hammer"}, "hammering", {}, "", false},
        {DIGGING, 0, false, {"Shovel"}, "digging", {}, "", false},
        {RUNWIRE, 2, false, {"Cable"}, "walkcable", {}, "", false},
        {HAMMERING, 2, false, {"2x4"}, "walk2x4", {}, "", false},
        {HAMMERING, 2, true, {}, "", {}, "", false},  // a racetrack: no board, the idle clip stays
        {WELDING, 2, false, {}, "walk", {}, "", false},
        {BRICKLAYING, 2, false, {}, "walk", {}, "", false},
        {DRYWALL, 2, false, {"drywall"}, "walkdwall", {}, "", false},
        {DIGGING, 2, false, {}, "walk", {}, "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.state) + "/" + std::to_string(row.subState));
        // The third argument is the racetrack flag. Every row expects a look, so a null fails the
        // row here instead of crashing the checks below.
        const WorkLook* look = Worker::GetWorkLook(row.state, row.subState, row.racetrack);
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(PropNames(*look), row.props);
        EXPECT_EQ(look->clip, row.clip);
        EXPECT_EQ(EmitterNames(*look), row.emitters);
        // A look with no sound holds a null pointer. It is compared as an empty string, which
        // matches the rows whose sound is "".
        EXPECT_EQ(look->sound ? std::string(look->sound) : std::string(), row.sound);
        EXPECT_EQ(look->looping, row.looping);
    }
    // The piles are set down, the tools held.
    EXPECT_EQ(Worker::GetWorkLook(BRICKLAYING, 0, false)->props[0].bone, nullptr);
    // Bone names are C strings, so they are compared by content. A null bone, as for the brick
    // pile, marks a prop set down rather than held.
    EXPECT_STREQ(Worker::GetWorkLook(BRICKLAYING, 0, false)->props[1].bone, "Bip01 L Hand");
    EXPECT_STREQ(Worker::GetWorkLook(PAINTING, 0, false)->props[0].bone, "Bip01 Head");
    // Digging makes an emitter manager without emitters.
    EXPECT_TRUE(Worker::GetWorkLook(DIGGING, 0, false)->emitterManager);
    // Sub-state 1 and states past the table only strip the worker.
    for (int state = 0; state < 8; ++state) EXPECT_EQ(Worker::GetWorkLook(state, 1, false), nullptr);
    // State 8 is one past the table and -1 is before it. Both give null, even with sub-states that
    // in-range states look up.
    EXPECT_EQ(Worker::GetWorkLook(8, 0, false), nullptr);
    EXPECT_EQ(Worker::GetWorkLook(-1, 2, false), nullptr);

    const std::pair<int, const char*> materials[] = {{RUNWIRE, "wire"},     {HAMMERING, "wood"}, {WELDING, ""},
                                                     {BRICKLAYING, "bricks"}, {BLOCKLAYING, "blocks"},
                                                     {PAINTING, ""},        {DRYWALL, "drywall"}, {DIGGING, ""},
                                                     {8, ""}};
    // Only states that carry material name one. Welding, painting, digging and the out-of-range 8
    // give an empty name.
    for (const auto& [state, material] : materials) EXPECT_EQ(Person::GetMaterialForState(state), material) << state;
}

// The sample site with init data, a planted HUD and a tool shed on the pad.
class WorkOnSite : public SampleSiteWorld {
protected:
    void SetUp() override {
        SampleSiteWorld::SetUp();
        if (HasFatalFailure()) return;
        // The game's worker registry is swapped for an empty one, so each test sees only the
        // workers it makes. TearDown swaps it back.
        std::swap(m_SavedWorkers, Game::GetInstance()->GetWorkers());
        m_SavedSpeed = Game::GetInstance()->GetGameSpeed();
        // At game speed 1, the seconds passed to each work step are the seconds the expected
        // completions below are worked from.
        Game::GetInstance()->SetGameSpeed(1);
        // The init folder must be loaded before entities are initialised and before
        // CreateFromInitData can find the crew definition.
        ASSERT_TRUE(zuInitMgr::GetInstance()->LoadFolder("InitData"));
        world->InitializeEntities();
        shed = new EntityStructure();
        shed->LoadModel(kShed);
        ASSERT_NE(shed->GetModel(), nullptr);
        // The shed stands on the terrain at (230, 230). Workers are placed about ten units away,
        // at (240, 240).
        const D3DXVECTOR3 pad(230, world->GetTerrain()->GetHeight(230, 230, nullptr), 230);
        shed->SetPosition(&pad);
        ASSERT_TRUE(world->AddEntity(shed, true, true, false));
        // With three phases and a build time of 3.0, one phase takes 60 s of full-speed work in
        // the tests below.
        shed->SetPhaseCount(3);
        shed->SetTimeToBuild(3.0f);
    }
    void TearDown() override {
        // Undoes SetUp in reverse order. Speed is restored first. The world is destroyed while the
        // test's registry is still installed. Then the game's registry returns and the init data
        // is cleared.
        Game::GetInstance()->SetGameSpeed(m_SavedSpeed);
        world.reset();
        std::swap(m_SavedWorkers, Game::GetInstance()->GetWorkers());
        zuInitMgr::GetInstance()->Clear();
        SampleSiteWorld::TearDown();
    }
    Worker* Place(float x, float z) {
        // Builds a worker at (x, z) from an inline definition, snapped to the terrain, with
        // construction rate 1.0, the base the build numbers below start from. It is loaded, added
        // to the world, then initialised, in that order.
        const std::string xml = "<Entity><name>Worker</name><qmfFilename>" + std::string(kFigure) +
                                "</qmfFilename><snapToTerrain>1</snapToTerrain><position><x>" + std::to_string(x) +
                                "</x><z>" + std::to_string(z) + "</z></position><firstName>Bo</firstName>"
                                "<constructionRate>1.0</constructionRate></Entity>";
        TiXmlDocument doc;
        doc.Parse(xml.c_str());
        auto* worker = new Worker();
        worker->Load(doc.RootElement());
        EXPECT_TRUE(world->AddEntity(worker, true, true));
        worker->Initialize();
        return worker;
    }
    // A task on the shed whose steps are the one work step (the worker stays
    // where he is).
    RepairStructureTask* WorkTask(Worker* worker, int step) {
        // The shed is both the task's structure and an involved entity. The one subtask is made
        // current before assignment, so no route step runs first.
        auto* task = new RepairStructureTask();
        task->SetStructure(shed);
        task->AddInvolvedEntity(shed);
        task->SetInterruptible(true);
        task->AddSubTask(new SubTask(step));
        task->SetSubTask(0);
        EXPECT_TRUE(worker->AssignTask(task, false));
        return task;
    }
    // Reads the shed's phase and completion. The -1 values show any output GetPhase left
    // unwritten.
    std::pair<int, float> Phase() const {
        int phase = -1;
        float completion = -1.0f;
        shed->GetPhase(&phase, &completion);
        return {phase, completion};
    }

    EntityStructure* shed = nullptr;

private:
    std::vector<Worker*> m_SavedWorkers;
    int m_SavedSpeed = 1;
};

TEST_F(WorkOnSite, TheCrewsInitDataMakesAWorkerWithItsHireDefinition) {
    // The values checked come from the crew's init definition. The crew check works because SetUp
    // emptied the registry, so any entry found is this worker.
    auto* worker = dynamic_cast<Worker*>(zuEntity::CreateFromInitData("Worker_Crew", world.get()));
    ASSERT_NE(worker, nullptr);
    EXPECT_FLOAT_EQ(worker->GetTimeToSpawn(), 5.0f);
    EXPECT_FLOAT_EQ(worker->GetCostPerDay(), 100.0f);
    EXPECT_EQ(worker->GetSkillLevel(), 1);
    EXPECT_FLOAT_EQ(worker->GetIdleThreshold(), 90.0f);
    EXPECT_FLOAT_EQ(worker->GetConstructionRate(), 0.5f);
    // He joined the world and the game's crew.
    const std::vector<Worker*>& crew = Game::GetInstance()->GetWorkers();
    EXPECT_NE(std::find(crew.begin(), crew.end(), worker), crew.end());
}

TEST_F(WorkOnSite, BuildingRunsOnePhaseADayAtTheMoodsSpeedAndTheLastPhaseFinishes) {
    struct Case {
        float morale, expected;  // completion after 30 s of work
    };
    // Morale 1.0 builds at full speed, 0.15 at half and 0.05 at a quarter. Sixty frames of 0.5 s
    // make 30 s, half of a 60 s phase at full speed, giving 0.5, 0.25 and 0.125.
    for (const Case& c : {Case{1.0f, 0.5f}, Case{0.15f, 0.25f}, Case{0.05f, 0.125f}}) {
        SCOPED_TRACE(c.morale);
        // Each case restarts phase 0 on a shed under construction, with a fresh worker that is
        // deleted at the end of the case.
        shed->SetUnderConstruction(true);
        shed->SetPhase(0, 0.0f, true);
        Worker* worker = Place(240.0f, 240.0f);
        RepairStructureTask* task = WorkTask(worker, SUBTASK_REPAIRINGSTRUCTURE);
        worker->SetMorale(c.morale);
        for (int frame = 0; frame < 60; ++frame) {
            EXPECT_FALSE(worker->DoSubTask_RepairingStructure(task, 0.5f));
            // Records the step just run as the last one before the next frame.
            worker->SetLastSubTask(SUBTASK_REPAIRINGSTRUCTURE);
        }
        EXPECT_EQ(Phase().first, 0);
        EXPECT_NEAR(Phase().second, c.expected, 1e-4f);
        // While a phase is still running, the task stays in the working sub-state.
        EXPECT_EQ(task->subState, WORK_SUBSTATE_WORKING);
        world->DeleteEntity(worker, false);
    }
    // At full speed a phase takes 60 s; then the next one starts with a new
    // work state and the worker's history tells of the start.
    Worker* worker = Place(240.0f, 240.0f);
    shed->SetPhase(0, 0.0f, true);
    RepairStructureTask* task = WorkTask(worker, SUBTASK_REPAIRINGSTRUCTURE);
    // Thirty seconds at full speed gives 0 + 30/60 = 0.5 of phase 0. The next 30 s complete the
    // phase, and phase 1 starts at 0.
    EXPECT_FALSE(worker->DoSubTask_RepairingStructure(task, 30.0f));
    worker->SetLastSubTask(SUBTASK_REPAIRINGSTRUCTURE);
    EXPECT_EQ(Phase(), std::make_pair(0, 0.5f));
    EXPECT_FALSE(worker->DoSubTask_RepairingStructure(task, 30.0f));
    EXPECT_EQ(Phase().first, 1);
    EXPECT_FLOAT_EQ(Phase().second, 0.0f);
    // The history's newest entry is at its front.
    EXPECT_NE(worker->GetHistory().front().find("Starting to work on"), std::string::npos);

    // Exactly 1.0 in the last phase: phase = phases - 1, completion 1.0, done,
    // and the pallets are cleared away.
    shed->SetPhase(2, 0.5f, true);
    // CreateResourceContainers puts pallets at the shed, so the test can see them removed when the
    // last phase ends.
    shed->CreateResourceContainers(0);
    EXPECT_FALSE(shed->GetResourceContainers().empty());
    // From 0.5 of the last phase, 30 s adds exactly 0.5. The step returns true, and the shed stays
    // at phase 2 with completion 1.0 instead of moving to a phase 3.
    EXPECT_TRUE(worker->DoSubTask_RepairingStructure(task, 30.0f));
    EXPECT_EQ(Phase(), std::make_pair(2, 1.0f));
    EXPECT_TRUE(shed->GetResourceContainers().empty());
}

TEST_F(WorkOnSite, TearingDownAtAQuarterOrAnEighthWhenUnhappyWithDustOnEveryDustBone) {
    struct Case {
        float morale, rateFactor;
    };
    // Teardown runs at the build rate times the phase count. Twenty frames of 0.5 s make 10 s. At
    // morale 1.0 that removes 10/60 × 0.5 × 3 = 0.25, leaving 0.75; the lower moods leave 0.875
    // and 0.9375.
    for (const Case& c : {Case{1.0f, 0.5f}, Case{0.15f, 0.25f}, Case{0.05f, 0.125f}}) {
        SCOPED_TRACE(c.morale);
        shed->SetUnderConstruction(false);
        shed->SetUnderDestruction(true);
        shed->SetPhase(2, 1.0f, true);
        // Clearing the shed's emitter manager lets the check below see the one the teardown
        // creates.
        shed->SetEmitterManager(nullptr);
        Worker* worker = Place(240.0f, 240.0f);
        RepairStructureTask* task = WorkTask(worker, SUBTASK_DEMOLISHINGSTRUCTURE);
        worker->SetMorale(c.morale);
        for (int frame = 0; frame < 20; ++frame) {
            EXPECT_FALSE(worker->DoSubTask_DemolishingStructure(task, 0.5f));
            worker->SetLastSubTask(SUBTASK_DEMOLISHINGSTRUCTURE);
        }
        // 10 s of 3 phases at the rate.
        EXPECT_NEAR(Phase().second, 1.0f - 10.0f / 60.0f * c.rateFactor * 3.0f, 1e-4f);
        ASSERT_NE(shed->GetEmitterManager(), nullptr);
        EXPECT_EQ(shed->GetEmitterManager()->GetEmitters().size(), 3u);  // dust0 to dust2
        // The teardown look may be welding or hammering; the test accepts either.
        EXPECT_TRUE(task->state == WELDING || task->state == HAMMERING);
        world->DeleteEntity(worker, false);
    }
    // To the end: the shed goes, and so does every other worker's aim at it.
    RecordingHud hud;
    // The planted HUD counts the radar refresh that removing the shed causes.
    PlantedHud planted(&hud);
    Worker* worker = Place(240.0f, 240.0f);
    Worker* helper = Place(244.0f, 240.0f);
    RepairStructureTask* task = WorkTask(worker, SUBTASK_DEMOLISHINGSTRUCTURE);
    // The helper's waiting task aims at the same shed. This shows that removing the shed clears
    // other tasks' aim as well.
    RepairStructureTask* theirs = WorkTask(helper, SUBTASK_WAIT);
    // With 0.01 left, one second at 0.5 × 3 / 60 = 0.025 per second removes the rest, so this step
    // finishes the teardown.
    shed->SetPhase(2, 0.01f, true);
    worker->SetLastSubTask(SUBTASK_DEMOLISHINGSTRUCTURE);
    EXPECT_TRUE(worker->DoSubTask_DemolishingStructure(task, 1.0f));
    EXPECT_EQ(task->GetStructure(), nullptr);
    EXPECT_EQ(theirs->GetStructure(), nullptr);
    EXPECT_EQ(hud.radarRefreshes, 1);
    // The shed leaves the entity list only after a world update.
    world->Update(0.05f);
    for (zuEntity* entity : world->GetEntities()) EXPECT_NE(entity, static_cast<zuEntity*>(shed));
    // Ending the task finds no structure and is done.
    worker->EndCurrentTask();
    EXPECT_EQ(worker->GetCurrentTask(), nullptr);
}

TEST_F(WorkOnSite, TheWorkPointIsAPalletOfTheMaterialOrAnAcceptedRepairBone) {
    Worker* worker = Place(240.0f, 240.0f);
    RepairStructureTask* task = WorkTask(worker, SUBTASK_WAIT);
    shed->SetUnderConstruction(true);
    std::vector<D3DXVECTOR3> bones;
    for (int i = 0; i < 4; ++i) {
        const int index = shed->GetBoneIndex("repair" + std::to_string(i));
        ASSERT_GE(index, 0) << i;
        bones.push_back(shed->GetBonePosition(index));
    }
    // Only x and z are compared, within 1e-3, so a point at a different height from the bone still
    // counts.
    auto isBone = [&](const D3DXVECTOR3& p) {
        for (const D3DXVECTOR3& b : bones)
            if (std::fabs(b.x - p.x) < 1e-3f && std::fabs(b.z - p.z) < 1e-3f) return true;
        return false;
    };

    // Welding fetches nothing: a repair bone.
    task->state = WELDING;
    task->subState = WORK_SUBSTATE_FETCHING;
    D3DXVECTOR3 point = worker->GetPosition();
    // In these cases a return of 2 comes with a work point written to point. repairPoint holds the
    // chosen bone index, or -1 when the point is a pallet.
    EXPECT_EQ(worker->PlanStructureRoute(task, 0.05f, point), 2);
    EXPECT_GE(task->repairPoint, 0);
    EXPECT_TRUE(isBone(point));

    // Hammering fetches wood: the nearer pallet is empty, the other is taken.
    auto pallet = [&](float x, float amount) {
        TiXmlElement element("Entity");
        zuFileIO::AddTextElement(&element, "name", "wood");
        zuFileIO::WriteFloatElement(&element, "amount", amount);
        auto* container = new ResourceContainer();
        container->Load(&element);
        container->LoadModel("models/box/box.qmf");
        const D3DXVECTOR3 at(x, 0.0f, 240.0f);
        container->SetPosition(&at);
        shed->GetResourceContainers().push_back(container);
        return container;
    };
    // The empty pallet at x 241 is nearer the worker at 240 than the stocked one at 250. Choosing
    // 250 shows that empty pallets are passed over.
    pallet(241.0f, 0.0f);
    ResourceContainer* stocked = pallet(250.0f, 1.0f);
    task->state = HAMMERING;
    point = worker->GetPosition();
    EXPECT_EQ(worker->PlanStructureRoute(task, 0.05f, point), 2);
    EXPECT_EQ(task->repairPoint, -1);
    EXPECT_FLOAT_EQ(point.x, stocked->GetPosition().x);
    // These pallets never joined the world, so the test deletes them and empties the list before
    // the bone checks.
    for (ResourceContainer* container : shed->GetResourceContainers()) delete container;
    shed->GetResourceContainers().clear();

    // Standing half a unit from bone 2, the random bone is never bone 2.
    const int bone2 = shed->GetBoneIndex("repair2");
    // Half a unit from bone 2 is inside the minimum distance of 1.0 passed below.
    const D3DXVECTOR3 near2(bones[2].x + 0.5f, bones[2].y, bones[2].z);
    worker->SetPosition(&near2);
    worker->GetPosition();
    // (Four tries that all draw bone 2 find nothing at all.)
    int found = 0;
    // In 200 draws, bone 2 must never come back, and more than 150 must find a bone. A failed draw
    // is allowed but must be rare.
    for (int i = 0; i < 200; ++i) {
        D3DXVECTOR3 out(0, 0, 0);
        const int bone = worker->FindRandomBone(shed, "repair", &out, 1.0f);
        EXPECT_NE(bone, bone2);
        found += bone >= 0;
    }
    EXPECT_GT(found, 150);
    // The nearest bone, and a tie goes to the lower number.
    D3DXVECTOR3 out(0, 0, 0);
    // With a minimum distance of 0, bone 2, half a unit away, is the nearest.
    EXPECT_EQ(worker->FindNearestBone(shed, "repair", &out, 0.0f), bone2);
    const D3DXVECTOR3 centre = shed->GetPosition();  // as far from 0 as from 2
    const D3DXVECTOR3 between(centre.x, worker->GetPosition().y, centre.z);
    worker->SetPosition(&between);
    // From the centre, bones 0 and 2 are equally far, and the lower index wins.
    const int nearest = worker->FindNearestBone(shed, "repair", &out, 0.0f);
    EXPECT_EQ(nearest, shed->GetBoneIndex("repair0"));
}

// A structure that turns every bone down.
class Fussy : public EntityStructure {
public:
    // Turns down every bone, whatever the two arguments are.
    bool AcceptsBone(int, int) override { return false; }
};

TEST_F(WorkOnSite, WithoutAnAcceptedBoneTheWorkerKeepsHisSpot) {
    auto* fussy = new Fussy();
    fussy->LoadModel("models/box/box.qmf");  // no repair bones at all
    const D3DXVECTOR3 at(260, world->GetTerrain()->GetHeight(260, 230, nullptr), 230);
    fussy->SetPosition(&at);
    ASSERT_TRUE(world->AddEntity(fussy, true, true, false));
    Worker* worker = Place(240.0f, 240.0f);
    auto* task = new RepairStructureTask();
    task->SetStructure(fussy);
    task->AddSubTask(new SubTask(SUBTASK_WAIT));
    ASSERT_TRUE(worker->AssignTask(task, false));
    const D3DXVECTOR3 here = worker->GetPosition();
    D3DXVECTOR3 point = here;
    // The call still returns 2, but point stays where the worker stands and no bone is recorded.
    EXPECT_EQ(worker->PlanStructureRoute(task, 0.05f, point), 2);
    EXPECT_EQ(point, here);
    EXPECT_EQ(task->repairPoint, -1);
    // The shed's bones turned down too: the spot is kept.
    task->SetStructure(nullptr);
    point = here;
    EXPECT_EQ(worker->PlanStructureRoute(task, 0.05f, point), 0);  // no structure: wait
}

TEST_F(WorkOnSite, WasteBySkillLowMaterialsResupplyAndTheCareerLimit) {
    RecordingHud hud;
    PlantedHud planted(&hud);
    // One waste item, Lumber, is the material the worker draws on.
    world->AddWasteItem("ui/meter.tga", "Lumber", 100.0f);
    Worker* worker = Place(240.0f, 240.0f);
    RepairStructureTask* task = WorkTask(worker, SUBTASK_WAIT);
    WasteItem* lumber = world->GetWasteItem(0);

    // Skill 3 wastes on every update at rate 1; skill 0 on about half at 4.
    struct Skill {
        int level;
        int minUpdates, maxUpdates;
        float rate;
    };
    // At skill 3, rate 1: 1000 updates of 0.01 s use 1000 × 0.01 = 10, and 10 / 0.01 gives 1000
    // wasting updates. At skill 0, rate 4, between 420 and 580 updates waste, about 20 units in
    // all.
    for (const Skill& s : {Skill{3, 1000, 1000, 1.0f}, Skill{0, 420, 580, 4.0f}}) {
        TiXmlDocument doc;
        doc.Parse(("<Entity><skillLevel>" + std::to_string(s.level) + "</skillLevel></Entity>").c_str());
        worker->Load(doc.RootElement());
        // The seed makes the skill-0 count the same on every run.
        SeedRandom(11);
        // At 1000, the lumber stays far above both the warning mark of 30 and empty during the
        // loop.
        lumber->currentAmount = lumber->startingAmount = 1000.0f;
        for (int i = 0; i < 1000; ++i) EXPECT_FALSE(worker->ProduceWasteMaterials(task, 0.01f));
        const float used = 1000.0f - lumber->currentAmount;
        // The count of wasting updates is worked back from the amount used. The ±1 in the checks
        // allows for float error.
        const float updates = used / (s.rate * 0.01f);
        EXPECT_GE(updates, s.minUpdates - 1.0f) << s.level;
        EXPECT_LE(updates, s.maxUpdates + 1.0f) << s.level;
    }
    EXPECT_FALSE(hud.wasteMeters.empty());

    // Below 30 the worker says so; at 0 the supplies are refilled once.
    TiXmlDocument doc;
    doc.Parse("<Entity><skillLevel>3</skillLevel></Entity>");
    worker->Load(doc.RootElement());
    lumber->startingAmount = 100.0f;
    // At 29, the lumber is under the 30 mark. Half a second at rate 1 leaves 28.5, above 0, so
    // only the warning happens.
    lumber->currentAmount = 29.0f;
    Person::SetLastVoiceTime(-100.0f);
    EXPECT_FALSE(worker->ProduceWasteMaterials(task, 0.5f));
    EXPECT_NE(worker->GetLastSaid().find("lowmaterials"), std::string::npos);
    // With 0.5 left, one second at rate 1 empties the lumber. That triggers one resupply back to
    // the starting 100.
    lumber->currentAmount = 0.5f;
    EXPECT_FALSE(worker->ProduceWasteMaterials(task, 1.0f));
    EXPECT_EQ(world->GetResupplyCount(), 1);
    EXPECT_FLOAT_EQ(lumber->currentAmount, 100.0f);
    // Another second takes 100 down to 99. That is no new emptying, so there is no new resupply.
    EXPECT_FALSE(worker->ProduceWasteMaterials(task, 1.0f));
    EXPECT_EQ(world->GetResupplyCount(), 1);  // once per emptying
    // Summaries stay empty until the limited job below.
    EXPECT_TRUE(hud.summaries.empty());

    // A career job allowing two resupplies: the third emptying loses it.
    Scenario scenario;
    TiXmlDocument job;
    job.Parse("<Scenario><name>Shed Job</name><maxResupplies>2</maxResupplies></Scenario>");
    ASSERT_TRUE(scenario.ParseXML(job.RootElement(), false));
    ASSERT_EQ(scenario.GetMaxResupplies(), 2);
    // The scenario lives on the stack, so it is detached from the world before the test returns.
    world->SetScenario(&scenario);
    // The counter is reset so the limit of 2 counts from zero.
    world->SetResupplyCount(0);
    Game* game = Game::GetInstance();
    const int savedType = game->GetGameType();
    // The game type is saved first and restored right after the loop.
    game->SetGameType(3);
    std::vector<bool> lost;
    for (int emptying = 0; emptying < 3; ++emptying) {
        lumber->currentAmount = 0.5f;
        lost.push_back(worker->ProduceWasteMaterials(task, 1.0f));
    }
    game->SetGameType(savedType);
    world->SetScenario(nullptr);
    // The first two emptyings are within the limit of 2. The third returns true, the HUD gets one
    // summary with value 3, and the count reaches 3.
    EXPECT_EQ(lost, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(hud.summaries, std::vector<int>{3});
    EXPECT_EQ(world->GetResupplyCount(), 3);
}

TEST_F(WorkOnSite, TheLoopingWorkSoundStopsWithTheTaskAndTheWorkerAndIsNeverDoubled) {
    zuSoundManager* manager = zuSoundManager::GetInstance();
    ASSERT_TRUE(manager->Initialize(nullptr));
    SoundWizard* sound = SoundWizard::GetInstance();
    ASSERT_NE(sound, nullptr);
    sound->SetSoundManager(manager, true);
    sound->SetSoundMuted(false);
    sound->SetEffectsMuted(false);
    // The destructor cleans up when the test ends, including after a failed ASSERT below. It
    // releases sounds before shutting down and destroying the manager.
    struct Down {
        SoundWizard* sound;
        zuSoundManager* manager;
        ~Down() {
            sound->ReleaseAll();
            manager->Shutdown();
            zuSoundManager::DestroyInstance();
        }
    } down{sound, manager};
    Worker* worker = Place(240.0f, 240.0f);
    WorkTask(worker, SUBTASK_WAIT);
    // Welding's look has a looping sound and two emitters, the flame and the spark.
    worker->SetWorkAnimation(WELDING, 0);
    const SoundHandle first = worker->GetWorkSound();
    ASSERT_TRUE(first.IsValid());
    EXPECT_TRUE(sound->IsPlaying(first));
    ASSERT_NE(worker->GetEmitterManager(), nullptr);
    EXPECT_EQ(worker->GetEmitterManager()->GetEmitters().size(), 2u);
    // Again: the first loop stops, one new one plays.
    worker->SetWorkAnimation(WELDING, 0);
    const SoundHandle second = worker->GetWorkSound();
    EXPECT_NE(second, first);
    EXPECT_FALSE(sound->IsPlaying(first));
    EXPECT_TRUE(sound->IsPlaying(second));
    // The task's end takes it off.
    worker->EndCurrentTask();
    EXPECT_FALSE(sound->IsPlaying(second));
    EXPECT_FALSE(worker->GetWorkSound().IsValid());
    EXPECT_EQ(worker->GetEmitterManager(), nullptr);
    // So does the worker's going.
    worker->SetWorkAnimation(PAINTING, 0);
    const SoundHandle third = worker->GetWorkSound();
    EXPECT_TRUE(sound->IsPlaying(third));
    // Deleting the worker takes effect at the next world update, which is when the loop must stop.
    world->DeleteEntity(worker, false);
    world->Update(0.05f);
    EXPECT_FALSE(sound->IsPlaying(third));
}

TEST_F(WorkOnSite, DiggingLeavesAnEmptyEmitterManagerAndFetchingStripsTheWorker) {
    Worker* worker = Place(240.0f, 240.0f);
    WorkTask(worker, SUBTASK_WAIT);
    // Digging's look asks for an emitter manager but lists no emitters.
    worker->SetWorkAnimation(DIGGING, 0);
    ASSERT_NE(worker->GetEmitterManager(), nullptr);
    EXPECT_TRUE(worker->GetEmitterManager()->GetEmitters().empty());
    // The fetching sub-state removes the manager and every attachment.
    worker->SetWorkAnimation(DIGGING, WORK_SUBSTATE_FETCHING);
    EXPECT_EQ(worker->GetEmitterManager(), nullptr);
    EXPECT_TRUE(worker->GetModelAttacher().GetAttachments().empty());
}

TEST_F(WorkOnSite, ABreakAnnouncedGoesToTheIdleAreaAndEndsWithBreakover) {
    // The test is skipped, not failed, when the site has no idle area.
    if (world->GetIdleAreas().empty()) GTEST_SKIP() << "the sample site has no idle area";
    RecordingHud hud;
    PlantedHud planted(&hud);
    Worker* worker = Place(240.0f, 240.0f);
    // The shared last-voice time is set well back, so the worker's speech is not held off during
    // the test.
    Person::SetLastVoiceTime(-100.0f);
    // The seed makes the chosen corner the same on every run.
    SeedRandom(3);
    ASSERT_TRUE(worker->DoMenuTask(GameTask::TASK_BREAK));
    EXPECT_EQ(hud.hints, std::vector<std::string>{"gameplay/Idle Workers"});
    ASSERT_NE(worker->GetCurrentTask(), nullptr);
    // One update plans the route. Its goal should be a corner of the nearest idle area.
    worker->Update(0.05f);  // the route: a corner of the area
    ASSERT_NE(worker->GetPath(), nullptr);
    IdleArea* area = world->FindNearestIdleArea(worker->GetPosition(), true, nullptr);
    ASSERT_NE(area, nullptr);
    const D3DXVECTOR3 goal = worker->GetPath()->GetGoal();
    zuBoundingVolume* bounds = area->GetBounds();
    ASSERT_NE(bounds, nullptr);
    // The goal must be within 2 units of the minimum x and of either z edge, which is a corner on
    // the minimum-x side.
    EXPECT_NEAR(goal.x, bounds->min[0], 2.0f);
    EXPECT_TRUE(std::fabs(goal.z - bounds->min[2]) < 2.0f || std::fabs(goal.z - bounds->max[2]) < 2.0f);

    // Any order ends it: "Back to work!" then "breakover".
    Person::SetLastVoiceTime(-100.0f);
    // A movement order during the break ends it.
    ASSERT_TRUE(worker->GoToPosition(240.0f, 240.0f, false));
    EXPECT_NE(worker->GetHistory().back().find("Back to work!"), std::string::npos);
    EXPECT_NE(worker->GetLastSaid().find("breakover"), std::string::npos);
    EXPECT_EQ(worker->GetCurrentTask()->GetTaskID(), GameTask::TASK_GOTOPOSITION);

    // Rebuilt from a save, a break says nothing and shows no hint.
    hud.hints.clear();
    // Ending the walk leaves no task, so DoTask can start the idle task directly.
    worker->EndCurrentTask();
    Person::SetLastVoiceTime(-100.0f);
    // The last line said is kept, to show nothing new is spoken.
    const std::string before = worker->GetLastSaid();
    worker->DoTask(GameTask::TASK_IDLE);
    EXPECT_TRUE(hud.hints.empty());
    EXPECT_EQ(worker->GetLastSaid(), before);
}

}  // namespace
