// Until the game's screens exist, the window shows the sample site from a
// fixed camera: its ground and the models standing on it, loaded as a world
// that this scene object, registered with the graphics manager at start-up,
// updates and draws behind the walking figure. It draws nothing once the
// application has a world of its own.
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
    // Steps the site's debug display; its last step follows the mouse with
    // the pick ray. Nothing without a showcase.
    static void CycleDebugDisplay();

    void Render(uint8_t flag) override;
    void Update(float seconds) override;
    zuTerrain* GetTerrain() const;
    zuWorld* GetWorld() const { return m_World; }
    // Puts the fixed camera's view and projection on the world's camera.
    void SetCamera();

private:
    zuWorld* m_World = nullptr;
    zuLight* m_Light = nullptr;
    static TerrainShowcase* s_Shown;
};
