// Rich text: the markup's elements, the compositor's flow, centring, item
// limit and scrolling, and display boxes read from layouts.
#include "tests/gui/GuiTestSupport.h"

#include "gui/ImageGlyph.h"
#include "gui/Layout.h"
#include "gui/text/Compositor.h"
#include "gui/text/Text.h"
#include "gui/widgets/DisplayBox.h"

#include <algorithm>
#include <sstream>

namespace {

class RichText : public GuiTest {
protected:
    // The fixture loads bar16m by its full path under the content folder so the tests can ask for
    // it by that name.
    void SetUp() override {
        GuiTest::SetUp();
        graphics->LoadFont((std::string(GAME_CONTENT_DIR) + "/ui/fonts/bar16m.zuff").c_str(), "bar16m", 0);
    }
    // A 300 by 200 display box in an 800 by 600 window, with one frame run so it has joined the
    // GUI before text is set.
    guiDisplayBox* AddBox() {
        guiWindow* window = new guiWindow("w", guiVector(0, 0), guiVector(800, 600), ALIGN_LEFT | ALIGN_TOP);
        guiDisplayBox* box = new guiDisplayBox(guiVector(0, 0), guiVector(300, 200));
        window->AddChild(box, nullptr);
        gui->AddWindow(window);
        Frame();
        return box;
    }
    // A compositor ready to lay out in an area of the width.
    static void Ready(guiCompositor& compositor, int width) {
        // Takes a reference on a compositor that lives on the stack, gives it an area of the given
        // width and 200 high, and creates its device objects before items are added.
        compositor.AddRef();
        compositor.SetArea(0, width, 200);
        compositor.InitDeviceObjectsTree();
    }
    // Image parameters with only a size; the file name stays empty, and the default height is 20.
    static guiImageParams Picture(float width, float height = 20) {
        guiImageParams params;
        params.size = guiVector(width, height);
        return params;
    }
};

TEST_F(RichText, MarkupElementsBecomeItems) {
    struct Case {
        const char* markup;
        std::vector<std::string> texts;  // text items' contents, "image:" + file for images
    };
    // Text outside any element is dropped, an escaped n becomes a newline, an unknown element is
    // skipped together with its text up to the next element, a bad colour value does not end the
    // element, and < and > inside a text element stay text.
    const Case cases[] = {
        {"<text>Hi</text>", {"Hi"}},
        {"plain text shows nothing", {}},
        {"<text>one\\ntwo</text>", {"one\ntwo"}},
        {"<image filename \"ui/my picture.tga\" alpha 1 align 2>", {"image:ui/my picture.tga"}},
        {"<bogus a b>skipped<text>kept", {"kept"}},
        {"<text color x 1 1 1 font bar16m>still ends</text>", {"still ends"}},
        {"<text>a < b > c</text>", {"a < b > c"}},
    };
    guiDisplayBox* box = AddBox();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        box->SetText(c.markup);
        guiCompositor* compositor = box->GetCompositor();
        ASSERT_EQ(compositor->GetItemCount(), c.texts.size());
        for (size_t i = 0; i < c.texts.size(); ++i) {
            const guiCreateParams* params = compositor->GetItemParams(i);
            // Text items are checked by their text, image items by their file name after the
            // image: prefix.
            if (auto* text = dynamic_cast<const guiTextParams*>(params)) EXPECT_EQ(text->text, c.texts[i]);
            else EXPECT_EQ("image:" + static_cast<const guiImageParams*>(params)->filename, c.texts[i]);
        }
    }
    // The font, colour and alignment of a text element.
    box->SetText("<text font bar16m color .5 .5 .5 1 align 2>Hi</text>");
    ASSERT_EQ(box->GetCompositor()->GetItemCount(), 1u);
    auto* text = static_cast<const guiTextParams*>(box->GetCompositor()->GetItemParams(0));
    EXPECT_EQ(text->font, "bar16m");
    EXPECT_FLOAT_EQ(text->foreColor.r, 0.5f);
    EXPECT_FLOAT_EQ(text->foreColor.b, 0.5f);
    EXPECT_FLOAT_EQ(text->foreColor.a, 1.0f);
    EXPECT_EQ(box->GetCompositor()->GetItemAlignment(0), 2);
    // A text element without attributes gets the system font and an opaque colour with green at 1.
    box->SetText("<text>Hi</text>");
    text = static_cast<const guiTextParams*>(box->GetCompositor()->GetItemParams(0));
    EXPECT_EQ(text->font, "system");
    EXPECT_FLOAT_EQ(text->foreColor.g, 1.0f);
    EXPECT_FLOAT_EQ(text->foreColor.a, 1.0f);
    // Clear drops both the items and the compositor's child glyphs.
    box->Clear();
    EXPECT_EQ(box->GetCompositor()->GetItemCount(), 0u);
    EXPECT_EQ(box->GetCompositor()->GetChildCount(), 0);
}

TEST_F(RichText, ItemsFlowOnOneLineAndBreakAtNewlines) {
    guiDisplayBox* box = AddBox();
    // The escaped newline in the second element breaks its line, so its last piece, Next, starts
    // at x 0 below while Hello and World share one line.
    box->SetText("<text font bar16m>Hello</text><text font bar16m>World\\nNext</text>");
    guiCompositor* compositor = box->GetCompositor();
    ASSERT_EQ(compositor->GetItemCount(), 2u);
    guiGlyph* hello = compositor->GetItemPiece(0, 0);
    guiGlyph* world = compositor->GetItemPiece(1, 0);
    guiGlyph* next = compositor->GetItemPiece(1, compositor->GetItemPieceCount(1) - 1);
    // Laid out by the markup itself, and the same after a frame.
    for (const char* when : {"set", "after a frame"}) {
        SCOPED_TRACE(when);
        EXPECT_EQ(hello->GetPosition().y, world->GetPosition().y);
        EXPECT_GT(world->GetPosition().x.value, hello->GetPosition().x.value);
        EXPECT_EQ(next->GetPosition().x.value, 0.0f);
        EXPECT_GT(next->GetPosition().y.value, world->GetPosition().y.value);
        Frame();
    }
}

TEST_F(RichText, CentredLinesWideWordsAndTheItemLimit) {
    guiCompositor centred(new guiFlowStrategy());
    Ready(centred, 300);
    // Alignment 2 centres the picture on its line: (300 - 100) / 2 = 100.
    centred.AddItem(Picture(100), 2);
    EXPECT_EQ(centred.GetItemPiece(0, 0)->GetPosition().x.value, 100.0f);

    // A piece wider than the line still ends the layout, on a line of its own.
    guiCompositor wide(new guiFlowStrategy());
    Ready(wide, 300);
    wide.AddItem(Picture(500), 0);
    // The 500-wide picture overflows the 300 line yet still takes a line, so the next picture
    // starts one line lower at x 0.
    wide.AddItem(Picture(50), 0);
    EXPECT_EQ(wide.GetItemPiece(1, 0)->GetPosition().x.value, 0.0f);
    EXPECT_GT(wide.GetItemPiece(1, 0)->GetPosition().y.value, wide.GetItemPiece(0, 0)->GetPosition().y.value);

    guiCompositor limited(new guiFlowStrategy());
    Ready(limited, 300);
    // With a limit of 3 the fourth AddItem drops the oldest item: the 10-wide one goes, and the
    // 20-wide one becomes item 0 at x 0.
    limited.SetParamLimit(3);
    for (float w : {10.0f, 20.0f, 30.0f, 40.0f}) limited.AddItem(Picture(w), 0);
    ASSERT_EQ(limited.GetItemCount(), 3u);
    EXPECT_EQ(limited.GetChildCount(), 3);
    EXPECT_EQ(static_cast<const guiImageParams*>(limited.GetItemParams(0))->size, guiVector(20, 20));
    EXPECT_EQ(limited.GetItemPiece(0, 0)->GetPosition().x.value, 0.0f);

    // No strategy: nothing is placed.
    guiCompositor idle;
    Ready(idle, 300);
    idle.AddItem(Picture(100), 2);
    EXPECT_EQ(idle.GetItemPiece(0, 0)->GetPosition().x.value, 0.0f);
}

TEST_F(RichText, OnlyTheWordsNearTheBoxHaveGlyphsAsItScrolls) {
    guiDisplayBox* box = AddBox();
    std::string markup = "<text font bar16m>";
    // 3000 words with a blank between each pair give 2 * 3000 - 1 pieces, word and blank
    // alternating, so words sit at even indices.
    for (int i = 0; i < 3000; ++i) markup += i ? " word" : "word";
    box->SetText(markup + "</text>");
    Frame();
    guiCompositor* compositor = box->GetCompositor();
    const size_t count = compositor->GetItemPieceCount(0);
    ASSERT_EQ(count, 2u * 3000 - 1);
    auto first = [&] { return guiCast<guiText>(compositor->GetItemPiece(0, 0)); };
    auto last = [&] { return guiCast<guiText>(compositor->GetItemPiece(0, count - 1)); };
    // Every drawn quad of a word lies inside the 200-pixel box.
    auto inView = [](guiText* word) {
        if (!word) return false;
        const auto& v = word->GetWrittenVertices();
        if (word->GetQuadCount() == 0 || v.empty()) return false;
        for (const auto& corner : v)
            if (corner.y < 0 || corner.y > 201) return false;
        return true;
    };
    // The children are the glyphs of the pieces, in the pieces' order, each
    // within a box height above or below the box, and only the blanks
    // between them have none.
    auto childrenArePieces = [&] {
        std::vector<guiGlyph*> pieces;
        size_t firstMade = count, lastMade = 0;
        for (size_t k = 0; k < count; ++k) {
            guiGlyph* glyph = compositor->GetItemPiece(0, k);
            if (!glyph) continue;
            pieces.push_back(glyph);
            firstMade = std::min(firstMade, k);
            lastMade = k;
            const int y = int(glyph->GetPosition().y.value + compositor->GetPosition().y.value);
            EXPECT_TRUE(y > -2 * 200 && y < 3 * 200) << k << " at " << y;
        }
        EXPECT_EQ(pieces.size(), (lastMade - firstMade) / 2 + 1);
        std::vector<guiGlyph*> children;
        for (int c = 0; c < compositor->GetChildCount(); ++c) children.push_back(compositor->GetChild(c));
        EXPECT_EQ(children, pieces);
    };
    EXPECT_TRUE(inView(first()));
    // After the first frame only the top words have glyphs: the last word has none, and the
    // children number more than 10 and fewer than 750.
    EXPECT_EQ(last(), nullptr);
    EXPECT_GT(compositor->GetChildCount(), 10);
    EXPECT_LT(compositor->GetChildCount(), 3000 / 4);
    childrenArePieces();
    // The words without glyphs count in the height.
    const int height = compositor->GetContentHeight();
    EXPECT_GT(height, 20 * 200);

    // Near the end the last line is in view: the last word has its glyph,
    // drawn and hit where it stands, and the first has none.
    box->SetVerticalPos(0.99f);
    Frame();
    ASSERT_TRUE(inView(last()));
    EXPECT_EQ(first(), nullptr);
    guiGlyph* hit = nullptr;
    const auto& corner = last()->GetWrittenVertices().front();
    EXPECT_TRUE(last()->HitTest(guiPoint(int(corner.x) + 1, int(corner.y) + 1), &hit));
    EXPECT_EQ(hit, last());
    childrenArePieces();
    // Scrolling and making or dropping glyphs leave the content height unchanged.
    EXPECT_EQ(compositor->GetContentHeight(), height);

    // Back at the top the first word draws again, made anew before the
    // words still kept from below.
    box->SetVerticalPos(0.0f);
    Frame();
    EXPECT_TRUE(inView(first()));
    EXPECT_EQ(last(), nullptr);
    childrenArePieces();

    // A box given its text before it joins a window lays it out once it can.
    guiWindow* window = new guiWindow("late", guiVector(0, 0), guiVector(800, 600), ALIGN_LEFT | ALIGN_TOP);
    auto* late = new guiDisplayBox(guiVector(0, 0), guiVector(300, 200));
    // Before the box is in a window its compositor makes no glyphs; the first frame after it joins
    // does.
    late->SetText(markup + "</text>");
    EXPECT_EQ(late->GetCompositor()->GetChildCount(), 0);
    window->AddChild(late, nullptr);
    gui->AddWindow(window);
    Frame();
    EXPECT_TRUE(inView(guiCast<guiText>(late->GetCompositor()->GetItemPiece(0, 0))));
}

TEST_F(RichText, PiecesAskedForInRunsMatchThemOneByOne) {
    const std::string longWord(70, 'm');
    for (const char* font : {"bar16m", "no such font"}) {
        // Double blanks, a tab, blank lines, CRLF, a 70-letter word and an empty text, each with a
        // real font and with a missing one.
        for (const std::string& text : {std::string("Hi  there\tyou\n\nend "), " " + longWord + " x\r\n", std::string()}) {
            SCOPED_TRACE(std::string(font) + ": " + text);
            guiTextParams params;
            params.text = text;
            params.font = font;
            guiGlyph* glyph = params.CreateGlyph();
            glyph->AddRef();
            const int count = glyph->GetPieceCount();
            // One before the first and two past the last, out of range.
            std::vector<guiPieceInfo> run(size_t(count) + 3);
            // GetPieceInfo fills the run from index -1 for count + 3 entries, and each entry must
            // match the one-at-a-time answers, out-of-range indices included.
            glyph->GetPieceInfo(-1, count + 3, run.data());
            for (int k = -1; k < count + 2; ++k) {
                const guiPieceInfo& piece = run[size_t(k + 1)];
                EXPECT_EQ(piece.rect, glyph->GetPieceRect(k)) << k;
                EXPECT_EQ(piece.space, glyph->IsPieceSpace(k)) << k;
                EXPECT_EQ(piece.lineBreak, glyph->IsPieceBreak(k)) << k;
            }
            glyph->Release();
        }
    }
}

TEST_F(RichText, ScrollFractionMovesTheContent) {
    guiCompositor compositor(new guiFlowStrategy());
    Ready(compositor, 300);
    // The offset is the fraction times the extent: 0.5 * 400 moves the content 200 up.
    compositor.SetExtent(guiPoint(0, 400));
    compositor.SetScrollFraction(0.5f);
    EXPECT_EQ(compositor.GetPosition(), guiVector(0, -200));
    EXPECT_FLOAT_EQ(compositor.GetScrollFraction(), 0.5f);
    // With no extent the fraction reads 0 and ScrollStep moves by nothing.
    compositor.SetExtent(guiPoint(0, 0));
    EXPECT_EQ(compositor.GetScrollFraction(), 0.0f);
    EXPECT_EQ(compositor.ScrollStep(3), 0.0f);
}

TEST_F(RichText, ADisplayBoxKeepsItsMarkupThroughTheLayout) {
    guiDisplayBox box(guiVector(0, 0), guiVector(200, 100));
    box.AddRef();
    box.SetText("<text font bar16m>Hi\nthere</text>");
    // Written and read in either form, the box keeps its markup and rebuilds its compositor with
    // the one text item.
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        std::stringstream file;
        if (binary) WriteLayoutBinary(file, box);
        else WriteLayoutText(file, box);
        guiGlyph* read = LoadGlyphFromStream(file);
        ASSERT_NE(read, nullptr);
        read->AddRef();
        guiDisplayBox* copy = read->As<guiDisplayBox>();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetMarkup(), box.GetMarkup());
        ASSERT_NE(copy->GetCompositor(), nullptr);
        EXPECT_EQ(copy->GetCompositor()->GetItemCount(), 1u);
        read->Release();
    }
    // Stored without a compositor: it gets the flowing one and shows its text.
    std::stringstream file;
    WriteLayoutText(file, box);
    std::string text = file.str();
    // The text from Composition true up to PassMouse, the stored compositor, is replaced so the
    // box reads as saved without one; the loader then gives it the flowing compositor, which still
    // shows one item.
    const size_t from = text.find("Composition true");
    const size_t to = text.find("PassMouse");
    text.replace(from, to - from, "Composition false\n");
    std::istringstream in(text);
    guiGlyph* read = LoadGlyphFromStream(in);
    ASSERT_NE(read, nullptr) << text;
    read->AddRef();
    guiDisplayBox* copy = read->As<guiDisplayBox>();
    ASSERT_NE(copy->GetCompositor(), nullptr);
    EXPECT_EQ(copy->GetCompositor()->GetItemCount(), 1u);
    read->Release();
}

}  // namespace

TEST_F(RichText, ADisplayBoxScrollsThroughTheScrollableOperations) {
    guiDisplayBox* box = AddBox();
    guiGlyph* found = nullptr;
    // The display box is also a guiScrollable with one scroll bar: ApplyVerticalPos moves the
    // compositor as SetScrollFraction does, 0.5 of 400 giving -200, and Clear resets the cached
    // position to 0.
    ASSERT_TRUE(box->IsKindOf(&guiScrollable::StaticType(), &found));
    guiScrollable* scrollable = box;
    EXPECT_EQ(scrollable->GetScrollBars(), 1);
    box->GetCompositor()->SetExtent(guiPoint(0, 400));
    scrollable->ApplyVerticalPos(0.5f);
    EXPECT_EQ(box->GetCompositor()->GetPosition(), guiVector(0, -200));
    EXPECT_FLOAT_EQ(scrollable->GetCachedVerticalPos(), 0.5f);
    box->Clear();
    EXPECT_EQ(scrollable->GetCachedVerticalPos(), 0.0f);
}
