// A filled and optionally outlined rectangle: an untextured image child
// stretched over it and a four-segment lines child as its border. Never hit,
// so presses go to what lies under it.
#pragma once

#include "framework/Color.h"
#include "gui/Glyph.h"

class guiImage;
class guiLines;

// A glyph that holds other glyphs; its hit test is its subclasses'.
class guiContainerGlyph : public guiGlyph {};

class guiRectangle : public guiContainerGlyph {
public:
    guiRectangle() = default;
    guiRectangle(const guiVector& position, const guiVector& size);

    static zuTypeInfo& StaticType() { return guiTypes::Rectangle(); }
    const zuTypeInfo* GetTypeInfo() const override { return &guiTypes::Rectangle(); }

    bool HitTest(const guiPoint&, guiGlyph**) override { return false; }
    int RemoveChild(guiGlyph* child) override;
    void WriteText(std::ostream& out) override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) override;
    bool ReadBinary(zuBinaryStream& in) override;
    bool GetProperties(guiPropertyTable& table) override;
    bool SetProperties(const guiPropertyTable& table) override;
    void BeginUpdate(guiWindow* window) override;

    void SetFillColor(const zuColor& color);
    void SetBorderColor(const zuColor& color);
    // 0 takes the border away at the next update.
    void SetBorderWidth(float width);
    void SetFilled(bool filled);

    bool IsFilled() const { return m_Filled; }
    const zuColor& GetFillColor() const { return m_FillColor; }
    float GetBorderWidth() const { return m_BorderWidth; }
    guiImage* GetFillImage() const { return m_FillImage; }
    guiLines* GetBorderLines() const { return m_BorderLines; }

private:
    void BuildFill();
    void BuildBorder();
    bool BindChildren(int32_t fill, int32_t border);

    bool m_Filled = true;
    zuColor m_FillColor;
    guiImage* m_FillImage = nullptr;
    float m_BorderWidth = 0.0f;
    zuColor m_BorderColor;
    guiLines* m_BorderLines = nullptr;
};
