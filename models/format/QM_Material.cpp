// Material records and material lists.
#include "models/format/QM_Material.h"

#include "models/format/qmFile.h"
#include "platform/win32/Win32.h"

namespace {

// Sub-material lists nest; a damaged file must not nest them deeper than any
// model needs (and than the stack allows).
constexpr int kMaxNesting = 16;
// Counts the material lists being read right now, one per nesting level. NestingGuard keeps it in
// step on every return path.
int g_MaterialNesting = 0;

// Raises the count for the lifetime of one list read and lowers it again on any way out.
struct NestingGuard {
    NestingGuard() { ++g_MaterialNesting; }
    ~NestingGuard() { --g_MaterialNesting; }
};

// Every member starts with at least its type id and version.
constexpr int64_t kMinMaterialBytes = 8;

}  // namespace

// Walks from the head with Reset and Next: position 0 is the head, and position p takes p more
// steps. An empty list or an out-of-range position gives null.
QM_Material* QM_MaterialList::GetMaterial(int32_t position) {
    if (!m_Head || position < 0 || position >= m_Count) return nullptr;
    Reset();
    QM_Material* material = Next();
    for (int32_t i = 0; material && i < position; ++i) material = Next();
    return material;
}

bool QM_MaterialList::Read(qmFile* file) {
    if (!QM_Object::CanRead(file)) return false;
    int32_t size, count;
    // The depth test runs before the guard is made. A top-level list sees 0, and a list at the
    // seventeenth level finds 16 and fails, so at most 16 levels are read.
    if (!file->ReadInt32(m_Version) || (m_Version >= 2 && !file->ReadInt32(size)) || !file->ReadInt32(count) ||
        !file->Fits(count, kMinMaterialBytes) || g_MaterialNesting >= kMaxNesting) {
        OutputDebugStringA("\nError Reading Material List\n");
        return false;
    }
    // The announced count is kept even when some members fail to read, so an owner can compare it
    // with the count it expected.
    m_StoredCount = count;
    NestingGuard guard;
    for (int32_t i = 0; i < count; ++i) {
        if (file->BytesLeft() == 0) {
            // Materials still to come but the file has ended.
            OutputDebugStringA("\nError Reading Material List\n");
            return false;
        }
        QM_Material* material = new QM_Material;
        // The position is only a first value; the ref number stored in the body replaces it when
        // the material is read.
        material->m_RefNumber = i;
        // A material that fails to read is dropped, and the list goes on with the next one.
        if (material->Read(file)) {
            Add(material);
        } else {
            OutputDebugStringA("ERROR Reading Material\n");
            delete material;
        }
    }
    return true;
}

bool QM_MaterialList::Write(qmFile* file) {
    // An empty list writes nothing and returns false. In binary mode, QM_Material::Write calls it
    // only for a nonzero count.
    if (!file || !m_Head) return false;
    const int32_t count = Count();
    int32_t position = 0;
    // Ref numbers are reset to list order before writing, so the stored numbers run 0, 1, 2 and so
    // on.
    for (QM_Material* m = m_Head; m; m = static_cast<QM_Material*>(m->m_Next)) m->m_RefNumber = position++;
    if (file->GetMode() == qmFile::MODE_BINARY) {
        // The binary header is always type id, version 2 and size, so a reader always finds a size
        // field here.
        bool ok = file->WriteInt32(QMID_MATERIAL_LIST) && file->WriteInt32(2) && file->WriteInt32(ComputeSize()) &&
                  file->WriteInt32(count);
        for (QM_Material* m = m_Head; ok && m; m = static_cast<QM_Material*>(m->m_Next)) ok = m->Write(file);
        if (!ok) QM_Object::ShowExporterError("Error Writing QM_MaterialList Data");
        return ok;
    }
    QM_Object::PrintKey(file, qmIdNames[QMID_MATERIAL_LIST]);
    QM_Object::OpenBlock(file);
    QM_Object::PrintInt(file, "*MATERIAL_COUNT", count);
    for (QM_Material* m = m_Head; m; m = static_cast<QM_Material*>(m->m_Next)) m->Write(file);
    QM_Object::CloseBlock(file);
    return true;
}

bool QM_Material::Read(qmFile* file) {
    if (!CanRead(file)) return false;
    if (ReadBody(file)) return true;
    ShowExporterError("Error Writing QM_Material Data");
    return false;
}

// Fields come in the order Write emits them, with ReadHead taking the header before the ref
// number. The texture list is read only for a nonzero count, and its announced count must equal
// the one stored here.
bool QM_Material::ReadBody(qmFile* file) {
    int32_t textures, subMaterials, listId;
    if (!ReadHead(file) || !file->ReadInt32(m_RefNumber) || !ReadString(file, m_Name) ||
        !ReadString(file, m_ClassName) || !file->ReadUInt32(m_Ambient) || !file->ReadUInt32(m_Diffuse) ||
        !file->ReadUInt32(m_Specular) || !file->ReadFloat(m_Shine) || !file->ReadFloat(m_ShineStrength) ||
        !file->ReadFloat(m_Transparency) || !file->ReadFloat(m_WireSize) || !file->ReadInt32(m_Shading) ||
        !file->ReadFloat(m_FalloffAmount) || !file->ReadFloat(m_SelfIllum) || !file->ReadInt32(m_Flags) ||
        !file->ReadInt32(m_TransparencyType) || !file->ReadInt32(textures))
        return false;
    // A list must hold as many members as its owner announced.
    if (textures != 0 && (!m_Textures.Read(file) || m_Textures.m_StoredCount != textures)) return false;
    if (!file->ReadInt32(subMaterials)) return false;
    // A sub-material list is preceded by its type id, which QM_MaterialList::Write emits but
    // QM_MaterialList::Read does not take. It is read here and not kept.
    if (subMaterials != 0 && (!file->ReadInt32(listId) || !m_SubMaterials.Read(file) ||
                              m_SubMaterials.m_StoredCount != subMaterials))
        return false;
    return true;
}

int32_t QM_Material::ComputeSize() {
    // The fixed fields that Write emits account for 60 of the 68 bytes. Each non-empty list adds
    // its own size plus a 12-byte header of type id, version and size.
    int32_t size = GetNameLength() + int32_t(m_ClassName.size()) + 68;
    if (m_Textures.m_Head) size += m_Textures.ComputeSize() + 12;
    if (m_SubMaterials.m_Head) size += m_SubMaterials.ComputeSize() + 12;
    m_Size = size;
    return m_Size;
}

bool QM_Material::Write(qmFile* file) {
    ComputeSize();
    if (!QM_Object::Write(file)) return false;
    // Text mode prints everything through WriteText after the base Write.
    if (file->GetMode() != qmFile::MODE_BINARY) {
        WriteText(file);
        return true;
    }
    bool ok = file->WriteInt32(m_RefNumber) && WriteString(file, m_Name) && WriteString(file, m_ClassName) &&
              file->WriteUInt32(m_Ambient) && file->WriteUInt32(m_Diffuse) && file->WriteUInt32(m_Specular) &&
              file->WriteFloat(m_Shine) && file->WriteFloat(m_ShineStrength) && file->WriteFloat(m_Transparency) &&
              file->WriteFloat(m_WireSize) && file->WriteInt32(m_Shading) && file->WriteFloat(m_FalloffAmount) &&
              file->WriteFloat(m_SelfIllum) && file->WriteInt32(m_Flags) && file->WriteInt32(m_TransparencyType);
    const int32_t textures = m_Textures.Count();
    ok = ok && file->WriteInt32(textures);
    if (ok && textures != 0) ok = m_Textures.Write(file);
    const int32_t subMaterials = m_SubMaterials.Count();
    ok = ok && file->WriteInt32(subMaterials);
    // An empty list writes only its zero count, and its body is skipped.
    if (ok && subMaterials != 0) ok = m_SubMaterials.Write(file);
    if (!ok) ShowExporterError("Error Writing QM_Material Data");
    return ok;
}

void QM_Material::WriteText(qmFile* file) {
    OpenBlock(file);
    PrintInt(file, "*MATERIAL_REF_NO", m_RefNumber);
    PrintText(file, "*MATERIAL_NAME", Text(m_Name));
    PrintText(file, "*MATERIAL_CLASS", Text(m_ClassName));
    PrintColor(file, "*MATERIAL_AMBIENT", m_Ambient);
    PrintColor(file, "*MATERIAL_DIFFUSE", m_Diffuse);
    PrintColor(file, "*MATERIAL_SPECULAR", m_Specular);
    PrintFloat(file, "*MATERIAL_SHINE", m_Shine);
    PrintFloat(file, "*MATERIAL_SHINESTRENGTH", m_ShineStrength);
    PrintFloat(file, "*MATERIAL_TRANSPARENCY", m_Transparency);
    PrintFloat(file, "*MATERIAL_WIRESIZE", m_WireSize);
    // Shading values 9 to 12 index qmIdNames directly; any other value prints entry 13.
    PrintText(file, "*MATERIAL_SHADING", m_Shading >= 9 && m_Shading <= 12 ? qmIdNames[m_Shading] : qmIdNames[13]);
    PrintFloat(file, "*MATERIAL_XP_FALLOFF", m_FalloffAmount);
    PrintFloat(file, "*MATERIAL_SELFILLUM", m_SelfIllum);
    if (m_Flags & FLAG_TWOSIDED) PrintKey(file, "*MATERIAL_TWOSIDED");
    if (m_Flags & FLAG_WIRE) PrintKey(file, "*MATERIAL_WIRE");
    if (m_Flags & FLAG_WIREUNITS) PrintKey(file, "*MATERIAL_WIREUNITS");
    if (m_Flags & FLAG_FACEMAP) PrintKey(file, "*MATERIAL_FACEMAP");
    if (m_Flags & FLAG_SOFTEN) PrintKey(file, "*MATERIAL_SOFTEN");
    PrintText(file, "*MATERIAL_FALLOFF", (m_Flags & FLAG_FALLOFF_OUT) ? "Out" : "In");
    static const char* const types[3] = {"Filter", "Subtractive", "Additive"};
    // Types 1 to 3 map to the table, so 2 gives "Subtractive"; 0 and any other value print
    // "Other".
    PrintText(file, "*MATERIAL_XP_TYPE",
              m_TransparencyType >= 1 && m_TransparencyType <= 3 ? types[m_TransparencyType - 1] : "Other");
    // An empty sub-material list prints nothing, because QM_MaterialList::Write returns at once
    // when there is no head.
    m_Textures.Write(file);
    m_SubMaterials.Write(file);
    CloseBlock(file);
}
