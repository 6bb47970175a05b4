// Movers on a flat test site with the null device: turning and slowing down,
// following paths node by node, free spots, widening re-plans and the
// animation requests of an animator.
#include "entities/EntityAnimator.h"
#include "framework/Timer.h"
#include "game/Game.h"
#include "game/RandomEventManager.h"
#include "graphics/GraphicsManager.h"
#include "models/BoundingVolume.h"
#include "models/Model.h"
#include "models/ModelManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "tests/common/TestSupport.h"
#include "tests/terrain/TerrainTestSupport.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainDecal.h"
#include "world/AStarIgnoreArea.h"
#include "world/EntityPath.h"
#include "world/World.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <memory>

namespace {

const float kPi = 3.1415927f;
const char* const kBox = "models/box/box.qmf";

// Counts what it is asked to play and how often a free position is asked for.
class CountingAnimator : public EntityAnimator {
public:
    void PlayIdleAnimation() override { ++idle; }
    void PlayMoveAnimation() override { ++move; }
    bool IsPositionFree(float x, float z, AStarIgnoreAreaList* areas) override {
        if (positionTests++ == 0) firstTested = D3DXVECTOR2(x, z);
        return EntityAnimator::IsPositionFree(x, z, areas);
    }
    int idle = 0, move = 0, positionTests = 0;
    D3DXVECTOR2 firstTested{0.0f, 0.0f};
};

D3DXQUATERNION Yaw(float yaw) {
    D3DXQUATERNION q;
    D3DXQuaternionRotationYawPitchRoll(&q, yaw, 0.0f, 0.0f);
    return q;
}

D3DXVECTOR3 FacingOf(const D3DXQUATERNION& q) {
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&m, &q);
    const D3DXVECTOR3 axis(0, 0, 1);
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &axis, &m);
    return out;
}

// A flat 256 x 256 site at height 0 with the game world's path layers.
class Movers : public ::testing::Test {
protected:
    void SetUp() override {
        d3d9::ResetConfig();
        graphics = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
        WriteGreyTga(dir.File("flat.tga"), 33, 33, [](int, int) { return uint8_t(0); });
        world = std::make_unique<zuWorld>();
        world->CreateTerrain(dir.File("flat.tga"), 256.0f, 10.0f, 256.0f, false);
        ASSERT_NE(world->GetTerrain(), nullptr);
        ground = world->GetTerrain()->GetHeight(128.0f, 128.0f);
        world->GetPathManager()->Initialize(2, {2, 3});
    }
    void TearDown() override {
        world.reset();
        Game::GetInstance()->SetGameSpeed(speed);
        zuModelManager::GetInstance()->ReleaseAll();
        graphics.reset();
        d3d9::ResetConfig();
    }
    // A mover with the box model standing at (x, z), facing +z; the world owns it.
    CountingAnimator* AddMover(float x, float z) {
        auto* mover = new CountingAnimator();
        mover->SetModel(zuModelManager::GetInstance()->GetModel(kBox, true));
        const D3DXVECTOR3 p(x, ground, z);
        const D3DXQUATERNION q = Yaw(0.0f);
        mover->SetPositionRotation(&p, &q);
        world->AddEntity(mover, true, true, false);
        mover->idle = mover->move = 0;
        return mover;
    }
    void Block(int column, int row) {
        const D3DXVECTOR3 c(column * 4.0f + 2.0f, 0.0f, row * 4.0f + 2.0f);
        world->GetPathManager()->SetAreaLayer(2, c, c, PATH_VALUE_BLOCKED);
    }
    // The square ring of cells `d` cells out from (column, row).
    void BlockRing(int column, int row, int d) {
        for (int i = -d; i <= d; ++i) {
            Block(column + i, row - d), Block(column + i, row + d);
            Block(column - d, row + i), Block(column + d, row + i);
        }
    }

    ScopedWorkingDir content{GAME_CONTENT_DIR};
    TempDir dir;
    std::unique_ptr<zuGraphicsManager> graphics;
    std::unique_ptr<zuWorld> world;
    float ground = 0.0f;
    int speed = Game::GetInstance()->GetGameSpeed();
};

// ---- turning and slowing down ------------------------------------------------

TEST_F(Movers, ATurnRateOfZeroTurnsAtOnceAndGoesStraightOn) {
    CountingAnimator* mover = AddMover(100, 100);
    ASSERT_NE(mover->GetModel(), nullptr);
    mover->TurnTo(Yaw(kPi / 2));
    EXPECT_EQ(mover->GetRotation(), Yaw(kPi / 2));
    mover->EntityMover::SetSpeed(2.0f);
    mover->Update(0.5f);
    EXPECT_FLOAT_EQ(mover->GetSpeed(), 2.0f) << "no slow-down once the rotation is reached";
    EXPECT_NEAR(mover->GetPosition().x, 101.0f, 1e-4f);
    EXPECT_NEAR(mover->GetPosition().z, 100.0f, 1e-4f);
    EXPECT_NEAR(mover->GetPosition().y, ground, 1e-4f);
}

struct SlowDownCase {
    const char* name;
    int gameSpeed;
    float heading;   // radians off the facing
    float keeps;     // share of the speed left after one update
};

TEST_F(Movers, TheSlowDownGrowsWithTheHeadingErrorAndPeaksEarlierAtHigherGameSpeed) {
    const SlowDownCase cases[] = {
        {"half turn at speed 1 keeps 1 %", 1, kPi, 0.01f},
        {"quarter turn at speed 1", 1, kPi / 2, 0.01f},
        {"eighth turn at speed 1 is half way", 1, kPi / 4, 1.0f - 0.5f * 0.99f},
        {"eighth turn at speed 2 is the peak", 2, kPi / 4, 0.01f},
        {"sixteenth turn at speed 2 is half way", 2, kPi / 8, 1.0f - 0.5f * 0.99f},
    };
    for (const SlowDownCase& c : cases) {
        SCOPED_TRACE(c.name);
        Game::GetInstance()->SetGameSpeed(c.gameSpeed);
        CountingAnimator* mover = AddMover(100, 100);
        mover->SetTurnRate(1e-6f);  // turns, but too slowly to change the error
        mover->TurnTo(Yaw(c.heading));
        mover->EntityMover::SetSpeed(10.0f);
        mover->Update(0.1f);
        EXPECT_NEAR(mover->GetSpeed(), 10.0f * c.keeps, 1e-3f);
        EXPECT_NEAR(std::fabs(mover->GetHeadingError()), c.heading, 1e-3f);
        world->DeleteEntity(mover, false);
    }
}

TEST_F(Movers, AHalfTurnTurnsByTheRateTimesGameTime) {
    for (int gameSpeed : {1, 2}) {
        SCOPED_TRACE(gameSpeed);
        Game::GetInstance()->SetGameSpeed(gameSpeed);
        CountingAnimator* mover = AddMover(100, 100);
        mover->SetTurnRate(1.0f);
        mover->TurnTo(Yaw(kPi));
        mover->EntityMover::SetSpeed(10.0f);
        mover->Update(0.1f);
        const D3DXVECTOR3 f = FacingOf(mover->GetRotation());
        EXPECT_NEAR(std::acos(f.z), 0.1f * gameSpeed, 1e-3f);
        // One step of the reduced speed along the new facing, twice as long at speed 2.
        EXPECT_NEAR(mover->GetPosition().z - 100.0f, f.z * 0.1f * 0.1f * gameSpeed, 1e-4f);
        world->DeleteEntity(mover, false);
    }
}

TEST_F(Movers, WithoutTerrainAMoverStaysWhereItIs) {
    CountingAnimator* mover = AddMover(100, 100);
    zuWorld bare;
    mover->SetWorld(&bare);
    mover->EntityMover::SetSpeed(5.0f);
    mover->Update(1.0f);
    EXPECT_EQ(mover->GetPosition().z, 100.0f);
    mover->SetWorld(world.get());
}

// ---- following a path --------------------------------------------------------

TEST_F(Movers, APathOfOneNodeEndsOnReachingItAndTheMoverStopsToIdle) {
    CountingAnimator* mover = AddMover(100, 100);
    mover->SetMoveSpeed(4.0f);
    auto* path = new EntityPath();
    path->AddNode(D3DXVECTOR3(100, 0, 110));
    path->SetGoal(D3DXVECTOR3(100, 0, 110));
    ASSERT_TRUE(mover->SetPath(path));
    EXPECT_FALSE(mover->SetPath(nullptr));
    EXPECT_EQ(mover->GetPath(), path);
    EXPECT_TRUE(mover->IsPathFinished()) << "no node taken yet";
    mover->Update(0.1f);
    EXPECT_EQ(mover->GetCurrentNode(), 0);
    EXPECT_TRUE(mover->IsPathFinished()) << "on the last node before reaching it";
    EXPECT_EQ(mover->move, 1);
    int frames = 1;
    while (mover->GetPath() && frames < 200) mover->Update(0.1f), ++frames;
    ASSERT_EQ(mover->GetPath(), nullptr);
    EXPECT_EQ(mover->GetSpeed(), 0.0f);
    EXPECT_EQ(mover->GetCurrentNode(), -1);
    EXPECT_EQ(mover->idle, 1);
    EXPECT_NEAR(mover->GetPosition().z, 110.0f, 0.6f);
    EXPECT_GT(frames, 20);
}

TEST_F(Movers, AMoverCloseToItsNodeLandsOnItInsteadOfPast) {
    CountingAnimator* mover = AddMover(100, 100);
    mover->SetHitNodeMethod(EntityPathMover::HIT_NODE_BOX);
    mover->SetMoveSpeed(40.0f);  // a step of 4 at 0.1 s
    zuBoundingVolume* bounds = mover->GetBounds();
    ASSERT_NE(bounds, nullptr);
    const float reach = bounds->max[2] - 100.0f;
    auto* path = new EntityPath();
    path->AddNode(D3DXVECTOR3(100, 0, 103));
    path->AddNode(D3DXVECTOR3(100, 0, 120));
    ASSERT_LT(reach, 3.0f) << "the first node must start out of reach";
    mover->SetPath(path);
    mover->Update(0.1f);
    EXPECT_NEAR(mover->GetSpeed(), 40.0f * 3.0f / 4.0f, 1e-3f);
    EXPECT_NEAR(mover->GetPosition().z, 103.0f, 1e-3f);
    mover->Update(0.1f);
    EXPECT_EQ(mover->GetCurrentNode(), 1);
    EXPECT_NEAR(mover->GetPosition().z, 107.0f, 1e-3f);
}

TEST_F(Movers, MoveToPlansARouteAndMarksTheFootprint) {
    CountingAnimator* mover = AddMover(102, 102);
    zuAStarPathManager* grid = world->GetPathManager();
    for (int row = 20; row <= 30; ++row) Block(27, row);  // a wall across the way
    ASSERT_TRUE(mover->MoveTo(130, 102));
    ASSERT_NE(mover->GetPath(), nullptr);
    EXPECT_GT(mover->GetPath()->GetNodeCount(), 2);
    EXPECT_EQ(grid->GetLayerValue(grid->CellAt(102, 102), 3), PATH_VALUE_BLOCKED);
    int frames = 0;
    while (mover->GetPath() && frames < 2000) mover->Update(0.05f), ++frames;
    EXPECT_EQ(mover->GetPath(), nullptr);
    EXPECT_NEAR(mover->GetPosition().x, 130.0f, 2.0f);
    EXPECT_NEAR(mover->GetPosition().z, 102.0f, 2.0f);
    EXPECT_EQ(grid->GetLayerValue(grid->CellAt(102, 102), 3), PATH_VALUE_NONE) << "the old footprint is gone";
    world->DeleteEntity(mover, false);
    EXPECT_EQ(grid->GetLayerValue(grid->CellAt(130, 102), 3), PATH_VALUE_NONE) << "and goes with the mover";
    EXPECT_FALSE(world->GetPathManager() == nullptr);
}

TEST_F(Movers, AMoverPlacedBeforeItsModelShowsUpThereAndAnEmptyPathIsDropped) {
    auto* mover = new CountingAnimator();
    const D3DXVECTOR3 p(120, ground, 90);
    mover->SetPositionRotation(&p, nullptr);
    mover->SetModel(zuModelManager::GetInstance()->GetModel(kBox, true));
    world->AddEntity(mover, true, true, false);
    EXPECT_EQ(mover->GetPosition(), p);
    EXPECT_EQ(mover->GetRotation(), D3DXQUATERNION(0, 0, 0, 1)) << "never turned: facing forward";
    mover->SetTurnRate(1.0f);
    mover->TurnTo(Yaw(0.5f));
    mover->Update(0.1f);
    EXPECT_NEAR(std::acos(FacingOf(mover->GetRotation()).z), 0.1f, 1e-3f);

    ASSERT_TRUE(mover->SetPath(new EntityPath()));
    mover->Update(0.1f);
    EXPECT_EQ(mover->GetPath(), nullptr);
    EXPECT_EQ(mover->GetCurrentNode(), -1);
}

// ---- free spots and planning -----------------------------------------------------

TEST_F(Movers, FindFreeSpotTriesMinusZAtHalfACellFirstAndGivesUpAfter240) {
    CountingAnimator* mover = AddMover(100, 100);
    const D3DXVECTOR2 spot = mover->FindFreeSpot(130.0f, 130.0f, nullptr);
    EXPECT_EQ(mover->positionTests, 1);
    EXPECT_NEAR(spot.x, 130.0f, 0.01f);
    EXPECT_NEAR(spot.y, 128.0f, 1e-4f);

    world->GetPathManager()->SetAreaLayer(2, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1023, 0, 1023), PATH_VALUE_BLOCKED);
    mover->positionTests = 0;
    const D3DXVECTOR2 none = mover->FindFreeSpot(130.0f, 130.0f, nullptr);
    EXPECT_EQ(none.x, -1.0f);
    EXPECT_EQ(none.y, -1.0f);
    EXPECT_EQ(mover->positionTests, 240);
    EXPECT_NEAR(mover->firstTested.x, 130.0f, 0.01f);
    EXPECT_NEAR(mover->firstTested.y, 128.0f, 1e-4f);
}

TEST_F(Movers, OnlyTheGroundTheMoverStandsOnNowIsLookedThroughAsItsOwn) {
    CountingAnimator* mover = AddMover(100, 100);
    zuAStarPathManager* paths = world->GetPathManager();
    // Blocked on the footprint layer where the mover stands, and where it goes.
    for (const float at : {100.0f, 160.0f})
        paths->SetAreaLayer(EntityPathMover::kFootprintLayer, D3DXVECTOR3(at - 1, 0, 100 - 1),
                            D3DXVECTOR3(at + 1, 0, 100 + 1), PATH_VALUE_BLOCKED);
    EXPECT_TRUE(mover->IsPositionFree(100.0f, 100.0f, nullptr));
    EXPECT_FALSE(mover->IsPositionFree(160.0f, 100.0f, nullptr));
    const D3DXVECTOR3 there(160.0f, ground, 100.0f);
    const D3DXQUATERNION facing = Yaw(0.0f);
    mover->SetPositionRotation(&there, &facing);
    EXPECT_FALSE(mover->IsPositionFree(100.0f, 100.0f, nullptr)) << "the ground it left is no longer its own";
    EXPECT_TRUE(mover->IsPositionFree(160.0f, 100.0f, nullptr));
    // The caller's list is looked through too, and left as it was.
    AStarIgnoreAreaList areas{new AStarIgnoreArea(98, 98, 102, 102, EntityPathMover::kFootprintLayer, false, paths, 2)};
    EXPECT_TRUE(mover->IsPositionFree(100.0f, 100.0f, &areas));
    EXPECT_EQ(areas.size(), 1u);
    for (AStarIgnoreArea* area : areas) delete area;
}

TEST_F(Movers, APathFoundOnTheThirdAttemptLeavesTwoAreasThreeCellsAroundTheStart) {
    // Shut in by a ring of blocked cells three cells out from the mover's cell.
    const int c = 25, r = 25;
    BlockRing(c, r, 3);
    CountingAnimator* mover = AddMover(c * 4.0f + 2.0f, r * 4.0f + 2.0f);
    mover->SetBigEntity(false);
    AStarIgnoreAreaList& areas = mover->GetIgnoreAreas();
    ASSERT_TRUE(mover->MoveTo(40.0f, 40.0f));
    ASSERT_EQ(areas.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(areas[i]->typelayer, 2 + i);
        EXPECT_EQ(areas[i]->startX, float(c - 3));
        EXPECT_EQ(areas[i]->endX, float(c + 3));
        EXPECT_EQ(areas[i]->startZ, float(r - 3));
        EXPECT_EQ(areas[i]->endZ, float(r + 3));
    }
    // The areas are kept with the mover's state.
    TiXmlElement state("Entity");
    mover->SaveState(&state);
    CountingAnimator copy;
    copy.LoadState(&state);
    EXPECT_EQ(copy.GetIgnoreAreas().size(), 2u);
    ASSERT_NE(copy.GetPath(), nullptr);
    EXPECT_EQ(copy.GetPath()->GetNodeCount(), mover->GetPath()->GetNodeCount());
    EXPECT_FALSE(copy.IsBigEntity());

    // Shut in for good: five attempts fail and leave no area behind.
    BlockRing(c, r, 6);
    for (AStarIgnoreArea* area : areas) delete area;
    areas.clear();
    EXPECT_FALSE(mover->MoveTo(40.0f, 40.0f));
    EXPECT_TRUE(areas.empty());
}

TEST_F(Movers, TheWiderSquareOfALaterAttemptCanFreeTheGoalItself) {
    // Shut in by the eight cells around it, the goal one of them: the first
    // attempt settles for free ground beyond the goal and finds no way
    // there; the second looks through the goal's cell and goes to the goal.
    const int c = 25, r = 25;
    BlockRing(c, r, 1);
    CountingAnimator* mover = AddMover(c * 4.0f + 2.0f, r * 4.0f + 2.0f);
    mover->SetBigEntity(false);
    const D3DXVECTOR3 goal(c * 4.0f + 2.0f, 0.0f, (r + 1) * 4.0f + 2.0f);
    ASSERT_FALSE(mover->IsPositionFree(goal.x, goal.z, nullptr));
    std::unique_ptr<EntityPath> path(mover->FindPath(mover->GetPosition(), goal, nullptr, false));
    ASSERT_NE(path, nullptr);
    const D3DXVECTOR3 end = path->GetNode(path->GetNodeCount() - 1).position;
    EXPECT_EQ(end.x, goal.x);
    EXPECT_EQ(end.z, goal.z);
}

TEST_F(Movers, TheWiderSquareOfALaterAttemptCanFreeAFreeSpotSearchedBefore) {
    // Shut in by the eight cells around it, with the goal beyond a wall on
    // layer 1, which no attempt looks through. The free-spot search's first
    // point clear of the wall, beside the mover, is blocked by the ring; the
    // first attempt settles for a later point and finds no way there, and the
    // second, looking through the ring, goes to the earlier one.
    const int c = 25, r = 25;
    BlockRing(c, r, 1);
    world->GetPathManager()->SetAreaLayer(1, D3DXVECTOR3(15 * 4.0f, 0, 27 * 4.0f),
                                          D3DXVECTOR3(35 * 4.0f + 3.0f, 0, 40 * 4.0f + 3.0f), PATH_VALUE_BLOCKED);
    CountingAnimator* mover = AddMover(c * 4.0f + 2.0f, r * 4.0f + 2.0f);
    mover->SetBigEntity(false);
    const D3DXVECTOR3 goal(c * 4.0f + 2.0f, 0.0f, 28 * 4.0f + 2.0f);
    std::unique_ptr<EntityPath> path(mover->FindPath(mover->GetPosition(), goal, nullptr, false));
    ASSERT_NE(path, nullptr);
    const D3DXVECTOR3 end = path->GetNode(path->GetNodeCount() - 1).position;
    EXPECT_NEAR(end.x, goal.x, 0.05f);
    EXPECT_NEAR(end.z, goal.z - 10.0f, 1e-3f) << "five half cells straight below the goal";
}

// ---- animation requests ------------------------------------------------------------

TEST_F(Movers, TheSameSpeedSetTwiceRequestsOneAnimation) {
    CountingAnimator mover;
    mover.SetSpeed(3.0f);
    mover.SetSpeed(3.0f);
    EXPECT_EQ(mover.move, 1);
    EXPECT_EQ(mover.idle, 0);
    mover.SetSpeed(0.0f);
    mover.SetSpeed(0.0f);
    EXPECT_EQ(mover.idle, 1);
    mover.SetSpeed(-1.0f);
    EXPECT_EQ(mover.GetSpeed(), -1.0f);
    EXPECT_EQ(mover.move + mover.idle, 2) << "a negative speed plays nothing";
}

// ---- the event marker ---------------------------------------------------------------

// The marker under a mover that had a random event follows it, one decal
// drawn over those laid since it appeared.
TEST_F(Movers, AnEventMarkerFollowsItsMoverOverLaterDecals) {
    zuTimer(zuTimerCommand::Stop);
    CountingAnimator* mover = AddMover(100.0f, 100.0f);
    zuTerrain* terrain = world->GetTerrain();
    const size_t before = terrain->GetDecals().size();
    RandomEvent event;
    mover->OnRandomEvent(&event);
    ASSERT_TRUE(mover->IsEventMarkerShowing());
    zuTerrainDecalCentered* marker = mover->GetEventMarkerDecal();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetCentreX(), 100.0f);
    auto* later = new zuTerrainDecal(terrain, "", 2, 2, 1, 1, 1.0f, 1.0f, true, nullptr, 0, 0, 0, 1.0f, 1.0f, false,
                                     false, 0.0f, 0.0f);
    terrain->AddDecal(later);

    for (const float x : {103.0f, 131.5f, 20.0f}) {
        const D3DXVECTOR3 p(x, ground, 90.0f);
        const D3DXQUATERNION q = Yaw(0.0f);
        mover->SetPositionRotation(&p, &q);
        mover->UpdateEventMarker(nullptr);
        marker = mover->GetEventMarkerDecal();
        ASSERT_NE(marker, nullptr) << x;
        EXPECT_EQ(marker->GetCentreX(), x);
        EXPECT_EQ(marker->GetCentreZ(), 90.0f);
        EXPECT_EQ(marker->GetXOffset(), int(std::floor(x / 8.0f)) - marker->GetWidth() / 2) << x;
        ASSERT_NE(marker->GetMesh(), nullptr) << x;
        EXPECT_EQ(terrain->GetDecals().size(), before + 2) << x;
        EXPECT_EQ(terrain->GetDecals().back(), marker) << x;
    }
    zuTimer(zuTimerCommand::Start);
}

}  // namespace
