// Filing entities in the quadtree and finding them again.
#include "models/BoundingVolume.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "platform/win32/Win32.h"
#include "terrain/QuadTree.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "world/Entity.h"

#include <gtest/gtest.h>

#include <memory>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A test entity with an axis-aligned box spanning the given x and z and running 0 to 5 in y. Built
// with no arguments, it has no bounds and GetBounds returns null. The renders counter records
// every Render call.
class BoxEntity : public zuEntity {
public:
    BoxEntity() = default;
    // Example: (0, 0, 64, 64) gives a centre of (32, 2.5, 32) and a radius of sqrt(32² + 2.5² +
    // 32²), about 45.3.
    BoxEntity(float x0, float z0, float x1, float z1) : m_Bounds(new zuBoundingVolume()) {
        const float lo[3] = {x0, 0, z0}, hi[3] = {x1, 5, z1};
        for (int a = 0; a < 3; ++a) {
            m_Bounds->min[a] = lo[a];
            m_Bounds->max[a] = hi[a];
            m_Bounds->centre[a] = (lo[a] + hi[a]) * 0.5f;
        }
        // Bit 1 of i picks the x end, bit 0 the y end and bit 2 the z end. So i = 3 is (hi x, hi
        // y, lo z).
        for (int i = 0; i < 8; ++i) {
            m_Bounds->corners[i][0] = (i & 2) ? hi[0] : lo[0];
            m_Bounds->corners[i][1] = (i & 1) ? hi[1] : lo[1];
            m_Bounds->corners[i][2] = (i & 4) ? hi[2] : lo[2];
        }
        const float hx = hi[0] - m_Bounds->centre[0], hy = hi[1] - m_Bounds->centre[1], hz = hi[2] - m_Bounds->centre[2];
        m_Bounds->radius = std::sqrt(hx * hx + hy * hy + hz * hz);
    }
    zuBoundingVolume* GetBounds() override { return m_Bounds.get(); }
    void Render(unsigned char) override { ++renders; }
    int renders = 0;

private:
    std::unique_ptr<zuBoundingVolume> m_Bounds;
};

// With a 512 by 512 ground and 64-unit leaves there are 8 leaves a side, giving four levels of
// nodes: 1 + 4 + 16 + 64 = 85.
TEST(QuadTree, NodeCountsAndTheMemoryMessage) {
    std::vector<std::string> messages;
    win32::SetDebugOutputSink([&](const char* text) { messages.push_back(text); });
    zuQuadTree tree;
    tree.Initialize(512, 512, 64);
    win32::SetDebugOutputSink(nullptr);
    EXPECT_EQ(tree.GetNodeCount(), 85);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0], "[zuQuadTree::Initialize] Quadtree nodes are using " +
                               std::to_string(85 * sizeof(zuQuadTreeNode)) + " bytes");
    // Depth first: the root's first child is node 1, its first grandchild 2.
    EXPECT_EQ(tree.GetNode(0)->children[0], 1);
    EXPECT_EQ(tree.GetNode(1)->children[0], 2);
    EXPECT_EQ(tree.GetNode(0)->children[1], 22);
    const zuQuadTreeNode* leaf = tree.GetNode(3);
    EXPECT_TRUE(leaf->IsLeaf());
    EXPECT_FLOAT_EQ(leaf->maxX - leaf->minX, 64.0f);

    // Here a leaf may be 300 wide, and the expectation is that the root is not split.
    tree.Initialize(512, 512, 300);
    EXPECT_EQ(tree.GetNodeCount(), 1);
    EXPECT_TRUE(tree.GetNode(0)->IsLeaf());
    tree.Initialize(0, 512, 64);  // ignored
    EXPECT_EQ(tree.GetNodeCount(), 1);
}

TEST(QuadTree, RefusesSizesOfZeroOrBelowWithALogLine) {
    zuQuadTree tree;
    tree.Initialize(512, 512, 64);
    const float inf = INFINITY, nan = NAN;
    const struct {
        const char* name;
        float width, length;
    } cases[] = {
        {"both negative", -512, -512}, {"negative width", -512, 512}, {"negative length", 512, -1},
        {"zero width", 0, 512},        {"NaN width", nan, 512},       {"endless length", 512, inf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // The leaf size follows the width, so it is NaN or negative whenever the width is.
        tree.Initialize(c.width, c.length, c.width / 8.0f);  // the world's leaf size
        EXPECT_EQ(tree.GetNodeCount(), 85);  // the old tree stays
        EXPECT_NE(log.Text().find("[zuQuadTree::Initialize] Error: A terrain of"), std::string::npos) << log.Text();
    }
}

TEST(QuadTree, EntitiesGoToTheSmallestNodeHoldingTheirFootprint) {
    zuQuadTree tree;
    BoxEntity early(1, 1, 2, 2);
    // Insert before Initialize files nothing, and the entity keeps node -1.
    tree.Insert(&early);  // no nodes yet
    EXPECT_EQ(early.GetQuadTreeNode(), -1);
    tree.Initialize(512, 512, 64);
    // The corner entity exactly fills the first leaf. Straddle crosses x = 256, where the root's
    // children meet. Outside starts at x = -10, off the ground. None has no bounds. The last three
    // therefore expect the root, node 0.
    BoxEntity corner(0, 0, 64, 64), straddle(250, 10, 260, 20), outside(-10, 0, 5, 5), none;
    tree.Insert(&corner);
    tree.Insert(&straddle);
    tree.Insert(&outside);
    tree.Insert(&none);
    EXPECT_EQ(corner.GetQuadTreeNode(), 3);  // touching the leaf's edges counts as inside
    EXPECT_EQ(straddle.GetQuadTreeNode(), 0);
    EXPECT_EQ(outside.GetQuadTreeNode(), 0);
    EXPECT_EQ(none.GetQuadTreeNode(), 0);
    // GetMaxY reports 5, the top of the entities' boxes.
    EXPECT_FLOAT_EQ(tree.GetMaxY(), 5.0f);

    // Removing an entity twice, or updating one that was removed, must leave it unfiled.
    tree.Remove(&corner);
    EXPECT_EQ(corner.GetQuadTreeNode(), -1);
    tree.Remove(&corner);
    EXPECT_EQ(corner.GetQuadTreeNode(), -1);
    tree.UpdateEntity(&corner);  // never re-filed by an update
    EXPECT_EQ(corner.GetQuadTreeNode(), -1);
}

TEST(QuadTree, AMovedEntityIsFiledWhereItWouldBeInsertedAfresh) {
    zuQuadTree tree;
    tree.Initialize(512, 512, 64);
    // One entity moved step by step: to a neighbouring leaf, up across an
    // edge, down into another branch, out of the ground, onto edges, and
    // with no width (which fits the first of two nodes sharing an edge).
    const struct {
        float x0, z0, x1, z1;
    } steps[] = {
        {10, 10, 20, 20},     {70, 10, 80, 20},     {120, 10, 140, 20}, {130, 10, 140, 20}, {250, 10, 260, 20},
        {300, 300, 310, 310}, {300, 300, 300, 310}, {256, 10, 256, 20}, {-5, 0, 5, 5},      {0, 0, 64, 64},
        {64, 0, 128, 64},     {64, 64, 64, 64},     {500, 500, 512, 512}, {100, 100, 110, 110},
    };
    BoxEntity moving(0, 0, 1, 1);
    tree.Insert(&moving);
    for (const auto& step : steps) {
        SCOPED_TRACE(::testing::Message() << step.x0 << "," << step.z0 << " " << step.x1 << "," << step.z1);
        // Only min and max in x and z are edited, while centre, corners and radius keep their
        // first values. The test still requires the same node as a fresh insert built from the
        // full box.
        zuBoundingVolume& bounds = *moving.GetBounds();
        bounds.min[0] = step.x0, bounds.min[2] = step.z0, bounds.max[0] = step.x1, bounds.max[2] = step.z1;
        tree.UpdateEntity(&moving);
        zuQuadTree fresh;
        fresh.Initialize(512, 512, 64);
        BoxEntity placed(step.x0, step.z0, step.x1, step.z1);
        fresh.Insert(&placed);
        EXPECT_EQ(moving.GetQuadTreeNode(), placed.GetQuadTreeNode());
        std::vector<zuEntity*> found;
        // A query over the step's own rectangle must find the moved entity and nothing else.
        EXPECT_TRUE(tree.QueryArea(nullptr, zuRect2D(step.x0, step.z0, step.x1, step.z1), &found));
        EXPECT_EQ(found, std::vector<zuEntity*>{&moving});
    }
}

TEST(QuadTree, AreaQueriesCountTouchingRectangles) {
    zuQuadTree tree;
    tree.Initialize(512, 512, 64);
    std::vector<zuEntity*> found;
    // On an empty tree the query returns false with or without an output list, and it adds
    // nothing.
    EXPECT_FALSE(tree.QueryArea(nullptr, zuRect2D(0, 0, 512, 512), nullptr));
    EXPECT_FALSE(tree.QueryArea(nullptr, zuRect2D(0, 0, 512, 512), &found));
    EXPECT_TRUE(found.empty());

    // a and b share the edge x = 20, c lies far away, and hidden sits inside a's footprint.
    BoxEntity a(10, 10, 20, 20), b(20, 10, 30, 20), c(300, 300, 310, 310), hidden(12, 12, 14, 14);
    hidden.SetVisible(false);
    for (zuEntity* e : {static_cast<zuEntity*>(&a), static_cast<zuEntity*>(&b), static_cast<zuEntity*>(&c),
                        static_cast<zuEntity*>(&hidden)})
        tree.Insert(e);
    // a itself is left out, hidden is skipped because it is invisible, and b counts because it
    // touches a's edge.
    EXPECT_TRUE(tree.QueryOverlapping(&a, &found));
    EXPECT_EQ(found, std::vector<zuEntity*>{&b});
    found.clear();
    EXPECT_TRUE(tree.QueryArea(nullptr, zuRect2D(0, 0, 100, 100), &found));
    // The two are a and b; c is outside the area and hidden is skipped.
    EXPECT_EQ(found.size(), 2u);
    // Asked for one kind, the others in the area are passed over.
    b.AddKind(16);
    found.clear();
    EXPECT_TRUE(tree.QueryArea(nullptr, zuRect2D(0, 0, 100, 100), &found, 16));
    EXPECT_EQ(found, std::vector<zuEntity*>{&b});
    // With b excluded, no entity of kind 16 is left in the area.
    EXPECT_FALSE(tree.QueryArea(&b, zuRect2D(0, 0, 100, 100), nullptr, 16));
    EXPECT_FALSE(tree.QueryOverlapping(&c, nullptr));
    BoxEntity bare;
    // An entity without bounds overlaps nothing.
    EXPECT_FALSE(tree.QueryOverlapping(&bare, nullptr));
    // Rectangles that meet only at the corner (1, 1) still count as overlapping.
    EXPECT_TRUE(RectsOverlap(zuRect2D(0, 0, 1, 1), zuRect2D(1, 1, 2, 2)));
}

// A query for one kind walks that kind's own lists; it must find what the
// query over everything finds when filtered by the kind, in the same order,
// while entities are filed, moved, taken out and change kind.
TEST(QuadTree, QueriesForAKindFindWhatThePlainQueryFindsInItsOrder) {
    constexpr int kVehicle = 16;
    zuQuadTree tree;
    tree.Initialize(512, 512, 64);
    struct Placement {
        float x0, z0, x1, z1;
        bool vehicle;
    };
    const Placement placements[] = {
        {10, 10, 14, 14, false},   {12, 11, 20, 19, true},     {60, 60, 70, 70, true},   // across a leaf edge
        {250, 250, 262, 262, true}, {251, 249, 253, 252, false}, {0, 0, 512, 512, false}, // the root
        {100, 100, 104, 104, true}, {101, 99, 103, 105, false},  {130, 10, 140, 20, true},
        {-5, 200, 3, 208, true},    {120, 120, 135, 135, false}, {126, 126, 129, 129, true},
    };
    std::vector<std::unique_ptr<BoxEntity>> entities;
    for (int copy = 0; copy < 3; ++copy)
        for (const Placement& p : placements) {
            // The three copies are offset by 0, 3 and 6 units on both axes, so they crowd the same
            // nodes in slightly different positions.
            const float d = 3.0f * float(copy);
            entities.push_back(std::make_unique<BoxEntity>(p.x0 + d, p.z0 + d, p.x1 + d, p.z1 + d));
            if (p.vehicle) entities.back()->AddKind(kVehicle);
            tree.Insert(entities.back().get());
        }
    const zuRect2D areas[] = {zuRect2D(0, 0, 512, 512), zuRect2D(8, 8, 24, 24),     zuRect2D(55, 55, 75, 75),
                              zuRect2D(240, 240, 270, 270), zuRect2D(95, 95, 140, 140), zuRect2D(300, 300, 310, 310)};
    // For each area, with no exclusion and with entities[1] excluded, the plain query filtered by
    // HasKind gives the reference list in order. The kind query must return that same list, and
    // its boolean result must be true exactly when the list is non-empty, whether or not an output
    // list is passed.
    auto check = [&](const char* stage) {
        for (const zuRect2D& area : areas)
            for (zuEntity* excluded : {static_cast<zuEntity*>(nullptr), static_cast<zuEntity*>(entities[1].get())}) {
                std::vector<zuEntity*> all, plain, ofKind;
                tree.QueryArea(excluded, area, &all);
                for (zuEntity* e : all)
                    if (e->HasKind(kVehicle)) plain.push_back(e);
                EXPECT_EQ(tree.QueryArea(excluded, area, &ofKind, kVehicle), !plain.empty()) << stage;
                EXPECT_EQ(ofKind, plain) << stage << " in " << area.minX << "," << area.minZ;
                EXPECT_EQ(tree.QueryArea(excluded, area, nullptr, kVehicle), !plain.empty()) << stage;
            }
    };
    check("filed");
    // Moved into other nodes and back, taken out and put back (last in its node now).
    for (size_t i = 0; i < entities.size(); i += 4) {
        BoxEntity& e = *entities[i];
        e.GetBounds()->min[0] += 200.0f;
        e.GetBounds()->max[0] += 200.0f;
        tree.UpdateEntity(&e);
    }
    tree.Remove(entities[3].get());
    tree.Insert(entities[3].get());
    // Hiding entities[6] must drop it from both kinds of query alike.
    entities[6]->SetVisible(false);
    check("moved");
    // Kinds that change while filed, as the world reports them.
    entities[0]->AddKind(kVehicle);
    // KindsChanged is called after each kind change, so the tree's lists for that kind can follow
    // it.
    tree.KindsChanged(entities[0].get());
    entities[1]->RemoveKind(kVehicle);
    tree.KindsChanged(entities[1].get());
    check("changed kinds");
    // Once every entity is removed, each kind query must return false with an empty list.
    for (auto& e : entities) tree.Remove(e.get());
    check("emptied");
}

TEST(QuadTree, RayQueriesReachTheNodesAlongTheSegment) {
    zuQuadTree tree;
    tree.Initialize(512, 512, 64);
    BoxEntity near(10, 10, 20, 20), far(400, 400, 410, 410);
    tree.Insert(&near);
    tree.Insert(&far);
    std::vector<zuEntity*> found;
    // This segment stays at x = 15 and runs z from 0 to 30, crossing near's footprint (10..20) but
    // nowhere near far at 400.
    tree.QueryRay(D3DXVECTOR3(15, 50, 0), D3DXVECTOR3(15, 0, 30), found);
    EXPECT_EQ(found, std::vector<zuEntity*>{&near});
    found.clear();
    // The diagonal has z = x, so it crosses both footprints.
    tree.QueryRay(D3DXVECTOR3(0, 2, 0), D3DXVECTOR3(511, 2, 511), found);
    EXPECT_EQ(found.size(), 2u);
}

TEST(QuadTree, RenderDrawsTheVisibleAndLateEntities) {
    zuQuadTree tree;
    tree.Initialize(512, 512, 64);
    BoxEntity shown(10, 10, 20, 20), late(30, 30, 40, 40), hidden(50, 50, 60, 60), unbounded;
    late.SetDrawLate(true);
    hidden.SetVisible(false);
    for (BoxEntity* e : {&shown, &late, &hidden, &unbounded}) tree.Insert(e);
    tree.Render(0);  // no device: the view lets everything through
    EXPECT_EQ(shown.renders, 1);
    EXPECT_EQ(late.renders, 1);
    EXPECT_EQ(hidden.renders, 0);
    // An entity without bounds is drawn anyway.
    EXPECT_EQ(unbounded.renders, 1);
    EXPECT_TRUE(shown.IsDrawn());
    EXPECT_FALSE(hidden.IsDrawn());
}

TEST(QuadTree, DebugDisplayCycles) {
    zuQuadTree tree;
    // The toggle cycles through three states, (true, false), (false, true) and (false, false), and
    // the fourth press returns to the first.
    const bool expected[][2] = {{true, false}, {false, true}, {false, false}, {true, false}};
    for (const auto& e : expected) {
        tree.ToggleDebugDisplay();
        EXPECT_EQ(tree.GetDebugFlag(0), e[0]);
        EXPECT_EQ(tree.GetDebugFlag(1), e[1]);
    }
}

}  // namespace
