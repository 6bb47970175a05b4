// An entity of a world held by its id, which a save can store, and its
// serial: once it has gone, the entity that takes its id is not it.
#pragma once

#include <cstdint>

class zuEntity;
class zuWorld;

class zuEntityRef {
public:
    // Null, or an entity without an id, holds nothing.
    void Set(const zuEntity* entity);
    void Clear() { Set(nullptr); }
    // The entity while the world still holds it; null once it has gone.
    zuEntity* Find(const zuWorld* world) const;
    int GetID() const { return m_ID; }

private:
    int m_ID = -1;
    uint64_t m_Serial = 0;
};
