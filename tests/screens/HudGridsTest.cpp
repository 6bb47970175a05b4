// The HUD's catalogue grids (five cells from the offset, highlighting,
// scrolling), its binding, the panels and cells from our layouts, and the
// order of an activation's steps.
#include "framework/InitMgr.h"
#include "gui/ImageGlyph.h"
#include "gui/layout/Grid.h"
#include "gui/layout/Group.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/TextBox.h"
#include "screens/HudPanels.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "tests/screens/HudOverSite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string Entry(const std::string& id, const std::string& type, const std::string& body) {
    return "<initData><uniqueID>" + id + "</uniqueID><dataType>" + type + "</dataType><data>" + body +
           "</data></initData>";
}

// Eight machines, three employees and two rest areas of the test's own.
class HudGrids : public HudOverSite {
protected:
    HudGrids() {
        std::string entries, machines, hands;
        for (int i = 0; i < 8; ++i) {
            const std::string id = "M" + std::to_string(i);
            machines += "<id>" + id + "</id>";
            entries += Entry(id, "Entity", "<name>" + id + "</name><gamePreviewIcon>ui/qor_hud/icons/dozer.tga"
                                           "</gamePreviewIcon><costPerDay>10</costPerDay>");
        }
        for (int i = 0; i < 3; ++i) {
            const std::string id = "E" + std::to_string(i);
            hands += "<id>" + id + "</id>";
            entries += Entry(id, "Entity", "<name>" + id + "</name>");
        }
        entries += Entry("GameEquipment", "GameEntities", machines) + Entry("GameEmployees", "GameEntities", hands) +
                   Entry("IdleAreas", "GameEntities", "<id>E0</id><id>E1</id>");
        WriteFileText(records.File("entities.xml"), "<?xml version=\"1.0\" ?><root>" + entries + "</root>");
        init->Clear();
        EXPECT_TRUE(init->LoadFolder(records.Path()));
        hud->LoadEquipmentCatalogue();
        hud->LoadEmployeeCatalogue();
        hud->LoadItemCatalogue();
    }
    ~HudGrids() override { init->Clear(); }

    // The machine behind each row of the equipment grid, by its cell's
    // order count text (every test entry has none on order): the rows that
    // hold a cell.
    static int CellRows(guiGrid* grid) {
        int rows = 0;
        for (int r = 0; r < grid->GetRowCount(); ++r)
            if (dynamic_cast<HudGridCell*>(grid->GetCell(r, 0))) ++rows;
        return rows;
    }

    TempDir records;
    zuInitMgr* init = zuInitMgr::GetInstance();
};

TEST_F(HudGrids, AGridShowsFiveEntriesFromTheOffsetAndHighlightsTheSelection) {
    guiGrid* grid = hud->GetEquipmentGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(hud->FillEquipmentGrid(3));
    EXPECT_EQ(CellRows(grid), 5);
    auto* first = dynamic_cast<EquipmentGridCell*>(grid->GetCell(0, 0));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->GetPicture(), nullptr);
    EXPECT_EQ(first->GetPicture()->GetParams().filename, "ui/qor_hud/icons/dozer.tga");
    ASSERT_NE(first->GetQuantity(), nullptr);
    EXPECT_EQ(first->GetQuantity()->GetText(), "0");

    // The selected row at full colour, the others faded.
    hud->SetEquipmentOffset(3);
    grid->SelectCell(2, 0, true);
    for (int r = 0; r < 5; ++r) {
        auto* cell = dynamic_cast<HudGridCell*>(grid->GetCell(r, 0));
        ASSERT_NE(cell, nullptr);
        EXPECT_FLOAT_EQ(cell->GetPicture()->GetColor().a, r == 2 ? 1.0f : 0.35f) << r;
    }

    // The structure and item grids start afresh: two rest areas, two rows.
    ASSERT_TRUE(hud->FillItemGrid(0));
    EXPECT_EQ(hud->GetItemGrid()->GetRowCount(), 2);
    EXPECT_NE(dynamic_cast<StructureGridCell*>(hud->GetItemGrid()->GetCell(1, 0)), nullptr);
    // A selection past the catalogue's end is no entry.
    ASSERT_TRUE(hud->FillEmployeeGrid(0));
    hud->GetEmployeeGrid()->SelectCell(4, 0, false);
    EXPECT_FALSE(hud->OnEmployeeSelected());
}

TEST_F(HudGrids, ScrollingStepsTheSelectionAndAtTheEdgeTheOffset) {
    guiGrid* grid = hud->GetEquipmentGrid();
    ASSERT_NE(grid, nullptr);
    const struct {
        int offset, row;
        bool next, moved;
        int offsetAfter, rowAfter;
    } cases[] = {
        {3, 4, true, false, 3, 4},   // the last five of eight shown: no further
        {2, 4, true, true, 3, 4},    // one more to come: refilled from 3
        {2, 1, true, true, 2, 2},    // inside the grid the selection steps
        {2, 0, false, true, 1, 0},   // back by one at the first row
        {0, 0, false, false, 0, 0},  // nothing before the first entry
    };
    for (const auto& c : cases) {
        hud->SetEquipmentOffset(c.offset);
        hud->FillEquipmentGrid(c.offset);
        grid->SelectCell(c.row, 0, false);
        EXPECT_EQ(hud->ScrollEquipment(c.next), c.moved) << c.offset << " " << c.row;
        EXPECT_EQ(hud->GetEquipmentOffset(), c.offsetAfter) << c.offset << " " << c.row;
        EXPECT_EQ(grid->GetSelectedRow(), c.rowAfter) << c.offset << " " << c.row;
    }
    // Three employees in five rows: the last row is as far as it goes.
    guiGrid* employees = hud->GetEmployeeGrid();
    hud->SetEmployeeOffset(0);
    hud->FillEmployeeGrid(0);
    employees->SelectCell(employees->GetRowCount() - 1, 0, false);
    EXPECT_FALSE(hud->ScrollEmployees(true));
    EXPECT_EQ(hud->GetEmployeeOffset(), 0);
}

TEST_F(HudGrids, EveryNameOfTheLayoutIsBoundWithItsCallback) {
    // The grids' selection messages reach the highlight.
    hud->FillEquipmentGrid(0);
    hud->GetEquipmentGrid()->SelectCell(1, 0, true);
    EXPECT_FLOAT_EQ(dynamic_cast<HudGridCell*>(hud->GetEquipmentGrid()->GetCell(0, 0))->GetPicture()->GetColor().a,
                    0.35f);
    // The scroll buttons scroll, the radar buttons toggle the radar.
    guiButton* right = nullptr;
    ASSERT_TRUE(hud->FindChild("scroll equip grid right", &right));
    EXPECT_EQ(right->GetTooltip(), "Select next equipment");
    ASSERT_TRUE(right->GetOnClick());
    right->GetOnClick()(true);
    EXPECT_EQ(hud->GetEquipmentGrid()->GetSelectedRow(), 2);
    guiGroup* radar = nullptr;
    guiButton* down = nullptr;
    ASSERT_TRUE(hud->FindChild("radar group", &radar) && hud->FindChild("radarBtn Down", &down));
    ASSERT_TRUE(down->GetOnClick());
    down->GetOnClick()(true);
    EXPECT_FALSE(radar->IsVisible());
    EXPECT_TRUE(hud->ToggleRadar());
    for (const char* name : {"NextEmployee", "NextIdleEmployee", "NextEngineer", "CameraMode", "equipment info btn",
                             "structure info btn", "employee info btn", "item info btn", "game button",
                             "business report", "project plan", "ClockBtn"}) {
        guiButton* button = nullptr;
        ASSERT_TRUE(hud->FindChild(name, &button)) << name;
        EXPECT_FALSE(button->GetTooltip().empty()) << name;
    }
    // The view rectangle lies on the radar picture.
    guiImage* picture = nullptr;
    ASSERT_TRUE(hud->FindChild("radar img", &picture));
    ASSERT_EQ(picture->GetChildCount(), 1);
}

TEST_F(HudGrids, ThePanelsAndCellsShowWhatTheyAreGiven) {
    VehiclePanel machines;
    ASSERT_NE(machines.GetReleaseButton(), nullptr);
    machines.SetDailyCost(0.0f);
    machines.ShowReleaseButton(0.0f > 0.0f);
    EXPECT_FALSE(machines.GetReleaseButton()->IsVisible());
    EXPECT_EQ(machines.GetDailyCostText()->GetText(), "$0/Day");
    machines.SetDailyCost(152.5f);
    EXPECT_EQ(machines.GetDailyCostText()->GetText(), "$152.5/Day");

    ManagementPanel orders;
    ASSERT_NE(orders.GetEquipmentMeterImage(), nullptr);
    orders.SetEquipmentMeter(0.5f);
    EXPECT_FLOAT_EQ(orders.GetEquipmentMeterImage()->GetSize().x.value, 0.5f);
    EXPECT_EQ(orders.GetEquipmentMeterImage()->GetSize().x.mode, COORD_FRACTION);
    EXPECT_FLOAT_EQ(orders.GetEquipmentMeterImage()->GetSize().y.value, 1.0f);

    for (HudGridCell* cell : {static_cast<HudGridCell*>(new EquipmentGridCell()),
                              static_cast<HudGridCell*>(new EmployeeGridCell())}) {
        cell->AddRef();
        ASSERT_NE(cell->GetQuantity(), nullptr);
        EXPECT_EQ(cell->GetQuantity()->GetText(), "0");
        EXPECT_NE(cell->GetPicture(), nullptr);
        cell->Release();
    }
    StructureGridCell structure;
    structure.AddRef();
    EXPECT_NE(structure.GetPicture(), nullptr);
    EXPECT_EQ(structure.GetQuantity(), nullptr);
}

TEST_F(HudGrids, ActivationLogsItsStepsInOrderAndFillsTheGrids) {
    LogCapture log;
    hud->ActivateWorld(true, false);
    const std::string text = log.Text();
    size_t at = 0;
    for (const char* line :
         {"The world is being activated and not populated.", "Setting the game state to DEFAULT.",
          "Updating the radar camera position.", "Initializing the waste meters.",
          "Moving the game camera to the spawn point.",
          "Querrying the finance manager for the current balance and initializing those hud elements.",
          "Setting up the inspector window.", "Initializing the employee panel.", "Initializing the machine panel.",
          "Initialzing the management panel.", "Initialzing the equipment grid.", "Initialzing the employee grid.",
          "Initialzing the item grid.", "Initialzing the structure grid.",
          "Resizing grids to current screen resolution.", "Setting up the draggable decal manager.",
          "Activation complete."}) {
        const size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << text;
        at = found;
    }
    // A site 256 wide: the radar camera over the smaller sites.
    EXPECT_FLOAT_EQ(hud->GetRadarCamera()->GetPosition()->y, 660.0f);
    // The grids from their first entry, row 0 selected; the management
    // panel in the selection group, shown, with empty queues.
    EXPECT_EQ(hud->GetEquipmentOffset(), 0);
    EXPECT_EQ(hud->GetEquipmentGrid()->GetSelectedRow(), 0);
    EXPECT_EQ(CellRows(hud->GetEquipmentGrid()), 5);
    ManagementPanel* panel = hud->GetManagementPanel();
    ASSERT_NE(panel, nullptr);
    guiGroup* selection = nullptr;
    ASSERT_TRUE(hud->FindChild("Selection Group", &selection));
    // The management, employee and equipment panels, in that order.
    ASSERT_EQ(selection->GetChildCount(), 3);
    EXPECT_EQ(selection->GetChild(0), panel);
    EXPECT_EQ(selection->GetChild(1), hud->GetEmployeePanel());
    EXPECT_EQ(selection->GetChild(2), hud->GetVehiclePanel());
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_FALSE(selection->GetChild(1)->IsVisible());
    EXPECT_FALSE(selection->GetChild(2)->IsVisible());
    EXPECT_EQ(panel->GetEquipmentQueueText(), "");

    LogCapture leaving;
    hud->ActivateWorld(false, true);
    at = 0;
    for (const char* line : {"The world is not being activated and populated.", "Stopping the scenario theme soundtrack.",
                             "Clearing out the draggable decal manager.", "Destroying the construction phasers.",
                             "Destroying the structure previews.", "Calling CleanupWorld", "Resetting the queues.",
                             "Cleaning up the radar trackers.", "Activation complete."}) {
        const size_t found = leaving.Text().find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << leaving.Text();
        at = found;
    }
    world = nullptr;
}

TEST_F(HudGrids, TheRadarPictureIsTakenOncePerActivationAndLandscapeChange) {
    hud->ActivateWorld(true, false);
    EXPECT_EQ(hud->GetRadarRenderCount(), 0);
    for (int frame = 0; frame < 5; ++frame) graphics->Update(0.02f);
    EXPECT_EQ(hud->GetRadarRenderCount(), 1);
    // The view rectangle stays on the picture, which now shows the texture.
    guiImage* picture = nullptr;
    ASSERT_TRUE(hud->FindChild("radar img", &picture));
    EXPECT_EQ(picture->GetChildCount(), 1);
    EXPECT_TRUE(hud->IsVisible());
    // A landscape change takes one more; a modal window holds it back.
    hud->RefreshRadarImage();
    EXPECT_EQ(hud->GetRadarRenderCount(), 2);
    guiWindow* modal = new guiWindow("modal", guiVector(0, 0), guiVector(10, 10), 0);
    gui->AddWindow(modal);
    gui->SetModalCallback([] { return false; });
    gui->DoModal(modal, false);
    ASSERT_TRUE(gui->HasModalWindow());
    hud->RefreshRadarImage();
    EXPECT_EQ(hud->GetRadarRenderCount(), 2);
    gui->CloseWindow(modal, GUI_RESULT_OK);
    for (int frame = 0; frame < 5; ++frame) graphics->Update(0.02f);
    EXPECT_EQ(hud->GetRadarRenderCount(), 2);
}

TEST_F(HudGrids, ARadarClickMovesTheCameraThereAndTheRectangleFollowsIt) {
    // Presses on the screen, routed as the player's are. The radar lies at
    // (600, 64), 192 pixels square, on the 800 x 600 screen; the site is 256
    // square: a radar pixel is 4/3 of a metre, x to the east and the far edge
    // (z = 256) at the radar's top.
    auto press = [&](int x, int y) {
        gui->SetCursorPosition(x, y);
        for (bool down : {true, false}) {
            guiMsgMouse m;
            m.Clear();
            m.SetButton(0, down);
            gui->OnMouseInput(m);
            gui->Update(0.01f);
            graphics->Update(0.01f);
        }
    };
    const struct {
        int x, y;       // on the screen
        float siteX, siteZ;
    } clicks[] = {
        {648, 112, 64, 192},
        // Beside it at the same height: 28 pixels east.
        {676, 112, 101.33f, 192},
        {744, 208, 192, 64},
        // Near the corners: the far left and the near right.
        {600, 64, 0, 256},
        {790, 254, 253.33f, 2.67f},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(std::to_string(click.x) + "," + std::to_string(click.y));
        camera->SetPosition(D3DXVECTOR3(128.0f, 0.0f, 128.0f));
        press(click.x, click.y);
        EXPECT_NEAR(camera->GetBasePosition().x, click.siteX, 0.5f);
        EXPECT_NEAR(camera->GetBasePosition().z, click.siteZ, 0.5f);
    }

    // The rectangle is as wide as the camera sees, a fraction of the site.
    hud->UpdateRadarViewRect();
    guiImage* rectangle = hud->GetRadarRectangle();
    ASSERT_NE(rectangle, nullptr);
    const float a = std::tan(camera->GetFieldOfView() * 0.5f) * camera->GetDistance() * 3.0f;
    EXPECT_NEAR(rectangle->GetSize().x.value, a / 256.0f, 1e-4f);
    EXPECT_EQ(rectangle->GetSize().x.mode, COORD_FRACTION);
    EXPECT_NEAR(rectangle->GetPosition().x.value, camera->GetPosition()->x / 256.0f - a / 512.0f, 1e-4f);
}

}  // namespace
