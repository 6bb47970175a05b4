// The world's frame around its entities: the camera while paused or inactive,
// the sound listener, and the device state the draw order leaves behind.
#include "framework/App.h"
#include "framework/Event.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundWizard.h"
#include "graphics/Camera.h"
#include "graphics/DecalManager.h"
#include "graphics/GraphicsManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "terrain/Terrain.h"
#include "tests/common/TestSupport.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

class CountingCamera : public zuCamera {
public:
    int updates = 0;
    void Update(float seconds) override {
        ++updates;
        zuCamera::Update(seconds);
    }
};

class CountingEntity : public zuEntity {
public:
    int updates = 0;
    void Update(float) override { ++updates; }
};

TEST(WorldFrame, PauseStopsTheCameraTooButInactivityDoesNot) {
    zuWorld world;
    CountingCamera camera;
    world.SetCamera(&camera);
    CountingEntity* entity = new CountingEntity();
    world.AddEntity(entity, true, true, false);

    world.SetPaused(true);
    world.Update(0.1f);
    EXPECT_EQ(camera.updates, 0);
    world.SetPaused(false);

    zuApp* app = zuApp::GetInstance();
    ASSERT_NE(app, nullptr);
    app->SetInactive(true);
    world.Update(0.1f);
    app->SetInactive(false);
    EXPECT_EQ(camera.updates, 1);
    EXPECT_EQ(entity->updates, 0);

    world.Update(0.1f);
    EXPECT_EQ(camera.updates, 2);
    EXPECT_EQ(entity->updates, 1);
    world.SetCamera(nullptr);
}

// The sound device on OpenAL's null driver, handed to the global sound facade.
class WorldListener : public ::testing::Test {
protected:
    void SetUp() override {
        manager = zuSoundManager::GetInstance();
        ASSERT_TRUE(manager->Initialize(nullptr));
        ASSERT_NE(zuSoundManager::GetListener(), nullptr);
        wizard = SoundWizard::GetInstance();
        ASSERT_NE(wizard, nullptr);
    }
    void TearDown() override {
        wizard->SetSoundManager(nullptr, false);
        manager->Shutdown();
        zuSoundManager::DestroyInstance();
    }
    D3DVECTOR Heard(zuWorld& world) {
        world.Update(0.1f);
        manager->Update();  // commits the deferred listener settings
        return dsound::GetCommittedListenerPosition();
    }

    zuSoundManager* manager = nullptr;
    SoundWizard* wizard = nullptr;
};

TEST_F(WorldListener, TheListenerFollowsTheCameraOnlyWith3DSound) {
    zuWorld world;
    world.GetCamera()->SetPosition(D3DXVECTOR3(12.0f, 3.0f, -40.0f));
    wizard->SetSoundManager(manager, false);
    EXPECT_EQ(Heard(world).x, 0.0f);

    wizard->SetSoundManager(manager, true);
    D3DVECTOR heard = Heard(world);
    EXPECT_EQ(heard.x, 12.0f);
    EXPECT_EQ(heard.y, 3.0f);
    EXPECT_EQ(heard.z, -40.0f);

    // Paused, the listener stays where it was.
    world.GetCamera()->SetPosition(D3DXVECTOR3(1.0f, 1.0f, 1.0f));
    world.SetPaused(true);
    EXPECT_EQ(Heard(world).x, 12.0f);
}

// A terrain that notes the fog state the device has while it is drawn.
class FogProbeTerrain : public zuTerrain {
public:
    DWORD fogDuringDraw = 2;
    float fogStartDuringDraw = -1.0f;
    void Render(unsigned char) override {
        IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
        DWORD start = 0;
        device->GetRenderState(D3DRS_FOGENABLE, &fogDuringDraw);
        device->GetRenderState(D3DRS_FOGSTART, &start);
        std::memcpy(&fogStartDuringDraw, &start, sizeof(start));
    }
};

class ProbeWorld : public zuWorld {
public:
    zuTerrain* CreateTerrainObject() override { return new FogProbeTerrain(); }
};

class WorldRender : public ::testing::Test {
protected:
    void SetUp() override {
        d3d9::ResetConfig();
        zuEvent::ClearListeners();
        graphics = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
        device = zuGraphicsManager::GetDevice();
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override {
        graphics.reset();
        zuEvent::ClearListeners();
        d3d9::ResetConfig();
    }

    TempDir dir;
    ScopedWorkingDir cwd{dir.Path()};
    std::unique_ptr<zuGraphicsManager> graphics;
    IDirect3DDevice9* device = nullptr;
};

TEST_F(WorldRender, TheSceneIsDrawnFromTheCameraWithFogOnlyAroundIt) {
    ProbeWorld world;
    world.CreateTerrain("", 64.0f, 10.0f, 64.0f, false);
    auto* terrain = static_cast<FogProbeTerrain*>(world.GetTerrain());
    ASSERT_NE(terrain, nullptr);

    D3DXMATRIX moved;
    D3DXMatrixTranslation(&moved, 5.0f, 6.0f, 7.0f);
    device->SetTransform(D3DTS_VIEW, &moved);
    device->SetTransform(D3DTS_PROJECTION, &moved);
    world.SetFogStart(35.0f);
    world.SetFogEnabled(true);
    world.Render(0);

    EXPECT_EQ(terrain->fogDuringDraw, static_cast<DWORD>(TRUE));
    EXPECT_EQ(terrain->fogStartDuringDraw, 35.0f);
    DWORD fog = 2;
    device->GetRenderState(D3DRS_FOGENABLE, &fog);
    EXPECT_EQ(fog, static_cast<DWORD>(FALSE));
    D3DMATRIX view{}, projection{};
    device->GetTransform(D3DTS_VIEW, &view);
    device->GetTransform(D3DTS_PROJECTION, &projection);
    EXPECT_EQ(std::memcmp(&view, world.GetCamera()->GetViewMatrix(), sizeof(view)), 0);
    EXPECT_EQ(std::memcmp(&projection, world.GetCamera()->GetProjectionMatrix(), sizeof(projection)), 0);

    // Without fog the scene is drawn without it.
    world.SetFogEnabled(false);
    world.Render(0);
    EXPECT_EQ(terrain->fogDuringDraw, static_cast<DWORD>(FALSE));
}

// The decal pass after the scene draws from the camera the world registered,
// and from no camera once that camera or its world is gone.
TEST_F(WorldRender, TheDecalPassDrawsFromTheWorldCameraWhileItLives) {
    DecalManager decals;
    D3DXMATRIX junk;
    D3DXMatrixTranslation(&junk, 5.0f, 6.0f, 7.0f);
    // The pass ran when it left the camera's own projection on the device.
    auto passRanFrom = [&](zuCamera* camera) {
        device->SetTransform(D3DTS_PROJECTION, &junk);
        decals.Render();
        D3DMATRIX projection{};
        device->GetTransform(D3DTS_PROJECTION, &projection);
        return camera && std::memcmp(&projection, camera->GetProjectionMatrix(), sizeof(projection)) == 0;
    };
    auto passDidNothing = [&] {
        device->SetTransform(D3DTS_PROJECTION, &junk);
        decals.Render();
        D3DMATRIX projection{};
        device->GetTransform(D3DTS_PROJECTION, &projection);
        return std::memcmp(&projection, &junk, sizeof(projection)) == 0;
    };

    auto world = std::make_unique<zuWorld>();
    world->GetCamera()->SetNearFar(1.0f, 500.0f);
    world->Render(0);
    EXPECT_EQ(graphics->GetCurrentCamera(), world->GetCamera());
    EXPECT_TRUE(passRanFrom(world->GetCamera()));

    {
        // The game's camera takes over, and goes before the world does.
        zuCamera game;
        game.SetNearFar(2.0f, 300.0f);
        world->SetCamera(&game);
        EXPECT_EQ(graphics->GetCurrentCamera(), &game);
        EXPECT_TRUE(passRanFrom(&game));
    }
    EXPECT_EQ(graphics->GetCurrentCamera(), nullptr);
    EXPECT_TRUE(passDidNothing());

    world->SetCamera(nullptr);
    world->Render(0);  // a world without a camera registers none
    EXPECT_EQ(graphics->GetCurrentCamera(), nullptr);

    // The world goes before the camera it was given, and before its own.
    zuCamera kept;
    world->SetCamera(&kept);
    world->Render(0);
    EXPECT_EQ(graphics->GetCurrentCamera(), &kept);
    world.reset();
    EXPECT_EQ(graphics->GetCurrentCamera(), nullptr);
    EXPECT_TRUE(passDidNothing());

    world = std::make_unique<zuWorld>();
    world->Render(0);
    ASSERT_NE(graphics->GetCurrentCamera(), nullptr);
    world.reset();
    EXPECT_EQ(graphics->GetCurrentCamera(), nullptr);
    EXPECT_TRUE(passDidNothing());
}

}  // namespace
