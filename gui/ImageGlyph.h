// A picture as a screen-space quad: a texture from a file (or handed over),
// its texture-coordinate rectangle, a colour that modulates it, optional
// blending, an inset border and optional hit testing against its alpha.
#pragma once

#include "framework/Color.h"
#include "graphics/GraphicsManager.h"
#include "graphics/RenderState.h"
#include "graphics/Vertex.h"
#include "gui/CreateParams.h"
#include "gui/Glyph.h"

class zuTexture;

class guiImage : public guiGlyph {
public:
    guiImage();
    explicit guiImage(const guiImageParams& params);
    guiImage(const guiVector& position, const guiVector& size);
    guiImage(zuTexture* texture, int x, int y, int width, int height, float uL, float vT, float uR, float vB);
    ~guiImage() override;

    static zuTypeInfo& StaticType() { return guiTypes::Image(); }
    const zuTypeInfo* GetTypeInfo() const override { return &guiTypes::Image(); }

    void Draw(uint8_t flag) override;
    bool HitTest(const guiPoint& point, guiGlyph** out) override;
    void SetPosition(const guiVector& v) override;
    guiCreateParams* CreatePieceParams(int first, int last) override;
    void WriteText(std::ostream& out) override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) override;
    bool ReadBinary(zuBinaryStream& in) override;
    bool GetProperties(guiPropertyTable& table) override;
    bool SetProperties(const guiPropertyTable& table) override;
    void InitDeviceObjects() override { RestoreDeviceObjects(); }
    void InvalidateDeviceObjects() override;
    void RestoreDeviceObjects() override;
    bool Update(guiUpdateContext& context) override;

    // Loads the file as the picture; the same name again does nothing.
    void SetImage(const std::string& fileName, bool mipMapped);
    void SetTexture(zuTexture* texture, float uL, float vT, float uR, float vB);
    // Alpha below 1 switches blending on (never off).
    void SetColor(const zuColor& color);
    void SetTexCoordEnd(float uR, float vB);
    guiPoint GetTextureSize() const;
    zuColor GetTexel(const guiPoint& point);
    void ApplyParams(const guiImageParams& params);
    guiImageParams GetParams() const;

    const std::string& GetFileName() const { return m_FileName; }
    const zuColor& GetColor() const { return m_Color; }
    bool GetAlpha() const { return m_Alpha; }
    void SetAlpha(bool alpha);
    bool GetAlphaHitTesting() const { return m_AlphaHitTesting; }
    void SetAlphaHitTesting(bool on) { m_AlphaHitTesting = on; }
    void GetTexCoords(float& uL, float& vT, float& uR, float& vB) const;
    zuRenderState& GetRenderState() { return m_RenderState; }
    int32_t GetFiltering() const { return m_Filtering; }
    // The four corners as last written: (x, y, u, v) per vertex.
    const VERTEX_SCRNPOS_DIFFUSE_UV* GetWrittenVertices() const { return m_Written; }

private:
    void SetStates();
    void Rebuild(bool withContext);

    std::string m_FileName;
    float m_TexCoords[4] = {0, 0, 1, 1};
    zuGeometryHandle m_Vertices = 0;
    zuGeometryHandle m_Indices = 0;
    zuColor m_Color;
    bool m_Alpha = false;
    bool m_AlphaHitTesting = false;
    zuRenderState m_RenderState;
    guiVector m_BufferWidth;
    int32_t m_Filtering = 0;
    VERTEX_SCRNPOS_DIFFUSE_UV m_Written[4] = {};
};
