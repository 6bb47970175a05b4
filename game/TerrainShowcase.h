// Until the world and the game's camera exist, the window shows the sample
// site's ground lit from above, seen from a fixed camera: a scene object
// registered with the graphics manager at start-up, drawn behind the walking
// figure. It draws nothing once the application has a world. The site's road
// and job-site marker lie on the ground, and a marker can be laid out and its
// handles dragged with the mouse through MouseInput.
#pragma once

#include "world/3DObject.h"

class zuLight;
class zuTerrain;
class zuWorld;

class TerrainShowcase : public zu3DObject {
public:
    TerrainShowcase();
    ~TerrainShowcase() override;

    // Makes the showcase and hands it to the graphics manager; false when
    // the site cannot be loaded.
    static bool Show();

    void Render(uint8_t flag) override;
    zuTerrain* GetTerrain() const { return m_Terrain; }
    // Sets the fixed camera's view and projection on the device.
    static void SetCamera();
    zuWorld* GetWorld() const { return m_SiteWorld; }

    // The mouse in window pixels: a press on a draggable decal selects it
    // (its corner cell drags that handle, any other cell moves it), a press
    // elsewhere lays out a new job-site marker from that cell, moves drag,
    // the release ends the drag. Fed by the application's mouse polling
    // once it has one; the showcase camera turns the point into a ray.
    enum { MOUSE_MOVE = 0, MOUSE_PRESS = 1, MOUSE_RELEASE = 2 };
    void MouseInput(int kind, int x, int y);
    // The ray under a window point, from the fixed camera.
    static bool GetPointerRay(int x, int y, D3DXVECTOR3& origin, D3DXVECTOR3& direction);

private:
    zuWorld* m_SiteWorld = nullptr;
    zuTerrain* m_Terrain = nullptr;
    zuLight* m_Light = nullptr;
    int m_AnchorX = 0;
    int m_AnchorZ = 0;
    bool m_ButtonDown = false;
};
