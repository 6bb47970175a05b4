// The player's camera over a small site: zoom limits, edge scrolling, the
// base point and the eye held on the terrain, following an entity, and its
// saved-game element.
#include "framework/FileIO.h"
#include "framework/Startup.h"
#include "game/AppWorld.h"
#include "game/GameCamera.h"
#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"
#include "models/ModelManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "terrain/Terrain.h"
#include "tests/common/TestSupport.h"
#include "tests/terrain/TerrainTestSupport.h"
#include "world/EntityModel.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// A flat site of 256 x 256 units (8-unit cells) with a steep hill around
// the cell column 12 to 14, row 10; the camera looks along +z from its base.
uint8_t SiteWithHill(int c, int r) { return (r == 10 && c >= 12 && c <= 14) ? 255 : 0; }

class GameCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        d3d9::ResetConfig();
        d3d9::Config().forceNullBackend = true;
        graphics = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
        graphics->GetViewportSize(width, height);
        // The program's own GUI manager: the game tests in this program need
        // it to stay the one instance.
        gui = GUIManager::GetInstance();
        ASSERT_NE(gui, nullptr);
        gui->SetCursorPosition(width / 2, height / 2);
        WriteGreyTga(dir.File("site.tga"), 33, 33, SiteWithHill);
        world = std::make_unique<AppWorld>();
        world->CreateTerrain(dir.File("site.tga"), 256.0f, 40.0f, 256.0f, false);
        ASSERT_NE(world->GetTerrain(), nullptr);
        ground = world->GetTerrain()->GetHeight(128.0f, 128.0f);
        camera.SetWorld(world.get());
        // Facing +z: right is +x and forward +z on the ground.
        camera.SetRotationAngles(0.15f, 0.0f, 0.0f);
        camera.SetPosition(D3DXVECTOR3(128.0f, 0.0f, 128.0f));
    }
    void TearDown() override {
        zuStartup::ctrl = 0;
        world.reset();
        zuModelManager::GetInstance()->ReleaseAll();
        graphics.reset();
        d3d9::ResetConfig();
    }
    D3DXVECTOR3 ViewDirection() const {
        const D3DXMATRIX& v = *camera.GetViewMatrix();
        D3DXVECTOR3 d(v._13, v._23, v._33);
        D3DXVec3Normalize(&d, &d);
        return d;
    }
    // The eye on the line through the base point along the view, at the
    // camera's distance.
    void ExpectLooksAtBase() const {
        const D3DXVECTOR3 expected = camera.GetBasePosition() - ViewDirection() * camera.GetDistance();
        const D3DXVECTOR3& eye = *camera.GetPosition();
        EXPECT_NEAR(eye.x, expected.x, 1e-3f);
        EXPECT_NEAR(eye.y, expected.y, 1e-3f);
        EXPECT_NEAR(eye.z, expected.z, 1e-3f);
    }
    // A model entity standing in the world at the point.
    zuEntityModel* AddEntity(const D3DXVECTOR3& at) {
        auto* entity = new zuEntityModel();
        entity->LoadModel("models/box/box.qmf");
        EXPECT_TRUE(world->AddEntity(entity, true, true, false));
        entity->SetPosition(&at);
        return entity;
    }

    ScopedWorkingDir content{GAME_CONTENT_DIR};
    TempDir dir;
    int width = 0, height = 0;
    float ground = 0.0f;
    std::unique_ptr<zuGraphicsManager> graphics;
    GUIManager* gui = nullptr;
    std::unique_ptr<AppWorld> world;
    GameCamera camera;
};

TEST_F(GameCameraTest, ZoomFractionsAreHeldBetweenNearestAndFarthest) {
    struct Row {
        const char* name;
        float fraction, distance, pitch;
    } rows[] = {
        {"far below the nearest", 0.01f, 15.0f, 0.15f},
        {"negative", -1.0f, 15.0f, 0.15f},
        {"exactly the nearest", 15.0f / 300.0f, 15.0f, 0.15f},
        {"half way", 0.5f, 150.0f, 0.15f},
        {"just short of the farthest", 0.999f, 299.7f, 0.15f},
        {"beyond the farthest", 2.0f, 300.0f, 0.15f},
        {"exactly the farthest resets the tilt", 1.0f, 300.0f, 0.698f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        camera.SetRotationAngles(0.15f, 0.0f, 0.0f);
        camera.SetZoom(row.fraction);
        EXPECT_NEAR(camera.GetDistance(), row.distance, 1e-3f);
        EXPECT_FLOAT_EQ(camera.GetAngles().x, row.pitch);
        ExpectLooksAtBase();
    }
}

TEST_F(GameCameraTest, MouseAtTheEdgesScrollsFasterWhenZoomedOut) {
    // Sideways along x (right), forwards along z; corners move both ways.
    struct Row {
        const char* name;
        int x, y;
        float right, forward;
    } rows[] = {
        {"centre", -1, -1, 0, 0},
        {"left edge", 0, -1, -1, 0},
        {"one pixel in still scrolls", 1, -1, -1, 0},
        {"two pixels in does not", 2, 2, 0, 0},
        {"top edge", -1, 0, 0, 1},
        {"right edge", -2, -1, 1, 0},
        {"one short of the right edge", -3, -3, 0, 0},
        {"bottom edge", -1, -2, 0, -1},
        {"top-left corner", 0, 0, -1, 1},
        {"top-right corner", -2, 0, 1, 1},
        {"bottom-left corner", 0, -2, -1, -1},
        {"bottom-right corner", -2, -2, 1, -1},
    };
    // -1: the middle of the screen; -2: the last pixel; -3: one before it.
    auto Place = [](int v, int size) { return v == -1 ? size / 2 : v == -2 ? size - 1 : v == -3 ? size - 2 : v; };
    struct Zoom {
        float fraction, speed;
    } zooms[] = {{0.05f, 20.0f}, {0.525f, 40.0f}, {1.0f, 60.0f}};
    const float dt = 0.5f;
    for (const Zoom& zoom : zooms) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + " at speed " + std::to_string(zoom.speed));
            gui->SetCursorPosition(width / 2, height / 2);
            camera.SetPosition(D3DXVECTOR3(128.0f, 0.0f, 128.0f));
            camera.SetZoom(zoom.fraction);
            const D3DXVECTOR3 before = camera.GetBasePosition();
            gui->SetCursorPosition(Place(row.x, width), Place(row.y, height));
            camera.Update(dt);
            const D3DXVECTOR3 after = camera.GetBasePosition();
            EXPECT_NEAR(after.x - before.x, row.right * dt * zoom.speed, 1e-3f);
            EXPECT_NEAR(after.z - before.z, row.forward * dt * zoom.speed, 1e-3f);
            ExpectLooksAtBase();
        }
    }
}

TEST_F(GameCameraTest, BasePointStaysOnTheSiteAndTheEyeAboveTheGround) {
    zuTerrain* terrain = world->GetTerrain();
    // Dragged off each side, the base point is held at the edge.
    camera.Pan(1000.0f, 1000.0f);
    EXPECT_FLOAT_EQ(camera.GetBasePosition().x, 256.0f);
    EXPECT_FLOAT_EQ(camera.GetBasePosition().z, 256.0f);
    camera.Pan(-1000.0f, -1000.0f);
    EXPECT_FLOAT_EQ(camera.GetBasePosition().x, 0.0f);
    EXPECT_FLOAT_EQ(camera.GetBasePosition().z, 0.0f);
    EXPECT_FLOAT_EQ(camera.GetBasePosition().y, terrain->GetHeight(0.0f, 0.0f));

    // On flat ground the eye looks down at the base point from its distance.
    camera.SetPosition(D3DXVECTOR3(100.0f, 0.0f, 120.0f));
    EXPECT_FLOAT_EQ(camera.GetBasePosition().y, ground);
    ExpectLooksAtBase();

    // The hill (row 10: z = 80) stands under the eye of a base point at
    // z = 94.8; the eye rises over it but keeps its place on the ground.
    camera.SetPosition(D3DXVECTOR3(100.0f, 0.0f, 80.0f + 15.0f * std::cos(0.15f)));
    const D3DXVECTOR3 eye = *camera.GetPosition();
    const float hill = terrain->GetHeight(eye.x, eye.z);
    ASSERT_GT(hill, ground + 10.0f);
    EXPECT_FLOAT_EQ(eye.y, hill + 2.0f);
    const D3DXVECTOR3 onLine = camera.GetBasePosition() - ViewDirection() * camera.GetDistance();
    EXPECT_NEAR(eye.x, onLine.x, 1e-3f);
    EXPECT_NEAR(eye.z, onLine.z, 1e-3f);
}

TEST_F(GameCameraTest, ZoomingTiltsCloseInAndTurnsWithTheTurnFlagOrCtrl) {
    // Zoom speed 0.1 and tilt-with-zoom speed 1 (the base camera's defaults).
    struct Row {
        const char* name;
        float distance, pitch, dz, expectedDistance, expectedPitch;
    } rows[] = {
        {"zoom in close tilts down", 100.0f, 0.5f, 10.0f, 99.0f, 0.49f},
        {"tilt held at its lowest", 100.0f, 0.155f, 10.0f, 99.0f, 0.15f},
        {"zoom out close tilts up", 100.0f, 0.5f, -100.0f, 110.0f, 0.6f},
        {"tilt held at its highest", 100.0f, 0.69f, -100.0f, 110.0f, 0.698f},
        {"far away the tilt stays", 200.0f, 0.5f, 10.0f, 199.0f, 0.5f},
        {"distance held at the nearest", 20.0f, 0.5f, 100.0f, 15.0f, 0.4f},
        {"distance held at the farthest", 290.0f, 0.5f, -1000.0f, 300.0f, 0.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        camera.SetZoom(row.distance / 300.0f);
        camera.SetRotationAngles(row.pitch, 0.0f, 0.0f);
        camera.HandleInput(0.0f, 0.0f, row.dz, false, false, false);
        EXPECT_NEAR(camera.GetDistance(), row.expectedDistance, 1e-3f);
        EXPECT_NEAR(camera.GetAngles().x, row.expectedPitch, 1e-5f);
        // Placed along the new tilt, not the one before it.
        ExpectLooksAtBase();
    }

    camera.HandleInput(10.0f, 0.0f, 0.0f, false, false, false);
    EXPECT_FLOAT_EQ(camera.GetAngles().y, 0.0f);
    camera.HandleInput(10.0f, 0.0f, 0.0f, false, true, false);
    EXPECT_FLOAT_EQ(camera.GetAngles().y, 0.1f);
    zuStartup::ctrl = 1;
    camera.HandleInput(10.0f, 0.0f, 0.0f, false, false, false);
    EXPECT_FLOAT_EQ(camera.GetAngles().y, 0.2f);
    ExpectLooksAtBase();
}

TEST_F(GameCameraTest, FreeFlightLeavesTheEyeWhereThePlayerFliesIt) {
    camera.SetCameraMode(GameCamera::CAMERA_FREE);
    const D3DXVECTOR3 low(50.0f, ground - 5.0f, 60.0f);
    camera.SetPosition(low);
    EXPECT_EQ(*camera.GetPosition(), low);
    gui->SetCursorPosition(0, 0);
    camera.Update(1.0f);
    EXPECT_EQ(*camera.GetPosition(), low);
    // Wheel along the view, unclamped turning.
    const D3DXVECTOR3 forward = ViewDirection();
    camera.HandleInput(0.0f, 0.0f, 20.0f, false, false, false);
    const D3DXVECTOR3 moved = low + forward * 20.0f * 0.1f;
    EXPECT_NEAR(camera.GetPosition()->x, moved.x, 1e-4f);
    EXPECT_NEAR(camera.GetPosition()->y, moved.y, 1e-4f);
    EXPECT_NEAR(camera.GetPosition()->z, moved.z, 1e-4f);
    camera.HandleInput(0.0f, 200.0f, 0.0f, true, false, false);
    EXPECT_FLOAT_EQ(camera.GetAngles().x, 2.15f);
}

TEST_F(GameCameraTest, FollowsItsTargetUntilItIsGone) {
    zuEntityModel* truck = AddEntity(D3DXVECTOR3(60.0f, 0.0f, 70.0f));
    camera.SetTarget(false, truck);
    EXPECT_EQ(camera.GetCameraMode(), GameCamera::CAMERA_ORBIT);
    EXPECT_EQ(camera.GetTarget(), truck);
    camera.SetTarget(true, nullptr);
    EXPECT_EQ(camera.GetCameraMode(), GameCamera::CAMERA_ORBIT);
    camera.SetTarget(true, truck);
    EXPECT_EQ(camera.GetCameraMode(), GameCamera::CAMERA_FOLLOW);

    camera.Update(0.1f);
    EXPECT_FLOAT_EQ(camera.GetBasePosition().x, 60.0f);
    EXPECT_FLOAT_EQ(camera.GetBasePosition().z, 70.0f);
    ExpectLooksAtBase();
    const D3DXVECTOR3 next(90.0f, 0.0f, 40.0f);
    truck->SetPosition(&next);
    camera.Update(0.1f);
    EXPECT_FLOAT_EQ(camera.GetBasePosition().x, 90.0f);
    EXPECT_FLOAT_EQ(camera.GetBasePosition().z, 40.0f);

    // Mode 2 without a target falls back to looking at the base point, where
    // the camera stays.
    camera.SetTarget(true, nullptr);
    camera.SetCameraMode(GameCamera::CAMERA_FOLLOW);
    const D3DXVECTOR3 eye = *camera.GetPosition();
    camera.Update(0.1f);
    EXPECT_EQ(camera.GetCameraMode(), GameCamera::CAMERA_ORBIT);
    EXPECT_EQ(*camera.GetPosition(), eye);

    // Looking at an entity once moves the view but does not follow it; in
    // free flight only the base point moves; no entity changes nothing.
    camera.FollowTarget(truck);
    EXPECT_EQ(camera.GetCameraMode(), GameCamera::CAMERA_ORBIT);
    EXPECT_EQ(camera.GetTarget(), nullptr);
    camera.FollowTarget(nullptr);
    EXPECT_FLOAT_EQ(camera.GetBasePosition().x, 90.0f);
    camera.SetCameraMode(GameCamera::CAMERA_FREE);
    const D3DXVECTOR3 flying = *camera.GetPosition();
    const D3DXVECTOR3 away(30.0f, 0.0f, 30.0f);
    truck->SetPosition(&away);
    camera.FollowTarget(truck);
    EXPECT_FLOAT_EQ(camera.GetBasePosition().x, 30.0f);
    EXPECT_EQ(*camera.GetPosition(), flying);
}

// The world's own camera lets go of an entity the world deletes, now or at the
// end of an update, and then orbits where it stood.
TEST_F(GameCameraTest, TheWorldsCameraLetsGoOfADeletedTarget) {
    GameCamera* own = world->GetGameCamera();
    ASSERT_NE(own, nullptr);
    for (bool duringUpdate : {false, true}) {
        SCOPED_TRACE(duringUpdate ? "deleted during an update" : "deleted at once");
        zuEntityModel* truck = AddEntity(D3DXVECTOR3(60.0f, 0.0f, 70.0f));
        own->SetTarget(true, truck);
        own->Update(0.1f);
        if (duringUpdate) {
            world->DeleteEntity(truck, true);
            world->Update(0.1f);
        } else {
            world->DeleteEntity(truck, false);
        }
        EXPECT_EQ(own->GetTarget(), nullptr);
        const D3DXVECTOR3 eye = *own->GetPosition();
        own->Update(0.1f);
        EXPECT_EQ(own->GetCameraMode(), GameCamera::CAMERA_ORBIT);
        EXPECT_EQ(*own->GetPosition(), eye);
    }
    // Clearing the world takes every entity, the followed one too.
    own->SetTarget(true, AddEntity(D3DXVECTOR3(60.0f, 0.0f, 70.0f)));
    world->Clear();
    EXPECT_EQ(own->GetTarget(), nullptr);
}

// A saved game whose camera followed an entity follows it again once loaded.
TEST_F(GameCameraTest, ALoadedWorldsCameraFollowsTheSavedTarget) {
    AddEntity(D3DXVECTOR3(10.0f, 0.0f, 10.0f));
    zuEntityModel* truck = AddEntity(D3DXVECTOR3(60.0f, 0.0f, 70.0f));
    world->GetGameCamera()->SetTarget(true, truck);
    world->GetGameCamera()->Update(0.1f);
    TiXmlDocument document;
    TiXmlElement* root = document.InsertEndChild(TiXmlElement("World"))->ToElement();
    world->Save(root, true);

    AppWorld loaded;
    loaded.Load(root, true);
    GameCamera* camera = loaded.GetGameCamera();
    ASSERT_NE(camera->GetTarget(), nullptr);
    EXPECT_EQ(camera->GetTarget()->GetEntityID(), truck->GetEntityID());
    EXPECT_EQ(camera->GetTarget(), loaded.FindEntityByID(truck->GetEntityID()));
    camera->Update(0.1f);
    EXPECT_EQ(camera->GetCameraMode(), GameCamera::CAMERA_FOLLOW);
    EXPECT_FLOAT_EQ(camera->GetBasePosition().x, 60.0f);
    EXPECT_FLOAT_EQ(camera->GetBasePosition().z, 70.0f);
}

// Saves the camera into a fresh "cameraData" element of the document.
TiXmlElement* SaveCamera(GameCamera& camera, TiXmlDocument& document) {
    TiXmlElement* element = document.InsertEndChild(TiXmlElement("cameraData"))->ToElement();
    camera.Save(element);
    return element;
}

void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

void ExpectSameView(const GameCamera& loaded, const GameCamera& saved) {
    EXPECT_EQ(loaded.GetCameraMode(), saved.GetCameraMode());
    EXPECT_FLOAT_EQ(loaded.GetDistance(), saved.GetDistance());
    ExpectNear(loaded.GetBasePosition(), saved.GetBasePosition(), 1e-3f);
    ExpectNear(*loaded.GetPosition(), *saved.GetPosition(), 1e-3f);
    ExpectNear(loaded.GetAngles(), saved.GetAngles(), 1e-5f);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(loaded.GetViewMatrix()->m[r][c], saved.GetViewMatrix()->m[r][c], 1e-3f);
}

TEST_F(GameCameraTest, CameraDataRoundTripsTheView) {
    camera.SetZoom(0.3f);
    camera.HandleInput(25.0f, 0.0f, 5.0f, false, true, false);
    camera.Pan(-20.0f, 35.0f);

    TiXmlDocument document;
    TiXmlElement* element = SaveCamera(camera, document);
    for (const char* name : {"posX", "posY", "posZ", "rotX", "rotY", "basePosX", "basePosY", "basePosZ",
                             "baseOffset", "mode"})
        EXPECT_NE(element->FirstChildElement(name), nullptr) << name;
    EXPECT_EQ(element->FirstChildElement("trackingEntity"), nullptr);

    GameCamera loaded;
    loaded.SetWorld(world.get());
    loaded.Load(element);
    ExpectSameView(loaded, camera);
    EXPECT_EQ(loaded.GetTrackingEntityId(), -1);

    // Free flight comes back at the saved eye, however low it flew.
    camera.SetCameraMode(GameCamera::CAMERA_FREE);
    camera.SetPosition(D3DXVECTOR3(40.0f, ground - 3.0f, 50.0f));
    camera.HandleInput(30.0f, -20.0f, 0.0f, true, false, false);
    TiXmlDocument freeDocument;
    GameCamera flying;
    flying.SetWorld(world.get());
    flying.Load(SaveCamera(camera, freeDocument));
    ExpectSameView(flying, camera);
}

TEST_F(GameCameraTest, CameraDataKeepsTheFollowedEntityForLater) {
    zuEntityModel* truck = AddEntity(D3DXVECTOR3(60.0f, 0.0f, 70.0f));
    AddEntity(D3DXVECTOR3(10.0f, 0.0f, 10.0f));
    camera.SetTarget(true, truck);
    camera.Update(0.1f);
    TiXmlDocument document;
    TiXmlElement* element = SaveCamera(camera, document);
    int saved = -1;
    ASSERT_NE(element->FirstChildElement("trackingEntity"), nullptr);
    ASSERT_TRUE(zuFileIO::ReadIntChild("trackingEntity", element, saved));
    EXPECT_EQ(saved, truck->GetEntityID());

    GameCamera loaded;
    loaded.SetWorld(world.get());
    loaded.Load(element);
    EXPECT_EQ(loaded.GetTrackingEntityId(), truck->GetEntityID());
    EXPECT_EQ(loaded.GetTarget(), nullptr);
    EXPECT_EQ(loaded.GetCameraMode(), GameCamera::CAMERA_FOLLOW);
    loaded.ResolveTarget();
    EXPECT_EQ(loaded.GetTarget(), truck);
    ExpectSameView(loaded, camera);

    // An id that names no entity leaves no target.
    TiXmlDocument stray;
    stray.Parse("<cameraData><trackingEntity>77</trackingEntity></cameraData>");
    loaded.Load(stray.RootElement());
    loaded.ResolveTarget();
    EXPECT_EQ(loaded.GetTarget(), nullptr);
}

TEST_F(GameCameraTest, CameraDataWithMissingOrBadValuesKeepsWhatItHas) {
    // The saved eye puts the base point there first; the base point's own
    // values then replace what they can.
    camera.SetZoom(0.5f);
    TiXmlDocument document;
    document.Parse(
        "<cameraData><posX>100</posX><posZ>110</posZ><basePosZ>90</basePosZ>"
        "<mode>9</mode></cameraData>");
    camera.Load(document.RootElement());
    EXPECT_FLOAT_EQ(camera.GetDistance(), 150.0f);
    EXPECT_EQ(camera.GetCameraMode(), GameCamera::CAMERA_ORBIT);
    EXPECT_FLOAT_EQ(camera.GetBasePosition().x, 100.0f);
    EXPECT_FLOAT_EQ(camera.GetBasePosition().z, 90.0f);
    EXPECT_EQ(camera.GetTrackingEntityId(), -1);
    ExpectLooksAtBase();
}

}  // namespace
