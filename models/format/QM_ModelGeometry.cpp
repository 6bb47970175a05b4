// The model object's geometry conversion: vertex streams for the renderer
// and the one-time exchange of the Y and Z axes.
#include "models/format/QM_Collision.h"
#include "models/format/QM_Camera.h"
#include "models/format/QM_AttachmentPt.h"
#include "models/format/QM_GeoObject.h"
#include "models/format/QM_Light.h"
#include "models/format/QM_Model.h"
#include "platform/win32/Win32.h"

#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

// 65536 vertices is the most a stream can hold, because 16-bit indices reach 0 to 65535.
// BuildMeshStreams gives up when a mesh needs one more.
constexpr int32_t kMaxStreamVertices = 65536;  // indices are 16-bit

// A mesh built in memory may disagree with its counts; every index the
// stream build follows is checked first (the reader has checked files).
bool CanBuildStreams(const QM_Mesh& mesh) {
    // The counts are widened to 64 bits so that products such as F * 12 cannot overflow. Each face
    // takes four ints and twelve normal floats, each vertex or texture vertex three floats, and
    // each texture or color face three indices.
    const int64_t V = mesh.m_NumVertices, F = mesh.m_NumFaces, T = mesh.m_NumTexVertices;
    const int64_t C = mesh.m_NumColorVertices, K = mesh.m_NumChannels;
    if (V < 0 || F < 0 || T < 0 || C < 0 || K < 0) return false;
    if (int64_t(mesh.m_Vertices.size()) < V * 3 || int64_t(mesh.m_Faces.size()) < F * 4 ||
        int64_t(mesh.m_Normals.size()) < F * 12)
        return false;
    if (T > 0 && (int64_t(mesh.m_TexVertices.size()) < T * 3 || int64_t(mesh.m_TexFaces.size()) < F * 3)) return false;
    // C is already known to be non-negative here, so C != 0 means the mesh has color vertices,
    // which matches the hasColor test in BuildMeshStreams.
    if (C != 0 && (int64_t(mesh.m_PackedColors.size()) < C || int64_t(mesh.m_ColorFaces.size()) < F * 3)) return false;
    if (int64_t(mesh.m_Channels.size()) < K) return false;
    // Every corner index that BuildMeshStreams follows is checked here, so that function can index
    // the arrays without further tests.
    for (int64_t f = 0; f < F; ++f) {
        for (int c = 0; c < 3; ++c) {
            const int32_t p = mesh.m_Faces[size_t(f * 4 + c)];
            if (p < 0 || p >= V) return false;
            if (T > 0) {
                const int32_t t = mesh.m_TexFaces[size_t(f * 3 + c)];
                if (t < 0 || t >= T) return false;
            }
            if (C != 0) {
                const int32_t q = mesh.m_ColorFaces[size_t(f * 3 + c)];
                if (q < 0 || q >= C) return false;
            }
            for (int64_t j = 0; j < K; ++j) {
                const QM_MappingChannel& ch = mesh.m_Channels[size_t(j)];
                // A channel's faces start firstTexFace faces into the shared array. For example,
                // firstTexFace 10, face 2 and corner 1 give entry (2 + 10) * 3 + 1 = 37.
                const int64_t at = (f + ch.firstTexFace) * 3 + c;
                if (ch.firstTexFace < 0 || at >= int64_t(mesh.m_ChannelTexFaces.size())) return false;
                const int64_t tv = int64_t(mesh.m_ChannelTexFaces[size_t(at)]) + ch.firstTexVertex;
                // The stream build reads floats tv * 3 and tv * 3 + 1, so requiring tv * 3 + 2 to
                // lie inside the array keeps a whole three-float entry in range.
                if (tv < 0 || tv * 3 + 2 >= int64_t(mesh.m_ChannelTexVertices.size())) return false;
            }
        }
    }
    return true;
}

void AppendFloat(std::string& key, float value) {
    // The two zeros compare equal as floats but differ in their bits. Storing -0 as +0 makes
    // byte-equal keys match float-equal values.
    if (value == 0.0f) value = 0.0f;  // -0 equals 0
    char bytes[4];
    std::memcpy(bytes, &value, 4);
    key.append(bytes, 4);
}

void BuildMeshStreams(QM_Mesh& mesh) {
    // The outputs are emptied first, so a mesh that fails the check or exceeds the vertex limit is
    // left with no streams rather than stale ones.
    mesh.m_StreamVertexCount = 0;
    mesh.m_StreamIndices.clear();
    mesh.m_StreamPositions.clear();
    mesh.m_StreamNormals.clear();
    mesh.m_StreamColors.clear();
    mesh.m_StreamTexCoords.clear();
    mesh.m_StreamSource.clear();
    if (!CanBuildStreams(mesh)) {
        OutputDebugStringA("Mesh indices out of range: no vertex streams built\n");
        return;
    }
    const size_t F = size_t(mesh.m_NumFaces);
    const size_t K = size_t(mesh.m_NumChannels);
    // There is one texture set for the mesh's own coordinates plus one per mapping channel. The
    // set buffer holds each as a U, V pair, with the base set at 0 and 1 and channel j at (j + 1)
    // * 2.
    const size_t sets = K + 1;
    const bool hasTex = mesh.m_NumTexVertices > 0;
    const bool hasColor = mesh.m_NumColorVertices != 0;

    std::vector<float> positions, normals;
    std::vector<std::vector<float>> texCoords(sets);
    std::vector<uint32_t> colors;
    std::vector<int32_t> source;
    std::vector<uint16_t> indices(F * 3);
    // Earliest vertex for each distinct combination; any lookup that finds
    // the earliest equal vertex gives the same streams as a linear search.
    std::unordered_map<std::string, int32_t> made;
    // Corners are emitted in the order 0, 2, 1, so each output triangle has the opposite winding
    // to the file's face.
    static const int kCorner[3] = {0, 2, 1};  // visited as A, C, B
    int32_t n = 0;
    std::string key;
    std::vector<float> setBuffer(sets * 2);
    float* set = setBuffer.data();
    for (size_t f = 0; f < F; ++f) {
        for (int k = 0; k < 3; ++k) {
            const int c = kCorner[k];
            const int32_t p = mesh.m_Faces[f * 4 + size_t(c)];
            const float* pos = &mesh.m_Vertices[size_t(p) * 3];
            // Each face has twelve normal floats. The first three are not used here, and corner
            // c's normal starts at 3 + c * 3.
            const float* nrm = &mesh.m_Normals[f * 12 + 3 + size_t(c) * 3];
            // Without texture vertices the base set stays at 0, 0, which becomes U 0, V 1 after
            // the flip below.
            set[0] = set[1] = 0.0f;
            if (hasTex) {
                const float* t = &mesh.m_TexVertices[size_t(mesh.m_TexFaces[f * 3 + size_t(c)]) * 3];
                set[0] = t[0];
                set[1] = t[1];
            }
            for (size_t j = 0; j < K; ++j) {
                const QM_MappingChannel& ch = mesh.m_Channels[j];
                const size_t at = (f + size_t(ch.firstTexFace)) * 3 + size_t(c);
                const size_t tv = size_t(mesh.m_ChannelTexFaces[at]) + size_t(ch.firstTexVertex);
                set[(j + 1) * 2] = mesh.m_ChannelTexVertices[tv * 3];
                set[(j + 1) * 2 + 1] = mesh.m_ChannelTexVertices[tv * 3 + 1];
            }
            const uint32_t color =
                hasColor ? mesh.m_PackedColors[size_t(mesh.m_ColorFaces[f * 3 + size_t(c)])] : 0xFFFFFFFFu;

            // The key is the raw bytes of the position, the normal, every texture pair and the
            // color. With one channel it is 4 * (3 + 3 + 4) + 4 = 44 bytes long.
            key.clear();
            bool comparable = true;
            auto add = [&](float v) {
                // A vertex with a NaN component can never equal another vertex, so it is neither
                // looked up nor recorded and always gets a new stream vertex.
                if (v != v) comparable = false;  // NaN equals nothing
                AppendFloat(key, v);
            };
            for (int i = 0; i < 3; ++i) add(pos[i]);
            for (int i = 0; i < 3; ++i) add(nrm[i]);
            for (size_t i = 0; i < sets * 2; ++i) add(set[i]);
            key.append(reinterpret_cast<const char*>(&color), 4);

            int32_t m = -1;
            if (comparable) {
                auto found = made.find(key);
                if (found != made.end()) m = found->second;
            }
            if (m < 0) {
                // The check comes before adding, so n may reach 65536 and the largest stored index
                // is 65535. On the next new vertex the function returns with the streams still
                // empty.
                if (n >= kMaxStreamVertices) {
                    OutputDebugStringA("Mesh needs more than 65536 vertices: no vertex streams built\n");
                    return;
                }
                positions.insert(positions.end(), pos, pos + 3);
                normals.insert(normals.end(), nrm, nrm + 3);
                for (size_t j = 0; j < sets; ++j) {
                    texCoords[j].push_back(set[j * 2]);
                    texCoords[j].push_back(1.0f - set[j * 2 + 1]);  // V is flipped
                }
                colors.push_back(color);
                // The source array records the file vertex each stream vertex came from. Several
                // stream vertices can share one when their normals, texture coordinates or colors
                // differ.
                source.push_back(p);
                ++mesh.m_StreamVerticesMade;
                m = n++;
                if (comparable) made.emplace(key, m);
            }
            // The slot is position k, not corner c, so the triangle's slots follow the 0, 2, 1
            // visiting order.
            indices[f * 3 + size_t(k)] = uint16_t(m);
        }
    }
    // The streams are moved into the mesh only after every face has been processed, so a return
    // inside the loop leaves them as they were cleared above.
    mesh.m_StreamVertexCount = n;
    mesh.m_StreamIndices = std::move(indices);
    mesh.m_StreamPositions = std::move(positions);
    mesh.m_StreamNormals = std::move(normals);
    mesh.m_StreamColors = std::move(colors);
    mesh.m_StreamSource = std::move(source);
    mesh.m_StreamTexCoords = std::move(texCoords);
}

// The product is built in a local matrix and copied at the end. This lets out be the same array as
// a or b, which is how ConvertNodeTM calls it.
void Multiply(const float a[4][4], const float b[4][4], float out[4][4]) {
    float r[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a[i][k] * b[k][j];
            r[i][j] = sum;
        }
    std::memcpy(out, r, sizeof(r));
}

void Identity(float m[4][4]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1.0f : 0.0f;
}

// Rotations for row vectors.
void RotationX(float m[4][4], float a) {
    Identity(m);
    m[1][1] = std::cos(a);
    m[1][2] = std::sin(a);
    m[2][1] = -std::sin(a);
    m[2][2] = std::cos(a);
}

void RotationY(float m[4][4], float a) {
    Identity(m);
    m[0][0] = std::cos(a);
    m[0][2] = -std::sin(a);
    m[2][0] = std::sin(a);
    m[2][2] = std::cos(a);
}

void RotationZ(float m[4][4], float a) {
    Identity(m);
    m[0][0] = std::cos(a);
    m[0][1] = std::sin(a);
    m[1][0] = -std::sin(a);
    m[1][1] = std::cos(a);
}

float Clamp1(float v) { return v < -1.0f ? -1.0f : v > 1.0f ? 1.0f : v; }

}  // namespace

// Only non-null objects whose mesh carries the mesh type id get streams. Each call rebuilds the
// streams from the current vertices.
void QM_Model::BuildVertexStreams() {
    for (QM_GeoObject* geo : m_GeoObjects)
        if (geo && geo->m_Mesh.m_TypeId == QMID_MESH) BuildMeshStreams(geo->m_Mesh);
}

// Only y and z are exchanged; x is left unchanged.
void QM_Model::SwapYZ(float&, float& y, float& z) {
    float t = y;
    y = z;
    z = t;
}

void QM_Model::ConvertNodeTM(QM_NodeTM& node) {
    float (*R)[3] = node.m_TM;
    // Row 3 is the translation, so its Y and Z are exchanged directly. The rotation rows are
    // rebuilt from angles below.
    std::swap(R[3][1], R[3][2]);
    float M[4][4];
    Identity(M);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) M[r][c] = r < 3 ? Clamp1(R[r][c]) : R[r][c];
    // Angles of the rotation, as the authoring tool's axes give them.
    M[0][2] = Clamp1(M[0][2]);
    // asin is defined only on -1 to 1, and the clamp keeps the input there so rounding cannot
    // produce NaN. For example, M[0][2] = -1 gives y = pi / 2.
    const float y = -std::asin(M[0][2]);
    const float c = std::cos(y);
    float x, z;
    // When cos(y) is near zero (y close to plus or minus 90 degrees), the X and Z turns act about
    // the same axis. In that case x is fixed at 0 and the whole turn is taken from row 1 as z.
    if (std::fabs(c) > 0.005f) {
        x = std::atan2(-M[1][2] / c, M[2][2] / c);
        z = std::atan2(-M[0][1] / c, M[0][0] / c);
    } else {
        x = 0.0f;
        z = std::atan2(M[1][0], M[1][1]);
    }
    // The Z angle becomes a rotation about Y and the Y angle, negated, one
    // about Z.
    float N[4][4], rot[4][4];
    // N = Rx(x) * Rz(-y) * Ry(z), applied to a row vector in that order. Only its upper 3 x 3 part
    // replaces rows 0 to 2, which leaves the translation row as it was swapped above.
    Identity(N);
    RotationX(rot, x);
    Multiply(N, rot, N);
    RotationZ(rot, -y);
    Multiply(N, rot, N);
    RotationY(rot, z);
    Multiply(N, rot, N);
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) R[r][col] = N[r][col];
}

bool QM_Model::ConvertAxes() {
    // The flag makes the conversion run once; a second call returns true without swapping the axes
    // back.
    if (m_AxesConverted) return true;
    for (QM_GeoObject* geo : m_GeoObjects) {
        QM_Mesh& mesh = geo->m_Mesh;
        // Vertices are exchanged in whole triples; any trailing one or two floats are left alone.
        for (size_t i = 0; i + 2 < mesh.m_Vertices.size(); i += 3)
            SwapYZ(mesh.m_Vertices[i], mesh.m_Vertices[i + 1], mesh.m_Vertices[i + 2]);
        ConvertNodeTM(geo->m_NodeTM);
        // Normals are exchanged three floats at a time across all twelve per face, so the first
        // triple of each face, which the stream build skips, is swapped too.
        for (size_t i = 0; i + 2 < mesh.m_Normals.size(); i += 3)
            SwapYZ(mesh.m_Normals[i], mesh.m_Normals[i + 1], mesh.m_Normals[i + 2]);
    }
    for (int32_t i = 0; i < m_CollisionObjectCount; ++i) {
        QM_CollisionObject* object = m_CollisionObjects[i];
        ConvertNodeTM(object->m_NodeTM);
        // Only collision meshes carry vertices, and the static_cast depends on the type id
        // matching the object's class. Other collision kinds change only their node transform.
        if (object->m_TypeId == QMID_COLLISION_MESH) {
            QM_Mesh& mesh = static_cast<QM_CollisionMesh*>(object)->m_Mesh;
            for (size_t v = 0; v + 2 < mesh.m_Vertices.size(); v += 3)
                SwapYZ(mesh.m_Vertices[v], mesh.m_Vertices[v + 1], mesh.m_Vertices[v + 2]);
        }
    }
    for (int32_t i = 0; i < m_AttachmentPointCount; ++i) ConvertNodeTM(m_AttachmentPoints[i]->m_NodeTM);
    // Lights and cameras each have a placement transform and a target transform, and both are
    // converted.
    for (int32_t i = 0; i < m_LightCount; ++i) {
        ConvertNodeTM(m_Lights[i]->m_NodeTM);
        ConvertNodeTM(m_Lights[i]->m_Target);
    }
    for (int32_t i = 0; i < m_CameraCount; ++i) {
        ConvertNodeTM(m_Cameras[i]->m_NodeTM);
        ConvertNodeTM(m_Cameras[i]->m_Target);
    }
    m_AxesConverted = 1;
    return true;
}
