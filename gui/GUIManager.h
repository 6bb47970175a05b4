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

private:
    bool m_SoundsEnabled = true;
};
