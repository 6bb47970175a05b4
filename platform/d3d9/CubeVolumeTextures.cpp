// Cube and volume textures: bytes in memory, like the two-dimensional ones.
#include "platform/d3d9/D3D9Config.h"
#include "platform/d3d9/D3D9Textures.h"
#include "platform/d3d9/DeviceInternal.h"

#include <algorithm>

namespace {

// Counts mip levels down to 1x1x1, halving each dimension on its own and stopping it at 1, so the
// largest dimension decides; e.g. 256x64x1 gives 256,128,64,32,16,8,4,2,1, which is 9 levels.
UINT FullChain(UINT w, UINT h, UINT d) {
    UINT full = 1;
    while (w > 1 || h > 1 || d > 1) {
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
        d = std::max(1u, d / 2);
        ++full;
    }
    return full;
}

// Gives a level's bytes per row and its row count. Compressed formats count rows of 4x4 blocks, at
// 8 bytes per block for DXT1 and 16 for the other DXT formats. So a 10x6 DXT1 level has pitch 3*8
// = 24 and 2 rows, while 10x6 A8R8G8B8 has pitch 40 and 6 rows.
void RowLayout(D3DFORMAT format, UINT width, UINT height, UINT& pitch, UINT& rows) {
    if (d3d9::IsCompressed(format)) {
        pitch = ((width + 3) / 4) * (format == D3DFMT_DXT1 ? 8 : 16);
        rows = (height + 3) / 4;
    } else {
        pitch = width * d3d9::BytesPerPixel(format);
        rows = height;
    }
}

// Accepts exactly the formats RowLayout can size; any other format would get a zero pitch.
bool ValidFormat(D3DFORMAT format) { return d3d9::IsCompressed(format) || d3d9::BytesPerPixel(format) != 0; }

}  // namespace

IDirect3DCubeTexture9::IDirect3DCubeTexture9(std::shared_ptr<d3d9::DeviceCore> core, UINT edge, UINT levels,
                                             DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : IDirect3DBaseTexture9(std::move(core), pool), m_Format(format), m_Usage(usage) {
    const UINT full = FullChain(edge, edge, 1);
    // Both zero and a count above the full chain mean the full chain.
    m_Levels = (levels == 0 || levels > full) ? full : levels;
    for (auto& face : m_Faces) {
        for (UINT i = 0; i < m_Levels; ++i) {
            IDirect3DTexture9::Level level;
            level.width = level.height = std::max(1u, edge >> i);
            RowLayout(format, level.width, level.height, level.pitch, level.rows);
            // Each level starts zero-filled at pitch*rows bytes, so a lock can hand out this
            // storage directly.
            level.bytes.assign(size_t(level.pitch) * level.rows, 0);
            face.push_back(std::move(level));
        }
    }
}

HRESULT IDirect3DCubeTexture9::GetLevelDesc(UINT index, D3DSURFACE_DESC* desc) const {
    if (index >= m_Levels || !desc) return D3DERR_INVALIDCALL;
    desc->Format = m_Format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = m_Usage;
    desc->Pool = m_Pool;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->MultiSampleQuality = 0;
    // All six faces share one size per level, so face 0 answers for every face.
    desc->Width = m_Faces[0][index].width;
    desc->Height = m_Faces[0][index].height;
    return D3D_OK;
}

HRESULT IDirect3DCubeTexture9::LockRect(D3DCUBEMAP_FACES face, UINT index, D3DLOCKED_RECT* locked, const RECT* rect,
                                        DWORD) {
    // Only whole-level locks are taken, and a sub-rectangle is refused; the pointer returned is
    // the level's own storage, with pitch equal to its row bytes.
    if (face > D3DCUBEMAP_FACE_NEGATIVE_Z || index >= m_Levels || !locked || rect) return D3DERR_INVALIDCALL;
    IDirect3DTexture9::Level& level = m_Faces[face][index];
    locked->Pitch = INT(level.pitch);
    locked->pBits = level.bytes.data();
    return D3D_OK;
}

HRESULT IDirect3DCubeTexture9::UnlockRect(D3DCUBEMAP_FACES face, UINT index) {
    if (face > D3DCUBEMAP_FACE_NEGATIVE_Z || index >= m_Levels) return D3DERR_INVALIDCALL;
    // Any unlock marks the whole texture for upload, whichever face or level changed.
    dirty = true;
    return D3D_OK;
}

IDirect3DVolumeTexture9::IDirect3DVolumeTexture9(std::shared_ptr<d3d9::DeviceCore> core, UINT width, UINT height,
                                                 UINT depth, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : IDirect3DBaseTexture9(std::move(core), pool), m_Format(format), m_Usage(usage) {
    const UINT full = FullChain(width, height, depth);
    if (levels == 0 || levels > full) levels = full;
    for (UINT i = 0; i < levels; ++i) {
        Level level;
        level.width = std::max(1u, width >> i);
        level.height = std::max(1u, height >> i);
        level.depth = std::max(1u, depth >> i);
        RowLayout(format, level.width, level.height, level.rowPitch, level.rows);
        // Slices follow one another, each rowPitch*rows bytes, so a level holds depth such slices.
        level.bytes.assign(size_t(level.rowPitch) * level.rows * level.depth, 0);
        m_Levels.push_back(std::move(level));
    }
}

HRESULT IDirect3DVolumeTexture9::GetLevelDesc(UINT index, D3DVOLUME_DESC* desc) const {
    if (index >= m_Levels.size() || !desc) return D3DERR_INVALIDCALL;
    const Level& level = m_Levels[index];
    *desc = D3DVOLUME_DESC{m_Format, D3DRTYPE_VOLUME, m_Usage, m_Pool, level.width, level.height, level.depth};
    return D3D_OK;
}

HRESULT IDirect3DVolumeTexture9::LockBox(UINT index, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD) {
    if (index >= m_Levels.size() || !locked || box) return D3DERR_INVALIDCALL;
    Level& level = m_Levels[index];
    locked->RowPitch = INT(level.rowPitch);
    // The slice pitch is one slice's bytes, matching how the level was sized.
    locked->SlicePitch = INT(level.rowPitch * level.rows);
    locked->pBits = level.bytes.data();
    return D3D_OK;
}

HRESULT IDirect3DVolumeTexture9::UnlockBox(UINT index) {
    if (index >= m_Levels.size()) return D3DERR_INVALIDCALL;
    dirty = true;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DCubeTexture9** out, void*) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    // Faces are square, so only the width limit is applied to the edge.
    if (edge == 0 || edge > m_Caps.MaxTextureWidth || !ValidFormat(format)) return D3DERR_INVALIDCALL;
    *out = new IDirect3DCubeTexture9(m_Core, edge, levels, usage, format, pool);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                              D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** out, void*) {
    if (!out) return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (width == 0 || height == 0 || depth == 0 || width > m_Caps.MaxTextureWidth ||
        height > m_Caps.MaxTextureHeight || depth > m_Caps.MaxTextureWidth || !ValidFormat(format))
        return D3DERR_INVALIDCALL;
    *out = new IDirect3DVolumeTexture9(m_Core, width, height, depth, levels, usage, format, pool);
    return D3D_OK;
}
