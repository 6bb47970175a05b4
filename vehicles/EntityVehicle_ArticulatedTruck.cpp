/*
 * Runs the articulated truck's endless haul between dirt piles and a marker, one stage per frame.
 * RunJob routes the truck to whichever corner of the marker's bounds has the shortest path. After
 * that, DoTaskStep hands each frame to HaulStep, which steps m_Stage from 0 to 3 and uses SubStage
 * inside stages 2 and 3. Update reads the same m_Stage, SubStage and full to show, shrink and hide
 * the load and to set the dirt spray's rate. The fetched pile is held only as an entity id, looked
 * up again through GetDirtPile and saved next to SubStage, CurrentNode and full.
 */
#include "vehicles/EntityVehicle_ArticulatedTruck.h"

#include "entities/GameTask.h"
#include "framework/FileIO.h"
#include "framework/StateArchive.h"
#include "framework/TypeInfo.h"
#include "models/BoundingVolume.h"
#include "models/Model.h"
#include "models/ModelManager.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainMarker.h"
#include "world/AStarIgnoreArea.h"
#include "world/EntityFactory.h"
#include "world/EntityPath.h"
#include "world/World.h"
#include "world/environment/ParticleEmitter.h"

#include <cmath>
#include <tinyxml.h>

zuTypeInfo EntityVehicle_ArticulatedTruck::s_TypeInfo("EntityVehicle_ArticulatedTruck", 0, nullptr);
static EntityRegistrar<EntityVehicle_ArticulatedTruck> s_TruckRegistrar(EntityVehicle_ArticulatedTruck::s_TypeInfo);

const char* const EntityVehicle_ArticulatedTruck::kLoadDirt = "resources/models/vehicles/articulatedtruck/loaddirt.xml";
const char* const EntityVehicle_ArticulatedTruck::kDumpBedBone = "dump_bed";

namespace {

// Each dirt pile entity carries this name. FindPile searches by it, and GetDirtPile rejects an
// entity found by id whose name differs.
const char* const kPileName = "InternalVehicleDirt";

// Null for any task that is not a ClearTerrainTask, so callers only have to test the marker.
TerrainMarker* MarkerOf(GameTask* task) {
    auto* clearing = dynamic_cast<ClearTerrainTask*>(task);
    return clearing ? clearing->GetMarker() : nullptr;
}

// 0 when the pile or its model is missing, so a missing model reads as an empty pile.
float PileScale(zuEntityModel* pile) {
    zuModel* model = pile ? pile->GetModel() : nullptr;
    return model ? model->GetScale() : 0.0f;
}

}  // namespace

EntityVehicle_ArticulatedTruck::EntityVehicle_ArticulatedTruck() {
    m_Designation = "AT-30";
    m_DirtPileModel = "resources/models/props/dirt/TruckDirt.xml";
    // The scale the load is shown at on the frame it fills.
    m_DirtModelBaseScale = 1.0f;
    SetName("EntityVehicle_ArticulatedTruck");
}

// The first entry of m_DirtModels is detached and released here, whatever it holds. m_LoadDirt
// only points at that same entry, so it is just cleared. The emitter went into the world through
// AddEntity, so the world deletes it.
EntityVehicle_ArticulatedTruck::~EntityVehicle_ArticulatedTruck() {
    if (m_Model && !m_DirtModels.empty() && m_DirtModels[0]) {
        m_Model->DetachModel(m_DirtModels[0]);
        if (zuModelManager* models = zuModelManager::GetInstance()) models->ReleaseModel(m_DirtModels[0]);
        m_DirtModels.erase(m_DirtModels.begin());
    }
    m_LoadDirt = nullptr;
    if (m_DirtEmitter && m_World) m_World->DeleteEntity(m_DirtEmitter, false);
    m_DirtEmitter = nullptr;
}

// --- saved state --------------------------------------------------------------------------

void EntityVehicle_ArticulatedTruck::SaveState(TiXmlElement* element) {
    // The base class writes its part first, and this class adds a child element of its own. A pile
    // id is written only while it still resolves, so a stale id never reaches the file.
    if (!element) return;
    EntityVehicle_Construction::SaveState(element);
    TiXmlElement* own = zuFileIO::AddElement(element, "EntityVehicle_ArticulatedTruck");
    if (GetDirtPile()) zuFileIO::WriteIntElement(own, "DirtPile", m_DirtPileID);
    zuStateArchive archive = zuStateArchive::Writer(own);
    StateFields(archive);
}

// Reads the child element that SaveState wrote. Without that element every field keeps its current
// value.
void EntityVehicle_ArticulatedTruck::LoadState(TiXmlElement* element) {
    if (!element) return;
    EntityVehicle_Construction::LoadState(element);
    TiXmlElement* own = element->FirstChildElement("EntityVehicle_ArticulatedTruck");
    if (!own) return;
    zuFileIO::ReadIntChild("DirtPile", own, m_DirtPileID);
    zuStateArchive archive = zuStateArchive::Reader(own);
    StateFields(archive);
}

// One function serves both the writer and the reader, so the field names always match in both
// directions.
void EntityVehicle_ArticulatedTruck::StateFields(zuStateArchive& archive) {
    archive.Field("SubStage", SubStage);
    archive.Field("CurrentNode", CurrentNode);
    archive.Field("full", full);
}

void EntityVehicle_ArticulatedTruck::ResolveReferences() {
    EntityVehicle_Construction::ResolveReferences();
    // The id is kept, not a pointer: an id that names no pile any more
    // simply finds nothing when the haul next asks for it.
    if (!GetDirtPile()) m_DirtPileID = -1;
}

zuEntityModel* EntityVehicle_ArticulatedTruck::GetDirtPile() const {
    // -1 means no pile. Null is also returned when the id finds nothing, finds something that is
    // not an entity model, or finds an entity with another name.
    if (!m_World || m_DirtPileID < 0) return nullptr;
    auto* pile = dynamic_cast<zuEntityModel*>(m_World->FindEntityByID(m_DirtPileID));
    return pile && pile->GetName() == kPileName ? pile : nullptr;
}

// --- entering the world and every frame ------------------------------------------------------

void EntityVehicle_ArticulatedTruck::Initialize() {
    // The base Initialize runs AttachDirtModels, which fills m_DirtModels from the dirtpile bones
    // before the load takes the first place.
    EntityVehicle_Construction::Initialize();
    zuModelManager* models = zuModelManager::GetInstance();
    // The m_LoadDirt guard keeps a second Initialize from loading the load again.
    if (!m_LoadDirt && m_Model && models) {
        if ((m_LoadDirt = models->LoadModelDefinition(kLoadDirt))) {
            if (m_DirtModels.empty()) m_DirtModels.push_back(m_LoadDirt);
            else {
                // The load takes the first place; the dirt it replaces hangs
                // on the truck's model, which releases it with itself.
                m_Model->DetachModel(m_DirtModels[0]);
                models->ReleaseModel(m_DirtModels[0]);
                m_DirtModels[0] = m_LoadDirt;
            }
            // Hanging the load on the dump bed's bone makes it tilt with the bed.
            if (!m_Model->AttachModel(m_LoadDirt, "dirt_bone", kDumpBedBone)) {
                // Hung nowhere, the load could never be shown or released.
                m_DirtModels.erase(m_DirtModels.begin());
                models->ReleaseModel(m_LoadDirt);
                m_LoadDirt = nullptr;
            } else {
                // The load stays hidden until Update fills the bed in stage 3.
                m_LoadDirt->SetVisible(false);
            }
        }
    }
    if (!m_DirtEmitter && m_World) {
        m_DirtEmitter = new zuParticleEmitter();
        // Made afresh each time the machine enters a world: a saved copy
        // would come back beside the new one on every load.
        m_DirtEmitter->SetSaveable(false);
        m_DirtEmitter->Setup(500, true, nullptr, nullptr);
        m_DirtEmitter->SetTexture("resources/fx/dirt/dirt2.tga");
        m_World->AddEntity(m_DirtEmitter, true, true, false);
        m_DirtEmitter->SetWorld(m_World);
        m_DirtEmitter->Initialize();
        m_DirtEmitter->SetLifeTime(2.0f);
        m_DirtEmitter->SetGravity(0.0f, -0.75f, 0.0f);
        m_DirtEmitter->SetStartVelocityFor(-1.5f);
        m_DirtEmitter->SetStartVelocityX(-10.0f);
        m_DirtEmitter->SetStartVelocityZ(-1.0f);
        m_DirtEmitter->SetScaleRange(1.0f, 1.5f, 1.0f, 1.5f);
        // A rate of 0 keeps the emitter quiet until Update starts the dump.
        m_DirtEmitter->SetEmitRate(0.0f);
    }
}

void EntityVehicle_ArticulatedTruck::Update(float seconds) {
    EntityVehicle_Construction::Update(seconds);
    // The rate goes back to 0 every frame, and only the dumping branch below raises it. The spray
    // therefore stops on the first frame after the dump ends.
    if (m_DirtEmitter) m_DirtEmitter->SetEmitRate(0.0f);
    // The transform is updated before the bed bone's position is read below.
    if (m_Model) m_Model->UpdateTransform();
    zuModel* load = m_DirtModels.empty() ? nullptr : m_DirtModels[0];
    if (IsWorking()) {
        // In stage 3, SubStage 0 covers the drive to the marker's centre and SubStage 1 the
        // raising of the bed. The first such frame fills the bed; later frames in SubStage 1 empty
        // it.
        if (m_Stage == 3 && (SubStage == 0 || SubStage == 1)) {
            if (!full && load) {
                load->SetVisible(true);
                load->SetScale(m_DirtModelBaseScale);
                full = true;
                m_Load = 1.0f;
            } else if (SubStage == 1) {
                // The load drops 0.1 per second, so a full bed empties in 10 seconds. At a load of
                // 0.5 the spray runs at 15, and once empty at 30.
                m_Load = std::max(0.0f, m_Load - seconds * 0.1f);
                if (m_DirtEmitter) m_DirtEmitter->SetEmitRate(30.0f - 30.0f * m_Load);
                if (load) load->SetScale(m_Load);
            }
        } else if (full && load) {
            load->SetVisible(false);
            full = false;
        }
    }
    if (m_DirtEmitter) {
        // Without the bed's bone the spray stays where it is.
        const int bone = GetBoneIndex(kDumpBedBone);
        if (bone >= 0) {
            const D3DXVECTOR3 at = GetBonePosition(bone);
            // The spray sits 1.5 units above the bed bone and turns with it.
            m_DirtEmitter->SetPositionRotation(at.x, at.y + 1.5f, at.z, GetBoneRotation(bone));
        }
        m_DirtEmitter->Update(seconds);
    }
}

// --- planning and the haul -------------------------------------------------------------------

bool EntityVehicle_ArticulatedTruck::DoTaskStep(GameTask* task, float seconds, float) {
    // Working is set on every step so that Update's working branch runs. HaulStep never returns
    // true, so the task only ends when the caller ends it.
    SetWorking(true);
    return HaulStep(task, seconds);
}

bool EntityVehicle_ArticulatedTruck::RunJob(GameTask* task, float) {
    TerrainMarker* marker = MarkerOf(task);
    zuBoundingVolume* own = GetBounds();
    zuBoundingVolume* area = marker ? marker->GetBounds() : nullptr;
    // Fails without a clearing task, the truck's own bounds or the marker's bounds.
    if (!marker || !own || !area) return false;
    zuAStarPathManager* paths = GetPathFinder();
    // The truck's footprint, widened by one path cell on each side (4 units without a path
    // finder), goes into m_IgnoreAreas only while the four routes are planned. For example, x
    // bounds of 10 to 16 with a cell of 2 become 8 to 18.
    const float p = paths ? float(paths->GetCellSize()) : 4.0f;
    auto* ignore = new AStarIgnoreArea(own->min[0] - p, own->min[2] - p, own->max[0] + p, own->max[2] + p, 3, false,
                                       paths, 2);
    m_IgnoreAreas.push_back(ignore);
    const D3DXVECTOR3 corners[4] = {D3DXVECTOR3(area->min[0], area->min[1], area->min[2]),
                                    D3DXVECTOR3(area->max[0], area->max[1], area->min[2]),
                                    D3DXVECTOR3(area->max[0], area->max[1], area->max[2]),
                                    D3DXVECTOR3(area->min[0], area->min[1], area->max[2])};
    const D3DXVECTOR3 here = GetPosition();
    EntityPath* best = nullptr;
    for (const D3DXVECTOR3& corner : corners) {
        EntityPath* route = FindPath(here, corner, &m_IgnoreAreas, IsBigEntity());
        // The swap keeps the route with fewer nodes in best and puts the other one in route, which
        // is then deleted. On a tie the earlier corner wins. With node counts 12, 9, 15 and 9, the
        // second corner is kept.
        if (route && (!best || route->GetNodeCount() < best->GetNodeCount())) std::swap(route, best);
        delete route;
    }
    RemoveIgnoreArea(ignore);
    delete ignore;
    if (!best) return false;
    // Stage 0 of HaulStep waits for this route to finish.
    SetPath(best);
    return true;
}

zuEntityModel* EntityVehicle_ArticulatedTruck::FindPile() const {
    if (!m_World) return nullptr;
    std::vector<zuEntity*> piles;
    m_World->FindEntitiesByName(kPileName, piles);
    for (zuEntity* entity : piles) {
        auto* pile = dynamic_cast<zuEntityModel*>(entity);
        // Takes the first pile in the world's search order that has a model and a scale of at most
        // 1.0. Larger piles are skipped.
        if (pile && pile->GetModel() && PileScale(pile) <= 1.0f) return pile;
    }
    return nullptr;
}

bool EntityVehicle_ArticulatedTruck::HaulStep(GameTask* task, float) {
    // Nothing moves forward without a world or a rider. Stage 0 drives to the marker, stage 1
    // picks a pile, stage 2 fetches from it and stage 3 dumps.
    if (!m_World || !GetCurrentPerson()) return false;
    TerrainMarker* marker = MarkerOf(task);
    if (m_Stage == 0) {
        if (!IsPathFinished()) return false;
        m_Stage = 1;
    }
    if (m_Stage == 1) {
        zuEntityModel* pile = FindPile();
        if (!pile) return false;
        // Only the id is kept, so another machine can remove the pile while the truck drives to
        // it.
        m_DirtPileID = int(pile->GetEntityID());
        m_Stage = 2;
        SubStage = 0;
        const D3DXVECTOR3 at = pile->GetPosition();
        TakeRoute(FindPath(GetPosition(), at, &m_IgnoreAreas, IsBigEntity()));
        // Stage 2 starts on the next frame, once the route to the pile is set.
        return false;
    }
    if (m_Stage == 2) {
        zuEntityModel* pile = GetDirtPile();
        // A pile whose model did not load (a saved one whose file went) has
        // nothing to take or shrink, as one that is gone.
        if (!pile || !pile->GetModel()) {
            // Someone took the last of it on the way: look for another.
            m_DirtPileID = -1;
            m_Stage = 1;
            SubStage = 0;
            return false;
        }
        // SubStage 0 starts the pickup clip once the truck has arrived. SubStage 1 waits for the
        // clip to end.
        if (!IsPathFinished()) return false;
        if (SubStage == 0) {
            SubStage = 1;
            PlayClip("pickupdirt", false);
        } else if (SubStage == 1 && !IsClipPlaying("pickupdirt")) {
            SubStage = 0;
            m_Stage = 3;
            ClearPath();
            if (marker && m_World->GetTerrain()) {
                const float c = m_World->GetTerrain()->GetCellSize();
                // The marker's centre comes from its corner cell indices times the cell size.
                // Corners at x 10 and 20 with a cell of 2 give x = 0.5 * 2 * 30 = 30. Without a
                // marker or terrain no route is taken, and stage 3 goes straight on to dumping.
                const D3DXVECTOR3 centre(0.5f * c * float(marker->GetStartCornerX() + marker->GetEndCornerX()), 0.0f,
                                         0.5f * c * float(marker->GetStartCornerZ() + marker->GetEndCornerZ()));
                TakeRoute(FindPath(GetPosition(), centre, &m_IgnoreAreas, IsBigEntity()));
            }
            // Each pickup takes 0.5 off the pile's scale. A pile at 1.0 drops to 0.5, and the
            // second pickup brings it to 0, which deletes it.
            const float left = PileScale(pile) - 0.5f;
            pile->GetModel()->SetScale(left);
            if (left <= 0.0f) m_World->DeleteEntity(pile, false);
            // The id is cleared whether or not the pile remains, so the next trip calls FindPile
            // again.
            m_DirtPileID = -1;
        }
        return false;
    }
    if (m_Stage == 3) {
        // Dumping waits until the truck reaches the marker's centre.
        if (!IsPathFinished()) return false;
        if (SubStage == 0) {
            PlayClip("raise_bed", false);
            SubStage = 1;
        } else if (SubStage == 1 && !IsClipPlaying("raise_bed")) {
            zuTerrain* terrain = m_World->GetTerrain();
            zuBoundingVolume* own = GetBounds();
            if (terrain && own) {
                const float c = terrain->GetCellSize();
                // The base height is the terrain height one cell inside the truck's minimum
                // corner. The footprint is then flattened to that height plus 0.1, so every dump
                // lifts the ground a little.
                SetBaseHeight(terrain->GetHeight(own->min[0] + c, own->min[2] + c));
                const D3DXVECTOR3 box[2] = {D3DXVECTOR3(own->min[0], 0.0f, own->min[2]),
                                            D3DXVECTOR3(own->max[0], 0.0f, own->max[2])};
                FlattenToBase(0.1f, box);
            }
            PlayClip("lower_bed", false);
            SubStage = 2;
        } else if (SubStage == 2 && !IsClipPlaying("lower_bed")) {
            // The haul goes back to stage 1 to look for another pile, and the loop has no end.
            SubStage = 0;
            m_Stage = 1;
        }
    }
    return false;
}
