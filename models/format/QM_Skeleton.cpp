// The skeleton record.
#include "models/format/QM_Skeleton.h"

#include "models/format/qmFile.h"

// The copy keeps the bones and the count but sets the type id and version to the skeleton's own
// values, whatever the copied base held.
QM_Skeleton::QM_Skeleton(const QM_Skeleton& other)
    : QM_Object(other), m_Bones(other.m_Bones), m_BoneCount(other.m_BoneCount) {
    m_TypeId = QMID_SKELETON;
    m_Version = 2;
}

bool QM_Skeleton::Read(qmFile* file) {
    if (!CanRead(file)) return false;
    if (ReadBody(file)) return true;
    ShowExporterError("Error Reading QM_Skeleton Data");
    return false;
}

// The format word is read and discarded, and Write always writes 0 there. entries is the number of
// bone records that follow, kept apart from m_BoneCount.
bool QM_Skeleton::ReadBody(qmFile* file) {
    int32_t format, entries;
    if (!ReadVersionAndSize(file) || !ReadString(file, m_Name) || !file->ReadInt32(format) ||
        !file->ReadInt32(m_BoneCount) || !file->ReadInt32(entries))
        return false;
    // The smallest bone entry: two empty names, the vertex count, the matrix
    // and the weight count.
    if (!file->Fits(entries, 80)) return false;
    // Bones are keyed by their position in the file, 0 to entries-1. entries has already been
    // bounded by Fits, so a damaged count cannot drive the loop far past the file's bytes.
    for (int32_t i = 0; i < entries; ++i) {
        QM_Bone bone;
        int32_t weights;
        // Each weight takes 8 bytes (an int and a float). Fits bounds the weight count, and
        // rejects a negative one, before resize allocates.
        if (!ReadText(file, bone.boneName) || !ReadText(file, bone.parentName) ||
            !file->ReadInt32(bone.vertexCount) || !file->ReadFloats(bone.orientation, 16) ||
            !file->ReadInt32(weights) || !file->Fits(weights, 8))
            return false;
        bone.weights.resize(size_t(weights));
        for (QM_BoneWeight& w : bone.weights)
            if (!file->ReadInt32(w.vertex) || !file->ReadFloat(w.weight)) return false;
        // Assigning by key overwrites any bone already at that index, so reading into a non-empty
        // skeleton keeps its old bones with keys at or above entries.
        m_Bones[i] = std::move(bone);
    }
    return true;
}

int32_t QM_Skeleton::ComputeSize() {
    // The 12 covers the format word, the bone count and the entry count. Each bone adds its two
    // names, 4 for the vertex count, 64 for the matrix, 4 for the weight count and 8 per weight.
    // For example, names of TextSize 9 and 1 with 2 weights give 9+1+4+64+4+16 = 98.
    int64_t size = 4 + GetNameLength() + 12;
    for (const auto& [index, bone] : m_Bones)
        size += TextSize(bone.boneName) + TextSize(bone.parentName) + 4 + 64 + 4 + int64_t(bone.weights.size()) * 8;
    // The sum is kept in 64 bits, then narrowed to the stored int32.
    m_Size = int32_t(size);
    return m_Size;
}

bool QM_Skeleton::Write(qmFile* file) {
    ComputeSize();
    if (!QM_Object::Write(file)) return false;
    if (file->GetMode() == qmFile::MODE_BINARY) {
        // A 0 goes in the format word. The entry count written is the map size, not m_BoneCount.
        bool ok = WriteString(file, m_Name) && file->WriteInt32(0) && file->WriteInt32(m_BoneCount) &&
                  file->WriteInt32(int32_t(m_Bones.size()));
        // The map iterates in ascending key order, so bones come out sorted by index; Read then
        // renumbers them from 0 in that order.
        for (auto it = m_Bones.begin(); ok && it != m_Bones.end(); ++it) {
            const QM_Bone& bone = it->second;
            ok = WriteText(file, bone.boneName) && WriteText(file, bone.parentName) &&
                 file->WriteInt32(bone.vertexCount) && file->WriteFloats(bone.orientation, 16) &&
                 file->WriteInt32(int32_t(bone.weights.size()));
            for (size_t w = 0; ok && w < bone.weights.size(); ++w)
                ok = file->WriteInt32(bone.weights[w].vertex) && file->WriteFloat(bone.weights[w].weight);
        }
        if (!ok) ShowExporterError("Error Writing QM_Skeleton Data");
        return ok;
    }
    // The text form returns true without checking any print result.
    OpenBlock(file);
    PrintText(file, "*NODE_NAME", Text(m_Name));
    PrintInt(file, "Skeleton Version:", m_Version);
    PrintInt(file, "*SKEL_BONECNT", m_BoneCount);
    PrintKey(file, "*SKEL_BONEDATA");
    OpenBlock(file);
    PrintInt(file, "m_Bones.size()", int32_t(m_Bones.size()));
    static const char* const rows[4] = {"Row0", "Row1", "Row2", "Row3"};
    for (const auto& [index, bone] : m_Bones) {
        PrintText(file, "*ANIM_BONEANIMDATA_BONENAME", bone.boneName.c_str());
        PrintText(file, "*ANIM_BONEANIMDATA_PARENTBONE", bone.parentName.c_str());
        PrintInt(file, "*SKEL_BONEDATA_VERTEXCNT", bone.vertexCount);
        PrintKey(file, "*SKEL_BONEDATA_ORIENT_TM");
        OpenBlock(file);
        for (int r = 0; r < 4; ++r) {
            // orientation is row-major: row r is elements 4r to 4r+3.
            const float* row = &bone.orientation[r * 4];
            file->Print("%s%s\t%f\t%f\t%f\t%f\n", file->GetIndent(), rows[r], double(row[0]), double(row[1]),
                        double(row[2]), double(row[3]));
        }
        CloseBlock(file);
        PrintKey(file, "*SKEL_BONEDATA_WEIGHTS");
        OpenBlock(file);
        for (const QM_BoneWeight& w : bone.weights) {
            PrintInt(file, "*SKEL_BONEDATA_WEIGHTS_VERTEXIDX", w.vertex);
            file->Print("%s%s\t\t%f\n", file->GetIndent(), "*SKEL_BONEDATA_WEIGHTS_WEIGHT", double(w.weight));
        }
        CloseBlock(file);
    }
    // The first call closes the bone-data block; the second closes the skeleton's outer block.
    CloseBlock(file);
    CloseBlock(file);
    return true;
}
