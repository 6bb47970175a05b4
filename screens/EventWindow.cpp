/*
 * Implements the event popup. The constructor looks up the widgets by name and wires "ok" and
 * "cancel" to close the window through GUIManager with a yes or a no result. It also measures the
 * gap the layout leaves between those two buttons. SetTitle, SetText and SetImage fill in the
 * content. SetQuestionMode relabels "ok", shows or hides "cancel", and re-centres the visible
 * buttons using the measured gap, so it relies on the constructor having taken that measurement.
 * OnKey lets a key press "ok" only while it is the only button shown.
 */
#include "screens/EventWindow.h"

#include "gui/GUIManager.h"
#include "gui/ImageGlyph.h"
#include "gui/text/Text.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/DisplayBox.h"
#include "gui/widgets/TextBox.h"
#include "screens/DefaultButton.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kReturnTooltip = "Return to game";

}  // namespace

EventWindow::EventWindow(const std::string& layoutFile) : guiWindow(layoutFile) {
    FindChild("image", &m_Image);
    FindChild("description", &m_DescriptionBox);
    FindChild("title", &m_TitleBox);
    FindChild("ok label", &m_YesLabel);
    if (FindChild("ok", &m_YesButton)) {
        m_YesButton->SetTooltip(kReturnTooltip);
        m_YesButton->SetOnClick([this](bool) {
            // GUIManager may be absent, in which case the click does nothing but still reports as
            // handled.
            if (GUIManager* gui = GUIManager::GetInstance()) gui->CloseWindow(this, GUI_RESULT_YES);
            return true;
        });
    }
    if (FindChild("cancel", &m_NoButton)) {
        m_NoButton->SetTooltip("No");
        m_NoButton->SetOnClick([this](bool) {
            if (GUIManager* gui = GUIManager::GetInstance()) gui->CloseWindow(this, GUI_RESULT_NO);
            return true;
        });
    }
    if (m_YesButton && m_NoButton) {
        // If yes sits at x 100 with width 80, its right edge is 180; with no at x 200, the gap is
        // 20. Overlapping buttons give a negative gap, which is clamped to 0.
        const float yesRight = m_YesButton->GetPosition().x.value + m_YesButton->GetSize().x.value;
        m_ButtonGap = std::max(0.0f, m_NoButton->GetPosition().x.value - yesRight);
    }
}

void EventWindow::SetTitle(const std::string& text) {
    if (m_TitleBox) m_TitleBox->SetText(text, 0);
}

void EventWindow::SetText(const std::string& text) {
    if (!m_DescriptionBox) return;
    // Any occurrence of "<text" anywhere in the string counts as markup, so such text is passed
    // through without being wrapped.
    m_DescriptionBox->SetText(text.find("<text") != std::string::npos ? text : "<text>" + text + "</text>");
}

void EventWindow::SetImage(const std::string& fileName) {
    if (!m_Image) return;
    // An event without a picture shows none rather than a blank white card.
    m_Image->SetVisible(!fileName.empty());
    if (!fileName.empty()) m_Image->SetImage(fileName, false);
}

void EventWindow::SetQuestionMode(bool question) {
    if (m_YesButton) m_YesButton->SetTooltip(question ? "Yes" : kReturnTooltip);
    if (m_YesLabel) m_YesLabel->SetText(question ? "Yes" : "Ok");
    if (m_NoButton) m_NoButton->SetVisible(question);
    if (!m_YesButton) return;
    // Yes then no, or the lone ok, centred under the description.
    float row = m_YesButton->GetSize().x.value;
    if (question && m_NoButton) row += m_ButtonGap + m_NoButton->GetSize().x.value;
    // With a window 400 wide, buttons 80 wide and a gap of 20, the row is 180, so yes goes to x
    // 110 and no to 110 + 80 + 20 = 210. Both x values are floored to whole units, and each y is
    // kept.
    const float left = (GetSize().x.value - row) / 2;
    m_YesButton->SetPosition(guiVector(std::floor(left), m_YesButton->GetPosition().y.value));
    if (question && m_NoButton) {
        const float noLeft = std::floor(left) + m_YesButton->GetSize().x.value + m_ButtonGap;
        m_NoButton->SetPosition(guiVector(noLeft, m_NoButton->GetPosition().y.value));
    }
}

bool EventWindow::OnKey(const gui::KeyData& key) {
    // A missing or hidden "cancel" means "ok" stands alone. In every other case the key goes to
    // the base window.
    const bool lone = !m_NoButton || !m_NoButton->IsVisible();
    if (lone && PressDefaultButton(key, m_YesButton)) return true;
    return guiWindow::OnKey(key);
}
