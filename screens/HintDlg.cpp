/*
 * Builds the hint window from its layout and binds the caption, text box, checkbox, label and ok
 * button by name. Any of them may be missing, and each use checks for null first. Ok, or the key
 * that presses it, stores the checkbox state as the game's hint setting and then closes the
 * window.
 */
#include "screens/HintDlg.h"

#include "game/Game.h"
#include "gui/GUIManager.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/DisplayBox.h"
#include "gui/widgets/TextBox.h"
#include "screens/DefaultButton.h"

HintDlg::HintDlg(const std::string& layoutFile) : guiWindow(layoutFile) {
    SetDraggable(true);
    FindChild("caption bar", &m_Caption);
    FindChild("text box", &m_TextBox);
    FindChild("show Hints", &m_ShowHints);
    FindChild("show Hints label", &m_ShowHintsLabel);
    if (FindChild("ok button", &m_OkButton)) m_OkButton->SetOnClick([this](bool down) { return OnOk(down); });
}

void HintDlg::SetTitle(const std::string& text) {
    if (m_Caption) m_Caption->SetText(text, 0);
}

void HintDlg::SetText(const std::string& text) {
    // The test looks for "<text" anywhere in the string, so "Hello" becomes "<text>Hello</text>".
    if (m_TextBox) m_TextBox->SetText(text.find("<text") != std::string::npos ? text : "<text>" + text + "</text>");
}

bool HintDlg::OnOk(bool) {
    // With no "show Hints" box bound, the hint setting is stored as off.
    Game::GetInstance()->SetShowHints(m_ShowHints && m_ShowHints->IsChecked());
    if (GUIManager* gui = GUIManager::GetInstance()) gui->CloseWindow(this, 1);
    return true;
}

bool HintDlg::OnKey(const gui::KeyData& key) {
    // A key is consumed here only if it pressed ok; every other key goes to the base window.
    if (PressDefaultButton(key, m_OkButton)) return true;
    return guiWindow::OnKey(key);
}
