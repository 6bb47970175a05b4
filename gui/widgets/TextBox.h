// The text field: a line (or a wrapped block) of text shown by a text glyph
// child and, when editable, typed into with a blinking caret, a one-line
// selection, the editing keys, a character limit and horizontal scrolling.
// An edited box announces its new text when it loses the focus.
#pragma once

#include "gui/CreateParams.h"
#include "gui/Widget.h"

#include <utility>

class guiImage;
class guiText;

// Virtual-key codes the text box handles.
enum {
    GUIKEY_BACKSPACE = 0x08,
    GUIKEY_TAB = 0x09,
    GUIKEY_END = 0x23,
    GUIKEY_HOME = 0x24,
    GUIKEY_LEFT = 0x25,
    GUIKEY_UP = 0x26,
    GUIKEY_RIGHT = 0x27,
    GUIKEY_DOWN = 0x28,
    GUIKEY_DELETE = 0x2E,
};

class guiTextBox : public guiWidget {
public:
    // For the layout readers: no text glyph until the layout names one.
    guiTextBox();
    guiTextBox(const guiVector& position, const guiVector& size);
    explicit guiTextBox(const guiTextBoxParams& params);
    ~guiTextBox() override;

    static zuTypeInfo& StaticType() { return guiTypes::TextBox(); }
    const zuTypeInfo* GetTypeInfo() const override { return &guiTypes::TextBox(); }

    void SetSize(const guiVector& v) override;
    int RemoveChild(guiGlyph* child) override;
    void WriteText(std::ostream& out) override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) override;
    bool ReadBinary(zuBinaryStream& in) override;
    bool GetProperties(guiPropertyTable& table) override;
    bool SetProperties(const guiPropertyTable& table) override;
    void InvalidateDeviceObjects() override;
    bool Update(guiUpdateContext& context) override;
    void EndUpdate(guiWindow* window) override;
    void OnFocusGained() override;
    void OnFocusLost() override;
    bool OnMouseMove(const gui::MouseData& data) override;
    bool OnMouseDown(int button, const gui::MouseData& data) override;
    bool OnMouseLeave() override;
    bool OnKey(const gui::KeyData& key) override;
    virtual void PlaceCaret();

    void SetText(const std::string& text, int caret = 0);
    std::string GetText() const { return m_Content; }
    void SetColor(const zuColor& color);
    void SetFont(const std::string& font);
    void SetMaxCharacters(unsigned count);
    unsigned GetMaxCharacters() const { return m_MaxCharacters; }
    void SetBlinkRate(float togglesPerSecond);
    void SetMultiLine(bool on);
    void SetScrollable(bool on) { m_Scrollable = on; }
    void SetEditable(bool on) { m_Editable = on; }
    void SetBuffer(int pixels);
    void SetCaretPos(int index);
    int GetCaretPos() const { return m_CaretPos; }
    void Select(const std::string& text);
    std::pair<int, int> GetSelection() const { return m_Selection; }
    void LayoutText();
    void ShowSelection();

    guiText* GetTextGlyph() const { return m_TextGlyph; }
    guiImage* GetCaretImage() const { return m_CaretImage; }
    guiImage* GetSelectionImage() const { return m_SelectionImage; }
    bool IsCaretShown() const { return m_CaretShown; }
    bool IsModified() const { return m_Modified; }
    int GetAlignment() const { return m_Alignment; }
    void SetAlignment(int alignment);
    bool IsEditable() const { return m_Editable; }
    bool IsScrollable() const { return m_Scrollable; }
    bool IsMultiLine() const { return m_MultiLine; }

protected:
    void Init();
    void CreateCaret();
    bool HasSelection() const;
    // Erases the selection; the caret goes to its smaller end.
    void EraseSelection();
    bool HandleVirtualKey(const gui::KeyData& key);
    void TypeCharacter(char c);
    bool ReadTextGlyph(int firstChild, bool present, int32_t id, bool giveIdZero);

    std::string m_Content;
    guiText* m_TextGlyph = nullptr;
    guiImage* m_CaretImage = nullptr;
    guiImage* m_SelectionImage = nullptr;
    int m_CaretPos = 0;
    bool m_CaretShown = false;
    float m_BlinkInterval = 0.5f;
    float m_BlinkTimer = 0.0f;
    unsigned m_MaxCharacters = 0;
    int m_TypedSinceUpdate = 0;
    int m_Alignment = 17;
    guiPoint m_AlignOffset;
    bool m_Editable = true;
    bool m_Scrollable = true;
    bool m_MultiLine = false;
    bool m_Modified = false;
    std::pair<int, int> m_Selection{-1, -1};
    int m_Margin = 0;
    int m_DragDirection = 0;
    bool m_PushedMargin = false;
    guiWindow* m_UpdateWindow = nullptr;
};
