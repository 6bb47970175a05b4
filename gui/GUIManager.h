// The GUI manager, as far as the services below it need it so far: whether it
// may play its own interface sounds. The rest of the toolkit builds on this.
#pragma once

#include "framework/Singleton.h"

class GUIManager : public zuSingleton<GUIManager> {
public:
    GUIManager() = default;
    virtual ~GUIManager() = default;

    static GUIManager* GetInstance() { return GetSingleton(); }

    void SetSoundsEnabled(bool enabled) { m_SoundsEnabled = enabled; }
    bool AreSoundsEnabled() const { return m_SoundsEnabled; }

    // The cursor in the window's pixels, as the last mouse message left it.
    void SetMousePosition(int x, int y) { m_MouseX = x, m_MouseY = y; }
    void GetMousePosition(int& x, int& y) const { x = m_MouseX, y = m_MouseY; }

private:
    bool m_SoundsEnabled = true;
    int m_MouseX = 0;
    int m_MouseY = 0;
};
