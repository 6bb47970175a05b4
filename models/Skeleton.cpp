/*
 * Builds a skeleton from a model file's skeleton record: bones with lower-case names, their
 * matrices and inverses, parent links, rest offsets and child lists. Given a mesh, it also reads
 * the positions and normals of the mesh's first subset and gives each of those vertices up to
 * eight bone weights. Load reads the record through the shared reader and hands it to
 * LoadFromRecord; the lookups by name and index then work on m_Bones.
 */
#include "models/Skeleton.h"

#include "framework/StringUtil.h"
#include "graphics/GraphicsManager.h"
#include "models/Mesh.h"
#include "models/MeshSubset.h"
#include "models/ModelRecordReader.h"
#include "models/format/QM_ObjectList.h"
#include "models/format/QM_Skeleton.h"
#include "platform/win32/Win32.h"

#include <cstring>
#include <memory>

zuSkeleton::BoneData::BoneData() {
    D3DXMatrixIdentity(&matrix);
    D3DXMatrixIdentity(&bindPose);
    offset = D3DXVECTOR3(0, 0, 0);
}

zuSkeleton::BoneData::~BoneData() { delete[] children; }

zuSkeleton::VertexWeights::VertexWeights() : count(0) {
    position = normal = D3DXVECTOR3(0, 0, 0);
    for (int i = 0; i < MAX_WEIGHTS; ++i) {
        weights[i] = 0.0f;
        bones[i] = 0;
    }
}

zuSkeleton::~zuSkeleton() {
    delete[] m_Vertices;
    delete[] m_Bones;
}

QM_Skeleton* zuSkeleton::ReadSkeletonRecord(const std::string& fileName, std::string& reason) {
    m_FileName = fileName;
    std::unique_ptr<QMObjectList> objects(
        zuReadModelObjectList(fileName, "\n*********ERRONEOUS DATA IN MODEL FILE********\n", reason));
    if (!objects) return nullptr;
    objects->Reset();
    while (QM_Object* record = objects->Next())
        if (record->m_TypeId == QMID_SKELETON) return new QM_Skeleton(*static_cast<QM_Skeleton*>(record));
    if (reason.empty())
        reason = objects->GetLeftOutCount() > 0 ? "its skeleton record is damaged" : "it holds no skeleton";
    return nullptr;
}

bool zuSkeleton::Load(const std::string& skeletonFile, zuMesh* mesh) {
    std::string reason;
    std::unique_ptr<QM_Skeleton> record(ReadSkeletonRecord(skeletonFile, reason));
    if (!record) {
        zuLogModelLoadFailure("skeleton", skeletonFile, reason);
        return false;
    }
    return LoadFromRecord(*record, skeletonFile, mesh);
}

void zuSkeleton::AddWeight(VertexWeights& vertex, float weight, uint8_t bone) {
    if (vertex.count < MAX_WEIGHTS) {
        vertex.weights[vertex.count] = weight;
        vertex.bones[vertex.count] = bone;
        ++vertex.count;
        return;
    }
    int slot = 0;
    // The search starts at 10, so if every stored weight is 10 or more, slot 0 is overwritten.
    // Otherwise the first smallest goes: with weights {0.3, 0.1, 0.1, ...} the second slot takes
    // the new weight.
    float smallest = 10.0f;
    for (int i = 0; i < MAX_WEIGHTS; ++i) {
        if (vertex.weights[i] < smallest) {
            smallest = vertex.weights[i];
            slot = i;
        }
    }
    vertex.weights[slot] = weight;
    vertex.bones[slot] = bone;
}

bool zuSkeleton::LoadFromRecord(const QM_Skeleton& record, const std::string& skeletonFile, zuMesh* mesh) {
    m_FileName = skeletonFile;
    const int32_t count = record.m_BoneCount;
    // A vertex keeps its bones in bytes: more than 256 bones cannot be named.
    if (count <= 0 || count > 256) {
        zuLogModelLoadFailure("skeleton", skeletonFile,
                              "its bone count " + std::to_string(count) + " is outside 1 to 256");
        return false;
    }
    // A bone count outside the range leaves the previous bones in place; past this point they are
    // replaced.
    delete[] m_Bones;
    delete[] m_Vertices;
    m_Vertices = nullptr;
    m_VertexCount = 0;
    m_BoneCount = count;
    m_Bones = new BoneData[size_t(count)];
    const QM_Bone defaultBone;
    // A bone the record lacks becomes a nameless root that no weight or
    // attachment can find: the skeleton still loads, and says so.
    for (int32_t i = 0; i < count; ++i) {
        // Only the first missing bone is logged; the loop stops there and loading goes on.
        if (record.m_Bones.count(i)) continue;
        zuLogModelLoadFailure("skeleton", skeletonFile,
                              "bone " + std::to_string(i) + " of its " + std::to_string(count) + " bones is missing");
        break;
    }
    for (int32_t i = 0; i < count; ++i) {
        auto it = record.m_Bones.find(i);
        const QM_Bone& source = it != record.m_Bones.end() ? it->second : defaultBone;
        BoneData& bone = m_Bones[i];
        // Names are lower-cased here and again in GetBoneIndex, so lookups ignore case.
        bone.name = ToLower(source.boneName);
        bone.parentName = ToLower(source.parentName);
        std::memcpy(&bone.matrix, source.orientation, sizeof(float) * 16);
    }
    // Every inverse is made before parents are linked, because the offset pass reads each bone's
    // bindPose.
    for (int32_t i = 0; i < count; ++i) D3DXMatrixInverse(&m_Bones[i].bindPose, nullptr, &m_Bones[i].matrix);
    for (int32_t i = 0; i < count; ++i) {
        BoneData& bone = m_Bones[i];
        // When names repeat, the first bone of that name becomes the parent.
        BoneData* parent = FindBone(bone.parentName);
        // A bone named as its own parent would make the hierarchy a loop.
        if (!parent || parent == &bone) continue;
        bone.parent = parent;
        bone.parentIndex = GetBoneIndex(bone.parentName);
        // The bind pose's translation row, the bone's rest position in model space, is carried by
        // the parent's matrix into the parent's space.
        const D3DXVECTOR3 rest(bone.bindPose._41, bone.bindPose._42, bone.bindPose._43);
        D3DXVec3TransformCoord(&bone.offset, &rest, &parent->matrix);
    }
    for (int32_t t = 0; t < count; ++t) {
        BoneData& bone = m_Bones[t];
        // Children are counted and then filled by a second scan, both in ascending index order;
        // parentIndex is set only for bones whose parent was found.
        for (int32_t i = 0; i < count; ++i)
            if (m_Bones[i].parentIndex == t) ++bone.childCount;
        if (bone.childCount > 0) {
            bone.children = new int32_t[size_t(bone.childCount)];
            int32_t n = 0;
            for (int32_t i = 0; i < count; ++i)
                if (m_Bones[i].parentIndex == t) bone.children[n++] = i;
        }
    }
    // Only the first subset is weighted; without a mesh or subset the skeleton loads with bones
    // alone and HasWeights stays false.
    zuMeshSubset* subset = mesh ? mesh->GetSubset(0) : nullptr;
    if (!subset) return true;
    m_MeshFileName = mesh->GetFileName();
    const int32_t vertexCount = subset->m_NumVertices;
    if (vertexCount <= 0) {
        zuLogModelLoadFailure("skeleton", skeletonFile,
                              "the first part of mesh '" + m_MeshFileName + "' has no vertices to weight");
        return false;
    }
    bool anyWeight = false;
    for (const auto& entry : record.m_Bones)
        if (entry.first >= 0 && entry.first < count && !entry.second.weights.empty()) anyWeight = true;
    // When no bone in range carries a weight, the vertices are never locked and no per-vertex data
    // is made.
    if (!anyWeight) return true;

    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    const uint8_t* data = graphics ? static_cast<const uint8_t*>(graphics->LockVertices(subset->m_SysVertexHandle)) : nullptr;
    const UINT stride = graphics ? graphics->GetVertexStride(subset->m_SysVertexHandle) : 0;
    // Each vertex is read as six leading floats, position then normal, so a stride under 24 bytes
    // cannot hold them; a lock that succeeded is released before failing.
    if (!data || stride < 24) {
        if (data) graphics->UnlockVertices(subset->m_SysVertexHandle);
        zuLogModelLoadFailure("skeleton", skeletonFile,
                              "the vertices of mesh '" + m_MeshFileName + "' cannot be read for weighting");
        return false;
    }
    m_VertexCount = vertexCount;
    m_Vertices = new VertexWeights[size_t(vertexCount)];
    for (int32_t v = 0; v < vertexCount; ++v) {
        const float* p = reinterpret_cast<const float*>(data + size_t(v) * stride);
        m_Vertices[v].position = D3DXVECTOR3(p[0], p[1], p[2]);
        m_Vertices[v].normal = D3DXVECTOR3(p[3], p[4], p[5]);
    }
    graphics->UnlockVertices(subset->m_SysVertexHandle);

    const int32_t* sources = subset->m_SourceIndices;
    // Without source indices, positions and normals are kept but every vertex keeps a weight count
    // of zero.
    if (!sources) return true;
    for (int32_t b = 0; b < count; ++b) {
        auto it = record.m_Bones.find(b);
        if (it == record.m_Bones.end()) continue;
        // A weight names a vertex of the source file. Every subset vertex whose source index
        // matches receives it, so each copy of a split source vertex is weighted alike. The scan
        // costs weights times vertices.
        for (const QM_BoneWeight& w : it->second.weights)
            for (int32_t k = 0; k < vertexCount; ++k)
                if (sources[k] == w.vertex) AddWeight(m_Vertices[k], w.weight, uint8_t(b));
    }
    return true;
}

zuSkeleton::BoneData* zuSkeleton::FindBone(const std::string& name) const {
    const int32_t index = GetBoneIndex(name);
    return index >= 0 ? &m_Bones[index] : nullptr;
}

int32_t zuSkeleton::GetBoneIndex(const std::string& name) const {
    const std::string lower = ToLower(name);
    for (int32_t i = 0; i < m_BoneCount; ++i)
        if (m_Bones[i].name == lower) return i;
    return -1;
}

// Returns the bone at the index, or null outside 0 to m_BoneCount - 1.
zuSkeleton::BoneData* zuSkeleton::GetBoneName(int32_t index) const {
    if (index < 0 || index >= m_BoneCount) return nullptr;
    return &m_Bones[index];
}

std::string zuSkeleton::CopyBoneName(int32_t index) const {
    const BoneData* bone = GetBoneName(index);
    return bone ? bone->name : std::string();
}

bool zuSkeleton::OwnsBone(const BoneData* bone) const {
    // True only for a pointer into this skeleton's own bone array; a bone of the same name in
    // another skeleton does not count.
    return bone && m_Bones && bone >= m_Bones && bone < m_Bones + m_BoneCount;
}
