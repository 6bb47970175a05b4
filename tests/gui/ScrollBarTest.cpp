// Scroll bars place their arrows, track and thumb; scrollers show the bars
// their content needs and keep content and bars in step.
#include "framework/BinaryStream.h"
#include "gui/ImageGlyph.h"
#include "gui/Layout.h"
#include "gui/layout/ListBox.h"
#include "gui/layout/ScrollBar.h"
#include "tests/gui/GuiTestSupport.h"

#include <memory>
#include <sstream>

namespace {

// Content of ten steps whose need of bars the test sets.
class Steps : public guiScrollable {
public:
    // Reports whatever the test stores in bars. The scroller test expects 1 to show the vertical
    // bar alone, 2 the horizontal alone and 3 both.
    int GetScrollBars() override { return bars; }
    // Clamps to 0..10, so a step below 0 stays at 0 and a step past 10 stays at 10.
    void ScrollVertical(int steps) override { step = std::max(0, std::min(10, step + steps)); }
    // Truncates: 0.5 from the slider gives step 5, and so does 0.55.
    void SetVerticalPos(float pos) override { step = int(pos * 10); }
    float GetVerticalPos() override { return step / 10.0f; }
    int bars = 1;
    int step = 0;
};

// Deleter for Held: it gives back the reference Held took instead of calling delete.
struct Released {
    void operator()(guiGlyph* g) const { g->Release(); }
};

template <class T>
std::unique_ptr<T, Released> Held(T* glyph) {
    // Takes a reference before owning the glyph, so the Release at scope end balances this AddRef.
    glyph->AddRef();
    return std::unique_ptr<T, Released>(glyph);
}

// The begin and end of a frame's update, which keep the draw state balanced.
void Frame(guiGlyph& glyph) {
    // The scroller tests read bar visibility and content size only after this pair has run.
    glyph.BeginUpdate(nullptr);
    glyph.EndUpdate(nullptr);
}

int ThumbCentre(guiSlider* slider, bool horizontal) {
    // Converts the thumb's own position to absolute coordinates, then adds half the thumb size
    // along the chosen axis.
    const guiPoint p = slider->GetThumb()->ToAbsolute(slider->GetThumb()->GetPosition());
    const guiPoint s = slider->GetThumbSize();
    return horizontal ? p.x + s.x / 2 : p.y + s.y / 2;
}

TEST(ScrollBar, PartsArePlacedAlongTheBar) {
    struct Case {
        int orientation;
        guiVector size;
        guiVector more, track, trackSize;
        int first, last;
        const char* lessPicture;
    };
    // Orientation 1 is the vertical bar and 2 the horizontal one, as the horizontal flag below
    // shows. With 16-long arrows on a 200-long bar, the more button sits at 184 and the track at
    // 16 with length 168. A 24-long thumb then centres from 12 to 156, half a thumb in from each
    // end of the track.
    const Case cases[] = {
        {1, guiVector(16, 200), guiVector(0, 184), guiVector(0, 16), guiVector(16, 168), 12, 156,
         "ui/common/UI_ScrollUpArrow_N.bmp"},
        {2, guiVector(200, 16), guiVector(184, 0), guiVector(16, 0), guiVector(168, 16), 12, 156,
         "ui/common/UI_ScrollLeftArrow_N.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        auto bar = Held(new guiScrollBar(c.orientation, c.size));
        ASSERT_EQ(bar->GetChildCount(), 3);
        EXPECT_EQ(bar->GetChild(0), bar->GetLessButton());
        EXPECT_EQ(bar->GetChild(2), bar->GetTrack());
        EXPECT_EQ(bar->GetTrack()->GetDecorated(), bar->GetSlider());
        EXPECT_EQ(bar->GetLessButton()->GetStateImage(0)->GetParams().filename, c.lessPicture);
        EXPECT_FLOAT_EQ(bar->GetLessButton()->GetRepeatRate(), 0.05f);
        // Arrows and thumb get fixed sizes before Layout, and the expected positions below are
        // computed from these sizes.
        bar->GetLessButton()->SetSize(guiVector(16, 16));
        bar->GetMoreButton()->SetSize(guiVector(16, 16));
        bar->GetSlider()->GetThumb()->SetSize(c.orientation == 1 ? guiVector(16, 24) : guiVector(24, 16));
        bar->Layout();
        EXPECT_EQ(bar->GetMoreButton()->GetPosition(), c.more);
        EXPECT_EQ(bar->GetTrack()->GetPosition(), c.track);
        EXPECT_EQ(bar->GetTrack()->GetSize(), c.trackSize);
        const bool horizontal = c.orientation == 2;
        bar->SetValue(0.0f, false);
        EXPECT_EQ(ThumbCentre(bar->GetSlider(), horizontal), c.first);
        bar->SetValue(1.0f, false);
        EXPECT_EQ(ThumbCentre(bar->GetSlider(), horizontal), c.last);
        bar->SetVisible(false);
        EXPECT_FALSE(bar->GetTrack()->IsVisible());
    }
}

TEST(ScrollBar, ReadsBackItsPartsFromALayout) {
    auto bar = Held(new guiScrollBar(1, guiVector(16, 200)));
    // Pass 0 writes and reads the text form, pass 1 the binary form; each pass uses a fresh
    // stream.
    for (int binary = 0; binary < 2; ++binary) {
        std::stringstream s;
        guiGlyph* read = nullptr;
        if (binary) {
            zuBinaryStream out(s.rdbuf());
            bar->WriteBinary(out);
            // Reads back from the same buffer the writer just filled.
            zuBinaryStream in(s.rdbuf());
            read = guiCreatorOf<guiScrollBar>().CreateFromBinary(in);
        } else {
            bar->WriteText(s);
            read = guiCreatorOf<guiScrollBar>().CreateFromText(s);
        }
        // On failure the written form is printed, to show what could not be read.
        ASSERT_NE(read, nullptr) << s.str();
        auto held = Held(static_cast<guiScrollBar*>(read));
        EXPECT_NE(held->GetLessButton(), nullptr);
        EXPECT_NE(held->GetMoreButton(), nullptr);
        EXPECT_NE(held->GetSlider(), nullptr);
        EXPECT_EQ(held->GetOrientation(), 1);
    }
}

TEST(Scroller, ShowsTheBarsTheContentNeedsAndScrollsBackWhenItHidesOne) {
    Steps* content = new Steps();
    content->SetSize(guiVector(200, 100));
    guiScrollBarParams params;
    // 3 asks for both bars; which of them are shown is left to the content's GetScrollBars.
    params.orientations = 3;
    auto scroller = Held(new guiScroller(content, params));
    ASSERT_EQ(scroller->GetScrollable(), content);
    ASSERT_NE(scroller->GetVerticalBar(), nullptr);
    ASSERT_NE(scroller->GetHorizontalBar(), nullptr);

    Frame(*scroller);
    EXPECT_TRUE(scroller->IsVerticalShown());
    EXPECT_FALSE(scroller->GetHorizontalBar()->IsVisible());
    // With only the vertical bar shown, the content loses the bar's 16 of width: 200 becomes 184.
    EXPECT_EQ(content->GetSize(), guiVector(184, 100));

    // The down key steps the content once and moves the thumb with it.
    gui::KeyData down;
    // Marked as a virtual key. The letter below is not, and it is consumed without moving the
    // content.
    down.key = 0x28;
    down.isVirtualKey = 1;
    EXPECT_TRUE(scroller->OnKey(down));
    EXPECT_EQ(content->step, 1);
    EXPECT_FLOAT_EQ(content->GetCachedVerticalPos(), 0.1f);
    gui::KeyData letter;
    letter.key = 'a';
    EXPECT_TRUE(scroller->OnKey(letter));
    EXPECT_EQ(content->step, 1);

    scroller->OnVerticalSlider(0.5f);
    EXPECT_EQ(content->step, 5);
    // Switching to the horizontal bar alone hides the vertical one. That resets the content to
    // step 0 with a cached position of 0, and takes 16 from the height: 100 becomes 84.
    content->bars = 2;
    Frame(*scroller);
    EXPECT_FALSE(scroller->GetVerticalBar()->IsVisible());
    EXPECT_TRUE(scroller->GetHorizontalBar()->IsVisible());
    EXPECT_EQ(content->step, 0);
    EXPECT_FLOAT_EQ(content->GetCachedVerticalPos(), 0.0f);
    EXPECT_EQ(content->GetSize(), guiVector(200, 84));

    content->bars = 3;
    Frame(*scroller);
    // With both bars, each stops short of the other: the vertical one is 84 high and the
    // horizontal one 184 wide.
    EXPECT_EQ(scroller->GetVerticalBar()->GetSize(), guiVector(16, 84));
    EXPECT_EQ(scroller->GetHorizontalBar()->GetSize(), guiVector(184, 16));
    EXPECT_EQ(content->GetSize(), guiVector(184, 84));
}

TEST(Scroller, WithoutBarsItStillConsumesEveryKeyAndWrapsAListBox) {
    guiScrollBarParams none;
    none.orientations = 0;
    // Orientations 0 gives a scroller with no children at all, yet OnKey still returns true.
    auto bare = Held(new guiScroller(new Steps(), none));
    EXPECT_EQ(bare->GetChildCount(), 0);
    gui::KeyData key;
    key.key = 0x41;
    key.isVirtualKey = 1;
    EXPECT_TRUE(bare->OnKey(key));

    // Built without content, so it has no scrollable until a decorated glyph is set.
    auto scroller = Held(new guiScroller(guiVector(0, 0), guiVector(100, 50)));
    EXPECT_EQ(scroller->GetScrollable(), nullptr);
    // The list box is built at (5, 5), but the scroller moves it to its own origin (0, 0).
    scroller->SetDecorated(new guiListBox(guiVector(5, 5), guiVector(100, 50)));
    EXPECT_NE(scroller->GetScrollable(), nullptr);
    EXPECT_EQ(scroller->GetDecorated()->GetPosition(), guiVector(0, 0));
}

}  // namespace
