// The geometry object record.
#include "models/format/QM_GeoObject.h"

#include "models/format/qmFile.h"

// The fields after the name depend on the version just read: the parent name from version 3 and
// the shade byte from version 4. The placement and mesh follow in both cases.
bool QM_GeoObject::Read(qmFile* file) {
    if (!CanRead(file)) return false;
    bool ok = ReadVersionAndSize(file) && ReadString(file, m_Name);
    if (ok && m_Version >= 3) ok = ReadString(file, m_ParentName);
    if (ok && m_Version >= 4) ok = file->ReadByte(m_ShadeVerts);
    if (!ok) {
        ShowExporterError("Error Writing QM_GeoObject Data");
        return false;
    }
    // A damaged placement or mesh makes the whole object unusable; each has
    // already shown its own message.
    return m_NodeTM.Read(file) && m_Mesh.Read(file);
}

// Each sub-record's header is 12 bytes from version 2 and 8 below. Version 3 adds the parent name
// with a 4-byte slot, and version 4 adds one byte.
int32_t QM_GeoObject::ComputeSize() {
    const int32_t nodeHead = m_NodeTM.m_Version >= 2 ? 12 : 8;
    const int32_t meshHead = m_Mesh.m_Version >= 2 ? 12 : 8;
    int32_t size = 4 + GetNameLength() + m_NodeTM.ComputeSize() + nodeHead + m_Mesh.ComputeSize() + meshHead;
    if (m_Version >= 3) size += 4 + int32_t(m_ParentName.size());
    if (m_Version >= 4) size += 1;
    m_Size = size;
    return m_Size;
}

bool QM_GeoObject::Write(qmFile* file) {
    ComputeSize();
    if (!QM_Object::Write(file)) return false;
    if (file->GetMode() == qmFile::MODE_BINARY) {
        bool ok = WriteString(file, m_Name);
        if (ok && m_Version >= 3) ok = WriteString(file, m_ParentName);
        if (ok && m_Version >= 4) ok = file->WriteByte(m_ShadeVerts);
        // Same order as Read; changing one needs the same change in the other and in ComputeSize.
        ok = ok && m_NodeTM.Write(file) && m_Mesh.Write(file);
        if (!ok) ShowExporterError("Error Writing QM_GeoObject Data");
        return ok;
    }
    OpenBlock(file);
    PrintText(file, "*NODE_NAME", Text(m_Name));
    // In text mode the parent line appears only when a parent name is set; the shade value always
    // prints.
    if (!m_ParentName.empty()) PrintText(file, "*NODE_PARENT", Text(m_ParentName));
    PrintInt(file, "*NODE_SHADEVERTS", m_ShadeVerts);
    m_NodeTM.Write(file);
    m_Mesh.Write(file);
    CloseBlock(file);
    return true;
}
