// Scroll bars built from pictures: two arrow buttons and a thumb sliding on a
// tiled track; and the scroller, a decorator that shows a vertical bar at the
// right edge and a horizontal one at the bottom exactly when its content
// needs them.
#pragma once

#include "gui/layout/Decorators.h"
#include "gui/layout/Scrollable.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Slider.h"

// The four part pointers start null, and the getters return them as they stand, so a caller must
// check them for null.
class guiScrollBar : public guiWidget {
public:
    guiScrollBar();
    guiScrollBar(int orientation, const guiVector& size);
    guiScrollBar(const guiVector& position, const guiVector& size);

    static zuTypeInfo& StaticType() { return guiTypes::ScrollBar(); }
    const zuTypeInfo* GetTypeInfo() const override { return &guiTypes::ScrollBar(); }

    // Overridden so the bar can drop its own pointer when one of its parts leaves as a child.
    int RemoveChild(guiGlyph* child) override;
    void SetVisible(bool visible) override;
    void WriteText(std::ostream& out) override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) override;
    bool ReadBinary(zuBinaryStream& in) override;
    bool GetProperties(guiPropertyTable& table) override;
    bool SetProperties(const guiPropertyTable& table) override;
    void BeginUpdate(guiWindow* window) override;

    bool SetValue(float value, bool moveCursor);
    void SetLessCallback(guiClickCallback callback);
    void SetMoreCallback(guiClickCallback callback);
    void SetSliderCallback(guiSliderCallback callback);
    void BuildParts();
    void Layout();

    guiButton* GetLessButton() const { return m_LessButton; }
    guiButton* GetMoreButton() const { return m_MoreButton; }
    guiSlider* GetSlider() const { return m_Slider; }
    guiBackground* GetTrack() const { return m_Track; }
    int GetOrientation() const { return m_Orientation; }

private:
    // Each of the three parts is passed as a presence flag paired with an int32 value.
    bool BindParts(bool hasLess, int32_t less, bool hasMore, int32_t more, bool hasTrack, int32_t track);

    guiButton* m_LessButton = nullptr;
    guiButton* m_MoreButton = nullptr;
    guiSlider* m_Slider = nullptr;
    guiBackground* m_Track = nullptr;
    // Starts at 1 unless a constructor or a read sets another value.
    int32_t m_Orientation = 1;
};

// A decorator around one widget; the guiScrollable it scrolls and its two bars are held in
// pointers that start null.
class guiScroller : public guiDecorator {
public:
    guiScroller();
    guiScroller(guiWidget* decorated, const guiScrollBarParams& params);
    guiScroller(const guiVector& position, const guiVector& size);

    static zuTypeInfo& StaticType() { return guiTypes::Scroller(); }
    const zuTypeInfo* GetTypeInfo() const override { return &guiTypes::Scroller(); }

    int RemoveChild(guiGlyph* child) override;
    void WriteText(std::ostream& out) override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) override;
    bool ReadBinary(zuBinaryStream& in) override;
    bool GetProperties(guiPropertyTable& table) override;
    bool SetProperties(const guiPropertyTable& table) override;
    void BeginUpdate(guiWindow* window) override;
    bool OnKey(const gui::KeyData& key) override;
    void SetDecorated(guiWidget* widget) override;

    void CreateBars();
    // The scrollable counts a whole step as -1 for up or left and +1 for down or right.
    bool ScrollUp();
    bool ScrollDown();
    bool ScrollLeft();
    bool ScrollRight();
    // The scrollable takes and caches positions as fractions through ApplyVerticalPos and
    // ApplyHorizontalPos.
    bool OnVerticalSlider(float pos);
    bool OnHorizontalSlider(float pos);
    void Layout();

    // Returns null until a scrollable has been found.
    guiScrollable* GetScrollable() const { return m_Scrollable; }
    guiScrollBar* GetVerticalBar() const { return m_VerticalBar; }
    guiScrollBar* GetHorizontalBar() const { return m_HorizontalBar; }
    int GetOrientations() const { return m_Orientations; }
    bool IsVerticalShown() const { return m_VerticalShown; }
    bool IsHorizontalShown() const { return m_HorizontalShown; }

private:
    void WireBars();
    void FindScrollable();
    bool BindBars(bool hasVertical, int32_t vertical, bool hasHorizontal, int32_t horizontal);

    guiScrollable* m_Scrollable = nullptr;
    // Uses the same bits as guiScrollBarParams::orientations: 1 allows a vertical bar, 2 a
    // horizontal one, and 3 both. The default of 1 allows only the vertical bar.
    int32_t m_Orientations = 1;
    guiScrollBar* m_VerticalBar = nullptr;
    guiScrollBar* m_HorizontalBar = nullptr;
    // False until the bars have been set up. The two shown flags below also start false, so no bar
    // counts as shown at first.
    bool m_BarsInitialised = false;
    bool m_VerticalShown = false;
    bool m_HorizontalShown = false;
};
