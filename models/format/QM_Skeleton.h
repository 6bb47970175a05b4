// The bone hierarchy of a skinned model.
#pragma once

#include "models/format/QM_Object.h"

#include <map>
#include <vector>

struct QM_BoneWeight {
    int32_t vertex = 0;
    float weight = 0.0f;
};

struct QM_Bone {
    int32_t vertexCount = 0;
    // Row-major, as Write prints it; it is 64 bytes on disk.
    float orientation[16] = {};  // 4 rows of 4
    std::string boneName = "bonename";
    std::string parentName;
    std::vector<QM_BoneWeight> weights;
};

class QM_Skeleton : public QM_Object {
public:
    QM_Skeleton() : QM_Object(QMID_SKELETON, 2) {}
    QM_Skeleton(const QM_Skeleton& other);

    bool Write(qmFile* file) override;
    bool Read(qmFile* file) override;
    int32_t ComputeSize() override;

    // Keyed by bone index; Read fills keys 0 to n-1 in file order.
    std::map<int32_t, QM_Bone> m_Bones;
    // Written and printed as stored, and never checked against m_Bones.size().
    int32_t m_BoneCount = 0;

private:
    bool ReadBody(qmFile* file);
};
