/*
 * Checks numeric helpers and geometry types against values worked out by hand. Covered are an
 * integer distance approximation, matrix-to-Euler and quaternion-to-direction conversions, and a
 * single spring step. The rest are plane intersections and point-in-polygon and closest-point
 * queries on a segment.
 */
#include "framework/Line.h"
#include "framework/MathHelpers.h"
#include "framework/Plane.h"

#include <gtest/gtest.h>

namespace {

// 1024 along one axis gives 1007, and 1024 along both gives 1408, while the exact diagonal is
// about 1448. The sign of the inputs does not matter.
TEST(MathHelpers, ApproxDistanceTable) {
    struct Case {
        int dx, dy, expected;
    } cases[] = {{0, 0, 0}, {-1024, 0, 1007}, {1024, 1024, 1408}, {0, -1024, 1007}};
    for (auto& c : cases) EXPECT_EQ(ApproxDistance(c.dx, c.dy), c.expected) << c.dx << "," << c.dy;
}

TEST(MathHelpers, MatrixToEulerAndDirection) {
    D3DXMATRIX m;
    float x = 1, y = 1, z = 1;
    D3DXMatrixIdentity(&m);
    MatrixToEuler(m, x, y, z);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, 0);
    EXPECT_FLOAT_EQ(z, 0);
    D3DXMatrixRotationY(&m, -D3DX_PI / 2);  // _13 = 1: the gimbal branch
    MatrixToEuler(m, x, y, z);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_NEAR(y, -D3DX_PI / 2, 1e-3f);
    D3DXQUATERNION q;
    D3DXVECTOR3 axis(0, 1, 0), dir;
    D3DXQuaternionRotationAxis(&q, &axis, D3DX_PI / 2);
    QuaternionToDirection(dir, q);
    EXPECT_NEAR(dir.x, 1, 1e-5f);
    EXPECT_NEAR(dir.z, 0, 1e-5f);
}

// Rest length 5 and stiffness 1 at distance 10 give force (5 - 10) * 1 = -5; over dt 0.1 the point
// moves 0.5 towards the anchor. A point on the anchor has no direction and stays put.
TEST(MathHelpers, SpringPullsTowardsRestLength) {
    D3DXVECTOR3 pos(10, 0, 0), anchor(0, 0, 0);
    ApplySpring(pos, anchor, anchor, 0.1f, 1.0f, 0.0f, 5.0f);
    EXPECT_FLOAT_EQ(pos.x, 10.0f - 0.5f);  // force (5 - 10) * 1, times dt
    D3DXVECTOR3 same = anchor;
    ApplySpring(same, anchor, anchor, 0.1f, 1.0f, 0.0f, 5.0f);
    EXPECT_EQ(same, anchor);
}

TEST(LinesAndPlanes, IntersectionsAndPolygons) {
    SPlane ground;
    ground.SetFromNormalAndPoint(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 2, 0));
    EXPECT_FLOAT_EQ(ground.SolveY(7, 9), 2.0f);
    D3DXVECTOR3 hit;
    // A segment from y 5 to y -5 crosses the plane y = 2. The reversed segment is accepted only
    // with the flag set. A segment lying in the plane is accepted only with the flag clear, and
    // then the hit is its start point.
    SLine down(1, 5, 1, 1, -5, 1);
    ASSERT_TRUE(down.IntersectPlane(ground, hit, false));
    EXPECT_NEAR(hit.y, 2.0f, 1e-5f);
    SLine up(1, -5, 1, 1, 5, 1);
    EXPECT_FALSE(up.IntersectPlane(ground, hit, false));
    EXPECT_TRUE(up.IntersectPlane(ground, hit, true));
    SLine inPlane(0, 2, 0, 5, 2, 0);
    ASSERT_TRUE(inPlane.IntersectPlane(ground, hit, false));
    EXPECT_EQ(hit, D3DXVECTOR3(0, 2, 0));
    EXPECT_FALSE(inPlane.IntersectPlane(ground, hit, true));
    // A ray parallel to the plane leaves the hit at the ray's origin.
    ground.IntersectRay(hit, D3DXVECTOR3(3, 9, 3), D3DXVECTOR3(1, 0, 0));
    EXPECT_EQ(hit, D3DXVECTOR3(3, 9, 3));  // parallel: the origin

    D3DXVECTOR3 square[4] = {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}};
    EXPECT_TRUE(down.IsPointInPolygon(D3DXVECTOR3(1, 0, 1), square, 4));
    EXPECT_FALSE(down.IsPointInPolygon(D3DXVECTOR3(3, 0, 1), square, 4));

    // A point beyond the end clamps to the endpoint (10, 0, 0), and GetLastProjection then reports
    // false. A point over the segment projects at x 4 and reports true.
    SLine seg(0, 0, 0, 10, 0, 0);
    D3DXVECTOR3 closest, p, d;
    seg.ClosestPoint(closest, D3DXVECTOR3(15, 3, 0));
    EXPECT_EQ(closest, D3DXVECTOR3(10, 0, 0));
    EXPECT_FALSE(seg.GetLastProjection(p, d));
    seg.ClosestPoint(closest, D3DXVECTOR3(4, 3, 0));
    ASSERT_TRUE(seg.GetLastProjection(p, d));
    EXPECT_NEAR(p.x, 4.0f, 1e-5f);
}

}  // namespace
