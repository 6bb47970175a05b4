// modelgen: writes the game's sample models (our own, simple shapes made
// of boxes, wedges and cylinders) into the given content folder.
#include "ShapeBuilder.h"
#include "models/format/QM_Animation.h"
#include "models/format/QM_AttachmentPt.h"
#include "models/format/QM_Material.h"
#include "models/format/QM_Model.h"
#include "models/format/QM_Primitive.h"
#include "models/format/QM_Scene.h"
#include "models/format/QM_Skeleton.h"
#include "models/format/qmFile.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The content folder from the command line. main sets it before any write, and every ModelFile and
// WriteText path is joined to it.
std::string g_Root;
// Counts failed writes. A failure does not stop generation; main turns a nonzero count into exit
// code 1.
int g_Failures = 0;

// Packed colours keep red in the lowest byte.
uint32_t Color(int r, int g, int b) { return 0xFF000000u | uint32_t(b) << 16 | uint32_t(g) << 8 | uint32_t(r); }

// Built with Color at static initialisation, so each constant is 0xFF in the top byte, then blue,
// green, red. For example, Color(230, 170, 20) is 0xFF14AAE6.
const uint32_t kMachineYellow = Color(230, 170, 20);
const uint32_t kSteel = Color(90, 90, 95);
const uint32_t kRubber = Color(30, 30, 30);
const uint32_t kGlass = Color(120, 170, 200);
const uint32_t kWood = Color(160, 120, 70);
const uint32_t kBrick = Color(170, 70, 50);
const uint32_t kConcrete = Color(170, 170, 165);
const uint32_t kWhite = Color(235, 235, 235);
const uint32_t kOrange = Color(240, 110, 20);
const uint32_t kBlue = Color(40, 70, 160);
const uint32_t kSkin = Color(220, 180, 140);
const uint32_t kDirt = Color(110, 80, 50);

// One model file: its materials, parts and extras.
class ModelFile {
public:
    // Gives the model a new scene, material list and object list through its setters, so later
    // Material, Part and Add calls have lists to fill. The object list is marked version 2.
    explicit ModelFile(const char* path) : m_Path(path), m_Model(path) {
        m_Model.SetScene(new QM_Scene);
        m_Model.SetMaterials(new QM_MaterialList);
        m_Model.SetObjects(new QMObjectList);
        m_Model.GetObjects()->m_Version = 2;
    }

    // Returns the new material's index, which is the list count minus one after Add. The first
    // material of a file is 0, and parts name their material by this index. The class name is
    // stored with an explicit trailing '\0'. Ambient copies diffuse, and specular is a fixed dark
    // grey.
    int32_t Material(const char* name, uint32_t diffuse) {
        auto* material = new QM_Material;
        material->SetName(name);
        material->m_ClassName = std::string("Standard") + '\0';
        material->m_Ambient = diffuse;
        material->m_Diffuse = diffuse;
        material->m_Specular = Color(40, 40, 40);
        material->m_Shine = 0.1f;
        material->m_Shading = 12;
        m_Model.GetMaterials()->Add(material);
        return m_Model.GetMaterials()->m_Count - 1;
    }

    // Gives the node matrix an identity diagonal and fills the mesh from the builder. It then
    // appends the geometry object and returns a reference to the object the list now holds.
    QM_GeoObject& Part(const char* name, const ShapeBuilder& shape, int32_t material) {
        auto* geo = new QM_GeoObject;
        geo->SetName(name);
        geo->m_NodeTM.SetName(name);
        geo->m_NodeTM.m_TM[0][0] = geo->m_NodeTM.m_TM[1][1] = geo->m_NodeTM.m_TM[2][2] = 1.0f;
        shape.Fill(geo->m_Mesh, material);
        m_Model.GetObjects()->Add(geo);
        return *geo;
    }

    // The point's position is written as the translation of its node matrix by Place. userData may
    // be omitted and is then passed on as nullptr.
    void Attachment(const char* name, Vec3 at, const char* userData = nullptr) {
        auto* point = new QM_AttachmentPt;
        point->SetName(name);
        point->m_NodeTM.SetName(name);
        Place(point->m_NodeTM, at);
        point->SetUserData(userData);
        m_Model.GetObjects()->Add(point);
    }

    // The size maps as x→length, z→width, y→height. The rotation is the identity quaternion, and
    // the offset is the box centre.
    void BoxPrimitive(const char* name, Vec3 centre, Vec3 size) {
        auto* primitive = new QM_Primitive;
        primitive->SetName(name);
        primitive->m_PrimType = QM_Primitive::TYPE_BOX;
        primitive->m_Length = size.x;
        primitive->m_Width = size.z;
        primitive->m_Height = size.y;
        primitive->m_Rotation = {0, 0, 0, 1};
        primitive->m_Offset = {centre.x, centre.y, centre.z};
        m_Model.GetObjects()->Add(primitive);
    }

    // A vertex box standing on its base centre: its frame is turned a quarter
    // about X, so its length runs up and its height along z.
    void VertexBox(const char* name, Vec3 base, Vec3 size) {
        // Unlike BoxPrimitive, x goes to width, y to length and z to height, and the offset is the
        // base point rather than the centre.
        auto* primitive = new QM_Primitive;
        primitive->SetName(name);
        primitive->m_PrimType = QM_Primitive::TYPE_BOX;
        primitive->m_Width = size.x;
        primitive->m_Length = size.y;
        primitive->m_Height = size.z;
        primitive->m_Rotation = {0, 0, 0, 1};
        primitive->m_Offset = {base.x, base.y, base.z};
        m_Model.GetObjects()->Add(primitive);
    }

    // Hands any ready-made record, such as a skeleton or clip, straight to the object list.
    void Add(QM_Object* record) { m_Model.GetObjects()->Add(record); }

    // Creates the parent folders and writes the model in binary mode. A failed Create or
    // WriteModelFile is reported and counted. This create_directories overload reports its own
    // failure by throwing std::filesystem::filesystem_error.
    void Write() {
        std::filesystem::path full = std::filesystem::path(g_Root) / m_Path;
        std::filesystem::create_directories(full.parent_path());
        qmFile file;
        if (!file.Create(full.string().c_str(), qmFile::MODE_BINARY) || !m_Model.WriteModelFile(&file)) {
            std::fprintf(stderr, "modelgen: could not write %s\n", full.string().c_str());
            ++g_Failures;
        }
    }

    // Sets the diagonal to 1 and puts the translation in the fourth row, m_TM[3].
    static void Place(QM_NodeTM& node, Vec3 at) {
        node.m_TM[0][0] = node.m_TM[1][1] = node.m_TM[2][2] = 1.0f;
        node.m_TM[3][0] = at.x;
        node.m_TM[3][1] = at.y;
        node.m_TM[3][2] = at.z;
    }

private:
    std::string m_Path;
    QM_Model m_Model;
};

// Adds two wheels per axle z, each a lying 10-sided cylinder. The base is shifted by −width/2, so
// each wheel is centred on ±halfTrack. The centre height equals the radius, so it rests on y=0.
// For halfTrack 1.0 and width 0.4, the left wheel spans x −1.2 to −0.8.
void Wheels(ShapeBuilder& shape, float halfTrack, float radius, float width, std::vector<float> axles) {
    for (float z : axles) {
        shape.Cylinder({-halfTrack - width / 2, radius, z}, radius, radius, width, 10, true);
        shape.Cylinder({halfTrack - width / 2, radius, z}, radius, radius, width, 10, true);
    }
}

// Three boxes low on the body's sides and back: the triangles inside them
// show the dirt scrapes.
// The boxes take in the body's corners: a vertex box keeps the triangles
// that have a corner inside it.
void DirtBoxes(ModelFile& f, float width, float height, float length, float zCentre = 0.0f) {
    // For the dozer (2.2, 1.2, 3.6, zCentre 0.2), the side boxes sit at x=±1.1 with size {0.8,
    // 2.4, 4.68}. The back box sits at z=2.0 with size {2.64, 2.4, 0.8}.
    f.VertexBox("PRIM_VERTBOX_dirt0", {-width / 2, 0, zCentre}, {0.8f, height * 2.0f, length * 1.3f});
    f.VertexBox("PRIM_VERTBOX_dirt1", {width / 2, 0, zCentre}, {0.8f, height * 2.0f, length * 1.3f});
    f.VertexBox("PRIM_VERTBOX_dirt2", {0, 0, zCentre + length / 2}, {width * 1.2f, height * 2.0f, 0.8f});
}

// The frame spans −0.5 to −0.1 of the cab height below the centre, plus a roof slab from 0.4 to
// 0.5 above it. The window spans −0.2 to 0.4 and is 95% as wide and deep, so it sits inside the
// frame's footprint. The frame and glass are separate parts so each takes its own material.
void Cab(ModelFile& file, int32_t body, int32_t glass, Vec3 centre, Vec3 size) {
    ShapeBuilder frame, window;
    frame.Box({centre.x, centre.y - size.y * 0.3f, centre.z}, {size.x, size.y * 0.4f, size.z});
    frame.Box({centre.x, centre.y + size.y * 0.45f, centre.z}, {size.x, size.y * 0.1f, size.z});
    window.Box({centre.x, centre.y + size.y * 0.1f, centre.z}, {size.x * 0.95f, size.y * 0.6f, size.z * 0.95f});
    file.Part("cab", frame, body);
    file.Part("cab_glass", window, glass);
}

// Each machine builds into its own ModelFile and is written once, after build returns.
void Machine(const char* path, void (*build)(ModelFile&)) {
    ModelFile file(path);
    build(file);
    file.Write();
}

void Dozer(ModelFile& f) {
    // Materials are numbered 0 to 3 in the order these calls run, which is left to right.
    const int32_t yellow = f.Material("dozer_paint", kMachineYellow), steel = f.Material("dozer_steel", kSteel);
    const int32_t rubber = f.Material("dozer_tracks", kRubber), glass = f.Material("dozer_glass", kGlass);
    ShapeBuilder body, blade, tracks;
    body.Box({0, 1.3f, 0.2f}, {2.2f, 1.2f, 3.6f});
    tracks.Box({-1.3f, 0.5f, 0}, {0.6f, 1.0f, 4.0f});
    tracks.Box({1.3f, 0.5f, 0}, {0.6f, 1.0f, 4.0f});
    // The blade runs from y 0.1 to 1.5. Its front edge at z −2.75 is cut down to y 1.0, while the
    // back edge at z −2.25 keeps the full height.
    blade.Wedge({0, 0.8f, -2.5f}, {3.4f, 1.4f, 0.5f}, 0.9f);
    f.Part("body", body, yellow);
    f.Part("tracks", tracks, rubber);
    f.Part("blade", blade, steel);
    Cab(f, yellow, glass, {0, 2.6f, 0.8f}, {1.8f, 1.4f, 1.6f});
    // The user data "type=S\r\n" is stored as given on the point.
    f.Attachment("att-point1", {0, 2.1f, 0.8f}, "type=S\r\n");
    DirtBoxes(f, 2.2f, 1.2f, 3.6f, 0.2f);
    f.BoxPrimitive("collision", {0, 1.4f, 0}, {3.4f, 2.8f, 5.4f});
}

void Excavator(ModelFile& f) {
    const int32_t yellow = f.Material("excavator_paint", kMachineYellow), steel = f.Material("excavator_steel", kSteel);
    const int32_t rubber = f.Material("excavator_tracks", kRubber), glass = f.Material("excavator_glass", kGlass);
    ShapeBuilder house, boom, bucket, tracks;
    tracks.Box({-1.2f, 0.45f, 0}, {0.7f, 0.9f, 4.2f});
    tracks.Box({1.2f, 0.45f, 0}, {0.7f, 0.9f, 4.2f});
    house.Box({0, 1.5f, 0.5f}, {2.6f, 1.2f, 3.0f});
    boom.Wedge({0.6f, 2.6f, -1.6f}, {0.4f, 0.5f, 3.0f}, 0.3f);
    boom.Box({0.6f, 2.0f, -3.2f}, {0.35f, 1.6f, 0.35f});
    bucket.Wedge({0.6f, 0.9f, -3.4f}, {1.0f, 0.8f, 0.8f}, 0.4f);
    f.Part("tracks", tracks, rubber);
    f.Part("house", house, yellow);
    f.Part("boom", boom, yellow);
    f.Part("bucket", bucket, steel);
    Cab(f, yellow, glass, {-0.7f, 2.8f, -0.3f}, {1.1f, 1.4f, 1.4f});
    f.Attachment("att-point1", {-0.7f, 2.3f, -0.3f}, "type=S\r\n");
    DirtBoxes(f, 2.6f, 1.2f, 3.0f, 0.5f);
    f.BoxPrimitive("collision", {0, 1.5f, -0.5f}, {3.2f, 3.0f, 6.0f});
}

void Grader(ModelFile& f) {
    const int32_t yellow = f.Material("grader_paint", kMachineYellow), steel = f.Material("grader_steel", kSteel);
    const int32_t rubber = f.Material("grader_tyres", kRubber), glass = f.Material("grader_glass", kGlass);
    ShapeBuilder frame, blade, wheels;
    frame.Box({0, 1.4f, 0.6f}, {1.6f, 1.0f, 3.0f});
    frame.Box({0, 1.6f, -2.2f}, {0.5f, 0.4f, 3.2f});
    blade.Wedge({0, 0.5f, -1.4f}, {3.0f, 0.7f, 0.3f}, 0.4f);
    // Three axles make six 10-sided wheels of radius 0.6, all in one "wheels" part.
    Wheels(wheels, 1.0f, 0.6f, 0.4f, {-3.5f, 1.0f, 2.1f});
    f.Part("frame", frame, yellow);
    f.Part("blade", blade, steel);
    f.Part("wheels", wheels, rubber);
    Cab(f, yellow, glass, {0, 2.6f, 0.4f}, {1.5f, 1.4f, 1.4f});
    f.Attachment("att-point1", {0, 2.1f, 0.4f}, "type=S\r\n");
    DirtBoxes(f, 1.6f, 1.0f, 3.0f, 0.6f);
    f.BoxPrimitive("collision", {0, 1.4f, -0.7f}, {3.0f, 2.8f, 7.0f});
}

void Loader(ModelFile& f) {
    const int32_t yellow = f.Material("loader_paint", kMachineYellow), steel = f.Material("loader_steel", kSteel);
    const int32_t rubber = f.Material("loader_tyres", kRubber), glass = f.Material("loader_glass", kGlass);
    ShapeBuilder body, arms, bucket, wheels;
    body.Box({0, 1.4f, 0.6f}, {2.0f, 1.2f, 3.2f});
    arms.Box({-0.9f, 1.6f, -1.4f}, {0.25f, 0.3f, 1.8f});
    arms.Box({0.9f, 1.6f, -1.4f}, {0.25f, 0.3f, 1.8f});
    bucket.Wedge({0, 0.8f, -2.6f}, {2.6f, 1.0f, 0.9f}, 0.5f);
    Wheels(wheels, 1.1f, 0.75f, 0.5f, {-0.8f, 1.8f});
    f.Part("body", body, yellow);
    f.Part("arms", arms, yellow);
    (void)bucket;
    (void)steel;
    f.Part("wheels", wheels, rubber);
    Cab(f, yellow, glass, {0, 2.7f, 0.9f}, {1.6f, 1.4f, 1.4f});
    f.Attachment("att-point1", {0, 2.2f, 0.9f}, "type=S\r\n");
    DirtBoxes(f, 2.0f, 1.2f, 3.2f, 0.6f);
    f.BoxPrimitive("collision", {0, 1.5f, -0.3f}, {2.8f, 3.0f, 5.6f});
}

void Paver(ModelFile& f) {
    const int32_t yellow = f.Material("paver_paint", kMachineYellow), steel = f.Material("paver_steel", kSteel);
    const int32_t rubber = f.Material("paver_tracks", kRubber), canopy = f.Material("paver_canopy", kWhite);
    ShapeBuilder body, hopper, screed, tracks, roof;
    tracks.Box({-1.0f, 0.4f, 0}, {0.5f, 0.8f, 3.0f});
    tracks.Box({1.0f, 0.4f, 0}, {0.5f, 0.8f, 3.0f});
    body.Box({0, 1.2f, 0.2f}, {2.4f, 1.0f, 2.6f});
    hopper.Wedge({0, 1.1f, -1.8f}, {2.6f, 0.9f, 1.0f}, 0.5f);
    screed.Box({0, 0.35f, 1.9f}, {3.0f, 0.5f, 0.6f});
    roof.Box({0, 2.8f, 0.6f}, {2.2f, 0.1f, 1.6f});
    roof.Box({-1.0f, 2.2f, 0.6f}, {0.1f, 1.2f, 0.1f});
    roof.Box({1.0f, 2.2f, 0.6f}, {0.1f, 1.2f, 0.1f});
    f.Part("tracks", tracks, rubber);
    f.Part("body", body, yellow);
    f.Part("hopper", hopper, steel);
    f.Part("screed", screed, steel);
    f.Part("canopy", roof, canopy);
    f.Attachment("att-point1", {0, 1.9f, 0.6f}, "type=S\r\n");
    DirtBoxes(f, 2.4f, 1.0f, 2.6f, 0.2f);
    f.BoxPrimitive("collision", {0, 1.4f, 0}, {3.0f, 2.8f, 4.6f});
}

void ArticulatedTruck(ModelFile& f) {
    const int32_t yellow = f.Material("truck_paint", kMachineYellow), steel = f.Material("truck_bed", kSteel);
    const int32_t rubber = f.Material("truck_tyres", kRubber), glass = f.Material("truck_glass", kGlass);
    (void)steel;
    (void)rubber;
    ShapeBuilder tractor;
    tractor.Box({0, 1.4f, -2.6f}, {2.2f, 1.0f, 2.0f});
    f.Part("tractor", tractor, yellow);
    Cab(f, yellow, glass, {0, 2.6f, -2.8f}, {1.6f, 1.4f, 1.4f});
    // The dirt point has no user data, unlike the att-point.
    f.Attachment("dirtpile0", {0, 2.6f, 1.2f});
    f.Attachment("att-point1", {0, 2.1f, -2.8f}, "type=S\r\n");
    DirtBoxes(f, 2.2f, 1.0f, 2.0f, -2.6f);
    f.BoxPrimitive("collision", {0, 1.6f, 0}, {2.8f, 3.2f, 7.6f});
}

void Pickup(ModelFile& f) {
    const int32_t paint = f.Material("pickup_paint", kBlue), rubber = f.Material("pickup_tyres", kRubber);
    const int32_t glass = f.Material("pickup_glass", kGlass);
    (void)rubber;
    ShapeBuilder body, window;
    body.Box({0, 0.8f, 0}, {1.9f, 0.6f, 5.0f});
    body.Box({0, 1.35f, 1.6f}, {1.9f, 0.5f, 1.8f});
    // 1.6 − 2.8 puts the bed's side rails at z −1.2, behind the raised cab block at z 1.6.
    body.Box({-0.9f, 1.35f, 1.6f - 2.8f}, {0.1f, 0.5f, 1.6f});
    body.Box({0.9f, 1.35f, 1.6f - 2.8f}, {0.1f, 0.5f, 1.6f});
    window.Box({0, 1.75f, 0.3f}, {1.8f, 0.6f, 1.6f});
    // The wheels are models of their own, hung on the wheel bones.
    f.Part("body", body, paint);
    f.Part("cabin", window, glass);
    DirtBoxes(f, 1.9f, 0.8f, 5.0f);
    f.Attachment("att-point1", {-0.4f, 1.3f, 0.3f}, "type=S\r\n");
    f.Attachment("att-point2", {0.4f, 1.3f, 0.3f}, "type=S\r\n");
    f.BoxPrimitive("collision", {0, 1.0f, 0}, {2.0f, 2.0f, 5.2f});
}

// The finished shed's bones: the spots the crew works from, one off each
// side ("repair0" to "repair3"), and where the dust rises when it is torn
// down ("dust0" to "dust2"). The whole shed hangs on the root.
struct ShedBone {
    const char* name;
    float x, y, z;
};
// Entry 0 must be the root: ShedSkeleton makes every other bone its child and gives only it the
// weights.
const ShedBone kShedBones[] = {
    {"shed_root", 0, 0, 0},      {"repair0", 0, 0, -2.6f},  {"repair1", 3.1f, 0, 0},
    {"repair2", 0, 0, 2.6f},     {"repair3", -3.1f, 0, 0},  {"dust0", -1.2f, 1.5f, 0},
    {"dust1", 0, 2.5f, 0},       {"dust2", 1.2f, 1.5f, 0},
};

// Every bone's matrix is the identity with the negated bone position as its translation. Only the
// root carries weights: each vertex from 0 to vertices−1 at weight 1, so the whole shed moves with
// it.
void ShedSkeleton(int32_t vertices) {
    auto* skeleton = new QM_Skeleton;
    skeleton->SetName("toolshed_skeleton");
    const int count = int(sizeof(kShedBones) / sizeof(kShedBones[0]));
    skeleton->m_BoneCount = count;
    for (int i = 0; i < count; ++i) {
        QM_Bone bone;
        bone.boneName = kShedBones[i].name;
        // The root's parent is the empty name; all others name entry 0.
        bone.parentName = i == 0 ? "" : kShedBones[0].name;
        bone.orientation[0] = bone.orientation[5] = bone.orientation[10] = bone.orientation[15] = 1.0f;
        bone.orientation[12] = -kShedBones[i].x;
        bone.orientation[13] = -kShedBones[i].y;
        bone.orientation[14] = -kShedBones[i].z;
        if (i == 0)
            for (int32_t v = 0; v < vertices; ++v) bone.weights.push_back({v, 1.0f});
        // vertexCount is taken from the weight list, so it is 0 for every bone except the root.
        bone.vertexCount = int32_t(bone.weights.size());
        skeleton->m_Bones[i] = bone;
    }
    ModelFile skeletonFile("resources/buildings/toolshed/toolshed_skeleton.qmf");
    skeletonFile.Add(skeleton);
    skeletonFile.Write();
}

// A tool shed raised in three phases: footing, walls, roof.
void Shed(int phases) {
    // phases selects the file and must be 0 to 3. Index 3 is the finished shed, toolshed.qmf.
    static const char* const names[4] = {"resources/buildings/toolshed/toolshed_phase1.qmf",
                                         "resources/buildings/toolshed/toolshed_phase2.qmf",
                                         "resources/buildings/toolshed/toolshed_phase3.qmf",
                                         "resources/buildings/toolshed/toolshed.qmf"};
    ModelFile f(names[phases]);
    const int32_t concrete = f.Material("shed_footing", kConcrete), brick = f.Material("shed_walls", kBrick);
    const int32_t wood = f.Material("shed_roof", kWood), door = f.Material("shed_door", kSteel);
    ShapeBuilder footing, walls, roof, doorShape;
    footing.Box({0, 0.1f, 0}, {4.4f, 0.2f, 3.4f});
    f.Part("footing", footing, concrete);
    if (phases >= 1) {
        // Walls start on the footing's top at 0.2. At phase 1 they stand 1.2 high, topping out at
        // 1.4; from phase 2 they stand 2.4 high, topping out at 2.6.
        const float height = phases == 1 ? 1.2f : 2.4f;
        walls.Box({0, 0.2f + height / 2, -1.5f}, {4.0f, height, 0.2f});
        walls.Box({0, 0.2f + height / 2, 1.5f}, {4.0f, height, 0.2f});
        walls.Box({-1.9f, 0.2f + height / 2, 0}, {0.2f, height, 2.8f});
        walls.Box({1.9f, 0.2f + height / 2, 0}, {0.2f, height, 2.8f});
        f.Part("walls", walls, brick);
    }
    if (phases >= 2) {
        // The roof runs from y 2.6, the wall top, to 3.2. Its −z edge is cut down to 2.8.
        roof.Wedge({0, 2.9f, 0}, {4.4f, 0.6f, 3.6f}, 0.2f);
        f.Part("roof", roof, wood);
    }
    if (phases >= 3) {
        doorShape.Box({0, 1.1f, -1.62f}, {1.0f, 1.8f, 0.05f});
        f.Part("door", doorShape, door);
    }
    // The collision box is the same for every phase.
    f.BoxPrimitive("collision", {0, 1.5f, 0}, {4.4f, 3.0f, 3.4f});
    f.Write();
    // Only the finished shed gets a skeleton. Builders not used in a phase add 0, but at phase 3
    // all four are used: 36 footing + 144 walls + 36 roof + 36 door = 252 weighted vertices.
    if (phases == 3) ShedSkeleton(footing.VertexCount() + walls.VertexCount() + roof.VertexCount() +
                                  doorShape.VertexCount());
}

// A water tower: a tank on four legs over a concrete pad, with the work
// points the crew builds it from and the spots its dust rises at.
void WaterTower() {
    // The legs run from y 0.3, the pad top, to 6.3. The tank runs from 6.3 to 9.3, and its cone
    // roof from 9.3 to 10.3, narrowing from radius 2.5 to 0.2.
    ModelFile f("resources/buildings/watertower/watertower.qmf");
    const int32_t concrete = f.Material("tower_pad", kConcrete), steel = f.Material("tower_legs", kSteel);
    const int32_t tank = f.Material("tower_tank", kBlue);
    ShapeBuilder pad, legs, body;
    pad.Box({0, 0.15f, 0}, {5.0f, 0.3f, 5.0f});
    for (float x : {-1.8f, 1.8f})
        for (float z : {-1.8f, 1.8f}) legs.Box({x, 3.3f, z}, {0.3f, 6.0f, 0.3f});
    body.Cylinder({0, 6.3f, 0}, 2.4f, 2.4f, 3.0f, 16);
    body.Cylinder({0, 9.3f, 0}, 2.5f, 0.2f, 1.0f, 16);
    f.Part("pad", pad, concrete);
    f.Part("legs", legs, steel);
    f.Part("tank", body, tank);
    f.BoxPrimitive("collision", {0, 5.0f, 0}, {5.0f, 10.0f, 5.0f});
    f.Write();
}

// The prop has one part, "body", and one material, which is therefore index 0.
void SimpleProp(const char* path, const char* material, uint32_t color, void (*shape)(ShapeBuilder&)) {
    ModelFile f(path);
    ShapeBuilder builder;
    shape(builder);
    f.Part("body", builder, f.Material(material, color));
    f.Write();
}

// --- the skinned figure: one mesh, a skeleton and two clips ----------------

struct BoneSpec {
    const char* name;
    const char* parent;
    Vec3 position;  // rest position in model space
};

// The order matters. Figure's pieces and every swing array index bones by position here: root,
// spine, head, left hand, right hand, left foot, right foot. Parents must name earlier entries
// exactly, since FindBone matches by string.
const BoneSpec kBones[] = {
    {"Bip01", "", {0, 1.0f, 0}},
    {"Bip01 Spine", "Bip01", {0, 1.2f, 0}},
    {"Bip01 Head", "Bip01 Spine", {0, 1.65f, 0}},
    {"Bip01 L Hand", "Bip01 Spine", {-0.45f, 1.0f, 0}},
    {"Bip01 R Hand", "Bip01 Spine", {0.45f, 1.0f, 0}},
    {"Bip01 L Foot", "Bip01", {-0.15f, 0.1f, 0}},
    {"Bip01 R Foot", "Bip01", {0.15f, 0.1f, 0}},
};
// 7 with the table as shown; it sizes every swing array.
constexpr int kBoneCount = int(sizeof(kBones) / sizeof(kBones[0]));

// A linear search by exact name. No entry is named "", so the root's empty parent name yields
// nullptr.
const BoneSpec* FindBone(const char* name) {
    for (const BoneSpec& b : kBones)
        if (std::string(b.name) == name) return &b;
    return nullptr;
}

// The root keeps its model-space position; every other bone is made relative to its parent. For
// example, Head (0, 1.65, 0) under Spine (0, 1.2, 0) gives (0, 0.45, 0).
Vec3 LocalOffset(const BoneSpec& bone) {
    const BoneSpec* parent = FindBone(bone.parent);
    if (!parent) return bone.position;
    return {bone.position.x - parent->position.x, bone.position.y - parent->position.y,
            bone.position.z - parent->position.z};
}

void Figure() {
    ModelFile f("resources/models/people/worker/worker.qmf");
    const int32_t cloth = f.Material("worker_overalls", kOrange);
    ShapeBuilder body;
    auto* skeleton = new QM_Skeleton;
    skeleton->SetName("worker_skeleton");
    skeleton->m_BoneCount = kBoneCount;
    // Each body part is weighted fully to one bone.
    struct Piece {
        int bone;
        Vec3 centre, size;
    };
    // Each piece's bone field is an index into kBones.
    const Piece pieces[] = {{0, {0, 0.95f, 0}, {0.45f, 0.3f, 0.25f}},   {1, {0, 1.3f, 0}, {0.5f, 0.5f, 0.28f}},
                            {2, {0, 1.72f, 0}, {0.25f, 0.28f, 0.25f}},  {3, {-0.35f, 1.2f, 0}, {0.14f, 0.5f, 0.14f}},
                            {4, {0.35f, 1.2f, 0}, {0.14f, 0.5f, 0.14f}}, {5, {-0.13f, 0.42f, 0}, {0.18f, 0.8f, 0.2f}},
                            {6, {0.13f, 0.42f, 0}, {0.18f, 0.8f, 0.2f}}};
    // Each box adds 36 vertices, recorded on its piece's bone. Piece 0 gets vertices 0 to 35,
    // piece 1 gets 36 to 71, and so on, for 252 in total.
    std::vector<std::vector<QM_BoneWeight>> weights(kBoneCount);
    for (const Piece& piece : pieces) {
        const int32_t first = body.VertexCount();
        body.Box(piece.centre, piece.size);
        for (int32_t v = first; v < body.VertexCount(); ++v) weights[size_t(piece.bone)].push_back({v, 1.0f});
    }
    for (int i = 0; i < kBoneCount; ++i) {
        QM_Bone bone;
        bone.boneName = kBones[i].name;
        bone.parentName = kBones[i].parent;
        // vertexCount has to agree with the weight list copied into the bone below.
        bone.vertexCount = int32_t(weights[size_t(i)].size());
        // The stored matrix takes model space into the bone's space.
        bone.orientation[0] = bone.orientation[5] = bone.orientation[10] = bone.orientation[15] = 1.0f;
        bone.orientation[12] = -kBones[i].position.x;
        bone.orientation[13] = -kBones[i].position.y;
        bone.orientation[14] = -kBones[i].position.z;
        bone.weights = weights[size_t(i)];
        skeleton->m_Bones[i] = bone;
    }
    // The trades put their own overalls on the subset named "body".
    f.Part("body", body, cloth);
    // The mesh file is written first. The skeleton goes into its own file, built from the same
    // vertex numbering.
    f.Write();

    ModelFile skeletonFile("resources/models/people/worker/worker_skeleton.qmf");
    skeletonFile.Add(skeleton);
    skeletonFile.Write();
}

// --- a straight track piece that joins others end to end ---------------------

// Each end carries a joint bone at the deck and a second bone above it: two
// pieces join when one's end bone meets the other's and the bones above meet
// too.
const BoneSpec kTrackBones[] = {
    {"track_root", "", {0, 0, 0}},
    {"joint_back", "track_root", {0, 0.2f, -4.0f}},
    {"joint_back_up", "track_root", {0, 1.2f, -4.0f}},
    {"joint_front", "track_root", {0, 0.2f, 4.0f}},
    {"joint_front_up", "track_root", {0, 1.2f, 4.0f}},
};

// Three boxes make 108 vertices, all weighted to track_root.
void TrackPiece() {
    ModelFile f("resources/buildings/track/trackstraight.qmf");
    ShapeBuilder piece;
    piece.Box({0, 0.1f, 0}, {4.0f, 0.2f, 8.0f});
    piece.Box({-1.9f, 0.25f, 0}, {0.2f, 0.1f, 8.0f});
    piece.Box({1.9f, 0.25f, 0}, {0.2f, 0.1f, 8.0f});
    f.Part("deck", piece, f.Material("track_deck", kConcrete));
    f.Write();

    // The whole piece hangs on its root bone; the joint bones only mark places.
    auto* skeleton = new QM_Skeleton;
    skeleton->SetName("track_skeleton");
    const int count = int(sizeof(kTrackBones) / sizeof(kTrackBones[0]));
    skeleton->m_BoneCount = count;
    // Read after all three boxes are added, so it covers the whole deck.
    const int32_t vertices = piece.VertexCount();
    for (int i = 0; i < count; ++i) {
        QM_Bone bone;
        bone.boneName = kTrackBones[i].name;
        bone.parentName = kTrackBones[i].parent;
        bone.orientation[0] = bone.orientation[5] = bone.orientation[10] = bone.orientation[15] = 1.0f;
        bone.orientation[12] = -kTrackBones[i].position.x;
        bone.orientation[13] = -kTrackBones[i].position.y;
        bone.orientation[14] = -kTrackBones[i].position.z;
        if (i == 0)
            for (int32_t v = 0; v < vertices; ++v) bone.weights.push_back({v, 1.0f});
        bone.vertexCount = int32_t(bone.weights.size());
        skeleton->m_Bones[i] = bone;
    }
    ModelFile skeletonFile("resources/buildings/track/trackstraight_skeleton.qmf");
    skeletonFile.Add(skeleton);
    skeletonFile.Write();
}

// A clip: per bone a swing about X of the given amplitude at each key.
void Clip(const char* path, const char* name, int32_t lengthMs, const std::vector<int32_t>& times,
          const float swing[kBoneCount]) {
    // Every clip carries all kBoneCount bones, each with one key per entry in times.
    ModelFile f(path);
    auto* clip = new QM_Animation;
    clip->SetName(name);
    clip->m_AnimName = name;
    clip->m_BoneCount = kBoneCount;
    clip->m_AnimLength = lengthMs;
    // 30 frames per second, the same as in RigClip.
    clip->m_FPS = 30;
    clip->m_KeyCount = int32_t(times.size());
    for (int i = 0; i < kBoneCount; ++i) {
        QM_BoneAnim track;
        track.boneName = kBones[i].name;
        track.parentName = kBones[i].parent;
        for (size_t k = 0; k < times.size(); ++k) {
            QM_BoneKey key;
            key.time = times[k];
            // Positions stay at the rest offsets on every key, so only the rotations animate.
            const Vec3 offset = LocalOffset(kBones[i]);
            key.position[0] = offset.x;
            key.position[1] = offset.y;
            key.position[2] = offset.z;
            // Swing forward, back and forward again over the keys.
            const float angle = swing[i] * (k % 2 == 0 ? 1.0f : -1.0f);
            // A rotation about X as a quaternion, with x = sin(angle/2) and w = cos(angle/2). For
            // a swing of 0.6 that is x ≈ 0.2955, w ≈ 0.9553. With keys {0, L/2, L} the signs run
            // +, −, +, so the clip ends in the pose it starts in.
            key.rotation[0] = std::sin(angle / 2);
            key.rotation[3] = std::cos(angle / 2);
            track.keys.push_back(key);
        }
        clip->m_BoneAnims[i] = track;
    }
    f.Add(clip);
    f.Write();
}


// --- the machines' skeletons: bones that only mark places ------------------

struct RigBone {
    const char* name;
    Vec3 at;  // in model space; every bone hangs on the first
};

// A skeleton without weights: the body stays rigid, the bones carry doors,
// the seat, goods, wheels and implements.
void Rig(const char* path, const char* name, const std::vector<RigBone>& bones) {
    // Every bone except the first hangs on the first. There are no weights and vertexCount is 0.
    // Each matrix is the identity with the negated bone position as translation. A one-entry list
    // yields a lone root.
    auto* skeleton = new QM_Skeleton;
    skeleton->SetName(name);
    skeleton->m_BoneCount = int32_t(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        QM_Bone bone;
        bone.boneName = bones[i].name;
        bone.parentName = i == 0 ? "" : bones[0].name;
        bone.orientation[0] = bone.orientation[5] = bone.orientation[10] = bone.orientation[15] = 1.0f;
        bone.orientation[12] = -bones[i].at.x;
        bone.orientation[13] = -bones[i].at.y;
        bone.orientation[14] = -bones[i].at.z;
        bone.vertexCount = 0;
        skeleton->m_Bones[int32_t(i)] = bone;
    }
    ModelFile file(path);
    file.Add(skeleton);
    file.Write();
}

// A clip of a rigged model: the first bone rocks about X by the amplitude
// and settles; the others keep their places.
void RigClip(const char* path, const char* name, const std::vector<RigBone>& bones, float rock) {
    // Three keys at 0, 200 and 600 ms. Only bone 0 at the 200 ms key is turned; every other key
    // has angle 0, giving the identity quaternion (0, 0, 0, 1). For rock 0.03, that key has x ≈
    // 0.015, w ≈ 0.99989.
    ModelFile f(path);
    auto* clip = new QM_Animation;
    clip->SetName(name);
    clip->m_AnimName = name;
    clip->m_BoneCount = int32_t(bones.size());
    clip->m_AnimLength = 600;
    clip->m_FPS = 30;
    const std::vector<int32_t> times = {0, 200, 600};
    clip->m_KeyCount = int32_t(times.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        QM_BoneAnim track;
        track.boneName = bones[i].name;
        track.parentName = i == 0 ? "" : bones[0].name;
        // Same rule as LocalOffset: the root keeps its model position, and the others are measured
        // from the root.
        const Vec3 offset = i == 0 ? bones[0].at
                                   : Vec3{bones[i].at.x - bones[0].at.x, bones[i].at.y - bones[0].at.y,
                                          bones[i].at.z - bones[0].at.z};
        for (size_t k = 0; k < times.size(); ++k) {
            QM_BoneKey key;
            key.time = times[k];
            key.position[0] = offset.x;
            key.position[1] = offset.y;
            key.position[2] = offset.z;
            const float angle = i == 0 && k == 1 ? rock : 0.0f;
            key.rotation[0] = std::sin(angle / 2);
            key.rotation[3] = std::cos(angle / 2);
            track.keys.push_back(key);
        }
        clip->m_BoneAnims[int32_t(i)] = track;
    }
    f.Add(clip);
    f.Write();
}

// A machine's skeleton and its "start" and "stop" clips beside its model.
// Work clips (the blade or arm going down and up, the bucket's dig) rock the
// body a little as well.
void RigMachine(const std::string& folder, const std::string& name, const std::vector<RigBone>& bones,
                const std::vector<const char*>& workClips = {}) {
    // Writes folder/name_skeleton.qmf, then anims/start.qmf with a 0.03 rock and anims/stop.qmf
    // with a −0.02 rock in the opposite direction. It then writes one file per work clip with a
    // 0.015 rock.
    Rig((folder + "/" + name + "_skeleton.qmf").c_str(), (name + "_skeleton").c_str(), bones);
    RigClip((folder + "/anims/start.qmf").c_str(), "start", bones, 0.03f);
    RigClip((folder + "/anims/stop.qmf").c_str(), "stop", bones, -0.02f);
    for (const char* clip : workClips)
        RigClip((folder + "/anims/" + clip + ".qmf").c_str(), clip, bones, 0.015f);
}

// A wheel lying along X about its own centre, on one bone.
void WheelModel(const char* folder, const char* name, float radius, float width) {
    // The tyre spans x −width/2 to +width/2. The hub is half the radius and 0.01 wider on each
    // side, so its faces stand just outside the tyre's.
    const std::string base = std::string(folder) + "/" + name;
    ModelFile f((base + ".qmf").c_str());
    ShapeBuilder tyre, hub;
    tyre.Cylinder({-width / 2, 0, 0}, radius, radius, width, 12, true);
    hub.Cylinder({-width / 2 - 0.01f, 0, 0}, radius * 0.5f, radius * 0.5f, width + 0.02f, 8, true);
    f.Part("tyre", tyre, f.Material("tyre", kRubber));
    f.Part("hub", hub, f.Material("hub", kSteel));
    f.Write();
    // A single bone, "wheel_root", at the wheel's centre.
    Rig((base + "_skeleton.qmf").c_str(), (std::string(name) + "_skeleton").c_str(), {{"wheel_root", {0, 0, 0}}});
}

void MachineRigs() {
    // Base folder for the vehicle paths built below.
    const char* const v = "resources/models/vehicles";
    WheelModel("resources/models/vehicles/wheels", "wheel_small", 0.4f, 0.3f);
    WheelModel("resources/models/vehicles/wheels", "wheel_large", 0.8f, 0.6f);
    RigMachine(std::string(v) + "/pickup", "pickup",
               {{"pickup_root", {0, 0, 0}},
                {"door0", {-1.3f, 0, 0.4f}},
                {"door1", {1.3f, 0, 0.4f}},
                {"seat_position", {-0.4f, 1.0f, 0.3f}},
                {"goods_bone0", {0, 1.1f, -1.2f}},
                {"goods_bone1", {0, 1.1f, -2.0f}},
                {"drag_bone", {0, 0.5f, -2.6f}},
                {"wheel_fl", {-0.85f, 0.4f, 1.6f}},
                {"wheel_fr", {0.85f, 0.4f, 1.6f}},
                {"wheel_rl", {-0.85f, 0.4f, -1.6f}},
                {"wheel_rr", {0.85f, 0.4f, -1.6f}}});
    RigMachine(std::string(v) + "/dozer", "dozer",
               {{"dozer_root", {0, 0, 0}},
                {"door0", {-2.0f, 0, 0.8f}},
                {"door1", {2.0f, 0, 0.8f}},
                {"seat_position", {0, 2.1f, 0.8f}},
                {"drag_bone", {0, 0.6f, 2.3f}},
                {"dust_emitter0", {-1.2f, 0.2f, 2.6f}},
                {"dust_emitter1", {0, 0.2f, 2.6f}},
                {"dust_emitter2", {1.2f, 0.2f, 2.6f}},
                {"dirtpile0", {0, 0.5f, 2.5f}},
                {"dirtpile1", {-1.0f, 0.5f, 2.5f}},
                {"dirtpile2", {1.0f, 0.5f, 2.5f}},
                {"dirt_bone", {0, 0.3f, 2.7f}},
                {"Boom End BONE", {0, 0.6f, 2.5f}}},
               {"lowering", "raise"});
    RigMachine(std::string(v) + "/excavator", "excavator",
               {{"excavator_root", {0, 0, 0}},
                {"door0", {-1.9f, 0, -0.3f}},
                {"seat_position", {-0.7f, 2.3f, -0.3f}},
                {"dust_emitter0", {-1.0f, 0.2f, 2.0f}},
                {"dust_emitter1", {0, 0.2f, 2.0f}},
                {"dust_emitter2", {1.0f, 0.2f, 2.0f}},
                {"dirtpile0", {0, 0.5f, -2.0f}},
                {"dirtpile1", {-1.0f, 0.5f, -2.0f}},
                {"dirtpile2", {1.0f, 0.5f, -2.0f}},
                {"dirt_bone", {0, 0.5f, 4.5f}},
                {"bucket_end", {0, 0.4f, 5.0f}}},
               {"lower", "dig", "raise", "lift_boom"});
    RigMachine(std::string(v) + "/grader", "grader",
               {{"grader_root", {0, 0, 0}},
                {"door0", {-1.5f, 0, 0.4f}},
                {"door1", {1.5f, 0, 0.4f}},
                {"seat_position", {0, 2.1f, 0.4f}},
                {"dust_emitter0", {-1.2f, 0.2f, 0.5f}},
                {"dust_emitter1", {0, 0.2f, 0.5f}},
                {"dust_emitter2", {1.2f, 0.2f, 0.5f}},
                {"dirtpile0", {0, 0.3f, 0.6f}},
                {"dirtpile1", {-1.0f, 0.3f, 0.6f}},
                {"dirtpile2", {1.0f, 0.3f, 0.6f}},
                {"dirt_bone", {0, 0.3f, 0.6f}}},
               {"lowering", "raise"});

    // The heaps of dirt a blade pushes and a bucket carries: one small mound
    // with the bones every machine hangs it by.
    for (const char* folder : {"dozer/bladedirt", "excavator/bucketdirt"}) {
        // For "dozer/bladedirt" the files are …/dozer/bladedirt.qmf and bladedirt_skeleton.qmf.
        // The name is whatever follows the last '/'.
        const std::string base = std::string(v) + "/" + folder;
        ModelFile heap((base + ".qmf").c_str());
        ShapeBuilder mound;
        // A mound made as a frustum: 8 sides, radius 0.9 at the ground narrowing to 0.2 at height
        // 0.5.
        mound.Cylinder({0, 0, 0}, 0.9f, 0.2f, 0.5f, 8);
        heap.Part("dirt", mound, heap.Material("dirt", kDirt));
        heap.Write();
        const std::string name = base.substr(base.rfind('/') + 1);
        Rig((base + "_skeleton.qmf").c_str(), (name + "_skeleton").c_str(),
            {{"childbone", {0, 0, 0}}, {"dirt_bone", {0, 0, 0}}, {"Boom End BONE", {0, 0, 0}}});
    }
    // A length of corrugated pipe along z, joined end to end by its attach bones.
    ModelFile pipe("resources/models/ambient/corrugatedpipe/corrugated_steel.qmf");
    ShapeBuilder tube;
    tube.Cylinder({0, 0.4f, -1.0f}, 0.4f, 0.4f, 2.0f, 10, true);
    pipe.Part("pipe", tube, pipe.Material("corrugated_steel", kSteel));
    pipe.Write();
    Rig("resources/models/ambient/corrugatedpipe/corrugated_steel_skeleton.qmf", "corrugated_steel_skeleton",
        {{"pipe_root", {0, 0, 0}}, {"attach0", {0, 0.4f, -1.0f}}, {"attach1", {0, 0.4f, 1.0f}}});
    RigMachine(std::string(v) + "/loader", "loader",
               {{"loader_root", {0, 0, 0}},
                {"door0", {-1.8f, 0, 0.9f}},
                {"door1", {1.8f, 0, 0.9f}},
                {"seat_position", {0, 2.2f, 0.9f}},
                {"utility_bone", {0, 1.0f, -2.3f}},
                {"dirtpile0", {0, 1.4f, -2.6f}},
                {"bucket_dirt", {0, 1.2f, -2.9f}}},
               {"raise_load", "dump_load", "lift_bucket"});
    RigMachine(std::string(v) + "/paver", "paver",
               {{"paver_root", {0, 0, 0}},
                {"door0", {-1.7f, 0, 0.6f}},
                {"door1", {1.7f, 0, 0.6f}},
                {"seat_position", {0, 1.9f, 0.6f}},
                {"pave_emitter0", {-1.0f, 0.3f, 1.9f}},
                {"pave_emitter1", {1.0f, 0.3f, 1.9f}},
                {"dust_emitter0", {-0.8f, 2.0f, -0.6f}},
                {"dust_emitter1", {0, 2.0f, -0.6f}},
                {"dust_emitter2", {0.8f, 2.0f, -0.6f}}});
    RigMachine(std::string(v) + "/articulatedtruck", "articulatedtruck",
               {{"truck_root", {0, 0, 0}},
                {"door0", {-1.6f, 0, -2.8f}},
                {"door1", {1.6f, 0, -2.8f}},
                {"seat_position", {0, 2.1f, -2.8f}},
                {"hitch_bone", {0, 1.2f, -1.2f}},
                {"wheel_fl", {-1.2f, 0.8f, -2.6f}},
                {"wheel_fr", {1.2f, 0.8f, -2.6f}},
                {"dirtpile0", {0, 2.6f, 1.2f}},
                {"dump_bed", {0, 2.2f, 1.2f}}},
               {"pickupdirt", "raise_bed", "lower_bed"});

    // The dump truck's rear frame: the bed on its two axles, turning about
    // the hitch.
    ModelFile rear("resources/models/vehicles/articulatedtruck/articulatedtruck_rear.qmf");
    ShapeBuilder bed, frame;
    // The bed runs from y 1.3 to 2.7, with its −z edge cut down to 2.1.
    bed.Wedge({0, 2.0f, 1.2f}, {2.6f, 1.4f, 4.4f}, 0.8f);
    frame.Box({0, 1.2f, 0}, {0.6f, 0.4f, 2.6f});
    rear.Part("bed", bed, rear.Material("truck_bed", kSteel));
    rear.Part("frame", frame, rear.Material("truck_frame", kMachineYellow));
    rear.Attachment("dirtpile0", {0, 2.6f, 1.2f});
    rear.Write();
    // hitch_bone is listed first, so it is the root and the four wheel bones hang on it.
    Rig("resources/models/vehicles/articulatedtruck/articulatedtruck_rear_skeleton.qmf", "articulatedtruck_rear_skeleton",
        {{"hitch_bone", {0, 1.2f, -1.2f}},
         {"wheel_ml", {-1.2f, 0.8f, 0.6f}},
         {"wheel_mr", {1.2f, 0.8f, 0.6f}},
         {"wheel_rl", {-1.2f, 0.8f, 2.4f}},
         {"wheel_rr", {1.2f, 0.8f, 2.4f}}});

    // The bucket implement: it hangs on a loader's utility bone, parks low
    // and raises.
    ModelFile bucket("resources/attachments/bucket/bucket.qmf");
    ShapeBuilder shell;
    shell.Wedge({0, 0.5f, -0.4f}, {2.6f, 1.0f, 0.9f}, 0.5f);
    bucket.Part("bucket", shell, bucket.Material("bucket_steel", kSteel));
    bucket.Write();
    // A single bone serves both the skeleton and the three clips, so each clip has one track.
    const std::vector<RigBone> bucketBones = {{"utility_bone", {0, 0.5f, 0.1f}}};
    Rig("resources/attachments/bucket/bucket_skeleton.qmf", "bucket_skeleton", bucketBones);
    // A rock of 0 makes every key the identity rotation.
    RigClip("resources/attachments/bucket/anims/park.qmf", "park", bucketBones, 0.0f);
    RigClip("resources/attachments/bucket/anims/raise.qmf", "raise", bucketBones, -0.4f);
    // Curled back against its arms at the end of a job.
    RigClip("resources/attachments/bucket/anims/retract.qmf", "retract", bucketBones, 0.5f);

    // The water tower's skeleton has no weights; its bones are places only.
    Rig("resources/buildings/watertower/watertower_skeleton.qmf", "watertower_skeleton",
        {{"tower_root", {0, 0, 0}},
         {"repair0", {0, 0, -3.0f}},
         {"repair1", {3.0f, 0, 0}},
         {"repair2", {0, 0, 3.0f}},
         {"repair3", {-3.0f, 0, 0}},
         {"dust0", {-1.5f, 1.0f, 0}},
         {"dust1", {0, 6.0f, 0}},
         {"dust2", {1.5f, 1.0f, 0}}});
}

// The loads the truck and the loader carry, and the heap the truck's bed
// shows: mounds hung by their "childbone" or "dirt_bone".
void SiteMachineDirt() {
    // Each heap gives its base path without extension, its ground radius and its height.
    const struct {
        const char* base;
        float radius, height;
    } heaps[] = {{"resources/models/props/dirt/TruckDirt", 1.1f, 0.6f},
                 {"resources/models/vehicles/articulatedtruck/loaddirt", 1.2f, 0.8f},
                 {"resources/models/vehicles/loader/bucketdirt", 1.0f, 0.5f}};
    for (const auto& h : heaps) {
        const std::string base = h.base;
        ModelFile heap((base + ".qmf").c_str());
        ShapeBuilder mound;
        mound.Cylinder({0, 0, 0}, h.radius, 0.2f, h.height, 8);
        heap.Part("dirt", mound, heap.Material("dirt", kDirt));
        heap.Write();
        // The skeleton names come out as TruckDirt, loaddirt and bucketdirt.
        const std::string name = base.substr(base.rfind('/') + 1);
        Rig((base + "_skeleton.qmf").c_str(), (name + "_skeleton").c_str(),
            {{"childbone", {0, 0, 0}}, {"dirt_bone", {0, 0, 0}}});
    }
}

// The two ends of the site's pipe: the inlet it draws from and the tank it
// fills.
void PipeStructures() {
    ModelFile spigot("resources/buildings/inletspigot/inletspigot.qmf");
    ShapeBuilder stand, valve, pipe;
    stand.Box({0, 0.2f, 0}, {1.6f, 0.4f, 1.6f});
    // The upright pipe runs from y 0.4 to 1.8. The lying one runs along x from −0.9 to 0.9 at
    // height 1.2.
    pipe.Cylinder({0, 0.4f, 0}, 0.3f, 0.3f, 1.4f, 10);
    pipe.Cylinder({-0.9f, 1.2f, 0}, 0.25f, 0.25f, 1.8f, 10, true);
    valve.Cylinder({0, 1.8f, 0}, 0.5f, 0.5f, 0.1f, 12);
    spigot.Part("stand", stand, spigot.Material("spigot_concrete", kConcrete));
    spigot.Part("pipe", pipe, spigot.Material("spigot_steel", kSteel));
    spigot.Part("valve", valve, spigot.Material("spigot_wheel", kBlue));
    spigot.BoxPrimitive("collision", {0, 1.0f, 0}, {2.0f, 2.0f, 2.0f});
    spigot.Write();
    Rig("resources/buildings/inletspigot/inletspigot_skeleton.qmf", "inletspigot_skeleton", {{"spigot_root", {0, 0, 0}}});

    ModelFile tank("resources/buildings/oiltank/oiltank.qmf");
    ShapeBuilder pad, drum, ladder;
    pad.Box({0, 0.15f, 0}, {7.0f, 0.3f, 7.0f});
    // The drum runs from y 0.3 to 4.8, with a cone roof narrowing from radius 3.0 to 0.6 up to y
    // 5.6. This matches the collision box's height of 5.6 centred at 2.8.
    drum.Cylinder({0, 0.3f, 0}, 3.0f, 3.0f, 4.5f, 16);
    drum.Cylinder({0, 4.8f, 0}, 3.0f, 0.6f, 0.8f, 16);
    // x 3.05 puts the ladder just outside the drum's 3.0 radius. It runs from y 0.3 to 4.9.
    ladder.Box({3.05f, 2.6f, 0}, {0.1f, 4.6f, 0.5f});
    tank.Part("pad", pad, tank.Material("tank_pad", kConcrete));
    tank.Part("drum", drum, tank.Material("tank_shell", kWhite));
    tank.Part("ladder", ladder, tank.Material("tank_ladder", kSteel));
    tank.BoxPrimitive("collision", {0, 2.8f, 0}, {7.0f, 5.6f, 7.0f});
    tank.Write();
    Rig("resources/buildings/oiltank/oiltank_skeleton.qmf", "oiltank_skeleton", {{"tank_root", {0, 0, 0}}});
}

// --- the worker's kit: hand props, the felled tree's log and the work clips --

// A prop held at one of the figure's bones: its shape is drawn about the grip
// at the origin, and its one-bone skeleton names the figure's bone, so the
// attacher lays the grip on the hand (or the head).
struct HandProp {
    // Also names the material, the single part and the skeleton.
    const char* name;  // file name under resources/models/props/
    // Becomes the only bone of the prop's skeleton, so it must match a kBones name.
    const char* bone;
    uint32_t color;
    void (*shape)(ShapeBuilder&);
};

// The lambdas capture nothing, so each converts to the plain function pointer that shape holds.
const HandProp kHandProps[] = {
    {"hammer", "Bip01 R Hand", kSteel,
     [](ShapeBuilder& s) {
         s.Box({0, 0.12f, 0}, {0.03f, 0.3f, 0.03f});
         s.Box({0, 0.28f, 0}, {0.12f, 0.05f, 0.05f});
     }},
    {"welderHandle", "Bip01 R Hand", kSteel,
     [](ShapeBuilder& s) {
         s.Box({0, 0.05f, 0}, {0.05f, 0.15f, 0.05f});
         s.Box({0, 0.12f, 0.1f}, {0.02f, 0.02f, 0.2f});
     }},
    {"trowel", "Bip01 L Hand", kSteel,
     [](ShapeBuilder& s) {
         s.Box({0, 0.05f, 0}, {0.03f, 0.1f, 0.03f});
         s.Wedge({0, -0.02f, 0.1f}, {0.12f, 0.01f, 0.2f}, 0.005f);
     }},
    {"paintmask", "Bip01 Head", kWhite, [](ShapeBuilder& s) { s.Box({0, -0.02f, 0.13f}, {0.16f, 0.1f, 0.06f}); }},
    {"paintgun", "Bip01 R Hand", kBlue,
     [](ShapeBuilder& s) {
         s.Box({0, 0.06f, 0}, {0.04f, 0.12f, 0.04f});
         s.Box({0, 0.14f, 0.06f}, {0.04f, 0.05f, 0.16f});
     }},
    {"shovel", "Bip01 L Hand", kWood,
     [](ShapeBuilder& s) {
         s.Box({0, 0.1f, 0}, {0.04f, 1.0f, 0.04f});
         s.Box({0, -0.45f, 0}, {0.25f, 0.3f, 0.02f});
     }},
    {"cable", "Bip01 R Hand", kRubber, [](ShapeBuilder& s) { s.Cylinder({-0.1f, 0, 0}, 0.18f, 0.18f, 0.2f, 10, true); }},
    {"2x4", "Bip01 R Hand", kWood, [](ShapeBuilder& s) { s.Box({0, 0, 0}, {0.05f, 0.1f, 2.4f}); }},
    {"drywall", "Bip01 R Hand", kWhite, [](ShapeBuilder& s) { s.Box({0.1f, 0, 0}, {0.02f, 1.2f, 1.2f}); }},
    {"block", "Bip01 R Hand", kConcrete, [](ShapeBuilder& s) { s.Box({0, 0, 0.1f}, {0.2f, 0.2f, 0.4f}); }},
    {"brick", "Bip01 R Hand", kBrick, [](ShapeBuilder& s) { s.Box({0, 0, 0.05f}, {0.1f, 0.06f, 0.2f}); }},
    {"chainsaw", "Bip01 R Hand", kOrange,
     [](ShapeBuilder& s) {
         s.Box({0, 0, 0.05f}, {0.14f, 0.18f, 0.3f});
         s.Box({0, -0.02f, 0.45f}, {0.03f, 0.08f, 0.55f});
     }},
};

// Writes text into the content folder, counting a failure.
void WriteText(const std::string& name, const std::string& text) {
    // The file is opened in "wb" mode, so the "\n" line ends are written unchanged. A failed open
    // or a short write is reported and counted, and an opened file is always closed.
    const std::filesystem::path full = std::filesystem::path(g_Root) / name;
    std::filesystem::create_directories(full.parent_path());
    std::FILE* out = std::fopen(full.string().c_str(), "wb");
    if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size()) {
        std::fprintf(stderr, "modelgen: could not write %s\n", full.string().c_str());
        ++g_Failures;
    }
    if (out) std::fclose(out);
}

// For "hammer" this writes props/hammer.qmf, hammer_skeleton.qmf and hammer.xml. The XML names
// both files by their content-relative paths.
void HandProps() {
    for (const HandProp& prop : kHandProps) {
        const std::string base = std::string("resources/models/props/") + prop.name;
        ModelFile f((base + ".qmf").c_str());
        ShapeBuilder shape;
        prop.shape(shape);
        f.Part(prop.name, shape, f.Material(prop.name, prop.color));
        f.Write();
        Rig((base + "_skeleton.qmf").c_str(), (std::string(prop.name) + "_skeleton").c_str(), {{prop.bone, {0, 0, 0}}});
        WriteText(base + ".xml", "<Model>" + base + ".qmf</Model>\n<Skeleton>" + base + "_skeleton.qmf</Skeleton>\n");
    }
    // What a felled tree now and then leaves behind: a log lying along x.
    ModelFile log("resources/models/trees/log.qmf");
    ShapeBuilder trunk;
    // Lying along x from −1.5 to 1.5, its radius narrowing from 0.25 to 0.22, with its axis at the
    // radius height so it rests on y=0.
    trunk.Cylinder({-1.5f, 0.25f, 0}, 0.25f, 0.22f, 3.0f, 10, true);
    log.Part("log", trunk, log.Material("log_bark", Color(100, 70, 40)));
    log.Write();
    // The log's description names only its model, since it has no skeleton.
    WriteText("resources/models/trees/log.xml", "<Model>resources/models/trees/log.qmf</Model>\n");
}

// The clips of the work at the spot. Their triggers (the hammer's blow, the
// brick picked up and laid, the take that chooses the next welding or
// painting take) are in the figure's description.
void WorkClips() {
    // Each swing array follows kBones order. In "hammering", the 1.1 is the right hand's swing.
    const std::string anims = "resources/models/people/worker/anims/";
    const struct {
        const char* name;
        int32_t lengthMs;
        float swing[kBoneCount];
    } clips[] = {
        {"hammering", 800, {0, 0.1f, 0.05f, 0.2f, 1.1f, 0, 0}},
        {"welding1", 2000, {0, 0.3f, 0.2f, 0.3f, 0.4f, 0.1f, 0.1f}},
        {"welding2", 2000, {0, 0.35f, 0.25f, 0.2f, 0.6f, 0.1f, 0.1f}},
        {"welding3", 2400, {0, 0.3f, 0.1f, 0.4f, 0.3f, 0.1f, 0.1f}},
        {"layingbricks", 2000, {0, 0.4f, 0.1f, 0.5f, 0.9f, 0, 0}},
        {"layingblocks", 2400, {0, 0.5f, 0.1f, 0.6f, 1.0f, 0, 0}},
        {"painting1", 2000, {0, 0.05f, 0.1f, 0.2f, 0.7f, 0, 0}},
        {"painting2", 2000, {0, 0.1f, 0.05f, 0.3f, 0.5f, 0, 0}},
        {"digging", 1600, {0, 0.5f, 0.1f, 0.9f, 0.9f, 0.2f, 0}},
        {"chainsaw", 3000, {0, 0.3f, 0.05f, 0.6f, 0.6f, 0.1f, 0.1f}},
    };
    // The middle key is lengthMs/2 in integer division, so 800 gives keys 0, 400 and 800.
    for (const auto& clip : clips)
        Clip((anims + clip.name + ".qmf").c_str(), clip.name, clip.lengthMs,
             {0, clip.lengthMs / 2, clip.lengthMs}, clip.swing);
}

}  // namespace

// With the wrong argument count it exits 2 before anything is written. Otherwise it exits 1 if any
// write failed and 0 if none did.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: modelgen <content folder>\n");
        return 2;
    }
    // Must be set before the first ModelFile::Write or WriteText, which join their paths to it.
    g_Root = argv[1];

    SimpleProp("models/cylinder/cylinder.qmf", "cylinder", kWhite,
               [](ShapeBuilder& s) { s.Cylinder({0, 0, 0}, 0.5f, 0.5f, 2.0f, 12); });
    SimpleProp("models/box/box.qmf", "box", kConcrete, [](ShapeBuilder& s) { s.Box({0, 0.5f, 0}, {1, 1, 1}); });
    SimpleProp("models/ambient/SafetyCone/cone.qmf", "cone", kOrange,
               [](ShapeBuilder& s) { s.Cylinder({0, 0, 0}, 0.2f, 0.0f, 0.7f, 10); });
    SimpleProp("resources/buildings/spawn_point/spawn_point_cam.qmf", "marker", kBlue,
               [](ShapeBuilder& s) { s.Wedge({0, 0.25f, 0}, {0.6f, 0.5f, 0.8f}, 0.2f); });
    SimpleProp("resources/buildings/spawn_point/spawn_point_person.qmf", "marker", kBlue,
               [](ShapeBuilder& s) { s.Cylinder({0, 0, 0}, 0.4f, 0.4f, 0.1f, 12); });
    SimpleProp("resources/models/qor_props/dirt/dirt.qmf", "dirt", kDirt,
               [](ShapeBuilder& s) { s.Cylinder({0, 0, 0}, 1.5f, 0.3f, 1.0f, 8); });
    SimpleProp("resources/models/props/pallets/pallet.qmf", "pallet", kWood, [](ShapeBuilder& s) {
        s.Box({0, 0.13f, 0}, {1.2f, 0.04f, 1.0f});
        for (float x : {-0.5f, 0.0f, 0.5f}) s.Box({x, 0.055f, 0}, {0.12f, 0.11f, 1.0f});
    });
    SimpleProp("resources/models/props/pileobricks.qmf", "bricks", kBrick,
               [](ShapeBuilder& s) { s.Box({0, 0.35f, 0}, {1.0f, 0.7f, 0.8f}); });
    SimpleProp("resources/models/props/pileoblocks.qmf", "blocks", kConcrete,
               [](ShapeBuilder& s) { s.Box({0, 0.4f, 0}, {1.0f, 0.8f, 0.8f}); });

    Machine("resources/models/vehicles/dozer/dozer.qmf", Dozer);
    Machine("resources/models/vehicles/excavator/excavator.qmf", Excavator);
    Machine("resources/models/vehicles/grader/grader.qmf", Grader);
    Machine("resources/models/vehicles/loader/loader.qmf", Loader);
    Machine("resources/models/vehicles/paver/paver.qmf", Paver);
    Machine("resources/models/vehicles/articulatedtruck/articulatedtruck.qmf", ArticulatedTruck);
    Machine("resources/models/vehicles/pickup/pickup.qmf", Pickup);
    // Phases 0 to 2 write phase1 to phase3; phase 3 writes toolshed.qmf and the shed skeleton.
    for (int phase = 0; phase < 4; ++phase) Shed(phase);
    WaterTower();
    MachineRigs();
    SiteMachineDirt();
    PipeStructures();

    Figure();
    TrackPiece();
    const float idle[kBoneCount] = {0, 0.03f, 0.05f, 0.05f, 0.05f, 0, 0};
    // Each hand swings opposite its foot on the same side: left hand 0.6 with left foot −0.5, and
    // the right side mirrored.
    const float walk[kBoneCount] = {0, 0.05f, 0, 0.6f, -0.6f, -0.5f, 0.5f};
    Clip("resources/models/people/worker/anims/idle.qmf", "idle", 2000, {0, 1000, 2000}, idle);
    Clip("resources/models/people/worker/anims/walk.qmf", "walk", 1000, {0, 500, 1000}, walk);
    // The other idle takes: a look about, a stretch, a shrug, a sway.
    const float idle2[kBoneCount] = {0, 0.02f, 0.3f, 0.05f, 0.05f, 0, 0};
    const float idle3[kBoneCount] = {0, 0.1f, 0.05f, 0.8f, 0.8f, 0, 0};
    const float idle4[kBoneCount] = {0, 0.04f, 0.1f, 0.3f, -0.3f, 0, 0};
    const float idle5[kBoneCount] = {0.05f, 0.05f, 0.05f, 0.1f, 0.1f, 0.05f, -0.05f};
    Clip("resources/models/people/worker/anims/idle2.qmf", "idle2", 2000, {0, 1000, 2000}, idle2);
    Clip("resources/models/people/worker/anims/idle3.qmf", "idle3", 2400, {0, 1200, 2400}, idle3);
    Clip("resources/models/people/worker/anims/idle4.qmf", "idle4", 1600, {0, 800, 1600}, idle4);
    Clip("resources/models/people/worker/anims/idle5.qmf", "idle5", 3000, {0, 1500, 3000}, idle5);
    // Seated in a machine: legs forward, hands on the controls.
    const float sit[kBoneCount] = {0, 0.02f, 0, 0.6f, 0.6f, 1.4f, 1.4f};
    Clip("resources/models/people/worker/anims/sit.qmf", "sit", 2000, {0, 1000, 2000}, sit);
    // The same pose as the seated figure a machine shows while it is driven.
    Clip("resources/models/people/worker/anims/paverdrive.qmf", "paverdrive", 2000, {0, 1000, 2000}, sit);
    // Walks with a load: the arms hold still in front while the legs stride.
    const float carry[kBoneCount] = {0, 0.03f, 0, 0.9f, 0.9f, -0.5f, 0.5f};
    const float board[kBoneCount] = {0, 0.03f, 0, 1.2f, 0.2f, -0.5f, 0.5f};
    const float sheet[kBoneCount] = {0, 0.02f, 0, 1.5f, 1.5f, -0.4f, 0.4f};
    const float saw[kBoneCount] = {0, 0.04f, 0, 0.7f, 0.5f, -0.5f, 0.5f};
    Clip("resources/models/people/worker/anims/walkcable.qmf", "walkcable", 1000, {0, 500, 1000}, carry);
    Clip("resources/models/people/worker/anims/walk2x4.qmf", "walk2x4", 1000, {0, 500, 1000}, board);
    Clip("resources/models/people/worker/anims/walkdwall.qmf", "walkdwall", 1200, {0, 600, 1200}, sheet);
    Clip("resources/models/people/worker/anims/walkchainsaw.qmf", "walkchainsaw", 1000, {0, 500, 1000}, saw);
    WorkClips();
    HandProps();
    return g_Failures == 0 ? 0 : 1;
}
