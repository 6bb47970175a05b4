// Collision shape records.
#include "models/format/QM_Collision.h"

#include "models/format/qmFile.h"

// Reads the common part, name and placement, then the kind's own fields through ReadShape. A
// failed common part shows the generic message; a failed shape shows the kind's ReadError, which
// the base kind leaves null.
bool QM_CollisionObject::Read(qmFile* file) {
    if (!CanRead(file)) return false;
    bool ok = ReadVersionAndSize(file) && ReadString(file, m_Name) && m_NodeTM.Read(file);
    if (!ok) ShowExporterError("Error Reading CollisionObject Data");
    if (ok) ok = ReadShape(file);
    if (!ok && ReadError()) ShowExporterError(ReadError());
    return ok;
}

int32_t QM_CollisionObject::ComputeSize() {
    // The common part plus ShapeSize, which has to equal what WriteShape emits. For example, a box
    // adds 12 bytes for its three floats.
    m_Size = 4 + GetNameLength() + m_NodeTM.ComputeSize() + (m_NodeTM.m_Version >= 2 ? 12 : 8) + ShapeSize();
    return m_Size;
}

bool QM_CollisionObject::Write(qmFile* file) {
    ComputeSize();
    if (!QM_Object::Write(file)) return false;
    if (file->GetMode() == qmFile::MODE_BINARY) {
        // In binary mode, any failed step shows the kind's WriteError; text mode does not check
        // results.
        if (WriteString(file, m_Name) && m_NodeTM.Write(file) && WriteShape(file)) return true;
        ShowExporterError(WriteError());
        return false;
    }
    OpenBlock(file);
    PrintText(file, "*NODE_NAME", Text(m_Name));
    m_NodeTM.Write(file);
    PrintShape(file);
    CloseBlock(file);
    return true;
}

// Prints the key, a space and the value in %f form at the current indent.
void QM_CollisionObject::PrintValue(qmFile* file, const char* key, float value) {
    file->Print("%s%s %f\n", file->GetIndent(), key, double(value));
}

bool QM_CollisionMesh::ReadShape(qmFile* file) { return m_Mesh.Read(file); }
bool QM_CollisionMesh::WriteShape(qmFile* file) { return m_Mesh.Write(file); }
// The text form of a mesh shape is whatever the mesh's own Write emits for the file's mode.
void QM_CollisionMesh::PrintShape(qmFile* file) { m_Mesh.Write(file); }
// The mesh header is 12 bytes from version 2 and 8 below.
int32_t QM_CollisionMesh::ShapeSize() { return m_Mesh.ComputeSize() + (m_Mesh.m_Version >= 2 ? 12 : 8); }

// The field order here must match WriteShape and the 12 bytes in ShapeSize.
bool QM_CollisionBox::ReadShape(qmFile* file) {
    return file->ReadFloat(m_Length) && file->ReadFloat(m_Width) && file->ReadFloat(m_Height);
}
bool QM_CollisionBox::WriteShape(qmFile* file) {
    return file->WriteFloat(m_Length) && file->WriteFloat(m_Width) && file->WriteFloat(m_Height);
}
void QM_CollisionBox::PrintShape(qmFile* file) {
    PrintValue(file, "LENGTH", m_Length);
    PrintValue(file, "WIDTH", m_Width);
    PrintValue(file, "HEIGHT", m_Height);
}

bool QM_CollisionSphere::ReadShape(qmFile* file) { return file->ReadFloat(m_Radius); }
bool QM_CollisionSphere::WriteShape(qmFile* file) { return file->WriteFloat(m_Radius); }
void QM_CollisionSphere::PrintShape(qmFile* file) { PrintValue(file, "RADIUS", m_Radius); }

bool QM_CollisionCylinder::ReadShape(qmFile* file) { return file->ReadFloat(m_Radius) && file->ReadFloat(m_Height); }
bool QM_CollisionCylinder::WriteShape(qmFile* file) {
    return file->WriteFloat(m_Radius) && file->WriteFloat(m_Height);
}
void QM_CollisionCylinder::PrintShape(qmFile* file) {
    PrintValue(file, "RADIUS", m_Radius);
    PrintValue(file, "HEIGHT", m_Height);
}

bool QM_CollisionPlane::ReadShape(qmFile* file) { return file->ReadFloat(m_Length) && file->ReadFloat(m_Width); }
bool QM_CollisionPlane::WriteShape(qmFile* file) { return file->WriteFloat(m_Length) && file->WriteFloat(m_Width); }
void QM_CollisionPlane::PrintShape(qmFile* file) {
    PrintValue(file, "LENGTH", m_Length);
    PrintValue(file, "WIDTH", m_Width);
}
