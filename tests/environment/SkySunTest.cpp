// The sky box's faces and scrolling clouds, and the sun's light, disc and
// lens flare.
#include "framework/FileIO.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Light.h"
#include "graphics/RenderState.h"
#include "graphics/Vertex.h"
#include "models/MeshSubset.h"
#include "tests/environment/EnvironmentFixture.h"
#include "world/environment/SkyBox.h"
#include "world/environment/Sun.h"

#include <cmath>

namespace {

// Helpers that read one face of a mesh back from its system-memory copy: four vertices and six
// indices, a quad made of two triangles.
class Sky : public EnvironmentTest {
protected:
    // Locks the subset's system vertices, copies the first four and unlocks before returning, so
    // the caller holds a copy and not locked memory.
    std::vector<VERTEX_WORLDPOS_UV> FaceVertices(zuMesh* mesh, int face) {
        zuMeshSubset* subset = mesh->GetSubset(face);
        auto* v = static_cast<const VERTEX_WORLDPOS_UV*>(graphics->LockVertices(subset->m_SysVertexHandle));
        std::vector<VERTEX_WORLDPOS_UV> out(v, v + 4);
        graphics->UnlockVertices(subset->m_SysVertexHandle);
        return out;
    }
    // Works the same way for indices: six 16-bit values are copied, and the buffer is unlocked
    // before the copy is returned.
    std::vector<uint16_t> FaceIndices(zuMesh* mesh, int face) {
        zuMeshSubset* subset = mesh->GetSubset(face);
        auto* i = static_cast<const uint16_t*>(graphics->LockIndices(subset->m_SysIndexHandle));
        std::vector<uint16_t> out(i, i + 6);
        graphics->UnlockIndices(subset->m_SysIndexHandle);
        return out;
    }
};

// The box has five faces, in the order left, right, forward, back, top, and no bottom. Each side
// spans −100 to 100 across and −50 to 100 in height, with v = 1 at the bottom edge and 0 at the
// top. The top face lies at y = 100 with u running from 1 to 0, and it uses the index order
// 0,1,2,2,1,3 instead of 0,2,1,1,2,3, which reverses its winding relative to the sides.
TEST_F(Sky, BoxFacesFollowTheVertexTable) {
    zuSkyBox sky;
    sky.Load(Parse("<Skybox><left>l.tga</left><right>r.tga</right><forward>f.tga</forward><back>b.tga</back>"
                   "<top>t.tga</top></Skybox>"));
    zuMesh* box = sky.GetBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->GetSubsetCount(), 5);
    // The box's render order of −50 is lower than the cloud planes' −48.
    EXPECT_EQ(box->GetRenderOrder(), -50);
    EXPECT_EQ(sky.GetName(), "Skybox");
    EXPECT_TRUE(sky.GetCloudPlanes().empty());
    const struct {
        const char* face;
        float v[4][5];
        uint16_t indices[6];
    } table[5] = {
        {"left", {{-100, -50, -100, 0, 1}, {-100, -50, 100, 1, 1}, {-100, 100, -100, 0, 0}, {-100, 100, 100, 1, 0}},
         {0, 2, 1, 1, 2, 3}},
        {"right", {{100, -50, 100, 0, 1}, {100, -50, -100, 1, 1}, {100, 100, 100, 0, 0}, {100, 100, -100, 1, 0}},
         {0, 2, 1, 1, 2, 3}},
        {"forward", {{-100, -50, 100, 0, 1}, {100, -50, 100, 1, 1}, {-100, 100, 100, 0, 0}, {100, 100, 100, 1, 0}},
         {0, 2, 1, 1, 2, 3}},
        {"back", {{100, -50, -100, 0, 1}, {-100, -50, -100, 1, 1}, {100, 100, -100, 0, 0}, {-100, 100, -100, 1, 0}},
         {0, 2, 1, 1, 2, 3}},
        {"top", {{-100, 100, -100, 1, 1}, {100, 100, -100, 0, 1}, {-100, 100, 100, 1, 0}, {100, 100, 100, 0, 0}},
         {0, 1, 2, 2, 1, 3}},
    };
    for (int f = 0; f < 5; ++f) {
        SCOPED_TRACE(table[f].face);
        const std::vector<VERTEX_WORLDPOS_UV> v = FaceVertices(box, f);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(v[i].x, table[f].v[i][0]) << i;
            EXPECT_EQ(v[i].y, table[f].v[i][1]) << i;
            EXPECT_EQ(v[i].z, table[f].v[i][2]) << i;
            EXPECT_EQ(v[i].u0, table[f].v[i][3]) << i;
            EXPECT_EQ(v[i].v0, table[f].v[i][4]) << i;
        }
        EXPECT_EQ(FaceIndices(box, f), std::vector<uint16_t>(table[f].indices, table[f].indices + 6));
        const zuRenderState* state = box->GetSubset(f)->GetRenderState();
        // No face is lit, writes depth or tests depth.
        EXPECT_FALSE(state->lighting);
        EXPECT_FALSE(state->ZWrite);
        EXPECT_FALSE(state->ZTest);
    }
    // Index 2 is forward in the table's face order.
    EXPECT_EQ(sky.GetFaceTexture(2), "f.tga");
}

// A cloud plane added before any box exists is ignored; the plane loaded with the box sorts at
// −48. Each 1 s update rewrites the plane's eight vertices, setting each v to the scroll plus a
// fixed offset. At speed 0.5 the scroll written by the first update is 0, and it climbs by 0.5 up
// to 2.5; the next update writes 1 instead of 3, two less, and the climb starts again.
TEST_F(Sky, CloudsScrollAndTheStoredScrollDropsByTwoAfterPassingIt) {
    zuSkyBox sky;
    sky.AddCloudPlane("clouds.tga", 120, 0.5f);  // no box yet: nothing
    EXPECT_TRUE(sky.GetCloudPlanes().empty());
    sky.Load(Parse("<Skybox><Cloudplane><texture>clouds.tga</texture><height>120</height><speed>0.5</speed>"
                   "</Cloudplane></Skybox>"));
    ASSERT_EQ(sky.GetCloudPlanes().size(), 1u);
    zuCloudPlane* plane = sky.GetCloudPlanes()[0];
    EXPECT_EQ(plane->GetRenderOrder(), -48);
    const float expected[] = {0, 0.5f, 1, 1.5f, 2, 2.5f, 1, 1.5f, 2, 2.5f, 1};
    // The vertices share offsets in pairs: 0, 1, 1.25 and −0.25 are added to the scroll.
    const float offsets[8] = {0, 0, 1, 1, 1.25f, 1.25f, -0.25f, -0.25f};
    zuMeshSubset* subset = plane->GetSubset(0);
    for (size_t step = 0; step < sizeof expected / sizeof *expected; ++step) {
        sky.Update(1.0f);
        // Reads the vertex handle that the update rewrites, not the system copy the box faces were
        // read from.
        auto* v = static_cast<const VERTEX_WORLDPOS_DIFFUSE_UV*>(graphics->LockVertices(subset->m_VertexHandle));
        for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(v[i].v0, expected[step] + offsets[i]) << step << " " << i;
        // Vertex 4 sits at the plane's height of 120 and has an alpha byte of 0, while vertex 0 is
        // opaque white.
        EXPECT_EQ(v[4].y, 120.0f);
        EXPECT_EQ(v[4].diffuse >> 24, 0u);  // the far ends fade out
        EXPECT_EQ(v[0].diffuse, 0xFFFFFFFFu);
        graphics->UnlockVertices(subset->m_VertexHandle);
    }
}

// Only the top face was given, so face 0 reloads as empty; the plane keeps its texture, height and
// speed through Save and Load.
TEST_F(Sky, SaveWritesTheStoredNamesAndPlanes) {
    zuSkyBox sky;
    sky.Load(Parse("<Skybox><top>t.tga</top><Cloudplane><texture>c.tga</texture><height>90</height>"
                   "<speed>0.25</speed></Cloudplane></Skybox>"));
    TiXmlElement saved("Skybox");
    sky.Save(&saved);
    zuSkyBox copy;
    copy.Load(&saved);
    EXPECT_EQ(copy.GetFaceTexture(4), "t.tga");
    EXPECT_EQ(copy.GetFaceTexture(0), "");
    ASSERT_EQ(copy.GetCloudPlanes().size(), 1u);
    EXPECT_EQ(copy.GetCloudPlanes()[0]->texture, "c.tga");
    EXPECT_EQ(copy.GetCloudPlanes()[0]->height, 90.0f);
    EXPECT_EQ(copy.GetCloudPlanes()[0]->speed, 0.25f);
}

// ---- sun --------------------------------------------------------------------

class SunTest : public EnvironmentTest {};

// Position and tilt give the light's direction, and the disc sits 500 units against it. Position
// 0.5 points straight down with the disc overhead, 0.25 points along −x with the disc at +x, and
// 0.75 is the reverse.
TEST_F(SunTest, DirectionAndDiscFromPositionAndTilt) {
    const struct {
        const char* name;
        float position, tilt;
        D3DXVECTOR3 direction, disc;
    } cases[] = {
        {"zenith", 0.5f, 0.5f, {0, -1, 0}, {0, 500, 0}},
        {"horizon at +x", 0.25f, 0.5f, {-1, 0, 0}, {500, 0, 0}},
        {"horizon at -x", 0.75f, 0.5f, {1, 0, 0}, {-500, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXVECTOR3 d;
        zuSun::ComputeDirection(c.position, c.tilt, &d);
        EXPECT_NEAR(d.x, c.direction.x, 1e-6f);
        EXPECT_NEAR(d.y, c.direction.y, 1e-6f);
        EXPECT_NEAR(d.z, c.direction.z, 1e-6f);
        zuSun sun;
        // Besides storing position and tilt, Setup makes the disc billboard and a directional
        // light.
        sun.Setup(c.position, c.tilt, "", 1.0f, D3DXCOLOR(1, 1, 1, 1), D3DXCOLOR(0.2f, 0.2f, 0.2f, 1));
        ASSERT_NE(sun.GetBillboard(), nullptr);
        const D3DXVECTOR3* disc = sun.GetBillboard()->GetPosition();
        EXPECT_NEAR(disc->x, c.disc.x, 1e-3f);
        EXPECT_NEAR(disc->y, c.disc.y, 1e-3f);
        EXPECT_NEAR(disc->z, c.disc.z, 1e-3f);
        ASSERT_NE(sun.GetLight(), nullptr);
        EXPECT_EQ(sun.GetLight()->GetD3DLight().Type, D3DLIGHT_DIRECTIONAL);
    }
}

// With no colour elements, both the directional and the ambient colour load as black with alpha 1.
// The layers keep their order. GetScale gives the billboard's scale, 1, not the loaded 3, which
// GetFlareScale returns. Save writes the position and each layer's texture, length and flare
// scale.
TEST_F(SunTest, ASunWithoutColoursIsBlackAndSavesItsLayers) {
    zuSun sun;
    sun.Load(Parse("<Sun><position>0.4</position><axistilt>0.5</axistilt><lensFlareLayers>"
                   "<FlareLayer><texture>a.tga</texture><length>1</length><scale>3</scale></FlareLayer>"
                   "<FlareLayer><texture>b.tga</texture><length>-2</length><scale>1.5</scale></FlareLayer>"
                   "</lensFlareLayers></Sun>"));
    EXPECT_EQ(sun.GetName(), "Sun");
    EXPECT_EQ(sun.GetDirectional(), D3DXCOLOR(0, 0, 0, 1));
    EXPECT_EQ(sun.GetAmbient(), D3DXCOLOR(0, 0, 0, 1));
    ASSERT_EQ(sun.GetFlareLayers().size(), 2u);
    EXPECT_FLOAT_EQ(sun.GetFlareLayers()[0]->GetScale(), 1.0f);  // the billboard at a third
    TiXmlElement saved("Sun");
    sun.Save(&saved);
    zuSun copy;
    copy.Load(&saved);
    EXPECT_FLOAT_EQ(copy.GetSunPosition(), 0.4f);
    ASSERT_EQ(copy.GetFlareLayers().size(), 2u);
    EXPECT_EQ(copy.GetFlareLayers()[1]->GetTextureFile(), "b.tga");
    EXPECT_FLOAT_EQ(copy.GetFlareLayers()[1]->GetLength(), -2.0f);
    EXPECT_FLOAT_EQ(copy.GetFlareLayers()[1]->GetFlareScale(), 1.5f);
}

// The flare on a 64 x 64 view looking along +z: layers go on the line from
// the centre through the sun.
class Flare : public EnvironmentTest {
protected:
    // A 64 × 64 viewport and an eye at the origin looking along +z, with a 90° field and aspect 1,
    // put the view centre at pixel (32, 32). The frustum is rebuilt after the camera is set.
    void SetUp() override {
        EnvironmentTest::SetUp();
        D3DVIEWPORT9 viewport{0, 0, 64, 64, 0.0f, 1.0f};
        device->SetViewport(&viewport);
        D3DXMATRIX view, projection;
        const D3DXVECTOR3 eye(0, 0, 0), at(0, 0, 1), up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 2, 1.0f, 1.0f, 3000.0f);
        graphics->SetCameraTransforms(&view, &projection);
        graphics->BuildFrustum();
        // A square sprite for the layers.
        std::vector<uint8_t> tga(18 + 4 * 4 * 4, 0xFF);
        // A 4 × 4 TGA: an 18-byte header giving type 2 (uncompressed true colour), width and
        // height 4, 32 bits per pixel and descriptor 0x28 (8 alpha bits, top-left origin),
        // followed by opaque white pixels.
        std::fill(tga.begin(), tga.begin() + 18, 0);
        tga[2] = 2, tga[12] = 4, tga[14] = 4, tga[16] = 32, tga[17] = 0x28;
        WriteFileText(dir.File("flare.tga"), std::string(tga.begin(), tga.end()));
    }
    // Maps a world point to viewport pixels through the graphics manager's projection.
    D3DXVECTOR3 Screen(const D3DXVECTOR3& point) {
        D3DXVECTOR3 out;
        graphics->ProjectPoint(out, point, true);
        return out;
    }
};

// A layer of length L is placed on screen at the centre plus (sun − centre) / L: length 1 sits on
// the sun and length 2 halfway to it. The length-0 layer gets no place and is not drawn, so three
// layers give two draws. With the sun in view, the flare target is 1.
TEST_F(Flare, LayersSitOnTheLineThroughTheSunAndFadeWhenItLeaves) {
    zuSun sun;
    // Slightly right of straight ahead: the disc at (-500 d) lies in front.
    sun.Setup(0.25f, 0.5f, "", 1.0f, D3DXCOLOR(1, 1, 1, 1), D3DXCOLOR(0, 0, 0, 1));
    sun.GetBillboard()->SetPosition(D3DXVECTOR3(100, 50, 500));
    sun.AddFlareLayer("flare.tga", 1.0f, 1.0f);
    sun.AddFlareLayer("flare.tga", 2.0f, 1.0f);
    sun.AddFlareLayer("flare.tga", 0.0f, 1.0f);  // no place: sits out
    const D3DXVECTOR3 sunScreen = Screen(*sun.GetBillboard()->GetPosition());
    device->RecordDraws(true);
    sun.RenderLensFlare();
    EXPECT_EQ(device->RecordedDraws().size(), 2u);
    const D3DXVECTOR3 on = Screen(*sun.GetFlareLayers()[0]->GetPosition());
    const D3DXVECTOR3 half = Screen(*sun.GetFlareLayers()[1]->GetPosition());
    EXPECT_NEAR(on.x, sunScreen.x, 0.01f);
    EXPECT_NEAR(on.y, sunScreen.y, 0.01f);
    EXPECT_NEAR(half.x, 32 + (sunScreen.x - 32) / 2, 0.01f);
    EXPECT_NEAR(half.y, 32 + (sunScreen.y - 32) / 2, 0.01f);
    EXPECT_EQ(sun.GetFlareTarget(), 1.0f);

    // Behind the camera: the target drops and the layers fade out.
    sun.GetBillboard()->SetPosition(D3DXVECTOR3(0, 0, -500));
    // Behind the camera the target falls to 0, and each Update moves the brightness toward it. The
    // loop stops after 100 frames of 0.1 s, so a brightness that never reaches 0 fails the test
    // instead of hanging it. At 0 the layers keep their last colour, but nothing is drawn.
    sun.RenderLensFlare();
    EXPECT_EQ(sun.GetFlareTarget(), 0.0f);
    int frames = 0;
    while (sun.GetFlareBrightness() > 0.0f && frames < 100) {
        sun.Update(0.1f);
        ++frames;
    }
    EXPECT_EQ(sun.GetFlareBrightness(), 0.0f);
    EXPECT_LT(frames, 100);
    EXPECT_GT(sun.GetFlareLayers()[0]->GetColor().r, 0.0f);  // the last colour stays
    device->RecordDraws(true);
    sun.RenderLensFlare();
    EXPECT_TRUE(device->RecordedDraws().empty());
}

// A sun on the centre pixel gives no line from the centre to the sun. That frame draws no layers,
// yet the layer positions stay finite and the target stays 1.
TEST_F(Flare, ASunOnTheViewCentreDrawsNoLayersThatFrame) {
    zuSun sun;
    sun.Setup(0.25f, 0.5f, "", 1.0f, D3DXCOLOR(1, 1, 1, 1), D3DXCOLOR(0, 0, 0, 1));
    sun.AddFlareLayer("flare.tga", 1.0f, 1.0f);
    // Straight ahead lands on the centre pixel (32, 32).
    sun.GetBillboard()->SetPosition(D3DXVECTOR3(0, 0, 500));
    const D3DXVECTOR3 q = Screen(*sun.GetBillboard()->GetPosition());
    ASSERT_EQ(q.x, 32.0f);
    ASSERT_EQ(q.y, 32.0f);
    device->RecordDraws(true);
    sun.RenderLensFlare();
    EXPECT_TRUE(device->RecordedDraws().empty());
    const D3DXVECTOR3* layer = sun.GetFlareLayers()[0]->GetPosition();
    EXPECT_TRUE(std::isfinite(layer->x) && std::isfinite(layer->y) && std::isfinite(layer->z));
    EXPECT_EQ(sun.GetFlareTarget(), 1.0f);
}

}  // namespace
