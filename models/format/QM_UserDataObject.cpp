// Placed records with free text.
#include "models/format/QM_UserDataObject.h"

#include "models/format/qmFile.h"

// Null or empty text leaves no user data. Otherwise a trailing zero is appended so the length
// counts it; for example, "abc" gives 4.
void QM_UserDataObject::SetUserData(const char* text) {
    m_UserData.clear();
    if (text && *text) {
        m_UserData = text;
        m_UserData.push_back('\0');
    }
}

bool QM_UserDataObject::Read(qmFile* file) {
    if (!CanRead(file)) return false;
    bool ok = ReadVersionAndSize(file) && ReadString(file, m_Name);
    // A damaged placement fails the record (its own box is shown).
    if (ok && !m_NodeTM.Read(file)) return false;
    ok = ok && ReadString(file, m_UserData);
    if (!ok) ShowExporterError(m_ReadError);
    return ok;
}

int32_t QM_UserDataObject::ComputeSize() {
    // The node's part adds 12 bytes from version 2 on and 8 before that, on top of the node's own
    // computed size.
    m_Size = 4 + GetNameLength() + m_NodeTM.ComputeSize() + (m_NodeTM.m_Version >= 2 ? 12 : 8) + 4 +
             GetUserDataLength();
    return m_Size;
}

bool QM_UserDataObject::Write(qmFile* file) {
    ComputeSize();
    if (!QM_Object::Write(file)) return false;
    if (file->GetMode() == qmFile::MODE_BINARY) {
        if (WriteString(file, m_Name) && m_NodeTM.Write(file) && WriteString(file, m_UserData)) return true;
        ShowExporterError(m_WriteError);
        return false;
    }
    OpenBlock(file);
    PrintText(file, "*NODE_NAME", Text(m_Name));
    m_NodeTM.Write(file);
    // Text mode leaves out empty user data.
    if (!m_UserData.empty()) PrintText(file, "USER DATA", Text(m_UserData));
    CloseBlock(file);
    return true;
}
