/*
 * Builds the sky backdrop as one mesh of five textured faces plus any number of cloud planes, each
 * a separate mesh with eight vertices. Load reads the five face texture names and calls BuildBox,
 * then adds one cloud plane per Cloudplane element; this order matters because AddCloudPlane does
 * nothing until a box exists. Update rewrites every cloud plane's v coordinates each frame from
 * its running scroll. BuildProperties and SetProperties expose the same fields as labelled editor
 * rows, and any change made through those rows rebuilds the box from the five stored names.
 */
#include "world/environment/SkyBox.h"

#include "framework/FileIO.h"
#include "framework/LexicalCast.h"
#include "framework/TypeInfo.h"
#include "graphics/GraphicsManager.h"
#include "graphics/RenderState.h"
#include "graphics/Vertex.h"
#include "models/MeshSubset.h"

#include <tinyxml.h>

// Made by the world itself, never by name.
zuTypeInfo zuSkyBox::s_TypeInfo("zuSkyBox", 0, nullptr);

namespace {

// Each face: four corners (x, y, z; u, v) and the six indices of its two triangles.
struct Face {
    // The corner order within each face must agree with that face's six indices; the top face
    // lists its corners in a different order, so it also uses a different index order.
    VERTEX_WORLDPOS_UV vertices[4];
    uint16_t indices[6];
};

// Faces appear in the order left, right, forward, back, top, which is the same order as BuildBox's
// names array and GetFaceTexture's indices. The walls span y from -50 to 100, and there is no
// bottom face.
const Face kFaces[5] = {
    // left, x = -100
    {{{-100, -50, -100, 0, 1}, {-100, -50, 100, 1, 1}, {-100, 100, -100, 0, 0}, {-100, 100, 100, 1, 0}},
     {0, 2, 1, 1, 2, 3}},
    // right, x = +100
    {{{100, -50, 100, 0, 1}, {100, -50, -100, 1, 1}, {100, 100, 100, 0, 0}, {100, 100, -100, 1, 0}},
     {0, 2, 1, 1, 2, 3}},
    // forward, z = +100
    {{{-100, -50, 100, 0, 1}, {100, -50, 100, 1, 1}, {-100, 100, 100, 0, 0}, {100, 100, 100, 1, 0}},
     {0, 2, 1, 1, 2, 3}},
    // back, z = -100
    {{{100, -50, -100, 0, 1}, {-100, -50, -100, 1, 1}, {100, 100, -100, 0, 0}, {-100, 100, -100, 1, 0}},
     {0, 2, 1, 1, 2, 3}},
    // top, y = +100
    {{{-100, 100, -100, 1, 1}, {100, 100, -100, 0, 1}, {-100, 100, 100, 1, 0}, {100, 100, 100, 0, 0}},
     {0, 1, 2, 2, 1, 3}},
};

// The v offsets of the cloud plane's eight vertices from its scroll.
const float kCloudV[8] = {0.0f, 0.0f, 1.0f, 1.0f, 1.25f, 1.25f, -0.25f, -0.25f};

float ReadFloat(const TiXmlElement* parent, const char* name) {
    return zuFileIO::GetFloatValue(zuFileIO::FindChildElement(parent, name));
}

std::string ReadText(const TiXmlElement* parent, const char* name) {
    return zuFileIO::GetStringValue(zuFileIO::FindChildElement(parent, name));
}

// Builds labels such as "Cloudplane 0 Speed:". BuildProperties and SetProperties must produce
// identical text for rows to match.
std::string CloudLabel(size_t plane, const char* what) {
    return "Cloudplane " + zu::lexical_cast<std::string>(plane) + " " + what;
}

}  // namespace

zuSkyBox::zuSkyBox() { AddKind(KIND_SKY_BOX); }

// The box and each cloud plane were AddRef'd when they were created, so one Release apiece
// balances them.
zuSkyBox::~zuSkyBox() {
    DeleteBox();
    for (zuCloudPlane* plane : m_CloudPlanes) plane->Release();
    m_CloudPlanes.clear();
}

// Nulling the pointer lets BuildBox call this again on a box that was already released.
void zuSkyBox::DeleteBox() {
    if (m_Box) m_Box->Release();
    m_Box = nullptr;
}

// Any index outside 0–4 returns a reference to an empty static string, so the caller always gets a
// valid reference.
const std::string& zuSkyBox::GetFaceTexture(int face) const {
    static const std::string none;
    switch (face) {
    case 0: return m_Left;
    case 1: return m_Right;
    case 2: return m_Forward;
    case 3: return m_Back;
    case 4: return m_Top;
    default: return none;
    }
}

// The box must be built before the cloud planes, because AddCloudPlane returns early while m_Box
// is null.
void zuSkyBox::Load(TiXmlElement* element) {
    if (!element) return;
    BuildBox(ReadText(element, "left"), ReadText(element, "right"), ReadText(element, "forward"),
             ReadText(element, "back"), ReadText(element, "top"));
    for (TiXmlElement* plane = element->FirstChildElement("Cloudplane"); plane;
         plane = plane->NextSiblingElement("Cloudplane"))
        AddCloudPlane(ReadText(plane, "texture"), ReadFloat(plane, "height"), ReadFloat(plane, "speed"));
    SetName("Skybox");
}

// Element names mirror the ones Load reads, so a saved skybox loads back with the same faces and
// planes.
void zuSkyBox::Save(TiXmlElement* element) {
    if (!element) return;
    zuFileIO::AddTextElement(element, "left", m_Left);
    zuFileIO::AddTextElement(element, "right", m_Right);
    zuFileIO::AddTextElement(element, "forward", m_Forward);
    zuFileIO::AddTextElement(element, "back", m_Back);
    zuFileIO::AddTextElement(element, "top", m_Top);
    for (zuCloudPlane* plane : m_CloudPlanes) {
        TiXmlElement* child = zuFileIO::AddElement(element, "Cloudplane");
        zuFileIO::AddTextElement(child, "texture", plane->texture);
        zuFileIO::WriteFloatElement(child, "height", plane->height);
        zuFileIO::WriteFloatElement(child, "speed", plane->speed);
    }
}

void zuSkyBox::BuildBox(const std::string& left, const std::string& right, const std::string& forward,
                        const std::string& back, const std::string& top) {
    DeleteBox();
    // Copies first: the names may be our own.
    const std::string names[5] = {left, right, forward, back, top};
    m_Left = names[0], m_Right = names[1], m_Forward = names[2], m_Back = names[3], m_Top = names[4];
    // The new mesh is released again by DeleteBox or the destructor.
    m_Box = new zuRotationOnlyMesh(0x102, 2, 4, 5);
    m_Box->AddRef();
    m_Box->InitDeviceObjectsTree();
    // Face i goes into slot i of the mesh, and it takes its texture from names[i] in the same
    // order.
    for (int i = 0; i < 5; ++i) {
        m_Box->SetVertices(kFaces[i].vertices, i);
        m_Box->SetIndices(kFaces[i].indices, i);
        zuMeshSubset* subset = m_Box->GetSubset(i);
        if (subset && subset->GetRenderState())
            subset->GetRenderState()->AddTextureFromFile(names[i], false, 0, 0, 0, true, true, 1);
    }
    // With no depth writes or depth tests, the box never hides anything drawn later. Render order
    // -50, against the cloud planes' -48, fixes how the two are ordered.
    m_Box->SetLighting(false);
    m_Box->SetZWrite(false);
    m_Box->SetZTest(false);
    m_Box->SetRenderOrder(-50);
}

void zuSkyBox::AddCloudPlane(const std::string& texture, float height, float speed) {
    if (!m_Box) return;
    zuCloudPlane* plane = new zuCloudPlane();
    plane->AddRef();
    plane->InitDeviceObjectsTree();
    plane->speed = speed;
    plane->height = height;
    plane->texture = texture;
    // The inner square runs from -850 to 850 (1700 units for v 0..1), and the strips reach out to
    // ±1275. The extra 425 units are a quarter of 1700, which is why kCloudV gives 1.25 and -0.25
    // at the far edges and keeps texel size even.
    const float s = kCloudHalfSide, far = kCloudHalfSide * 1.5f;
    const uint32_t white = 0xFFFFFFFF, clear = 0x00FFFFFF;
    const VERTEX_WORLDPOS_DIFFUSE_UV vertices[8] = {
        {-s, height, -s, white, 0, kCloudV[0]},   {s, height, -s, white, 1, kCloudV[1]},
        {-s, height, s, white, 0, kCloudV[2]},    {s, height, s, white, 1, kCloudV[3]},
        {-s, height, far, clear, 0, kCloudV[4]},  {s, height, far, clear, 1, kCloudV[5]},
        {-s, height, -far, clear, 0, kCloudV[6]}, {s, height, -far, clear, 1, kCloudV[7]},
    };
    // Triangles (0,3,2) and (0,1,3) form the inner square, (2,5,4) and (3,5,2) form the strip
    // toward +z, and (6,1,0) and (7,1,6) form the strip toward -z.
    const uint16_t indices[18] = {0, 3, 2, 0, 1, 3, 2, 5, 4, 3, 5, 2, 6, 1, 0, 7, 1, 6};
    plane->SetVertices(vertices, 0);
    plane->SetIndices(indices, 0);
    if (zuMeshSubset* subset = plane->GetSubset(0)) {
        if (zuRenderState* state = subset->GetRenderState()) {
            state->AddTextureFromFile(texture, false, 0, 0, 0, false, false, 1);
            state->alphaBlend = true;
            state->blendMode = 0;
            state->sortAlpha = true;
            state->noTransparentQueue = true;
        }
    }
    plane->SetLighting(false);
    plane->SetZWrite(false);
    plane->SetRenderOrder(-48);
    m_CloudPlanes.push_back(plane);
}

// Only the box is drawn here; cloud planes are drawn separately through RenderCloudPlanes.
void zuSkyBox::Render(unsigned char flag) {
    if (m_Box) m_Box->Render(flag);
}

void zuSkyBox::RenderCloudPlanes() {
    for (zuCloudPlane* plane : m_CloudPlanes) plane->Render(0);
}

// Each plane's eight v values become scroll plus their fixed offsets from kCloudV.
void zuSkyBox::Update(float seconds) {
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    for (zuCloudPlane* plane : m_CloudPlanes) {
        zuMeshSubset* subset = plane->GetSubset(0);
        auto* v = graphics && subset
                      ? static_cast<VERTEX_WORLDPOS_DIFFUSE_UV*>(graphics->LockVertices(subset->m_VertexHandle))
                      : nullptr;
        // The vertices get the scroll from before this frame's advance, so what is drawn lags the
        // stored scroll by one step.
        const float s = plane->scroll;
        // A lock that gives no memory writes nothing; the scroll still runs on.
        if (v) {
            for (int i = 0; i < 8; ++i) v[i].v0 = s + kCloudV[i];
        }
        // Subtracting a whole 2 keeps the fractional part of every v unchanged while bounding its
        // size. For example, 2.03 becomes 0.03, and then with speed 0.1 and 0.5 s it becomes 0.08.
        if (s > 2.0f) plane->scroll -= 2.0f;
        plane->scroll += plane->speed * seconds;
        if (v) graphics->UnlockVertices(subset->m_VertexHandle);
    }
}

// The base rows come first, then the five faces, then three rows for each cloud plane in vector
// order.
void zuSkyBox::BuildProperties() {
    zuEntity::BuildProperties();
    const char* folder = "worlds/skybox/";
    m_Properties.push_back(MakePropertyRow("Left:", m_Left, folder));
    m_Properties.push_back(MakePropertyRow("Right:", m_Right, folder));
    m_Properties.push_back(MakePropertyRow("Forward:", m_Forward, folder));
    m_Properties.push_back(MakePropertyRow("Back:", m_Back, folder));
    m_Properties.push_back(MakePropertyRow("Top:", m_Top, folder));
    for (size_t i = 0; i < m_CloudPlanes.size(); ++i) {
        const zuCloudPlane* plane = m_CloudPlanes[i];
        m_Properties.push_back(MakePropertyRow(CloudLabel(i, "Texture:"), plane->texture, folder));
        m_Properties.push_back(MakePropertyRow(CloudLabel(i, "Speed:"), zu::lexical_cast<std::string>(plane->speed)));
        m_Properties.push_back(MakePropertyRow(CloudLabel(i, "Height:"), zu::lexical_cast<std::string>(plane->height)));
    }
}

// The face texture names and the cloud plane fields are written straight into members, and sky
// records whether any of them changed.
bool zuSkyBox::SetProperties(const zuPropertyList& list) {
    bool changed = zuEntity::SetProperties(list);
    bool sky = false;
    auto text = [&sky](std::string& field, const std::string& value) {
        if (field != value) field = value, sky = true;
    };
    auto number = [&sky](float& field, const std::string& value) {
        float parsed = 0.0f;
        // A row that is not a number leaves the value alone.
        if (!zu::TryLexicalCast(value, parsed)) return;
        if (field != parsed) field = parsed, sky = true;
    };
    for (const zuPropertyPtr& property : m_Properties) {
        if (!property) continue;
        const std::string& label = property->label;
        if (label == "Left:") text(m_Left, property->value);
        else if (label == "Right:") text(m_Right, property->value);
        else if (label == "Forward:") text(m_Forward, property->value);
        else if (label == "Back:") text(m_Back, property->value);
        else if (label == "Top:") text(m_Top, property->value);
        // Every row is tested against each plane's labels, including rows that already matched a
        // face label; a face label can never equal a cloud label, so this is harmless.
        for (size_t i = 0; i < m_CloudPlanes.size(); ++i) {
            zuCloudPlane* plane = m_CloudPlanes[i];
            if (label == CloudLabel(i, "Texture:")) text(plane->texture, property->value);
            else if (label == CloudLabel(i, "Speed:")) number(plane->speed, property->value);
            else if (label == CloudLabel(i, "Height:")) number(plane->height, property->value);
        }
    }
    // Only the box is rebuilt, with fresh textures from the five names; existing cloud planes are
    // kept as they are.
    if (sky) BuildBox(m_Left, m_Right, m_Forward, m_Back, m_Top);
    return changed || sky;
}
