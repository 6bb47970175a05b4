// Render-state blocks: pass tables, the states each pass sets, the state
// caches underneath, texture animation, and reading blocks from XML and init data.
#include "framework/InitMgr.h"
#include "framework/Timer.h"
#include "graphics/GraphicsManager.h"
#include "graphics/RenderState.h"
#include "graphics/Texture.h"
#include "platform/d3d9/D3D9Config.h"
#include "platform/win32/Win32.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

// A manager on the null device whose texture-stage count and temporary
// register the test chooses.
class RenderStates : public ::testing::Test {
protected:
    // Tests zuRenderState on a graphics manager over the null D3D9 device. Each test first calls
    // Start to pick the texture-stage count and the D3DPMISCCAPS_TSSARGTEMP cap, because the
    // device, and so MakeTexture, exist only after it. Tests fill blocks with texture layers whose
    // kind sets their role, Apply a pass, and read the result back from the device's render, stage
    // and sampler states, bound textures and call counters. Further fixtures run animation on a
    // fake clock and read blocks from XML and from init-data files in a temp folder. TearDown
    // drops the fixture's texture references before the manager goes.
    void TearDown() override {
        for (zuTexture* t : textures) t->Release();
        textures.clear();
        // The texture cache is cleared while a manager still exists, so the next test does not
        // begin with this test's texture in it.
        if (manager) zuGraphicsManager::SetTexture(0, nullptr);
        manager.reset();
        d3d9::ResetConfig();
    }
    // The config is reset and edited before the manager is made, so Initialize sees the chosen
    // caps; the pass tables below differ only by them.
    void Start(UINT stages, bool tempArgument) {
        d3d9::ResetConfig();
        d3d9::Config().caps.MaxSimultaneousTextures = stages;
        if (tempArgument) d3d9::Config().caps.PrimitiveMiscCaps |= D3DPMISCCAPS_TSSARGTEMP;
        manager = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(manager->Initialize(nullptr, nullptr, nullptr, false));
        device = zuGraphicsManager::GetDevice();
        // The texture cache entry outlives managers; start from a known one.
        zuGraphicsManager::SetTexture(0, nullptr);
    }
    // A texture the fixture keeps one reference to.
    zuTexture* MakeTexture(UINT levels = 1) {
        // A 4 x 4 A8R8G8B8 managed texture. Its index in textures is its creation order, which
        // tests use to tell which texture is bound.
        IDirect3DTexture9* d3d = nullptr;
        EXPECT_EQ(device->CreateTexture(4, 4, levels, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &d3d, nullptr), D3D_OK);
        auto* texture = new zuTexture(d3d, "t" + std::to_string(textures.size()));
        // The fixture's one reference, released in TearDown; a block that takes the texture adds
        // its own.
        texture->AddRef();
        textures.push_back(texture);
        return texture;
    }
    void AddLayers(zuRenderState& block, const std::vector<int>& kinds) {
        // Each kind gets its own new texture, with the other arguments at zero or false.
        for (int kind : kinds) block.AddTexture(MakeTexture(), 0, kind, 0, false, false);
    }
    DWORD Stage(DWORD stage, D3DTEXTURESTAGESTATETYPE type) {
        DWORD value = 0;
        device->GetTextureStageState(stage, type, &value);
        return value;
    }
    DWORD State(D3DRENDERSTATETYPE type) {
        DWORD value = 0;
        device->GetRenderState(type, &value);
        return value;
    }
    // GetTexture adds a COM reference, which is dropped at once; the pointer is only compared.
    IDirect3DBaseTexture9* Bound(DWORD stage) {
        IDirect3DBaseTexture9* texture = nullptr;
        device->GetTexture(stage, &texture);
        if (texture) texture->Release();
        return texture;
    }

    TempDir dir;
    // File loads in these tests use relative names, which resolve in the temp folder.
    ScopedWorkingDir cwd{dir.Path()};
    std::unique_ptr<zuGraphicsManager> manager;
    IDirect3DDevice9* device = nullptr;
    std::vector<zuTexture*> textures;
};

TEST_F(RenderStates, PassTablesSplitLayersByStagesAndTemporaryRegister) {
    // first and counts are compared with passFirstLayer and passLayerCount. A case can list more
    // first layers than counts, or no counts at all for a pass, and the three kind-0 layers with a
    // kind 7 between them make one pass of two.
    struct Case {
        UINT stages;
        bool temp;
        std::vector<int> kinds;
        int passes;
        std::vector<int> first, counts;
    } cases[] = {
        {4, false, {0}, 1, {0}, {1}},
        {2, false, {0, 0, 0}, 2, {0, 2}, {2, 1}},
        {2, false, {0, 0}, 1, {0}, {2}},
        // a mixed triple without the register: [0, 4] then [5, 6]
        {4, false, {0, 4, 5, 6}, 2, {0, 2}, {2, 2}},
        // with it: one pass of four stages (the empty pass after it dropped)
        {4, true, {0, 4, 5, 6}, 1, {0, 4}, {4}},
        {4, true, {4, 5, 6}, 1, {0}, {3}},
        // the register, but too few free stages for the triple
        {2, true, {4, 5, 6}, 2, {0, 1}, {1, 2}},
        // a first texture without its mask is no triple and takes no stage
        {4, false, {4, 5}, 1, {0}, {}},
        {4, false, {0, 7, 0}, 1, {0}, {2}},
    };
    for (const Case& c : cases) {
        Start(c.stages, c.temp);
        zuRenderState block;
        // Null textures are enough, since the pass split depends only on the layer kinds and the
        // caps.
        for (int kind : c.kinds) block.AddTexture(nullptr, 0, kind, 0, false, false);
        SCOPED_TRACE(::testing::Message() << c.stages << " stages, temp " << c.temp << ", " << c.kinds.size()
                                          << " layers");
        EXPECT_EQ(block.GetPassCount(), c.passes);
        EXPECT_EQ(block.passFirstLayer, c.first);
        EXPECT_EQ(block.passLayerCount, c.counts);
        // Each case needs a new manager so that the next Start's caps take effect.
        manager.reset();
    }
}

TEST_F(RenderStates, MixedTripleInOnePassWithTheTemporaryRegister) {
    Start(4, true);
    zuRenderState block;
    AddLayers(block, {0, 4, 5, 6});
    ASSERT_TRUE(block.Apply(device, 0));
    // Layers of kind 0, 4, 5 and 6 land on stages 0 to 3 in order.
    for (DWORD s = 0; s < 4; ++s) EXPECT_EQ(Bound(s), textures[s]->GetD3DTexture()) << s;
    EXPECT_EQ(Stage(0, D3DTSS_COLOROP), (DWORD)D3DTOP_MODULATE);
    EXPECT_EQ(Stage(1, D3DTSS_COLORARG1), (DWORD)D3DTA_DIFFUSE);
    // The first layer of the triple is lit by the diffuse colour and parked in the temporary
    // register; the second goes to the current result.
    EXPECT_EQ(Stage(1, D3DTSS_RESULTARG), (DWORD)D3DTA_TEMP);
    EXPECT_EQ(Stage(2, D3DTSS_RESULTARG), (DWORD)D3DTA_CURRENT);
    // LERP computes arg0 × arg1 + (1 − arg0) × arg2, so the mask texture chooses between the
    // second layer's result in CURRENT and the first's in TEMP.
    EXPECT_EQ(Stage(3, D3DTSS_COLOROP), (DWORD)D3DTOP_LERP);
    EXPECT_EQ(Stage(3, D3DTSS_COLORARG0), (DWORD)D3DTA_TEXTURE);
    EXPECT_EQ(Stage(3, D3DTSS_COLORARG1), (DWORD)D3DTA_CURRENT);
    EXPECT_EQ(Stage(3, D3DTSS_COLORARG2), (DWORD)D3DTA_TEMP);
    EXPECT_EQ(State(D3DRS_ZFUNC), (DWORD)D3DCMP_LESSEQUAL);
    EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), (DWORD)FALSE);
}

TEST_F(RenderStates, MixedTripleInTwoPassesWithoutTheTemporaryRegister) {
    Start(4, false);
    zuRenderState block;
    AddLayers(block, {0, 4, 5, 6});
    // Without the temporary register the triple splits: pass 0 draws layers 0 and 4, and pass 1
    // draws layers 5 and 6.
    ASSERT_EQ(block.GetPassCount(), 2);

    ASSERT_TRUE(block.Apply(device, 0));
    EXPECT_EQ(Bound(0), textures[0]->GetD3DTexture());
    EXPECT_EQ(Bound(1), textures[1]->GetD3DTexture());
    // The kind-4 layer is still lit by the diffuse colour, but now writes to CURRENT.
    EXPECT_EQ(Stage(1, D3DTSS_COLORARG1), (DWORD)D3DTA_DIFFUSE);
    EXPECT_EQ(Stage(1, D3DTSS_RESULTARG), (DWORD)D3DTA_CURRENT);
    EXPECT_EQ(Stage(2, D3DTSS_COLOROP), (DWORD)D3DTOP_DISABLE);
    EXPECT_EQ(Stage(3, D3DTSS_ALPHAOP), (DWORD)D3DTOP_DISABLE);
    EXPECT_EQ(Stage(3, D3DTSS_TEXCOORDINDEX), 3u);
    EXPECT_EQ(State(D3DRS_ZWRITEENABLE), (DWORD)TRUE);
    EXPECT_EQ(State(D3DRS_LIGHTING), (DWORD)TRUE);

    // The second pass draws the second texture, blended over by the mask.
    ASSERT_TRUE(block.Apply(device, 1));
    EXPECT_EQ(Bound(0), textures[2]->GetD3DTexture());
    EXPECT_EQ(Bound(1), textures[3]->GetD3DTexture());
    EXPECT_EQ(State(D3DRS_ZWRITEENABLE), (DWORD)FALSE);
    // Pass 1 only redraws pixels at the depth pass 0 left, and writes no depth itself.
    EXPECT_EQ(State(D3DRS_ZFUNC), (DWORD)D3DCMP_EQUAL);
    EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), (DWORD)TRUE);
    EXPECT_EQ(State(D3DRS_SRCBLEND), (DWORD)D3DBLEND_SRCALPHA);
    EXPECT_EQ(State(D3DRS_DESTBLEND), (DWORD)D3DBLEND_INVSRCALPHA);
    EXPECT_EQ(State(D3DRS_LIGHTING), (DWORD)TRUE);  // the second texture is lit again
    EXPECT_EQ(Stage(0, D3DTSS_COLORARG1), (DWORD)D3DTA_DIFFUSE);
    EXPECT_EQ(Stage(0, D3DTSS_COLOROP), (DWORD)D3DTOP_MODULATE);
    EXPECT_EQ(Stage(1, D3DTSS_COLOROP), (DWORD)D3DTOP_SELECTARG2);
    // Stage 1 passes stage 0's colour through and takes its alpha from the mask, which SRCALPHA
    // and INVSRCALPHA then use to blend over pass 0.
    EXPECT_EQ(Stage(1, D3DTSS_COLORARG2), (DWORD)D3DTA_CURRENT);
    EXPECT_EQ(Stage(1, D3DTSS_ALPHAOP), (DWORD)D3DTOP_SELECTARG1);
    EXPECT_EQ(Stage(1, D3DTSS_ALPHAARG1), (DWORD)D3DTA_TEXTURE);
    EXPECT_EQ(Stage(2, D3DTSS_COLOROP), (DWORD)D3DTOP_DISABLE);

    // Plain layers in a later pass multiply what the first pass left.
    zuRenderState plain;
    // Five layers on four stages: pass 1 holds only the fifth, of kind 3.
    AddLayers(plain, {0, 0, 0, 0, 3});
    ASSERT_EQ(plain.GetPassCount(), 2);
    ASSERT_TRUE(plain.Apply(device, 1));
    // DESTCOLOR and ZERO leave source × destination in the frame buffer.
    EXPECT_EQ(State(D3DRS_SRCBLEND), (DWORD)D3DBLEND_DESTCOLOR);
    EXPECT_EQ(State(D3DRS_DESTBLEND), (DWORD)D3DBLEND_ZERO);
    EXPECT_EQ(State(D3DRS_LIGHTING), (DWORD)FALSE);
    // Stage 0 modulates with a doubling, and no further stage runs.
    EXPECT_EQ(Stage(0, D3DTSS_COLOROP), (DWORD)D3DTOP_MODULATE2X);
    EXPECT_EQ(Stage(1, D3DTSS_COLOROP), (DWORD)D3DTOP_DISABLE);
}

TEST_F(RenderStates, FirstPassSettingsMaterialAndSamplers) {
    Start(4, false);
    zuRenderState bare;
    bare.alphaBlend = true;
    // blendMode 1 is the mode that XML names Add, and it gives the ONE/ONE blending checked below.
    bare.blendMode = 1;
    // An alphaRef of 20 turns on an alpha test of GREATEREQUAL 20.
    bare.alphaRef = 20;
    bare.ZTest = false;
    bare.backFaceCull = false;
    // fillMode 1 gives wireframe.
    bare.fillMode = 1;
    bare.SetDiffuse(D3DXCOLOR(1, 0, 0, 0.999f));
    bare.SetSpecularPower(8.0f);
    ASSERT_TRUE(bare.Apply(device, 0));
    // no layers: untextured diffuse on stage 0, every further stage off
    EXPECT_EQ(Bound(0), nullptr);
    EXPECT_EQ(Stage(0, D3DTSS_COLORARG1), (DWORD)D3DTA_DIFFUSE);
    for (DWORD s = 1; s < 4; ++s) EXPECT_EQ(Stage(s, D3DTSS_COLOROP), (DWORD)D3DTOP_DISABLE) << s;
    EXPECT_EQ(State(D3DRS_SRCBLEND), (DWORD)D3DBLEND_ONE);
    EXPECT_EQ(State(D3DRS_DESTBLEND), (DWORD)D3DBLEND_ONE);
    EXPECT_EQ(Stage(0, D3DTSS_ALPHAOP), (DWORD)D3DTOP_MODULATE);
    EXPECT_EQ(State(D3DRS_ALPHATESTENABLE), (DWORD)TRUE);
    EXPECT_EQ(State(D3DRS_ALPHAFUNC), (DWORD)D3DCMP_GREATEREQUAL);
    EXPECT_EQ(State(D3DRS_ALPHAREF), 20u);
    EXPECT_EQ(State(D3DRS_ZENABLE), (DWORD)D3DZB_FALSE);
    EXPECT_EQ(State(D3DRS_CULLMODE), (DWORD)D3DCULL_NONE);
    EXPECT_EQ(State(D3DRS_FILLMODE), (DWORD)D3DFILL_WIREFRAME);
    // a diffuse alpha short of 1 makes the material the diffuse source
    EXPECT_EQ(State(D3DRS_DIFFUSEMATERIALSOURCE), (DWORD)D3DMCS_MATERIAL);
    EXPECT_EQ(State(D3DRS_SPECULARENABLE), (DWORD)TRUE);
    D3DMATERIAL9 material{};
    device->GetMaterial(&material);
    EXPECT_FLOAT_EQ(material.Diffuse.a, 0.999f);
    EXPECT_FLOAT_EQ(material.Power, 8.0f);

    // The flag is static and would carry into later tests, so it is cleared again at once.
    zuRenderState::SetLowVisualEffects(true);
    bare.Apply(device, 0);
    EXPECT_EQ(State(D3DRS_SPECULARENABLE), (DWORD)FALSE);
    zuRenderState::SetLowVisualEffects(false);

    zuRenderState layered;
    layered.vertexColorAmbient = true;
    // Three mip levels give a linear mip filter; the fourth argument, 1, becomes stage 0's
    // coordinate index, and the first true flag clamps U.
    layered.AddTexture(MakeTexture(3), 0, 0, 1, true, false);
    // A kind-2 layer with the last flag true clamps V on sampler 1.
    layered.AddTexture(MakeTexture(1), 1, 2, 0, false, true);
    ASSERT_TRUE(layered.Apply(device, 0));
    // vertexColorAmbient makes the first vertex colour the source of both diffuse and ambient.
    EXPECT_EQ(State(D3DRS_DIFFUSEMATERIALSOURCE), (DWORD)D3DMCS_COLOR1);
    EXPECT_EQ(State(D3DRS_AMBIENTMATERIALSOURCE), (DWORD)D3DMCS_COLOR1);
    EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), (DWORD)FALSE);
    EXPECT_EQ(Stage(0, D3DTSS_ALPHAOP), (DWORD)D3DTOP_SELECTARG1);
    EXPECT_EQ(State(D3DRS_ZENABLE), (DWORD)D3DZB_TRUE);
    EXPECT_EQ(State(D3DRS_CULLMODE), (DWORD)D3DCULL_CCW);
    DWORD value = 0;
    device->GetSamplerState(0, D3DSAMP_ADDRESSU, &value);
    EXPECT_EQ(value, (DWORD)D3DTADDRESS_CLAMP);
    device->GetSamplerState(0, D3DSAMP_MIPFILTER, &value);
    EXPECT_EQ(value, (DWORD)D3DTEXF_LINEAR);  // the texture has mip levels
    EXPECT_EQ(Stage(0, D3DTSS_TEXCOORDINDEX), 1u);
    // the reflection layer keeps its filters and samples a sphere map
    device->GetSamplerState(1, D3DSAMP_ADDRESSV, &value);
    EXPECT_EQ(value, (DWORD)D3DTADDRESS_CLAMP);
    device->GetSamplerState(1, D3DSAMP_MINFILTER, &value);
    EXPECT_EQ(value, (DWORD)D3DTEXF_POINT);
    EXPECT_EQ(Stage(1, D3DTSS_COLOROP), (DWORD)D3DTOP_BLENDTEXTUREALPHA);
    EXPECT_EQ(Stage(1, D3DTSS_TEXCOORDINDEX), (DWORD)D3DTSS_TCI_SPHEREMAP);
}

TEST_F(RenderStates, StateCacheSendsOnlyChangesAndStartsAfreshAfterReset) {
    Start(4, false);
    zuRenderState block;
    AddLayers(block, {0});
    ASSERT_TRUE(block.Apply(device, 0));
    // Copied by value, because the later reference tracks the live counters. They are not reset
    // before the second Apply, so equal totals mean nothing was sent.
    const IDirect3DDevice9::Stats first = device->GetStats();
    // The same block again sends no state and no texture.
    ASSERT_TRUE(block.Apply(device, 0));
    const IDirect3DDevice9::Stats& again = device->GetStats();
    EXPECT_EQ(again.renderStates, first.renderStates);
    EXPECT_EQ(again.stageStates, first.stageStates);
    EXPECT_EQ(again.samplerStates, first.samplerStates);
    EXPECT_EQ(again.textures, first.textures);
    // A block that differs in one setting sends that one.
    zuRenderState other(block);
    other.ZWrite = false;
    device->ResetStats();
    ASSERT_TRUE(other.Apply(device, 0));
    EXPECT_EQ(device->GetStats().renderStates, 1u);
    EXPECT_EQ(device->GetStats().textures, 0u);
    EXPECT_EQ(State(D3DRS_ZWRITEENABLE), (DWORD)FALSE);
    // The texture cache has one entry for all stages: a block of two
    // textures sends both every time.
    zuRenderState two;
    AddLayers(two, {0, 0});
    two.Apply(device, 0);
    device->ResetStats();
    two.Apply(device, 0);
    EXPECT_EQ(device->GetStats().textures, 2u);
    // Stage states are held per stage, so the repeat sends none of them.
    EXPECT_EQ(device->GetStats().stageStates, 0u);
    // After a reset the device is back at its defaults and so are the
    // caches: the block's states and textures are all sent again.
    ASSERT_EQ(manager->ResetDevice(), D3D_OK);
    device->ResetStats();
    ASSERT_TRUE(two.Apply(device, 0));
    // textures[0] belongs to the first block, so the two-layer block's textures are 1 and 2.
    EXPECT_EQ(Bound(0), textures[1]->GetD3DTexture());
    EXPECT_EQ(Bound(1), textures[2]->GetD3DTexture());
    EXPECT_EQ(State(D3DRS_LIGHTING), (DWORD)TRUE);
    EXPECT_EQ(Stage(0, D3DTSS_COLORARG1), (DWORD)D3DTA_CURRENT);
    EXPECT_EQ(Stage(1, D3DTSS_COLOROP), (DWORD)D3DTOP_MODULATE);
}

TEST_F(RenderStates, CopiesAndClearingKeepTextureReferences) {
    Start(4, false);
    zuTexture* texture = MakeTexture();
    {
        zuRenderState block;
        block.AddTexture(texture, 0, 3, 1, true, true);
        block.alphaBlend = true;
        // One reference from the fixture and one from the block's layer.
        EXPECT_EQ(texture->GetRefCount(), 2);
        {
            zuRenderState copy(block);
            EXPECT_EQ(texture->GetRefCount(), 3);
            EXPECT_TRUE(copy.alphaBlend);
            ASSERT_EQ(copy.GetTextureCount(), 1);
            EXPECT_EQ(copy.GetLayer(0)->kind, 3);
            EXPECT_TRUE(copy.GetLayer(0)->clampV);
            zuRenderState assigned;
            assigned.AddTexture(texture, 0, 0, 0, false, false);
            // Assignment drops assigned's own layer (4 down to 3) and takes copy's (back to 4).
            assigned = copy;
            EXPECT_EQ(texture->GetRefCount(), 4);
            EXPECT_EQ(assigned.GetTextureCount(), 1);
        }
        // copy and assigned are gone, and their two references with them.
        EXPECT_EQ(texture->GetRefCount(), 2);
        EXPECT_EQ(block.GetLayerTexture(0), texture);
        EXPECT_EQ(block.GetLayerTexture(1), nullptr);
        // The out-of-range indices 1 and -1 give null rather than a layer.
        EXPECT_EQ(block.GetLayerTexture(-1), nullptr);
        block.ClearTextures();
        EXPECT_EQ(block.GetTextureCount(), 0);
        EXPECT_EQ(texture->GetRefCount(), 1);
    }
    // Textures come from the cache; a name that does not load adds nothing.
    zuRenderState block;
    EXPECT_EQ(block.AddTextureFromFile("", true, 0, 0, 0, false, false, 1), nullptr);
    EXPECT_EQ(block.AddTextureFromFile("missing.dds", true, 0, 0, 0, false, false, 1), nullptr);
    EXPECT_EQ(block.GetTextureCount(), 0);
    block.AddTexture(texture, 0, 0, 0, false, false);
    // A replacement that does not load keeps the existing layer texture.
    EXPECT_FALSE(block.ReplaceTexture("missing.dds"));
    EXPECT_FALSE(block.SetTextureFromFile("missing.dds"));
    EXPECT_EQ(block.GetLayerTexture(0), texture);
}

// Animation runs on a fake clock of 1000 ticks a second.
class Animation : public RenderStates {
protected:
    // The block's three frames are textures 0 to 2, in creation order.
    void SetUp() override {
        win32::SetClockOverride([this] { return ticks; }, 1000);
        zuTimerForget();
        Start(4, false);
        block = std::make_unique<zuRenderState>();
        AddLayers(*block, {0, 0, 0});
        block->SetAnimated(true);
        block->SetAnimationRate(4.0f);  // a frame every 0.25 s
    }
    void TearDown() override {
        // The block holds texture references, so it goes before the base TearDown releases the
        // fixture's references and destroys the manager.
        block.reset();
        win32::ClearClockOverride();
        zuTimerForget();
        RenderStates::TearDown();
    }
    // Moves the clock on and applies pass 0; returns the frame shown or -1.
    int After(int64_t milliseconds) {
        ticks += milliseconds;
        if (!block->Apply(device, 0)) return -1;
        IDirect3DBaseTexture9* shown = Bound(0);
        for (size_t i = 0; i < textures.size(); ++i)
            if (textures[i]->GetD3DTexture() == shown) return static_cast<int>(i);
        // -2 means stage 0 holds none of the fixture's textures.
        return -2;
    }

    // 5000 s at 1000 ticks a second.
    int64_t ticks = 5000000;
    std::unique_ptr<zuRenderState> block;
};

TEST_F(Animation, LoopingStepsWrapAndRunBackwards) {
    EXPECT_EQ(After(0), 0);
    EXPECT_EQ(After(250), 0);  // exactly one frame time is not yet a step
    // 0.25 + 0.125 = 0.375 s passes the 0.25 s step once, leaving 0.125.
    EXPECT_EQ(After(125), 1);
    // 0.125 + 0.5 = 0.625 s gives two steps, to frame 2 and then 3, leaving the 0.125 checked
    // next.
    EXPECT_EQ(After(500), 0);  // 3 wraps to 0
    EXPECT_EQ(block->frameTimeAccumulator, 0.125f);
    block->SetAnimationDirection(1);
    // 0.125 + 0.25 = 0.375 s gives one step backwards.
    EXPECT_EQ(After(250), 2);  // back from 0 wraps to the last frame
    // a long pause neither stalls nor leaves the range
    EXPECT_GE(After(86400000), 0);
    EXPECT_LT(block->currentFrame, 3);
    // only stage 0 is used
    EXPECT_EQ(Stage(1, D3DTSS_COLOROP), (DWORD)D3DTOP_DISABLE);
}

TEST_F(Animation, NonLoopingStopsDrawingAtTheEndButNotAtTheStart) {
    block->SetAnimationLooping(0);
    // 0.375 s gives one step, leaving 0.125.
    EXPECT_EQ(After(375), 1);
    EXPECT_EQ(After(500), -1);  // frame 3 of 3: ended
    EXPECT_EQ(After(1000), -1);
    block->currentFrame = 1;
    block->SetAnimationDirection(1);
    // From frame 1, a second of backward steps reaches the start, and the block stays on frame 0
    // while Apply still draws.
    EXPECT_EQ(After(1000), 0);  // runs past the start and stays on frame 0
    EXPECT_EQ(After(1000), 0);
}

TEST_F(Animation, NoRateOrNoFramesDoesNotAnimate) {
    // A zero or negative rate leaves the frame where it was set.
    for (float rate : {0.0f, -5.0f}) {
        block->SetAnimationRate(rate);
        block->currentFrame = 2;
        EXPECT_EQ(After(10000), 2) << rate;
        EXPECT_EQ(After(10000), 2) << rate;
    }
    // without frames the block draws as an untextured one
    block->ClearTextures();
    block->SetAnimationRate(4.0f);
    ASSERT_TRUE(block->Apply(device, 0));
    ticks += 1000;
    ASSERT_TRUE(block->Apply(device, 0));
    EXPECT_EQ(Bound(0), nullptr);
    EXPECT_EQ(Stage(0, D3DTSS_COLORARG1), (DWORD)D3DTA_DIFFUSE);
}

TEST(RenderStateXml, SettingsReadFromChildren) {
    // Each case gives ReadXml's result and the block's fields afterwards. The first case shows the
    // defaults: blendMode 0, direction 0, looping 1, not animated, ZTest and lighting on, rate 20.
    struct Case {
        const char* xml;
        bool ok;
        int blendMode, direction, looping;
        bool animated, ZTest, lighting;
        float rate;
    } cases[] = {
        {"<RenderState/>", true, 0, 0, 1, false, true, true, 20.0f},
        {"<RenderState><blendMode>Add</blendMode><ZTest>0</ZTest></RenderState>", true, 1, 0, 1, false, false, true,
         20.0f},
        {"<RenderState><blendMode>add</blendMode><ZTest></ZTest></RenderState>", true, 0, 0, 1, false, false, true,
         20.0f},
        {"<RenderState><rate>12.5</rate></RenderState>", true, 0, 0, 1, true, true, true, 12.5f},
        {"<RenderState><direction>-1</direction><looping>0</looping></RenderState>", true, 0, 1, 0, true, true, true,
         20.0f},
        {"<RenderState><direction>1</direction><looping>7</looping></RenderState>", true, 0, 0, 1, true, true, true,
         20.0f},
        // a value that does not convert ends the reading; earlier settings stay
        {"<RenderState><ZTest>0</ZTest><rate>fast</rate><lighting>0</lighting></RenderState>", false, 0, 0, 1, false,
         false, true, 20.0f},
    };
    // The cases show several rules. Lower-case "add" is not matched, and an empty ZTest reads as
    // false. Any of rate, direction or looping sets animated. Direction -1 is stored as 1, the
    // backward setting the Animation tests use, and 1 as 0, while looping keeps 0 and turns 7 into
    // 1.
    for (const Case& c : cases) {
        TiXmlDocument doc;
        doc.Parse(c.xml);
        zuRenderState block;
        SCOPED_TRACE(c.xml);
        EXPECT_EQ(block.ReadXml(doc.RootElement()), c.ok);
        EXPECT_EQ(block.blendMode, c.blendMode);
        EXPECT_EQ(block.direction, c.direction);
        EXPECT_EQ(block.looping, c.looping);
        EXPECT_EQ(block.animated, c.animated);
        EXPECT_EQ(block.ZTest, c.ZTest);
        EXPECT_EQ(block.lighting, c.lighting);
        EXPECT_FLOAT_EQ(block.rate, c.rate);
    }
    // "Normal" sets the mode back; every flag is read
    TiXmlDocument doc;
    doc.Parse("<RenderState><blendMode>Normal</blendMode><ZWrite>0</ZWrite><sortAlpha>1</sortAlpha>"
              "<alphaBlend>1</alphaBlend><backFaceCull>0</backFaceCull><lighting>0</lighting></RenderState>");
    zuRenderState block;
    block.blendMode = 1;
    EXPECT_TRUE(block.ReadXml(doc.RootElement()));
    EXPECT_EQ(block.blendMode, 0);
    EXPECT_FALSE(block.ZWrite);
    EXPECT_TRUE(block.sortAlpha);
    EXPECT_TRUE(block.alphaBlend);
    EXPECT_FALSE(block.backFaceCull);
    EXPECT_FALSE(block.lighting);
}

class RenderStateInitData : public ::testing::Test {
protected:
    // Slot only reaches zuInitMgr's protected static s_Instance, so that TearDown can put back the
    // instance saved in global.
    struct Slot : zuInitMgr {
        static void Set(zuInitMgr* registry) { s_Instance = registry; }
    };
    void SetUp() override {
        std::filesystem::create_directories(dir.Path() + "/InitData");
        // states.xml holds an include chain (Lit on Base), a two-entry cycle that also names a
        // missing entry, and an entry that includes itself.
        WriteFileText(dir.File("InitData/states.xml"),
                      "<root>" + Entry("Base", "<ZWrite>0</ZWrite><lighting>0</lighting>") +
                          Entry("Lit", "<lighting>1</lighting>", {"Base"}) +
                          Entry("Loop1", "<sortAlpha>1</sortAlpha>", {"Loop2"}) +
                          Entry("Loop2", "<alphaBlend>1</alphaBlend>", {"Loop1", "Missing"}) +
                          Entry("Self", "<ZTest>0</ZTest>", {"Self"}) + "</root>");
        registry = std::make_unique<zuInitMgr>();
        registry->LoadFolder("InitData");
    }
    void TearDown() override {
        registry.reset();
        Slot::Set(global);
    }
    static std::string Entry(const std::string& id, const std::string& data,
                             const std::vector<std::string>& includes = {}) {
        std::string text = "<initData><uniqueID>" + id + "</uniqueID><dataType>RenderState</dataType>";
        for (const std::string& include : includes) text += "<include>" + include + "</include>";
        return text + "<data>" + data + "</data></initData>";
    }

    // Captured at construction, before SetUp makes the registry; member order also puts dir before
    // cwd.
    zuInitMgr* global = zuInitMgr::GetInstance();
    TempDir dir;
    ScopedWorkingDir cwd{dir.Path()};
    std::unique_ptr<zuInitMgr> registry;
};

TEST_F(RenderStateInitData, IncludesLoadFirstAndCyclesEnd) {
    zuRenderState lit;
    EXPECT_TRUE(lit.LoadFromInitData("Lit"));
    EXPECT_FALSE(lit.ZWrite);   // from the included block
    EXPECT_TRUE(lit.lighting);  // the entry's own value wins

    zuRenderState loop;
    // Loop1 and Loop2 include each other and Loop2 names a missing entry, yet the load ends and
    // succeeds with both entries' settings.
    EXPECT_TRUE(loop.LoadFromInitData("Loop1"));
    EXPECT_TRUE(loop.sortAlpha);
    EXPECT_TRUE(loop.alphaBlend);

    zuRenderState self;
    // An entry that includes itself still loads and succeeds.
    EXPECT_TRUE(self.LoadFromInitData("Self"));
    EXPECT_FALSE(self.ZTest);

    zuRenderState none;
    // An unknown ID fails and leaves the defaults in place.
    EXPECT_FALSE(none.LoadFromInitData("Nowhere"));
    EXPECT_TRUE(none.ZWrite);
    EXPECT_TRUE(none.lighting);
}

}  // namespace
