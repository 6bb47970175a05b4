// The mesh record: positions, triangles, texture coordinates, colours,
// normals and extra texture-coordinate channels, and the vertex streams built
// from them.
#pragma once

#include "models/format/QM_Object.h"

#include <vector>

// One extra texture-coordinate channel: seven int32 in the file.
struct QM_MappingChannel {
    int32_t unused = 0;
    int32_t channel = 0;
    int32_t texVertexCount = 0;
    int32_t firstTexVertex = 0;   // in the channel texture-vertex pool
    int32_t texFaceCount = 0;
    int32_t firstTexFace = 0;     // in faces of three indices
    int32_t link = 0;             // meaningless in the file
};

class QM_Mesh : public QM_Object {
public:
    QM_Mesh() : QM_Object(QMID_MESH, 4) {}

    bool Write(qmFile* file) override;
    bool Read(qmFile* file) override;
    int32_t ComputeSize() override;

    // 255 << 24 | red << 16 | green << 8 | blue from three floats in 0..1.
    static uint32_t PackColor(const float* rgb);

    int32_t m_TimeValue = 0;
    int32_t m_NumVertices = 0;
    int32_t m_NumFaces = 0;
    int32_t m_NumTexVertices = 0;
    int32_t m_NumColorVertices = 0;
    int32_t m_MaterialRef = -1;
    std::vector<float> m_Vertices;       // V x (x, y, z)
    std::vector<int32_t> m_Faces;        // F x (A, B, C, material id)
    std::vector<float> m_TexVertices;    // T x (u, v, w)
    std::vector<int32_t> m_TexFaces;     // F x 3, only with T
    std::vector<float> m_ColorVertices;  // C x (r, g, b)
    std::vector<uint32_t> m_PackedColors;
    std::vector<int32_t> m_ColorFaces;   // F x 3, only with C
    std::vector<float> m_Normals;        // F x (face normal, normals of A, B, C)
    int32_t m_NumChannels = 0;
    std::vector<QM_MappingChannel> m_Channels;
    int32_t m_NumChannelTexVertices = 0;
    std::vector<float> m_ChannelTexVertices;
    int32_t m_NumChannelTexFaces = 0;
    std::vector<int32_t> m_ChannelTexFaces;

    // Output of the vertex-stream build.
    int32_t m_StreamVertexCount = 0;
    std::vector<uint16_t> m_StreamIndices;
    std::vector<float> m_StreamPositions;
    std::vector<float> m_StreamNormals;
    std::vector<uint32_t> m_StreamColors;
    std::vector<std::vector<float>> m_StreamTexCoords;  // one (u, v) array per set
    int32_t m_StreamVerticesMade = 0;
    std::vector<int32_t> m_StreamSource;

    int32_t m_BackfaceCull = 1;

private:
    bool ReadBody(qmFile* file);
    bool WriteText(qmFile* file);
};
