// A thumb dragged along a straight track between two points of the widget;
// where the thumb stands is the value, from 0 to 1. Presses on the track and
// drag steps report the new value through one change callback.
#pragma once

#include "gui/CreateParams.h"
#include "gui/Widget.h"

#include <functional>

class guiImage;

typedef std::function<bool(float)> guiSliderCallback;

class guiSlider : public guiWidget {
public:
    guiSlider();
    guiSlider(const guiVector& position, const guiVector& size);
    guiSlider(const guiImageParams& thumb, bool horizontal);
    ~guiSlider() override;

    static zuTypeInfo& StaticType() { return guiTypes::Slider(); }
    const zuTypeInfo* GetTypeInfo() const override { return &guiTypes::Slider(); }

    int RemoveChild(guiGlyph* child) override;
    void WriteText(std::ostream& out) override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) override;
    bool ReadBinary(zuBinaryStream& in) override;
    bool GetProperties(guiPropertyTable& table) override;
    bool SetProperties(const guiPropertyTable& table) override;
    bool OnMouseMove(const gui::MouseData& data) override;
    bool OnMouseDown(int button, const gui::MouseData& data) override;
    bool OnMouseUp(int button, const gui::MouseData& data) override;
    bool OnMouseLeave() override;

    // Moves the thumb to the value (clamped to 0..1) without reporting it.
    void SetValue(float value, bool moveCursor);
    void SetEndPoints(const guiVector& from, const guiVector& to);
    void SetChangeCallback(guiSliderCallback callback) { m_ChangeCallback = std::move(callback); }
    guiPoint GetThumbSize() const;
    // Moves the thumb to the track place nearest the point (slider pixels)
    // and reports the value.
    void SetFromPoint(const guiPoint& point);

    guiImage* GetThumb() const { return m_Thumb; }
    bool IsDragging() const { return m_Dragging; }
    bool IsHorizontal() const { return m_Horizontal; }
    void SetHorizontal(bool on) { m_Horizontal = on; }

private:
    // The track's ends in slider pixels.
    void Track(guiPoint& from, guiPoint& to) const;
    guiPoint ThumbPosition() const;
    int HalfThumb() const;

    guiImage* m_Thumb = nullptr;
    bool m_Dragging = false;
    guiVector m_From;
    guiVector m_To;
    bool m_Horizontal = true;
    guiSliderCallback m_ChangeCallback;
};
