/*
 * Keeps a spawn point's own position, rotation, offset and area-blocking flag. It loads and saves
 * the offset and flag as XML children, and offers the flag as an editable "Blocks Area:" property.
 * The setters store position and rotation here even when no model is loaded, so PlaceEntity can
 * work from them. PlaceEntity sets an entity on the terrain at position plus offset, then tries
 * spots in growing rings until IsSpotTaken finds no terrain marker or vehicle-kind entity
 * overlapping it.
 */
#include "world/SpawnPoint.h"

#include "world/EntityFactory.h"
#include "framework/App.h"
#include "framework/FileIO.h"
#include "framework/LexicalCast.h"
#include "framework/Log.h"
#include "framework/TypeInfo.h"
#include "terrain/Terrain.h"
#include "world/World.h"

#include <algorithm>
#include <strings.h>

zuTypeInfo zuSpawnPoint::s_TypeInfo("zuSpawnPoint", 0, nullptr);
static EntityRegistrar<zuSpawnPoint> s_SpawnPointRegistrar(zuSpawnPoint::s_TypeInfo);

zuSpawnPoint::zuSpawnPoint() {
    SetName("SpawnPoint");
    AddKind(7);
}

zuSpawnPoint::~zuSpawnPoint() = default;

void zuSpawnPoint::Load(TiXmlElement* element) {
    if (!element) return;
    zuEntityModel::Load(element);
    zuFileIO::ReadVectorChild("offset", element, m_Offset);
    zuFileIO::ReadBoolChild("blocksArea", element, m_OwnBlocksArea);
}

void zuSpawnPoint::Save(TiXmlElement* element) {
    if (!element) return;
    zuEntityModel::Save(element);
    zuFileIO::WriteVectorElement(element, "offset", m_Offset);
    zuFileIO::WriteBoolElement(element, "blocksArea", m_OwnBlocksArea);
}

void zuSpawnPoint::Initialize() {
    zuEntityModel::Initialize();
    // Selectable only when an app exists and runs in editor mode, so in play the spawn point
    // cannot be picked.
    SetSelectable(zuApp::GetInstance() && zuApp::GetInstance()->IsEditorMode());
    if (m_OwnBlocksArea) SetAreaBlocking(2, 6);
}

void zuSpawnPoint::Render(unsigned char flag) { zuEntityModel::Render(flag); }

void zuSpawnPoint::BuildProperties() {
    zuEntity::BuildProperties();
    m_Properties.push_back(MakePropertyRow("Blocks Area:", m_OwnBlocksArea ? "1" : "0"));
}

bool zuSpawnPoint::SetProperties(const zuPropertyList& list) {
    bool changed = zuEntity::SetProperties(list);
    for (const zuPropertyPtr& property : list) {
        // Null rows, rows with other labels and rows whose value does not parse as a bool are
        // skipped; if several rows match, the last parseable one wins.
        if (!property || property->label != "Blocks Area:") continue;
        bool flag = false;
        if (!zu::TryLexicalCast(property->value, flag)) continue;
        if (flag != m_OwnBlocksArea) {
            m_OwnBlocksArea = flag;
            changed = true;
        }
    }
    return changed;
}

void zuSpawnPoint::SetPositionRotation(const D3DXVECTOR3* position, const D3DXQUATERNION* rotation) {
    // Kept here even without a model, so PlaceEntity and the getters see the value; the base class
    // hears of it only once a model exists.
    if (position) m_Position = *position;
    if (rotation) m_Rotation = *rotation;
    if (m_Model) zuEntityModel::SetPositionRotation(position, rotation);
}

void zuSpawnPoint::SetPosition(const D3DXVECTOR3* position) {
    if (position) m_Position = *position;
    if (m_Model) zuEntityModel::SetPosition(position);
}

void zuSpawnPoint::SetRotation(const D3DXQUATERNION* rotation) {
    if (rotation) m_Rotation = *rotation;
    if (m_Model) zuEntityModel::SetRotation(rotation);
}

bool zuSpawnPoint::SetAreaBlocking(unsigned char value, unsigned char border) {
    return zuEntityModel::SetAreaBlocking(value, border);
}

void zuSpawnPoint::SetOffset(const D3DXVECTOR3* offset) {
    if (offset) m_Offset = *offset;
}

bool zuSpawnPoint::IsSpotTaken(zuEntityModel* entity) {
    std::vector<zuEntity*> overlapping;
    m_World->FindOverlappingEntities(entity, &overlapping);
    for (zuEntity* other : overlapping) {
        // Neither the spawn point nor the entity being placed counts as a blocker.
        if (other == this || other == entity) continue;
        if (strcasecmp(other->GetClassName().c_str(), "TerrainMarker") == 0) return true;
        // Two deliveries in one spot would stand one inside the other.
        if (other->HasKind(kVehicleKind)) return true;
    }
    return false;
}

void zuSpawnPoint::PlaceEntity(zuEntityModel* entity) {
    if (!m_World || !entity) return;
    zuTerrain* terrain = m_World->GetTerrain();
    // Every try starts from this base; only x and z move, and y is replaced by the terrain height
    // inside place.
    const D3DXVECTOR3 base = m_Position + m_Offset;
    auto place = [&](D3DXVECTOR3 at) {
        if (terrain) at.y = terrain->GetHeight(at.x, at.z, nullptr);
        entity->SetPositionRotation(&at, &m_Rotation);
    };
    // Once the step passes the terrain's size every try is the base place
    // again: the search ends there.
    const float reach = terrain ? std::max(terrain->GetWidth(), terrain->GetLength())
                                : float(s_MaxRingsWithoutTerrain);
    float distance = 1.0f;
    // -1 makes the first try the base itself; 0 to 3 then step -x, +z, +x, -z at the current
    // distance, and after 3 the distance grows by one. For example, base (5, 5) in x, z gives
    // (5,5), (4,5), (5,6), (6,5), (5,4), then (3,5) at distance 2.
    int direction = -1;
    while (distance <= reach) {
        D3DXVECTOR3 at = base;
        switch (direction) {
        case 0:
            // A step that would go below zero or past the terrain's edge is not taken, so that try
            // repeats the base.
            if (at.x >= distance) at.x -= distance;
            break;
        case 1:
            if (!terrain || at.z <= terrain->GetLength() - distance) at.z += distance;
            break;
        case 2:
            if (!terrain || at.x <= terrain->GetWidth() - distance) at.x += distance;
            break;
        case 3:
            if (!terrain || at.z >= distance) at.z -= distance;
            break;
        default:
            break;
        }
        place(at);
        if (!IsSpotTaken(entity)) return;
        if (++direction > 3) {
            direction = 0;
            distance += 1.0f;
        }
    }
    g_Log.Log("zuSpawnPoint::PlaceEntity - No place clear of job-site markers and machines near '%s'; the entity "
              "stays at the spawn point.", GetName().c_str());
    // The entity still stands at the base place, even though it overlaps something there.
    place(base);
}
