// A textured quad that always faces the camera, and the variant drawn with
// the camera's rotation only (sky objects that keep their place to the eye).
#pragma once

#include "framework/Color.h"
#include "world/3DObject.h"

#include <string>

class zuRenderState;
typedef uint32_t zuGeometryHandle;

class zuBillboard : public zu3DObject {
public:
    zuBillboard();
    ~zuBillboard() override;

    void Render(uint8_t flag) override;
    void SetPosition(const D3DXVECTOR3& position) override;
    void InitDeviceObjects() override { BuildMesh(); }
    void InvalidateDeviceObjects() override { DestroyMesh(); }
    void RestoreDeviceObjects() override { BuildMesh(); }

    void SetTexture(const std::string& fileName, bool mipmaps);
    const std::string& GetTextureName() const { return m_TextureName; }
    void SetScale(float scale);
    // Takes the rectangle of the texture the render state holds (its place on
    // an atlas page) and, with sizeFromScale, its size times the scale: a
    // texture that comes through the render state arrives after the quad.
    void FitToTexture(bool sizeFromScale);
    float GetScale() const { return m_Scale; }
    void SetSize(float width, float height);
    void SetDimensions(float width, float height) { SetSize(width, height); }
    void SetPixelSize(int width, int height);
    void SetTexCoords(float uMin, float vMin, float uMax, float vMax);
    void SetColor(const zuColor& color) { m_Color = color; }
    void SetPosFromBottom(bool bottom) { m_Bottom = bottom; }
    void SetPivot(bool on, float x, float y) { m_UsePivot = on, m_PivotX = x, m_PivotY = y; }
    // A texture offset is the point of the picture, in fractions of its
    // size, that stands at the billboard's position.
    void SetUseTexOffset(bool on) { m_UsePivot = on; }
    void SetTexOffset(float x, float y) { m_PivotX = x, m_PivotY = y; }
    // Moves the quad this far toward the camera, so that it is not hidden
    // in the model it hangs on.
    void SetCameraOffset(float offset) { m_CameraOffset = offset; }
    void SetUseDeviceView(bool on) { m_UseDeviceView = on; }
    void SetViewMatrix(const D3DXMATRIX& view) { m_View = view; }
    // Tips the quad over about the middle of its foot, by angle radians from
    // upright toward the horizontal world direction given (a felled tree
    // falling). Kept whenever the quad turns to a moved camera; 0 stands it up.
    void SetTipping(float angle, const D3DXVECTOR3& direction);
    float GetTippingAngle() const { return m_TipAngle; }
    void SetZEnable(bool on);
    void SetZWrite(bool on);
    zuRenderState* GetRenderState() const { return m_RenderState; }
    float GetWidth() const { return m_Width; }
    float GetHeight() const { return m_Height; }
    const D3DXVECTOR3* GetCorners() const { return m_Corners; }
    zuGeometryHandle GetVertexHandle() const { return m_Vertices; }

    void BuildMesh();
    void DestroyMesh();
    void UpdateQuad();

protected:
    void DrawQuad();

    zuGeometryHandle m_Vertices = 0;
    zuGeometryHandle m_Indices = 0;
    zuRenderState* m_RenderState = nullptr;  // the quad's one subset block
    D3DXVECTOR3 m_Corners[4];
    std::string m_TextureName;
    zuColor m_Color;
    float m_Scale = 1.0f;
    float m_Width = 1.0f, m_Height = 1.0f;
    int m_PixelWidth = 0, m_PixelHeight = 0;
    float m_UMin = 0.0f, m_VMin = 0.0f, m_UMax = 1.0f, m_VMax = 1.0f;
    D3DXMATRIX m_View;
    bool m_UseDeviceView = true;
    bool m_PixelSize = false;
    bool m_Bottom = false;
    bool m_UsePivot = false;
    float m_PivotX = 0.0f, m_PivotY = 0.0f;
    float m_CameraOffset = 0.0f;
    float m_TipAngle = 0.0f;
    D3DXVECTOR3 m_TipDirection{1.0f, 0.0f, 0.0f};
};

class zuRotationOnlyBillboard : public zuBillboard {
public:
    void Render(uint8_t flag) override;
};
