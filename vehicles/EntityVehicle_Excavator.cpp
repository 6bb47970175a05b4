#include "vehicles/EntityVehicle_Excavator.h"

#include "entities/EntityStructure.h"
#include "entities/GameTask.h"
#include "framework/FileIO.h"
#include "framework/StateArchive.h"
#include "framework/StringUtil.h"
#include "framework/TypeInfo.h"
#include "models/AnimTrigger.h"
#include "models/Model.h"
#include "models/ModelManager.h"
#include "people/PersonHud.h"
#include "terrain/DynamicDecal.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainMarker.h"
#include "vehicles/MachineScenario.h"
#include "vehicles/VehicleRandom.h"
#include "models/BoundingVolume.h"
#include "world/AStarIgnoreArea.h"
#include "world/AStarPathManager.h"
#include "world/EntityFactory.h"
#include "world/EntityPath.h"
#include "world/World.h"
#include "world/environment/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <tinyxml.h>

zuTypeInfo EntityVehicle_Excavator::s_TypeInfo("EntityVehicle_Excavator", 0, nullptr);
static EntityRegistrar<EntityVehicle_Excavator> s_ExcavatorRegistrar(EntityVehicle_Excavator::s_TypeInfo);

const char* const EntityVehicle_Excavator::kBucketBone = "bucket_end";
const char* const EntityVehicle_Excavator::kPipeModel = "resources/models/ambient/corrugatedpipe/corrugated_steel.xml";
const char* const EntityVehicle_Excavator::kBucketDirt = "resources/models/vehicles/excavator/bucketdirt.xml";
const char* const EntityVehicle_Excavator::kNoRoomMessage = "Can't do it. There's no room for the machine beside that job.";

EntityVehicle_Excavator::EntityVehicle_Excavator() {
    SetMoveSpeed(5.0f);
    m_DirtPileModel = "resources/models/qor_props/dirt/dirt.qmf";
    m_Designation = "X-220";
    SetName("EntityVehicle_Excavator");
}

EntityVehicle_Excavator::~EntityVehicle_Excavator() {
    if (m_Model && m_BucketDirt) {
        m_Model->DetachModel(m_BucketDirt);
        if (zuModelManager* models = zuModelManager::GetInstance()) models->ReleaseModel(m_BucketDirt);
    }
    m_BucketDirt = nullptr;
    if (m_BucketEmitter && m_World) m_World->DeleteEntity(m_BucketEmitter, false);
    m_BucketEmitter = nullptr;
}

// --- saved state --------------------------------------------------------------------------

void EntityVehicle_Excavator::SaveState(TiXmlElement* element) {
    if (!element) return;
    EntityVehicle_Construction::SaveState(element);
    TiXmlElement* own = zuFileIO::AddElement(element, "EntityVehicle_Excavator");
    zuStateArchive archive = zuStateArchive::Writer(own);
    StateFields(archive);
    // Beyond the fields above: a game saved mid-dig digs on to the same
    // depth and joins its next pipe to the last one laid.
    zuFileIO::WriteFloatElement(own, "baseHeight", GetBaseHeight());
    zuEntityModel* last = GetLastPipe();
    const bool listed = last && !m_World->IsQueuedForAddition(last);
    zuFileIO::WriteIntElement(own, "lastPipeID", listed ? int(last->GetEntityID()) : -1);
    zuFileIO::WriteBoolElement(own, "dirtDropped", m_DirtDropped);
}

void EntityVehicle_Excavator::LoadState(TiXmlElement* element) {
    if (!element) return;
    EntityVehicle_Construction::LoadState(element);
    SubStage = ActiveNode = Width = m_nClosestPoint = m_iStartingPoint = m_iLastPathMarker = 0;
    m_fDigDelay = 0.0f;
    m_bStartLeft = m_bStartLower = m_bXAxis = false;
    TiXmlElement* own = element->FirstChildElement("EntityVehicle_Excavator");
    if (!own) return;
    zuStateArchive archive = zuStateArchive::Reader(own);
    StateFields(archive);
    if (!std::isfinite(m_fDigDelay)) m_fDigDelay = 0.0f;
    float base = 0.0f;
    if (zuFileIO::ReadFloatChild("baseHeight", own, base) && std::isfinite(base)) SetBaseHeight(base);
    m_PendingLastPipeID = -1;
    zuFileIO::ReadIntChild("lastPipeID", own, m_PendingLastPipeID);
    m_DirtDropped = false;
    zuFileIO::ReadBoolChild("dirtDropped", own, m_DirtDropped);
    // The machine stands still exactly while it digs at a stop; the flag is
    // not in the file, so a game saved mid-dig would otherwise drive off
    // with the bucket still in the ground.
    SetHoldPosition(m_Stage == 1);
    // The bucket's clip does not come back with the game (the machine
    // lowers its arm afresh on entering the world), and its events drive
    // the cycle: one saved before the bite digs again from the start, one
    // saved after it finishes what the clip had left to do.
    m_ResumeAfterBite = false;
    if (m_Stage == 1 && SubStage == 1) SubStage = 0;
    else if (m_Stage == 1 && SubStage == 2) m_ResumeAfterBite = true;
}

void EntityVehicle_Excavator::StateFields(zuStateArchive& archive) {
    archive.Field("SubStage", SubStage);
    archive.Field("ActiveNode", ActiveNode);
    archive.Field("Width", Width);
    archive.Field("m_nClosestPoint", m_nClosestPoint);
    archive.Field("m_iStartingPoint", m_iStartingPoint);
    archive.Field("m_fDigDelay", m_fDigDelay);
    archive.Field("m_bStartLeft", m_bStartLeft);
    archive.Field("m_bStartLower", m_bStartLower);
    archive.Field("m_iLastPathMarker", m_iLastPathMarker);
    archive.Field("m_bXAxis", m_bXAxis);
}

// --- entering the world and every frame ------------------------------------------------------

void EntityVehicle_Excavator::Initialize() {
    EntityVehicle_Construction::Initialize();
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
        m_BucketEmitter->SetLifeTime(5.0f);
        m_BucketEmitter->SetGravity(0.0f, -3.0f, 0.0f);
        m_BucketEmitter->SetEmitRate(0.0f);
    }
    PlayClip("lower", false);
    if (!m_BucketDirt && m_Model)
        if (zuModelManager* models = zuModelManager::GetInstance())
            if ((m_BucketDirt = models->LoadModelDefinition(kBucketDirt))) m_Model->AttachModel(m_BucketDirt, "dirt_bone", kBucketBone);
    if (m_Model) m_Model->SetEventCallback([this](int kind, zuAnimTrigger* trigger) {
        if (trigger) OnAnimationEvent(kind, trigger->name);
    });
    if (m_BucketDirt) m_BucketDirt->SetVisible(false);
}

void EntityVehicle_Excavator::ResolveReferences() {
    EntityVehicle_Construction::ResolveReferences();
    m_QueuedPipe = nullptr;
    m_LastPipeID = m_PendingLastPipeID;
    m_PendingLastPipeID = -1;
}

zuEntityModel* EntityVehicle_Excavator::GetLastPipe() const {
    if (!m_World) return nullptr;
    // Laid since the machine's last frame: by the entity, in the queue or
    // just listed, until its update takes the id.
    if (m_QueuedPipe) return m_World->Holds(m_QueuedPipe) ? m_QueuedPipe : nullptr;
    if (m_LastPipeID < 0) return nullptr;
    // An id is handed on once its entity goes: only a pipe is the pipe.
    auto* pipe = dynamic_cast<zuEntityModel*>(m_World->FindEntityByID(m_LastPipeID));
    return pipe && pipe->GetModelFileName() == kPipeModel ? pipe : nullptr;
}

void EntityVehicle_Excavator::Update(float seconds) {
    // The pipe laid last frame has joined the world (or left the queue).
    if (m_QueuedPipe && m_World && !m_World->IsQueuedForAddition(m_QueuedPipe)) {
        if (m_World->Holds(m_QueuedPipe)) m_LastPipeID = m_QueuedPipe->GetEntityID();
        m_QueuedPipe = nullptr;
    }
    EntityVehicle_Construction::Update(seconds);
    if (m_Model) m_Model->UpdateTransform();
}

bool EntityVehicle_Excavator::IsPathFinished() {
    return !m_Path || m_CurrentNode == -1 || m_CurrentNode >= m_Path->GetNodeCount();
}

void EntityVehicle_Excavator::SetCurrentTask(GameTask* task) {
    auto* clearing = dynamic_cast<ClearTerrainTask*>(task);
    TerrainMarker* marker = clearing ? clearing->GetMarker() : nullptr;
    m_Marker.Set(marker);
}

TerrainMarker* EntityVehicle_Excavator::Marker() const {
    // Found again by id: the order (and with it the task) may be gone by the
    // time the job ends.
    return dynamic_cast<TerrainMarker*>(m_Marker.Find(m_World));
}

bool EntityVehicle_Excavator::BucketPosition(D3DXVECTOR3& out) {
    const int bone = GetBoneIndex(kBucketBone);
    if (bone < 0 || !m_Model) return false;
    const D3DXMATRIX* local = m_Model->GetBoneMatrix(bone);
    D3DXMATRIX world;
    D3DXMatrixMultiply(&world, local, &m_Model->GetWorldMatrix());
    out = D3DXVECTOR3(world._41, world._42, world._43);
    return true;
}

// --- planning -------------------------------------------------------------------------------

std::vector<D3DXVECTOR3> EntityVehicle_Excavator::PassNodes(const zuBoundingVolume& area, float c, bool startLeft,
                                                           bool startLower) const {
    const int W = int(std::ceil((area.max[0] - area.min[0]) / c));
    const int L = int(std::ceil((area.max[2] - area.min[2]) / c));
    const int sc = int(area.min[0] / c), sr = int(area.min[2] / c);
    const int ec = sc + W, er = sr + L;
    const bool xAxis = L < W;
    const int h = xAxis ? W / 2 : L / 2;
    std::vector<D3DXVECTOR3> nodes;
    auto add = [&nodes, c, xAxis](float run, float fixed) {
        nodes.push_back(xAxis ? D3DXVECTOR3(run * c, 0.0f, fixed * c) : D3DXVECTOR3(fixed * c, 0.0f, run * c));
    };
    if (!xAxis && !startLower) {
        const float x = float(ec + 1);
        add(float(er), x);
        for (int d = h - 1; d >= 0; --d) add(float(sr - 1 + 2 * d), x);
        add(float(sr - 1 - 2), x);
    } else if (!xAxis) {
        const float x = float(sc - 1);
        add(float(sr - 1), x);
        for (int d = 1; d <= h - 1; ++d) add(float(sr + 2 * d), x);
        add(float(sr + 2 * h), x);
        add(float(sr + 2 * (h + 1)), x);
    } else if (!startLeft) {
        const float z = float(sr - 1);
        add(float(ec), z);
        for (int d = h - 1; d >= 0; --d) add(float(sc + 1 + 2 * d), z);
        add(float(sc + 1 - 2), z);
        add(float(sc + 1 - 4), z);
    } else {
        const float z = float(er + 1);
        for (int d = -1; d <= h - 1; ++d) add(float(sc - 1 + 2 * std::max(d, 0)), z);
        add(float(sc - 1 + 2 * h), z);
        add(float(sc - 1 + 2 * (h + 1)), z);
        add(float(sc - 1 + 2 * (h + 2)), z);
    }
    return nodes;
}

bool EntityVehicle_Excavator::FitPassToSite(std::vector<D3DXVECTOR3>& nodes, const zuTerrain& terrain) const {
    // The stops keep their distance from the trench, so the side they run
    // on must lie on the site; along the run the lead-in and lead-out past
    // the marker's ends are only driven through and stop at the site's edge.
    const float width = terrain.GetWidth(), length = terrain.GetLength();
    for (D3DXVECTOR3& node : nodes) {
        float& side = m_bXAxis ? node.z : node.x;
        float& run = m_bXAxis ? node.x : node.z;
        const float sideEnd = m_bXAxis ? length : width, runEnd = m_bXAxis ? width : length;
        if (side < 0.0f || side > sideEnd) return false;
        run = std::clamp(run, 0.0f, runEnd);
    }
    return true;
}

bool EntityVehicle_Excavator::IsPassClear(const std::vector<D3DXVECTOR3>& nodes, TerrainMarker* marker) {
    zuAStarPathManager* paths = GetPathFinder();
    if (!paths) return true;
    // Looked at as the machine will meet each stop: its own marker is no
    // obstacle by then, what is built on the ground is. Movers' footprints
    // (the layer above) are left out: they move on, and the machine's own
    // would block the stop beside it.
    AStarIgnoreArea* own = MakeMarkerIgnoreArea(marker);
    if (own) m_IgnoreAreas.push_back(own);
    const float h = float(paths->GetCellSize()) * 0.5f;
    bool clear = true;
    for (const D3DXVECTOR3& node : nodes)
        if (paths->AreaHasValue(kFootprintLayer - 1, node.x - h, node.z - h, node.x + h, node.z + h, PATH_VALUE_BLOCKED,
                                &m_IgnoreAreas))
            clear = false;
    if (own) {
        RemoveIgnoreArea(own);
        delete own;
    }
    return clear;
}

bool EntityVehicle_Excavator::RunJob(GameTask* task, float) {
    JobGround ground;
    if (!OpenJob(task, 0, ground)) return false;
    TerrainMarker* marker = ground.marker;
    zuBoundingVolume* area = ground.area;
    const float c = ground.cell;
    // The trench runs beside the marker, so its ends lie two cells out.
    D3DXVECTOR3 corners[4];
    GroundCorners(*area, 2 * c, corners);
    EntityPath* route = PlanCornerRoutesClearOf(*area, marker, corners, *area, m_bStartLeft, m_bStartLower, false);
    m_bXAxis = std::ceil((area->max[2] - area->min[2]) / c) < std::ceil((area->max[0] - area->min[0]) / c);
    std::vector<D3DXVECTOR3> pass = PassNodes(*area, c, m_bStartLeft, m_bStartLower);
    bool onSite = FitPassToSite(pass, *ground.terrain);
    if (route && !(onSite && IsPassClear(pass, marker))) {
        // The near side is built on (a structure right beside the strip) or
        // lies off the site: the pass goes down the far side, reached by its
        // own first corner, rather than driving into the building or off
        // the ground and losing the job.
        bool left = m_bStartLeft, lower = m_bStartLower;
        (m_bXAxis ? left : lower) = !(m_bXAxis ? left : lower);
        std::vector<D3DXVECTOR3> other = PassNodes(*area, c, left, lower);
        const int corner = m_bXAxis ? (left ? 3 : 1) : (lower ? 0 : 2);
        EntityPath* around = FitPassToSite(other, *ground.terrain) && IsPassClear(other, marker)
                                 ? PlanRouteClearOf(*area, corners[corner])
                                 : nullptr;
        if (around) {
            delete route;
            route = around;
            pass = std::move(other);
            onSite = true;
            m_bStartLeft = left;
            m_bStartLower = lower;
        }
    }
    marker->StartLeft = m_bStartLeft;
    marker->StartLower = m_bStartLower;
    if (route && !onSite) {
        // Neither side of the marker has ground for the machine to stand on.
        delete route;
        route = nullptr;
        PersonHud::AddMessage(kNoRoomMessage);
    }
    if (!route) return false;

    const int approach = route->GetNodeCount();
    for (const D3DXVECTOR3& node : pass) route->AddNode(node);
    m_iStartingPoint = approach + (m_bXAxis ? 3 : 2);
    m_iLastPathMarker = -1;
    SetPath(route);
    SetHitNodeMethod(HIT_NODE_CELL);
    const D3DXVECTOR3& last = route->GetNode(route->GetNodeCount() - 1).position;
    task->SetPathGoal(last.x, last.z);
    return true;
}

// --- the dig --------------------------------------------------------------------------------

bool EntityVehicle_Excavator::DoTaskStep(GameTask* task, float seconds, float) {
    SetWorking(true);
    return DigStep(task, seconds);
}

bool EntityVehicle_Excavator::DigStep(GameTask* task, float seconds) {
    if (!m_World || !GetCurrentPerson()) return false;
    SetCurrentTask(task);
    if (m_Stage == 0 && !m_Path) {
        // The route went before the first stop (the mover drops it to drive
        // round something in its way and heads for the end alone): without
        // its stops the dig would never begin. Planned again from here, or
        // the order ends with nothing dug and no goal met.
        if (RunJob(task, seconds)) return false;
        DropMarkerGround();
        m_Marker.Clear();
        EntityVehicle_Construction::EndJob();
        return true;
    }
    const int n = GetCurrentNode();
    if (n < m_iStartingPoint && m_Stage == 0) return false;
    if (IsPathFinished()) {
        PlayClip("raise", false);
        if (TerrainMarker* marker = Marker())
            if (marker->linkedDecal) marker->linkedDecal->Update(2.0f);
        EndJob();
        return true;
    }
    if (m_Stage == 0 && n != ActiveNode) {
        if (TerrainMarker* marker = Marker()) {
            marker->SetTerrainType("Excavated");
            marker->UpdateMarkerBlocking();
            AllowMarkerGround(marker);
        }
        ActiveNode = n;
        m_Stage = 1;
        m_ElapsedTime = 0.0f;
        SubStage = 0;
        m_LastPipeID = -1;
        m_QueuedPipe = nullptr;
        HoldPosition();
        ComputeBaseHeight(task);
    }
    if (m_Stage == 1) {
        if (SubStage == 0) {
            if (!IsClipPlaying("lower")) {
                SubStage = 1;
                if (m_Model) {
                    m_Model->StopAllAnimations();
                    m_Model->PlayAnimation("dig", false, 0.15f, 1.0f, 0);
                }
                m_fDigDelay = 4.0f;
            }
        } else if (SubStage == 1 || SubStage == 2) {
            m_fDigDelay -= seconds;
            if (SubStage == 2 && m_ResumeAfterBite && !IsClipPlaying("dig")) {
                m_ResumeAfterBite = false;
                if (!m_DirtDropped) DropDirt();
                if (m_BucketEmitter) m_BucketEmitter->SetEmitRate(0.0f);
                SubStage = 3;
            }
        } else if (SubStage == 3 && !IsClipPlaying("dig")) {
            SubStage = 0;
            m_Stage = 2;
            ReleasePosition();
            ActiveNode = n;
        }
    } else if (m_Stage == 2 && n != ActiveNode) {
        HoldPosition();
        m_Stage = 1;
        SubStage = 0;
        ActiveNode = n;
    }
    D3DXVECTOR3 bucket;
    if (m_BucketEmitter) {
        // Without the bucket's bone the spray stays where it is.
        if (BucketPosition(bucket)) m_BucketEmitter->SetEmitPosition(bucket + D3DXVECTOR3(0.0f, 0.0f, 1.0f));
        m_BucketEmitter->Update(seconds);
    }
    return false;
}

bool EntityVehicle_Excavator::OnAnimationEvent(int kind, const std::string& name) {
    if (kind != 3 || name.empty()) return false;
    static const int hitDirt = HashString("hit_dirt"), dropDirt = HashString("drop_dirt"),
                     doneDropDirt = HashString("done_drop_dirt"), doneDirt = HashString("done_dirt");
    const int hash = HashString(ToLower(name));
    if (hash == hitDirt) {
        HitDirt();
        return true;
    }
    if (hash == dropDirt) {
        DropDirt();
        return true;
    }
    if (hash == doneDropDirt) {
        if (m_BucketEmitter) m_BucketEmitter->SetEmitRate(0.0f);
        return false;
    }
    if (hash == doneDirt) {
        ++SubStage;
        return true;
    }
    return false;
}

void EntityVehicle_Excavator::HitDirt() {
    zuTerrain* terrain = m_World ? m_World->GetTerrain() : nullptr;
    const int index = GetCurrentNode() - 1;
    if (!terrain || !m_Path || index < 0 || index >= m_Path->GetNodeCount()) return;
    const float c = terrain->GetCellSize();
    const D3DXVECTOR3 node = m_Path->GetNode(index).position;
    float x0 = node.x, x1 = node.x + c, z0 = node.z, z1 = node.z + c;
    if (m_bXAxis && m_bStartLeft) {
        x0 = x1 = node.x;
        z0 = node.z - 3.5f * c, z1 = node.z - 2.5f * c;
    } else if (m_bXAxis) {
        x0 = x1 = node.x + 1.5f * c;
        z0 = node.z + 2.0f * c, z1 = node.z + 3.0f * c;
    } else if (m_bStartLower) {
        x0 = node.x + 2.0f * c, x1 = node.x + 3.0f * c;
        z0 = z1 = node.z - c;
    } else {
        x0 = node.x - 4.0f * c, x1 = node.x - 3.0f * c;
        z0 = node.z, z1 = node.z + c;
    }
    const D3DXVECTOR3 box[2] = {D3DXVECTOR3(x0, 0.0f, z0), D3DXVECTOR3(x1, 0.0f, z1)};
    FlattenToBase(-4.0f, box);
    ++SubStage;
    m_DirtDropped = false;
    m_fDigDelay = 8.0f;
    if (TerrainMarker* marker = Marker())
        marker->RebuildInRect(marker->GetStartCornerX(), marker->GetStartCornerZ(), marker->GetEndCornerX(),
                              marker->GetEndCornerZ());
    if (m_BucketDirt) m_BucketDirt->SetVisible(true);

    // The pipe goes where the bucket is; without the bucket's bone there is
    // no such place and no segment.
    D3DXVECTOR3 at;
    if (!BucketPosition(at)) return;
    zuEntityModel* last = GetLastPipe();
    at.y = terrain->GetHeight(at.x, at.z) - (last ? 0.0f : 0.65f);
    auto* pipe = new zuEntityModel();
    pipe->SetWorld(m_World);
    pipe->LoadModelAt(kPipeModel, at, D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f));
    m_World->AddEntity(pipe, true, true, true);
    pipe->SetPosition(&at);
    if (last && last->GetModel() && pipe->GetModel()) {
        const int lastBone = last->FindNearestBone(last, "attach", nullptr, 0.0f);
        const int newBone = pipe->FindNearestBone(pipe, "attach", nullptr, 0.0f);
        if (lastBone >= 0 && newBone >= 0) {
            last->GetModel()->AttachModelByIndex(pipe->GetModel(), lastBone, newBone);
            const D3DXVECTOR3 lastAt = last->GetPosition();
            last->SetPosition(&lastAt);
        }
    }
    m_LastPipeID = -1;
    m_QueuedPipe = pipe;
    if (!m_World->IsQueuedForAddition(pipe)) {
        m_LastPipeID = pipe->GetEntityID();
        m_QueuedPipe = nullptr;
    }
    const D3DXVECTOR3 turn(0.0f, m_bXAxis ? 1.5708f : 0.0f, 0.0f);
    pipe->Rotate(&turn);
}

void EntityVehicle_Excavator::DropDirt() {
    zuTerrain* terrain = m_World ? m_World->GetTerrain() : nullptr;
    if (m_BucketEmitter) m_BucketEmitter->SetEmitRate(10.0f);
    m_DirtDropped = true;
    const int index = GetCurrentNode() - 1;
    if (!terrain || !m_Path || index < 0 || index >= m_Path->GetNodeCount()) return;
    const float c = terrain->GetCellSize();
    const D3DXVECTOR3 node = m_Path->GetNode(index).position;
    D3DXVECTOR3 dump = node;
    if (m_bXAxis) dump.x += m_bStartLeft ? -4.0f * c : 4.0f * c;
    else dump.z += m_bStartLower ? -4.0f * c : 4.0f * c;
    // Near the site's edge the pile stays on the ground the machines that
    // fetch it can reach.
    dump.x = std::clamp(dump.x, 0.0f, terrain->GetWidth());
    dump.z = std::clamp(dump.z, 0.0f, terrain->GetLength());
    dump.y = terrain->GetHeight(node.x, node.z);
    if (m_BucketDirt) m_BucketDirt->SetVisible(false);
    auto* pile = new zuEntityModel();
    pile->SetWorld(m_World);
    pile->LoadModel(kBucketDirt);
    pile->SetName("InternalVehicleDirt");
    m_World->AddEntity(pile, true, true, true);
    pile->Initialize();
    pile->SetPosition(&dump);
    if (pile->GetModel()) pile->GetModel()->SetScale(1.5f + RandomFloatCentered(0.6f));
    const D3DXVECTOR3 turn(0.0f, RandomFloatCentered(6.28f), 0.0f);
    pile->Rotate(&turn);
}

// --- end of the job and the ditch goals -------------------------------------------------------

void EntityVehicle_Excavator::EndJob() {
    DropMarkerGround();
    if (TerrainMarker* marker = Marker())
        MachineScenario::CompleteGoalsOfType(m_World, "ditch", [this, marker](const std::string& goalClass, const std::string&) {
            return !goalClass.empty() && IsMarkerNearNamedStructure(marker, "Water Tower", goalClass);
        });
    m_Marker.Clear();
    EntityVehicle_Construction::EndJob();
}

AStarIgnoreArea* EntityVehicle_Excavator::MakeMarkerIgnoreArea(TerrainMarker* marker) {
    zuBoundingVolume* area = marker ? marker->GetBounds() : nullptr;
    zuAStarPathManager* paths = GetPathFinder();
    if (!area || !paths) return nullptr;
    // The border takes in the ring of cells the marker blocks for big
    // machines.
    return new AStarIgnoreArea(area->min[0], area->min[2], area->max[0], area->max[2], kMarkerGroundLayer, true,
                               paths, 2);
}

void EntityVehicle_Excavator::AllowMarkerGround(TerrainMarker* marker) {
    DropMarkerGround();
    if (AStarIgnoreArea* area = MakeMarkerIgnoreArea(marker)) m_IgnoreAreas.push_back(area);
}

void EntityVehicle_Excavator::DropMarkerGround() {
    // Only the marker's area is kept on layer 0 of the machine's list; found
    // by its layer, it goes also when the marker went first or the list was
    // read back from a save.
    for (auto it = m_IgnoreAreas.begin(); it != m_IgnoreAreas.end();) {
        if (*it && (*it)->typelayer == kMarkerGroundLayer) {
            delete *it;
            it = m_IgnoreAreas.erase(it);
        } else {
            ++it;
        }
    }
}

bool EntityVehicle_Excavator::IsMarkerNearNamedStructure(TerrainMarker* marker, const std::string& name,
                                                         const std::string&) {
    zuTerrain* terrain = m_World ? m_World->GetTerrain() : nullptr;
    if (!marker || !terrain) return false;
    const std::vector<zuEntity*> structures = m_World->GetEntitiesOfKind(EntityStructure::KIND_STRUCTURE);
    zuEntityModel* found = nullptr;
    for (zuEntity* entity : structures)
        if (entity && entity->GetName() == name)
            if (auto* model = dynamic_cast<zuEntityModel*>(entity)) found = model;
    return found && IsMarkerNearStructure(marker, found, terrain->GetCellSize());
}

bool EntityVehicle_Excavator::IsMarkerNearStructure(TerrainMarker* marker, zuEntityModel* structure, float cellSize) {
    zuBoundingVolume* bounds = structure ? structure->GetBounds() : nullptr;
    if (!marker || !bounds) return false;
    const int k = int(cellSize);
    const int mx0 = marker->GetStartCornerX() * k, mx1 = marker->GetEndCornerX() * k;
    const int mz0 = marker->GetStartCornerZ() * k, mz1 = marker->GetEndCornerZ() * k;
    const int sx0 = int(bounds->min[0] - 4.0f), sx1 = int(bounds->max[0] + 4.0f);
    const int sz0 = int(bounds->min[2] - 4.0f), sz1 = int(bounds->max[2] + 4.0f);
    return mx1 >= sx0 - 1 && mx0 - 1 <= sx1 && mz1 >= sz0 - 1 && mz0 - 1 <= sz1;
}
