// Straight line segments of one colour and thickness drawn as screen-space
// quads: the outline of rectangles, borders and grid cells. Never hit.
#pragma once

#include "framework/Color.h"
#include "graphics/GraphicsManager.h"
#include "graphics/RenderState.h"
#include "graphics/Vertex.h"
#include "gui/Glyph.h"

#include <vector>

// The two pool allocations of one lines glyph.
class guiLineBuffers {
public:
    guiLineBuffers(int vertexCount, int indexCount) : m_VertexCount(vertexCount), m_IndexCount(indexCount) {}
    virtual ~guiLineBuffers() { ReleaseBuffers(); }

    void CreateBuffers();
    void ReleaseBuffers();
    // New sizes; allocations already made are replaced at the new size.
    void SetCounts(int vertices, int indices);

protected:
    zuGeometryHandle m_VertexHandle = 0;
    zuGeometryHandle m_IndexHandle = 0;
    int m_VertexCount;
    int m_IndexCount;
};

class guiLines : public guiGlyph, public guiLineBuffers {
public:
    guiLines();
    guiLines(int capacity, float width);
    guiLines(const guiVector& position, const guiVector& size);
    ~guiLines() override = default;

    static zuTypeInfo& StaticType() { return guiTypes::Lines(); }
    const zuTypeInfo* GetTypeInfo() const override { return &guiTypes::Lines(); }

    void Draw(uint8_t flag) override;
    bool HitTest(const guiPoint&, guiGlyph**) override { return false; }
    // The glyph's width slot is the thickness of the lines.
    void SetWidth(float width) override;
    void WriteText(std::ostream& out) override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) override;
    bool ReadBinary(zuBinaryStream& in) override;
    void InitDeviceObjects() override { RestoreDeviceObjects(); }
    void InvalidateDeviceObjects() override { ReleaseBuffers(); }
    void RestoreDeviceObjects() override { CreateBuffers(); }
    bool Update(guiUpdateContext& context) override;

    // Ignored once the capacity is full.
    void AddLine(const guiVector& start, const guiVector& end);
    // Ignored for an index past the segments held.
    void SetLine(int index, const guiVector& start, const guiVector& end);
    void Clear() { m_Points.clear(); }
    // Callers empty the points before lowering the capacity.
    void SetCapacity(int segments) { SetCounts(4 * segments, 6 * segments); }
    // Alpha below 1 blends, alpha 1 does not.
    void SetColor(const zuColor& color);
    void Rebuild();

    int GetCapacity() const { return m_VertexCount / 4; }
    int GetSegmentCount() const { return int(m_Points.size() / 2); }
    const std::vector<guiVector>& GetPoints() const { return m_Points; }
    float GetLineWidth() const { return m_LineWidth; }
    const zuColor& GetColor() const { return m_Color; }
    zuRenderState& GetRenderState() { return m_RenderState; }
    // The quads and indices as last built.
    const std::vector<VERTEX_SCRNPOS_DIFFUSE>& GetWrittenVertices() const { return m_WrittenVertices; }
    const std::vector<uint16_t>& GetWrittenIndices() const { return m_WrittenIndices; }

private:
    void SetStates();
    // Capacity from the points read; an odd last point has no partner and is dropped.
    bool TakeReadPoints();

    std::vector<guiVector> m_Points;
    float m_LineWidth = 1.0f;
    zuRenderState m_RenderState;
    zuColor m_Color;
    std::vector<VERTEX_SCRNPOS_DIFFUSE> m_WrittenVertices;
    std::vector<uint16_t> m_WrittenIndices;
};
