/*
 * Keeps atlas pages, each one device texture with a fixed format, usage and pool, and hands out
 * rectangles on them to textures. Dispense tries the existing pages in order and adds a new page
 * only when none fits. Place packs the rectangle, records it under the texture's file name, and
 * gives the texture its UV range and page position. Release finds a rectangle by file name. The
 * destructor releases each page texture and deletes the pages.
 */
#include "graphics/TextureDispenser.h"

#include "graphics/GraphicsManager.h"
#include "graphics/Texture.h"

#include <algorithm>

TextureDispenser::~TextureDispenser() {
    for (zuAtlasPage* page : m_Pages) {
        if (page->texture) page->texture->Release();
        page->texture = nullptr;
        delete page;
    }
    m_Pages.clear();
}

bool TextureDispenser::Place(zuAtlasPage& page, zuTexture* texture, int width, int height, D3DFORMAT format,
                             DWORD usage, D3DPOOL pool) {
    // A page only takes textures of its own format, usage and pool.
    if (page.format != int(format) || page.usage != usage || page.pool != int(pool)) return false;
    int x = 0, y = 0;
    OptimizedPack pack(page);
    if (!pack.Pack(width, height, x, y)) return false;
    page.AddRect(x, y, x + width, y + height, texture->GetFileName());
    const float pw = float(page.width), ph = float(page.height);
    // A 64x32 rectangle at (128,0) on a 1024x1024 page gets u from 0.125 to 0.1875 and v from 0 to
    // 0.03125.
    texture->SetTexCoords(float(x) / pw, float(y) / ph, float(x + width) / pw, float(y + height) / ph);
    texture->SetAtlasPlace(page.texture, x, y, int(page.width), int(page.height));
    return true;
}

bool TextureDispenser::Dispense(zuTexture* texture, int width, int height, D3DFORMAT format, int, DWORD usage,
                                D3DPOOL pool) {
    if (!texture) return false;
    for (zuAtlasPage* page : m_Pages)
        if (Place(*page, texture, width, height, format, usage, pool)) return true;
    zuAtlasPage* page = AddPage(format, usage, pool, width, height);
    // A new page that still cannot take the rectangle stays in the list, and the call fails.
    return page && Place(*page, texture, width, height, format, usage, pool);
}

bool TextureDispenser::Release(zuTexture* texture) {
    if (!texture) return false;
    // Rectangles are keyed by file name, so the first page holding that name loses it.
    const std::string name = texture->GetFileName();
    for (zuAtlasPage* page : m_Pages) {
        if (page->Contains(name)) {
            page->Remove(name);
            return true;
        }
    }
    return false;
}

zuAtlasPage* TextureDispenser::AddPage(D3DFORMAT format, DWORD usage, D3DPOOL pool, int width, int height) {
    zuGraphicsManager* manager = zuGraphicsManager::GetInstance();
    const int maxWidth = manager ? manager->GetMaxTextureWidth() : 1024;
    const int maxHeight = manager ? manager->GetMaxTextureHeight() : 1024;
    // Pages are at most 1024 per side unless the request is larger and the device allows it. With
    // a 4096 maximum, a 2000x300 request gets a 4096x1024 page.
    int pw = std::min(maxWidth, 1024), ph = std::min(maxHeight, 1024);
    if (pw < width && maxWidth >= width) pw = maxWidth;
    if (ph < height && maxHeight >= height) ph = maxHeight;
    auto* page = new zuAtlasPage(uint32_t(pw), uint32_t(ph), int(format), usage, int(pool));
    IDirect3DDevice9* device = manager ? manager->GetDevice() : nullptr;
    IDirect3DTexture9* texture = nullptr;
    // A page whose texture cannot be made is kept all the same.
    if (device && SUCCEEDED(device->CreateTexture(UINT(pw), UINT(ph), 1, usage, format, pool, &texture, nullptr)))
        page->texture = texture;
    m_Pages.push_back(page);
    return page;
}
