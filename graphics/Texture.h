// One Direct3D texture (two-dimensional, cube or volume), loaded from a file
// or an image, or blank, possibly placed on a shared atlas page.
#pragma once

#include "graphics/GraphicsObject.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3D9Textures.h"

#include <cstdint>
#include <string>

class zuImage;
class zuColor;
class zuBinaryStream;

enum { TEXTURE_2D = 1, TEXTURE_CUBE = 2, TEXTURE_VOLUME = 3 };

class zuTexture : public zuGraphicsObject {
public:
    zuTexture();
    // Takes over one reference of a device texture made elsewhere.
    zuTexture(IDirect3DBaseTexture9* texture, const std::string& fileName);
    zuTexture(const char* fileName, IDirect3DDevice9* device, int levels, DWORD usage, D3DPOOL pool,
              int textureType);
    ~zuTexture() override;

    bool CreateFromFilename(const char* fileName, IDirect3DDevice9* device, int levels, DWORD usage, D3DPOOL pool,
                            int textureType);
    // A two-dimensional texture filled from an image.
    bool Create(zuImage* image, IDirect3DDevice9* device, int width, int height, int bitsPerPixel, int alphaBits,
                int levels, DWORD usage, D3DPOOL pool);
    // A blank two-dimensional texture, every byte 0xFF.
    bool Create(int width, int height, IDirect3DDevice9* device, D3DFORMAT format, int levels, DWORD usage,
                D3DPOOL pool);
    // A one-level texture from a TGA in a binary stream; mode 1 asks for a
    // format without alpha bits, anything else for 4 alpha bits.
    bool CreateFromTarga(zuBinaryStream& stream, int mode);

    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect(UINT level);
    // The level whole, or the page rectangle when on an atlas page.
    HRESULT LockLevel(UINT level, D3DLOCKED_RECT* locked);
    HRESULT UnlockLevel(UINT level) { return UnlockRect(level); }

    void GetTexCoords(float& uMin, float& vMin, float& uMax, float& vMax) const;
    void SetTexCoords(float uMin, float vMin, float uMax, float vMax);
    // Makes the texture use a page's device texture at (x, y).
    void SetAtlasPlace(IDirect3DTexture9* pageTexture, int x, int y, int pageWidth, int pageHeight);
    void RefreshDescription();
    zuColor GetPixel(float u, float v);

    static int CountMipLevels(int width, int height);
    static int GetMipLevelCount(int width, int height) { return CountMipLevels(width, height); }
    static int GetMipChainSize(int width, int height, int& levels);
    // A new[] buffer with every level of this texture's size; the caller frees it.
    uint8_t* BuildMipChain(const uint8_t* pixels, int bitsPerPixel) const;

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetLevels() const { return m_Levels; }
    D3DFORMAT GetFormat() const { return m_Format; }
    D3DPOOL GetPool() const { return m_Pool; }
    int GetTextureType() const { return m_TextureType; }
    std::string GetFileName() const { return m_FileName; }
    void SetFileName(const std::string& name) { m_FileName = name; }
    bool IsLoaded() const { return m_InAtlas; }
    bool IsInAtlas() const { return m_InAtlas; }
    bool IsCreated() const { return m_Created; }
    bool IsFromFile() const { return m_FromFile; }
    int GetAtlasX() const { return m_AtlasX; }
    int GetAtlasY() const { return m_AtlasY; }
    uint32_t GetKey() const { return m_Key; }
    void SetKey(uint32_t key) { m_Key = key; }

    // The device texture of its kind (null when there is none).
    IDirect3DBaseTexture9* GetD3DTexture() const;
    IDirect3DTexture9* GetTexture2D() const { return m_Texture2D; }
    IDirect3DCubeTexture9* GetCubeTexture() const { return m_CubeTexture; }
    IDirect3DVolumeTexture9* GetVolumeTexture() const { return m_VolumeTexture; }
    // Whether the device texture has more than its top level.
    bool HasMipLevels() const { return GetD3DTexture() && GetD3DTexture()->GetLevelCount() > 1; }
    // Whether any device texture is held.
    bool HasDeviceTexture() const { return GetD3DTexture() != nullptr; }

private:
    void ReleaseDeviceTextures();
    // A loaded texture in a format the device cannot take is copied into one
    // it can.
    void ConvertLoadedTexture(IDirect3DDevice9* device, D3DPOOL pool);
    void ConvertLoadedCubeTexture(IDirect3DDevice9* device, D3DPOOL pool);
    void ConvertLoadedVolumeTexture(IDirect3DDevice9* device, D3DPOOL pool);

    int m_TextureType = TEXTURE_2D;
    IDirect3DTexture9* m_Texture2D = nullptr;
    IDirect3DCubeTexture9* m_CubeTexture = nullptr;
    IDirect3DVolumeTexture9* m_VolumeTexture = nullptr;
    std::string m_FileName;
    bool m_FromFile = false;
    bool m_Created = false;
    int m_Height = 0;
    int m_Width = 0;
    int m_Levels = 1;
    DWORD m_Usage = 0;
    D3DFORMAT m_Format = D3DFMT_UNKNOWN;
    bool m_HasMipLevels = false;
    D3DPOOL m_Pool = D3DPOOL_MANAGED;
    bool m_InAtlas = false;
    int m_AtlasY = 0;
    int m_AtlasX = 0;
    int m_AtlasPageWidth = 0;
    int m_AtlasPageHeight = 0;
    float m_UMin = 0.0f, m_VMin = 0.0f, m_UMax = 1.0f, m_VMax = 1.0f;
    uint32_t m_Key = 0;
};
