// The bone hierarchy of a skinned model and, when built for a mesh, the bone
// weights of every vertex of the mesh's first subset.
#pragma once

#include "platform/d3dx9/D3DX9Math.h"

#include <cstdint>
#include <string>

class QM_Skeleton;
class zuMesh;

class zuSkeleton {
public:
    enum { MAX_WEIGHTS = 8 };

    struct BoneData {
        BoneData();
        BoneData(const BoneData&) = delete;
        BoneData& operator=(const BoneData&) = delete;
        ~BoneData();

        std::string name;        // lower case
        std::string parentName;  // lower case
        D3DXMATRIX matrix;       // model space into the bone's space
        D3DXMATRIX bindPose;     // the inverse: the bone's rest placement
        BoneData* parent = nullptr;
        int32_t parentIndex = -1;
        int32_t childCount = 0;
        int32_t* children = nullptr;
        D3DXVECTOR3 offset;      // rest position in the parent's space
    };

    struct VertexWeights {
        VertexWeights();
        D3DXVECTOR3 position;
        D3DXVECTOR3 normal;
        uint8_t count;
        float weights[MAX_WEIGHTS];
        uint8_t bones[MAX_WEIGHTS];
    };

    zuSkeleton() = default;
    zuSkeleton(const zuSkeleton&) = delete;
    zuSkeleton& operator=(const zuSkeleton&) = delete;
    virtual ~zuSkeleton();

    // A failed load writes one log line naming the file and why.
    bool Load(const std::string& skeletonFile, zuMesh* mesh);
    // Builds the skeleton from a record in memory (the loader's second half).
    bool LoadFromRecord(const QM_Skeleton& record, const std::string& skeletonFile, zuMesh* mesh);
    QM_Skeleton* ReadSkeletonRecord(const std::string& fileName, std::string& reason);

    BoneData* FindBone(const std::string& name) const;
    int32_t GetBoneIndex(const std::string& name) const;
    BoneData* GetBoneName(int32_t index) const;
    std::string CopyBoneName(int32_t index) const;
    bool OwnsBone(const BoneData* bone) const;
    bool HasBone(const BoneData* bone) const { return OwnsBone(bone); }
    std::string GetFileName() const { return m_FileName; }
    const std::string& GetMeshFileName() const { return m_MeshFileName; }
    int32_t GetBoneCount() const { return m_BoneCount; }
    bool HasWeights() const { return m_Vertices != nullptr; }

    // Appends a weight to a vertex; with eight already there the smallest
    // (the first of equal ones) is overwritten.
    static void AddWeight(VertexWeights& vertex, float weight, uint8_t bone);

    int32_t m_VertexCount = 0;
    VertexWeights* m_Vertices = nullptr;
    int32_t m_BoneCount = 0;
    BoneData* m_Bones = nullptr;
    std::string m_MeshFileName;
    std::string m_FileName;
};
