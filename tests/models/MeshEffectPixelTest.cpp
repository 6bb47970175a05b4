// On the GL backend: a mesh subset with an effect is drawn by the GLSL pass of
// the effect's technique, one without by its render state.
#include "graphics/Effect.h"
#include "graphics/GraphicsManager.h"
#include "graphics/RenderState.h"
#include "models/Mesh.h"
#include "models/MeshSubset.h"
#include "platform/d3d9/D3D9Config.h"
#include "platform/d3dx9/D3DX9Effect.h"
#include "tests/common/TestSupport.h"
#include "tests/common/TestWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// The effect text has one technique, TPlane, with a single pass whose fragment stage writes the
// planeColor uniform, so the left quad comes out in whatever colour the test sets through
// SetVector.
const char* kPlaneEffect = R"(technique TPlane
pass
vertex
void main() { gl_Position = ftransform(); }
fragment
uniform vec4 planeColor;
void main() { gl_FragColor = planeColor; }
)";

// Each test gets a 16 by 16 window and a graphics manager. It is skipped, not failed, when there
// is no window, no video or only a null device, since its checks read real pixels back.
class MeshEffectPixels : public ::testing::Test {
protected:
    static constexpr int kSize = 16;

    void SetUp() override {
        // ResetConfig runs in both SetUp and TearDown, so d3d9 configuration is reset on both
        // sides of the test.
        d3d9::ResetConfig();
        // Written into the temporary folder, which cwd has made the working directory, so the bare
        // name plane.fx used by the test finds it.
        std::ofstream(dir.File("plane.fx")) << kPlaneEffect;
        window = CreateTestWindow(kSize, kSize);
        if (!window || !win32::HasVideo()) GTEST_SKIP() << "no video";
        manager = StartTestGraphics(window, kSize, kSize, 32);
        ASSERT_NE(manager, nullptr);
        if (zuGraphicsManager::GetDevice()->IsNullDevice()) GTEST_SKIP() << "no GL device";
    }
    void TearDown() override {
        // The manager is dropped before the window is destroyed. TearDown also runs after a skip
        // in SetUp, hence the null check on window.
        manager.reset();
        if (window) DestroyWindow(window);
        d3d9::ResetConfig();
    }
    // A quad of position and normal vertices from x0 to x1 in clip space,
    // the whole height.
    static zuMesh* Quad(float x0, float x1) {
        // 0x12 is D3DFVF_XYZ plus D3DFVF_NORMAL, the six floats per vertex below. The caller owns
        // the reference taken here and ends it with Release.
        auto* mesh = new zuMesh(0x12, 2, 4, 1, false);
        mesh->AddRef();
        const float v[4][6] = {
            {x0, -1, 0.5f, 0, 0, -1}, {x1, -1, 0.5f, 0, 0, -1}, {x0, 1, 0.5f, 0, 0, -1}, {x1, 1, 0.5f, 0, 0, -1}};
        // Two triangles cover the quad; back-face culling is turned off below, so their winding
        // does not matter.
        const uint16_t indices[6] = {0, 2, 1, 1, 2, 3};
        mesh->SetVertices(v, 0);
        mesh->SetIndices(indices, 0);
        zuRenderState* state = mesh->GetSubset(0)->GetRenderState();
        state->backFaceCull = false;
        state->ZTest = false;
        // With lighting off, the plain quad is drawn unlit, which is what the right-hand pixel
        // check relies on.
        state->lighting = false;
        return mesh;
    }
    uint32_t Pixel(int x, int y) {
        std::vector<uint32_t> p;
        EXPECT_TRUE(zuGraphicsManager::GetDevice()->ReadPixels(x, y, 1, 1, p));
        // Only the low 24 bits, the colour without alpha, are kept; a failed read yields 0 as well
        // as the failed expectation.
        return p.empty() ? 0 : p[0] & 0x00FFFFFF;
    }
    // Each of the three 8-bit channels may differ by 1: 0x0000FE matches 0x0000FF, but 0x0000FD
    // does not.
    static bool Near(uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 1) return false;
        return true;
    }

    // dir is declared before cwd, so the folder exists when cwd, initialised in declaration order,
    // changes into it.
    TempDir dir;
    ScopedWorkingDir cwd{dir.Path()};
    HWND window = nullptr;
    std::unique_ptr<zuGraphicsManager> manager;
};

TEST_F(MeshEffectPixels, EffectSubsetDrawsWithItsPass) {
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    zuEffect* effect = manager->CreateEffectFromFile("plane.fx");
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(effect->GetEffect()->PassRuns("TPlane", 0));
    ASSERT_EQ(effect->GetEffect()->SetTechnique("TPlane"), D3D_OK);
    const D3DXVECTOR4 blue(0, 0, 1, 1);
    ASSERT_EQ(effect->GetEffect()->SetVector("planeColor", &blue), D3D_OK);
    // Position at byte 0 and normal at byte 12 match the 24-byte rows that Quad writes.
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(elements, &declaration), D3D_OK);

    zuMesh* withEffect = Quad(-1, 0);
    withEffect->GetSubset(0)->m_Effect = effect;
    withEffect->GetSubset(0)->m_VertexDeclaration = declaration;
    zuMesh* plain = Quad(0, 1);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Identity view and projection keep the quads' x values as clip-space positions. The effect
    // quad therefore covers columns 0 to 7 and the plain one columns 8 to 15.
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &identity);
    zuGraphicsManager::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    zuGraphicsManager::SetRenderState(D3DRS_ZENABLE, FALSE);
    // Clearing to opaque black means an undrawn pixel fails both colour checks.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    withEffect->Render(0);
    plain->Render(0);
    device->EndScene();
    // Column 4 lies in the effect quad and column 12 in the plain one, both on row 8.
    EXPECT_TRUE(Near(Pixel(4, 8), 0x0000FF)) << std::hex << Pixel(4, 8);
    EXPECT_TRUE(Near(Pixel(12, 8), 0xFFFFFF)) << std::hex << Pixel(12, 8);  // unlit white, no texture

    withEffect->Release();
    plain->Release();
    declaration->Release();
    effect->Release();
}

}  // namespace
