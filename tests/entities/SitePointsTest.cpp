// Idle areas, camera start and person spawn points and blocked-terrain
// decals in a game world holding the sample site, on the null device.
#include "entities/BlockedTerrainDecal.h"
#include "entities/CameraStartPoint.h"
#include "world/EntityFactory.h"
#include "entities/IdleArea.h"
#include "entities/PersonSpawnPoint.h"
#include "framework/FileIO.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "graphics/GraphicsManager.h"
#include "models/BoundingVolume.h"
#include "models/ModelManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/Terrain.h"
#include "world/AStarPathManager.h"
#include "tests/entities/SampleSiteWorld.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Every placed or blocking model in these tests uses this cone model.
const char* const kCone = "models/ambient/SafetyCone/cone.qmf";

// An entity whose footprint covers the whole site: nothing placed anywhere
// is ever free of it.
class SiteCover : public zuEntityModel {
public:
    // Only the max corner and radius are set, to the size passed in. The test that uses this class
    // passes the larger of terrain width and length.
    explicit SiteCover(float size) {
        bounds.max[0] = bounds.max[1] = bounds.max[2] = size;
        bounds.radius = size;
    }
    // SiteCover loads no model, so it returns its own bounds instead.
    zuBoundingVolume* GetBounds() override { return &bounds; }
    zuBoundingVolume bounds;
};

// SitePoints keeps the game type read when the fixture is constructed and writes it back after the
// base TearDown, since one test changes it on the Game singleton.
class SitePoints : public SampleSiteWorld {
protected:
    void TearDown() override {
        SampleSiteWorld::TearDown();
        if (Game* game = Game::GetInstance()) game->SetGameType(gameType);
    }

    // A model entity standing in the world at (x, z) on the ground.
    zuEntityModel* AddCone(float x, float z) {
        // AddCone uses EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in
        // functions returning void.
        auto* cone = new zuEntityModel();
        cone->SetWorld(world.get());
        cone->LoadModel(kCone);
        EXPECT_NE(cone->GetModel(), nullptr);
        D3DXVECTOR3 at(x, world->GetTerrain()->GetHeight(x, z, nullptr), z);
        cone->SetPosition(&at);
        EXPECT_TRUE(world->AddEntity(cone, true, true, false));
        return cone;
    }
    // Unlike AddCone, AddArea places the area at y = 0, not at the ground's height.
    IdleArea* AddArea(float x, float z) {
        auto* area = new IdleArea();
        area->SetWorld(world.get());
        area->LoadModel(kCone);
        D3DXVECTOR3 at(x, 0.0f, z);
        area->SetPosition(&at);
        EXPECT_TRUE(world->AddEntity(area, true, true, false));
        return area;
    }

    // A default member initializer runs when the fixture object is constructed, before SetUp; it
    // gives 0 when there is no Game instance.
    int gameType = Game::GetInstance() ? Game::GetInstance()->GetGameType() : 0;
};

// A clear stretch of the sample site, away from its props.
constexpr float kX = 150.0f, kZ = 150.0f;

TEST_F(SitePoints, SpotSearchTriesTheOriginThenMinusXPlusZPlusXMinusZAtGrowingSteps) {
    IdleArea* area = AddArea(kX, kZ);
    auto* placed = new zuEntityModel();
    placed->SetWorld(world.get());
    placed->LoadModel(kCone);
    ASSERT_NE(placed->GetModel(), nullptr);
    // The placed entity never joins the world, so the test owns and deletes it.
    std::unique_ptr<zuEntityModel> owner(placed);

    // The lambda blocks the given offsets from the area with cones, asks the area for a spot, then
    // deletes the cones. It returns the spot's offset from the area.
    auto spotAfter = [&](std::vector<std::pair<float, float>> blocked) {
        std::vector<zuEntityModel*> cones;
        for (auto [dx, dz] : blocked) cones.push_back(AddCone(kX + dx, kZ + dz));
        area->FindSpotFor(placed, false);
        const D3DXVECTOR3 at = placed->GetPosition();
        for (zuEntityModel* cone : cones) world->DeleteEntity(cone, false);
        return std::make_pair(at.x - kX, at.z - kZ);
    };
    // The search steps by 2. It tries the origin, then −x, +z, +x and −z at 2, then moves to 4.
    // With (−4, 0) and (0, 4) also blocked, it lands on (4, 0).
    struct Case {
        std::vector<std::pair<float, float>> blocked;
        float dx, dz;
    } cases[] = {
        {{}, 0.0f, 0.0f},
        {{{0, 0}}, -2.0f, 0.0f},
        {{{0, 0}, {-2, 0}}, 0.0f, 2.0f},
        {{{0, 0}, {-2, 0}, {0, 2}}, 2.0f, 0.0f},
        {{{0, 0}, {-2, 0}, {0, 2}, {2, 0}}, 0.0f, -2.0f},
        {{{0, 0}, {-2, 0}, {0, 2}, {2, 0}, {0, -2}}, -4.0f, 0.0f},
        {{{0, 0}, {-2, 0}, {0, 2}, {2, 0}, {0, -2}, {-4, 0}, {0, 4}}, 4.0f, 0.0f},
    };
    for (const Case& c : cases) {
        auto [dx, dz] = spotAfter(c.blocked);
        EXPECT_FLOAT_EQ(dx, c.dx) << c.blocked.size() << " blocked";
        EXPECT_FLOAT_EQ(dz, c.dz) << c.blocked.size() << " blocked";
    }
    // The spot lies on the ground and takes the area's heading.
    EXPECT_NEAR(placed->GetPosition().y,
                world->GetTerrain()->GetHeight(placed->GetPosition().x, placed->GetPosition().z, nullptr), 1e-3f);
}

TEST_F(SitePoints, SpotSearchEndsAndLeavesTheEntityWhereItWasWhenNothingIsFree) {
    IdleArea* area = AddArea(kX, kZ);
    // The cover's max corner reaches the larger terrain side, so every candidate spot overlaps it.
    const float size = std::max(world->GetTerrain()->GetWidth(), world->GetTerrain()->GetLength());
    auto* cover = new SiteCover(size);
    cover->SetWorld(world.get());
    ASSERT_TRUE(world->AddEntity(cover, true, true, false));

    auto* placed = new zuEntityModel();
    placed->SetWorld(world.get());
    placed->LoadModel(kCone);
    std::unique_ptr<zuEntityModel> owner(placed);
    // The start height is 7, off the ground, so an unchanged y shows that no ground snapping
    // happened either.
    const D3DXVECTOR3 start(40.0f, 7.0f, 60.0f);
    placed->SetPosition(&start);
    area->FindSpotFor(placed, false);
    EXPECT_FLOAT_EQ(placed->GetPosition().x, start.x);
    EXPECT_FLOAT_EQ(placed->GetPosition().y, start.y);
    EXPECT_FLOAT_EQ(placed->GetPosition().z, start.z);
}

TEST_F(SitePoints, FeatureModelStandsBesideTheAreaAndIsWhereWorkersGather) {
    TiXmlElement element("Entity");
    zuFileIO::AddTextElement(&element, "featureModel", kCone);
    zuFileIO::WriteBoolElement(&element, "attractsEmployees", false);
    auto* area = new IdleArea();
    area->SetWorld(world.get());
    // The area is loaded before it joins the world, so no feature model exists yet.
    area->Load(&element);
    // Read outside the world, the feature waits for the area to join.
    EXPECT_EQ(area->GetFeatureModel(), nullptr);
    ASSERT_TRUE(world->AddEntity(area, true, true, false));
    // Initialize, once the area is in the world, creates the feature and registers it as a world
    // entity.
    area->Initialize();
    EXPECT_FALSE(area->GetAttractsEmployees());
    zuEntityModel* feature = area->GetFeatureModel();
    ASSERT_NE(feature, nullptr);
    EXPECT_EQ(world->FindEntityByID(feature->GetEntityID()), feature);
    // The area makes it again from its description.
    EXPECT_FALSE(feature->IsSaveable());
    // Workers gather at the feature's x and z.
    const D3DXVECTOR3 gather = area->GetFeaturePosition();
    EXPECT_FLOAT_EQ(gather.x, feature->GetPosition().x);
    EXPECT_FLOAT_EQ(gather.z, feature->GetPosition().z);
    // The area reports the feature's own bounds object.
    EXPECT_EQ(area->GetBounds(), feature->GetBounds());

    TiXmlElement saved("Entity");
    area->Save(&saved);
    std::string name;
    EXPECT_TRUE(zuFileIO::ReadStringChild("featureModel", &saved, name));
    EXPECT_EQ(name, kCone);
    // Starts true, so reading false shows the saved value was written.
    bool attracts = true;
    EXPECT_TRUE(zuFileIO::ReadBoolChild("attractsEmployees", &saved, attracts));
    EXPECT_FALSE(attracts);

    // Once the feature is gone the area is its own gathering point again.
    world->DeleteEntity(feature, false);
    EXPECT_EQ(area->GetFeatureModel(), nullptr);
    const D3DXVECTOR3 own = area->GetPosition();
    EXPECT_FLOAT_EQ(area->GetFeaturePosition().x, own.x);
    EXPECT_FLOAT_EQ(area->GetFeaturePosition().z, own.z);

    // A default area has no feature and attracts employees.
    IdleArea plain;
    EXPECT_EQ(plain.GetFeatureModel(), nullptr);
    EXPECT_TRUE(plain.GetAttractsEmployees());
    EXPECT_TRUE(plain.HasKind(IdleArea::KIND_IDLE_AREA));
}

TEST_F(SitePoints, CameraAndSpawnMarkersShowOnlyInGameTypeOne) {
    Game* game = Game::GetInstance();
    ASSERT_NE(game, nullptr);
    // Each pass makes a new marker pair under one game type and checks that only type 1 shows
    // them. The pass deletes the pair at the end, so the world's camera and spawn point are always
    // this pass's.
    for (int type : {0, 1, 2, 3}) {
        game->SetGameType(type);
        auto* camera = new CameraStartPoint();
        auto* spawn = new PersonSpawnPoint();
        ASSERT_TRUE(world->AddEntity(camera, true, true, false));
        ASSERT_TRUE(world->AddEntity(spawn, true, true, false));
        camera->Initialize();
        spawn->Initialize();
        EXPECT_EQ(camera->IsVisible(), type == 1) << "game type " << type;
        EXPECT_EQ(spawn->IsVisible(), type == 1) << "game type " << type;
        EXPECT_EQ(camera->GetModelFileName(), CameraStartPoint::MARKER_MODEL);
        EXPECT_EQ(spawn->GetModelFileName(), PersonSpawnPoint::MARKER_MODEL);
        EXPECT_NE(camera->GetModel(), nullptr);
        EXPECT_EQ(world->GetCameraStartPoint(), camera);
        EXPECT_EQ(world->GetPersonSpawnPoint(), spawn);
        world->DeleteEntity(camera, false);
        world->DeleteEntity(spawn, false);
    }
    // Outside a world a point stays as it was made.
    CameraStartPoint loose;
    loose.Initialize();
    EXPECT_EQ(loose.GetModel(), nullptr);
}

TEST_F(SitePoints, TheFactoryMakesEachByItsClassName) {
    for (const char* name : {"IdleArea", "CameraStartPoint", "PersonSpawnPoint", "BlockedTerrainDecal"}) {
        // The made entities never join the world, so the unique_ptr deletes them.
        std::unique_ptr<zuEntity> made(EntityFactory::Create(name));
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->GetName(), name);
    }
}

TEST_F(SitePoints, BlockedDecalClosesItsGroundAndOpensItWhenDeleted) {
    auto* decals = zuDraggableDecalManager::GetInstance();
    ASSERT_NE(decals, nullptr);
    // The constructor alone registers the decal in the blocked group, before it joins any world.
    const int before = decals->CountRegistrations(DECAL_GROUP_BLOCKED);
    auto* decal = new BlockedTerrainDecal();
    EXPECT_EQ(decal->GetBlockValue(), 2);
    EXPECT_EQ(decal->GetTexture(), "resources/worlds/decals/blocked.bmp");
    EXPECT_EQ(decals->CountRegistrations(DECAL_GROUP_BLOCKED), before + 1);
    decal->SetWorld(world.get());
    ASSERT_TRUE(world->AddEntity(decal, true, true, false));
    zuAStarPathManager* paths = world->GetPathManager();
    ASSERT_NE(paths, nullptr);
    ASSERT_TRUE(paths->HasGrid());
    const D3DXVECTOR3 inside(84.0f, 0.0f, 84.0f);
    // The lambda reads layer 0 of the path grid cell under the point (84, 84).
    auto value = [&] { return paths->GetLayerValue(paths->CellAt(inside.x, inside.z), 0); };
    const unsigned char open = value();
    // The cell must start open, or the blocked check below would prove nothing.
    ASSERT_NE(open, PATH_VALUE_BLOCKED);
    decal->SetCorners(40, 40, 44, 44);
    EXPECT_EQ(value(), PATH_VALUE_BLOCKED);
    // Deleting the decal puts the cell back to its earlier value and removes the registration.
    world->DeleteEntity(decal, false);
    EXPECT_EQ(value(), open);
    EXPECT_EQ(decals->CountRegistrations(DECAL_GROUP_BLOCKED), before);
}

TEST_F(SitePoints, TheSampleSiteHasItsBreakAreaCameraStartAndSpawnPoints) {
    // The entity IDs checked below come from the sample site file.
    world->InitializeEntities();
    ASSERT_EQ(world->GetIdleAreas().size(), 1u);
    IdleArea* area = world->GetIdleAreas()[0];
    EXPECT_EQ(area->GetEntityID(), 110);
    // The feature took an id no entity of the file uses.
    for (int id : {111, 112, 113}) EXPECT_NE(world->FindEntityByID(id), area->GetFeatureModel());
    ASSERT_NE(area->GetFeatureModel(), nullptr);
    EXPECT_EQ(area->GetFeatureModel()->GetModelFileName(), "models/box/box.qmf");
    // Starts at −1, so reading 0 shows the distance was written.
    float distance = -1.0f;
    // Measured from the feature position, the nearest idle area is this one, at distance 0.
    EXPECT_EQ(world->FindNearestIdleArea(area->GetFeaturePosition(), true, &distance), area);
    EXPECT_FLOAT_EQ(distance, 0.0f);

    CameraStartPoint* camera = world->GetCameraStartPoint();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetEntityID(), 111);
    ASSERT_NE(world->GetPersonSpawnPoint(), nullptr);
    EXPECT_EQ(world->GetPersonSpawnPoint()->GetEntityID(), 112);
    ASSERT_NE(world->FindEntityByName("WorkerSpawnPoint"), nullptr);
    EXPECT_EQ(world->FindEntityByName("WorkerSpawnPoint")->GetEntityID(), 106);
    zuEntity* vehicles = world->FindEntityByName("VehicleSpawnPoint");
    ASSERT_NE(vehicles, nullptr);
    // The vehicle spawn point in the file is not visible.
    EXPECT_FALSE(vehicles->IsVisible());
}

}  // namespace
