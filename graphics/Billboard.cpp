/*
 * Draws a textured, coloured quad that faces the camera. The quad uses 4 vertices and 6 indices
 * held in graphics-manager buffers. UpdateQuad rebuilds the corners in world space from the view's
 * right and up axes, the size, the pivot or bottom anchoring, and an optional tipping. Each setter
 * calls UpdateQuad, and Render calls it again only when the graphics manager flags a changed
 * frame. BuildMesh must run before anything is drawn, and SetTexture calls it first. The
 * rotation-only variant renders with the view's translation cleared and restores the view
 * afterwards.
 */
#include "graphics/Billboard.h"

#include "graphics/Buffers.h"
#include "graphics/GraphicsManager.h"
#include "graphics/RenderState.h"
#include "graphics/Texture.h"

#include <algorithm>
#include <cmath>

namespace {

uint32_t Pack(const zuColor& c) {
    auto byte = [](float f) { return static_cast<uint32_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
    // Packs ARGB bytes: (r 1, g 0.5, b 0, a 1) becomes 0xFFFF8000, since 0.5 × 255 + 0.5 rounds to
    // 128.
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// The image's own size and place: a texture on an atlas page (or with a side
// that is not a power of two, which goes there) shares the page's device
// texture, so the device texture's size would be the whole page.
bool TextureSize(const zuTexture* texture, float& width, float& height) {
    if (!texture || !texture->GetTexture2D() || texture->GetWidth() <= 0 || texture->GetHeight() <= 0) return false;
    width = static_cast<float>(texture->GetWidth());
    height = static_cast<float>(texture->GetHeight());
    return true;
}

}  // namespace

zuBillboard::zuBillboard() { D3DXMatrixIdentity(&m_View); }

zuBillboard::~zuBillboard() { DestroyMesh(); }

void zuBillboard::BuildMesh() {
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    // Returns early if the mesh already exists, so calling it again is harmless.
    if (!g || m_Vertices) return;
    m_Vertices = g->CreateVertices(4, 0x142, D3DPOOL_MANAGED);
    m_Indices = g->CreateIndices(6, D3DPOOL_MANAGED);
    // If either buffer fails, both are released, leaving no half-built mesh.
    if (!m_Vertices || !m_Indices) {
        DestroyMesh();
        return;
    }
    if (auto* indices = static_cast<uint16_t*>(g->LockIndices(m_Indices))) {
        // The corners run bottom-left, bottom-right, top-left, top-right, giving triangles 0-2-1
        // and 1-2-3.
        const uint16_t quad[6] = {0, 2, 1, 1, 2, 3};
        std::copy(quad, quad + 6, indices);
        g->UnlockIndices(m_Indices);
    }
    if (!m_RenderState) {
        m_RenderState = new zuRenderState();
        m_RenderState->alphaBlend = true;
        m_RenderState->lighting = false;
        m_RenderState->vertexColorAmbient = true;
        m_RenderState->backFaceCull = true;
        // A texture set before the mesh existed is loaded now.
        if (!m_TextureName.empty())
            m_RenderState->AddTextureFromFile(m_TextureName, true, 0, 0, 0, true, true, 1);
    }
    UpdateQuad();
}

void zuBillboard::DestroyMesh() {
    if (zuGraphicsManager* g = zuGraphicsManager::GetInstance()) {
        if (m_Vertices) g->ReleaseVertices(m_Vertices);
        if (m_Indices) g->ReleaseIndices(m_Indices);
    }
    // The handles are cleared even when there is no manager to release them.
    m_Vertices = m_Indices = 0;
    delete m_RenderState;
    m_RenderState = nullptr;
}

void zuBillboard::SetTexture(const std::string& fileName, bool mipmaps) {
    BuildMesh();
    m_TextureName = fileName;
    if (!m_RenderState) return;
    m_RenderState->ClearTextures();
    zuTexture* texture = m_RenderState->AddTextureFromFile(fileName, mipmaps, 0, 0, 0, true, true, 1);
    float w = 0, h = 0;
    if (TextureSize(texture, w, h)) {
        // The texture coordinates come from the texture itself, so an atlas image samples only its
        // own part of the page.
        texture->GetTexCoords(m_UMin, m_VMin, m_UMax, m_VMax);
        m_Width = w * m_Scale;
        m_Height = h * m_Scale;
    }
    UpdateQuad();
}

void zuBillboard::SetScale(float scale) {
    m_Scale = scale;
    float w = 0, h = 0;
    // The scale is kept even without a texture; the size changes only once a texture is there.
    if (m_RenderState && TextureSize(m_RenderState->GetLayerTexture(0), w, h)) {
        m_Width = w * scale;
        m_Height = h * scale;
        m_Size = std::max(m_Width, m_Height);
        UpdateQuad();
    }
}

void zuBillboard::FitToTexture(bool sizeFromScale) {
    zuTexture* texture = m_RenderState ? m_RenderState->GetLayerTexture(0) : nullptr;
    float w = 0, h = 0;
    if (!TextureSize(texture, w, h)) return;
    texture->GetTexCoords(m_UMin, m_VMin, m_UMax, m_VMax);
    if (sizeFromScale) {
        m_Width = w * m_Scale;
        m_Height = h * m_Scale;
        m_Size = std::max(m_Width, m_Height);
    }
    UpdateQuad();
}

void zuBillboard::SetSize(float width, float height) {
    m_Width = width;
    m_Height = height;
    m_PixelSize = false;
    UpdateQuad();
}

void zuBillboard::SetPixelSize(int width, int height) {
    m_PixelWidth = width;
    m_PixelHeight = height;
    m_PixelSize = true;
    UpdateQuad();
}

void zuBillboard::SetTexCoords(float uMin, float vMin, float uMax, float vMax) {
    m_UMin = uMin, m_VMin = vMin, m_UMax = uMax, m_VMax = vMax;
    UpdateQuad();
}

void zuBillboard::SetTipping(float angle, const D3DXVECTOR3& direction) {
    D3DXVECTOR3 flat(direction.x, 0.0f, direction.z);
    // Without a horizontal direction the last one stays.
    if (D3DXVec3Length(&flat) > 1e-6f) D3DXVec3Normalize(&m_TipDirection, &flat);
    m_TipAngle = angle;
    UpdateQuad();
}

void zuBillboard::SetZEnable(bool on) {
    // Before the mesh is built there is no render state and the setting is dropped; the same holds
    // for SetZWrite.
    if (m_RenderState) m_RenderState->ZTest = on;
}

void zuBillboard::SetZWrite(bool on) {
    if (m_RenderState) m_RenderState->ZWrite = on;
}

void zuBillboard::SetPosition(const D3DXVECTOR3& position) {
    zu3DObject::SetPosition(position);
    UpdateQuad();
}

void zuBillboard::UpdateQuad() {
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    if (!m_Vertices || !g || !device) return;
    D3DXMATRIX view = m_View, projection;
    // The device's current view is used only when m_UseDeviceView is set; otherwise the stored
    // view is used.
    if (m_UseDeviceView) device->GetTransform(D3DTS_VIEW, &view);
    device->GetTransform(D3DTS_PROJECTION, &projection);
    D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    // The view matrix's first two columns are the camera's right and up axes in world space.
    D3DXVECTOR3 right(view._11, view._21, view._31), up(view._12, view._22, view._32);
    D3DXVec3Normalize(&right, &right);
    D3DXVec3Normalize(&up, &up);
    device->SetTransform(D3DTS_WORLD, &g_IdentityMatrix);

    D3DXVECTOR3 c(m_World._41, m_World._42, m_World._43);
    if (m_CameraOffset != 0.0f) {
        D3DXVECTOR3 forward(view._13, view._23, view._33);
        D3DXVec3Normalize(&forward, &forward);
        // Moves the centre toward the eye by m_CameraOffset along the view direction.
        c -= forward * m_CameraOffset;
    }
    const uint32_t color = Pack(m_Color);
    float width = m_Width, height = m_Height;
    if (m_PixelSize) {
        // World units of one pixel at C: project C and C + 1 along view x.
        D3DXVECTOR3 cv, cv1;
        D3DXVec3TransformCoord(&cv, &c, &view);
        cv1 = cv + D3DXVECTOR3(1, 0, 0);
        D3DXVECTOR3 p0, p1;
        D3DXVec3TransformCoord(&p0, &cv, &projection);
        D3DXVec3TransformCoord(&p1, &cv1, &projection);
        const float dx = p1.x - p0.x;
        // One pixel spans 2 / Width in projected x. With Width 800 and dx 0.01, this gives 0.125,
        // doubled to 0.25 world units per pixel, so 40 pixels become 10 units.
        const float worldSizeOfPixel = (dx != 0.0f && viewport.Width) ? 1.0f / dx / viewport.Width : 0.0f;
        width = worldSizeOfPixel * 2.0f * m_PixelWidth;
        height = worldSizeOfPixel * 2.0f * m_PixelHeight;
    }
    const D3DXVECTOR3 w = right * width, h = up * height;
    if (m_UsePivot) {
        // A pivot of (0, 0) puts the centre at the bottom-left corner; (0.5, 0) matches the
        // bottom-anchored case below.
        m_Corners[0] = c - w * m_PivotX - h * m_PivotY;
        m_Corners[1] = c + w * (1 - m_PivotX) - h * m_PivotY;
        m_Corners[2] = c - w * m_PivotX + h * (1 - m_PivotY);
        m_Corners[3] = c + w * (1 - m_PivotX) + h * (1 - m_PivotY);
    } else if (m_Bottom) {
        m_Corners[0] = c - w / 2;
        m_Corners[1] = c + w / 2;
        m_Corners[2] = c - w / 2 + h;
        m_Corners[3] = c + w / 2 + h;
    } else {
        m_Corners[0] = c - w / 2 - h / 2;
        m_Corners[1] = c + w / 2 - h / 2;
        m_Corners[2] = c - w / 2 + h / 2;
        m_Corners[3] = c + w / 2 + h / 2;
    }
    if (m_TipAngle != 0.0f) {
        // Turn every corner about the foot's middle, on the horizontal axis
        // that carries world up toward the tipping direction.
        const D3DXVECTOR3 foot = (m_Corners[0] + m_Corners[1]) * 0.5f;
        const D3DXVECTOR3 worldUp(0.0f, 1.0f, 0.0f);
        D3DXVECTOR3 axis;
        D3DXVec3Cross(&axis, &worldUp, &m_TipDirection);
        const float cs = std::cos(m_TipAngle), sn = std::sin(m_TipAngle);
        for (D3DXVECTOR3& corner : m_Corners) {
            const D3DXVECTOR3 v = corner - foot;
            D3DXVECTOR3 across;
            D3DXVec3Cross(&across, &axis, &v);
            // This is a rotation about the unit axis: the part along the axis stays, and the rest
            // turns by the tip angle about the foot.
            corner = foot + v * cs + across * sn + axis * (D3DXVec3Dot(&axis, &v) * (1.0f - cs));
        }
    }
    // V grows downward in the texture, so the bottom corners take m_VMax.
    const float uv[4][2] = {{m_UMin, m_VMax}, {m_UMax, m_VMax}, {m_UMin, m_VMin}, {m_UMax, m_VMin}};
    auto* v = static_cast<VERTEX_WORLDPOS_DIFFUSE_UV*>(g->LockVertices(m_Vertices));
    if (!v) return;
    for (int i = 0; i < 4; ++i) v[i] = {m_Corners[i].x, m_Corners[i].y, m_Corners[i].z, color, uv[i][0], uv[i][1]};
    g->UnlockVertices(m_Vertices);
}

void zuBillboard::DrawQuad() {
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    if (!g || !device || !m_Vertices || !m_RenderState) return;
    if (!m_RenderState->Apply(device, 0)) return;
    zuVertexBuffer* vb = g->GetVertexBuffer(m_Vertices);
    zuIndexBuffer* ib = g->GetIndexBuffer(m_Indices);
    if (!vb || !ib) return;
    device->SetTransform(D3DTS_WORLD, &g_IdentityMatrix);
    zuGraphicsManager::SetFVF(0x142);
    device->SetStreamSource(0, vb->GetD3DBuffer(), 0, vb->GetElementSize());
    device->SetIndices(ib->GetD3DBuffer());
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<INT>(g->GetVertexStart(m_Vertices)), 0, 4,
                                 g->GetIndexStart(m_Indices), 2);
}

void zuBillboard::Render(uint8_t) {
    zuGraphicsManager* g = zuGraphicsManager::GetInstance();
    // Without a texture there is nothing to show.
    if (!g || !m_Vertices || !m_RenderState || m_RenderState->GetTextureCount() == 0) return;
    // Corners are rebuilt only on frames flagged as changed; the rest of the time the last
    // vertices are drawn.
    if (g->IsFrameChanged()) UpdateQuad();
    DrawQuad();
    zuGraphicsManager::AddTriangles(2);
}

void zuRotationOnlyBillboard::Render(uint8_t flag) {
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    if (!device) return;
    D3DXMATRIX saved, rotation;
    device->GetTransform(D3DTS_VIEW, &saved);
    rotation = saved;
    // Zeroing the translation row keeps only the view's rotation while the base class draws.
    rotation._41 = rotation._42 = rotation._43 = 0.0f;
    device->SetTransform(D3DTS_VIEW, &rotation);
    zuBillboard::Render(flag);
    device->SetTransform(D3DTS_VIEW, &saved);
}
