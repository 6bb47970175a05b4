// What the game asks of the events window: the rules fill it and wait for
// the player's answer without knowing the screen class behind it.
#pragma once

#include <string>

class EventView {
public:
    virtual ~EventView() = default;
    virtual void SetTitle(const std::string& text) = 0;
    // Plain text is wrapped in a text element; markup is shown as it is.
    virtual void SetText(const std::string& text) = 0;
    virtual void SetImage(const std::string& fileName) = 0;
    // With a question "ok" answers yes and "cancel" no.
    virtual void SetQuestionMode(bool question) = 0;
};
