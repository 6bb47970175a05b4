// A device texture held by render-state layers and the texture cache.
#pragma once

#include "graphics/GraphicsObject.h"
#include "platform/d3d9/D3D9.h"

#include <string>

class zuTexture : public zuGraphicsObject {
public:
    zuTexture() = default;
    // Takes over one reference of the device texture.
    zuTexture(IDirect3DBaseTexture9* texture, const std::string& fileName);
    ~zuTexture() override;

    IDirect3DBaseTexture9* GetD3DTexture() const { return m_Texture; }
    bool HasMipLevels() const { return m_Texture && m_Texture->GetLevelCount() > 1; }
    std::string GetFileName() const { return m_FileName; }

protected:
    IDirect3DBaseTexture9* m_Texture = nullptr;
    std::string m_FileName;
};
