// What our Direct3D stand-in reports about its adapter, and switches for
// tests: the modes, formats and caps it offers and the results it gives.
// Changes apply to interfaces and devices created afterwards.
#pragma once

#include "platform/d3d9/D3D9Types.h"

#include <vector>

namespace d3d9 {

struct AdapterConfig {
    UINT adapterCount = 1;
    D3DDISPLAYMODE desktop{1024, 768, 60, D3DFMT_X8R8G8B8};
    // Full-screen modes offered, of every display format.
    std::vector<D3DDISPLAYMODE> modes;
    // Display formats accepted for full-screen devices (with their own or
    // their alpha twin as back-buffer format).
    std::vector<D3DFORMAT> displayFormats;
    // Texture formats the device accepts.
    std::vector<D3DFORMAT> textureFormats;
    // Depth formats the device accepts.
    std::vector<D3DFORMAT> depthFormats;
    D3DCAPS9 caps{};
    bool createInterfaceFails = false;
    HRESULT createDeviceResult = D3D_OK;
    // Null backend even on a real window (benchmarks compare the two).
    bool forceNullBackend = false;
};

// The live configuration; tests change it and call ResetConfig afterwards.
AdapterConfig& Config();
void ResetConfig();
// The defaults: what the OpenGL backend offers.
AdapterConfig DefaultConfig();

// Bytes per pixel of an uncompressed format (0 for compressed or unknown).
UINT BytesPerPixel(D3DFORMAT format);
bool IsCompressed(D3DFORMAT format);

}  // namespace d3d9
