// One animation clip: per bone a track of timed keys.
#pragma once

#include "models/format/QM_Object.h"

#include <map>
#include <vector>

struct QM_BoneKey {
    int32_t time = 0;            // milliseconds
    float position[3] = {};
    float rotation[4] = {};      // quaternion x, y, z, w
};

struct QM_BoneAnim {
    std::string boneName = "bonename";
    std::string parentName;
    std::vector<QM_BoneKey> keys;
};

class QM_Animation : public QM_Object {
public:
    QM_Animation() : QM_Object(QMID_ANIMATION, 2) {}
    QM_Animation(const QM_Animation& other);

    bool Write(qmFile* file) override;
    bool Read(qmFile* file) override;
    int32_t ComputeSize() override;

    std::string m_AnimName;
    std::map<int32_t, QM_BoneAnim> m_BoneAnims;
    int32_t m_BoneCount = 0;
    int32_t m_AnimLength = 0;  // milliseconds
    int32_t m_FPS = 0;
    int32_t m_KeyCount = 0;

private:
    bool ReadBody(qmFile* file);
};
