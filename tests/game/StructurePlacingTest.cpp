// A tool shed bought from the HUD on the sample site: its ghost valid on the
// graded shed pad and invalid beside it, put down with its phaser, and seen
// on the OpenGL backend through its building phases as construction is
// driven the way the workers drive it, until the HUD shows it finished.
#include "entities/ConstructionPhaser.h"
#include "entities/EntityStructure.h"
#include "entities/FloatingModel.h"
#include "entities/ResourceContainer.h"
#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "game/AppWorld.h"
#include "models/ModelManager.h"
#include "terrain/DraggableDecalManager.h"
#include "game/Game.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "screens/GameWindows.h"
#include "game/FinanceManager.h"
#include "tests/common/HudPlacing.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainMarker.h"
#include "tests/common/TestSupport.h"
#include "tests/common/TestWindow.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "tests/game/SampleSiteView.h"
#include "world/World.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 200, kHeight = 150;
// The middle of the site's graded shed pad, and a place on rough grass.
const D3DXVECTOR2 kPad(276.0f, 132.0f), kGrass(250.0f, 132.0f);

int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x0, int y0, int x1, int y1) {
    int changed = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, kHeight); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, kWidth); ++x)
            if ((a[size_t(y * kWidth + x)] & 0xFFFFFF) != (b[size_t(y * kWidth + x)] & 0xFFFFFF)) ++changed;
    return changed;
}

// The HUD's catalogue reader on the sample items.
TEST(StructurePlacing, CatalogueItemsAreReadIntoRecords) {
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    zuInitMgr* records = zuInitMgr::GetInstance();
    records->Clear();
    ASSERT_TRUE(records->LoadFolder("InitData"));
    StructureInfo shed;
    ASSERT_TRUE(GameHudWindow::FindCatalogueStructure("Structure_ToolShed", shed));
    EXPECT_EQ(shed.className, "EntityStructure");
    EXPECT_EQ(shed.name, "Tool Shed");
    EXPECT_EQ(shed.initDataID, "Structure_ToolShed");
    EXPECT_EQ(shed.modelFile, "resources/buildings/toolshed/toolshed.xml");
    EXPECT_EQ(shed.cost, 4500);
    EXPECT_FLOAT_EQ(shed.constructionTime, 6.0f);
    EXPECT_EQ(shed.repairSkill, 2);
    EXPECT_TRUE(shed.placedOnFlat && shed.placedOnGraded && !shed.placedOnPavement);
    EXPECT_TRUE(shed.sortAlpha);
    EXPECT_EQ(shed.phaseModelFiles.size(), 3u);
    EXPECT_TRUE(shed.attachables.empty());
    StructureInfo track;
    ASSERT_TRUE(GameHudWindow::FindCatalogueStructure("Structure_TrackStraight", track));
    EXPECT_EQ(track.className, "EntityStructure_Racetrack");
    ASSERT_EQ(track.attachables.size(), 2u);
    EXPECT_EQ(track.attachables[0].type, 1);
    EXPECT_FALSE(track.attachables[0].boneIn.empty());
    EXPECT_EQ(track.attachables[0].attachTo, (std::vector<int>{1, 2}));
    EXPECT_TRUE(track.phaseModelFiles.empty());
    StructureInfo none;
    EXPECT_FALSE(GameHudWindow::FindCatalogueStructure("Structure_Nothing", none));
    // A class the factory does not make, or no structure, is not placed,
    // and nothing of it stays in the world.
    zuWorld world;
    GameHudWindow hud{""};
    hud.SetWorld(&world);
    none.className = "NoSuchClass";
    EXPECT_FALSE(hud.BuyStructure(none));
    none.className = "ResourceContainer";
    EXPECT_FALSE(hud.BuyStructure(none));
    EXPECT_EQ(hud.GetPlacementGhost(), nullptr);
    hud.SetWorld(nullptr);
    EXPECT_TRUE(world.GetEntities().empty());
    records->Clear();
}

TEST(StructurePlacing, TheShedIsPlacedOnGradedGroundAndSeenThroughItsPhasesUntilFinished) {
    d3d9::ResetConfig();
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    HWND window = CreateTestWindow(kWidth, kHeight);
    if (!window || !win32::HasVideo()) GTEST_SKIP() << "no video";
    auto graphics = StartTestGraphics(window, kWidth, kHeight);
    ASSERT_NE(graphics, nullptr);
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    zuFileIO::GetInstance()->AddSearchPath("resources");
    ASSERT_TRUE(zuInitMgr::GetInstance()->LoadFolder("InitData"));
    ASSERT_TRUE(TerrainMarker::LoadTerrainTypes("InitData/TerrainTypes.xml"));
    Game* game = Game::GetInstance();
    guiWindow* savedHud = game->GetHudWindow();
    GameHudWindow hud("");
    game->SetHudWindow(&hud);
    {
        SampleSiteView site;
        zuWorld* world = site.GetWorld();
        ASSERT_NE(world, nullptr);
        zuTerrain* terrain = world->GetTerrain();
        hud.SetWorld(world);
        auto ground = [&](D3DXVECTOR2 at) {
            return D3DXVECTOR3(at.x, terrain->GetHeight(at.x, at.y) + 0.1f, at.y);
        };
        // A still camera south of the pad, looking north at it.
        zuCamera* swaying = world->GetCamera();
        zuCamera still;
        {
            const D3DXVECTOR3 at = ground(kPad), eye(at.x, at.y + 14.0f, at.z - 22.0f), up(0, 1, 0);
            D3DXMATRIX view;
            D3DXMatrixLookAtLH(&view, &eye, &at, &up);
            still.SetMode(0);
            still.SetPosition(eye);
            still.SetViewMatrix(view);
            still.SetFov(D3DX_PI / 4);
            still.SetAspect(float(kWidth) / float(kHeight));
            still.SetNearFar(1.0f, 3000.0f);
            still.UpdateProjection();
        }
        world->SetCamera(&still);
        auto frame = [&](std::vector<uint32_t>& pixels) {
            world->Update(0.05f);
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
            graphics->ApplyLights();
            site.Render(0);
            ASSERT_TRUE(device->ReadPixels(0, 0, kWidth, kHeight, pixels));
        };

        // Bought: the shed and its ghost are in the world.
        // Enough money for the shed.
        ASSERT_NE(FinanceManager::GetInstance(), nullptr);
        FinanceManager::GetInstance()->AddToBalance(100000.0f);
        EntityStructure* shed = BuyCatalogueStructure(hud, "Structure_ToolShed");
        FloatingModel* ghost = hud.GetPlacementGhost();
        ASSERT_TRUE(shed && ghost);
        EXPECT_EQ(shed->GetName(), "Tool Shed");
        EXPECT_EQ(ghost->GetEntity(), shed);
        EXPECT_EQ(shed->GetWorld(), world);
        EXPECT_FALSE(hud.IsPlacementValid());
        std::vector<uint32_t> empty;
        shed->SetVisible(false);
        frame(empty);
        shed->SetVisible(true);

        // Beside the pad the ghost is red and a click does nothing; on the pad green.
        struct Row {
            const char* where;
            D3DXVECTOR2 at;
            int expected;
        };
        for (const Row& row : {Row{"grass", kGrass, FloatingModel::PLACEMENT_INVALID},
                               Row{"pad", kPad, FloatingModel::PLACEMENT_VALID}}) {
            SCOPED_TRACE(row.where);
            const D3DXVECTOR3 at = ground(row.at);
            shed->SetPosition(&at);
            EXPECT_EQ(ghost->TestPlacement(), row.expected);
            EXPECT_EQ(hud.IsPlacementValid(), row.expected == FloatingModel::PLACEMENT_VALID);
            if (row.expected == FloatingModel::PLACEMENT_INVALID) {
                EXPECT_EQ(PutDownStructure(hud), nullptr);
                EXPECT_EQ(hud.GetPlacementGhost(), ghost);
            }
        }

        // Put down on the pad.
        const int refreshes = hud.GetRadarRefreshCount();
        ConstructionPhaser* phaser = PutDownStructure(hud);
        ASSERT_NE(phaser, nullptr);
        EXPECT_EQ(hud.GetPlacementGhost(), nullptr);
        std::vector<zuEntity*> found;
        EXPECT_EQ(world->FindEntitiesByName("FloatingModel", found), 0);
        EXPECT_EQ(phaser->GetWorld(), world);
        EXPECT_EQ(phaser->GetStructure(), shed);
        EXPECT_EQ(hud.GetConstructionPhasers(), std::vector<ConstructionPhaser*>{phaser});
        EXPECT_EQ(phaser->GetPhaseModels().size(), 3u);
        EXPECT_FALSE(shed->IsVisible());
        EXPECT_TRUE(shed->IsUnderConstruction());
        EXPECT_EQ(shed->GetPhaseCount(), 3);
        EXPECT_EQ(shed->GetDescription(), "A small shed that keeps the crew's hand tools dry.");
        EXPECT_FALSE(shed->GetResourceContainers().empty());
        EXPECT_NE(shed->GetFootprintDecal(), nullptr);
        EXPECT_EQ(hud.GetRadarRefreshCount(), refreshes + 1);
        ASSERT_EQ(hud.GetRadarIcons().size(), 1u);
        EXPECT_EQ(hud.GetRadarIcons()[0].entity, shed);
        EXPECT_EQ(hud.GetRadarIcons()[0].image, EntityStructure::RADAR_ICON);

        // Where the shed stands on the screen.
        D3DXVECTOR3 screen;
        world->ApplyCameraTransforms();
        graphics->ProjectPoint(screen, ground(kPad) + D3DXVECTOR3(0, 1.0f, 0), false);
        const int sx = int(screen.x), sy = int(screen.y);
        ASSERT_TRUE(sx > 10 && sx < kWidth - 10 && sy > 10 && sy < kHeight - 10) << sx << ", " << sy;
        auto nearShed = [&](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
            return Differing(a, b, sx - 25, sy - 25, sx + 25, sy + 15);
        };

        // Built as the workers build it: each step shows something new.
        struct Step {
            int phase;
            float completion;
        };
        const Step steps[] = {{0, 0.0f}, {0, 0.9f}, {1, 0.5f}, {2, 0.5f}};
        std::vector<uint32_t> previous = empty, now;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.phase * 10 + int(step.completion * 10));
            shed->SetPhase(step.phase, step.completion, false);
            frame(now);
            EXPECT_EQ(phaser->GetCurrentPhase(), step.phase);
            EXPECT_TRUE(phaser->IsAlphaBlending());
            EXPECT_FALSE(phaser->IsFinished());
            EXPECT_GT(nearShed(previous, now), 40);
            previous = now;
        }
        // The last phase complete: the phaser is finished and the HUD shows
        // the shed and deletes the phaser.
        shed->SetPhase(2, 1.0f, false);
        world->Update(0.05f);
        EXPECT_TRUE(phaser->IsFinished());
        hud.RemoveFinishedPhaser();
        EXPECT_TRUE(hud.GetConstructionPhasers().empty());
        EXPECT_EQ(world->FindEntitiesByName("ConstructionPhaser", found), 0);
        EXPECT_TRUE(shed->IsVisible());
        frame(now);
        EXPECT_GT(nearShed(previous, now), 40);
        EXPECT_GT(nearShed(empty, now), 200);

        hud.ForgetWorldStructures();
        hud.SetWorld(nullptr);
        world->SetCamera(swaying);
    }
    game->SetHudWindow(savedHud);
    zuInitMgr::GetInstance()->Clear();
    zuFileIO::GetInstance()->RemoveSearchPath("resources");
    graphics.reset();
    DestroyWindow(window);
}

// The site of a game saved while the shed is being built, loaded into a
// fresh world: the shed, its phaser and its containers come back as they
// were, once each, and save again to the same file.
TEST(StructurePlacing, AShedUnderConstructionSurvivesASaveAndReload) {
    d3d9::ResetConfig();
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    TempDir dir;
    auto graphics = std::make_unique<zuGraphicsManager>();
    ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
    zuFileIO::GetInstance()->AddSearchPath("resources");
    ASSERT_TRUE(zuInitMgr::GetInstance()->LoadFolder("InitData"));
    ASSERT_TRUE(TerrainMarker::LoadTerrainTypes("InitData/TerrainTypes.xml"));
    Game* game = Game::GetInstance();
    guiWindow* savedHud = game->GetHudWindow();
    GameHudWindow hud("");
    game->SetHudWindow(&hud);
    zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance();
    auto load = [&](const std::string& file, bool states) {
        auto world = std::make_unique<AppWorld>();
        decals->SetWorld(world.get());
        world->ResetPathManager();
        world->LoadFile(file, states);
        return world;
    };
    auto containersOf = [](zuWorld* world) {
        std::vector<ResourceContainer*> found;
        for (zuEntity* entity : world->GetEntities())
            if (auto* container = dynamic_cast<ResourceContainer*>(entity)) found.push_back(container);
        return found;
    };
    const std::string saved = dir.File("saved.xml"), again = dir.File("again.xml");
    int shedID = -1, phaserID = -1;
    float groundHeight = 0.0f;  // the levelled ground under the shed
    std::set<int> ours;  // the shed, its phaser, its containers and their pallets
    {
        std::unique_ptr<AppWorld> world = load("resources/worlds/samplesite.xml", false);
        ASSERT_NE(world->GetTerrain(), nullptr);
        world->InitializeEntities();
        hud.SetWorld(world.get());
        // Enough money for the shed.
        ASSERT_NE(FinanceManager::GetInstance(), nullptr);
        FinanceManager::GetInstance()->AddToBalance(100000.0f);
        EntityStructure* shed = BuyCatalogueStructure(hud, "Structure_ToolShed");
        ASSERT_NE(shed, nullptr);
        const D3DXVECTOR3 pad(kPad.x, world->GetTerrain()->GetHeight(kPad.x, kPad.y) + 0.1f, kPad.y);
        shed->SetPosition(&pad);
        ASSERT_EQ(hud.GetPlacementGhost()->TestPlacement(), FloatingModel::PLACEMENT_VALID);
        ConstructionPhaser* phaser = PutDownStructure(hud);
        ASSERT_NE(phaser, nullptr);
        shed->SetPhase(1, 0.4f, false);
        phaser->Update(0.5f);
        ASSERT_EQ(shed->GetResourceContainers().size(), 5u);
        // A worker's fetch of bricks.
        ResourceContainer* bricks = shed->FindNearestResourceContainer("bricks", pad, 0);
        ASSERT_NE(bricks, nullptr);
        bricks->SetAmount(bricks->GetAmount() - bricks->GetBaseReduction());
        shedID = shed->GetEntityID();
        phaserID = phaser->GetEntityID();
        ours = {shedID, phaserID};
        for (ResourceContainer* container : shed->GetResourceContainers()) {
            ours.insert(container->GetEntityID());
            if (container->GetPallet()) ours.insert(container->GetPallet()->GetEntityID());
        }
        groundHeight = world->GetTerrain()->GetHeight(kPad.x, kPad.y);
        ASSERT_TRUE(world->SaveFile(saved, true));
        hud.ForgetWorldStructures();
        hud.SetWorld(nullptr);
        decals->SetWorld(nullptr);
    }
    {
        // A game world that goes takes the HUD off the game.
        game->SetHudWindow(&hud);
        std::unique_ptr<AppWorld> world = load(saved, true);
        hud.SetWorld(world.get());
        world->InitializeEntities();
        auto* shed = dynamic_cast<EntityStructure*>(world->FindEntityByID(shedID));
        auto* phaser = dynamic_cast<ConstructionPhaser*>(world->FindEntityByID(phaserID));
        ASSERT_TRUE(shed && phaser);
        EXPECT_EQ(shed->GetName(), "Tool Shed");
        EXPECT_EQ(shed->GetDescription(), "A small shed that keeps the crew's hand tools dry.");
        EXPECT_NEAR(shed->GetPosition().x, kPad.x, 1e-3f);
        EXPECT_NEAR(shed->GetPosition().z, kPad.y, 1e-3f);
        EXPECT_FALSE(shed->IsVisible());
        EXPECT_TRUE(shed->IsUnderConstruction());
        EXPECT_EQ(shed->GetPhaseCount(), 3);
        int phase = -1;
        float completion = -1.0f;
        EXPECT_TRUE(shed->GetPhase(&phase, &completion));
        EXPECT_EQ(phase, 1);
        EXPECT_FLOAT_EQ(completion, 0.4f);
        EXPECT_EQ(shed->GetCost(), 4500);
        // The saved ground came back levelled; it is not levelled again, a
        // tenth lower each time.
        EXPECT_FLOAT_EQ(world->GetTerrain()->GetHeight(kPad.x, kPad.y), groundHeight);
        // The phaser found its shed again and joined the HUD.
        EXPECT_EQ(phaser->GetStructure(), shed);
        EXPECT_EQ(phaser->GetPhaseModels().size(), 3u);
        EXPECT_TRUE(phaser->IsConstructing());
        EXPECT_EQ(phaser->GetCurrentPhase(), 1);
        EXPECT_EQ(hud.GetConstructionPhasers(), std::vector<ConstructionPhaser*>{phaser});
        // The containers are back with the shed, once each, the first one
        // fetched from; the phaser's restart stocked nothing more.
        const std::vector<ResourceContainer*> containers = containersOf(world.get());
        ASSERT_EQ(containers.size(), 5u);
        std::vector<ResourceContainer*> listed = shed->GetResourceContainers();
        ASSERT_EQ(listed.size(), 5u);
        std::vector<std::string> types;
        for (ResourceContainer* container : listed) {
            EXPECT_EQ(container->GetParentStructure(), shed);
            EXPECT_FLOAT_EQ(container->GetAmount(), container->GetType() == "bricks" ? 0.9f : 1.0f);
            types.push_back(container->GetType());
        }
        std::sort(types.begin(), types.end());
        EXPECT_EQ(types, (std::vector<std::string>{"blocks", "bricks", "drywall", "wire", "wood"}));
        ASSERT_TRUE(world->SaveFile(again, true));
        phaser->Update(0.5f);
        EXPECT_TRUE(phaser->IsAlphaBlending());
        // The material found its pallets again: clearing the site
        // takes the containers and their pallets, nothing else.
        for (ResourceContainer* container : listed) {
            EXPECT_EQ(container->GetPallet() != nullptr, container->GetType() != "wood") << container->GetType();
            if (container->GetPallet()) {
                EXPECT_TRUE(ours.count(container->GetPallet()->GetEntityID())) << container->GetType();
            }
        }
        const size_t entities = world->GetEntities().size();
        shed->RemoveResourceContainers();
        EXPECT_EQ(world->GetEntities().size(), entities - 9);
        hud.ForgetWorldStructures();
        hud.SetWorld(nullptr);
        decals->SetWorld(nullptr);
    }
    // Saved again, the shed, its phaser and its containers read the same.
    TiXmlDocument first, second;
    ASSERT_TRUE(first.LoadFile(saved) && second.LoadFile(again));
    auto elementsOf = [&](TiXmlDocument& document, const char* list) {
        std::map<int, std::string> found;
        TiXmlElement* entities = document.RootElement()->FirstChildElement(list);
        for (TiXmlElement* entity = entities ? entities->FirstChildElement("Entity") : nullptr; entity;
             entity = entity->NextSiblingElement("Entity")) {
            int id = -1;
            zuFileIO::ReadIntChild("entityID", entity, id);
            if (!ours.count(id)) continue;
            TiXmlPrinter printer;
            entity->Accept(&printer);
            found[id] = printer.CStr();
        }
        return found;
    };
    for (const char* list : {"Entities", "EntitiesStates"}) {
        const std::map<int, std::string> before = elementsOf(first, list), after = elementsOf(second, list);
        EXPECT_EQ(before.size(), 11u) << list;  // shed, phaser, five containers, four pallets
        EXPECT_EQ(after, before) << list;
    }
    // Nor does the terrain's list of levelled ground grow with each load.
    auto batchesOf = [](TiXmlDocument& document) {
        TiXmlElement* terrain = document.RootElement()->FirstChildElement("Terrain");
        TiXmlElement* list = terrain ? terrain->FirstChildElement("vertbatchlist") : nullptr;
        int count = 0;
        for (TiXmlElement* batch = list ? list->FirstChildElement() : nullptr; batch; batch = batch->NextSiblingElement())
            ++count;
        return count;
    };
    EXPECT_GT(batchesOf(first), 0);
    EXPECT_EQ(batchesOf(second), batchesOf(first));
    game->SetHudWindow(savedHud);
    decals->Clear();
    zuInitMgr::GetInstance()->Clear();
    zuFileIO::GetInstance()->RemoveSearchPath("resources");
    zuModelManager::GetInstance()->ReleaseAll();
    graphics.reset();
    d3d9::ResetConfig();
}

}  // namespace
