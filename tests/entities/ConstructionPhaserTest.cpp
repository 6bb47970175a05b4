// The construction phaser: phase models fading in over the current phase as
// the structure's completion grows, the foreman's announcements, finishing,
// showing the finished structure and the saved description.
#include "entities/ConstructionPhaser.h"
#include "entities/EntityFactory.h"
#include "entities/EntityStructure.h"
#include "entities/StructureInfo.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "graphics/GraphicsManager.h"
#include "graphics/RenderState.h"
#include "models/Mesh.h"
#include "models/MeshSubset.h"
#include "models/Model.h"
#include "models/ModelManager.h"
#include "people/Worker.h"
#include "platform/d3d9/D3D9Config.h"
#include "screens/GameWindows.h"
#include "tests/common/TestSupport.h"
#include "world/EntityModel.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Each model its own file: instances of one file share their render states.
const char* const kShed = "resources/buildings/toolshed/toolshed.qmf";
// The three phase model files in build order; MakePhaser hands on a prefix of them.
const std::vector<std::string> kShedPhases = {"resources/buildings/toolshed/toolshed_phase1.qmf",
                                              "resources/buildings/toolshed/toolshed_phase2.qmf",
                                              "resources/buildings/toolshed/toolshed_phase3.qmf"};

// Reads the alpha of the first subset's diffuse colour, preferring the skinned mesh. It returns -1
// when there is no entity, model, mesh or subset, a value no expected opacity matches.
float Opacity(zuEntityModel* entity) {
    zuModel* model = entity ? entity->GetModel() : nullptr;
    zuMesh* mesh = model ? (model->GetSkinnedMesh() ? model->GetSkinnedMesh() : model->GetMesh()) : nullptr;
    if (!mesh || mesh->GetSubsets().empty()) return -1.0f;
    return mesh->GetSubsets()[0]->GetRenderState()->GetDiffuse().a;
}

class ConstructionPhaserTest : public ::testing::Test {
protected:
    // The graphics manager is initialised with null arguments. The game's HUD is saved and
    // replaced by the test HUD so that phasers can be handed to it. The toolshed structure is
    // loaded and added to the world before any phaser is made from it.
    void SetUp() override {
        d3d9::ResetConfig();
        graphics = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
        world = std::make_unique<AppWorld>();
        game = Game::GetInstance();
        ASSERT_NE(game, nullptr);
        savedHud = game->GetHudWindow();
        game->SetHudWindow(&hud);
        structure = new EntityStructure();
        structure->SetWorld(world.get());
        structure->LoadModel(kShed);
        ASSERT_NE(structure->GetModel(), nullptr);
        ASSERT_TRUE(world->AddEntity(structure, true, true, false));
    }
    // Puts the game's HUD back and destroys the world, then releases the models and finally the
    // graphics manager: the reverse of the setup order.
    void TearDown() override {
        game->SetHudWindow(savedHud);
        world.reset();
        zuModelManager::GetInstance()->ReleaseAll();
        graphics.reset();
        d3d9::ResetConfig();
    }
    // Builds a phaser for the fixture structure from the first phases files and gives it the
    // world.
    std::unique_ptr<ConstructionPhaser> MakePhaser(int phases) {
        const std::vector<std::string> files(kShedPhases.begin(), kShedPhases.begin() + phases);
        auto phaser = std::make_unique<ConstructionPhaser>(structure, files);
        phaser->SetWorld(world.get());
        return phaser;
    }

    // Declared first among the members, so the content directory is the working directory before
    // any other member is built, and until after the rest are destroyed.
    ScopedWorkingDir content{GAME_CONTENT_DIR};
    std::unique_ptr<zuGraphicsManager> graphics;
    std::unique_ptr<AppWorld> world;
    Game* game = nullptr;
    guiWindow* savedHud = nullptr;
    GameHudWindow hud{""};
    EntityStructure* structure = nullptr;
};

// Making a phaser hides the structure and places each phase model at the structure's x and z. It
// also marks the structure as under construction, with that many phases, at phase 0 and completion
// 0, and leaves the phaser unfinished.
TEST_F(ConstructionPhaserTest, PlacingHidesTheStructureAndStartsItsPhases) {
    const D3DXVECTOR3 spot(12, 3, 20);
    structure->SetPosition(&spot);
    auto phaser = MakePhaser(3);
    EXPECT_TRUE(phaser->HasKind(ConstructionPhaser::KIND_CONSTRUCTION_PHASER));
    EXPECT_EQ(phaser->GetName(), "ConstructionPhaser");
    EXPECT_TRUE(phaser->IsDrawLate());
    EXPECT_FALSE(structure->IsVisible());
    ASSERT_EQ(phaser->GetPhaseModels().size(), 3u);
    for (zuEntityModel* phase : phaser->GetPhaseModels()) {
        const D3DXVECTOR3 at = phase->GetPosition();
        EXPECT_FLOAT_EQ(at.x, 12.0f);
        EXPECT_FLOAT_EQ(at.z, 20.0f);
    }
    EXPECT_EQ(structure->GetPhaseCount(), 3);
    EXPECT_TRUE(structure->IsUnderConstruction());
    int phase = -1;
    float completion = -1.0f;
    EXPECT_TRUE(structure->GetPhase(&phase, &completion));
    EXPECT_EQ(phase, 0);
    EXPECT_FLOAT_EQ(completion, 0.0f);
    EXPECT_FALSE(phaser->IsFinished());
    // Idle until started.
    phaser->Update(0.5f);
    // Update before StartConstruction does not begin blending.
    EXPECT_FALSE(phaser->IsAlphaBlending());
    // The phaser stands for the structure in hit tests.
    EXPECT_EQ(phaser->GetBounds(), structure->GetBounds());
    D3DXMATRIX matrix;
    // The phaser's world matrix carries the structure's translation.
    EXPECT_TRUE(phaser->GetWorldMatrix(&matrix));
    EXPECT_FLOAT_EQ(matrix._41, structure->GetMatrix()->_41);
}

// Each row sets the structure's state, then updates and renders. The current phase model is drawn
// opaque. The incoming model (the next phase, or after the last phase the structure itself) is
// drawn at 0.2 + 0.8 x completion, so 0.5 gives 0.6 and 0.99 gives 0.992. Completion 1 on the last
// phase finishes the phaser even while the structure is still building.
TEST_F(ConstructionPhaserTest, TheNextPhaseFadesInOverTheCurrentOneAndTheLastPhaseFinishes) {
    auto phaser = MakePhaser(3);
    phaser->StartConstruction(true);
    const auto& phases = phaser->GetPhaseModels();
    struct Row {
        int phase;
        float completion;
        bool stillBuilding;
        bool finished;
        int current;   // -1 none
        int incoming;  // 3 the structure itself
        float opacity;
    };
    const Row rows[] = {
        {0, 0.0f, true, false, 0, 1, 0.2f},  {0, 0.5f, true, false, 0, 1, 0.6f},
        {1, 1.0f, true, false, 1, 2, 1.0f},  {2, 0.0f, true, false, 2, 3, 0.2f},
        {2, 0.5f, true, false, 2, 3, 0.6f},  {2, 0.99f, true, false, 2, 3, 0.992f},
        {2, 1.0f, true, true, -1, -1, 0.0f},
    };
    for (const Row& row : rows) {
        structure->SetUnderConstruction(row.stillBuilding);
        structure->SetPhase(row.phase, row.completion, false);
        phaser->Update(0.1f);
        EXPECT_EQ(phaser->IsFinished(), row.finished) << row.phase << " " << row.completion;
        // On each update the phaser copies phase and completion from the structure.
        EXPECT_EQ(phaser->GetCurrentPhase(), row.phase);
        EXPECT_FLOAT_EQ(phaser->GetPhaseCompletion(), row.completion);
        if (row.finished) continue;
        ASSERT_TRUE(phaser->IsAlphaBlending());
        // Every model is set to half alpha first, so the values checked after Render are the ones
        // Render itself wrote.
        for (zuEntityModel* phase : phases) phase->GetModel()->SetAlpha(0.5f);
        structure->GetModel()->SetAlpha(0.5f);
        phaser->Render(0);
        zuEntityModel* incoming = row.incoming == 3 ? structure : phases[row.incoming];
        EXPECT_NEAR(Opacity(phases[row.current]), 1.0f, 1e-6f) << row.phase << " " << row.completion;
        EXPECT_NEAR(Opacity(incoming), row.opacity, 1.0f / 255.0f) << row.phase << " " << row.completion;
    }
    // Finishing left the structure collidable.
    EXPECT_TRUE(structure->IsCollidable());
}

// Collision is switched off first, so finishing can be seen to restore it. Leaving construction at
// phase 1 finishes the phaser, which then reports the current phase as the phase count, 3.
TEST_F(ConstructionPhaserTest, AStructureOutOfConstructionReportsItsPhaseCountAndFinishes) {
    structure->SetCollidable(false);
    auto phaser = MakePhaser(3);
    phaser->StartConstruction(true);
    structure->SetPhase(1, 0.3f, false);
    phaser->Update(0.1f);
    EXPECT_FALSE(phaser->IsFinished());
    structure->SetUnderConstruction(false);
    phaser->Update(0.1f);
    EXPECT_TRUE(phaser->IsFinished());
    EXPECT_EQ(phaser->GetCurrentPhase(), 3);
    EXPECT_TRUE(structure->IsCollidable());
    // Finished, it follows nothing more.
    structure->SetUnderConstruction(true);
    structure->SetPhase(0, 0.1f, false);
    phaser->Update(0.1f);
    EXPECT_EQ(phaser->GetCurrentPhase(), 3);
}

// The worker named FOREMAN speaks for the phaser. Time in phase grows with each Update while the
// phase holds; when the structure moves to a new phase, the foreman says progress and the time
// restarts at 0.
TEST_F(ConstructionPhaserTest, TheForemanAnnouncesEachNewPhase) {
    auto* foreman = new Worker();
    foreman->SetName("FOREMAN");
    ASSERT_TRUE(world->AddEntity(foreman, true, true, false));
    auto phaser = MakePhaser(2);
    phaser->StartConstruction(true);
    phaser->Update(1.0f);
    EXPECT_EQ(foreman->GetLastSaid(), "");
    EXPECT_FLOAT_EQ(phaser->GetTimeInPhase(), 1.0f);
    structure->SetPhase(1, 0.2f, false);
    Person::SetLastVoiceTime(-1000.0f);  // no other voice in the last second
    phaser->Update(1.0f);
    EXPECT_EQ(foreman->GetLastSaid(), "progress");
    EXPECT_FLOAT_EQ(phaser->GetTimeInPhase(), 0.0f);
}

// With no phase files the phaser is finished as soon as it is made, and the structure reports
// phase 0 at completion 1.
TEST_F(ConstructionPhaserTest, WithoutPhaseModelsTheStructureIsCompleteAtOnce) {
    auto phaser = MakePhaser(0);
    EXPECT_TRUE(phaser->IsFinished());
    int phase = -1;
    float completion = 0.0f;
    structure->GetPhase(&phase, &completion);
    EXPECT_EQ(phase, 0);
    EXPECT_FLOAT_EQ(completion, 1.0f);
    phaser->StartConstruction(true);
    phaser->Update(0.1f);
    EXPECT_TRUE(phaser->IsFinished());

    // A phaser of no structure never updates and draws nothing.
    ConstructionPhaser empty;
    empty.StartConstruction(true);
    empty.Update(0.1f);
    empty.Render(0);
    EXPECT_FALSE(empty.IsFinished());
    EXPECT_EQ(empty.GetBounds(), nullptr);
    // With no structure there are no bounds, and the world matrix query returns false even with a
    // null output pointer.
    EXPECT_FALSE(empty.GetWorldMatrix(nullptr));
}

// A null info leaves the structure's name alone; a StructureInfo copies its name and description
// onto the structure.
TEST_F(ConstructionPhaserTest, TheStructureTakesTheCatalogueItemsNameAndDescription) {
    auto phaser = MakePhaser(1);
    structure->SetName("before");
    phaser->SetStructureText(nullptr);
    EXPECT_EQ(structure->GetName(), "before");
    StructureInfo info;
    info.name = "Tool Shed";
    info.description = "Keeps the tools dry.";
    phaser->SetStructureText(&info);
    EXPECT_EQ(structure->GetName(), "Tool Shed");
    EXPECT_EQ(structure->GetDescription(), "Keeps the tools dry.");
    ConstructionPhaser alone;
    alone.SetStructureText(&info);  // no structure: nothing to name
}

// Both phasers join the world and the HUD, but only the one whose structure reaches completion 1
// on its single phase finishes. RemoveFinishedPhaser then drops it from the HUD list, shows its
// structure and takes it out of the world, so only one entity named ConstructionPhaser remains.
TEST_F(ConstructionPhaserTest, TheHudTakesTheFirstFinishedPhaserShowsItsStructureAndDeletesIt) {
    auto* building = new ConstructionPhaser(structure, {kShedPhases[0]});
    auto* other = new EntityStructure();
    other->LoadModel(kShed);
    ASSERT_TRUE(world->AddEntity(other, true, true, false));
    auto* done = new ConstructionPhaser(other, {kShedPhases[0]});
    for (ConstructionPhaser* phaser : {building, done}) {
        ASSERT_TRUE(world->AddEntity(phaser, true, true, false));
        hud.AddConstructionPhaser(phaser);
        phaser->StartConstruction(true);
    }
    // Completion 1 on its single phase is the last phase complete, so done finishes on its next
    // update.
    other->SetPhase(0, 1.0f, false);
    // Updated by hand: the game world's own update lets the HUD take them.
    building->Update(0.1f);
    done->Update(0.1f);
    ASSERT_FALSE(building->IsFinished());
    ASSERT_TRUE(done->IsFinished());
    // A finished phaser keeps its structure hidden until the HUD shows it.
    EXPECT_FALSE(other->IsVisible());
    hud.RemoveFinishedPhaser();
    EXPECT_EQ(hud.GetConstructionPhasers(), std::vector<ConstructionPhaser*>{building});
    EXPECT_TRUE(other->IsVisible());
    std::vector<zuEntity*> phasers;
    EXPECT_EQ(world->FindEntitiesByName("ConstructionPhaser", phasers), 1);
    EXPECT_EQ(phasers[0], building);
    // Nothing more is finished: nothing more goes.
    hud.RemoveFinishedPhaser();
    EXPECT_EQ(hud.GetConstructionPhasers().size(), 1u);
    hud.ForgetWorldStructures();
}

// ShowFinishedStructure clears the phase models and makes the structure visible, here without
// StartConstruction ever having been called.
TEST_F(ConstructionPhaserTest, ShowingTheFinishedStructureDropsThePhasesAndTheSelection) {
    auto phaser = MakePhaser(2);
    hud.SelectEntity(structure, false);
    phaser->ShowFinishedStructure();
    EXPECT_TRUE(phaser->GetPhaseModels().empty());
    EXPECT_TRUE(structure->IsVisible());
    EXPECT_EQ(hud.GetSelectedEntity(), structure);  // not the phaser: kept
}

// Saving writes each listed state element and one Phase child per phase model. Loading rebuilds
// the phase models at once but leaves the structure unknown until ResolveReferences finds it by
// its saved entity ID. Resolving makes the structure non-collidable, adds the copy to the HUD and
// restores the saved phase and completion.
TEST_F(ConstructionPhaserTest, ASavedPhaserFindsItsStructureAgainAndJoinsTheHud) {
    auto phaser = MakePhaser(2);
    phaser->StartConstruction(true);
    structure->SetPhase(1, 0.25f, false);
    phaser->Update(2.0f);
    TiXmlElement saved("Entity");
    phaser->Save(&saved);
    const char* keys[] = {"phaseComplete", "timeElapsed", "constructing", "finished", "alphaBlending",
                          "currentPhase",  "structureID", "phaseModels",  "finalPhase"};
    for (const char* key : keys) EXPECT_NE(saved.FirstChildElement(key), nullptr) << key;
    int phaseCount = 0;
    for (TiXmlElement* p = saved.FirstChildElement("phaseModels")->FirstChildElement("Phase"); p;
         p = p->NextSiblingElement("Phase"))
        ++phaseCount;
    EXPECT_EQ(phaseCount, 2);

    // The structure is the world's first entity, numbered 0.
    ASSERT_EQ(structure->GetEntityID(), 0);
    // The factory makes a blank phaser from its class name, and the saved values are loaded into
    // that.
    EntityFactory::EntityPtr made = EntityFactory::Create("ConstructionPhaser");
    auto* copy = dynamic_cast<ConstructionPhaser*>(made.get());
    ASSERT_NE(copy, nullptr);
    copy->Load(&saved);
    copy->SetWorld(world.get());
    EXPECT_EQ(copy->GetPhaseModels().size(), 2u);
    EXPECT_NE(copy->GetPhaseModels()[1]->GetModel(), nullptr);
    EXPECT_EQ(copy->GetStructure(), nullptr);
    // Collision is turned on so that ResolveReferences can be seen turning it off.
    structure->SetCollidable(true);
    copy->ResolveReferences();
    EXPECT_EQ(copy->GetStructure(), structure);
    EXPECT_EQ(copy->GetStructureEntity(), structure);
    EXPECT_FALSE(structure->IsCollidable());
    ASSERT_EQ(hud.GetConstructionPhasers().size(), 1u);
    EXPECT_EQ(hud.GetConstructionPhasers()[0], copy);
    EXPECT_TRUE(copy->IsConstructing());
    EXPECT_EQ(copy->GetCurrentPhase(), 1);
    EXPECT_FLOAT_EQ(copy->GetPhaseCompletion(), 0.25f);
    // The first update after loading already blends.
    copy->Update(0.5f);
    EXPECT_TRUE(copy->IsAlphaBlending());

    // A structure ID that names nothing leaves the phaser without a structure.
    TiXmlElement lost("Entity");
    // A phaser with no structure saves the ID -1 and, having no phase models, writes no
    // phaseModels element.
    ConstructionPhaser orphan;
    orphan.Save(&lost);
    EXPECT_EQ(lost.FirstChildElement("structureID")->GetText(), std::string("-1"));
    EXPECT_EQ(lost.FirstChildElement("phaseModels"), nullptr);
}

}  // namespace
