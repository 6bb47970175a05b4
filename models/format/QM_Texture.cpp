// Texture records and texture lists.
#include "models/format/QM_Texture.h"

#include "models/format/qmFile.h"
#include "platform/win32/Win32.h"

namespace {

// Texture lists nest inside textures; a damaged file must not nest them
// deeper than any model needs (and than the stack allows).
constexpr int kMaxNesting = 16;
// A single counter shared by every list: it holds how many QM_TextureList::Read calls are active
// on the stack.
int g_TextureNesting = 0;

// Scoped, so the depth drops on every return path, including a failure deep inside a nested
// texture read.
struct NestingGuard {
    NestingGuard() { ++g_TextureNesting; }
    ~NestingGuard() { --g_TextureNesting; }
};

// Every member starts with at least its type id and version.
constexpr int64_t kMinTextureBytes = 8;

}  // namespace

// Walks from the first texture with Reset and Next, taking position+1 steps. Positions count from
// 0, and an empty list or an out-of-range position gives null.
QM_Texture* QM_TextureList::GetTexture(int32_t position) {
    if (!m_Head || position < 0 || position >= m_Count) return nullptr;
    Reset();
    QM_Texture* texture = Next();
    for (int32_t i = 0; texture && i < position; ++i) texture = Next();
    return texture;
}

bool QM_TextureList::Read(qmFile* file) {
    if (!file) return false;
    // Text mode has nothing to read, so it returns true and leaves the list unchanged.
    if (file->GetMode() != qmFile::MODE_BINARY) return true;
    int32_t size, count;
    // From version 2 on, a size word is read and not checked. The count is bounded at 8 bytes per
    // texture. The depth is tested before the guard is taken, so kMaxNesting nested lists are the
    // most that read.
    if (!file->ReadInt32(m_TypeId) || !file->ReadInt32(m_Version) || (m_Version >= 2 && !file->ReadInt32(size)) ||
        !file->ReadInt32(count) || !file->Fits(count, kMinTextureBytes) || g_TextureNesting >= kMaxNesting) {
        QM_Object::ShowExporterError("Error Writing QM_TextureList Data");
        return false;
    }
    // Holds the announced count even when some textures fail, so the caller can compare it with
    // what it expected.
    m_StoredCount = count;
    NestingGuard guard;
    for (int32_t i = 0; i < count; ++i) {
        // Stops once the file is exhausted instead of attempting the remaining texture reads.
        if (file->BytesLeft() == 0) {
            // Textures still to come but the file has ended.
            QM_Object::ShowExporterError("Error Writing QM_TextureList Data");
            return false;
        }
        QM_Texture* texture = new QM_Texture;
        // A failed texture is deleted and the loop goes on from wherever the file position ended.
        // The list then holds fewer textures than m_StoredCount.
        if (texture->Read(file)) {
            Add(texture);
        } else {
            OutputDebugStringA("ERROR Reading Texture\n");
            delete texture;
        }
    }
    return true;
}

bool QM_TextureList::Write(qmFile* file) {
    // An empty list writes nothing and returns false. Binary texture writes call this only for a
    // nonzero count; the text path calls it anyway and ignores the result.
    if (!file || !m_Head) return false;
    const int32_t count = Count();
    if (file->GetMode() == qmFile::MODE_BINARY) {
        // The header order (type id, version 2, size, count) matches what Read expects from
        // version 2 on.
        bool ok = file->WriteInt32(QMID_TEXTURE_LIST) && file->WriteInt32(2) && file->WriteInt32(ComputeSize()) &&
                  file->WriteInt32(count);
        // Stops at the first texture that fails to write.
        for (QM_Texture* t = m_Head; ok && t; t = static_cast<QM_Texture*>(t->m_Next)) ok = t->Write(file);
        if (!ok) QM_Object::ShowExporterError("Error Writing QM_TextureList Data");
        return ok;
    }
    // Text mode ignores each texture's result.
    QM_Object::PrintKey(file, qmIdNames[QMID_TEXTURE_LIST]);
    QM_Object::OpenBlock(file);
    QM_Object::PrintInt(file, "*TEXTURE_COUNT", count);
    for (QM_Texture* t = m_Head; t; t = static_cast<QM_Texture*>(t->m_Next)) t->Write(file);
    QM_Object::CloseBlock(file);
    return true;
}

bool QM_Texture::Read(qmFile* file) {
    if (!CanRead(file)) return false;
    if (ReadBody(file)) return true;
    ShowExporterError("Error Writing QM_Texture Data");
    return false;
}

bool QM_Texture::ReadBody(qmFile* file) {
    if (!ReadHead(file) || !ReadString(file, m_Name) || !ReadString(file, m_ClassName) ||
        !ReadString(file, m_Bitmap) || !file->ReadFloat(m_Amount) || !file->ReadInt32(m_MapSlot) ||
        !file->ReadInt32(m_MapType) || !file->ReadFloat(m_UOffset) || !file->ReadFloat(m_VOffset) ||
        !file->ReadFloat(m_UTiling) || !file->ReadFloat(m_VTiling) || !file->ReadFloat(m_Angle) ||
        !file->ReadFloat(m_Blur) || !file->ReadFloat(m_BlurOffset) || !file->ReadFloat(m_NoiseAmount) ||
        !file->ReadFloat(m_NoiseSize) || !file->ReadInt32(m_NoiseLevel) || !file->ReadFloat(m_NoisePhase) ||
        !file->ReadInt32(m_Invert))
        return false;
    // Version 3 adds the colour-map flag and version 4 the map channel. Older records leave these
    // at their current values, initially 0 and 1.
    if (m_Version >= 3 && !file->ReadInt32(m_ColorMapEnable)) return false;
    if (!file->ReadInt32(m_Filter)) return false;
    if (m_Version >= 4 && !file->ReadInt32(m_MapChannel)) return false;
    int32_t subTextures;
    if (!file->ReadInt32(subTextures)) return false;
    // A zero count means no list follows.
    if (subTextures == 0) return true;
    // A damaged sub-texture list fails its texture (it shows its own box),
    // and so does one holding another number of textures than announced.
    if (!m_SubTextures.Read(file)) return false;
    // Compares the announced count, not the textures actually kept, which can be fewer if members
    // failed.
    return m_SubTextures.m_StoredCount == subTextures;
}

int32_t QM_Texture::ComputeSize() {
    // With version 4 and no sub-textures, the size is the three string lengths plus 88.
    int32_t size = GetNameLength() + int32_t(m_ClassName.size()) + int32_t(m_Bitmap.size()) + 80;
    if (m_Version >= 3) size += 4;
    if (m_Version >= 4) size += 4;
    // A non-empty nested list adds its own computed size plus 12.
    if (m_SubTextures.m_Head) size += m_SubTextures.ComputeSize() + 12;
    m_Size = size;
    return m_Size;
}

bool QM_Texture::Write(qmFile* file) {
    ComputeSize();
    if (!QM_Object::Write(file)) return false;
    if (file->GetMode() != qmFile::MODE_BINARY) {
        WriteText(file);
        return true;
    }
    bool ok = WriteString(file, m_Name) && WriteString(file, m_ClassName) && WriteString(file, m_Bitmap) &&
              file->WriteFloat(m_Amount) && file->WriteInt32(m_MapSlot) && file->WriteInt32(m_MapType) &&
              file->WriteFloat(m_UOffset) && file->WriteFloat(m_VOffset) && file->WriteFloat(m_UTiling) &&
              file->WriteFloat(m_VTiling) && file->WriteFloat(m_Angle) && file->WriteFloat(m_Blur) &&
              file->WriteFloat(m_BlurOffset) && file->WriteFloat(m_NoiseAmount) && file->WriteFloat(m_NoiseSize) &&
              file->WriteInt32(m_NoiseLevel) && file->WriteFloat(m_NoisePhase) && file->WriteInt32(m_Invert);
    if (ok && m_Version >= 3) ok = file->WriteInt32(m_ColorMapEnable);
    ok = ok && file->WriteInt32(m_Filter);
    if (ok && m_Version >= 4) ok = file->WriteInt32(m_MapChannel);
    // The count written comes from the list itself, not from m_StoredCount.
    const int32_t subTextures = m_SubTextures.Count();
    ok = ok && file->WriteInt32(subTextures);
    if (ok && subTextures != 0) ok = m_SubTextures.Write(file);
    if (!ok) ShowExporterError("Error Writing QM_Texture Data");
    return ok;
}

void QM_Texture::WriteText(qmFile* file) {
    OpenBlock(file);
    PrintText(file, "*MAP_NAME", Text(m_Name));
    PrintText(file, "*MAP_CLASS", Text(m_ClassName));
    PrintText(file, "*BITMAP", Text(m_Bitmap));
    PrintFloat(file, "*MAP_AMOUNT", m_Amount);
    static const char* const slots[14] = {"*MAP_AMBIENT",     "*MAP_DIFFUSE",  "*MAP_SPECULAR",    "*MAP_SHINE",
                                          "*MAP_SHINESTRENGTH", "*MAP_SELFILLUM", "*MAP_OPACITY",     "*MAP_FILTERCOLOR",
                                          "*MAP_BUMP",        "*MAP_REFLECT",  "*MAP_REFRACT",     "*MAP_DISPLACEMENT",
                                          "*MAP_NAME",        "*MAP_GENERIC"};
    // Slots outside 0 to 13 print MAP_UNKNOWN instead of indexing past the table.
    PrintKey(file, m_MapSlot >= 0 && m_MapSlot < 14 ? slots[m_MapSlot] : "MAP_UNKNOWN");
    static const char* const types[5] = {"Explicit", "Spherical", "Cylindrical", "Shrinkwrap", "Screen"};
    PrintText(file, "*MAP_TYPE", m_MapType >= 0 && m_MapType < 5 ? types[m_MapType] : "UNKNOWN");
    PrintFloat(file, "*UVW_U_OFFSET", m_UOffset);
    PrintFloat(file, "*UVW_V_OFFSET", m_VOffset);
    PrintFloat(file, "*UVW_U_TILING", m_UTiling);
    PrintFloat(file, "*UVW_V_TILING", m_VTiling);
    PrintFloat(file, "*UVW_ANGLE", m_Angle);
    PrintFloat(file, "*UVW_BLUR", m_Blur);
    PrintFloat(file, "*UVW_BLUR_OFFSET", m_BlurOffset);
    PrintFloat(file, "*UVW_NOUSE_AMT", m_NoiseAmount);
    PrintFloat(file, "*UVW_NOISE_SIZE", m_NoiseSize);
    PrintInt(file, "*UVW_NOISE_LEVEL", m_NoiseLevel);
    PrintFloat(file, "*UVW_NOISE_PHASE", m_NoisePhase);
    if (m_Invert) PrintKey(file, "*BITMAP_INVERT");
    if (m_ColorMapEnable) PrintKey(file, "*BITMAP_COLORMAP_ENABLE");
    // 0 prints Pyramidal, 1 prints SAT, and any other value prints None.
    PrintText(file, "*BITMAP_FILTER", m_Filter == 0 ? "Pyramidal" : m_Filter == 1 ? "SAT" : "None");
    PrintInt(file, "*BITMAP_MAP_CHANNEL", m_MapChannel);
    // The nested list prints inside this texture's block; an empty list prints nothing.
    m_SubTextures.Write(file);
    CloseBlock(file);
}
