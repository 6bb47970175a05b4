// The transparent queue: triangles of queued subsets re-assembled into
// batches of the dynamic index buffer, drawn in queue order.
#include "graphics/GraphicsManager.h"
#include "graphics/RenderState.h"
#include "graphics/Texture.h"
#include "platform/d3d9/D3D9Config.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class TransparentQueue : public ::testing::Test {
protected:
    void SetUp() override {
        d3d9::ResetConfig();
        manager = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(manager->Initialize(nullptr, nullptr, nullptr, false));
        device = zuGraphicsManager::GetDevice();
        vertices = manager->CreateVertices(64, 0x142, D3DPOOL_MANAGED);
        ASSERT_NE(vertices, 0u);
        device->RecordDraws(true);
    }
    void TearDown() override {
        manager.reset();
        d3d9::ResetConfig();
    }
    // Indices that go on counting (modulo 60) from one allocation to the next.
    zuGeometryHandle Indices(UINT count) {
        zuGeometryHandle h = manager->CreateIndices(count, D3DPOOL_MANAGED);
        auto* p = static_cast<uint16_t*>(manager->LockIndices(h));
        for (UINT i = 0; i < count; ++i) p[i] = static_cast<uint16_t>((next + i) % 60);
        next += count;
        manager->UnlockIndices(h);
        return h;
    }
    UINT next = 0;
    static std::vector<uint16_t> Expected(UINT firstIndex, UINT count) {
        std::vector<uint16_t> v;
        for (UINT i = 0; i < count; ++i) v.push_back(static_cast<uint16_t>((firstIndex + i) % 60));
        return v;
    }
    void Queue(zuGeometryHandle indices, UINT triangles, zuRenderState* block, bool strip = false, float x = 0) {
        D3DXMATRIX world;
        D3DXMatrixTranslation(&world, x, 0, 0);
        manager->QueueTransparentDraw(world, vertices, indices, triangles, 60, 0, block, strip);
    }

    TempDir dir;
    ScopedWorkingDir cwd{dir.Path()};
    std::unique_ptr<zuGraphicsManager> manager;
    IDirect3DDevice9* device = nullptr;
    zuGeometryHandle vertices = 0;
};

TEST_F(TransparentQueue, BigEntryIsSplitWhereTheIndexBufferIsFull) {
    // The counters are the program's; earlier tests may have left some.
    const int trianglesBefore = manager->GetTriangleCount();
    Queue(Indices(36000), 12000, nullptr);
    manager->FlushTransparentQueue();
    const auto& draws = device->RecordedDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].primitives, 10922u);  // 32766 indices: 32766 + 3 is not below 32768
    EXPECT_EQ(draws[1].primitives, 1078u);
    EXPECT_EQ(draws[0].indices, Expected(0, 32766));
    EXPECT_EQ(draws[1].indices, Expected(32766, 3234));
    EXPECT_EQ(manager->GetTriangleCount() - trianglesBefore, 12000);
    EXPECT_EQ(manager->GetTransparentQueueLength(), 0u);
}

TEST_F(TransparentQueue, EntriesDrawInQueueOrderWithTheirWorldMatrix) {
    zuGeometryHandle a = Indices(30), b = Indices(9);
    Queue(a, 10, nullptr, false, 1.0f);
    Queue(b, 3, nullptr, false, 2.0f);
    manager->FlushTransparentQueue();
    const auto& draws = device->RecordedDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].primitives, 10u);
    EXPECT_EQ(draws[0].world.m[3][0], 1.0f);
    EXPECT_EQ(draws[1].primitives, 3u);
    EXPECT_EQ(draws[1].world.m[3][0], 2.0f);
    // b's indices start at its own first index in the pooled buffer
    EXPECT_EQ(draws[1].indices, Expected(30, 9));
    // a second flush has nothing left to draw
    manager->FlushTransparentQueue();
    EXPECT_EQ(device->RecordedDraws().size(), 2u);
}

TEST_F(TransparentQueue, StripBecomesConsecutiveTriples) {
    Queue(Indices(6), 4, nullptr, true);
    manager->FlushTransparentQueue();
    const auto& draws = device->RecordedDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].type, D3DPT_TRIANGLELIST);
    EXPECT_EQ(draws[0].indices, (std::vector<uint16_t>{0, 1, 2, 1, 2, 3, 2, 3, 4, 3, 4, 5}));
}

TEST_F(TransparentQueue, EmptyFlushLeavesEverythingAlone) {
    const auto before = device->GetStats();
    manager->FlushTransparentQueue();
    EXPECT_EQ(device->GetStats().draws, before.draws);
    EXPECT_EQ(device->GetStats().renderStates, before.renderStates);
}

// A block whose one-shot animation has run off its end: Apply refuses.
struct EndedAnimation {
    zuRenderState block;
    zuTexture* texture = new zuTexture();
    EndedAnimation() {
        texture->AddRef();
        block.AddTexture(texture, 0, 0, 0, false, false);
        texture->Release();
        block.alphaBlend = true;
        block.animated = true;
        block.looping = 0;
        block.currentFrame = 1;
    }
};

TEST_F(TransparentQueue, RefusedBatchIsSkippedAndLaterTrianglesGetAFreshLock) {
    EndedAnimation ended;
    zuRenderState plain;
    // a refused batch closed during the walk, then a batch of another entry
    Queue(Indices(36000), 12000, &ended.block);
    zuGeometryHandle b = Indices(9);
    Queue(b, 3, &plain);
    manager->FlushTransparentQueue();
    const auto& draws = device->RecordedDraws();
    // 10922 refused; the rest of the big entry is refused as well, being
    // closed during the walk; the last batch draws whatever its block says
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].primitives, 3u);
    EXPECT_EQ(draws[0].indices, Expected(36000, 9));

    // The last batch of a flush is drawn even when its block refuses, with the
    // indices of its own triangles.
    device->RecordDraws(true);
    Queue(Indices(36000), 12000, &ended.block);
    manager->FlushTransparentQueue();
    ASSERT_EQ(device->RecordedDraws().size(), 1u);
    EXPECT_EQ(device->RecordedDraws()[0].primitives, 1078u);
    EXPECT_EQ(device->RecordedDraws()[0].indices, Expected(36009 + 32766, 3234));
}

}  // namespace
