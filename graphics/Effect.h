// One effect loaded from an effect file, cached by the manager and carried
// across a device reset.
#pragma once

#include "graphics/GraphicsObject.h"
#include "platform/d3d9/D3D9Types.h"

#include <string>

class ID3DXEffect;
class IDirect3DDevice9;

class zuEffect : public zuGraphicsObject {
public:
    zuEffect(const char* fileName, IDirect3DDevice9* device);
    ~zuEffect() override;
    void InvalidateDeviceObjects() override;
    // Creates the effect again from the stored name; the D3DX result.
    HRESULT RestoreEffect();
    void RestoreDeviceObjects() override { RestoreEffect(); }

    ID3DXEffect* GetEffect() const { return m_Effect; }
    const std::string& GetFileName() const { return m_FileName; }

private:
    ID3DXEffect* m_Effect = nullptr;
    std::string m_FileName;
};
