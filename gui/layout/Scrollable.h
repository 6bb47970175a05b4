// Content larger than its rectangle: the operations through which a scroller
// asks which bars the content needs, steps it and reads or sets its position
// as a fraction on each axis, plus the creation parameters of scroll bars.
#pragma once

#include "gui/CreateParams.h"
#include "gui/Widget.h"

class guiScrollable : public guiWidget {
public:
    guiScrollable() = default;
    explicit guiScrollable(const std::string& name) : guiWidget(name) {}

    static zuTypeInfo& StaticType() { return guiTypes::Scrollable(); }
    const zuTypeInfo* GetTypeInfo() const override { return &guiTypes::Scrollable(); }

    // Bit value 1: a vertical bar is needed; bit value 2: a horizontal one.
    virtual int GetScrollBars() = 0;
    // Whole steps: -1 up or left, +1 down or right.
    virtual void ScrollVertical(int) {}
    virtual void SetVerticalPos(float) {}
    virtual float GetVerticalPos() { return 0.0f; }
    virtual void ScrollHorizontal(int) {}
    virtual void SetHorizontalPos(float) {}
    virtual float GetHorizontalPos() { return 0.0f; }

    // These keep the positions the scroller shows on its bars.
    float StepVertical(int steps);
    float StepHorizontal(int steps);
    void ApplyVerticalPos(float pos);
    void ApplyHorizontalPos(float pos);
    float GetCachedVerticalPos() const { return m_VerticalPos; }
    float GetCachedHorizontalPos() const { return m_HorizontalPos; }

protected:
    float m_VerticalPos = 0.0f;
    float m_HorizontalPos = 0.0f;
};

// The file-name stems of a scroll bar's pictures; an empty stem stands for
// the base name followed by the picture's own word.
struct guiScrollBarBitmaps {
    std::string baseName = "ui/common/UI_Scroll";
    std::string upArrow;
    std::string downArrow;
    std::string sliderStem;
    std::string backStem;

    std::string GetUpArrow() const { return upArrow.empty() ? baseName + "UpArrow" : upArrow; }
    std::string GetDownArrow() const { return downArrow.empty() ? baseName + "DownArrow" : downArrow; }
    std::string GetSlider() const { return sliderStem.empty() ? baseName + "Slider" : sliderStem; }
    std::string GetBack() const { return backStem.empty() ? baseName + "Back" : backStem; }
};

class guiScrollBarParams : public guiCreateParams {
public:
    int GetKind() const override { return PARAMS_SCROLLBAR; }
    guiCreateParams* Clone() const override { return new guiScrollBarParams(*this); }
    void WriteText(std::ostream& out) const override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) const override;
    bool ReadBinary(zuBinaryStream& in) override;

    guiVector size;
    guiScrollBarBitmaps bitmapSet;
    // Which bars a scroller shows: bit value 1 vertical, 2 horizontal.
    int32_t orientations = 1;
};

std::unique_ptr<guiCreateParams> guiScrollBarParamsCreator();
