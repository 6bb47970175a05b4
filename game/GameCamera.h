// The player's camera over the job site. Stand-in until the game camera is
// built.
#pragma once

#include "graphics/Camera.h"

class AppWorld;

class GameCamera : public zuCamera {
public:
    void SetWorld(AppWorld* world) { m_World = world; }

private:
    AppWorld* m_World = nullptr;
};
