/*
 * Turns a texture and its coordinate rectangle into one screen-space quad. Update calls Rebuild
 * while the glyph is dirty. Rebuild clips the quad to the window's current clip rectangle, narrows
 * the texture coordinates to match, keeps the four corners in m_Written and copies them into the
 * device buffers. Draw and HitTest both work from that last rebuild. The device buffers exist only
 * between RestoreDeviceObjects and InvalidateDeviceObjects; without them corners are still
 * computed but nothing is drawn. The layout forms store the params, then the four texture
 * coordinates, then the base glyph's data.
 */
#include "gui/ImageGlyph.h"

#include "graphics/Buffers.h"
#include "graphics/Texture.h"
#include "gui/DrawState.h"
#include "gui/Layout.h"
#include "gui/LayoutIO.h"
#include "gui/Properties.h"
#include "gui/Window.h"

#include <sstream>

namespace io = guiLayoutIO;

namespace {

// Packs as ARGB, eight bits per channel, truncating: 0.5 gives int(127.5) = 127, 1.2 gives 255,
// -0.1 gives 0.
uint32_t PackColor(const zuColor& c) {
    // Colours come from layouts too: anything outside 0 to 1 is held at the ends.
    auto channel = [](float v) { return uint32_t(v >= 1.0f ? 255 : v > 0.0f ? int(v * 255.0f) : 0); };
    return channel(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

}  // namespace

// Makes the render state match the default alpha and filtering before any texture is set.
guiImage::guiImage() { SetStates(); }

guiImage::guiImage(const guiImageParams& params) : guiImage() { ApplyParams(params); }

guiImage::guiImage(const guiVector& position, const guiVector& size) : guiImage() {
    guiGlyph::SetPosition(position);
    guiGlyph::SetSize(size);
}

// SetTexture switches blending off and resets the colour; the pixel position and size are then set
// on the base.
guiImage::guiImage(zuTexture* texture, int x, int y, int width, int height, float uL, float vT, float uR, float vB)
    : guiImage() {
    SetTexture(texture, uL, vT, uR, vB);
    guiGlyph::SetSize(guiVector(float(width), float(height)));
    guiGlyph::SetPosition(guiVector(float(x), float(y)));
}

guiImage::~guiImage() { InvalidateDeviceObjects(); }

// Rebuilds the render state from m_Alpha and m_Filtering, so it must run again after either
// changes or after textures are replaced.
void guiImage::SetStates() {
    m_RenderState.alphaBlend = m_Alpha;
    m_RenderState.vertexColorAmbient = true;
    m_RenderState.lighting = false;
    m_RenderState.ZTest = false;
    m_RenderState.SetLayerFilters(0, m_Filtering);
}

void guiImage::SetAlpha(bool alpha) {
    m_Alpha = alpha;
    m_RenderState.alphaBlend = alpha;
    m_Dirty = true;
}

// An empty name, or no graphics manager, leaves the glyph with no texture. The coordinates fall
// back to the full 0 to 1 range unless a loaded texture supplies its own. The texture's pixel size
// becomes the glyph size only when no size was set.
void guiImage::SetImage(const std::string& fileName, bool mipMapped) {
    if (fileName == m_FileName) return;
    m_FileName = fileName;
    m_RenderState.ClearTextures();
    zuTexture* texture = nullptr;
    if (!fileName.empty() && zuGraphicsManager::GetInstance())
        texture = m_RenderState.AddTextureFromFile(fileName, mipMapped, 0, 0, 0, false, false, TEXTURE_2D);
    SetStates();
    m_TexCoords[0] = m_TexCoords[1] = 0;
    m_TexCoords[2] = m_TexCoords[3] = 1;
    if (texture && texture->IsLoaded())
        texture->GetTexCoords(m_TexCoords[0], m_TexCoords[1], m_TexCoords[2], m_TexCoords[3]);
    if (texture && m_Size == guiVector(0, 0))
        guiGlyph::SetSize(guiVector(float(texture->GetWidth()), float(texture->GetHeight())));
    SetDirty(true);
}

// Unlike SetImage, keeps m_FileName and the size as they are and takes the coordinates as given.
void guiImage::SetTexture(zuTexture* texture, float uL, float vT, float uR, float vB) {
    m_RenderState.ClearTextures();
    if (texture) m_RenderState.AddTexture(texture, 0, 0, 0, false, false);
    m_Alpha = false;
    SetStates();
    m_Color = zuColor();
    m_TexCoords[0] = uL;
    m_TexCoords[1] = vT;
    m_TexCoords[2] = uR;
    m_TexCoords[3] = vB;
    SetDirty(true);
}

void guiImage::SetColor(const zuColor& color) {
    m_Color = color;
    if (color.a < 1.0f) m_Alpha = true;
    m_RenderState.alphaBlend = m_Alpha;
    SetDirty(true);
}

// Pins the start corner to (0, 0); the glyph is marked dirty only when a value actually changes.
void guiImage::SetTexCoordEnd(float uR, float vB) {
    if (m_TexCoords[0] != 0 || m_TexCoords[1] != 0) {
        m_TexCoords[0] = m_TexCoords[1] = 0;
        SetDirty(true);
    }
    if (m_TexCoords[2] != uR || m_TexCoords[3] != vB) {
        m_TexCoords[2] = uR;
        m_TexCoords[3] = vB;
        SetDirty(true);
    }
}

void guiImage::GetTexCoords(float& uL, float& vT, float& uR, float& vB) const {
    uL = m_TexCoords[0];
    vT = m_TexCoords[1];
    uR = m_TexCoords[2];
    vB = m_TexCoords[3];
}

guiPoint guiImage::GetTextureSize() const {
    const zuTexture* texture = m_RenderState.GetLayerTexture(0);
    return texture ? guiPoint(texture->GetWidth(), texture->GetHeight()) : guiPoint();
}

// Scales a point in glyph pixels to 0..1 by the absolute size: (50, 25) on a 100 by 100 glyph
// samples (0.5, 0.25). With no texture or a zero size it gives transparent black.
zuColor guiImage::GetTexel(const guiPoint& point) {
    zuTexture* texture = m_RenderState.GetLayerTexture(0);
    if (!texture || m_AbsoluteSize.x <= 0 || m_AbsoluteSize.y <= 0) return zuColor(0, 0, 0, 0);
    return texture->GetPixel(float(point.x) / float(m_AbsoluteSize.x), float(point.y) / float(m_AbsoluteSize.y));
}

// SetSize runs before SetImage, so a texture sizes the glyph only when params.size is zero.
// SetColor after m_Alpha can only switch blending on.
void guiImage::ApplyParams(const guiImageParams& params) {
    SetPosition(params.position);
    SetSize(params.size);
    SetImage(params.filename, params.mipMapped);
    m_Alpha = params.alpha;
    m_AlphaHitTesting = params.alphaHitTesting;
    SetColor(params.foreColor);
    m_BufferWidth = params.bufferWidth;
    // Grows the size by the border on both sides, so the picture keeps the params size inside it:
    // 100 by 50 with a 4 by 4 border becomes 108 by 58 pixels.
    if (m_BufferWidth != guiVector(0, 0)) {
        const guiPoint size = ToAbsolute(m_Size);
        const guiPoint buffer = ToAbsolute(m_BufferWidth);
        SetSize(guiVector(float(size.x + 2 * buffer.x), float(size.y + 2 * buffer.y)));
    }
    m_Filtering = params.filtering;
    SetStates();
}

// Takes the border off twice again, in pixels, so ApplyParams(GetParams()) gives back the same
// inner size.
guiImageParams guiImage::GetParams() const {
    guiImageParams params;
    params.position = m_Position;
    const guiPoint size = ToAbsolute(m_Size);
    const guiPoint buffer = ToAbsolute(m_BufferWidth);
    params.size = guiVector(float(size.x - 2 * buffer.x), float(size.y - 2 * buffer.y));
    params.foreColor = m_Color;
    params.filename = m_FileName;
    params.bufferWidth = m_BufferWidth;
    params.alpha = m_Alpha;
    params.alphaHitTesting = m_AlphaHitTesting;
    params.filtering = m_Filtering;
    return params;
}

void guiImage::SetPosition(const guiVector& v) {
    if (v == m_Position) return;
    guiGlyph::SetPosition(v);
}

// Describes the whole image whatever range is asked, with filtering reset to 0; the caller owns
// the new params.
guiCreateParams* guiImage::CreatePieceParams(int, int) {
    guiImageParams* params = new guiImageParams(GetParams());
    params->filtering = 0;
    return params;
}

// Buffers are made only once, four vertices and six indices, in the format Draw sets; marking
// dirty makes the next Update fill them.
void guiImage::RestoreDeviceObjects() {
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    if (!graphics) return;
    if (!m_Vertices) m_Vertices = graphics->CreateVertices(4, 0x144, D3DPOOL_SYSTEMMEM);
    if (!m_Indices) m_Indices = graphics->CreateIndices(6, D3DPOOL_SYSTEMMEM);
    m_Dirty = true;
}

// Handles are zeroed even with no graphics manager, so Draw and Rebuild treat the buffers as gone.
void guiImage::InvalidateDeviceObjects() {
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    if (graphics && m_Vertices) graphics->ReleaseVertices(m_Vertices);
    if (graphics && m_Indices) graphics->ReleaseIndices(m_Indices);
    m_Vertices = m_Indices = 0;
}

bool guiImage::Update(guiUpdateContext&) {
    if (m_Dirty) Rebuild(true);
    return true;
}

// The quad starts at the window's current origin. With a context, the drawn rectangle is the inner
// (border-removed) rectangle cut by the clip. Without one it is the whole quad, with unchanged
// coordinates.
void guiImage::Rebuild(bool withContext) {
    const guiPoint o = guiWindow::OriginTop();
    const guiPoint size = ToAbsolute(GetSize());
    const Rect quad(o.x, o.y, o.x + size.x, o.y + size.y);
    const guiPoint buffer = ToAbsolute(m_BufferWidth);
    const Rect inner(quad.left + buffer.x, quad.top + buffer.y, quad.right - buffer.x, quad.bottom - buffer.y);
    float uL = m_TexCoords[0], vT = m_TexCoords[1], uR = m_TexCoords[2], vB = m_TexCoords[3];
    Rect s = quad;
    m_Clipped = false;
    if (withContext) {
        s = Rect::Intersect(inner, guiWindow::ClipTop());
        // Nothing left after clipping: Draw and HitTest skip the glyph, though corners are still
        // written.
        if (s.IsEmpty()) {
            m_Clipped = true;
        } else if (s != inner && inner.GetWidth() > 0 && inner.GetHeight() > 0) {
            const float w = float(inner.GetWidth()), h = float(inner.GetHeight());
            const float du = m_TexCoords[2] - m_TexCoords[0], dv = m_TexCoords[3] - m_TexCoords[1];
            uL = m_TexCoords[0] + du * float(s.left - inner.left) / w;
            uR = m_TexCoords[0] + du * float(s.right - inner.left) / w;
            vT = m_TexCoords[1] + dv * float(s.top - inner.top) / h;
            vB = m_TexCoords[1] + dv * float(s.bottom - inner.top) / h;
        }
    }
    const uint32_t color = PackColor(m_Color);
    // The half-pixel shift lines texel centres up with pixel centres under Direct3D 9 rules; z and
    // rhw are 1.
    auto corner = [&](int i, float x, float y, float u, float v) {
        m_Written[i] = VERTEX_SCRNPOS_DIFFUSE_UV{x - 0.5f, y - 0.5f, 1.0f, 1.0f, color, u, v};
    };
    // Corners are top-left, bottom-right, bottom-left, top-right, so indices 0,1,2 and 0,3,1 form
    // two triangles sharing the 0 to 1 diagonal.
    corner(0, float(s.left), float(s.top), uL, vT);
    corner(1, float(s.right), float(s.bottom), uR, vB);
    corner(2, float(s.left), float(s.bottom), uL, vB);
    corner(3, float(s.right), float(s.top), uR, vT);
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    // m_Written is already set here, so hit testing still works without device buffers.
    if (!graphics || !m_Vertices || !m_Indices) return;
    if (auto* v = static_cast<VERTEX_SCRNPOS_DIFFUSE_UV*>(graphics->LockVertices(m_Vertices))) {
        for (int i = 0; i < 4; ++i) v[i] = m_Written[i];
        graphics->UnlockVertices(m_Vertices);
    }
    if (auto* idx = static_cast<uint16_t*>(graphics->LockIndices(m_Indices))) {
        const uint16_t order[6] = {0, 1, 2, 0, 3, 1};
        for (int i = 0; i < 6; ++i) idx[i] = order[i];
        graphics->UnlockIndices(m_Indices);
    }
}

// Draws the four vertices as two triangles from wherever the manager placed them in its shared
// buffers.
void guiImage::Draw(uint8_t) {
    if (m_Clipped || !m_Vertices || !m_Indices) return;
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    if (!graphics || !device) return;
    m_RenderState.Apply(device, 0);
    zuVertexBuffer* vb = graphics->GetVertexBuffer(m_Vertices);
    zuIndexBuffer* ib = graphics->GetIndexBuffer(m_Indices);
    if (!vb || !ib) return;
    zuGraphicsManager::SetFVF(0x144);
    device->SetStreamSource(0, vb->GetD3DBuffer(), 0, sizeof(VERTEX_SCRNPOS_DIFFUSE_UV));
    device->SetIndices(ib->GetD3DBuffer());
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, INT(graphics->GetVertexStart(m_Vertices)), 0, 4,
                                 graphics->GetIndexStart(m_Indices), 2);
}

// Hits only inside the rectangle last written, truncated to ints, so a clipped-off part never
// hits. *out is set before the alpha test, so a transparent texel returns false yet leaves this
// glyph in *out.
bool guiImage::HitTest(const guiPoint& point, guiGlyph** out) {
    if (!m_Visible || m_Clipped) return false;
    const Rect r(int(m_Written[0].x), int(m_Written[0].y), int(m_Written[1].x), int(m_Written[1].y));
    if (!r.Contains(point.x, point.y)) return false;
    if (out) *out = this;
    if (!m_AlphaHitTesting) return true;
    // The point relative to the glyph's origin, clamped at 0 so it never samples before the
    // texture's edge.
    guiPoint local = point - m_AbsolutePosition - m_Origin;
    if (local.x < 0) local.x = 0;
    if (local.y < 0) local.y = 0;
    return GetTexel(local).a > 0.0f;
}

// --- layout forms -------------------------------------------------------------

void guiImage::WriteText(std::ostream& out) {
    GetParams().WriteText(out);
    out << m_TexCoords[0] << ' ' << m_TexCoords[1] << ' ' << m_TexCoords[2] << ' ' << m_TexCoords[3] << '\n';
    guiGlyph::WriteText(out);
}

// The texture coordinates exist only from LAYOUT_VERSION_TEXCOORDS on. Stored ones replace the
// current coordinates only when a texture exists but is not loaded. A loaded texture has already
// supplied its own coordinates through SetImage.
bool guiImage::ReadText(std::istream& in) {
    guiImageParams params;
    if (!params.ReadText(in)) return false;
    float uv[4] = {0, 0, 1, 1};
    const bool hasTexCoords = *GetLayoutVersion() >= LAYOUT_VERSION_TEXCOORDS;
    if (hasTexCoords && !(in >> uv[0] >> uv[1] >> uv[2] >> uv[3])) {
        io::Error("four texture coordinates were expected");
        return false;
    }
    ApplyParams(params);
    const zuTexture* texture = m_RenderState.GetLayerTexture(0);
    if (hasTexCoords && texture && !texture->IsLoaded())
        for (int i = 0; i < 4; ++i) m_TexCoords[i] = uv[i];
    return guiGlyph::ReadText(in);
}

void guiImage::WriteBinary(zuBinaryStream& out) {
    GetParams().WriteBinary(out);
    for (float uv : m_TexCoords) io::WriteFloat(out, uv);
    guiGlyph::WriteBinary(out);
}

// Mirrors ReadText; a short read fails without logging an error.
bool guiImage::ReadBinary(zuBinaryStream& in) {
    guiImageParams params;
    if (!params.ReadBinary(in)) return false;
    float uv[4] = {0, 0, 1, 1};
    const bool hasTexCoords = *GetLayoutVersion() >= LAYOUT_VERSION_TEXCOORDS;
    if (hasTexCoords)
        for (float& value : uv)
            if (!io::ReadFloat(in, value)) return false;
    ApplyParams(params);
    const zuTexture* texture = m_RenderState.GetLayerTexture(0);
    if (hasTexCoords && texture && !texture->IsLoaded())
        for (int i = 0; i < 4; ++i) m_TexCoords[i] = uv[i];
    return guiGlyph::ReadBinary(in);
}

// Filtering is offered only when a texture exists, matching SetProperties, which ignores it
// otherwise.
bool guiImage::GetProperties(guiPropertyTable& table) {
    if (m_RenderState.GetTextureCount() > 0) table.AddProperty("Filtering", m_Filtering);
    table.AddProperty("Alpha", m_Alpha);
    table.AddProperty("AlphaHitTesting", m_AlphaHitTesting);
    table.AddProperty("Color", m_Color);
    table.AddProperty("Buffer", m_BufferWidth);
    table.AddProperty("Filename", gui::ActiveFilename(m_FileName, "*.bmp; *.tga"));
    return guiGlyph::GetProperties(table);
}

// Alpha and AlphaHitTesting turn on only for exactly "1". A colour that fails to parse is ignored,
// but the glyph is still marked dirty. Filename loads without mipmaps.
bool guiImage::SetProperties(const guiPropertyTable& table) {
    std::string text;
    if (table.FindText("Color", text)) {
        zuColor color;
        std::istringstream in(text);
        if (ReadColorText(in, color)) SetColor(color);
        m_Dirty = true;
    }
    if (table.FindText("Filename", text)) {
        SetImage(text, false);
        m_Dirty = true;
    }
    if (table.FindText("Alpha", text)) SetAlpha(text == "1");
    if (table.FindText("AlphaHitTesting", text)) m_AlphaHitTesting = text == "1";
    if (table.FindText("Filtering", text) && m_RenderState.GetTextureCount() > 0) {
        std::istringstream(text) >> m_Filtering;
        m_RenderState.SetLayerFilters(0, m_Filtering);
    }
    // Changing the border here leaves the size as it is, unlike ApplyParams.
    if (table.FindText("Buffer", text)) {
        std::istringstream in(text);
        ReadVectorText(in, m_BufferWidth);
        m_Dirty = true;
    }
    return guiGlyph::SetProperties(table);
}
