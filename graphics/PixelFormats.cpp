// The pixel-format descriptions the textures convert into.
#include "graphics/GraphicsManager.h"
#include "graphics/PixelConverter.h"

// The description is cleared first, so an unlisted format comes back with depth 0. Convert refuses
// depth 0 as either source or destination.
void zuGraphicsManager::GetPixelFormatInfo(D3DFORMAT format, zuPixelFormatInfo& info) {
    info = zuPixelFormatInfo();
    switch (format) {
    case D3DFMT_R8G8B8: info = {24, 0xFF0000, 0xFF00, 0xFF, 0, 0}; break;
    case D3DFMT_A8R8G8B8:
    // DXT2 to DXT5 share the A8R8G8B8 description, and DXT1 shares the A1R5G5B5 one.
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: info = {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 8}; break;
    // This format keeps the top-byte mask but reports no alpha bits.
    case D3DFMT_X8R8G8B8: info = {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0}; break;
    case D3DFMT_R5G6B5: info = {16, 0xF800, 0x7E0, 0x1F, 0, 0}; break;
    case D3DFMT_X1R5G5B5: info = {16, 0x7C00, 0x3E0, 0x1F, 0, 0}; break;
    case D3DFMT_A1R5G5B5:
    case D3DFMT_DXT1: info = {16, 0x7C00, 0x3E0, 0x1F, 0x8000, 1}; break;
    case D3DFMT_A4R4G4B4: info = {16, 0xF00, 0xF0, 0xF, 0xF000, 4}; break;
    // Grey images go into A8 textures: described, so their bytes are copied.
    case D3DFMT_A8: info = {8, 0, 0, 0, 0xFF, 8}; break;
    default: break;
    }
}
