/*
 * Shows one model from the model manager as a world entity. Load reads a description: the model
 * file, scale, rotation, position, subset textures, bone billboards and particle emitters. The
 * entity owns a billboard entity, an emitter manager and lights made from the mesh's light
 * records. Each placement setter moves the model, then BringPartsAlong moves the quadtree entry,
 * lights, billboards and emitters. UpdateAttachers then spreads the move to joined models through
 * attachers, and s_MovedModels ends any ring. Initialize should follow Load, with the world set,
 * to make the lights and hook the emitters into the world.
 */
#include "world/EntityModel.h"

#include "world/EntityFactory.h"
#include "framework/App.h"
#include "framework/FileIO.h"
#include "framework/Log.h"
#include "framework/StringUtil.h"
#include "framework/TypeInfo.h"
#include "framework/Random.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Light.h"
#include "graphics/RenderState.h"
#include "models/Mesh.h"
#include "models/MeshSubset.h"
#include "models/Model.h"
#include "models/ModelManager.h"
#include "models/format/QM_Light.h"
#include "terrain/QuadTree.h"
#include "terrain/Terrain.h"
#include "world/AStarPathManager.h"
#include "world/EntityAttacher.h"
#include "world/EntityBillBoard.h"
#include "world/World.h"
#include "world/environment/ParticleEmitterMgr.h"

#include <algorithm>
#include <cmath>
#include <cfloat>
#include <tinyxml.h>

zuTypeInfo zuEntityModel::s_TypeInfo("EntityModel", 0, nullptr);
const char* const zuEntityModel::s_DefaultModelFile = "models/cylinder/cylinder.qmf";
static EntityRegistrar<zuEntityModel> s_EntityModelRegistrar(zuEntityModel::s_TypeInfo);

namespace {

// Rewritten to the identity by every constructor; GetMatrix returns it for an entity without a
// model.
D3DXMATRIX g_Identity;

bool EditorMode() { return zuApp::GetInstance() && zuApp::GetInstance()->IsEditorMode(); }

float NumberChild(const TiXmlElement* parent, const char* name) {
    return zuFileIO::GetFloatValue(zuFileIO::FindChildElement(parent, name));
}

// Without a world or terrain the height is 0.
float TerrainHeight(zuWorld* world, float x, float z) {
    zuTerrain* terrain = world ? world->GetTerrain() : nullptr;
    return terrain ? terrain->GetHeight(x, z, nullptr) : 0.0f;
}

}  // namespace

zuEntityModel::zuEntityModel() {
    // ReleaseModel takes any entity of kind 4 to be a zuEntityModel and casts it without checking,
    // so only this class and its subclasses may add this kind.
    AddKind(4);
    D3DXMatrixIdentity(&g_Identity);
}

zuEntityModel::~zuEntityModel() {
    // The billboard entity's destructor reaches the alpha sorter through its own world pointer, so
    // it is deleted here while that world still exists.
    delete m_BillboardEntity;
    m_BillboardEntity = nullptr;
    delete m_EmitterManager;
    m_EmitterManager = nullptr;
    // Each light leaves the world before it is freed, so the world holds no freed light.
    for (zuLight* light : m_Lights) {
        if (m_World) m_World->RemoveLight(light);
        delete light;
    }
    m_Lights.clear();
    // Attachers belong to their own owners: they only lose their hold on us.
    DetachAttachers();
    ReleaseModel();
}

void zuEntityModel::DetachAttachers() {
    // Detach calls RemoveAttacher on this model. Swapping the list out first keeps that call from
    // changing the list being walked.
    std::vector<zuEntityAttacher*> attachers;
    attachers.swap(m_Attachers);
    for (zuEntityAttacher* attacher : attachers) attacher->Detach();
}

void zuEntityModel::ReleaseModel() {
    if (!m_Model) return;
    zuModelManager* models = zuModelManager::GetInstance();
    if (models) {
        // A model carrying ours on a bone lets go of it first.
        const std::vector<zuModel*> all = models->GetModels();
        for (zuModel* other : all)
            if (other != m_Model && other->GetModelAttachmentCount() > 0 && other->GetAttachment(m_Model))
                other->DetachModel(m_Model);
        // Models carried on ours that other entities show stay theirs; the
        // rest go with ours.
        if (m_World && m_Model->GetModelAttachmentCount() > 0) {
            for (zuEntity* entity : m_World->GetEntities()) {
                // Kind 4 is the test that makes the cast below sound.
                if (entity == this || !entity->HasKind(4)) continue;
                zuModel* carried = static_cast<zuEntityModel*>(entity)->m_Model;
                if (carried && m_Model->GetAttachment(carried)) m_Model->DetachModel(carried);
            }
        }
        models->ReleaseModel(m_Model);
    }
    m_Model = nullptr;
}

// ---- description ------------------------------------------------------------

zuModel* zuEntityModel::FetchModel(const std::string& fileName) {
    zuModelManager* models = zuModelManager::GetInstance();
    if (!models) return nullptr;
    // Any name containing ".xml" is loaded as a model definition; every other name is loaded as a
    // model file.
    if (fileName.find(".xml") != std::string::npos) return models->LoadModelDefinition(fileName, nullptr, true);
    return models->GetModel(fileName, true);
}

void zuEntityModel::Load(TiXmlElement* element) {
    if (!element) return;
    zuEntity::Load(element);

    // Only a model the description names is loaded: a subclass's preset
    // name is what it saves when the description names none, and an entity
    // saved without a model comes back without one.
    if (!m_Model && zuFileIO::ReadStringChild("qmfFilename", element, m_ModelFileName) && !m_ModelFileName.empty()) {
        zuModel* model = FetchModel(m_ModelFileName);
        if (!model) {
            zuModelManager* models = zuModelManager::GetInstance();
            // A file that cannot be loaded falls back to the default cylinder. For example, a
            // missing "truck.qmf" shows a cylinder but still saves as "truck.qmf".
            model = models ? models->GetModel(s_DefaultModelFile, true) : nullptr;
            // The entity keeps and saves the name it asked for.
            if (model) model->SetFileName(m_ModelFileName);
        }
        SetModel(model);
    }

    // A model scaled in play (a dirt pile taken down load by load) keeps
    // its size; nonsense leaves the model as it was made.
    float scale = 0.0f;
    // For example, "0", "-1" or "nan" is skipped, while "0.5" halves the model.
    if (m_Model && zuFileIO::ReadFloatChild("modelScale", element, scale) && std::isfinite(scale) && scale > 0.0f)
        m_Model->SetScale(scale);

    zuFileIO::ReadBoolChild("blocksArea", element, m_BlocksArea);
    zuFileIO::ReadBoolChild("snapToTerrain", element, m_SnapToTerrain);
    zuFileIO::ReadBoolChild("noSortAlpha", element, m_NoSortAlpha);

    // The "rotation" element takes either a "quaternion" child or yaw, pitch and roll; without it,
    // a "Rotation" quaternion child is read.
    if (TiXmlElement* rotation = zuFileIO::FindChildElement(element, "rotation")) {
        D3DXQUATERNION q;
        if (TiXmlElement* quaternion = zuFileIO::FindChildElement(rotation, "quaternion")) {
            q = D3DXQUATERNION(NumberChild(quaternion, "x"), NumberChild(quaternion, "y"),
                               NumberChild(quaternion, "z"), NumberChild(quaternion, "w"));
        } else {
            D3DXQuaternionRotationYawPitchRoll(&q, NumberChild(rotation, "yaw"), NumberChild(rotation, "pitch"),
                                               NumberChild(rotation, "roll"));
        }
        SetRotation(&q);
    } else {
        D3DXQUATERNION q;
        if (zuFileIO::ReadQuatChild("Rotation", element, q)) SetRotation(&q);
    }

    if (TiXmlElement* position = zuFileIO::FindChildElement(element, "position")) {
        D3DXVECTOR3 p(NumberChild(position, "x"), 0.0f, NumberChild(position, "z"));
        // In the editor, or when snapping, the saved y is replaced by the terrain height, which is
        // 0 when there is no terrain.
        p.y = (m_SnapToTerrain || EditorMode()) ? TerrainHeight(m_World, p.x, p.z) : NumberChild(position, "y");
        SetPosition(&p);
    } else {
        D3DXVECTOR3 p;
        if (zuFileIO::ReadVectorChild("Position", element, p)) {
            // This form keeps the saved y unless there is a terrain to snap to.
            if (m_SnapToTerrain && m_World && m_World->GetTerrain()) p.y = TerrainHeight(m_World, p.x, p.z);
            SetPosition(&p);
        }
    }

    // Textures, billboards and emitters all need the model's subsets or bones.
    if (!m_Model) return;
    for (TiXmlElement* texture = element->FirstChildElement("texture"); texture;
         texture = texture->NextSiblingElement("texture")) {
        std::string renderState, subsetName;
        zuFileIO::ReadStringChild("renderStateID", texture, renderState);
        zuFileIO::ReadStringChild("subset", texture, subsetName);
        // A subset name the model lacks, or a subset without a render state, is skipped.
        if (zuMeshSubset* subset = m_Model->FindSubset(subsetName))
            if (subset->m_RenderState) subset->m_RenderState->LoadFromInitData(renderState);
    }
    for (TiXmlElement* billboard = element->FirstChildElement("billboard"); billboard;
         billboard = billboard->NextSiblingElement("billboard"))
        LoadBillboard(billboard);
    LoadEmitters(element);
}

void zuEntityModel::SetEmitterManager(zuParticleEmitterMgr* manager) {
    // The entity owns the manager: a different one replaces and deletes the old, and passing the
    // current one again keeps it from deleting itself.
    if (manager == m_EmitterManager) return;
    delete m_EmitterManager;
    m_EmitterManager = manager;
}

// Each "emitter" names an init-data record and the bones to hang it on. A
// description with emitters replaces those of an earlier load (the init data
// is applied over the world file's description), and the manager makes them
// in the entity's world when it has one, so that they join it at once.
void zuEntityModel::LoadEmitters(TiXmlElement* element) {
    TiXmlElement* first = element->FirstChildElement("emitter");
    if (!first) return;
    delete m_EmitterManager;
    m_EmitterManager = new zuParticleEmitterMgr();
    m_EmitterManager->SetOwner(this);
    m_EmitterManager->SetWorld(m_World);
    for (TiXmlElement* emitter = first; emitter; emitter = emitter->NextSiblingElement("emitter")) {
        std::string initID;
        zuFileIO::ReadStringChild("emitterInitID", emitter, initID);
        for (TiXmlElement* bone = emitter->FirstChildElement("bone"); bone; bone = bone->NextSiblingElement("bone")) {
            // Bone names the skeleton lacks are skipped.
            const int index = GetBoneIndex(zuFileIO::GetStringValue(bone));
            if (index >= 0) m_EmitterManager->CreateEmitter(initID, index);
        }
    }
    m_EmitterManager->PlaceEmitters();
}

void zuEntityModel::LoadBillboard(TiXmlElement* element) {
    // One billboard entity holds the billboards of every "billboard" element. It takes the
    // entity's world at the moment it is created.
    if (!m_BillboardEntity) {
        m_BillboardEntity = new zuEntityBillBoard();
        m_BillboardEntity->SetOwner(this);
        m_BillboardEntity->SetWorld(m_World);
    }
    float scale = 0.0f, scaleMin = 0.0f, scaleMax = 0.0f, toCamOffset = 0.0f;
    std::string renderState;
    bool fromBottom = false;
    zuFileIO::ReadFloatChild("scale", element, scale);
    zuFileIO::ReadFloatChild("scaleMin", element, scaleMin);
    zuFileIO::ReadFloatChild("scaleMax", element, scaleMax);
    zuFileIO::ReadStringChild("renderStateID", element, renderState);
    zuFileIO::ReadBoolChild("posFromBottom", element, fromBottom);
    zuFileIO::ReadFloatChild("toCamOffset", element, toCamOffset);
    float texOffset[2] = {0.0f, 0.0f};
    const TiXmlElement* offset = zuFileIO::FindChildElement(element, "texOffset");
    if (offset) {
        zuFileIO::ReadFloatChild("x", offset, texOffset[0]);
        zuFileIO::ReadFloatChild("y", offset, texOffset[1]);
    }
    // A positive scale fixes the size. Otherwise the size is scaleMin plus a RandomFloat(1.0f)
    // share of the range; for example, min 1, max 3 and a share of 0.5 give 2.
    if (scale > 0.0f) scaleMin = scaleMax = scale;
    // These match PLACE_CENTRE, PLACE_FROM_BOTTOM and PLACE_TEX_OFFSET. A "texOffset" element wins
    // over posFromBottom.
    const int mode = offset ? 2 : (fromBottom ? 1 : 0);
    for (TiXmlElement* bone = element->FirstChildElement("bone"); bone; bone = bone->NextSiblingElement("bone")) {
        const int index = GetBoneIndex(zuFileIO::GetStringValue(bone));
        if (index < 0) continue;
        const float size = scaleMin + (scaleMax - scaleMin) * RandomFloat(1.0f);
        m_BillboardEntity->AddBillboard(renderState, index, size, mode, toCamOffset, mode == 2 ? texOffset : nullptr);
    }
}

void zuEntityModel::Save(TiXmlElement* element) {
    if (!element) return;
    zuEntity::Save(element);
    // The file name is written even without a model, but placement and scale are written only with
    // one.
    zuFileIO::AddTextElement(element, "qmfFilename", m_ModelFileName);
    if (m_Model) {
        zuFileIO::WriteBoolElement(element, "snapToTerrain", m_SnapToTerrain);
        zuFileIO::WriteVectorElement(element, "Position", *m_Model->GetPosition());
        zuFileIO::WriteQuatElement(element, "Rotation", *m_Model->GetRotation());
        // A scale of 1 is left out, so Load keeps the model at its made size.
        if (m_Model->GetScale() != 1.0f) zuFileIO::WriteFloatElement(element, "modelScale", m_Model->GetScale());
    }
    zuFileIO::WriteBoolElement(element, "blocksArea", m_BlocksArea);
}

void zuEntityModel::LoadState(TiXmlElement* element) { zuEntity::LoadState(element); }

void zuEntityModel::SaveState(TiXmlElement* element) { zuEntity::SaveState(element); }

// ---- models -----------------------------------------------------------------

void zuEntityModel::SetModel(zuModel* model) {
    // Setting the same model again does nothing. Otherwise the old model is released through the
    // manager before the new one is taken.
    if (model == m_Model) return;
    ReleaseModel();
    if (model) {
        // The name comes from the model itself, so for the cylinder fallback it is the name that
        // Load asked for.
        m_ModelFileName = model->GetFileName();
        model->UpdateBoundingBox();
    }
    m_Model = model;
}

void zuEntityModel::LoadModel(const std::string& fileName) {
    m_ModelFileName = fileName;
    // Through the manager, so that the models attached to the old one go
    // with it and the manager forgets it.
    ReleaseModel();
    // The "Maps" folder beside the file is searched only while the model loads.
    const std::string folder = GetFolder(fileName) + "Maps";
    zuFileIO* files = zuFileIO::GetInstance();
    if (files) files->AddSearchPath(folder);
    m_Model = FetchModel(fileName);
    // A failed load leaves no model but keeps the requested file name.
    if (m_Model) m_Model->InitDeviceObjectsTree();
    if (files) files->RemoveSearchPath(folder);
}

void zuEntityModel::LoadModelAt(const std::string& fileName, D3DXVECTOR3 position, D3DXQUATERNION rotation) {
    LoadModel(fileName);
    SetPositionRotation(&position, &rotation);
}

void zuEntityModel::SetMeshTexture(const std::string& textureFile, const std::string& meshName) {
    if (m_Model) m_Model->SetMeshTexture(textureFile, meshName);
}

// ---- placement --------------------------------------------------------------

void zuEntityModel::BringPartsAlong() {
    // Each light's local offset is turned by the rotation and added to the position. For example,
    // offset (1,0,0) under a quarter turn about Y becomes (0,0,-1), so at (10,0,10) the light sits
    // at (10,0,9).
    if (m_World) m_World->UpdateEntityInQuadTree(this);
    if (!m_Lights.empty()) {
        D3DXMATRIX turn;
        const D3DXQUATERNION rotation = GetRotation();
        D3DXMatrixRotationQuaternion(&turn, &rotation);
        const D3DXVECTOR3 position = GetPosition();
        for (zuLight* light : m_Lights) {
            D3DXVECTOR3 offset;
            D3DXVec3TransformCoord(&offset, &light->GetLocalOffset(), &turn);
            light->SetPosition(position + offset);
        }
    }
    if (m_BillboardEntity) m_BillboardEntity->PlaceBillboards();
    if (m_EmitterManager) m_EmitterManager->PlaceEmitters();
}

void zuEntityModel::SetPositionRotation(const D3DXVECTOR3* position, const D3DXQUATERNION* rotation) {
    if (m_Model && position && rotation) {
        // Rebuilding the matrix from the position and rotation could drift from the matrix the
        // leader just set, so the stored values are written directly instead.
        if (m_Leader) {
            // The leader has just set the matrix: only the stored values follow.
            const_cast<D3DXVECTOR3&>(*m_Model->GetPosition()) = *position;
            const_cast<D3DXQUATERNION&>(*m_Model->GetRotation()) = *rotation;
        } else {
            m_Model->SetPositionRotation(*position, *rotation);
        }
        BringPartsAlong();
    }
    // Attached models are told even when this entity has no model.
    UpdateAttachers();
}

void zuEntityModel::SetPosition(const D3DXVECTOR3* position) {
    if (m_Model && position) {
        m_Model->SetPosition(*position);
        // Unlike SetPositionRotation, these setters bring the parts along only when there is a
        // world.
        if (m_World) BringPartsAlong();
    }
    UpdateAttachers();
}

void zuEntityModel::SetRotation(const D3DXQUATERNION* rotation) {
    if (m_Model && rotation) {
        m_Model->SetRotation(*rotation);
        if (m_World) BringPartsAlong();
    }
    UpdateAttachers();
}

D3DXVECTOR3 zuEntityModel::GetPosition() { return m_Model ? *m_Model->GetPosition() : D3DXVECTOR3(0, 0, 0); }

D3DXQUATERNION zuEntityModel::GetRotation() {
    // With no model this is the all-zero quaternion, not the identity.
    return m_Model ? *m_Model->GetRotation() : D3DXQUATERNION(0, 0, 0, 0);
}

void zuEntityModel::Rotate(const D3DXVECTOR3* angles) {
    if (!m_Model || !angles) return;
    D3DXQUATERNION turn, result;
    // Yaw comes from y, pitch from x and roll from z, and the turn is applied after the current
    // rotation.
    D3DXQuaternionRotationYawPitchRoll(&turn, angles->y, angles->x, angles->z);
    D3DXQuaternionMultiply(&result, m_Model->GetRotation(), &turn);
    SetRotation(&result);
}

const D3DXMATRIX* zuEntityModel::GetMatrix() { return m_Model ? &m_Model->GetWorldMatrix() : &g_Identity; }

void zuEntityModel::SetTransformFromLeader(const D3DXMATRIX* matrix, zuEntity* leader) {
    if (!m_Model || !matrix) return;
    m_Model->SetMatrix(*matrix);
    // m_Leader makes SetPositionRotation keep the matrix as set, and makes UpdateAttachers skip
    // the attacher leading back to the leader.
    m_Leader = leader;
    // The translation is the matrix's fourth row.
    const D3DXVECTOR3 position(matrix->_41, matrix->_42, matrix->_43);
    D3DXQUATERNION rotation;
    D3DXQuaternionRotationMatrix(&rotation, matrix);
    // Billboards, emitters and the quadtree follow there (every override
    // passes the move on to this class's), and nothing that follows this
    // model can move it again.
    SetPositionRotation(&position, &rotation);
    m_Leader = nullptr;
}

namespace {
// The models one move has reached so far, as it spreads through attachers:
// each is moved once, so a ring of attachers (possible in a world file) ends.
std::vector<const zuEntityModel*> s_MovedModels;
}  // namespace

void zuEntityModel::UpdateAttachers() {
    if (m_Attachers.empty()) return;
    // The first model of a move owns the list and clears it at the end. For example, in a ring
    // A–B–C–A, a move of A moves B, B moves C, C finds A already listed and stops, and A then
    // clears the list.
    const bool firstOfMove = s_MovedModels.empty();
    if (!firstOfMove && std::find(s_MovedModels.begin(), s_MovedModels.end(), this) != s_MovedModels.end()) return;
    s_MovedModels.push_back(this);
    // A copy: an attacher told of the move may detach itself.
    const std::vector<zuEntityAttacher*> attachers = m_Attachers;
    for (zuEntityAttacher* attacher : attachers) {
        // An attacher told earlier in this loop may have detached this one.
        if (std::find(m_Attachers.begin(), m_Attachers.end(), attacher) == m_Attachers.end()) continue;
        const zuEntityModel* other = attacher->GetOtherModel(this);
        if (other == m_Leader) continue;
        if (std::find(s_MovedModels.begin(), s_MovedModels.end(), other) != s_MovedModels.end()) continue;
        attacher->OnModelMoved(this);
    }
    if (firstOfMove) s_MovedModels.clear();
}

void zuEntityModel::RemoveAttacher(zuEntityAttacher* attacher) {
    std::vector<zuEntityAttacher*>::iterator it = std::find(m_Attachers.begin(), m_Attachers.end(), attacher);
    if (it != m_Attachers.end()) m_Attachers.erase(it);
}

zuEntityAttacher* zuEntityModel::GetAttacher(unsigned index) const {
    // An out-of-range index gives null.
    return index < m_Attachers.size() ? m_Attachers[index] : nullptr;
}

// ---- bones ------------------------------------------------------------------

bool zuEntityModel::HasBone(BoneData* bone) {
    return m_Model && m_Model->GetSkeleton() && m_Model->GetSkeleton()->HasBone(bone);
}

int zuEntityModel::GetBoneIndex(const std::string& name) {
    // Gives -1 without a model or skeleton, as it does for an unknown name.
    return m_Model && m_Model->GetSkeleton() ? m_Model->GetSkeleton()->GetBoneIndex(name) : -1;
}

zuEntityModel::BoneData* zuEntityModel::GetBone(int index) {
    return m_Model && m_Model->GetSkeleton() ? m_Model->GetSkeleton()->GetBoneName(index) : nullptr;
}

zuEntityModel::BoneData* zuEntityModel::FindBone(const std::string& name) {
    return m_Model && m_Model->GetSkeleton() ? m_Model->GetSkeleton()->FindBone(name) : nullptr;
}

D3DXVECTOR3 zuEntityModel::GetBonePosition(int index) {
    // An index the skeleton does not have would read past the bone matrices.
    if (index < 0 || !GetBone(index)) return D3DXVECTOR3(0, 0, 0);
    D3DXVECTOR3 local, world;
    const D3DXVECTOR3 origin(0, 0, 0);
    // The origin is carried through the bone matrix and then through the world matrix, which gives
    // the bone's world position.
    D3DXVec3TransformCoord(&local, &origin, m_Model->GetBoneMatrix(index));
    D3DXVec3TransformCoord(&world, &local, GetMatrix());
    return world;
}

D3DXQUATERNION zuEntityModel::GetBoneRotation(int index) {
    // A bad index gives the all-zero quaternion.
    if (index < 0 || !GetBone(index)) return D3DXQUATERNION(0, 0, 0, 0);
    D3DXMATRIX product;
    D3DXMatrixMultiply(&product, m_Model->GetBoneMatrix(index), GetMatrix());
    D3DXQUATERNION rotation;
    D3DXQuaternionRotationMatrix(&rotation, &product);
    return rotation;
}

int zuEntityModel::FindNearestBone(zuEntityModel* other, const std::string& prefix, D3DXVECTOR3* position,
                                   float minDistance) {
    int found = -1;
    float best = FLT_MAX;
    D3DXVECTOR3 bestPosition(0, 0, 0);
    if (!other) return -1;
    const D3DXVECTOR3 own = GetPosition();
    // Bones are tried by name, from prefix0 to prefix99. For example, with prefix "seat" and
    // distances 0.5, 2 and 3 at minDistance 1, the bone at 2 is chosen. When none qualifies, the
    // result is -1 and *position is untouched.
    for (int i = 0; i < 100; ++i) {
        const int index = other->GetBoneIndex(prefix + std::to_string(i));
        if (index < 0) continue;
        const D3DXVECTOR3 bone = other->GetBonePosition(index);
        const D3DXVECTOR3 apart = bone - own;
        const float distance = D3DXVec3Length(&apart);
        if (distance < best && distance >= minDistance) {
            best = distance;
            found = index;
            bestPosition = bone;
        }
    }
    if (found >= 0 && position) *position = bestPosition;
    return found;
}

// ---- footprint, lights, drawing ---------------------------------------------

bool zuEntityModel::SetAreaBlocking(unsigned char value, unsigned char border) {
    zuAStarPathManager* paths = m_World ? m_World->GetPathManager() : nullptr;
    zuBoundingVolume* bounds = GetBounds();
    // Returns false, changing nothing, without a path manager or bounds.
    if (!paths || !bounds) return false;
    // Only the x and z extent of the bounds is used.
    const D3DXVECTOR3 low(bounds->min[0], 0.0f, bounds->min[2]);
    const D3DXVECTOR3 high(bounds->max[0], 0.0f, bounds->max[2]);
    paths->SetAreaLayer(2, low, high, value);
    paths->SetAreaBorderLayer(2, low, high, border, false);
    return true;
}

void zuEntityModel::Initialize() {
    zuEntity::Initialize();
    // Emitters made in Load before the entity had a world are hooked into it here.
    if (m_EmitterManager && m_World) m_EmitterManager->AttachToWorld(m_World);
    if (!m_World || !m_Model || !m_Model->GetMesh()) return;
    if (m_NoSortAlpha) m_Model->DisableAlphaSort();
    zuMesh* mesh = m_Model->GetMesh();
    // Initialised twice, an entity would carry every light twice.
    if (m_Lights.empty()) {
        for (int i = 0; i < mesh->GetLightCount(); ++i) {
            QM_Light* record = mesh->GetLight(i);
            if (!record) continue;
            zuLight* light = new zuLight(*record);
            m_World->AddLight(light);
            m_Lights.push_back(light);
        }
        // Places the new lights at once, before any move.
        BringPartsAlong();
    }
    if (m_BlocksArea) SetAreaBlocking(2, 6);
}

void zuEntityModel::Render(unsigned char) {
    if (!m_Model) return;
    // The render pass argument is not passed on: the model always renders with 0.
    m_Model->Render(0);
    if (!m_ShowAxes) return;
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    if (!graphics) return;
    // When axes are shown, three 5-unit lines start at the model's position: red along x, green
    // along y and blue along z.
    const D3DXVECTOR3 p = *m_Model->GetPosition();
    // The queue takes the vertices over and frees them after drawing.
    zuDebugLineVertex* lines = new zuDebugLineVertex[6]{
        {p.x, p.y, p.z, 0xFFFF0000}, {p.x + 5.0f, p.y, p.z, 0xFFFF0000},
        {p.x, p.y, p.z, 0xFF00FF00}, {p.x, p.y + 5.0f, p.z, 0xFF00FF00},
        {p.x, p.y, p.z, 0xFF0000FF}, {p.x, p.y, p.z + 5.0f, 0xFF0000FF},
    };
    graphics->AddDebugLines(lines, 6, false);
}

zuMesh* zuEntityModel::GetCollisionMesh(bool* more) {
    if (!m_Model) {
        if (more) *more = false;
        return nullptr;
    }
    bool next = false;
    // The model decides the order of the meshes; without a model the answer is null with no more
    // to follow.
    zuMesh* mesh = m_Model->GetNextMesh(next);
    if (more) *more = next;
    return mesh;
}

zuBoundingVolume* zuEntityModel::GetBounds() { return m_Model ? m_Model->GetBounds() : nullptr; }

bool zuEntityModel::GetWorldMatrix(D3DXMATRIX* out) {
    if (!m_Model) return false;
    // Returns true whenever there is a model, even when out is null.
    if (out) *out = m_Model->GetWorldMatrix();
    return true;
}
