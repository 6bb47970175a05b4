#include "framework/Color.h"
#include "framework/Event.h"
#include "graphics/DebugLines.h"
#include "graphics/GraphicsManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

class FrustumFixture : public ::testing::Test {
protected:
    void SetUp() override {
        d3d9::ResetConfig();
        manager = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(manager->Initialize(nullptr, nullptr, nullptr, false));
        device = zuGraphicsManager::GetDevice();
    }
    void TearDown() override {
        manager.reset();
        d3d9::ResetConfig();
    }
    // Camera at the origin looking down +z, 90 degrees, aspect 1, near 1, far 100.
    void LookDownZ(bool translate = false) {
        D3DXMATRIX view, projection;
        if (translate) D3DXMatrixTranslation(&view, 0, 0, 50);  // the camera at z = -50
        else D3DXMatrixIdentity(&view);
        D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 2, 1.0f, 1.0f, 100.0f);
        manager->SetCameraTransforms(&view, &projection);
    }

    TempDir dir;
    ScopedWorkingDir cwd{dir.Path()};
    std::unique_ptr<zuGraphicsManager> manager;
    IDirect3DDevice9* device = nullptr;
};

TEST_F(FrustumFixture, PlanesAreNormalisedInTheirOrder) {
    LookDownZ();
    const D3DXPLANE* p = manager->GetFrustumPlanes();
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(p[i].a * p[i].a + p[i].b * p[i].b + p[i].c * p[i].c, 1.0f, 1e-5f) << i;
    // right, left, bottom, top face inwards; far at z 100, near at z 1
    EXPECT_LT(p[0].a, 0.0f);
    EXPECT_GT(p[1].a, 0.0f);
    EXPECT_GT(p[2].b, 0.0f);
    EXPECT_LT(p[3].b, 0.0f);
    EXPECT_NEAR(p[4].c, -1.0f, 1e-5f);
    EXPECT_NEAR(p[4].d, 100.0f, 1e-3f);
    // The near plane is w + z = 0 of the clip space: z = q / (1 + q) with q = 100 / 99.
    EXPECT_NEAR(p[5].c, 1.0f, 1e-5f);
    EXPECT_NEAR(p[5].d, -100.0f / 199.0f, 1e-4f);
}

TEST_F(FrustumFixture, PointAndSphereTests) {
    LookDownZ();
    EXPECT_TRUE(manager->PointInFrustum(0, 0, 10));
    EXPECT_FALSE(manager->PointInFrustum(0, 0, -10));
    EXPECT_FALSE(manager->PointInFrustum(20, 0, 10));

    // An orthographic box with exact planes: |x| < 1, |y| < 1 and z from 0 to 100.
    D3DXMATRIX view, projection;
    D3DXMatrixIdentity(&view);
    D3DXMatrixOrthoLH(&projection, 2.0f, 2.0f, 0.0f, 100.0f);
    manager->SetCameraTransforms(&view, &projection);
    EXPECT_FALSE(manager->PointInFrustum(1, 0, 50));  // on a plane counts as outside
    EXPECT_TRUE(manager->PointInFrustum(0.99f, 0, 50));
    struct Case {
        float x, r;
        int expected;
    } cases[] = {
        {0, 0.5f, 1},     // well inside
        {1, 0, 0},        // centre on the right plane, radius 0: e = 0 <= -0
        {0.5f, 0.5f, 1},  // touching the right plane from inside: e == r is not crossing
        {0.75f, 0.5f, 2}, // crossing the right plane
        {1.4f, 0.5f, 2},  // mostly outside, still crossing
        {1.5f, 0.5f, 0},  // touching from outside: e == -r is outside
        {-1.2f, 0.5f, 2}, // crossing the left plane
        {5, 0.5f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager->SphereInFrustum(c.x, 0, 50, c.r, nullptr), c.expected) << c.x << " r " << c.r;

    float distance = -1234.0f;
    EXPECT_EQ(manager->SphereInFrustum(0, 0, 50, 1, &distance), 1);
    EXPECT_NEAR(distance, 150.0f, 1e-3f);  // from the near plane, the last one tested (z > -100 here)
    distance = -1234.0f;
    EXPECT_EQ(manager->SphereInFrustum(3, 0, 50, 1, &distance), 0);
    EXPECT_EQ(distance, -1234.0f);  // untouched when outside
}

TEST_F(FrustumFixture, RotationOnlyFrustumIgnoresTheTranslation) {
    LookDownZ(true);  // the camera stands at z = -50
    EXPECT_TRUE(manager->PointInFrustum(0, 0, -45.5f));
    EXPECT_FALSE(manager->PointInFrustum(0, 0, 60));
    manager->UseSkyFrustum();
    EXPECT_TRUE(manager->PointInFrustum(0, 0, 60));
    EXPECT_FALSE(manager->PointInFrustum(0, 0, -45.5f));
    manager->RestoreFrustum();
    EXPECT_FALSE(manager->PointInFrustum(0, 0, 60));
}

TEST_F(FrustumFixture, FogStatesAreSetOnceAndInOrder) {
    manager->SetFogColor(0xFF112233);
    manager->SetFogStart(10.0f);
    manager->SetFogEnd(200.0f);
    device->ResetStats();
    manager->EnableFog(true);
    const auto first = device->GetStats().renderStates;
    EXPECT_GT(first, 0u);
    manager->EnableFog(true);
    EXPECT_EQ(device->GetStats().renderStates, first);
    DWORD v = 0;
    device->GetRenderState(D3DRS_FOGENABLE, &v);
    EXPECT_EQ(v, 1u);
    device->GetRenderState(D3DRS_FOGCOLOR, &v);
    EXPECT_EQ(v, 0xFF112233u);
    device->GetRenderState(D3DRS_FOGEND, &v);
    float end;
    std::memcpy(&end, &v, 4);
    EXPECT_EQ(end, 200.0f);
    device->GetRenderState(D3DRS_FOGVERTEXMODE, &v);
    EXPECT_EQ(v, static_cast<DWORD>(D3DFOG_LINEAR));
    manager->EnableFog(false);
    device->GetRenderState(D3DRS_FOGENABLE, &v);
    EXPECT_EQ(v, 0u);
}

zuDebugLineVertex* MakeLines(UINT count) {
    auto* v = new zuDebugLineVertex[count];
    for (UINT i = 0; i < count; ++i) v[i] = {static_cast<float>(i % 7), 0, 5, 0xFFFF0000};
    return v;
}

TEST_F(FrustumFixture, DebugLinesAreDrawnInChunksOfTheLineBuffer) {
    device->RecordDraws(true);
    manager->AddDebugLines(MakeLines(20000), 20000, true);
    manager->AddDebugLines(MakeLines(7), 7, false);  // odd count: the last vertex is ignored
    manager->DrawDebugLines();
    const auto& draws = device->RecordedDraws();
    ASSERT_EQ(draws.size(), 4u);
    const UINT expected[] = {4048, 4048, 1904, 3};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(draws[i].type, D3DPT_LINELIST);
        EXPECT_EQ(draws[i].primitives, expected[i]) << i;
    }
    EXPECT_EQ(draws[0].zEnable, static_cast<DWORD>(D3DZB_TRUE));
    EXPECT_EQ(draws[3].zEnable, static_cast<DWORD>(D3DZB_FALSE));
    EXPECT_EQ(manager->GetQueuedDebugLineLists(), 0u);
    // an empty queue draws nothing
    manager->DrawDebugLines();
    EXPECT_EQ(device->RecordedDraws().size(), 4u);
}

TEST_F(FrustumFixture, BoxAndCircleBuildTheirLineLists) {
    D3DXVECTOR3 corners[8];
    for (int i = 0; i < 8; ++i) corners[i] = D3DXVECTOR3(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1));
    manager->DrawBox(corners, zuColor(1, 0, 0, 1), false);
    manager->DrawCircle(1, 2, 3, 2, zuColor(0, 1, 0, 1), false);
    EXPECT_EQ(manager->GetQueuedDebugLineLists(), 2u);
    device->RecordDraws(true);
    manager->Render(true, false);
    const auto& draws = device->RecordedDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].primitives, 12u);
    EXPECT_EQ(draws[1].primitives, 48u);
}

TEST_F(FrustumFixture, BoxAndCircleVertices) {
    // Read the vertices back from the line buffer after a draw.
    D3DXVECTOR3 corners[8];
    for (int i = 0; i < 8; ++i) corners[i] = D3DXVECTOR3(float(i), 0, 0);
    manager->DrawBox(corners, zuColor(1, 0, 0, 1), true);
    manager->DrawDebugLines();
    IDirect3DVertexBuffer9* vb = nullptr;
    UINT offset = 0, stride = 0;
    device->GetStreamSource(0, &vb, &offset, &stride);
    ASSERT_NE(vb, nullptr);
    EXPECT_EQ(stride, 16u);
    const int order[24] = {0, 4, 2, 6, 1, 5, 3, 7, 0, 1, 2, 3, 0, 2, 1, 3, 4, 5, 6, 7, 4, 6, 5, 7};
    const auto* v = reinterpret_cast<const zuDebugLineVertex*>(vb->Bytes().data());
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(v[i].x, float(order[i])) << i;
        EXPECT_EQ(v[i].color, 0xFFFF0000u);
    }
    vb->Release();

    manager->DrawCircle(10, 20, 30, 2, zuColor(0, 0, 1, 1), true);
    manager->DrawDebugLines();
    device->GetStreamSource(0, &vb, &offset, &stride);
    v = reinterpret_cast<const zuDebugLineVertex*>(vb->Bytes().data());
    // ring 1 in the x = 10 plane starts at (10, 20, 32); ring 3 in z = 30 at (12, 20, 30)
    EXPECT_FLOAT_EQ(v[0].x, 10.0f);
    EXPECT_FLOAT_EQ(v[0].z, 32.0f);
    EXPECT_FLOAT_EQ(v[1].y, 20.0f + 2.0f * std::sin(D3DX_PI / 8));
    EXPECT_FLOAT_EQ(v[64].x, 12.0f);
    EXPECT_FLOAT_EQ(v[64].z, 30.0f);
    EXPECT_FLOAT_EQ(v[95].x, 12.0f);
    EXPECT_NEAR(v[95].y, 20.0f, 1e-5f);
    vb->Release();
}

}  // namespace
