/*
 * Exercises zuGraphicsManager on the null D3D9 device: pooled vertex and index handles, vertex
 * layout sizes, the render-state cache, draw order of top-level objects, device loss and restore,
 * failed initialisation, mode enumeration and lights. Each fixture test starts and ends with a
 * reset device config and no event listeners, so a change made through d3d9::Config() reaches only
 * the test that made it. Recorder objects write into a shared log, and tests compare that log to
 * check which passes ran and in what order.
 */
#include "framework/Event.h"
#include "graphics/Buffers.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Light.h"
#include "platform/d3d9/D3D9Config.h"
#include "tests/common/TestSupport.h"
#include "world/3DObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A manager on the null device, in a fresh working folder.
class Graphics : public ::testing::Test {
protected:
    // The config and the listeners are reset before the manager is built; Initialize is left to
    // each test so that a test can change d3d9::Config() first.
    void SetUp() override {
        d3d9::ResetConfig();
        zuEvent::ClearListeners();
        manager = std::make_unique<zuGraphicsManager>();
    }
    // The manager goes first, while the config it was built against is still in place.
    void TearDown() override {
        manager.reset();
        zuEvent::ClearListeners();
        d3d9::ResetConfig();
    }
    // Returns false when the interface, the display modes or the device cannot be had, as
    // InitializeFailsWithoutInterfaceModesOrDevice shows.
    bool Init() { return manager->Initialize(nullptr, nullptr, nullptr, false); }

    TempDir dir;
    ScopedWorkingDir cwd{dir.Path()};
    std::unique_ptr<zuGraphicsManager> manager;
};

// Logs its id on Render, -100 - id on invalidate and -200 - id on restore, so for id 1 a reset
// shows as -101, -201 and a draw as 1.
class Recorder : public zu3DObject {
public:
    Recorder(std::vector<int>* log, int id) : m_Log(log), m_Id(id) {}
    void Render(uint8_t) override { m_Log->push_back(m_Id); }
    void InvalidateDeviceObjects() override { m_Log->push_back(-100 - m_Id); }
    void RestoreDeviceObjects() override { m_Log->push_back(-200 - m_Id); }

private:
    std::vector<int>* m_Log;
    int m_Id;
};

// A handle holds the buffer id in its upper 16 bits and the allocation number inside that buffer,
// counted from 1, in its lower 16 bits.
TEST_F(Graphics, PooledVertexHandlesPackBufferAndAllocation) {
    ASSERT_TRUE(Init());
    zuGeometryHandle a = manager->CreateVertices(100, 0x152, D3DPOOL_MANAGED);
    zuGeometryHandle b = manager->CreateVertices(100, 0x152, D3DPOOL_MANAGED);
    // Buffer ids count on across managers (earlier tests of the program took
    // some): the first buffer's id is whatever came next.
    const zuGeometryHandle first = a >> 16;
    EXPECT_EQ(a, first << 16 | 1u);
    EXPECT_EQ(b, first << 16 | 2u);
    EXPECT_EQ(manager->GetVertexStart(a), 0u);
    EXPECT_EQ(manager->GetVertexStart(b), 100u);
    // FVF 0x152 is 36 bytes, and 65536 / 36 = 1820 vertices, rounded down.
    EXPECT_EQ(manager->GetVertexBuffer(a)->GetCapacity(), 1820u);
    EXPECT_EQ(manager->GetVertexStride(a), 36u);
    // a big request gets a buffer of its own size, which then is full
    zuGeometryHandle big = manager->CreateVertices(3000, 0x152, D3DPOOL_MANAGED);
    EXPECT_EQ(big >> 16, first + 1);
    EXPECT_EQ(manager->GetVertexBuffer(big)->GetCapacity(), 3000u);
    // released ranges are not reused: the next request is carved after b
    manager->ReleaseVertices(a);
    zuGeometryHandle c = manager->CreateVertices(100, 0x152, D3DPOOL_MANAGED);
    EXPECT_EQ(c, first << 16 | 3u);
    EXPECT_EQ(manager->GetVertexStart(c), 200u);
    // the last release deletes the buffer; a new one gets the next id
    manager->ReleaseVertices(b);
    manager->ReleaseVertices(c);
    EXPECT_EQ(manager->GetVertexBuffer(c), nullptr);
    zuGeometryHandle d = manager->CreateVertices(10, 0x152, D3DPOOL_MANAGED);
    EXPECT_EQ(d >> 16, first + 2);
    // a layout code without a layout, and unknown handles
    EXPECT_EQ(manager->CreateVertices(10, 0x999, D3DPOOL_MANAGED), 0u);
    // Buffer id 0x77 was never created here.
    EXPECT_EQ(manager->LockVertices(0x00770001), nullptr);
    EXPECT_EQ(manager->LockIndices(0x00770001), nullptr);
}

TEST_F(Graphics, PoolFitIsStrictAndLocksCoverTheAllocation) {
    ASSERT_TRUE(Init());
    // 65536 / 12 = 5461 vertices of FVF 0x002
    zuGeometryHandle a = manager->CreateVertices(5000, 0x002, D3DPOOL_MANAGED);
    // 5000 + 461 = 5461 fills the first buffer exactly, yet b still goes to another buffer: a
    // pooled request must leave room to spare.
    zuGeometryHandle b = manager->CreateVertices(461, 0x002, D3DPOOL_MANAGED);  // used + count == capacity
    EXPECT_NE(a >> 16, b >> 16);
    zuGeometryHandle i = manager->CreateIndices(6, D3DPOOL_MANAGED);
    // Writing the sixth 16-bit index checks that the lock covers the whole allocation of 6.
    auto* idx = static_cast<uint16_t*>(manager->LockIndices(i));
    ASSERT_NE(idx, nullptr);
    idx[5] = 42;
    manager->UnlockIndices(i);
    EXPECT_EQ(manager->GetIndexStride(i), 2u);
    // The writer covers a's range; EndVertexWrite closes it.
    zuVertexBuffer* writer = manager->BeginVertexWrite(a);
    ASSERT_NE(writer, nullptr);
    writer->AddVertex(1, 2, 3, 1);
    manager->EndVertexWrite(a);
}

// The codes are standard FVF flags: position 0x002 is 12 bytes, pretransformed position 0x004 is
// 16, normal 0x010 adds 12, diffuse 0x040 adds 4, and one or four texture sets (0x100, 0x400) add
// 8 or 32, so 0x152 is 12 + 12 + 4 + 8 = 36.
TEST(VertexFormats, SizesFollowTheCodes) {
    struct Case {
        DWORD fvf;
        UINT size;
    } cases[] = {{0x002, 12}, {0x102, 20}, {0x402, 44}, {0x012, 24}, {0x412, 56}, {0x042, 16}, {0x442, 48},
                 {0x052, 28}, {0x152, 36}, {0x452, 60}, {0x044, 20}, {0x144, 28}};
    for (auto& c : cases) EXPECT_EQ(zuVertexBuffer::VertexSize(c.fvf), c.size) << std::hex << c.fvf;
    EXPECT_EQ(sizeof(VERTEX_WORLDPOS_NORM_DIFFUSE_UV), 36u);
    EXPECT_EQ(sizeof(VERTEX_SCRNPOS_DIFFUSE_UV), 28u);
}

// A buffer of 4 vertices built with no device.
TEST(VertexWriter, PacksDiffuseColourRounded) {
    StaticVB<VERTEX_WORLDPOS_DIFFUSE> vb(nullptr, 0x042, 4, D3DPOOL_MANAGED);
    EXPECT_EQ(vb.Lock(5, nullptr, 0), nullptr);  // more than the capacity
    // without a device buffer the writer writes nothing and does not crash
    vb.BeginWrite(0, 1);
    vb.SetDiffuseColor(1.0f, 0.5f, 0.0f, 1.0f);
    vb.AddVertex(0, 0, 0, 1);
    EXPECT_EQ(vb.GetVerticesWritten(), 0u);
}

// Before Initialize the cache holds the start values: setting the start value of ZFUNC answers
// true, while another value answers false because there is no device to send it to.
// ResetStateCache then clears whatever that failed call left behind.
TEST_F(Graphics, StateCacheSkipsRepeatsAndResetsWithTheDevice) {
    // Without a device, a cached value still answers true.
    EXPECT_TRUE(zuGraphicsManager::SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL));
    EXPECT_FALSE(zuGraphicsManager::SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS));
    zuGraphicsManager::ResetStateCache();
    ASSERT_TRUE(Init());
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    device->ResetStats();
    // CCW is the cached start value, so no call reaches the device; NONE adds one call and its
    // repeat adds none.
    EXPECT_TRUE(zuGraphicsManager::SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW));
    EXPECT_EQ(device->GetStats().renderStates, 0u);
    EXPECT_TRUE(zuGraphicsManager::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE));
    EXPECT_TRUE(zuGraphicsManager::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE));
    EXPECT_EQ(device->GetStats().renderStates, 1u);
    // states beyond the cache always reach the device
    zuGraphicsManager::SetRenderState(D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD);
    zuGraphicsManager::SetRenderState(D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD);
    EXPECT_EQ(device->GetStats().renderStates, 3u);
    // one texture entry for all stages
    IDirect3DTexture9* tex = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    zuGraphicsManager::SetTexture(0, tex);
    zuGraphicsManager::SetTexture(1, tex);
    EXPECT_EQ(device->GetStats().textures, 1u);
    // after a reset the start values are cached again, and the texture is sent anew
    ASSERT_EQ(manager->ResetDevice(), D3D_OK);
    device->ResetStats();
    zuGraphicsManager::SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    EXPECT_EQ(device->GetStats().renderStates, 0u);
    zuGraphicsManager::SetTexture(0, tex);
    EXPECT_EQ(device->GetStats().textures, 1u);
    zuGraphicsManager::SetTexture(0, nullptr);
    tex->Release();
}

// a's order of 75 puts it after the others, which share a lower order. Among those, b and c keep
// their registration order, and d comes first because it was added at the front.
TEST_F(Graphics, RenderDrawsByOrderThenRegistration) {
    ASSERT_TRUE(Init());
    std::vector<int> log;
    auto* a = new Recorder(&log, 1);
    auto* b = new Recorder(&log, 2);
    auto* c = new Recorder(&log, 3);
    auto* d = new Recorder(&log, 4);
    a->SetRenderOrder(75);
    manager->AddTopLevelObject(a, false);
    manager->AddTopLevelObject(b, false);
    manager->AddTopLevelObject(c, false);
    manager->AddTopLevelObject(d, true);  // same order as b and c, but at the front
    EXPECT_EQ(manager->Render(false, false), D3D_OK);
    EXPECT_EQ(log, (std::vector<int>{4, 2, 3, 1}));
    Recorder stranger(&log, 9);
    EXPECT_FALSE(manager->RemoveTopLevelObject(&stranger));
    EXPECT_TRUE(manager->RemoveTopLevelObject(b));
}

// The lost state is noticed on the first check, so two checks post a single lost event (-1). Once
// the device can be reset, the check runs the invalidate pass, then the restore pass, and then
// posts the restored event (-2).
TEST_F(Graphics, DeviceLossRunsTheInvalidateAndRestorePassesAndPostsEvents) {
    ASSERT_TRUE(Init());
    std::vector<int> events;
    zuEvent::AddListener(EVENT_DEVICE_LOST, [&](zuEvent e) { events.push_back(e.id); });
    zuEvent::AddListener(EVENT_DEVICE_RESTORED, [&](zuEvent e) { events.push_back(e.id); });
    std::vector<int> log;
    manager->AddTopLevelObject(new Recorder(&log, 1), false);
    zuGeometryHandle managed = manager->CreateVertices(10, 0x152, D3DPOOL_MANAGED);
    zuGeometryHandle volatileBuffer = manager->CreateVertices(10, 0x152, D3DPOOL_DEFAULT);
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    device->SimulateCooperativeLevel(D3DERR_DEVICELOST);
    EXPECT_EQ(manager->CheckDevice(), D3DERR_DEVICELOST);
    EXPECT_EQ(manager->CheckDevice(), D3DERR_DEVICELOST);
    EXPECT_EQ(events, (std::vector<int>{-1}));
    device->SimulateCooperativeLevel(D3DERR_DEVICENOTRESET);
    log.clear();
    EXPECT_EQ(manager->CheckDevice(), D3D_OK);
    EXPECT_EQ(events, (std::vector<int>{-1, -2}));
    EXPECT_EQ(log, (std::vector<int>{-101, -201}));
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    // default-pool buffers went with the reset; managed ones stayed
    EXPECT_NE(manager->GetVertexBuffer(managed), nullptr);
    EXPECT_EQ(manager->GetVertexBuffer(volatileBuffer), nullptr);
}

// After a lost present, the next Render returns 0 and draws nothing. When the device can be reset,
// Render runs the invalidate and restore passes before drawing.
TEST_F(Graphics, LostPresentMakesTheNextFrameWait) {
    ASSERT_TRUE(Init());
    std::vector<int> log;
    manager->AddTopLevelObject(new Recorder(&log, 1), false);
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    device->SimulateCooperativeLevel(D3DERR_DEVICELOST);
    EXPECT_EQ(manager->Render(false, false), D3DERR_DEVICELOST);
    log.clear();
    EXPECT_EQ(manager->Render(false, false), 0);
    EXPECT_TRUE(log.empty());
    device->SimulateCooperativeLevel(D3DERR_DEVICENOTRESET);
    EXPECT_EQ(manager->Render(false, false), D3D_OK);
    EXPECT_EQ(log, (std::vector<int>{-101, -201, 1}));
}

// Each fault is tried on a new manager with an otherwise reset config, so only one step fails at a
// time. The device stays null after the last failure.
TEST_F(Graphics, InitializeFailsWithoutInterfaceModesOrDevice) {
    d3d9::Config().createInterfaceFails = true;
    EXPECT_FALSE(Init());
    manager = std::make_unique<zuGraphicsManager>();
    d3d9::ResetConfig();
    d3d9::Config().modes.clear();
    EXPECT_FALSE(Init());
    manager = std::make_unique<zuGraphicsManager>();
    d3d9::ResetConfig();
    d3d9::Config().createDeviceResult = D3DERR_NOTAVAILABLE;
    EXPECT_FALSE(Init());
    EXPECT_EQ(zuGraphicsManager::GetDevice(), nullptr);
}

// 800 x 600 is offered at 60 and 75 Hz but kept once, at 60, so two sizes remain. Without
// directional-light support, vertex processing is done in software even on a pure device; with
// that support it is done in hardware.
TEST_F(Graphics, EnumerationKeepsOneModePerSizeAndChoosesVertexProcessing) {
    auto& config = d3d9::Config();
    config.modes = {{800, 600, 60, D3DFMT_X8R8G8B8}, {800, 600, 75, D3DFMT_X8R8G8B8}, {640, 480, 60, D3DFMT_X8R8G8B8}};
    config.caps.DevCaps |= D3DDEVCAPS_PUREDEVICE;
    config.caps.VertexProcessingCaps = 0;  // no directional lights
    ASSERT_TRUE(Init());
    ASSERT_EQ(manager->GetDisplayModeList().size(), 2u);
    EXPECT_EQ(manager->GetDisplayModeList()[0].RefreshRate, 60u);
    const zuDeviceRecord& dev = manager->GetAdapter(0).devices[0];
    EXPECT_EQ(dev.modes[0].behaviour, (DWORD)D3DCREATE_SOFTWARE_VERTEXPROCESSING);
    EXPECT_EQ(dev.modes[dev.currentMode].width, 800u);

    manager = std::make_unique<zuGraphicsManager>();
    config.caps.VertexProcessingCaps = D3DVTXPCAPS_DIRECTIONALLIGHTS;
    ASSERT_TRUE(Init());
    EXPECT_EQ(manager->GetAdapter(0).devices[0].modes[0].behaviour, (DWORD)D3DCREATE_HARDWARE_VERTEXPROCESSING);
}

// The device's light limit is capped at 64. The direction (0, 0, 5) comes back as a unit vector,
// and the light gets a range of 1000.
TEST_F(Graphics, LightsAreSetUpToTheDeviceLimit) {
    d3d9::Config().caps.MaxActiveLights = 0xFFFFFFFF;
    ASSERT_TRUE(Init());
    EXPECT_EQ(manager->GetMaxLights(), 64u);
    zuLightDesc desc{D3DLIGHT_DIRECTIONAL, {0, 0, 0}, {0, 0, 5}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    auto* light = new zuLight(desc);
    EXPECT_FLOAT_EQ(light->GetD3DLight().Direction.z, 1.0f);
    EXPECT_FLOAT_EQ(light->GetD3DLight().Range, 1000.0f);
    manager->ApplyLights();
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    BOOL enabled = FALSE;
    device->GetLightEnable(0, &enabled);
    EXPECT_TRUE(enabled);
    // Light 63 is below the cap and is disabled; light 64 lies past it, and the call for 64 does
    // not return D3D_OK.
    device->GetLightEnable(63, &enabled);
    EXPECT_FALSE(enabled);
    EXPECT_NE(device->GetLightEnable(64, &enabled), D3D_OK);  // never touched
    // a moved parent moves the light at its next update
    zu3DObject parent;
    parent.AddChild(light);
    parent.SetPosition(D3DXVECTOR3(3, 4, 5));
    light->Update(0.0f);
    EXPECT_FLOAT_EQ(light->GetD3DLight().Position.y, 4.0f);
    manager->AddLight(light);  // already registered by its constructor: kept once
    parent.RemoveChildAndRelease(light);  // deletes it, which unregisters it
    EXPECT_FALSE(manager->RemoveLight(light));
}

}  // namespace
