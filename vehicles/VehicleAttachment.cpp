/*
 * Code for an implement a vehicle pulls, and for the DragAttacher that turns it. The implement
 * writes its footprint into layer 3 of the path manager: 2 on entering the world and when an
 * attacher move ends, 0 while one moves and on destruction. It loads an arms model from its stat
 * record and, on entering the world, makes a plain attacher when its model has a utility, harvest
 * or hard-back bone, and a DragAttacher otherwise. After a load, ResolveReferences swaps that
 * attacher for the saved one found by id. Each update the DragAttacher turns the follower from the
 * leader's heading, the bone geometry and the leader's travel, then lets the base attacher place
 * it.
 */
#include "vehicles/VehicleAttachment.h"

#include "framework/FileIO.h"
#include "framework/TypeInfo.h"
#include "models/Model.h"
#include "models/ModelManager.h"
#include "models/Skeleton.h"
#include "people/PersonHud.h"
#include "vehicles/AttachmentStatManager.h"
#include "vehicles/EntityVehicle.h"
#include "vehicles/VehicleRules.h"
#include "world/AStarPathManager.h"
#include "world/EntityFactory.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <tinyxml.h>

// Type info and entity-factory registration for the implement and for the drag attacher.
zuTypeInfo VehicleAttachment::s_TypeInfo("VehicleAttachment", 0, nullptr);
static EntityRegistrar<VehicleAttachment> s_AttachmentRegistrar(VehicleAttachment::s_TypeInfo);
zuTypeInfo DragAttacher::s_TypeInfo("DragAttacher", 0, nullptr);
static EntityRegistrar<DragAttacher> s_DragRegistrar(DragAttacher::s_TypeInfo);

namespace {

const char* const kRadarIcon = "UI/qor_hud/radar_vehicle.bmp";

// False when the model, its skeleton or the named bone is missing.
bool ModelHasBone(zuModel* model, const char* name) {
    return model && model->GetSkeleton() && model->GetSkeleton()->FindBone(name);
}

}  // namespace

VehicleAttachment::VehicleAttachment() {
    // Every callback starts as one that returns true.
    for (auto& callback : m_Callbacks) callback = [] { return true; };
    AddKind(KIND_ATTACHMENT);
    SetName("VehicleAttachment");
}

VehicleAttachment::~VehicleAttachment() {
    // The footprint is cleared before anything else is torn down.
    SetFootprint(0);
    if (m_ArmsModel) {
        // The arms are detached from the body before they are released.
        if (m_Model) m_Model->DetachModel(m_ArmsModel);
        if (zuModelManager* models = zuModelManager::GetInstance()) models->ReleaseModel(m_ArmsModel);
        m_ArmsModel = nullptr;
    }
    // The vehicle is told to drop its implement only when a world is set.
    if (m_Vehicle && m_World) m_Vehicle->DetachImplement();
    if (m_World && m_Attacher) {
        // While the world clears, the attacher may have gone before the
        // implement: only one still listed is deleted.
        zuEntityAttacher* attacher = m_Attacher;
        m_Attacher = nullptr;
        if (m_World->Holds(attacher)) {
            attacher->Detach();
            m_World->DeleteEntity(attacher, false);
        }
    }
    PersonHud::RemoveRadarIcon(this);
}

void VehicleAttachment::Initialize() {
    GameEntity::Initialize();
    // Entering the world sets the footprint to 2 before the arms load.
    SetFootprint(2);
    LoadArms();
    AttachmentStatManager* stats = AttachmentStatManager::GetInstance();
    // With a stat record of the implement's name and a model, alpha blending follows sortAlpha and
    // the transform is refreshed.
    if (AttachmentInitData* record = stats ? stats->FindByName(GetName()) : nullptr; record && m_Model) {
        if (!record->sortAlpha) m_Model->EnableAlphaBlending();
        m_Model->UpdateTransform();
    }
    // An attacher that already exists is kept; a new one is added to the world, and
    // ResolveReferences may later replace it with the saved one.
    if (!m_Attacher) {
        if (ModelHasBone(m_Model, "utility_bone") || ModelHasBone(m_Model, "harvest_bone") || ModelHasBone(m_Model, "hard_back_bone"))
            m_Attacher = new zuEntityAttacher();
        else m_Attacher = new DragAttacher();
        if (m_World) m_World->AddEntity(m_Attacher, true, true, false);
    }
    PersonHud::AddRadarIcon(kRadarIcon, this);
}

void VehicleAttachment::LoadArms() {
    // The arms load once: with no body model or with arms already loaded nothing happens, so
    // LoadState and Initialize may both call this.
    if (!m_Model || m_ArmsModel) return;
    AttachmentStatManager* stats = AttachmentStatManager::GetInstance();
    AttachmentInitData* record = stats ? stats->FindByName(GetName()) : nullptr;
    if (!record) return;
    if (!record->sortAlpha) m_Model->EnableAlphaBlending();
    if (record->modelArms.empty()) return;
    zuModelManager* models = zuModelManager::GetInstance();
    m_ArmsModel = models ? models->LoadModelDefinition(record->modelArms) : nullptr;
    if (!m_ArmsModel) return;
    // A failed attach releases the arms model, leaving m_ArmsModel null.
    if (!m_Model->AttachModel(m_ArmsModel, record->armBoneFrom, record->armBoneTo)) {
        models->ReleaseModel(m_ArmsModel);
        m_ArmsModel = nullptr;
        return;
    }
    m_Model->UpdateTransform();
    if (!record->sortAlpha) m_ArmsModel->EnableAlphaBlending();
}

void VehicleAttachment::SetFootprint(int value) {
    // Without bounds or a path manager nothing is written; otherwise corners 0, 2, 6 and 4 of the
    // bounds, in that order, make the four-sided polygon given the value.
    zuBoundingVolume* bounds = GetBounds();
    zuAStarPathManager* paths = m_World ? m_World->GetPathManager() : nullptr;
    if (!bounds || !paths) return;
    const D3DXVECTOR3 corners[4] = {
        D3DXVECTOR3(bounds->corners[0][0], bounds->corners[0][1], bounds->corners[0][2]),
        D3DXVECTOR3(bounds->corners[2][0], bounds->corners[2][1], bounds->corners[2][2]),
        D3DXVECTOR3(bounds->corners[6][0], bounds->corners[6][1], bounds->corners[6][2]),
        D3DXVECTOR3(bounds->corners[4][0], bounds->corners[4][1], bounds->corners[4][2]),
    };
    paths->SetPolygonLayer(3, corners, 4, static_cast<unsigned char>(value));
}

void VehicleAttachment::Update(float seconds) {
    GameEntity::Update(seconds);
    // A free implement with m_BlocksWhenFree set rewrites its footprint every frame.
    if (!m_Vehicle && m_BlocksWhenFree) SetFootprint(2);
    if (m_Attacher) {
        zuEntityModel* other = m_Attacher->GetOtherModel(m_Vehicle);
        // m_Plowing is cleared whenever the attacher's other model for the vehicle exists and has
        // bounds.
        if (other && other->GetBounds()) m_Plowing = false;
    }
}

// The footprint is lifted while the attacher moves the implement.
void VehicleAttachment::OnAttacherMoveBegin(zuEntityAttacher*) { SetFootprint(0); }

void VehicleAttachment::OnAttacherMoveEnd(zuEntityAttacher*) { SetFootprint(2); }

void VehicleAttachment::OnOrdersReset(float value) {
    GameEntity::OnOrdersReset(value);
    // Resetting orders drops every task of the implement after the base handling.
    RemoveAllTasks();
}

void VehicleAttachment::SaveState(TiXmlElement* element) {
    if (!element) return;
    GameEntity::SaveState(element);
    // Attacher and vehicle are written by entity id only when present, and LoadState reads them
    // back into pending ids.
    if (m_Attacher) zuFileIO::WriteIntElement(element, "attacherID", m_Attacher->GetEntityID());
    if (m_Vehicle) zuFileIO::WriteIntElement(element, "vehicleID", m_Vehicle->GetEntityID());
    zuFileIO::WriteBoolElement(element, "retracting", m_Retracting);
    zuFileIO::WriteBoolElement(element, "plowing", m_Plowing);
    if (m_ArmsModel) m_ArmsModel->SaveAnimState(element);
}

void VehicleAttachment::LoadState(TiXmlElement* element) {
    if (!element) return;
    GameEntity::LoadState(element);
    // The ids are kept pending until ResolveReferences, when the referenced entities can be looked
    // up.
    zuFileIO::ReadIntChild("attacherID", element, m_PendingAttacherID);
    zuFileIO::ReadIntChild("vehicleID", element, m_PendingVehicleID);
    zuFileIO::ReadBoolChild("retracting", element, m_Retracting);
    zuFileIO::ReadBoolChild("plowing", element, m_Plowing);
    // The arms load here so their animation state can be read right after.
    LoadArms();
    if (m_ArmsModel) m_ArmsModel->LoadAnimState(element);
}

void VehicleAttachment::ResolveReferences() {
    GameEntity::ResolveReferences();
    zuWorld* world = GetWorld();
    // Only a non-negative pending attacher id is looked up.
    if (m_PendingAttacherID >= 0 && world) {
        auto* attacher = dynamic_cast<zuEntityAttacher*>(world->FindEntityByID(m_PendingAttacherID));
        // The attacher made on entering the world gives way to the saved one.
        if (attacher && m_Attacher && attacher != m_Attacher) {
            zuEntityAttacher* made = m_Attacher;
            m_Attacher = nullptr;
            made->Detach();
            world->DeleteEntity(made, true);
        }
        // When the id finds no attacher, m_Attacher becomes null.
        m_Attacher = attacher;
    }
    if (m_PendingVehicleID >= 0 && world)
        m_Vehicle = dynamic_cast<EntityVehicle*>(world->FindEntityByID(m_PendingVehicleID));
}

// --- the drag ------------------------------------------------------------------

namespace {

// This is the yaw about the vertical: 0 along +z, and π/2 along +x.
float Yaw(const D3DXVECTOR3& v) { return std::atan2(v.x, v.z); }

// The heading of the model's forward axis turned by its rotation.
float Heading(zuEntityModel* model) {
    const D3DXQUATERNION rotation = model->GetRotation();
    D3DXMATRIX turn;
    D3DXMatrixRotationQuaternion(&turn, &rotation);
    D3DXVECTOR3 forward(0.0f, 0.0f, 1.0f), out;
    D3DXVec3TransformNormal(&out, &forward, &turn);
    D3DXVec3Normalize(&out, &out);
    return VehicleRules::WrapAngle(Yaw(out));
}

// Unit vector pointing from from toward to.
D3DXVECTOR3 Direction(const D3DXVECTOR3& to, const D3DXVECTOR3& from) {
    D3DXVECTOR3 d = to - from, n;
    D3DXVec3Normalize(&n, &d);
    return n;
}

}  // namespace

void DragAttacher::UpdateAttachment(zuEntityModel* leader, int leaderBone, zuEntityModel* follower,
                                    int followerBone) {
    // Each attachment update goes through UpdateDrag.
    UpdateDrag(leader, leaderBone, follower, followerBone);
}

void DragAttacher::UpdateDrag(zuEntityModel* leader, int leaderBone, zuEntityModel* follower, int followerBone) {
    // Without both models or with invalid bones, the base placement runs with no drag turn.
    if (!leader || !follower || !BonesAreValid()) {
        zuEntityAttacher::UpdateAttachment(leader, leaderBone, follower, followerBone);
        return;
    }
    m_Leader = leader;
    const float leaderYaw = Heading(leader);
    const D3DXVECTOR3 e = leader->GetBonePosition(leaderBone);
    const D3DXVECTOR3 f = follower->GetBonePosition(followerBone);
    D3DXVECTOR3 g;
    const D3DXVECTOR3 origin(0.0f, 0.0f, 0.0f);
    // g is the follower's origin in world space, the model matrix applied to the zero vector.
    D3DXVec3TransformCoord(&g, &origin, follower->GetMatrix());
    // b is the angle at the follower's origin from its bone to the leader's bone, brought into [0,
    // 2π), so -π/2 becomes 3π/2.
    float b = Yaw(Direction(e, g)) - Yaw(Direction(f, g));
    // A NaN or infinite angle counts as 0.
    if (!std::isfinite(b)) b = 0.0f;
    b = std::fmod(b, VehicleRules::kTwoPi);
    if (b < 0.0f) b += VehicleRules::kTwoPi;
    // r is the follower's heading relative to the leader's, wrapped by VehicleRules.
    const float r = VehicleRules::WrapAngle(Heading(follower) - leaderYaw);
    const D3DXVECTOR3 at = leader->GetPosition();
    // moved is the leader's travel since the previous update, and it is 0 on the first one.
    float moved = 0.0f;
    if (m_HasLastPosition) {
        const D3DXVECTOR3 step = at - m_LastLeaderPosition;
        moved = D3DXVec3Length(&step);
    }
    m_LastLeaderPosition = at;
    m_HasLastPosition = true;
    // The heading is a turn about the vertical: the attacher's offset takes
    // its angles as turns about X, Y and Z.
    const float angles[3] = {0.0f, VehicleRules::DragHeading(r, b, moved), 0.0f};
    SetOffsetRotation(leader, angles);
    zuEntityAttacher::UpdateAttachment(leader, leaderBone, follower, followerBone);
}
