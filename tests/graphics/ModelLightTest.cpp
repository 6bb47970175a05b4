// Lights made from a model file's light objects.
#include "graphics/GraphicsManager.h"
#include "graphics/Light.h"
#include "models/format/QM_Light.h"
#include "platform/d3d9/D3D9Config.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds QM_Light values with an identity rotation and a position in row 3, then checks the
// D3DLIGHT9 that zuLight derives from them. The type follows the light kind (0 point, 2
// directional, 4 spot), and colour bytes are scaled by 1/255 without the intensity. Attenuation is
// divided by the intensity, and the direction runs from the light's position toward its target.
// Each light registers with the graphics manager created at the start of the test.
QM_Light MakeLight(int kind, float x, float y, float z) {
    QM_Light light;
    for (int i = 0; i < 3; ++i) light.m_NodeTM.m_TM[i][i] = 1.0f;
    light.m_NodeTM.m_TM[3][0] = x;
    light.m_NodeTM.m_TM[3][1] = y;
    light.m_NodeTM.m_TM[3][2] = z;
    light.m_LightType = kind;
    light.m_Color = 0x80FF4020;  // packed with red in the low byte
    light.m_Intensity = 2.0f;
    light.m_AttenEnd = 50.0f;
    return light;
}

TEST(ModelLight, KindsColourAttenuationAndDirection) {
    d3d9::ResetConfig();
    auto graphics = std::make_unique<zuGraphicsManager>();
    ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));

    QM_Light point = MakeLight(0, 1, 2, 3);
    auto* a = new zuLight(point);
    const D3DLIGHT9& pa = a->GetD3DLight();
    EXPECT_EQ(pa.Type, D3DLIGHT_POINT);
    EXPECT_FLOAT_EQ(pa.Position.y, 2.0f);
    EXPECT_FLOAT_EQ(pa.Diffuse.r, 0x20 / 255.0f);
    EXPECT_FLOAT_EQ(pa.Diffuse.b, 1.0f);
    EXPECT_FLOAT_EQ(pa.Specular.g, 0x40 / 255.0f);
    EXPECT_FLOAT_EQ(pa.Ambient.a, 0.0f);
    // Without far attenuation the linear term is 0.018 / intensity.
    EXPECT_FLOAT_EQ(pa.Attenuation1, 0.018f / 2.0f);
    EXPECT_FLOAT_EQ(pa.Range, 10000.0f);
    EXPECT_FLOAT_EQ(pa.Falloff, 0.0f);

    QM_Light spot = MakeLight(4, 0, 0, 0);
    spot.m_FarAttenuation = true;
    auto* b = new zuLight(spot);
    EXPECT_EQ(b->GetD3DLight().Type, D3DLIGHT_SPOT);
    // With far attenuation the term is 10 / AttenEnd / intensity: 10 / 50 / 2 = 0.1.
    EXPECT_FLOAT_EQ(b->GetD3DLight().Attenuation1, 10.0f / 50.0f / 2.0f);
    EXPECT_FLOAT_EQ(b->GetD3DLight().Falloff, 1.0f);

    QM_Light sun = MakeLight(2, 0, 10, 0);
    sun.m_Target.m_TM[3][1] = 0;
    sun.m_Target.m_TM[3][0] = 10;
    auto* c = new zuLight(sun);
    EXPECT_EQ(c->GetD3DLight().Type, D3DLIGHT_DIRECTIONAL);
    // From (0, 10, 0) toward (10, 0, 0), the vector (10, -10, 0) normalizes to about (0.7071,
    // -0.7071, 0).
    EXPECT_NEAR(c->GetD3DLight().Direction.x, 0.7071f, 1e-4);
    EXPECT_NEAR(c->GetD3DLight().Direction.y, -0.7071f, 1e-4);

    QM_Light dark = MakeLight(0, 0, 0, 0);
    dark.m_Intensity = 0.0f;  // would divide by zero
    auto* d = new zuLight(dark);
    EXPECT_FLOAT_EQ(d->GetD3DLight().Attenuation1, 0.0f);

    for (zuLight* light : {a, b, c, d}) {
        EXPECT_TRUE(graphics->RemoveLight(light));  // each registered itself once
        graphics->AddLight(light);
        light->AddRef();
        light->Release();
    }
    // Re-adding the light and then taking and dropping one reference leaves it out of the
    // manager's list.
    EXPECT_FALSE(graphics->RemoveLight(a));
}

}  // namespace
