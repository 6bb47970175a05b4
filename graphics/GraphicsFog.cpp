// The scene's linear vertex fog.
#include "graphics/GraphicsManager.h"

#include <cstring>

namespace {

// Float render states carry the float's bits.
DWORD FloatBits(float value) {
    DWORD bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

}  // namespace

// Every call resends all fog states through SetRenderState, whose mirror drops unchanged ones. No
// table mode with linear vertex mode makes fog fade per vertex from fogStart to fogEnd.
void zuGraphicsManager::EnableFog(bool enable) {
    if (!enable) {
        SetRenderState(D3DRS_FOGENABLE, FALSE);
        return;
    }
    SetRenderState(D3DRS_FOGENABLE, TRUE);
    SetRenderState(D3DRS_FOGCOLOR, fogColor);
    SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    SetRenderState(D3DRS_FOGSTART, FloatBits(fogStart));
    SetRenderState(D3DRS_FOGEND, FloatBits(fogEnd));
    SetRenderState(D3DRS_FOGDENSITY, FloatBits(fogDensity));
}
