// A renderable part of a model: name, parent name, placement and mesh.
#pragma once

#include "models/format/QM_Mesh.h"
#include "models/format/QM_NodeTM.h"

class QM_GeoObject : public QM_Object {
public:
    QM_GeoObject() : QM_Object(QMID_GEOMOBJECT, 4) {}

    bool Write(qmFile* file) override;
    bool Read(qmFile* file) override;
    int32_t ComputeSize() override;

    QM_Mesh m_Mesh;
    QM_NodeTM m_NodeTM;
    std::string m_ParentName;  // stored bytes, terminating zero included
    uint8_t m_ShadeVerts = 0;
};
