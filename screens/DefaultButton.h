// Return answers a window's one default button, as it does in a message box:
// the button's own click runs, so the key does exactly what the click does.
#pragma once

#include "gui/widgets/Button.h"
#include "platform/win32/Win32.h"

// True when the key was Return and the shown button took it.
inline bool PressDefaultButton(const gui::KeyData& key, guiButton* button) {
    if (!key.isVirtualKey || key.key != VK_RETURN || !button || !button->IsVisible()) return false;
    const guiClickCallback& click = button->GetOnClick();
    return click && click(true);
}
