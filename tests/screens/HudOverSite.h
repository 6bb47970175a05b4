// The in-game HUD built from our layout over a small flat site, its world
// attached and the HUD shown and laid out, for the HUD's tests.
#pragma once

#include "game/AppWorld.h"
#include "game/Game.h"
#include "game/GameCamera.h"
#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"
#include "models/ModelManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "screens/GameWindows.h"
#include "terrain/DraggableDecalManager.h"
#include "tests/common/SingletonSlot.h"
#include "tests/common/TestSupport.h"
#include "tests/terrain/TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

// Builds a GUI with the HUD window over a flat terrain world for HUD tests, using a graphics
// manager forced onto the null backend. The constructor attaches the one world to the game,
// camera, decal manager and HUD, shows the HUD, runs one graphics frame and points the camera at
// the site. The destructor detaches the world and clears the decal selection, then tears down the
// GUI, models and graphics in that order. Char and Key build typed and virtual-key input, and Over
// builds a mouse position.
class HudOverSite : public ::testing::Test {
protected:
    HudOverSite() : cwd(GAME_CONTENT_DIR) {
        d3d9::ResetConfig();
        // Set before Initialize so the graphics manager starts on the null backend.
        d3d9::Config().forceNullBackend = true;
        graphics = std::make_unique<zuGraphicsManager>();
        graphics->Initialize(nullptr, nullptr, nullptr, false);
        gui = std::make_unique<GUIManager>();
        hud = new GameHudWindow("UI/qor_hud.zub");
        gui->AddWindow(hud);
        gui->CloseWindow(hud, GUI_RESULT_OK);
        hud->BindWidgets();
        game.SetHudWindow(hud);
        // A 33 by 33 image of zeros gives every terrain height the same value, so the site is
        // flat.
        WriteGreyTga(dir.File("flat.tga"), 33, 33, [](int, int) { return uint8_t(0); });
        world = new AppWorld();
        world->CreateTerrain(dir.File("flat.tga"), 256.0f, 40.0f, 256.0f, false);
        world->GetGameCamera()->SetWorld(world);
        game.SetWorld(world);
        // The decal manager may be absent, so every use below checks it.
        decals = zuDraggableDecalManager::GetInstance();
        if (decals) {
            decals->SetWorld(world);
            decals->SetSelected(nullptr);
            decals->SetMode(zuDraggableDecalManager::MODE_NONE);
        }
        hud->SetWorld(world);
        gui->ShowWindow(hud);
        // One frame lays the HUD out over the screen.
        graphics->Update(0.0f);
        camera = world->GetGameCamera();
        // 128 is half of the 256.0f passed to CreateTerrain for both sides.
        camera->SetPosition(D3DXVECTOR3(128.0f, 0.0f, 128.0f));
        camera->SetZoom(0.5f);
    }
    ~HudOverSite() override {
        if (decals) {
            decals->SetSelected(nullptr);
            decals->SetMode(zuDraggableDecalManager::MODE_NONE);
        }
        // The decal manager outlives the fixture, so it only drops a world that is still this one.
        if (decals && decals->GetWorld() == world) decals->SetWorld(nullptr);
        hud->SetWorld(nullptr);
        game.CleanupWorld();
        game.SetHudWindow(nullptr);
        // The GUI goes before the graphics manager that it was laid out on.
        gui.reset();
        zuModelManager::GetInstance()->ReleaseAll();
        graphics.reset();
        d3d9::ResetConfig();
    }

    static gui::KeyData Char(char c) {
        gui::KeyData key;
        key.key = uint8_t(c);
        return key;
    }
    static gui::KeyData Key(uint8_t code) {
        gui::KeyData key;
        key.key = code;
        // This flag alone separates Key's codes from Char's plain characters.
        key.isVirtualKey = 1;
        return key;
    }
    // A point of the site that no HUD widget covers.
    static gui::MouseData Over(int x = 300, int y = 300) {
        gui::MouseData data;
        data.position = guiPoint(x, y);
        return data;
    }

    // Members are built in declaration order and destroyed in reverse, so the slot guards are
    // built before the managers and destroyed after them.
    TempDir dir;
    ScopedWorkingDir cwd;
    SingletonSlotGuard<zuApp> keepGame;
    SingletonSlotGuard<zuGraphicsManager> keepGraphics;
    SingletonSlotGuard<GUIManager> keepGui;
    std::unique_ptr<zuGraphicsManager> graphics;
    std::unique_ptr<GUIManager> gui;
    Game game;
    GameHudWindow* hud = nullptr;
    AppWorld* world = nullptr;
    GameCamera* camera = nullptr;
    zuDraggableDecalManager* decals = nullptr;
};

