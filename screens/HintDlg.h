// The hint window: shows one hint of the catalogue modally, with a box that
// switches all hints off when it is unticked as the player presses ok.
#pragma once

#include "game/HintManager.h"
#include "gui/Window.h"

#include <string>

class guiButton;
class guiCheckBox;
class guiDisplayBox;
class guiTextBox;

class HintDlg : public guiWindow, public HintView {
public:
    // Binds "caption bar", "text box", "show Hints", "show Hints label" and
    // "ok button"; the window can always be dragged.
    explicit HintDlg(const std::string& layoutFile);

    void SetTitle(const std::string& text) override;
    // Plain text is wrapped in a text element; markup is shown as it is.
    void SetText(const std::string& text) override;
    // Hints stay on exactly when "show Hints" is ticked; closes with 1.
    bool OnOk(bool);
    // Return answers "ok button".
    bool OnKey(const gui::KeyData& key) override;

    guiTextBox* GetCaption() const { return m_Caption; }
    guiDisplayBox* GetTextBox() const { return m_TextBox; }
    guiCheckBox* GetShowHintsBox() const { return m_ShowHints; }
    guiButton* GetOkButton() const { return m_OkButton; }

private:
    guiTextBox* m_Caption = nullptr;
    guiDisplayBox* m_TextBox = nullptr;
    guiCheckBox* m_ShowHints = nullptr;
    guiTextBox* m_ShowHintsLabel = nullptr;
    guiButton* m_OkButton = nullptr;
};
