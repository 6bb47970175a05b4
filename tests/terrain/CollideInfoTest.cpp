// The shared intersection routines.
#include "framework/Line.h"
#include "terrain/CollideInfo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(CollideInfo, SegmentAgainstBox) {
    const D3DXVECTOR3 lo(0, 0, 0), hi(2, 2, 2);
    zuCollideInfo info;
    // From inside the box nothing is hit.
    EXPECT_FALSE(RayIntersectBoxCorners(lo, hi, SLine(1, 1, 1, 5, 1, 1), &info));
    // Each case pairs a segment with the first point where it enters the box and the outward
    // normal of the face it crosses. For example, the first segment runs from z = -3 toward z = 5,
    // enters through the z = 0 face at (1, 1, 0), and that face's outward normal is (0, 0, -1).
    struct Case {
        SLine line;
        D3DXVECTOR3 point, normal;
    } cases[] = {
        {SLine(1, 1, -3, 1, 1, 5), {1, 1, 0}, {0, 0, -1}},
        {SLine(1, 5, 1, 1, -5, 1), {1, 2, 1}, {0, 1, 0}},
        {SLine(-4, 1, 1, 1, 1, 1), {0, 1, 1}, {-1, 0, 0}},
        {SLine(1.5f, 1, 9, 1.5f, 1, 1), {1.5f, 1, 2}, {0, 0, 1}},
    };
    // The same info object is reused for every case, so each successful call must overwrite both
    // point and normal.
    for (const Case& c : cases) {
        ASSERT_TRUE(RayIntersectBoxCorners(lo, hi, c.line, &info));
        EXPECT_NEAR(info.point.x, c.point.x, 1e-4f);
        EXPECT_NEAR(info.point.y, c.point.y, 1e-4f);
        EXPECT_NEAR(info.point.z, c.point.z, 1e-4f);
        EXPECT_NEAR(info.normal.x, c.normal.x, 1e-5f);
        EXPECT_NEAR(info.normal.y, c.normal.y, 1e-5f);
        EXPECT_NEAR(info.normal.z, c.normal.z, 1e-5f);
    }
    // A null info pointer is passed when only the yes/no answer is wanted; this segment lies
    // wholly beyond the box's far corner.
    EXPECT_FALSE(RayIntersectBoxCorners(lo, hi, SLine(5, 5, 5, 9, 9, 9), nullptr));
    // This segment ends at z = -1, before it reaches the z = 0 face.
    EXPECT_FALSE(RayIntersectBoxCorners(lo, hi, SLine(1, 1, -3, 1, 1, -1), nullptr));  // stops short
}

// Every case uses a unit sphere at the origin, so a line at height y meets its surface where x² =
// 1 - y².
TEST(CollideInfo, SegmentAgainstSphere) {
    zuCollideInfo info;
    // Passes the centre: the entry point on the surface.
    ASSERT_TRUE(RayIntersectSphere(D3DXVECTOR3(0, 0, 0), 1, SLine(-5, 0.5f, 0, 5, 0.5f, 0), &info));
    // At y = 0.5, x² = 1 - 0.25 = 0.75, so the entry point from the -x side is at x = -0.866.
    EXPECT_NEAR(info.point.x, -std::sqrt(0.75f), 1e-4f);
    EXPECT_NEAR(info.point.y, 0.5f, 1e-5f);
    // Ends inside the sphere before its closest point: measured back along
    // the line from the end.
    ASSERT_TRUE(RayIntersectSphere(D3DXVECTOR3(0, 0, 0), 1, SLine(-5, 0.5f, 0, -0.2f, 0.5f, 0), &info));
    // The 0.29 is the end point's squared distance from the centre: 0.2² + 0.5².
    EXPECT_NEAR(info.point.x, -0.2f - std::sqrt(1.0f - 0.29f), 1e-4f);
    // Tangent: the closest point itself.
    ASSERT_TRUE(RayIntersectSphere(D3DXVECTOR3(0, 0, 0), 1, SLine(-5, 1, 0, 5, 1, 0), &info));
    // At height 1 the line only grazes the sphere, touching it at (0, 1, 0), where the normal
    // points straight up.
    EXPECT_NEAR(info.point.x, 0.0f, 1e-4f);
    EXPECT_NEAR(info.normal.y, 1.0f, 1e-4f);
    // At height 1.1 the line passes above radius 1, so it misses.
    EXPECT_FALSE(RayIntersectSphere(D3DXVECTOR3(0, 0, 0), 1, SLine(-5, 1.1f, 0, 5, 1.1f, 0), &info));
}

TEST(CollideInfo, ContainmentAndOverlap) {
    // The y ranges (0..1 against 5..6) do not matter here; the boxes share only the edge x = 1 in
    // XZ, and touching counts as overlap.
    EXPECT_TRUE(RectsOverlapXZ(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1), D3DXVECTOR3(1, 5, 0), D3DXVECTOR3(2, 6, 1)));
    // A gap of 0.01 in x is enough to separate them.
    EXPECT_FALSE(RectsOverlapXZ(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1), D3DXVECTOR3(1.01f, 0, 0), D3DXVECTOR3(2, 1, 1)));
    // A point lying on the rectangle's edge counts as inside, and the same holds for the box's
    // corner below.
    EXPECT_TRUE(PointInRectXY(D3DXVECTOR2(1, 0), D3DXVECTOR2(0, 0), D3DXVECTOR2(1, 1)));
    EXPECT_FALSE(PointInRectXY(D3DXVECTOR2(1, -0.1f), D3DXVECTOR2(0, 0), D3DXVECTOR2(1, 1)));
    EXPECT_TRUE(PointInBox(D3DXVECTOR3(2, 2, 2), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(2, 2, 2)));
    EXPECT_FALSE(PointInBox(D3DXVECTOR3(2, 2.1f, 2), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(2, 2, 2)));

    // A square in the winding the test expects, and reversed.
    const D3DXVECTOR3 square[4] = {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}};
    const D3DXVECTOR3 reversed[4] = {square[3], square[2], square[1], square[0]};
    EXPECT_TRUE(PointInPolygonXZ(square, 4, D3DXVECTOR3(1, 0, 1)));
    EXPECT_TRUE(PointInPolygonXZ(square, 4, D3DXVECTOR3(0, 0, 1)));  // on an edge
    EXPECT_FALSE(PointInPolygonXZ(square, 4, D3DXVECTOR3(3, 0, 1)));
    // The same point that lies inside the square fails once the corner order is reversed, so
    // callers must supply corners in the winding of the array above.
    EXPECT_FALSE(PointInPolygonXZ(reversed, 4, D3DXVECTOR3(1, 0, 1)));

    zuCollideInfo a;
    a.terrain = true;
    a.point = D3DXVECTOR3(1, 2, 3);
    // The copy must carry over both the terrain flag and the point.
    zuCollideInfo b(a);
    EXPECT_TRUE(b.terrain);
    EXPECT_EQ(b.point, a.point);
}

}  // namespace
