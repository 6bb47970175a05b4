// A light placed in a model, with an optional target.
#pragma once

#include "models/format/QM_NodeTM.h"

class QM_Light : public QM_Object {
public:
    QM_Light() : QM_Object(QMID_LIGHT, 2) {}
    QM_Light(const QM_Light& other);

    bool Write(qmFile* file) override;
    bool Read(qmFile* file) override;
    int32_t ComputeSize() override;

    QM_NodeTM m_NodeTM;
    QM_NodeTM m_Target;
    int32_t m_HasTarget = 0;
    int32_t m_LightType = 0;   // 0 omni, 1 target, 2 directional, 4 free
    int32_t m_Shadows = 0;     // 0 off, 1 mapped, 2 ray-traced
    int32_t m_UseLight = 1;
    int32_t m_SpotShape = 0;   // 0 rectangle, 1 circle; not stored
    uint32_t m_Color = 0;
    float m_Intensity = 0.0f;
    float m_Aspect = 1.0f;
    float m_Hotspot = 0.0f;
    float m_Falloff = 0.0f;
    float m_AttenStart = 0.0f;
    float m_AttenEnd = 1.0f;
    float m_TargetDistance = 0.0f;
    bool m_FarAttenuation = false;
};
