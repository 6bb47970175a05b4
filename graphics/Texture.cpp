/*
 * Wraps one Direct3D texture (2D, cube or volume) and holds a reference to it, except when a 2D
 * texture sits on an atlas page and only points at the page's texture. Names ending in .bmp or
 * .tga are read as images, and Create(image...) converts their pixels level by level into locked
 * rectangles. Sizes that are not powers of two go onto an atlas page through the graphics manager
 * instead. Other files are loaded by D3DX by texture type and copied into a new format when the
 * loaded one is not kept. Blank textures and TGA streams go through Create(width, height...),
 * which fits the size to the device caps.
 */
#include "graphics/Texture.h"

#include "framework/BinaryStream.h"
#include "framework/Color.h"
#include "framework/FileIO.h"
#include "framework/Log.h"
#include "framework/StringUtil.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Image.h"
#include "graphics/MipChain.h"
#include "graphics/PixelConverter.h"
#include "graphics/Targa.h"
#include "platform/d3dx9/D3DX9Tex.h"
#include "platform/win32/Win32.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Defaults used when there is no device or its caps cannot be read: 4096 per side and no
// power-of-two or square rule.
struct DeviceLimits {
    int maxWidth = 4096, maxHeight = 4096;
    bool pow2 = false, squareOnly = false;
};

DeviceLimits Limits(IDirect3DDevice9* device) {
    DeviceLimits limits;
    D3DCAPS9 caps;
    if (device && SUCCEEDED(device->GetDeviceCaps(&caps))) {
        limits.maxWidth = int(caps.MaxTextureWidth);
        limits.maxHeight = int(caps.MaxTextureHeight);
        limits.pow2 = (caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0;
        limits.squareOnly = (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0;
    }
    return limits;
}

// Zero and negative values are false; 64 is true and 96 is false.
bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Returns the smallest power of two at or above v, capped at 1<<30. Values of 1 or less give 1,
// and 100 gives 128.
int NextPowerOfTwo(int v) {
    int p = 1;
    while (p < v && p < (1 << 30)) p <<= 1;
    return p;
}

// Without a manager, the info is returned as default-constructed.
zuPixelFormatInfo FormatInfo(D3DFORMAT format) {
    zuPixelFormatInfo info;
    if (zuGraphicsManager* manager = zuGraphicsManager::GetInstance()) manager->GetPixelFormatInfo(format, info);
    return info;
}

// Gives D3DFMT_UNKNOWN when there is no manager.
D3DFORMAT ChooseFormat(int bits, int alphaBits) {
    zuGraphicsManager* manager = zuGraphicsManager::GetInstance();
    return manager ? manager->ChooseTextureFormat(bits, alphaBits) : D3DFMT_UNKNOWN;
}

}  // namespace

zuTexture::zuTexture() = default;

// Anything that is neither a cube nor a volume is kept as a 2D texture. The level count comes from
// the device texture itself.
zuTexture::zuTexture(IDirect3DBaseTexture9* texture, const std::string& fileName) : m_FileName(fileName) {
    if (!texture) return;
    if (texture->GetType() == D3DRTYPE_CUBETEXTURE) {
        m_CubeTexture = static_cast<IDirect3DCubeTexture9*>(texture);
        m_TextureType = TEXTURE_CUBE;
    } else if (texture->GetType() == D3DRTYPE_VOLUMETEXTURE) {
        m_VolumeTexture = static_cast<IDirect3DVolumeTexture9*>(texture);
        m_TextureType = TEXTURE_VOLUME;
    } else {
        m_Texture2D = static_cast<IDirect3DTexture9*>(texture);
    }
    m_Levels = int(texture->GetLevelCount());
    m_HasMipLevels = m_Levels > 1;
    m_Created = true;
    RefreshDescription();
}

zuTexture::zuTexture(const char* fileName, IDirect3DDevice9* device, int levels, DWORD usage, D3DPOOL pool,
                     int textureType) {
    m_Levels = levels;
    // Levels of 0 (the whole chain) or at least 2 mark the texture as wanting mip levels.
    m_HasMipLevels = levels == 0 || levels >= 2;
    m_TextureType = textureType;
    CreateFromFilename(fileName, device, levels, usage, pool, textureType);
}

zuTexture::~zuTexture() {
    if (m_InAtlas && m_Texture2D) {
        // The page owns the device texture; only the place is given back.
        if (zuGraphicsManager* manager = zuGraphicsManager::GetInstance()) manager->ReleaseFromAtlas(this);
        // Nulled so that ReleaseDeviceTextures leaves the page's texture alone.
        m_Texture2D = nullptr;
    }
    ReleaseDeviceTextures();
}

void zuTexture::ReleaseDeviceTextures() {
    // An atlas texture borrows the page's texture without a reference of its own, so only a 2D
    // texture off the atlas is released here.
    if (m_Texture2D && !m_InAtlas) m_Texture2D->Release();
    m_Texture2D = nullptr;
    if (m_CubeTexture) m_CubeTexture->Release();
    m_CubeTexture = nullptr;
    if (m_VolumeTexture) m_VolumeTexture->Release();
    m_VolumeTexture = nullptr;
}

// Checked in the order 2D, cube, volume.
IDirect3DBaseTexture9* zuTexture::GetD3DTexture() const {
    if (m_Texture2D) return m_Texture2D;
    if (m_CubeTexture) return m_CubeTexture;
    return m_VolumeTexture;
}

int zuTexture::CountMipLevels(int width, int height) { return zuCountMipLevels(width, height); }

int zuTexture::GetMipChainSize(int width, int height, int& levels) { return int(zuMipChainSize(width, height, levels)); }

uint8_t* zuTexture::BuildMipChain(const uint8_t* pixels, int bitsPerPixel) const {
    return zuBuildMipChain(pixels, m_Width, m_Height, bitsPerPixel);
}

bool zuTexture::CreateFromFilename(const char* fileName, IDirect3DDevice9* device, int levels, DWORD usage,
                                   D3DPOOL pool, int textureType) {
    zuLogScope scope("zuTexture::CreateFromFilename");
    if (!device) return false;
    std::string name = fileName ? fileName : "";
    // An empty name is only logged here; it then fails the length check below.
    if (name.empty()) g_Log.Log(0x501, "NULL String.");
    // A held device texture is let go before loading again; a borrowed atlas page texture is only
    // forgotten.
    if (m_Texture2D || m_CubeTexture || m_VolumeTexture) {
        if (m_Texture2D) {
            if (!m_InAtlas) m_Texture2D->Release();
            m_Texture2D = nullptr;
        } else if (m_CubeTexture) {
            m_CubeTexture->Release();
            m_CubeTexture = nullptr;
        } else {
            m_VolumeTexture->Release();
            m_VolumeTexture = nullptr;
        }
    }
    // Lower-casing makes the extension match case-insensitive, and the stored file name is lower
    // case too.
    name = ToLower(name);
    // Five characters is the shortest name with a stem: "a.tga" passes, and ".tga" fails.
    if (name.size() < 5) {
        g_Log.Log(0x501, "Invalid String: less than 5 characters.");
        return false;
    }
    zuGraphicsManager* manager = zuGraphicsManager::GetInstance();
    const std::string ext = name.substr(name.size() - 4);
    // Image files go through the manager and the image path. A missing file is logged and replaced
    // with DefaultTexture.bmp, and the call fails only if that is missing too.
    if (ext == ".bmp" || ext == ".tga") {
        zuImage* image = manager ? manager->CreateImageFromFile(name.c_str()) : nullptr;
        if (!image) {
            const std::string text = "zuTexture::CreateFromFilename - " + name + " does not exist.";
            OutputDebugStringA(text.c_str());
            g_Log.Log(0x102, "%s", text.c_str());
            image = manager ? manager->CreateImageFromFile("DefaultTexture.bmp") : nullptr;
            if (!image) return false;
        }
        m_Width = image->GetWidth();
        m_Height = image->GetHeight();
        m_Levels = levels;
        m_Usage = usage;
        m_Pool = pool;
        m_Format = ChooseFormat(int(image->GetBitsPerPixel()), image->GetAlphaBits());
        m_FileName = name;
        m_FromFile = true;
        const bool ok = Create(image, device, m_Width, m_Height, int(image->GetBitsPerPixel()), image->GetAlphaBits(),
                               levels, usage, pool);
        // Records the path the file system finds for the name, whether or not Create succeeded.
        if (zuFileIO* files = zuFileIO::GetInstance()) files->RecordFile(files->FindFile(m_FileName));
        return ok;
    }

    // Without a file system the name is used as the path as it stands.
    const std::string path = zuFileIO::GetInstance() ? zuFileIO::GetInstance()->FindFile(name) : name;
    UINT loadedLevels = 0;
    if (textureType == TEXTURE_CUBE) {
        if (FAILED(D3DXCreateCubeTextureFromFileA(device, path.c_str(), &m_CubeTexture))) {
            g_Log.Log(0x102, "Unable to create cube map image from filename <%s>. Does the file exist?", name.c_str());
            return false;
        }
        ConvertLoadedCubeTexture(device, pool);
        loadedLevels = m_CubeTexture->GetLevelCount();
    } else if (textureType == TEXTURE_VOLUME) {
        if (FAILED(D3DXCreateVolumeTextureFromFileA(device, path.c_str(), &m_VolumeTexture))) {
            g_Log.Log(0x102, "Unable to create image from filename '%s'. Does the file exist?", name.c_str());
            return false;
        }
        ConvertLoadedVolumeTexture(device, pool);
        loadedLevels = m_VolumeTexture->GetLevelCount();
    } else {
        // A failed 2D load returns false without a log entry, unlike the cube and volume cases.
        if (FAILED(D3DXCreateTextureFromFileA(device, path.c_str(), &m_Texture2D))) return false;
        ConvertLoadedTexture(device, pool);
        D3DSURFACE_DESC desc;
        if (FAILED(m_Texture2D->GetLevelDesc(0, &desc))) {
            g_Log.Log(0x102, "Unable to create image from filename '%s'. Does the file exist?", name.c_str());
            return false;
        }
        loadedLevels = m_Texture2D->GetLevelCount();
        m_Format = desc.Format;
        m_Width = int(desc.Width);
        m_Height = int(desc.Height);
    }
    // The level count of the loaded texture replaces the requested one, and a texture with no
    // levels counts as a failure.
    m_Levels = int(loadedLevels);
    if (m_Levels == 0) return false;
    m_Usage = usage;
    m_Pool = pool;
    m_FileName = name;
    m_FromFile = true;
    m_Created = true;
    if (zuFileIO* files = zuFileIO::GetInstance()) files->RecordFile(path);
    return true;
}

namespace {

// True when a loaded texture of this format can stay as it is.
bool KeepsLoadedFormat(D3DFORMAT format) {
    // Every loaded texture is converted unless the manager exists, reports DXT support and accepts
    // the format.
    zuGraphicsManager* manager = zuGraphicsManager::GetInstance();
    return manager && manager->SupportsDXT() && manager->CheckTextureFormat(format);
}

D3DFORMAT ConvertedFormat(D3DFORMAT format) {
    // The replacement keeps the source's bit count and alpha bit count, as chosen by the manager.
    const zuPixelFormatInfo info = FormatInfo(format);
    return ChooseFormat(int(info.bitsPerPixel), int(info.alphaBits));
}

}  // namespace

void zuTexture::ConvertLoadedTexture(IDirect3DDevice9* device, D3DPOOL pool) {
    D3DSURFACE_DESC desc;
    // Nothing is done when the level description cannot be read or the format is kept.
    if (!m_Texture2D || FAILED(m_Texture2D->GetLevelDesc(0, &desc)) || KeepsLoadedFormat(desc.Format)) return;
    const UINT levels = m_Texture2D->GetLevelCount();
    IDirect3DTexture9* converted = nullptr;
    // The copy keeps width, height, level count and usage, and takes the given pool. If creation
    // fails, the loaded texture stays as it is.
    if (FAILED(device->CreateTexture(desc.Width, desc.Height, levels, desc.Usage, ConvertedFormat(desc.Format), pool,
                                     &converted, nullptr)) ||
        !converted)
        return;
    D3DXCopyTextureLevels(converted, m_Texture2D);
    // The old texture is released only after the copy, and the member then takes over the new one.
    m_Texture2D->Release();
    m_Texture2D = converted;
}

void zuTexture::ConvertLoadedCubeTexture(IDirect3DDevice9* device, D3DPOOL pool) {
    D3DSURFACE_DESC desc;
    if (!m_CubeTexture || FAILED(m_CubeTexture->GetLevelDesc(0, &desc)) || KeepsLoadedFormat(desc.Format)) return;
    const UINT levels = m_CubeTexture->GetLevelCount();
    IDirect3DCubeTexture9* converted = nullptr;
    if (FAILED(device->CreateCubeTexture(desc.Width, levels, desc.Usage, ConvertedFormat(desc.Format), pool,
                                         &converted, nullptr)) ||
        !converted)
        return;
    D3DXCopyTextureLevels(converted, m_CubeTexture);
    m_CubeTexture->Release();
    m_CubeTexture = converted;
}

void zuTexture::ConvertLoadedVolumeTexture(IDirect3DDevice9* device, D3DPOOL pool) {
    D3DVOLUME_DESC desc;
    if (!m_VolumeTexture || FAILED(m_VolumeTexture->GetLevelDesc(0, &desc)) || KeepsLoadedFormat(desc.Format)) return;
    const UINT levels = m_VolumeTexture->GetLevelCount();
    IDirect3DVolumeTexture9* converted = nullptr;
    if (FAILED(device->CreateVolumeTexture(desc.Width, desc.Height, desc.Depth, levels, desc.Usage,
                                           ConvertedFormat(desc.Format), pool, &converted, nullptr)) ||
        !converted)
        return;
    D3DXCopyTextureLevels(converted, m_VolumeTexture);
    m_VolumeTexture->Release();
    m_VolumeTexture = converted;
}

bool zuTexture::Create(zuImage* image, IDirect3DDevice9* device, int width, int height, int bitsPerPixel,
                       int alphaBits, int levels, DWORD usage, D3DPOOL pool) {
    // Zero or negative sizes are refused before any member changes.
    if (!image || !device || width <= 0 || height <= 0) return false;
    // An image without pixels (or too few for its size) gives nothing to fill.
    if (!image->GetPixels() || image->GetPixelBytes() < size_t(width) * height * (bitsPerPixel / 8)) return false;
    m_Width = width;
    m_Height = height;
    m_Levels = levels;
    m_Usage = usage;
    m_Pool = pool;
    m_HasMipLevels = levels == 0 || levels >= 2;
    // Any mip request gives the full chain count for the given size, not the number asked for.
    int count = m_HasMipLevels ? CountMipLevels(width, height) : 1;

    const DeviceLimits limits = Limits(device);
    // Sides that are not powers of two, or unequal sides on a square-only device, send the texture
    // to an atlas page. For example, 100x64 goes to a page, and so does 64x32 on a square-only
    // device.
    const bool onPage = !IsPowerOfTwo(width) || !IsPowerOfTwo(height) || (limits.squareOnly && width != height);
    // Clamping comes after the page decision, so the choice rests on the requested size.
    m_Width = std::min(m_Width, limits.maxWidth);
    m_Height = std::min(m_Height, limits.maxHeight);
    m_Format = ChooseFormat(bitsPerPixel, alphaBits);

    zuGraphicsManager* manager = zuGraphicsManager::GetInstance();
    if (!onPage) {
        if (FAILED(device->CreateTexture(UINT(m_Width), UINT(m_Height), UINT(count), usage, m_Format, pool,
                                         &m_Texture2D, nullptr)) ||
            !m_Texture2D)
            return false;
    } else {
        // A page holds one level, so the mip chain is dropped. If the placement sets m_Texture2D,
        // the fill below writes into the page rectangle through LockLevel.
        if (!manager || !manager->AddToAtlas(this, m_Width, m_Height, m_Format, count, usage, pool)) return false;
        m_HasMipLevels = false;
        count = 1;
    }

    // The converter's destination format is set once for every level filled below.
    zuPixelConverter::SetDestinationFormat(FormatInfo(m_Format));
    if (m_Texture2D) {
        std::unique_ptr<uint8_t[]> chain;
        const uint8_t* source = image->GetPixels();
        if (m_HasMipLevels) {
            chain.reset(BuildMipChain(image->GetPixels(), bitsPerPixel));
            if (chain) source = chain.get();
            else count = 1;  // depths without a chain fill level 0 only
        }
        const zuPixelFormatInfo sourceInfo = image->GetFormatInfo();
        int w = m_Width, h = m_Height;
        size_t offset = 0;
        // Level sizes follow the image; a clamped texture takes what fits.
        int sw = width, sh = height;
        // The source advances by each level's full source size. At 32 bits, a 256x128 image gives
        // offsets 0, 131072 and 163840. The loop stops once a source side halves to zero, so
        // 256x128 ends after its 2x1 level.
        for (int level = 0; level < count; ++level) {
            D3DLOCKED_RECT locked;
            // A level that cannot be locked is skipped, but its source bytes are still stepped
            // over.
            if (SUCCEEDED(LockLevel(UINT(level), &locked))) {
                zuPixelConverter::Convert(source + offset, locked.pBits, std::min(w, sw), std::min(h, sh), sw,
                                          locked.Pitch, sourceInfo);
                UnlockRect(UINT(level));
            }
            offset += size_t(sw) * sh * (size_t(bitsPerPixel) / 8);
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            sw /= 2;
            sh /= 2;
            if (sw == 0 || sh == 0) break;
        }
    }
    m_Created = true;
    return true;
}

bool zuTexture::Create(int width, int height, IDirect3DDevice9* device, D3DFORMAT format, int levels, DWORD usage,
                       D3DPOOL pool) {
    if (!device) return false;
    // m_Width and m_Height keep the requested size, while the device texture may be rounded up or
    // clamped below.
    if (m_Texture2D && !m_InAtlas) m_Texture2D->Release();
    m_Texture2D = nullptr;
    m_HasMipLevels = levels == 0 || levels >= 2;
    m_Width = width;
    m_Height = height;
    m_Levels = levels;
    m_Usage = usage;
    m_Format = format;
    m_Pool = pool;
    const DeviceLimits limits = Limits(device);
    int w = width, h = height;
    // On a power-of-two device, 100x60 becomes 128x64. A square-only device then makes it 128x128.
    if (limits.pow2) {
        w = NextPowerOfTwo(w);
        h = NextPowerOfTwo(h);
    }
    if (limits.squareOnly) w = h = std::max(w, h);
    w = std::min(w, limits.maxWidth);
    h = std::min(h, limits.maxHeight);
    // Zero or negative sides fail here only without power-of-two rounding, which would turn them
    // into 1.
    if (w <= 0 || h <= 0) return false;
    if (FAILED(device->CreateTexture(UINT(w), UINT(h), UINT(levels), usage, format, pool, &m_Texture2D, nullptr)) ||
        !m_Texture2D)
        return false;
    D3DLOCKED_RECT locked;
    // Only level 0 is filled. Each row is width times bytes per pixel, capped at the pitch. For
    // example, 128 texels at 32 bits is 512 bytes. A format whose info reports zero bits has its
    // whole pitch filled.
    if (SUCCEEDED(m_Texture2D->LockRect(0, &locked, nullptr, D3DLOCK_NOSYSLOCK))) {
        D3DSURFACE_DESC desc;
        m_Texture2D->GetLevelDesc(0, &desc);
        const size_t rowBytes = size_t(desc.Width) * (FormatInfo(format).bitsPerPixel / 8);
        for (UINT y = 0; y < desc.Height; ++y)
            std::memset(static_cast<uint8_t*>(locked.pBits) + size_t(locked.Pitch) * y, 0xFF,
                        rowBytes ? std::min(rowBytes, size_t(locked.Pitch)) : size_t(locked.Pitch));
        m_Texture2D->UnlockRect(0);
    }
    m_Created = true;
    return true;
}

bool zuTexture::CreateFromTarga(zuBinaryStream& stream, int mode) {
    zuTarga tga;
    if (!tga.LoadFromBinaryStream(stream)) return false;
    const int depth = tga.GetPixelDepth();
    const D3DFORMAT format = ChooseFormat(depth, mode == 1 ? 0 : 4);
    zuGraphicsManager* manager = zuGraphicsManager::GetInstance();
    IDirect3DDevice9* device = manager ? manager->GetDevice() : nullptr;
    // The texture has one level, usage 0 and the managed pool, and the device comes from the
    // manager.
    if (!Create(tga.GetWidth(), tga.GetHeight(), device, format, 1, 0, D3DPOOL_MANAGED)) return false;
    D3DLOCKED_RECT locked;
    if (FAILED(LockRect(0, &locked, nullptr, D3DLOCK_NOSYSLOCK))) return false;
    // Every depth goes through the converter row by row at the locked pitch;
    // a depth it cannot take leaves the texture blank and fails.
    zuPixelConverter::SetDestinationFormat(FormatInfo(format));
    zuPixelFormatInfo source = tga.GetFormatInfo();
    // Marks the top byte of each 32-bit source pixel as alpha.
    if (depth == 32) source.alphaMask = 0xFF000000;
    const bool ok = zuPixelConverter::Convert(tga.GetPixels(), locked.pBits, tga.GetWidth(), tga.GetHeight(),
                                              tga.GetWidth(), locked.Pitch, source);
    UnlockRect(0);
    if (!ok) g_Log.Log(0x102, "Unable to convert a %d-bit TGA into the texture format.", depth);
    return ok;
}

HRESULT zuTexture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    // Cube and volume textures cannot be locked through this call and give E_FAIL.
    if (!m_Texture2D) return E_FAIL;
    return m_Texture2D->LockRect(level, locked, rect, flags);
}

HRESULT zuTexture::UnlockRect(UINT level) {
    if (!m_Texture2D) return E_FAIL;
    return m_Texture2D->UnlockRect(level);
}

HRESULT zuTexture::LockLevel(UINT level, D3DLOCKED_RECT* locked) {
    if (!m_InAtlas) return LockRect(level, locked, nullptr, D3DLOCK_NOSYSLOCK);
    // The rectangle is the texture's own area on the page texture, at its atlas position.
    RECT rect{m_AtlasX, m_AtlasY, m_AtlasX + m_Width, m_AtlasY + m_Height};
    return LockRect(level, locked, &rect, D3DLOCK_NOSYSLOCK);
}

void zuTexture::GetTexCoords(float& uMin, float& vMin, float& uMax, float& vMax) const {
    uMin = m_UMin;
    vMin = m_VMin;
    uMax = m_UMax;
    vMax = m_VMax;
}

void zuTexture::SetTexCoords(float uMin, float vMin, float uMax, float vMax) {
    m_UMin = uMin;
    m_VMin = vMin;
    m_UMax = uMax;
    m_VMax = vMax;
    // Setting coordinates also marks the texture as on the atlas.
    m_InAtlas = true;
}

void zuTexture::SetAtlasPlace(IDirect3DTexture9* pageTexture, int x, int y, int pageWidth, int pageHeight) {
    // The page's texture is borrowed, with no reference taken.
    m_Texture2D = pageTexture;
    m_AtlasX = x;
    m_AtlasY = y;
    m_AtlasPageWidth = pageWidth;
    m_AtlasPageHeight = pageHeight;
    m_InAtlas = true;
}

// A volume texture leaves the fields as they are, and so does a failed description read.
void zuTexture::RefreshDescription() {
    if (m_Texture2D) {
        D3DSURFACE_DESC desc;
        if (FAILED(m_Texture2D->GetLevelDesc(0, &desc))) return;
        m_Format = desc.Format;
        m_Usage = desc.Usage;
        m_Pool = desc.Pool;
        m_Height = int(desc.Height);
        m_Width = int(desc.Width);
    } else if (m_CubeTexture) {
        D3DSURFACE_DESC desc;
        if (FAILED(m_CubeTexture->GetLevelDesc(0, &desc))) return;
        m_Format = desc.Format;
        m_Usage = desc.Usage;
        m_Pool = desc.Pool;
        m_Height = int(desc.Height);
        m_Width = int(desc.Width);
    }
}

zuColor zuTexture::GetPixel(float u, float v) {
    zuColor color;
    // u and v are scaled and truncated. On a 64-wide texture, u of 0.5 gives x 32, and u of 1.0
    // gives 64, which is out of range and returns the default colour.
    const int x = int(float(m_Width) * u), y = int(float(m_Height) * v);
    if (!m_Texture2D || x < 0 || y < 0 || x >= m_Width || y >= m_Height) return color;
    D3DLOCKED_RECT locked;
    RECT rect{m_AtlasX, m_AtlasY, m_AtlasX + m_Width, m_AtlasY + m_Height};
    // On the atlas, the page rectangle is locked, so row and column are relative to the texture's
    // own area.
    if (FAILED(LockRect(0, &locked, m_InAtlas ? &rect : nullptr, D3DLOCK_READONLY | D3DLOCK_NOSYSLOCK))) return color;
    const zuPixelFormatInfo info = FormatInfo(m_Format);
    const uint8_t* row = static_cast<const uint8_t*>(locked.pBits) + size_t(locked.Pitch) * y;
    const uint32_t bytes = info.bitsPerPixel / 8;
    uint32_t pixel = 0;
    // Up to four bytes are read with the lowest byte first; a 16-bit format reads two bytes.
    for (uint32_t k = 0; k < bytes && k < 4; ++k) pixel |= uint32_t(row[size_t(x) * bytes + k]) << (8 * k);
    UnlockRect(0);
    // Formats below 8 bits per pixel read no bytes, and the default colour is returned.
    if (bytes) info.ToColor(pixel, color);
    return color;
}
