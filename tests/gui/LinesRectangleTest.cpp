// Lines and rectangles: segment quads, capacity, clipping, blending, the
// rectangle's border segments and the layout forms.
#include "gui/ImageGlyph.h"
#include "gui/Layout.h"
#include "gui/layout/Lines.h"
#include "gui/layout/Rectangle.h"
#include "tests/gui/GuiTestSupport.h"

#include <sstream>

namespace {

class LinesTest : public GuiTest {
protected:
    guiWindow* Host() {
        guiWindow* window = new guiWindow("host", guiVector(0, 0), guiVector(400, 200), ALIGN_LEFT | ALIGN_TOP);
        gui->AddWindow(window);
        return window;
    }
    template <class T>
    T* TextRoundTrip(guiGlyph& glyph) {
        std::stringstream s;
        WriteLayoutText(s, glyph);
        return guiCast<T>(LoadGlyphFromStream(s));
    }
    template <class T>
    T* BinaryRoundTrip(guiGlyph& glyph) {
        std::stringstream s;
        WriteLayoutBinary(s, glyph);
        return guiCast<T>(LoadGlyphFromStream(s));
    }
};

TEST_F(LinesTest, ASegmentBecomesAQuadOfItsWidth) {
    guiWindow* window = Host();
    guiLines* lines = new guiLines(2, 4.0f);
    // The line is 4 wide, so the horizontal segment at y 10 becomes a quad from y 8 to 12. The
    // vertices run start-top, end-top, start-bottom, end-bottom.
    lines->AddLine(guiVector(10, 10), guiVector(110, 10));
    lines->AddLine(guiVector(-5, 50), guiVector(50, 50));
    window->AddChild(lines, nullptr);
    Frame();
    const auto& v = lines->GetWrittenVertices();
    ASSERT_EQ(v.size(), 8u);
    const float expected[4][2] = {{10, 8}, {110, 8}, {10, 12}, {110, 12}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(v[k].x, expected[k][0]) << k;
        EXPECT_FLOAT_EQ(v[k].y, expected[k][1]) << k;
    }
    // The start at x -5 is squashed against the clip's left edge.
    EXPECT_FLOAT_EQ(v[4].x, 0.0f);
    EXPECT_FLOAT_EQ(v[6].x, 0.0f);
    // Each segment is drawn as two triangles over its own four vertices. The second segment's
    // indices are the first segment's shifted by 4.
    const std::vector<uint16_t> indices = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    EXPECT_EQ(lines->GetWrittenIndices(), indices);
    // Lines take no hits, even on their own pixels.
    EXPECT_FALSE(lines->HitTest(guiPoint(50, 10), nullptr));
    Frame();
    window->Draw(0);
}

TEST_F(LinesTest, CapacityLimitsAddsAndSetLineKeepsToHeldSegments) {
    guiLines lines(2, 1.0f);
    lines.AddRef();
    lines.AddLine(guiVector(0, 0), guiVector(1, 1));
    lines.AddLine(guiVector(0, 0), guiVector(2, 2));
    // The capacity is 2, so the third line is dropped.
    lines.AddLine(guiVector(0, 0), guiVector(3, 3));
    EXPECT_EQ(lines.GetSegmentCount(), 2);
    lines.Clear();
    lines.AddLine(guiVector(0, 0), guiVector(1, 1));
    lines.AddLine(guiVector(0, 0), guiVector(2, 2));
    EXPECT_EQ(lines.GetSegmentCount(), 2);
    lines.SetDirty(false);
    // Index 2 lies beyond the two held segments. It is ignored and the lines stay clean.
    lines.SetLine(2, guiVector(5, 5), guiVector(6, 6));
    EXPECT_FALSE(lines.IsDirty());
    lines.SetLine(1, guiVector(5, 5), guiVector(6, 6));
    EXPECT_TRUE(lines.IsDirty());
    // Segment 1 owns points 2 and 3, so its end lands at index 3.
    EXPECT_EQ(lines.GetPoints()[3], guiVector(6, 6));

    // An alpha below 1 turns blending on, and full alpha turns it off again.
    lines.SetColor(zuColor(1, 1, 1, 0.5f));
    EXPECT_TRUE(lines.GetRenderState().alphaBlend);
    lines.SetColor(zuColor(1, 1, 1, 1));
    EXPECT_FALSE(lines.GetRenderState().alphaBlend);

    guiGlyphCreator* creator = FindCreatorByName("[Lines]");
    ASSERT_NE(creator, nullptr);
    guiGlyph* made = creator->CreateAt(guiVector(5, 5), guiVector(50, 50));
    made->AddRef();
    // Lines made by the creator get a capacity of 1 and a width of 1, whatever size they are
    // given.
    EXPECT_EQ(static_cast<guiLines*>(made)->GetCapacity(), 1);
    EXPECT_EQ(static_cast<guiLines*>(made)->GetLineWidth(), 1.0f);
    made->Release();
}

TEST_F(LinesTest, ReadLinesHaveTheCapacityOfTheirSegments) {
    guiLines lines(5, 3.0f);
    lines.AddRef();
    for (int i = 0; i < 3; ++i) lines.AddLine(guiVector(0, float(i)), guiVector(10, float(i)));
    for (int binary = 0; binary < 2; ++binary) {
        guiLines* read = binary ? BinaryRoundTrip<guiLines>(lines) : TextRoundTrip<guiLines>(lines);
        ASSERT_NE(read, nullptr) << binary;
        read->AddRef();
        // Read lines get a capacity equal to their segment count (3), not the original 5. The
        // AddLine below is therefore dropped.
        EXPECT_EQ(read->GetCapacity(), 3);
        EXPECT_EQ(read->GetLineWidth(), 3.0f);
        read->AddLine(guiVector(0, 0), guiVector(1, 1));
        EXPECT_EQ(read->GetSegmentCount(), 3);
        read->Release();
    }
}

TEST_F(LinesTest, AnOddPointCountDropsTheLastPoint) {
    // Three points make one full segment, and the unpaired third point is dropped.
    const std::string text =
        "T 1.11\n[Lines]\nColor 1 1 1 1\nWidth 2\nPoints 3\nPoint 0 0 0 0\nPoint 10 0 0 0\nPoint 5 5 0 0\n"
        "Name l\nID -1\nPosition 0 0 0 0\nSize 0 0 0 0\nVisible true\nChildOrder -1\nClipMode 0\nNumChildren 0\n";
    std::istringstream in(text);
    guiLines* read = guiCast<guiLines>(LoadGlyphFromStream(in));
    ASSERT_NE(read, nullptr);
    read->AddRef();
    EXPECT_EQ(read->GetSegmentCount(), 1);
    EXPECT_EQ(read->GetPoints().size(), 2u);
    read->Release();
}

TEST_F(LinesTest, RectangleBorderSegmentsAndFill) {
    guiWindow* window = Host();
    guiRectangle* rect = new guiRectangle(guiVector(0, 0), guiVector(100, 10));
    rect->SetBorderWidth(2);
    window->AddChild(rect, nullptr);
    Frame();
    guiLines* border = rect->GetBorderLines();
    ASSERT_NE(border, nullptr);
    // The 100 by 10 rectangle has a border 2 wide. The horizontal edges run along y 0 and 10,
    // while the vertical edges are set in by half the width, to x 99 and x 1.
    const std::vector<guiVector> expected = {guiVector(0, 0),   guiVector(100, 0), guiVector(99, 0), guiVector(99, 10),
                                             guiVector(100, 10), guiVector(0, 10),  guiVector(1, 10), guiVector(1, 0)};
    EXPECT_EQ(border->GetPoints(), expected);
    // The rectangle takes no hits inside its area.
    EXPECT_FALSE(rect->HitTest(guiPoint(5, 5), nullptr));

    rect->SetFilled(false);
    Frame();
    EXPECT_FALSE(rect->GetFillImage()->IsVisible());
    EXPECT_NE(rect->GetBorderLines(), nullptr);

    // A width of 0 removes the border lines, and a nonzero width creates them again at that width.
    rect->SetBorderWidth(0);
    Frame();
    EXPECT_EQ(rect->GetBorderLines(), nullptr);
    rect->SetBorderWidth(3);
    Frame();
    ASSERT_NE(rect->GetBorderLines(), nullptr);
    EXPECT_EQ(rect->GetBorderLines()->GetLineWidth(), 3.0f);

    // After the round trip the rectangle still holds both children, the fill image and the border.
    // Its unfilled state is kept as well.
    for (int binary = 0; binary < 2; ++binary) {
        guiRectangle* read = binary ? BinaryRoundTrip<guiRectangle>(*rect) : TextRoundTrip<guiRectangle>(*rect);
        ASSERT_NE(read, nullptr) << binary;
        read->AddRef();
        EXPECT_NE(read->GetFillImage(), nullptr);
        EXPECT_NE(read->GetBorderLines(), nullptr);
        EXPECT_FALSE(read->IsFilled());
        EXPECT_EQ(read->GetChildCount(), 2);
        read->Release();
    }
}

}  // namespace
