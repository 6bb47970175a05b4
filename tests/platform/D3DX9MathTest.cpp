/*
 * Checks the D3DX9 math routines against hand-worked values: vector products and normalising,
 * row-vector matrix products, left-handed rotations and camera matrices, inversion, projection
 * round trips, quaternion conversions and slerp, planes, and colour packing. ExpectVec and
 * ExpectMatrixNear compare element by element within an absolute tolerance. That tolerance is kEps
 * unless a test passes a looser one.
 */
#include "platform/d3dx9/D3DX9Math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kEps = 1e-5f;

void ExpectVec(const D3DXVECTOR3& v, float x, float y, float z, float eps = kEps) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

void ExpectMatrixNear(const D3DXMATRIX& a, const D3DXMATRIX& b, float eps = kEps) {
    // Each element is compared on its own, and a mismatch names its row and column.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], eps) << "element " << r << "," << c;
}

TEST(D3DX9Math, VectorBasics) {
    D3DXVECTOR3 a(1, 0, 0), b(0, 1, 0), c;
    D3DXVec3Cross(&c, &a, &b);
    ExpectVec(c, 0, 0, 1);
    D3DXVECTOR3 v(0, 0, 5);
    D3DXVec3Normalize(&v, &v);
    ExpectVec(v, 0, 0, 1);
    D3DXVECTOR3 zero;
    // A zero vector stays zero when normalised, rather than turning into not-a-number values.
    D3DXVec3Normalize(&zero, &zero);
    ExpectVec(zero, 0, 0, 0);
    D3DXVECTOR3 p(3, 4, 0);
    // A 3-4-5 triangle: the length is 5, and dotting the vector with itself gives the squared
    // length, 25.
    EXPECT_FLOAT_EQ(D3DXVec3Length(&p), 5.0f);
    EXPECT_FLOAT_EQ(D3DXVec3Dot(&p, &p), 25.0f);
}

TEST(D3DX9Math, MultiplyAppliesLeftMatrixFirst) {
    // A row vector goes through the left matrix first: translate then rotate.
    D3DXMATRIX t, r, tr, rt;
    D3DXMatrixTranslation(&t, 1, 0, 0);
    D3DXMatrixRotationZ(&r, D3DX_PI / 2);
    // With row vectors, tr applies t and then r, while rt applies r and then t.
    tr = t * r;
    rt = r * t;
    D3DXVECTOR3 origin(0, 0, 0), out;
    D3DXVec3TransformCoord(&out, &origin, &tr);
    ExpectVec(out, 0, 1, 0);  // (1,0,0) rotated a quarter turn about z
    D3DXVec3TransformCoord(&out, &origin, &rt);
    // The rotation leaves the origin in place, so only the translation to (1,0,0) shows.
    ExpectVec(out, 1, 0, 0);
    // Normals ignore the translation row.
    D3DXVECTOR3 n(1, 0, 0);
    D3DXVec3TransformNormal(&out, &n, &tr);
    // The normal (1,0,0) only turns, to (0,1,0), whatever the translation held in tr.
    ExpectVec(out, 0, 1, 0);
}

TEST(D3DX9Math, RotationsFollowTheLeftHandedConvention) {
    D3DXMATRIX m;
    D3DXVECTOR3 out;
    D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    D3DXMatrixRotationY(&m, D3DX_PI / 2);
    D3DXVec3TransformNormal(&out, &z, &m);
    ExpectVec(out, 1, 0, 0);  // +z turns to +x about +y
    D3DXMatrixRotationX(&m, D3DX_PI / 2);
    D3DXVec3TransformNormal(&out, &y, &m);
    ExpectVec(out, 0, 0, 1);
    D3DXMatrixRotationZ(&m, D3DX_PI / 2);
    D3DXVec3TransformNormal(&out, &x, &m);
    ExpectVec(out, 0, 1, 0);
    // Row 1, column 3 of the z rotation stays zero because the rotation leaves z alone.
    EXPECT_FLOAT_EQ(m._13, 0.0f);
    // yaw-pitch-roll is roll, then pitch, then yaw
    D3DXMATRIX ypr, rz, rx, ry;
    D3DXMatrixRotationYawPitchRoll(&ypr, 0.3f, 0.2f, 0.1f);
    D3DXMatrixRotationZ(&rz, 0.1f);
    D3DXMatrixRotationX(&rx, 0.2f);
    D3DXMatrixRotationY(&ry, 0.3f);
    // ypr equals rz * rx * ry because, on row vectors, each left factor acts first.
    ExpectMatrixNear(ypr, rz * rx * ry);
}

TEST(D3DX9Math, InverseAndDeterminant) {
    D3DXMATRIX a, b, c, inv, id;
    D3DXMatrixRotationYawPitchRoll(&a, 0.4f, -0.7f, 1.1f);
    D3DXMatrixTranslation(&b, 3, -2, 7);
    D3DXMatrixScaling(&c, 2, 2, 2);
    // The determinant multiplies out to 1 for the rotation, 1 for the translation and 2 cubed for
    // the scaling, giving the 8 checked below.
    D3DXMATRIX m = a * b * c;
    float det = 0;
    ASSERT_NE(D3DXMatrixInverse(&inv, &det, &m), nullptr);
    EXPECT_NEAR(det, 8.0f, 1e-4f);
    D3DXMatrixIdentity(&id);
    // m times its inverse must give the identity to within 1e-5 in every element.
    ExpectMatrixNear(m * inv, id, 1e-5f);
    D3DXMATRIX singular;  // all zero
    // A singular matrix gives a null result and writes a determinant of 0.
    EXPECT_EQ(D3DXMatrixInverse(&inv, &det, &singular), nullptr);
    EXPECT_EQ(det, 0.0f);
}

TEST(D3DX9Math, LookAtAndPerspective) {
    D3DXVECTOR3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0), out;
    D3DXMATRIX view, proj;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXVec3TransformCoord(&out, &at, &view);
    ExpectVec(out, 0, 0, 10);  // the target lies 10 ahead on +z
    D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 2, 1.0f, 1.0f, 100.0f);
    // With fov pi/2, aspect 1, near 1 and far 100: x scale = cot(pi/4) = 1, _33 = far/(far-near) =
    // 100/99, _43 = -near*far/(far-near) = -100/99, and _34 = 1 copies view-space z into w.
    EXPECT_NEAR(proj._11, 1.0f, kEps);
    EXPECT_NEAR(proj._33, 100.0f / 99.0f, kEps);
    EXPECT_NEAR(proj._43, -100.0f / 99.0f, kEps);
    EXPECT_EQ(proj._34, 1.0f);
    D3DXVECTOR3 nearPoint(0, 0, 1), farPoint(0, 0, 100);
    D3DXVec3TransformCoord(&out, &nearPoint, &proj);
    // At z = 1 the depth is (100/99 - 100/99)/1 = 0, and at z = 100 it is (10000/99 - 100/99)/100
    // = 1.
    EXPECT_NEAR(out.z, 0.0f, kEps);
    D3DXVec3TransformCoord(&out, &farPoint, &proj);
    EXPECT_NEAR(out.z, 1.0f, kEps);
}

TEST(D3DX9Math, ProjectAndUnprojectRoundTrip) {
    D3DVIEWPORT9 vp{0, 0, 800, 600, 0, 1};
    D3DXVECTOR3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0);
    D3DXMATRIX view, proj, world;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 4, 800.0f / 600.0f, 1, 1000);
    D3DXMatrixIdentity(&world);
    D3DXVECTOR3 screen, back;
    D3DXVECTOR3 centre(0, 0, 0);
    D3DXVec3Project(&screen, &centre, &vp, &proj, &view, &world);
    // The world origin lies on the view axis, so it lands at the middle of the 800 by 600
    // viewport.
    EXPECT_NEAR(screen.x, 400.0f, 1e-3f);
    EXPECT_NEAR(screen.y, 300.0f, 1e-3f);
    D3DXVECTOR3 p(2, 3, 4);
    D3DXVec3Project(&screen, &p, &vp, &proj, &view, &world);
    EXPECT_LT(screen.y, 300.0f);  // up in the world is up on the screen (smaller y)
    // Unproject uses the same viewport and matrices as Project, so the screen point should come
    // back to (2,3,4) within 1e-2.
    D3DXVec3Unproject(&back, &screen, &vp, &proj, &view, &world);
    ExpectVec(back, 2, 3, 4, 1e-2f);
}

TEST(D3DX9Math, QuaternionConversions) {
    D3DXVECTOR3 axisY(0, 1, 0);
    D3DXQUATERNION q, back;
    D3DXQuaternionRotationAxis(&q, &axisY, D3DX_PI / 2);
    // A quarter turn about y has a half-angle of pi/4, so y and w are both sin(pi/4) = cos(pi/4) =
    // sqrt(0.5).
    EXPECT_NEAR(q.y, std::sqrt(0.5f), kEps);
    EXPECT_NEAR(q.w, std::sqrt(0.5f), kEps);
    D3DXMATRIX fromQ, fromAxis;
    D3DXMatrixRotationQuaternion(&fromQ, &q);
    D3DXMatrixRotationY(&fromAxis, D3DX_PI / 2);
    ExpectMatrixNear(fromQ, fromAxis);
    // matrix -> quaternion for each branch of the conversion
    for (float angle : {0.3f, 3.0f}) {
        // At angle 0.3 the trace of the rotation part, 1 + 2cos(angle), is positive. At 3.0 it is
        // about -0.98, and each axis in turn has the largest diagonal element.
        for (const D3DXVECTOR3& axis : {D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, 1)}) {
            D3DXMATRIX m, m2;
            D3DXMatrixRotationAxis(&m, &axis, angle);
            D3DXQuaternionRotationMatrix(&back, &m);
            D3DXMatrixRotationQuaternion(&m2, &back);
            ExpectMatrixNear(m, m2, 1e-5f);
        }
    }
    // yaw-pitch-roll agrees with the matrix form
    D3DXQUATERNION ypr;
    D3DXMATRIX a, b;
    D3DXQuaternionRotationYawPitchRoll(&ypr, 0.3f, 0.2f, 0.1f);
    D3DXMatrixRotationQuaternion(&a, &ypr);
    D3DXMatrixRotationYawPitchRoll(&b, 0.3f, 0.2f, 0.1f);
    ExpectMatrixNear(a, b);
    // multiply: first argument applied first, like the matrices
    D3DXQUATERNION qx, qz, prod;
    D3DXVECTOR3 ax(1, 0, 0), az(0, 0, 1);
    D3DXQuaternionRotationAxis(&qx, &ax, 0.5f);
    D3DXQuaternionRotationAxis(&qz, &az, 0.8f);
    // Applying qx first and then qz must match mx * mz, the same order that row-vector matrices
    // use.
    D3DXQuaternionMultiply(&prod, &qx, &qz);
    D3DXMATRIX mx, mz, mp;
    D3DXMatrixRotationX(&mx, 0.5f);
    D3DXMatrixRotationZ(&mz, 0.8f);
    D3DXMatrixRotationQuaternion(&mp, &prod);
    ExpectMatrixNear(mp, mx * mz);
}

TEST(D3DX9Math, SlerpTakesTheShortArc) {
    D3DXQUATERNION a, b, mid;
    D3DXVECTOR3 axisY(0, 1, 0);
    D3DXQuaternionIdentity(&a);
    D3DXQuaternionRotationAxis(&b, &axisY, D3DX_PI / 2);
    // Halfway from the identity to a quarter turn about y is an eighth turn, whose half-angle is
    // pi/8.
    D3DXQuaternionSlerp(&mid, &a, &b, 0.5f);
    EXPECT_NEAR(mid.y, std::sin(D3DX_PI / 8), kEps);
    EXPECT_NEAR(mid.w, std::cos(D3DX_PI / 8), kEps);
    // the same rotation with the opposite sign still gives the short way
    D3DXQUATERNION negB(-b.x, -b.y, -b.z, -b.w);
    D3DXQuaternionSlerp(&mid, &a, &negB, 0.5f);
    // fabs is used because either sign of the result names the same rotation.
    EXPECT_NEAR(std::fabs(mid.y), std::sin(D3DX_PI / 8), kEps);
    EXPECT_NEAR(std::fabs(mid.w), std::cos(D3DX_PI / 8), kEps);
    // Slerp between two identical quaternions returns that quaternion, here the identity with w =
    // 1.
    D3DXQuaternionSlerp(&mid, &a, &a, 0.3f);
    EXPECT_NEAR(mid.w, 1.0f, kEps);
}

TEST(D3DX9Math, PlanesAndColours) {
    D3DXVECTOR3 p1(0, 2, 0), p2(0, 2, 1), p3(1, 2, 0);
    D3DXPLANE plane;
    D3DXPlaneFromPoints(&plane, &p1, &p2, &p3);
    EXPECT_NEAR(plane.b, 1.0f, kEps);  // (0,0,1) x (1,0,0) = (0,1,0)
    // All three points have y = 2, so with normal (0,1,0) the plane is y - 2 = 0 and d = -2.
    EXPECT_NEAR(plane.d, -2.0f, kEps);
    D3DXVECTOR3 a(5, 10, 5), b(5, -10, 5), hit;
    ASSERT_NE(D3DXPlaneIntersectLine(&hit, &plane, &a, &b), nullptr);
    // The segment from y = 10 to y = -10 crosses y = 2 at (5,2,5).
    ExpectVec(hit, 5, 2, 5);
    D3DXVECTOR3 c(0, 10, 0), d(1, 10, 0);
    // Both points have y = 10, so the line runs parallel to the plane and no hit is returned.
    EXPECT_EQ(D3DXPlaneIntersectLine(&hit, &plane, &c, &d), nullptr);

    D3DXCOLOR col(1.0f, 0.5f, 0.0f, 1.0f);
    // Packing puts the A, R, G and B bytes from high to low, and 0.5 of 255 becomes 0x80, so this
    // colour packs to 0xFFFF8000.
    EXPECT_EQ(static_cast<D3DCOLOR>(col), 0xFFFF8000u);
    D3DXCOLOR over(2.0f, -1.0f, 0.0f, 1.0f);
    // Components outside 0 to 1 are clamped: 2 packs as 0xFF and -1 packs as 0.
    EXPECT_EQ(static_cast<D3DCOLOR>(over), 0xFFFF0000u);
    D3DXCOLOR unpacked(0x80FF0000u);
    EXPECT_FLOAT_EQ(unpacked.r, 1.0f);
    // Unpacking divides each byte by 255: alpha 0x80 gives 128/255 and red 0xFF gives 1.
    EXPECT_NEAR(unpacked.a, 128.0f / 255.0f, kEps);
}

}  // namespace
