/*
 * Saves and loads GameTask and its subclasses, writing every entity reference as an entity ID.
 * Load only stores these IDs; ResolveReferences, called with the world once its entities exist,
 * turns them back into pointers, so Load must come first. The base task keeps a list of involved
 * entities without nulls or duplicates, owns its subtasks and steps through them by index,
 * wrapping back to the first.
 */
#include "entities/GameTask.h"

#include "entities/EntityStructure.h"
#include "framework/FileIO.h"
#include "people/SubTask.h"
#include "terrain/TerrainMarker.h"
#include "vehicles/EntityVehicle.h"
#include "world/World.h"
#include "world/environment/Tree.h"

#include <algorithm>
#include <tinyxml.h>

namespace {

// The entity of a saved ID as the class the task needs; null when the entity
// is gone or of another class.
template <class T>
T* FindSaved(zuWorld* world, int id) {
    // Gives null when there is no world, when no entity has the ID, or when the entity found is
    // not of class T.
    return world ? dynamic_cast<T*>(world->FindEntityByID(id)) : nullptr;
}

}  // namespace

GameTask::GameTask() = default;
GameTask::~GameTask() = default;

void GameTask::Load(TiXmlElement* element) {
    if (!element) return;
    // Only the subtask index is saved, not the subtasks themselves.
    zuFileIO::ReadUIntChild("currentSubTask", element, m_CurrentSubTask);
    zuFileIO::ReadVector2Child("pathGoal", element, m_PathGoal);
    zuFileIO::ReadBoolChild("historyUpdated", element, m_HistoryUpdated);
    // The involved IDs are appended to the saved list and stay IDs until ResolveReferences runs.
    for (TiXmlElement* id = element->FirstChildElement("involvedID"); id; id = id->NextSiblingElement("involvedID"))
        m_SavedInvolvedIDs.push_back(zuFileIO::GetIntValue(id));
}

void GameTask::Save(TiXmlElement* node) {
    if (!node) return;
    zuFileIO::WriteUIntElement(node, "currentSubTask", m_CurrentSubTask);
    zuFileIO::WriteVector2Element(node, "pathGoal", m_PathGoal);
    zuFileIO::WriteBoolElement(node, "historyUpdated", m_HistoryUpdated);
    // Each involved entity becomes one involvedID child, in list order.
    for (zuEntity* entity : m_InvolvedEntities) zuFileIO::WriteIntElement(node, "involvedID", entity->GetEntityID());
}

void GameTask::ResolveReferences(zuWorld* world) {
    if (!world) return;
    // AddInvolvedEntity drops IDs no longer found in the world, since they give null, and drops
    // repeated IDs.
    for (int id : m_SavedInvolvedIDs) AddInvolvedEntity(world->FindEntityByID(id));
}

void GameTask::ForgetInvolvedEntity(const zuEntity* entity) {
    // The erase-remove pair removes every copy of the entity, and does nothing when it is not
    // listed.
    m_InvolvedEntities.erase(std::remove(m_InvolvedEntities.begin(), m_InvolvedEntities.end(), entity),
                             m_InvolvedEntities.end());
}

void GameTask::RunCallback() {
    // A task without a completion callback does nothing here.
    if (m_CompletionCallback) m_CompletionCallback();
}

void GameTask::AddInvolvedEntity(zuEntity* entity) {
    if (entity && !IsInvolved(entity)) m_InvolvedEntities.push_back(entity);
}

bool GameTask::IsInvolved(const zuEntity* entity) const {
    return std::find(m_InvolvedEntities.begin(), m_InvolvedEntities.end(), entity) != m_InvolvedEntities.end();
}

void GameTask::AddSubTask(SubTask* step) {
    // Null steps are ignored; the list holds each step in an owning pointer.
    if (step) m_SubTasks.emplace_back(step);
}

SubTask* GameTask::GetCurrentSubTask() const {
    // An index past the end, for example 3 with three subtasks, gives null.
    return m_CurrentSubTask < m_SubTasks.size() ? m_SubTasks[m_CurrentSubTask].get() : nullptr;
}

// With no subtasks the call returns 0 and changes nothing. An index out of range is returned as
// given but not applied: with two subtasks, SetSubTask(5) returns 5 and keeps the current index.
unsigned int GameTask::SetSubTask(unsigned int index) {
    if (m_SubTasks.empty()) return 0;
    if (index < m_SubTasks.size()) m_CurrentSubTask = index;
    return index;
}

bool GameTask::NextSubTask() {
    // With three subtasks, stepping from index 2 reaches 3, which resets the index to 0 and
    // returns false; steps that stay in range return true.
    ++m_CurrentSubTask;
    if (m_CurrentSubTask >= m_SubTasks.size()) {
        m_CurrentSubTask = 0;
        return false;
    }
    return true;
}

// --- RepairStructureTask ------------------------------------------------------

void RepairStructureTask::Load(TiXmlElement* element) {
    GameTask::Load(element);
    // The structure ID stays an ID here, and ResolveReferences skips it when it is -1.
    zuFileIO::ReadIntChild("structureid", element, m_SavedStructureID);
    zuFileIO::ReadIntChild("state", element, state);
    zuFileIO::ReadIntChild("subState", element, subState);
    zuFileIO::ReadFloatChild("stateTime", element, stateTime);
    zuFileIO::ReadIntChild("repairPoint", element, repairPoint);
    zuFileIO::ReadBoolChild("demolition", element, demolition);
}

void RepairStructureTask::Save(TiXmlElement* node) {
    GameTask::Save(node);
    // No structureid child is written without a structure, so a load keeps whatever ID the member
    // already held.
    if (m_Structure) zuFileIO::WriteIntElement(node, "structureid", m_Structure->GetEntityID());
    zuFileIO::WriteIntElement(node, "state", state);
    zuFileIO::WriteIntElement(node, "subState", subState);
    zuFileIO::WriteFloatElement(node, "stateTime", stateTime);
    zuFileIO::WriteIntElement(node, "repairPoint", repairPoint);
    // Demolition is written only when true, so a load without the child keeps the member's current
    // value.
    if (demolition) zuFileIO::WriteBoolElement(node, "demolition", true);
}

void RepairStructureTask::ResolveReferences(zuWorld* world) {
    GameTask::ResolveReferences(world);
    // The structure becomes null when it is gone from the world or is no longer an
    // EntityStructure.
    if (m_SavedStructureID != -1) m_Structure = FindSaved<EntityStructure>(world, m_SavedStructureID);
}

// --- EnterVehicleTask and ExitVehicleTask ---------------------------------------

void VehicleTask::Load(TiXmlElement* element) {
    GameTask::Load(element);
    zuFileIO::ReadIntChild("vehicleid", element, m_SavedVehicleID);
}

void VehicleTask::Save(TiXmlElement* node) {
    GameTask::Save(node);
    if (EntityVehicle* vehicle = GetVehicle()) zuFileIO::WriteIntElement(node, "vehicleid", vehicle->GetEntityID());
}

void VehicleTask::ResolveReferences(zuWorld* world) {
    GameTask::ResolveReferences(world);
    if (m_SavedVehicleID != -1) SetVehicle(FindSaved<EntityVehicle>(world, m_SavedVehicleID));
}

// A vehicle in a world is held as a handle plus that world. A vehicle without a world is held as a
// plain pointer. A null vehicle clears all three fields.
void VehicleTask::SetVehicle(EntityVehicle* vehicle) {
    m_World = vehicle ? vehicle->GetWorld() : nullptr;
    m_Vehicle.Set(m_World ? vehicle : nullptr);
    m_Loose = vehicle && !m_World ? vehicle : nullptr;
}

EntityVehicle* VehicleTask::GetVehicle() const {
    // A vehicle in a world is looked up again on every call rather than held as a pointer, and the
    // cast gives null when the entity found is not a vehicle.
    if (!m_World) return m_Loose;
    return dynamic_cast<EntityVehicle*>(m_Vehicle.Find(m_World));
}

// --- GoToPositionTask -----------------------------------------------------------

void GoToPositionTask::Load(TiXmlElement* element) {
    GameTask::Load(element);
    zuFileIO::ReadFloatChild("posx", element, posX);
    zuFileIO::ReadFloatChild("posy", element, posY);
}

void GoToPositionTask::Save(TiXmlElement* node) {
    GameTask::Save(node);
    zuFileIO::WriteFloatElement(node, "posx", posX);
    zuFileIO::WriteFloatElement(node, "posy", posY);
}

// --- DeforestTask ---------------------------------------------------------------

void DeforestTask::Load(TiXmlElement* element) {
    GameTask::Load(element);
    zuFileIO::ReadIntChild("markerID", element, m_SavedMarkerID);
    zuFileIO::ReadIntChild("subState", element, subState);
    zuFileIO::ReadBoolChild("equipped", element, equipped);
    zuFileIO::ReadIntChild("treeID", element, m_SavedTreeID);
    zuFileIO::ReadFloatChild("treePhase", element, treePhase);
    zuFileIO::ReadIntChild("treeState", element, treeState);
    zuFileIO::ReadFloatChild("fallTimer", element, fallTimer);
    zuFileIO::ReadBoolChild("announcedFall", element, announcedFall);
}

void DeforestTask::Save(TiXmlElement* node) {
    GameTask::Save(node);
    // A missing marker or tree is written as -1, which ResolveReferences skips.
    zuFileIO::WriteIntElement(node, "markerID", m_Marker ? m_Marker->GetEntityID() : -1);
    zuFileIO::WriteIntElement(node, "subState", subState);
    zuFileIO::WriteBoolElement(node, "equipped", equipped);
    zuFileIO::WriteIntElement(node, "treeID", m_Tree ? m_Tree->GetEntityID() : -1);
    zuFileIO::WriteFloatElement(node, "treePhase", treePhase);
    zuFileIO::WriteIntElement(node, "treeState", treeState);
    zuFileIO::WriteFloatElement(node, "fallTimer", fallTimer);
    zuFileIO::WriteBoolElement(node, "announcedFall", announcedFall);
}

void DeforestTask::ResolveReferences(zuWorld* world) {
    GameTask::ResolveReferences(world);
    if (m_SavedMarkerID != -1) m_Marker = FindSaved<TerrainMarker>(world, m_SavedMarkerID);
    if (m_SavedTreeID != -1) m_Tree = FindSaved<EntityTree>(world, m_SavedTreeID);
}

// --- ClearTerrainTask -----------------------------------------------------------

void ClearTerrainTask::Load(TiXmlElement* element) {
    GameTask::Load(element);
    zuFileIO::ReadIntChild("markerID", element, m_SavedMarkerID);
}

void ClearTerrainTask::Save(TiXmlElement* node) {
    GameTask::Save(node);
    // Unlike DeforestTask, a missing marker leaves out the child altogether, so a load keeps the
    // saved ID the member already had.
    if (m_Marker) zuFileIO::WriteIntElement(node, "markerID", m_Marker->GetEntityID());
}

void ClearTerrainTask::ResolveReferences(zuWorld* world) {
    GameTask::ResolveReferences(world);
    // The marker becomes null when no TerrainMarker has the saved ID.
    if (m_SavedMarkerID != -1) m_Marker = FindSaved<TerrainMarker>(world, m_SavedMarkerID);
}
