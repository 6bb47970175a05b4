/*
 * Exercises the Direct3D 9 layer running as a null device: its default render, texture-stage and
 * viewport state, the Reset and device-loss rules, bounds checks on locks and draws, vertex
 * declarations mapped to vertex formats, and the adapter's reported modes and caps. The NullDevice
 * fixture creates one 320 by 200 windowed device for each test and releases it afterwards. Tests
 * drive it through extra hooks such as PresentParameters and the Simulate calls. d3d9::Config is
 * shared process state, so it is reset both before and after every test.
 */
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3D9Config.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each test gets a fresh interface and device; a fatal failure in SetUp stops the test before its
// body runs.
class NullDevice : public ::testing::Test {
protected:
    void SetUp() override {
        // Config is reset first so that switches left by an earlier test, such as
        // createInterfaceFails, cannot change how this device is created.
        d3d9::ResetConfig();
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS pp{};
        // The first test expects the default viewport to cover exactly this 320 by 200 back
        // buffer.
        pp.BackBufferWidth = 320;
        pp.BackBufferHeight = 200;
        pp.Windowed = TRUE;
        pp.EnableAutoDepthStencil = TRUE;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device),
                  D3D_OK);
        // Every test here relies on the null device's hooks, so any other kind of device stops the
        // test at this point.
        ASSERT_TRUE(device->IsNullDevice());
    }
    void TearDown() override {
        // Both pointers are checked because a failed ASSERT in SetUp can leave either of them
        // null.
        if (device) device->Release();
        if (d3d) d3d->Release();
        // Resetting again keeps config changes made inside a test from leaking into the next test.
        d3d9::ResetConfig();
    }
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
};

TEST_F(NullDevice, StartsWithTheOriginalDefaults) {
    DWORD v = 0;
    struct Case {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } cases[] = {{D3DRS_ZENABLE, D3DZB_TRUE},       {D3DRS_CULLMODE, D3DCULL_CCW}, {D3DRS_LIGHTING, TRUE},
                 {D3DRS_SRCBLEND, D3DBLEND_ONE},    {D3DRS_DESTBLEND, D3DBLEND_ZERO}, {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
                 {D3DRS_ALPHABLENDENABLE, FALSE},   {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1}};
    // Each failure message names the numeric render state, so a wrong default can be traced to its
    // case.
    for (auto& c : cases) {
        device->GetRenderState(c.state, &v);
        EXPECT_EQ(v, c.value) << "state " << c.state;
    }
    // Stage 0 starts at modulate while stage 1 starts disabled, and a stage's coordinate index
    // starts at its own number, 2 for stage 2.
    device->GetTextureStageState(0, D3DTSS_COLOROP, &v);
    EXPECT_EQ(v, (DWORD)D3DTOP_MODULATE);
    device->GetTextureStageState(1, D3DTSS_COLOROP, &v);
    EXPECT_EQ(v, (DWORD)D3DTOP_DISABLE);
    device->GetTextureStageState(2, D3DTSS_TEXCOORDINDEX, &v);
    EXPECT_EQ(v, 2u);
    D3DVIEWPORT9 vp;
    // No SetViewport call has been made, so the viewport is expected to match the back buffer from
    // SetUp.
    device->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 320u);
    EXPECT_EQ(vp.Height, 200u);
}

TEST_F(NullDevice, ResetNeedsDefaultPoolResourcesGoneAndRestoresDefaults) {
    IDirect3DVertexBuffer9* vb = nullptr;
    // A default-pool buffer must be released before Reset can succeed, while the managed buffer
    // below may stay alive across a Reset.
    ASSERT_EQ(device->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0x42, D3DPOOL_DEFAULT, &vb, nullptr), D3D_OK);
    IDirect3DVertexBuffer9* managed = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(64, 0, 0x42, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    D3DPRESENT_PARAMETERS pp = device->PresentParameters();
    // Reset is refused while vb, which lives in the default pool, still exists.
    EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL);
    vb->Release();
    // Once vb is gone, Reset succeeds although the managed buffer remains, and it puts lighting
    // back to its default of TRUE despite the FALSE set above.
    EXPECT_EQ(device->Reset(&pp), D3D_OK);
    DWORD v = 0;
    device->GetRenderState(D3DRS_LIGHTING, &v);
    EXPECT_EQ(v, (DWORD)TRUE);
    managed->Release();
}

TEST_F(NullDevice, SimulatedLossGoesLostThenNotResetThenUsable) {
    // The simulated level drives TestCooperativeLevel, Present and Reset alike: while it is lost
    // all three report D3DERR_DEVICELOST.
    device->SimulateCooperativeLevel(D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    D3DPRESENT_PARAMETERS pp = device->PresentParameters();
    EXPECT_EQ(device->Reset(&pp), D3DERR_DEVICELOST);
    device->SimulateCooperativeLevel(D3DERR_DEVICENOTRESET);
    // With the level at not-reset, Reset returns whatever SimulateResetResult chose: E_FAIL first,
    // then D3D_OK, after which the device reports itself usable again.
    device->SimulateResetResult(E_FAIL);
    EXPECT_EQ(device->Reset(&pp), E_FAIL);
    device->SimulateResetResult(D3D_OK);
    EXPECT_EQ(device->Reset(&pp), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
}

TEST_F(NullDevice, DrawsAreCheckedAgainstTheBuffers) {
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    // 48 bytes at a 16-byte stride hold 3 vertices, and the index buffer holds 6 16-bit indices in
    // 12 bytes.
    ASSERT_EQ(device->CreateVertexBuffer(3 * 16, 0, 0x42, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
    void* p = nullptr;
    // Lock checks the offset plus the size against the 48-byte buffer.
    EXPECT_EQ(vb->Lock(0, 100, &p, 0), D3DERR_INVALIDCALL);  // past the end
    // A size of 0 locks the whole buffer, which is why all six indices can be written through p.
    ASSERT_EQ(ib->Lock(0, 0, &p, 0), D3D_OK);
    uint16_t* idx = static_cast<uint16_t*>(p);
    idx[0] = 0, idx[1] = 1, idx[2] = 2, idx[3] = 0, idx[4] = 2, idx[5] = 7;
    ib->Unlock();
    device->SetFVF(0x42);
    device->SetStreamSource(0, vb, 0, 16);
    device->SetIndices(ib);
    // Triangle 0 needs vertices 0 to 2, which fit, but starting at vertex 1 needs vertex 3, one
    // past the end.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 1, 1), D3DERR_INVALIDCALL);
    // The arguments are base vertex 0, minimum index 0, 3 vertices, the start index and 1
    // triangle, so starting at index 0 reads indices 0, 1 and 2.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3D_OK);
    // the second triangle names vertex 7 of a 3-vertex buffer
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 3, 1), D3DERR_INVALIDCALL);
    // Three triangles need 9 indices, but the buffer holds only 6.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 3), D3DERR_INVALIDCALL);
    // a released buffer unbinds itself
    vb->Release();
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    ib->Release();
}

TEST_F(NullDevice, VertexDeclarationsStandForTheirVertexFormat) {
    using E = D3DVERTEXELEMENT9;
    // The position takes bytes 0 to 11, so a normal at offset 12 follows it with no gap.
    const E position{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0};
    const E normal{0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0};
    const E end = D3DDECL_END();
    // Each case lists its elements, ending with D3DDECL_END, together with the vertex format the
    // device should report once the declaration is set.
    struct Case {
        const char* name;
        std::vector<E> elements;
        DWORD fvf;  // 0: refused
    } cases[] = {
        {"position and normal", {position, normal, end}, 0x12},
        {"colour and two texture pairs",
         {position, normal, {0, 24, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
          {0, 28, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
          {0, 36, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1}, end},
         0x252},
        {"transformed position", {{0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITIONT, 0}, end}, 0x4},
        {"normal first", {{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0}, end}, 0},
        {"gap before the normal",
         {position, {0, 16, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0}, end}, 0},
        {"second stream", {position, {1, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0}, end},
         0},
        {"no position", {end}, 0},
    };
    // A refused case must leave the output pointer null. An accepted case is set on the device,
    // its reported format is compared, and the declaration is then replaced by SetFVF.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IDirect3DVertexDeclaration9* declaration = nullptr;
        if (c.fvf == 0) {
            EXPECT_EQ(device->CreateVertexDeclaration(c.elements.data(), &declaration), D3DERR_INVALIDCALL);
            EXPECT_EQ(declaration, nullptr);
            continue;
        }
        ASSERT_EQ(device->CreateVertexDeclaration(c.elements.data(), &declaration), D3D_OK);
        UINT count = 0;
        // A null element array asks only for the count, which includes the END element, so it
        // equals the vector's size.
        declaration->GetDeclaration(nullptr, &count);
        EXPECT_EQ(count, c.elements.size());
        ASSERT_EQ(device->SetVertexDeclaration(declaration), D3D_OK);
        declaration->Release();  // the device holds it while it is set
        DWORD fvf = 0;
        device->GetFVF(&fvf);
        EXPECT_EQ(fvf, c.fvf);
        IDirect3DVertexDeclaration9* set = nullptr;
        device->GetVertexDeclaration(&set);
        // GetVertexDeclaration hands out a reference of its own, released just below. The pointer
        // still matches because the set declaration stays alive.
        ASSERT_EQ(set, declaration);
        set->Release();
        // a vertex format replaces the declaration
        device->SetFVF(0x142);
        device->GetVertexDeclaration(&set);
        EXPECT_EQ(set, nullptr);
    }
    // A null declaration is refused outright.
    EXPECT_EQ(device->SetVertexDeclaration(nullptr), D3DERR_INVALIDCALL);
}

TEST_F(NullDevice, AdapterReportsModesFormatsAndCaps) {
    // The adapter lists 5 modes in this format, and mode index 2 is expected to be 800 wide.
    EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 5u);
    D3DDISPLAYMODE mode;
    ASSERT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 2, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 800u);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, FALSE), D3D_OK);
    // Only the display format differs between the two calls: X8R8G8B8 is accepted and A8R8G8B8 is
    // refused.
    EXPECT_NE(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, FALSE), D3D_OK);
    D3DCAPS9 caps;
    device->GetDeviceCaps(&caps);
    EXPECT_EQ(caps.MaxActiveLights, 8u);
    EXPECT_EQ(caps.MaxSimultaneousTextures, 4u);
    // The caps leave out D3DPMISCCAPS_TSSARGTEMP, so the temporary texture-stage argument is not
    // offered.
    EXPECT_EQ(caps.PrimitiveMiscCaps & D3DPMISCCAPS_TSSARGTEMP, 0u);
    // The flag makes the next Direct3DCreate9 return null. The fixture's d3d and device were
    // created earlier, and TearDown's ResetConfig clears the flag.
    d3d9::Config().createInterfaceFails = true;
    EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION), nullptr);
}

}  // namespace
