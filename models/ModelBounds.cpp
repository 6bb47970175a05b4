// A model's bounds, its attached children and the walk over its meshes.
#include "models/AnimChannel.h"
#include "models/Mesh.h"
#include "models/Model.h"
#include "models/SkeletalAnim.h"
#include "models/Skeleton.h"

#include <algorithm>
#include <cmath>

// Bounds are recomputed after every matrix change. A model with attachments takes the combined
// bounds of itself and its children; any other model takes only its own box.
void zuModel::SetMatrix(const D3DXMATRIX& matrix) {
    zu3DObject::SetMatrix(matrix);
    if (!m_Attachments.empty()) UpdateBoundsWithAttachments();
    else UpdateBoundingBox();
}

void zuModel::UpdateTransform() {
    // Without a mesh, neither the transform nor the bounds are refreshed.
    if (!m_Mesh) return;
    zu3DObject::UpdateTransform();
    if (!m_Attachments.empty()) UpdateBoundsWithAttachments();
    else UpdateBoundingBox();
}

namespace {
// The centre is the midpoint on each axis and the radius is half the box diagonal, so the sphere
// holds every corner. For example, min (0,0,0) and max (2,2,1) give centre (1,1,0.5), squared
// diagonal 4+4+1=9 and radius 1.5.
void CentreAndRadius(zuBoundingVolume& v) {
    float d2 = 0.0f;
    for (int i = 0; i < 3; ++i) {
        v.centre[i] = v.min[i] + (v.max[i] - v.min[i]) / 2.0f;
        d2 += (v.max[i] - v.min[i]) * (v.max[i] - v.min[i]);
    }
    v.radius = std::sqrt(d2) / 2.0f;
}

// Widens the box, given as two three-float arrays, axis by axis so that it also covers the
// volume's min and max.
void Grow(float* boxMin, float* boxMax, const zuBoundingVolume& v) {
    for (int i = 0; i < 3; ++i) {
        boxMin[i] = std::min(boxMin[i], v.min[i]);
        boxMax[i] = std::max(boxMax[i], v.max[i]);
    }
}
}  // namespace

void zuModel::UpdateBoundingBox() {
    // A skinned mesh is preferred; with neither mesh the bounds keep their last values.
    zuMesh* mesh = m_SkinnedMesh ? m_SkinnedMesh : m_Mesh;
    if (!mesh) return;
    if (m_AltBounds) {
        // The centre and radius come from the box itself: the mesh (each
        // figure's own skinned copy, seldom in cache) is not read at all.
        zuMesh::TransformBox(m_Bounds, m_World, m_AltBox, m_AltBox + 3);
        CentreAndRadius(m_Bounds);
    } else {
        m_Mesh->TransformBounds(m_Bounds, m_World, nullptr);
    }
}

// The order matters. Children are first placed on their parent bones and their bounds refreshed
// while their matrices are still relative to this model, so their volumes can be merged into this
// mesh's untransformed box. Only then is the whole box taken through m_World, and the world matrix
// pushed down to the children last.
void zuModel::UpdateBoundsWithAttachments() {
    if (!m_Mesh) return;
    UpdateAttachmentMatrices();
    UpdateBoundsTree();
    float box[6];
    m_Mesh->GetBoundingBox(box, box + 3);
    for (zuMdlAttachment* a : m_Attachments)
        if (a->child)
            if (zuBoundingVolume* v = a->child->GetBounds()) Grow(box, box + 3, *v);
    zuMesh::TransformBox(m_Bounds, m_World, box, box + 3);
    CentreAndRadius(m_Bounds);
    PushMatrixToAttachments(m_World);
}

// Refreshes this model's own box, then each child's whole subtree, widening m_Bounds min and max
// by every child volume. Centre and radius are not recomputed after the widening.
void zuModel::UpdateBoundsTree() {
    UpdateBoundingBox();
    for (zuMdlAttachment* a : m_Attachments) {
        if (!a->child) continue;
        a->child->UpdateBoundsTree();
        if (zuBoundingVolume* v = a->child->GetBounds()) Grow(m_Bounds.min, m_Bounds.max, *v);
    }
}

void zuModel::UpdateAttachmentMatrices() {
    for (zuMdlAttachment* a : m_Attachments) {
        zuModel* child = a->child;
        // Skips any attachment that lacks a child, bone matrices on either side or a non-negative
        // bone index.
        if (!child || !m_BoneMatrices || a->parentBone < 0 || !child->m_BoneMatrices || a->childBone < 0) continue;
        // A skeleton set after the attachment was made may have fewer bones.
        if (!m_Skeleton || a->parentBone >= m_Skeleton->GetBoneCount() || !child->m_Skeleton ||
            a->childBone >= child->m_Skeleton->GetBoneCount())
            continue;
        D3DXMATRIX inverse, m;
        // In row-vector order, the inverse of the child's bone moves the child into that bone's
        // space, the offset is applied there, and the parent's bone matrix places the result. The
        // child bone therefore sits on the parent bone shifted by the offset.
        D3DXMatrixInverse(&inverse, nullptr, child->GetBoneMatrix(a->childBone));
        D3DXMatrixMultiply(&m, &inverse, &a->offset);
        D3DXMatrixMultiply(&m, &m, GetBoneMatrix(a->parentBone));
        // The base-class setter is used, so no bounds work happens here; grandchildren are placed
        // next by the recursive call.
        child->zu3DObject::SetMatrix(m);
        child->UpdateAttachmentMatrices();
    }
}

void zuModel::PushMatrixToAttachments(const D3DXMATRIX& matrix) {
    for (zuMdlAttachment* a : m_Attachments) {
        if (!a->child) continue;
        D3DXMATRIX m;
        // The child's matrix, still relative to this model, is followed by the given matrix. The
        // child's SetMatrix then recomputes its bounds and, if it has attachments, pushes to them
        // in turn.
        D3DXMatrixMultiply(&m, &a->child->GetWorldMatrix(), &matrix);
        a->child->SetMatrix(m);
    }
}

void zuModel::SetBoundsTracking(bool on) { m_AutoTrackBounds = m_AltBounds = on ? 1 : 0; }

void zuModel::SetAltBoundsFromMesh() {
    if (m_Mesh) m_Mesh->GetBoundingBox(m_AltBox, m_AltBox + 3);
}

// Merges the named boxes whose name equals the clip name of any playing animation in any channel.
// The first match sets the box and later matches only widen it; for example, boxes with min x 0
// and -1 give min x -1.
void zuModel::UpdateAltBounds() {
    bool found = false;
    float box[6] = {0, 0, 0, 0, 0, 0};
    for (zuAnimChannel* channel : m_Channels) {
        for (zuActiveAnim* anim : channel->anims) {
            if (!anim->clip) continue;
            for (zuNamedBox* b : m_Boxes) {
                if (b->name != anim->clip->GetName()) continue;
                for (int i = 0; i < 3; ++i) {
                    box[i] = found ? std::min(box[i], b->min[i]) : b->min[i];
                    box[i + 3] = found ? std::max(box[i + 3], b->max[i]) : b->max[i];
                }
                found = true;
            }
        }
    }
    // With no match, the previous alt box and bounds stay as they were.
    if (!found) return;
    std::copy(box, box + 6, m_AltBox);
    UpdateTransform();
}

// Returns null without a child or a parent skeleton. If this child is already attached, returns
// that attachment whatever bones are named now.
zuMdlAttachment* zuModel::AttachModel(zuModel* child, const std::string& childBone, const std::string& parentBone) {
    if (!child || !m_Skeleton) return nullptr;
    if (zuMdlAttachment* existing = GetAttachment(child)) return existing;
    if (!m_Skeleton->FindBone(parentBone)) return nullptr;
    auto* a = new zuMdlAttachment;
    a->child = child;
    a->parentBone = m_Skeleton->GetBoneIndex(parentBone);
    if (child->m_Skeleton) a->childBone = child->m_Skeleton->GetBoneIndex(childBone);
    // Bounds tracking on the child is turned off before the bone check, so it stays off even when
    // the attachment is refused.
    child->m_AutoTrackBounds = child->m_AltBounds = 0;
    if (a->parentBone < 0 || a->childBone < 0) {
        delete a;
        return nullptr;
    }
    m_Attachments.push_back(a);
    return a;
}

zuMdlAttachment* zuModel::AttachModelByIndex(zuModel* child, int32_t childBone, int32_t parentBone) {
    if (!child || !m_Skeleton) return nullptr;
    if (zuMdlAttachment* existing = GetAttachment(child)) return existing;
    // A null bone name marks an index the skeleton does not have.
    if (!m_Skeleton->GetBoneName(parentBone)) return nullptr;
    auto* a = new zuMdlAttachment;
    a->child = child;
    a->parentBone = parentBone;
    if (child->m_Skeleton && child->m_Skeleton->GetBoneName(childBone)) a->childBone = childBone;
    child->m_AutoTrackBounds = child->m_AltBounds = 0;
    if (a->parentBone < 0 || a->childBone < 0) {
        delete a;
        return nullptr;
    }
    m_Attachments.push_back(a);
    return a;
}

// Deletes only the attachment record, not the child model. The mesh walk restarts because its
// cursor indexes m_Attachments.
void zuModel::DetachModel(zuModel* child) {
    for (auto it = m_Attachments.begin(); it != m_Attachments.end(); ++it) {
        if ((*it)->child == child) {
            delete *it;
            m_Attachments.erase(it);
            m_MeshCursor = 0;
            return;
        }
    }
}

zuMdlAttachment* zuModel::GetAttachment(zuModel* child) const {
    for (zuMdlAttachment* a : m_Attachments)
        if (a->child == child) return a;
    return nullptr;
}

zuMdlAttachment* zuModel::GetModelAttachment(int32_t index) const {
    if (index < 0 || index >= int32_t(m_Attachments.size())) return nullptr;
    return m_Attachments[size_t(index)];
}

// Returns one mesh per call: this model's mesh first, then, depth first, every attached model's
// meshes; more tells whether another call has something left. With one child that has no
// attachments, call one returns m_Mesh with more true and cursor 1. Call two returns the child's
// mesh, the cursor reaches 2 (past the last attachment), so it resets to 0 and more is false.
zuMesh* zuModel::GetNextMesh(bool& more) {
    if (m_MeshCursor == 0) {
        more = !m_Attachments.empty();
        if (more) m_MeshCursor = 1;
        return m_Mesh;
    }
    while (m_MeshCursor > 0 && m_MeshCursor <= int32_t(m_Attachments.size())) {
        zuModel* child = m_Attachments[size_t(m_MeshCursor - 1)]->child;
        bool childMore = false;
        zuMesh* mesh = child ? child->GetNextMesh(childMore) : nullptr;
        // The cursor moves on only once the child's own walk has finished, and a null child uses
        // up one step.
        if (!childMore) ++m_MeshCursor;
        if (m_MeshCursor > int32_t(m_Attachments.size())) {
            m_MeshCursor = 0;
            more = false;
        } else {
            more = true;
        }
        return mesh;
    }
    // A cursor out of range starts the walk over.
    m_MeshCursor = 0;
    more = false;
    return nullptr;
}

// Follows the cursor down to the attached model it names; otherwise this model's world matrix is
// returned.
const D3DXMATRIX* zuModel::GetCurrentMeshMatrix() const {
    if (m_MeshCursor > 0 && m_MeshCursor <= int32_t(m_Attachments.size())) {
        if (const zuModel* child = m_Attachments[size_t(m_MeshCursor - 1)]->child) return child->GetCurrentMeshMatrix();
    }
    return &m_World;
}
