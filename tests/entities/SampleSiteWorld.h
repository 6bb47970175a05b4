// A game world holding the sample site, on the null device: the fixture of
// the entity tests that need real ground, paths and markers.
#pragma once

#include "framework/FileIO.h"
#include "game/AppWorld.h"
#include "graphics/GraphicsManager.h"
#include "models/ModelManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/Terrain.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

class SampleSiteWorld : public ::testing::Test {
protected:
    void SetUp() override {
        d3d9::ResetConfig();
        graphics = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
        // The site names its ground files from the resources folder.
        zuFileIO::GetInstance()->AddSearchPath("resources");
        world = std::make_unique<AppWorld>();
        if (zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance()) decals->SetWorld(world.get());
        world->ResetPathManager();
        world->LoadFile("resources/worlds/samplesite.xml", false);
        ASSERT_NE(world->GetTerrain(), nullptr);
    }
    void TearDown() override {
        world.reset();
        zuFileIO::GetInstance()->RemoveSearchPath("resources");
        if (zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance()) decals->Clear();
        zuModelManager::GetInstance()->ReleaseAll();
        graphics.reset();
        d3d9::ResetConfig();
    }

    ScopedWorkingDir content{GAME_CONTENT_DIR};
    std::unique_ptr<zuGraphicsManager> graphics;
    std::unique_ptr<AppWorld> world;
};
