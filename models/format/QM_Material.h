// Materials of a model and their lists.
#pragma once

#include "models/format/QM_ObjectList.h"
#include "models/format/QM_Texture.h"
#include "framework/Color.h"

class QM_Material;

// The material list of a model file (chunk 7), also a material's sub-materials.
class QM_MaterialList : public QM_ObjectList<QM_Material> {
public:
    QM_MaterialList() : QM_ObjectList<QM_Material>(QMID_MATERIAL_LIST) {}

    virtual bool Write(qmFile* file);
    virtual bool Read(qmFile* file);
    int32_t ComputeSize() override { return QM_ObjectList<QM_Material>::ComputeSize(); }

    QM_Material* GetMaterial(int32_t position);

    // The number of materials the file announced for the list.
    int32_t m_StoredCount = 0;
};

class QM_Material : public QM_Object {
public:
    enum {
        FLAG_TWOSIDED = 1,
        FLAG_WIRE = 2,
        FLAG_WIREUNITS = 4,
        FLAG_FACEMAP = 8,
        FLAG_SOFTEN = 16,
        FLAG_FALLOFF_OUT = 32
    };

    QM_Material() : QM_Object(QMID_MATERIAL, 2) {}

    bool Write(qmFile* file) override;
    bool Read(qmFile* file) override;
    int32_t ComputeSize() override;

    zuColor GetAmbient() const { return FromPacked(m_Ambient); }
    zuColor GetDiffuse() const { return FromPacked(m_Diffuse); }
    zuColor GetSpecular() const { return FromPacked(m_Specular); }
    // The format's packed colours keep red in the lowest byte and alpha in
    // the top byte.
    static zuColor FromPacked(uint32_t packed) {
        return zuColor(float(packed & 255) / 255.0f, float((packed >> 8) & 255) / 255.0f,
                       float((packed >> 16) & 255) / 255.0f, float((packed >> 24) & 255) / 255.0f);
    }
    QM_Texture* GetTexture(int32_t position) { return m_Textures.GetTexture(position); }
    QM_Material* GetSubMaterial(int32_t position) { return m_SubMaterials.GetMaterial(position); }

    std::string m_ClassName;  // stored bytes, terminating zero included
    int32_t m_Flags = 0;
    uint32_t m_Ambient = 0;   // red in the lowest byte, alpha in the top byte
    uint32_t m_Diffuse = 0;
    uint32_t m_Specular = 0;
    float m_Shine = 0.0f;
    float m_ShineStrength = 0.0f;
    float m_Transparency = 0.0f;
    float m_WireSize = 0.0f;
    int32_t m_Shading = 0;
    float m_FalloffAmount = 0.0f;
    float m_SelfIllum = 0.0f;
    int32_t m_TransparencyType = 0;
    int32_t m_RefNumber = 0;
    QM_TextureList m_Textures;
    QM_MaterialList m_SubMaterials;

private:
    bool ReadBody(qmFile* file);
    void WriteText(qmFile* file);
};
