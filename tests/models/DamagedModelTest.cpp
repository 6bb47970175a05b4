// Damaged model files fail with their record's message, never crash, never
// allocate what the file does not hold, and make their parents fail.
#include "models/format/QM_Collision.h"
#include "models/format/QM_Material.h"
#include "models/format/QM_Model.h"
#include "models/format/QM_Skeleton.h"
#include "tests/models/ModelTestSupport.h"

#include <gtest/gtest.h>

namespace {

bool ReadModelBytes(QM_Model& model, const std::string& chunks) {
    std::string bytes = Bytes().Header().data + chunks;
    qmFile file;
    if (!file.OpenMemory(bytes.data(), bytes.size(), qmFile::MODE_BINARY) || !file.ReadBinaryHeader()) return false;
    return model.Read(&file);
}

std::string ListOf(const std::string& members, int32_t count) {
    return Bytes().I32(QMID_OBJECT_LIST).I32(2).I32(int32_t(4 + members.size())).I32(count).data + members;
}

std::string GeoRecord() {
    QM_GeoObject geo;
    geo.SetName("body");
    MakeQuadMesh(geo.m_Mesh);
    return WriteRecord(geo);
}

// Writes the value into four bytes at the offset, lowest byte first, so -1 becomes four 0xFF
// bytes; the offset must leave four bytes before the end of the string.
void Poke(std::string& bytes, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char((uint32_t(value) >> (8 * i)) & 255);
}

// One corruption of the mesh record: a label for the trace, the byte offset counted from the mesh
// record's first byte, and the 32-bit value written there.
struct MeshDamage {
    const char* label;
    size_t fieldOffset;  // from the start of the mesh record
    int32_t value;
};

TEST(DamagedModel, BadMeshCountsAndIndicesFailTheMeshAndItsObject) {
    QM_GeoObject reference;
    reference.SetName("body");
    MakeQuadMesh(reference.m_Mesh);
    const std::string geo = WriteRecord(reference);
    // Takes the mesh record to be the last m_Size + 12 bytes of the geometry record, the 12 being
    // its three leading 32-bit fields.
    const size_t mesh = geo.size() - size_t(reference.m_Mesh.m_Size) - 12;
    // Mesh record: type, version, size, time, V, F, T, C, material, vertices...
    const size_t faces = mesh + 36 + 4 * 12;
    // Offsets follow the layout above: the V, F, T and C counts sit at +16, +20, +24 and +28, and
    // faces start after 36 bytes of fields plus the quad's four 12-byte vertices, so faces + 4 is
    // the second corner of face 0 and 4 is one past the last vertex.
    const MeshDamage cases[] = {
        {"vertex count beyond the file", mesh + 16, 0x10000000},
        {"negative vertex count", mesh + 16, -1},
        {"face count beyond the file", mesh + 20, 0x7FFFFFFF},
        {"negative texture count", mesh + 24, -3},
        {"colour count beyond the file", mesh + 28, 100000},
        {"corner beyond the vertices", faces + 4, 4},
        {"negative corner", faces, -1},
    };
    // Each case damages a fresh copy of the record and uses its own capture, so neither bytes nor
    // messages leak between cases.
    for (const MeshDamage& c : cases) {
        SCOPED_TRACE(c.label);
        MessageCapture capture;
        std::string damaged = geo;
        Poke(damaged, c.fieldOffset, c.value);
        QM_Model model("m.qmf");
        const bool loaded = ReadModelBytes(model, ListOf(damaged, 1));
        // Counts beyond the file fail the load; a bad index drops the object.
        if (c.value > 100) {
            EXPECT_FALSE(loaded);
        }
        // Whatever the parents report later, the first box must be the mesh's own message.
        ASSERT_FALSE(capture.boxes.empty());
        EXPECT_EQ(capture.boxes[0], "Exporter Error: Error Writing QM_Mesh Data");
        EXPECT_EQ(model.GetGeoObjectCount(), 0);
    }
}

TEST(DamagedModel, NestedFailuresFailTheirParents) {
    MessageCapture capture;
    QM_CollisionBox box;
    box.SetName("hit");
    std::string bytes = WriteRecord(box);
    Poke(bytes, 32, -7);  // the node transform's name length
    QM_CollisionBox read;
    EXPECT_FALSE(ReadRecord(bytes, read, true));
    // Messages arrive innermost first: the node transform, then the collision object, then the box
    // that holds them.
    const std::vector<std::string> expected = {"Exporter Error: Error Writing QM_NodeTM Data",
                                               "Exporter Error: Error Reading CollisionObject Data",
                                               "Exporter Error: Error Reading CollisionBox Data"};
    EXPECT_EQ(capture.boxes, expected);

    // A geometry object whose node transform is cut short fails as well.
    capture.boxes.clear();
    std::string geo = GeoRecord();
    QM_GeoObject readGeo;
    // Keeps 46 bytes of the record, ending inside its node transform, so only the transform
    // reports.
    EXPECT_FALSE(ReadRecord(geo.substr(0, 12 + 4 + 5 + 4 + 1 + 20), readGeo, true));
    EXPECT_EQ(capture.boxes, std::vector<std::string>{"Exporter Error: Error Writing QM_NodeTM Data"});
}

TEST(DamagedModel, CutShortFilesFail) {
    const std::string chunk = ListOf(GeoRecord() + GeoRecord(), 2);
    // Every seventh prefix length from 1 up is tried, and each must fail rather than yield a
    // partial model.
    for (size_t cut = 1; cut < chunk.size(); cut += 7) {
        MessageCapture capture;
        QM_Model model("m.qmf");
        EXPECT_FALSE(ReadModelBytes(model, chunk.substr(0, cut))) << "cut at " << cut;
    }
    // Three members announced, one stored.
    MessageCapture capture;
    QM_Model model("m.qmf");
    EXPECT_FALSE(ReadModelBytes(model, ListOf(GeoRecord(), 3)));
}

TEST(DamagedModel, UnknownRecordLargerThanTheFileFailsTheList) {
    MessageCapture capture;
    QM_Model model("m.qmf");
    // An unknown type 99 announcing 1 << 30 bytes, far more than the buffer holds, must fail the
    // list instead of being skipped past the end.
    EXPECT_FALSE(ReadModelBytes(model, ListOf(Bytes().I32(99).I32(2).I32(1 << 30).data, 1)));
    EXPECT_TRUE(capture.SawDebug("ERROR READING QMOBJECTLIST\n"));
}

TEST(DamagedModel, HugeCountsInSkeletonsAndClipsFail) {
    MessageCapture capture;
    QM_Skeleton skeleton;
    // A skeleton record whose last field is 0x7FFFFFFF; the read must refuse it rather than
    // allocate for that count.
    EXPECT_FALSE(ReadRecord(Bytes().I32(58).I32(2).I32(0).I32(0).I32(0).I32(1).I32(0x7FFFFFFF).data, skeleton, true));
    EXPECT_EQ(capture.boxes, std::vector<std::string>{"Exporter Error: Error Reading QM_Skeleton Data"});
    capture.boxes.clear();
    QM_Skeleton weights;
    Bytes bone;
    // One bone named "a" with an empty parent and sixteen zero floats, then a weight count of
    // 50,000,000 with no weights after it; the failed read must leave m_Bones empty.
    bone.I32(58).I32(2).I32(0).I32(0).I32(0).I32(1).I32(1).Str("a").Str("").I32(0);
    for (int i = 0; i < 16; ++i) bone.F32(0);
    bone.I32(50000000);
    EXPECT_FALSE(ReadRecord(bone.data, weights, true));
    EXPECT_TRUE(weights.m_Bones.empty());
}

TEST(DamagedModel, MaterialListKeepsTheMaterialAfterADamagedOne) {
    MessageCapture capture;
    QM_Material good;
    good.SetName("second");
    const std::string goodBytes = WriteRecord(good);
    // A material whose name length is negative stops right after it.
    const std::string badBytes = Bytes().I32(8).I32(2).I32(0).I32(0).I32(-5).data;
    // A material list of type 7 announcing two members, the damaged one first; the list still
    // reads, and the good material becomes index 0.
    const std::string chunk = Bytes().I32(7).I32(2).I32(0).I32(2).data + badBytes + goodBytes;
    QM_Model model("m.qmf");
    ASSERT_TRUE(ReadModelBytes(model, chunk));
    ASSERT_NE(model.GetMaterial(0), nullptr);
    EXPECT_STREQ(model.GetMaterial(0)->GetName(), "second");
    EXPECT_EQ(model.GetMaterial(0)->m_RefNumber, 0);  // the stored value
    EXPECT_TRUE(capture.SawDebug("ERROR Reading Material\n"));
}

TEST(DamagedModel, EndlesslyNestedSubMaterialsStop) {
    MessageCapture capture;
    // Each material announces one sub-material list holding one material.
    std::string chunk = Bytes().I32(7).I32(2).I32(0).I32(1).data;
    std::string nested;
    for (int i = 0; i < 5000; ++i) {
        nested += Bytes().I32(8).I32(2).I32(0).I32(0).I32(0).I32(0).data;
        for (int k = 0; k < 3; ++k) nested += Bytes().I32(0).data;       // colours
        for (int k = 0; k < 4; ++k) nested += Bytes().F32(0).data;       // shine ... wire size
        nested += Bytes().I32(0).F32(0).F32(0).I32(0).I32(0).I32(0).data;  // ... texture count 0
        nested += Bytes().I32(1).I32(7).I32(2).I32(0).I32(1).data;       // one sub-material
    }
    QM_Model model("m.qmf");
    EXPECT_FALSE(ReadModelBytes(model, chunk + nested));
}

TEST(DamagedModel, RandomBytesNeverCrash) {
    // A fixed seed makes the same 200 corruptions repeat on every run.
    uint32_t seed = 12345;
    for (int round = 0; round < 200; ++round) {
        std::string chunk = ListOf(GeoRecord(), 1);
        for (int flips = 0; flips < 4; ++flips) {
            // Each step of the linear congruential sequence picks a byte from bits 8 and up and
            // writes the top byte there, four writes per round.
            seed = seed * 1103515245u + 12345u;
            chunk[(seed >> 8) % chunk.size()] = char(seed >> 24);
        }
        MessageCapture capture;
        QM_Model model("m.qmf");
        // Streams are built only when the damaged bytes still read, so a file that passes must not
        // crash the build either.
        if (ReadModelBytes(model, chunk)) model.BuildVertexStreams();
    }
}

}  // namespace
