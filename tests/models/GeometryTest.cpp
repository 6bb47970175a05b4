// Vertex streams, axis conversion and the text form.
#include "models/format/QM_Material.h"
#include "models/format/QM_Model.h"
#include "models/format/QM_ObjectList.h"
#include "tests/models/ModelTestSupport.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// A model holding one geometry object with the given mesh.
struct OneMeshModel {
    // The geometry object is left empty; tests fill its mesh in place through geo once PostLoad
    // has run.
    OneMeshModel() : model("m.qmf") {
        auto* objects = new QMObjectList;
        geo = new QM_GeoObject;
        objects->Add(geo);
        model.SetObjects(objects);
        model.PostLoad(nullptr, 0);
    }
    QM_Model model;
    QM_GeoObject* geo;
};

TEST(VertexStreams, SharedEdgeGivesFourVerticesWithFlippedVAndReversedWinding) {
    OneMeshModel m;
    MakeQuadMesh(m.geo->m_Mesh);
    m.model.BuildVertexStreams();
    const QM_Mesh& mesh = m.geo->m_Mesh;
    // Two triangles sharing an edge give four stream vertices, not six, because the shared corners
    // match in every attribute.
    ASSERT_EQ(mesh.m_StreamVertexCount, 4);
    // Face 0 (0, 1, 2) is visited A, C, B: positions 0, 2, 1.
    EXPECT_EQ(mesh.m_StreamIndices, (std::vector<uint16_t>{0, 1, 2, 1, 3, 2}));
    // m_StreamSource maps each stream vertex back to its position index; visiting face 0 as A, C,
    // B puts position 2 before position 1.
    EXPECT_EQ(mesh.m_StreamSource, (std::vector<int32_t>{0, 2, 1, 3}));
    // Stream vertex 1 takes floats 3 to 5, so this is the y of position 2.
    EXPECT_EQ(mesh.m_StreamPositions[3], 0.0f);  // vertex 1 of the stream is position 2 (0, 1, 0)
    EXPECT_EQ(mesh.m_StreamPositions[4], 1.0f);
    ASSERT_EQ(mesh.m_StreamTexCoords.size(), 2u);  // set 0 and one channel
    // Texture vertex (0, 1) of position 2 becomes (0, 0).
    EXPECT_EQ(mesh.m_StreamTexCoords[0][2], 0.0f);
    EXPECT_EQ(mesh.m_StreamTexCoords[0][3], 0.0f);
    EXPECT_EQ(mesh.m_StreamColors[0], 0xFFFF7F00u);
}

// Each case changes one attribute of a shared corner; any difference splits it, raising the count
// from 4 to 5.
TEST(VertexStreams, CornersDifferingInAnyAttributeAreSeparate) {
    struct Case {
        const char* label;
        void (*damage)(QM_Mesh&);
        int32_t expected;
    };
    const Case cases[] = {
        {"hard edge: normals differ", [](QM_Mesh& mesh) { mesh.m_Normals[12 + 3 + 2] = -1.0f; }, 5},
        {"extra channel differs", [](QM_Mesh& mesh) { mesh.m_ChannelTexFaces[3] = 3; }, 5},
        {"no colours: white everywhere",
         [](QM_Mesh& mesh) {
             mesh.m_NumColorVertices = 0;
             mesh.m_ColorVertices.clear();
             mesh.m_PackedColors.clear();
             mesh.m_ColorFaces.clear();
         },
         4},
        {"a NaN normal matches nothing", [](QM_Mesh& mesh) { mesh.m_Normals[6] = std::nanf(""); }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        OneMeshModel m;
        MakeQuadMesh(m.geo->m_Mesh);
        c.damage(m.geo->m_Mesh);
        m.model.BuildVertexStreams();
        EXPECT_EQ(m.geo->m_Mesh.m_StreamVertexCount, c.expected);
        // With no colour vertices every stream colour falls back to opaque white.
        if (m.geo->m_Mesh.m_NumColorVertices == 0) {
            for (uint32_t color : m.geo->m_Mesh.m_StreamColors) EXPECT_EQ(color, 0xFFFFFFFFu);
        }
    }
}

// One texture vertex (0.25, 0.75) serves all three corners; V is flipped to 1 - 0.75 = 0.25, and
// the corners stay three because their positions differ.
TEST(VertexStreams, SingleTriangleAndTextureFlip) {
    OneMeshModel m;
    QM_Mesh& mesh = m.geo->m_Mesh;
    mesh.m_NumVertices = 3;
    mesh.m_Vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    mesh.m_NumFaces = 1;
    mesh.m_Faces = {0, 1, 2, 0};
    mesh.m_NumTexVertices = 1;
    mesh.m_TexVertices = {0.25f, 0.75f, 0};
    mesh.m_TexFaces = {0, 0, 0};
    mesh.m_Normals.assign(12, 0.0f);
    m.model.BuildVertexStreams();
    // Corners differ in position only.
    EXPECT_EQ(mesh.m_StreamVertexCount, 3);
    EXPECT_EQ(mesh.m_StreamSource, (std::vector<int32_t>{0, 2, 1}));
    EXPECT_EQ(mesh.m_StreamTexCoords[0][0], 0.25f);
    EXPECT_EQ(mesh.m_StreamTexCoords[0][1], 0.25f);
}

// A corner naming position 9 of 4 leaves both the count and the indices empty, not half built.
TEST(VertexStreams, InconsistentMeshBuildsNothing) {
    OneMeshModel m;
    MakeQuadMesh(m.geo->m_Mesh);
    m.geo->m_Mesh.m_Faces[5] = 9;  // no such position
    MessageCapture capture;
    m.model.BuildVertexStreams();
    EXPECT_EQ(m.geo->m_Mesh.m_StreamVertexCount, 0);
    EXPECT_TRUE(m.geo->m_Mesh.m_StreamIndices.empty());
}

TEST(AxisConversion, NodeTransformAndGeometry) {
    QM_NodeTM node;
    SetTM(node, "n", 1, 2, 3);
    // Converting swaps Y and Z of the translation, so (1, 2, 3) becomes (1, 3, 2), while an
    // identity rotation stays identity.
    QM_Model::ConvertNodeTM(node);
    const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(node.m_TM[r][c], identity[r][c], 1e-6f);
    EXPECT_EQ(node.m_TM[3][0], 1.0f);
    EXPECT_EQ(node.m_TM[3][1], 3.0f);
    EXPECT_EQ(node.m_TM[3][2], 2.0f);

    SetTM(node, "n", 5, 6, 7);
    // GetMatrix widens the transform to 4x4: translation in row 3 and a last column of 0, 0, 0, 1.
    const qmMatrix4 matrix = node.GetMatrix();
    EXPECT_EQ(matrix.m[3][0], 5.0f);
    EXPECT_EQ(matrix.m[3][3], 1.0f);
    EXPECT_EQ(matrix.m[0][3], 0.0f);
    EXPECT_EQ(matrix.m[1][1], 1.0f);

    OneMeshModel m;
    MakeQuadMesh(m.geo->m_Mesh);
    ASSERT_TRUE(m.model.ConvertAxes());
    // The second call still returns true but changes nothing, so position 2, (0, 1, 0), reads (0,
    // 0, 1) rather than being swapped back.
    ASSERT_TRUE(m.model.ConvertAxes());  // once only
    EXPECT_EQ(m.geo->m_Mesh.m_Vertices[7], 0.0f);  // position 2 was (0, 1, 0)
    EXPECT_EQ(m.geo->m_Mesh.m_Vertices[8], 1.0f);
    EXPECT_EQ(m.geo->m_Mesh.m_Normals[1], 1.0f);
}

// Writes the record in text mode and returns the written text.
std::string TextOf(QM_Object& record) { return WriteRecord(record, qmFile::MODE_TEXT); }

TEST(TextForm, MeshLines) {
    QM_Mesh mesh;
    mesh.m_NumVertices = 3;
    mesh.m_Vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    mesh.m_NumFaces = 1;
    // The fourth value of a face is its material id, printed as *MESH_MTLID 5 on the face line.
    mesh.m_Faces = {0, 1, 2, 5};
    mesh.m_Normals.assign(12, 0.0f);
    const std::string text = TextOf(mesh);
    EXPECT_EQ(text.rfind("*MESH\n{\n", 0), 0u) << text;
    EXPECT_NE(text.find("\t*MESH_NUMFACES\t1\n"), std::string::npos);
    EXPECT_NE(text.find("\t\t*MESH_VERTEX\t1\t1.000000\t0.000000\t0.000000\n"), std::string::npos);
    EXPECT_NE(text.find("\t\t*MESH_FACE\t   0\tA:    0\tB:    1\tC:    2\t*MESH_MTLID 5\n"), std::string::npos);
    EXPECT_NE(text.find("\t\t\t*MESH_VERTEXNORMAL\t2\t0.000000\t0.000000\t0.000000\n"), std::string::npos);
    EXPECT_NE(text.find("\t*MATERIAL_REF\t-1\n}\n"), std::string::npos);
    size_t faces = 0;
    // Counts every face line, so a face written twice would fail the check of exactly one.
    for (size_t at = text.find("*MESH_FACE\t"); at != std::string::npos; at = text.find("*MESH_FACE\t", at + 1))
        ++faces;
    EXPECT_EQ(faces, 1u);
}

// The expected lines show how fields turn to text: diffuse as lowercase hex, shading 10 as Phong,
// each flag as its own line, transparency type 3 as Additive.
TEST(TextForm, MaterialAndNodeLines) {
    QM_MaterialList list;
    auto* material = new QM_Material;
    material->SetName("red");
    material->m_Diffuse = 0xFF0000FF;
    material->m_Shading = 10;
    material->m_Flags = QM_Material::FLAG_TWOSIDED | QM_Material::FLAG_FALLOFF_OUT;
    material->m_TransparencyType = 3;
    list.Add(material);
    qmFile file;
    ASSERT_TRUE(file.CreateMemory(qmFile::MODE_TEXT));
    ASSERT_TRUE(list.Write(&file));
    const std::string text = file.WrittenBytes();
    const char* lines[] = {"*MATERIAL_LIST\n{\n\t*MATERIAL_COUNT\t1\n\t*MATERIAL\n\t{\n\t\t*MATERIAL_REF_NO\t0\n",
                           "\t\t*MATERIAL_NAME\tred\n",      "\t\t*MATERIAL_DIFFUSE\t0xff0000ff\n",
                           "\t\t*MATERIAL_SHADING\tPhong\n", "\t\t*MATERIAL_TWOSIDED\n",
                           "\t\t*MATERIAL_FALLOFF\tOut\n",   "\t\t*MATERIAL_XP_TYPE\tAdditive\n\t}\n}\n"};
    for (const char* line : lines) EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;

    QM_NodeTM node;
    SetTM(node, "hook", 1, 2, 3);
    // Each rotation row and the translation are written on their own line with six decimals, the
    // translation as ROW3.
    EXPECT_EQ(TextOf(node),
              "*NODE_TM\n{\n\t*NODE_NAME\thook\n\t*TM_ROW0 1.000000\t0.000000\t0.000000\n"
              "\t*TM_ROW1 0.000000\t1.000000\t0.000000\n\t*TM_ROW2 0.000000\t0.000000\t1.000000\n"
              "\t*TM_ROW3 1.000000\t2.000000\t3.000000\n}\n");
}

TEST(TextForm, TextFilesCannotBeRead) {
    QM_Mesh mesh;
    const std::string text = TextOf(mesh);
    qmFile file;
    // Text output can be opened, but neither a mesh nor a model can read it back.
    ASSERT_TRUE(file.OpenMemory(text.data(), text.size(), qmFile::MODE_TEXT));
    QM_Mesh read;
    EXPECT_FALSE(read.Read(&file));
    QM_Model model("m.qmf");
    MessageCapture capture;
    // The model reads from wherever the mesh's failed read left the file, and must fail too.
    EXPECT_FALSE(model.Read(&file));
}

}  // namespace
