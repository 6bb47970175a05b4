/*
 * Builds the adapter description that interfaces and devices report, and keeps one live copy of
 * it. That copy is made from DefaultConfig on the first call to Config, and ResetConfig restores
 * it. BytesPerPixel and IsCompressed hold the format rules that texture creation and row layout
 * depend on.
 */
#include "platform/d3d9/D3D9Config.h"

namespace d3d9 {

AdapterConfig DefaultConfig() {
    AdapterConfig c;
    const UINT sizes[][2] = {{320, 240}, {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
    // Each of the five sizes is offered in both formats, so there are ten 60 Hz modes, with every
    // X8R8G8B8 mode listed before the R5G6B5 ones.
    for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5})
        for (auto& s : sizes) c.modes.push_back({s[0], s[1], 60, format});
    c.displayFormats = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5};
    c.textureFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,
                        D3DFMT_A4R4G4B4, D3DFMT_A8,       D3DFMT_DXT1,   D3DFMT_DXT2,     D3DFMT_DXT3,
                        D3DFMT_DXT4,     D3DFMT_DXT5};
    c.depthFormats = {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8};

    D3DCAPS9& caps = c.caps;
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    // Fixed-function GL combiners have no temporary register.
    caps.PrimitiveMiscCaps = D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW | D3DPMISCCAPS_BLENDOP;
    // Texture creation checks requested sizes against these limits.
    caps.MaxTextureWidth = 4096;
    caps.MaxTextureHeight = 4096;
    caps.MaxAnisotropy = 1;
    caps.MaxTextureBlendStages = 4;
    caps.MaxSimultaneousTextures = 4;
    caps.VertexProcessingCaps = D3DVTXPCAPS_DIRECTIONALLIGHTS | D3DVTXPCAPS_POSITIONALLIGHTS;
    caps.MaxActiveLights = 8;
    caps.MaxUserClipPlanes = 0;
    caps.MaxPrimitiveCount = 0xFFFFF;
    caps.MaxVertexIndex = 0xFFFFFF;
    // One stream matches SetStreamSource, which accepts only stream 0.
    caps.MaxStreams = 1;
    caps.MaxStreamStride = 255;
    // Version 0.0 for both shader kinds, in keeping with SetVertexShader accepting only null.
    caps.VertexShaderVersion = D3DVS_VERSION(0, 0);
    caps.PixelShaderVersion = D3DPS_VERSION(0, 0);
    return c;
}

AdapterConfig& Config() {
    // Built on the first call and kept for the life of the program; tests change it through the
    // returned reference.
    static AdapterConfig config = DefaultConfig();
    return config;
}

void ResetConfig() { Config() = DefaultConfig(); }

UINT BytesPerPixel(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A2R10G10B10: return 4;
    case D3DFMT_R8G8B8: return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4: return 2;
    case D3DFMT_A8: return 1;
    // Compressed formats fall here too, so callers test IsCompressed before treating 0 as an
    // unknown format.
    default: return 0;
    }
}

bool IsCompressed(D3DFORMAT format) {
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT2 || format == D3DFMT_DXT3 || format == D3DFMT_DXT4 ||
           format == D3DFMT_DXT5;
}

}  // namespace d3d9
