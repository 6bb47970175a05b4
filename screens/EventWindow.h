// The events window: a modal popup with a picture, a title and a description
// that tells the player about a random event, the end of the time limit or
// supplies running out. A question shows a yes and a no button and closes
// with the answer (4 for yes, 8 for no); otherwise one button returns to the
// game.
#pragma once

#include "game/EventView.h"
#include "gui/Window.h"

#include <string>

class guiButton;
class guiDisplayBox;
class guiImage;
class guiText;
class guiTextBox;

class EventWindow : public guiWindow, public EventView {
public:
    // Binds "image", "description", "title", "ok" and "cancel" from the layout.
    explicit EventWindow(const std::string& layoutFile);

    void SetTitle(const std::string& text) override;
    // Plain text is wrapped in a text element; markup is shown as it is.
    void SetText(const std::string& text) override;
    void SetImage(const std::string& fileName) override;
    // With a question "ok" answers yes and "cancel" no; without one only
    // "ok" shows, centred, and returns to the game. The shown buttons stand
    // as one centred row.
    void SetQuestionMode(bool question) override;
    // Return answers "ok" when it is the one button shown.
    bool OnKey(const gui::KeyData& key) override;

    guiImage* GetImage() const { return m_Image; }
    guiDisplayBox* GetDescriptionBox() const { return m_DescriptionBox; }
    guiTextBox* GetTitleBox() const { return m_TitleBox; }
    guiButton* GetYesButton() const { return m_YesButton; }
    guiButton* GetNoButton() const { return m_NoButton; }

private:
    guiImage* m_Image = nullptr;
    guiDisplayBox* m_DescriptionBox = nullptr;
    guiTextBox* m_TitleBox = nullptr;
    guiButton* m_YesButton = nullptr;
    guiButton* m_NoButton = nullptr;
    // The words on the "ok" button, when the layout names them.
    guiText* m_YesLabel = nullptr;
    // The room between the two buttons as the layout sets them.
    float m_ButtonGap = 0.0f;
};
