// The model instance: skeleton set-up, skinning, drawing, bounds, overlays
// and attachments.
#include "models/Model.h"

#include "framework/App.h"
#include "graphics/GraphicsManager.h"
#include "graphics/RenderState.h"
#include "models/AnimChannel.h"
#include "models/Mesh.h"
#include "models/MeshSubset.h"
#include "models/ModelManager.h"
#include "models/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Both start at identity and zero, and rotation defaults to zero, so calling BuildMatrix straight
// away would also give identity.
zuMdlAttachment::zuMdlAttachment() {
    D3DXMatrixIdentity(&offset);
    translation = D3DXVECTOR3(0, 0, 0);
}

void zuMdlAttachment::BuildMatrix() {
    D3DXMatrixTranslation(&offset, translation.x, translation.y, translation.z);
    D3DXMATRIX r;
    // D3DX multiplies row vectors from the left, so offset = T·Rx·Ry·Rz moves a point by the
    // translation first and then turns it about the origin. The translated offset swings with
    // every rotation.
    if (rotation[0] != 0.0f) D3DXMatrixMultiply(&offset, &offset, D3DXMatrixRotationX(&r, rotation[0]));
    if (rotation[1] != 0.0f) D3DXMatrixMultiply(&offset, &offset, D3DXMatrixRotationY(&r, rotation[1]));
    if (rotation[2] != 0.0f) D3DXMatrixMultiply(&offset, &offset, D3DXMatrixRotationZ(&r, rotation[2]));
}

// The matrix is rebuilt from the stored translation. After assigning translation directly, call
// this or BuildMatrix, or the offset keeps the old position.
void zuMdlAttachment::SetRotation(float x, float y, float z) {
    rotation[0] = x;
    rotation[1] = y;
    rotation[2] = z;
    BuildMatrix();
}

zuModel::zuModel(zuMesh* mesh) : m_Mesh(mesh) {
    if (m_Mesh) {
        // This reference is balanced in the destructor. For example, a mesh named "Crate" gives
        // "Crate Model"; a mesh with an empty name leaves m_Name as it was.
        m_Mesh->AddRef();
        if (!m_Mesh->GetName().empty()) m_Name = m_Mesh->GetName() + " Model";
    }
    D3DXMatrixIdentity(&m_World);
}

zuModel::~zuModel() {
    for (zuMdlAttachment* a : m_Attachments) delete a;
    for (zuNamedBox* b : m_Boxes) delete b;
    delete[] m_BoneMatrices;
    delete[] m_BonePositions;
    delete[] m_BoneRotations;
    for (zuAnimChannel* c : m_Channels) delete c;
    m_Overlays.clear();
    if (m_Mesh) {
        // The reference taken in the constructor goes back through the model manager when one
        // exists, and straight to the mesh otherwise.
        if (zuModelManager* models = zuModelManager::GetInstance()) models->LetGoOfMesh(m_Mesh);
        else m_Mesh->Release();
    }
    delete m_SkinnedMesh;
}

void zuModel::GetClassID(uint8_t id[16]) const { WriteClassID(id, 0x4F566443, 0x11D5A138, 0x0100F69C, 0x10553E02); }

void zuModel::SetSkeleton(zuSkeleton* skeleton) {
    m_Skeleton = skeleton;
    // A null skeleton only clears the pointer; the bone arrays and the skinned copy are kept.
    if (!skeleton) return;
    delete m_SkinnedMesh;
    m_SkinnedMesh = nullptr;
    m_Skinned = 0;
    if (skeleton->HasWeights() && m_Mesh) {
        // This copy is owned by the model: SkinMesh writes posed vertices into it, and it is
        // deleted here and in the destructor.
        m_SkinnedMesh = new zuMesh(*m_Mesh);
        m_Skinned = 1;
    }
    delete[] m_BoneMatrices;
    delete[] m_BonePositions;
    delete[] m_BoneRotations;
    // The bones start again from the skeleton's own pose.
    m_PosePending = false;
    const int32_t count = skeleton->GetBoneCount();
    m_BoneMatrices = new D3DXMATRIX[size_t(count)];
    m_BonePositions = new D3DXVECTOR3[size_t(count)];
    m_BoneRotations = new D3DXQUATERNION[size_t(count)];
    // Each bone matrix starts as the inverse of the skeleton's matrix. Position comes from its
    // translation row and rotation from its 3x3 part. A count of zero gives empty arrays.
    for (int32_t i = 0; i < count; ++i) {
        D3DXMatrixInverse(&m_BoneMatrices[i], nullptr, &skeleton->m_Bones[i].matrix);
        m_BonePositions[i] = D3DXVECTOR3(m_BoneMatrices[i]._41, m_BoneMatrices[i]._42, m_BoneMatrices[i]._43);
        D3DXQuaternionRotationMatrix(&m_BoneRotations[i], &m_BoneMatrices[i]);
    }
}

bool zuModel::SkinMesh() {
    if (!m_Skeleton || !m_SkinnedMesh) return false;
    zuMeshSubset* subset = m_SkinnedMesh->GetSubset(0);
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    if (!subset || !g) return false;
    // A pending pose from Animate must be realised before the bone matrices are read.
    PoseBones();
    uint8_t* drawn = static_cast<uint8_t*>(g->LockVertices(subset->m_VertexHandle));
    uint8_t* copy = static_cast<uint8_t*>(g->LockVertices(subset->m_SysVertexHandle));
    const UINT stride = g->GetVertexStride(subset->m_SysVertexHandle);
    // If only one of the two locks succeeded, that lock is released before failing.
    if (!drawn || !copy) {
        if (drawn) g->UnlockVertices(subset->m_VertexHandle);
        if (copy) g->UnlockVertices(subset->m_SysVertexHandle);
        return false;
    }
    // The table was built for this mesh's first subset; never write past it.
    const int32_t count = std::min(m_Skeleton->m_VertexCount, subset->m_NumVertices);
    const zuSkeleton::BoneData* bones = m_Skeleton->m_Bones;
    for (int32_t i = 0; i < count; ++i) {
        const zuSkeleton::VertexWeights& v = m_Skeleton->m_Vertices[i];
        D3DXVECTOR3 position = v.position, normal = v.normal;
        // A vertex with no weights keeps its stored position and normal. Otherwise each weighted
        // bone carries the vertex into bone space by the skeleton matrix and back out by the posed
        // matrix. In the SetSkeleton pose these cancel, so weights summing to 1 give the stored
        // vertex. Weights 0.25 and 0.75 give 0.25·p0 + 0.75·p1.
        if (v.count > 0) {
            position = normal = D3DXVECTOR3(0, 0, 0);
            for (int j = 0; j < v.count; ++j) {
                const int b = v.bones[j];
                D3DXVECTOR3 local, posed;
                D3DXVec3TransformCoord(&local, &v.position, &bones[b].matrix);
                D3DXVec3TransformCoord(&posed, &local, &m_BoneMatrices[b]);
                position += posed * v.weights[j];
                D3DXVec3TransformNormal(&local, &v.normal, &bones[b].matrix);
                D3DXVec3TransformNormal(&posed, &local, &m_BoneMatrices[b]);
                normal += posed * v.weights[j];
            }
        }
        // Only the first six floats of each vertex are written, as position then normal. The rest
        // of the vertex keeps what the copy held.
        float* out = reinterpret_cast<float*>(copy + size_t(i) * stride);
        out[0] = position.x;
        out[1] = position.y;
        out[2] = position.z;
        out[3] = normal.x;
        out[4] = normal.y;
        out[5] = normal.z;
    }
    // The whole processor-read buffer goes to the drawn buffer, so vertices past the skeleton's
    // count are copied unchanged.
    std::memcpy(drawn, copy, size_t(stride) * size_t(subset->m_NumVertices));
    g->UnlockVertices(subset->m_VertexHandle);
    g->UnlockVertices(subset->m_SysVertexHandle);
    return true;
}

void zuModel::Render(uint8_t flag) {
    // This is computed on the first call only. Later changes to editor mode are not seen, and in
    // editor mode hidden models still draw.
    static const bool editorMode = zuApp::GetInstance() && zuApp::GetInstance()->IsEditorMode();
    if (!m_Visible && !editorMode) return;
    zuMesh* mesh = m_Mesh;
    if (m_Skinned && !m_Channels.empty()) {
        // Skinning runs only while some channel exists. A failed skin skips the whole draw, the
        // attachments and Animate.
        if (!SkinMesh()) return;
    }
    if (m_Skinned) mesh = m_SkinnedMesh;
    D3DXMATRIX drawing = m_World;
    // Scaling is applied before the world matrix. Scale 2 doubles the upper 3x3 rows, while the
    // position stays m_World's translation.
    if (m_Scale != 1.0f) {
        D3DXMATRIX scaling;
        D3DXMatrixScaling(&scaling, m_Scale, m_Scale, m_Scale);
        D3DXMatrixMultiply(&drawing, &scaling, &m_World);
        drawing._41 = m_World._41;
        drawing._42 = m_World._42;
        drawing._43 = m_World._43;
    }
    if (mesh) {
        IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
        for (int32_t i = 0; i < mesh->GetSubsetCount(); ++i) mesh->DrawSubset(device, mesh->GetSubset(i), drawing);
        // Overlays are drawn after every subset with the same matrix, so they land over the base
        // surfaces.
        for (auto& overlay : m_Overlays) mesh->DrawSubset(device, overlay.Get(), drawing);
    }
    for (zuMdlAttachment* a : m_Attachments)
        if (a->child) a->child->Render(0);
    zu3DObject::Render(flag);
    // The step comes after drawing. Because Animate runs once per clock time, a step taken earlier
    // in the frame makes this a no-op.
    Animate(false);
}

void zuModel::AddClip(zuSkeletalAnim* clip) {
    if (clip) m_Clips.push_back(clip);
}

void zuModel::AddBox(zuNamedBox* box) {
    if (box) m_Boxes.push_back(box);
}

zuNamedBox* zuModel::FindBox(const std::string& name) const {
    for (zuNamedBox* b : m_Boxes)
        if (b->name == name) return b;
    return nullptr;
}

void zuModel::SetScale(float scale) {
    // Negative values are ignored; zero is accepted.
    if (scale >= 0.0f) m_Scale = scale;
}

void zuModel::SetAlpha(float alpha) {
    zuMesh* mesh = m_SkinnedMesh ? m_SkinnedMesh : m_Mesh;
    if (!mesh) return;
    // Alpha is truncated to 1/255 steps, so 0.5 becomes 127/255 ≈ 0.498. The diffuse is set to
    // white, which replaces any earlier colour.
    const float a = float(int(alpha * 255.0f)) / 255.0f;
    for (auto& subset : mesh->GetSubsets()) {
        subset->m_RenderState->alphaBlend = true;
        subset->m_RenderState->SetDiffuse(D3DXCOLOR(1, 1, 1, a));
    }
}

void zuModel::EnableAlphaBlending() {
    // Unlike SetAlpha, this touches both the shared mesh and the skinned copy.
    for (zuMesh* mesh : {m_Mesh, m_SkinnedMesh})
        if (mesh)
            for (auto& subset : mesh->GetSubsets()) subset->m_RenderState->alphaBlend = true;
}

void zuModel::DisableAlphaSorting() {
    for (zuMesh* mesh : {m_Mesh, m_SkinnedMesh})
        if (mesh)
            for (auto& subset : mesh->GetSubsets()) subset->m_RenderState->noTransparentQueue = true;
}

int32_t zuModel::GetSubsetCount() const {
    // The skinned copy is preferred because it is what Render draws for a skinned model.
    const zuMesh* mesh = m_SkinnedMesh ? m_SkinnedMesh : m_Mesh;
    return mesh ? mesh->GetSubsetCount() : 0;
}

zuMeshSubset* zuModel::GetSubset(int32_t index) const {
    const zuMesh* mesh = m_SkinnedMesh ? m_SkinnedMesh : m_Mesh;
    return mesh ? mesh->GetSubset(index) : nullptr;
}

zuMeshSubset* zuModel::FindSubset(const std::string& name) const {
    const zuMesh* mesh = m_SkinnedMesh ? m_SkinnedMesh : m_Mesh;
    return mesh ? mesh->FindSubset(name) : nullptr;
}

namespace {

// True when a layer of the state already shows the texture of that file (the
// texture cache hands out one texture per file).
bool HasTextureLayer(const zuRenderState& state, const std::string& textureFile) {
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    // The texture is compared by pointer, and the reference this lookup takes is released before
    // returning.
    zuTexture* texture = g ? g->CreateTextureFromFile(textureFile.c_str(), false, 1) : nullptr;
    if (!texture) return false;
    bool found = false;
    for (int i = 0; i < state.GetTextureCount() && !found; ++i) found = state.GetLayerTexture(i) == texture;
    g->ReleaseTexture(texture);
    return found;
}

}  // namespace

bool zuModel::AddOverlayTexture(const std::string& textureFile, const std::string& boxName) {
    if (!m_Mesh) return false;
    // Boxes are looked up on the shared mesh, not the skinned copy. This matches HasTextureLayer's
    // check against the state all instances use.
    zuSubsetPtr box = m_Mesh->FindVertexBox(boxName);
    if (!box) return false;
    zuRenderState* state = box->m_RenderState;
    // The vertex box belongs to the mesh every instance shares: an overlay
    // another instance (or this one) already put on it is not layered again,
    // or each machine would darken the dirt of all the others.
    if (!HasTextureLayer(*state, textureFile)) state->AddTextureFromFile(textureFile, false, 0, 0, 0, false, false, 1);
    state->alphaBlend = true;
    state->sortAlpha = true;
    state->lighting = true;
    state->blendMode = 0;
    state->ZWrite = true;
    state->ZTest = true;
    state->zFunc = 3;
    state->noTransparentQueue = true;
    // Each box is kept once in m_Overlays, so repeated calls do not draw it twice. Its texture
    // coordinates are regenerated on every call.
    if (std::none_of(m_Overlays.begin(), m_Overlays.end(), [&](const zuSubsetPtr& o) { return o.Get() == box.Get(); }))
        m_Overlays.push_back(box);
    box->GeneratePlanarTexCoords();
    return true;
}

bool zuModel::SetMeshTexture(const std::string& textureFile, const std::string& meshName) {
    if (!m_Mesh) return false;
    // FindSubset prefers the skinned copy. The vertex-box fallback comes from the shared mesh, and
    // box holds its counted pointer while subset is used below.
    zuMeshSubset* subset = FindSubset(meshName);
    zuSubsetPtr box;
    if (!subset) {
        box = m_Mesh->FindVertexBox(meshName);
        subset = box.Get();
    }
    if (!subset) return false;
    zuRenderState* state = subset->m_RenderState;
    // A part drawn without a texture gets one; a textured part has its first
    // layer swapped, keeping how the layer is applied.
    if (state->GetTextureCount() == 0) return state->AddTextureFromFile(textureFile, true, 0, 0, 0, false, false, 1);
    return state->SetTextureFromFile(textureFile);
}

void zuModel::DrawBones() {
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    if (!m_Skeleton || !m_BoneMatrices || !g) return;
    PoseBones();
    const int32_t count = m_Skeleton->GetBoneCount();
    // The array holds two vertices per bone: the bone's own world origin, then its parent's.
    zuDebugLineVertex* points = new zuDebugLineVertex[size_t(count) * 2];
    const D3DXVECTOR3 origin(0, 0, 0);
    for (int32_t i = 0; i < count; ++i) {
        D3DXMATRIX m;
        D3DXVECTOR3 a, b;
        // Unlike Render, m_Scale is not applied here, so bone lines follow the unscaled world
        // matrix.
        D3DXMatrixMultiply(&m, &m_BoneMatrices[i], &m_World);
        D3DXVec3TransformCoord(&a, &origin, &m);
        const int32_t parent = m_Skeleton->m_Bones[i].parentIndex;
        if (parent >= 0) {
            D3DXMatrixMultiply(&m, &m_BoneMatrices[parent], &m_World);
            D3DXVec3TransformCoord(&b, &origin, &m);
        } else {
            // A root has no parent, so it gets a one-unit stub upward; a root at (0,0,0) draws to
            // (0,1,0).
            b = a + D3DXVECTOR3(0, 1, 0);
        }
        points[i * 2] = {a.x, a.y, a.z, 0xFFFFFFFFu};
        points[i * 2 + 1] = {b.x, b.y, b.z, 0xFFFFFFFFu};
    }
    g->AddDebugLines(points, count * 2, false);
}

void zuModel::DrawNormals() {
    if (!m_Mesh) return;
    // This uses the shared mesh, not the skinned copy, so a skinned model shows its unposed
    // normals.
    D3DXMATRIX drawing = m_World;
    if (m_Scale != 1.0f) {
        D3DXMATRIX scaling;
        D3DXMatrixScaling(&scaling, m_Scale, m_Scale, m_Scale);
        D3DXMatrixMultiply(&drawing, &scaling, &m_World);
        drawing._41 = m_World._41;
        drawing._42 = m_World._42;
        drawing._43 = m_World._43;
    }
    for (auto& subset : m_Mesh->GetSubsets()) m_Mesh->DrawSubsetNormals(subset.Get(), drawing);
}
