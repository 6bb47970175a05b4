#include "graphics/Texture.h"

zuTexture::zuTexture(IDirect3DBaseTexture9* texture, const std::string& fileName)
    : m_Texture(texture), m_FileName(fileName) {}

zuTexture::~zuTexture() {
    if (m_Texture) m_Texture->Release();
}
