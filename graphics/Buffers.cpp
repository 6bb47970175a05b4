/*
 * Wraps Direct3D 9 vertex and index buffers. Vertex size and field offsets come from the FVF code.
 * A write cursor fills a locked range one vertex or index at a time and ignores writes past the
 * locked count. The Impl classes create the device buffers and share one locking routine that
 * appends in dynamic buffers, and CreateStaticVB picks the typed buffer for a format code.
 */
#include "graphics/Buffers.h"

#include <cmath>
#include <cstring>

// Sizes follow the FVF fields in order: XYZ, normal, diffuse and one texture set give 12 + 12 + 4
// + 8 = 36 bytes; each texture set counts as two floats, and a set count above 4 adds nothing.
UINT zuVertexBuffer::VertexSize(DWORD fvf) {
    UINT size = 0;
    if ((fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZ) size += 12;
    else if ((fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW) size += 16;
    if (fvf & D3DFVF_NORMAL) size += 12;
    if (fvf & D3DFVF_DIFFUSE) size += 4;
    if (fvf & D3DFVF_SPECULAR) size += 4;
    UINT sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (sets >= 1 && sets <= 4) size += 8 * sets;
    return size;
}

zuVertexBuffer::zuVertexBuffer(DWORD fvf, UINT capacity, D3DPOOL pool)
    : zuBuffer(capacity, pool), m_FVF(fvf), m_VertexSize(VertexSize(fvf)) {
    // Offsets are laid out in the same order as VertexSize; a field the code lacks keeps its
    // default offset, which the writers test with >= 0.
    int offset = 0;
    if (fvf & D3DFVF_POSITION_MASK) {
        m_PositionOffset = 0;
        offset += (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW ? 16 : 12;
    }
    if (fvf & D3DFVF_NORMAL) m_NormalOffset = offset, offset += 12;
    if (fvf & D3DFVF_DIFFUSE) m_DiffuseOffset = offset, offset += 4;
    if (fvf & D3DFVF_SPECULAR) m_SpecularOffset = offset, offset += 4;
    if (fvf & D3DFVF_TEXCOUNT_MASK) m_TexOffset = offset;
}

void zuVertexBuffer::BeginWrite(UINT first, UINT count) {
    SetLockPosition(first);
    BeginWriteHere(count);
}

void zuVertexBuffer::BeginWriteHere(UINT count) {
    UINT firstOut = 0;
    m_Start = static_cast<uint8_t*>(Lock(count, &firstOut, 0));
    m_Cursor = m_Start;
    m_TexWritten = 0;
    m_Written = 0;
    // A failed lock gives a limit of 0, so every later write is ignored.
    m_WriteLimit = m_Start ? count : 0;
}

void zuVertexBuffer::SetDiffuse(uint32_t argb) {
    if (m_Cursor && m_Written < m_WriteLimit && m_DiffuseOffset >= 0) std::memcpy(m_Cursor + m_DiffuseOffset, &argb, 4);
}

void zuVertexBuffer::SetDiffuseColor(float r, float g, float b, float a) {
    // Channels from 0 to 1 scale to bytes, 0.5 rounding to 128, and pack as ARGB with alpha in the
    // top byte.
    auto byte = [](float f) { return static_cast<uint32_t>(std::lround(f * 255.0f)) & 0xff; };
    SetDiffuse(byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b));
}

void zuVertexBuffer::AddTexCoord(float u, float v) {
    if (!m_Cursor || m_Written >= m_WriteLimit || m_TexOffset < 0) return;
    UINT sets = (m_FVF & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (m_TexWritten >= sets) return;  // no room for another pair in this vertex
    float uv[2] = {u, v};
    // Texture pairs go to successive sets of the current vertex, so a vertex's diffuse and texture
    // coordinates must be written before the AddVertex that moves the cursor past it.
    std::memcpy(m_Cursor + m_TexOffset + m_TexSetBytes * m_TexWritten, uv, 8);
    ++m_TexWritten;
}

void zuVertexBuffer::AddVertex(float x, float y, float z, float w) {
    if (!m_Cursor || m_Written >= m_WriteLimit) return;
    bool rhw = (m_FVF & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
    float p[4] = {x, y, z, w};
    // Only XYZRHW vertices store w: 16 bytes against 12.
    if (m_PositionOffset >= 0) std::memcpy(m_Cursor + m_PositionOffset, p, rhw ? 16 : 12);
    m_TexWritten = 0;
    m_Cursor += m_VertexSize;
    ++m_Written;
}

// Locks count elements at the buffer's lock position. A dynamic buffer
// appends without overwriting and starts again from the front, discarding,
// when the range would run past its end or a discard was asked for.
template <class Buffer, class Owner>
void* zuLockAppending(Owner& owner, Buffer* buffer, UINT elementSize, UINT count, UINT* first, DWORD flags) {
    if (first) *first = 0;
    if (count > owner.m_Capacity || !buffer) return nullptr;
    if (owner.m_Dynamic) {
        flags = D3DLOCK_NOOVERWRITE | D3DLOCK_NOSYSLOCK;
        // With capacity 1000, position 900 and count 200 would end at 1100, so the buffer is
        // discarded and locked from 0, leaving the position at 200. Static buffers keep the
        // caller's flags and position.
        if (owner.m_DiscardNext || owner.m_LockPosition + count > owner.m_Capacity) {
            owner.m_DiscardNext = false;
            owner.m_LockPosition = 0;
            flags = D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK;
        }
    }
    void* data = nullptr;
    // The device takes the offset and length in bytes: element counts times elementSize.
    if (FAILED(buffer->Lock(owner.m_LockPosition * elementSize, count * elementSize, &data, flags))) data = nullptr;
    owner.m_LastLock = data;
    if (!data) return nullptr;
    owner.m_Locked = true;
    ++owner.m_LockCount;
    if (first) *first = owner.m_LockPosition;
    owner.m_LockPosition += count;
    return data;
}

zuVertexBufferImpl::zuVertexBufferImpl(IDirect3DDevice9* device, DWORD fvf, UINT count, D3DPOOL pool,
                                       UINT structSize, bool dynamic)
    : zuVertexBuffer(fvf, count, pool), m_Dynamic(dynamic) {
    DWORD usage = D3DUSAGE_WRITEONLY | (dynamic ? D3DUSAGE_DYNAMIC : 0);
    m_Desc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage, pool, count * structSize, fvf};
    // A failed creation leaves no device buffer, and Lock then returns null.
    if (device && FAILED(device->CreateVertexBuffer(count * structSize, usage, fvf, pool, &m_Buffer, nullptr)))
        m_Buffer = nullptr;
}

zuVertexBufferImpl::~zuVertexBufferImpl() {
    if (m_Buffer) m_Buffer->Release();
}

void* zuVertexBufferImpl::Lock(UINT count, UINT* first, DWORD flags) {
    return zuLockAppending(*this, m_Buffer, m_VertexSize, count, first, flags);
}

void zuVertexBufferImpl::Unlock() {
    // The lock count keeps an Unlock with nothing locked from reaching the device.
    if (m_Buffer && m_LockCount > 0) {
        m_Buffer->Unlock();
        m_Locked = false;
        --m_LockCount;
    }
}

void zuIndexBuffer::BeginWrite(UINT first, UINT count) {
    SetLockPosition(first);
    UINT firstOut = 0;
    m_Start = static_cast<uint16_t*>(Lock(count, &firstOut, 0));
    m_Cursor = m_Start;
    m_Written = 0;
    m_WriteLimit = m_Start ? count : 0;
}

void zuIndexBuffer::AddIndex(uint16_t index) {
    if (!m_Cursor || m_Written >= m_WriteLimit) return;
    *m_Cursor++ = index;
    ++m_Written;
}

zuIndexBufferImpl::zuIndexBufferImpl(IDirect3DDevice9* device, UINT count, D3DPOOL pool, bool dynamic)
    : zuIndexBuffer(count, pool), m_Dynamic(dynamic) {
    DWORD usage = D3DUSAGE_WRITEONLY | (dynamic ? D3DUSAGE_DYNAMIC : 0);
    // Indices are 16-bit, two bytes each.
    if (device && FAILED(device->CreateIndexBuffer(count * 2, usage, D3DFMT_INDEX16, pool, &m_Buffer, nullptr)))
        m_Buffer = nullptr;
}

zuIndexBufferImpl::~zuIndexBufferImpl() {
    if (m_Buffer) m_Buffer->Release();
}

void* zuIndexBufferImpl::Lock(UINT count, UINT* first, DWORD flags) {
    return zuLockAppending(*this, m_Buffer, 2, count, first, flags);
}

void zuIndexBufferImpl::Unlock() {
    if (m_Buffer && m_LockCount > 0) {
        m_Buffer->Unlock();
        m_Locked = false;
        --m_LockCount;
    }
}

zuVertexBuffer* CreateStaticVB(IDirect3DDevice9* device, DWORD fvf, UINT count, D3DPOOL pool) {
    switch (fvf) {
// One case per vertex type that ZU_FOR_EACH_VERTEX lists; any other code gives null.
#define ZU_CREATE_VB(T, code) \
    case code: return new StaticVB<T>(device, fvf, count, pool);
        ZU_FOR_EACH_VERTEX(ZU_CREATE_VB)
#undef ZU_CREATE_VB
    default: return nullptr;
    }
}
