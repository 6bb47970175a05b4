// Text boxes: typing within the character limit, the caret and selection
// keys, the keys passed on, the message when an edited box loses the focus,
// and the layout forms.
#include "tests/gui/GuiTestSupport.h"

#include "gui/ImageGlyph.h"
#include "gui/Layout.h"
#include "gui/text/Text.h"
#include "gui/widgets/TextBox.h"

#include <sstream>

namespace {

class TextBoxes : public GuiTest {
protected:
    // Loads the font under the name sans12, which each box then sets.
    void SetUp() override {
        GuiTest::SetUp();
        graphics->LoadFont((std::string(GAME_CONTENT_DIR) + "/ui/fonts/sans12.zuff").c_str(), "sans12", 0);
    }
    guiTextBox* AddBox(float width = 600) {
        // The window is kept in the fixture so the focus test can read and change the focused
        // child.
        window = new guiWindow("w", guiVector(0, 0), guiVector(800, 600), ALIGN_LEFT | ALIGN_TOP);
        guiTextBox* box = new guiTextBox(guiVector(10, 10), guiVector(width, 20));
        box->SetFont("sans12");
        window->AddChild(box, nullptr);
        gui->AddWindow(window);
        // Gives the box the focus, which the focus test later takes away.
        window->SetFocusedChild(box);
        Frame();
        return box;
    }
    // Key builds a virtual key with optional shift; Char builds a typed character that is not
    // marked virtual.
    static gui::KeyData Key(uint8_t code, bool shift = false) {
        gui::KeyData k;
        k.key = code;
        k.isVirtualKey = 1;
        k.shift = shift;
        return k;
    }
    static gui::KeyData Char(char c) {
        gui::KeyData k;
        k.key = uint8_t(c);
        return k;
    }
    void Type(guiTextBox* box, const std::string& text) {
        for (char c : text) {
            box->OnKey(Char(c));
            // Runs a frame after each character, so each key reaches a box updated since the last
            // one.
            Frame();
        }
    }
    guiWindow* window = nullptr;
};

TEST_F(TextBoxes, TheCharacterLimitKeepsOneFreeForTyping) {
    struct Case {
        unsigned limit;
        size_t kept;
    };
    // A limit of 35 keeps 34 and a limit of 1 keeps none, one short of the limit in each case; 0
    // sets no limit and all 40 are kept.
    for (const Case& c : {Case{35, 34}, Case{1, 0}, Case{0, 40}}) {
        SCOPED_TRACE(c.limit);
        // Each case starts with a new manager and a new box.
        gui = std::make_unique<GUIManager>();
        guiTextBox* box = AddBox();
        box->SetMaxCharacters(c.limit);
        Type(box, std::string(40, 'a'));
        EXPECT_EQ(box->GetText().size(), c.kept);
    }
    // A longer text set first is cut to the limit itself.
    guiTextBox* box = AddBox();
    box->SetText(std::string(50, 'b'), 40);
    // Here the text is cut to the full 35, not 34, and the caret at 40 is pulled back to the new
    // end.
    box->SetMaxCharacters(35);
    EXPECT_EQ(box->GetText(), std::string(35, 'b'));
    EXPECT_EQ(box->GetCaretPos(), 35);
}

TEST_F(TextBoxes, ShiftLeftSelectsAndBackspaceErasesTheSelection) {
    guiTextBox* box = AddBox();
    // Caret at 5, between e and f.
    box->SetText("abcdefgh", 5);
    Frame();
    EXPECT_TRUE(box->OnKey(Key(GUIKEY_LEFT, true)));
    EXPECT_TRUE(box->OnKey(Key(GUIKEY_LEFT, true)));
    // The pair holds the anchor first and the caret second: 5 where the selection began, 3 where
    // the caret moved.
    EXPECT_EQ(box->GetSelection(), std::make_pair(5, 3));
    EXPECT_EQ(box->GetCaretPos(), 3);
    Frame();
    EXPECT_TRUE(box->GetSelectionImage()->IsVisible());
    // Backspace removes the selected d and e, leaves the caret at the start of the gap and clears
    // the selection to (-1, -1).
    EXPECT_TRUE(box->OnKey(Key(GUIKEY_BACKSPACE)));
    EXPECT_EQ(box->GetText(), "abcfgh");
    EXPECT_EQ(box->GetCaretPos(), 3);
    EXPECT_EQ(box->GetSelection(), std::make_pair(-1, -1));
    Frame();
    EXPECT_FALSE(box->GetSelectionImage()->IsVisible());
}

TEST_F(TextBoxes, EditingKeys) {
    struct Case {
        const char* what;
        std::vector<gui::KeyData> keys;
        std::string text;
        int caret;
        bool lastHandled;
    };
    // Each case starts from abcdefgh with the caret at 5, before f. Delete removes f, Backspace
    // removes e, and Shift+End selects fgh so X replaces it, leaving the caret at 6. Up and Down
    // are not handled, yet Down still moves the caret to the end, 8.
    const Case cases[] = {
        {"Home", {Key(GUIKEY_HOME)}, "abcdefgh", 0, true},
        {"End", {Key(GUIKEY_END)}, "abcdefgh", 8, true},
        {"Right", {Key(GUIKEY_RIGHT)}, "abcdefgh", 6, true},
        {"Delete", {Key(GUIKEY_DELETE)}, "abcdegh", 5, true},
        {"Backspace", {Key(GUIKEY_BACKSPACE)}, "abcdfgh", 4, true},
        {"typing replaces a selection", {Key(GUIKEY_END, true), Char('X')}, "abcdeX", 6, true},
        {"Up is passed on", {Key(GUIKEY_UP)}, "abcdefgh", 5, false},
        {"Down is passed on", {Key(GUIKEY_DOWN)}, "abcdefgh", 8, false},
        {"other keys are passed on", {Key(0x70)}, "abcdefgh", 5, false},
    };
    guiTextBox* box = AddBox();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets text, caret and selection so that no case is affected by the one before.
        box->SetText("abcdefgh", 5);
        box->Select("");
        Frame();
        bool handled = false;
        // Only the result of the last key is checked.
        for (const gui::KeyData& key : c.keys) handled = box->OnKey(key);
        EXPECT_EQ(box->GetText(), c.text);
        EXPECT_EQ(box->GetCaretPos(), c.caret);
        EXPECT_EQ(handled, c.lastHandled);
    }
}

TEST_F(TextBoxes, LosingTheFocusAnnouncesAnEditOnce) {
    struct Case {
        const char* what;
        bool type;
        bool tab;
        std::vector<std::string> messages;
    };
    // Typing sends the new text and text set by SetText alone sends nothing. A Tab sends the text
    // even though it did not change.
    const Case cases[] = {
        {"typed", true, false, {"hix"}},
        {"set by the game only", false, false, {}},
        {"a Tab without change", false, true, {"hi"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gui = std::make_unique<GUIManager>();
        guiTextBox* box = AddBox();
        std::vector<std::string> messages;
        // The message carries the text both as its name and as its value.
        box->AddHandler(GUIMSG_VALUE_CHANGED, [&](guiMsgWidget m) {
            messages.push_back(m.name);
            EXPECT_EQ(zu::any_cast<std::string>(m.value), m.name);
            return true;
        });
        box->SetText("hi", 2);
        Frame();
        if (c.type) Type(box, "x");
        if (c.tab) {
            EXPECT_TRUE(box->OnKey(Key(GUIKEY_TAB)));
            // No tab order: the window is left without a focused widget.
            EXPECT_EQ(window->GetFocusedChild(), nullptr);
        }
        // Takes the focus away, gives it back and takes it again. At most one message is expected,
        // so the second loss of focus does not repeat it.
        window->SetFocusedChild(nullptr);
        window->SetFocusedChild(box);
        window->SetFocusedChild(nullptr);
        EXPECT_EQ(messages, c.messages);
    }
}

TEST_F(TextBoxes, ABoxThatCannotScrollSwallowsWhatDoesNotFit) {
    guiTextBox* narrow = AddBox(40);
    // A box that cannot scroll stops accepting characters once the text fills its 40 width. The
    // exact count depends on the font, so only its bounds are checked.
    narrow->SetScrollable(false);
    Type(narrow, std::string(30, 'w'));
    const size_t kept = narrow->GetText().size();
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, 30u);
    // A scrollable one takes them all and moves its text left.
    gui = std::make_unique<GUIManager>();
    guiTextBox* scrolling = AddBox(40);
    Type(scrolling, std::string(30, 'w'));
    EXPECT_EQ(scrolling->GetText().size(), 30u);
    // A negative x shows the text glyph was shifted left inside the box.
    EXPECT_LT(scrolling->GetTextGlyph()->GetPosition().x.value, 0.0f);
    EXPECT_TRUE(scrolling->GetCaretImage()->IsVisible());
}

TEST_F(TextBoxes, LayoutFormsKeepTheBoxAndItsText) {
    guiTextBoxParams params;
    params.text = "Company";
    params.align = 18;
    params.edit = false;
    params.size = guiVector(100, 20);
    // made holds the reference taken just after. At the end, release() hands the pointer to
    // Release so the unique_ptr does not delete it.
    std::unique_ptr<guiGlyph> made(params.CreateGlyph());
    made->AddRef();
    guiTextBox* box = made->As<guiTextBox>();
    ASSERT_NE(box, nullptr);
    box->SetMaxCharacters(20);
    // The buffer is set but not checked after reading.
    box->SetBuffer(3);
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        std::stringstream file;
        if (binary) WriteLayoutBinary(file, *box);
        else WriteLayoutText(file, *box);
        guiGlyph* read = LoadGlyphFromStream(file);
        ASSERT_NE(read, nullptr);
        read->AddRef();
        guiTextBox* copy = read->As<guiTextBox>();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetText(), "Company");
        EXPECT_EQ(copy->GetAlignment(), 18);
        EXPECT_FALSE(copy->IsEditable());
        EXPECT_EQ(copy->GetMaxCharacters(), 20u);
        // Text glyph, caret and selection: the last two are never stored.
        EXPECT_EQ(copy->GetChildCount(), 3);
        read->Release();
    }
    made.release()->Release();
}

// A press puts the caret at the character under the mouse wherever the box
// and its window sit on the screen.
TEST_F(TextBoxes, APressPlacesTheCaretAtTheCharacterUnderIt) {
    struct Case {
        int windowX, windowY, boxX, boxY;
        int pressed;  // the character whose left half is pressed
    };
    const Case cases[] = {
        {0, 0, 0, 0, 3}, {0, 0, 10, 10, 0}, {0, 0, 200, 150, 5}, {100, 100, 30, 40, 7}, {300, 50, 20, 300, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "window (" << c.windowX << ", " << c.windowY << "), box (" << c.boxX
                                          << ", " << c.boxY << "), character " << c.pressed);
        gui = std::make_unique<GUIManager>();
        auto* host = new guiWindow("w", guiVector(float(c.windowX), float(c.windowY)), guiVector(400, 400),
                                   ALIGN_LEFT | ALIGN_TOP);
        auto* box = new guiTextBox(guiVector(float(c.boxX), float(c.boxY)), guiVector(200, 20));
        box->SetFont("sans12");
        host->AddChild(box, nullptr);
        gui->AddWindow(host);
        box->SetText("abcdefgh", 8);
        Frame();
        const guiText::CaretRecord& at = box->GetTextGlyph()->GetCharInfo(c.pressed);
        const guiText::CaretRecord& next = box->GetTextGlyph()->GetCharInfo(c.pressed + 1);
        ASSERT_GT(next.x, at.x);
        // Aims a quarter of the way into the character, inside its left half, so the caret goes
        // before it. The window and box offsets turn the text coordinate into a screen one: for
        // window (100, 100) and box (30, 40), x is 130 plus the character's x, and y is 100 + 40 +
        // 10 = 150.
        const int x = c.windowX + c.boxX + at.x + (next.x - at.x) / 4;
        const int y = c.windowY + c.boxY + 10;
        const guiPoint mouse = gui->GetMousePosition();
        // The difference from the current mouse position is passed, so the mouse ends at (x, y).
        MoveMouse(float(x - mouse.x), float(y - mouse.y));
        Frame();
        // The caret is checked after the press's frame, and the release is sent before the next
        // case replaces the manager.
        Button(0, true);
        Frame();
        EXPECT_EQ(box->GetCaretPos(), c.pressed);
        Button(0, false);
        Frame();
    }
}

}  // namespace

