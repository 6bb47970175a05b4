// The placement ghost: where a structure may be built (flat ground, graded
// and paved markers, anything else in the way, people standing there) and
// the coloured footprint it lays on the ground.
#include "entities/ConstructionPhaser.h"
#include "entities/EntityStructure.h"
#include "entities/FloatingModel.h"
#include "entities/StructureAttachment.h"
#include "entities/StructureInfo.h"
#include "entities/StructureKinds.h"
#include "framework/InitMgr.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"
#include "models/BoundingVolume.h"
#include "models/ModelManager.h"
#include "people/Person.h"
#include "platform/d3d9/D3D9Config.h"
#include "screens/GameWindows.h"
#include "game/FinanceManager.h"
#include "terrain/CollideInfo.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainDecal.h"
#include "terrain/TerrainMarker.h"
#include "tests/common/TestSupport.h"
#include "tests/terrain/TerrainTestSupport.h"
#include "world/AStarPathManager.h"
#include "world/EntityModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

void SetBox(zuBoundingVolume& box, float x1, float z1, float x2, float z2) {
    box.min[0] = x1, box.min[1] = 0.0f, box.min[2] = z1;
    box.max[0] = x2, box.max[1] = 2.0f, box.max[2] = z2;
    for (int a = 0; a < 3; ++a) box.centre[a] = (box.min[a] + box.max[a]) * 0.5f;
}

// Something with a fixed footprint on the ground.
template <class Base>
class Footprint : public Base {
public:
    Footprint(float x1, float z1, float x2, float z2) { SetBox(box, x1, z1, x2, z2); }
    zuBoundingVolume* GetBounds() override { return &box; }
    zuBoundingVolume box;
};
using Slab = Footprint<zuEntityModel>;
using Crate = Footprint<zuEntity>;
using Bystander = Footprint<Person>;

// Ground whose height and normal a test may script.
class ScriptedTerrain : public zuTerrain {
public:
    float GetHeight(float x, float z, D3DXVECTOR3* normal = nullptr) override {
        if (!script) return zuTerrain::GetHeight(x, z, normal);
        D3DXVECTOR3 n(0, 1, 0);
        const float h = script(x, z, n);
        if (normal) *normal = n;
        return h;
    }
    std::function<float(float, float, D3DXVECTOR3&)> script;
};

class SiteWorld : public AppWorld {
public:
    zuTerrain* CreateTerrainObject() override { return new ScriptedTerrain(); }
};

class FloatingModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        d3d9::ResetConfig();
        graphics = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
        ASSERT_TRUE(TerrainMarker::LoadTerrainTypes(GAME_CONTENT_DIR "/InitData/TerrainTypes.xml"));
        // 33 x 33 vertices over 64 units: cells of 2 units.
        WriteGreyTga(dir.File("flat.tga"), 33, 33, [](int, int) { return uint8_t(0); });
        world = std::make_unique<SiteWorld>();
        world->CreateTerrain(dir.File("flat.tga"), 64.0f, 10.0f, 64.0f, false);
        ASSERT_NE(world->GetTerrain(), nullptr);
        ASSERT_FLOAT_EQ(world->GetTerrain()->GetCellSize(), 2.0f);
        world->GetPathManager()->Initialize(0);
        game = Game::GetInstance();
        ASSERT_NE(game, nullptr);
        savedHud = game->GetHudWindow();
        game->SetHudWindow(&hud);
    }
    void TearDown() override {
        game->SetHudWindow(savedHud);
        world.reset();
        graphics.reset();
        d3d9::ResetConfig();
    }
    ScriptedTerrain* Ground() { return static_cast<ScriptedTerrain*>(world->GetTerrain()); }
    TerrainMarker* AddMarker(const char* type, int x1, int z1, int x2, int z2) {
        auto* marker = new TerrainMarker();
        EXPECT_TRUE(world->AddEntity(marker, true, true, false));
        marker->SetCorners(x1, z1, x2, z2);
        marker->SetTerrainType(type);
        return marker;
    }
    int Test(bool flat, bool graded, bool pavement) {
        FloatingModel ghost(&slab, flat, graded, pavement);
        ghost.SetWorld(world.get());
        hud.SetPlacementValid(false);
        const int r = ghost.TestPlacement();
        EXPECT_EQ(hud.IsPlacementValid(), r >= 1);
        return r;
    }

    TempDir dir;
    std::unique_ptr<zuGraphicsManager> graphics;
    std::unique_ptr<SiteWorld> world;
    Game* game = nullptr;
    guiWindow* savedHud = nullptr;
    GameHudWindow hud{""};
    // Footprint from (20, 20) to (26, 30): cells 10 to 13 and 10 to 15.
    Slab slab{20.0f, 20.0f, 26.0f, 30.0f};
};

TEST_F(FloatingModelTest, FlatGroundNeedsNormalsAbove099AndStepsBelow2) {
    const float mid = 23.0f;
    struct Row {
        const char* what;
        float midNormalY;  // the normal's vertical part at the middle column
        float step;        // the height of the footprint's far x edge
        bool flatOnly;     // placed on flat (else on nothing)
        int expected;
    };
    const Row rows[] = {
        {"level", 1.0f, 0.0f, true, 1},
        {"normal just steep enough", 0.9901f, 0.0f, true, 1},
        {"normal exactly 0.99", 0.99f, 0.0f, true, 0},
        {"step just below 2", 1.0f, 1.99f, true, 1},
        {"step exactly 2", 1.0f, 2.0f, true, 0},
        {"step down exactly 2", 1.0f, -2.0f, true, 0},
        {"steep but not placed on flat", 0.5f, 5.0f, false, 1},
    };
    for (const Row& row : rows) {
        Ground()->script = [&](float x, float, D3DXVECTOR3& normal) {
            normal = D3DXVECTOR3(0, x == mid ? row.midNormalY : 1.0f, 0);
            return x >= 26.0f ? row.step : 0.0f;
        };
        EXPECT_EQ(Test(row.flatOnly, false, false), row.expected) << row.what;
    }
}

TEST_F(FloatingModelTest, GradedAndPavedStructuresNeedAWholeMarkerOfTheirGroundAndNothingInTheWay) {
    // Corners are cells of 2 units: (8, 8) to (16, 18) holds the whole footprint.
    TerrainMarker* graded = AddMarker("Graded", 8, 8, 16, 18);
    ASSERT_EQ(graded->GetTerrainType(), 6);
    ASSERT_TRUE(graded->ContainsEntity(&slab));
    EXPECT_EQ(Test(false, true, false), 1);
    EXPECT_EQ(Test(true, true, false), 1);
    // The wrong kind of ground: paved structures need a paved marker.
    EXPECT_EQ(Test(false, false, true), 0);

    // Covering only part of the footprint.
    graded->SetCorners(8, 8, 16, 13);
    ASSERT_FALSE(graded->ContainsEntity(&slab));
    EXPECT_EQ(Test(false, true, false), 0);
    graded->SetCorners(8, 8, 16, 18);

    // A person standing inside the footprint is in the way, unless unseen.
    Bystander person(24.5f, 24.5f, 25.5f, 25.5f);
    world->AddPerson(&person);
    EXPECT_EQ(Test(false, true, false), 0);
    person.SetVisible(false);
    EXPECT_EQ(Test(false, true, false), 1);
    person.SetVisible(true);
    SetBox(person.box, 30.0f, 30.0f, 31.0f, 31.0f);  // beside it
    EXPECT_EQ(Test(false, true, false), 1);
    world->RemovePerson(&person);

    // Anything else overlapping it blocks it, whatever markers lie under it.
    auto* crate = new Crate(25.0f, 29.0f, 27.0f, 31.0f);
    ASSERT_TRUE(world->AddEntity(crate, true, true, false));
    EXPECT_EQ(Test(false, true, false), 0);
    world->RemoveEntity(crate);
    delete crate;

    // A paved marker over it serves paved structures.
    AddMarker("Paved", 8, 8, 16, 18);
    EXPECT_EQ(Test(false, false, true), 1);
}

TEST_F(FloatingModelTest, GradedGroundWithoutAMarkerIsInvalid) {
    EXPECT_EQ(Test(false, true, false), 0);
    // Only a marker of another ground type there.
    AddMarker("Rough", 8, 8, 16, 18);
    EXPECT_EQ(Test(false, true, false), 0);
    // Not placed on graded or paved ground: the markers do not matter.
    EXPECT_EQ(Test(false, false, false), 1);
}

// With the application's skip flag every test is passed over: no marker, a
// crate in the way and steep ground still give a valid place.
TEST_F(FloatingModelTest, TheApplicationsSkipFlagPassesEveryPlace) {
    auto* crate = new Crate(25.0f, 29.0f, 27.0f, 31.0f);
    ASSERT_TRUE(world->AddEntity(crate, true, true, false));
    Ground()->script = [](float x, float, D3DXVECTOR3& normal) {
        normal = D3DXVECTOR3(0, 0.5f, 0);
        return x;
    };
    EXPECT_EQ(Test(true, true, false), 0);
    const unsigned saved = game->GetAppFlags();
    game->SetAppFlags(saved | zuApp::APPFLAG_SKIP_PLACEMENT_TESTS);
    EXPECT_EQ(Test(true, true, false), 1);
    EXPECT_EQ(Test(true, false, true), 1);
    // Only that bit skips them.
    game->SetAppFlags(saved | 1u);
    EXPECT_EQ(Test(true, true, false), 0);
    game->SetAppFlags(saved);
}

TEST_F(FloatingModelTest, WithoutTheHudOrAnEntityNothingIsTold) {
    game->SetHudWindow(nullptr);
    FloatingModel ghost(&slab, true, true, false);
    ghost.SetWorld(world.get());
    hud.SetPlacementValid(false);
    EXPECT_EQ(ghost.TestPlacement(), 1);
    EXPECT_FALSE(hud.IsPlacementValid());
    game->SetHudWindow(&hud);
    FloatingModel empty(nullptr);
    hud.SetPlacementValid(true);
    EXPECT_EQ(empty.TestPlacement(), 0);
    EXPECT_TRUE(hud.IsPlacementValid());
}

TEST_F(FloatingModelTest, AThreeByFiveFootprintLaysAFourBySixDecalRepeatingOverSixCells) {
    zuTerrain* terrain = world->GetTerrain();
    const size_t before = terrain->GetDecals().size();
    Slab piece(10.0f, 20.0f, 16.0f, 30.0f);  // 3 by 5 cells of 2 units
    {
        FloatingModel ghost(&piece, true, false, false);
        ghost.SetWorld(world.get());
        ghost.BuildDecal(1.0f, 0.0f, 0.0f, 0.33f);
        zuTerrainDecal* decal = ghost.GetPlacementDecal();
        ASSERT_NE(decal, nullptr);
        EXPECT_EQ(decal->GetTexture(), "resources/worlds/decals/floatingmodelplacement.bmp");
        EXPECT_EQ(decal->GetXOffset(), 5);
        EXPECT_EQ(decal->GetZOffset(), 10);
        EXPECT_EQ(decal->GetWidth(), 4);
        EXPECT_EQ(decal->GetLength(), 6);
        EXPECT_FLOAT_EQ(decal->GetWidthScale(), 1.0f / 6.0f);
        EXPECT_FLOAT_EQ(decal->GetLengthScale(), 1.0f / 6.0f);
        EXPECT_EQ(decal->GetColor(), 0x54FF0000u);
        EXPECT_EQ(decal->GetRotation(), 0);
        EXPECT_FALSE(decal->GetLight());
        EXPECT_TRUE(decal->IsVisible());
        const auto& decals = terrain->GetDecals();
        EXPECT_NE(std::find(decals.begin(), decals.end(), decal), decals.end());

        // Redrawn green, the old footprint makes way for the new one.
        ghost.BuildDecal(0.0f, 1.0f, 0.0f, 0.33f);
        ASSERT_NE(ghost.GetPlacementDecal(), nullptr);
        EXPECT_EQ(ghost.GetPlacementDecal()->GetColor(), 0x5400FF00u);
        EXPECT_EQ(terrain->GetDecals().size(), before + 1);
    }
    // The ghost takes its footprint with it.
    EXPECT_EQ(terrain->GetDecals().size(), before);
}

TEST_F(FloatingModelTest, TheGhostFollowsTheMouseInGridStepsAndATurnRedrawsItWithoutAMove) {
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    GUIManager* gui = GUIManager::GetInstance();
    ASSERT_NE(gui, nullptr);
    // A plain world, whose camera stays where it is put: forty units above
    // the middle of the site, looking straight down.
    zuWorld site;
    site.CreateTerrain(dir.File("flat.tga"), 64.0f, 10.0f, 64.0f, false);
    site.GetPathManager()->Initialize(0);
    const float level = site.GetTerrain()->GetHeight(32.0f, 32.0f);
    zuCamera* camera = site.GetCamera();
    const D3DXVECTOR3 eye(32, level + 40.0f, 32), at(32, level, 32), up(0, 0, 1);
    camera->SetMode(0);
    camera->SetPosition(eye);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    camera->SetViewMatrix(view);
    int width = 0, height = 0;
    graphics->GetViewportSize(width, height);

    Slab piece(20.0f, 20.0f, 26.0f, 30.0f);
    piece.LoadModel("models/box/box.qmf");
    ASSERT_NE(piece.GetModel(), nullptr);
    {
        FloatingModel ghost(&piece, true, false, false);
        ghost.SetWorld(&site);
        gui->SetCursorPosition(3, 3);
        ghost.Update(0.1f);
        gui->SetCursorPosition(width / 2 + 1, height / 2 + 1);
        ghost.Update(0.1f);
        // Where the ground under the cursor is, snapped down to the path grid's cells.
        D3DXVECTOR3 origin, direction;
        ASSERT_TRUE(site.GetPickRay(width / 2 + 1, height / 2 + 1, &origin, &direction));
        const D3DXVECTOR3 ground = origin + direction * ((level - origin.y) / direction.y);
        ASSERT_NEAR(ground.x, 32.0f, 1.5f);
        const float c = float(site.GetPathManager()->GetCellSize());
        ASSERT_GT(c, 0.0f);
        const float cellX = c * float(int(ground.x / c)), cellZ = c * float(int(ground.z / c));
        D3DXVECTOR3 p = piece.GetPosition();
        EXPECT_FLOAT_EQ(p.x, cellX);
        EXPECT_FLOAT_EQ(p.z, cellZ);
        EXPECT_NEAR(p.y, level + 0.1f, 1e-3f);
        ASSERT_NE(ghost.GetPlacementDecal(), nullptr);
        EXPECT_EQ(ghost.GetPlacementDecal()->GetColor(), 0x5400FF00u);  // level ground: green
        EXPECT_TRUE(hud.IsPlacementValid());

        // Without a move nothing is re-tested ...
        const D3DXVECTOR3 aside(2, 0, 2);
        piece.SetPosition(&aside);
        ghost.Update(0.1f);
        EXPECT_FLOAT_EQ(piece.GetPosition().x, 2.0f);
        // ... until the ghost is turned.
        ghost.Rotate(false);
        EXPECT_TRUE(ghost.IsForceUpdate());
        ghost.Update(0.1f);
        EXPECT_FALSE(ghost.IsForceUpdate());
        p = piece.GetPosition();
        EXPECT_FLOAT_EQ(p.x, cellX);
        EXPECT_FLOAT_EQ(p.z, cellZ);
    }
    zuModelManager::GetInstance()->ReleaseAll();
}

// Straight track pieces of the sample catalogue on the flat test site: a
// piece brought near one already placed snaps end to end onto its nearest
// free joint.
class TrackSnapTest : public FloatingModelTest {
protected:
    void SetUp() override {
        FloatingModelTest::SetUp();
        ASSERT_TRUE(zuInitMgr::GetInstance()->LoadFolder("InitData"));
        ASSERT_TRUE(GameHudWindow::FindCatalogueStructure("Structure_TrackStraight", track));
    }
    void TearDown() override {
        zuInitMgr::GetInstance()->Clear();
        FloatingModelTest::TearDown();
        zuModelManager::GetInstance()->ReleaseAll();
    }
    EntityStructure_Racetrack* Piece(D3DXVECTOR3 at, float yaw) {
        auto* piece = new EntityStructure_Racetrack();
        piece->ApplyStructureInfo(track, false);
        EXPECT_NE(piece->GetModel(), nullptr);
        D3DXQUATERNION turn;
        D3DXQuaternionRotationYawPitchRoll(&turn, yaw, 0.0f, 0.0f);
        piece->SetPositionRotation(&at, &turn);
        return piece;
    }
    static bool Near(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
        return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f;
    }

    ScopedWorkingDir content{GAME_CONTENT_DIR};
    StructureInfo track;
};

TEST_F(TrackSnapTest, APieceSnapsEndToEndOntoTheNearestFreeJoint) {
    const float quarter = 1.5707964f;
    struct Row {
        const char* name;
        float partnerYaw;
        bool frontTaken;
        D3DXVECTOR3 from;
        D3DXVECTOR3 to;
        const char* ownJoint;
        const char* partnerJoint;
    };
    // The partner's 8-unit deck runs from z 28 to 36 at (32, 32).
    const Row rows[] = {
        {"beyond the front", 0.0f, false, {33, 0, 37}, {32, 0, 40}, "joint_back", "joint_front"},
        {"behind the back", 0.0f, false, {31, 0, 27}, {32, 0, 24}, "joint_front", "joint_back"},
        {"front taken: the back", 0.0f, true, {33, 0, 37}, {32, 0, 24}, "joint_front", "joint_back"},
        {"turned partner", quarter, false, {37, 0, 33}, {40, 0, 32}, "joint_back", "joint_front"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EntityStructure_Racetrack* partner = Piece({32, 0, 32}, row.partnerYaw);
        ASSERT_TRUE(world->AddEntity(partner, true, true, false));
        if (row.frontTaken) partner->GetAttachable(1)->attached = true;
        EntityStructure_Racetrack* piece = Piece(row.from, 0.0f);
        FloatingModel ghost(piece, false, true, false);
        ghost.SetWorld(world.get());
        EXPECT_EQ(ghost.TestPlacement(), FloatingModel::PLACEMENT_VALID);
        EXPECT_TRUE(hud.IsPlacementValid());
        EXPECT_TRUE(Near(piece->GetPosition(), row.to))
            << piece->GetPosition().x << ", " << piece->GetPosition().y << ", " << piece->GetPosition().z;
        const D3DXQUATERNION turned = piece->GetRotation(), partnerTurn = partner->GetRotation();
        EXPECT_NEAR(std::fabs(D3DXQuaternionDot(&turned, &partnerTurn)), 1.0f, 1e-4f);
        ASSERT_EQ(ghost.GetSnapPartner(), partner);
        ASSERT_TRUE(ghost.GetSnapOwn() && ghost.GetSnapPartnerJoint());
        EXPECT_EQ(ghost.GetSnapOwn()->boneIn, row.ownJoint);
        EXPECT_EQ(ghost.GetSnapPartnerJoint()->boneIn, row.partnerJoint);

        // Confirmed, the two joints name each other and the snap is spent.
        ghost.CommitAttachment();
        const StructureAttachment* own = piece->GetAttachable(std::string(row.ownJoint) == "joint_back" ? 0 : 1);
        const StructureAttachment* theirs =
            partner->GetAttachable(std::string(row.partnerJoint) == "joint_back" ? 0 : 1);
        EXPECT_TRUE(own->attached && theirs->attached);
        EXPECT_EQ(own->attachedID, partner->GetEntityID());
        EXPECT_EQ(theirs->attachedID, piece->GetEntityID());
        EXPECT_EQ(ghost.GetSnapPartner(), nullptr);
        ghost.CommitAttachment();  // nothing left to link
        delete piece;
        world->DeleteEntity(partner, false);
    }
}

TEST_F(TrackSnapTest, APieceIsJoinedWhenBothItsEndsTouchPlacedPieces) {
    // Decks of 8 units end to end along z: 28-36, 36-44, 44-52.
    EntityStructure_Racetrack* back = Piece({32, 0, 32}, 0.0f);
    EntityStructure_Racetrack* middle = Piece({32, 0, 40}, 0.0f);
    EntityStructure_Racetrack* front = Piece({32, 0, 48}, 0.0f);
    EntityStructure_Racetrack* away = Piece({10, 0, 10}, 0.0f);
    for (auto* piece : {back, middle, front, away}) ASSERT_TRUE(world->AddEntity(piece, true, true, false));
    EXPECT_TRUE(GameHudWindow::JoinsTrack(middle, {back, front}));
    EXPECT_FALSE(GameHudWindow::JoinsTrack(middle, {back}));
    EXPECT_FALSE(GameHudWindow::JoinsTrack(middle, {away, nullptr}));
    EXPECT_FALSE(GameHudWindow::JoinsTrack(middle, {}));
}

TEST_F(TrackSnapTest, PiecesWithoutTheirBonesOrAwayFromAnyPartnerAreNotJoined) {
    EntityStructure_Racetrack* partner = Piece({32, 0, 32}, 0.0f);
    ASSERT_TRUE(world->AddEntity(partner, true, true, false));
    // A piece whose model lacks the joint bones never joins.
    auto* boneless = new EntityStructure_Racetrack();
    StructureInfo plain = track;
    plain.modelFile = "models/box/box.qmf";
    boneless->ApplyStructureInfo(plain, false);
    const D3DXVECTOR3 near(32, 0, 35);
    boneless->SetPosition(&near);
    {
        FloatingModel ghost(boneless, false, true, false);
        ghost.SetWorld(world.get());
        EXPECT_EQ(ghost.TestPlacement(), FloatingModel::PLACEMENT_INVALID);
        EXPECT_EQ(ghost.GetSnapPartner(), nullptr);
    }
    delete boneless;
    // Far from any piece: graded ground without a marker is no place; on
    // ground of any kind it waits yellow for a partner.
    EntityStructure_Racetrack* piece = Piece({10, 0, 10}, 0.0f);
    FloatingModel graded(piece, false, true, false), anywhere(piece, false, false, false);
    graded.SetWorld(world.get());
    anywhere.SetWorld(world.get());
    EXPECT_EQ(graded.TestPlacement(), FloatingModel::PLACEMENT_INVALID);
    EXPECT_EQ(anywhere.TestPlacement(), FloatingModel::PLACEMENT_UNJOINED);
    EXPECT_TRUE(hud.IsPlacementValid());
    delete piece;
}

TEST_F(TrackSnapTest, APieceUnderConstructionIsJoinedThroughItsPhaserAndThePlacedPieceCountsForGoals) {
    // The partner being built: hidden behind its phaser, which stands for it.
    EntityStructure_Racetrack* partner = Piece({32, 0, 32}, 0.0f);
    ASSERT_TRUE(world->AddEntity(partner, true, true, false));
    auto* phaser = new ConstructionPhaser(partner, {});
    ASSERT_TRUE(world->AddEntity(phaser, true, true, false));
    partner->SetCollidable(false);
    // The HUD's purchase: the new piece follows the pointer near the partner's front.
    hud.SetWorld(world.get());
    hud.AddStructureRecord(track);
    ASSERT_NE(FinanceManager::GetInstance(), nullptr);
    FinanceManager::GetInstance()->AddToBalance(100000.0f);
    ASSERT_TRUE(hud.BuyStructure(track));
    auto* piece = dynamic_cast<EntityStructure_Racetrack*>(hud.GetPlacementGhost()->GetEntity());
    ASSERT_NE(piece, nullptr);
    EXPECT_FALSE(piece->IsSaveable());  // not put down yet
    const D3DXVECTOR3 from(33, 0, 37);
    piece->SetPosition(&from);
    ASSERT_EQ(hud.GetPlacementGhost()->TestPlacement(), FloatingModel::PLACEMENT_VALID);
    EXPECT_EQ(hud.GetPlacementGhost()->GetSnapPartner(), partner);
    hud.PlaceConstruction(true);
    ASSERT_EQ(hud.GetConstructionPhasers().size(), 1u);
    EXPECT_EQ(hud.GetPlacementGhost(), nullptr);
    EXPECT_TRUE(piece->IsSaveable());
    EXPECT_TRUE(piece->IsGoalReporting());
    EXPECT_FALSE(partner->IsGoalReporting());
    EXPECT_TRUE(piece->GetAttachable(0)->attached);
    EXPECT_EQ(partner->GetAttachable(1)->attachedID, piece->GetEntityID());
    // One joint touches a placed piece: not joined at both ends.
    EXPECT_FALSE(piece->IsConnected());
    // A piece put down alone does not count.
    ASSERT_TRUE(hud.BuyStructure(track));
    auto* alone = dynamic_cast<EntityStructure_Racetrack*>(hud.GetPlacementGhost()->GetEntity());
    const D3DXVECTOR3 far(10, 0, 10);
    alone->SetPosition(&far);
    hud.GetPlacementGhost()->TestPlacement();
    hud.SetPlacementValid(true);  // as on a graded marker
    hud.PlaceConstruction(true);
    ASSERT_EQ(hud.GetConstructionPhasers().size(), 2u);
    EXPECT_FALSE(alone->IsGoalReporting());
    EXPECT_EQ(hud.GetRacetrackPieces().size(), 2u);
    hud.ForgetWorldStructures();
}

}  // namespace
