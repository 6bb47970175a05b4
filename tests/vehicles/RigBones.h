// A skeleton of named bones for a test's model, so bone lookups have
// something to find without a rigged model file.
#pragma once

#include "models/Model.h"
#include "models/Skeleton.h"
#include "models/format/QM_Skeleton.h"
#include "world/EntityModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Gives the entity's model a skeleton of the named bones, the first the
// parent of the rest, all at the origin; `kept` keeps it alive for the test.
inline void RigBones(zuEntityModel* entity, const std::vector<std::string>& bones,
                     std::vector<std::unique_ptr<zuSkeleton>>& kept) {
    QM_Skeleton record;
    record.m_BoneCount = int32_t(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        QM_Bone bone;
        bone.boneName = bones[i];
        bone.parentName = i == 0 ? "" : bones[0];
        bone.orientation[0] = bone.orientation[5] = bone.orientation[10] = bone.orientation[15] = 1.0f;
        record.m_Bones[int32_t(i)] = bone;
    }
    auto skeleton = std::make_unique<zuSkeleton>();
    ASSERT_TRUE(skeleton->LoadFromRecord(record, "rig", nullptr));
    entity->GetModel()->SetSkeleton(skeleton.get());
    kept.push_back(std::move(skeleton));
}
