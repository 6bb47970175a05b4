// The camera's modes, springs, clamps, follow timer, picking and saved state.
#include "graphics/Camera.h"
#include "graphics/GraphicsManager.h"
#include "platform/d3d9/D3D9Config.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <memory>

namespace {

constexpr float kDegree = 3.14159265f / 180.0f;

// The manager is made in SetUp, after the camera member already exists; the tests read back the
// frame-changed flag that camera updates set.
class Cameras : public ::testing::Test {
protected:
    void SetUp() override { manager = std::make_unique<zuGraphicsManager>(); }
    std::unique_ptr<zuGraphicsManager> manager;
    zuCamera camera;
};

TEST_F(Cameras, UnchangedViewDoesNotMarkTheFrame) {
    camera.Update(0.02f);
    // The first update marks the frame. A second update with nothing changed leaves the cleared
    // flag false, and a new target angle marks it again.
    EXPECT_TRUE(manager->IsFrameChanged());
    manager->SetFrameChangedFlag(false);
    camera.Update(0.02f);
    EXPECT_FALSE(manager->IsFrameChanged());
    camera.SetTargetAngles(D3DXVECTOR3(0, 0.5f, 0));
    camera.Update(0.02f);
    EXPECT_TRUE(manager->IsFrameChanged());
}

TEST_F(Cameras, SmoothingApproachesTheTargetAndResetHoldsStill) {
    camera.Update(0.02f);  // the first update snaps
    camera.SetTargetAngles(D3DXVECTOR3(0, 1.0f, 0));
    camera.Update(0.02f);
    // One smoothed step moves part way, strictly between 0 and 1.
    const float first = camera.GetAngles().y;
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 1.0f);
    // 200 steps of 0.02 s, 4 seconds in all, bring the angle within 0.01 of the target.
    for (int i = 0; i < 200; ++i) camera.Update(0.02f);
    EXPECT_NEAR(camera.GetAngles().y, 1.0f, 0.01f);

    camera.SetTargetAngles(D3DXVECTOR3(0, -1.0f, 0));
    camera.Update(0.02f);
    // ResetTargets takes the current angles and position as targets, so further updates move
    // nothing.
    camera.ResetTargets();
    const D3DXVECTOR3 held = camera.GetAngles();
    const D3DXVECTOR3 position = *camera.GetPosition();
    for (int i = 0; i < 10; ++i) camera.Update(0.02f);
    EXPECT_EQ(camera.GetAngles(), held);
    EXPECT_EQ(*camera.GetPosition(), position);

    // with smoothing off the target is taken at once
    camera.SetAngleSmoothing(false);
    camera.SetTargetAngles(D3DXVECTOR3(0.3f, 0, 0));
    camera.Update(0.02f);
    EXPECT_EQ(camera.GetAngles().x, 0.3f);
}

TEST_F(Cameras, OrbitDistanceAndPitchStayInTheirLimits) {
    camera.SetMode(zuCamera::MODE_ORBIT);
    // Each wheel unit changes the distance by 0.1, and a positive wheel brings the eye nearer,
    // clamped to 1 to 1000. So 1e6 gives 1, -1e6 gives 1000, -5 stays at 1000, and 3 gives 999.7.
    const float wheels[] = {1e6f, -1e6f, -5.0f, 3.0f};
    const float expected[] = {1.0f, 1000.0f, 1000.0f, 999.7f};
    for (int i = 0; i < 4; ++i) {
        camera.HandleInput(0, 0, wheels[i], false, false, false);
        EXPECT_NEAR(camera.GetOrbitDistance(), expected[i], 1e-3f) << i;
    }
    // With the first flag set, vertical input pitches the target, clamped to plus or minus pi/2 as
    // a float.
    camera.HandleInput(0, 1e5f, 0, true, false, false);
    EXPECT_FLOAT_EQ(camera.GetTargetAngles().x, 1.5707964f);
    camera.HandleInput(0, -1e6f, 0, true, false, false);
    EXPECT_FLOAT_EQ(camera.GetTargetAngles().x, -1.5707964f);
    // the eye sits at the distance from the centre
    camera.SetAngleSmoothing(false);
    camera.SetPositionSmoothing(false);
    camera.Update(0.02f);
    D3DXVECTOR3 offset = *camera.GetPosition() - camera.GetOrbitCentre();
    // With both smoothings off, one update puts the eye exactly at the orbit distance from the
    // centre.
    EXPECT_NEAR(D3DXVec3Length(&offset), 999.7f, 0.01f);
}

TEST_F(Cameras, OrbitFollowsAHeadingAcrossTheSeamTheShortWay) {
    zu3DObject target;
    D3DXQUATERNION q;
    // Target heading 179 degrees; after 300 updates the orbit yaw has caught up.
    D3DXQuaternionRotationYawPitchRoll(&q, 179 * kDegree, 0, 0);
    target.SetRotation(q);
    camera.SetFollowTarget(&target);
    camera.SetMode(zuCamera::MODE_ORBIT);
    for (int i = 0; i < 300; ++i) camera.Update(0.02f);
    EXPECT_NEAR(camera.GetOrbitAngles().y, 179 * kDegree, 0.01f);
    D3DXQuaternionRotationYawPitchRoll(&q, -179 * kDegree, 0, 0);
    target.SetRotation(q);
    camera.Update(0.02f);
    // Heading -179 becomes a target yaw of 181, within 2 degrees of the current 179, rather than
    // -179, which would swing back through 0.
    EXPECT_NEAR(camera.GetTargetOrbitAngles().y, 181 * kDegree, 1e-3f);
    for (int i = 0; i < 300; ++i) {
        camera.Update(0.02f);
        // never swings the long way round
        EXPECT_GT(camera.GetOrbitAngles().y, 178 * kDegree);
        EXPECT_LT(camera.GetOrbitAngles().y, 182 * kDegree);
    }
    EXPECT_NEAR(camera.GetOrbitAngles().y, 181 * kDegree, 0.01f);
}

TEST_F(Cameras, StopFollowingAfterATime) {
    zu3DObject target;
    camera.SetFollowTarget(&target);
    // With no timer running, a time of zero stops following at once.
    camera.StopFollowingAfter(0);
    EXPECT_EQ(camera.GetFollowTarget(), nullptr);

    camera.SetFollowTarget(&target);
    camera.StopFollowingAfter(2.0f);
    camera.StopFollowingAfter(0.0f);  // a running timer is left alone
    EXPECT_EQ(camera.GetFollowTarget(), &target);
    // 19 steps of 0.1 s make 1.9 s, still under the 2 s timer. The 20th step and the extra 0.001 s
    // take the total past 2 s whatever rounding the float steps leave.
    for (int i = 0; i < 19; ++i) camera.Update(0.1f);
    EXPECT_EQ(camera.GetFollowTarget(), &target);
    camera.Update(0.1f);
    camera.Update(0.001f);
    EXPECT_EQ(camera.GetFollowTarget(), nullptr);
}

TEST_F(Cameras, ModesSetTheirFieldOfView) {
    camera.SetMode(zuCamera::MODE_RELATIVE);
    EXPECT_FLOAT_EQ(camera.GetFieldOfView(), 1.3f);
    camera.SetMode(zuCamera::MODE_LOOKAT);
    // pi/4 in radians.
    EXPECT_FLOAT_EQ(camera.GetFieldOfView(), 0.7853982f);
    // look-at without a target looks along its angles from its position
    camera.SetAngleSmoothing(false);
    camera.SetPositionSmoothing(false);
    camera.SetPosition(D3DXVECTOR3(1, 2, 3));
    camera.Update(0.02f);
    D3DXVECTOR3 forward, up;
    camera.GetAxes(forward, up);
    // With zero angles, forward is +z and up is +y.
    EXPECT_NEAR(forward.z, 1.0f, 1e-5f);
    EXPECT_NEAR(up.y, 1.0f, 1e-5f);
}

TEST_F(Cameras, UnprojectingTheCentreAtDepthZeroGivesTheNearPoint) {
    camera.Update(0.02f);  // looks along +z from (0, 60, -100)
    D3DXVECTOR3 out;
    // (400, 300) is the centre of an 800 x 600 view. Depth 0 maps to the near plane, 0.25 in front
    // of z -100, and depth 1 maps to the far plane, 2000 in front, giving z 1900.
    camera.Unproject(out, D3DXVECTOR3(400, 300, 0));
    EXPECT_NEAR(out.x, 0.0f, 1e-4f);
    EXPECT_NEAR(out.y, 60.0f, 1e-4f);
    EXPECT_NEAR(out.z, -99.75f, 1e-4f);
    camera.ScreenToWorld(out, 400, 300, 1.0f);
    EXPECT_NEAR(out.z, 1900.0f, 1e-2f);
}

TEST_F(Cameras, DepthBiasPullsTheProjectionAndZeroRestoresIt) {
    d3d9::ResetConfig();
    ASSERT_TRUE(manager->Initialize(nullptr, nullptr, nullptr, false));
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    camera.SetProjectionDepthBias(0, 0);
    camera.SetProjectionDepthBias(-5.0f, 20.0f);
    D3DXMATRIX biased;
    device->GetTransform(D3DTS_PROJECTION, &biased);
    // Expected scale of _43 for a bias of -5 at distance 20, using the near 0.25 and far 2000 seen
    // above; 2000.25 is their sum.
    const float g = -5.0f * (2000.0f * -2.0f * 0.25f) / (20.0f * 2000.25f * 15.0f);
    EXPECT_FLOAT_EQ(biased._43, camera.GetProjectionMatrix()->_43 * (1 + g));
    camera.SetProjectionDepthBias(0, 0);
    D3DXMATRIX plain;
    device->GetTransform(D3DTS_PROJECTION, &plain);
    // A zero bias puts the camera's own projection back exactly.
    EXPECT_TRUE(plain == *camera.GetProjectionMatrix());
}

TEST_F(Cameras, SaveAndLoadRoundTrip) {
    camera.SetPosition(D3DXVECTOR3(1.5f, 2.5f, -3.5f));
    camera.SetRotationAngles(0.1f, 0.2f, 0.3f);
    TiXmlElement element("Camera");
    camera.Save(&element);
    zuCamera loaded;
    loaded.Load(&element);
    EXPECT_EQ(*loaded.GetPosition(), D3DXVECTOR3(1.5f, 2.5f, -3.5f));
    EXPECT_EQ(loaded.GetAngles(), D3DXVECTOR3(0.1f, 0.2f, 0.3f));
    // Load sets the target angles too, so smoothing has nothing to swing toward after loading.
    EXPECT_EQ(loaded.GetTargetAngles(), D3DXVECTOR3(0.1f, 0.2f, 0.3f));
    // missing children read as zero; no element changes nothing
    TiXmlElement partial("Camera");
    zuCamera other;
    other.Load(&partial);
    EXPECT_EQ(*other.GetPosition(), D3DXVECTOR3(0, 0, 0));
    other.SetPosition(D3DXVECTOR3(9, 9, 9));
    other.Load(nullptr);
    EXPECT_EQ(*other.GetPosition(), D3DXVECTOR3(9, 9, 9));
}

}  // namespace
