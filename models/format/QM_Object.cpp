// The record base: head reading and writing and the shared field helpers.
#include "models/format/QM_Object.h"

#include "framework/StringUtil.h"
#include "models/format/qmFile.h"
#include "platform/win32/Win32.h"

// The table is indexed by type id, so the order of its entries must follow the ids.
const char* const qmIdNames[QMID_COUNT] = {
    "*NULL", "*SCENE", "*GEOMOBJECT", "*SHAPE", "*CAMERA", "*LIGHT", "*HELPER", "*MATERIAL_LIST", "*MATERIAL",
    "Constant", "Phong", "Metal", "Blinn", "Other", "*TEXTURE_LIST", "*TEXTURE", "*MESH", "*NODE_TM",
    "*OBJECT_LIST", "*MODEL_LIST", "*MESH_LIST", "*QMID_ATTACHMENTPT", "*QMID_ATTACHMENTPTLIST",
    "*QMID_COLLISION_OBJECT", "*QMID_COLLISION_MESH", "*QMID_COLLISION_BOX", "*QMID_COLLISION_SPHERE",
    "*QMID_COLLISION_CYLINDER", "*QMID_COLLISION_PLANE", "*QMID_COLLISION_OBJECT_LIST", "*QMID_LPHYS_SIMOBJECT",
    "*QMID_LPHYS_RBCOLLECTION", "*QMID_LPHYS_RIGIDBODY", "*QMID_LPHYS_RIGIDBODY_LIST", "*QMID_LPHYS_FCCOLLECTION",
    "*QMID_LPHYS_FASTCLOTH", "*QMID_LPHYS_FSCOLLECTION", "*QMID_LPHYS_FASTSOFT", "*QMID_LPHYS_FRCOLLECTION",
    "*QMID_LPHYS_FASTROPE", "*QMID_LPHYS_DASHPOT", "*QMID_GENERIC_GROUPING", "*QMID_LPHYS_CONSTRAINTSOLVER",
    "*QMID_LPHYS_CONSTRAINT", "*QMID_LPHYS_CONSTRAINT_LIST", "*QMID_LPHYS_LIMITEDPTTOPT",
    "*QMID_LPHYS_WHEEL_CONSTRAINT", "*QMID_LPHYS_HINGE_CONSTRAINT", "*QMID_LPHYS_LINEAR_DASHPOT",
    "*QMID_LPHYS_ANGULAR_DASHPOT", "*QMID_LPHYS_COLLISION_PAIR", "*QMID_LPHYS_DIS_COLLISION_PAIRS",
    "*QMID_DATA_TAG", "*QMID_LPHYS_POINTTOPOINT", "*QMID_LPHYS_RAGDOLL", "*QMID_LPHYS_PRISMATIC_CONSTRAINT",
    "*QMID_LPHYS_SPRING", "*QMID_ANIMATION", "*QMID_SKELETON", "*QMID_PRIMITIVE"};

QM_Object::QM_Object(int32_t typeId, int32_t version) : m_TypeId(typeId), m_Version(version) {}

// The list links are not copied. Their member initializers leave a copy unlinked.
QM_Object::QM_Object(const QM_Object& other)
    : m_Name(other.m_Name), m_TypeId(other.m_TypeId), m_Version(other.m_Version), m_Size(other.m_Size) {}

QM_Object::~QM_Object() = default;

void QM_Object::SetName(const char* name) {
    m_Name.clear();
    // A null or empty name leaves m_Name empty. Otherwise the stored bytes end in a zero, so a
    // three-letter name takes 4 bytes and GetNameLength returns 4.
    if (name && *name) {
        m_Name = name;
        m_Name.push_back('\0');
    }
}

bool QM_Object::Read(qmFile*) { return true; }

int32_t QM_Object::ComputeSize() { return 0; }

bool QM_Object::Write(qmFile* file) {
    if (!file) return false;
    if (file->GetMode() == qmFile::MODE_BINARY) {
        if (!file->WriteInt32(m_TypeId)) {
            ShowExporterError("Error Writing QM_Object Type");
            return false;
        }
        // The size field exists from version 2 on; a record kept at an older
        // version is written as its reader expects it.
        if (!file->WriteInt32(m_Version) || (m_Version >= 2 && !file->WriteInt32(m_Size))) {
            ShowExporterError("Error Writing QM_Object Version");
            return false;
        }
        return true;
    }
    // Ids outside the table fall back to the first name, so a bad type id still prints a key line.
    const char* name = m_TypeId >= 0 && m_TypeId < QMID_COUNT ? qmIdNames[m_TypeId] : qmIdNames[0];
    PrintKey(file, name);
    return true;
}

bool QM_Object::CanRead(qmFile* file) { return file && file->GetMode() == qmFile::MODE_BINARY; }

void QM_Object::ShowExporterError(const char* text) {
    // The message box is modal and owned by the active window, so the calling thread waits until
    // the box is dismissed.
    MessageBoxA(GetActiveWindow(), text, "Exporter Error", MB_OK);
}

bool QM_Object::ReadString(qmFile* file, std::string& bytes) {
    int32_t length;
    if (!file->ReadInt32(length)) return false;
    // A zero count yields an empty string without calling ReadRaw. Any other count is left to
    // ReadRaw.
    if (length == 0) {
        bytes.clear();
        return true;
    }
    return file->ReadRaw(bytes, length);
}

bool QM_Object::WriteString(qmFile* file, const std::string& bytes) {
    // The count written is the byte count as stored, so a name's terminating zero is included in
    // the count.
    return file->WriteInt32(int32_t(bytes.size())) && file->WriteRaw(bytes);
}

bool QM_Object::ReadText(qmFile* file, std::string& text) {
    std::string bytes;
    if (!ReadString(file, bytes)) return false;
    // Going through c_str cuts the text at its first zero byte before tabs are removed.
    text = RemoveChars(bytes.c_str(), "\t");
    return true;
}

bool QM_Object::WriteText(qmFile* file, const std::string& text) {
    std::string bytes = text;
    // The added zero makes the stored count text.size() + 1, which TextSize also assumes.
    bytes.push_back('\0');
    return WriteString(file, bytes);
}

bool QM_Object::ReadVersionAndSize(qmFile* file) {
    if (!file->ReadInt32(m_Version)) return false;
    // Records before version 2 have no size field and keep whatever m_Size they had.
    return m_Version < 2 || file->ReadInt32(m_Size);
}

// The && order stops at the first failed field, so a short file leaves the later fields unchanged.
bool QM_Object::ReadHead(qmFile* file) { return file->ReadInt32(m_TypeId) && ReadVersionAndSize(file); }

void QM_Object::PrintKey(qmFile* file, const char* key) { file->Print("%s%s\n", file->GetIndent(), key); }

void QM_Object::PrintText(qmFile* file, const char* key, const char* text) {
    file->Print("%s%s\t%s\n", file->GetIndent(), key, text ? text : "");
}

void QM_Object::PrintInt(qmFile* file, const char* key, int32_t value) {
    file->Print("%s%s\t%d\n", file->GetIndent(), key, value);
}

void QM_Object::PrintColor(qmFile* file, const char* key, uint32_t value) {
    file->Print("%s%s\t0x%x\n", file->GetIndent(), key, value);
}

void QM_Object::PrintFloat(qmFile* file, const char* key, float value) {
    file->Print("%s%s\t%f\n", file->GetIndent(), key, double(value));
}

void QM_Object::OpenBlock(qmFile* file) {
    PrintKey(file, "{");
    // Indentation grows after the opening brace is printed, and CloseBlock shrinks it before
    // printing the closing brace. This lines both braces up with the key above them.
    file->IncIndent();
}

void QM_Object::CloseBlock(qmFile* file) {
    file->DecIndent();
    PrintKey(file, "}");
}
