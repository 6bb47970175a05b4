// The image and text glyphs on the null device: quads, clipping, colours,
// word wrap and pieces.
#include "graphics/Font.h"
#include "gui/ImageGlyph.h"
#include "gui/text/Text.h"
#include "tests/gui/GuiTestSupport.h"

namespace {

// Each test gets its host window and font through these helpers, so the window's size sets the
// clip that the glyph checks below measure against.
class Glyphs : public GuiTest {
protected:
    // The window is 200 high and spans x 0 to the given width, 400 by default. It is handed to the
    // GUI manager, and the tests never delete it themselves.
    guiWindow* Host(int width = 400) {
        guiWindow* window = new guiWindow("host", guiVector(0, 0), guiVector(float(width), 200), ALIGN_LEFT | ALIGN_TOP);
        gui->AddWindow(window);
        return window;
    }
    // The font is registered as "sans12", the name that SetFont and guiTextParams::font use later.
    // Tests that depend on it first check that the result is not null.
    zuFont* Font() {
        return graphics->LoadFont((std::string(GAME_CONTENT_DIR) + "/ui/fonts/sans12.zuff").c_str(), "sans12", 0);
    }
};

// The image spans x -30 to 70 in a window that starts at 0. Thirty of its 100 pixels are cut, so
// the left u becomes 30/100 = 0.3 and the right u stays 1.0. The written x values are the clipped
// edges 0 and 70, each shifted by half a pixel.
TEST_F(Glyphs, AnImageClippedOnTheLeftCutsItsTextureCoordinates) {
    guiWindow* window = Host();
    guiImage* image = new guiImage(guiVector(-30, 0), guiVector(100, 50));
    window->AddChild(image, nullptr);
    Frame();
    const VERTEX_SCRNPOS_DIFFUSE_UV* v = image->GetWrittenVertices();
    EXPECT_FLOAT_EQ(v[0].x, -0.5f);
    EXPECT_FLOAT_EQ(v[1].x, 69.5f);
    EXPECT_FLOAT_EQ(v[0].u0, 0.3f);
    EXPECT_FLOAT_EQ(v[1].u0, 1.0f);
    EXPECT_FALSE(image->IsClipped());
    // Wholly outside: not drawn, not hit, not listed.
    image->SetPosition(guiVector(500, 0));
    // At x 500 the image lies past the window's right edge at 400.
    Frame();
    EXPECT_TRUE(image->IsClipped());
    EXPECT_FALSE(image->HitTest(guiPoint(510, 10), nullptr));
    Frame();
    EXPECT_TRUE(window->GetDrawList().empty());
}

TEST_F(Glyphs, ImageColourAndBuffer) {
    guiImage image(guiVector(0, 0), guiVector(10, 10));
    image.AddRef();
    image.SetColor(zuColor(1, 1, 1, 0.5f));
    EXPECT_TRUE(image.GetAlpha());
    image.SetColor(zuColor());
    EXPECT_TRUE(image.GetAlpha());
    guiImageParams params;
    params.size = guiVector(40, 40);
    // The buffer width is added on both sides: 40 + 2 * 5 = 50 per axis. The params still hold the
    // inner 40.
    params.bufferWidth = guiVector(5, 5);
    guiImage framed(params);
    framed.AddRef();
    EXPECT_EQ(framed.GetSize(), guiVector(50, 50));
    EXPECT_EQ(framed.GetParams().size, guiVector(40, 40));
}

// The two measurements are asserted first because the test relies on "Hello " fitting into the
// 60-wide box while "Hello world" does not.
TEST_F(Glyphs, WordsWrapAtTheBlankAndLongWordsStillEnd) {
    zuFont* font = Font();
    ASSERT_NE(font, nullptr);
    const int lineHeight = font->GetLineHeight();
    guiWindow* window = Host();
    ProbeWidget* box = new ProbeWidget(guiVector(0, 0), guiVector(60, 100));
    window->AddChild(box, nullptr);
    // The text is a child of the 60-wide probe box, and the wrap width comes from that box.
    guiText* text = new guiText(guiVector(0, 20), guiVector(60, 100));
    text->SetFont("sans12");
    text->SetMultiLine(true);
    box->AddChild(text, nullptr);
    const int hello = text->Measure("Hello ").right;
    ASSERT_LT(hello, 60);
    ASSERT_GT(text->Measure("Hello world").right, 60);
    text->SetText("Hello world");
    Frame();
    const auto& records = text->GetCharRecords();
    ASSERT_EQ(records.size(), 12u);
    EXPECT_EQ(records[5].y, 0);  // the blank ends the first line
    EXPECT_TRUE(records[5].flag);
    EXPECT_EQ(records[6].x, 0);
    EXPECT_EQ(records[6].y, lineHeight);
    EXPECT_EQ(text->CountLines(), 2);

    // This word alone is expected to be wider than 60. The test then requires more than two lines
    // and every record's x to stay inside the box.
    text->SetText("Hello incomprehensibilities");
    Frame();
    const auto& broken = text->GetCharRecords();
    ASSERT_EQ(broken.size(), text->GetText().size() + 1);
    EXPECT_GT(broken.back().y, lineHeight);  // the long word went on over more lines
    for (const auto& r : broken) EXPECT_LT(r.x, 60);
}

TEST_F(Glyphs, TextCapacityGrowsOnlyThroughSetText) {
    // Called only to load "sans12" so that the texts below can find it by name.
    Font();
    const std::string hundred(100, 'a');
    guiText grown(guiVector(0, 0), guiVector(0, 0));
    grown.AddRef();
    grown.SetText(hundred);
    // Setting 100 characters leaves a capacity of twice that: 200.
    EXPECT_EQ(grown.GetMaxChars(), 200);
    guiTextParams params;
    params.text = hundred;
    params.font = "sans12";
    params.position = guiVector(0, 20);  // the baseline: the letters stand above it
    guiWindow* window = Host(800);
    guiText* fixed = new guiText(params);
    window->AddChild(fixed, nullptr);
    Frame();
    EXPECT_EQ(fixed->GetQuadCount(), 64);
    // An empty text draws no quads, yet its size still holds one line's height with zero width.
    guiText* empty = new guiText(guiVector(0, 30), guiVector(0, 0));
    empty->SetFont("sans12");
    window->AddChild(empty, nullptr);
    Frame();
    EXPECT_EQ(empty->GetQuadCount(), 0);
    EXPECT_EQ(empty->GetSize(), guiVector(0, float(Font()->GetLineHeight())));
}

TEST_F(Glyphs, TextPieces) {
    guiText text(guiVector(0, 0), guiVector(0, 0));
    text.AddRef();
    // "a \nb" splits into four pieces: "a", the blank, the line break and "b".
    text.SetText("a \nb");
    EXPECT_EQ(text.GetPieceCount(), 4);
    EXPECT_TRUE(text.IsPieceSpace(1));
    EXPECT_TRUE(text.IsPieceBreak(2));
    EXPECT_FALSE(text.IsPieceSpace(0));
    // The range 0 to 1 includes both ends, so the params carry "a ". The caller owns the returned
    // object, which is why it goes into a unique_ptr.
    std::unique_ptr<guiCreateParams> params(text.CreatePieceParams(0, 1));
    EXPECT_EQ(static_cast<guiTextParams*>(params.get())->text, "a ");
}

}  // namespace
