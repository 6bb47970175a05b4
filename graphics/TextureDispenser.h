// The atlas allocator: pages of shared textures and the places on them.
#pragma once

#include "graphics/AtlasPage.h"
#include "platform/d3d9/D3D9.h"

#include <vector>

class zuTexture;

class TextureDispenser {
public:
    TextureDispenser() = default;
    virtual ~TextureDispenser();
    TextureDispenser(const TextureDispenser&) = delete;
    TextureDispenser& operator=(const TextureDispenser&) = delete;

    // Places the texture on the first page that takes it, or on a new page.
    bool Dispense(zuTexture* texture, int width, int height, D3DFORMAT format, int levels, DWORD usage, D3DPOOL pool);
    // Forgets the texture's place; the space is not used again.
    bool Release(zuTexture* texture);
    zuAtlasPage* AddPage(D3DFORMAT format, DWORD usage, D3DPOOL pool, int width, int height);

    const std::vector<zuAtlasPage*>& GetPages() const { return m_Pages; }

private:
    bool Place(zuAtlasPage& page, zuTexture* texture, int width, int height, D3DFORMAT format, DWORD usage,
               D3DPOOL pool);

    std::vector<zuAtlasPage*> m_Pages;
};
