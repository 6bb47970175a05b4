// Draggable decals in a world: the 4 x 4 pieces, handles and drags under the
// pointer, the path grid, and the manager's groups.
#include "DecalTestSupport.h"

#include "framework/TypeInfo.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "terrain/CollideInfo.h"
#include "terrain/DraggableDecal.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/TerrainDecal.h"
#include "world/AStarPathManager.h"
#include "world/World.h"

#include <tinyxml.h>

namespace {

// A draggable decal of its own group, as the derived classes make them.
class Patch : public zuDraggableDecal {
public:
    // Registers the new piece with the manager under its key as soon as it exists; the block value
    // set here is what the path-grid test later finds written into the grid.
    explicit Patch(int key = 5, int block = 1) : m_Key(key) {
        m_BlockValue = block;
        m_Texture = "";
        zuDraggableDecalManager::GetInstance()->Add(key, this);
    }
    // Undoes the constructor's Add under the same stored key, so the manager's count for that key
    // drops back to zero when a Patch is destroyed.
    ~Patch() override { zuDraggableDecalManager::GetInstance()->RemoveFromGroup(m_Key, this); }
    // The comma operator sets both scales in one statement.
    void SetScales(float w, float l) { m_WidthScale = w, m_LengthScale = l; }

private:
    // The group key passed to Add, kept so the destructor removes the piece from that same group.
    int m_Key;
};

class DraggableDecalTest : public DecalFixture {
protected:
    // The manager is a singleton that outlives each test, so its registrations, selection, drag
    // target (handle -1) and mode are reset before a new world is built. The terrain has 33 x 33
    // vertices and cells two world units wide, as the Load log text and the position index 5 * 33
    // + 5 show.
    void SetUp() override {
        DecalFixture::SetUp();
        manager = zuDraggableDecalManager::GetInstance();
        ASSERT_NE(manager, nullptr);
        manager->Clear();
        manager->SetSelected(nullptr);
        manager->SetDragTarget(nullptr, -1);
        manager->SetMode(0);
        world = std::make_unique<zuWorld>();
        world->CreateTerrain(map, 64, 40, 64, true);
        // The path grid is set up before the manager gets the world, so decals placed later have a
        // grid to write their block values into.
        world->GetPathManager()->Initialize(0);
        manager->SetWorld(world.get());
    }
    // The world goes first, then the manager's registrations and pointer ray, so a ray set by
    // PointAt cannot reach the next test.
    void TearDown() override {
        world.reset();
        manager->Clear();
        manager->ClearPointerRay();
        DecalFixture::TearDown();
    }
    // SetWorld comes before SetCorners because setting the corners builds the pieces and handles
    // on that world's terrain. Destroying the returned pointer takes them back off the terrain.
    std::unique_ptr<Patch> Place(int x1, int z1, int x2, int z2, int key = 5, int block = 1) {
        auto patch = std::make_unique<Patch>(key, block);
        patch->SetWorld(world.get());
        patch->SetCorners(x1, z1, x2, z2);
        return patch;
    }
    // Points the pointer straight down at the middle of a terrain cell.
    void PointAt(int x, int z) { manager->SetPointerRay(D3DXVECTOR3(x * 2.0f + 1, 200, z * 2.0f + 1), {0, -1, 0}); }
    // Takes world coordinates, not cell numbers, and reads layer 0 of the grid cell under them;
    // for example (16, 16) lies in terrain cell (8, 8).
    unsigned char PathValue(float x, float z) {
        zuAStarPathManager* grid = world->GetPathManager();
        return grid->GetLayerValue(grid->CellAt(x, z), 0);
    }
    // Lists each piece that exists as "i,j:WxL " in row-major order and skips empty slots, so one
    // comparison checks the whole split.
    std::string Pieces(zuDraggableDecal& d) {
        std::string text;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                if (zuTerrainDecal* p = d.GetSubDecal(i, j))
                    text += std::to_string(i) + "," + std::to_string(j) + ":" + std::to_string(p->GetWidth()) + "x" +
                            std::to_string(p->GetLength()) + " ";
        return text;
    }

    zuDraggableDecalManager* manager = nullptr;
    std::unique_ptr<zuWorld> world;
};

// The rectangle is 10 cells along x and 4 along z. Index j runs along x: 10 / 4 gives three pieces
// 2 wide and a last piece that takes the remainder, 4. Index i runs along z with 1 cell each. The
// last column therefore starts at 2 + 2 + 2 + 2 = 8.
TEST_F(DraggableDecalTest, PiecesSplitTheRectangleFourByFour) {
    auto wide = Place(2, 2, 12, 6);
    EXPECT_EQ(Pieces(*wide),
              "0,0:2x1 0,1:2x1 0,2:2x1 0,3:4x1 1,0:2x1 1,1:2x1 1,2:2x1 1,3:4x1 "
              "2,0:2x1 2,1:2x1 2,2:2x1 2,3:4x1 3,0:2x1 3,1:2x1 3,2:2x1 3,3:4x1 ");
    EXPECT_EQ(wide->GetSubDecal(0, 3)->GetXOffset(), 8);
    // A 3 x 3 rectangle gives pieces 0 cells wide in every slot except (3, 3), which takes all
    // three cells in each direction.
    auto small = Place(20, 20, 23, 23);
    EXPECT_EQ(Pieces(*small), "3,3:3x3 ");
    // Handles sit on the four corner cells.
    EXPECT_EQ(small->GetHandle(3)->GetXOffset(), 22);
    EXPECT_EQ(small->GetHandle(3)->GetZOffset(), 22);
    // The pieces and handles belong to the terrain's list; the decal takes them back.
    const size_t decals = world->GetTerrain()->GetDecals().size();
    // One piece and four handles come off the terrain's list.
    small.reset();
    EXPECT_EQ(world->GetTerrain()->GetDecals().size(), decals - 5);
}

TEST_F(DraggableDecalTest, StretchedTextureSpansEveryPieceAndLimitsNothing) {
    auto patch = std::make_unique<Patch>();
    patch->SetWorld(world.get());
    // Even with the limit on, a scale of 0 leaves the width at the full 8 cells.
    patch->SetLimitToTextureWidth(true);
    patch->SetCorners(0, 0, 8, 4);  // scales 0: one texture over the whole rectangle
    EXPECT_EQ(patch->GetWidthCells(), 8);
    const auto v = Vertices(patch->GetSubDecal(0, 3)->GetMesh());
    EXPECT_FLOAT_EQ(v[2].u0, 1.0f);  // the last column ends the single repeat
}

// Rectangle 4..10 by 4..9: a hit in cell (4, 4) is the start corner and gives handle 0; cell (9,
// 8) is the last cell and gives handle 3.
TEST_F(DraggableDecalTest, SelectingByCellStartsAHandleDragOrAMove) {
    auto patch = Place(4, 4, 10, 9);
    zuCollideInfo hit;
    hit.point = D3DXVECTOR3(4 * 2 + 1, 0, 4 * 2 + 1);
    patch->SetSelected(true, &hit);
    EXPECT_EQ(manager->GetSelected(), patch.get());
    EXPECT_EQ(manager->GetMode(), zuDraggableDecalManager::MODE_HANDLE);
    EXPECT_EQ(manager->GetDragHandle(), 0);
    hit.point = D3DXVECTOR3(9 * 2 + 1, 0, 8 * 2 + 1);
    patch->SetSelected(true, &hit);
    EXPECT_EQ(manager->GetDragHandle(), 3);
    // The mode is reset so the next check sees only what a hit inside the rectangle selects: a
    // move, with cell 6 recorded as the grab point.
    manager->SetMode(0);
    hit.point = D3DXVECTOR3(6 * 2 + 1, 0, 6 * 2 + 1);
    patch->SetSelected(true, &hit);
    EXPECT_EQ(manager->GetMode(), zuDraggableDecalManager::MODE_MOVE);
    EXPECT_EQ(patch->GetGrabX(), 6);

    // The move follows the pointer cell by cell and stops at the terrain's edge.
    PointAt(8, 5);
    patch->DragMove(nullptr);
    EXPECT_EQ(patch->GetStartCornerX(), 6);
    EXPECT_EQ(patch->GetStartCornerZ(), 3);
    // A further 23 cells would take the end corner to 35, past the last vertex column 32. The end
    // corner is expected to stay at 12, so the step is not taken at all rather than cut short at
    // the edge.
    PointAt(31, 5);
    patch->DragMove(nullptr);
    EXPECT_EQ(patch->GetEndCornerX(), 12);  // 12 + 23 would pass the last vertex column
    // Ending the drag clears the grab point.
    patch->EndDrag();
    EXPECT_EQ(patch->GetGrabX(), 0);
}

TEST_F(DraggableDecalTest, HandleDragNeverCrossesTheOppositeEdge) {
    auto patch = Place(4, 4, 10, 9);
    // Handle 0 keeps its x because 12 lies past the end corner 10. On z, 2 lies below the start 4,
    // so the start corner moves down to 2.
    PointAt(12, 2);  // beyond the end on x, below the start on z
    EXPECT_TRUE(patch->DragHandle(nullptr, 0));
    EXPECT_EQ(patch->GetStartCornerX(), 4);
    EXPECT_EQ(patch->GetStartCornerZ(), 2);
    // Handle 3 lands on the end vertex one past the pointed cell: cell (14, 20) gives end corner
    // (15, 21). The width becomes 15 - 4 = 11.
    PointAt(14, 20);
    EXPECT_TRUE(patch->DragHandle(nullptr, 3));
    EXPECT_EQ(patch->GetEndCornerX(), 15);
    EXPECT_EQ(patch->GetEndCornerZ(), 21);
    EXPECT_EQ(patch->GetWidthCells(), 11);
    EXPECT_FALSE(patch->DragHandle(nullptr, 3));  // same cell: nothing changes
    manager->ClearPointerRay();
    EXPECT_FALSE(patch->DragHandle(nullptr, 1));  // no pointer: no hit
}

TEST_F(DraggableDecalTest, PathGridTakesTheBlockValueAndGetsItBackOnRelease) {
    // The decal covers cells 4..12, which is world 8..24. World x 16 is inside it. World x 6 is
    // terrain cell 3, just outside, and takes the ring value.
    auto patch = Place(4, 4, 12, 12, 5, PATH_VALUE_BLOCKED);
    EXPECT_EQ(PathValue(16, 16), PATH_VALUE_BLOCKED);
    EXPECT_EQ(PathValue(6, 16), PATH_VALUE_BLOCKED_BIG);  // the ring around
    // The corners move without a change in size, to cells 8..16. World x 30 is cell 15 and is now
    // blocked. World x 10 is cell 5, which was blocked before and is now open.
    patch->SetCorners(8, 4, 16, 12);  // a pure move
    EXPECT_EQ(PathValue(30, 16), PATH_VALUE_BLOCKED);
    EXPECT_EQ(PathValue(10, 16), PATH_VALUE_OPEN);
    // Destroying the decal gives its old cells back as open.
    patch.reset();
    EXPECT_EQ(PathValue(30, 16), PATH_VALUE_OPEN);
    EXPECT_EQ(PathValue(36, 16), PATH_VALUE_OPEN);
}

// Each far corner is bounded to 32, the last vertex, and each negative corner to 0, with one log
// line. A rectangle already on the grid loads unchanged and logs nothing.
TEST_F(DraggableDecalTest, LoadBoundsDamagedCornersToTheGridWithALogLine) {
    struct Case {
        const char* name;
        int x1, z1, x2, z2;
        int bx1, bz1, bx2, bz2;
        bool logged;
    } cases[] = {
        {"on the grid", 2, 3, 10, 12, 2, 3, 10, 12, false},
        {"far corner of 200000", 30, 30, 200000, 200000, 30, 30, 32, 32, true},
        {"far corner of 40100", 4, 4, 40100, 8, 4, 4, 32, 8, true},
        {"negative corners", -5, -70000, 6, 6, 0, 0, 6, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml = "<Entity><startCorner><x>" + std::to_string(c.x1) + "</x><z>" + std::to_string(c.z1) +
                                "</z></startCorner><endCorner><x>" + std::to_string(c.x2) + "</x><z>" +
                                std::to_string(c.z2) + "</z></endCorner><showDecal>1</showDecal></Entity>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        // Default key 5. The Patch is destroyed at the end of each iteration, so the cases do not
        // stack registrations.
        Patch patch;
        patch.SetWorld(world.get());
        // The capture starts after SetWorld, so only lines written by Load are checked.
        LogCapture log;
        patch.Load(document.RootElement());
        EXPECT_EQ(patch.GetStartCornerX(), c.bx1);
        EXPECT_EQ(patch.GetStartCornerZ(), c.bz1);
        EXPECT_EQ(patch.GetEndCornerX(), c.bx2);
        EXPECT_EQ(patch.GetEndCornerZ(), c.bz2);
        EXPECT_EQ(log.Text().find("lie off the 33 x 33 vertex grid") != std::string::npos, c.logged) << log.Text();
        // What is left on the grid is drawn.
        EXPECT_NE(patch.GetSubDecal(3, 3), nullptr);
    }
}

TEST_F(DraggableDecalTest, GroupOperationsActOnTheKeyAndEveryHigherKey) {
    // Keys 0, 1, 3, 3. A group call with key k reaches every registration whose key is k or
    // higher.
    auto blocked = Place(0, 0, 4, 4, 0);
    auto road = Place(6, 0, 10, 4, 1);
    auto marker1 = Place(12, 0, 16, 4, 3);
    auto marker2 = Place(18, 0, 22, 4, 3);
    // Key 1 hides road and both markers; the key-0 decal stays visible.
    manager->ShowDecalGroup(false, 1);
    EXPECT_TRUE(blocked->GetSubDecal(0, 0)->IsVisible());
    EXPECT_FALSE(road->GetSubDecal(0, 0)->IsVisible());
    EXPECT_FALSE(marker2->GetSubDecal(0, 0)->IsVisible());
    // Key 3 hides only the markers' handles; the road's handles stay shown.
    manager->ShowHandlesGroup(false, 3);
    EXPECT_TRUE(road->AreHandlesShown());
    EXPECT_FALSE(marker1->AreHandlesShown());
    manager->SetCollidableGroup(false, 2);  // no registration under 2: nothing
    EXPECT_TRUE(road->IsCollidable());
    // World x 40 is cell 20, inside marker2's cells 18..22. World (3, 3) lies in the key-0 decal,
    // which the search from key 1 does not reach, so the result is null.
    EXPECT_EQ(manager->FindDecalAt(40, 3, 1), marker2.get());
    EXPECT_EQ(manager->FindDecalAt(3, 3, 1), nullptr);
    // Marker1's cells 12..16 end at world x 32, and that edge counts as inside.
    EXPECT_TRUE(marker1->ContainsPoint(32, 8));  // the far edge counts
    manager->RemoveGroup(3);
    EXPECT_EQ(manager->CountRegistrations(3), 1);
}

TEST_F(DraggableDecalTest, APickPassesOverDecalsThatMayNotBePicked) {
    // Both decals cover the same cells. The key-1 decal answers first until it refuses picks, then
    // the key-3 one does, and with both refusing nothing is found.
    auto fixed = Place(18, 0, 22, 4, 1);
    auto under = Place(18, 0, 22, 4, 3);
    EXPECT_EQ(manager->FindDecalAt(40, 3, 1), fixed.get());
    fixed->SetSelectable(false);
    EXPECT_EQ(manager->FindDecalAt(40, 3, 1), under.get());
    under->SetSelectable(false);
    EXPECT_EQ(manager->FindDecalAt(40, 3, 1), nullptr);
}

// Destroying a decal that is both selected and the drag target clears both, sets the handle back
// to -1 and leaves no registration under its key.
TEST_F(DraggableDecalTest, ManagerForgetsADecalThatGoesAway) {
    auto patch = Place(2, 2, 6, 6);
    manager->SetSelected(patch.get());
    manager->SetDragTarget(patch.get(), 2);
    patch.reset();
    EXPECT_EQ(manager->GetSelected(), nullptr);
    EXPECT_EQ(manager->GetDragged(), nullptr);
    EXPECT_EQ(manager->GetDragHandle(), -1);
    EXPECT_EQ(manager->CountRegistrations(5), 0);
}

TEST_F(DraggableDecalTest, RebuildInAreaReReadsTheGroundUnderOverlappingDecals) {
    // Each of the four pieces is one cell, so piece (1, 1) starts at vertex (5, 5). The flattened
    // box covers world 9..13, which includes that vertex.
    auto patch = Place(4, 4, 8, 8);
    const D3DXVECTOR3 box[2] = {{9, 0, 9}, {13, 0, 13}};
    world->GetTerrain()->FlattenRect(35.0f, box, true);
    manager->RebuildInArea(box);
    const auto v = Vertices(patch->GetSubDecal(1, 1)->GetMesh());
    EXPECT_FLOAT_EQ(v[0].y, world->GetTerrain()->GetPositions()[5 * 33 + 5].y);
    // A rectangle that does not overlap the decal's cells 4..8 rebuilds nothing.
    EXPECT_FALSE(patch->RebuildInRect(20, 20, 25, 25));
}

TEST_F(DraggableDecalTest, RebuildInAreaReReadsGroundWrittenSinceTheLastRebuildAnywhereUnderTheDecal) {
    auto patch = Place(4, 4, 8, 8);
    zuTerrain* terrain = world->GetTerrain();
    const D3DXVECTOR3 box[2] = {{9, 0, 9}, {11, 0, 11}};
    manager->RebuildInArea(box);
    // Vertex (7, 7), the first of the far corner piece, goes up outside the
    // box the next rebuild names; that piece still reads it, as does the
    // piece whose last vertex it is.
    const D3DXVECTOR3 corner[2] = {{14, 0, 14}, {16, 0, 16}};
    // Two heights, so a second rebuild with the same box must also pick up the newer write, not
    // only the first.
    for (float height : {35.0f, 36.0f}) {
        terrain->FlattenRect(height, corner, true);
        ASSERT_FLOAT_EQ(terrain->GetPositions()[7 * 33 + 7].y, height);
        manager->RebuildInArea(box);
        EXPECT_FLOAT_EQ(Vertices(patch->GetSubDecal(3, 3)->GetMesh())[0].y, height);
        // Vertex index 3 of piece (2, 2) is its far corner, vertex (7, 7).
        EXPECT_FLOAT_EQ(Vertices(patch->GetSubDecal(2, 2)->GetMesh())[3].y, height);
    }
}

TEST_F(DraggableDecalTest, RebuildInAreaCarriesMovedGroundToTheDeviceCopyAndBoundsOnly) {
    auto patch = Place(4, 4, 8, 8);
    zuMesh* moved = patch->GetSubDecal(1, 1)->GetMesh();
    zuMesh* still = patch->GetSubDecal(3, 3)->GetMesh();
    float stillMin[3], stillMax[3];
    still->GetBoundingBox(stillMin, stillMax);
    // Vertices (4..5, 4..5) go up to 35: the piece over cell (5, 5) starts at one.
    const D3DXVECTOR3 box[2] = {{9, 0, 9}, {13, 0, 13}};
    world->GetTerrain()->FlattenRect(35.0f, box, true);
    // Two passes: a rebuild with no new ground change must keep the device copy and the bounds as
    // they are.
    for (int pass = 0; pass < 2; ++pass) {
        manager->RebuildInArea(box);
        const auto sys = Vertices(moved), dev = DeviceVertices(moved);
        ASSERT_EQ(sys.size(), dev.size());
        EXPECT_FLOAT_EQ(sys[0].y, 35.0f);
        // The copy on the graphics device must match the system copy vertex by vertex after each
        // rebuild.
        for (size_t k = 0; k < sys.size(); ++k) EXPECT_FLOAT_EQ(dev[k].y, sys[k].y) << pass << " " << k;
        float lo[3], hi[3];
        moved->GetBoundingBox(lo, hi);
        EXPECT_FLOAT_EQ(hi[1], 35.0f) << pass;
        EXPECT_FLOAT_EQ(moved->GetBounds()->max[1], 35.0f) << pass;
        // The piece away from the raised ground keeps its old upper bound.
        still->GetBoundingBox(lo, hi);
        EXPECT_FLOAT_EQ(hi[1], stillMax[1]) << pass;
    }
}

}  // namespace
