/*
 * Supplies the common base for construction machines. It covers the hire description and saved job
 * stage, and a power state that moves on when its start-up or shut-down clip ends. It hangs hidden
 * dirt models on the dirtpile bones and keeps dust emitters on the dust_emitter bones while
 * m_Stage is 1 or more. Subclasses drive m_Stage; this class reacts to it for dust, and EndJob
 * resets it. Its shared job helpers average a marker's ground height, flatten ground to it, and
 * count same-class machines working a marker. They also plan routes to marker corners with a
 * temporary ignore area.
 */
#include "entities/GameTask.h"
#include "framework/FileIO.h"
#include "framework/Log.h"
#include "framework/MathHelpers.h"
#include "framework/Random.h"
#include "framework/StringUtil.h"
#include "framework/TypeInfo.h"
#include "graphics/RenderState.h"
#include "models/MeshSubset.h"
#include "models/Model.h"
#include "models/ModelManager.h"
#include "models/Skeleton.h"
#include "people/Person.h"
#include "people/PersonHud.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainMarker.h"
#include "vehicles/EntityVehicle.h"
#include "world/AStarIgnoreArea.h"
#include "world/EntityFactory.h"
#include "world/EntityPath.h"
#include "world/World.h"
#include "world/environment/GameEmitters.h"

#include <cmath>
#include <strings.h>
#include <tinyxml.h>

zuTypeInfo EntityVehicle_Construction::s_TypeInfo("EntityVehicle_Construction", 0, nullptr);
static EntityRegistrar<EntityVehicle_Construction> s_ConstructionRegistrar(EntityVehicle_Construction::s_TypeInfo);

// OpenJob shows this message when it refuses a job.
const char* const EntityVehicle_Construction::kTooManyMessage = "Can't do it. Too many people on that job already...";

// 375 per day is the default until Load reads a costPerDay.
EntityVehicle_Construction::EntityVehicle_Construction() { SetCostPerDay(375.0f); }

EntityVehicle_Construction::~EntityVehicle_Construction() {
    // The destructor leaves no path, pile entity or dust emitter behind in the world.
    ClearPath();
    ClearPileEntities();
    RemoveDustEmitters();
}

// --- hire description and saved state ------------------------------------------------

void EntityVehicle_Construction::Load(TiXmlElement* element) {
    if (!element) return;
    GameEntity::Load(element);
    zuFileIO::ReadStringChild("shortDesc", element, m_ShortDesc);
    // Beyond these a lease's delivery time or daily cost is damage: the
    // machine keeps the one it had.
    zuFileIO::ReadFloatChildWithin("timeToSpawn", element, m_TimeToSpawn, 0.0f, 1e6f);
    // The cost starts from its current value, and SetCostPerDay only runs when the read succeeds.
    float cost = GetCostPerDay();
    if (zuFileIO::ReadFloatChildWithin("costPerDay", element, cost, 0.0f, 1e9f)) SetCostPerDay(cost);
    zuFileIO::ReadStringChild("gamePreviewIcon", element, m_PreviewIcon);
    zuFileIO::ReadStringChild("PowerUpAnim", element, m_PowerUpAnim);
    zuFileIO::ReadStringChild("PowerDownAnim", element, m_PowerDownAnim);
}

// Writes the hire description's timeToSpawn, costPerDay and gamePreviewIcon.
void EntityVehicle_Construction::Save(TiXmlElement* element) {
    if (!element) return;
    GameEntity::Save(element);
    zuFileIO::WriteFloatElement(element, "timeToSpawn", m_TimeToSpawn);
    zuFileIO::WriteFloatElement(element, "costPerDay", GetCostPerDay());
    zuFileIO::AddTextElement(element, "gamePreviewIcon", m_PreviewIcon);
}

// The element names here must match the ones LoadState reads.
void EntityVehicle_Construction::SaveState(TiXmlElement* element) {
    if (!element) return;
    EntityVehicle::SaveState(element);
    TiXmlElement* own = zuFileIO::AddElement(element, "EntityVehicle_Construction");
    zuFileIO::WriteBoolElement(own, "receivedHudUpdate", m_ReceivedHudUpdate);
    zuFileIO::WriteFloatElement(own, "elapsedTime", m_ElapsedTime);
    zuFileIO::WriteIntElement(own, "stage", m_Stage);
}

void EntityVehicle_Construction::LoadState(TiXmlElement* element) {
    if (!element) return;
    EntityVehicle::LoadState(element);
    // Power state is not saved, so a loaded machine always starts off, even when its child element
    // is missing.
    m_PowerState = POWER_OFF;
    TiXmlElement* own = element->FirstChildElement("EntityVehicle_Construction");
    if (!own) return;
    zuFileIO::ReadBoolChild("receivedHudUpdate", own, m_ReceivedHudUpdate);
    zuFileIO::ReadFloatChild("elapsedTime", own, m_ElapsedTime);
    zuFileIO::ReadIntChild("stage", own, m_Stage);
    // A non-finite elapsed time falls back to 0, and a negative stage is raised to 0.
    if (!std::isfinite(m_ElapsedTime)) m_ElapsedTime = 0.0f;
    if (m_Stage < 0) m_Stage = 0;
}

// --- life in the world -----------------------------------------------------------------

void EntityVehicle_Construction::Initialize() {
    // The base Initialize runs first because AttachDirtModels needs the model and its skeleton.
    EntityVehicle::Initialize();
    AttachDirtModels();
}

void EntityVehicle_Construction::Update(float seconds) {
    UpdateSmokeEmitters(seconds);
    UpdateDustEmitters(seconds);
    // STARTING becomes RUNNING once the power-up clip stops playing, and STOPPING becomes OFF once
    // the power-down clip stops.
    if (m_PowerState == POWER_STARTING && !IsClipPlaying(m_PowerUpAnim)) m_PowerState = POWER_RUNNING;
    else if (m_PowerState == POWER_STOPPING && !IsClipPlaying(m_PowerDownAnim)) m_PowerState = POWER_OFF;
    EntityVehicle::Update(seconds);
}

void EntityVehicle_Construction::SeatPerson(Person* person) {
    EntityVehicle::SeatPerson(person);
    SetEngineOn(true);
}

void EntityVehicle_Construction::UnseatPerson(Person* person) {
    EntityVehicle::UnseatPerson(person);
    // Clearing the path stops a machine left without a driver.
    ClearPath();
    SetEngineOn(false);
}

void EntityVehicle_Construction::PowerUp() {
    // Power-up is only accepted from OFF, so calls during a start or stop are ignored.
    if (m_PowerState != POWER_OFF) return;
    m_PowerState = POWER_STARTING;
    if (m_Model) m_Model->StopAllAnimations();
    PlayClip(m_PowerUpAnim, false);
    SetEngineOn(true);
    g_Log.Log(0, "Machine has started and is ready to operate.");
}

void EntityVehicle_Construction::PowerDown() {
    // Power-down is only accepted from RUNNING.
    if (m_PowerState != POWER_RUNNING) return;
    m_PowerState = POWER_STOPPING;
    if (m_Model) m_Model->StopAllAnimations();
    PlayClip(m_PowerDownAnim, false);
    SetEngineOn(false);
    g_Log.Log(0, "Machine has powered down.");
}

void EntityVehicle_Construction::EndJob() {
    ClearPath();
    RetractImplement();
    // Stage 0 makes the next UpdateDustEmitters remove the dust.
    m_Stage = 0;
}

// --- dirt models and dust ---------------------------------------------------------------

void EntityVehicle_Construction::AttachDirtModels() {
    if (!m_Model || !m_Model->GetSkeleton() || m_DirtPileModel.empty()) return;
    zuModelManager* models = zuModelManager::GetInstance();
    if (!models) return;
    // A description names its mesh and clips; a plain model file (the
    // excavator's pile) is the mesh itself and would not read as one.
    const std::string lower = ToLower(m_DirtPileModel);
    // The ".xml" test ignores case because it runs on the lowered copy.
    const bool description = lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".xml") == 0;
    int n = 0;
    std::string bone = "dirtpile0";
    // Bounded by the skeleton: a bone name is looked up once at most.
    while (m_Model->GetSkeleton()->GetBoneIndex(bone) >= 0) {
        if (zuModel* dirt = description ? models->LoadModelDefinition(m_DirtPileModel) : models->GetModel(m_DirtPileModel)) {
            // The first subset of each dirt model is marked for alpha sorting.
            if (dirt->GetSubsetCount() > 0)
                if (zuMeshSubset* subset = dirt->GetSubset(0))
                    if (zuRenderState* state = subset->GetRenderState()) state->sortAlpha = true;
            const D3DXVECTOR3 at = GetPosition();
            dirt->SetPosition(at);
            if (m_Model->AttachModel(dirt, "childbone", bone)) {
                // Attached dirt stays hidden until a subclass shows it, as the truck does with its
                // load.
                dirt->SetVisible(false);
                m_DirtModels.push_back(dirt);
                ++n;
            } else {
                // Nobody would ever hold a model that hangs nowhere.
                models->ReleaseModel(dirt);
            }
        }
        ++n;
        bone = "dirtpile" + std::to_string(n);
    }
}

void EntityVehicle_Construction::SetDustEmitters(bool on) {
    if (!m_World) return;
    // Turning dust off removes every emitter. Turning it on adds one emitter per bone found among
    // dust_emitter0 to dust_emitter9, so there are at most 10. UpdateDustEmitters only turns it on
    // while the list is empty.
    if (!on) {
        RemoveDustEmitters();
        return;
    }
    for (int i = 0; i < 10; ++i) {
        const int bone = GetBoneIndex("dust_emitter" + std::to_string(i));
        if (bone < 0) continue;
        const D3DXVECTOR3 position = GetBonePosition(bone);
        const D3DXQUATERNION rotation = GetBoneRotation(bone);
        D3DXVECTOR3 forward;
        QuaternionToDirection(forward, rotation);
        auto* emitter = new DustEmitter();
        emitter->Setup(20, true, &position, nullptr);
        emitter->SetEmitRate(m_DustRateBase + EffectRandomFloat(m_DustRateSpread));
        emitter->SetTexture("resources/fx/dirt/dirtlight" + std::to_string(EffectRandomInt(3) + 1) + ".tga");
        // Each emitter starts blowing along its bone's forward direction.
        emitter->SetBaseVelocity(forward);
        emitter->SetParticleSize(m_DustParticleSize);
        emitter->SetParticleGrowth(m_DustParticleGrowth);
        emitter->SetLifeTime(m_DustParticleLifetime);
        m_World->AddEntity(emitter, true, true, false);
        emitter->Initialize();
        m_DustEmitters.push_back(emitter);
    }
}

int EntityVehicle_Construction::DustBone(int k) {
    // The bones are looked up by name once per skeleton, not every frame.
    const zuSkeleton* skeleton = m_Model ? m_Model->GetSkeleton() : nullptr;
    const int count = skeleton ? skeleton->GetBoneCount() : 0;
    // The cache is cleared whenever the skeleton pointer or its bone count changes.
    if (skeleton != m_DustBonesSkeleton || count != m_DustBonesCount) {
        m_DustBones.clear();
        m_DustBonesSkeleton = skeleton;
        m_DustBonesCount = count;
    }
    if (k < 0) return -1;
    // The cache grows on demand up to index k and stores -1 for a missing bone. With an empty
    // cache, k = 2 looks up dust_emitter0, dust_emitter1 and dust_emitter2.
    while (int(m_DustBones.size()) <= k)
        m_DustBones.push_back(GetBoneIndex("dust_emitter" + std::to_string(m_DustBones.size())));
    return m_DustBones[size_t(k)];
}

void EntityVehicle_Construction::UpdateDustEmitters(float) {
    // Emitters appear when stage 1 or higher begins and disappear once the stage is 0 again.
    if (m_Stage >= 1 && m_DustEmitters.empty()) SetDustEmitters(true);
    else if (m_Stage == 0 && !m_DustEmitters.empty()) SetDustEmitters(false);
    if (m_Stage <= 0 || m_DustEmitters.empty()) return;
    int k = 0;
    for (DustEmitter* emitter : m_DustEmitters) {
        int bone = DustBone(k);
        if (bone < 0) {
            // If the k-th bone is missing, the count restarts at 0 and this emitter follows bone
            // 0. Later emitters go on from index 1.
            k = 0;
            bone = DustBone(0);
        }
        // Neither its own bone nor the first: the emitter stays where it is.
        if (bone < 0) {
            ++k;
            continue;
        }
        const D3DXQUATERNION rotation = GetBoneRotation(bone);
        D3DXVECTOR3 direction;
        QuaternionToDirection(direction, rotation);
        // Forcing y to 1 makes the dust always rise.
        direction.y = 1.0f;
        // When a speed is listed for index k, it scales the direction.
        if (k < int(m_DustSpeeds.size())) direction *= m_DustSpeeds[size_t(k)];
        emitter->SetBaseVelocity(direction);
        emitter->SetEmitPosition(GetBonePosition(bone));
        ++k;
    }
}

void EntityVehicle_Construction::ClearPileEntities() {
    for (zuEntity* pile : m_PileEntities)
        if (m_World && m_World->Holds(pile)) m_World->DeleteEntity(pile, false);
    m_PileEntities.clear();
}

void EntityVehicle_Construction::RemoveDustEmitters() {
    for (DustEmitter* emitter : m_DustEmitters)
        if (m_World && m_World->Holds(emitter)) m_World->DeleteEntity(emitter, false);
    m_DustEmitters.clear();
}

// --- the shared job pieces --------------------------------------------------------------

void EntityVehicle_Construction::ComputeBaseHeight(GameTask* task) {
    auto* clearing = dynamic_cast<ClearTerrainTask*>(task);
    TerrainMarker* marker = clearing ? clearing->GetMarker() : nullptr;
    zuTerrain* terrain = m_World ? m_World->GetTerrain() : nullptr;
    // The base height is 0 when there is no marker or terrain, or when the range is empty.
    m_BaseHeight = 0.0f;
    if (!marker || !terrain) return;
    const float c = terrain->GetCellSize();
    double sum = 0.0;
    int count = 0;
    // Samples every cell point from the start corner up to, but not including, the end corner.
    // Start 2 and end 4 in both axes with a cell of 2 sample (4,4), (4,6), (6,4) and (6,6). The
    // sum is kept in a double.
    for (int i = marker->GetStartCornerX(); i < marker->GetEndCornerX(); ++i)
        for (int j = marker->GetStartCornerZ(); j < marker->GetEndCornerZ(); ++j) {
            sum += terrain->GetHeight(c * float(i), c * float(j));
            ++count;
        }
    m_BaseHeight = count > 0 ? float(sum / count) : 0.0f;
}

void EntityVehicle_Construction::FlattenToBase(float offset, const D3DXVECTOR3* box) {
    zuTerrain* terrain = m_World ? m_World->GetTerrain() : nullptr;
    if (!terrain || !box) return;
    // The box gives two opposite corners. Decals inside it are rebuilt afterwards so they sit on
    // the new ground.
    terrain->FlattenRect(m_BaseHeight + offset, box, false);
    if (zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance()) decals->RebuildInArea(box);
}

namespace {

// Class names compare as the world's search by class name compares them.
bool SameClassName(const std::string& a, const std::string& b) {
    // The length test runs before the case-insensitive compare.
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace

template <class F>
bool EntityVehicle_Construction::ForMachinesOfClass(const std::string& className, F&& f) const {
    // Only vehicles are looked at by name: the world holds far more people
    // and other things than machines. Failing jobs ask again and again, so
    // nothing is collected on the way.
    for (zuEntity* entity : m_World->EntitiesOfKind(KIND_VEHICLE)) {
        if (!SameClassName(entity->GetClassName(), className)) continue;
        if (auto* machine = dynamic_cast<EntityVehicle_Construction*>(entity))
            if (f(machine)) return true;
    }
    return false;
}

bool EntityVehicle_Construction::WorksMarker(EntityVehicle_Construction* machine, TerrainMarker* marker) {
    Person* rider = machine->GetCurrentPerson();
    auto* task = rider ? dynamic_cast<ClearTerrainTask*>(rider->GetCurrentTask()) : nullptr;
    // A machine counts when its rider's current task is a clearing task with a marker. A null
    // marker matches any marker.
    return task && task->GetMarker() && (!marker || task->GetMarker() == marker);
}

EntityVehicle_Construction* EntityVehicle_Construction::FindPartnerOnMarker(TerrainMarker* marker) {
    if (!m_World || !marker) return nullptr;
    EntityVehicle_Construction* partner = nullptr;
    ForMachinesOfClass(GetClassName(), [&](EntityVehicle_Construction* machine) {
        // Returns the first other machine of this class on the same marker.
        if (machine == this || !WorksMarker(machine, marker)) return false;
        partner = machine;
        return true;
    });
    return partner;
}

int EntityVehicle_Construction::CountMachinesOnMarker(TerrainMarker* marker) {
    return marker ? CountMachinesOfClassOnMarker(GetClassName(), marker) : 0;
}

int EntityVehicle_Construction::CountMachinesOfClassOnMarker(const std::string& className, TerrainMarker* marker) {
    if (!m_World) return 0;
    int count = 0;
    ForMachinesOfClass(className, [&](EntityVehicle_Construction* machine) {
        // The machine itself is never counted, and each match adds 1.
        count += machine != this && WorksMarker(machine, marker);
        return false;
    });
    return count;
}

bool EntityVehicle_Construction::OpenJob(GameTask* task, int othersAllowed, JobGround& ground) {
    auto* clearing = dynamic_cast<ClearTerrainTask*>(task);
    // Resetting ground first leaves every field null or zero when the call fails.
    ground = JobGround();
    ground.marker = clearing ? clearing->GetMarker() : nullptr;
    // A missing marker also shows the message. With othersAllowed 1, two other machines already on
    // the marker refuse the job.
    if (!ground.marker || CountMachinesOnMarker(ground.marker) > othersAllowed) {
        PersonHud::AddMessage(kTooManyMessage);
        return false;
    }
    ground.area = ground.marker->GetBounds();
    ground.terrain = m_World ? m_World->GetTerrain() : nullptr;
    // A missing area or terrain fails without a message.
    if (!ground.area || !ground.terrain) return false;
    ground.cell = ground.terrain->GetCellSize();
    return true;
}

EntityPath* EntityVehicle_Construction::PlanCornerRoutesClearOf(const zuBoundingVolume& clear, TerrainMarker* marker,
                                                                const D3DXVECTOR3 corners[4],
                                                                const zuBoundingVolume& markerBox, bool& startLeft,
                                                                bool& startLower, bool partnerFlags) {
    zuAStarPathManager* paths = GetPathFinder();
    const float p = paths ? float(paths->GetCellSize()) : 4.0f;
    // The ignore area lives on the stack and is removed before return, so m_IgnoreAreas never
    // keeps a pointer to it.
    AStarIgnoreArea ignore(clear.min[0] - p, clear.min[2] - p, clear.max[0] + p, clear.max[2] + p, 3, false, paths, 2);
    m_IgnoreAreas.push_back(&ignore);
    EntityPath* route = PlanCornerRoutes(marker, corners, markerBox, startLeft, startLower, partnerFlags);
    RemoveIgnoreArea(&ignore);
    return route;
}

EntityPath* EntityVehicle_Construction::PlanRouteClearOf(const zuBoundingVolume& clear, const D3DXVECTOR3& to) {
    zuAStarPathManager* paths = GetPathFinder();
    const float p = paths ? float(paths->GetCellSize()) : 4.0f;
    AStarIgnoreArea ignore(clear.min[0] - p, clear.min[2] - p, clear.max[0] + p, clear.max[2] + p, 3, false, paths, 2);
    m_IgnoreAreas.push_back(&ignore);
    EntityPath* route = FindPath(GetPosition(), to, &m_IgnoreAreas, IsBigEntity());
    RemoveIgnoreArea(&ignore);
    return route;
}

// The corners come in the order min-min, max-min, max-max, min-max in x and z, which is the order
// PlanCornerRoutes indexes. widenX only pushes outward in x.
void EntityVehicle_Construction::GroundCorners(const zuBoundingVolume& box, float widenX, D3DXVECTOR3 corners[4]) {
    corners[0] = D3DXVECTOR3(box.min[0] - widenX, 0.0f, box.min[2]);
    corners[1] = D3DXVECTOR3(box.max[0] + widenX, 0.0f, box.min[2]);
    corners[2] = D3DXVECTOR3(box.max[0] + widenX, 0.0f, box.max[2]);
    corners[3] = D3DXVECTOR3(box.min[0] - widenX, 0.0f, box.max[2]);
}

EntityPath* EntityVehicle_Construction::PlanCornerRoutes(TerrainMarker* marker, const D3DXVECTOR3 corners[4],
                                                         const zuBoundingVolume& box, bool& startLeft,
                                                         bool& startLower, bool partnerFlags) {
    EntityPath* routes[4] = {nullptr, nullptr, nullptr, nullptr};
    const D3DXVECTOR3 here = GetPosition();
    for (int i = 0; i < 4; ++i) routes[i] = FindPath(here, corners[i], &m_IgnoreAreas, IsBigEntity());
    // A partner's start flags are flipped, so two machines on one marker start at opposite
    // corners.
    EntityVehicle_Construction* partner = partnerFlags ? FindPartnerOnMarker(marker) : nullptr;
    if (partner) {
        partner->GetStartFlags(startLeft, startLower);
        startLeft = !startLeft;
        startLower = !startLower;
    } else {
        // startLeft is true when the machine is nearer the minimum x. For a box from 0 to 20 with
        // here.x 5, 15 is greater than 5, so it is true.
        startLeft = std::fabs(box.max[0] - here.x) > std::fabs(box.min[0] - here.x);
        startLower = std::fabs(box.max[2] - here.z) > std::fabs(box.min[2] - here.z);
    }
    const int preferred = startLeft ? (startLower ? 0 : 3) : (startLower ? 1 : 2);
    // If the preferred corner has no route, the route with the fewest nodes is chosen instead. The
    // caller owns the returned route, and all others are deleted.
    int chosen = routes[preferred] ? preferred : -1;
    if (chosen < 0)
        for (int i = 0; i < 4; ++i)
            if (routes[i] && (chosen < 0 || routes[i]->GetNodeCount() < routes[chosen]->GetNodeCount())) chosen = i;
    for (int i = 0; i < 4; ++i)
        if (i != chosen) delete routes[i];
    return chosen >= 0 ? routes[chosen] : nullptr;
}

void EntityVehicle_Construction::TakeRoute(EntityPath* route) {
    ClearPath();
    // The node index is reset only when SetPath accepts the route.
    if (SetPath(route)) m_CurrentNode = 0;
}
