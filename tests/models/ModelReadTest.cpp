// Reading whole model files: chunks, object lists, indexing and the text of
// attachment points.
#include "models/format/QM_AttachmentPt.h"
#include "models/format/QM_Light.h"
#include "models/format/QM_Material.h"
#include "models/format/QM_Model.h"
#include "models/format/QM_Scene.h"
#include "tests/models/ModelTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Reads a model from bytes that start after the header.
bool ReadModel(QM_Model& model, const std::string& chunks) {
    // Header() supplies the file header, so the chunks start right after it; if opening the memory
    // or reading the header fails, false comes back before the model reads anything.
    std::string bytes = Bytes().Header().data + chunks;
    qmFile file;
    if (!file.OpenMemory(bytes.data(), bytes.size(), qmFile::MODE_BINARY) || !file.ReadBinaryHeader()) return false;
    return model.Read(&file);
}

// Builds an object-list chunk: id, version, then (for version 2 and up) a size counting the 4-byte
// member count plus all member bytes, then the count and the members; an empty version-2 list
// carries size 4 and count 0, while version 1 has no size word at all.
std::string ObjectList(const std::vector<std::string>& members, int32_t version = 2) {
    Bytes b;
    b.I32(QMID_OBJECT_LIST).I32(version);
    std::string body;
    for (const auto& m : members) body += m;
    if (version >= 2) b.I32(int32_t(4 + body.size()));
    b.I32(int32_t(members.size()));
    return b.data + body;
}

// A named light written as a whole record, so it can sit in an object list as a member of a known
// type.
std::string LightRecord(const char* name) {
    QM_Light light;
    light.SetName(name);
    return WriteRecord(light);
}

// The name and the user-data text are the two things the attachment-point tests vary.
std::string PointRecord(const char* name, const char* text) {
    QM_AttachmentPt point;
    point.SetName(name);
    point.SetUserData(text);
    return WriteRecord(point);
}

// An empty object list alone reads successfully: the scene and the material list stay null, while
// the object list exists with no members.
TEST(ModelRead, OnlyAnObjectListIsEnough) {
    MessageCapture capture;
    QM_Model model("models/box/box.qmf");
    ASSERT_TRUE(ReadModel(model, ObjectList({})));
    EXPECT_EQ(model.GetScene(), nullptr);
    EXPECT_EQ(model.GetMaterials(), nullptr);
    ASSERT_NE(model.GetObjects(), nullptr);
    EXPECT_EQ(model.GetObjects()->Count(), 0);
    // Without a material list no material is found, and nothing breaks.
    EXPECT_EQ(model.GetMaterial(0), nullptr);
}

// Members of the unknown types 23 and 16 are stepped over by their size field; each logs one
// warning line, two in all, and no message box opens.
TEST(ModelRead, UnknownMembersAreSkippedBySize) {
    MessageCapture capture;
    // Id, version 2, size 5, then exactly five bytes, so skipping by size lands on the next light.
    const std::string unknown23 = Bytes().I32(23).I32(2).I32(5).Raw("12345").data;
    const std::string unknown16 = Bytes().I32(16).I32(2).I32(0).data;  // size 0: nothing to skip
    QM_Model model("m.qmf");
    ASSERT_TRUE(ReadModel(model, ObjectList({unknown23, LightRecord("a"), unknown16, LightRecord("b")})));
    // Only the two lights count as objects; the skipped members add nothing.
    EXPECT_EQ(model.GetObjects()->m_Count, 2);
    EXPECT_EQ(model.m_LightCount, 2);
    EXPECT_STREQ(model.GetLight(1)->GetName(), "b");
    int warnings = 0;
    for (const auto& line : capture.debug) warnings += line == "**** WARNING **** Encountered Unknown QMF Object Type\n";
    EXPECT_EQ(warnings, 2);
    EXPECT_TRUE(capture.boxes.empty());
}

// At version 1 the list has no size word, so the reader goes straight from the version to the
// count.
TEST(ModelRead, ListVersionOneHasNoSizeField) {
    QM_Model model("m.qmf");
    ASSERT_TRUE(ReadModel(model, ObjectList({LightRecord("a")}, 1)));
    EXPECT_EQ(model.GetObjects()->m_Version, 1);
    EXPECT_EQ(model.m_LightCount, 1);
}

TEST(ModelRead, ChunkRules) {
    MessageCapture capture;
    QM_Scene scene;
    const std::string sceneChunk = WriteRecord(scene);
    QM_MaterialList materials;
    materials.Add(new QM_Material);
    // The material list writes itself into a memory file, and its written bytes become a chunk to
    // splice ahead of the object list.
    const std::string materialChunk = [&] {
        qmFile f;
        f.CreateMemory(qmFile::MODE_BINARY);
        materials.Write(&f);
        return f.WrittenBytes();
    }();
    {
        QM_Model model("m.qmf");
        // Chunks may come in any order; the one material sits at index 0, and indices past the end
        // or below zero find nothing.
        EXPECT_TRUE(ReadModel(model, materialChunk + ObjectList({}) + sceneChunk));
        EXPECT_NE(model.GetScene(), nullptr);
        EXPECT_NE(model.GetMaterial(0), nullptr);
        EXPECT_EQ(model.GetMaterial(1), nullptr);
        EXPECT_EQ(model.GetMaterial(-1), nullptr);
    }
    {
        QM_Model model("m.qmf");
        // A second material list fails the whole read and logs why; a second scene does the same
        // below.
        EXPECT_FALSE(ReadModel(model, materialChunk + materialChunk));
        EXPECT_TRUE(capture.SawDebug("Material List already generated\n"));
    }
    {
        QM_Model model("m.qmf");
        EXPECT_FALSE(ReadModel(model, sceneChunk + sceneChunk));
        EXPECT_TRUE(capture.SawDebug("Scene already generated\n"));
    }
    {
        // An id of no chunk is passed over and the next four bytes are read.
        QM_Model model("m.qmf");
        // A stray id 3 logs the error banner, then reading resumes four bytes on, at the object
        // list, so its light is still indexed.
        EXPECT_TRUE(ReadModel(model, Bytes().I32(3).data + ObjectList({LightRecord("a")})));
        EXPECT_TRUE(capture.SawDebug("\n*********ERRONEOUS DATA IN MODEL FILE********\n"));
        EXPECT_EQ(model.m_LightCount, 1);
    }
}

TEST(ModelRead, KindsAreIndexedUpTo32) {
    std::vector<std::string> members;
    for (int i = 0; i < 40; ++i) members.push_back(LightRecord(("light" + std::to_string(i)).c_str()));
    QM_Model model("m.qmf");
    // Forty lights are read, but only the first 32 are indexed: index 31 holds light31 and index
    // 32 finds nothing.
    ASSERT_TRUE(ReadModel(model, ObjectList(members)));
    EXPECT_EQ(model.m_LightCount, 32);
    EXPECT_STREQ(model.GetLight(31)->GetName(), "light31");
    EXPECT_EQ(model.GetLight(32), nullptr);
}

TEST(ModelRead, ModelNameStopsAtTheFirstDot) {
    // Everything from the first dot on is cut, so the folder part stays and "oak.tall.qmf" becomes
    // "oak".
    QM_Model model("trees/oak.tall.qmf");
    EXPECT_STREQ(model.GetName(), "trees/oak");
}

TEST(ModelRead, AttachmentPointText) {
    QM_Model model("m.qmf");
    // Each point's text is key=value lines ended by CRLF; type, set and size are the keys read
    // here.
    ASSERT_TRUE(ReadModel(model, ObjectList({
                                     PointRecord("att-point1", "type=N W\r\nset=2 3 4\r\nsize=12\r\n"),
                                     PointRecord("att-point2", nullptr),
                                     PointRecord("att-point3", "type=N X W"),
                                     PointRecord("att-point4", "foo=1\r\ntype=N\r\n"),
                                     PointRecord("att-point5", "set=9 2 3\r\n"),
                                 })));
    ASSERT_EQ(model.m_AttachmentPointCount, 5);
    QM_AttachmentPt* const* points = model.m_AttachmentPoints;
    // "type=N W" sets the flags that make 3; "type=N X W" below gives the same value, so X adds
    // nothing.
    EXPECT_EQ(points[0]->m_TypeFlags, 3);
    // The line "set=2 3 4", written on the first point, lands on the second point (index 1) with
    // the pair stored as 2 and 3, each number one less than written.
    EXPECT_EQ(points[1]->m_LinkCount, 1);
    EXPECT_EQ(points[1]->m_FirstLinks[0], 2);
    EXPECT_EQ(points[1]->m_SecondLinks[0], 3);
    // The size line is stored on the model, not on the point that carried it.
    EXPECT_EQ(model.m_AttachmentSize, 12);
    EXPECT_EQ(points[2]->m_TypeFlags, 1 | 2);
    // The key after "foo" reads as "1type": nothing is set.
    EXPECT_EQ(points[3]->m_TypeFlags, 0);
    // A set line naming no known point first is ignored.
    EXPECT_EQ(points[0]->m_LinkCount, 0);
    // Unused link slots hold -1.
    EXPECT_EQ(points[0]->m_FirstLinks[0], -1);
    // Names match with case, so the upper-case spelling finds nothing and gives -1.
    EXPECT_EQ(model.FindAttachmentPoint("att-point4"), 3);
    EXPECT_EQ(model.FindAttachmentPoint("ATT-POINT4"), -1);
}

TEST(ModelRead, MoreLinkPairsThanRoomAreDropped) {
    std::string text;
    for (int i = 0; i < 7; ++i) text += "set=1 2 2\r\n";
    QM_Model model("m.qmf");
    // Seven identical pairs go on the first point; the second point, with empty text, is there so
    // the numbers in the pairs name points that exist.
    ASSERT_TRUE(ReadModel(model, ObjectList({PointRecord("att-point1", text.c_str()), PointRecord("att-point2", "")})));
    // The count stops at MAX_LINKS instead of growing past the room.
    EXPECT_EQ(model.m_AttachmentPoints[0]->m_LinkCount, QM_AttachmentPt::MAX_LINKS);
}

}  // namespace
