// A scene object holding one device light; registered with the graphics
// manager, which sets every registered light each frame.
#pragma once

#include "world/3DObject.h"

class QM_Light;

struct zuLightDesc {
    int type;
    float position[3];
    float direction[3];
    float diffuse[4];
    float specular[4];
    float ambient[4];
};

class zuLight : public zu3DObject {
public:
    explicit zuLight(const zuLightDesc& desc);
    // A light of a model file, placed by its own transform.
    explicit zuLight(const QM_Light& object);
    ~zuLight() override;
    void GetClassID(uint8_t id[16]) const override;
    void Update(float seconds) override;

    const D3DLIGHT9& GetD3DLight() const { return m_Light; }
    void SetDiffuse(const D3DXCOLOR& color) { m_Light.Diffuse = color; }
    void SetSpecular(const D3DXCOLOR& color) { m_Light.Specular = color; }
    const D3DXVECTOR3& GetLocalOffset() const { return m_LocalOffset; }

private:
    D3DLIGHT9 m_Light{};
    D3DXVECTOR3 m_LocalOffset;
};
