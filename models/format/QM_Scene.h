// The scene record of a model file (chunk 1).
#pragma once

#include "models/format/QM_Object.h"

class QM_Scene : public QM_Object {
public:
    QM_Scene() : QM_Object(QMID_SCENE, 2) {}

    bool Write(qmFile* file) override;
    bool Read(qmFile* file) override;
    int32_t ComputeSize() override;

    std::string m_FileName;  // stored bytes, terminating zero included
    int32_t m_FirstFrame = 0;
    int32_t m_LastFrame = 0;
    int32_t m_FrameSpeed = 0;
    int32_t m_TicksPerFrame = 0;
    uint32_t m_Background = 0;
    uint32_t m_Ambient = 0;
};
