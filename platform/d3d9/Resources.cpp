// Vertex buffers, index buffers and textures: their bytes live in memory.
#include "platform/d3d9/D3D9Config.h"
#include "platform/d3d9/DeviceInternal.h"

#include <algorithm>

// Resources in D3DPOOL_DEFAULT are counted on the shared core, and the destructor undoes the
// count.
IDirect3DResource9::IDirect3DResource9(std::shared_ptr<d3d9::DeviceCore> core, D3DPOOL pool)
    : m_Core(std::move(core)), m_Pool(pool) {
    if (m_Pool == D3DPOOL_DEFAULT) ++m_Core->defaultPoolResources;
}

IDirect3DResource9::~IDirect3DResource9() {
    if (m_Pool == D3DPOOL_DEFAULT) --m_Core->defaultPoolResources;
    // When a device state is attached, a dying resource is cleared from it so that no texture
    // stage, stream or index slot keeps pointing at freed memory.
    if (d3d9::DeviceState* s = m_Core->state) {
        for (auto& t : s->textures)
            if (t == this) t = nullptr;
        if (s->stream == this) s->stream = nullptr;
        if (s->indices == this) s->indices = nullptr;
    }
}

// This always fails and writes null: a resource gives no way back to its device.
HRESULT IDirect3DResource9::GetDevice(IDirect3DDevice9** device) {
    if (device) *device = nullptr;
    return D3DERR_INVALIDCALL;
}

namespace d3d9 {

// Grows the dirty range to cover [begin, end). An empty range means clean. For example, dirty
// 16..32 followed by MarkDirty(0, 8) gives 0..32, which also covers the untouched bytes in
// between.
void BackendBuffer::MarkDirty(size_t begin, size_t end) {
    if (begin >= end) return;
    // When nothing is dirty the old bounds mean nothing, so they are replaced rather than merged.
    if (dirtyBegin == dirtyEnd) {
        dirtyBegin = begin;
        dirtyEnd = end;
        return;
    }
    dirtyBegin = std::min(dirtyBegin, begin);
    dirtyEnd = std::max(dirtyEnd, end);
}

}  // namespace d3d9

namespace {

// Checks the range against the byte vector and hands out a pointer straight into it. A size of 0
// means up to the end. For example, with 100 bytes, offset 40 and size 0 gives size 60, while
// offset 40 and size 70 fails because 110 > 100.
HRESULT LockBytes(std::vector<uint8_t>& bytes, UINT offset, UINT size, void** data, DWORD flags, int& locks,
                  d3d9::BackendBuffer& copy) {
    if (!data) return D3DERR_INVALIDCALL;
    *data = nullptr;
    if (offset > bytes.size()) return D3DERR_INVALIDCALL;
    if (size == 0) size = static_cast<UINT>(bytes.size()) - offset;
    // The sum is taken in size_t so that offset plus size cannot wrap around in UINT.
    if (static_cast<size_t>(offset) + size > bytes.size()) return D3DERR_INVALIDCALL;
    *data = bytes.data() + offset;
    // The lock count rises only on success, so a failed Lock needs no matching Unlock.
    ++locks;
    // Read-only locks leave the backend copy alone. Every other lock marks its whole range dirty,
    // even if nothing is written.
    if (!(flags & D3DLOCK_READONLY)) copy.MarkDirty(offset, static_cast<size_t>(offset) + size);
    if (flags & D3DLOCK_DISCARD) copy.discarded = true;
    return D3D_OK;
}

// The backend's copy follows once nobody writes into the bytes any more.
HRESULT UnlockBytes(d3d9::DeviceCore& core, const std::vector<uint8_t>& bytes, int& locks, d3d9::BackendBuffer& copy,
                    bool indices) {
    if (locks == 0) return D3DERR_INVALIDCALL;
    // The upload happens only on the last Unlock of nested locks, only when a range is dirty, and
    // only while the core is alive with a backend. Otherwise the dirty range stays for a later
    // unlock.
    if (--locks == 0 && copy.dirtyBegin != copy.dirtyEnd && core.alive && core.backend)
        core.backend->UpdateBuffer(copy, bytes, indices);
    return D3D_OK;
}

// Frees the backend buffer only if it has a name and the backend can still be reached. The name is
// cleared either way, so a second call does nothing.
void DeleteCopy(d3d9::DeviceCore& core, d3d9::BackendBuffer& copy) {
    if (copy.name && core.alive && core.backend) core.backend->DeleteBuffer(copy.name);
    copy.name = 0;
}

}  // namespace

IDirect3DVertexBuffer9::IDirect3DVertexBuffer9(std::shared_ptr<d3d9::DeviceCore> core,
                                               const D3DVERTEXBUFFER_DESC& desc)
    : IDirect3DResource9(std::move(core), desc.Pool), m_Desc(desc), m_Bytes(desc.Size) {
    // The D3DUSAGE_DYNAMIC flag reaches the backend through the copy it uploads from.
    backendCopy.dynamic = (desc.Usage & D3DUSAGE_DYNAMIC) != 0;
}

IDirect3DVertexBuffer9::~IDirect3DVertexBuffer9() { DeleteCopy(*m_Core, backendCopy); }

HRESULT IDirect3DVertexBuffer9::Lock(UINT offset, UINT size, void** data, DWORD flags) {
    return LockBytes(m_Bytes, offset, size, data, flags, m_Locks, backendCopy);
}

HRESULT IDirect3DVertexBuffer9::Unlock() { return UnlockBytes(*m_Core, m_Bytes, m_Locks, backendCopy, false); }

HRESULT IDirect3DVertexBuffer9::GetDesc(D3DVERTEXBUFFER_DESC* desc) const {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = m_Desc;
    return D3D_OK;
}

IDirect3DIndexBuffer9::IDirect3DIndexBuffer9(std::shared_ptr<d3d9::DeviceCore> core, const D3DINDEXBUFFER_DESC& desc)
    : IDirect3DResource9(std::move(core), desc.Pool), m_Desc(desc), m_Bytes(desc.Size) {
    backendCopy.dynamic = (desc.Usage & D3DUSAGE_DYNAMIC) != 0;
}

IDirect3DIndexBuffer9::~IDirect3DIndexBuffer9() { DeleteCopy(*m_Core, backendCopy); }

HRESULT IDirect3DIndexBuffer9::Lock(UINT offset, UINT size, void** data, DWORD flags) {
    return LockBytes(m_Bytes, offset, size, data, flags, m_Locks, backendCopy);
}

HRESULT IDirect3DIndexBuffer9::Unlock() { return UnlockBytes(*m_Core, m_Bytes, m_Locks, backendCopy, true); }

HRESULT IDirect3DIndexBuffer9::GetDesc(D3DINDEXBUFFER_DESC* desc) const {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = m_Desc;
    return D3D_OK;
}

IDirect3DTexture9::IDirect3DTexture9(std::shared_ptr<d3d9::DeviceCore> core, UINT width, UINT height, UINT levels,
                                     DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : IDirect3DBaseTexture9(std::move(core), pool), m_Format(format), m_Usage(usage) {
    UINT full = 1;
    // One level for the full size plus one per halving until both sides reach 1. For example,
    // 256x64 gives 9 levels, with widths 256 down to 1. A level count of zero, or one too large,
    // means the full chain.
    for (UINT w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2)) ++full;
    if (levels == 0 || levels > full) levels = full;
    bool compressed = d3d9::IsCompressed(format);
    // Compressed formats store 4x4 pixel blocks: 8 bytes each for DXT1 and 16 for the others.
    UINT blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
    for (UINT i = 0; i < levels; ++i) {
        Level level;
        level.width = std::max(1u, width >> i);
        level.height = std::max(1u, height >> i);
        if (compressed) {
            // For example, a 10x6 DXT1 level has 3 blocks across and 2 block rows, so the pitch is
            // 24 and the level holds 48 bytes.
            level.pitch = ((level.width + 3) / 4) * blockBytes;
            level.rows = (level.height + 3) / 4;
        } else {
            level.pitch = level.width * d3d9::BytesPerPixel(format);
            level.rows = level.height;
        }
        level.bytes.assign(static_cast<size_t>(level.pitch) * level.rows, 0);
        m_Levels.push_back(std::move(level));
    }
}

HRESULT IDirect3DTexture9::GetLevelDesc(UINT index, D3DSURFACE_DESC* desc) const {
    if (index >= m_Levels.size() || !desc) return D3DERR_INVALIDCALL;
    desc->Format = m_Format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = m_Usage;
    desc->Pool = m_Pool;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->MultiSampleQuality = 0;
    desc->Width = m_Levels[index].width;
    desc->Height = m_Levels[index].height;
    return D3D_OK;
}

// Returns a pointer straight into the level's bytes with the full level pitch. The flags are
// ignored and nothing counts locks, so UnlockRect is not matched against a LockRect.
HRESULT IDirect3DTexture9::LockRect(UINT index, D3DLOCKED_RECT* locked, const RECT* rect, DWORD) {
    if (index >= m_Levels.size() || !locked) return D3DERR_INVALIDCALL;
    Level& level = m_Levels[index];
    size_t offset = 0;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right > static_cast<LONG>(level.width) ||
            rect->bottom > static_cast<LONG>(level.height) || rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        // For compressed formats the rect is rounded down to its 4x4 block, with bytes per block
        // found as pitch over blocks across. For example, DXT1 at width 10 with left 5 and top 6
        // gives 1*24 + 1*8 = 32.
        if (d3d9::IsCompressed(m_Format))
            offset = static_cast<size_t>(rect->top / 4) * level.pitch + (rect->left / 4) * (level.pitch / ((level.width + 3) / 4));
        else
            offset = static_cast<size_t>(rect->top) * level.pitch + rect->left * d3d9::BytesPerPixel(m_Format);
    }
    locked->Pitch = static_cast<INT>(level.pitch);
    locked->pBits = level.bytes.data() + offset;
    return D3D_OK;
}

HRESULT IDirect3DTexture9::UnlockRect(UINT index) {
    if (index >= m_Levels.size()) return D3DERR_INVALIDCALL;
    // Any unlock marks the whole texture dirty, whatever level or rect was written.
    dirty = true;
    return D3D_OK;
}

IDirect3DBaseTexture9::~IDirect3DBaseTexture9() {
    // The backend texture is deleted only while the core is alive, has a backend and the texture
    // has a backend name.
    if (m_Core->alive && backendName && m_Core->backend) m_Core->backend->DeleteTexture(backendName);
}
