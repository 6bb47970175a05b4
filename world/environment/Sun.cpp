/*
 * Builds the sun from saved values: a direction derived from position and axis tilt, a disc
 * billboard placed opposite that direction, a directional light, the ambient colour, and any
 * lens-flare layers. Load calls Setup and then AddFlareLayer for each layer. Initialize hands the
 * light to the world, so it must run after Setup has created the light. Each frame, Update
 * reapplies the colours and eases m_FlareBrightness toward m_FlareTarget, while RenderLensFlare
 * sets that target from whether the disc falls inside the sky frustum and places each layer along
 * the screen line through the centre. SetProperties edits the fields and reruns Setup when any of
 * them change.
 */
#include "world/environment/Sun.h"

#include "framework/FileIO.h"
#include "framework/LexicalCast.h"
#include "framework/TypeInfo.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Light.h"
#include "graphics/RenderState.h"
#include "world/World.h"

#include <cmath>
#include <tinyxml.h>

// Made by the world itself, never by name.
zuTypeInfo zuSun::s_TypeInfo("zuSun", 0, nullptr);

namespace {

const char* const kFolder = "worlds/billboards/";

float ReadFloat(const TiXmlElement* parent, const char* name) {
    return zuFileIO::GetFloatValue(zuFileIO::FindChildElement(parent, name));
}

// Gives the text form used for numeric property rows, which SetProperties parses back.
std::string Number(float value) { return zu::lexical_cast<std::string>(value); }

// Builds labels such as "Layer 2 Length:". BuildProperties and SetProperties must produce the same
// text for rows to match.
std::string LayerLabel(size_t layer, const char* what) {
    return "Layer " + zu::lexical_cast<std::string>(layer) + " " + what;
}

}  // namespace

zuSun::zuSun() { AddKind(KIND_SUN); }

// DeleteLight also removes the light from the world if one is set. The billboard and each layer
// were AddRef'd when created.
zuSun::~zuSun() {
    DeleteLight();
    if (m_Billboard) m_Billboard->Release();
    m_Billboard = nullptr;
    for (zuFlareLayer* layer : m_FlareLayers) layer->Release();
    m_FlareLayers.clear();
}

void zuSun::DeleteLight() {
    if (!m_Light) return;
    if (m_World) m_World->RemoveLight(m_Light);
    m_Light->Release();
    m_Light = nullptr;
}

// Position turns the direction around the z axis, and axis tilt gives its z part. For example,
// position 0.5 and tilt 0.5 give a = π/2 and b = 0, so the direction is (0, -1, 0): light straight
// down, with the disc at (0, 500, 0). The result is not normalised.
void zuSun::ComputeDirection(float position, float axisTilt, D3DXVECTOR3* direction) {
    if (!direction) return;
    const float turn = 6.2831855f;
    const float a = (position - 0.25f) * turn;
    const float b = (axisTilt - 0.5f) * turn;
    *direction = D3DXVECTOR3(-std::cos(a), -std::sin(a), -std::sin(b));
}

// Replaces the disc and the light every time it is called. Flare layers are not touched.
void zuSun::Setup(float position, float axisTilt, const std::string& texture, float scale,
                  const D3DXCOLOR& directional, const D3DXCOLOR& ambient) {
    if (m_Billboard) m_Billboard->Release();
    m_Billboard = nullptr;
    DeleteLight();
    // Copies first: the arguments may be our own fields.
    const std::string file = texture;
    const D3DXCOLOR sunColor = directional, skyColor = ambient;
    m_Position = position;
    m_AxisTilt = axisTilt;
    m_Texture = file;
    m_Scale = scale;
    D3DXVECTOR3 d;
    ComputeDirection(position, axisTilt, &d);

    m_Billboard = new zuRotationOnlyBillboard();
    m_Billboard->AddRef();
    m_Billboard->InitDeviceObjectsTree();
    m_Billboard->SetScale(scale);
    m_Billboard->SetTexture(file, true);
    m_Billboard->SetZWrite(false);
    m_Billboard->SetZEnable(false);
    if (zuRenderState* state = m_Billboard->GetRenderState()) {
        state->sortAlpha = true;
        state->noTransparentQueue = true;
        state->blendMode = 0;
    }
    // The disc goes to the point kDiscDistance units back along the light direction, on the side
    // of the sky the light comes from.
    m_Billboard->SetPosition(d * -kDiscDistance);

    m_Directional = sunColor;
    m_Ambient = skyColor;
    const zuLightDesc light = {D3DLIGHT_DIRECTIONAL,
                               {0.0f, 0.0f, 0.0f},
                               {d.x, d.y, d.z},
                               {sunColor.r, sunColor.g, sunColor.b, sunColor.a},
                               {sunColor.r, sunColor.g, sunColor.b, sunColor.a},
                               {0.0f, 0.0f, 0.0f, 1.0f}};
    // The new light is not added to the world here; that happens in Initialize.
    m_Light = new zuLight(light);
    m_Light->AddRef();
    if (zuGraphicsManager* graphics = zuGraphicsManager::GetInstance())
        graphics->SetAmbientLight(skyColor.r, skyColor.g, skyColor.b, skyColor.a);
}

// The billboard is drawn at a third of the given scale, while the unreduced value is kept as the
// flare scale for Save and the property rows.
void zuSun::AddFlareLayer(const std::string& texture, float length, float scale) {
    zuFlareLayer* layer = new zuFlareLayer();
    layer->AddRef();
    layer->InitDeviceObjectsTree();
    layer->SetScale(scale / 3.0f);
    layer->SetFlareScale(scale);
    layer->SetTexture(texture, true);
    layer->SetZWrite(false);
    layer->SetZEnable(false);
    layer->SetTextureFile(texture);
    layer->SetLength(length);
    if (zuRenderState* state = layer->GetRenderState()) {
        state->sortAlpha = true;
        state->noTransparentQueue = true;
        state->blendMode = 1;
    }
    m_FlareLayers.push_back(layer);
}

// Colours are read with alpha fixed at 1, and texture is read as a string; layers under
// lensFlareLayers come after Setup, in document order.
void zuSun::Load(TiXmlElement* element) {
    if (!element) return;
    const D3DXCOLOR directional(ReadFloat(element, "reddirectional"), ReadFloat(element, "greendirectional"),
                                ReadFloat(element, "bluedirectional"), 1.0f);
    const D3DXCOLOR ambient(ReadFloat(element, "redambient"), ReadFloat(element, "greenambient"),
                            ReadFloat(element, "blueambient"), 1.0f);
    Setup(ReadFloat(element, "position"), ReadFloat(element, "axistilt"),
          zuFileIO::GetStringValue(zuFileIO::FindChildElement(element, "texture")), ReadFloat(element, "scale"),
          directional, ambient);
    if (TiXmlElement* layers = zuFileIO::FindChildElement(element, "lensFlareLayers")) {
        for (TiXmlElement* layer = layers->FirstChildElement("FlareLayer"); layer;
             layer = layer->NextSiblingElement("FlareLayer"))
            AddFlareLayer(zuFileIO::GetStringValue(zuFileIO::FindChildElement(layer, "texture")),
                          ReadFloat(layer, "length"), ReadFloat(layer, "scale"));
    }
    SetName("Sun");
}

// Element names mirror the ones Load reads, so a saved sun loads back with the same values.
void zuSun::Save(TiXmlElement* element) {
    if (!element) return;
    zuFileIO::WriteFloatElement(element, "position", m_Position);
    zuFileIO::WriteFloatElement(element, "axistilt", m_AxisTilt);
    zuFileIO::AddTextElement(element, "texture", m_Texture);
    zuFileIO::WriteFloatElement(element, "scale", m_Scale);
    zuFileIO::WriteFloatElement(element, "reddirectional", m_Directional.r);
    zuFileIO::WriteFloatElement(element, "greendirectional", m_Directional.g);
    zuFileIO::WriteFloatElement(element, "bluedirectional", m_Directional.b);
    zuFileIO::WriteFloatElement(element, "redambient", m_Ambient.r);
    zuFileIO::WriteFloatElement(element, "greenambient", m_Ambient.g);
    zuFileIO::WriteFloatElement(element, "blueambient", m_Ambient.b);
    TiXmlElement* layers = zuFileIO::AddElement(element, "lensFlareLayers");
    for (zuFlareLayer* layer : m_FlareLayers) {
        TiXmlElement* child = zuFileIO::AddElement(layers, "FlareLayer");
        zuFileIO::AddTextElement(child, "texture", layer->GetTextureFile());
        zuFileIO::WriteFloatElement(child, "length", layer->GetLength());
        zuFileIO::WriteFloatElement(child, "scale", layer->GetFlareScale());
    }
}

void zuSun::Initialize() {
    if (m_World && m_Light) m_World->AddLight(m_Light);
}

void zuSun::Render(unsigned char) {
    if (m_Billboard) m_Billboard->Render(0);
}

// Ambient and light colours are pushed again every frame with alpha 0.
void zuSun::Update(float seconds) {
    if (zuGraphicsManager* graphics = zuGraphicsManager::GetInstance())
        graphics->SetAmbientLight(m_Ambient.r, m_Ambient.g, m_Ambient.b, 0.0f);
    if (m_Light) {
        const D3DXCOLOR colour(m_Directional.r, m_Directional.g, m_Directional.b, 0.0f);
        m_Light->SetDiffuse(colour);
        m_Light->SetSpecular(colour);
    }
    // The brightness moves toward the target by six times the gap per second. For example, from 0
    // toward 1 with 0.05 s frames it goes 0.3, then 0.51. A gap under 0.01 snaps straight to the
    // target.
    if (m_FlareBrightness == m_FlareTarget) return;
    const float k = m_FlareTarget - m_FlareBrightness;
    if (k > -0.01f && k < 0.01f) {
        m_FlareBrightness = m_FlareTarget;
        return;
    }
    m_FlareBrightness += k * seconds * 6.0f;
    const float b = m_FlareBrightness;
    for (zuFlareLayer* layer : m_FlareLayers) layer->SetColor(zuColor(b, b, b, 1.0f));
}

// The disc is tested against the sky frustum because it is drawn with the camera's rotation only.
// The frustum is restored at the end on every path after the switch.
void zuSun::RenderLensFlare() {
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    if (!m_Billboard || !graphics) return;
    const D3DXVECTOR3 s = *m_Billboard->GetPosition();
    const bool fading = m_FlareBrightness > 0.0f;
    graphics->UseSkyFrustum();
    const bool visible = graphics->PointInFrustum(s.x, s.y, s.z);
    // Layers are still drawn while the disc is out of view but brightness is above 0, so the flare
    // fades out instead of vanishing.
    if (visible || fading) {
        int w = 0, h = 0;
        graphics->GetViewportSize(w, h);
        // Integer halving gives the centre. For example, a 1024×768 viewport gives (512, 384).
        const float cx = static_cast<float>(w / 2), cy = static_cast<float>(h / 2);
        D3DXVECTOR3 q;
        graphics->ProjectPoint(q, s, true);
        m_FlareTarget = 1.0f;
        const float vx = q.x - cx, vy = q.y - cy;
        const float length = std::sqrt(vx * vx + vy * vy);
        // A sun on the very centre gives the flare no direction, and a layer
        // of length 0 no place: such layers sit this frame out.
        if (length > 0.0f) {
            const float ux = vx / length, uy = vy / length;
            const float b = m_FlareBrightness;
            for (zuFlareLayer* layer : m_FlareLayers) {
                if (layer->GetLength() == 0.0f) continue;
                // A layer sits at centre + direction × (distance / length). For example, with the
                // sun projected at (812, 384) the distance is 300: length 2 places the layer at x
                // 662, and length 0.5 places it at 1112, beyond the sun. The screen point keeps
                // the sun's projected depth before it is unprojected.
                const D3DXVECTOR3 screen(cx + ux * length / layer->GetLength(), cy + uy * length / layer->GetLength(),
                                         q.z);
                D3DXVECTOR3 place;
                graphics->UnprojectPoint(place, screen, true);
                layer->SetColor(zuColor(b, b, b, 1.0f));
                layer->SetPosition(place);
                layer->Render(0);
            }
        }
    }
    // The target is set to 1 inside the branch and only dropped to 0 after drawing, so a hidden
    // sun fades toward 0 through Update.
    if (!visible) m_FlareTarget = 0.0f;
    graphics->RestoreFrustum();
}

// The base rows come first, then ten sun rows, then three rows for each flare layer in vector
// order.
void zuSun::BuildProperties() {
    zuEntity::BuildProperties();
    m_Properties.push_back(MakePropertyRow("Texture:", m_Texture, kFolder));
    m_Properties.push_back(MakePropertyRow("Position:", Number(m_Position)));
    m_Properties.push_back(MakePropertyRow("Axis Tilt:", Number(m_AxisTilt)));
    m_Properties.push_back(MakePropertyRow("Scale:", Number(m_Scale)));
    m_Properties.push_back(MakePropertyRow("Red Directional:", Number(m_Directional.r)));
    m_Properties.push_back(MakePropertyRow("Green Directional:", Number(m_Directional.g)));
    m_Properties.push_back(MakePropertyRow("Blue Directional:", Number(m_Directional.b)));
    m_Properties.push_back(MakePropertyRow("Red Ambient:", Number(m_Ambient.r)));
    m_Properties.push_back(MakePropertyRow("Green Ambient:", Number(m_Ambient.g)));
    m_Properties.push_back(MakePropertyRow("Blue Ambient:", Number(m_Ambient.b)));
    for (size_t i = 0; i < m_FlareLayers.size(); ++i) {
        const zuFlareLayer* layer = m_FlareLayers[i];
        m_Properties.push_back(MakePropertyRow(LayerLabel(i, "Texture:"), layer->GetTextureFile(), kFolder));
        m_Properties.push_back(MakePropertyRow(LayerLabel(i, "Length:"), Number(layer->GetLength())));
        m_Properties.push_back(MakePropertyRow(LayerLabel(i, "Scale:"), Number(layer->GetFlareScale())));
    }
}

// Every property row is checked against the fixed labels and against each layer's labels; changed
// records any field that differs.
bool zuSun::SetProperties(const zuPropertyList& list) {
    const bool changedEntity = zuEntity::SetProperties(list);
    bool changed = false;
    auto number = [&changed](float& field, const std::string& value) {
        float parsed = 0.0f;
        // A row that is not a number leaves the value alone.
        if (!zu::TryLexicalCast(value, parsed)) return;
        if (field != parsed) field = parsed, changed = true;
    };
    for (const zuPropertyPtr& property : m_Properties) {
        if (!property) continue;
        const std::string& label = property->label;
        const std::string& value = property->value;
        if (label == "Texture:") {
            if (m_Texture != value) m_Texture = value, changed = true;
        } else if (label == "Position:") number(m_Position, value);
        else if (label == "Axis Tilt:") number(m_AxisTilt, value);
        else if (label == "Scale:") number(m_Scale, value);
        else if (label == "Red Directional:") number(m_Directional.r, value);
        else if (label == "Green Directional:") number(m_Directional.g, value);
        else if (label == "Blue Directional:") number(m_Directional.b, value);
        else if (label == "Red Ambient:") number(m_Ambient.r, value);
        else if (label == "Green Ambient:") number(m_Ambient.g, value);
        else if (label == "Blue Ambient:") number(m_Ambient.b, value);
        for (size_t i = 0; i < m_FlareLayers.size(); ++i) {
            zuFlareLayer* layer = m_FlareLayers[i];
            // A layer's texture is reloaded here directly, since Setup never touches layers.
            if (label == LayerLabel(i, "Texture:")) {
                if (layer->GetTextureFile() != value) {
                    layer->SetTextureFile(value);
                    layer->SetTexture(value, true);
                    changed = true;
                }
            } else if (label == LayerLabel(i, "Length:")) {
                // The number is parsed into a copy, so a row that is not a number writes the old
                // length back unchanged.
                float length = layer->GetLength();
                number(length, value);
                layer->SetLength(length);
            } else if (label == LayerLabel(i, "Scale:")) {
                float scale = layer->GetFlareScale();
                number(scale, value);
                layer->SetFlareScale(scale);
            }
        }
    }
    // Any change, including one made only to a layer, rebuilds the disc and the light from the
    // stored fields.
    if (changed) Setup(m_Position, m_AxisTilt, m_Texture, m_Scale, m_Directional, m_Ambient);
    return changedEntity || changed;
}
