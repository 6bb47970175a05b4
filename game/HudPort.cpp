#include "game/HudPort.h"

#include "entities/GameEntity.h"
#include "game/Game.h"
#include "gui/Window.h"

#include <cstdarg>
#include <cstdio>

namespace {

// printf-style text of at most 1023 characters; longer output is cut, and
// the length it would have had is returned in full.
std::string FormatText(const char* format, va_list args, int* length = nullptr) {
    char text[1024] = {};
    const int written = std::vsnprintf(text, sizeof(text), format, args);
    if (length) *length = written;
    return text;
}

}  // namespace

void HudPort::AddMessage(const char* format, ...) {
    if (!format) return;
    va_list args;
    va_start(args, format);
    const std::string text = FormatText(format, args);
    va_end(args);
    AddMessageText(text);
}

void HudPort::DisplayMsg(const char* caption, const char* format, ...) {
    if (!format || !*format) return;
    va_list args;
    va_start(args, format);
    int length = 0;
    const std::string text = FormatText(format, args, &length);
    va_end(args);
    // A text that does not fit the message box's buffer is not shown cut.
    if (length < 1 || length >= 1024) return;
    DisplayMsgText(caption ? caption : "", text);
}

void HudPort::Deselect(GameEntity* entity) {
    if (entity && GetSelectedEntity() == entity) SelectEntity(nullptr, false);
}

void HudPort::ForgetEntity(GameEntity* entity) {
    if (!entity) return;
    Deselect(entity);
    RemoveRadarIcon(entity);
}

HudPort* GetHudPort() {
    Game* game = Game::GetInstance();
    return game ? dynamic_cast<HudPort*>(game->GetHudWindow()) : nullptr;
}
