#include "screens/EventWindow.h"

#include "gui/GUIManager.h"
#include "gui/ImageGlyph.h"
#include "gui/text/Text.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/DisplayBox.h"
#include "gui/widgets/TextBox.h"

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
}

void EventWindow::SetTitle(const std::string& text) {
    if (m_TitleBox) m_TitleBox->SetText(text, 0);
}

void EventWindow::SetText(const std::string& text) {
    if (!m_DescriptionBox) return;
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
}
