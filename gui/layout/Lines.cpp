/*
 * Lines keep their segments as pairs of points, build them on the CPU into one quad per segment,
 * and copy those quads into two pooled buffers that Draw renders as a triangle list. The buffers
 * are sized by capacity, four vertices and six indices per segment, and are replaced whenever the
 * counts change while they exist. Update rebuilds only after a change has marked the glyph dirty,
 * and the device hooks drop and recreate the buffers while the written copies keep the last
 * geometry. Layout reads replace the points and size the capacity to fit them exactly.
 */
#include "gui/layout/Lines.h"

#include "graphics/Buffers.h"
#include "gui/Layout.h"
#include "gui/LayoutIO.h"
#include "gui/Window.h"

#include <cmath>
#include <ostream>

namespace io = guiLayoutIO;

namespace {

uint32_t PackLineColor(const zuColor& c) {
    // Each channel is scaled by 255, truncated and kept to its low byte, then packed as alpha,
    // red, green, blue from the top byte down: alpha 0.5 gives 127 in the top byte.
    auto channel = [](float v) { return uint32_t(int(v * 255.0f)) & 0xFF; };
    return channel(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

// Each 16-byte point of a binary layout.
constexpr int POINT_BYTES = 16;

}  // namespace

// --- buffers --------------------------------------------------------------------

void guiLineBuffers::CreateBuffers() {
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    // No manager or an empty count leaves the handles at 0; a handle already held is kept, so
    // repeated calls allocate only once.
    if (!graphics || m_VertexCount <= 0 || m_IndexCount <= 0) return;
    // The same vertex format that Draw sets.
    if (!m_VertexHandle) m_VertexHandle = graphics->CreateVertices(m_VertexCount, 0x44, D3DPOOL_SYSTEMMEM);
    if (!m_IndexHandle) m_IndexHandle = graphics->CreateIndices(m_IndexCount, D3DPOOL_SYSTEMMEM);
}

void guiLineBuffers::ReleaseBuffers() {
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    if (graphics && m_VertexHandle) graphics->ReleaseVertices(m_VertexHandle);
    if (graphics && m_IndexHandle) graphics->ReleaseIndices(m_IndexHandle);
    // Zeroed so that CreateBuffers allocates afresh later.
    m_VertexHandle = m_IndexHandle = 0;
}

void guiLineBuffers::SetCounts(int vertices, int indices) {
    m_VertexCount = vertices;
    m_IndexCount = indices;
    // Without allocations, the new counts wait for the next CreateBuffers.
    if (m_VertexHandle || m_IndexHandle) {
        ReleaseBuffers();
        CreateBuffers();
    }
}

// --- lines ----------------------------------------------------------------------

guiLines::guiLines() : guiLineBuffers(0, 0) { SetStates(); }

// Each segment takes two triangles: four corners and six indices.
guiLines::guiLines(int capacity, float width) : guiLineBuffers(4 * capacity, 6 * capacity), m_LineWidth(width) {
    SetStates();
}

guiLines::guiLines(const guiVector&, const guiVector&) : guiLines(1, 1.0f) {}

void guiLines::SetStates() {
    m_RenderState.lighting = false;
    m_RenderState.vertexColorAmbient = true;
    m_RenderState.ZTest = false;
    m_RenderState.alphaBlend = false;
}

void guiLines::AddLine(const guiVector& start, const guiVector& end) {
    // Capacity 3 gives 12 vertices; lines are taken while the points grow to 2, 4 and 6, and at 6
    // the check is 2 × 7 = 14, not below 12, so a fourth segment is refused.
    if (2 * (int(m_Points.size()) + 1) >= m_VertexCount) return;
    m_Points.push_back(start);
    m_Points.push_back(end);
    m_Dirty = true;
}

void guiLines::SetLine(int index, const guiVector& start, const guiVector& end) {
    // Both points of the segment must already exist.
    if (index < 0 || 2 * index + 1 >= int(m_Points.size())) return;
    m_Points[2 * index] = start;
    m_Points[2 * index + 1] = end;
    m_Dirty = true;
}

void guiLines::SetColor(const zuColor& color) {
    m_Color = color;
    // Blending follows alpha; opaque lines draw without it.
    m_RenderState.alphaBlend = color.a < 1.0f;
    m_Dirty = true;
}

void guiLines::SetWidth(float width) {
    m_LineWidth = width;
    m_Dirty = true;
}

bool guiLines::Update(guiUpdateContext&) {
    if (m_Dirty) Rebuild();
    return true;
}

void guiLines::Rebuild() {
    // The update traversal has already moved the origin by the glyph's position.
    const guiPoint o = guiWindow::OriginTop();
    const float bx = float(o.x), by = float(o.y);
    const Rect clip = guiWindow::ClipTop();
    const uint32_t color = PackLineColor(m_Color);
    const int segments = GetSegmentCount();
    // The CPU copies are built even without a manager or buffers, so the written vertices and
    // indices always follow the points.
    m_WrittenVertices.resize(4 * segments);
    m_WrittenIndices.resize(6 * segments);
    for (int s = 0; s < segments; ++s) {
        const guiPoint a = ToAbsolute(m_Points[2 * s]);
        const guiPoint b = ToAbsolute(m_Points[2 * s + 1]);
        // The direction is normalized; a zero-length segment keeps 0, so its four corners fall on
        // one point.
        float dx = float(b.x - a.x), dy = float(b.y - a.y);
        const float length = std::sqrt(dx * dx + dy * dy);
        if (length > 0) {
            dx /= length;
            dy /= length;
        }
        // The normal is half the line width long. A segment from (0, 0) to (10, 0) with width 2
        // gives a normal of (0, 1) and corners (0, -1), (10, -1), (0, 1), (10, 1) before the
        // origin is added.
        const float nx = -dy * m_LineWidth * 0.5f, ny = dx * m_LineWidth * 0.5f;
        const float corners[4][2] = {{bx + a.x - nx, by + a.y - ny},
                                     {bx + b.x - nx, by + b.y - ny},
                                     {bx + a.x + nx, by + a.y + ny},
                                     {bx + b.x + nx, by + b.y + ny}};
        for (int k = 0; k < 4; ++k) {
            float x = corners[k][0], y = corners[k][1];
            // Each corner is clamped to the clip rectangle on its own, so a segment partly outside
            // is squeezed against the edge rather than cut.
            if (float(clip.left) > x) x = float(clip.left);
            else if (x > float(clip.right)) x = float(clip.right);
            if (float(clip.top) > y) y = float(clip.top);
            else if (y > float(clip.bottom)) y = float(clip.bottom);
            m_WrittenVertices[4 * s + k] = VERTEX_SCRNPOS_DIFFUSE{x, y, 1.0f, 1.0f, color};
        }
        // Corners 0, 1, 2 and 2, 1, 3 make the two triangles of the quad.
        const uint16_t order[6] = {0, 1, 2, 2, 1, 3};
        for (int i = 0; i < 6; ++i) m_WrittenIndices[6 * s + i] = uint16_t(4 * s + order[i]);
    }
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    // Upload needs both handles and at least one segment; a failed lock skips only that buffer.
    if (!graphics || !m_VertexHandle || !m_IndexHandle || segments == 0) return;
    if (auto* v = static_cast<VERTEX_SCRNPOS_DIFFUSE*>(graphics->LockVertices(m_VertexHandle))) {
        for (size_t i = 0; i < m_WrittenVertices.size(); ++i) v[i] = m_WrittenVertices[i];
        graphics->UnlockVertices(m_VertexHandle);
    }
    if (auto* idx = static_cast<uint16_t*>(graphics->LockIndices(m_IndexHandle))) {
        for (size_t i = 0; i < m_WrittenIndices.size(); ++i) idx[i] = m_WrittenIndices[i];
        graphics->UnlockIndices(m_IndexHandle);
    }
}

void guiLines::Draw(uint8_t) {
    // Fewer than two points, or missing buffers, draw nothing.
    if (m_Points.size() < 2 || !m_VertexHandle || !m_IndexHandle) return;
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    if (!graphics || !device) return;
    m_RenderState.Apply(device, 0);
    zuVertexBuffer* vb = graphics->GetVertexBuffer(m_VertexHandle);
    zuIndexBuffer* ib = graphics->GetIndexBuffer(m_IndexHandle);
    if (!vb || !ib) return;
    zuGraphicsManager::SetRenderState(D3DRS_LASTPIXEL, 0);
    device->SetIndices(ib->GetD3DBuffer());
    zuGraphicsManager::SetFVF(0x44);
    device->SetStreamSource(0, vb->GetD3DBuffer(), 0, sizeof(VERTEX_SCRNPOS_DIFFUSE));
    const int segments = GetSegmentCount();
    // Draws 4 vertices and 2 triangles per segment, starting at each buffer's place in its pool.
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, INT(graphics->GetVertexStart(m_VertexHandle)), 0,
                                 UINT(4 * segments), graphics->GetIndexStart(m_IndexHandle), UINT(2 * segments));
}

// --- layout forms -----------------------------------------------------------------

bool guiLines::TakeReadPoints() {
    // With 7 points read, the last is dropped; 6 remain, giving 12 vertices and 18 indices, a
    // capacity of 3.
    if (m_Points.size() % 2) {
        io::Error("a line point has no partner; it is dropped");
        m_Points.pop_back();
    }
    SetCounts(2 * int(m_Points.size()), 3 * int(m_Points.size()));
    return true;
}

void guiLines::WriteText(std::ostream& out) {
    io::WriteColor(out, "Color", m_Color);
    io::WriteFloat(out, "Width", m_LineWidth);
    io::WriteInt(out, "Points", int32_t(m_Points.size()));
    for (const guiVector& p : m_Points) io::WriteVector(out, "Point", p);
    guiGlyph::WriteText(out);
}

bool guiLines::ReadText(std::istream& in) {
    int32_t count = 0;
    if (!io::ReadColor(in, m_Color) || !io::ReadFloat(in, m_LineWidth) || !io::ReadCount(in, count)) return false;
    m_Points.clear();
    // The points are replaced; a failure part way through leaves those read so far.
    for (int32_t i = 0; i < count; ++i) {
        guiVector p;
        if (!io::ReadVector(in, p)) return false;
        m_Points.push_back(p);
    }
    return TakeReadPoints() && guiGlyph::ReadText(in);
}

void guiLines::WriteBinary(zuBinaryStream& out) {
    io::WriteColor(out, m_Color);
    io::WriteFloat(out, m_LineWidth);
    io::WriteInt(out, int32_t(m_Points.size()));
    for (const guiVector& p : m_Points) io::WriteVector(out, p);
    guiGlyph::WriteBinary(out);
}

bool guiLines::ReadBinary(zuBinaryStream& in) {
    int32_t count = 0;
    if (!io::ReadColor(in, m_Color) || !io::ReadFloat(in, m_LineWidth) || !io::ReadCount(in, count, POINT_BYTES))
        return false;
    m_Points.clear();
    // Space is reserved from the count before the points are read.
    m_Points.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        guiVector p;
        if (!io::ReadVector(in, p)) return false;
        m_Points.push_back(p);
    }
    return TakeReadPoints() && guiGlyph::ReadBinary(in);
}
