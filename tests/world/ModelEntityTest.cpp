// Model entities with real models on the null device: descriptions, the
// default model, footprints, attachers, spawn points and the editor's models of unknown classes.
#include "graphics/GraphicsManager.h"
#include "framework/InitMgr.h"
#include "framework/TypeInfo.h"
#include "models/BoundingVolume.h"
#include "models/ClipClock.h"
#include "models/Mesh.h"
#include "models/Model.h"
#include "models/ModelManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "terrain/QuadTree.h"
#include "tests/common/TestSupport.h"
#include "world/AStarPathManager.h"
#include "graphics/Billboard.h"
#include "world/AlphaSorter.h"
#include "world/EditorModel.h"
#include "world/EntityBillBoard.h"
#include "world/EntityAttacher.h"
#include "world/EntityModel.h"
#include "world/PathMarker.h"
#include "world/SpawnPoint.h"
#include "world/World.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kBox = "models/box/box.qmf";
const char* const kFigure = "resources/models/people/worker/worker.xml";

// Each test resets the D3D9 settings and brings up a graphics manager with no window. Models are
// released before that manager goes, and then the settings are reset again.
class ModelEntity : public ::testing::Test {
protected:
    void SetUp() override {
        d3d9::ResetConfig();
        graphics = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
    }
    void TearDown() override {
        zuModelManager::GetInstance()->ReleaseAll();
        graphics.reset();
        d3d9::ResetConfig();
    }

    // Relative model paths resolve against the game content directory for the life of each test.
    ScopedWorkingDir m_Content{GAME_CONTENT_DIR};
    std::unique_ptr<zuGraphicsManager> graphics;
};

// Loads an entity description given as the inside of an "Entity" element.
void LoadInto(zuEntity& entity, const std::string& inner) {
    TiXmlDocument document;
    document.Parse(("<Entity>" + inner + "</Entity>").c_str());
    entity.Load(document.FirstChildElement("Entity"));
}

// Prints with TinyXML's default indenting, so callers look for substrings rather than compare the
// whole text.
std::string SaveText(zuEntity& entity) {
    TiXmlDocument document;
    TiXmlElement* root = new TiXmlElement("Entity");
    document.LinkEndChild(root);
    entity.Save(root);
    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.CStr();
}

// Works like SaveText, but writes the entity's state through SaveState.
std::string StateText(zuEntity& entity) {
    TiXmlDocument document;
    TiXmlElement* root = new TiXmlElement("Entity");
    document.LinkEndChild(root);
    entity.SaveState(root);
    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.CStr();
}

// Compares each axis separately against a strict absolute bound, 1e-4 unless the caller gives
// another.
bool Near(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float tolerance = 1e-4f) {
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance && std::fabs(a.z - b.z) < tolerance;
}

// An unscaled model writes no modelScale, a scale of 0.35 survives a save and load, and a negative
// stored scale is ignored so the model keeps 1.
TEST_F(ModelEntity, AScaledModelComesBackAtItsScaleAndAnUnscaledOneWritesNone) {
    // Dirt piles are plain model entities that shrink as they are taken.
    zuEntityModel pile;
    LoadInto(pile, "<qmfFilename>" + std::string(kBox) + "</qmfFilename>");
    ASSERT_NE(pile.GetModel(), nullptr);
    EXPECT_EQ(SaveText(pile).find("modelScale"), std::string::npos);
    pile.GetModel()->SetScale(0.35f);
    TiXmlDocument document;
    document.Parse(SaveText(pile).c_str());
    zuEntityModel again;
    again.Load(document.FirstChildElement("Entity"));
    ASSERT_NE(again.GetModel(), nullptr);
    EXPECT_FLOAT_EQ(again.GetModel()->GetScale(), 0.35f);
    // Nonsense in a file leaves the model as it was made.
    zuEntityModel odd;
    LoadInto(odd, "<qmfFilename>" + std::string(kBox) + "</qmfFilename><modelScale>-2</modelScale>");
    ASSERT_NE(odd.GetModel(), nullptr);
    EXPECT_FLOAT_EQ(odd.GetModel()->GetScale(), 1.0f);
}

// The missing file is replaced by a cylinder mesh with at least one subset. The entity still
// keeps, and saves, the file name it was asked for.
TEST_F(ModelEntity, AMissingModelFileFallsBackToTheCylinderAndKeepsItsName) {
    zuEntityModel entity;
    LoadInto(entity, "<name>Lost</name><qmfFilename>models/nowhere/nothing.qmf</qmfFilename>");
    ASSERT_NE(entity.GetModel(), nullptr);
    ASSERT_NE(entity.GetModel()->GetMesh(), nullptr);
    EXPECT_NE(entity.GetModel()->GetMesh()->GetFileName().find("cylinder"), std::string::npos);
    EXPECT_GT(entity.GetModel()->GetMesh()->GetSubsetCount(), 0);
    EXPECT_EQ(entity.GetModelFileName(), "models/nowhere/nothing.qmf");
    const std::string text = SaveText(entity);
    EXPECT_NE(text.find("<qmfFilename>models/nowhere/nothing.qmf</qmfFilename>"), std::string::npos) << text;
    EXPECT_NE(text.find("<type>EntityModel</type>"), std::string::npos) << text;
    // The entity that already has a model keeps it.
    zuModel* held = entity.GetModel();
    // A second description given to an entity that already has a model does not load another
    // model.
    LoadInto(entity, std::string("<qmfFilename>") + kBox + "</qmfFilename>");
    EXPECT_EQ(entity.GetModel(), held);
}

// Only the fixture records are loaded here, and the shared registry is cleared both before and
// after.
TEST_F(ModelEntity, ModelEntitiesAndSpawnPointsComeFromInitData) {
    zuInitMgr* records = zuInitMgr::GetInstance();
    records->Clear();
    records->LoadFolder(GAME_SOURCE_DIR "/tests/world/fixtures");
    zuWorld world;
    auto* cone = dynamic_cast<zuEntityModel*>(zuEntity::CreateFromInitData("Yard_Cone", &world));
    ASSERT_NE(cone, nullptr);
    EXPECT_EQ(cone->GetName(), "Cone");
    ASSERT_NE(cone->GetModel(), nullptr);
    EXPECT_EQ(cone->GetModelFileName(), "models/ambient/SafetyCone/cone.qmf");
    // The position comes from the record, and because a world is given the entity is added to it
    // and can be found by name.
    EXPECT_EQ(cone->GetPosition(), D3DXVECTOR3(4, 0, 6));
    EXPECT_EQ(world.FindEntityByName("Cone"), cone);
    auto* gate = dynamic_cast<zuSpawnPoint*>(zuEntity::CreateFromInitData("Yard_Gate", &world));
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->GetOffset(), D3DXVECTOR3(0, 0, 2));
    EXPECT_FALSE(gate->IsSelectable()) << "spawn points are picked only in the editor";
    records->Clear();
}

// When a description gives the same value in more than one form, the lower-case element wins. In
// "angles" the yaw of 0.5 inside rotation beats the upper-case Rotation attributes. A snapped
// position with no terrain keeps x and z and drops y to 0, so (3,4,5) loads as (3,0,5). Cases
// without a rotation expect the identity (0,0,0,1).
TEST_F(ModelEntity, LowerCaseRotationAndPositionWinOverTheOtherForms) {
    D3DXQUATERNION yawed;
    D3DXQuaternionRotationYawPitchRoll(&yawed, 0.5f, 0.0f, 0.0f);
    struct Case {
        const char* name;
        std::string inner;
        D3DXVECTOR3 position;
        D3DXQUATERNION rotation;
    } cases[] = {
        {"quaternion before angles",
         "<rotation><quaternion><x>0</x><y>1</y><z>0</z><w>0</w></quaternion><yaw>0.5</yaw></rotation>",
         D3DXVECTOR3(0, 0, 0), D3DXQUATERNION(0, 1, 0, 0)},
        {"angles", "<rotation><yaw>0.5</yaw></rotation><Rotation X=\"0\" Y=\"0\" Z=\"1\" W=\"0\" />",
         D3DXVECTOR3(0, 0, 0), yawed},
        {"upper-case rotation alone", "<Rotation X=\"0\" Y=\"0\" Z=\"1\" W=\"0\" />", D3DXVECTOR3(0, 0, 0),
         D3DXQUATERNION(0, 0, 1, 0)},
        {"position before Position",
         "<position><x>3</x><y>4</y><z>5</z></position><Position X=\"9\" Y=\"9\" Z=\"9\" />", D3DXVECTOR3(3, 4, 5),
         D3DXQUATERNION(0, 0, 0, 1)},
        {"upper-case position alone", "<Position X=\"7\" Y=\"8\" Z=\"9\" />", D3DXVECTOR3(7, 8, 9),
         D3DXQUATERNION(0, 0, 0, 1)},
        {"snapped position without a terrain",
         "<snapToTerrain>1</snapToTerrain><position><x>3</x><y>4</y><z>5</z></position>", D3DXVECTOR3(3, 0, 5),
         D3DXQUATERNION(0, 0, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zuEntityModel entity;
        LoadInto(entity, std::string("<qmfFilename>") + kBox + "</qmfFilename>" + c.inner);
        ASSERT_NE(entity.GetModel(), nullptr);
        EXPECT_TRUE(Near(entity.GetPosition(), c.position));
        const D3DXQUATERNION r = entity.GetRotation();
        // Components are compared one by one, so q and -q, which give the same turn, count as
        // different here.
        EXPECT_NEAR(r.x, c.rotation.x, 1e-5);
        EXPECT_NEAR(r.y, c.rotation.y, 1e-5);
        EXPECT_NEAR(r.z, c.rotation.z, 1e-5);
        EXPECT_NEAR(r.w, c.rotation.w, 1e-5);
    }
}

// With no model the rotation is the all-zero quaternion, not the identity (0,0,0,1) that a loaded
// model starts from, and Rotate leaves it so.
TEST_F(ModelEntity, WithoutAModelEveryQueryAnswersItsNeutralValue) {
    zuEntityModel entity;
    EXPECT_EQ(entity.GetRotation(), D3DXQUATERNION(0, 0, 0, 0));
    EXPECT_EQ(entity.GetPosition(), D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(entity.GetBoneIndex("Bip01"), -1);
    EXPECT_EQ(entity.FindBone("Bip01"), nullptr);
    EXPECT_EQ(entity.GetBounds(), nullptr);
    EXPECT_FALSE(entity.SetAreaBlocking(2, 6));
    D3DXMATRIX m;
    EXPECT_FALSE(entity.GetWorldMatrix(&m));
    EXPECT_EQ(entity.GetAttacher(0), nullptr);
    const D3DXVECTOR3 angles(0.1f, 0.2f, 0.3f);
    entity.Rotate(&angles);
    EXPECT_EQ(entity.GetRotation(), D3DXQUATERNION(0, 0, 0, 0));
    // A description without a model file loads none.
    LoadInto(entity, "<name>Bare</name><position><x>1</x><y>2</y><z>3</z></position>");
    EXPECT_EQ(entity.GetModel(), nullptr);
}

// The shed is added with blocksArea set, yet layer 2 stays clear until Initialize writes the
// footprint. SetAreaBlocking(0, 0) then clears it again and returns true.
TEST_F(ModelEntity, AFootprintIsWrittenToAndClearedFromThePathGrid) {
    zuWorld world;
    // The game's grid: two extra layers above the base ones.
    world.GetPathManager()->Initialize(2);
    world.GetQuadTree()->Initialize(256, 256, 32);
    zuEntityModel* shed = new zuEntityModel();
    shed->SetWorld(&world);
    LoadInto(*shed, std::string("<qmfFilename>resources/buildings/toolshed/toolshed.qmf") +
                        "</qmfFilename><blocksArea>1</blocksArea><position><x>40</x><y>0</y><z>40</z></position>");
    ASSERT_TRUE(world.AddEntity(shed, true, true, false));
    zuAStarPathManager* grid = world.GetPathManager();
    zuBoundingVolume* bounds = shed->GetBounds();
    ASSERT_NE(bounds, nullptr);
    // Cells are numbered row by row: with a width of 256, cell 10250 is column 10 of row 40.
    const int width = int(grid->GetWidth());
    const int first = grid->CellAt(bounds->min[0], bounds->min[2]);
    const int last = grid->CellAt(bounds->max[0], bounds->max[2]);
    ASSERT_GE(first, 0);
    const int firstColumn = first % width, firstRow = first / width;
    const int lastColumn = last % width, lastRow = last / width;
    // Walks the footprint's cells plus a one-cell margin around them. For each cell it passes
    // check the layer-2 value and whether the cell lies outside the footprint or on its edge.
    auto walk = [&](auto check) {
        for (int row = firstRow - 1; row <= lastRow + 1; ++row)
            for (int column = firstColumn - 1; column <= lastColumn + 1; ++column) {
                const bool outside = row < firstRow || row > lastRow || column < firstColumn || column > lastColumn;
                const bool outline = !outside && (row == firstRow || row == lastRow || column == firstColumn ||
                                                  column == lastColumn);
                check(grid->GetLayerValue(row * width + column, 2), outside, outline);
            }
    };
    walk([](unsigned char value, bool, bool) { EXPECT_EQ(value, 0); });
    shed->Initialize();
    // Blocked inside, dear to cross on its outline, untouched around it.
    walk([](unsigned char value, bool outside, bool outline) {
        EXPECT_EQ(value, outside ? 0 : outline ? 6 : 2);
    });
    EXPECT_TRUE(shed->SetAreaBlocking(0, 0));
    walk([](unsigned char value, bool, bool) { EXPECT_EQ(value, 0); });
}

// Debug lines are cleared first so the count starts at zero. A render without axes queues none; a
// render with axes queues a single line list.
TEST_F(ModelEntity, ShownAxesAreQueuedAsDebugLines) {
    zuEntityModel entity;
    LoadInto(entity, std::string("<qmfFilename>") + kBox + "</qmfFilename>");
    graphics->ClearDebugLines();
    entity.Render(0);
    EXPECT_EQ(graphics->GetQueuedDebugLineLists(), 0u);
    entity.SetShowAxes(true);
    entity.Render(0);
    EXPECT_EQ(graphics->GetQueuedDebugLineLists(), 1u);
    graphics->ClearDebugLines();
}

// Of the three bones listed, the unknown one is skipped, so two billboards are made and both enter
// the world's alpha sorter.
TEST_F(ModelEntity, BillboardsOnBonesMoveWithTheirModelAndLeaveTheSorterWithIt) {
    zuWorld world;
    zuEntityModel* figure = new zuEntityModel();
    figure->SetWorld(&world);
    LoadInto(*figure, std::string("<qmfFilename>") + kFigure +
                          "</qmfFilename><billboard><scale>2</scale><bone>Bip01</bone><bone>no such bone</bone>"
                          "<bone>Bip01 R Hand</bone></billboard>");
    world.AddEntity(figure, true, true, false);
    zuEntityBillBoard* board = figure->GetBillboardEntity();
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->GetBillboards().size(), 2u);
    EXPECT_EQ(world.GetAlphaSorter()->GetObjects().size(), 2u);
    // The qualified call reads the size as zu3DObject defines it; with scale 2 it is expected to
    // be 2 times the square root of 2, about 2.828.
    EXPECT_NEAR(board->GetBillboards()[0]->zu3DObject::GetSize(), 2.0f * std::sqrt(2.0f), 1e-5);
    const D3DXVECTOR3 to(12.0f, 3.0f, 7.0f);
    figure->SetPosition(&to);
    // After the figure moves, each billboard must sit at the position of the bone whose index it
    // keeps.
    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(Near(*board->GetBillboards()[i]->GetPosition(), figure->GetBonePosition(board->GetBoneIndices()[i])))
            << i;
    // Deleting the figure also takes its billboards out of the sorter.
    world.DeleteEntity(figure, false);
    EXPECT_TRUE(world.GetAlphaSorter()->GetObjects().empty());
}

// Two figures joined hand to hip.
struct JoinedFigures {
    explicit JoinedFigures(zuWorld& world) {
        for (zuEntityModel*& figure : figures) {
            figure = new zuEntityModel();
            figure->SetWorld(&world);
            LoadInto(*figure, std::string("<qmfFilename>") + kFigure + "</qmfFilename>");
            world.AddEntity(figure, true, true, false);
        }
        attacher = new zuEntityAttacher();
        world.AddEntity(attacher, true, true, false);
    }
    zuEntityModel* figures[2] = {nullptr, nullptr};
    zuEntityAttacher* attacher = nullptr;
};

TEST_F(ModelEntity, AnAttachedModelFollowsItsLeaderBoneToBone) {
    zuWorld world;
    JoinedFigures joined(world);
    zuEntityModel* leader = joined.figures[0];
    zuEntityModel* follower = joined.figures[1];
    joined.attacher->AttachByBoneName(leader, "Bip01 R Hand", follower, "Bip01");
    ASSERT_EQ(joined.attacher->GetModel1(), leader);
    ASSERT_EQ(leader->GetAttacherCount(), 1u);
    const D3DXVECTOR3 to(10.0f, 0.0f, 20.0f);
    D3DXQUATERNION turn;
    D3DXQuaternionRotationYawPitchRoll(&turn, 1.0f, 0.0f, 0.0f);
    // Moving and turning the leader places the follower so its Bip01 lands on the leader's right
    // hand.
    leader->SetPositionRotation(&to, &turn);
    EXPECT_TRUE(Near(follower->GetBonePositionByName("Bip01"), leader->GetBonePositionByName("Bip01 R Hand")));
    // The follower, moved in turn, drags the leader by the same joint.
    const D3DXVECTOR3 back(-5.0f, 1.0f, 3.0f);
    follower->SetPosition(&back);
    EXPECT_TRUE(Near(follower->GetBonePositionByName("Bip01"), leader->GetBonePositionByName("Bip01 R Hand")));
    // A bone name the model lacks leaves a new attacher unattached.
    zuEntityAttacher loose;
    loose.AttachByBoneName(leader, "no such bone", follower, "Bip01");
    // The failed join leaves bone 1 at -1 and no first model, and the leader still counts only the
    // one earlier attacher.
    EXPECT_EQ(loose.GetBone1(), -1);
    EXPECT_EQ(loose.GetModel1(), nullptr);
    EXPECT_EQ(leader->GetAttacherCount(), 1u);
}

// Between the leader's moves, the follower's own walk clip moves its hand, and each step checks
// that the bone really changed. The joint can therefore match only if placement uses the pose of
// that moment rather than one taken at attach time.
TEST_F(ModelEntity, AFollowerIsPlacedByItsJointAsItsOwnClipsPoseIt) {
    zuWorld world;
    JoinedFigures joined(world);
    zuEntityModel* leader = joined.figures[0];
    zuEntityModel* follower = joined.figures[1];
    joined.attacher->AttachByBoneName(leader, "Bip01 R Hand", follower, "Bip01 R Hand");
    zuModel* followerModel = follower->GetModel();
    const int hand = follower->GetBoneIndex("Bip01 R Hand");
    ASSERT_GE(hand, 0);
    D3DXQUATERNION turn;
    D3DXQuaternionRotationYawPitchRoll(&turn, 1.0f, 0.0f, 0.0f);
    followerModel->PlayAnimation("walk", true, 0.0f, 1.0f, 0);
    // The leader moves to the same place each time; between its moves the
    // follower's clip moves the joint, which must be where the leader's is.
    for (int step = 0; step < 3; ++step) {
        const D3DXMATRIX before = *followerModel->GetBoneMatrix(hand);
        // Advances the shared clip clock by 0.2 before the model animates.
        zuClipClock::Advance(0.2f);
        followerModel->Animate(true);
        ASSERT_FALSE(*followerModel->GetBoneMatrix(hand) == before) << step;
        const D3DXVECTOR3 to(10.0f, 0.0f, 20.0f);
        leader->SetPositionRotation(&to, &turn);
        const D3DXVECTOR3 joint = follower->GetBonePositionByName("Bip01 R Hand");
        EXPECT_TRUE(Near(joint, leader->GetBonePositionByName("Bip01 R Hand"))) << step;
    }
}

TEST_F(ModelEntity, AnAttacherWithoutItsSecondBoneSavesOnlyItsFirstSide) {
    zuWorld world;
    JoinedFigures joined(world);
    joined.attacher->AttachByBoneName(joined.figures[0], "Bip01 R Hand", joined.figures[1], "Bip01");
    std::string both = StateText(*joined.attacher);
    // With both bones found, the state names the second model by its id, 1 here.
    EXPECT_NE(both.find("<entityID2>1</entityID2>"), std::string::npos) << both;
    // A second join whose second bone is missing keeps the models but not that bone.
    joined.attacher->AttachByBoneName(joined.figures[0], "Bip01 R Hand", joined.figures[1], "no such bone");
    // The second join replaced the first, and its missing bone leaves bone 2 at -1. The saved
    // state then drops entityID2 and boneName2 together while keeping side 1.
    ASSERT_EQ(joined.attacher->GetBone2(), -1);
    const std::string text = StateText(*joined.attacher);
    EXPECT_NE(text.find("<entityID1>0</entityID1>"), std::string::npos) << text;
    EXPECT_NE(text.find("<boneName1>Bip01 R Hand</boneName1>"), std::string::npos) << text;
    EXPECT_EQ(text.find("entityID2"), std::string::npos) << text;
    EXPECT_EQ(text.find("boneName2"), std::string::npos) << text;
}

TEST_F(ModelEntity, AReloadedAttacherRejoinsTheSameEntities) {
    TiXmlDocument document;
    TiXmlElement* root = new TiXmlElement("World");
    document.LinkEndChild(root);
    {
        // The first world is saved and destroyed in its own scope, so the load cannot reuse any of
        // its entities.
        zuWorld world;
        JoinedFigures joined(world);
        joined.attacher->AttachByBoneName(joined.figures[0], "Bip01 R Hand", joined.figures[1], "Bip01");
        world.Save(root, true);
    }
    zuWorld again;
    again.Load(root, true);
    // Three entities come back, with the attacher relinked to ids 0 and 1 and its second bone name
    // restored.
    ASSERT_EQ(again.GetEntities().size(), 3u);
    auto* attacher = dynamic_cast<zuEntityAttacher*>(again.FindEntityByID(2));
    ASSERT_NE(attacher, nullptr);
    EXPECT_EQ(attacher->GetModel1(), again.FindEntityByID(0));
    EXPECT_EQ(attacher->GetModel2(), again.FindEntityByID(1));
    EXPECT_EQ(attacher->GetBoneName2(), "Bip01");
    auto* leader = static_cast<zuEntityModel*>(again.FindEntityByID(0));
    EXPECT_EQ(leader->GetAttacherCount(), 1u);
    // Resolved a second time it stays joined once.
    attacher->ResolveReferences();
    EXPECT_EQ(leader->GetAttacherCount(), 1u);
    const D3DXVECTOR3 to(3.0f, 0.0f, 4.0f);
    leader->SetPosition(&to);
    auto* follower = static_cast<zuEntityModel*>(again.FindEntityByID(1));
    EXPECT_TRUE(Near(follower->GetBonePositionByName("Bip01"), leader->GetBonePositionByName("Bip01 R Hand")));
}

// A ring of attachers, as a world file can join them: one move reaches each
// model once and ends, leaving every link but the one closing the ring exact.
TEST_F(ModelEntity, AMoveThroughARingOfAttachersVisitsEachModelOnce) {
    zuWorld world;
    // ab joins a to b, and c's attacher then joins b to third. The closing attacher joins third
    // back to a, which gives a two attachers.
    JoinedFigures ab(world), c(world);
    zuEntityModel* a = ab.figures[0];
    zuEntityModel* b = ab.figures[1];
    zuEntityModel* third = c.figures[0];
    ab.attacher->AttachByBoneName(a, "Bip01 R Hand", b, "Bip01");
    c.attacher->AttachByBoneName(b, "Bip01 R Hand", third, "Bip01");
    auto* closing = new zuEntityAttacher();
    world.AddEntity(closing, true, true, false);
    closing->AttachByBoneName(third, "Bip01 R Hand", a, "Bip01");
    ASSERT_EQ(a->GetAttacherCount(), 2u);
    const D3DXVECTOR3 to(10.0f, 0.0f, 20.0f);
    a->SetPosition(&to);
    EXPECT_TRUE(Near(a->GetPosition(), to));
    EXPECT_TRUE(Near(b->GetBonePositionByName("Bip01"), a->GetBonePositionByName("Bip01 R Hand")));
    EXPECT_TRUE(Near(third->GetBonePositionByName("Bip01"), b->GetBonePositionByName("Bip01 R Hand"), 1e-3f));
    // Any model of the ring may lead the next move.
    const D3DXVECTOR3 back(-4.0f, 0.0f, 6.0f);
    // Led from third, the walk fixes b against third and then a against b. The closing link, from
    // third's hand to a's Bip01, is the one left unchecked.
    third->SetPosition(&back);
    EXPECT_TRUE(Near(third->GetPosition(), back));
    EXPECT_TRUE(Near(b->GetBonePositionByName("Bip01 R Hand"), third->GetBonePositionByName("Bip01"), 1e-3f));
    EXPECT_TRUE(Near(a->GetBonePositionByName("Bip01 R Hand"), b->GetBonePositionByName("Bip01"), 1e-3f));
}

TEST_F(ModelEntity, DestroyedOrReplacedModelsLeaveNoDanglingAttachers) {
    zuWorld world;
    JoinedFigures joined(world);
    joined.attacher->AttachByBoneName(joined.figures[0], "Bip01 R Hand", joined.figures[1], "Bip01");
    // A model whose bones go with its old model: moving it follows nothing.
    joined.figures[1]->LoadModel(kBox);
    EXPECT_EQ(zuModelManager::GetInstance()->GetModels().size(), 2u) << "the replaced model went back to the manager";
    const D3DXVECTOR3 to(3.0f, 0.0f, 4.0f);
    // Both moves run while the attacher still names a bone of the follower's old model.
    joined.figures[0]->SetPosition(&to);
    joined.figures[1]->SetPosition(&to);
    // Deleting the leader detaches the attacher from both ends.
    world.DeleteEntity(joined.figures[0], false);
    EXPECT_EQ(joined.attacher->GetModel1(), nullptr);
    EXPECT_EQ(joined.attacher->GetModel2(), nullptr);
    EXPECT_EQ(joined.figures[1]->GetAttacherCount(), 0u);
    // The follower is moved once more, with no leader left to follow.
    joined.figures[1]->SetPosition(&to);
    // And an attacher deleted first leaves its models without it.
    JoinedFigures second(world);
    second.attacher->AttachByBoneName(second.figures[0], "Bip01", second.figures[1], "Bip01");
    world.DeleteEntity(second.attacher, false);
    EXPECT_EQ(second.figures[0]->GetAttacherCount(), 0u);
    EXPECT_EQ(second.figures[1]->GetAttacherCount(), 0u);
}

TEST_F(ModelEntity, ModelsCarriedOnAnotherModelOutliveItsReplacement) {
    zuWorld world;
    JoinedFigures joined(world);
    zuModel* carrier = joined.figures[0]->GetModel();
    zuModel* carried = joined.figures[1]->GetModel();
    // The carried model belongs to the second entity, not to the carrier's.
    ASSERT_NE(carrier->AttachModel(carried, "Bip01", "Bip01 R Hand"), nullptr);
    // A plain model of no entity rides along too, and goes with its carrier.
    zuModel* tool = zuModelManager::GetInstance()->LoadModelDefinition(kFigure, nullptr, true);
    ASSERT_NE(carrier->AttachModel(tool, "Bip01", "Bip01 R Hand"), nullptr);
    // Replacing the carrier's model with a fresh load of the same file is the change the carried
    // models must outlive.
    joined.figures[0]->LoadModel(kFigure);
    const std::vector<zuModel*>& models = zuModelManager::GetInstance()->GetModels();
    EXPECT_NE(std::find(models.begin(), models.end(), carried), models.end()) << "the other entity's model stays";
    EXPECT_EQ(std::find(models.begin(), models.end(), tool), models.end()) << "the plain model went with its carrier";
    EXPECT_EQ(joined.figures[1]->GetModel(), carried);
    // Carried again, and its own entity goes first: the carrier lets go.
    zuModel* second = joined.figures[0]->GetModel();
    ASSERT_NE(second->AttachModel(carried, "Bip01", "Bip01 R Hand"), nullptr);
    world.DeleteEntity(joined.figures[1], false);
    // Deleting the carried model's entity removes it from the new carrier, which is then left with
    // no attachments.
    EXPECT_EQ(second->GetAttachment(carried), nullptr);
    EXPECT_EQ(second->GetModelAttachmentCount(), 0);
}

// An entity that records where the spawn point puts it and covers a small
// square there.
class Recruit : public zuEntityModel {
public:
    // Records each position offered and moves a 0.4-wide square there, from y to y+0.2; at
    // (10,0,10) it spans 9.8 to 10.2 in x and z. The rotation is ignored.
    void SetPositionRotation(const D3DXVECTOR3* position, const D3DXQUATERNION*) override {
        tries.push_back(*position);
        const float h = 0.2f;
        bounds.min[0] = position->x - h, bounds.min[1] = position->y, bounds.min[2] = position->z - h;
        bounds.max[0] = position->x + h, bounds.max[1] = position->y + h, bounds.max[2] = position->z + h;
    }
    // The spawn point sees this square rather than any model's bounds.
    zuBoundingVolume* GetBounds() override { return &bounds; }
    std::vector<D3DXVECTOR3> tries;
    zuBoundingVolume bounds;
};

// Stands for a job-site marker (or, not a marker, a structure or a machine):
// only its class name, kinds and ground square count.
class FakeTerrainMarker : public zuEntity {
public:
    // The ground square runs from (x0,z0) to (x1,z1) and is one unit tall. Passing marker as false
    // makes it report the Structure type instead.
    FakeTerrainMarker(float x0, float z0, float x1, float z1, bool marker = true) : m_Marker(marker) {
        bounds.min[0] = x0, bounds.min[2] = z0, bounds.max[0] = x1, bounds.max[1] = 1.0f, bounds.max[2] = z1;
    }
    const zuTypeInfo* GetTypeInfo() const override { return m_Marker ? &s_Type : &s_Structure; }
    zuBoundingVolume* GetBounds() override { return &bounds; }
    zuBoundingVolume bounds;
    bool m_Marker;
    static zuTypeInfo s_Type;
    static zuTypeInfo s_Structure;
};
zuTypeInfo FakeTerrainMarker::s_Type("TerrainMarker", 0, nullptr);
zuTypeInfo FakeTerrainMarker::s_Structure("Structure", 0, nullptr);

// A marker square of half size 0.3 around each point.
void CoverPoints(zuWorld& world, const std::vector<D3DXVECTOR3>& points) {
    // At 0.6 wide, each square overlaps a recruit placed at the same point.
    for (const D3DXVECTOR3& p : points)
        world.AddEntity(new FakeTerrainMarker(p.x - 0.3f, p.z - 0.3f, p.x + 0.3f, p.z + 0.3f), true, true, false);
}

// The spawn point at (9,0,7) with offset (1,0,3) gives the base place (10,0,10). Tries go one step
// in -x, +z, +x and -z, then the same at two steps. With the first seven covered, the eighth,
// (12,0,10), is the last try made.
TEST_F(ModelEntity, TheSpawnPointTriesAroundItsBasePlaceInItsOrder) {
    const std::vector<D3DXVECTOR3> order = {
        {10, 0, 10}, {9, 0, 10}, {10, 0, 11}, {11, 0, 10}, {10, 0, 9}, {8, 0, 10}, {10, 0, 12}, {12, 0, 10},
    };
    zuWorld world;
    world.GetQuadTree()->Initialize(64, 64, 8);
    zuSpawnPoint* spawn = new zuSpawnPoint();
    world.AddEntity(spawn, true, true, false);
    const D3DXVECTOR3 at(9.0f, 0.0f, 7.0f), offset(1.0f, 0.0f, 3.0f);
    spawn->SetPosition(&at);
    spawn->SetOffset(&offset);
    // Every try but the last is covered by a marker.
    CoverPoints(world, std::vector<D3DXVECTOR3>(order.begin(), order.end() - 1));
    Recruit recruit;
    spawn->PlaceEntity(&recruit);
    ASSERT_EQ(recruit.tries.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) EXPECT_TRUE(Near(recruit.tries[i], order[i])) << "try " << i;

    // Other entities than markers do not move it.
    Recruit clear;
    zuWorld open;
    open.GetQuadTree()->Initialize(64, 64, 8);
    zuSpawnPoint* lone = new zuSpawnPoint();
    open.AddEntity(lone, true, true, false);
    lone->SetPosition(&at);
    // This spawn point has no offset, so its base place is (9,0,7), and the Structure square over
    // it does not count, so the first try is kept.
    open.AddEntity(new FakeTerrainMarker(8, 6, 10, 8, false), true, true, false);
    lone->PlaceEntity(&clear);
    ASSERT_EQ(clear.tries.size(), 1u);
    EXPECT_TRUE(Near(clear.tries[0], at));

    // A machine delivered there before does: the next delivery stands beside
    // it, not inside it.
    Recruit beside;
    zuWorld yard;
    yard.GetQuadTree()->Initialize(64, 64, 8);
    zuSpawnPoint* gate = new zuSpawnPoint();
    yard.AddEntity(gate, true, true, false);
    gate->SetPosition(&at);
    auto* machine = new FakeTerrainMarker(8.5f, 6.5f, 9.5f, 7.5f, false);
    // The vehicle kind makes the structure count. A recruit at the base place would overlap it
    // (8.5 to 9.5 around 9), so the next try, one step in -x at (8,0,7), is taken and clears it by
    // ending at 8.2.
    machine->AddKind(zuSpawnPoint::kVehicleKind);
    yard.AddEntity(machine, true, true, false);
    gate->PlaceEntity(&beside);
    ASSERT_EQ(beside.tries.size(), 2u);
    EXPECT_TRUE(Near(beside.tries[1], D3DXVECTOR3(8.0f, 0.0f, 7.0f)));
}

TEST_F(ModelEntity, ASpawnPointWithNoClearPlaceEndsAtItsBasePlace) {
    zuWorld world;
    world.GetQuadTree()->Initialize(64, 64, 8);
    zuSpawnPoint* spawn = new zuSpawnPoint();
    world.AddEntity(spawn, true, true, false);
    const D3DXVECTOR3 at(0.5f, 0.0f, 5.0f);
    spawn->SetPosition(&at);
    // One marker under everything the tries can reach.
    world.AddEntity(new FakeTerrainMarker(-1000, -1000, 1000, 1000), true, true, false);
    Recruit recruit;
    spawn->PlaceEntity(&recruit);
    // Tries go ring by ring up to the limit for a world without terrain, then the base place is
    // tried once more and kept.
    ASSERT_GE(recruit.tries.size(), 2u);
    // The base place, four tries a ring, and the base place again.
    EXPECT_EQ(recruit.tries.size(), size_t(zuSpawnPoint::s_MaxRingsWithoutTerrain) * 4 + 2);
    // At x = 0.5 the -x tries stay at the base place.
    EXPECT_TRUE(Near(recruit.tries[1], at));
    EXPECT_TRUE(Near(recruit.tries.back(), at)) << "it stays at the spawn point";
}

TEST_F(ModelEntity, SpawnPointDescriptionsKeepTheirOwnCopiesAndTheFirstBlocksArea) {
    zuSpawnPoint spawn;
    // The first blocksArea wins over the later 0, and the offset and Position come from attribute
    // forms. The name defaults to SpawnPoint and no model loads.
    LoadInto(spawn, "<blocksArea>1</blocksArea><offset X=\"1\" Y=\"0\" Z=\"2\" /><blocksArea>0</blocksArea>"
                    "<Position X=\"4\" Y=\"0\" Z=\"6\" />");
    EXPECT_EQ(spawn.GetName(), "SpawnPoint");
    EXPECT_EQ(spawn.GetModel(), nullptr);
    EXPECT_EQ(spawn.GetOwnPosition(), D3DXVECTOR3(4, 0, 6));
    EXPECT_EQ(spawn.GetOffset(), D3DXVECTOR3(1, 0, 2));
    EXPECT_TRUE(spawn.IsOwnBlockingArea());
    EXPECT_TRUE(spawn.IsBlockingArea());
    const std::string text = SaveText(spawn);
    EXPECT_NE(text.find("<type>zuSpawnPoint</type>"), std::string::npos) << text;
    EXPECT_NE(text.find("<offset X=\"1\" Y=\"0\" Z=\"2\" />"), std::string::npos) << text;

    // A PathMarker starts hidden and not collidable, and it saves a cone model path that begins
    // with a slash.
    PathMarker marker;
    EXPECT_FALSE(marker.IsVisible());
    EXPECT_FALSE(marker.IsCollidable());
    const std::string markerText = SaveText(marker);
    EXPECT_NE(markerText.find("<qmfFilename>/models/ambient/SafetyCone/cone.qmf</qmfFilename>"), std::string::npos)
        << markerText;
}

TEST_F(ModelEntity, AnEditorModelWritesItsUnknownTypeNameBack) {
    zuEntityEditorModel editorModel;
    editorModel.SetClassName("MysteryCrane");
    LoadInto(editorModel, std::string("<name>Crane</name><type>MysteryCrane</type><entityID>4</entityID>"
                                      "<qmfFilename>") + kBox + "</qmfFilename><Position X=\"1\" Y=\"2\" Z=\"3\" />");
    // The editor model saves the class name it was given as its type, never its own, writes the
    // position as attributes, and writes no blocksArea.
    const std::string text = SaveText(editorModel);
    EXPECT_NE(text.find("<type>MysteryCrane</type>"), std::string::npos) << text;
    EXPECT_EQ(text.find("EntityEditorModel"), std::string::npos) << text;
    EXPECT_NE(text.find("<Position X=\"1\" Y=\"2\" Z=\"3\" />"), std::string::npos) << text;
    EXPECT_EQ(text.find("blocksArea"), std::string::npos) << text;

    zuEntityEditorModel bare;
    bare.SetClassName("Unknown");
    // With no model, nothing is written for Position or Rotation.
    const std::string bareText = SaveText(bare);
    EXPECT_EQ(bareText.find("Position"), std::string::npos) << bareText;
    EXPECT_EQ(bareText.find("Rotation"), std::string::npos) << bareText;

    // The inspector names the class and the model first.
    zuPropertyList& rows = editorModel.GetProperties();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0]->label, "Class Name:");
    EXPECT_EQ(rows[1]->label, "Model(QMF or XML):");
    EXPECT_TRUE(rows[1]->isFile);
    // The copy shares every row but the first, which is replaced by a new row rather than edited.
    // The entity's own list therefore stays unchanged until SetProperties applies it.
    zuPropertyList edited = rows;
    edited[0] = MakePropertyRow("Class Name:", "Excavator");
    EXPECT_TRUE(editorModel.SetProperties(edited));
    EXPECT_EQ(editorModel.GetStoredClassName(), "Excavator");
}

}  // namespace
