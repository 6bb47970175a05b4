// Runs the effect-file reader on arbitrary text, then walks what it accepted
// through the calls the renderer makes (without a device).
#include "platform/d3dx9/D3DX9Effect.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ID3DXEffect* effect = nullptr;
    std::string error;
    if (FAILED(D3DXCreateEffect(nullptr, text, &effect, &error)) || !effect) return 0;
    D3DXHANDLE technique = effect->GetCurrentTechnique();
    effect->SetTechnique(technique);
    effect->ValidateTechnique(technique);
    effect->SetFloat(effect->GetParameterByName(nullptr, "strength"), 0.5f);
    UINT passes = 0;
    if (SUCCEEDED(effect->Begin(&passes, 0))) {
        for (UINT pass = 0; pass <= passes; ++pass) {
            effect->BeginPass(pass);
            effect->CommitChanges();
            effect->EndPass();
        }
        effect->End();
    }
    effect->OnLostDevice();
    effect->Release();
    return 0;
}
