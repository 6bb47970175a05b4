// Until the game's screens and camera exist, the window shows the sample
// site seen from a slowly swaying camera: its ground, the yard's models, the
// road and job-site marker, water, trees, sky, clouds and sun, as a world of
// its own drawn by a scene object registered with the graphics manager at
// start-up, behind the walking figure. It draws nothing once the application
// has a world.
#pragma once

#include "world/3DObject.h"

class zuTerrain;
class zuWorld;

class TerrainShowcase : public zu3DObject {
public:
    TerrainShowcase();
    ~TerrainShowcase() override;

    // Makes the showcase and hands it to the graphics manager; false when
    // the site cannot be loaded.
    static bool Show();
    // Steps the site's debug display; its last step follows the mouse with
    // the pick ray. Nothing without a showcase.
    static void CycleDebugDisplay();

    void Render(uint8_t flag) override;
    void Update(float seconds) override;
    zuTerrain* GetTerrain() const;
    zuWorld* GetWorld() const { return m_World; }
    // Sets the fixed camera's view and projection on the device.
    static void SetCamera();

    // The mouse in window pixels: a press on a draggable decal selects it
    // (its corner cell drags that handle, any other cell moves it), a press
    // elsewhere lays out a new job-site marker from that cell, moves drag,
    // the release ends the drag. Fed by the application's mouse polling
    // once it has one; the world's camera turns the point into a ray.
    enum { MOUSE_MOVE = 0, MOUSE_PRESS = 1, MOUSE_RELEASE = 2 };
    void MouseInput(int kind, int x, int y);

private:
    zuWorld* m_World = nullptr;
    static TerrainShowcase* s_Shown;
    int m_AnchorX = 0;
    int m_AnchorZ = 0;
    bool m_ButtonDown = false;
};
