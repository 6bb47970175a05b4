/*
 * Runs a drivable machine in the world: it builds its wheels, an optional second articulated body,
 * a bucket and tread copies from its VehicleStatManager record, then steers, spins and scrolls
 * them every frame while driving engine sounds through VehicleRules. It seats and unseats a
 * driver, shown by a separate seated figure entity attached through the model attacher, and finds
 * door spots where people get in and out. It hooks an implement by the first matching bone pair
 * and hangs goods models on numbered goods bones. It saves and loads its state, keeping saved
 * entity ids pending until ResolveReferences turns them into pointers once the world is loaded.
 * Teardown puts the driver back on the ground and lets go of every reference to the machine.
 */
#include "vehicles/EntityVehicle.h"

#include "entities/GameTask.h"
#include "entities/TaskManager.h"
#include "framework/FileIO.h"
#include "framework/Random.h"
#include "framework/TypeInfo.h"
#include "framework/sound/SoundWizard.h"
#include "game/AppWorld.h"
#include "game/RandomEventManager.h"
#include "graphics/GraphicsManager.h"
#include "models/Mesh.h"
#include "models/MeshSubset.h"
#include "models/Model.h"
#include "models/ModelManager.h"
#include "models/Skeleton.h"
#include "people/Person.h"
#include "people/PersonHud.h"
#include "terrain/Terrain.h"
#include "vehicles/VehicleAttachment.h"
#include "vehicles/VehicleRules.h"
#include "vehicles/VehicleStatManager.h"
#include "world/AStarIgnoreArea.h"
#include "world/EntityAttacher.h"
#include "world/EntityFactory.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <tinyxml.h>

zuTypeInfo EntityVehicle::s_TypeInfo("EntityVehicle", 0, nullptr);
static EntityRegistrar<EntityVehicle> s_VehicleRegistrar(EntityVehicle::s_TypeInfo);

const char* const EntityVehicle::kSoundFolder = "resources/sounds/vehicles/";
const char* const EntityVehicle::kSeatedClip = "paverdrive";
const char* const EntityVehicle::kSeatName = "sittingPerson";

namespace {

const char* const kBucketModel = "resources/attachments/bucket/bucket.xml";
const char* const kRadarIcon = "UI/qor_hud/radar_vehicle.bmp";
// Byte offsets of the texture coordinates behind the position and normal.
const int kTexU = 24, kTexV = 28;

zuModel* LoadDescription(const std::string& file) {
    zuModelManager* models = zuModelManager::GetInstance();
    return models && !file.empty() ? models->LoadModelDefinition(file) : nullptr;
}

// Takes the pointer by reference and always nulls it, so callers can release a slot and reuse it
// without a stale pointer. The model is only handed back when a model manager exists.
void ReleaseOwned(zuModel*& model) {
    if (model)
        if (zuModelManager* models = zuModelManager::GetInstance()) models->ReleaseModel(model);
    model = nullptr;
}

bool ModelHasBone(zuModel* model, const char* name) {
    return model && model->GetSkeleton() && model->GetSkeleton()->FindBone(name);
}

}  // namespace

// Each tread owns the copy of the mesh subset made in AddTread. The original subset belongs to the
// mesh and is only hidden.
VehicleTread::~VehicleTread() { delete subset; }

EntityVehicle::EntityVehicle() {
    // The callbacks capture this, so they must not outlive the vehicle.
    m_EnterCallback = [this] { return OnEnterTask(); };
    m_ExitCallback = [this] { return OnExitTask(); };
    AddKind(KIND_VEHICLE);
    SetName("EntityVehicle");
    SetOrientedFootprint(true);
    SetBigEntity(true);
}

EntityVehicle::~EntityVehicle() {
    if (m_CurrentPerson && m_World) {
        // The driver is put back on the ground beside the vehicle: by a
        // door, or where it stands when every door is blocked.
        D3DXVECTOR3 out;
        // GetExitPoint fails when there are no bounds, no door bones, or no free spot near the
        // chosen door. In each of those cases the driver lands on the vehicle's own position.
        if (!GetExitPoint(out)) out = GetPosition();
        m_CurrentPerson->SetPosition(&out);
        m_CurrentPerson->SetVehicle(nullptr);
        m_CurrentPerson->SetVisible(true);
        m_CurrentPerson = nullptr;
    }
    if (m_World) {
        // Anyone else who still holds it as his vehicle lets go too.
        for (zuEntity* entity : m_World->EntitiesOfKind(Person::KIND_PERSON))
            if (auto* person = dynamic_cast<Person*>(entity); person && person->GetVehicle() == this)
                person->SetVehicle(nullptr);
        DetachImplement();
        if (IsHudSelection()) PersonHud::ClearSelection();
        // Clears the footprint layer over the vehicle's last bounds on the XZ plane, so paths may
        // cross that ground again.
        if (zuAStarPathManager* paths = GetPathFinder())
            if (zuBoundingVolume* bounds = GetBounds())
                paths->SetAreaLayer(kFootprintLayer, D3DXVECTOR3(bounds->min[0], 0, bounds->min[2]),
                                    D3DXVECTOR3(bounds->max[0], 0, bounds->max[2]), 0);
    }
    StopSounds();
    PersonHud::RemoveRadarIcon(this);
    // The orders aimed at it hold it by id; they no longer list it either.
    if (TaskManager* tasks = TaskManager::GetInstance()) {
        std::vector<GameTask*> involving;
        tasks->GetTasksInvolving(this, involving);
        for (GameTask* task : involving) task->ForgetInvolvedEntity(this);
    }
    // The seat figure is a managed attachment: it goes with the attacher.
    m_SeatFigure = nullptr;
    ReleaseModels();
    for (VehicleTread* tread : m_Treads) delete tread;
    m_Treads.clear();
}

void EntityVehicle::ReleaseModels() {
    // own is captured by value; each child is detached from its parent before the manager releases
    // it, so no parent keeps a pointer to a freed model.
    zuModel* own = m_Model;
    auto detach = [own](zuModel* child) {
        if (own && child) own->DetachModel(child);
    };
    for (zuModel*& wheel : m_WheelModels) {
        detach(wheel);
        ReleaseOwned(wheel);
    }
    m_WheelModels.clear();
    m_Wheels.clear();
    detach(m_AttachedModel);
    ReleaseOwned(m_AttachedModel);
    for (zuModel*& goods : m_GoodsModels) {
        detach(goods);
        ReleaseOwned(goods);
    }
    m_GoodsModels.clear();
    detach(m_BucketModel);
    ReleaseOwned(m_BucketModel);
    if (m_Body) {
        // The second body's wheels hang on the body model, not on m_Model, so they are detached
        // from it first, before the body itself is detached and released.
        for (zuModel*& wheel : m_Body->wheelModels) {
            if (m_Body->model) m_Body->model->DetachModel(wheel);
            ReleaseOwned(wheel);
        }
        detach(m_Body->model);
        ReleaseOwned(m_Body->model);
        delete m_Body;
        m_Body = nullptr;
    }
}

const SoundHandle& EntityVehicle::GetEngineSound(const std::string& member) const {
    // An unknown member name gets this default handle. It is static, so the returned reference
    // stays valid after the call.
    static const SoundHandle none;
    if (member == "start") return m_StartSound;
    if (member == "idle") return m_IdleSound;
    if (member == "stop") return m_StopSound;
    if (member == "drivestart") return m_DriveStartSound;
    if (member == "drive") return m_DriveSound;
    if (member == "working") return m_WorkingSound;
    return none;
}

// --- entering the world ----------------------------------------------------

void EntityVehicle::Initialize() {
    // The base initialization runs first; the record lookup uses GetName(), and the model parts
    // below need m_Model to be loaded already.
    GameEntity::Initialize();
    VehicleStatManager* stats = VehicleStatManager::GetInstance();
    if (VehicleInitData* record = stats ? stats->FindByName(GetName()) : nullptr) {
        if (m_Model && !record->attachedModel.empty() && !m_AttachedModel) {
            m_AttachedModel = LoadDescription(record->attachedModel);
            // An attached model that cannot be hung on its bones is released at once rather than
            // kept unattached.
            if (m_AttachedModel &&
                !m_Model->AttachModel(m_AttachedModel, record->attachedModelBoneFrom, record->attachedModelBoneTo))
                ReleaseOwned(m_AttachedModel);
        }
        for (const VehicleWheelInfo* wheel : record->wheels)
            AddWheel(wheel->fromBone, wheel->toBone, wheel->model, wheel->spinDir, wheel->steerDir);
        SetMoveSpeed(record->speed);
        if (!record->sortAlpha && m_Model) m_Model->EnableAlphaBlending();
        SetTurnRate(record->turnRate);
        // The second body is built only once. If the body model fails to load, m_Body stays
        // allocated with no model and no wheels, and ReleaseModels frees it.
        if (const VehicleArticulateInfo* info = record->articulate; info && m_Model && !m_Body) {
            m_Body = new VehicleArticulatedBody;
            m_Body->steerDir = info->steerDir;
            m_Body->model = LoadDescription(info->model);
            if (m_Body->model) {
                m_Body->model->UpdateTransform();
                // The attachment may be null when the bones don't match. The body's wheels are
                // still hung on the body model, and Update then skips the articulation turn.
                m_Body->attachment = m_Model->AttachModel(m_Body->model, info->fromBone, info->toBone);
                for (const VehicleWheelInfo* wheelInfo : info->wheels) {
                    zuModel* wheel = LoadDescription(wheelInfo->model);
                    // A wheel of the second body that does not load leaves the
                    // vehicle half made: the rest of entering the world is skipped.
                    if (!wheel) return;
                    wheel->UpdateTransform();
                    if (zuMdlAttachment* a = m_Body->model->AttachModel(wheel, wheelInfo->fromBone, wheelInfo->toBone)) {
                        m_Body->wheels.push_back({a, wheelInfo->spinDir, wheelInfo->steerDir});
                        m_Body->wheelModels.push_back(wheel);
                    } else {
                        ReleaseOwned(wheel);
                    }
                }
            }
        }
        // The bucket is added only to models that have utility_bone. It loops the "park" clip from
        // the start, and is released if loading or attaching fails.
        if (!m_BucketModel && ModelHasBone(m_Model, "utility_bone")) {
            m_BucketModel = LoadDescription(kBucketModel);
            if (m_BucketModel && m_Model->AttachModel(m_BucketModel, "utility_bone", "utility_bone"))
                m_BucketModel->PlayAnimation("park", true, 0.0f, 1.0f, 0);
            else ReleaseOwned(m_BucketModel);
        }
        for (const VehicleTreadInfo* tread : record->treads) AddTread(*tread);
    }

    // The folder is the fixed prefix plus the designation, so a designation "tractor" reads
    // "resources/sounds/vehicles/tractor". Each of the six handles is looked up in that folder by
    // its member name.
    SetSoundPath(kSoundFolder + m_Designation);
    SoundSet& sounds = GetSoundSet();
    sounds.LoadFolder(GetSoundPath());
    m_StartSound = sounds.GetSound(m_Designation, "start");
    m_IdleSound = sounds.GetSound(m_Designation, "idle");
    m_StopSound = sounds.GetSound(m_Designation, "stop");
    m_DriveStartSound = sounds.GetSound(m_Designation, "drivestart");
    m_DriveSound = sounds.GetSound(m_Designation, "drive");
    m_WorkingSound = sounds.GetSound(m_Designation, "working");

    PersonHud::AddRadarIcon(kRadarIcon, this);

    // Counted after the model parts are attached, before goods can be added.
    CountGoodsBones();

    if (AppWorld* world = dynamic_cast<AppWorld*>(GetWorld()))
        if (RandomEventManager* events = world->GetRandomEventManager()) events->SetTarget(this, RANDOM_EVENT_VEHICLE);
}

void EntityVehicle::CountGoodsBones() {
    // Without a skeleton the method returns early and the previous count is left in place.
    if (!m_Model || !m_Model->GetSkeleton()) return;
    m_GoodsBoneCount = 0;
    // Counts consecutive bones goods_bone0, goods_bone1 and so on, stopping at the first missing
    // one or at 255. With goods_bone0, goods_bone1 and goods_bone3 the count is 2.
    while (m_GoodsBoneCount < 255 &&
           m_Model->GetSkeleton()->FindBone("goods_bone" + std::to_string(int(m_GoodsBoneCount))))
        ++m_GoodsBoneCount;
}

void EntityVehicle::AddWheel(const std::string& fromBone, const std::string& toBone, const std::string& model,
                             int spinDir, int steerDir) {
    if (!m_Model) return;
    zuModel* wheel = LoadDescription(model);
    if (!wheel) return;
    wheel->UpdateTransform();
    // A wheel is kept only when it attaches. Otherwise it is released, so m_Wheels and
    // m_WheelModels stay the same length.
    if (zuMdlAttachment* a = m_Model->AttachModel(wheel, fromBone, toBone)) {
        m_Wheels.push_back({a, spinDir, steerDir});
        m_WheelModels.push_back(wheel);
    } else {
        ReleaseOwned(wheel);
    }
}

void EntityVehicle::AddTread(const VehicleTreadInfo& record) {
    if (!m_Model || !m_Model->GetMesh()) return;
    zuMeshSubset* subset = m_Model->FindSubset(record.meshSubsetName);
    if (!subset) return;
    // The mesh's own subset is hidden and a copy drawn in its place, so Render and UpdateTreads
    // can work on the copy alone.
    subset->m_Hidden = 1;
    auto* tread = new VehicleTread;
    tread->subset = new zuMeshSubset(*subset);
    tread->subset->m_Hidden = 0;
    tread->worldUnitsPerTextureUnit = record.worldUnitsPerTextureUnit;
    tread->reverse = record.reverseRotation;
    tread->location = record.treadLocation;
    tread->textureDirection = record.textureDirection;
    // The stride comes from the whole mesh's vertex layout. UpdateTreads uses it to step from
    // vertex to vertex.
    tread->vertexSize = zuMesh::GetVertexSize(m_Model->GetMesh()->GetVertexLayout());
    m_Treads.push_back(tread);
}

// --- every frame -------------------------------------------------------------

void EntityVehicle::Update(float seconds) {
    if (!m_Model || !m_World) return;
    AStarIgnoreArea* implementArea = nullptr;
    if (m_Implement && m_Implement->GetAttacher()) {
        zuEntityModel* other = m_Implement->GetAttacher()->GetOtherModel(this);
        if (zuBoundingVolume* box = other ? other->GetBounds() : nullptr) {
            // A temporary ignore area over the implement's bounds is added while the mover
            // updates, so path finding does not treat the towed implement as an obstacle. It is
            // removed and deleted once the move is done.
            implementArea = new AStarIgnoreArea(box->min[0], box->min[2], box->max[0], box->max[2], 3, false,
                                                GetPathFinder(), 2);
            m_IgnoreAreas.push_back(implementArea);
        }
    }
    // The front body's half turn of the articulation is shown, not driven:
    // taken back before moving, it does not add up frame after frame.
    if (m_UseAdjustedRotation && m_Body && m_Body->attachment) SetRotation(&m_AdjustedRotation);
    UpdateAttachers();
    // A vehicle holding position gets only the plain entity update and is not moved along its
    // path.
    if (m_HoldPosition) GameEntity::Update(seconds);
    else EntityPathMover::Update(seconds);
    if (!m_Model) return;
    SetAnimationSpeed(1.0f);
    UpdateWheels(seconds, m_Wheels);
    if (m_Body) {
        UpdateWheels(seconds, m_Body->wheels);
        if (m_Body->attachment) {
            // The second body turns by the whole steer angle, and the front body is turned back by
            // half of it. With a wheel angle of 0.4 and steerDir 1, the rear body yaws 0.4 on its
            // joint while the entity shows -0.2, so the bend is split between the two halves.
            const float turn = float(m_Body->steerDir) * m_WheelAngle;
            m_Body->attachment->rotation[1] = turn;
            m_Body->attachment->BuildMatrix();
            const D3DXQUATERNION q = GetRotation();
            // The unturned rotation is saved so the next Update can restore it before moving.
            m_AdjustedRotation = q;
            m_UseAdjustedRotation = true;
            D3DXQUATERNION y, turned;
            D3DXQuaternionRotationYawPitchRoll(&y, -turn / 2.0f, 0.0f, 0.0f);
            D3DXQuaternionMultiply(&turned, &q, &y);
            SetRotation(&turned);
        }
    }
    if (implementArea) {
        RemoveIgnoreArea(implementArea);
        delete implementArea;
    }
    UpdateEngineSound();
    if (SoundWizard* wizard = SoundWizard::GetInstance()) {
        const D3DXVECTOR3 at = GetPosition();
        // Every valid handle follows the vehicle's position each frame, whether it is playing or
        // not.
        for (const SoundHandle* h :
             {&m_StartSound, &m_IdleSound, &m_StopSound, &m_DriveStartSound, &m_DriveSound, &m_WorkingSound})
            if (h->IsValid()) wizard->SetPosition(*h, at);
    }
    // Stored after UpdateEngineSound, so EngineStep compares this frame's speed with the previous
    // frame's.
    m_LastSpeed = GetCurrentSpeed();
    if (!m_Treads.empty()) UpdateTreads(seconds);
}

void EntityVehicle::UpdateEngineSound() {
    SoundWizard* wizard = SoundWizard::GetInstance();
    // Without a sound wizard every "playing" input is false, and the actions are worked out but
    // not played. Scrapes are still shown.
    auto playing = [wizard](const SoundHandle& h) { return wizard && h.IsValid() && wizard->IsPlaying(h); };
    VehicleRules::EngineInputs in;
    in.speed = GetCurrentSpeed();
    in.lastSpeed = m_LastSpeed;
    in.driver = m_CurrentPerson != nullptr;
    in.working = m_Working;
    in.startPlaying = playing(m_StartSound);
    in.idlePlaying = playing(m_IdleSound);
    in.drivePlaying = playing(m_DriveSound);
    in.workingPlaying = playing(m_WorkingSound);
    const VehicleRules::EngineActions out = VehicleRules::EngineStep(in);
    if (wizard) {
        // Stops are issued before loops within one step.
        if (out.stopIdle) wizard->Stop(m_IdleSound);
        if (out.stopDrive) wizard->Stop(m_DriveSound);
        if (out.stopWorking) wizard->Stop(m_WorkingSound);
        if (out.loopIdle) wizard->PlayLooping(m_IdleSound, 0);
        if (out.loopDrive) wizard->PlayLooping(m_DriveSound, 0);
        if (out.loopWorking) wizard->PlayLooping(m_WorkingSound, 0);
    }
    if (out.scrapes) ShowScrapes();
}

void EntityVehicle::ShowScrapes() {
    // Only seen, never saved: a loaded machine shows none until it scrapes anew.
    if (EffectRandomInt(1000) >= 10) return;
    for (int i = 0; i < 3; ++i) {
        // m_Scrapes marks each of the three decals once, so m_ScrapeCount can reach at most 3.
        if (m_Scrapes[i] || EffectRandomInt(2) != 0) continue;
        if (m_Model)
            m_Model->ShowPrimitive("resources/fx/dirt/scrape" + std::to_string(i + 1) + ".tga",
                                   "PRIM_VERTBOX_dirt" + std::to_string(i));
        m_Scrapes[i] = true;
        ++m_ScrapeCount;
    }
}

void EntityVehicle::UpdateWheels(float seconds, std::vector<VehicleWheel>& wheels) {
    // The distance rolled this frame is time times current speed times the mover's game speed.
    const float driven = seconds * GetCurrentSpeed() * GetMoverGameSpeed();
    for (VehicleWheel& wheel : wheels) {
        m_WheelAngle = VehicleRules::StepWheelAngle(m_WheelAngle, GetHeadingError(), seconds);
        zuMdlAttachment* a = wheel.attachment;
        if (!a) continue;
        zuBoundingVolume* bounds = a->child ? a->child->GetBounds() : nullptr;
        // The circumference comes from the wheel model's bounding radius, so a radius of 0.5 gives
        // about 3.14. A wheel without bounds gets 0 and is neither spun nor steered.
        const float circumference = bounds ? bounds->radius * VehicleRules::kTwoPi : 0.0f;
        // Standing still, or a wheel without size, keeps the wheel's last steer and spin. The
        // matrix is still rebuilt.
        if (driven != 0.0f && circumference != 0.0f) {
            a->rotation[1] = float(wheel.steerDir) * m_WheelAngle;
            a->rotation[0] = VehicleRules::WheelSpin(a->rotation[0], wheel.spinDir, driven, circumference);
        }
        a->BuildMatrix();
    }
}

void EntityVehicle::UpdateTreads(float seconds) {
    if (m_HoldPosition || GetCurrentSpeed() <= 0.0f || !m_Model) return;
    float speed = GetCurrentSpeed();
    int side = 0;
    const D3DXQUATERNION rotation = GetRotation();
    // side stays 0 when going straight or when the target rotation is reached. While turning, the
    // sign of the cross product of target facing and current forward picks 1 or 2, and the tread
    // moves by the set move speed instead of the current speed.
    if (IsTurning() && rotation != GetTargetRotation()) {
        D3DXMATRIX turn;
        D3DXMatrixRotationQuaternion(&turn, &rotation);
        D3DXVECTOR3 forward;
        D3DXVec3TransformNormal(&forward, &GetForwardAxis(), &turn);
        D3DXVec3Normalize(&forward, &forward);
        D3DXVECTOR3 c;
        D3DXVec3Cross(&c, &m_TargetFacing, &forward);
        side = c.y > 0.0f ? 1 : 2;
        speed = GetMoveSpeed();
    }
    const float distance = speed * seconds;
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    for (VehicleTread* tread : m_Treads) {
        const float s =
            VehicleRules::TreadShift(distance, tread->worldUnitsPerTextureUnit, tread->reverse, tread->location, side);
        zuMeshSubset* subset = tread->subset;
        // A tread is skipped when there is no graphics manager, the shift is zero, or the vertex
        // is too short to hold the V coordinate.
        if (!g || !subset || s == 0.0f || tread->vertexSize < kTexV + 4) continue;
        auto* bytes = static_cast<unsigned char*>(g->LockVertices(subset->m_VertexHandle));
        if (!bytes) continue;
        // textureDirection 2 scrolls V at byte 28; any other value scrolls U at byte 24.
        const int offset = tread->textureDirection == 2 ? kTexV : kTexU;
        for (int v = 0; v < subset->m_NumVertices; ++v) {
            // Vertex v's coordinate sits at v times the stride plus the offset. With a 32-byte
            // stride, vertex 3's U is at byte 96 + 24 = 120.
            float* coordinate = reinterpret_cast<float*>(bytes + size_t(v) * size_t(tread->vertexSize) + offset);
            *coordinate += s;
        }
        g->UnlockVertices(subset->m_VertexHandle);
    }
}

void EntityVehicle::Render(unsigned char flag) {
    // The seated figure is drawn before the vehicle itself.
    if (m_SeatFigure) m_SeatFigure->Render(flag);
    zuEntityModel::Render(flag);
    if (!m_Model || m_Treads.empty()) return;
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    zuMesh* mesh = m_Model->GetMesh();
    if (!g || !mesh) return;
    // The tread copies are drawn after the model with the entity's world matrix, because their
    // originals are hidden in the mesh.
    for (VehicleTread* tread : m_Treads)
        if (tread->subset) mesh->DrawSubset(g->GetDevice(), tread->subset, *GetMatrix());
}

// --- the driver ---------------------------------------------------------------

void EntityVehicle::SetCurrentPerson(Person* person) {
    m_CurrentPerson = person;
    if (!person) return;
    // A seated person is deselected, and the HUD refreshes its selection to show this vehicle.
    person->SetSelected(false, 0);
    PersonHud::RefreshSelection(this);
}

void EntityVehicle::SeatPerson(Person* person) {
    SetCurrentPerson(person);
    // The seated figure is built once: a separate model entity loaded from the person's model
    // file, added to the world, and hung from seat_position on its Bip01 bone under kSeatName. The
    // real person is hidden but stays selectable.
    if (!m_SeatFigure && m_World && person) {
        auto* figure = new zuEntityModel();
        figure->LoadModel(person->GetModelFileName());
        m_World->AddEntity(figure, true, true, false);
        figure->SetWorld(m_World);
        figure->Initialize();
        GetModelAttacher().AddAttachment(figure, kSeatName, "seat_position", "Bip01", true);
        if (figure->GetModel()) figure->GetModel()->PlayAnimation(kSeatedClip, true, 0.0f, 1.0f, 0);
        m_SeatFigure = figure;
    }
    if (person) {
        person->SetVisible(false);
        person->SetSelectable(true);
    }
    // The start sound plays only when the vehicle is selected. The start clip always plays,
    // blended in over 0.15.
    if (IsSelected())
        if (SoundWizard* wizard = SoundWizard::GetInstance()) wizard->Play(m_StartSound, false, 0);
    if (m_Model) m_Model->PlayAnimation("start", false, 0.15f, 1.0f, 0);
}

void EntityVehicle::UnseatPerson(Person* person) {
    if (person) person->SetVisible(true);
    // Removing the attachment by kSeatName takes the figure with it, so the pointer is only
    // cleared here.
    GetModelAttacher().RemoveAttachment(kSeatName, true);
    m_SeatFigure = nullptr;
    if (m_Implement && ModelHasBone(m_Implement->GetModel(), "utility_bone"))
        m_Implement->GetModel()->PlayAnimation("park", false, 0.15f, 1.0f, 0);
    if (m_Model) m_Model->PlayAnimation("stop", false, 0.15f, 1.0f, 0);
    if (person) person->SetSelectable(true);
    SoundWizard* wizard = SoundWizard::GetInstance();
    if (IsSelected() && wizard) wizard->Play(m_StopSound, false, 0);
    // The driver is cleared only after the stop sound is chosen. The looping sounds are then
    // stopped, whatever the selection.
    SetCurrentPerson(nullptr);
    if (wizard) {
        wizard->Stop(m_IdleSound);
        wizard->Stop(m_DriveSound);
        wizard->Stop(m_WorkingSound);
    }
}

bool EntityVehicle::OnExitTask() {
    // Returns LeaveVehicle's result, and false when nobody is driving.
    return m_CurrentPerson ? m_CurrentPerson->LeaveVehicle(this, true) : false;
}

// --- doors ----------------------------------------------------------------------

int EntityVehicle::DoorPositions(D3DXVECTOR3 positions[kMaxDoors], bool present[kMaxDoors]) {
    int found = 0;
    for (int i = 0; i < kMaxDoors; ++i) {
        // Door bones are looked up as door0 to door(kMaxDoors - 1) and gaps are allowed: door0 and
        // door2 without door1 give a count of 2, with present[1] false.
        const int bone = GetBoneIndex("door" + std::to_string(i));
        present[i] = bone >= 0;
        if (present[i]) {
            positions[i] = GetBonePosition(bone);
            ++found;
        }
    }
    return found;
}

bool EntityVehicle::FreeSpotNear(const D3DXVECTOR3& point, D3DXVECTOR3& out) {
    // Searched with the vehicle's own footprint counting, so nobody is let
    // out into the machine itself.
    const bool blocks = m_MoverBlocksArea;
    // The flag is restored right after the search, so the mover blocks its area again afterwards.
    m_MoverBlocksArea = false;
    const D3DXVECTOR2 spot = FindFreeSpot(point.x, point.z, nullptr);
    m_MoverBlocksArea = blocks;
    // (-1, -1) is the search's "nothing free": no point to walk to.
    if (spot.x == -1.0f && spot.y == -1.0f) return false;
    out.x = spot.x;
    out.z = spot.y;
    zuTerrain* terrain = m_World ? m_World->GetTerrain() : nullptr;
    out.y = terrain ? terrain->GetHeight(out.x, out.z) : 0.0f;
    return true;
}

bool EntityVehicle::GetEntryPoint(const D3DXVECTOR3& from, D3DXVECTOR3& out) {
    if (!GetBounds()) return false;
    D3DXVECTOR3 doors[kMaxDoors];
    bool present[kMaxDoors];
    DoorPositions(doors, present);
    // Missing doors are replaced by a point 5 units along +x from the vehicle, which is also used
    // when no door exists at all.
    const D3DXVECTOR3 beside = GetPosition() + D3DXVECTOR3(5.0f, 0.0f, 0.0f);
    float best = 1.0e9f;
    D3DXVECTOR3 chosen = beside;
    for (int i = 0; i < kMaxDoors; ++i) {
        const D3DXVECTOR3 candidate = present[i] ? doors[i] : beside;
        const float dx = candidate.x - from.x, dz = candidate.z - from.z;
        // Squared distance on the ground plane is enough to compare candidates, and ties keep the
        // earlier door.
        const float distance = dx * dx + dz * dz;
        if (distance < best) {
            best = distance;
            chosen = candidate;
        }
    }
    return FreeSpotNear(chosen, out);
}

bool EntityVehicle::GetExitPoint(D3DXVECTOR3& out) {
    if (!GetBounds()) return false;
    D3DXVECTOR3 doors[kMaxDoors];
    bool present[kMaxDoors];
    if (DoorPositions(doors, present) == 0) return false;
    bool anyFree = false;
    bool free[kMaxDoors] = {};
    for (int i = 0; i < kMaxDoors; ++i) {
        if (!present[i]) continue;
        free[i] = IsPositionFree(doors[i].x, doors[i].z, nullptr);
        // A door counts as free when its spot itself is free. If any door is free, only free doors
        // take part in the choice; otherwise every present door does.
        anyFree = anyFree || free[i];
    }
    float best = 1.0e10f;
    int chosen = -1;
    for (int i = 0; i < kMaxDoors; ++i) {
        if (!present[i] || (anyFree && !free[i])) continue;
        // Among the remaining doors, the one with the smallest z wins. Door 0 at z 4 blocked and
        // door 1 at z 7 free picks door 1; with both blocked, door 0 is picked.
        if (doors[i].z < best) {
            best = doors[i].z;
            chosen = i;
        }
    }
    if (chosen < 0) return false;
    return FreeSpotNear(doors[chosen], out);
}

// --- clips, selection, orders --------------------------------------------------------

void EntityVehicle::PlayClip(const std::string& name, bool looping) {
    if (!m_Model) return;
    // Other clips are stopped first and the new one starts with no blend, so only this clip plays.
    m_Model->StopAllAnimations();
    m_Model->PlayAnimation(name, looping, 0.0f, 1.0f, 0);
}

bool EntityVehicle::IsClipPlaying(const std::string& name) { return m_Model && m_Model->IsAnimationPlaying(name, 0); }

void EntityVehicle::RetractImplement() {
    if (m_AttachedModel) m_AttachedModel->PlayAnimation("retract", false, 0.0f, 1.0f, 0);
}

bool EntityVehicle::LeaveIgnoreAreas(float x, float z) {
    zuAStarPathManager* paths = GetPathFinder();
    if (!m_World || !paths) return false;
    const float cell = float(paths->GetCellSize());
    const D3DXVECTOR3 at = GetPosition();
    // The position is turned into cell units to compare with the area bounds. x 25 with a cell
    // size of 10 gives 2.5.
    const float cellX = at.x / cell, cellZ = at.z / cell;
    bool inside = false;
    AStarIgnoreAreaList kept;
    // The list is copied first: moving plans a route that may read the list.
    AStarIgnoreAreaList areas = m_IgnoreAreas;
    m_IgnoreAreas.clear();
    for (AStarIgnoreArea* area : areas) {
        // Areas holding the vehicle's cell are kept with status 1. All others get status 2 and are
        // deleted, so only the kept ones remain in m_IgnoreAreas.
        if (area->startX <= cellX && cellX <= area->endX && area->startZ <= cellZ && cellZ <= area->endZ) {
            area->areastatus = 1;
            kept.push_back(area);
            inside = true;
        } else {
            area->areastatus = 2;
            delete area;
        }
    }
    m_IgnoreAreas = kept;
    if (inside)
        for (size_t i = 0; i < kept.size(); ++i) MoveTo(x, z);
    return inside;
}

void EntityVehicle::SetSelected(bool selected, int extra) {
    GameEntity::SetSelected(selected, extra);
    // The vehicle panel is shown only when selected with no implement. Any other case, including
    // deselection, clears the HUD selection.
    if (selected && !m_Implement) PersonHud::ShowVehiclePanel(this);
    else PersonHud::ClearSelection();
}

// The time value is not used; every task is dropped.
void EntityVehicle::OnOrdersReset(float) { RemoveAllTasks(); }

// --- implements and goods ---------------------------------------------------------

bool EntityVehicle::AttachImplement(VehicleAttachment* implement) {
    if (!implement) return false;
    m_Implement = implement;
    zuModel* theirs = implement->GetModel();
    if (!theirs) return false;
    const char* mine = nullptr;
    const char* their = nullptr;
    bool raise = false;
    // Bone pairs are tried in this order: drag_bone on both models, then utility_bone on both (and
    // the implement plays its looping "raise" clip), then the implement's hard_back_bone on the
    // vehicle's drag_bone.
    if (ModelHasBone(theirs, "drag_bone") && ModelHasBone(m_Model, "drag_bone")) {
        mine = their = "drag_bone";
    } else if (ModelHasBone(theirs, "utility_bone") && ModelHasBone(m_Model, "utility_bone")) {
        mine = their = "utility_bone";
        raise = true;
    } else if (ModelHasBone(theirs, "hard_back_bone") && ModelHasBone(m_Model, "drag_bone")) {
        mine = "drag_bone";
        their = "hard_back_bone";
    }
    if (!mine) {
        // When no pair matches, the implement is not kept.
        m_Implement = nullptr;
    } else {
        if (raise) theirs->PlayAnimation("raise", true, 0.0f, 1.0f, 0);
        implement->SetVehicle(this);
        if (zuEntityAttacher* attacher = implement->GetAttacher()) {
            attacher->AttachByBoneName(this, mine, implement, their);
            // OnModelMoved right after attaching places the implement at once, without waiting for
            // the next move.
            attacher->OnModelMoved(this);
        }
    }
    PersonHud::ClearSelection();
    return true;
}

bool EntityVehicle::DetachImplement() {
    if (!m_Implement) return false;
    VehicleAttachment* implement = m_Implement;
    if (zuEntityAttacher* attacher = implement->GetAttacher()) {
        attacher->Detach();
        attacher->OnModelMoved(this);
    }
    implement->SetVehicle(nullptr);
    m_Implement = nullptr;
    // The panel is shown again because SetSelected hides it while an implement is attached.
    if (IsSelected()) PersonHud::ShowVehiclePanel(this);
    return true;
}

zuEntityModel* EntityVehicle::GetAttachmentEntity() const { return m_Implement; }

void EntityVehicle::AddGoods(zuModel* model, const std::string& boneName) {
    if (!model || GetFreeGoodsSlots() <= 0 || !m_Model) return;
    // Each new goods model hangs on the next numbered bone. With two goods already attached, the
    // third goes on goods_bone2.
    const int index = int(m_GoodsModels.size());
    m_GoodsModels.push_back(model);
    m_Model->AttachModel(model, boneName, "goods_bone" + std::to_string(index));
}

// --- saved state ---------------------------------------------------------------------

void EntityVehicle::SaveState(TiXmlElement* element) {
    if (!element) return;
    EntityPathMover::SaveState(element);
    TiXmlElement* own = zuFileIO::AddElement(element, "EntityVehicle");
    zuFileIO::WriteFloatElement(own, "lastwheelangle", m_WheelAngle);
    zuFileIO::WriteFloatElement(own, "lastspeed", m_LastSpeed);
    // currentpersonID and attachmentID are written only when set. sittingModel is always written,
    // with -1 for no figure.
    if (m_CurrentPerson) zuFileIO::WriteIntElement(own, "currentpersonID", m_CurrentPerson->GetEntityID());
    zuFileIO::WriteIntElement(own, "sittingModel", m_SeatFigure ? m_SeatFigure->GetEntityID() : -1);
    zuFileIO::WriteBoolElement(own, "showspersoninside", m_ShowsPersonInside);
    if (m_Implement) zuFileIO::WriteIntElement(own, "attachmentID", m_Implement->GetEntityID());
    zuFileIO::WriteBoolElement(own, "inUse", m_InUse);
    zuFileIO::AddTextElement(own, "soundPath", GetSoundPath());
    zuFileIO::WriteBoolElement(own, "useAdjustedRot", m_UseAdjustedRotation);
    TiXmlElement* rotation = zuFileIO::AddElement(own, "adjustedRotation");
    zuFileIO::WriteFloatElement(rotation, "x", m_AdjustedRotation.x);
    zuFileIO::WriteFloatElement(rotation, "y", m_AdjustedRotation.y);
    zuFileIO::WriteFloatElement(rotation, "z", m_AdjustedRotation.z);
    zuFileIO::WriteFloatElement(rotation, "w", m_AdjustedRotation.w);
    // Only the count and the first goods model's file and bone are saved; LoadState rebuilds every
    // goods slot from that one model.
    zuFileIO::WriteIntElement(own, "goodsCount", int(m_GoodsModels.size()));
    if (!m_GoodsModels.empty()) {
        zuModel* first = m_GoodsModels.front();
        zuFileIO::AddTextElement(own, "goodsModel", first->GetFileName());
        std::string bone;
        if (zuMdlAttachment* a = m_Model ? m_Model->GetAttachment(first) : nullptr)
            if (first->GetSkeleton()) bone = first->GetSkeleton()->CopyBoneName(a->childBone);
        zuFileIO::AddTextElement(own, "goodsFromBone", bone);
    }
}

void EntityVehicle::LoadState(TiXmlElement* element) {
    if (!element) return;
    EntityPathMover::LoadState(element);
    TiXmlElement* own = element->FirstChildElement("EntityVehicle");
    if (!own) return;
    // Values are reset before reading, so a missing element gives 0 or false rather than the
    // previous state.
    m_WheelAngle = 0.0f;
    m_LastSpeed = 0.0f;
    zuFileIO::ReadFloatChild("lastwheelangle", own, m_WheelAngle);
    zuFileIO::ReadFloatChild("lastspeed", own, m_LastSpeed);
    if (!std::isfinite(m_WheelAngle)) m_WheelAngle = 0.0f;
    if (!std::isfinite(m_LastSpeed)) m_LastSpeed = 0.0f;
    // Ids are only stored here. They become pointers in ResolveReferences, once every saved entity
    // exists.
    zuFileIO::ReadIntChild("currentpersonID", own, m_PendingPersonID);
    zuFileIO::ReadIntChild("sittingModel", own, m_PendingSeatFigureID);
    m_ShowsPersonInside = false;
    zuFileIO::ReadBoolChild("showspersoninside", own, m_ShowsPersonInside);
    zuFileIO::ReadIntChild("attachmentID", own, m_PendingImplementID);
    m_InUse = false;
    zuFileIO::ReadBoolChild("inUse", own, m_InUse);
    std::string soundPath;
    if (zuFileIO::ReadStringChild("soundPath", own, soundPath)) SetSoundPath(soundPath);
    if (TiXmlElement* rotation = own->FirstChildElement("adjustedRotation")) {
        // One-letter names: the child readers take none that short.
        auto read = [rotation](const char* key, float& value) {
            if (const TiXmlElement* child = rotation->FirstChildElement(key)) {
                const float read = zuFileIO::GetFloatValue(child);
                if (std::isfinite(read)) value = read;
            }
        };
        read("x", m_AdjustedRotation.x);
        read("y", m_AdjustedRotation.y);
        read("z", m_AdjustedRotation.z);
        read("w", m_AdjustedRotation.w);
    }
    int goodsCount = 0;
    zuFileIO::ReadIntChild("goodsCount", own, goodsCount);
    if (goodsCount <= 0) return;
    // The state is read before the vehicle enters the world.
    CountGoodsBones();
    std::string goodsModel, goodsBone;
    zuFileIO::ReadStringChild("goodsModel", own, goodsModel);
    zuFileIO::ReadStringChild("goodsFromBone", own, goodsBone);
    // Only as many copies as there are free goods bones: a larger saved count
    // must neither load models nobody holds nor run on for a huge number.
    const int count = std::min(goodsCount, std::max(GetFreeGoodsSlots(), 0));
    for (int i = 0; i < count; ++i) {
        zuModel* model = LoadDescription(goodsModel);
        // Loading stops at the first model that fails to load. A model AddGoods refuses is
        // released before stopping.
        if (!model) break;
        const size_t before = m_GoodsModels.size();
        AddGoods(model, goodsBone);
        if (m_GoodsModels.size() == before) {
            ReleaseOwned(model);
            break;
        }
    }
}

void EntityVehicle::ResolveReferences() {
    EntityPathMover::ResolveReferences();
    zuWorld* world = GetWorld();
    // Negative ids, such as the -1 written for no seated figure, find nothing.
    auto find = [world](int id) { return world && id >= 0 ? world->FindEntityByID(id) : nullptr; };
    // The rider must name this vehicle too, or ride it already (the same
    // test as his own).
    auto* rider = dynamic_cast<Person*>(find(m_PendingPersonID));
    const bool namesIt = rider && (rider->GetSavedVehicleID() == GetEntityID() || rider->GetVehicle() == this);
    m_CurrentPerson = namesIt ? rider : nullptr;
    // dynamic_cast leaves each pointer null when the id names an entity of another type.
    m_Implement = dynamic_cast<VehicleAttachment*>(find(m_PendingImplementID));
    m_SeatFigure = dynamic_cast<zuEntityModel*>(find(m_PendingSeatFigureID));
    // The seated clip is not saved with the figure, so it is started again here.
    if (m_SeatFigure && m_SeatFigure->GetModel())
        m_SeatFigure->GetModel()->PlayAnimation(kSeatedClip, true, 0.0f, 1.0f, 0);
}
