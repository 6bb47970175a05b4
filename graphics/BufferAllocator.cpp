#include "graphics/BufferAllocator.h"

#include "graphics/Buffers.h"

zuBufferAllocator::zuBufferAllocator(uint32_t capacity, zuBuffer* buffer) : m_Capacity(capacity), m_Buffer(buffer) {
    m_Free.push_back({0, capacity});
    m_Allocations.push_back({0, 0, 0});  // id 0 is never handed out
}

zuBufferAllocator::~zuBufferAllocator() { delete m_Buffer; }

uint16_t zuBufferAllocator::Allocate(uint32_t count) {
    // Ids are 16 bits in a handle: a buffer that has handed out all of them
    // gives no more rather than reuse a live id.
    if (m_NextId > 0xFFFF || count == 0) return 0;
    for (auto it = m_Free.begin(); it != m_Free.end(); ++it) {
        if (it->second < count) continue;
        uint32_t first = it->first;
        if (it->second == count) {
            m_Free.erase(it);
        } else {
            it->first += count;
            it->second -= count;
        }
        uint16_t id = static_cast<uint16_t>(m_NextId++);
        m_Allocations.push_back({first, count, 1});
        ++m_LiveCount;
        return id;
    }
    return 0;
}

int zuBufferAllocator::Release(uint16_t id) {
    if (Allocation* a = Find(id); a && --a->refs <= 0) {
        a->refs = 0;
        m_Free.push_back({a->first, a->count});
        --m_LiveCount;
    }
    return m_LiveCount;
}
