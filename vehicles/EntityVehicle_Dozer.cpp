/*
 * Drives a dozer or grader over a job marker and levels it cell by cell. RunJob plans a route to a
 * corner of the marker and then appends a serpentine pass over the marker's cells. BladeStep runs
 * each frame. On the first frame at the start of the pass it takes the marker's mean height,
 * creates the marker's decal and lowers the blade. On every later node change it flattens around
 * the cell, adds a decal quad and marks the cell done. The work ends when the path runs out or the
 * marker reports all cells done. StartingPoint, LastPathMarker, Width and CurrentTerrainHeight
 * carry this state between frames and through saves.
 */
#include "vehicles/EntityVehicle_Dozer.h"

#include "entities/GameTask.h"
#include "framework/FileIO.h"
#include "framework/StateArchive.h"
#include "framework/TypeInfo.h"
#include "models/Model.h"
#include "models/ModelManager.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/DynamicDecal.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainMarker.h"
#include "vehicles/MachineScenario.h"
#include "models/BoundingVolume.h"
#include "world/EntityFactory.h"
#include "world/EntityPath.h"
#include "world/World.h"
#include "world/environment/ParticleEmitter.h"
#include "world/environment/ParticleEmitterMgr.h"

#include <cmath>
#include <tinyxml.h>

zuTypeInfo EntityVehicle_Dozer::s_TypeInfo("EntityVehicle_Dozer", 0, nullptr);
zuTypeInfo EntityVehicle_Grader::s_TypeInfo("EntityVehicle_Grader", 0, nullptr);
// Registers both classes with the entity factory under the names given to their type info.
static EntityRegistrar<EntityVehicle_Dozer> s_DozerRegistrar(EntityVehicle_Dozer::s_TypeInfo);
static EntityRegistrar<EntityVehicle_Grader> s_GraderRegistrar(EntityVehicle_Grader::s_TypeInfo);

namespace {

// Both blade machines carry the same heap of dirt on their blade.
const char* const kBladeDirt = "resources/models/vehicles/dozer/bladedirt.xml";
const char* const kBladeDirtName = "BladeDirt";

// Only a ClearTerrainTask has a marker; for any other task this returns null, and BladeStep then
// does nothing and returns false.
TerrainMarker* MarkerOf(GameTask* task) {
    auto* clearing = dynamic_cast<ClearTerrainTask*>(task);
    return clearing ? clearing->GetMarker() : nullptr;
}

}  // namespace

EntityVehicle_Dozer::EntityVehicle_Dozer() {
    SetMoveSpeed(5.0f);
    m_DustRateBase = 2.5f;
    m_DustRateSpread = 2.0f;
    m_DustParticleSize = 0.5f;
    m_DustParticleGrowth = 4.0f;
    m_DustParticleLifetime = 4.0f;
    // The first three dust bones throw their dust further than the rest.
    m_DustSpeeds = {5.5f, 5.5f, 5.5f, 1.5f, 1.5f, 1.5f};
    m_Designation = "D-40";
    SetName("EntityVehicle_Dozer");
}

// The grader inherits the dozer's speed and dust settings from the base constructor and replaces
// only its designation and name.
EntityVehicle_Grader::EntityVehicle_Grader() {
    m_Designation = "G-12";
    SetName("EntityVehicle");
}

EntityVehicle_Dozer::~EntityVehicle_Dozer() {
    ClearPath();
    // The pile entities and dust emitters are removed only when the machine is still in a world.
    if (m_World) {
        ClearPileEntities();
        RemoveDustEmitters();
    }
}

// --- saved state --------------------------------------------------------------------------

void EntityVehicle_Dozer::SaveState(TiXmlElement* element) {
    if (!element) return;
    // The base writes first, and this class's fields go into their own child element, so LoadState
    // can look them up by name.
    EntityVehicle_Construction::SaveState(element);
    zuStateArchive archive = zuStateArchive::Writer(zuFileIO::AddElement(element, "EntityVehicle_Dozer"));
    StateFields(archive);
}

void EntityVehicle_Dozer::LoadState(TiXmlElement* element) {
    if (!element) return;
    EntityVehicle_Construction::LoadState(element);
    TiXmlElement* own = element->FirstChildElement("EntityVehicle_Dozer");
    // Without its own element, the fields keep their constructed or previously loaded values.
    if (!own) return;
    zuStateArchive archive = zuStateArchive::Reader(own);
    StateFields(archive);
    if (!std::isfinite(CurrentTerrainHeight)) CurrentTerrainHeight = 0.0f;
    // Width is the row stride for decal quad indices, so a negative value read from the file is
    // clamped to zero.
    if (Width < 0) Width = 0;
}

// Both the reader and the writer use this one list, so the names and order of the saved fields
// cannot drift apart.
void EntityVehicle_Dozer::StateFields(zuStateArchive& archive) {
    archive.Field("CurrentTerrainHeight", CurrentTerrainHeight);
    archive.Field("Width", Width);
    archive.Field("DecalTexture", DecalTexture);
    archive.Field("StartingPoint", StartingPoint);
    archive.Field("StartLeft", StartLeft);
    archive.Field("StartLower", StartLower);
    archive.Field("LastPathMarker", LastPathMarker);
}

// --- entering the world --------------------------------------------------------------------

void EntityVehicle_Dozer::Initialize() {
    EntityVehicle_Construction::Initialize();
    // The texture comes from the scenario entry for VehicleInfoType, which is "Dozer" or "Grader".
    DecalTexture = MachineScenario::VehicleInfoTarget(m_World, VehicleInfoType(), "Texture");
    PlayClip("lowering", false);
    if (!m_EmitterManager) {
        m_EmitterManager = new zuParticleEmitterMgr();
        m_EmitterManager->SetOwner(this);
        m_EmitterManager->SetWorld(m_World);
    }
    const int bone = GetBoneIndex(BladeEmitterBone());
    // If the model lacks the blade bone, no emitter is made, and every later use of the emitter
    // checks for null.
    m_BladeEmitter = bone >= 0 ? m_EmitterManager->CreateEmitter("DozerBlade_Emitter", bone) : nullptr;
    if (m_BladeEmitter) m_BladeEmitter->SetEmitRate(0.0f);
}

// --- orders ---------------------------------------------------------------------------------

bool EntityVehicle_Dozer::DoTaskStep(GameTask* task, float seconds, float) {
    SetWorking(true);
    if (!task) return false;
    // The dozer works only clearing tasks, while the grader passes every task on; BladeStep still
    // returns false when the task has no marker.
    if (task->GetTaskID() == GameTask::TASK_CLEAR) return BladeStep(task, seconds);
    return false;
}

bool EntityVehicle_Grader::DoTaskStep(GameTask* task, float seconds, float) {
    SetWorking(true);
    return BladeStep(task, seconds);
}

bool EntityVehicle_Dozer::IsPathFinished() {
    return !m_Path || m_CurrentNode == -1 || m_CurrentNode >= m_Path->GetNodeCount();
}

bool EntityVehicle_Dozer::RunJob(GameTask* task, float) {
    JobGround ground;
    if (!OpenJob(task, 1, ground)) return false;
    TerrainMarker* marker = ground.marker;
    zuBoundingVolume* area = ground.area;
    zuBoundingVolume* own = GetBounds();
    if (!own) return false;
    const D3DXVECTOR3 corners[4] = {D3DXVECTOR3(area->min[0], area->min[1], area->min[2]),
                                    D3DXVECTOR3(area->max[0], area->max[1], area->min[2]),
                                    D3DXVECTOR3(area->max[0], area->max[1], area->max[2]),
                                    D3DXVECTOR3(area->min[0], area->min[1], area->max[2])};
    // The route ends at the chosen start corner, and its last node is where the blade work begins.
    EntityPath* route = PlanCornerRoutesClearOf(*own, marker, corners, *area, StartLeft, StartLower, true);
    if (!route) return false;

    const float c = ground.cell;
    // Cells across and along are rounded up, so an area 10 wide with a cell of 4 gives W = 3.
    const int W = int(std::ceil((area->max[0] - area->min[0]) / c));
    const int L = int(std::ceil((area->max[2] - area->min[2]) / c));
    const int sc = int(area->min[0] / c), sr = int(area->min[2] / c);
    // BladeStep waits until the current node reaches this index, the last approach node, before it
    // starts working.
    StartingPoint = route->GetNodeCount() - 1;
    LastPathMarker = -1;
    const int upParity = StartLower ? 0 : 1;
    for (int step = 0; step < W; ++step) {
        const int i = StartLeft ? step : W - 1 - step;
        for (int k = 0; k < L; ++k) {
            // A column's direction depends on the parity of its own index, not on the step. For
            // example, with W=3, L=2 and both flags set, the nodes go
            // (0,0),(0,1),(1,1),(1,0),(2,0),(2,1), offset by sc and sr.
            const int j = (i % 2 == upParity) ? k : L - 1 - k;
            route->AddNode(D3DXVECTOR3(float(sc + i) * c, 0.0f, float(sr + j) * c));
        }
    }
    SetPath(route);
    if (route->GetNodeCount() > 0) {
        const D3DXVECTOR3& last = route->GetNode(route->GetNodeCount() - 1).position;
        task->SetPathGoal(last.x, last.z);
    }
    return true;
}

// --- the blade ------------------------------------------------------------------------------

void EntityVehicle_Dozer::AttachBladeDirt(zuEntityModel* dirt) {
    // If the attachment fails, the heap entity just added to the world is deleted so it does not
    // linger unattached.
    if (!GetModelAttacher().AddAttachment(dirt, kBladeDirtName, "Boom End BONE", "Boom End BONE", true))
        m_World->DeleteEntity(dirt, false);
}

void EntityVehicle_Grader::AttachBladeDirt(zuEntityModel* dirt) {
    if (!GetModelAttacher().AddAttachment(dirt, kBladeDirtName, "dirtpile0", "dirt_bone", true))
        m_World->DeleteEntity(dirt, false);
}

void EntityVehicle_Dozer::EndClearTerrain() {
    if (m_BladeEmitter) m_BladeEmitter->SetEmitRate(0.0f);
    GetModelAttacher().RemoveAttachment(kBladeDirtName, true);
}

void EntityVehicle_Dozer::EndBladeJob(TerrainMarker* marker) {
    PlayClip("raise", false);
    // Advances the decal by two seconds as the job closes.
    if (marker && marker->linkedDecal) marker->linkedDecal->Update(2.0f);
    if (m_BladeEmitter) m_BladeEmitter->SetEmitRate(0.0f);
    GetModelAttacher().RemoveAttachment(kBladeDirtName, true);
    // The finished marker stays on show: graded ground is where a paver is
    // sent next, with a click on it.
    if (marker) {
        marker->SetTerrainType(FinishedTerrainType());
        marker->SetInUse(false);
        marker->UpdateMarkerBlocking();
    }
    EndJob();
}

bool EntityVehicle_Dozer::BladeStep(GameTask* task, float seconds) {
    if (!m_World || !GetCurrentPerson()) return false;
    TerrainMarker* marker = MarkerOf(task);
    zuTerrain* terrain = m_World->GetTerrain();
    if (!marker || !terrain) return false;
    const float c = terrain->GetCellSize();
    // While still approaching, before the start node and with no stage begun, nothing happens.
    if (GetCurrentNode() < StartingPoint && m_Stage < 1) return false;
    if (IsPathFinished()) {
        EndBladeJob(marker);
        return true;
    }
    if (marker->GetDoneFraction() >= 1.0f) {
        EndBladeJob(marker);
        return true;
    }
    if (m_Stage == 0) {
        m_ElapsedTime = 0.0f;
        m_Stage = 1;
        const int startX = marker->GetStartCornerX(), startZ = marker->GetStartCornerZ();
        const int w = marker->GetEndCornerX() - startX, l = marker->GetEndCornerZ() - startZ;
        double sum = 0.0;
        for (int i = startX; i < startX + w; ++i)
            for (int j = startZ; j < startZ + l; ++j) sum += terrain->GetHeight(c * float(i), c * float(j));
        // This is the mean of the height samples taken at the cell corners. For example, samples
        // 1, 2, 3 and 4 on a 2 by 2 marker give 2.5. An empty marker gives 0.
        CurrentTerrainHeight = w > 0 && l > 0 ? float(sum / (double(w) * double(l))) : 0.0f;
        // The decal is made only once per marker, so a second machine sharing the marker reuses
        // it.
        if (!marker->linkedDecal && w > 0 && l > 0) {
            const unsigned int white = 0xFFFFFFFFu;
            auto* decal = new DynamicDecal(terrain, DecalTexture, startX, startZ, w, l, 1.0f / 24.0f, 1.0f / 24.0f,
                                           true, &white, 0, 0, 0, 1.0f, 1.0f, false, false, 0.0f, 0.0f);
            marker->linkedDecal = decal;
            terrain->AddDecal(decal);
        }
        Width = w;
        PlayClip("lowering", false);
        if (m_BladeEmitter) m_BladeEmitter->SetEmitRate(m_BladeEmitter->GetBaseEmitRate());
        if (zuModelManager* models = zuModelManager::GetInstance())
            if (zuModel* model = models->LoadKeptModelDefinition(kBladeDirt)) {
                auto* dirt = new zuEntityModel();
                dirt->SetModel(model);
                dirt->SetSelectable(false);
                m_World->AddEntity(dirt, true, true, false);
                dirt->SetWorld(m_World);
                AttachBladeDirt(dirt);
            }
    } else {
        // Every frame after the first is stage 2. Work happens only when the path has moved to a
        // new node.
        m_Stage = 2;
        m_ElapsedTime += seconds;
        if (GetCurrentNode() != LastPathMarker) {
            auto cellOf = [this, c](int& x, int& z) {
                const D3DXVECTOR3& p = m_Path->GetNode(m_CurrentNode).position;
                x = int(p.x / c);
                z = int(p.z / c);
            };
            int x = 0, z = 0;
            cellOf(x, z);
            // Skips nodes over cells that are already done, for example cells done by another
            // machine on the same marker, until a cell is not done or the path ends.
            while (marker->IsCellDone(x, z) && !IsPathFinished()) {
                SkipToNextNode();
                if (!IsPathFinished()) cellOf(x, z);
            }
            LastPathMarker = m_CurrentNode;
            // The box spans one cell either side of the cell. With c=2, x=5 and z=3 it covers x
            // 8..12 and z 4..8.
            const D3DXVECTOR3 box[2] = {D3DXVECTOR3(float(x - 1) * c, 0.0f, float(z - 1) * c),
                                        D3DXVECTOR3(float(x + 1) * c, 0.0f, float(z + 1) * c)};
            terrain->FlattenRect(CurrentTerrainHeight, box, false);
            if (zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance()) decals->RebuildInArea(box);
            // Once past the last node, this frame stops here, and the next frame's IsPathFinished
            // check ends the job.
            if (!m_Path || m_CurrentNode >= m_Path->GetNodeCount()) return false;
            if (marker->linkedDecal && Width > 0) {
                // Quads are indexed row by row across the marker's width. For example, with Width
                // 4, start corner (10,20) and cell (12,21), the index is 1*4+2 = 6.
                marker->linkedDecal->AddQuad((z - marker->GetStartCornerZ()) * Width + (x - marker->GetStartCornerX()));
                marker->linkedDecal->UpdateFromTerrain();
            }
            marker->SetCellDone(x, z);
        }
    }
    // The decal is updated every working frame, not only on node changes.
    if (marker->linkedDecal) marker->linkedDecal->Update(seconds);
    return false;
}
