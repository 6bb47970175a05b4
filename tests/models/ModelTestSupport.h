// Helpers shared by the model-format tests: message capture, byte builders
// and sample records.
#pragma once

#include "models/format/QM_GeoObject.h"
#include "models/format/qmFile.h"
#include "platform/win32/Win32.h"

#include <cstring>
#include <string>
#include <vector>

// Records every message box and debugger line while it lives.
class MessageCapture {
public:
    MessageCapture() {
        win32::SetMessageBoxHandler([this](HWND, const char* text, const char* caption, UINT) {
            boxes.push_back(std::string(caption) + ": " + text);
            return IDOK;
        });
        win32::SetDebugOutputSink([this](const char* text) { debug.push_back(text); });
    }
    ~MessageCapture() {
        win32::SetMessageBoxHandler(nullptr);
        win32::SetDebugOutputSink(nullptr);
    }
    bool SawDebug(const std::string& text) const {
        for (const auto& line : debug)
            if (line == text) return true;
        return false;
    }
    std::vector<std::string> boxes;
    std::vector<std::string> debug;
};

// Little-endian byte builder for hand-made files.
class Bytes {
public:
    Bytes& I32(int32_t v) {
        for (int i = 0; i < 4; ++i) data.push_back(char((uint32_t(v) >> (8 * i)) & 255));
        return *this;
    }
    Bytes& F32(float f) {
        int32_t v;
        std::memcpy(&v, &f, 4);
        return I32(v);
    }
    Bytes& Raw(const std::string& s) {
        data += s;
        return *this;
    }
    // A string as the format stores it: length with the zero, then the bytes.
    Bytes& Str(const std::string& s) {
        if (s.empty()) return I32(0);
        I32(int32_t(s.size() + 1));
        data += s;
        data.push_back('\0');
        return *this;
    }
    // The header the game's files carry: version 3, extra word, no block.
    Bytes& Header() { return Raw("QMI").I32(3).I32(1).I32(0).I32(0); }
    std::string data;
};

// Writes one record in binary (or text) into memory.
inline std::string WriteRecord(QM_Object& record, int32_t mode = qmFile::MODE_BINARY, bool* ok = nullptr) {
    qmFile file;
    file.CreateMemory(mode, "models/test/sample.qmf");
    bool written = record.Write(&file);
    if (ok) *ok = written;
    return file.WrittenBytes();
}

// Reads one record back; the factory's type id is consumed first for
// records that do not read their own.
inline bool ReadRecord(const std::string& bytes, QM_Object& record, bool typeIdConsumed, int64_t* left = nullptr) {
    qmFile file;
    if (!file.OpenMemory(bytes.data(), bytes.size(), qmFile::MODE_BINARY)) return false;
    if (typeIdConsumed) {
        int32_t id;
        if (!file.ReadInt32(id)) return false;
    }
    bool ok = record.Read(&file);
    if (left) *left = file.BytesLeft();
    return ok;
}

inline void SetTM(QM_NodeTM& node, const char* name, float tx, float ty, float tz) {
    node.SetName(name);
    float rows[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {tx, ty, tz}};
    std::memcpy(node.m_TM, rows, sizeof(rows));
}

// Two triangles sharing the edge 1-2 of a unit square, with texture
// coordinates, colours and one extra channel.
inline void MakeQuadMesh(QM_Mesh& mesh) {
    mesh.m_NumVertices = 4;
    mesh.m_Vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    mesh.m_NumFaces = 2;
    mesh.m_Faces = {0, 1, 2, 0, 2, 1, 3, 0};
    mesh.m_NumTexVertices = 4;
    mesh.m_TexVertices = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    mesh.m_TexFaces = {0, 1, 2, 2, 1, 3};
    mesh.m_NumColorVertices = 1;
    mesh.m_ColorVertices = {1.0f, 0.5f, 0.0f};
    mesh.m_PackedColors = {QM_Mesh::PackColor(mesh.m_ColorVertices.data())};
    mesh.m_ColorFaces = {0, 0, 0, 0, 0, 0};
    mesh.m_Normals.assign(24, 0.0f);
    for (int i = 0; i < 8; ++i) mesh.m_Normals[size_t(i) * 3 + 2] = 1.0f;
    mesh.m_NumChannels = 1;
    QM_MappingChannel channel;
    channel.channel = 2;
    channel.texVertexCount = 4;
    channel.texFaceCount = 2;
    mesh.m_Channels = {channel};
    mesh.m_NumChannelTexVertices = 4;
    mesh.m_ChannelTexVertices = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    mesh.m_NumChannelTexFaces = 2;
    mesh.m_ChannelTexFaces = {0, 1, 2, 2, 1, 3};
    mesh.m_MaterialRef = 0;
    mesh.m_BackfaceCull = 0;
}
