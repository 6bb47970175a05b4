// The HUD over a small flat site as a new player meets it: the pointer and
// the camera keys steer the camera, the keys work whatever widget holds the
// focus, the right button gives up a placement and drops a job-site marker
// nobody has taken on, and "Cash" shows the money.
#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "tests/common/HudPlacing.h"
#include "game/AppWorld.h"
#include "game/FinanceManager.h"
#include "game/Game.h"
#include "game/GameCamera.h"
#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"
#include "gui/widgets/Button.h"
#include "gui/text/Text.h"
#include "gui/widgets/TextBox.h"
#include "models/ModelManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "screens/GameWindows.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/TerrainMarker.h"
#include "tests/common/SingletonSlot.h"
#include "tests/common/TestSupport.h"
#include "tests/terrain/TerrainTestSupport.h"
#include "tests/screens/HudOverSite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

class HudInput : public HudOverSite {};

TEST_F(HudInput, ThePointerAndTheCameraKeysSteerTheGameCamera) {
    // The wheel over the site zooms in.
    const float before = camera->GetDistance();
    gui::MouseData wheel = Over();
    wheel.SetMotionTo(0.0f, 0.0f, 20.0f);
    hud->OnMouseMove(wheel);
    EXPECT_LT(camera->GetDistance(), before);

    // "1" nearest, "6" farthest, "4" in between.
    hud->OnKey(Char('6'));
    EXPECT_FLOAT_EQ(camera->GetDistance(), GameCamera::kMaxDistance);
    hud->OnKey(Char('1'));
    EXPECT_FLOAT_EQ(camera->GetDistance(), GameCamera::kMinDistance);
    hud->OnKey(Char('4'));
    EXPECT_NEAR(camera->GetDistance(), 0.6f * GameCamera::kMaxDistance, 1e-3f);
    // Page Up zooms in, Page Down out; both are the HUD's.
    const float middle = camera->GetDistance();
    EXPECT_TRUE(hud->OnKey(Key(VK_PRIOR)));
    EXPECT_LT(camera->GetDistance(), middle);
    EXPECT_TRUE(hud->OnKey(Key(VK_NEXT)));
    EXPECT_NEAR(camera->GetDistance(), middle, 1e-3f);
    // A "!" typed is no Page Up.
    hud->OnKey(Char('!'));
    EXPECT_NEAR(camera->GetDistance(), middle, 1e-3f);

    // The arrows pan the base point along the ground, back and forth.
    const D3DXVECTOR3 base = camera->GetBasePosition();
    hud->OnKey(Key(VK_UP));
    const D3DXVECTOR3 up = camera->GetBasePosition();
    EXPECT_NEAR(std::hypot(up.x - base.x, up.z - base.z), 10.0f, 1e-3f);
    hud->OnKey(Key(VK_DOWN));
    hud->OnKey(Key(VK_RIGHT));
    const D3DXVECTOR3 right = camera->GetBasePosition();
    EXPECT_NEAR(std::hypot(right.x - base.x, right.z - base.z), 10.0f, 1e-3f);
    hud->OnKey(Key(VK_LEFT));
    EXPECT_NEAR(camera->GetBasePosition().x, base.x, 1e-3f);
    EXPECT_NEAR(camera->GetBasePosition().z, base.z, 1e-3f);

    // A hidden HUD leaves the camera alone.
    hud->SetVisible(false);
    const float hidden = camera->GetDistance();
    hud->OnMouseMove(wheel);
    EXPECT_FLOAT_EQ(camera->GetDistance(), hidden);
}

TEST_F(HudInput, KeysReachTheHudWhateverWidgetHoldsTheFocus) {
    // A click on the game-speed button leaves it focused.
    guiButton* clock = nullptr;
    ASSERT_TRUE(hud->FindChild("ClockBtn", &clock));
    hud->SetFocusedChild(clock);
    ASSERT_EQ(gui->GetFocus(), hud);
    guiMsgKey six('6', 0, 0, 0, 0);
    gui->OnKeyEvent(six);
    EXPECT_FLOAT_EQ(camera->GetDistance(), GameCamera::kMaxDistance);

    // A window that closes hands the keyboard on to whatever is on top;
    // the HUD takes it back on its next update.
    gui->SetFocus(nullptr);
    guiUpdateContext context;
    context.window = hud;
    hud->Update(context);
    EXPECT_EQ(gui->GetFocus(), hud);
    gui->OnKeyEvent(guiMsgKey('1', 0, 0, 0, 0));
    EXPECT_FLOAT_EQ(camera->GetDistance(), GameCamera::kMinDistance);

    // A visible window that holds the keyboard keeps it.
    guiWindow* other = new guiWindow("other window", guiVector(0, 0), guiVector(50, 50), 0);
    gui->AddWindow(other);
    gui->ShowWindow(other);
    hud->Update(context);
    EXPECT_EQ(gui->GetFocus(), other);
    gui->RemoveWindow(other);
}

TEST_F(HudInput, TheRightButtonDropsAnUncommittedMarkerAndKeepsOneInUse) {
    ASSERT_NE(decals, nullptr);
    // As a worker's task choice lays one out.
    auto addMarker = [&] {
        auto* marker = new TerrainMarker();
        EXPECT_TRUE(world->AddEntity(marker, true, true, false));
        marker->SetTerrainType("Grade");
        marker->SetCorners(4, 4, 5, 5);
        decals->SetSelected(marker);
        decals->SetMode(zuDraggableDecalManager::MODE_LAYOUT);
        hud->SetGameMode(3);
        return marker;
    };
    auto inWorld = [&](zuEntity* e) {
        const auto& all = world->GetEntities();
        return std::find(all.begin(), all.end(), e) != all.end();
    };
    TerrainMarker* fresh = addMarker();
    EXPECT_TRUE(hud->OnMouseDown(2, Over()));
    EXPECT_EQ(decals->GetSelected(), nullptr);
    EXPECT_EQ(hud->GetGameMode(), 0);
    world->Update(0.0f);
    EXPECT_FALSE(inWorld(fresh));

    // A marker a worker has taken on stays.
    TerrainMarker* used = addMarker();
    used->SetInUse(true);
    hud->OnMouseDown(2, Over());
    world->Update(0.0f);
    EXPECT_TRUE(inWorld(used));
    // The middle button drops nothing.
    TerrainMarker* kept = addMarker();
    hud->OnMouseDown(1, Over());
    EXPECT_EQ(decals->GetSelected(), kept);
    EXPECT_EQ(hud->GetGameMode(), 3);
}

TEST_F(HudInput, TheRightButtonGivesUpAPlacementAndTheMiddleOneDoesNot) {
    SingletonSlotGuard<FinanceManager> keepFinance;
    auto finance = std::make_unique<FinanceManager>();
    finance->AddToBalance(10000.0f);
    zuInitMgr* records = zuInitMgr::GetInstance();
    records->Clear();
    ASSERT_TRUE(records->LoadFolder("InitData"));
    zuFileIO::GetInstance()->AddSearchPath("resources");
    StructureInfo shed;
    ASSERT_TRUE(GameHudWindow::FindCatalogueStructure("Structure_ToolShed", shed));
    world->AddEntity(new zuEntity(), true, true, false);
    ASSERT_TRUE(hud->BuyStructure(shed));
    hud->OnMouseDown(1, Over());
    EXPECT_NE(hud->GetPlacementGhost(), nullptr);
    // The arrows turn the structure instead of panning.
    const D3DXVECTOR3 base = camera->GetBasePosition();
    hud->OnKey(Key(VK_UP));
    EXPECT_FLOAT_EQ(camera->GetBasePosition().x, base.x);
    EXPECT_FLOAT_EQ(camera->GetBasePosition().z, base.z);
    EXPECT_EQ(hud->GetGameMode(), 1);
    EXPECT_TRUE(hud->OnMouseDown(2, Over()));
    EXPECT_EQ(hud->GetPlacementGhost(), nullptr);
    EXPECT_FLOAT_EQ(finance->GetBalance(), 10000.0f);
    zuFileIO::GetInstance()->RemoveSearchPath("resources");
    records->Clear();
}

TEST_F(HudInput, CashShowsTheBalanceRedWhileItIsShortOfTheWorkLeft) {
    SingletonSlotGuard<FinanceManager> keepFinance;
    auto owned = std::make_unique<FinanceManager>();
    FinanceManager* finance = owned.get();
    guiTextBox* cash = nullptr;
    ASSERT_TRUE(hud->FindChild("Cash", &cash));
    ASSERT_NE(cash->GetTextGlyph(), nullptr);
    finance->AddToBalance(12345.0f);
    hud->RefreshBalance();
    EXPECT_EQ(cash->GetText(), Game::FormatMoney(12345.0f));
    EXPECT_FLOAT_EQ(cash->GetTextGlyph()->GetColor().g, 1.0f);
    finance->AddToBalance(finance->EstimateRemainingCost() + 4999.0f - finance->GetBalance());
    hud->RefreshBalance();
    EXPECT_EQ(cash->GetText(), Game::FormatMoney(finance->GetBalance()));
    EXPECT_FLOAT_EQ(cash->GetTextGlyph()->GetColor().r, 1.0f);
    EXPECT_FLOAT_EQ(cash->GetTextGlyph()->GetColor().g, 0.0f);
}

}  // namespace
