#include "world/World.h"

#include "framework/App.h"
#include "framework/LexicalCast.h"
#include "framework/Log.h"
#include "framework/Timer.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsManager.h"
#include "terrain/QuadTree.h"
#include "terrain/Terrain.h"
#include "world/AStarPathManager.h"
#include "world/AlphaSorter.h"
#include "world/Entity.h"
#include "world/EntityModel.h"
#include "world/environment/SkyBox.h"
#include "world/environment/Sun.h"
#include "world/environment/WaterPlane.h"

#include <algorithm>
#include <strings.h>

namespace {

template <class T>
bool EraseFirst(std::vector<T*>& list, T* item) {
    typename std::vector<T*>::iterator it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

template <class T>
bool EraseAll(std::vector<T*>& list, T* item) {
    typename std::vector<T*>::iterator end = std::remove(list.begin(), list.end(), item);
    const bool found = end != list.end();
    list.erase(end, list.end());
    return found;
}

template <class T>
bool Contains(const std::vector<T*>& list, T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace

zuWorld::zuWorld() {
    m_OwnCamera = new zuCamera();
    m_Camera = m_OwnCamera;
    m_QuadTree = new zuQuadTree();
    m_AlphaSorter = new zu3DAlphaSorter();
    m_PathManager = new zuAStarPathManager();
    m_PathManager->SetName("AStarPathManager");
    m_PathManager->SetWorld(this);
}

zuWorld::~zuWorld() {
    SetCamera(nullptr);
    delete m_OwnCamera;
    m_OwnCamera = nullptr;
    zuWorld::Clear();
    delete m_QuadTree;
    m_QuadTree = nullptr;
    delete m_PathManager;
    m_PathManager = nullptr;
    if (zuGraphicsManager* graphics = zuGraphicsManager::GetInstance())
        graphics->DetachTopLevelObject(this);
}

void zuWorld::Clear() {
    // Additions still waiting in the queue never reached the entity list.
    // They go first, while the terrain, the sorter and the entities they may
    // hold pieces of still live; one at a time, out of the queue before it
    // goes, as an entity's destructor may delete others.
    while (!m_AdditionQueue.empty()) {
        zuEntity* entity = m_AdditionQueue.front();
        m_AdditionQueue.erase(m_AdditionQueue.begin());
        ForgetQueued(entity);
        delete entity;
    }
    // One removed during an update is its remover's again: it leaves the
    // list without being deleted, as the next update would have let it go.
    for (zuEntity* entity : m_RemovalQueue)
        if (!Contains(m_DeletionQueue, entity) && !Contains(m_ReleaseQueue, entity)) {
            EraseFirst(m_Entities, entity);
            ++m_ListVersion;
            EraseFirst(m_Updatable, entity);
            if (m_QuadTree) m_QuadTree->Remove(entity);
        }
    // Every other queue names listed entities, which all go below.
    m_RemovalQueue.clear();
    m_DeletionQueue.clear();
    m_UpdateRemovalQueue.clear();
    m_ReleaseQueue.clear();
    // One at a time, out of the list before it goes: an entity's destructor
    // may delete the entities it made (an emitter manager its emitters), and
    // must find in the list only those still alive.
    while (!m_Entities.empty()) {
        zuEntity* entity = m_Entities.front();
        m_Entities.erase(m_Entities.begin());
        ++m_ListVersion;
        EraseFirst(m_Updatable, entity);
        if (m_QuadTree) m_QuadTree->Remove(entity);
        delete entity;
    }
    m_Arena = nullptr;
    if (m_AlphaSorter) {
        m_AlphaSorter->Clear();
        delete m_AlphaSorter;
        m_AlphaSorter = nullptr;
    }
    delete m_SkyBox;
    m_SkyBox = nullptr;
    delete m_Terrain;
    m_Terrain = nullptr;
    delete m_WaterPlane;
    m_WaterPlane = nullptr;
    delete m_Sun;
    m_Sun = nullptr;
}

// ---- entities and ids -------------------------------------------------------

bool zuWorld::AddEntity(zuEntity* entity, bool visible, bool assignNewID, bool defer) {
    if (!entity) return false;
    if (m_Iterating || defer) {
        // Queued twice it would join the list twice and be deleted twice.
        if (!Contains(m_AdditionQueue, entity)) m_AdditionQueue.push_back(entity);
        return false;
    }
    // Added now, it must not be added again from the queue.
    EraseAll(m_AdditionQueue, entity);
    if (Contains(m_Entities, entity)) {
        // Listed twice it would be deleted twice when the world clears.
        g_Log.Log("zuWorld::AddEntity - Entity %d is already in the world.  Not added again.",
                  entity->GetEntityID());
        return false;
    }
    entity->SetVisible(visible);
    entity->SetWorld(this);
    if (assignNewID) {
        AssignNewEntityID(entity);
    } else if (!_StoreUniqueEntityIdentifier(entity->GetEntityID())) {
        return false;
    }
    m_Entities.push_back(entity);
    ++m_ListVersion;
    if (entity->IsUpdatable()) m_Updatable.push_back(entity);
    if (m_QuadTree) m_QuadTree->Insert(entity);
    return true;
}

void zuWorld::AssignNewEntityID(zuEntity* entity) {
    int id = 0;
    if (!m_EntityIDs.empty()) {
        // The first id missing after the lowest: the ids are sorted and
        // unique, so ids[i] - i only grows, and the run from the lowest ends
        // where it first exceeds the lowest.
        const int lowest = m_EntityIDs.front();
        size_t low = 0, high = m_EntityIDs.size();
        while (low < high) {
            const size_t middle = low + (high - low) / 2;
            if (m_EntityIDs[middle] - int(middle) > lowest) high = middle;
            else low = middle + 1;
        }
        id = lowest + int(low);
    }
    entity->SetEntityID(id);
    _StoreUniqueEntityIdentifier(id);
}

bool zuWorld::_StoreUniqueEntityIdentifier(int id) {
    if (id < 0) {
        g_Log.Log("zuWorld::_StoreUniqueEntityIdentifier - Attempted to load in an entity ID (%d) that is "
                  "negative.  New entity ignored.", id);
        return false;
    }
    // The list stays sorted: each id goes in at its place.
    const auto at = std::lower_bound(m_EntityIDs.begin(), m_EntityIDs.end(), id);
    if (at != m_EntityIDs.end() && *at == id) {
        g_Log.Log("zuWorld::_StoreUniqueEntityIdentifier - Attempted to load in an entity ID (%d) that "
                  "already exists.  New entity ignored.", id);
        return false;
    }
    m_EntityIDs.insert(at, id);
    return true;
}

void zuWorld::ReleaseEntityID(int id) {
    if (id == -1) return;
    const auto it = std::lower_bound(m_EntityIDs.begin(), m_EntityIDs.end(), id);
    if (it != m_EntityIDs.end() && *it == id) m_EntityIDs.erase(it);
}

bool zuWorld::RemoveEntity(zuEntity* entity) {
    if (!entity) return false;
    if (m_Iterating) {
        m_RemovalQueue.push_back(entity);
        entity->SetWorld(nullptr);
        return false;
    }
    // The world lets go of it: nothing queued may add, remove, release or
    // delete it behind the caller's back.
    ForgetQueued(entity);
    if (entity == m_Arena) m_Arena = nullptr;
    if (!EraseFirst(m_Entities, entity)) {
        entity->SetWorld(nullptr);
        return false;
    }
    ++m_ListVersion;
    if (entity->IsUpdatable()) RemoveFromUpdateList(entity);
    if (m_QuadTree) m_QuadTree->Remove(entity);
    return true;
}

void zuWorld::RemoveFromUpdateList(zuEntity* entity) {
    if (m_Iterating) m_UpdateRemovalQueue.push_back(entity);
    else EraseFirst(m_Updatable, entity);
}

void zuWorld::DeleteEntity(zuEntity* entity, bool defer) {
    if (!entity) return;
    if (m_Iterating || defer) {
        if (!Contains(m_DeletionQueue, entity)) m_DeletionQueue.push_back(entity);
        return;
    }
    // One that was only waiting to be added never took an id here; the id it
    // carries may be another entity's.
    const bool onlyQueued = ForgetQueued(entity) && !Contains(m_Entities, entity);
    if (!onlyQueued) ReleaseEntityID(entity->GetEntityID());
    RemoveEntity(entity);
    delete entity;
}

bool zuWorld::IsQueuedForAddition(const zuEntity* entity) const {
    return std::find(m_AdditionQueue.begin(), m_AdditionQueue.end(), entity) != m_AdditionQueue.end();
}

bool zuWorld::Holds(const zuEntity* entity) const {
    return entity && (std::find(m_Entities.begin(), m_Entities.end(), entity) != m_Entities.end() ||
                      IsQueuedForAddition(entity));
}

bool zuWorld::ForgetQueued(zuEntity* entity) {
    const bool waitingToBeAdded = EraseAll(m_AdditionQueue, entity);
    EraseAll(m_RemovalQueue, entity);
    EraseAll(m_DeletionQueue, entity);
    EraseAll(m_UpdateRemovalQueue, entity);
    EraseAll(m_ReleaseQueue, entity);
    return waitingToBeAdded;
}

int zuWorld::ReleaseEntitiesByName(const std::string& name) {
    int count = 0;
    for (size_t i = 0; i < m_Entities.size();) {
        zuEntity* entity = m_Entities[i];
        if (!entity->HasName(name)) {
            ++i;
            continue;
        }
        ++count;
        if (m_Iterating) {
            // The update is walking its lists: take it out at the start of
            // the next one, and release it only then.
            if (!Contains(m_ReleaseQueue, entity)) m_ReleaseQueue.push_back(entity);
            ++i;
            continue;
        }
        // Out of every list before the release, which may destroy it.
        m_Entities.erase(m_Entities.begin() + i);
        ++m_ListVersion;
        EraseFirst(m_Updatable, entity);
        if (m_QuadTree) m_QuadTree->Remove(entity);
        ReleaseEntityID(entity->GetEntityID());
        ForgetQueued(entity);
        if (entity == m_Arena) m_Arena = nullptr;
        entity->Release();
    }
    return count;
}

void zuWorld::ApplyQueues() {
    while (!m_AdditionQueue.empty()) {
        zuEntity* entity = m_AdditionQueue.front();
        m_AdditionQueue.erase(m_AdditionQueue.begin());
        AddEntity(entity, entity->IsVisible(), true, false);
    }
    // Each entry leaves its queue before it is applied: removing an entity
    // takes it out of every queue. One that is also waiting to be deleted or
    // released leaves the lists in that later step, so that its removal does
    // not cancel it. Removing outside an update takes an entity off the
    // updatable list at once.
    while (!m_RemovalQueue.empty()) {
        zuEntity* entity = m_RemovalQueue.front();
        m_RemovalQueue.erase(m_RemovalQueue.begin());
        if (Contains(m_DeletionQueue, entity) || Contains(m_ReleaseQueue, entity)) continue;
        RemoveEntity(entity);
    }
    while (!m_DeletionQueue.empty()) {
        zuEntity* entity = m_DeletionQueue.front();
        m_DeletionQueue.erase(m_DeletionQueue.begin());
        RemoveEntity(entity);
        delete entity;
    }
    std::vector<zuEntity*> updateRemovals;
    updateRemovals.swap(m_UpdateRemovalQueue);
    for (zuEntity* entity : updateRemovals) EraseFirst(m_Updatable, entity);
    while (!m_ReleaseQueue.empty()) {
        zuEntity* entity = m_ReleaseQueue.front();
        m_ReleaseQueue.erase(m_ReleaseQueue.begin());
        RemoveEntity(entity);
        ReleaseEntityID(entity->GetEntityID());
        entity->Release();
    }
}

void zuWorld::InitializeEntities() {
    for (size_t i = 0; i < m_Entities.size(); ++i) m_Entities[i]->Initialize();
    if (zuGraphicsManager* graphics = zuGraphicsManager::GetInstance()) graphics->ClearImageCache();
}

void zuWorld::PostLoadEntities() {
    for (size_t i = 0; i < m_Entities.size(); ++i) m_Entities[i]->PostLoad();
}

void zuWorld::ResolveEntityReferences() {
    for (size_t i = 0; i < m_Entities.size(); ++i) m_Entities[i]->ResolveReferences();
}

void zuWorld::ApplyInitDataToEntities() {
    for (size_t i = 0; i < m_Entities.size(); ++i) {
        zuEntity* entity = m_Entities[i];
        if (!entity->GetInitUniqueID().empty()) entity->LoadInitData(entity->GetInitUniqueID());
    }
}

void zuWorld::UpdateEntityInQuadTree(zuEntity* entity) {
    if (m_QuadTree) m_QuadTree->UpdateEntity(entity);
}

void zuWorld::EntityKindsChanged(zuEntity* entity) {
    ++m_ListVersion;
    if (m_QuadTree) m_QuadTree->KindsChanged(entity);
}

void zuWorld::AddLight(zu3DObject* light) { m_Lights.push_back(light); }

void zuWorld::RemoveLight(zu3DObject* light) { EraseFirst(m_Lights, light); }

void zuWorld::AddToAlphaSorter(zu3DObject* billboard) {
    if (m_AlphaSorter) m_AlphaSorter->Add(billboard);
}

void zuWorld::RemoveFromAlphaSorter(zu3DObject* object) {
    if (m_AlphaSorter) m_AlphaSorter->Remove(object);
}

// ---- queries ----------------------------------------------------------------

zuEntity* zuWorld::FindEntityByID(int id) const {
    for (zuEntity* entity : m_Entities)
        if (entity->GetEntityID() == id) return entity;
    return nullptr;
}

zuEntity* zuWorld::FindEntityByName(const std::string& name) const {
    for (zuEntity* entity : m_Entities)
        if (SameTextIgnoringCase(entity->GetName(), name)) return entity;
    return nullptr;
}

int zuWorld::FindEntitiesByName(const std::string& name, std::vector<zuEntity*>& out) const {
    int count = 0;
    for (zuEntity* entity : m_Entities)
        if (SameTextIgnoringCase(entity->GetName(), name)) out.push_back(entity), ++count;
    return count;
}

int zuWorld::FindEntitiesByClassName(const std::string& className, std::vector<zuEntity*>& out) const {
    int count = 0;
    for (zuEntity* entity : m_Entities)
        if (SameTextIgnoringCase(entity->GetClassName(), className)) out.push_back(entity), ++count;
    return count;
}

std::vector<zuEntity*> zuWorld::GetEntitiesOfKind(int kind) const { return EntitiesOfKind(kind); }

const std::vector<zuEntity*>& zuWorld::EntitiesOfKind(int kind) const {
    static const std::vector<zuEntity*> none;
    if (kind < 0 || kind >= int(m_KindLists.size())) return none;
    KindList& list = m_KindLists[size_t(kind)];
    if (list.version != m_ListVersion) {
        list.entities.clear();
        for (zuEntity* entity : m_Entities)
            if (entity->HasKind(kind)) list.entities.push_back(entity);
        list.version = m_ListVersion;
    }
    return list.entities;
}

bool zuWorld::FindOverlappingEntities(zuEntity* entity, std::vector<zuEntity*>* out) {
    return m_QuadTree ? m_QuadTree->QueryOverlapping(entity, out) : false;
}

bool zuWorld::FindEntitiesInArea(zuEntity* excluded, const zuRect2D& area, std::vector<zuEntity*>* out, int kind) {
    return m_QuadTree ? m_QuadTree->QueryArea(excluded, area, out, kind) : false;
}

// ---- terrain and path finding -----------------------------------------------

zuTerrain* zuWorld::CreateTerrainObject() { return new zuTerrain(); }

void zuWorld::CreateTerrain(const std::string& heightmap, float width, float height, float length,
                            bool vertexLight) {
    delete m_Terrain;
    m_Terrain = nullptr;
    if (m_QuadTree) m_QuadTree->Initialize(width, length, width / 8.0f);
    m_Terrain = CreateTerrainObject();
    m_Terrain->GenerateHeightMapVerts(heightmap, width, height, length, vertexLight);
    m_Terrain->SetWorld(this);
}

void zuWorld::ResetPathManager() {
    if (m_PathManager) m_PathManager->Initialize(0);
}

zuEntityModel* zuWorld::CreateDefaultEntityModel() { return new zuEntityModel(); }

// ---- pause, debugging, inspector --------------------------------------------

void zuWorld::SetPaused(bool paused) {
    m_Paused = paused;
    zuPauseFlag(paused ? 1 : 0);
}

void zuWorld::CycleDebugDisplay() {
    m_DebugStep = m_DebugStep + 1 > 3 ? 0 : m_DebugStep + 1;
    for (zuEntity* entity : m_Entities)
        if (entity->HasKind(4)) static_cast<zuEntityModel*>(entity)->SetShowAxes(m_DebugStep == 1);
    m_DebugRay = m_DebugStep == 3;
}

void zuWorld::BuildProperties() {
    m_Properties.clear();
    auto row = [this](const char* label, const std::string& value) {
        m_Properties.push_back(MakePropertyRow(label, value));
    };
    row("Name:", m_Name);
    row("Description:", m_Description);
    row("Preview:", m_Preview);
    row("StartPoint X:", zu::lexical_cast<std::string>(m_StartPoint.x));
    row("StartPoint Z:", zu::lexical_cast<std::string>(m_StartPoint.y));
}

zuPropertyList& zuWorld::GetProperties() {
    BuildProperties();
    return m_Properties;
}

bool zuWorld::SetProperties(const zuPropertyList& list) {
    m_Properties = list;
    bool changed = false;
    auto text = [&changed](std::string& field, const std::string& value) {
        if (field != value) field = value, changed = true;
    };
    auto number = [&changed](float& field, const std::string& value) {
        float parsed = 0.0f;
        // A row that is not a number leaves the start point alone.
        if (!zu::TryLexicalCast(value, parsed)) return;
        if (field != parsed) field = parsed, changed = true;
    };
    for (const zuPropertyPtr& property : m_Properties) {
        if (!property) continue;
        const std::string& label = property->label;
        if (label == "Name:") text(m_Name, property->value);
        else if (label == "Description:") text(m_Description, property->value);
        else if (label == "Preview:") text(m_Preview, property->value);
        else if (label == "StartPoint X:") number(m_StartPoint.x, property->value);
        else if (label == "StartPoint Z:") number(m_StartPoint.y, property->value);
    }
    return changed;
}

void zuWorld::InvalidateDeviceObjects() {
    for (zuEntity* entity : m_Entities) entity->InvalidateDeviceObjects();
    if (m_WaterPlane) m_WaterPlane->InvalidateDeviceObjects();
}

void zuWorld::RestoreDeviceObjects() {
    for (zuEntity* entity : m_Entities) entity->RestoreDeviceObjects();
    if (m_WaterPlane) m_WaterPlane->RestoreDeviceObjects();
}

// ---- fog --------------------------------------------------------------------

void zuWorld::SetFogEnabled(bool enabled) {
    m_FogEnabled = enabled;
    if (zuGraphicsManager* graphics = zuGraphicsManager::GetInstance()) graphics->EnableFog(enabled);
}

void zuWorld::SetFogStart(float start) {
    m_FogStart = start;
    if (zuGraphicsManager* graphics = zuGraphicsManager::GetInstance()) graphics->SetFogStart(start);
}

void zuWorld::SetFogEnd(float end) {
    m_FogEnd = end;
    if (zuGraphicsManager* graphics = zuGraphicsManager::GetInstance()) graphics->SetFogEnd(end);
}

void zuWorld::SetFogDensity(float density) {
    m_FogDensity = density;
    if (zuGraphicsManager* graphics = zuGraphicsManager::GetInstance()) graphics->SetFogDensity(density);
}

void zuWorld::SetFogColor(unsigned int color) {
    m_FogColor = color;
    if (zuGraphicsManager* graphics = zuGraphicsManager::GetInstance()) graphics->SetFogColor(color);
}
