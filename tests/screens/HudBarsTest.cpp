// The HUD's catalogue bars slide in and out one at a time, the waste meters
// stand as columns, the grids scale with the screen and the clock steps.
#include "gui/ImageGlyph.h"
#include "gui/layout/Grid.h"
#include "gui/layout/Group.h"
#include "gui/widgets/TextBox.h"
#include "tests/screens/HudOverSite.h"

#include <gtest/gtest.h>

namespace {

class HudBars : public HudOverSite {
protected:
    // Returns the named group, or null when FindChild does not set it.
    guiGroup* Bar(const char* name) {
        guiGroup* bar = nullptr;
        hud->FindChild(name, &bar);
        return bar;
    }
    // The bar's place as a fraction of its frame's height.
    static float Y(guiGroup* bar) {
        const float frame = float(bar->GetParent()->GetLocalRect().bottom);
        EXPECT_GT(frame, 0.0f);
        return frame > 0.0f ? bar->GetPosition().y.value / frame : 0.0f;
    }
};

TEST_F(HudBars, BarsSlideInOneAtATimeAndAShownBarSlidesOut) {
    const char* names[] = {"Employee Bar", "Equipment Bar", "Structure Bar", "Item Bar"};
    // Bound: each bar visible and sliding out.
    for (const char* name : names) {
        ASSERT_NE(Bar(name), nullptr) << name;
        EXPECT_TRUE(Bar(name)->IsVisible()) << name;
        EXPECT_TRUE(gui->HasEffect(name)) << name;
    }
    EXPECT_FALSE(hud->IsEmployeeBarShown() || hud->IsEquipmentBarShown() || hud->IsStructureBarShown() ||
                 hud->IsItemBarShown());
    gui->Update(0.6f);
    // After 0.6 s each bar rests at 1.0, which is out of view below its frame.
    for (const char* name : names) EXPECT_FLOAT_EQ(Y(Bar(name)), 1.0f) << name;

    // In from (0, 1.0) to (0, 0.08) in half a second.
    guiGroup* equipment = Bar("Equipment Bar");
    EXPECT_TRUE(hud->ShowEquipmentBar(true));
    EXPECT_TRUE(hud->IsEquipmentBarShown());
    gui->Update(0.25f);
    // The slide runs from 1.0 to 0.08 over 0.5 s. At 0.25 s the midpoint (1.0 + 0.08) / 2 = 0.54
    // shows the motion is linear.
    EXPECT_NEAR(Y(equipment), 0.54f, 0.02f);
    gui->Update(0.3f);
    EXPECT_NEAR(Y(equipment), 0.08f, 0.003f);
    EXPECT_FLOAT_EQ(equipment->GetPosition().x.value, 0.0f);
    // The effect is removed once the slide has finished.
    EXPECT_FALSE(gui->HasEffect("Equipment Bar"));

    // Another bar in takes this one out.
    hud->ShowEmployeeBar(true);
    EXPECT_TRUE(hud->IsEmployeeBarShown());
    EXPECT_FALSE(hud->IsEquipmentBarShown());
    gui->Update(0.6f);
    EXPECT_FLOAT_EQ(Y(equipment), 1.0f);
    // Its open button again: out, the others stay out.
    hud->ShowEmployeeBar(true);
    EXPECT_FALSE(hud->IsEmployeeBarShown());
    gui->Update(0.6f);
    EXPECT_FLOAT_EQ(Y(Bar("Employee Bar")), 1.0f);
    EXPECT_FALSE(hud->IsEquipmentBarShown() || hud->IsStructureBarShown() || hud->IsItemBarShown());
    // Hiding a bar that is out does nothing.
    hud->ShowItemBar(false);
    EXPECT_FALSE(gui->HasEffect("Item Bar"));

    // The Structure Bar in while the Item Bar slides in turns the Item Bar
    // round from where a slide out starts.
    hud->ShowItemBar(true);
    gui->Update(0.2f);
    // After 0.2 s the item bar is still on its way in, above 0.3.
    EXPECT_GT(Y(Bar("Item Bar")), 0.3f);
    hud->ShowStructureBar(true);
    EXPECT_FALSE(hud->IsItemBarShown());
    gui->Update(0.001f);
    // A reversal jumps the bar to 0.08, where a slide out starts, rather than turning back from
    // its current place.
    EXPECT_NEAR(Y(Bar("Item Bar")), 0.08f, 0.01f);
    gui->Update(0.6f);
    EXPECT_FLOAT_EQ(Y(Bar("Item Bar")), 1.0f);
    EXPECT_NEAR(Y(Bar("Structure Bar")), 0.08f, 0.003f);
}

TEST_F(HudBars, TheHudButtonsOpenTheirBarsAndTheCameraButtonsSlide) {
    guiButton* hire = nullptr;
    ASSERT_TRUE(hud->FindChild("employee btn", &hire));
    ASSERT_TRUE(hire->GetOnClick());
    hire->GetOnClick()(true);
    EXPECT_TRUE(hud->IsEmployeeBarShown());
    guiButton* close = nullptr;
    ASSERT_TRUE(hud->FindChild("employee hide", &close));
    close->GetOnClick()(true);
    EXPECT_FALSE(hud->IsEmployeeBarShown());

    guiGroup* camera = Bar("Camera Group");
    ASSERT_NE(camera, nullptr);
    // ToggleCameraButtons returns the new state. The tolerance 0.0065 is about one pixel of the
    // 160-pixel frame, since 1/160 = 0.00625.
    EXPECT_FALSE(hud->ToggleCameraButtons());
    gui->Update(0.6f);
    // Within a pixel of its 160-pixel frame.
    EXPECT_NEAR(Y(camera), -0.175f, 0.0065f);
    EXPECT_TRUE(hud->ToggleCameraButtons());
    gui->Update(0.6f);
    EXPECT_NEAR(Y(camera), 0.085f, 0.0065f);
}

TEST_F(HudBars, WasteMetersStandOnTheirBaseAndHoldToFull) {
    guiImage* meter = nullptr;
    ASSERT_TRUE(hud->FindChild("meter0", &meter));
    const struct {
        float fraction, y, height;
    } cases[] = {{0.5f, 0.30f, 0.24f}, {1.5f, 0.06f, 0.48f}, {-1.0f, 0.54f, 0.0f}, {1.0f, 0.06f, 0.48f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fraction);
        EXPECT_TRUE(hud->SetWasteMeter(0, c.fraction));
        EXPECT_FLOAT_EQ(meter->GetPosition().x.value, 0.4f);
        EXPECT_NEAR(meter->GetPosition().y.value, c.y, 1e-6f);
        EXPECT_FLOAT_EQ(meter->GetSize().x.value, 0.15f);
        EXPECT_NEAR(meter->GetSize().y.value, c.height, 1e-6f);
        EXPECT_EQ(meter->GetSize().y.mode, COORD_FRACTION);
    }
    // Meter indices 0 to 4 are accepted; index 5 is refused with false.
    EXPECT_TRUE(hud->SetWasteMeter(4, 0.1f));
    EXPECT_FALSE(hud->SetWasteMeter(5, 0.5f));
    hud->SetWasteMeter(2, 0.0f);
    hud->ResetWasteMeters();
    guiImage* third = nullptr;
    ASSERT_TRUE(hud->FindChild("meter2", &third));
    // ResetWasteMeters brings meter 2 back to full height.
    EXPECT_NEAR(third->GetSize().y.value, 0.48f, 1e-6f);
}

TEST_F(HudBars, GridsScaleWithTheScreenAndTheClockSteps) {
    int width = 0, height = 0;
    graphics->GetViewportSize(width, height);
    hud->ResizeGrids();
    for (const char* name : {"Employee Grid", "Equipment Grid", "Structure Grid", "Item Grid"}) {
        guiGrid* grid = nullptr;
        ASSERT_TRUE(hud->FindChild(name, &grid)) << name;
        // Cells scale from an 800 by 600 layout and are truncated by the int conversion. For
        // example, a 1024 by 768 viewport gives columns of int(81.92) = 81 and rows of int(75.52)
        // = 75.
        EXPECT_EQ(grid->GetColumnWidth(0), int(float(width) / 800.0f * 64.0f)) << name;
        EXPECT_EQ(grid->GetRowHeight(0), int(float(height) / 600.0f * 59.0f)) << name;
    }

    guiTextBox* caption = nullptr;
    ASSERT_TRUE(hud->FindChild("clock_caption", &caption));
    hud->SetTimeMultiplier(1);
    EXPECT_EQ(caption->GetText(), "x1");
    // Each click steps the multiplier through 1, 3, 5 and back to 1, so after a full cycle the
    // game speed is 1 again.
    for (const char* shown : {"x3", "x5", "x1"}) {
        hud->OnClockClicked();
        EXPECT_EQ(caption->GetText(), shown);
    }
    EXPECT_EQ(game.GetGameSpeed(), 1);
}

}  // namespace

namespace {

TEST_F(HudBars, TheScheduleBarGrowsWithTheDaysAndTurnsRedLate) {
    guiImage* bar = nullptr;
    guiGroup* schedule = nullptr;
    guiTextBox* day = nullptr;
    ASSERT_TRUE(hud->FindChild("bar img", &bar));
    ASSERT_TRUE(hud->FindChild("Schedule Bar", &schedule));
    ASSERT_TRUE(hud->FindChild("Day", &day));
    const struct {
        int day;
        float limit;
        float width;
        bool red;
        const char* text;
    } cases[] = {
        {4, 10.0f, 0.4f, false, "Day 4/10"},
        {8, 10.0f, 0.8f, false, "Day 8/10"},
        {9, 10.0f, 0.9f, true, "Day 9/10"},
        {10, 10.0f, 1.0f, true, "Day 10/10"},
        {3, 0.0f, 0.0f, false, "Day 3/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        hud->ShowSchedule(c.day, c.limit);
        EXPECT_EQ(day->GetText(), c.text);
        EXPECT_FLOAT_EQ(bar->GetColor().r, c.red ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(bar->GetColor().g, c.red ? 0.0f : 1.0f);
        EXPECT_NEAR(schedule->GetSize().x.value, c.width, 1e-6f);
        EXPECT_FLOAT_EQ(schedule->GetSize().y.value, 0.9f);
        EXPECT_EQ(schedule->GetSize().x.mode, COORD_FRACTION);
    }
}

}  // namespace

namespace {

TEST_F(HudBars, TheRadarCameraLooksDownOnTheSiteItsSizeAsks) {
    zuCamera* radar = hud->GetRadarCamera();
    ASSERT_NE(radar, nullptr);
    auto expectAt = [&](float x, float y, float z, float nearPlane, float farPlane) {
        EXPECT_FLOAT_EQ(radar->GetPosition()->x, x);
        EXPECT_FLOAT_EQ(radar->GetPosition()->y, y);
        EXPECT_FLOAT_EQ(radar->GetPosition()->z, z);
        EXPECT_FLOAT_EQ(radar->GetNear(), nearPlane);
        EXPECT_FLOAT_EQ(radar->GetFar(), farPlane);
    };
    // Placement at the fixture's default site.
    expectAt(521.4f, 1260.0f, 481.7f, 1200.0f, 1270.0f);
    EXPECT_FLOAT_EQ(radar->GetFieldOfView(), 0.785398f);
    EXPECT_FLOAT_EQ(radar->GetAspect(), 1.0f);
    // A size of 1023 selects the other placement, with position, near and far all changed. A size
    // of 1024 returns the camera to the default one.
    hud->PlaceRadarCamera(1023.0f);
    expectAt(256.0f, 660.0f, 256.0f, 600.0f, 670.0f);
    hud->PlaceRadarCamera(1024.0f);
    expectAt(521.4f, 1260.0f, 481.7f, 1200.0f, 1270.0f);
}

}  // namespace
