// Decorators: the border's frame, the tiled background, the caption's
// centring, finding through a decorator, empty decorators and layout forms.
#include "graphics/Texture.h"
#include "gui/ImageGlyph.h"
#include "gui/Layout.h"
#include "gui/layout/Decorators.h"
#include "gui/layout/Group.h"
#include "gui/layout/Lines.h"
#include "gui/text/Text.h"
#include "tests/gui/GuiTestSupport.h"

#include <sstream>

namespace {

// Host adds a 400 by 300 window to the manager to hold the decorator under test. RoundTrip writes
// a glyph in text or binary layout form and loads a new glyph from that stream.
class Decorators : public GuiTest {
protected:
    guiWindow* Host() {
        guiWindow* window = new guiWindow("host", guiVector(0, 0), guiVector(400, 300), ALIGN_LEFT | ALIGN_TOP);
        gui->AddWindow(window);
        return window;
    }
    guiGlyph* RoundTrip(guiGlyph& glyph, bool binary) {
        std::stringstream s;
        if (binary) WriteLayoutBinary(s, glyph);
        else WriteLayoutText(s, glyph);
        return LoadGlyphFromStream(s);
    }
};

// The border sits two pixels outside its widget. The group at (10, 10) sized 100 by 20 gives a
// border at (8, 8) sized 104 by 24, and the widget keeps its own position.
TEST_F(Decorators, ABorderFramesItsWidgetWithLinesInsideItsRectangle) {
    guiWindow* window = Host();
    guiBorder* border = new guiBorder(guiVector(0, 0), guiVector(0, 0));
    border->SetDecorated(new guiGroup(guiVector(10, 10), guiVector(100, 20)));
    window->AddChild(border, nullptr);
    Frame();
    EXPECT_EQ(border->GetPosition(), guiVector(8, 8));
    EXPECT_EQ(border->GetSize(), guiVector(104, 24));
    EXPECT_EQ(border->GetDecorated()->GetPosition(), guiVector(10, 10));
    // The frame has eight points; the first two form the top line, running from x 8 to x 112 at y
    // 9.
    const std::vector<guiVector>& points = border->GetLines()->GetPoints();
    ASSERT_EQ(points.size(), 8u);
    EXPECT_EQ(points[0], guiVector(8, 9));
    EXPECT_EQ(points[1], guiVector(112, 9));
    EXPECT_EQ(points[6], guiVector(9, 8));
    // The widget and the lines are drawn; the border itself is not.
    const auto& list = window->GetDrawList();
    EXPECT_NE(std::find(list.begin(), list.end(), border->GetDecorated()), list.end());
    EXPECT_NE(std::find(list.begin(), list.end(), border->GetLines()), list.end());
    EXPECT_EQ(std::find(list.begin(), list.end(), border), list.end());

    // Hiding the widget hides the border; showing it shows the border again.
    border->GetDecorated()->SetVisible(false);
    // Hiding the widget reaches the border only after a frame, but showing it again is seen at
    // once.
    Frame();
    EXPECT_FALSE(border->IsVisible());
    border->GetDecorated()->SetVisible(true);
    EXPECT_TRUE(border->IsVisible());

    border->SetInnerColor(zuColor(0.25f, 0.5f, 0.75f, 1));
    // The loop runs the text form and then the binary form; the AddRef here pairs with the Release
    // at the end of each pass.
    for (int binary = 0; binary < 2; ++binary) {
        guiBorder* read = guiCast<guiBorder>(RoundTrip(*border, binary));
        ASSERT_NE(read, nullptr) << binary;
        read->AddRef();
        EXPECT_FLOAT_EQ(read->GetInnerColor().g, 0.5f);
        EXPECT_FLOAT_EQ(read->GetInnerColor().b, 0.75f);
        ASSERT_NE(read->GetDecorated(), nullptr);
        // The border read back keeps the written size and builds its frame lines again.
        EXPECT_EQ(read->GetSize(), guiVector(104, 24));
        EXPECT_NE(read->GetLines(), nullptr);
        EXPECT_EQ(read->GetChildCount(), 1);  // the frame is never written
        read->Release();
    }
}

// Tiling scales the texture coordinates by area over texture size: 128 / 32 = 4 across and 64 / 32
// = 2 down. Turning tiling off puts both back to 1.
TEST_F(Decorators, ATiledBackgroundRepeatsAtTheTextureSize) {
    guiWindow* window = Host();
    IDirect3DTexture9* d3dTexture = nullptr;
    // A 32 by 32 texture made directly on the device gives the tile its size.
    ASSERT_EQ(zuGraphicsManager::GetDevice()->CreateTexture(32, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &d3dTexture,
                                                             nullptr),
              D3D_OK);
    zuTexture* texture = new zuTexture(d3dTexture, "tile.tga");
    texture->AddRef();
    guiImageParams params;
    params.tiling = true;
    guiBackground* background = new guiBackground(new guiGroup(guiVector(0, 0), guiVector(128, 64)), params);
    background->GetImage()->SetTexture(texture, 0, 0, 1, 1);
    background->SetSize(guiVector(128, 64));
    window->AddChild(background, nullptr);
    Frame();
    float uL, vT, uR, vB;
    background->GetImage()->GetTexCoords(uL, vT, uR, vB);
    EXPECT_FLOAT_EQ(uR, 4.0f);
    EXPECT_FLOAT_EQ(vB, 2.0f);
    background->SetTiling(false);
    background->GetImage()->GetTexCoords(uL, vT, uR, vB);
    EXPECT_FLOAT_EQ(uR, 1.0f);
    EXPECT_FLOAT_EQ(vB, 1.0f);
    // The image is drawn one layer beneath the widget it backs.
    EXPECT_EQ(background->GetImage()->GetLayer() + 1, background->GetDecorated()->GetLayer());
    texture->Release();
}

TEST_F(Decorators, FindingAndKindsGoThroughTheDecorator) {
    guiWindow* window = Host();
    guiGroup* widget = new guiGroup(guiVector(0, 0), guiVector(50, 50));
    widget->SetName("panel");
    widget->AddChild(new ProbeWidget("inner"), nullptr);
    guiTextParams params;
    params.text = "Title";
    guiCaption* caption = new guiCaption(widget, params);
    window->AddChild(caption, nullptr);
    // Finding by name passes through the caption to the children of its widget.
    EXPECT_EQ(window->FindChild("inner"), widget->GetChild(0));
    EXPECT_EQ(caption->FindChild("panel"), widget);
    guiGlyph* found = nullptr;
    // IsKindOf answers for the caption when the caption itself matches, and otherwise for the
    // decorated widget, reporting which glyph matched. guiCast does not look through the
    // decorator, so the caption is not cast to a group.
    EXPECT_TRUE(caption->IsKindOf(&guiWidget::StaticType(), &found));
    EXPECT_EQ(found, caption);
    EXPECT_TRUE(caption->IsKindOf(&guiGroup::StaticType(), &found));
    EXPECT_EQ(found, widget);
    EXPECT_EQ(guiCast<guiGroup>(static_cast<guiGlyph*>(caption)), nullptr);
    guiGlyph* asText = nullptr;
    EXPECT_FALSE(caption->IsKindOf(&guiText::StaticType(), &asText));
    // The caption text lies two layers above the caption.
    EXPECT_EQ(caption->GetCaptionText()->GetLayer(), caption->GetLayer() + 2);
}

TEST_F(Decorators, ACodeBuiltCaptionCentresItsTextOnceAndAReadOneKeepsIt) {
    guiWindow* window = Host();
    guiTextParams params;
    params.text = "Title";
    guiCaption* caption = new guiCaption(new guiGroup(guiVector(0, 0), guiVector(200, 40)), params);
    window->AddChild(caption, nullptr);
    Frame();
    const guiVector centred = caption->GetCaptionText()->GetPosition();
    const Rect extent = caption->GetCaptionText()->GetLocalRect();
    // The centre of the text is its position plus the middle of its local rectangle, and it must
    // lie within a pixel of 100, half of the 200-pixel width.
    EXPECT_NEAR(centred.x.value + extent.left + extent.GetWidth() / 2.0f, 100.0f, 1.0f);
    // Text that has been moved is not centred again on the next frame.
    caption->GetCaptionText()->SetPosition(guiVector(3, 4));
    Frame();
    EXPECT_EQ(caption->GetCaptionText()->GetPosition(), guiVector(3, 4));
    // A caption read back from text keeps the moved position rather than centring its text again.
    guiCaption* read = guiCast<guiCaption>(RoundTrip(*caption, false));
    ASSERT_NE(read, nullptr);
    window->AddChild(read, nullptr);
    Frame();
    ASSERT_NE(read->GetCaptionText(), nullptr);
    EXPECT_EQ(read->GetCaptionText()->GetPosition(), guiVector(3, 4));
    EXPECT_EQ(read->GetCaptionText()->GetText(), "Title");
}

TEST_F(Decorators, AnEmptyDecoratorDoesNothing) {
    guiWindow* window = Host();
    guiBorder* border = new guiBorder(guiVector(0, 0), guiVector(0, 0));
    guiCaption* caption = new guiCaption(guiVector(0, 0), guiVector(0, 0));
    guiBackground* background = new guiBackground(guiVector(0, 0), guiVector(0, 0));
    // Each decorator without a widget must accept sizing, moving, dirtying, drawing and clearing
    // even though it has no widget to pass them to.
    for (guiDecorator* d : std::initializer_list<guiDecorator*>{border, caption, background}) {
        window->AddChild(d, nullptr);
        d->SetSize(guiVector(50, 50));
        d->SetPosition(guiVector(5, 5));
        d->SetDirty(true);
        d->Draw(0);
        d->SetDecorated(nullptr);
        EXPECT_EQ(d->GetDecorated(), nullptr);
    }
    // The whole window then goes through device setup, two frames and a draw with the empty
    // decorators attached.
    window->InitDeviceObjectsTree();
    Frame();
    Frame();
    window->Draw(0);
    // A decorated block that cannot be made fails the load without a crash.
    const std::string text =
        "T 1.11\n[Border]\nWidth 2\nInner 1 1 1 1\nOuter 1 1 1 1\nWidget true\n[NoSuchKind]\nPassMouse true\nNotes \n";
    std::istringstream in(text);
    EXPECT_EQ(LoadGlyphFromStream(in), nullptr);
}

}  // namespace
