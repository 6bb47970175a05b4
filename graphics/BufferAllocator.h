// The carving of one pooled buffer into allocations with reference counts.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

class zuBuffer;

class zuBufferAllocator {
public:
    struct Allocation {
        uint32_t first;
        uint32_t count;
        int32_t refs;
    };
    zuBufferAllocator(uint32_t capacity, zuBuffer* buffer);
    ~zuBufferAllocator();
    // The new allocation's id, 0 when no free range is large enough (or the
    // ids have run out).
    uint16_t Allocate(uint32_t count);
    // Drops one reference; returns the number of allocations still live.
    int Release(uint16_t id);
    // The live allocation of the id, else null; good until the next Allocate.
    Allocation* Find(uint16_t id) {
        return id < m_Allocations.size() && m_Allocations[id].refs > 0 ? &m_Allocations[id] : nullptr;
    }
    zuBuffer* GetBuffer() const { return m_Buffer; }
    uint32_t GetCapacity() const { return m_Capacity; }

private:
    uint32_t m_Capacity;
    uint32_t m_NextId = 1;
    zuBuffer* m_Buffer;
    // Every allocation by id (ids are handed out in turn and never again):
    // each lock looks its one up. Those with no references are gone.
    std::vector<Allocation> m_Allocations;
    int m_LiveCount = 0;
    std::list<std::pair<uint32_t, uint32_t>> m_Free;  // first, count
};
