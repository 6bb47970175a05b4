// Until the world and the game's camera exist, the window shows the sample
// site's ground lit from above, seen from a fixed camera: a scene object
// registered with the graphics manager at start-up, drawn behind the walking
// figure. It draws nothing once the application has a world.
#pragma once

#include "world/3DObject.h"

class zuLight;
class zuTerrain;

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

private:
    zuTerrain* m_Terrain = nullptr;
    zuLight* m_Light = nullptr;
};
