// The HUD's base and the windows it fills: its modal messages, the camera of
// a newly attached world, the info window's long description and the
// inspector's label and value rows, on our own layouts.
#include "game/AppWorld.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"
#include "gui/layout/Grid.h"
#include "gui/widgets/DisplayBox.h"
#include "gui/widgets/MessageBox.h"
#include "gui/widgets/TextBox.h"
#include "platform/d3d9/D3D9Config.h"
#include "screens/HudWindow.h"
#include "tests/common/SingletonSlot.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Opening tag that DisplayMsg puts before the message; the full markup is this tag, then the text,
// then a space and the closing tag.
const char* const kMessageStart = "<text font bar16m color 1 1 1 1>";

class HudWindows : public ::testing::Test {
protected:
    // The D3D9 config is reset and forceNullBackend set before the graphics manager initialises,
    // so the flag is in place when Initialize runs; the layouts load from the game content
    // directory.
    HudWindows() : cwd(GAME_CONTENT_DIR) {
        d3d9::ResetConfig();
        d3d9::Config().forceNullBackend = true;
        graphics = std::make_unique<zuGraphicsManager>();
        graphics->Initialize(nullptr, nullptr, nullptr, false);
        gui = std::make_unique<GUIManager>();
        gui->CreateMessageBox("UI/qor_messagebox.zub");
        // Stays null if the layout has no window by that name; the modal callback checks for this
        // and the tests assert it.
        box = dynamic_cast<guiMessageBox*>(gui->FindWindow("message box"));
        // The HUD is added and then closed at once, so it exists in the GUI but is not showing
        // while the tests call it.
        hud = new HudWindow("UI/qor_hud.zub");
        gui->AddWindow(hud);
        gui->CloseWindow(hud, GUI_RESULT_OK);
        // Each modal pass: the text shown, then ok pressed.
        gui->SetModalCallback([this] {
            if (!box || !box->IsVisible()) return false;
            shown.push_back(box->GetTextBox()->GetMarkup());
            const guiClickCallback& ok = box->GetOkButton()->GetOnClick();
            if (ok) ok(true);
            if (box->IsVisible()) gui->CloseWindow(box, GUI_RESULT_OK);
            return true;
        });
    }
    // The callback captures this and box, so it is cleared first. The GUI is then destroyed before
    // graphics, the reverse of creation, and the D3D9 config is reset for the next test.
    ~HudWindows() override {
        gui->SetModalCallback(nullptr);
        gui.reset();
        graphics.reset();
        d3d9::ResetConfig();
    }

    // Declared before the managers, so the working directory and slot guards are built first and
    // still hold while the destructor tears the managers down.
    ScopedWorkingDir cwd;
    SingletonSlotGuard<zuGraphicsManager> keepGraphics;
    SingletonSlotGuard<GUIManager> keepGui;
    std::unique_ptr<zuGraphicsManager> graphics;
    std::unique_ptr<GUIManager> gui;
    guiMessageBox* box = nullptr;
    HudWindow* hud = nullptr;
    // Markup of each message the modal callback saw, in order.
    std::vector<std::string> shown;
};

TEST_F(HudWindows, DisplayMsgShowsWhatFitsAndHandsTheOkButtonBack) {
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->GetOkButton(), nullptr);
    // The box's own ok handling, counted.
    int ownOk = 0;
    // Counts runs of the box's own ok handler. While the HUD's message shows, the HUD's ok runs
    // instead, so this count stays 0 for the HUD's messages.
    box->GetOkButton()->SetOnClick([&](bool) {
        ++ownOk;
        gui->CloseWindow(box, GUI_RESULT_OK);
        return true;
    });

    // 1023 characters is the longest text shown. A formatted result of 1024 or more, or an empty
    // one, shows no box.
    const std::string longest(1023, 'a');
    hud->DisplayMsg("Game", "%s", longest.c_str());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], kMessageStart + longest + " </text>");
    EXPECT_EQ(box->GetCaptionBar()->GetText(), "Game");
    EXPECT_EQ(ownOk, 0) << "the HUD's ok closes its own message";
    EXPECT_FALSE(box->IsVisible());

    // Too long, or nothing at all: no box.
    hud->DisplayMsg("Game", "%s", std::string(1024, 'b').c_str());
    // The limit applies to the formatted text: 1020 characters plus the five digits of 12345 make
    // 1025, so this message is rejected too.
    hud->DisplayMsg("Game", "%s%d", std::string(1020, 'b').c_str(), 12345);
    hud->DisplayMsg("Game", "%s", "");
    EXPECT_EQ(shown.size(), 1u);

    // The next caller's box runs its own ok again.
    gui->MessageBox("<text>Other</text>", "Other", 1, 1);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(ownOk, 1);
    hud->DisplayMsg("Funds", "Short by %d", 250);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2], std::string(kMessageStart) + "Short by 250 </text>");
    EXPECT_EQ(ownOk, 1);
}

// Without a world, SetupCamera must return without touching anything. With a world it sets move
// speeds to (-0.1, 0.1, 0.05), all rotate speeds to 0.5, and smoothing on.
TEST_F(HudWindows, SetupCameraSetsTheGameSpeedsOnlyWithAWorld) {
    hud->SetupCamera();  // no world: nothing to touch
    AppWorld world;
    zuCamera* camera = world.GetCamera();
    ASSERT_NE(camera, nullptr);
    // Smoothing is switched off first, so the test can see SetupCamera turn it back on.
    camera->SetPositionSmoothing(false);
    camera->SetRotationSmoothing(false);
    hud->SetWorld(&world);
    hud->SetupCamera();
    const D3DXVECTOR3 move = camera->GetMoveSpeeds(), turn = camera->GetRotateSpeeds();
    EXPECT_FLOAT_EQ(move.x, -0.1f);
    EXPECT_FLOAT_EQ(move.y, 0.1f);
    EXPECT_FLOAT_EQ(move.z, 0.05f);
    EXPECT_FLOAT_EQ(turn.x, 0.5f);
    EXPECT_FLOAT_EQ(turn.y, 0.5f);
    EXPECT_FLOAT_EQ(turn.z, 0.5f);
    EXPECT_TRUE(camera->IsPositionSmoothing());
    EXPECT_TRUE(camera->IsRotationSmoothing());
    // Detaches the stack world before it goes out of scope, so the HUD keeps no pointer to it.
    hud->SetWorld(nullptr);
}

TEST_F(HudWindows, TheInfoWindowWrapsPlainTextAndPassesMarkup) {
    InfoWindow info("UI/qor_info.zub");
    ASSERT_NE(info.GetLongDescriptionBox(), nullptr);
    EXPECT_TRUE(info.IsDraggable());
    // Plain text is wrapped in a bare text tag; text that already has markup passes through
    // unchanged, and even an empty string gets wrapped.
    info.SetLongDescription("A sturdy shed.");
    EXPECT_EQ(info.GetLongDescriptionBox()->GetMarkup(), "<text>A sturdy shed.</text>");
    const std::string markup = "Tools <text font sans12 color 1 0 0 1>inside</text>";
    info.SetLongDescription(markup);
    EXPECT_EQ(info.GetLongDescriptionBox()->GetMarkup(), markup);
    EXPECT_EQ(WrapMarkup(""), "<text></text>");
}

std::string CellText(guiGrid* grid, int row, int column) {
    guiGlyph* cell = grid->GetCell(row, column);
    guiTextBox* box = cell ? guiCast<guiTextBox>(cell->FindChild("text")) : nullptr;
    return box ? box->GetText() : std::string("<none>");
}

TEST_F(HudWindows, InspectorRowsFillLabelAndValueColumnsInOrder) {
    InspectorWindow inspector("UI/QOR_Inspector.zub");
    guiGrid* grid = inspector.GetInfoGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(inspector.GetHistoryGrid(), nullptr);
    inspector.ClearInfo();
    // Values are printf-formatted: 120.5 with "$%2.2f/day" gives "$120.50/day".
    inspector.AddInfoRow("Worker Salary", "$%2.2f/day", 120.5);
    inspector.AddInfoRow("Time Spent Working", "%2.2f/hours", 3.25);
    inspector.AddInfoRow("Construction Phase", "%d", 2);
    // A value that does not fit adds no row.
    inspector.AddInfoRow("Too long", "%s", std::string(1024, 'x').c_str());
    ASSERT_EQ(grid->GetRowCount(), 3);
    const char* labels[] = {"Worker Salary", "Time Spent Working", "Construction Phase"};
    const char* values[] = {"$120.50/day", "3.25/hours", "2"};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(CellText(grid, row, 0), labels[row]);
        EXPECT_EQ(CellText(grid, row, 1), values[row]);
    }
    inspector.AddHistoryRow("Hired on day 1");
    EXPECT_EQ(CellText(inspector.GetHistoryGrid(), 0, 0), "Hired on day 1");
    inspector.ClearInfo();
    EXPECT_EQ(grid->GetRowCount(), 0);

    // A layout without the grids: the rows go nowhere.
    InspectorWindow bare("UI/qor_info.zub");
    EXPECT_EQ(bare.GetInfoGrid(), nullptr);
    bare.AddInfoRow("Worker Salary", "%d", 1);
    bare.AddHistoryRow("nothing");
}

}  // namespace
