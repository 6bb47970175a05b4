/*
 * Extends zuWorld with game state: the game camera, random events, hints, waste items, idle areas,
 * spawn and camera-start points, and the played scenario. Removal paths such as RemoveEntity,
 * ReleaseEntitiesByName and Clear drop the world's cached entity pointers before or after the base
 * class frees the entities. Load and Save always handle the difficulty. With state they also
 * handle playtime, the camera, the resupply count, waste items, finances, event counts and the
 * scenario. The scenario is either the ScenarioManager's listed entry or, when no list takes it,
 * owned by m_OwnedScenario. Destruction relists a fresh copy from the scenario's file.
 */
#include "game/AppWorld.h"

#include "entities/CameraStartPoint.h"
#include "entities/FloatingModel.h"
#include "entities/IdleArea.h"
#include "entities/PersonSpawnPoint.h"
#include "entities/TaskManager.h"
#include "framework/DamagedValues.h"
#include "framework/FileIO.h"
#include "game/FinanceManager.h"
#include "game/Game.h"
#include "game/GameCamera.h"
#include "game/HintManager.h"
#include "game/HudPort.h"
#include "game/RandomEventManager.h"
#include "game/Scenario.h"
#include "game/ScenarioManager.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/Terrain.h"
#include "world/AStarPathManager.h"
#include "world/SpawnPoint.h"
#include "world/environment/GameEmitters.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <tinyxml.h>

namespace {

// Removes only the first match and reports whether one was found.
template <class T>
bool EraseFirst(std::vector<T*>& list, T* item) {
    typename std::vector<T*>::iterator it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

std::string Lower(std::string text) {
    // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Event class of the world itself.
const int kWorldEventClass = 32;

}  // namespace

// The world owns the camera it creates here. Random events come from data/events.xml, and fog is
// set up but left disabled.
AppWorld::AppWorld() : m_Difficulty("Easy") {
    m_GameCamera = new GameCamera();
    m_GameCamera->SetWorld(this);
    SetCamera(m_GameCamera);
    if (FinanceManager* finance = FinanceManager::GetInstance()) finance->Reset();
    m_RandomEvents = new RandomEventManager();
    m_RandomEvents->LoadFile(this, "data/events.xml");
    m_Hints = new HintManager("data/hints");
    SetFogEnabled(false);
    SetFogStart(30.0f);
    SetFogEnd(200.0f);
    SetFogDensity(0.0f);
    SetFogColor(0xffe1f8ee);
    ResetPathManager();
}

AppWorld::~AppWorld() {
    if (FinanceManager* finance = FinanceManager::GetInstance()) finance->Reset();
    // The task list goes after the entities: a structure that goes lets the
    // tasks still aimed at it know (their people may outlive it in the list).
    AppWorld::Clear();
    if (TaskManager* tasks = TaskManager::GetInstance()) tasks->Clear();
    m_People.clear();
    // The base camera is cleared only when it is still ours, before that camera is deleted.
    if (GetCamera() == m_GameCamera) SetCamera(nullptr);
    delete m_GameCamera;
    m_GameCamera = nullptr;
    // A scenario that goes takes its own events out of the world's event
    // list: it must go while that list still exists.
    RestoreScenario();
    delete m_RandomEvents;
    m_RandomEvents = nullptr;
    // The world owns its waste items.
    for (WasteItem* item : m_WasteItems) delete item;
    m_WasteItems.clear();
    delete m_Hints;
    m_Hints = nullptr;
    // m_Scenario is not deleted here: RestoreScenario has already freed the one the world owned.
    m_Scenario = nullptr;
    if (Game* game = Game::GetInstance()) game->SetHudWindow(nullptr);
}

void AppWorld::RestoreScenario() {
    // Only a listed scenario with a file name is relisted. A fresh copy parsed from that file
    // replaces it in the list.
    if (m_Scenario && m_Scenario != m_OwnedScenario && !m_Scenario->GetFileName().empty()) {
        Scenario* fresh = new Scenario();
        ScenarioManager* scenarios = ScenarioManager::GetInstance();
        if (scenarios && fresh->ParseXML(m_Scenario->GetFileName())) scenarios->ReplaceScenario(fresh);
        // Not taken by the list: nobody else would free it.
        if (!scenarios || scenarios->FindByName(fresh->GetName()) != fresh) delete fresh;
    }
    if (m_OwnedScenario) {
        // Cleared first so m_Scenario never points at the deleted object.
        if (m_Scenario == m_OwnedScenario) m_Scenario = nullptr;
        delete m_OwnedScenario;
        m_OwnedScenario = nullptr;
    }
}

// ---- virtual operations -------------------------------------------------------

void AppWorld::Render(unsigned char flag) { zuWorld::Render(flag); }

void AppWorld::PostLoadEntities() { zuWorld::PostLoadEntities(); }

void AppWorld::ResolveEntityReferences() { zuWorld::ResolveEntityReferences(); }

bool AppWorld::AddEntity(zuEntity* entity, bool visible, bool assignNewID) {
    if (!entity) return false;
    // Only entities the base world accepted are tracked. World-effect dust emitters and every
    // floating model enter the effects list.
    if (!zuWorld::AddEntity(entity, visible, assignNewID, false)) return false;
    DustEmitter* dust = dynamic_cast<DustEmitter*>(entity);
    if ((dust && dust->IsWorldEffect()) || dynamic_cast<FloatingModel*>(entity)) m_EffectEntities.push_back(entity);
    return true;
}

// Clears every cached pointer to the entity. The effects list loses one entry, while idle areas
// lose all matching entries.
void AppWorld::ForgetEntity(zuEntity* entity) {
    EraseFirst(m_EffectEntities, entity);
    m_IdleAreas.erase(std::remove(m_IdleAreas.begin(), m_IdleAreas.end(), entity), m_IdleAreas.end());
    if (entity == m_WorkerSpawnPoint) m_WorkerSpawnPoint = nullptr;
    if (entity == m_CameraStartPoint) m_CameraStartPoint = nullptr;
    if (entity == m_PersonSpawnPoint) m_PersonSpawnPoint = nullptr;
    if (m_GameCamera) m_GameCamera->ForgetTarget(entity);
}

bool AppWorld::RemoveEntity(zuEntity* entity) {
    // The caches are cleared before the base world removes and frees the entity.
    ForgetEntity(entity);
    return zuWorld::RemoveEntity(entity);
}

int AppWorld::ReleaseEntitiesByName(const std::string& name) {
    m_EffectEntities.erase(std::remove_if(m_EffectEntities.begin(), m_EffectEntities.end(),
                                          [&name](zuEntity* entity) { return entity->HasName(name); }),
                           m_EffectEntities.end());
    for (zuEntity* entity : GetEntities())
        if (entity->HasName(name)) ForgetEntity(entity);
    return zuWorld::ReleaseEntitiesByName(name);
}

void AppWorld::Clear() {
    zuWorld::Clear();
    m_EffectEntities.clear();
    // Every entity is gone: so are the ones the world pointed at.
    m_IdleAreas.clear();
    m_WorkerSpawnPoint = nullptr;
    m_CameraStartPoint = nullptr;
    m_PersonSpawnPoint = nullptr;
    // Passing the current target makes the camera forget whatever it followed.
    if (m_GameCamera) m_GameCamera->ForgetTarget(m_GameCamera->GetTarget());
}

void AppWorld::CycleDebugDisplay() {
    zuWorld::CycleDebugDisplay();
    // The debug ray is shown only at debug display step 3.
    m_DebugRay = GetDebugDisplayStep() == 3;
}

void AppWorld::BuildProperties() {
    zuWorld::BuildProperties();
    // The label must match the one that SetProperties looks for.
    m_Properties.push_back(MakePropertyRow("Difficulty:", m_Difficulty));
}

bool AppWorld::SetProperties(const zuPropertyList& list) {
    bool changed = zuWorld::SetProperties(list);
    for (const zuPropertyPtr& property : list) {
        // Null rows, other labels and unchanged values are skipped. The result is true if either
        // the base world or the difficulty changed.
        if (!property || property->label != "Difficulty:" || property->value == m_Difficulty) continue;
        m_Difficulty = property->value;
        changed = true;
    }
    return changed;
}

void AppWorld::ResetPathManager() {
    if (zuAStarPathManager* paths = GetPathManager()) paths->Initialize(2, {2, 3});
}

void AppWorld::InitializeEntities() {
    zuSpawnPoint* spawn = GetWorkerSpawnPoint();
    // GetWorkerSpawnPoint creates the spawn point when the world has none. It is shown and made
    // selectable only when it has a model, and before base initialization.
    if (spawn && spawn->GetModel()) {
        spawn->SetVisible(true);
        spawn->SetSelectable(true);
    }
    zuWorld::InitializeEntities();
    if (zuEntity* vehicleSpawn = FindEntityByName("VehicleSpawnPoint")) vehicleSpawn->SetVisible(false);
    // A camera loaded from a saved game keeps its position; otherwise it starts at the camera
    // start point.
    if (!m_CameraLoaded && m_GameCamera) {
        if (CameraStartPoint* start = GetCameraStartPoint()) m_GameCamera->SetPosition(start->GetPosition());
    }
    if (m_RandomEvents) m_RandomEvents->SetWorld(this, kWorldEventClass);
    // Rebuilt from the current entities each time. Both the kind check and the cast must pass.
    m_IdleAreas.clear();
    for (zuEntity* entity : GetEntities())
        if (entity->HasKind(IdleArea::KIND_IDLE_AREA))
            if (IdleArea* area = dynamic_cast<IdleArea*>(entity)) m_IdleAreas.push_back(area);
    // The first day's report; a saved game brought its own reports, the
    // current day's among them.
    if (FinanceManager* finance = FinanceManager::GetInstance())
        if (finance->GetReportCount() == 0) finance->StartDailyReport();
}

// ---- saved state --------------------------------------------------------------

void AppWorld::Load(TiXmlElement* root, bool withState) {
    // Reset so that a load without camera data falls back to the start point in
    // InitializeEntities.
    m_CameraLoaded = false;
    // The base world loads even when root is null.
    zuWorld::Load(root, withState);
    if (!root) return;
    if (!zuFileIO::ReadStringChild("difficulty", root, m_Difficulty)) m_Difficulty = "Easy";
    if (withState) {
        zuFileIO::ReadFloatChild("secondsPlayed", root, m_SecondsPlayed);
        // cameraData is preferred. cameraPosition is read only when cameraData is absent.
        if (TiXmlElement* cameraData = zuFileIO::FindChildElement(root, "cameraData")) {
            if (m_GameCamera) {
                m_GameCamera->Load(cameraData);
                m_CameraLoaded = true;
            }
        } else if (TiXmlElement* position = zuFileIO::FindChildElement(root, "cameraPosition")) {
            if (m_GameCamera) {
                // One-letter names, which the child readers refuse: read
                // each element's text, 0 when it is missing.
                const D3DXVECTOR3 at(zuFileIO::GetFloatValue(zuFileIO::FindChildElement(position, "x")),
                                     zuFileIO::GetFloatValue(zuFileIO::FindChildElement(position, "y")),
                                     zuFileIO::GetFloatValue(zuFileIO::FindChildElement(position, "z")));
                m_GameCamera->SetPosition(at);
                m_CameraLoaded = true;
            }
        }
        // The entities are loaded: a followed one can be found now.
        if (m_CameraLoaded && m_GameCamera) m_GameCamera->ResolveTarget();
        zuFileIO::ReadIntChild("resupplyCount", root, m_ResupplyCount);
        // A negative count is reported and replaced by 0.
        if (m_ResupplyCount < 0) {
            zuDamagedValues::Report(root, "negative count", "<resupplyCount> " + std::to_string(m_ResupplyCount));
            m_ResupplyCount = 0;
        }
        // Items are appended to whatever m_WasteItems already holds.
        for (TiXmlElement* child = root->FirstChildElement("WasteItem"); child;
             child = child->NextSiblingElement("WasteItem")) {
            WasteItem* item = new WasteItem();
            zuFileIO::ReadFloatChild("currentAmount", child, item->currentAmount);
            zuFileIO::ReadFloatChild("startingAmount", child, item->startingAmount);
            zuFileIO::ReadStringChild("description", child, item->description);
            zuFileIO::ReadStringChild("indicatorImage", child, item->indicatorImage);
            if (item->currentAmount < 0.0f || item->startingAmount < 0.0f) {
                zuDamagedValues::Report(child, "negative count", "<WasteItem> '" + item->description + "'");
                // For example, a current amount of -5 and a starting amount of 10 become 0 and 10.
                item->currentAmount = std::max(item->currentAmount, 0.0f);
                item->startingAmount = std::max(item->startingAmount, 0.0f);
            }
            m_WasteItems.push_back(item);
        }
        if (FinanceManager* finance = FinanceManager::GetInstance()) finance->Load(root);
        if (m_RandomEvents) m_RandomEvents->LoadGlobalCounts(root);
        if (TiXmlElement* saved = zuFileIO::FindChildElement(root, "Scenario")) {
            Scenario* scenario = new Scenario();
            scenario->ParseXML(saved, true);
            ScenarioManager* scenarios = ScenarioManager::GetInstance();
            // It stands for the listed scenario of its name: it comes from
            // the same file, so that ending the game lists a fresh copy.
            if (Scenario* listed = scenarios ? scenarios->FindByName(scenario->GetName()) : nullptr)
                scenario->SetFileName(listed->GetFileName());
            if (scenarios) scenarios->ReplaceScenario(scenario);
            // Without a scenario list it is the world's to keep while it
            // plays it.
            Scenario* previous = m_OwnedScenario;
            // The world owns the scenario only when the list did not take it under its name.
            m_OwnedScenario = scenarios && scenarios->FindByName(scenario->GetName()) == scenario ? nullptr : scenario;
            m_Scenario = scenario;
            // The previous owned scenario is freed only after m_Scenario points at the new one.
            delete previous;
        }
    }
    // Hints load from any non-null root, with or without state.
    if (m_Hints) m_Hints->LoadSaved(root);
}

void AppWorld::Save(TiXmlElement* root, bool withState) {
    // Unlike Load, a null root skips the base save too.
    if (!root) return;
    zuWorld::Save(root, withState);
    zuFileIO::AddTextElement(root, "difficulty", m_Difficulty);
    if (!withState) return;
    zuFileIO::WriteFloatElement(root, "secondsPlayed", m_SecondsPlayed);
    zuFileIO::WriteIntElement(root, "resupplyCount", m_ResupplyCount);
    // Saving always writes cameraData, never cameraPosition.
    if (m_GameCamera) m_GameCamera->Save(zuFileIO::AddElement(root, "cameraData"));
    if (FinanceManager* finance = FinanceManager::GetInstance()) finance->Save(root);
    if (m_Scenario) m_Scenario->Save(root, true);
    // Hints are written only when they have at least one category.
    if (m_Hints && m_Hints->GetCategoryCount() > 0) m_Hints->Save(root);
    if (m_RandomEvents) m_RandomEvents->SaveGlobalCounts(root);
}

void AppWorld::LoadEntityStates(TiXmlElement* root) {
    zuWorld::LoadEntityStates(root);
    if (root) {
        if (HudPort* hud = GetHudPort()) {
            hud->LoadSelection(zuFileIO::FindChildElement(root, "GameWindow"));
            hud->SetWorld(this);
        }
    }
    // The listed entry of the played scenario is the played scenario itself
    // once a saved game replaced it; nothing is copied here.
}

void AppWorld::SaveEntityStates(TiXmlElement* root) {
    zuWorld::SaveEntityStates(root);
    if (HudPort* hud = GetHudPort()) hud->SaveSelection(zuFileIO::AddElement(root, "GameWindow"));
}

// ---- people, meters, idle areas and points --------------------------------------

void AppWorld::AddPerson(Person* person) {
    // A person already in the list is not added a second time.
    if (std::find(m_People.begin(), m_People.end(), person) == m_People.end()) m_People.push_back(person);
}

void AppWorld::RemovePerson(Person* person) { EraseFirst(m_People, person); }

WasteItem* AppWorld::GetWasteItem(int index) const {
    // Out-of-range indexes, including negative ones, give null.
    return index >= 0 && index < GetWasteItemCount() ? m_WasteItems[index] : nullptr;
}

void AppWorld::AddWasteItem(const std::string& indicatorImage, const std::string& description, float amount) {
    // Empty strings, zero, negative and NaN amounts are all refused, since NaN > 0 is false.
    if (indicatorImage.empty() || description.empty() || !(amount > 0.0f)) return;
    WasteItem* item = new WasteItem();
    item->indicatorImage = indicatorImage;
    item->description = description;
    item->startingAmount = amount;
    item->currentAmount = amount;
    m_WasteItems.push_back(item);
}

WasteItem* AppWorld::FindWasteItem(const std::string& materialName) const {
    // Matches the description without regard to case and returns the first item that matches.
    const std::string wanted = Lower(materialName);
    for (WasteItem* item : m_WasteItems)
        if (Lower(item->description) == wanted) return item;
    return nullptr;
}

IdleArea* AppWorld::FindNearestIdleArea(const D3DXVECTOR3& point, bool onlyAttracting, float* distance) const {
    IdleArea* nearest = nullptr;
    float best = FLT_MAX;
    for (IdleArea* area : m_IdleAreas) {
        if (onlyAttracting && !area->GetAttractsEmployees()) continue;
        const D3DXVECTOR3 at = area->GetFeaturePosition();
        const float dx = at.x - point.x, dy = at.y - point.y, dz = at.z - point.z;
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        // The comparison is strict, so the first of two equally near areas wins. distance is
        // written only when some area was found.
        if (d < best) {
            best = d;
            nearest = area;
        }
    }
    if (nearest && distance) *distance = best;
    return nearest;
}

zuSpawnPoint* AppWorld::GetWorkerSpawnPoint() {
    if (m_WorkerSpawnPoint) return m_WorkerSpawnPoint;
    zuSpawnPoint* spawn = new zuSpawnPoint();
    // Named as a world file names it, so that a saved game finds it again.
    spawn->SetName("WorkerSpawnPoint");
    spawn->SetWorld(this);
    // Outside iteration, a failed add deletes the point and returns null, and a later call tries
    // again.
    if (!AddEntity(spawn, true, true)) {
        // Queued while the world walks its lists: it joins at the next update.
        if (!IsIterating()) {
            delete spawn;
            return nullptr;
        }
    }
    m_WorkerSpawnPoint = spawn;
    spawn->Initialize();
    return spawn;
}

CameraStartPoint* AppWorld::GetCameraStartPoint() {
    if (m_CameraStartPoint) return m_CameraStartPoint;
    // Unlike the worker spawn point, this one gets no name before it is added.
    CameraStartPoint* start = new CameraStartPoint();
    if (!AddEntity(start, true, true)) {
        if (!IsIterating()) {
            delete start;
            return nullptr;
        }
    }
    m_CameraStartPoint = start;
    start->Initialize();
    return start;
}

void AppWorld::FlattenTerrainRect(float height, const D3DXVECTOR3* box, bool exact) {
    zuTerrain* terrain = GetTerrain();
    if (!terrain) return;
    terrain->FlattenRect(height, box, exact);
    // Decals are rebuilt over the flattened box, so they follow the new heights.
    if (zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance()) decals->RebuildInArea(box);
}
