// Decorators wrap one widget and add something around or on it without the
// widget knowing: a centred caption, a four-line frame or an image under it.
// The decorator takes the widget's place in the tree, runs its per-frame pass
// and is itself neither drawn nor hit: the widget and the decoration are.
#pragma once

#include "framework/Color.h"
#include "gui/CreateParams.h"
#include "gui/Widget.h"

class guiImage;
class guiLines;
class guiText;

// Holds one counted reference to the decorated widget and is its parent. The field names only one
// widget, so re-decorating releases the previous one.
class guiDecorator : public guiWidget {
public:
    guiDecorator();
    explicit guiDecorator(guiWidget* decorated);
    ~guiDecorator() override;

    static zuTypeInfo& StaticType() { return guiTypes::Decorator(); }
    const zuTypeInfo* GetTypeInfo() const override { return &guiTypes::Decorator(); }

    void Draw(uint8_t flag) override;
    bool IsKindOf(const zuTypeInfo* type, guiGlyph** out) override;
    void SetContainer(guiGlyph* container) override;
    guiGlyph* FindChild(const std::string& name) override;
    guiGlyph* FindChildById(int32_t id) override;
    void SetOwnerWindow(guiWindow* window) override;
    void SetSize(const guiVector& size) override;
    void SetLayer(int32_t layer) override;
    void SetDirty(bool dirty) override;
    bool IsDirty() const override;
    void WriteText(std::ostream& out) override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) override;
    bool ReadBinary(zuBinaryStream& in) override;
    void InitDeviceObjects() override;
    void InvalidateDeviceObjects() override;
    void RestoreDeviceObjects() override;
    void BeginUpdate(guiWindow* window) override;
    bool Update(guiUpdateContext& context) override;

    // Null leaves the decorator empty.
    virtual void SetDecorated(guiWidget* widget);
    guiWidget* GetDecorated() const { return m_Decorated; }
    using guiWidget::FindChild;

protected:
    // Takes the glyph read for the decorated widget; false when none was read.
    bool TakeReadDecorated(guiGlyph* glyph);
    // Size and position follow the decorated widget's.
    void MatchDecorated();
    // Drops the reference; removes the widget from the owner window's lists when this was the last
    // reference.
    void ReleaseDecorated();

    // A counted reference; the widget's parent is this decorator for as long as it is held.
    guiWidget* m_Decorated = nullptr;
};

// A text child placed over the widget, named after it, two layers above it and centred on the
// first update only.
class guiCaption : public guiDecorator {
public:
    guiCaption();
    guiCaption(const guiVector& position, const guiVector& size);
    guiCaption(guiWidget* decorated, const guiTextParams& params);

    static zuTypeInfo& StaticType() { return guiTypes::Caption(); }
    const zuTypeInfo* GetTypeInfo() const override { return &guiTypes::Caption(); }

    int RemoveChild(guiGlyph* child) override;
    void SetLayer(int32_t layer) override;
    bool IsDirty() const override;
    void WriteText(std::ostream& out) override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) override;
    bool ReadBinary(zuBinaryStream& in) override;
    void BeginUpdate(guiWindow* window) override;
    bool Update(guiUpdateContext& context) override;
    void EndUpdate(guiWindow* window) override;
    void SetDecorated(guiWidget* widget) override;

    guiText* GetCaptionText() const { return m_CaptionText; }

private:
    void CentreText();
    bool BindCaption(bool has, int32_t index);

    // One of the decorator's own children. It is written as a child index and re-bound after a
    // read; RemoveChild nulls it.
    guiText* m_CaptionText = nullptr;
    // Once true, BeginUpdate leaves the text where it is. Reading a layout sets it.
    bool m_Centred = false;
};

// A frame of four lines whose box is the widget grown by the frame width on each side.
class guiBorder : public guiDecorator {
public:
    guiBorder();
    guiBorder(const guiVector& position, const guiVector& size);

    static zuTypeInfo& StaticType() { return guiTypes::Border(); }
    const zuTypeInfo* GetTypeInfo() const override { return &guiTypes::Border(); }

    int RemoveChild(guiGlyph* child) override;
    void SetPosition(const guiVector& position) override;
    void SetSize(const guiVector& size) override;
    // The glyph's width slot is the frame's thickness.
    void SetWidth(float width) override;
    void WriteText(std::ostream& out) override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) override;
    bool ReadBinary(zuBinaryStream& in) override;
    bool GetProperties(guiPropertyTable& table) override;
    bool SetProperties(const guiPropertyTable& table) override;
    void BeginUpdate(guiWindow* window) override;
    bool Update(guiUpdateContext& context) override;

    // Recolours the lines without marking them dirty, since their geometry does not change.
    void SetColor(const zuColor& color);
    float GetBorderWidth() const { return m_BorderWidth; }
    const zuColor& GetInnerColor() const { return m_InnerColor; }
    void SetInnerColor(const zuColor& color) { m_InnerColor = color; }
    guiLines* GetLines() const { return m_Lines; }

private:
    void FitAround();
    void LayoutLines();
    void BuildLines();

    // Added on each side of the widget, in absolute units; also the thickness of each line.
    float m_BorderWidth = 2.0f;
    // The colour the lines are drawn in, exposed as the Color property.
    zuColor m_OuterColor;
    zuColor m_InnerColor;
    // Rebuilt after every read and never serialised.
    guiLines* m_Lines = nullptr;
};

// An image filling the widget's rectangle, one layer below the widget.
class guiBackground : public guiDecorator {
public:
    guiBackground();
    guiBackground(const guiVector& position, const guiVector& size);
    guiBackground(guiWidget* decorated, const guiImageParams& params);

    static zuTypeInfo& StaticType() { return guiTypes::Background(); }
    const zuTypeInfo* GetTypeInfo() const override { return &guiTypes::Background(); }

    int RemoveChild(guiGlyph* child) override;
    void SetPosition(const guiVector& position) override;
    void SetSize(const guiVector& size) override;
    void SetLayer(int32_t layer) override;
    void WriteText(std::ostream& out) override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) override;
    bool ReadBinary(zuBinaryStream& in) override;
    bool GetProperties(guiPropertyTable& table) override;
    bool SetProperties(const guiPropertyTable& table) override;
    void BeginUpdate(guiWindow* window) override;
    bool Update(guiUpdateContext& context) override;
    void EndUpdate(guiWindow* window) override;

    guiImage* GetImage() const { return m_Image; }
    bool GetTiling() const { return m_Tiling; }
    void SetTiling(bool tiling);

private:
    void MakeImage(const guiImageParams& params);
    bool BindImage(bool has, int32_t index);

    // Bound by child index after a read; nulled by RemoveChild.
    guiImage* m_Image = nullptr;
    // Chooses between repeating the texture at its native size and stretching it once over the
    // area.
    bool m_Tiling = false;
};
