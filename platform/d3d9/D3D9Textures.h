// Cube and volume textures of our Direct3D 9 stand-in, and the texture caps
// bits. Their bytes live in memory like the two-dimensional textures; the
// OpenGL backend uploads them to cube-map and 3D textures for the effects'
// samplers (the fixed-function stages draw them as no texture).
#pragma once

#include "platform/d3d9/D3D9.h"

#include <vector>

#define D3DPTEXTURECAPS_POW2 0x00000002L
#define D3DPTEXTURECAPS_SQUAREONLY 0x00000020L
#define D3DPTEXTURECAPS_CUBEMAP 0x00000800L
#define D3DPTEXTURECAPS_VOLUMEMAP 0x00002000L

enum D3DCUBEMAP_FACES : uint32_t {
    D3DCUBEMAP_FACE_POSITIVE_X = 0,
    D3DCUBEMAP_FACE_NEGATIVE_X = 1,
    D3DCUBEMAP_FACE_POSITIVE_Y = 2,
    D3DCUBEMAP_FACE_NEGATIVE_Y = 3,
    D3DCUBEMAP_FACE_POSITIVE_Z = 4,
    D3DCUBEMAP_FACE_NEGATIVE_Z = 5,
};

struct D3DBOX {
    UINT Left, Top, Right, Bottom, Front, Back;
};

struct D3DLOCKED_BOX {
    INT RowPitch;
    INT SlicePitch;
    void* pBits;
};

struct D3DVOLUME_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Width;
    UINT Height;
    UINT Depth;
};

// Six square faces, each with its mip chain; rows top first, pitch exactly
// the row bytes (rows of 4x4 blocks for compressed formats).
class IDirect3DCubeTexture9 : public IDirect3DBaseTexture9 {
public:
    IDirect3DCubeTexture9(std::shared_ptr<d3d9::DeviceCore> core, UINT edge, UINT levels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool);
    DWORD GetLevelCount() const override { return static_cast<DWORD>(m_Levels); }
    D3DRESOURCETYPE GetType() const override { return D3DRTYPE_CUBETEXTURE; }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) const;
    HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level);
    D3DFORMAT Format() const { return m_Format; }
    // The mip chain of one face, in D3DCUBEMAP_FACES order (GL's order too).
    const std::vector<IDirect3DTexture9::Level>& FaceLevels(D3DCUBEMAP_FACES face) const { return m_Faces[face]; }

private:
    D3DFORMAT m_Format;
    DWORD m_Usage;
    UINT m_Levels = 0;
    std::vector<IDirect3DTexture9::Level> m_Faces[6];
};

// A three-dimensional texture with its mip chain; slices one after another.
class IDirect3DVolumeTexture9 : public IDirect3DBaseTexture9 {
public:
    IDirect3DVolumeTexture9(std::shared_ptr<d3d9::DeviceCore> core, UINT width, UINT height, UINT depth, UINT levels,
                            DWORD usage, D3DFORMAT format, D3DPOOL pool);
    DWORD GetLevelCount() const override { return static_cast<DWORD>(m_Levels.size()); }
    D3DRESOURCETYPE GetType() const override { return D3DRTYPE_VOLUMETEXTURE; }
    HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) const;
    HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags);
    HRESULT UnlockBox(UINT level);
    D3DFORMAT Format() const { return m_Format; }

    struct Level {
        UINT width, height, depth, rowPitch, rows;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Level>& Levels() const { return m_Levels; }

private:
    D3DFORMAT m_Format;
    DWORD m_Usage;
    std::vector<Level> m_Levels;
};
