/*
 * Fills a job-site marker with dirt scooped from dirt piles, which are found by name. RunJob plans
 * the drive to the marker and sets up the strip geometry. DoTaskStep then calls FillStep each
 * frame, which moves through stages 0 (drive to the marker), 1 (choose a pile), 2 (bite it and
 * reach it) and 3 (drive to the current strip and dump). Loaders on one marker share piles through
 * IsPileClaimed, and any of them may call Finish, which closes the marker and, for laid pipe,
 * checks the pipe network for the scenario's "pipe" goals. The fill progress is saved, so a loaded
 * game resumes mid-fill.
 */
#include "vehicles/EntityVehicle_Loader.h"

#include "entities/EntityStructure.h"
#include "entities/GameTask.h"
#include "framework/FileIO.h"
#include "framework/StateArchive.h"
#include "framework/TypeInfo.h"
#include "models/BoundingVolume.h"
#include "models/Model.h"
#include "models/ModelManager.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainMarker.h"
#include "vehicles/EntityVehicle_Excavator.h"
#include "vehicles/MachineScenario.h"
#include "vehicles/SiteLinks.h"
#include "vehicles/VehicleRandom.h"
#include "world/EntityFactory.h"
#include "world/EntityPath.h"
#include "world/World.h"
#include "world/environment/ParticleEmitter.h"

#include <cmath>
#include <memory>
#include <tinyxml.h>

zuTypeInfo EntityVehicle_Loader::s_TypeInfo("EntityVehicle_Loader", 0, nullptr);
static EntityRegistrar<EntityVehicle_Loader> s_LoaderRegistrar(EntityVehicle_Loader::s_TypeInfo);

const char* const EntityVehicle_Loader::kBucketDirt = "resources/models/vehicles/loader/bucketdirt.xml";
const char* const EntityVehicle_Loader::kBucketBone = "bucket_dirt";

namespace {

// Every pile a loader may scoop carries this entity name; GetDirtTarget and FindNearestDirtPile
// both match on it.
const char* const kPileName = "InternalVehicleDirt";

// Null for any task that is not a ClearTerrainTask, so the fill steps must cope with a null
// marker.
TerrainMarker* MarkerOf(GameTask* task) {
    auto* clearing = dynamic_cast<ClearTerrainTask*>(task);
    return clearing ? clearing->GetMarker() : nullptr;
}

// Copies the decal's start and end corner cells into the rectangle that SiteLinks compares.
SiteLinks::CellRect CellsOf(zuDraggableDecal* decal) {
    SiteLinks::CellRect r;
    r.x0 = decal->GetStartCornerX(), r.z0 = decal->GetStartCornerZ();
    r.x1 = decal->GetEndCornerX(), r.z1 = decal->GetEndCornerZ();
    return r;
}

}  // namespace

EntityVehicle_Loader::EntityVehicle_Loader() {
    SetMoveSpeed(5.0f);
    m_ElapsedTime = 0.0f;
    m_Designation = "L-950";
    SetName("EntityVehicle_Loader");
}

EntityVehicle_Loader::~EntityVehicle_Loader() {
    // The emitter is a world entity, so it is deleted through the world; the dirt model is
    // detached from the machine before it goes back to the model manager.
    if (m_BucketEmitter && m_World) m_World->DeleteEntity(m_BucketEmitter, false);
    m_BucketEmitter = nullptr;
    if (m_Model && m_BucketDirt) {
        m_Model->DetachModel(m_BucketDirt);
        if (zuModelManager* models = zuModelManager::GetInstance()) models->ReleaseModel(m_BucketDirt);
    }
    m_BucketDirt = nullptr;
}

// --- saved state --------------------------------------------------------------------------

void EntityVehicle_Loader::SaveState(TiXmlElement* element) {
    if (!element) return;
    EntityVehicle_Construction::SaveState(element);
    // The loader's state sits in a child element of its own, beside the base class's state; the
    // pile id is written only while it still names a live pile.
    TiXmlElement* own = zuFileIO::AddElement(element, "EntityVehicle_Loader");
    if (GetDirtTarget()) zuFileIO::WriteIntElement(own, "CurrentDirtTarget", CurrentDirtTarget);
    zuStateArchive archive = zuStateArchive::Writer(own);
    StateFields(archive);
}

void EntityVehicle_Loader::LoadState(TiXmlElement* element) {
    if (!element) return;
    EntityVehicle_Construction::LoadState(element);
    // Defaults are set before anything is read, so a save lacking the child element or any field
    // leaves a clean fill state instead of values from before the load.
    SubStage = ActiveNode = StartingPoint = LastPathMarker = LoadsDumped = 0;
    CurrentDirtTarget = -1;
    DigDelay = 0.0f;
    StartLeft = StartLower = XAxis = false;
    CurrentFillPoint = NextFillPointOffset = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    TiXmlElement* own = element->FirstChildElement("EntityVehicle_Loader");
    if (!own) return;
    zuFileIO::ReadIntChild("CurrentDirtTarget", own, CurrentDirtTarget);
    zuStateArchive archive = zuStateArchive::Reader(own);
    StateFields(archive);
    // Non-finite floats from a save are reset to zero, so the timer and the fill positions stay
    // usable.
    if (!std::isfinite(DigDelay)) DigDelay = 0.0f;
    for (D3DXVECTOR3* v : {&CurrentFillPoint, &NextFillPointOffset})
        if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z)) *v = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

// One list serves both loading and saving, so a field added here is written and read under the
// same name.
void EntityVehicle_Loader::StateFields(zuStateArchive& archive) {
    archive.Field("SubStage", SubStage);
    archive.Field("ActiveNode", ActiveNode);
    archive.Field("StartingPoint", StartingPoint);
    archive.Field("DigDelay", DigDelay);
    archive.Field("StartLeft", StartLeft);
    archive.Field("StartLower", StartLower);
    archive.Field("LastPathMarker", LastPathMarker);
    archive.Field("XAxis", XAxis);
    archive.Field("CurrentFillPoint", CurrentFillPoint);
    archive.Field("NextFillPointOffset", NextFillPointOffset);
    // Beyond the fields above: a game saved mid-fill still knows, when the
    // piles run out, whether it brought anything to finish the marker with.
    archive.Field("loadsDumped", LoadsDumped);
}

void EntityVehicle_Loader::ResolveReferences() {
    EntityVehicle_Construction::ResolveReferences();
    // A saved pile id that no longer names a pile after the load is dropped.
    if (!GetDirtTarget()) CurrentDirtTarget = -1;
}

zuEntityModel* EntityVehicle_Loader::GetDirtTarget() const {
    // An id that is negative, unknown, or now names an entity with another name counts as no
    // target.
    if (!m_World || CurrentDirtTarget < 0) return nullptr;
    auto* pile = dynamic_cast<zuEntityModel*>(m_World->FindEntityByID(CurrentDirtTarget));
    return pile && pile->GetName() == kPileName ? pile : nullptr;
}

// --- entering the world and every frame ------------------------------------------------------

void EntityVehicle_Loader::Initialize() {
    EntityVehicle_Construction::Initialize();
    // Built only when the machine has a world and has no emitter yet.
    if (!m_BucketEmitter && m_World) {
        m_BucketEmitter = new zuParticleEmitter();
        // Made afresh each time the machine enters a world: a saved copy
        // would come back beside the new one on every load.
        m_BucketEmitter->SetSaveable(false);
        m_BucketEmitter->Setup(300, true, nullptr, nullptr);
        m_BucketEmitter->SetTexture("resources/fx/dirt/dirt1.tga");
        m_World->AddEntity(m_BucketEmitter, true, true, false);
        m_BucketEmitter->SetWorld(m_World);
        m_BucketEmitter->Initialize();
        m_BucketEmitter->SetLifeTime(1.0f);
        m_BucketEmitter->SetGravity(0.0f, -1.5f, 0.0f);
    }
    SetMoveSpeed(5.0f);
    zuModelManager* models = zuModelManager::GetInstance();
    // The dirt shown in the bucket hangs on the model's "dirt_bone"; if attaching fails, the
    // loaded model is released at once instead of being kept unattached.
    if (!m_BucketDirt && m_Model && models)
        if ((m_BucketDirt = models->LoadModelDefinition(kBucketDirt))) {
            if (m_Model->AttachModel(m_BucketDirt, "dirt_bone", "dirtpile0")) {
                m_BucketDirt->SetVisible(false);
            } else {
                models->ReleaseModel(m_BucketDirt);
                m_BucketDirt = nullptr;
            }
        }
}

void EntityVehicle_Loader::EndClearTerrain() {
    // The rider's order ended: the bucket goes up and any dirt it carries is hidden.
    PlayClip("lift_bucket", false);
    if (m_BucketDirt) m_BucketDirt->SetVisible(false);
}

void EntityVehicle_Loader::Update(float seconds) {
    EntityVehicle_Construction::Update(seconds);
    if (m_Model) m_Model->UpdateTransform();
}

// --- planning -------------------------------------------------------------------------------

bool EntityVehicle_Loader::DoTaskStep(GameTask* task, float seconds, float) {
    // Marks the machine working on every step; the previous-time argument is not used.
    SetWorking(true);
    return FillStep(task, seconds);
}

bool EntityVehicle_Loader::RunJob(GameTask* task, float) {
    JobGround ground;
    // OpenJob supplies the marker, its area and the cell size; without them no job starts.
    if (!OpenJob(task, 1, ground)) return false;
    TerrainMarker* marker = ground.marker;
    zuBoundingVolume* area = ground.area;
    const float c = ground.cell;
    D3DXVECTOR3 corners[4];
    GroundCorners(*area, 0.0f, corners);
    EntityPath* route = PlanCornerRoutesClearOf(*area, marker, corners, *area, StartLeft, StartLower, true);
    // The trench's own start corner decides the fill, whichever corner the
    // loader came to.
    StartLeft = marker->StartLeft != 0;
    StartLower = marker->StartLower != 0;
    if (!route) return false;

    // The first pile is the one nearest the route's last node, where the loader will stand, not
    // where it stands now.
    const D3DXVECTOR3 last = route->GetNode(route->GetNodeCount() - 1).position;
    zuEntityModel* pile = FindNearestDirtPile(last);
    CurrentDirtTarget = pile ? int(pile->GetEntityID()) : -1;
    // Example: an area 10 wide in x and 4 deep in z, with cell size 1, gives W 10 and L 4, so
    // XAxis is true; step is 2, ActiveNode is 5, and with StartLeft the first fill point sits at
    // min x, min z + 2 and moves +2 along x per load.
    const int W = int(std::ceil((area->max[0] - area->min[0]) / c));
    const int L = int(std::ceil((area->max[2] - area->min[2]) / c));
    // The fill runs along the longer side; when the sides are equal, it runs along z.
    XAxis = L < W;
    const float step = 2.0f * c;
    if (XAxis) {
        ActiveNode = int((area->max[0] - area->min[0]) / step);
        CurrentFillPoint = StartLeft ? D3DXVECTOR3(area->min[0], area->min[1], area->min[2] + step)
                                     : D3DXVECTOR3(area->max[0], area->max[1], area->max[2] - step);
        NextFillPointOffset = D3DXVECTOR3(StartLeft ? step : -step, 0.0f, 0.0f);
    } else {
        ActiveNode = int((area->max[2] - area->min[2]) / step);
        CurrentFillPoint = StartLower ? D3DXVECTOR3(area->min[0] + step, area->min[1], area->min[2])
                                      : D3DXVECTOR3(area->max[0] - step, area->max[1], area->max[2]);
        NextFillPointOffset = D3DXVECTOR3(0.0f, 0.0f, StartLower ? step : -step);
    }
    StartingPoint = route->GetNodeCount() + 3;
    LastPathMarker = -1;
    // Reset for each job, so the no-piles rule in FillStep counts only this job's loads.
    LoadsDumped = 0;
    SetPath(route);
    SetHitNodeMethod(3);
    task->SetPathGoal(route->GetGoal().x, route->GetGoal().z);
    return true;
}

// --- the fill -------------------------------------------------------------------------------

zuEntityModel* EntityVehicle_Loader::FindNearestDirtPile(const D3DXVECTOR3& position) const {
    // Skips the current target, piles without a model, piles scaled below 0.7 and piles another
    // loader has claimed; it compares squared distances and keeps the first of equal ones.
    if (!m_World) return nullptr;
    std::vector<zuEntity*> piles;
    m_World->FindEntitiesByName(kPileName, piles);
    zuEntityModel* best = nullptr;
    float bestDistance = 0.0f;
    for (zuEntity* entity : piles) {
        auto* pile = dynamic_cast<zuEntityModel*>(entity);
        if (!pile || !pile->GetModel() || int(pile->GetEntityID()) == CurrentDirtTarget) continue;
        if (pile->GetModel()->GetScale() < 0.7f || IsPileClaimed(int(pile->GetEntityID()))) continue;
        const D3DXVECTOR3 d = pile->GetPosition() - position;
        const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
        if (!best || distance < bestDistance) best = pile, bestDistance = distance;
    }
    return best;
}

// A pile counts as claimed only by another loader in stage 2 with SubStage 0 or 1, that is, from
// setting off toward it until its bite shrinks the pile and moves that loader's target on.
bool EntityVehicle_Loader::IsPileClaimed(int pileID) const {
    if (!m_World || pileID < 0) return false;
    std::vector<zuEntity*> loaders;
    m_World->FindEntitiesByClassName(GetClassName(), loaders);
    for (zuEntity* entity : loaders) {
        auto* other = dynamic_cast<EntityVehicle_Loader*>(entity);
        if (other && other != this && other->m_Stage == 2 && other->SubStage <= 1 &&
            other->CurrentDirtTarget == pileID)
            return true;
    }
    return false;
}

bool EntityVehicle_Loader::FillStep(GameTask* task, float seconds) {
    // Without a world or a rider nothing happens, and false is returned, as for an unfinished
    // step.
    if (!m_World || !GetCurrentPerson()) return false;
    TerrainMarker* marker = MarkerOf(task);
    zuTerrain* terrain = m_World->GetTerrain();
    // The emitter is switched off every frame and switched back on only inside the dump window
    // below.
    if (m_BucketEmitter) m_BucketEmitter->SetEmitRate(0.0f);
    // The stage blocks are separate ifs, so a stage entered in one block runs its first substage
    // in the same call. Stage 0 is the drive that RunJob set up; on arrival the path is dropped
    // and the base height is taken.
    if (m_Stage == 0 && IsPathFinished()) {
        m_Stage = 1;
        m_ElapsedTime = 0.0f;
        SubStage = 0;
        ClearPath();
        ComputeBaseHeight(task);
    }
    if (m_Stage == 1) {
        // With ActiveNode 5 from the example, the loads run at 4, 3, 2 and 1; the next check sees
        // 0 <= 0 and finishes the marker, after four trips.
        if (ActiveNode - 1 <= 0) {
            ActiveNode = 0;
            Finish(marker);
            return true;
        }
        // Only a pile nobody has scooped yet will do: a partner on the
        // marker may have taken the one chosen at the last scoop.
        zuEntityModel* target = GetDirtTarget();
        if (!target || !target->GetModel() || target->GetModel()->GetScale() < 0.7f ||
            IsPileClaimed(CurrentDirtTarget)) {
            // Cleared first, so the search does not skip this pile for being the current target; a
            // pile that failed the checks above fails them again in the search.
            CurrentDirtTarget = -1;
            target = FindNearestDirtPile(GetPosition());
            CurrentDirtTarget = target ? int(target->GetEntityID()) : -1;
        }
        if (!target) {
            // An excavator still at work drops more; otherwise the piles are
            // all taken, and what was brought is the whole fill.
            if (CountMachinesOfClassOnMarker(EntityVehicle_Excavator::s_TypeInfo.GetName(), nullptr) > 0) return false;
            if (LoadsDumped > 0) {
                FlattenWholeMarker(marker);
                Finish(marker);
            }
            return true;
        }
        --ActiveNode;
        EntityPath* route = FindPath(GetPosition(), target->GetPosition(), nullptr, false);
        // With no route to the pile, the step returns true, the same result as a finished marker,
        // and ActiveNode is already spent.
        if (!route) return true;
        TakeRoute(route);
        m_Stage = 2;
        SubStage = 0;
    }
    if (m_Stage == 2) {
        // The bite plays as the loader sets off toward the pile, and the pile shrinks 0.2 s later.
        if (SubStage == 0) {
            SubStage = 1;
            PlayClip("raise_load", false);
            DigDelay = 0.2f;
            if (m_BucketDirt) m_BucketDirt->SetVisible(true);
        } else if (SubStage == 1) {
            DigDelay -= seconds;
            if (DigDelay < 0.0f) {
                // The bitten pile is rescaled to 0.5 plus RandomFloatCentered(0.3). The next
                // target is searched from the loader's position, and since the search skips the
                // current target, it is never the pile just bitten.
                if (zuEntityModel* pile = GetDirtTarget())
                    if (pile->GetModel()) pile->GetModel()->SetScale(0.5f + RandomFloatCentered(0.3f));
                zuEntityModel* next = FindNearestDirtPile(GetPosition());
                CurrentDirtTarget = next ? int(next->GetEntityID()) : -1;
                SubStage = 2;
            }
        } else if (SubStage == 2) {
            // Waits to reach the pile; the next substage then routes to the current fill point.
            if (IsPathFinished()) {
                ClearPath();
                SubStage = 3;
            }
        } else if (SubStage == 3) {
            SubStage = 0;
            m_Stage = 3;
            EntityPath* route = FindPath(GetPosition(), CurrentFillPoint, nullptr, false);
            if (!route) return true;
            TakeRoute(route);
        }
    }
    if (m_Stage == 3) {
        if (SubStage == 0) {
            SubStage = 1;
            PlayClip("dump_load", false);
            // Dirt starts falling from the emitter once less than 2.6 s remain, and the strip is
            // flattened when the timer runs out, 10.9 s after the dump begins.
            DigDelay = 10.9f;
        } else if (SubStage == 1) {
            DigDelay -= seconds;
            if (DigDelay < 2.6f && m_BucketEmitter) m_BucketEmitter->SetEmitRate(10.0f);
            if (DigDelay < 0.0f) {
                if (m_BucketDirt) m_BucketDirt->SetVisible(false);
                // The last load, at ActiveNode 1 or below, levels the whole marker, so ground the
                // strips missed is flattened too.
                if (ActiveNode <= 1 && marker) {
                    FlattenWholeMarker(marker);
                } else {
                    const float c = terrain ? terrain->GetCellSize() : 1.0f;
                    // The strip spans from the fill point to the next one, plus one cell on either
                    // side across the fill. In the example, a fill point at x 0, z 2 with offset
                    // +2 in x gives a box from x 0 to 2 and z 1 to 3, levelled to the height at
                    // its first corner.
                    D3DXVECTOR3 box[2] = {CurrentFillPoint, CurrentFillPoint + NextFillPointOffset};
                    if (XAxis) box[0].z -= c, box[1].z += c;
                    else box[0].x -= c, box[1].x += c;
                    if (terrain) SetBaseHeight(terrain->GetHeight(box[0].x, box[0].z));
                    FlattenToBase(0.0f, box);
                }
                ++LoadsDumped;
                SubStage = 2;
            }
        } else if (SubStage == 2 && !IsClipPlaying("dump_load")) {
            SubStage = 0;
            m_Stage = 1;
            CurrentFillPoint += NextFillPointOffset;
        }
    }
    if (m_BucketEmitter) {
        // Without the bucket's bone the falling dirt stays where it is.
        const int bone = GetBoneIndex(kBucketBone);
        if (bone >= 0) m_BucketEmitter->SetEmitPosition(GetBonePosition(bone) + D3DXVECTOR3(0.0f, 1.75f, 0.0f));
        m_BucketEmitter->Update(seconds);
    }
    return false;
}

// Levels the rectangle between the marker's corner cells, scaled to world units by the cell size,
// to the terrain height at its start corner.
void EntityVehicle_Loader::FlattenWholeMarker(TerrainMarker* marker) {
    zuTerrain* terrain = m_World ? m_World->GetTerrain() : nullptr;
    if (!marker || !terrain) return;
    const float c = terrain->GetCellSize();
    const D3DXVECTOR3 box[2] = {
        D3DXVECTOR3(c * float(marker->GetStartCornerX()), 0.0f, c * float(marker->GetStartCornerZ())),
        D3DXVECTOR3(c * float(marker->GetEndCornerX()), 0.0f, c * float(marker->GetEndCornerZ()))};
    SetBaseHeight(terrain->GetHeight(box[0].x, box[0].z));
    FlattenToBase(0.0f, box);
}

void EntityVehicle_Loader::Finish(TerrainMarker* marker) {
    // A partner on the marker may have finished it first.
    if (!marker || marker->GetTerrainType() == TERRAIN_TYPE_PIPE_FINISHED) return;
    // A marker with laid pipe becomes a finished pipe piece and is hidden. For "pipe" goals, the
    // check accepts any non-empty target, without looking at its value, when the network joins
    // "Inlet Spigot" and "Oil Tank". Any other marker is just hidden and made unselectable.
    if (marker->GetTerrainType() == TERRAIN_TYPE_PIPELAID) {
        marker->AddKind(KIND_FINISHED_PIPE);
        marker->SetTerrainType("PipeFinished");
        marker->SetVisible(false);
        MachineScenario::CompleteGoalsOfType(m_World, "pipe", [this, marker](const std::string&, const std::string& target) {
            return !target.empty() && PipeNetworkConnects(marker, "Inlet Spigot", "Oil Tank");
        });
    } else {
        marker->SetSelectable(false);
        marker->SetVisible(false);
    }
}

// --- the pipe network -----------------------------------------------------------------------

bool EntityVehicle_Loader::MarkersTouch(zuDraggableDecal* a, zuDraggableDecal* b) {
    // False when either decal is null; otherwise SiteLinks::Touch compares their corner cells.
    return a && b && SiteLinks::Touch(CellsOf(a), CellsOf(b));
}

bool EntityVehicle_Loader::IsMarkerNearStructure(TerrainMarker* marker, zuEntityModel* structure) {
    // The terrain comes from the structure's own world, so a structure without a world, terrain or
    // bounds is never near.
    zuWorld* world = structure ? structure->GetWorld() : nullptr;
    zuTerrain* terrain = world ? world->GetTerrain() : nullptr;
    zuBoundingVolume* bounds = structure ? structure->GetBounds() : nullptr;
    if (!marker || !terrain || !bounds) return false;
    return SiteLinks::NearBox(CellsOf(marker), terrain->GetCellSize(), bounds->min[0], bounds->min[2], bounds->max[0],
                              bounds->max[2]);
}

bool EntityVehicle_Loader::PipeNetworkConnects(TerrainMarker* marker, const std::string& first,
                                               const std::string& second) const {
    if (!marker || !m_World) return false;
    zuEntityModel* a = nullptr;
    zuEntityModel* b = nullptr;
    // When several structures share a name, the last one found is used.
    const std::vector<zuEntity*> structures = m_World->GetEntitiesOfKind(EntityStructure::KIND_STRUCTURE);
    for (zuEntity* entity : structures) {
        auto* model = dynamic_cast<zuEntityModel*>(entity);
        if (!model) continue;
        if (entity->GetName() == first) a = model;
        if (entity->GetName() == second) b = model;
    }
    if (!a || !b) return false;
    // A marker beside both structures joins them on its own. Otherwise, the finished pipe markers
    // are gathered as cell rectangles, each flagged with the ends it touches, and SiteLinks
    // decides whether a chain of them from this marker reaches both.
    if (IsMarkerNearStructure(marker, a) && IsMarkerNearStructure(marker, b)) return true;
    std::vector<SiteLinks::CellRect> pieces;
    std::vector<int> reach;
    const std::vector<zuEntity*> finished = m_World->GetEntitiesOfKind(KIND_FINISHED_PIPE);
    for (zuEntity* entity : finished) {
        auto* piece = dynamic_cast<TerrainMarker*>(entity);
        if (!piece) continue;
        pieces.push_back(CellsOf(piece));
        // A marker beside both structures reaches both ends by itself.
        reach.push_back((IsMarkerNearStructure(piece, a) ? SiteLinks::kReachFirst : 0) |
                        (IsMarkerNearStructure(piece, b) ? SiteLinks::kReachSecond : 0));
    }
    return SiteLinks::ChainReachesBoth(CellsOf(marker), pieces, reach);
}
