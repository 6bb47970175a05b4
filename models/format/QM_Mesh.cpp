// The mesh record. Every count is checked against the bytes left before
// anything is allocated for it, and every index against what it indexes.
#include "models/format/QM_Mesh.h"

#include "models/format/qmFile.h"

#include <cmath>

namespace {

// Truncates toward zero and keeps the low byte; values no integer can hold
// (NaN among them) give 0 instead of undefined behaviour.
uint32_t ColorByte(float value) {
    // Scales to 0..255 in double and truncates toward zero, so 0.5 gives 127.5 and then 127; the
    // range test rejects NaN because every comparison with NaN is false.
    double scaled = double(value) * 255.0;
    if (!(scaled > -2147483648.0 && scaled < 2147483648.0)) return 0;
    return uint32_t(int32_t(scaled)) & 255u;
}

// Checks only the first `used` entries of each group of `stride`, so with stride 4 and used 3 the
// face's material id is skipped: faces {0, 1, 2, 7} with limit 3 pass even though 7 is not below
// 3.
bool IndicesBelow(const std::vector<int32_t>& values, size_t stride, size_t used, int32_t limit) {
    for (size_t i = 0; i < values.size(); ++i) {
        if (i % stride >= used) continue;
        if (values[i] < 0 || values[i] >= limit) return false;
    }
    return true;
}

}  // namespace

uint32_t QM_Mesh::PackColor(const float* rgb) {
    // Blue lands in the lowest byte and alpha is fixed at 255, the reverse byte order of the
    // material colours that FromPacked decodes.
    return 255u << 24 | ColorByte(rgb[0]) << 16 | ColorByte(rgb[1]) << 8 | ColorByte(rgb[2]);
}

bool QM_Mesh::Read(qmFile* file) {
    if (!CanRead(file)) return false;
    // ReadBody returns false at the first short read or bad count or index; the error box is shown
    // only for that case, not when CanRead refuses.
    if (ReadBody(file)) return true;
    ShowExporterError("Error Writing QM_Mesh Data");
    return false;
}

bool QM_Mesh::ReadBody(qmFile* file) {
    if (!ReadHead(file)) return false;
    if (!file->ReadInt32(m_TimeValue) || !file->ReadInt32(m_NumVertices) || !file->ReadInt32(m_NumFaces) ||
        !file->ReadInt32(m_NumTexVertices) || !file->ReadInt32(m_NumColorVertices) ||
        !file->ReadInt32(m_MaterialRef))
        return false;
    // Widened to 64 bits so products such as V * 12 cannot overflow int32 before the Fits check.
    const int64_t V = m_NumVertices, F = m_NumFaces, T = m_NumTexVertices, C = m_NumColorVertices;
    if (V < 0 || F < 0 || T < 0 || C < 0) return false;
    // Positions, faces and normals alone must fit in what is left.
    if (!file->Fits(V * 12 + F * 64, 1)) return false;
    if (V > 0) {
        m_Vertices.assign(size_t(V * 3), 0.0f);
        if (!file->ReadFloats(m_Vertices.data(), V * 3)) return false;
    }
    if (F > 0) {
        m_Faces.assign(size_t(F * 4), 0);
        if (!file->ReadInt32s(m_Faces.data(), F * 4)) return false;
        // Every face corner must name an existing position; the fourth entry, the material id, is
        // not checked.
        if (!IndicesBelow(m_Faces, 4, 3, m_NumVertices)) return false;
    }
    if (T != 0) {
        // Texture faces exist only when texture vertices do, three int32 per face, so both are
        // sized against the remaining bytes before allocating.
        if (!file->Fits(T * 12 + F * 12, 1)) return false;
        m_TexVertices.assign(size_t(T * 3), 0.0f);
        m_TexFaces.assign(size_t(F * 3), 0);
        if (!file->ReadFloats(m_TexVertices.data(), T * 3) || !file->ReadInt32s(m_TexFaces.data(), F * 3))
            return false;
        if (!IndicesBelow(m_TexFaces, 3, 3, m_NumTexVertices)) return false;
    }
    if (m_Version >= 3) {
        // Each channel record is seven int32, 28 bytes, so the announced channel count is checked
        // against the bytes left before the array is built.
        if (!file->ReadInt32(m_NumChannels) || !file->Fits(m_NumChannels, 28)) return false;
        if (m_NumChannels > 0) {
            m_Channels.assign(size_t(m_NumChannels), QM_MappingChannel());
            for (QM_MappingChannel& ch : m_Channels) {
                if (!file->ReadInt32(ch.unused) || !file->ReadInt32(ch.channel) ||
                    !file->ReadInt32(ch.texVertexCount) || !file->ReadInt32(ch.firstTexVertex) ||
                    !file->ReadInt32(ch.texFaceCount) || !file->ReadInt32(ch.firstTexFace) ||
                    !file->ReadInt32(ch.link))
                    return false;
                // The stored link value has no meaning once loaded and is cleared; Write likewise
                // always stores 0 there.
                ch.link = 0;
            }
            if (!file->ReadInt32(m_NumChannelTexVertices) || !file->ReadInt32(m_NumChannelTexFaces)) return false;
            const int64_t tv = m_NumChannelTexVertices, tf = m_NumChannelTexFaces;
            // Both pools hold three values per entry, 12 bytes each, and must fit before either is
            // allocated.
            if (tv < 0 || tf < 0 || !file->Fits(tv * 12 + tf * 12, 1)) return false;
            m_ChannelTexVertices.assign(size_t(tv * 3), 0.0f);
            m_ChannelTexFaces.assign(size_t(tf * 3), 0);
            if (!file->ReadFloats(m_ChannelTexVertices.data(), tv * 3) ||
                !file->ReadInt32s(m_ChannelTexFaces.data(), tf * 3))
                return false;
            // Each channel must lie inside the pools, cover every face, and
            // index only its own texture vertices.
            for (const QM_MappingChannel& ch : m_Channels) {
                if (ch.texVertexCount < 0 || ch.firstTexVertex < 0 || ch.texFaceCount < 0 || ch.firstTexFace < 0)
                    return false;
                if (int64_t(ch.firstTexVertex) + ch.texVertexCount > tv) return false;
                // A channel must have at least one texture face per mesh face, since only the
                // first F faces from firstTexFace are checked below. Example: F = 10, firstTexFace
                // = 4, texFaceCount = 12 needs tf of at least 16.
                if (int64_t(ch.firstTexFace) + ch.texFaceCount > tf || ch.texFaceCount < F) return false;
                // Indices are relative to the channel's own vertex range, so each must be below
                // texVertexCount, not the pool size.
                for (int64_t i = int64_t(ch.firstTexFace) * 3; i < (int64_t(ch.firstTexFace) + F) * 3; ++i) {
                    int32_t index = m_ChannelTexFaces[size_t(i)];
                    if (index < 0 || index >= ch.texVertexCount) return false;
                }
            }
        }
    }
    if (C != 0) {
        // Colour faces follow the colour vertices and are three int32 per face, like texture
        // faces.
        if (!file->Fits(C * 12 + F * 12, 1)) return false;
        m_ColorVertices.assign(size_t(C * 3), 0.0f);
        if (!file->ReadFloats(m_ColorVertices.data(), C * 3)) return false;
        m_PackedColors.resize(size_t(C));
        // Keeps a packed copy of every colour vertex alongside the floats so consumers need not
        // convert again.
        for (int64_t i = 0; i < C; ++i) m_PackedColors[size_t(i)] = PackColor(&m_ColorVertices[size_t(i * 3)]);
        m_ColorFaces.assign(size_t(F * 3), 0);
        if (!file->ReadInt32s(m_ColorFaces.data(), F * 3)) return false;
        if (!IndicesBelow(m_ColorFaces, 3, 3, m_NumColorVertices)) return false;
    }
    // Twelve floats per face, the face normal and one normal for each corner, are always present
    // whatever else the file holds.
    m_Normals.assign(size_t(F * 12), 0.0f);
    if (!file->ReadFloats(m_Normals.data(), F * 12)) return false;
    // Version 4 and later append the backface-cull flag; older files keep the default of 1.
    if (m_Version >= 4 && !file->ReadInt32(m_BackfaceCull)) return false;
    return true;
}

int32_t QM_Mesh::ComputeSize() {
    const int64_t V = m_NumVertices, F = m_NumFaces, T = m_NumTexVertices, C = m_NumColorVertices;
    // The 24 bytes are the six int32 read first (time value and five counts or references); each
    // face then takes 16 bytes.
    int64_t size = 24 + V * 12 + F * 16;
    if (T != 0) size += T * 12 + F * 12;
    if (m_Version >= 3) {
        size += 4;
        // The extra 8 bytes are the two pool counts written after the channel records.
        if (m_NumChannels > 0)
            size += int64_t(m_NumChannels) * 28 + 8 + int64_t(m_NumChannelTexVertices) * 12 +
                    int64_t(m_NumChannelTexFaces) * 12;
    }
    if (C != 0) size += C * 12 + F * 12;
    // The normals block, 48 bytes per face, is counted for every mesh, matching ReadBody.
    size += F * 48;
    if (m_Version >= 4) size += 4;
    // Truncated to int32 for the stored size; the sum itself is computed in 64 bits.
    m_Size = int32_t(size);
    return m_Size;
}

bool QM_Mesh::Write(qmFile* file) {
    // Brings m_Size in line with the current counts before the base object header is written.
    ComputeSize();
    if (!QM_Object::Write(file)) return false;
    // Text output is driven by the array sizes rather than the counts, so the size checks below
    // apply only to binary output.
    if (file->GetMode() != qmFile::MODE_BINARY) return WriteText(file);
    const int64_t V = m_NumVertices, F = m_NumFaces, T = m_NumTexVertices, C = m_NumColorVertices;
    // The arrays must hold what the counts announce.
    bool ok = V >= 0 && F >= 0 && T >= 0 && C >= 0 && int64_t(m_Vertices.size()) >= V * 3 &&
              int64_t(m_Faces.size()) >= F * 4 && int64_t(m_Normals.size()) >= F * 12 &&
              (T == 0 || (int64_t(m_TexVertices.size()) >= T * 3 && int64_t(m_TexFaces.size()) >= F * 3)) &&
              (C == 0 || (int64_t(m_ColorVertices.size()) >= C * 3 && int64_t(m_ColorFaces.size()) >= F * 3));
    // Each write runs only while ok is still true, so the first failure stops all further output
    // and the error is shown once at the end.
    ok = ok && file->WriteInt32(m_TimeValue) && file->WriteInt32(m_NumVertices) && file->WriteInt32(m_NumFaces) &&
         file->WriteInt32(m_NumTexVertices) && file->WriteInt32(m_NumColorVertices) &&
         file->WriteInt32(m_MaterialRef);
    ok = ok && file->WriteFloats(m_Vertices.data(), V * 3) && file->WriteInt32s(m_Faces.data(), F * 4);
    if (ok && T != 0)
        ok = file->WriteFloats(m_TexVertices.data(), T * 3) && file->WriteInt32s(m_TexFaces.data(), F * 3);
    if (ok && m_Version >= 3) {
        ok = file->WriteInt32(m_NumChannels);
        if (ok && m_NumChannels > 0) {
            // The channel records and both pools must hold what their counts announce before any
            // channel data is written.
            ok = int64_t(m_Channels.size()) >= m_NumChannels &&
                 int64_t(m_ChannelTexVertices.size()) >= int64_t(m_NumChannelTexVertices) * 3 &&
                 int64_t(m_ChannelTexFaces.size()) >= int64_t(m_NumChannelTexFaces) * 3;
            for (int32_t i = 0; ok && i < m_NumChannels; ++i) {
                const QM_MappingChannel& ch = m_Channels[size_t(i)];
                ok = file->WriteInt32(ch.unused) && file->WriteInt32(ch.channel) &&
                     file->WriteInt32(ch.texVertexCount) && file->WriteInt32(ch.firstTexVertex) &&
                     file->WriteInt32(ch.texFaceCount) && file->WriteInt32(ch.firstTexFace) && file->WriteInt32(0);
            }
            ok = ok && file->WriteInt32(m_NumChannelTexVertices) && file->WriteInt32(m_NumChannelTexFaces) &&
                 file->WriteFloats(m_ChannelTexVertices.data(), int64_t(m_NumChannelTexVertices) * 3) &&
                 file->WriteInt32s(m_ChannelTexFaces.data(), int64_t(m_NumChannelTexFaces) * 3);
        }
    }
    if (ok && C != 0)
        ok = file->WriteFloats(m_ColorVertices.data(), C * 3) && file->WriteInt32s(m_ColorFaces.data(), F * 3);
    ok = ok && file->WriteFloats(m_Normals.data(), F * 12);
    if (ok && m_Version >= 4) ok = file->WriteInt32(m_BackfaceCull);
    if (!ok) ShowExporterError("Error Writing QM_Mesh Data");
    return ok;
}

bool QM_Mesh::WriteText(qmFile* file) {
    // Prints a key, an index and three floats on one indented line; the same helper serves
    // positions, texture vertices, colours and face normals.
    auto vec = [file](const char* key, int32_t index, const float* v) {
        file->Print("%s%s\t%d\t%f\t%f\t%f\n", file->GetIndent(), key, index, double(v[0]), double(v[1]),
                    double(v[2]));
    };
    auto tri = [file](const char* key, int32_t index, const int32_t* f) {
        file->Print("%s%s\t%d\t%d\t%d\t%d\n", file->GetIndent(), key, index, f[0], f[1], f[2]);
    };
    // Counts come from the arrays, so a mesh whose counts disagree with its data still prints only
    // what it holds.
    const int32_t V = int32_t(m_Vertices.size() / 3), F = int32_t(m_Faces.size() / 4);
    OpenBlock(file);
    PrintInt(file, "*TIMEVALUE", m_TimeValue);
    PrintInt(file, "*MESH_NUMVERTEX", m_NumVertices);
    PrintInt(file, "*MESH_NUMFACES", m_NumFaces);
    PrintKey(file, "*MESH_VERTEX_LIST");
    OpenBlock(file);
    for (int32_t i = 0; i < V; ++i) vec("*MESH_VERTEX", i, &m_Vertices[size_t(i) * 3]);
    CloseBlock(file);
    PrintKey(file, "*MESH_FACE_LIST");
    OpenBlock(file);
    for (int32_t i = 0; i < F; ++i) {
        const int32_t* f = &m_Faces[size_t(i) * 4];
        // Each face line shows its three corner indices and then its material id, the fourth value
        // of the face.
        file->Print("%s%s\t%4d\tA: %4d\tB: %4d\tC: %4d\t%s %d\n", file->GetIndent(), "*MESH_FACE", i, f[0], f[1],
                    f[2], "*MESH_MTLID", f[3]);
    }
    CloseBlock(file);
    if (!m_TexVertices.empty()) {
        PrintInt(file, "*MESH_NUMTVERTEX", m_NumTexVertices);
        PrintKey(file, "*MESH_TVERTLIST");
        OpenBlock(file);
        for (size_t i = 0; i + 2 < m_TexVertices.size(); i += 3) vec("*MESH_TVERT", int32_t(i / 3), &m_TexVertices[i]);
        CloseBlock(file);
    }
    if (!m_TexFaces.empty()) {
        PrintInt(file, "*MESH_NUMTVFACES", int32_t(m_TexFaces.size() / 3));
        PrintKey(file, "*MESH_TFACELIST");
        OpenBlock(file);
        for (size_t i = 0; i + 2 < m_TexFaces.size(); i += 3) tri("*MESH_TFACE", int32_t(i / 3), &m_TexFaces[i]);
        CloseBlock(file);
    }
    for (const QM_MappingChannel& ch : m_Channels) {
        PrintInt(file, "*MESH_MAPPINGCHANNEL", ch.channel);
        OpenBlock(file);
        PrintInt(file, "*MESH_NUMTVERTEX", ch.texVertexCount);
        PrintKey(file, "*MESH_TVERTLIST");
        OpenBlock(file);
        for (int32_t i = 0; i < ch.texVertexCount; ++i) {
            // Channel vertices are printed from the shared pool starting at firstTexVertex and
            // numbered from 0 within the channel; entries past the pool end are skipped.
            size_t at = (size_t(ch.firstTexVertex) + size_t(i)) * 3;
            if (at + 2 < m_ChannelTexVertices.size()) vec("*MESH_TVERT", i, &m_ChannelTexVertices[at]);
        }
        CloseBlock(file);
        PrintInt(file, "*MESH_NUMTVFACES", ch.texFaceCount);
        PrintKey(file, "*MESH_TFACELIST");
        OpenBlock(file);
        for (int32_t i = 0; i < ch.texFaceCount; ++i) {
            size_t at = (size_t(ch.firstTexFace) + size_t(i)) * 3;
            if (at + 2 < m_ChannelTexFaces.size()) tri("*MESH_TFACE", i, &m_ChannelTexFaces[at]);
        }
        CloseBlock(file);
        CloseBlock(file);
    }
    if (!m_ColorVertices.empty()) {
        PrintInt(file, "*MESH_NUMCVERTEX", m_NumColorVertices);
        PrintKey(file, "*MESH_CVERTLIST");
        OpenBlock(file);
        for (size_t i = 0; i + 2 < m_ColorVertices.size(); i += 3)
            vec("*MESH_VERTCOL", int32_t(i / 3), &m_ColorVertices[i]);
        CloseBlock(file);
        PrintInt(file, "*MESH_NUMCVFACES", int32_t(m_ColorFaces.size() / 3));
        PrintKey(file, "*MESH_CFACELIST");
        OpenBlock(file);
        for (size_t i = 0; i + 2 < m_ColorFaces.size(); i += 3) tri("*MESH_CFACE", int32_t(i / 3), &m_ColorFaces[i]);
        CloseBlock(file);
    }
    if (!m_Normals.empty()) {
        PrintKey(file, "*MESH_NORMALS");
        OpenBlock(file);
        // Stops at the face count or at the end of the normals array, whichever comes first.
        for (int32_t i = 0; i < F && size_t(i) * 12 + 11 < m_Normals.size(); ++i) {
            const float* n = &m_Normals[size_t(i) * 12];
            vec("*MESH_FACENORMAL", i, n);
            // The three corner normals follow the face normal at offsets 3, 6 and 9; each is
            // labelled with the position index of that corner from m_Faces.
            for (int c = 0; c < 3; ++c)
                file->Print("%s\t%s\t%d\t%f\t%f\t%f\n", file->GetIndent(), "*MESH_VERTEXNORMAL",
                            m_Faces[size_t(i) * 4 + size_t(c)], double(n[3 + c * 3]), double(n[4 + c * 3]),
                            double(n[5 + c * 3]));
        }
        CloseBlock(file);
    }
    PrintInt(file, "*BACKFACE_CULL", m_BackfaceCull);
    PrintInt(file, "*MATERIAL_REF", m_MaterialRef);
    CloseBlock(file);
    return true;
}
