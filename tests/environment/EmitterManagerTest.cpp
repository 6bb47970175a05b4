// The emitter manager on the sample figure's bones, model entities that hang
// emitters from their descriptions, and trees with their falling leaves.
#include "world/EntityFactory.h"
#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "graphics/Billboard.h"
#include "graphics/GraphicsManager.h"
#include "models/Model.h"
#include "models/ModelManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "tests/common/TestSupport.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainMarker.h"
#include "tests/terrain/TerrainTestSupport.h"
#include "world/AStarPathManager.h"
#include "world/AlphaSorter.h"
#include "world/environment/WaterPlane.h"
#include "world/EntityModel.h"
#include "world/World.h"
#include "world/environment/ParticleEmitter.h"
#include "world/environment/ParticleEmitterMgr.h"
#include "world/environment/Tree.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// The path is relative to the content folder, which the fixture makes the working folder.
const char* const kFigure = "resources/models/people/worker/worker.xml";

// An emitter that counts the living ones, to see who deletes them.
class CountedEmitter : public zuParticleEmitter {
public:
    CountedEmitter() { ++s_Alive; }
    ~CountedEmitter() override { --s_Alive; }
    // Holds the number constructed minus the number destroyed; SetUp sets it back to zero.
    static int s_Alive;
};
int CountedEmitter::s_Alive = 0;

class OnSite : public ::testing::Test {
protected:
    void SetUp() override {
        d3d9::ResetConfig();
        graphics = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
        // Init-data records whose classType is "CountedEmitter" now build this class through the
        // factory.
        EntityFactory::Register("CountedEmitter",
                                [] { return EntityFactory::EntityPtr(new CountedEmitter()); });
        // The relative folder resolves inside the content folder, because the fixture's members,
        // including the working-folder switch, exist before SetUp runs.
        ASSERT_TRUE(zuInitMgr::GetInstance()->LoadFolder("InitData"));
        // Reset after loading, so each test counts from zero.
        CountedEmitter::s_Alive = 0;
    }
    // Init data and models are released before the graphics manager is destroyed.
    void TearDown() override {
        zuInitMgr::GetInstance()->Clear();
        zuModelManager::GetInstance()->ReleaseAll();
        graphics.reset();
        d3d9::ResetConfig();
    }
    // A record of the counting emitter, beside the content's init data.
    void LoadRecord() {
        // The record sits in the temporary folder. Loading that folder adds it to the content's
        // records already loaded.
        WriteFileText(dir.File("counted.xml"),
                      "<root><initData><uniqueID>Counted</uniqueID><dataType>Entity</dataType><data>"
                      "<classType>CountedEmitter</classType><maxParticles>3</maxParticles></data></initData></root>");
        ASSERT_TRUE(zuInitMgr::GetInstance()->LoadFolder(dir.Path()));
    }
    // Builds the sample figure at (10, 0, 20), with any extra children appended to its
    // description. It is added to the world and then initialized; the world, not the test, deletes
    // it.
    zuEntityModel* Figure(zuWorld& world, const std::string& extra = "") {
        zuEntityModel* figure = new zuEntityModel();
        figure->SetWorld(&world);
        TiXmlDocument document;
        document.Parse(("<Entity><qmfFilename>" + std::string(kFigure) +
                        "</qmfFilename><Position X=\"10\" Y=\"0\" Z=\"20\" />" + extra + "</Entity>")
                           .c_str());
        figure->Load(document.RootElement());
        world.AddEntity(figure, true, true, false);
        figure->Initialize();
        return figure;
    }

    TempDir dir;
    ScopedWorkingDir content{GAME_CONTENT_DIR};
    std::unique_ptr<zuGraphicsManager> graphics;
};

// Each component must agree within 0.001.
bool Near(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f;
}

TEST_F(OnSite, CreateEmitterNeedsAWorldAnEmitterRecordAndGivesTheWorldTheEmitter) {
    zuWorld world;
    zuParticleEmitterMgr manager;
    // Without a world, CreateEmitter returns null and records nothing.
    EXPECT_EQ(manager.CreateEmitter("Leaf_Emitter", -1), nullptr);  // no world
    EXPECT_TRUE(manager.GetEmitters().empty());
    manager.SetWorld(&world);
    EXPECT_EQ(manager.CreateEmitter("No_Such_Record", -1), nullptr);
    // The record exists but does not build an emitter, so null comes back and neither the manager
    // nor the world gains an entity.
    EXPECT_EQ(manager.CreateEmitter("Marker_Base", -1), nullptr);  // a plain entity
    EXPECT_TRUE(manager.GetEmitters().empty());
    EXPECT_TRUE(world.GetEntities().empty());

    zuParticleEmitter* leaves = manager.CreateEmitter("Leaf_Emitter", -1);
    ASSERT_NE(leaves, nullptr);
    // Emitters made by the manager are not saveable, and the pool size of 40 comes from the
    // record.
    EXPECT_FALSE(leaves->IsSaveable());
    EXPECT_EQ(leaves->GetPoolSize(), 40);
    // The new emitter is registered in the world under its own ID.
    EXPECT_EQ(world.FindEntityByID(leaves->GetEntityID()), leaves);
    zuParticleEmitter* chips = manager.CreateEmitter("Chips_Upward", -1);
    ASSERT_NE(chips, nullptr);
    // The class that is built comes from the record, not from the manager.
    EXPECT_EQ(chips->GetClassName(), "OmniDirUpEmitter");
}

TEST_F(OnSite, EmittersFollowTheirBonesAndTheOwnersFrame) {
    zuWorld world;
    zuEntityModel* figure = Figure(world);
    ASSERT_NE(figure->GetModel(), nullptr);
    const int hand = figure->GetBoneIndex("Bip01 R Hand");
    ASSERT_GE(hand, 0);
    zuParticleEmitterMgr manager;
    manager.SetOwner(figure);
    manager.SetWorld(&world);
    // A bone index places the emitter on that bone, while -1 leaves it at its description's
    // position.
    zuParticleEmitter* onHand = manager.CreateEmitter("Ground_Dust", hand);
    zuParticleEmitter* onBody = manager.CreateEmitter("Ground_Dust", -1);
    ASSERT_TRUE(onHand && onBody);
    EXPECT_TRUE(Near(onHand->GetPosition(), figure->GetBonePosition(hand)));
    EXPECT_TRUE(Near(onBody->GetPosition(), D3DXVECTOR3(0, 0, 0)));  // where its description put it

    onBody->SetOffset(D3DXVECTOR3(1, 2, 0));
    D3DXQUATERNION quarter;
    D3DXQuaternionRotationYawPitchRoll(&quarter, D3DX_PI / 2, 0, 0);
    figure->SetRotation(&quarter);
    manager.PlaceEmitters();
    // The offset turned a quarter about y with the owner: x becomes -z.
    EXPECT_TRUE(Near(onBody->GetPosition(), D3DXVECTOR3(10, 2, 19)));
    EXPECT_TRUE(Near(onHand->GetPosition(), figure->GetBonePosition(hand)));
    EXPECT_NEAR(onBody->GetFrame()._31, 1.0f, 1e-5f);  // the emitter's axes turned too
}

TEST_F(OnSite, AManagerDeletesItsEmittersThroughItsWorldOrWithoutOne) {
    LoadRecord();
    zuWorld world;
    {
        zuParticleEmitterMgr manager;
        manager.SetWorld(&world);
        ASSERT_NE(manager.CreateEmitter("Counted", -1), nullptr);
        EXPECT_EQ(CountedEmitter::s_Alive, 1);
    }
    // Leaving scope deletes the manager's emitter and takes it out of the world.
    EXPECT_EQ(CountedEmitter::s_Alive, 0);
    EXPECT_TRUE(world.GetEntities().empty());

    // Taken out of the world and left without one, the emitter is nobody
    // else's: the manager must not leak it.
    {
        zuParticleEmitterMgr manager;
        manager.SetWorld(&world);
        zuParticleEmitter* emitter = manager.CreateEmitter("Counted", -1);
        ASSERT_NE(emitter, nullptr);
        world.RemoveEntity(emitter);
        // With the emitter out of the world and the manager left with no world, the count reaching
        // zero shows the manager still deletes it.
        manager.SetWorld(nullptr);
    }
    EXPECT_EQ(CountedEmitter::s_Alive, 0);
}

TEST_F(OnSite, ModelDescriptionsHangEmittersOnTheirBonesOnce) {
    zuWorld world;
    // One emitter is made per named bone that exists. The unknown bone yields none, so there are
    // two.
    const std::string emitters =
        "<emitter><emitterInitID>Ground_Dust</emitterInitID><bone>Bip01 R Hand</bone><bone>Bip01 L Hand</bone>"
        "<bone>no such bone</bone></emitter>";
    zuEntityModel* figure = Figure(world, emitters);
    ASSERT_NE(figure->GetEmitterManager(), nullptr);
    ASSERT_EQ(figure->GetEmitterManager()->GetEmitters().size(), 2u);
    EXPECT_EQ(world.GetEntities().size(), 3u);  // the figure and its two emitters, added once
    // The first emitter belongs to the first bone listed, the right hand.
    zuParticleEmitter* right = figure->GetEmitterManager()->GetEmitters()[0];
    const D3DXVECTOR3 moved(40, 0, 40);
    figure->SetPosition(&moved);
    // Moving the figure moves its emitters with it.
    EXPECT_TRUE(Near(right->GetPosition(), figure->GetBonePositionByName("Bip01 R Hand")));

    // Loaded again (as init data is applied over a description), the new
    // emitters replace the old ones.
    TiXmlDocument again;
    again.Parse(("<Entity>" + emitters + "</Entity>").c_str());
    // Reloading replaces the old emitters. The manager still has two, and the world still holds
    // three entities.
    figure->Load(again.RootElement());
    ASSERT_EQ(figure->GetEmitterManager()->GetEmitters().size(), 2u);
    EXPECT_EQ(world.GetEntities().size(), 3u);

    // Deleting the figure also takes its emitters out of the world.
    world.DeleteEntity(figure, false);
    EXPECT_TRUE(world.GetEntities().empty());
}

TEST_F(OnSite, AWorldClearingItselfDeletesModelsAndTheirEmittersOnce) {
    auto world = std::make_unique<zuWorld>();
    LoadRecord();
    // The returned pointer is not kept; the world owns the figure.
    Figure(*world, "<emitter><emitterInitID>Counted</emitterInitID><bone>Bip01 R Hand</bone></emitter>");
    EXPECT_EQ(CountedEmitter::s_Alive, 1);
    // Destroying the world deletes the figure and its emitter once each, so the count lands on
    // zero and goes no lower.
    world.reset();
    EXPECT_EQ(CountedEmitter::s_Alive, 0);
}

// ---- trees --------------------------------------------------------------------

class Trees : public OnSite {
protected:
    void SetUp() override {
        OnSite::SetUp();
        // A picture 4 wide and 8 high.
        std::vector<uint8_t> tga(18 + 4 * 8 * 4, 0xFF);
        std::fill(tga.begin(), tga.begin() + 18, 0);
        tga[2] = 2, tga[12] = 4, tga[14] = 8, tga[16] = 32, tga[17] = 0x28;
        WriteFileText(dir.File("tree48.tga"), std::string(tga.begin(), tga.end()));
    }
    // Loads a tree from the given children and hands it to the world, which owns it. Unlike
    // Figure, it does not call Initialize.
    EntityTree* Tree(zuWorld& world, const std::string& inner) {
        EntityTree* tree = new EntityTree();
        tree->SetWorld(&world);
        TiXmlDocument document;
        document.Parse(("<Entity>" + inner + "</Entity>").c_str());
        tree->Load(document.RootElement());
        world.AddEntity(tree, true, true, false);
        return tree;
    }
};

TEST_F(Trees, BoundsAreACubeOfTheLargestExtentAroundThePicture) {
    zuWorld world;
    // Both element names are accepted for the picture.
    for (const char* picture : {"filename", "image"}) {
        SCOPED_TRACE(picture);
        EntityTree* tree = Tree(world, std::string("<") + picture + ">" + dir.File("tree48.tga") + "</" + picture +
                                           "><scale>1</scale><position><x>10</x><z>20</z></position>");
        ASSERT_NE(tree->GetBillboard(), nullptr);
        const zuBoundingVolume* b = tree->GetBounds();
        // The 4 x 8 picture at scale 1 gives a largest extent of 8, so the bounds are 8 on every
        // axis.
        EXPECT_FLOAT_EQ(b->max[0] - b->min[0], 8.0f);
        EXPECT_FLOAT_EQ(b->max[1] - b->min[1], 8.0f);
        EXPECT_FLOAT_EQ(b->max[2] - b->min[2], 8.0f);
        // Half of 8, so the cube sits on the ground at y 0.
        EXPECT_FLOAT_EQ(b->centre[1], 4.0f);  // standing on the ground at y 0
        // The radius is half the cube's diagonal: sqrt(3 x 64) = sqrt(192), halved to about 6.93.
        EXPECT_FLOAT_EQ(b->radius, std::sqrt(192.0f) / 2.0f);
        // The tree's picture is registered with the alpha sorter, and deleting the tree takes it
        // out again.
        EXPECT_EQ(world.GetAlphaSorter()->GetObjects().size(), 1u);
        world.DeleteEntity(tree, false);
        EXPECT_TRUE(world.GetAlphaSorter()->GetObjects().empty());
    }
}

TEST_F(Trees, WithoutAScaleATreeHasNoPictureAndSavesOnlyItsEntityFields) {
    zuWorld world;
    EntityTree* tree = Tree(world, "<filename>x.tga</filename><Position X=\"3\" Y=\"4\" />");
    // Without a scale, no billboard is made, even though a file name is given.
    EXPECT_EQ(tree->GetBillboard(), nullptr);
    TiXmlElement saved("Entity");
    tree->Save(&saved);
    // The save writes the entity's own fields, such as type, but not the picture's file name.
    EXPECT_EQ(zuFileIO::FindChildElement(&saved, "filename"), nullptr);
    EXPECT_NE(zuFileIO::FindChildElement(&saved, "type"), nullptr);
}

TEST_F(Trees, LeavesFallFromAsManyEmittersAsWereSwitchedOn) {
    zuWorld world;
    EntityTree* tree = Tree(world, "<filename>" + dir.File("tree48.tga") +
                                       "</filename><scale>1</scale><position><x>10</x><z>20</z></position>");
    EXPECT_TRUE(tree->SetLeavesFalling(true));
    EXPECT_TRUE(tree->SetLeavesFalling(true));
    // Each true call adds one emitter, so two calls give two; with the tree, the world holds three
    // entities.
    ASSERT_EQ(tree->GetLeafEmitters().size(), 2u);
    EXPECT_EQ(world.GetEntities().size(), 3u);
    const D3DXVECTOR3 at = tree->GetLeafEmitters()[0]->GetPosition();
    // The emitter sits at the tree's x and z, at 0.9 of the picture's height of 8, which is 7.2.
    EXPECT_TRUE(Near(at, D3DXVECTOR3(10, 0.9f * 8.0f, 20)));
    EXPECT_FALSE(tree->GetLeafEmitters()[0]->IsSaveable());
    // Switching off removes every leaf emitter from both the tree and the world.
    EXPECT_TRUE(tree->SetLeavesFalling(false));
    EXPECT_TRUE(tree->GetLeafEmitters().empty());
    EXPECT_EQ(world.GetEntities().size(), 1u);

    EntityTree bare;
    // A tree without a picture refuses.
    EXPECT_FALSE(bare.SetLeavesFalling(true));  // no picture
}

// An entity whose update runs a test's action once.
class ActingEntity : public zuEntity {
public:
    std::function<void()> action;
    void Update(float) override {
        // The action is copied and cleared before it runs, so it runs once. It may also set a new
        // action, or replace this one, without that being cleared or destroying the function that
        // is running.
        std::function<void()> once = action;
        action = nullptr;
        if (once) once();
    }
};

TEST_F(Trees, LeavesSwitchedOnDuringAnUpdateGoWithTheirTree) {
    zuWorld world;
    EntityTree* tree = Tree(world, "<filename>" + dir.File("tree48.tga") +
                                       "</filename><scale>1</scale><position><x>10</x><z>20</z></position>");
    auto* actor = new ActingEntity();
    world.AddEntity(actor, true, true, false);
    // Made during an update, the emitters wait to join the world.
    actor->action = [&] {
        EXPECT_TRUE(tree->SetLeavesFalling(true));
        EXPECT_TRUE(tree->SetLeavesFalling(true));
    };
    // The action runs inside this update, so the emitters it makes are queued instead of being
    // added.
    world.Update(0.1f);
    ASSERT_EQ(tree->GetLeafEmitters().size(), 2u);
    EXPECT_TRUE(world.IsQueuedForAddition(tree->GetLeafEmitters()[0]));
    EXPECT_TRUE(tree->SetLeavesFalling(false));
    world.Update(0.1f);
    // Switched off while still queued, the emitters never join: only the tree and the actor
    // remain.
    EXPECT_EQ(world.GetEntities().size(), 2u);  // the tree and the actor

    // The same when the tree itself goes before the next update.
    actor->action = [&] { EXPECT_TRUE(tree->SetLeavesFalling(true)); };
    world.Update(0.1f);
    // The tree is deleted while its new emitter is still queued; after the next update only the
    // actor is left.
    world.DeleteEntity(tree, false);
    world.Update(0.1f);
    ASSERT_EQ(world.GetEntities().size(), 1u);
    EXPECT_EQ(world.GetEntities()[0], actor);
}

// Entities still waiting to join go while what they hold lives: a marker's
// pieces in the terrain's decal list, a tree's picture in the sorter and the
// tree's leaf emitter.
TEST_F(Trees, AWorldDestroyedWithEntitiesStillQueuedDeletesEachOnce) {
    WriteGreyTga(dir.File("flat.tga"), 33, 33, [](int, int) { return uint8_t(40); });
    auto world = std::make_unique<zuWorld>();
    world->CreateTerrain(dir.File("flat.tga"), 64, 10, 64, false);
    ASSERT_GT(world->GetTerrain()->GetVertexCount(), 0);
    auto* actor = new ActingEntity();
    world->AddEntity(actor, true, true, false);
    TerrainMarker* marker = nullptr;
    EntityTree* tree = nullptr;
    actor->action = [&] {
        marker = new TerrainMarker();
        marker->SetWorld(world.get());
        marker->SetCorners(2, 2, 12, 12);
        // An addition during an update returns false, and the marker is queued instead, as checked
        // below.
        EXPECT_FALSE(world->AddEntity(marker, true, true, false));
        tree = Tree(*world, "<filename>" + dir.File("tree48.tga") +
                                "</filename><scale>1</scale><position><x>10</x><z>20</z></position>");
        EXPECT_TRUE(tree->SetLeavesFalling(true));
    };
    world->Update(0.1f);
    ASSERT_TRUE(marker && tree);
    EXPECT_TRUE(world->IsQueuedForAddition(marker));
    EXPECT_TRUE(world->IsQueuedForAddition(tree));
    // Although the marker and tree are only queued, the marker's pieces are already in the
    // terrain's decals and the tree's picture is in the sorter.
    EXPECT_GT(world->GetTerrain()->GetDecals().size(), 0u);
    EXPECT_EQ(world->GetAlphaSorter()->GetObjects().size(), 1u);
    // Destroying the world with all of these still queued must delete each of them once.
    world.reset();
}

}  // namespace

namespace {

// The sample site's water marks the path grid: ground at or below the level
// is blocked, and the ring around it blocked for big entities.
TEST_F(OnSite, WaterBlocksThePathGridUnderItAndRingsItForBigEntities) {
    zuFileIO::GetInstance()->AddSearchPath("resources");
    zuWorld world;
    world.LoadFile("resources/worlds/samplesite.xml", false);
    // The search path is needed only while the world file loads.
    zuFileIO::GetInstance()->RemoveSearchPath("resources");
    ASSERT_NE(world.GetTerrain(), nullptr);
    ASSERT_GT(world.GetTerrain()->GetVertexCount(), 0);
    ASSERT_NE(world.GetWaterPlane(), nullptr);
    world.ResetPathManager();
    zuAStarPathManager* paths = world.GetPathManager();
    const float level = world.GetWaterPlane()->GetLevel();
    // Re-applies the water's current level, passing true, before the grid's layer 1 is read.
    world.GetWaterPlane()->SetLevel(level, true);
    int blocked = 0, ring = 0;
    for (int index = 0; index < 128 * 256; ++index) {
        const D3DXVECTOR3 c = paths->GetCellCentre(index);
        // Cells whose centres lie beyond 512 in x or z are skipped.
        if (c.x > 512 || c.z > 512) continue;
        // On layer 1, cells under water must hold 2; elsewhere a cell holds 0, or 3 for the ring.
        const unsigned char value = paths->GetLayerValue(index, 1);
        const float ground = world.GetTerrain()->GetHeight(c.x, c.z);
        if (ground <= level) {
            EXPECT_EQ(value, 2) << index;
            ++blocked;
        } else {
            EXPECT_TRUE(value == 0 || value == 3) << index;
            ring += value == 3;
        }
    }
    // The test requires both blocked cells and ring cells to occur.
    EXPECT_GT(blocked, 0);
    EXPECT_GT(ring, 0);
}

}  // namespace
