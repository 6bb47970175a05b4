// The HUD's way of laying out job-site markers with the mouse until the
// HUD's own tools are built: a press on open ground starts a grading marker
// that the drag stretches; a press on a marker selects it, so its handles
// and body can be dragged.
#pragma once

#include "framework/App.h"

class zuWorld;

class SiteMarkerTool {
public:
    enum { MOUSE_MOVE = 0, MOUSE_PRESS = 1, MOUSE_RELEASE = 2 };

    // One pointer event at the screen point, over the world's terrain.
    void MouseInput(zuWorld* world, int kind, int x, int y);

private:
    bool m_ButtonDown = false;
    int m_AnchorX = 0;
    int m_AnchorZ = 0;
};
