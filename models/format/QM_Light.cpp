// The light record.
#include "models/format/QM_Light.h"

#include "models/format/qmFile.h"

// Copies the values field by field; the placement and target are taken through Assign instead of
// the initializer list.
QM_Light::QM_Light(const QM_Light& other)
    : QM_Object(other),
      m_HasTarget(other.m_HasTarget),
      m_LightType(other.m_LightType),
      m_Shadows(other.m_Shadows),
      m_UseLight(other.m_UseLight),
      m_SpotShape(other.m_SpotShape),
      m_Color(other.m_Color),
      m_Intensity(other.m_Intensity),
      m_Aspect(other.m_Aspect),
      m_Hotspot(other.m_Hotspot),
      m_Falloff(other.m_Falloff),
      m_AttenStart(other.m_AttenStart),
      m_AttenEnd(other.m_AttenEnd),
      m_TargetDistance(other.m_TargetDistance),
      m_FarAttenuation(other.m_FarAttenuation) {
    m_NodeTM.Assign(other.m_NodeTM);
    m_Target.Assign(other.m_Target);
}

bool QM_Light::Read(qmFile* file) {
    if (!CanRead(file)) return false;
    // A damaged placement or target fails the light (its own box is shown).
    bool ok = ReadVersionAndSize(file) && ReadString(file, m_Name);
    // The read order must match Write: name, placement and target flag, then the target only when
    // the flag is nonzero, then the settings.
    if (ok && !m_NodeTM.Read(file)) return false;
    ok = ok && file->ReadInt32(m_HasTarget);
    if (ok && m_HasTarget != 0 && !m_Target.Read(file)) return false;
    ok = ok && file->ReadInt32(m_LightType) && file->ReadInt32(m_Shadows) && file->ReadInt32(m_UseLight) &&
         file->ReadUInt32(m_Color) && file->ReadFloat(m_Intensity) && file->ReadFloat(m_Aspect) &&
         file->ReadFloat(m_Hotspot) && file->ReadFloat(m_Falloff) && file->ReadFloat(m_AttenStart) &&
         file->ReadFloat(m_AttenEnd) && file->ReadFloat(m_TargetDistance);
    // The far-attenuation int exists only from version 3. Any nonzero value turns it on, and a
    // failed read leaves it off.
    if (ok && m_Version >= 3) {
        int32_t far;
        ok = file->ReadInt32(far);
        m_FarAttenuation = ok && far != 0;
    }
    if (!ok) ShowExporterError("Error Reading QM_Light Data");
    return ok;
}

int32_t QM_Light::ComputeSize() {
    // After the name come the placement and its header, 4 bytes for the target flag, 16 for type,
    // shadows, use flag and color, and 28 for seven floats. A target adds its own size and header,
    // and version 3 adds 4.
    int32_t size = 4 + GetNameLength() + m_NodeTM.ComputeSize() + (m_NodeTM.m_Version >= 2 ? 12 : 8) + 4 + 16 + 28;
    if (m_HasTarget != 0) size += m_Target.ComputeSize() + (m_Target.m_Version >= 2 ? 12 : 8);
    if (m_Version >= 3) size += 4;
    m_Size = size;
    return m_Size;
}

bool QM_Light::Write(qmFile* file) {
    ComputeSize();
    if (!QM_Object::Write(file)) return false;
    if (file->GetMode() == qmFile::MODE_BINARY) {
        bool ok = WriteString(file, m_Name) && m_NodeTM.Write(file) && file->WriteInt32(m_HasTarget);
        if (ok && m_HasTarget != 0) ok = m_Target.Write(file);
        ok = ok && file->WriteInt32(m_LightType) && file->WriteInt32(m_Shadows) && file->WriteInt32(m_UseLight) &&
             file->WriteUInt32(m_Color) && file->WriteFloat(m_Intensity) && file->WriteFloat(m_Aspect) &&
             file->WriteFloat(m_Hotspot) && file->WriteFloat(m_Falloff) && file->WriteFloat(m_AttenStart) &&
             file->WriteFloat(m_AttenEnd) && file->WriteFloat(m_TargetDistance);
        // A light built by the default constructor has version 2, so it writes no far-attenuation
        // value in binary.
        if (ok && m_Version >= 3) ok = file->WriteInt32(m_FarAttenuation ? 1 : 0);
        if (!ok) ShowExporterError("Error Writing QM_Light Data");
        return ok;
    }
    OpenBlock(file);
    PrintText(file, "*NODE_NAME", Text(m_Name));
    m_NodeTM.Write(file);
    if (m_HasTarget != 0) m_Target.Write(file);
    // Type 3 has no name, so it and any value outside 0 to 4 print no type line; type 4, for
    // example, prints "Free".
    static const char* const types[5] = {"Omni", "Target", "Directional", nullptr, "Free"};
    if (m_LightType >= 0 && m_LightType < 5 && types[m_LightType]) PrintText(file, "*LIGHT_TYPE", types[m_LightType]);
    static const char* const shadows[3] = {"Off", "Mapped", "Raytraced"};
    if (m_Shadows >= 0 && m_Shadows < 3) PrintText(file, "*LIGHT_SHADOWS", shadows[m_Shadows]);
    PrintInt(file, "*LIGHT_USELIGHT", m_UseLight);
    // m_SpotShape is never read or written in binary, so its text value comes from the object as
    // built or copied.
    PrintText(file, "*LIGHT_SPOTSHAPE", m_SpotShape == 0 ? "Rect" : "Circle");
    PrintColor(file, "*LIGHT_COLOR", m_Color);
    PrintFloat(file, "*LIGHT_INTENS", m_Intensity);
    PrintFloat(file, "*LIGHT_ASPECT", m_Aspect);
    // Omni lights (type 0) skip hotspot and falloff; directional lights (type 2) skip the
    // attenuation range.
    if (m_LightType != 0) {
        PrintFloat(file, "*LIGHT_HOTSPOT", m_Hotspot);
        PrintFloat(file, "*LIGHT_FALLOFF", m_Falloff);
    }
    if (m_LightType != 2) {
        PrintFloat(file, "*LIGHT_ATTNSTART", m_AttenStart);
        PrintFloat(file, "*LIGHT_ATTNEND", m_AttenEnd);
    }
    PrintFloat(file, "*LIGHT_TDIST", m_TargetDistance);
    // Text mode prints the far-attenuation flag whatever the version.
    PrintInt(file, "*USE FAR ATTENUATION = ", m_FarAttenuation ? 1 : 0);
    CloseBlock(file);
    return true;
}
