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

class BoxEntity : public zuEntity {
public:
    BoxEntity() = default;
    BoxEntity(float x0, float z0, float x1, float z1) : m_Bounds(new zuBoundingVolume()) {
        const float lo[3] = {x0, 0, z0}, hi[3] = {x1, 5, z1};
        for (int a = 0; a < 3; ++a) {
            m_Bounds->min[a] = lo[a];
            m_Bounds->max[a] = hi[a];
            m_Bounds->centre[a] = (lo[a] + hi[a]) * 0.5f;
        }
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
        tree.Initialize(c.width, c.length, c.width / 8.0f);  // the world's leaf size
        EXPECT_EQ(tree.GetNodeCount(), 85);  // the old tree stays
        EXPECT_NE(log.Text().find("[zuQuadTree::Initialize] Error: A terrain of"), std::string::npos) << log.Text();
    }
}

TEST(QuadTree, EntitiesGoToTheSmallestNodeHoldingTheirFootprint) {
    zuQuadTree tree;
    BoxEntity early(1, 1, 2, 2);
    tree.Insert(&early);  // no nodes yet
    EXPECT_EQ(early.GetQuadTreeNode(), -1);
    tree.Initialize(512, 512, 64);
    BoxEntity corner(0, 0, 64, 64), straddle(250, 10, 260, 20), outside(-10, 0, 5, 5), none;
    tree.Insert(&corner);
    tree.Insert(&straddle);
    tree.Insert(&outside);
    tree.Insert(&none);
    EXPECT_EQ(corner.GetQuadTreeNode(), 3);  // touching the leaf's edges counts as inside
    EXPECT_EQ(straddle.GetQuadTreeNode(), 0);
    EXPECT_EQ(outside.GetQuadTreeNode(), 0);
    EXPECT_EQ(none.GetQuadTreeNode(), 0);
    EXPECT_FLOAT_EQ(tree.GetMaxY(), 5.0f);

    tree.Remove(&corner);
    EXPECT_EQ(corner.GetQuadTreeNode(), -1);
    tree.Remove(&corner);
    EXPECT_EQ(corner.GetQuadTreeNode(), -1);
    tree.UpdateEntity(&corner);  // never re-filed by an update
    EXPECT_EQ(corner.GetQuadTreeNode(), -1);
}

TEST(QuadTree, AreaQueriesCountTouchingRectangles) {
    zuQuadTree tree;
    tree.Initialize(512, 512, 64);
    std::vector<zuEntity*> found;
    EXPECT_FALSE(tree.QueryArea(nullptr, zuRect2D(0, 0, 512, 512), nullptr));
    EXPECT_FALSE(tree.QueryArea(nullptr, zuRect2D(0, 0, 512, 512), &found));
    EXPECT_TRUE(found.empty());

    BoxEntity a(10, 10, 20, 20), b(20, 10, 30, 20), c(300, 300, 310, 310), hidden(12, 12, 14, 14);
    hidden.SetVisible(false);
    for (zuEntity* e : {static_cast<zuEntity*>(&a), static_cast<zuEntity*>(&b), static_cast<zuEntity*>(&c),
                        static_cast<zuEntity*>(&hidden)})
        tree.Insert(e);
    EXPECT_TRUE(tree.QueryOverlapping(&a, &found));
    EXPECT_EQ(found, std::vector<zuEntity*>{&b});
    found.clear();
    EXPECT_TRUE(tree.QueryArea(nullptr, zuRect2D(0, 0, 100, 100), &found));
    EXPECT_EQ(found.size(), 2u);
    // Asked for one kind, the others in the area are passed over.
    b.AddKind(16);
    found.clear();
    EXPECT_TRUE(tree.QueryArea(nullptr, zuRect2D(0, 0, 100, 100), &found, 16));
    EXPECT_EQ(found, std::vector<zuEntity*>{&b});
    EXPECT_FALSE(tree.QueryArea(&b, zuRect2D(0, 0, 100, 100), nullptr, 16));
    EXPECT_FALSE(tree.QueryOverlapping(&c, nullptr));
    BoxEntity bare;
    EXPECT_FALSE(tree.QueryOverlapping(&bare, nullptr));
    EXPECT_TRUE(RectsOverlap(zuRect2D(0, 0, 1, 1), zuRect2D(1, 1, 2, 2)));
}

TEST(QuadTree, RayQueriesReachTheNodesAlongTheSegment) {
    zuQuadTree tree;
    tree.Initialize(512, 512, 64);
    BoxEntity near(10, 10, 20, 20), far(400, 400, 410, 410);
    tree.Insert(&near);
    tree.Insert(&far);
    std::vector<zuEntity*> found;
    tree.QueryRay(D3DXVECTOR3(15, 50, 0), D3DXVECTOR3(15, 0, 30), found);
    EXPECT_EQ(found, std::vector<zuEntity*>{&near});
    found.clear();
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
    EXPECT_EQ(unbounded.renders, 1);
    EXPECT_TRUE(shown.IsDrawn());
    EXPECT_FALSE(hidden.IsDrawn());
}

TEST(QuadTree, DebugDisplayCycles) {
    zuQuadTree tree;
    const bool expected[][2] = {{true, false}, {false, true}, {false, false}, {true, false}};
    for (const auto& e : expected) {
        tree.ToggleDebugDisplay();
        EXPECT_EQ(tree.GetDebugFlag(0), e[0]);
        EXPECT_EQ(tree.GetDebugFlag(1), e[1]);
    }
}

}  // namespace
