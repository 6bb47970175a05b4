/*
 * Turns a held id and serial back into the world's entity.
 */
#include "world/EntityRef.h"

#include "world/Entity.h"
#include "world/World.h"

void zuEntityRef::Set(const zuEntity* entity) {
    m_ID = entity ? entity->GetEntityID() : -1;
    // The serial is read only for a valid id; otherwise it stays zero.
    m_Serial = m_ID >= 0 ? entity->GetSerial() : 0;
}

zuEntity* zuEntityRef::Find(const zuWorld* world) const {
    if (!world || m_ID < 0) return nullptr;
    zuEntity* entity = world->FindEntityByID(m_ID);
    return entity && entity->GetSerial() == m_Serial ? entity : nullptr;
}
