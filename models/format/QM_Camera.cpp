// The camera record.
#include "models/format/QM_Camera.h"

#include "models/format/qmFile.h"

// Reads the name, the placement and the target flag, then the target only when the flag is
// nonzero, then the kind and six floats. A failed placement or target returns at once, without
// this record's message.
bool QM_Camera::Read(qmFile* file) {
    if (!CanRead(file)) return false;
    bool ok = ReadVersionAndSize(file) && ReadString(file, m_Name);
    if (ok && !m_NodeTM.Read(file)) return false;
    ok = ok && file->ReadInt32(m_HasTarget);
    if (ok && m_HasTarget != 0 && !m_Target.Read(file)) return false;
    ok = ok && file->ReadInt32(m_CameraKind) && file->ReadFloat(m_NearClip) && file->ReadFloat(m_FarClip) &&
         file->ReadFloat(m_NearRange) && file->ReadFloat(m_FarRange) && file->ReadFloat(m_FieldOfView) &&
         file->ReadFloat(m_TargetDistance);
    if (!ok) ShowExporterError("Error Reading QM_Camera Data");
    return ok;
}

int32_t QM_Camera::ComputeSize() {
    // After the name comes the placement plus its header, which is 12 bytes from version 2 (adding
    // a size field) and 8 below. Then 4 bytes for the target flag, 4 for the kind and 24 for the
    // six floats.
    int32_t size = 4 + GetNameLength() + m_NodeTM.ComputeSize() + (m_NodeTM.m_Version >= 2 ? 12 : 8) + 4 + 4 + 24;
    if (m_HasTarget != 0) size += m_Target.ComputeSize() + (m_Target.m_Version >= 2 ? 12 : 8);
    m_Size = size;
    return m_Size;
}

bool QM_Camera::Write(qmFile* file) {
    ComputeSize();
    if (!QM_Object::Write(file)) return false;
    if (file->GetMode() == qmFile::MODE_BINARY) {
        bool ok = WriteString(file, m_Name) && m_NodeTM.Write(file) && file->WriteInt32(m_HasTarget);
        if (ok && m_HasTarget != 0) ok = m_Target.Write(file);
        ok = ok && file->WriteInt32(m_CameraKind) && file->WriteFloat(m_NearClip) && file->WriteFloat(m_FarClip) &&
             file->WriteFloat(m_NearRange) && file->WriteFloat(m_FarRange) && file->WriteFloat(m_FieldOfView) &&
             file->WriteFloat(m_TargetDistance);
        if (!ok) ShowExporterError("Error Writing QM_Camera Data");
        return ok;
    }
    OpenBlock(file);
    PrintText(file, "*NODE_NAME", Text(m_Name));
    // Text mode labels the camera by m_HasTarget rather than by m_CameraKind, which it does not
    // print.
    PrintText(file, "*CAMERA_TYPE", m_HasTarget != 0 ? "Target" : "Free");
    m_NodeTM.Write(file);
    if (m_HasTarget != 0) m_Target.Write(file);
    PrintFloat(file, "*CAMERA_HITHER", m_NearClip);
    PrintFloat(file, "*CAMERA_YON", m_FarClip);
    PrintFloat(file, "*CAMERA_NEAR", m_NearRange);
    PrintFloat(file, "*CAMERA_FAR", m_FarRange);
    PrintFloat(file, "*CAMERA_FOV", m_FieldOfView);
    PrintFloat(file, "*CAMERA_TDIST", m_TargetDistance);
    CloseBlock(file);
    return true;
}
