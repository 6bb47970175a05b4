/*
 * Provides two pieces that work together. guiScrollBar owns two arrow buttons and a track, which
 * is a guiBackground around a guiSlider; it builds them from bitmaps chosen by its orientation and
 * lays them out along its length whenever it is dirty. guiScroller decorates a content widget,
 * keeps up to two bars chosen by the bits of m_Orientations, finds the guiScrollable inside the
 * decorated chain and wires the bars' callbacks to step or place it. On each update the scroller
 * asks the scrollable which bars it needs, shows or hides them, relays out, and copies cached
 * positions back into the sliders.
 */
#include "gui/layout/ScrollBar.h"

#include "gui/ImageGlyph.h"
#include "gui/LayoutIO.h"
#include "gui/Properties.h"
#include "gui/layout/ChildRef.h"

#include <cstdlib>
#include <istream>
#include <ostream>

namespace io = guiLayoutIO;

namespace {

// Image parameters for a single bitmap file; tiling is used for the track background.
guiImageParams Picture(const std::string& filename, bool tiling = false) {
    guiImageParams params;
    params.filename = filename;
    params.tiling = tiling;
    return params;
}

guiButton* MakeArrow(const char* name, const std::string& stem) {
    // The state images share one stem, with the _N, _R and _C suffixes used for states 0, 1 and 2.
    guiButton* button = new guiButton(name, guiVector(0, 0), Picture(stem + "_N.bmp"));
    button->SetStateImage(1, Picture(stem + "_R.bmp"));
    button->SetStateImage(2, Picture(stem + "_C.bmp"));
    // A held arrow keeps scrolling.
    button->SetRepeatRate(0.05f);
    return button;
}

// Parses a base-10 integer from a property. It returns false when the name is absent or the text
// starts with no number. Trailing text is ignored, so "3px" gives 3, and the long result is
// narrowed to 32 bits.
bool FindInt(const guiPropertyTable& table, const char* name, int32_t& value) {
    std::string text;
    if (!table.FindText(name, text)) return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str()) return false;
    value = int32_t(v);
    return true;
}

}  // namespace

// --- scroll bar -------------------------------------------------------------------------

guiScrollBar::guiScrollBar() = default;

guiScrollBar::guiScrollBar(int orientation, const guiVector& size) : m_Orientation(orientation) {
    // The size is set before BuildParts; the parts are placed later, by Layout, because the bar is
    // left dirty.
    SetSize(size);
    BuildParts();
}

guiScrollBar::guiScrollBar(const guiVector& position, const guiVector& size) {
    SetPosition(position);
    SetSize(size);
    BuildParts();
}

int guiScrollBar::RemoveChild(guiGlyph* child) {
    if (child) {
        if (child == static_cast<guiGlyph*>(m_LessButton)) m_LessButton = nullptr;
        if (child == static_cast<guiGlyph*>(m_MoreButton)) m_MoreButton = nullptr;
        // The slider lives inside the track, so losing the track drops both pointers.
        if (child == static_cast<guiGlyph*>(m_Track)) {
            m_Track = nullptr;
            m_Slider = nullptr;
        }
    }
    return guiWidget::RemoveChild(child);
}

void guiScrollBar::BuildParts() {
    guiScrollBarBitmaps bitmaps;
    // Orientation 2 swaps in the horizontal bitmap names; any other value keeps the set from
    // guiScrollBarBitmaps.
    if (m_Orientation == 2) {
        bitmaps.backStem = bitmaps.baseName + "HBack";
        bitmaps.downArrow = bitmaps.baseName + "RightArrow";
        bitmaps.upArrow = bitmaps.baseName + "LeftArrow";
        bitmaps.sliderStem = bitmaps.baseName + "HSlider";
    }
    // Old parts go first so a rebuild never leaves duplicate children; the RemoveChild called here
    // is the override, which clears each pointer.
    for (guiGlyph* part : {static_cast<guiGlyph*>(m_LessButton), static_cast<guiGlyph*>(m_MoreButton),
                           static_cast<guiGlyph*>(m_Track)})
        if (part) RemoveChild(part);

    m_LessButton = MakeArrow("Less", bitmaps.GetUpArrow());
    AddChild(m_LessButton, nullptr);
    m_MoreButton = MakeArrow("Down", bitmaps.GetDownArrow());
    AddChild(m_MoreButton, nullptr);
    // The slider gets the horizontal flag only for orientation 2, while Layout treats any odd
    // orientation as vertical.
    m_Slider = new guiSlider(Picture(bitmaps.GetSlider() + "_N.bmp"), m_Orientation == 2);
    m_Track = new guiBackground(m_Slider, Picture(bitmaps.GetBack() + ".bmp", true));
    AddChild(m_Track, nullptr);
    // Parts made after device initialisation get their device objects now.
    if (m_DeviceInitialised) {
        m_LessButton->InitDeviceObjectsTree();
        m_MoreButton->InitDeviceObjectsTree();
        m_Track->InitDeviceObjectsTree();
    }
    // Layout runs at the next BeginUpdate because the bar is now dirty.
    SetDirty(true);
}

void guiScrollBar::Layout() {
    // Does nothing until every part exists, for example after a read that bound only some of them.
    if (!m_LessButton || !m_MoreButton || !m_Track || !m_Slider) return;
    const guiPoint b = ToAbsolute(GetSize());
    const guiPoint l = m_LessButton->ToAbsolute(m_LessButton->GetSize());
    const guiPoint m = m_MoreButton->ToAbsolute(m_MoreButton->GetSize());
    const guiPoint t = m_Slider->GetThumbSize();
    m_LessButton->SetPosition(guiVector(0, 0));
    // Bit 1 lays the parts out vertically. In a bar 200 high with 16-high arrows and a 20-high
    // thumb, the lower arrow sits at y 184, the track starts at y 16 and is 168 high, and the
    // slider runs from y 10 to y 158.
    if (m_Orientation & 1) {
        m_MoreButton->SetPosition(guiVector(0.0f, float(b.y - m.y)));
        m_Track->SetPosition(guiVector(0.0f, float(l.y)));
        m_Track->SetSize(guiVector(float(b.x), float(b.y - l.y - m.y)));
        m_Slider->SetEndPoints(guiVector(0.0f, t.y / 2.0f), guiVector(0.0f, float(b.y - l.y - m.y - t.y / 2)));
    } else {
        // Otherwise the bar is laid out horizontally: the second arrow goes to the right end, the
        // track between the arrows, and half the thumb's width is kept off each end of the
        // slider's run.
        m_MoreButton->SetPosition(guiVector(float(b.x - m.x), float(b.y - m.y)));
        m_Track->SetPosition(guiVector(float(l.x), 0.0f));
        m_Track->SetSize(guiVector(float(b.x - l.x - m.x), float(b.y)));
        m_Slider->SetEndPoints(guiVector(t.x / 2.0f, 0.0f), guiVector(float(b.x - l.x - m.x - t.x / 2), 0.0f));
    }
}

void guiScrollBar::BeginUpdate(guiWindow* window) {
    // Layout runs before the base update, so the children are already in their new places when it
    // runs.
    if (IsDirty()) Layout();
    guiWidget::BeginUpdate(window);
}

bool guiScrollBar::SetValue(float value, bool moveCursor) {
    if (m_Slider) m_Slider->SetValue(value, moveCursor);
    // Reports success even when there is no slider.
    return true;
}

void guiScrollBar::SetLessCallback(guiClickCallback callback) {
    // Callbacks attach to the current buttons; BuildParts makes new ones, so after a rebuild the
    // callbacks must be set again.
    if (m_LessButton) m_LessButton->SetOnClick(std::move(callback));
}

void guiScrollBar::SetMoreCallback(guiClickCallback callback) {
    if (m_MoreButton) m_MoreButton->SetOnClick(std::move(callback));
}

void guiScrollBar::SetSliderCallback(guiSliderCallback callback) {
    if (m_Slider) m_Slider->SetChangeCallback(std::move(callback));
}

void guiScrollBar::SetVisible(bool visible) {
    if (m_LessButton) m_LessButton->SetVisible(visible);
    if (m_MoreButton) m_MoreButton->SetVisible(visible);
    if (m_Track) m_Track->SetVisible(visible);
    // The parts are hidden or shown explicitly as well as the bar itself.
    guiWidget::SetVisible(visible);
}

bool guiScrollBar::BindParts(bool hasLess, int32_t less, bool hasMore, int32_t more, bool hasTrack, int32_t track) {
    guiDecorator* decorator = nullptr;
    // Each reference is bound in turn, and the chain stops at the first failure. The track is
    // bound as a decorator and then narrowed, and the slider is whatever that track decorates.
    const bool bound = guiChildRef::Bind(*this, hasLess, less, m_LessButton) &&
                       guiChildRef::Bind(*this, hasMore, more, m_MoreButton) &&
                       guiChildRef::Bind(*this, hasTrack, track, decorator);
    m_Track = decorator ? guiCast<guiBackground>(decorator) : nullptr;
    m_Slider = m_Track ? guiCast<guiSlider>(m_Track->GetDecorated()) : nullptr;
    return bound;
}

void guiScrollBar::WriteText(std::ostream& out) {
    io::WriteInt(out, "Orientation", m_Orientation);
    // The track is written under the Slider label.
    out << "Less ";
    WriteChildRef(out, m_LessButton);
    out << "More ";
    WriteChildRef(out, m_MoreButton);
    out << "Slider ";
    WriteChildRef(out, m_Track);
    guiWidget::WriteText(out);
}

bool guiScrollBar::ReadText(std::istream& in) {
    bool hasLess = false, hasMore = false, hasTrack = false;
    int32_t less = -1, more = -1, track = -1;
    // The base read comes before binding, and any failed step makes the whole read return false.
    return io::ReadInt(in, m_Orientation) && guiChildRef::Read(in, hasLess, less) &&
           guiChildRef::Read(in, hasMore, more) && guiChildRef::Read(in, hasTrack, track) &&
           guiWidget::ReadText(in) && BindParts(hasLess, less, hasMore, more, hasTrack, track);
}

void guiScrollBar::WriteBinary(zuBinaryStream& out) {
    // Written in the same order ReadBinary reads: orientation, the three child references, then
    // the base.
    io::WriteInt(out, m_Orientation);
    WriteChildRef(out, m_LessButton);
    WriteChildRef(out, m_MoreButton);
    WriteChildRef(out, m_Track);
    guiWidget::WriteBinary(out);
}

bool guiScrollBar::ReadBinary(zuBinaryStream& in) {
    bool hasLess = false, hasMore = false, hasTrack = false;
    int32_t less = -1, more = -1, track = -1;
    return io::ReadInt(in, m_Orientation) && guiChildRef::Read(in, hasLess, less) &&
           guiChildRef::Read(in, hasMore, more) && guiChildRef::Read(in, hasTrack, track) &&
           guiWidget::ReadBinary(in) && BindParts(hasLess, less, hasMore, more, hasTrack, track);
}

bool guiScrollBar::GetProperties(guiPropertyTable& table) {
    table.AddProperty("Orientation", m_Orientation);
    return guiWidget::GetProperties(table);
}

bool guiScrollBar::SetProperties(const guiPropertyTable& table) {
    // A new orientation rebuilds the parts with the matching bitmaps; a missing or unparsed value
    // leaves them alone.
    if (FindInt(table, "Orientation", m_Orientation)) {
        BuildParts();
        SetDirty(true);
    }
    return guiWidget::SetProperties(table);
}

// --- scroller -----------------------------------------------------------------------------

// Unlike other decorators a scroller moves the draw origin to its own place:
// the content sits at (0, 0) inside it and the bars at its edges.
guiScroller::guiScroller() { m_MovesOrigin = true; }

// The bars are created before WireBars so there is something to wire, and the content is pinned to
// (0, 0) inside the scroller.
guiScroller::guiScroller(guiWidget* decorated, const guiScrollBarParams& params) : guiDecorator(decorated) {
    m_MovesOrigin = true;
    m_Orientations = params.orientations;
    if (m_Decorated) m_Decorated->SetPosition(guiVector(0, 0));
    guiWidget::SetPosition(params.position);
    CreateBars();
    FindScrollable();
    WireBars();
}

// There is no content yet, so m_Scrollable stays null and the scroll steps do nothing until
// SetDecorated finds one.
guiScroller::guiScroller(const guiVector& position, const guiVector& size) {
    m_MovesOrigin = true;
    guiWidget::SetPosition(position);
    guiDecorator::SetSize(size);
    CreateBars();
    WireBars();
}

int guiScroller::RemoveChild(guiGlyph* child) {
    // Clearing a removed bar's pointer stops the scroller from calling into it later.
    if (child && child == static_cast<guiGlyph*>(m_VerticalBar)) m_VerticalBar = nullptr;
    if (child && child == static_cast<guiGlyph*>(m_HorizontalBar)) m_HorizontalBar = nullptr;
    return guiDecorator::RemoveChild(child);
}

void guiScroller::FindScrollable() {
    // The scrollable may sit inside further decorators (a background around
    // a list): the kind test hands back the glyph that really is one.
    guiGlyph* found = nullptr;
    m_Scrollable = m_Decorated && m_Decorated->IsKindOf(&guiScrollable::StaticType(), &found)
                       ? static_cast<guiScrollable*>(found)
                       : nullptr;
}

void guiScroller::SetDecorated(guiWidget* widget) {
    guiDecorator::SetDecorated(widget);
    // New content is pinned at the origin and searched again. The wired callbacks need no change
    // because they reach the content through m_Scrollable.
    if (m_Decorated) m_Decorated->SetPosition(guiVector(0, 0));
    FindScrollable();
}

void guiScroller::CreateBars() {
    // Old bars are removed first, through the override that clears their pointers.
    if (m_VerticalBar) RemoveChild(m_VerticalBar);
    if (m_HorizontalBar) RemoveChild(m_HorizontalBar);
    m_VerticalBar = m_HorizontalBar = nullptr;
    if (m_Orientations & 1) {
        // Bit 1 makes a vertical bar 16 wide and full height; bit 2 makes a horizontal bar full
        // width and 16 high.
        m_VerticalBar = new guiScrollBar(1, guiVector(guiCoord(16), guiCoord(1.0f, COORD_FRACTION)));
        AddChild(m_VerticalBar, nullptr);
    }
    if (m_Orientations & 2) {
        m_HorizontalBar = new guiScrollBar(2, guiVector(guiCoord(1.0f, COORD_FRACTION), guiCoord(16)));
        AddChild(m_HorizontalBar, nullptr);
    }
    if (m_DeviceInitialised) {
        if (m_VerticalBar) m_VerticalBar->InitDeviceObjectsTree();
        if (m_HorizontalBar) m_HorizontalBar->InitDeviceObjectsTree();
    }
    // Cleared so the next BeginUpdate applies visibility to the new bars whatever was shown
    // before; each caller follows CreateBars with WireBars.
    m_BarsInitialised = false;
}

void guiScroller::WireBars() {
    if (m_VerticalBar) {
        // The lambdas capture this, so they call back into the scroller that holds the bars.
        m_VerticalBar->SetLessCallback([this](bool) { return ScrollUp(); });
        m_VerticalBar->SetMoreCallback([this](bool) { return ScrollDown(); });
        m_VerticalBar->SetSliderCallback([this](float p) { return OnVerticalSlider(p); });
    }
    if (m_HorizontalBar) {
        m_HorizontalBar->SetLessCallback([this](bool) { return ScrollLeft(); });
        m_HorizontalBar->SetMoreCallback([this](bool) { return ScrollRight(); });
        m_HorizontalBar->SetSliderCallback([this](float p) { return OnHorizontalSlider(p); });
    }
}

bool guiScroller::ScrollUp() {
    if (!m_Scrollable) return true;
    // The step returns the new position, which the bar then shows; -1 steps back and 1 steps
    // forward.
    const float p = m_Scrollable->StepVertical(-1);
    if (m_VerticalBar) m_VerticalBar->SetValue(p, true);
    return true;
}

bool guiScroller::ScrollDown() {
    if (!m_Scrollable) return true;
    const float p = m_Scrollable->StepVertical(1);
    if (m_VerticalBar) m_VerticalBar->SetValue(p, true);
    return true;
}

bool guiScroller::ScrollLeft() {
    if (!m_Scrollable) return true;
    const float p = m_Scrollable->StepHorizontal(-1);
    if (m_HorizontalBar) m_HorizontalBar->SetValue(p, true);
    return true;
}

bool guiScroller::ScrollRight() {
    if (!m_Scrollable) return true;
    const float p = m_Scrollable->StepHorizontal(1);
    if (m_HorizontalBar) m_HorizontalBar->SetValue(p, true);
    return true;
}

bool guiScroller::OnVerticalSlider(float pos) {
    if (m_Scrollable) m_Scrollable->ApplyVerticalPos(pos);
    // Serves both as the slider's own callback and as the reset to 0 for a bar being hidden.
    if (m_VerticalBar) m_VerticalBar->SetValue(pos, true);
    return true;
}

bool guiScroller::OnHorizontalSlider(float pos) {
    if (m_Scrollable) m_Scrollable->ApplyHorizontalPos(pos);
    if (m_HorizontalBar) m_HorizontalBar->SetValue(pos, true);
    return true;
}

void guiScroller::BeginUpdate(guiWindow* window) {
    // Without content there is nothing to decide yet.
    if (!m_Scrollable) {
        guiDecorator::BeginUpdate(window);
        return;
    }
    // Bit 1 of the answer asks for the vertical bar and bit 2 for the horizontal one. The first
    // update after CreateBars applies both, whatever the stored state.
    const int n = m_Scrollable->GetScrollBars();
    bool changed = false;
    const bool vertical = (n & 1) != 0;
    if (vertical != m_VerticalShown || !m_BarsInitialised) {
        m_VerticalShown = vertical;
        if (m_VerticalBar) {
            m_VerticalBar->SetVisible(vertical);
            changed = true;
            // A bar going away puts its axis back to position 0, so the content is not left
            // scrolled with no bar to move it.
            if (!vertical) OnVerticalSlider(0.0f);
        }
    }
    const bool horizontal = (n & 2) != 0;
    if (horizontal != m_HorizontalShown || !m_BarsInitialised) {
        m_HorizontalShown = horizontal;
        if (m_HorizontalBar) {
            m_HorizontalBar->SetVisible(horizontal);
            changed = true;
            if (!horizontal) OnHorizontalSlider(0.0f);
        }
    }
    m_BarsInitialised = true;
    // Showing or hiding a bar, or content that is dirty, triggers a relayout before the base
    // update.
    if (changed || (m_Decorated && m_Decorated->IsDirty())) Layout();
    guiDecorator::BeginUpdate(window);
    // After the update the sliders follow the scrollable's cached positions, with moveCursor
    // false.
    if (vertical && m_VerticalBar) m_VerticalBar->SetValue(m_Scrollable->GetCachedVerticalPos(), false);
    if (horizontal && m_HorizontalBar) m_HorizontalBar->SetValue(m_Scrollable->GetCachedHorizontalPos(), false);
}

void guiScroller::Layout() {
    const guiPoint s = ToAbsolute(GetSize());
    // A bar counts only if its bit is set, the scrollable asked for it and it exists.
    const bool vertical = (m_Orientations & 1) && m_VerticalShown && m_VerticalBar;
    const bool horizontal = (m_Orientations & 2) && m_HorizontalShown && m_HorizontalBar;
    const guiPoint v = vertical ? m_VerticalBar->ToAbsolute(m_VerticalBar->GetSize()) : guiPoint(0, 0);
    const guiPoint h = horizontal ? m_HorizontalBar->ToAbsolute(m_HorizontalBar->GetSize()) : guiPoint(0, 0);
    // The content starts from the scroller's own size, so a hidden bar gives its axis back. With a
    // 200 by 100 scroller and both 16-pixel bars, the vertical bar sits at x 184 and is 84 high,
    // the horizontal bar sits at y 84 and is 184 wide, and the content becomes 184 by 84.
    guiVector target = GetSize();
    if (vertical) {
        m_VerticalBar->SetPosition(guiVector(float(s.x - v.x), 0.0f));
        // Each bar is shortened only when both are shown, so they do not overlap in the corner.
        if (horizontal) m_VerticalBar->SetSize(guiVector(float(v.x), float(s.y - h.y)));
        target.x = guiCoord(float(s.x - v.x));
    }
    if (horizontal) {
        m_HorizontalBar->SetPosition(guiVector(0.0f, float(s.y - h.y)));
        if (vertical) m_HorizontalBar->SetSize(guiVector(float(s.x - v.x), float(h.y)));
        target.y = guiCoord(float(s.y - h.y));
    }
    // The content is resized only when its size differs from the target.
    if (m_Decorated && m_Decorated->GetSize() != target) m_Decorated->SetSize(target);
}

bool guiScroller::OnKey(const gui::KeyData& key) {
    // Keys that are not virtual keys are swallowed too.
    if (!key.isVirtualKey) return true;
    // Each of the four handled codes calls the scroll step named in its case; other virtual keys
    // do nothing.
    switch (key.key) {
        case 0x25: ScrollLeft(); break;
        case 0x26: ScrollUp(); break;
        case 0x27: ScrollRight(); break;
        case 0x28: ScrollDown(); break;
        default: break;
    }
    // The scroller keeps every key it is given.
    return true;
}

bool guiScroller::BindBars(bool hasVertical, int32_t vertical, bool hasHorizontal, int32_t horizontal) {
    // Binding stops at the first failure; the vertical reference is bound before the horizontal
    // one.
    return guiChildRef::Bind(*this, hasVertical, vertical, m_VerticalBar) &&
           guiChildRef::Bind(*this, hasHorizontal, horizontal, m_HorizontalBar);
}

void guiScroller::WriteText(std::ostream& out) {
    io::WriteInt(out, "Orientations", m_Orientations);
    out << "Vertical ";
    WriteChildRef(out, m_VerticalBar);
    out << "Horizontal ";
    WriteChildRef(out, m_HorizontalBar);
    guiDecorator::WriteText(out);
}

bool guiScroller::ReadText(std::istream& in) {
    bool hasVertical = false, hasHorizontal = false;
    int32_t vertical = -1, horizontal = -1;
    if (!(io::ReadInt(in, m_Orientations) && guiChildRef::Read(in, hasVertical, vertical) &&
          guiChildRef::Read(in, hasHorizontal, horizontal) && guiDecorator::ReadText(in) &&
          BindBars(hasVertical, vertical, hasHorizontal, horizontal)))
        return false;
    // The stream carries only child indices, so the scrollable is found again and the callbacks
    // are set again on the bound bars.
    FindScrollable();
    WireBars();
    return true;
}

void guiScroller::WriteBinary(zuBinaryStream& out) {
    // Written in the same order ReadBinary reads: orientations, the two bar references, then the
    // decorator.
    io::WriteInt(out, m_Orientations);
    WriteChildRef(out, m_VerticalBar);
    WriteChildRef(out, m_HorizontalBar);
    guiDecorator::WriteBinary(out);
}

bool guiScroller::ReadBinary(zuBinaryStream& in) {
    bool hasVertical = false, hasHorizontal = false;
    int32_t vertical = -1, horizontal = -1;
    if (!(io::ReadInt(in, m_Orientations) && guiChildRef::Read(in, hasVertical, vertical) &&
          guiChildRef::Read(in, hasHorizontal, horizontal) && guiDecorator::ReadBinary(in) &&
          BindBars(hasVertical, vertical, hasHorizontal, horizontal)))
        return false;
    FindScrollable();
    WireBars();
    return true;
}

bool guiScroller::GetProperties(guiPropertyTable& table) {
    table.AddProperty("Orientations", m_Orientations);
    return guiDecorator::GetProperties(table);
}

bool guiScroller::SetProperties(const guiPropertyTable& table) {
    // A changed orientation value replaces both bars and wires the new ones.
    if (FindInt(table, "Orientations", m_Orientations)) {
        CreateBars();
        WireBars();
    }
    return guiDecorator::SetProperties(table);
}
