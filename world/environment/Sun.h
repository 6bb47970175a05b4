// The world's sun: the directional light with the scene's ambient colour,
// the sun disc drawn with the camera's rotation only, and the lens-flare
// layers laid out on the screen line from the viewport centre through the
// sun, fading in and out as the sun enters and leaves the view.
#pragma once

#include "graphics/Billboard.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "world/Entity.h"

#include <string>
#include <vector>

class zuLight;

class zuFlareLayer : public zuRotationOnlyBillboard {
public:
    ~zuFlareLayer() override = default;
    float GetLength() const { return m_Length; }
    void SetLength(float length) { m_Length = length; }
    float GetFlareScale() const { return m_FlareScale; }
    void SetFlareScale(float scale) { m_FlareScale = scale; }
    const std::string& GetTextureFile() const { return m_Texture; }
    void SetTextureFile(const std::string& texture) { m_Texture = texture; }
    const zuColor& GetColor() const { return m_Color; }

private:
    float m_Length = 0.0f;
    float m_FlareScale = 0.0f;
    std::string m_Texture;
};

class zuSun : public zuEntity {
public:
    enum { KIND_SUN = 11 };
    // The disc stands this far along the reversed light direction.
    static constexpr float kDiscDistance = 500.0f;

    zuSun();
    ~zuSun() override;
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void Load(TiXmlElement* element) override;
    void Save(TiXmlElement* element) override;
    void Initialize() override;
    void Render(unsigned char flag) override;
    void Update(float seconds) override;
    bool SetProperties(const zuPropertyList& list) override;
    void BuildProperties() override;

    void Setup(float position, float axisTilt, const std::string& texture, float scale, const D3DXCOLOR& directional,
               const D3DXCOLOR& ambient);
    void AddFlareLayer(const std::string& texture, float length, float scale);
    static void ComputeDirection(float position, float axisTilt, D3DXVECTOR3* direction);
    void RenderLensFlare();

    zuRotationOnlyBillboard* GetBillboard() const { return m_Billboard; }
    zuLight* GetLight() const { return m_Light; }
    float GetSunPosition() const { return m_Position; }
    float GetAxisTilt() const { return m_AxisTilt; }
    const std::string& GetTexture() const { return m_Texture; }
    float GetScale() const { return m_Scale; }
    const D3DXCOLOR& GetDirectional() const { return m_Directional; }
    const D3DXCOLOR& GetAmbient() const { return m_Ambient; }
    const std::vector<zuFlareLayer*>& GetFlareLayers() const { return m_FlareLayers; }
    float GetFlareBrightness() const { return m_FlareBrightness; }
    float GetFlareTarget() const { return m_FlareTarget; }

    static zuTypeInfo s_TypeInfo;

protected:
    void DeleteLight();

    zuRotationOnlyBillboard* m_Billboard = nullptr;
    zuLight* m_Light = nullptr;
    float m_Position = 0.5f;
    float m_AxisTilt = 0.25f;
    std::string m_Texture;
    float m_Scale = 0.0f;
    D3DXCOLOR m_Directional{0.75f, 0.75f, 0.75f, 1.0f};
    D3DXCOLOR m_Ambient{0.75f, 0.75f, 0.75f, 1.0f};
    std::vector<zuFlareLayer*> m_FlareLayers;
    float m_FlareBrightness = 1.0f;
    float m_FlareTarget = 1.0f;
};
