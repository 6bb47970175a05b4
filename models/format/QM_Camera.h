// A camera placed in a model, with an optional target.
#pragma once

#include "models/format/QM_NodeTM.h"

class QM_Camera : public QM_Object {
public:
    QM_Camera() : QM_Object(QMID_CAMERA, 2) {}

    bool Write(qmFile* file) override;
    bool Read(qmFile* file) override;
    int32_t ComputeSize() override;

    QM_NodeTM m_NodeTM;
    QM_NodeTM m_Target;
    // A 32-bit flag: when it is nonzero, m_Target is read, written and counted in the size right
    // after the placement.
    int32_t m_HasTarget = 0;
    int32_t m_CameraKind = 0;
    float m_NearClip = 0.0f;
    float m_FarClip = 0.0f;
    float m_NearRange = 0.0f;
    float m_FarRange = 0.0f;
    float m_FieldOfView = 0.0f;
    float m_TargetDistance = 0.0f;
};
