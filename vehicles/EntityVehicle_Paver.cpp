/*
 * Paver job logic. RunJob opens the job on a marker, plans an approach route around the area's
 * corners and appends one node per cell in the serpentine order from SiteLinks::PaveOrder. Each
 * frame DoTaskStep marks the machine working and hands over to PaveStep, which moves through the
 * three stages held in m_Stage. Stage 0 makes sure the marker carries a decal of kSurfaceTexture
 * at the first new node, stage 1 reveals the decal's quad under each node reached, and stage 2
 * ends the job once the path is done. Only a marker whose every cell shows or fades in becomes
 * "Paved" and then has the scenario's "road" and "pave" goals tested. Saving and loading both pass
 * through the one StateFields list, while Initialize makes the bed emitters and SetDustEmitters
 * switches them and the smoke.
 */
#include "vehicles/EntityVehicle_Paver.h"

#include "entities/GameTask.h"
#include "framework/FileIO.h"
#include "framework/Log.h"
#include "framework/Random.h"
#include "framework/StateArchive.h"
#include "framework/TypeInfo.h"
#include "models/BoundingVolume.h"
#include "people/PersonHud.h"
#include "terrain/DynamicDecal.h"
#include "terrain/Road.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainMarker.h"
#include "vehicles/MachineScenario.h"
#include "vehicles/SiteLinks.h"
#include "world/EntityFactory.h"
#include "world/EntityPath.h"
#include "world/World.h"
#include "world/environment/GameEmitters.h"
#include "world/environment/ParticleEmitter.h"
#include "world/environment/ParticleEmitterMgr.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <tinyxml.h>

// The type info names the class "EntityVehicle_Paver", and the registrar ties that type info to
// this class for the entity factory.
zuTypeInfo EntityVehicle_Paver::s_TypeInfo("EntityVehicle_Paver", 0, nullptr);
static EntityRegistrar<EntityVehicle_Paver> s_PaverRegistrar(EntityVehicle_Paver::s_TypeInfo);

// PaveStep and IsPavedAllOver compare a marker decal's texture against this one to tell the
// paver's own surface from another machine's.
const char* const EntityVehicle_Paver::kSurfaceTexture = "resources/worlds/decals/parking_lot.dds";

namespace {

// Only a clear-terrain task carries a marker; any other task, or a null one, gives null, and
// PaveStep then still runs its stages but paves nothing.
TerrainMarker* MarkerOf(GameTask* task) {
    auto* clearing = dynamic_cast<ClearTerrainTask*>(task);
    return clearing ? clearing->GetMarker() : nullptr;
}

// Copies a decal's start and end corners into a CellRect for the SiteLinks touch tests.
SiteLinks::CellRect CellsOf(zuDraggableDecal* decal) {
    SiteLinks::CellRect r;
    r.x0 = decal->GetStartCornerX(), r.z0 = decal->GetStartCornerZ();
    r.x1 = decal->GetEndCornerX(), r.z1 = decal->GetEndCornerZ();
    return r;
}

}  // namespace

// The stage and timer start at zero so the first PaveStep waits for a new node; the dust base and
// spread feed each smoke emitter's rate in SetDustEmitters.
EntityVehicle_Paver::EntityVehicle_Paver() {
    SetMoveSpeed(3.5f);
    m_ElapsedTime = 0.0f;
    m_Stage = 0;
    m_Designation = "Paver";
    SetName("EntityVehicle_Paver");
    m_DustRateBase = 2.5f;
    m_DustRateSpread = 2.0f;
    m_DustSpeeds = {5.5f, 5.5f, 5.5f, 1.5f, 1.5f, 1.5f};
}

// --- saved state --------------------------------------------------------------------------

void EntityVehicle_Paver::SaveState(TiXmlElement* element) {
    // The base class writes its state first, and the paver's fields go into a child element named
    // after the class, which LoadState looks for by that name.
    if (!element) return;
    EntityVehicle_Construction::SaveState(element);
    zuStateArchive archive = zuStateArchive::Writer(zuFileIO::AddElement(element, "EntityVehicle_Paver"));
    StateFields(archive);
}

void EntityVehicle_Paver::LoadState(TiXmlElement* element) {
    if (!element) return;
    EntityVehicle_Construction::LoadState(element);
    // The fields are reset before reading, so a save with no paver element leaves them at zero and
    // the start flags false rather than at the entity's earlier values.
    SubStage = ActiveNode = Width = StartingPoint = LastPathMarker = 0;
    StartLeft = StartLower = false;
    TiXmlElement* own = element->FirstChildElement("EntityVehicle_Paver");
    if (!own) return;
    zuStateArchive archive = zuStateArchive::Reader(own);
    StateFields(archive);
    // A negative saved width is raised to zero; with Width 0 every cell fails ShowQuadUnder's x >=
    // Width test and nothing is shown.
    if (Width < 0) Width = 0;
}

// One call order serves both writing and reading, so a field added or moved here changes both
// directions alike.
void EntityVehicle_Paver::StateFields(zuStateArchive& archive) {
    archive.Field("SubStage", SubStage);
    archive.Field("ActiveNode", ActiveNode);
    archive.Field("Width", Width);
    archive.Field("StartingPoint", StartingPoint);
    archive.Field("StartLeft", StartLeft);
    archive.Field("StartLower", StartLower);
    archive.Field("LastPathMarker", LastPathMarker);
}

// --- entering the world and every frame ------------------------------------------------------

void EntityVehicle_Paver::Initialize() {
    EntityVehicle_Construction::Initialize();
    // The emitter manager is created only when none exists yet, and it is given this vehicle and
    // its world.
    if (!m_EmitterManager) {
        m_EmitterManager = new zuParticleEmitterMgr();
        m_EmitterManager->SetOwner(this);
        m_EmitterManager->SetWorld(m_World);
    }
    // A model without a bed bone gets no emitter there.
    for (const char* bone : {"pave_emitter0", "pave_emitter1"}) {
        const int index = GetBoneIndex(bone);
        if (index >= 0) m_EmitterManager->CreateEmitter("PaveBed_Emitter", index);
    }
    const std::vector<zuParticleEmitter*>& emitters = m_EmitterManager->GetEmitters();
    // The first emitter's configured rate is kept as the working rate before every emitter is
    // silenced, and SetDustEmitters restores it when work starts; with no emitters the rate stays
    // 0.
    if (!emitters.empty() && emitters[0]) m_NormalPaveRate = emitters[0]->GetEmitRate();
    for (zuParticleEmitter* emitter : emitters)
        if (emitter) emitter->SetEmitRate(0.0f);
}

void EntityVehicle_Paver::Update(float seconds) {
    EntityVehicle_Construction::Update(seconds);
    // Emitters are placed on their bones after the base class's update.
    if (m_EmitterManager) m_EmitterManager->PlaceEmitters();
}

void EntityVehicle_Paver::SetDustEmitters(bool on) {
    // Without a world nothing changes, neither the bed emitters nor the smoke.
    if (!m_World) return;
    if (m_EmitterManager)
        for (zuParticleEmitter* emitter : m_EmitterManager->GetEmitters())
            if (emitter) emitter->SetEmitRate(on ? m_NormalPaveRate : 0.0f);
    // Turning off silences the bed emitters and removes the smoke emitters; turning on restores
    // the bed rate and then adds smoke.
    if (!on) {
        RemoveDustEmitters();
        return;
    }
    // There is at most one smoke emitter for each bone dust_emitter0 to dust_emitter9 on the
    // model, and missing bones are skipped, so bones 0, 1 and 3 give three emitters.
    for (int k = 0; k < 10; ++k) {
        const int bone = GetBoneIndex("dust_emitter" + std::to_string(k));
        if (bone < 0) continue;
        const D3DXVECTOR3 position = GetBonePosition(bone);
        auto* smoke = new DustEmitter();
        smoke->Setup(30, true, &position, nullptr);
        smoke->SetEmitRate(m_DustRateBase + EffectRandomFloat(m_DustRateSpread));
        smoke->SetTexture("resources/fx/smoke/smoke" + std::to_string(EffectRandomInt(3) + 1) + ".tga");
        smoke->SetStartVelocityFor(0.0f);
        smoke->SetStartVelocityX(0.0f);
        smoke->SetStartVelocityZ(0.0f);
        smoke->SetGravity(0.0f, 0.05f, 0.0f);
        smoke->SetParticleSize(0.5f);
        smoke->SetParticleGrowth(1.0f);
        smoke->SetLifeTime(1.25f);
        // The smoke joins the world before its Initialize and is also kept in m_DustEmitters for
        // RemoveDustEmitters.
        m_World->AddEntity(smoke, true, true, false);
        smoke->Initialize();
        m_DustEmitters.push_back(smoke);
    }
}

// --- planning -------------------------------------------------------------------------------

bool EntityVehicle_Paver::DoTaskStep(GameTask* task, float seconds, float) {
    // Every frame of the task marks the machine working; the previous-time argument goes unused.
    SetWorking(true);
    return PaveStep(task, seconds);
}

bool EntityVehicle_Paver::RunJob(GameTask* task, float) {
    JobGround ground;
    // When OpenJob refuses, nothing is planned and the job does not start.
    if (!OpenJob(task, 1, ground)) return false;
    TerrainMarker* marker = ground.marker;
    zuBoundingVolume* area = ground.area;
    const float c = ground.cell;
    D3DXVECTOR3 corners[4];
    GroundCorners(*area, 0.0f, corners);
    // The approach route is planned around the area's corners using the start flags; when no route
    // comes back the job does not start.
    EntityPath* route = PlanCornerRoutesClearOf(*area, marker, corners, *area, StartLeft, StartLower, true);
    if (!route) return false;

    // W and L count cells rounded up, so an area 10.5 units wide with 2-unit cells gives 6
    // columns; sc and sr are the area's first column and row, truncated.
    const int W = int(std::ceil((area->max[0] - area->min[0]) / c));
    const int L = int(std::ceil((area->max[2] - area->min[2]) / c));
    const int sc = int(area->min[0] / c), sr = int(area->min[2] / c);
    // StartingPoint is the approach's last node, and the serpentine nodes follow it; PaveStep
    // ignores every node before it.
    StartingPoint = route->GetNodeCount() - 1;
    LastPathMarker = -1;
    // Each serpentine cell becomes a node at its cell corner at height 0: with c = 2, sc = 5 and a
    // column offset of 1 the node lies at x = 12.
    for (const auto& [i, j] : SiteLinks::PaveOrder(W, L, StartLeft, StartLower))
        route->AddNode(D3DXVECTOR3(float(sc + i) * c, 0.0f, float(sr + j) * c));
    SetPath(route);
    const D3DXVECTOR3& last = route->GetNode(route->GetNodeCount() - 1).position;
    // The task's goal is the last serpentine node.
    task->SetPathGoal(last.x, last.z);
    return true;
}

// --- the paving -----------------------------------------------------------------------------

void EntityVehicle_Paver::ShowQuadUnder(TerrainMarker* marker, int node) {
    zuTerrain* terrain = m_World ? m_World->GetTerrain() : nullptr;
    // Nothing is shown without a marker decal, a terrain, a path, or a node inside the path.
    if (!marker || !marker->linkedDecal || !terrain || !m_Path || node < 0 || node >= m_Path->GetNodeCount()) return;
    const float c = terrain->GetCellSize();
    const D3DXVECTOR3& at = m_Path->GetNode(node).position;
    // This finds the node's cell relative to the marker's start corner: at x = 13 with c = 2 and a
    // start column of 4, the column is 6 and x is 2.
    const int column = int(at.x / c), row = int(at.z / c);
    const int x = column - marker->GetStartCornerX(), z = row - marker->GetStartCornerZ();
    // A cell off the marker (a decal kept from an older shape) shows nothing.
    if (x < 0 || x >= Width || z < 0) return;
    // Quads are numbered row by row with Width quads per row, so cell (2, 3) with Width 5 is quad
    // 17; the decal is refit to the terrain after each quad.
    marker->linkedDecal->AddQuad(z * Width + x);
    marker->linkedDecal->UpdateFromTerrain();
}

bool EntityVehicle_Paver::PaveStep(GameTask* task, float seconds) {
    // Without a world or a rider the job does not advance.
    if (!m_World || !GetCurrentPerson()) return false;
    const int node = GetCurrentNode();
    // Nodes on the approach route do nothing, while -1 (no current node) passes so the finishing
    // stage can still run.
    if (node < StartingPoint && node != -1) return false;
    TerrainMarker* marker = MarkerOf(task);
    zuTerrain* terrain = m_World->GetTerrain();
    if (m_Stage == 0) {
        // ActiveNode holds the last node handled, so each node is acted on once.
        if (node != ActiveNode) {
            ActiveNode = node;
            m_Stage = 1;
            m_ElapsedTime = 0.0f;
            SubStage = 0;
            // Graded ground brings the grader's track: the paving is a
            // surface of its own over it (the track stays on the ground).
            if (marker && terrain && marker->linkedDecal && marker->linkedDecal->GetTexture() != kSurfaceTexture)
                marker->linkedDecal = nullptr;
            // A new decal covers the whole marker, and Width keeps the marker's width in cells as
            // the row length for ShowQuadUnder's quad numbering.
            if (marker && terrain && !marker->linkedDecal) {
                const int w = marker->GetWidthCells(), l = marker->GetLengthCells();
                const unsigned int color = 0xFFFFFFFFu;
                auto* decal = new DynamicDecal(terrain, kSurfaceTexture, marker->GetStartCornerX(),
                                               marker->GetStartCornerZ(), w, l, 0.25f, 0.25f, true, &color,
                                               w > l ? 90 : 0, 0, 0, 1.0f, 1.0f, false, false, 0.0f, 0.0f);
                marker->linkedDecal = decal;
                terrain->AddDecal(decal);
                Width = w;
            }
            // Already heading past the approach's end (an approach of one
            // node): that first cell is paved too, or it would stay bare.
            if (node > StartingPoint) ShowQuadUnder(marker, node);
        }
    } else if (m_Stage == 1) {
        // Stage 1 shows the quad under each newly reached node.
        if (node != ActiveNode) {
            ActiveNode = node;
            ShowQuadUnder(marker, node);
        }
        // When the path ends, the quad under the current node, if there is one, is shown and the
        // job moves to stage 2.
        if (IsPathFinished()) {
            if (node != -1) ShowQuadUnder(marker, node);
            m_Stage = 2;
        }
    } else if (m_Stage == 2) {
        // Stage 2 passes 10 seconds to the decal's update, refreshes the radar and ends the job
        // before judging the result.
        if (marker && marker->linkedDecal) marker->linkedDecal->Update(10.0f);
        PersonHud::RefreshRadarImage();
        EndJob();
        // Only ground paved all over counts: a pass cut short (another
        // machine stood in its way) leaves the marker to be paved again.
        if (!IsPavedAllOver(marker)) return true;
        // Paved ground, whatever it was marked for before (graded ground
        // handed to the paver): it joins the roads as a paved piece.
        if (marker->GetTerrainType() != TERRAIN_TYPE_PAVED) {
            marker->SetTerrainType("Paved");
            marker->UpdateMarkerBlocking();
        }
        // Goals are tested only once the marker has been paved all over and set "Paved".
        CompleteGoals(marker);
        return true;
    }
    // Stages 0 and 1 advance the decal by the frame's time and report the job unfinished.
    if (marker && marker->linkedDecal) marker->linkedDecal->Update(seconds);
    return false;
}

bool EntityVehicle_Paver::IsPavedAllOver(TerrainMarker* marker) const {
    DynamicDecal* surface = marker ? marker->linkedDecal : nullptr;
    // A missing decal, or one of another texture such as a grader's track, never counts as paved.
    if (!surface || surface->GetTexture() != kSurfaceTexture) return false;
    // A cell whose quad is still fading in is laid all the same.
    const std::vector<int>& fading = surface->GetFadeCells();
    // Only the first GetFadeCount entries of the fade list count, capped at the list's size.
    const auto fadingEnd = fading.begin() + std::min<size_t>(size_t(surface->GetFadeCount()), fading.size());
    const int cells = marker->GetWidthCells() * marker->GetLengthCells();
    for (int cell = 0; cell < cells; ++cell)
        if (!surface->IsCellShown(cell) && std::find(fading.begin(), fadingEnd, cell) == fadingEnd) return false;
    // A marker of zero cells is never paved all over.
    return cells > 0;
}

void EntityVehicle_Paver::CompleteGoals(TerrainMarker* marker) {
    // Each road goal's target names one piece, and the marker completes it when it links that
    // piece to the next numbered one, so "Road 1" needs "Road 2".
    MachineScenario::CompleteGoalsOfType(m_World, "road", [this, marker](const std::string&, const std::string& target) {
        if (target.empty()) return false;
        std::string next;
        if (!SiteLinks::NextPieceName(target, next)) {
            // Only a name ending in a number has a next piece to reach.
            g_Log.Log("Road goal \"%s\" names no numbered road piece; it cannot be completed.", target.c_str());
            return false;
        }
        return RoadConnects(marker, target, next);
    });
    // Any pave goal with a non-empty target is completed, whichever marker was paved.
    MachineScenario::CompleteGoalsOfType(m_World, "pave",
                                         [](const std::string&, const std::string& target) { return !target.empty(); });
}

bool EntityVehicle_Paver::RoadConnects(TerrainMarker* marker, const std::string& first,
                                       const std::string& second) const {
    if (!marker || !m_World) return false;
    std::vector<zuDraggableDecal*> pieces;
    // The pieces are every road decal plus every marker already paved, and the marker itself is
    // among them once PaveStep has set it "Paved".
    const std::vector<zuEntity*> roads = m_World->GetEntitiesOfKind(KIND_ROAD);
    for (zuEntity* entity : roads)
        if (auto* road = dynamic_cast<zuDraggableDecal*>(entity)) pieces.push_back(road);
    const std::vector<zuEntity*> markers = m_World->GetEntitiesOfKind(KIND_TERRAIN_MARKER);
    for (zuEntity* entity : markers) {
        auto* paved = dynamic_cast<TerrainMarker*>(entity);
        if (paved && paved->GetTerrainType() == TERRAIN_TYPE_PAVED) pieces.push_back(paved);
    }
    // Fewer than three pieces cannot hold the two named ends and a linking marker.
    if (pieces.size() < 3) return false;
    zuDraggableDecal* a = nullptr;
    zuDraggableDecal* b = nullptr;
    // When names repeat, the first piece of each name is used.
    for (zuDraggableDecal* piece : pieces) {
        if (!a && piece->GetName() == first) a = piece;
        if (!b && piece->GetName() == second) b = piece;
    }
    // The marker must link the pieces, not be one of them.
    if (!a || !b || marker == a || marker == b || marker->GetName() == first || marker->GetName() == second)
        return false;
    std::vector<SiteLinks::CellRect> rects;
    std::vector<int> reach;
    // The reach flags follow the pieces in order; the marker, as a piece, touches its own
    // rectangle and joins the chain at once with no flags.
    for (zuDraggableDecal* piece : pieces) {
        rects.push_back(CellsOf(piece));
        reach.push_back(piece == a ? SiteLinks::kReachFirst : piece == b ? SiteLinks::kReachSecond : 0);
    }
    return SiteLinks::ChainReachesBoth(CellsOf(marker), rects, reach);
}
