// The animation record.
#include "models/format/QM_Animation.h"

#include "models/format/qmFile.h"

// Copies every field, but resets the type id and version to those of a fresh animation (version
// 2), whatever the source held.
QM_Animation::QM_Animation(const QM_Animation& other)
    : QM_Object(other),
      m_AnimName(other.m_AnimName),
      m_BoneAnims(other.m_BoneAnims),
      m_BoneCount(other.m_BoneCount),
      m_AnimLength(other.m_AnimLength),
      m_FPS(other.m_FPS),
      m_KeyCount(other.m_KeyCount) {
    m_TypeId = QMID_ANIMATION;
    m_Version = 2;
}

bool QM_Animation::Read(qmFile* file) {
    if (!CanRead(file)) return false;
    if (ReadBody(file)) return true;
    ShowExporterError("Error Reading QM_Animation Data");
    return false;
}

// Reads in the order Write emits: the name, a format value that is not kept, the clip name, four
// counts, then the tracks.
bool QM_Animation::ReadBody(qmFile* file) {
    int32_t format, tracks;
    std::string name;
    if (!ReadVersionAndSize(file) || !ReadString(file, m_Name) || !file->ReadInt32(format) ||
        !ReadString(file, name))
        return false;
    // Taking c_str() keeps the clip name only up to its first zero byte.
    m_AnimName = name.c_str();
    if (!file->ReadInt32(m_BoneCount) || !file->ReadInt32(m_AnimLength) || !file->ReadInt32(m_FPS) ||
        !file->ReadInt32(m_KeyCount) || !file->ReadInt32(tracks))
        return false;
    // The smallest track: two empty names and a key count.
    if (!file->Fits(tracks, 12)) return false;
    for (int32_t i = 0; i < tracks; ++i) {
        QM_BoneAnim track;
        int32_t keys;
        // A key is 32 bytes: a 4-byte time, three position floats and four rotation floats. So 10
        // keys need 320 bytes left before the vector is sized.
        if (!ReadText(file, track.boneName) || !ReadText(file, track.parentName) || !file->ReadInt32(keys) ||
            !file->Fits(keys, 32))
            return false;
        track.keys.resize(size_t(keys));
        for (QM_BoneKey& key : track.keys)
            if (!file->ReadInt32(key.time) || !file->ReadFloats(key.position, 3) || !file->ReadFloats(key.rotation, 4))
                return false;
        // Each track is stored under its position in the file, counting from 0.
        m_BoneAnims[i] = std::move(track);
    }
    return true;
}

// Sums the body that Write emits: the name, the format value, the clip name, 16 bytes for the four
// counts and 4 for the track count. Each track then adds its two names, a 4-byte key count and 32
// bytes per key; for example, one track of 10 keys adds 324 bytes beyond its names. The sum is
// kept in 64 bits and then narrowed into m_Size.
int32_t QM_Animation::ComputeSize() {
    int64_t size = 4 + GetNameLength() + 4 + TextSize(m_AnimName) + 16 + 4;
    for (const auto& [index, track] : m_BoneAnims)
        size += TextSize(track.boneName) + TextSize(track.parentName) + 4 + int64_t(track.keys.size()) * 32;
    m_Size = int32_t(size);
    return m_Size;
}

bool QM_Animation::Write(qmFile* file) {
    if (!file) return false;
    // A clip without a name takes the bare name of the file it is written to.
    if (m_AnimName.empty() && file->GetFileName()) {
        std::string name = file->GetFileName();
        // For "models\walk.qma", the extension is cut first and then the folder part, leaving
        // "walk". A backslash is looked for first, and a forward slash only if there is none.
        size_t dot = name.rfind('.');
        if (dot != std::string::npos) name.erase(dot);
        size_t slash = name.rfind('\\');
        if (slash == std::string::npos) slash = name.rfind('/');
        if (slash != std::string::npos) name.erase(0, slash + 1);
        m_AnimName = name;
    }
    // The size is computed after the clip name is chosen, so it counts a name derived from the
    // file, and before the base Write runs.
    ComputeSize();
    if (!QM_Object::Write(file)) return false;
    if (file->GetMode() == qmFile::MODE_BINARY) {
        // The format value is always written as 0. Each step runs only if the previous one
        // succeeded, and any failure shows one message.
        bool ok = WriteString(file, m_Name) && file->WriteInt32(0) && WriteText(file, m_AnimName) &&
                  file->WriteInt32(m_BoneCount) && file->WriteInt32(m_AnimLength) && file->WriteInt32(m_FPS) &&
                  file->WriteInt32(m_KeyCount) && file->WriteInt32(int32_t(m_BoneAnims.size()));
        for (auto it = m_BoneAnims.begin(); ok && it != m_BoneAnims.end(); ++it) {
            const QM_BoneAnim& track = it->second;
            ok = WriteText(file, track.boneName) && WriteText(file, track.parentName) &&
                 file->WriteInt32(int32_t(track.keys.size()));
            for (size_t k = 0; ok && k < track.keys.size(); ++k) {
                const QM_BoneKey& key = track.keys[k];
                ok = file->WriteInt32(key.time) && file->WriteFloats(key.position, 3) &&
                     file->WriteFloats(key.rotation, 4);
            }
        }
        if (!ok) ShowExporterError("Error Writing QM_Animation Data");
        return ok;
    }
    // Text output nests three levels: the record block, the bone data block, and one key block per
    // track, closed in reverse order.
    OpenBlock(file);
    PrintText(file, "*NODE_NAME", Text(m_Name));
    PrintInt(file, "Animation Version:", m_Version);
    PrintText(file, "Animation Name", m_AnimName.c_str());
    PrintInt(file, "*ANIM_BONECNT", m_BoneCount);
    PrintInt(file, "*ANIM_ANIMLENGTH", m_AnimLength);
    PrintInt(file, "*ANIM_ANIMFPS", m_FPS);
    PrintInt(file, "*ANIM_KEYCNT", m_KeyCount);
    PrintKey(file, "*ANIM_BONEANIMDATA");
    OpenBlock(file);
    PrintInt(file, "m_BoneAnims.size()", int32_t(m_BoneAnims.size()));
    for (const auto& [index, track] : m_BoneAnims) {
        PrintText(file, "*ANIM_BONEANIMDATA_BONENAME", track.boneName.c_str());
        PrintText(file, "*ANIM_BONEANIMDATA_PARENTBONE", track.parentName.c_str());
        PrintKey(file, "*ANIM_BONEANIMDATA_BONEKEYS");
        OpenBlock(file);
        for (const QM_BoneKey& key : track.keys) {
            PrintInt(file, "*ANIM_BONEANIMDATA_BONEKEYS_TIME", key.time);
            // Positions and quaternions print as tab-separated values at the current indent.
            file->Print("%s%s\t\t%f\t%f\t%f\n", file->GetIndent(), "*ANIM_BONEANIMDATA_BONEKEYS_POS",
                        double(key.position[0]), double(key.position[1]), double(key.position[2]));
            file->Print("%s%s\t%f\t%f\t%f\t%f\n", file->GetIndent(), "*ANIM_BONEANIMDATA_BONEKEYS_QUAT",
                        double(key.rotation[0]), double(key.rotation[1]), double(key.rotation[2]),
                        double(key.rotation[3]));
        }
        CloseBlock(file);
    }
    CloseBlock(file);
    CloseBlock(file);
    return true;
}
