// The primitive record.
#include "models/format/QM_Primitive.h"

#include "models/format/qmFile.h"

// ReadBody starts at the version, not the type id, so the file must be positioned just past this
// record's type id.
bool QM_Primitive::Read(qmFile* file) {
    if (!CanRead(file)) return false;
    if (ReadBody(file)) return true;
    ShowExporterError("Error Reading QM_Primitive Data");
    return false;
}

bool QM_Primitive::ReadBody(qmFile* file) {
    if (!ReadVersionAndSize(file) || !ReadString(file, m_Name)) return false;
    // The parent name exists only from version 3 on; for earlier records m_ParentName keeps
    // whatever it held.
    if (m_Version >= 3 && !ReadString(file, m_ParentName)) return false;
    // The vectors are sized before the raw float reads write into their data.
    m_Rotation.assign(4, 0.0f);
    m_Offset.assign(3, 0.0f);
    if (!file->ReadInt32(m_PrimType) || !file->ReadFloat(m_Length) || !file->ReadFloat(m_Width) ||
        !file->ReadFloat(m_Height) || !file->ReadFloats(m_Rotation.data(), 4) || !file->ReadFloats(m_Offset.data(), 3) ||
        !file->ReadFloat(m_Radius) || !file->ReadFloat(m_Normal) || !file->ReadFloat(m_Distance))
        return false;
    // Only a triangle mesh primitive has vertex and face arrays after the shape fields.
    if (m_PrimType != TYPE_TRIMESH) return true;
    // Fits is given each count and its bytes per item before anything is allocated: 12 for a
    // vertex's three floats, and 28 for a face's four ints and three floats.
    if (!file->ReadInt32(m_NumMeshVertices) || !file->Fits(m_NumMeshVertices, 12)) return false;
    m_MeshVertices.assign(size_t(m_NumMeshVertices) * 3, 0.0f);
    if (!file->ReadFloats(m_MeshVertices.data(), int64_t(m_NumMeshVertices) * 3)) return false;
    if (!file->ReadInt32(m_NumMeshFaces) || !file->Fits(m_NumMeshFaces, 28)) return false;
    m_MeshFaces.assign(size_t(m_NumMeshFaces) * 4, 0);
    m_FaceVectors.assign(size_t(m_NumMeshFaces) * 3, 0.0f);
    if (!file->ReadInt32s(m_MeshFaces.data(), int64_t(m_NumMeshFaces) * 4) ||
        !file->ReadFloats(m_FaceVectors.data(), int64_t(m_NumMeshFaces) * 3))
        return false;
    // The corners must name stored vertices.
    for (size_t i = 0; i < m_MeshFaces.size(); ++i)
        if (i % 4 < 3 && (m_MeshFaces[i] < 0 || m_MeshFaces[i] >= m_NumMeshVertices)) return false;
    return true;
}

int32_t QM_Primitive::ComputeSize() {
    // The fixed part is the name's count and bytes, the type int, length, width and height, four
    // rotation floats, three offset floats, then radius, normal and distance. That gives 4 + name
    // + 4 + 12 + 16 + 12 + 12 bytes.
    int64_t size = 4 + GetNameLength() + 4 + 12 + 16 + 12 + 12;
    if (m_Version >= 3) size += 4 + int64_t(m_ParentName.size());
    // The two count ints add 8 bytes. For example, 8 vertices and 12 faces add 8 + 96 + 336 = 440
    // bytes.
    if (m_PrimType == TYPE_TRIMESH) size += 8 + int64_t(m_NumMeshVertices) * 12 + int64_t(m_NumMeshFaces) * 28;
    // The size is worked out in 64 bits and then narrowed to the int32 size field.
    m_Size = int32_t(size);
    return m_Size;
}

bool QM_Primitive::Write(qmFile* file) {
    // The size is computed first because QM_Object::Write writes m_Size into the head.
    ComputeSize();
    if (!QM_Object::Write(file)) return false;
    if (file->GetMode() != qmFile::MODE_BINARY) {
        WriteText(file);
        return true;
    }
    static const float zero[4] = {};
    // Rotation or offset vectors shorter than expected are written as zeros, which keeps the
    // record at the length ComputeSize gave.
    const float* rotation = m_Rotation.size() >= 4 ? m_Rotation.data() : zero;
    const float* offset = m_Offset.size() >= 3 ? m_Offset.data() : zero;
    bool ok = WriteString(file, m_Name);
    if (ok && m_Version >= 3) ok = WriteString(file, m_ParentName);
    ok = ok && file->WriteInt32(m_PrimType) && file->WriteFloat(m_Length) && file->WriteFloat(m_Width) &&
         file->WriteFloat(m_Height) && file->WriteFloats(rotation, 4) && file->WriteFloats(offset, 3) &&
         file->WriteFloat(m_Radius) && file->WriteFloat(m_Normal) && file->WriteFloat(m_Distance);
    if (ok && m_PrimType == TYPE_TRIMESH) {
        const int64_t V = m_NumMeshVertices, F = m_NumMeshFaces;
        // The arrays are checked to hold the counts before any of them is written. If they do not,
        // ok becomes false and the error box is shown.
        ok = V >= 0 && F >= 0 && int64_t(m_MeshVertices.size()) >= V * 3 && int64_t(m_MeshFaces.size()) >= F * 4 &&
             int64_t(m_FaceVectors.size()) >= F * 3 && file->WriteInt32(m_NumMeshVertices) &&
             file->WriteFloats(m_MeshVertices.data(), V * 3) && file->WriteInt32(m_NumMeshFaces) &&
             file->WriteInt32s(m_MeshFaces.data(), F * 4) && file->WriteFloats(m_FaceVectors.data(), F * 3);
    }
    if (!ok) ShowExporterError("Error Writing QM_Primitive Data");
    return ok;
}

void QM_Primitive::WriteText(qmFile* file) {
    static const float zero[4] = {};
    const float* rotation = m_Rotation.size() >= 4 ? m_Rotation.data() : zero;
    const float* offset = m_Offset.size() >= 3 ? m_Offset.data() : zero;
    OpenBlock(file);
    PrintText(file, "*NODE_NAME", Text(m_Name));
    // The parent line appears only when a parent name is stored.
    if (!m_ParentName.empty()) PrintText(file, "*NODE_PARENT", Text(m_ParentName));
    PrintInt(file, "*PRIM_TYPE", m_PrimType);
    PrintFloat(file, "*PRIM_LENGTH", m_Length);
    PrintFloat(file, "*PRIM_WIDTH", m_Width);
    PrintFloat(file, "*PRIM_HEIGHT", m_Height);
    file->Print("%s%s\t\t%f\t%f\t%f\t%f\n", file->GetIndent(), "*PRIM_ROTATION", double(rotation[0]),
                double(rotation[1]), double(rotation[2]), double(rotation[3]));
    file->Print("%s%s\t\t%f\t%f\t%f\n", file->GetIndent(), "*PRIM_OFFSET", double(offset[0]), double(offset[1]),
                double(offset[2]));
    PrintFloat(file, "*PRIM_RADIUS", m_Radius);
    PrintFloat(file, "*PRIM_NORMAL", m_Normal);
    PrintFloat(file, "*PRIM_DISTANCE", m_Distance);
    if (m_PrimType == TYPE_TRIMESH) {
        PrintInt(file, "*TRIMESH_VERT_COUNT", m_NumMeshVertices);
        PrintKey(file, "*TRIMESH_VERTS");
        OpenBlock(file);
        for (size_t i = 0; i + 2 < m_MeshVertices.size(); i += 3)
            file->Print("%s%s\t%d\t%f\t%f\t%f\n", file->GetIndent(), "*TRIMESH_VERT", int32_t(i / 3),
                        double(m_MeshVertices[i]), double(m_MeshVertices[i + 1]), double(m_MeshVertices[i + 2]));
        CloseBlock(file);
        PrintInt(file, "*TRIMESH_INDEX_COUNT", m_NumMeshFaces);
        PrintKey(file, "*TRIMESH_INDICES");
        OpenBlock(file);
        // Only the first three ints of each face's four are printed, after the face number i / 4.
        for (size_t i = 0; i + 3 < m_MeshFaces.size(); i += 4)
            file->Print("%s%s\t%d\t%d\t%d\t%d\n", file->GetIndent(), "*TRIMESH_INDEX", int32_t(i / 4), m_MeshFaces[i],
                        m_MeshFaces[i + 1], m_MeshFaces[i + 2]);
        CloseBlock(file);
    }
    CloseBlock(file);
}
