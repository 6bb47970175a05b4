/*
 * Builds device lights from a plain description or from a light in a model file. Each light is
 * registered with the graphics manager, when one exists, and removed again on destruction. Update
 * copies the world translation into the light's position before the base update, so the light
 * follows its object.
 */
#include "graphics/Light.h"

#include "graphics/GraphicsManager.h"
#include "models/format/QM_Light.h"

zuLight::zuLight(const zuLightDesc& desc) {
    // The type number is cast straight to the Direct3D light type (1 point, 2 spot, 3
    // directional).
    m_Light.Type = static_cast<D3DLIGHTTYPE>(desc.type);
    SetPosition(D3DXVECTOR3(desc.position[0], desc.position[1], desc.position[2]));
    m_Light.Position = *GetPosition();
    D3DXVECTOR3 dir(desc.direction[0], desc.direction[1], desc.direction[2]);
    D3DXVec3Normalize(&dir, &dir);
    m_Light.Direction = dir;
    m_Light.Diffuse = {desc.diffuse[0], desc.diffuse[1], desc.diffuse[2], desc.diffuse[3]};
    m_Light.Specular = {desc.specular[0], desc.specular[1], desc.specular[2], desc.specular[3]};
    m_Light.Ambient = {desc.ambient[0], desc.ambient[1], desc.ambient[2], desc.ambient[3]};
    // With Attenuation0 at 1 and the other terms left at 0, brightness does not fall with distance
    // inside the 1000-unit range.
    m_Light.Range = 1000.0f;
    m_Light.Falloff = 1.0f;
    m_Light.Attenuation0 = 1.0f;
    if (zuGraphicsManager* gm = zuGraphicsManager::GetInstance()) gm->AddLight(this);
}

zuLight::zuLight(const QM_Light& object) {
    const qmMatrix4 tm = object.m_NodeTM.GetMatrix();
    D3DXMATRIX matrix;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) matrix.m[r][c] = tm.m[r][c];
    // Row 4 of the node transform holds its translation, which becomes the light's position.
    m_Position = D3DXVECTOR3(matrix._41, matrix._42, matrix._43);
    SetMatrix(matrix);
    m_Light.Position = m_Position;

    // The packed colour has red and blue the other way round.
    const uint32_t c = object.m_Color;
    // For example, 0x80FF0000 gives red 0, green 0, blue 1 and alpha about 0.5.
    const D3DXCOLOR colour(float(c & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
                           float((c >> 16) & 0xFF) / 255.0f, float((c >> 24) & 0xFF) / 255.0f);
    m_Light.Diffuse = colour;
    m_Light.Specular = colour;
    m_Light.Ambient = D3DXCOLOR(0, 0, 0, 0);

    // A zero intensity would divide by zero: such a light has no falloff.
    const float intensity = object.m_Intensity;
    // With far attenuation, an end of 200 and intensity 2 give 10 / 200 / 2 = 0.025. Otherwise a
    // point light of intensity 0.5 gives 0.018 / 0.5 = 0.036.
    auto linear = [&](float plain) -> float {
        if (intensity == 0.0f) return 0.0f;
        if (object.m_FarAttenuation && object.m_AttenEnd != 0.0f) return 10.0f / object.m_AttenEnd / intensity;
        return plain / intensity;
    };
    switch (object.m_LightType) {
    case 0:
        m_Light.Type = D3DLIGHT_POINT;
        m_Light.Attenuation1 = linear(0.018f);
        m_Light.Range = 10000.0f;
        if (object.m_FarAttenuation) m_Light.Falloff = 1.0f;
        break;
    case 1:
    case 4:
        m_Light.Type = D3DLIGHT_SPOT;
        m_Light.Attenuation1 = linear(0.02f);
        m_Light.Range = 10000.0f;
        m_Light.Falloff = 1.0f;
        break;
    // The direction runs from the light's own position to its target's translation, normalised.
    case 2: {
        m_Light.Type = D3DLIGHT_DIRECTIONAL;
        const qmMatrix4 target = object.m_Target.GetMatrix();
        D3DXVECTOR3 direction(target.m[3][0] - matrix._41, target.m[3][1] - matrix._42, target.m[3][2] - matrix._43);
        D3DXVec3Normalize(&direction, &direction);
        m_Light.Direction = direction;
        break;
    }
    default:
        break;
    }
    if (zuGraphicsManager* gm = zuGraphicsManager::GetInstance()) gm->AddLight(this);
}

zuLight::~zuLight() {
    if (zuGraphicsManager* gm = zuGraphicsManager::GetInstance()) gm->RemoveLight(this);
}

void zuLight::GetClassID(uint8_t id[16]) const { WriteClassID(id, 0x4F566440, 0x11D5A138, 0x0100F69C, 0x10553E02); }

void zuLight::Update(float seconds) {
    m_Light.Position = {m_World._41, m_World._42, m_World._43};
    zu3DObject::Update(seconds);
}
