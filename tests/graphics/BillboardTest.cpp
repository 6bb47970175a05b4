// Billboard corners and texture coordinates per layout, sizes from the
// texture, and the rotation-only view.
#include "graphics/Billboard.h"
#include "graphics/GraphicsManager.h"
#include "graphics/RenderState.h"
#include "graphics/TargaCodec.h"
#include "graphics/Texture.h"
#include "graphics/Vertex.h"
#include "platform/d3d9/D3D9Config.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// Each test gets a fresh manager started without a window and with an identity view, inside a
// temporary working directory; the billboard itself is made before SetUp runs.
class Billboards : public ::testing::Test {
protected:
    void SetUp() override {
        // Device settings are reset before and after each test so changes made by one test do not
        // reach the next.
        d3d9::ResetConfig();
        manager = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(manager->Initialize(nullptr, nullptr, nullptr, false));
        device = zuGraphicsManager::GetDevice();
        D3DXMATRIX view;
        D3DXMatrixIdentity(&view);
        // With an identity view the camera looks along +z, so the quad lies in the world x-y plane
        // and the corner values below read directly.
        device->SetTransform(D3DTS_VIEW, &view);
    }
    void TearDown() override {
        // The billboard is torn down while the manager that holds its vertices still exists.
        billboard.reset();
        manager.reset();
        d3d9::ResetConfig();
    }
    // Returns the four vertices behind the billboard's vertex handle, pairing the manager's lock
    // with an unlock.
    const VERTEX_WORLDPOS_DIFFUSE_UV* Vertices() {
        auto* v = static_cast<const VERTEX_WORLDPOS_DIFFUSE_UV*>(manager->LockVertices(billboard->GetVertexHandle()));
        manager->UnlockVertices(billboard->GetVertexHandle());
        return v;
    }

    TempDir dir;
    // Declared after dir because members are built in declaration order and the directory must
    // exist before it becomes the working directory.
    ScopedWorkingDir cwd{dir.Path()};
    std::unique_ptr<zuGraphicsManager> manager;
    IDirect3DDevice9* device = nullptr;
    std::unique_ptr<zuBillboard> billboard = std::make_unique<zuBillboard>();
};

TEST_F(Billboards, CornersAndTexCoordsPerLayout) {
    // No render state exists until BuildMesh creates one.
    EXPECT_EQ(billboard->GetRenderState(), nullptr);
    billboard->BuildMesh();
    ASSERT_NE(billboard->GetRenderState(), nullptr);
    billboard->SetTexCoords(0.25f, 0.5f, 0.75f, 1.0f);
    billboard->SetSize(4, 2);
    billboard->SetPosition(D3DXVECTOR3(10, 20, 30));
    // With size 4 x 2 at (10, 20), centred gives x 8 to 12 and y 19 to 21. From the bottom puts
    // the position on the lower edge, giving y 20 to 22. Pivot (0.25, 1.0) puts it a quarter
    // across and on the upper edge, giving x 9 to 13 and y 18 to 20, and it overrides the bottom
    // flag.
    struct Layout {
        bool bottom, pivot;
        float px, py;
        float corners[4][2];  // x, y of vertices 0 to 3
    } layouts[] = {
        {false, false, 0, 0, {{8, 19}, {12, 19}, {8, 21}, {12, 21}}},
        {true, false, 0, 0, {{8, 20}, {12, 20}, {8, 22}, {12, 22}}},
        {true, true, 0.25f, 1.0f, {{9, 18}, {13, 18}, {9, 20}, {13, 20}}},  // the pivot wins
    };
    for (const Layout& l : layouts) {
        billboard->SetPosFromBottom(l.bottom);
        billboard->SetPivot(l.pivot, l.px, l.py);
        // The vertices are rebuilt here because the layout flags changed.
        billboard->UpdateQuad();
        const auto* v = Vertices();
        ASSERT_NE(v, nullptr);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(v[i].x, l.corners[i][0]) << i;
            EXPECT_FLOAT_EQ(v[i].y, l.corners[i][1]) << i;
            EXPECT_FLOAT_EQ(v[i].z, 30.0f);
            EXPECT_EQ(v[i].diffuse, 0xFFFFFFFFu);
        }
        // With (uMin, vMin, uMax, vMax) = (0.25, 0.5, 0.75, 1.0), the lower corners 0 and 1 take
        // vMax and the upper corners 2 and 3 take vMin.
        EXPECT_EQ(v[0].u0, 0.25f);
        EXPECT_EQ(v[0].v0, 1.0f);
        EXPECT_EQ(v[1].u0, 0.75f);
        EXPECT_EQ(v[1].v0, 1.0f);
        EXPECT_EQ(v[2].u0, 0.25f);
        EXPECT_EQ(v[2].v0, 0.5f);
        EXPECT_EQ(v[3].u0, 0.75f);
        EXPECT_EQ(v[3].v0, 0.5f);
    }
}

// A texture offset places that point of the picture at the position; a
// camera offset moves the whole quad toward the viewer (here along -z).
TEST_F(Billboards, TextureAndCameraOffsets) {
    billboard->BuildMesh();
    billboard->SetSize(4, 2);
    billboard->SetUseTexOffset(true);
    billboard->SetTexOffset(0.25f, 1.0f);
    billboard->SetCameraOffset(3.0f);
    billboard->SetPosition(D3DXVECTOR3(10, 20, 30));
    // Offset (0.25, 1.0) lands where the pivot case does, x 9 to 13 and y 18 to 20, and the camera
    // offset of 3 brings z from 30 to 27.
    const float corners[4][2] = {{9, 18}, {13, 18}, {9, 20}, {13, 20}};
    const D3DXVECTOR3* c = billboard->GetCorners();
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(c[i].x, corners[i][0]) << i;
        EXPECT_FLOAT_EQ(c[i].y, corners[i][1]) << i;
        EXPECT_FLOAT_EQ(c[i].z, 27.0f) << i;
    }
}

// A tipped quad turns about the middle of its foot toward the direction
// given, and keeps the tip when its corners are rebuilt for a moved camera.
TEST_F(Billboards, ATippedQuadTurnsAboutItsFootAndStaysTippedForANewCamera) {
    billboard->BuildMesh();
    billboard->SetSize(4, 2);
    billboard->SetPosFromBottom(true);
    billboard->SetPosition(D3DXVECTOR3(10, 20, 30));
    // Only the x-z part of the direction counts, and its length does not: (2, 0, 0) tips like (1,
    // 0, 0), and (0, 5, -3) tips toward -z, the camera side.
    struct Case {
        const char* name;
        float angle;
        D3DXVECTOR3 direction;
        float corners[4][3];
    } cases[] = {
        {"upright", 0.0f, {1, 0, 0}, {{8, 20, 30}, {12, 20, 30}, {8, 22, 30}, {12, 22, 30}}},
        // Lying to the right: the foot's left corner rises, the top lies along +x.
        {"flat toward +x", D3DX_PI / 2, {1, 0, 0}, {{10, 22, 30}, {10, 18, 30}, {12, 22, 30}, {12, 18, 30}}},
        // Toward the camera (it looks along +z): the width stays, the top comes near.
        {"flat toward the camera", D3DX_PI / 2, {0, 5, -3}, {{8, 20, 30}, {12, 20, 30}, {8, 20, 28}, {12, 20, 28}}},
        {"half way toward +x", D3DX_PI / 4, {2, 0, 0},
         {{10 - std::sqrt(2.0f), 20 + std::sqrt(2.0f), 30}, {10 + std::sqrt(2.0f), 20 - std::sqrt(2.0f), 30},
          {10, 20 + 2 * std::sqrt(2.0f), 30}, {10 + 2 * std::sqrt(2.0f), 20, 30}}},
    };
    // Half way toward +x, the 4-wide foot turns 45 degrees about (10, 20), so its ends sit sqrt 2
    // along and sqrt 2 down or up. The top edge lies a further 2 units along (sqrt 2, sqrt 2).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        billboard->SetTipping(c.angle, c.direction);
        EXPECT_FLOAT_EQ(billboard->GetTippingAngle(), c.angle);
        // Read straight after SetTipping with no UpdateQuad call, so setting the tip rebuilds the
        // vertices itself.
        const auto* v = Vertices();
        ASSERT_NE(v, nullptr);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(v[i].x, c.corners[i][0], 1e-4f) << i;
            EXPECT_NEAR(v[i].y, c.corners[i][1], 1e-4f) << i;
            EXPECT_NEAR(v[i].z, c.corners[i][2], 1e-4f) << i;
        }
    }

    // The camera turns a quarter about y: the quad faces it anew, still
    // lying toward +x, its top end two units along +x from the foot.
    billboard->SetTipping(D3DX_PI / 2, D3DXVECTOR3(1, 0, 0));
    // After a quarter turn of the view about y, UpdateQuad faces the quad to the new camera. The
    // midpoint of corners 2 and 3, the top edge, must stay at (12, 20, 30) and every corner at y
    // 20, so the quad still lies flat toward +x.
    D3DXMATRIX view;
    D3DXMatrixRotationY(&view, D3DX_PI / 2);
    device->SetTransform(D3DTS_VIEW, &view);
    billboard->UpdateQuad();
    const D3DXVECTOR3* corner = billboard->GetCorners();
    const D3DXVECTOR3 top = (corner[2] + corner[3]) * 0.5f;
    EXPECT_NEAR(top.x, 12.0f, 1e-4f);
    EXPECT_NEAR(top.y, 20.0f, 1e-4f);
    EXPECT_NEAR(top.z, 30.0f, 1e-4f);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(corner[i].y, 20.0f, 1e-4f) << i;

    // A direction with no horizontal part keeps the last one.
    billboard->SetTipping(D3DX_PI / 2, D3DXVECTOR3(0, 1, 0));
    // (0, 1, 0) has no x-z part, so the +x tip from before is kept and the top stays at x 12.
    EXPECT_NEAR(((billboard->GetCorners()[2] + billboard->GetCorners()[3]) * 0.5f).x, 12.0f, 1e-4f);
}

// Size 2 at the origin gives a half-extent of 1, so corner 0 sits one unit down and one unit along
// z, which is now the view's x axis; either sign of z is accepted.
TEST_F(Billboards, FacesTheCamera) {
    // A camera turned 90 degrees about y: the quad lies in the view's x-y plane.
    D3DXMATRIX view;
    D3DXMatrixRotationY(&view, D3DX_PI / 2);
    device->SetTransform(D3DTS_VIEW, &view);
    billboard->BuildMesh();
    billboard->SetSize(2, 2);
    billboard->SetPosition(D3DXVECTOR3(0, 0, 0));
    const D3DXVECTOR3* c = billboard->GetCorners();
    EXPECT_NEAR(c[0].x, 0.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(c[0].z), 1.0f, 1e-5f);
    EXPECT_NEAR(c[0].y, -1.0f, 1e-5f);
}

// With no texture, Render records no draw at all.
TEST_F(Billboards, TextureSizeTimesScaleAndNothingDrawnWithoutTexture) {
    billboard->BuildMesh();
    device->RecordDraws(true);
    billboard->Render(0);
    EXPECT_TRUE(device->RecordedDraws().empty());

    IDirect3DTexture9* d3dTexture = nullptr;
    // A 64 x 32 texture at scale 0.5 gives 32 x 16, and GetSize reports 32 here.
    ASSERT_EQ(device->CreateTexture(64, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &d3dTexture, nullptr), D3D_OK);
    auto* texture = new zuTexture(d3dTexture, "flare.tga");
    texture->AddRef();
    billboard->GetRenderState()->AddTexture(texture, 0, 0, 0, true, true);
    texture->Release();
    billboard->SetScale(0.5f);
    EXPECT_EQ(billboard->GetWidth(), 32.0f);
    EXPECT_EQ(billboard->GetHeight(), 16.0f);
    EXPECT_EQ(billboard->GetSize(), 32.0f);
    billboard->Render(0);
    ASSERT_EQ(device->RecordedDraws().size(), 1u);
    EXPECT_EQ(device->RecordedDraws()[0].primitives, 2u);
    // One draw of two triangles, 0-2-1 and 1-2-3, sharing the edge from vertex 1 to vertex 2.
    EXPECT_EQ(device->RecordedDraws()[0].indices, (std::vector<uint16_t>{0, 2, 1, 1, 2, 3}));
}

// first.tga (300 x 200) is loaded first and takes the page's top left, and sign.tga (100 x 50)
// lands beside it at x 300. Its texture coordinates cover only that rectangle of the 1024 page.
// Its size is the image's, not the page's: 100 x 50, halved to 50 x 25 at scale 0.5.
TEST_F(Billboards, AtlasImageGivesItsOwnSizeAndPlaceOnThePage) {
    // Sides that are not powers of two put both images on one atlas page,
    // the second beside the first.
    for (auto [name, w, h] : {std::tuple{"first.tga", 300, 200}, std::tuple{"sign.tga", 100, 50}}) {
        zuTargaHeader header;
        // Image type 2 is uncompressed true colour, and descriptor 8 gives the 32-bit pixels eight
        // alpha bits.
        header.imageType = 2;
        header.width = uint16_t(w);
        header.height = uint16_t(h);
        header.pixelDepth = 32;
        header.descriptor = 8;
        std::vector<uint8_t> pixels(size_t(w) * h * 4, 0x80);
        const std::vector<uint8_t> bytes = EncodeTarga(header, pixels.data(), pixels.size(), false, true);
        std::ofstream(dir.File(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    zuTexture* first = manager->CreateTextureFromFile("first.tga", false, 1);
    ASSERT_NE(first, nullptr);
    billboard->SetScale(0.5f);
    // The texture is loaded by name through the manager; the asserts below check that it went into
    // the atlas.
    billboard->SetTexture("sign.tga", false);
    ASSERT_NE(billboard->GetRenderState()->GetLayerTexture(0), nullptr);
    ASSERT_TRUE(billboard->GetRenderState()->GetLayerTexture(0)->IsInAtlas());
    EXPECT_EQ(billboard->GetWidth(), 50.0f);
    EXPECT_EQ(billboard->GetHeight(), 25.0f);
    billboard->SetScale(1.0f);
    EXPECT_EQ(billboard->GetWidth(), 100.0f);
    EXPECT_EQ(billboard->GetSize(), 100.0f);
    const auto* v = Vertices();
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v[2].u0, 300.0f / 1024.0f);  // vertex 2 is (uMin, vMin)
    EXPECT_FLOAT_EQ(v[2].v0, 0.0f);
    EXPECT_FLOAT_EQ(v[1].u0, 400.0f / 1024.0f);  // vertex 1 is (uMax, vMax)
    EXPECT_FLOAT_EQ(v[1].v0, 50.0f / 1024.0f);
    manager->ReleaseTexture(first);
}

// A 45-degree perspective at 4:3 with near 1 and far 1000. Corners 0 and 3 are opposite, so their
// screen distance is the quad's pixel extent, checked at depths 10 and 100.
TEST_F(Billboards, PixelSizeCoversThatManyPixelsAtAnyDistance) {
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, 800.0f / 600.0f, 1.0f, 1000.0f);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    billboard->BuildMesh();
    billboard->SetPixelSize(16, 16);
    for (float z : {10.0f, 100.0f}) {
        billboard->SetPosition(D3DXVECTOR3(0, 0, z));
        D3DXVECTOR3 a, b;
        manager->ProjectPoint(a, billboard->GetCorners()[0], false);
        manager->ProjectPoint(b, billboard->GetCorners()[3], false);
        EXPECT_NEAR(b.x - a.x, 16.0f, 0.01f) << z;
        // Screen y grows downward, so corner 0, the lower one, has the larger y.
        EXPECT_NEAR(a.y - b.y, 16.0f, 0.01f) << z;
    }
}

// The view's translation (100, -7, 3) is left out of the corners: corner 0 stays at x -1 and z 50,
// as for a camera at the origin. After Render the device holds the camera's own view matrix again.
TEST_F(Billboards, RotationOnlyBillboardIgnoresTheCameraTranslation) {
    zuRotationOnlyBillboard sky;
    sky.BuildMesh();
    IDirect3DTexture9* d3dTexture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &d3dTexture, nullptr), D3D_OK);
    auto* texture = new zuTexture(d3dTexture, "sun.tga");
    texture->AddRef();
    sky.GetRenderState()->AddTexture(texture, 0, 0, 0, true, true);
    texture->Release();
    sky.SetSize(2, 2);
    sky.SetPosition(D3DXVECTOR3(0, 0, 50));
    D3DXMATRIX view;
    D3DXMatrixTranslation(&view, 100, -7, 3);
    device->SetTransform(D3DTS_VIEW, &view);
    manager->SetFrameChangedFlag(true);
    sky.Render(0);
    // drawn with the translation removed, and the camera's view given back
    D3DXMATRIX after;
    device->GetTransform(D3DTS_VIEW, &after);
    EXPECT_TRUE(after == view);
    EXPECT_FLOAT_EQ(sky.GetCorners()[0].x, -1.0f);
    EXPECT_FLOAT_EQ(sky.GetCorners()[0].z, 50.0f);
}

}  // namespace
