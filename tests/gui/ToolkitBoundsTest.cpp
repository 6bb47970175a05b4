// Work the toolkit must keep bounded, and small contracts: layouts that
// would hang (a caret blinking a billion times a second, a layout embedding
// itself three times, a 40,000-word text) load and draw a frame; a queued
// message box shows at screen level; removing a missing list item keeps the
// count; a cursor without a picture reads back; image filtering reaches
// the picture's layer.
#include "graphics/RenderState.h"
#include "gui/Cursor.h"
#include "gui/ImageGlyph.h"
#include "gui/Layout.h"
#include "gui/Properties.h"
#include "gui/layout/Grid.h"
#include "gui/layout/Group.h"
#include "gui/layout/ListBox.h"
#include "gui/layout/Proxy.h"
#include "gui/text/Compositor.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/DisplayBox.h"
#include "gui/widgets/MessageBox.h"
#include "gui/widgets/TextBox.h"
#include "tests/common/TestSupport.h"
#include "tests/gui/GuiTestSupport.h"

#include <cstdlib>
#include <functional>
#include <sstream>

namespace {

class ToolkitBounds : public GuiTest {
protected:
    guiWindow* Host(float x = 0, float y = 0, float w = 800, float h = 600) {
        auto* window = new guiWindow("host", guiVector(x, y), guiVector(w, h), ALIGN_LEFT | ALIGN_TOP);
        gui->AddWindow(window);
        return window;
    }
    // Mouse motion here is relative, so PressAt reads the current position and moves by the
    // difference. For example, from (10, 20) a press at (50, 60) moves by (40, 40). A short frame
    // follows the move, the press and the release, so the GUI handles each step before the next
    // one.
    void PressAt(int x, int y) {
        const guiPoint at = gui->GetMousePosition();
        MoveMouse(float(x - at.x), float(y - at.y));
        Frame(0.01f);
        Button(0, true);
        Frame(0.01f);
        Button(0, false);
        Frame(0.01f);
    }
};

// Counts guiProxy glyphs in the whole subtree, the given glyph included, by recursing through
// every child.
int CountProxies(guiGlyph* glyph) {
    int count = guiCast<guiProxy>(glyph) ? 1 : 0;
    for (int i = 0; i < glyph->GetChildCount(); ++i) count += CountProxies(glyph->GetChild(i));
    return count;
}

// Each case loads a glyph built to run without end if the toolkit did not limit it. The case then
// hosts the glyph, checks it and draws frames of 1 and 0.5 seconds. The test passes only if the
// load and both frames return.
TEST_F(ToolkitBounds, LayoutsThatWouldHangLoadAndDrawAFrame) {
    TempDir dir;
    // name labels failures, load builds the glyph, and check inspects it once it is attached to
    // the host window.
    struct Case {
        const char* name;
        std::function<guiGlyph*()> load;
        std::function<void(guiGlyph*)> check;
    };
    const Case cases[] = {
        {"BlinkRate 1e-30",
         [&] {
             guiTextBox box(guiVector(10, 10), guiVector(100, 20));
             box.AddRef();
             std::ostringstream out;
             // The text box is written to layout text so that one value can be edited and read
             // back.
             WriteLayoutText(out, box);
             std::string text = out.str();
             const size_t at = text.find("BlinkRate ");
             EXPECT_NE(at, std::string::npos);
             // Replaces everything from the key to the end of its line. For example, "BlinkRate
             // 0.5" becomes "BlinkRate 1e-30" while the newline stays.
             text.replace(at, text.find('\n', at) - at, "BlinkRate 1e-30");
             std::istringstream in(text);
             return LoadGlyphFromStream(in);
         },
         [](guiGlyph* glyph) {
             // An ASSERT inside this lambda returns only from the lambda, so the frames and the
             // removal in the loop still run.
             auto* box = guiCast<guiTextBox>(glyph);
             ASSERT_NE(box, nullptr);
             // A rate of three billion a second is as harmless.
             box->SetBlinkRate(3e9f);
         }},
        {"three proxies to itself",
         [&] {
             guiGroup group(guiVector(0, 0), guiVector(100, 100));
             group.AddRef();
             // The three proxies are written with empty Filename lines, which the next steps fill
             // in.
             for (int i = 0; i < 3; ++i) group.AddChild(new guiProxy(guiVector(0, 0), guiVector(10, 10)), nullptr);
             std::ostringstream out;
             WriteLayoutText(out, group);
             std::string text = out.str();
             // Each empty "Filename \n" line becomes one that names self.zub, the file this text
             // is saved to, so every proxy embeds its own layout.
             const std::string empty = "Filename \n", self = "Filename " + dir.File("self.zub") + "\n";
             // The search resumes past the inserted line, so each empty line written by a proxy is
             // replaced exactly once.
             for (size_t at = text.find(empty); at != std::string::npos; at = text.find(empty, at + self.size()))
                 text.replace(at, empty.size(), self);
             WriteFileText(dir.File("self.zub"), text);
             return LoadGlyphFromLayout(dir.File("self.zub"));
         },
         [](guiGlyph* glyph) {
             // Each load embeds a bounded number of layouts, however they nest.
             EXPECT_GE(CountProxies(glyph), 3);
             // The three proxies written at the top level are the lower bound. The upper bound
             // only requires that the self-embedding stops at a finite count.
             EXPECT_LE(CountProxies(glyph), 3 * 257);
         }},
        {"a 40,000-word text",
         [] {
             auto* box = new guiDisplayBox(guiVector(0, 0), guiVector(400, 600));
             std::string text = "<text>";
             // Only the first word has no leading space, which gives 40,000 words separated by
             // 39,999 spaces.
             for (int i = 0; i < 40000; ++i) text += i ? " word" : "word";
             box->SetText(text + "</text>");
             return box;
         },
         [](guiGlyph* glyph) {
             auto* box = guiCast<guiDisplayBox>(glyph);
             ASSERT_NE(box, nullptr);
             ASSERT_EQ(box->GetCompositor()->GetItemCount(), 1u);
             // 40,000 words plus 39,999 spaces make 79,999 pieces in the single item.
             EXPECT_EQ(box->GetCompositor()->GetItemPieceCount(0), 2u * 40000 - 1);
         }},
    };
    // Each case gets a fresh host, is checked, draws two frames and has its host removed, with one
    // more frame, before the next case starts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        guiWindow* window = Host();
        guiGlyph* glyph = c.load();
        ASSERT_NE(glyph, nullptr);
        window->AddChild(glyph, nullptr);
        c.check(glyph);
        Frame(1.0f);
        Frame(0.5f);
        gui->RemoveWindow(window);
        Frame();
    }
}

// The host is 400 x 300 at (100, 100). Centred on the host, the box would land at (175, 175)
// instead of the screen position checked below.
TEST_F(ToolkitBounds, AQueuedMessageBoxShowsCentredOnTheScreenAndItsOkAnswers) {
    guiWindow* window = Host(100, 100, 400, 300);
    Frame();
    int pumps = 0;
    guiPoint boxAt(-1, -1);
    // The modal callback stands in for the box's event loop. Each call counts a pump and runs a
    // frame. From the second pump on, it presses the Ok button.
    gui->SetModalCallback([&] {
        // Returning false after 20 pumps ends the loop even if the box never closes. The check
        // below expects no more than 3 pumps.
        if (++pumps > 20) return false;
        Frame(0.01f);
        auto* box = dynamic_cast<guiMessageBox*>(gui->FindWindow("message box"));
        // On the first pump the box is only found and laid out. It is pressed from the second pump
        // on.
        if (!box || pumps < 2) return true;
        boxAt = box->GetAbsolutePosition();
        const Rect r = box->GetOkButton()->GetHitRect();
        // The press goes to the centre of the hit rectangle. For a rectangle spanning 300 to 360
        // across, integer halving gives 330.
        PressAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        return true;
    });
    window->QueueMessageBox("Saved.", "Game");
    // The box is only queued, so it opens on a later frame, which is where the modal callback
    // runs.
    Frame();
    Frame();
    // The callback captures locals of this test, so it is cleared before they go out of scope.
    gui->SetModalCallback(nullptr);
    EXPECT_LE(pumps, 3) << "the Ok button ends the box's loop";
    // The default box is 250 x 150, centred on the 800 x 600 screen.
    EXPECT_EQ(boxAt, guiPoint(275, 225));
    // The Ok press closed the box, so no modal window is left.
    EXPECT_FALSE(gui->HasModalWindow());
}

TEST_F(ToolkitBounds, RemovingAMissingListItemKeepsTheCount) {
    guiWindow* window = Host();
    auto* list = new guiListBox(guiVector(0, 0), guiVector(100, 100));
    window->AddChild(list, nullptr);
    list->AddItem("a", zu::any(1));
    list->AddItem("b", zu::any(2));
    // With two items at rows 0 and 1, these cover a negative index, one past the end and an index
    // far past the end. Each must leave the count at 2.
    for (int index : {-1, 2, 99}) {
        SCOPED_TRACE(index);
        list->RemoveItem(index);
        EXPECT_EQ(list->GetItemCount(), 2);
    }
    // After the failed removals, "b" must still sit at row 1 and the new item must land at row 2.
    // This shows nothing was dropped or shifted.
    list->AddItem("c", zu::any(3));
    list->SelectRow(1, false);
    EXPECT_EQ(list->GetSelectedText(), "b");
    list->SelectRow(2, false);
    EXPECT_EQ(list->GetSelectedText(), "c");
}

TEST_F(ToolkitBounds, SmallContracts) {
    // A cursor without a picture reads back from the text form.
    guiCursor cursor("", 3, 4);
    cursor.AddRef();
    std::stringstream text;
    WriteLayoutText(text, cursor);
    guiGlyph* read = LoadGlyphFromStream(text);
    ASSERT_NE(read, nullptr) << text.str();
    // The read glyph is held by AddRef while it is inspected and let go by the matching Release.
    read->AddRef();
    EXPECT_EQ(guiCast<guiCursor>(read)->GetFileName(), "");
    read->Release();

    // Display boxes clip to their parent.
    guiDisplayBox box;
    box.AddRef();
    // A default-constructed display box must report CLIP_TO_PARENT.
    EXPECT_EQ(box.GetClipMode(), CLIP_TO_PARENT);

    // The filter mode reaches the picture's layer, from params and properties.
    guiImageParams params;
    // A real texture is loaded so the image has a render-state layer for the filter flag to reach.
    params.filename = std::string(GAME_CONTENT_DIR) + "/DefaultTexture.bmp";
    params.filtering = 1;
    guiImage image(params);
    image.AddRef();
    ASSERT_EQ(image.GetRenderState().GetTextureCount(), 1);
    EXPECT_EQ(image.GetRenderState().GetLayer(0)->keepFilters, 1);
    guiPropertyTable table;
    // Setting the "Filtering" property to "0" must switch the same layer's keepFilters to 0, which
    // tests the properties path as well as the params path.
    table.AddProperty("Filtering", std::string("0"));
    image.SetProperties(table);
    EXPECT_EQ(image.GetRenderState().GetLayer(0)->keepFilters, 0);
}

// Values a screen cannot show, read from a layout, are refused (no glyph)
// or clamped: nothing made from them overflows (the sanitizer build checks).
TEST_F(ToolkitBounds, OutOfRangeLayoutValuesAreRefusedOrClamped) {
    // The values are the two int32 extremes, NaN and floats of plus and minus 1e38, and each one
    // is tried in every field.
    const char* const values[] = {"2147483647", "-2147483648", "nan", "1e38", "-1e38"};
    // Writes a freshly made glyph to layout text between an AddRef and a Release. Only the
    // returned string is used afterwards.
    auto layoutOf = [](guiGlyph* glyph) {
        glyph->AddRef();
        std::ostringstream out;
        WriteLayoutText(out, *glyph);
        glyph->Release();
        return out.str();
    };
    struct Field {
        const char* name;
        std::function<guiGlyph*()> make;
        const char* key;
        // For example, the position form with the value nan becomes "nan 0 nan 0".
        const char* form;  // the value line, '#' standing for the value
    };
    const Field fields[] = {
        {"position", [] { return new guiImage(guiVector(5, 5), guiVector(20, 20)); }, "Position", "# 0 # 0"},
        {"size", [] { return new guiImage(guiVector(5, 5), guiVector(20, 20)); }, "Size", "# 0 # 0"},
        {"buffer width", [] { return new guiTextBox(guiVector(5, 5), guiVector(100, 20)); }, "Buffer", "#"},
        {"grid columns", [] { return new guiGrid(guiVector(5, 5), guiVector(100, 100)); }, "Columns", "#"},
        {"grid row height", [] { return new guiGrid(guiVector(5, 5), guiVector(100, 100)); }, "RowHeight", "#"},
    };
    for (const Field& f : fields)
        for (const char* value : values) {
            SCOPED_TRACE(std::string(f.name) + " " + value);
            std::string text = layoutOf(f.make());
            const std::string key = std::string("\n") + f.key + " ";
            const size_t at = text.find(key);
            ASSERT_NE(at, std::string::npos);
            std::string line = f.form;
            // Every '#' is replaced in turn. The search restarts from the beginning each time,
            // which is fine because none of the values contains '#'.
            for (size_t hash = line.find('#'); hash != std::string::npos; hash = line.find('#'))
                line.replace(hash, 1, value);
            // The key string starts with the newline before the key, so the end of the line is
            // searched from one past it. For example, "\nColumns 3\n" becomes "\nColumns
            // 2147483647\n".
            text.replace(at + key.size(), text.find('\n', at + 1) - at - key.size(), line);
            std::istringstream in(text);
            guiGlyph* glyph = LoadGlyphFromStream(in);
            // A null glyph means the loader refused the value, which counts as passing.
            if (!glyph) continue;  // refused
            guiWindow* window = Host();
            window->AddChild(glyph, nullptr);
            Frame(0.1f);
            // After a frame, a glyph that was accepted must have its position and size within
            // 16384 on each axis.
            for (const guiPoint& p : {glyph->GetAbsolutePosition(), glyph->GetAbsoluteSize()}) {
                EXPECT_LE(std::abs(p.x), 16384);
                EXPECT_LE(std::abs(p.y), 16384);
            }
            if (auto* grid = guiCast<guiGrid>(glyph)) {
                // The product is taken in int64 so that a huge row count times column count is
                // measured without overflowing int.
                EXPECT_LE(int64_t(grid->GetRowCount()) * grid->GetColumnCount(), 16384);
                EXPECT_LE(std::abs(grid->GetRowHeight(0)), 16384);
            }
            gui->RemoveWindow(window);
            Frame();
        }
}

}  // namespace

