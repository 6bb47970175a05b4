// Every record kind written and read back at every version its reader knows:
// the size field counts the bytes after it, the reader consumes exactly the
// record, and writing the read record again gives the same bytes.
#include "tests/models/ModelTestSupport.h"
#include "models/format/QM_Animation.h"
#include "models/format/QM_AttachmentPt.h"
#include "models/format/QM_Camera.h"
#include "models/format/QM_Collision.h"
#include "models/format/QM_DataTag.h"
#include "models/format/QM_Light.h"
#include "models/format/QM_Material.h"
#include "models/format/QM_Primitive.h"
#include "models/format/QM_Scene.h"
#include "models/format/QM_Skeleton.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

using Factory = std::function<std::unique_ptr<QM_Object>(int32_t version)>;

// Reads the 32-bit word at byte offset 8 of a written record. The round-trip test compares it with
// the byte count after a 12-byte head, so it only has meaning for records of version 2 or later
// and for strings at least 12 bytes long. memcpy avoids an unaligned load and takes the host byte
// order.
int32_t SizeField(const std::string& bytes) {
    int32_t size;
    std::memcpy(&size, bytes.data() + 8, 4);
    return size;
}

std::unique_ptr<QM_Object> Scene(int32_t version) {
    auto scene = std::make_unique<QM_Scene>();
    scene->m_Version = version;
    // Stored strings keep their terminating zero, as the parent, class and bitmap names below do,
    // so the written length counts it (SetName("ab") counts 3 in the size test).
    scene->m_FileName = std::string("yard.max") + '\0';
    scene->m_FirstFrame = 1;
    scene->m_LastFrame = 100;
    scene->m_FrameSpeed = 30;
    scene->m_TicksPerFrame = 160;
    // Each colour word has four distinct bytes, so a field written out of place or in the wrong
    // byte order shows up as a byte mismatch in the rewrite.
    scene->m_Background = 0x11223344;
    scene->m_Ambient = 0x55667788;
    return scene;
}

std::unique_ptr<QM_Object> NodeTM(int32_t version) {
    auto node = std::make_unique<QM_NodeTM>();
    node->m_Version = version;
    // The node transform record is tested on its own at versions 1 and 2, apart from the copies
    // embedded in geometry, collision, light and camera records.
    SetTM(*node, "frame", 5, 6, 7);
    return node;
}

std::unique_ptr<QM_Object> Mesh(int32_t version) {
    auto mesh = std::make_unique<QM_Mesh>();
    MakeQuadMesh(*mesh);
    // The version is set after MakeQuadMesh, so the requested version wins over anything the
    // helper leaves in m_Version.
    mesh->m_Version = version;
    // Below version 3 the mesh is made channel-free, so the version 2 round trip and the defaults
    // test both start from a mesh with no channels. At version 3 the defaults test reads back one
    // channel from MakeQuadMesh.
    if (version < 3) mesh->m_NumChannels = 0, mesh->m_Channels.clear();
    return mesh;
}

std::unique_ptr<QM_Object> Geo(int32_t version) {
    auto geo = std::make_unique<QM_GeoObject>();
    // Only the geometry object's version follows the case; its embedded mesh keeps whatever
    // version MakeQuadMesh gives it.
    geo->m_Version = version;
    geo->SetName("body");
    geo->m_ParentName = std::string("root") + '\0';
    geo->m_ShadeVerts = 1;
    SetTM(geo->m_NodeTM, "body", 1, 2, 3);
    MakeQuadMesh(geo->m_Mesh);
    return geo;
}

std::unique_ptr<QM_Object> Skeleton(int32_t version) {
    auto skeleton = std::make_unique<QM_Skeleton>();
    skeleton->m_Version = version;
    skeleton->SetName("skeleton");
    skeleton->m_BoneCount = 3;  // independent of the entries
    // The two entries cover both shapes of bone: the root has weights and no parent, the arm has a
    // parent and no weights.
    QM_Bone root;
    root.boneName = "Bip01";
    root.vertexCount = 2;
    // Indices 0, 5, 10 and 15 are the diagonal of a 16-float 4 x 4 matrix, so the root's
    // orientation is the identity.
    root.orientation[0] = root.orientation[5] = root.orientation[10] = root.orientation[15] = 1.0f;
    root.weights = {{0, 1.0f}, {1, 0.5f}};
    QM_Bone arm;
    arm.boneName = "Bip01 R Hand";
    arm.parentName = "Bip01";
    skeleton->m_Bones[0] = root;
    skeleton->m_Bones[1] = arm;
    return skeleton;
}

std::unique_ptr<QM_Object> Animation(int32_t version) {
    auto animation = std::make_unique<QM_Animation>();
    animation->m_Version = version;
    animation->SetName("clip");
    animation->m_AnimName = "walk";
    animation->m_BoneCount = 1;
    animation->m_AnimLength = 1000;
    animation->m_FPS = 30;
    // The two keys differ only in time (0 and 1000, the clip length) and in position Y (0 and
    // 0.25). Key order and single-component storage both have to survive.
    animation->m_KeyCount = 2;
    QM_BoneAnim track;
    track.boneName = "Bip01";
    QM_BoneKey key;
    key.rotation[3] = 1.0f;
    track.keys = {key, key};
    track.keys[1].time = 1000;
    track.keys[1].position[1] = 0.25f;
    animation->m_BoneAnims[0] = track;
    animation->m_BoneAnims[1] = QM_BoneAnim();  // a track without keys
    return animation;
}

template <class T>
std::unique_ptr<QM_Object> Collision(int32_t version) {
    auto shape = std::make_unique<T>();
    shape->m_Version = version;
    shape->SetName("hit");
    SetTM(shape->m_NodeTM, "hit", 0, 1, 0);
    // if constexpr discards the branches for the other shape types, so members such as m_Radius or
    // m_Length only need to exist on the types that use them.
    if constexpr (std::is_same_v<T, QM_CollisionMesh>) MakeQuadMesh(shape->m_Mesh);
    if constexpr (std::is_same_v<T, QM_CollisionBox>) shape->m_Length = 1, shape->m_Width = 2, shape->m_Height = 3;
    if constexpr (std::is_same_v<T, QM_CollisionSphere>) shape->m_Radius = 4;
    if constexpr (std::is_same_v<T, QM_CollisionCylinder>) shape->m_Radius = 1, shape->m_Height = 5;
    if constexpr (std::is_same_v<T, QM_CollisionPlane>) shape->m_Length = 6, shape->m_Width = 7;
    return shape;
}

std::unique_ptr<QM_Object> Light(int32_t version, int32_t hasTarget) {
    auto light = std::make_unique<QM_Light>();
    light->m_Version = version;
    light->SetName("lamp");
    SetTM(light->m_NodeTM, "lamp", 0, 3, 0);
    light->m_HasTarget = hasTarget;
    // The target transform is filled only when the flag is set, so the "without target" cases also
    // check that an untouched target neither reaches the bytes nor breaks the rewrite.
    if (hasTarget) SetTM(light->m_Target, "lamp.target", 0, 0, 0);
    light->m_LightType = 1;
    light->m_Color = 0xFF00FFFF;
    light->m_Intensity = 2;
    // True only from version 3 on. The defaults test expects a version 2 light to read back with
    // it false and a version 3 light with it true.
    light->m_FarAttenuation = version >= 3;
    return light;
}

std::unique_ptr<QM_Object> Camera(int32_t version, int32_t hasTarget) {
    auto camera = std::make_unique<QM_Camera>();
    camera->m_Version = version;
    camera->SetName("view");
    SetTM(camera->m_NodeTM, "view", 0, 10, -10);
    camera->m_HasTarget = hasTarget;
    if (hasTarget) SetTM(camera->m_Target, "view.target", 0, 0, 0);
    camera->m_FieldOfView = 0.8f;
    return camera;
}

template <class T>
std::unique_ptr<QM_Object> UserData(int32_t version, const char* text) {
    auto point = std::make_unique<T>();
    point->m_Version = version;
    point->SetName("att-point1");
    SetTM(point->m_NodeTM, "att-point1", 1, 0, 0);
    // A null text is passed as is for the "attachment point without text" case, which must still
    // round-trip to identical bytes.
    point->SetUserData(text);
    return point;
}

std::unique_ptr<QM_Object> Primitive(int32_t version, int32_t type) {
    auto primitive = std::make_unique<QM_Primitive>();
    primitive->m_Version = version;
    primitive->SetName("trigger");
    // The defaults test reads a version 2 primitive back with an empty parent name, so this parent
    // only survives at the later versions.
    primitive->m_ParentName = std::string("body") + '\0';
    primitive->m_PrimType = type;
    primitive->m_Length = 1;
    primitive->m_Rotation = {0, 0, 0, 1};
    primitive->m_Offset = {1, 2, 3};
    primitive->m_Radius = 0.5f;
    // Only the triangle-mesh type carries mesh data: 3 vertices as 9 floats, one face as four ints
    // and one face vector. The box cases write those lists empty.
    if (type == QM_Primitive::TYPE_TRIMESH) {
        primitive->m_NumMeshVertices = 3;
        primitive->m_MeshVertices = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        primitive->m_NumMeshFaces = 1;
        primitive->m_MeshFaces = {0, 1, 2, 9};
        primitive->m_FaceVectors = {0, 0, 1};
    }
    return primitive;
}

std::unique_ptr<QM_Texture> Texture(int32_t version, bool withSub) {
    auto texture = std::make_unique<QM_Texture>();
    texture->m_Version = version;
    texture->SetName("paint");
    texture->m_ClassName = std::string("Bitmap") + '\0';
    texture->m_Bitmap = std::string("maps/yellow.dds") + '\0';
    texture->m_MapSlot = 1;
    texture->m_Amount = 1;
    texture->m_UTiling = texture->m_VTiling = 1;
    // Colour-map enable is set only at version 3 and later, and channel 2 only at version 4. At
    // versions 2 and 3 the values match what the defaults test expects back: 0 and 1 at version 2,
    // 1 and 1 at version 3.
    texture->m_ColorMapEnable = version >= 3;
    texture->m_MapChannel = version >= 4 ? 2 : 1;
    // The nested call passes withSub false, so nesting stops at one level. release() hands the raw
    // pointer to the list and gives up the unique_ptr's hold on it.
    if (withSub) texture->m_SubTextures.Add(Texture(version, false).release());
    return texture;
}

std::unique_ptr<QM_Object> Material(int32_t version, bool withLists) {
    auto material = std::make_unique<QM_Material>();
    material->m_Version = version;
    material->SetName("yellow");
    material->m_ClassName = std::string("Standard") + '\0';
    // GetDiffuse turns 0x000080FF into r = 0xFF/255 = 1, g = 0x80/255 ≈ 0.502, b = 0 and a = 0,
    // lowest byte first, as the empty-lists test checks.
    material->m_Diffuse = 0x000080FF;
    material->m_Shading = 12;
    material->m_Flags = QM_Material::FLAG_TWOSIDED;
    if (withLists) {
        // The texture is always built at version 4 with a sub-texture, whatever the material's
        // version, and the sub-material has only a name. The list case therefore mixes record
        // versions inside one record.
        material->m_Textures.Add(Texture(4, true).release());
        auto sub = std::make_unique<QM_Material>();
        sub->SetName("sub");
        material->m_SubMaterials.Add(sub.release());
    }
    return material;
}

template <class T>
std::unique_ptr<QM_Object> Blank() {
    // A default-constructed record of the right type for the reader to fill. It must match the
    // written type, because the test reads into it directly.
    return std::make_unique<T>();
}

struct RecordCase {
    const char* label;
    Factory make;
    std::function<std::unique_ptr<QM_Object>()> blank;
    // Passed as the third argument of ReadRecord. It is true for the kinds whose leading type id
    // is read before their own reader runs.
    bool typeIdConsumed;  // the object-list factory reads it
    // Each listed version is written and read back as a separate traced case.
    std::vector<int32_t> versions;
};

TEST(ModelRecords, WriteThenReadBackAtEveryVersion) {
    const RecordCase cases[] = {
        {"scene", Scene, Blank<QM_Scene>, true, {1, 2}},  // its chunk id is read first
        {"node transform", NodeTM, Blank<QM_NodeTM>, false, {1, 2}},
        {"mesh", Mesh, Blank<QM_Mesh>, false, {2, 3, 4}},
        {"geometry object", Geo, Blank<QM_GeoObject>, true, {2, 3, 4}},
        {"skeleton", Skeleton, Blank<QM_Skeleton>, true, {2}},
        {"animation", Animation, Blank<QM_Animation>, true, {2}},
        {"collision mesh", Collision<QM_CollisionMesh>, Blank<QM_CollisionMesh>, true, {2}},
        {"collision box", Collision<QM_CollisionBox>, Blank<QM_CollisionBox>, true, {2}},
        {"collision sphere", Collision<QM_CollisionSphere>, Blank<QM_CollisionSphere>, true, {2}},
        {"collision cylinder", Collision<QM_CollisionCylinder>, Blank<QM_CollisionCylinder>, true, {2}},
        {"collision plane", Collision<QM_CollisionPlane>, Blank<QM_CollisionPlane>, true, {2}},
        {"light without target", [](int32_t v) { return Light(v, 0); }, Blank<QM_Light>, true, {2, 3}},
        {"light with target", [](int32_t v) { return Light(v, 1); }, Blank<QM_Light>, true, {2, 3}},
        {"camera without target", [](int32_t v) { return Camera(v, 0); }, Blank<QM_Camera>, true, {2}},
        {"camera with target", [](int32_t v) { return Camera(v, 1); }, Blank<QM_Camera>, true, {2}},
        {"attachment point", [](int32_t v) { return UserData<QM_AttachmentPt>(v, "type=N\r\n"); },
         Blank<QM_AttachmentPt>, true, {2}},
        {"attachment point without text", [](int32_t v) { return UserData<QM_AttachmentPt>(v, nullptr); },
         Blank<QM_AttachmentPt>, true, {2}},
        {"data tag", [](int32_t v) { return UserData<QM_DataTag>(v, "smoke"); }, Blank<QM_DataTag>, true, {2}},
        {"box primitive", [](int32_t v) { return Primitive(v, QM_Primitive::TYPE_BOX); }, Blank<QM_Primitive>, true,
         {2, 3, 4}},
        {"mesh primitive", [](int32_t v) { return Primitive(v, QM_Primitive::TYPE_TRIMESH); }, Blank<QM_Primitive>,
         true, {2, 3, 4}},
        {"texture", [](int32_t v) { return std::unique_ptr<QM_Object>(Texture(v, true)); }, Blank<QM_Texture>, false,
         {2, 3, 4}},
        {"material", [](int32_t v) { return Material(v, true); }, Blank<QM_Material>, false, {2}},
        {"material without lists", [](int32_t v) { return Material(v, false); }, Blank<QM_Material>, false, {2}},
    };
    for (const RecordCase& c : cases) {
        for (int32_t version : c.versions) {
            SCOPED_TRACE(std::string(c.label) + " version " + std::to_string(version));
            MessageCapture capture;
            std::unique_ptr<QM_Object> written = c.make(version);
            bool ok = false;
            // The ok flag reports whether the write itself succeeded. It is asserted before any
            // byte is inspected.
            const std::string bytes = WriteRecord(*written, qmFile::MODE_BINARY, &ok);
            ASSERT_TRUE(ok);
            int32_t typeId;
            // The first four bytes of every record are its type id, whatever its version.
            std::memcpy(&typeId, bytes.data(), 4);
            EXPECT_EQ(typeId, written->m_TypeId);
            // The head is 12 bytes at version 2 and later, and 8 at version 1. For example, a
            // version 1 scene of n bytes must report m_Size = n - 8. Both sides are widened to
            // int64_t so the comparison never mixes signs or widths.
            const int32_t headSize = version >= 2 ? 12 : 8;
            EXPECT_EQ(int64_t(written->m_Size), int64_t(bytes.size()) - headSize);
            if (version >= 2) {
                EXPECT_EQ(SizeField(bytes), int32_t(bytes.size()) - 12);
            }

            std::unique_ptr<QM_Object> read = c.blank();
            // Starts at -1 so that a ReadRecord that never sets the remaining count fails the
            // check for 0.
            int64_t left = -1;
            ASSERT_TRUE(ReadRecord(bytes, *read, c.typeIdConsumed, &left));
            EXPECT_EQ(left, 0);
            EXPECT_EQ(read->m_Version, version);
            // Every field that is stored comes back: the read record writes
            // the same bytes.
            EXPECT_EQ(WriteRecord(*read), bytes);
            // Neither the write nor the read may raise a message box for any case.
            EXPECT_TRUE(capture.boxes.empty());
        }
    }
}

TEST(ModelRecords, FieldsMissingFromOlderVersionsKeepTheirDefaults) {
    auto mesh2 = Mesh(2), mesh3 = Mesh(3);
    QM_Mesh read2, read3;
    ASSERT_TRUE(ReadRecord(WriteRecord(*mesh2), read2, false));
    ASSERT_TRUE(ReadRecord(WriteRecord(*mesh3), read3, false));
    // Backface culling comes back as 1 at both versions; channels exist only at version 3.
    EXPECT_EQ(read2.m_BackfaceCull, 1);
    EXPECT_EQ(read2.m_NumChannels, 0);
    EXPECT_EQ(read3.m_BackfaceCull, 1);
    EXPECT_EQ(read3.m_NumChannels, 1);
    // The version 3 mesh keeps its one channel's packed colour from MakeQuadMesh.
    EXPECT_EQ(read3.m_PackedColors, std::vector<uint32_t>{0xFFFF7F00u});

    QM_Texture texture2, texture3;
    ASSERT_TRUE(ReadRecord(WriteRecord(*Texture(2, false)), texture2, false));
    ASSERT_TRUE(ReadRecord(WriteRecord(*Texture(3, false)), texture3, false));
    EXPECT_EQ(texture2.m_ColorMapEnable, 0);
    EXPECT_EQ(texture2.m_MapChannel, 1);
    EXPECT_EQ(texture3.m_ColorMapEnable, 1);
    EXPECT_EQ(texture3.m_MapChannel, 1);

    QM_Light light2, light3;
    ASSERT_TRUE(ReadRecord(WriteRecord(*Light(2, 0)), light2, true));
    ASSERT_TRUE(ReadRecord(WriteRecord(*Light(3, 0)), light3, true));
    EXPECT_FALSE(light2.m_FarAttenuation);
    EXPECT_TRUE(light3.m_FarAttenuation);
    // The version 2 light has no target, so this element of the target transform stays at its
    // default 0.
    EXPECT_EQ(light2.m_Target.m_TM[3][0], 0.0f);

    QM_Primitive primitive2;
    ASSERT_TRUE(ReadRecord(WriteRecord(*Primitive(2, 0)), primitive2, true));
    EXPECT_TRUE(primitive2.m_ParentName.empty());
    // A version 2 primitive of type 0 comes back with no parent name and no mesh vertices.
    EXPECT_TRUE(primitive2.m_MeshVertices.empty());
}

TEST(ModelRecords, SizesOfBareRecords) {
    QM_Scene scene;
    // Bare sizes of fresh records: the scene 28, the material 68 plus its name, the texture 88 and
    // the node transform 52. m_Size on the geometry object below builds on the last of these.
    EXPECT_EQ(scene.ComputeSize(), 28);
    QM_Material material;
    material.SetName("ab");  // 3 bytes with the zero
    EXPECT_EQ(material.ComputeSize(), 3 + 68);
    QM_Texture texture;
    EXPECT_EQ(texture.ComputeSize(), 88);
    QM_NodeTM node;
    EXPECT_EQ(node.ComputeSize(), 52);

    // A fresh geometry object writes its head, name, empty parent, flag,
    // node transform and empty mesh.
    QM_GeoObject geo;
    const std::string bytes = WriteRecord(geo);
    // A fresh geometry object writes type id 2 followed by version 4, the same word order as the
    // hand-built skeleton bytes further down.
    EXPECT_EQ(bytes.substr(0, 8), Bytes().I32(2).I32(4).data);
    EXPECT_EQ(SizeField(bytes), int32_t(bytes.size()) - 12);
    // The 52 matches the bare node-transform size asserted just above, and the embedded mesh adds
    // its own m_Size.
    EXPECT_EQ(geo.m_Size, 0 + 0 + 52 + geo.m_Mesh.m_Size + 33);
}

TEST(ModelRecords, MaterialWithoutTexturesReadsAnEmptyList) {
    auto material = Material(2, false);
    const std::string bytes = WriteRecord(*material);
    // Texture count and sub-material count close the record.
    EXPECT_EQ(bytes.substr(bytes.size() - 8), Bytes().I32(0).I32(0).data);
    QM_Material read;
    ASSERT_TRUE(ReadRecord(bytes, read, false));
    EXPECT_EQ(read.m_Textures.Count(), 0);
    // GetTexture on an empty list returns null rather than failing.
    EXPECT_EQ(read.GetTexture(0), nullptr);
    const zuColor diffuse = read.GetDiffuse();
    EXPECT_FLOAT_EQ(diffuse.r, 1.0f);
    EXPECT_NEAR(diffuse.g, 0.502f, 0.001f);
    EXPECT_FLOAT_EQ(diffuse.b, 0.0f);
    EXPECT_FLOAT_EQ(diffuse.a, 0.0f);
}

TEST(ModelRecords, BoneNamesLoseTheirTabs) {
    std::string bytes = Bytes()
                            .I32(2).I32(0).I32(0)  // version, size, no name
                            .I32(0).I32(1).I32(1)  // format, bone count, entries
                            .I32(8).Raw(std::string("spine\t1\0", 8)).I32(0).I32(0)
                            .data;
    // Sixteen floats follow the bone's name fields, and a zero word follows them.
    for (int i = 0; i < 16; ++i) bytes += Bytes().F32(0).data;
    bytes += Bytes().I32(0).data;
    QM_Skeleton skeleton;
    // The leading word takes the type-id slot ahead of the version, because this case reads with
    // the type id treated as consumed.
    ASSERT_TRUE(ReadRecord(Bytes().I32(58).data + bytes, skeleton, true));
    // The reader drops the tab from the 8-byte name and keeps the text after it: "spine\t1"
    // becomes "spine1".
    EXPECT_EQ(skeleton.m_Bones[0].boneName, "spine1");
}

TEST(ModelRecords, CopiesOfSkeletonsAnimationsAndLightsKeepEveryField) {
    auto skeleton = Skeleton(2);
    // Each copy must write the same bytes as its source, so every stored field is copied,
    // including bone weights, animation tracks and the light's target.
    QM_Skeleton skeletonCopy(static_cast<QM_Skeleton&>(*skeleton));
    EXPECT_EQ(WriteRecord(skeletonCopy), WriteRecord(*skeleton));
    auto animation = Animation(2);
    QM_Animation animationCopy(static_cast<QM_Animation&>(*animation));
    EXPECT_EQ(WriteRecord(animationCopy), WriteRecord(*animation));
    auto light = Light(3, 1);
    QM_Light lightCopy(static_cast<QM_Light&>(*light));
    EXPECT_EQ(WriteRecord(lightCopy), WriteRecord(*light));
    // The copy is not linked into any list: its m_Next is null.
    EXPECT_EQ(lightCopy.m_Next, nullptr);
}

TEST(ModelRecords, UnnamedClipTakesTheFileName) {
    QM_Animation animation;
    qmFile file;
    ASSERT_TRUE(file.CreateMemory(qmFile::MODE_BINARY, "resources\\anims/people\\walk.fast.qmf"));
    ASSERT_TRUE(animation.Write(&file));
    // With no clip name, Write takes the file name after the last separator of either kind and
    // drops only the final extension. "resources\\anims/people\\walk.fast.qmf" becomes
    // "walk.fast".
    EXPECT_EQ(animation.m_AnimName, "walk.fast");
}

TEST(ModelRecords, EmptyListsWriteNothingAndFail) {
    QM_MaterialList materials;
    QM_TextureList textures;
    qmFile file;
    ASSERT_TRUE(file.CreateMemory(qmFile::MODE_BINARY));
    // Writing an empty material or texture list returns false, and the byte check below shows that
    // not even a count word is written.
    EXPECT_FALSE(materials.Write(&file));
    EXPECT_FALSE(textures.Write(&file));
    EXPECT_TRUE(file.WrittenBytes().empty());
}

TEST(ModelRecords, TextureListInTextModeReadsNothing) {
    std::string bytes = "anything";
    qmFile file;
    ASSERT_TRUE(file.OpenMemory(bytes.data(), bytes.size(), qmFile::MODE_TEXT));
    QM_TextureList list;
    // In text mode a texture list read succeeds with a count of 0 and consumes nothing.
    EXPECT_TRUE(list.Read(&file));
    EXPECT_EQ(list.m_Count, 0);
    // Records have no text reader.
    QM_Mesh mesh;
    // A mesh read fails both in text mode and with no file at all.
    EXPECT_FALSE(mesh.Read(&file));
    EXPECT_FALSE(mesh.Read(nullptr));
}

}  // namespace
