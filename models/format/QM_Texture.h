// Texture maps of a material and their lists.
#pragma once

#include "models/format/QM_ObjectList.h"

class QM_Texture;

class QM_TextureList : public QM_ObjectList<QM_Texture> {
public:
    QM_TextureList() : QM_ObjectList<QM_Texture>(QMID_TEXTURE_LIST) {}

    bool Read(qmFile* file);
    bool Write(qmFile* file);
    QM_Texture* GetTexture(int32_t position);

    // The number of textures the file announced for the list.
    int32_t m_StoredCount = 0;
};

class QM_Texture : public QM_Object {
public:
    QM_Texture() : QM_Object(QMID_TEXTURE, 4) {}

    bool Write(qmFile* file) override;
    bool Read(qmFile* file) override;
    int32_t ComputeSize() override;

    const char* GetBitmap() const { return m_Bitmap.empty() ? nullptr : m_Bitmap.c_str(); }

    std::string m_Bitmap;     // stored bytes, terminating zero included
    std::string m_ClassName;  // stored bytes, terminating zero included
    int32_t m_MapSlot = 0;
    int32_t m_MapType = 0;
    float m_Amount = 0.0f;
    float m_UOffset = 0.0f, m_VOffset = 0.0f, m_UTiling = 0.0f, m_VTiling = 0.0f, m_Angle = 0.0f;
    float m_Blur = 0.0f, m_BlurOffset = 0.0f, m_NoiseAmount = 0.0f, m_NoiseSize = 0.0f;
    int32_t m_NoiseLevel = 0;
    float m_NoisePhase = 0.0f;
    int32_t m_Invert = 0;
    int32_t m_ColorMapEnable = 0;
    int32_t m_Filter = 0;
    int32_t m_MapChannel = 1;
    QM_TextureList m_SubTextures;

private:
    bool ReadBody(qmFile* file);
    void WriteText(qmFile* file);
};
