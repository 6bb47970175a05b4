// The scene record.
#include "models/format/QM_Scene.h"

#include "models/format/qmFile.h"
#include "platform/win32/Win32.h"

// Reads the version and size first, then each field in the order Write emits them. The && chain
// stops at the first failed read, so fields after that point keep their previous values.
bool QM_Scene::Read(qmFile* file) {
    if (!CanRead(file)) return false;
    if (ReadVersionAndSize(file) && ReadString(file, m_FileName) && file->ReadInt32(m_FirstFrame) &&
        file->ReadInt32(m_LastFrame) && file->ReadInt32(m_FrameSpeed) && file->ReadInt32(m_TicksPerFrame) &&
        file->ReadUInt32(m_Background) && file->ReadUInt32(m_Ambient))
        return true;
    OutputDebugStringA("Error Reading QM_Scene Data\n");
    return false;
}

int32_t QM_Scene::ComputeSize() {
    // Adds 28 (the six four-byte fields and four further bytes) to the stored name bytes,
    // terminating zero included. For example, a name of 8 characters stores 9 bytes and gives 37.
    m_Size = 28 + int32_t(m_FileName.size());
    return m_Size;
}

bool QM_Scene::Write(qmFile* file) {
    ComputeSize();
    // ComputeSize runs first so that m_Size is current when the base Write runs.
    if (!QM_Object::Write(file)) return false;
    if (file->GetMode() == qmFile::MODE_BINARY) {
        if (WriteString(file, m_FileName) && file->WriteInt32(m_FirstFrame) && file->WriteInt32(m_LastFrame) &&
            file->WriteInt32(m_FrameSpeed) && file->WriteInt32(m_TicksPerFrame) &&
            file->WriteUInt32(m_Background) && file->WriteUInt32(m_Ambient))
            return true;
        ShowExporterError("Error Writing QM_Scene Data");
        return false;
    }
    // Text mode prints a keyed block and returns true without checking any print result.
    OpenBlock(file);
    PrintText(file, "*SCENE_FILENAME", Text(m_FileName));
    PrintInt(file, "*SCENE_FIRSTFRAME", m_FirstFrame);
    PrintInt(file, "*SCENE_LASTFRAME", m_LastFrame);
    PrintInt(file, "*SCENE_FRAMESPEED", m_FrameSpeed);
    PrintInt(file, "*SCENE_TICKSPERFRAME", m_TicksPerFrame);
    PrintColor(file, "*SCENE_BACKGROUND_STATIC", m_Background);
    PrintColor(file, "*SCENE_AMBIENT_STATIC", m_Ambient);
    CloseBlock(file);
    return true;
}
