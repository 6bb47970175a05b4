// Applying a render-state block to the device pass by pass, and stepping its
// texture animation. Every state goes through the manager's cached setters.
#include "framework/Timer.h"
#include "graphics/GraphicsManager.h"
#include "graphics/RenderState.h"
#include "graphics/Texture.h"

#include <cmath>

namespace {

using GM = zuGraphicsManager;

// Every stage state goes through the manager's static setter.
void SetStage(DWORD stage, DWORD type, DWORD value) { GM::SetTextureStageState(stage, type, value); }

// A null layer texture binds null, which leaves that stage without a texture.
IDirect3DBaseTexture9* DeviceTexture(const zuTexture* texture) {
    return texture ? texture->GetD3DTexture() : nullptr;
}

}  // namespace

bool zuRenderState::AdvanceAnimation() {
    // Without a positive rate or any frame there is nothing to step through.
    const int frames = static_cast<int>(layers.size());
    // A rate that is zero, negative or NaN fails the test, and so does having no layers. The frame
    // then stays where it is.
    if (!(rate > 0.0f) || frames == 0) return true;
    const float frameTime = 1.0f / rate;
    const float now = zuTimer(zuTimerCommand::GetAbsoluteTime);
    frameTimeAccumulator += now - lastAnimationTime;
    lastAnimationTime = now;
    // Whole frames passed, counted without a loop so that a long pause
    // cannot stall the frame; the accumulator keeps what is left (a full
    // frame time at most, as stepping only while it is greater would).
    int64_t steps = 0;
    // For example, at rate 20 the frame time is 0.05. An accumulator of 0.12 gives 2 steps and
    // leaves 0.02. An accumulator of exactly 0.10 gives 1 step and leaves 0.05.
    if (frameTimeAccumulator > frameTime) {
        double whole = std::floor(static_cast<double>(frameTimeAccumulator) / frameTime);
        if (frameTimeAccumulator - whole * frameTime <= 0.0) whole -= 1.0;
        // The cap keeps the conversion to a 64-bit integer in range after a very long pause.
        if (whole > 1e9) whole = 1e9;
        steps = static_cast<int64_t>(whole);
        frameTimeAccumulator = static_cast<float>(frameTimeAccumulator - whole * frameTime);
    }
    int64_t frame = currentFrame + (direction == 1 ? -steps : steps);
    // When a non-looping animation runs forwards past its end, the frame is parked one past the
    // last layer and false is returned, so Apply draws nothing. For example, with 4 frames, frame
    // 3 plus 2 steps parks at 4. Running backwards instead stops at frame 0 and keeps returning
    // true.
    if (looping == 0) {
        if (frame >= frames) {
            currentFrame = frames;
            return false;
        }
        currentFrame = frame < 0 ? 0 : static_cast<int>(frame);
        return true;
    }
    // The C++ remainder keeps the sign of the dividend. For example, with 4 frames, -1 % 4 gives
    // -1, which becomes 3.
    frame %= frames;
    if (frame < 0) frame += frames;
    currentFrame = static_cast<int>(frame);
    return true;
}

void zuRenderState::ApplyFirstPass(IDirect3DDevice9* device) {
    GM::SetRenderState(D3DRS_ZFUNC, static_cast<DWORD>(zFunc));
    GM::SetRenderState(D3DRS_ZWRITEENABLE, ZWrite ? TRUE : FALSE);
    // A blend mode other than 0 or 1 leaves the blend factors as they were, but still turns
    // blending on.
    if (alphaBlend) {
        if (blendMode == 0) {
            GM::SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            GM::SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            SetStage(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        } else if (blendMode == 1) {
            GM::SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
            GM::SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
            SetStage(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        }
        GM::SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        // The alpha test drops pixels whose alpha is below alphaRef. With the default of 1, only
        // fully transparent pixels are dropped.
        GM::SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        GM::SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        GM::SetRenderState(D3DRS_ALPHAREF, static_cast<DWORD>(alphaRef));
    } else {
        GM::SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        GM::SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        SetStage(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    }
    GM::SetRenderState(D3DRS_LIGHTING, lighting ? TRUE : FALSE);
    GM::SetZEnable(ZTest);
    // With vertexColorAmbient set, ambient comes from the first vertex colour. Otherwise it comes
    // from the second.
    GM::SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, vertexColorAmbient ? D3DMCS_COLOR1 : D3DMCS_COLOR2);
    // A translucent material supplies its own diffuse colour and alpha.
    GM::SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, material.Diffuse.a == 1.0f ? D3DMCS_COLOR1 : D3DMCS_MATERIAL);
    // The material is set only when a device exists.
    if (device) device->SetMaterial(&material);
    // Specular is on only when low visual effects are off and the material has a positive power.
    GM::SetRenderState(D3DRS_SPECULARENABLE, !GetLowVisualEffects() && material.Power > 0.0f ? TRUE : FALSE);
}

// Binds the layer's texture and sets the colour operation for its kind; kinds 0 and 1 are set up
// identically here. Unless a case clears commonTail, the stage then reads the layer's own
// coordinate set with no transform.
void zuRenderState::ApplyLayer(const zuTextureLayer& layer, DWORD stage, bool tempArgument) {
    GM::SetTexture(stage, DeviceTexture(layer.texture));
    const DWORD texCoords = static_cast<DWORD>(layer.texCoordIndex);
    bool commonTail = true;
    switch (layer.kind) {
    case 0:
    case 1:
    case 3:
        SetStage(stage, D3DTSS_COLORARG1, D3DTA_CURRENT);
        SetStage(stage, D3DTSS_COLORARG2, D3DTA_TEXTURE);
        SetStage(stage, D3DTSS_COLOROP, layer.kind == 3 ? D3DTOP_MODULATE2X : D3DTOP_MODULATE);
        SetStage(stage, D3DTSS_RESULTARG, D3DTA_CURRENT);
        break;
    case 2:
        // A reflection: sphere-mapped coordinates whatever the layer's set.
        SetStage(stage, D3DTSS_COLORARG1, D3DTA_CURRENT);
        SetStage(stage, D3DTSS_COLORARG2, D3DTA_TEXTURE);
        SetStage(stage, D3DTSS_COLOROP, D3DTOP_BLENDTEXTUREALPHA);
        SetStage(stage, D3DTSS_RESULTARG, D3DTA_CURRENT);
        SetStage(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        SetStage(stage, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_SPHEREMAP);
        commonTail = false;
        break;
    case 4:
        SetStage(stage, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        SetStage(stage, D3DTSS_COLORARG2, D3DTA_TEXTURE);
        SetStage(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
        // With the temporary register, the first texture's result goes to TEMP. The kind-5 stage
        // can then write the second result to CURRENT for the mask stage. Without it, this result
        // ends the pass, as laid out by ComputePasses.
        SetStage(stage, D3DTSS_RESULTARG, tempArgument ? D3DTA_TEMP : D3DTA_CURRENT);
        break;
    case 5:
        SetStage(stage, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        SetStage(stage, D3DTSS_COLORARG2, D3DTA_TEXTURE);
        SetStage(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
        SetStage(stage, D3DTSS_RESULTARG, D3DTA_CURRENT);
        if (!tempArgument) {
            // The second texture starts a pass of its own, lit again.
            GM::SetRenderState(D3DRS_LIGHTING, TRUE);
            commonTail = false;
        }
        break;
    case 6:
        if (tempArgument) {
            // mask x second + (1 - mask) x first
            SetStage(stage, D3DTSS_COLOROP, D3DTOP_LERP);
            SetStage(stage, D3DTSS_COLORARG0, D3DTA_TEXTURE);
            SetStage(stage, D3DTSS_COLORARG2, D3DTA_TEMP);
            SetStage(stage, D3DTSS_COLORARG1, D3DTA_CURRENT);
        } else {
            // The mask's alpha blends this pass over the first one.
            SetStage(stage, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
            SetStage(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
            SetStage(stage, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
            SetStage(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
            GM::SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            GM::SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            GM::SetRenderState(D3DRS_LIGHTING, TRUE);
            SetStage(stage, D3DTSS_RESULTARG, D3DTA_CURRENT);
        }
        break;
    // An unknown kind sets no operations, and neither does the common tail.
    default: return;
    }
    if (commonTail) {
        SetStage(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        SetStage(stage, D3DTSS_TEXCOORDINDEX, texCoords);
    }
}

// Pass 0, or any negative pass, sets the full block state. A later pass blends with source times
// destination colour plus zero, so the result is the product of the two. Depth is tested for
// equality with no writes, so only pixels already drawn by pass 0 change. A kind-6 layer without
// the temporary register then switches its pass to plain alpha blending.
bool zuRenderState::Apply(IDirect3DDevice9* device, int pass) {
    zuGraphicsManager* manager = zuGraphicsManager::GetInstance();
    const DWORD stages = manager ? manager->GetMaxSimultaneousTextures() : 1;
    const bool tempArgument = manager && manager->SupportsTempArgument();
    // A null device falls back to the manager's device.
    if (!device) device = zuGraphicsManager::GetDevice();

    if (pass <= 0) {
        ApplyFirstPass(device);
    } else {
        // Later passes multiply what pass 0 left on the same pixels.
        GM::SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        GM::SetRenderState(D3DRS_ZFUNC, D3DCMP_EQUAL);
        GM::SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTCOLOR);
        GM::SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
        GM::SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        GM::SetRenderState(D3DRS_LIGHTING, FALSE);
    }

    DWORD stage = 0;
    // An animated block ignores the pass tables. Only the current frame's layer is bound, on stage
    // 0 with coordinate set 0. The animation is stepped on every call, including calls for later
    // passes.
    if (animated && !layers.empty()) {
        if (!AdvanceAnimation()) return false;
        GM::SetTexture(0, DeviceTexture(GetLayerTexture(currentFrame)));
        SetStage(0, D3DTSS_COLORARG1, D3DTA_CURRENT);
        SetStage(0, D3DTSS_COLORARG2, D3DTA_TEXTURE);
        SetStage(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        SetStage(0, D3DTSS_RESULTARG, D3DTA_CURRENT);
        SetStage(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        SetStage(0, D3DTSS_TEXCOORDINDEX, 0);
        stage = 1;
    } else if (!layers.empty()) {
        // A pass beyond the tables covers no layers.
        const size_t p = static_cast<size_t>(pass < 0 ? 0 : pass);
        const int first = p < passFirstLayer.size() ? passFirstLayer[p] : 0;
        const int count = p < passLayerCount.size() ? passLayerCount[p] : 0;
        // The stage advances only for kinds 0 to 6. A layer of another kind sets sampler states
        // that the next layer then overwrites on the same stage.
        for (int i = first; i < first + count && i < GetTextureCount(); ++i) {
            const zuTextureLayer& layer = *layers[static_cast<size_t>(i)];
            GM::SetSamplerState(stage, D3DSAMP_ADDRESSU, layer.clampU ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP);
            GM::SetSamplerState(stage, D3DSAMP_ADDRESSV, layer.clampV ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP);
            // A keepFilters of 0 selects linear minification and magnification. Mip filtering is
            // linear only when the texture has mip levels.
            if (layer.keepFilters == 0) {
                GM::SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
                GM::SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
                const bool mips = layer.texture && layer.texture->HasMipLevels();
                GM::SetSamplerState(stage, D3DSAMP_MIPFILTER, mips ? D3DTEXF_LINEAR : D3DTEXF_NONE);
            }
            if (layer.kind < 0 || layer.kind > 6) continue;  // addressing and filters only
            ApplyLayer(layer, stage, tempArgument);
            ++stage;
        }
    } else {
        // With no layers, stage 0 gets no texture and colour argument 1 reads the diffuse colour.
        GM::SetTexture(0, nullptr);
        SetStage(0, D3DTSS_RESULTARG, D3DTA_CURRENT);
        SetStage(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        stage = 1;
    }

    GM::SetRenderState(D3DRS_FILLMODE, fillMode == 1 ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
    // Back-face culling drops counter-clockwise triangles.
    GM::SetRenderState(D3DRS_CULLMODE, backFaceCull ? D3DCULL_CCW : D3DCULL_NONE);
    // Every stage from the first unused one up to the device's maximum is disabled. The stage
    // cascade ends there, and stages left over from a block with more layers play no part.
    for (; stage < stages; ++stage) {
        SetStage(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
        SetStage(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        SetStage(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        SetStage(stage, D3DTSS_TEXCOORDINDEX, stage);
    }
    return true;
}
