// The world's backdrop: an open box of five textured faces drawn with the
// camera's rotation only, and cloud planes at a fixed height above the eye
// whose textures scroll and whose far ends fade out.
#pragma once

#include "graphics/RotationOnlyMesh.h"
#include "world/Entity.h"

#include <string>
#include <vector>

class zuCloudPlane : public zuRotationOnlyMesh {
public:
    zuCloudPlane() : zuRotationOnlyMesh(0x142, 6, 8, 1) {}
    ~zuCloudPlane() override = default;

    float speed = 0.0f;
    float scroll = 0.0f;
    std::string texture;
    float height = 0.0f;
};

class zuSkyBox : public zuEntity {
public:
    enum { KIND_SKY_BOX = 12 };
    // Half the side of a cloud plane's square, in world units.
    static constexpr float kCloudHalfSide = 850.0f;

    zuSkyBox();
    ~zuSkyBox() override;
    const zuTypeInfo* GetTypeInfo() const override { return &s_TypeInfo; }
    void Load(TiXmlElement* element) override;
    void Save(TiXmlElement* element) override;
    void Render(unsigned char flag) override;
    void Update(float seconds) override;
    bool SetProperties(const zuPropertyList& list) override;
    void BuildProperties() override;

    void BuildBox(const std::string& left, const std::string& right, const std::string& forward,
                  const std::string& back, const std::string& top);
    // Nothing while there is no box.
    void AddCloudPlane(const std::string& texture, float height, float speed);
    void RenderCloudPlanes();

    zuRotationOnlyMesh* GetBox() const { return m_Box; }
    const std::vector<zuCloudPlane*>& GetCloudPlanes() const { return m_CloudPlanes; }
    const std::string& GetFaceTexture(int face) const;

    static zuTypeInfo s_TypeInfo;

protected:
    void DeleteBox();

    std::vector<zuCloudPlane*> m_CloudPlanes;
    zuRotationOnlyMesh* m_Box = nullptr;
    std::string m_Left;
    std::string m_Right;
    std::string m_Forward;
    std::string m_Back;
    std::string m_Top;
};
