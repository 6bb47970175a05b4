// A simple volume (box, sphere, cylinder or triangle mesh) used for collision
// and triggers.
#pragma once

#include "models/format/QM_Object.h"

#include <vector>

class QM_Primitive : public QM_Object {
public:
    enum { TYPE_BOX = 0, TYPE_SPHERE = 1, TYPE_CYLINDER = 2, TYPE_TRIMESH = 4 };

    QM_Primitive() : QM_Object(QMID_PRIMITIVE, 4) {}

    bool Write(qmFile* file) override;
    bool Read(qmFile* file) override;
    int32_t ComputeSize() override;

    int32_t m_PrimType = -1;
    float m_Length = 0.0f, m_Width = 0.0f, m_Height = 0.0f;
    std::vector<float> m_Rotation;  // x, y, z, w; empty until read or set
    std::vector<float> m_Offset;    // x, y, z; empty until read or set
    float m_Radius = 0.0f, m_Normal = 0.0f, m_Distance = 0.0f;
    std::vector<float> m_MeshVertices;  // V x 3
    int32_t m_NumMeshVertices = 0;
    std::vector<int32_t> m_MeshFaces;   // F x 4
    int32_t m_NumMeshFaces = 0;
    std::vector<float> m_FaceVectors;   // F x 3
    std::string m_ParentName;           // stored bytes, terminating zero included

private:
    bool ReadBody(qmFile* file);
    void WriteText(qmFile* file);
};
