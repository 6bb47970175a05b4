// The placement of a record: three axis rows and a translation row.
#pragma once

#include "models/format/QM_Object.h"

// A 4 x 4 row-major matrix for row vectors, as the renderer uses them.
struct qmMatrix4 {
    float m[4][4];
};

class QM_NodeTM : public QM_Object {
public:
    QM_NodeTM() : QM_Object(QMID_NODE_TM, 2) {}

    bool Write(qmFile* file) override;
    bool Read(qmFile* file) override;
    int32_t ComputeSize() override;

    qmMatrix4 GetMatrix() const;
    void Assign(const QM_NodeTM& other);

    // Rows 0 to 2 are the transformed X, Y and Z axes, row 3 the translation.
    float m_TM[4][3] = {};
};
