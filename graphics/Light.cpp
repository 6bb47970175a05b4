#include "graphics/Light.h"

#include "graphics/GraphicsManager.h"

zuLight::zuLight(const zuLightDesc& desc) {
    m_Light.Type = static_cast<D3DLIGHTTYPE>(desc.type);
    SetPosition(D3DXVECTOR3(desc.position[0], desc.position[1], desc.position[2]));
    m_Light.Position = *GetPosition();
    D3DXVECTOR3 dir(desc.direction[0], desc.direction[1], desc.direction[2]);
    D3DXVec3Normalize(&dir, &dir);
    m_Light.Direction = dir;
    m_Light.Diffuse = {desc.diffuse[0], desc.diffuse[1], desc.diffuse[2], desc.diffuse[3]};
    m_Light.Specular = {desc.specular[0], desc.specular[1], desc.specular[2], desc.specular[3]};
    m_Light.Ambient = {desc.ambient[0], desc.ambient[1], desc.ambient[2], desc.ambient[3]};
    m_Light.Range = 1000.0f;
    m_Light.Falloff = 1.0f;
    m_Light.Attenuation0 = 1.0f;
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
