// The two windows that serve the whole program: the modal message box with a
// caption, a rich-text message and up to four buttons (Ok, Cancel, Yes, No)
// whose press closes it with that button's result; and the tooltip window,
// sized to its text, which goes away at the next key, press or a few moves.
#pragma once

#include "gui/Window.h"

class guiButton;
class guiDisplayBox;
class guiTextBox;

class guiMessageBox : public guiWindow {
public:
    // Binds "caption bar", "text box" and the four buttons by name.
    explicit guiMessageBox(const std::string& layoutFile);
    // The built-in box, for when no layout was loaded.
    guiMessageBox();
    ~guiMessageBox() override;

    void SetCaption(const std::string& text);
    // Plain text is wrapped in a text element; markup is shown as it is. A
    // text taller than the layout's text box makes the box and the window
    // that much taller, the buttons moving down with them.
    void SetText(const std::string& text);
    // Shows the buttons whose result flags are set, side by side and centred
    // across the window at their layout height, and hides the others.
    void SetButtons(int flags);
    bool OnYes();
    bool OnNo();
    // Return answers Ok when Ok is shown.
    bool OnKey(const gui::KeyData& key) override;

    guiTextBox* GetCaptionBar() const { return m_CaptionBar; }
    guiDisplayBox* GetTextBox() const { return m_TextBox; }
    guiButton* GetOkButton() const { return m_OkButton; }
    guiButton* GetCancelButton() const { return m_CancelButton; }
    guiButton* GetYesButton() const { return m_YesButton; }
    guiButton* GetNoButton() const { return m_NoButton; }

private:
    void Bind();
    // Grows the window for its text, or gives it back its layout height.
    void FitText();
    // The button's place in the layout, moved down by what the text added.
    guiVector ButtonPlace(guiButton* button) const;

    guiTextBox* m_CaptionBar = nullptr;
    guiDisplayBox* m_TextBox = nullptr;
    guiButton* m_YesButton = nullptr;
    guiButton* m_NoButton = nullptr;
    guiButton* m_OkButton = nullptr;
    guiButton* m_CancelButton = nullptr;
    // The layout's sizes and button places, in pixels, and what the text
    // added to the height.
    guiPoint m_LayoutSize;
    guiPoint m_LayoutTextSize;
    guiPoint m_ButtonPlaces[4];
    int m_ExtraHeight = 0;
    int m_ButtonFlags = 0;
};

class guiTooltipWindow : public guiWindow {
public:
    // Binds "tooltip"; the loaded width is the widest the tooltip grows.
    explicit guiTooltipWindow(const std::string& layoutFile);
    ~guiTooltipWindow() override;

    bool OnMouseMove(const gui::MouseData& data) override;
    bool OnMouseDown(int button, const gui::MouseData& data) override;
    bool OnKey(const gui::KeyData& key) override;

    void SetText(const std::string& text);
    guiTextBox* GetTooltipText() const { return m_TooltipText; }
    int GetMoveCount() const { return m_MoveCount; }
    float GetMaxWidth() const { return m_MaxWidth; }

private:
    guiTextBox* m_TooltipText = nullptr;
    int m_MoveCount = 0;
    float m_MaxWidth = 0.0f;
};
