// Vertex and index buffers: the pooled static buffers and the dynamic ones
// refilled every frame, with a small writer for vertices and indices.
#pragma once

#include "graphics/Vertex.h"
#include "platform/d3d9/D3D9.h"

#include <cstdint>

// Base of both buffer kinds: keeps the capacity and pool it was built with, a used count and a
// lock count, and leaves element size, locking and lock position to subclasses. BeginWrite and
// EndWrite do nothing at this level; the vertex and index writers override them.
class zuBuffer {
public:
    zuBuffer(UINT capacity, D3DPOOL pool) : m_Capacity(capacity), m_Pool(pool) {}
    virtual ~zuBuffer() = default;
    virtual UINT GetElementSize() const = 0;
    virtual void* Lock(UINT count, UINT* first, DWORD flags) = 0;
    virtual void Unlock() = 0;
    virtual void SetLockPosition(UINT element) = 0;
    virtual void BeginWrite(UINT, UINT) {}
    virtual void EndWrite() {}

    UINT GetCapacity() const { return m_Capacity; }
    UINT GetUsed() const { return m_Used; }
    // The used count only grows.
    void SetUsed(UINT used) { m_Used = used > m_Used ? used : m_Used; }
    D3DPOOL GetPool() const { return m_Pool; }
    int GetLockCount() const { return m_LockCount; }

protected:
    UINT m_Capacity;
    UINT m_Used = 0;
    int m_LockCount = 0;
    D3DPOOL m_Pool;
};

// Adds a vertex layout and a byte write cursor to the base buffer. EndWrite only calls Unlock, so
// whatever BeginWrite locked is handed back there and nowhere else in this class.
class zuVertexBuffer : public zuBuffer {
public:
    zuVertexBuffer(DWORD fvf, UINT capacity, D3DPOOL pool);
    UINT GetElementSize() const override { return m_VertexSize; }
    void BeginWrite(UINT first, UINT count) override;
    void EndWrite() override { Unlock(); }
    virtual IDirect3DVertexBuffer9* GetD3DBuffer() const = 0;
    virtual void* GetLockedPointer() const = 0;
    virtual void Discard() {}
    virtual void BeginWriteHere(UINT count);

    DWORD GetFVF() const { return m_FVF; }
    static UINT VertexSize(DWORD fvf);

    void SetDiffuse(uint32_t argb);
    void SetDiffuseColor(float r, float g, float b, float a);
    void AddTexCoord(float u, float v);
    void AddVertex(float x, float y, float z, float w);
    UINT GetVerticesWritten() const { return m_Written; }

protected:
    DWORD m_FVF;
    UINT m_VertexSize;
    int m_PositionOffset = -1, m_NormalOffset = -1, m_DiffuseOffset = -1, m_SpecularOffset = -1, m_TexOffset = -1;
    // Eight bytes is the size of the two floats that AddTexCoord takes.
    UINT m_TexSetBytes = 8;
    UINT m_TexWritten = 0;
    UINT m_Written = 0;
    UINT m_WriteLimit = 0;
    uint8_t* m_Cursor = nullptr;
    uint8_t* m_Start = nullptr;
};

// A vertex buffer of one layout; the dynamic kind picks its own lock flags
// so that it appends behind earlier draws and discards only when full.
class zuVertexBufferImpl : public zuVertexBuffer {
    // One template serves both the vertex and the index implementation; friendship lets it read
    // and set their private lock state directly.
    template <class Buffer, class Owner>
    friend void* zuLockAppending(Owner& owner, Buffer* buffer, UINT elementSize, UINT count, UINT* first,
                                 DWORD flags);

public:
    zuVertexBufferImpl(IDirect3DDevice9* device, DWORD fvf, UINT count, D3DPOOL pool, UINT structSize, bool dynamic);
    ~zuVertexBufferImpl() override;
    void* Lock(UINT count, UINT* first, DWORD flags) override;
    void Unlock() override;
    void SetLockPosition(UINT element) override { m_LockPosition = element; }
    IDirect3DVertexBuffer9* GetD3DBuffer() const override { return m_Buffer; }
    void* GetLockedPointer() const override { return m_LastLock; }
    void Discard() override { m_DiscardNext = true; }
    UINT GetLockPosition() const { return m_LockPosition; }

private:
    IDirect3DVertexBuffer9* m_Buffer = nullptr;
    UINT m_LockPosition = 0;
    bool m_Locked = false;
    bool m_Dynamic;
    // Starts true, so a new buffer begins in the discard state; Discard raises it again.
    bool m_DiscardNext = true;
    D3DVERTEXBUFFER_DESC m_Desc{};
    void* m_LastLock = nullptr;
};

// The vertex type T only supplies sizeof(T) as the struct size passed to the base, and the buffer
// is built as non-dynamic. DynamicVB below differs only in passing true.
template <class T>
class StaticVB : public zuVertexBufferImpl {
public:
    StaticVB(IDirect3DDevice9* device, DWORD fvf, UINT count, D3DPOOL pool)
        : zuVertexBufferImpl(device, fvf, count, pool, sizeof(T), false) {}
};

template <class T>
class DynamicVB : public zuVertexBufferImpl {
public:
    DynamicVB(IDirect3DDevice9* device, DWORD fvf, UINT count, D3DPOOL pool)
        : zuVertexBufferImpl(device, fvf, count, pool, sizeof(T), true) {}
};

// Index buffers hold 16-bit indices: the element size is fixed at 2 bytes to match the uint16_t
// cursor, so no index above 65535 can be stored.
class zuIndexBuffer : public zuBuffer {
public:
    zuIndexBuffer(UINT capacity, D3DPOOL pool) : zuBuffer(capacity, pool) {}
    UINT GetElementSize() const override { return 2; }
    void BeginWrite(UINT first, UINT count) override;
    void EndWrite() override { Unlock(); }
    virtual IDirect3DIndexBuffer9* GetD3DBuffer() const = 0;
    virtual void* GetLockedPointer() const = 0;
    void AddIndex(uint16_t index);

protected:
    uint16_t* m_Cursor = nullptr;
    uint16_t* m_Start = nullptr;
    UINT m_Written = 0;
    UINT m_WriteLimit = 0;
};

// Index counterpart of zuVertexBufferImpl, with the same lock position, locked, dynamic and
// discard fields and the same friend lock helper.
class zuIndexBufferImpl : public zuIndexBuffer {
    template <class Buffer, class Owner>
    friend void* zuLockAppending(Owner& owner, Buffer* buffer, UINT elementSize, UINT count, UINT* first,
                                 DWORD flags);

public:
    zuIndexBufferImpl(IDirect3DDevice9* device, UINT count, D3DPOOL pool, bool dynamic);
    ~zuIndexBufferImpl() override;
    void* Lock(UINT count, UINT* first, DWORD flags) override;
    void Unlock() override;
    void SetLockPosition(UINT element) override { m_LockPosition = element; }
    IDirect3DIndexBuffer9* GetD3DBuffer() const override { return m_Buffer; }
    void* GetLockedPointer() const override { return m_LastLock; }
    // Not virtual and not an override: zuIndexBuffer declares no Discard, so this is reachable
    // only through zuIndexBufferImpl or a type derived from it.
    void Discard() { m_DiscardNext = true; }

private:
    IDirect3DIndexBuffer9* m_Buffer = nullptr;
    UINT m_LockPosition = 0;
    bool m_Locked = false;
    bool m_Dynamic;
    bool m_DiscardNext = true;
    void* m_LastLock = nullptr;
};

template <class T>
class StaticIB : public zuIndexBufferImpl {
public:
    // Passes false for dynamic and keeps the pool the caller gives.
    StaticIB(IDirect3DDevice9* device, UINT count, D3DPOOL pool) : zuIndexBufferImpl(device, count, pool, false) {}
};

// Dynamic index buffers always live in the default pool.
template <class T>
class DynamicIB : public zuIndexBufferImpl {
public:
    DynamicIB(IDirect3DDevice9* device, UINT count, D3DPOOL = D3DPOOL_DEFAULT)
        : zuIndexBufferImpl(device, count, D3DPOOL_DEFAULT, true) {}
};

// A new static vertex buffer for a layout code of the table; null for a code
// without a layout.
zuVertexBuffer* CreateStaticVB(IDirect3DDevice9* device, DWORD fvf, UINT count, D3DPOOL pool);
