// The node transform record.
#include "models/format/QM_NodeTM.h"

#include "models/format/qmFile.h"

// ReadHead reads this record's own type id. The name and the twelve floats of rows 0 to 3 then
// follow in row order.
bool QM_NodeTM::Read(qmFile* file) {
    if (!CanRead(file)) return false;
    if (ReadHead(file) && ReadString(file, m_Name) && file->ReadFloats(&m_TM[0][0], 12)) return true;
    ShowExporterError("Error Writing QM_NodeTM Data");
    return false;
}

int32_t QM_NodeTM::ComputeSize() {
    // The size is the name's count and bytes (4 plus the stored length, zero included) plus twelve
    // 4-byte floats. A four-byte stored name gives 4 + 52 = 56.
    m_Size = GetNameLength() + 52;
    return m_Size;
}

bool QM_NodeTM::Write(qmFile* file) {
    // The size is computed first because QM_Object::Write puts m_Size in the head.
    ComputeSize();
    if (!QM_Object::Write(file)) return false;
    if (file->GetMode() == qmFile::MODE_BINARY) {
        if (WriteString(file, m_Name) && file->WriteFloats(&m_TM[0][0], 12)) return true;
        ShowExporterError("Error Writing QM_NodeTM Data");
        return false;
    }
    OpenBlock(file);
    PrintText(file, "*NODE_NAME", Text(m_Name));
    static const char* const rows[4] = {"*TM_ROW0", "*TM_ROW1", "*TM_ROW2", "*TM_ROW3"};
    for (int r = 0; r < 4; ++r)
        file->Print("%s%s %f\t%f\t%f\n", file->GetIndent(), rows[r], double(m_TM[r][0]), double(m_TM[r][1]),
                    double(m_TM[r][2]));
    CloseBlock(file);
    return true;
}

qmMatrix4 QM_NodeTM::GetMatrix() const {
    qmMatrix4 result;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) result.m[r][c] = m_TM[r][c];
        // The fourth column is set to 0, 0, 0, 1, so the result is an affine matrix with row 3 as
        // the translation.
        result.m[r][3] = r == 3 ? 1.0f : 0.0f;
    }
    return result;
}

void QM_NodeTM::Assign(const QM_NodeTM& other) {
    m_Name = other.m_Name;
    m_TypeId = other.m_TypeId;
    m_Version = other.m_Version;
    m_Size = other.m_Size;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) m_TM[r][c] = other.m_TM[r][c];
}
