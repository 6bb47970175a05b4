// Pooled geometry: allocations in shared buffers addressed by 32-bit handles
// (buffer id in the high 16 bits, allocation id in the low 16), and the
// dynamic batches.
#include "graphics/BufferAllocator.h"
#include "graphics/Buffers.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Texture.h"

#include <algorithm>

namespace {

// Splits a handle into its pool id and allocation id and returns the pool only when that
// allocation is live: 0x00030007 means pool 3, allocation 7. Handle 0 never resolves, since
// allocation id 0 is kept with no references.
zuBufferAllocator* FindPool(std::map<uint16_t, zuBufferAllocator*>& pools, zuGeometryHandle handle,
                            zuBufferAllocator::Allocation** allocation) {
    auto it = pools.find(static_cast<uint16_t>(handle >> 16));
    if (it == pools.end()) return nullptr;
    zuBufferAllocator::Allocation* a = it->second->Find(static_cast<uint16_t>(handle & 0xFFFF));
    if (!a) return nullptr;
    if (allocation) *allocation = a;
    return it->second;
}

}  // namespace

// Tries the newest pool of the same format and memory pool, then every matching pool in id order,
// and only then creates a buffer; the handle packs the pool id above the allocation id.
zuGeometryHandle zuGraphicsManager::CreateVertices(UINT count, DWORD fvf, D3DPOOL pool) {
    UINT size = zuVertexBuffer::VertexSize(fvf);
    if (count == 0 || size == 0) return 0;
    // The newest buffer first: it is the one with room while many small
    // blocks are handed out in a row (thousands of words of a long text).
    if (!m_VertexPools.empty()) {
        auto& [id, allocator] = *m_VertexPools.rbegin();
        auto* buffer = static_cast<zuVertexBuffer*>(allocator->GetBuffer());
        // A pool is used only while its running total plus the request stays below capacity;
        // Allocate can still refuse when no single free range is large enough.
        if (buffer->GetFVF() == fvf && buffer->GetPool() == pool && buffer->GetUsed() + count < buffer->GetCapacity()) {
            if (uint16_t a = allocator->Allocate(count)) {
                buffer->SetUsed(buffer->GetUsed() + count);
                return static_cast<zuGeometryHandle>(id) << 16 | a;
            }
        }
    }
    for (auto& [id, allocator] : m_VertexPools) {
        auto* buffer = static_cast<zuVertexBuffer*>(allocator->GetBuffer());
        if (buffer->GetFVF() != fvf || buffer->GetPool() != pool) continue;
        if (buffer->GetUsed() + count >= buffer->GetCapacity()) continue;
        uint16_t a = allocator->Allocate(count);
        if (a == 0) continue;
        buffer->SetUsed(buffer->GetUsed() + count);
        return static_cast<zuGeometryHandle>(id) << 16 | a;
    }
    // No layout for this code, or every buffer id is taken: nothing to hand out.
    if (m_VertexPools.count(s_NextVertexPoolId)) return 0;
    // A new buffer holds 64 KiB worth of vertices, or the whole request if that is larger: a
    // 24-byte vertex gives 2730, while a 5000-vertex request gets a buffer of exactly 5000.
    UINT capacity = std::max<UINT>(65536 / size, count);
    zuVertexBuffer* buffer = CreateStaticVB(s_Device, fvf, capacity, pool);
    // CreateStaticVB gives null for a format it has no vertex type for, and the caller then gets
    // handle 0.
    if (!buffer) return 0;
    auto* allocator = new zuBufferAllocator(capacity, buffer);
    uint16_t id = s_NextVertexPoolId++;
    m_VertexPools[id] = allocator;
    uint16_t a = allocator->Allocate(count);
    buffer->SetUsed(buffer->GetUsed() + count);
    return static_cast<zuGeometryHandle>(id) << 16 | a;
}

void zuGraphicsManager::KeepGeometry(const std::string& name, std::unique_ptr<zuKeptGeometry> kept) {
    // The one kept before goes first: both may hold allocations of one pool.
    m_KeptGeometry.erase(name);
    // A null pointer just clears the name.
    if (kept) m_KeptGeometry[name] = std::move(kept);
}

// Ownership moves to the caller and the entry is removed, so a second take under the same name
// gives null.
std::unique_ptr<zuKeptGeometry> zuGraphicsManager::TakeKeptGeometry(const std::string& name) {
    auto it = m_KeptGeometry.find(name);
    if (it == m_KeptGeometry.end()) return nullptr;
    std::unique_ptr<zuKeptGeometry> kept = std::move(it->second);
    m_KeptGeometry.erase(it);
    return kept;
}

// Works like CreateVertices for 16-bit indices, with pools matched by memory pool only.
zuGeometryHandle zuGraphicsManager::CreateIndices(UINT count, D3DPOOL pool) {
    if (count == 0) return 0;
    if (!m_IndexPools.empty()) {
        auto& [id, allocator] = *m_IndexPools.rbegin();
        zuBuffer* buffer = allocator->GetBuffer();
        if (buffer->GetPool() == pool && buffer->GetUsed() + count < buffer->GetCapacity()) {
            if (uint16_t a = allocator->Allocate(count)) {
                buffer->SetUsed(buffer->GetUsed() + count);
                return static_cast<zuGeometryHandle>(id) << 16 | a;
            }
        }
    }
    for (auto& [id, allocator] : m_IndexPools) {
        zuBuffer* buffer = allocator->GetBuffer();
        if (buffer->GetPool() != pool || buffer->GetUsed() + count >= buffer->GetCapacity()) continue;
        uint16_t a = allocator->Allocate(count);
        if (a == 0) continue;
        buffer->SetUsed(buffer->GetUsed() + count);
        return static_cast<zuGeometryHandle>(id) << 16 | a;
    }
    if (m_IndexPools.count(s_NextIndexPoolId)) return 0;
    // Index buffers hold 32768 indices, or the whole request if that is larger.
    UINT capacity = std::max<UINT>(32768, count);
    auto* buffer = new StaticIB<unsigned short>(s_Device, capacity, pool);
    auto* allocator = new zuBufferAllocator(capacity, buffer);
    uint16_t id = s_NextIndexPoolId++;
    m_IndexPools[id] = allocator;
    uint16_t a = allocator->Allocate(count);
    buffer->SetUsed(buffer->GetUsed() + count);
    return static_cast<zuGeometryHandle>(id) << 16 | a;
}

// Adds a reference so the allocation survives one more Release; false for a handle that does not
// resolve.
bool zuGraphicsManager::AddRefVertices(zuGeometryHandle handle) {
    zuBufferAllocator::Allocation* a = nullptr;
    if (!FindPool(m_VertexPools, handle, &a)) return false;
    ++a->refs;
    return true;
}

bool zuGraphicsManager::AddRefIndices(zuGeometryHandle handle) {
    zuBufferAllocator::Allocation* a = nullptr;
    if (!FindPool(m_IndexPools, handle, &a)) return false;
    ++a->refs;
    return true;
}

void zuGraphicsManager::ReleaseVertices(zuGeometryHandle handle) {
    auto it = m_VertexPools.find(static_cast<uint16_t>(handle >> 16));
    if (it == m_VertexPools.end()) return;
    // When the pool reports no live allocations, the allocator and the buffer it owns are deleted
    // and its id is dropped, so handles into that pool resolve to null from then on.
    if (it->second->Release(static_cast<uint16_t>(handle & 0xFFFF)) == 0) {
        delete it->second;
        m_VertexPools.erase(it);
    }
}

void zuGraphicsManager::ReleaseIndices(zuGeometryHandle handle) {
    auto it = m_IndexPools.find(static_cast<uint16_t>(handle >> 16));
    if (it == m_IndexPools.end()) return;
    if (it->second->Release(static_cast<uint16_t>(handle & 0xFFFF)) == 0) {
        delete it->second;
        m_IndexPools.erase(it);
    }
}

void* zuGraphicsManager::LockVertices(zuGeometryHandle handle) {
    zuBufferAllocator::Allocation* a = nullptr;
    zuBufferAllocator* pool = FindPool(m_VertexPools, handle, &a);
    if (!pool) return nullptr;
    // Setting the lock position to the allocation's first element makes the lock cover exactly its
    // count elements; the start reported back is not needed because the allocation already holds
    // it.
    pool->GetBuffer()->SetLockPosition(a->first);
    UINT first = 0;
    return pool->GetBuffer()->Lock(a->count, &first, 0);
}

void* zuGraphicsManager::LockIndices(zuGeometryHandle handle) {
    // An unknown handle gives null here too.
    zuBufferAllocator::Allocation* a = nullptr;
    zuBufferAllocator* pool = FindPool(m_IndexPools, handle, &a);
    if (!pool) return nullptr;
    pool->GetBuffer()->SetLockPosition(a->first);
    UINT first = 0;
    return pool->GetBuffer()->Lock(a->count, &first, 0);
}

void zuGraphicsManager::UnlockVertices(zuGeometryHandle handle) {
    // Meant to follow a successful LockVertices on the same handle; an unknown handle does
    // nothing.
    if (zuBufferAllocator* pool = FindPool(m_VertexPools, handle, nullptr)) pool->GetBuffer()->Unlock();
}

void zuGraphicsManager::UnlockIndices(zuGeometryHandle handle) {
    if (zuBufferAllocator* pool = FindPool(m_IndexPools, handle, nullptr)) pool->GetBuffer()->Unlock();
}

zuVertexBuffer* zuGraphicsManager::BeginVertexWrite(zuGeometryHandle handle) {
    zuBufferAllocator::Allocation* a = nullptr;
    zuBufferAllocator* pool = FindPool(m_VertexPools, handle, &a);
    if (!pool) return nullptr;
    auto* buffer = static_cast<zuVertexBuffer*>(pool->GetBuffer());
    // The buffer comes back with its write cursor at the allocation's first vertex and a limit of
    // its count, for AddVertex and the other writers, until EndVertexWrite.
    buffer->BeginWrite(a->first, a->count);
    return buffer;
}

void zuGraphicsManager::EndVertexWrite(zuGeometryHandle handle) {
    if (zuBufferAllocator* pool = FindPool(m_VertexPools, handle, nullptr)) pool->GetBuffer()->EndWrite();
}

zuIndexBuffer* zuGraphicsManager::BeginIndexWrite(zuGeometryHandle handle) {
    zuBufferAllocator::Allocation* a = nullptr;
    zuBufferAllocator* pool = FindPool(m_IndexPools, handle, &a);
    if (!pool) return nullptr;
    auto* buffer = static_cast<zuIndexBuffer*>(pool->GetBuffer());
    buffer->BeginWrite(a->first, a->count);
    return buffer;
}

void zuGraphicsManager::EndIndexWrite(zuGeometryHandle handle) {
    if (zuBufferAllocator* pool = FindPool(m_IndexPools, handle, nullptr)) pool->GetBuffer()->EndWrite();
}

zuVertexBuffer* zuGraphicsManager::GetVertexBuffer(zuGeometryHandle handle) {
    zuBufferAllocator* pool = FindPool(m_VertexPools, handle, nullptr);
    return pool ? static_cast<zuVertexBuffer*>(pool->GetBuffer()) : nullptr;
}

zuIndexBuffer* zuGraphicsManager::GetIndexBuffer(zuGeometryHandle handle) {
    zuBufferAllocator* pool = FindPool(m_IndexPools, handle, nullptr);
    return pool ? static_cast<zuIndexBuffer*>(pool->GetBuffer()) : nullptr;
}

UINT zuGraphicsManager::GetVertexStride(zuGeometryHandle handle) {
    zuVertexBuffer* b = GetVertexBuffer(handle);
    return b ? b->GetElementSize() : 0;
}

DWORD zuGraphicsManager::GetVertexFormat(zuGeometryHandle handle) {
    zuVertexBuffer* b = GetVertexBuffer(handle);
    return b ? b->GetFVF() : 0;
}

UINT zuGraphicsManager::GetVertexStart(zuGeometryHandle handle) {
    zuBufferAllocator::Allocation* a = nullptr;
    // An unknown handle gives 0, the same value as an allocation that starts at element 0.
    return FindPool(m_VertexPools, handle, &a) ? a->first : 0;
}

UINT zuGraphicsManager::GetIndexStart(zuGeometryHandle handle) {
    zuBufferAllocator::Allocation* a = nullptr;
    return FindPool(m_IndexPools, handle, &a) ? a->first : 0;
}

// Works on the second dynamic buffer pair only, and does nothing until both exist; resetting both
// lock positions makes the next batch start at the front.
void zuGraphicsManager::ResetDynamicBatches() {
    if (!m_DynamicVB[1] || !m_DynamicIB[1]) return;
    m_DynamicVB[1]->Discard();
    m_DynamicVB[1]->SetLockPosition(0);
    m_DynamicIB[1]->SetLockPosition(0);
}

bool zuGraphicsManager::BeginDynamicBatch(UINT vertexCount, UINT triangleCount, const D3DXMATRIX& world,
                                          void** vertices, uint16_t** indices) {
    zuVertexBuffer* vb = m_DynamicVB[1];
    zuIndexBuffer* ib = m_DynamicIB[1];
    if (!vb || !ib || !s_Device) return false;
    // Capacities are in elements, three indices per triangle: 100 triangles need 300 index slots.
    if (vertexCount > vb->GetCapacity() || 3 * triangleCount > ib->GetCapacity()) return false;
    UINT first = 0;
    *vertices = vb->Lock(vertexCount, &first, 0);
    *indices = static_cast<uint16_t*>(ib->Lock(3 * triangleCount, &first, 0));
    // The world transform is set even when a lock fails; the result is true only when both locks
    // gave memory.
    s_Device->SetTransform(D3DTS_WORLD, &world);
    return *vertices && *indices;
}

void zuGraphicsManager::DrawDynamicBatch(UINT vertexCount, UINT triangleCount, UINT baseVertex, UINT startIndex) {
    zuVertexBuffer* vb = m_DynamicVB[1];
    zuIndexBuffer* ib = m_DynamicIB[1];
    if (!vb || !ib || !s_Device) return;
    // Both buffers are unlocked before drawing, even with no triangles, so each BeginDynamicBatch
    // is balanced by this call.
    vb->Unlock();
    ib->Unlock();
    if (triangleCount == 0) return;
    SetFVF(vb->GetFVF());
    s_Device->SetStreamSource(0, vb->GetD3DBuffer(), 0, vb->GetElementSize());
    s_Device->SetIndices(ib->GetD3DBuffer());
    // baseVertex is added to every index read from startIndex on, so indices written relative to
    // the batch's first vertex stay valid wherever the appending lock placed it.
    s_Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<INT>(baseVertex), 0, vertexCount, startIndex,
                                   triangleCount);
}
