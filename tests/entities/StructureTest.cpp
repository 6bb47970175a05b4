// Structures on a flat test site with the null device: footprint decals and
// path-grid marks, the catalogue record and the saved description, phases of
// construction and demolition, and the structure kinds.
#include "entities/EntityFactory.h"
#include "entities/EntityStructure.h"
#include "entities/StructureAttachment.h"
#include "entities/StructureInfo.h"
#include "entities/StructureKinds.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "game/Random.h"
#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundWizard.h"
#include "game/Scenario.h"
#include "graphics/GraphicsManager.h"
#include "models/BoundingVolume.h"
#include "models/ModelManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainDecal.h"
#include "tests/common/RecordingHud.h"
#include "tests/common/TestSupport.h"
#include "tests/terrain/TerrainTestSupport.h"
#include "world/AStarPathManager.h"
#include "world/environment/GameEmitters.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// Relative to the content directory that each fixture makes the working directory.
const char* const kBox = "models/box/box.qmf";
const float kPi = 3.1415927f;

// Only yaw is set, so the rotation turns about the vertical axis.
D3DXQUATERNION Yaw(float yaw) {
    D3DXQUATERNION q;
    D3DXQuaternionRotationYawPitchRoll(&q, yaw, 0.0f, 0.0f);
    return q;
}

// A structure standing on a fixed box, whatever its model.
template <class Base>
class Boxed : public Base {
public:
    // Until SetBox is called this returns null and does not fall back to the model's own bounds.
    zuBoundingVolume* GetBounds() override { return hasBox ? &box : nullptr; }
    void SetBox(float x0, float z0, float x1, float z1) {
        box.min[0] = x0; box.min[1] = 0.0f; box.min[2] = z0;
        box.max[0] = x1; box.max[1] = 4.0f; box.max[2] = z1;
        // Radius is half the horizontal diagonal, e.g. a 10 x 10 box gives sqrt(200) / 2, about
        // 7.07; the height is fixed at 0 to 4.
        box.radius = std::sqrt((x1 - x0) * (x1 - x0) + (z1 - z0) * (z1 - z0)) / 2.0f;
        hasBox = true;
    }
    zuBoundingVolume box;
    bool hasBox = false;
};
typedef Boxed<EntityStructure> BoxStructure;

// A flat 256 x 256 site on 2-unit cells with the game world's path layers
// and a scenario with one goal.
class Structures : public ::testing::Test {
protected:
    // The graphics manager is brought up with null arguments before any model is loaded; the 129 x
    // 129 all-zero image makes flat terrain, and 256 units over 128 cell spans gives the 2-unit
    // cells asserted below.
    void SetUp() override {
        d3d9::ResetConfig();
        graphics = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
        WriteGreyTga(dir.File("flat.tga"), 129, 129, [](int, int) { return uint8_t(0); });
        world = std::make_unique<AppWorld>();
        world->CreateTerrain(dir.File("flat.tga"), 256.0f, 10.0f, 256.0f, false);
        ASSERT_NE(world->GetTerrain(), nullptr);
        ASSERT_EQ(world->GetTerrain()->GetCellSize(), 2.0f);
        world->GetPathManager()->Initialize(2, {2, 3});
        // The single goal is what MakeGoalOf and Reported index as goal 0.
        scenario.m_Goals.push_back(new ScenarioGoal());
        world->SetScenario(&scenario);
    }
    // The scenario is a fixture member the world points at, so it is detached before the world
    // goes; models are released before the graphics manager that loaded them.
    void TearDown() override {
        world->SetScenario(nullptr);
        world.reset();
        zuModelManager::GetInstance()->ReleaseAll();
        graphics.reset();
        d3d9::ResetConfig();
    }
    // A structure with the box model at (x, z), in the world, facing +z.
    template <class T = BoxStructure>
    T* AddStructure(float x, float z, float yaw = 0.0f) {
        // The structure is handed to the world by AddEntity; tests remove it again with
        // DeleteEntity.
        T* structure = new T();
        structure->SetModel(zuModelManager::GetInstance()->GetModel(kBox, true));
        const D3DXVECTOR3 p(x, 0.0f, z);
        const D3DXQUATERNION q = Yaw(yaw);
        structure->SetPositionRotation(&p, &q);
        world->AddEntity(structure, true, true, false);
        return structure;
    }
    // A new subgoal starts with completion -1, so Reported reads -1 until the structure reports
    // something.
    ScenarioGoal* MakeGoalOf(EntityStructure* structure) {
        ScenarioGoal* goal = scenario.m_Goals[0];
        goal->m_SubGoals.push_back({structure->GetEntityID(), -1.0f});
        return goal;
    }
    // Reads the most recently added subgoal, the one the latest MakeGoalOf created.
    float Reported() const { return scenario.m_Goals[0]->m_SubGoals.back().completion; }
    // Counts the dust emitters among the world's entities.
    int CountDust() const {
        int count = 0;
        for (zuEntity* entity : world->GetEntities())
            if (dynamic_cast<DustEmitter*>(entity)) ++count;
        return count;
    }

    // Declared first so the working directory is the content directory before SetUp loads anything
    // and until the other members are gone.
    ScopedWorkingDir content{GAME_CONTENT_DIR};
    TempDir dir;
    std::unique_ptr<zuGraphicsManager> graphics;
    std::unique_ptr<AppWorld> world;
    Scenario scenario;
};

// ---- footprint and facing ------------------------------------------------------

TEST(StructureFootprint, CellCountsRoundUpToEvenAndDiagonalsTakeTheXAxis) {
    // FootprintCellCount rounds a size up to whole cells and then up to an even count, e.g. 10.5 /
    // 2 = 5.25 becomes 6 cells, and 6.0 / 2 = 3 becomes 4.
    struct Row { const char* name; float size; int cells; };
    const Row rows[] = {{"10.5 units", 10.5f, 6}, {"4.0 units", 4.0f, 2}, {"2.5 units", 2.5f, 2},
                        {"exact 3 cells", 6.0f, 4}, {"exact 2 cells", 4.0f, 2}, {"nothing", 0.0f, 0}};
    for (const Row& row : rows) EXPECT_EQ(EntityStructure::FootprintCellCount(row.size, 2), row.cells) << row.name;
    // A cell size of zero yields no cells rather than a division.
    EXPECT_EQ(EntityStructure::FootprintCellCount(4.0f, 0), 0);

    // Facings are quarter turns from +z: +x is 1, -z is 2, -x is 3; all four diagonals land on an
    // x-axis facing (1 or 3), while 0.7 rad is still read as +z.
    struct Turn { const char* name; float yaw; int quarterTurns; };
    const Turn turns[] = {{"+z", 0.0f, 0},          {"+x", kPi / 2, 1},          {"-z", kPi, 2},
                          {"-x", -kPi / 2, 3},      {"+x+z diagonal", kPi / 4, 1}, {"+x-z diagonal", 3 * kPi / 4, 1},
                          {"-x+z diagonal", -kPi / 4, 3}, {"-x-z diagonal", -3 * kPi / 4, 3}, {"near +z", 0.7f, 0}};
    for (const Turn& turn : turns)
        EXPECT_EQ(EntityStructure::FacingQuarterTurns(Yaw(turn.yaw)), turn.quarterTurns) << turn.name;
}

TEST_F(Structures, FootprintDecalCoversEvenCellCountsFromTheFirstCell) {
    // At 45 degrees the structure reads as one quarter turn, which every decal below reports as
    // rotation 1.
    BoxStructure* structure = AddStructure(100.0f, 50.0f, kPi / 4);
    struct Row { const char* name; float x0, z0, x1, z1; int column, row, across, along; };
    // Offsets are the cells holding the box's minimum corner, e.g. 100 - 5.25 = 94.75 lies in
    // column 47 and 50 - 2 = 48 in row 24; for the exact 3-cell box, 97 lies in column 48 and the
    // even count grows it to 4 cells.
    const Row rows[] = {{"10.5 x 4", -5.25f, -2.0f, 5.25f, 2.0f, 47, 24, 6, 2},
                        {"2.5 x 2.5", -1.25f, -1.25f, 1.25f, 1.25f, 49, 24, 2, 2},
                        {"exact 3 x 3 cells", -3.0f, -3.0f, 3.0f, 3.0f, 48, 23, 4, 4}};
    for (const Row& row : rows) {
        // Each call replaces the previous footprint decal, as the size check below shows.
        structure->CreateFootprintDecal(row.x0, row.z0, row.x1, row.z1);
        zuTerrainDecal* decal = structure->GetFootprintDecal();
        ASSERT_NE(decal, nullptr) << row.name;
        EXPECT_EQ(decal->GetXOffset(), row.column) << row.name;
        EXPECT_EQ(decal->GetZOffset(), row.row) << row.name;
        EXPECT_EQ(decal->GetWidth(), row.across) << row.name;
        EXPECT_EQ(decal->GetLength(), row.along) << row.name;
        // The width scale is one over the cell count, e.g. 1/6 for the 6-cell decal.
        EXPECT_FLOAT_EQ(decal->GetWidthScale(), 1.0f / row.across) << row.name;
        EXPECT_EQ(decal->GetRotation(), 1) << row.name;
        // The old decal left the terrain: only the newest is listed.
        EXPECT_EQ(world->GetTerrain()->GetDecals().size(), 1u) << row.name;
    }
    // Deleting the structure takes its footprint decal off the terrain as well.
    world->DeleteEntity(structure, false);
    EXPECT_TRUE(world->GetTerrain()->GetDecals().empty());
}

// ---- path grid -----------------------------------------------------------------

TEST_F(Structures, PathGridCarriesTwoUnderAndThreeAroundUntilTheStructureGoes) {
    // The box model's own bounds: the marks must also go when the structure
    // does, when only the model can tell its bounds.
    EntityStructure* structure = AddStructure<EntityStructure>(110.0f, 110.0f);
    // Plain EntityStructure has no Boxed override, so these are the box model's bounds.
    zuBoundingVolume* bounds = structure->GetBounds();
    ASSERT_NE(bounds, nullptr);
    const float x0 = bounds->min[0], z0 = bounds->min[2], x1 = bounds->max[0], z1 = bounds->max[2];
    // Initialize is what marks the path grid; adding the structure to the world alone does not.
    structure->Initialize();
    zuAStarPathManager* paths = world->GetPathManager();
    const float cell = static_cast<float>(paths->GetCellSize());
    // Reads the structure path layer of the cell that contains the point.
    auto value = [&](float x, float z) {
        return static_cast<int>(paths->GetLayerValue(paths->CellAt(x, z), EntityStructure::PATH_LAYER));
    };
    struct Row { const char* name; float x, z; int value; };
    // Cells under the bounds carry 2, a one-cell ring around them (corners included) carries 3,
    // and a cell 2.5 cells out is untouched.
    const Row rows[] = {{"centre", (x0 + x1) / 2, (z0 + z1) / 2, 2}, {"min corner", x0 + 0.01f, z0 + 0.01f, 2},
                        {"max corner", x1 - 0.01f, z1 - 0.01f, 2},  {"ring west", x0 - cell / 2, (z0 + z1) / 2, 3},
                        {"ring north", (x0 + x1) / 2, z1 + cell, 3}, {"ring corner", x0 - cell / 2, z0 - cell / 2, 3},
                        {"beyond the ring", x0 - 2.5f * cell, (z0 + z1) / 2, 0}};
    for (const Row& row : rows) EXPECT_EQ(value(row.x, row.z), row.value) << row.name;
    // Initialising also lays the footprint.
    EXPECT_NE(structure->GetFootprintDecal(), nullptr);

    world->DeleteEntity(structure, false);
    // Every sampled cell, ring included, returns to 0 once the structure is deleted.
    for (const Row& row : rows) EXPECT_EQ(value(row.x, row.z), 0) << row.name << " after removal";
}

TEST_F(Structures, OneNeverPutDownLeavesThePathMarksUnderItAlone) {
    // A placement given up: the ghost's structure stood over one already built.
    EntityStructure* built = AddStructure<EntityStructure>(110.0f, 110.0f);
    // Only the built structure is initialised; the ghost is added but never initialised.
    built->Initialize();
    EntityStructure* ghost = AddStructure<EntityStructure>(110.0f, 110.0f);
    world->DeleteEntity(ghost, false);
    zuAStarPathManager* paths = world->GetPathManager();
    // The ghost's deletion must not clear the marks the built structure laid in the same cells, so
    // the centre still reads 2.
    EXPECT_EQ(paths->GetLayerValue(paths->CellAt(110.0f, 110.0f), EntityStructure::PATH_LAYER), 2);
}

TEST_F(Structures, TheRadarShowsAStructureFromItsInitialisationToItsEnd) {
    RecordingHud hud;
    // While planted is alive, radar icon calls go to the recording HUD.
    PlantedHud planted(&hud);
    EntityStructure* first = AddStructure<EntityStructure>(60.0f, 60.0f);
    EntityStructure* second = AddStructure<EntityStructure>(120.0f, 60.0f);
    // Being added to the world does not put an icon on the radar.
    EXPECT_TRUE(hud.radarIcons.empty());
    first->Initialize();
    second->Initialize();
    // There is still one icon per structure; the re-initialised structure's icon ends up after the
    // other one.
    first->Initialize();  // once per structure
    ASSERT_EQ(hud.radarIcons.size(), 2u);
    EXPECT_EQ(hud.radarIcons[0].entity, second);
    EXPECT_EQ(hud.radarIcons[1].entity, first);
    EXPECT_EQ(hud.radarIcons[1].image, "UI/qor_hud/radar_structure.bmp");
    // Deleting a structure removes only its own icon.
    world->DeleteEntity(first, false);
    ASSERT_EQ(hud.radarIcons.size(), 1u);
    EXPECT_EQ(hud.radarIcons[0].entity, second);
    world->DeleteEntity(second, false);
    EXPECT_TRUE(hud.radarIcons.empty());
}

// ---- catalogue record and saved description -------------------------------------

TEST(StructureRecord, ApplyingARecordLoadsItsModelUnlessTheModelIsKept) {
    // A plain TEST sets up its own graphics manager, since loading a model needs one.
    d3d9::ResetConfig();
    ScopedWorkingDir content{GAME_CONTENT_DIR};
    auto graphics = std::make_unique<zuGraphicsManager>();
    ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
    {
        EntityStructure structure;
        StructureInfo info;
        struct Row { const char* name; const char* file; bool keep; bool hasModel; const char* kept; };
        // The rows run in order on one structure: the kept row holds the model and the worker file
        // name left by the row before it, and a missing file leaves no model but still records the
        // name.
        const Row rows[] = {
            {"a model file", kBox, false, true, kBox},
            {"a model description", "resources/models/people/worker/worker.xml", false, true,
             "resources/models/people/worker/worker.xml"},
            {"kept", kBox, true, true, "resources/models/people/worker/worker.xml"},
            {"a file that is not there", "models/none/none.qmf", false, false, "models/none/none.qmf"},
        };
        for (const Row& row : rows) {
            info.modelFile = row.file;
            zuModel* before = structure.GetModel();
            structure.ApplyStructureInfo(info, row.keep);
            EXPECT_EQ(structure.GetModel() != nullptr, row.hasModel) << row.name;
            EXPECT_EQ(structure.GetModelFileName(), row.kept) << row.name;
            if (row.keep) {
                EXPECT_EQ(structure.GetModel(), before) << row.name;
            }
        }
    }
    // The structure is out of scope by now, so its models can be released before the graphics
    // manager goes.
    zuModelManager::GetInstance()->ReleaseAll();
    graphics.reset();
    d3d9::ResetConfig();
}

TEST(StructureRecord, SelectingPlaysTheSelectSoundOnceAndDeselectingStopsIt) {
    ScopedWorkingDir content{GAME_CONTENT_DIR};
    zuSoundManager* manager = zuSoundManager::GetInstance();
    ASSERT_TRUE(manager->Initialize(nullptr));
    SoundWizard* wizard = SoundWizard::GetInstance();
    // The wizard plays and checks sounds through this manager; it is detached again before
    // shutdown.
    wizard->SetSoundManager(manager, false);
    {
        EntityStructure structure;
        structure.SetSelectSound("resources/sounds/Hammer.wav");
        const SoundHandle sound = structure.GetSelectSound();
        ASSERT_TRUE(sound.IsValid());
        // Not selected: nothing pends and nothing plays.
        structure.SetSelected(false, 0);
        // OnOrdersReset plays a pending select sound; with nothing pending it plays nothing.
        structure.OnOrdersReset(0.1f);
        EXPECT_FALSE(wizard->IsPlaying(sound));
        // Selecting only marks the sound pending; it plays at the next OnOrdersReset, which clears
        // the pending mark, so it plays once.
        structure.SetSelected(true, 0);
        EXPECT_TRUE(structure.IsSelectSoundPending());
        EXPECT_FALSE(wizard->IsPlaying(sound));
        structure.OnOrdersReset(0.1f);
        EXPECT_TRUE(wizard->IsPlaying(sound));
        EXPECT_FALSE(structure.IsSelectSoundPending());
        // Deselecting stops the sound already playing.
        structure.SetSelected(false, 0);
        EXPECT_FALSE(wizard->IsPlaying(sound));
    }
    // Detaching the wizard first means it holds no manager once that manager is shut down and
    // destroyed.
    wizard->SetSoundManager(nullptr, false);
    manager->Shutdown();
    zuSoundManager::DestroyInstance();
}

// The first joint accepts ids 1 and 2, the second accepts none.
StructureInfo TwoJointRecord() {
    StructureInfo info;
    info.name = "Track Piece";
    info.cost = 5000;
    info.decalOffsetX = 3;
    info.decalOffsetZ = -2;
    info.attachables.push_back({1, "in_a", "out_a", {1, 2}});
    info.attachables.push_back({1, "in_b", "out_b", {}});
    return info;
}

TEST(StructureRecord, DefaultsLetAnItemStandOnGradedGround) {
    StructureInfo info;
    EXPECT_TRUE(info.placedOnGraded);
    EXPECT_FALSE(info.placedOnFlat);
    EXPECT_EQ(info.className, "EntityStructure");
    EntityStructure structure;
    structure.SetPlacedOnGraded(false);
    // Even when the model is kept, applying the record copies placedOnGraded, restoring it to
    // true.
    structure.ApplyStructureInfo(info, true);
    EXPECT_TRUE(structure.GetPlacedOnGraded());
}

TEST(StructureRecord, SaveAndLoadKeepTheJointsWithoutGrowingThem) {
    EntityStructure original;
    original.ApplyStructureInfo(TwoJointRecord(), true);
    ASSERT_EQ(original.GetAttachableCount(), 2);
    EXPECT_EQ(original.GetName(), "Track Piece");
    EXPECT_EQ(original.GetCurrentCost(), 5000.0f);
    // Joint 0 is marked attached to entity 17 so the state round trip has something to carry.
    original.GetAttachable(0)->attached = true;
    original.GetAttachable(0)->attachedID = 17;

    // The description and the runtime state go to separate elements and are loaded separately.
    TiXmlElement saved("Entity");
    original.Save(&saved);
    TiXmlElement state("State");
    original.SaveState(&state);

    // Loading repeats what the HUD does: the catalogue's joints first, then
    // the description; a second round must not add more.
    EntityStructure loaded;
    // The record already gives two joints, so Load must fill those from the description instead of
    // appending two more.
    loaded.ApplyStructureInfo(TwoJointRecord(), true);
    loaded.Load(&saved);
    loaded.LoadState(&state);
    ASSERT_EQ(loaded.GetAttachableCount(), 2);
    EXPECT_TRUE(loaded.GetAttachable(0)->attached);
    EXPECT_EQ(loaded.GetAttachable(0)->attachedID, 17);
    EXPECT_EQ(loaded.GetAttachable(0)->attachTo, (std::vector<int>{1, 2}));
    EXPECT_TRUE(loaded.GetAttachable(1)->attachTo.empty());
    EXPECT_EQ(loaded.GetAttachable(1)->boneOut, "out_b");
    EXPECT_EQ(loaded.GetDecalOffsetX(), 3);
    EXPECT_EQ(loaded.GetDecalOffsetZ(), -2);
    EXPECT_EQ(loaded.GetCost(), 5000);

    // Saving the loaded structure and loading again into a third one checks that a second round
    // keeps the count at two.
    TiXmlElement again("Entity");
    loaded.Save(&again);
    EntityStructure third;
    third.ApplyStructureInfo(TwoJointRecord(), true);
    third.Load(&again);
    EXPECT_EQ(third.GetAttachableCount(), 2);

    // No joints, no "attachables" element.
    EntityStructure plain;
    TiXmlElement bare("Entity");
    plain.Save(&bare);
    EXPECT_EQ(bare.FirstChildElement("attachables"), nullptr);
    // A joint with an empty attachTo list accepts nothing; one with a list accepts a listed id
    // only while it is not attached.
    EXPECT_FALSE(StructureAttachment().Accepts(-1));
    EXPECT_TRUE(original.GetAttachable(1)->attachTo.empty());
    StructureAttachment open;
    open.attachTo = {4};
    EXPECT_TRUE(open.Accepts(4));
    open.attached = true;
    EXPECT_FALSE(open.Accepts(4));
}

TEST(StructureRecord, StateRoundTripsAndCostDoesNotTouchTheCurrentValue) {
    EntityStructure original;
    original.SetCost(800);
    // Cost and current cost are separate values; loading the cost of 800 must leave the current
    // cost of 200.
    original.SetCurrentCost(200.0f);
    original.SetPhaseCount(4);
    original.SetUnderConstruction(true);
    // Forced, so no carry or goal report applies; the loaded condition then reads the same 0.25 as
    // the phase completion.
    original.SetPhase(2, 0.25f, true);
    TiXmlElement saved("Entity"), state("State");
    original.Save(&saved);
    original.SaveState(&state);

    EntityStructure loaded;
    // State is loaded before the description here, the reverse of the previous test.
    loaded.LoadState(&state);
    loaded.Load(&saved);
    EXPECT_EQ(loaded.GetCost(), 800);
    EXPECT_FLOAT_EQ(loaded.GetCurrentCost(), 200.0f);
    EXPECT_FLOAT_EQ(loaded.GetCondition(), 0.25f);
    int phase = -1;
    float completion = -1.0f;
    EXPECT_TRUE(loaded.GetPhase(&phase, &completion));
    EXPECT_EQ(phase, 2);
    EXPECT_FLOAT_EQ(completion, 0.25f);
}

TEST_F(Structures, ALoadedStructureKeepsItsMaintenanceDayAndANewOneDrawsOne) {
    TiXmlElement saved("Entity");
    // The description carries a maintenance day of 123, which Initialize must keep instead of
    // drawing a new one.
    TiXmlElement* day = new TiXmlElement("dayPMOccurs");
    day->LinkEndChild(new TiXmlText("123"));
    saved.LinkEndChild(day);
    BoxStructure* loaded = AddStructure(60.0f, 60.0f);
    loaded->Load(&saved);
    // A fixed seed makes the fresh structure's draw repeatable.
    SeedRandom(7);
    loaded->Initialize();
    EXPECT_EQ(loaded->GetMaintenanceDay(), 123u);

    BoxStructure* fresh = AddStructure(90.0f, 90.0f);
    fresh->Initialize();
    const unsigned drawn = fresh->GetMaintenanceDay();
    // A drawn day lies within one year's days.
    EXPECT_LT(drawn, static_cast<unsigned>(AppWorld::GetDaysPerYear()));
    // Initialised again, it keeps the day it drew.
    for (int i = 0; i < 5; ++i) fresh->Initialize();
    EXPECT_EQ(fresh->GetMaintenanceDay(), drawn);
}

// ---- construction phases ---------------------------------------------------------

TEST_F(Structures, SetPhaseClampsAndReportsToTheStructuresGoal) {
    struct Row { const char* name; int phase; float completion; bool force;
                 int storedPhase; float storedCompletion; float reported; bool stillBuilding; };
    // Reports in this table match (phase + 1) / count x completion: 1.5 carries into phase 2 at
    // 1.0, giving 3/4 = 0.75; phase 4 at 0.3 gives 5/4 x 0.3 = 0.375; beyond the count,
    // construction ends and 1.0 is reported; forcing stores the values with no report.
    const Row rows[] = {
        {"carry over 1.0", 1, 1.5f, false, 2, 1.0f, 0.75f, true},
        {"beyond the count", 6, 0.3f, false, 3, 1.0f, 1.0f, false},
        {"at the count", 4, 0.3f, false, 4, 0.3f, 0.375f, true},
        {"forced", 2, 0.5f, true, 2, 0.5f, -1.0f, true},
    };
    for (const Row& row : rows) {
        // Each row gets a new structure and a new subgoal; Reported reads that latest subgoal.
        BoxStructure* structure = AddStructure(40.0f, 40.0f);
        structure->SetPhaseCount(4);
        structure->SetUnderConstruction(true);
        MakeGoalOf(structure);
        structure->SetPhase(row.phase, row.completion, row.force);
        int phase = -1;
        float completion = -1.0f;
        structure->GetPhase(&phase, &completion);
        if (row.stillBuilding) {
            EXPECT_EQ(phase, row.storedPhase) << row.name;
            EXPECT_FLOAT_EQ(completion, row.storedCompletion) << row.name;
        } else {
            // Out of construction it reads as complete.
            EXPECT_EQ(phase, 4) << row.name;
            EXPECT_FLOAT_EQ(completion, 1.0f) << row.name;
        }
        EXPECT_FLOAT_EQ(Reported(), row.reported) << row.name;
        EXPECT_EQ(structure->IsUnderConstruction(), row.stillBuilding) << row.name;
        world->DeleteEntity(structure, false);
    }
}

TEST_F(Structures, SetPhaseOutsideConstructionAndWithoutPhases) {
    BoxStructure* finished = AddStructure(40.0f, 40.0f);
    finished->SetPhaseCount(4);
    MakeGoalOf(finished);
    // Outside construction nothing is reported and GetPhase returns false, reading the phase count
    // and full completion.
    finished->SetPhase(1, 0.5f, false);
    EXPECT_FLOAT_EQ(Reported(), -1.0f);
    int phase = -1;
    float completion = -1.0f;
    EXPECT_FALSE(finished->GetPhase(&phase, &completion));
    EXPECT_EQ(phase, 4);
    EXPECT_FLOAT_EQ(completion, 1.0f);
    // A demolition order is refused while building.
    finished->SetUnderConstruction(true);
    finished->SetUnderDestruction(true);
    EXPECT_FALSE(finished->IsUnderDestruction());
    world->DeleteEntity(finished, false);

    // No phase count is set on this one.
    BoxStructure* bare = AddStructure(80.0f, 40.0f);
    bare->SetUnderConstruction(true);
    MakeGoalOf(bare);
    bare->SetPhase(3, 0.2f, false);
    // Without phases, a goal-listed structure reports 1.0 and leaves construction at once.
    EXPECT_FLOAT_EQ(Reported(), 1.0f);
    EXPECT_FALSE(bare->IsUnderConstruction());
    // Not a goal's part: stored, but construction goes on.
    scenario.m_Goals[0]->m_SubGoals.clear();
    bare->SetUnderConstruction(true);
    bare->SetPhase(3, 0.2f, false);
    EXPECT_TRUE(bare->GetPhase(&phase, &completion));
    EXPECT_EQ(phase, 0);
    EXPECT_FLOAT_EQ(completion, 1.0f);
}

TEST_F(Structures, DemolishingLeavesThreeDustCloudsThatGoThreeSecondsLater) {
    BoxStructure* structure = AddStructure(120.0f, 120.0f);
    // A 10 x 10 box centred on the structure's position.
    structure->SetBox(115.0f, 115.0f, 125.0f, 125.0f);
    EntityStructure loose;
    // Not in any world.
    loose.Demolish();  // no world: nothing happens

    const int id = structure->GetEntityID();
    // Demolish takes the structure out of the world at once and leaves three dust emitters centred
    // on x = 120.
    structure->Demolish();
    EXPECT_EQ(world->FindEntityByID(id), nullptr);
    ASSERT_EQ(CountDust(), 3);
    for (zuEntity* entity : world->GetEntities()) {
        if (DustEmitter* dust = dynamic_cast<DustEmitter*>(entity)) {
            EXPECT_NEAR(dust->GetPosition().x, 120.0f, 0.01f);
            EXPECT_FLOAT_EQ(dust->GetParticleSize(), 3.0f);
        }
    }
    // 28 steps of 0.1 s is 2.8 s, when all three clouds are still there; 4 more steps reach 3.2 s,
    // by which time all are gone.
    for (int i = 0; i < 28; ++i) world->Update(0.1f);
    EXPECT_EQ(CountDust(), 3);
    for (int i = 0; i < 4; ++i) world->Update(0.1f);
    EXPECT_EQ(CountDust(), 0);
}

// ---- kinds -----------------------------------------------------------------------

TEST_F(Structures, RaceTrackPiecesStorePhasesAsPassedAndReportOnlyWhenAsked) {
    struct Row { const char* name; int phaseCount; int phase; float completion;
                 int storedPhase; float storedCompletion; float reported; };
    // Phases are stored as passed, with no carry or clamp, except past the count, which stores 0
    // at 0.0 and reports nothing; reports follow (phase + 1) / count x completion, e.g. phase 4 at
    // 1.5 gives 5/4 x 1.5 = 1.875, and no phases reports 1.0.
    const Row rows[] = {{"half of phase 1", 4, 1, 0.5f, 1, 0.5f, 0.25f},
                        {"beyond the count", 4, 5, 0.5f, 0, 0.0f, -1.0f},
                        {"over-complete last", 4, 4, 1.5f, 4, 1.5f, 1.875f},
                        {"no phases", 0, 0, 0.5f, 0, 0.5f, 1.0f}};
    // Each row runs with and without EnableGoalReporting; without it the subgoal keeps -1.
    for (bool reporting : {true, false}) {
        for (const Row& row : rows) {
            auto* piece = AddStructure<EntityStructure_Racetrack>(30.0f, 30.0f);
            piece->SetPhaseCount(row.phaseCount);
            piece->SetUnderConstruction(true);
            if (reporting) piece->EnableGoalReporting();
            MakeGoalOf(piece);
            piece->SetPhase(row.phase, row.completion, false);
            int phase = -1;
            float completion = -1.0f;
            piece->GetPhase(&phase, &completion);
            EXPECT_EQ(phase, row.storedPhase) << row.name;
            EXPECT_FLOAT_EQ(completion, row.storedCompletion) << row.name;
            EXPECT_FLOAT_EQ(Reported(), reporting ? row.reported : -1.0f) << row.name << " reporting " << reporting;
            // Unlike the plain structure, a track piece stays under construction in every row.
            EXPECT_TRUE(piece->IsUnderConstruction()) << row.name;
            world->DeleteEntity(piece, false);
        }
    }
}

TEST(StructureKinds, HospitalRefusesSomeRepairBonesToTheLowerWorkKinds) {
    struct Row { const char* name; bool accepted; };
    // A name is accepted when "repair" is followed by one or two digits, except 20 and 26 to 29; a
    // bare "repair", letters, or three digits are refused.
    const Row rows[] = {{"repair20", false}, {"repair26", false}, {"repair27", false}, {"repair28", false},
                        {"repair29", false}, {"repair21", true},  {"repair30", true},  {"repair25", true},
                        {"repair2", true},   {"repair", false},   {"rep", false},      {"", false},
                        {"repairxx", false}, {"repair2x", false}, {"repair205", false}, {"repair01", true}};
    for (const Row& row : rows)
        EXPECT_EQ(Structure_Hospital::AcceptsRepairBoneName(row.name), row.accepted) << "'" << row.name << "'";

    Structure_Hospital hospital;
    EXPECT_EQ(hospital.GetName(), "Structure_Hospital");
    // The hospital refuses a second argument of -1, which the plain structure accepts.
    EXPECT_FALSE(hospital.AcceptsBone(3, -1));
    EXPECT_FALSE(hospital.AcceptsBone(0, -1));
    EXPECT_TRUE(hospital.AcceptsBone(3, 0));
    EXPECT_TRUE(hospital.AcceptsBone(5, 40));
    // No model: there is no bone to use.
    EXPECT_FALSE(hospital.AcceptsBone(0, 0));
    EXPECT_TRUE(EntityStructure().AcceptsBone(0, -1));
}

TEST(StructureKinds, EveryKindComesFromTheFactoryAsAStructure) {
    struct Row { const char* className; int extraKind; };
    const Row rows[] = {{"EntityStructure", 0},
                        {"EntityStructure_Attachable", EntityStructure_Attachable::KIND_ATTACHABLE},
                        {"EntityStructure_Racetrack", EntityStructure_Racetrack::KIND_RACETRACK},
                        {"EntityStructure_MaterialArea", EntityStructure_MaterialArea::KIND_MATERIAL_AREA},
                        {"Structure_Hospital", 0},
                        {"Structure_Cardiology", 0}};
    for (const Row& row : rows) {
        // Create takes the class name as a string; each kind must come back as a structure with
        // its own extra kind, if it has one.
        EntityFactory::EntityPtr entity = EntityFactory::Create(row.className);
        ASSERT_NE(entity, nullptr) << row.className;
        EXPECT_TRUE(entity->HasKind(EntityStructure::KIND_STRUCTURE)) << row.className;
        if (row.extraKind) {
            EXPECT_TRUE(entity->HasKind(row.extraKind)) << row.className;
        }
        // The type info reports the same class name the factory was given.
        EXPECT_EQ(entity->GetTypeInfo()->GetName(), row.className);
        EXPECT_FALSE(static_cast<EntityStructure*>(entity.get())->GetShowEventMarkers()) << row.className;
    }
    // A material area registers with the game while it exists and unregisters when destroyed, so
    // the count returns to its starting value.
    Game* game = Game::GetInstance();
    const size_t before = game->GetMaterialAreas().size();
    {
        EntityStructure_MaterialArea area;
        EXPECT_EQ(game->GetMaterialAreas().size(), before + 1);
    }
    EXPECT_EQ(game->GetMaterialAreas().size(), before);
}

}  // namespace

namespace {

// The sample catalogue items: their models are in the content and the
// factory makes the class each names.
TEST(StructureSamples, CatalogueItemsNameModelsThatExistAndClassesTheFactoryKnows) {
    ScopedWorkingDir content{GAME_CONTENT_DIR};
    zuInitMgr* records = zuInitMgr::GetInstance();
    // Cleared before loading and again after, so records from elsewhere neither affect nor outlive
    // this test.
    records->Clear();
    ASSERT_TRUE(records->LoadFolder("InitData"));
    struct Row { const char* id; int phases; int attachables; };
    const Row rows[] = {{"Structure_ToolShed", 3, 0}, {"Structure_TrackStraight", 0, 2}};
    for (const Row& row : rows) {
        zuInitData* record = records->GetInitData("Entity", row.id);
        ASSERT_TRUE(record && record->data) << row.id;
        std::string type, model;
        // The record's "type" must be a class the factory can create.
        ASSERT_TRUE(zuFileIO::ReadStringChild("type", record->data, type)) << row.id;
        EXPECT_TRUE(EntityFactory::Create(type)) << row.id;
        ASSERT_TRUE(zuFileIO::ReadStringChild("qmfFilename", record->data, model)) << row.id;
        EXPECT_TRUE(zuFileIO::FileExists(model)) << model;
        int phases = 0;
        // Each construction phase names a model that must exist; the phases are counted to compare
        // with the row.
        if (TiXmlElement* list = record->data->FirstChildElement("constPhases")) {
            for (TiXmlElement* phase = list->FirstChildElement("phase"); phase;
                 phase = phase->NextSiblingElement("phase"), ++phases) {
                std::string file;
                ASSERT_TRUE(zuFileIO::ReadStringChild("model", phase, file)) << row.id;
                EXPECT_TRUE(zuFileIO::FileExists(file)) << file;
            }
        }
        EXPECT_EQ(phases, row.phases) << row.id;
        int joints = 0;
        // Joints are counted from the attachables list.
        if (TiXmlElement* list = record->data->FirstChildElement("attachables"))
            for (TiXmlElement* item = list->FirstChildElement("attachable"); item;
                 item = item->NextSiblingElement("attachable"))
                ++joints;
        EXPECT_EQ(joints, row.attachables) << row.id;
    }
    records->Clear();
}

}  // namespace
