// What the catalogue grids buy: hires and leases counted on their cells and
// queued with the application, structures and items bought at once and
// carried by the placement ghost, and what a refused purchase leaves behind.
#include "entities/EntityStructure.h"
#include "entities/FloatingModel.h"
#include "entities/IdleArea.h"
#include "entities/StructureKinds.h"
#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "game/FinanceManager.h"
#include "game/Scenario.h"
#include "gui/layout/Grid.h"
#include "gui/widgets/TextBox.h"
#include "screens/HintDlg.h"
#include "screens/HudPanels.h"
#include "tests/common/HudPlacing.h"
#include "tests/common/RecordingHud.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "tests/screens/HudOverSite.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Entry(const std::string& id, const std::string& type, const std::string& body) {
    return "<initData><uniqueID>" + id + "</uniqueID><dataType>" + type + "</dataType><data>" + body +
           "</data></initData>";
}

// Seven hands of one kind (so the grid scrolls), a machine, two rest areas
// (one of them not listed under "IdleAreas") and the sample structures.
class HudPurchases : public HudOverSite {
protected:
    HudPurchases() {
        std::string entries, hands;
        for (int i = 0; i < 7; ++i) {
            const std::string id = "Hand" + std::to_string(i);
            hands += "<id>" + id + "</id>";
            entries += Entry(id, "Entity",
                             "<name>" + id + "</name><type>Worker</type><costPerDay>90</costPerDay><entityInitID>" +
                                 id + "</entityInitID>");
        }
        entries += Entry("Dozer", "Entity",
                         "<name>Dozer</name><type>EntityVehicle_Construction</type><costPerDay>450</costPerDay>"
                         "<entityInitID>Dozer</entityInitID>");
        // Leased as "Digger", the machine it makes goes by its record's name.
        entries += Entry("Lease_Digger", "Entity",
                         "<name>Digger</name><type>EntityVehicle_Construction</type><costPerDay>450</costPerDay>"
                         "<entityInitID>Machine_Digger</entityInitID>");
        entries += Entry("Machine_Digger", "Entity", "<name>EntityVehicle_Digger</name><timeToSpawn>3</timeToSpawn>");
        entries += Entry("Bench", "Entity",
                         "<name>Bench</name><type>IdleArea</type><costPerDay>15</costPerDay><entityInitID>Bench"
                         "</entityInitID><qmfFilename>Models/Box/Box.qmf</qmfFilename>"
                         "<attractsEmployees>0</attractsEmployees>");
        entries += Entry("Stray", "Entity",
                         "<name>Stray</name><type>IdleArea</type><costPerDay>15</costPerDay><entityInitID>Stray"
                         "</entityInitID><qmfFilename>models/box/box.qmf</qmfFilename>");
        entries += Entry("GameEmployees", "GameEntities", hands) +
                   Entry("GameEquipment", "GameEntities", "<id>Dozer</id><id>Lease_Digger</id>") +
                   Entry("IdleAreas", "GameEntities", "<id>Bench</id>");
        WriteFileText(records.File("entities.xml"), "<?xml version=\"1.0\" ?><root>" + entries + "</root>");
        init->Clear();
        EXPECT_TRUE(init->LoadFolder(records.Path()));
        EXPECT_TRUE(init->LoadFolder("InitData"));
        hud->LoadEquipmentCatalogue();
        hud->LoadEmployeeCatalogue();
        hud->LoadItemCatalogue();
        hud->FillEmployeeGrid(0);
        hud->FillEquipmentGrid(0);
        hud->FillItemGrid(0);
        // Id 0 books no expense: a site always holds something before.
        world->AddEntity(new zuEntity(), true, true, false);
    }
    ~HudPurchases() override {
        game.DiscardOrderQueues();
        init->Clear();
    }

    static std::string Count(guiGrid* grid, int row) {
        auto* cell = dynamic_cast<HudGridCell*>(grid->GetCell(row, 0));
        return cell && cell->GetQuantity() ? cell->GetQuantity()->GetText() : "none";
    }
    void Pick(guiGrid* grid, int row) { grid->SelectCell(row, 0, false); }
    int EntityCount() const { return int(world->GetEntities().size()); }

    TempDir records;
    zuInitMgr* init = zuInitMgr::GetInstance();
    SingletonSlotGuard<FinanceManager> keepFinance;
    std::unique_ptr<FinanceManager> owned = std::make_unique<FinanceManager>();
    FinanceManager* finance = owned.get();
};

TEST_F(HudPurchases, HiresAreCountedOnTheirCellAndCancelledDownToZero) {
    guiGrid* grid = hud->GetEmployeeGrid();
    ASSERT_NE(grid, nullptr);
    Pick(grid, 1);
    // Exactly the daily cost in the balance is enough.
    finance->AddToBalance(90.0f);
    EXPECT_EQ(Count(grid, 1), "0");
    EXPECT_TRUE(hud->HireEmployee());
    EXPECT_EQ(Count(grid, 1), "1");
    EXPECT_TRUE(hud->HireEmployee());
    EXPECT_EQ(Count(grid, 1), "2");
    EXPECT_FLOAT_EQ(finance->GetBalance(), 90.0f);  // nothing is charged before delivery
    EXPECT_EQ(game.CountPendingEmployees("Hand1"), 2);
    // Each delivery lowers the count by one.
    hud->OnEmployeeDelivered("Hand1");
    EXPECT_EQ(Count(grid, 1), "1");
    EXPECT_TRUE(hud->CancelHire());
    EXPECT_EQ(Count(grid, 1), "0");
    EXPECT_EQ(game.CountPendingEmployees("Hand1"), 1);
    // At 0 the application is still asked to cancel, and the count stays.
    EXPECT_FALSE(hud->CancelHire());
    EXPECT_EQ(Count(grid, 1), "0");
    EXPECT_EQ(game.CountPendingEmployees("Hand1"), 0);

    // Short of the cost: nothing is queued, nothing said.
    finance->AddToBalance(-finance->GetBalance() + 89.0f);
    EXPECT_FALSE(hud->HireEmployee());
    EXPECT_EQ(Count(grid, 1), "0");
    EXPECT_EQ(game.CountPendingEmployees("Hand1"), 0);
    EXPECT_TRUE(hud->GetMessages().empty());

    // A machine is leased the same way on its grid.
    finance->AddToBalance(1000.0f);
    Pick(hud->GetEquipmentGrid(), 0);
    EXPECT_TRUE(hud->LeaseEquipment());
    EXPECT_EQ(Count(hud->GetEquipmentGrid(), 0), "1");
    EXPECT_EQ(game.CountPendingEquipment("Dozer"), 1);
    EXPECT_TRUE(hud->CancelLease());
    EXPECT_EQ(game.CountPendingEquipment("Dozer"), 0);
}

TEST_F(HudPurchases, ADeliveryOfAnEntryScrolledOutOfViewChangesNoCount) {
    finance->AddToBalance(1000.0f);
    guiGrid* grid = hud->GetEmployeeGrid();
    Pick(grid, 0);
    ASSERT_TRUE(hud->HireEmployee());
    ASSERT_EQ(Count(grid, 0), "1");
    // Scrolled on by two: "Hand0" is off the grid, row 0 shows "Hand2".
    hud->SetEmployeeOffset(2);
    hud->FillEmployeeGrid(2);
    hud->OnEmployeeDelivered("Hand0");
    for (int row = 0; row < 5; ++row) EXPECT_EQ(Count(grid, row), "0") << row;
    // Back in view it shows what the application still has on order.
    hud->SetEmployeeOffset(0);
    hud->FillEmployeeGrid(0);
    EXPECT_EQ(Count(grid, 0), "1");
}

// The application counts and reports a machine by the name of the entity
// made for it, which need not be the name the catalogue shows.
TEST_F(HudPurchases, AMachineNamedApartFromItsEntryIsCountedAndDeliveredOnItsCell) {
    finance->AddToBalance(1000.0f);
    guiGrid* grid = hud->GetEquipmentGrid();
    Pick(grid, 1);
    ASSERT_TRUE(hud->LeaseEquipment());
    ASSERT_TRUE(hud->LeaseEquipment());
    EXPECT_EQ(Count(grid, 1), "2");
    EXPECT_EQ(game.CountPendingEquipment("EntityVehicle_Digger"), 2);
    // Filled afresh, the cell shows what is on order.
    hud->FillEquipmentGrid(0);
    EXPECT_EQ(Count(grid, 1), "2");
    hud->OnEquipmentDelivered("EntityVehicle_Digger");
    EXPECT_EQ(Count(grid, 1), "1");
    EXPECT_EQ(Count(grid, 0), "0");
}

TEST_F(HudPurchases, ADoubleClickOnAGridCellBuysAndARightClickCancels) {
    finance->AddToBalance(1000.0f);
    guiGrid* grid = hud->GetEmployeeGrid();
    Pick(grid, 2);
    grid->SendMessage(guiMsgWidget(GRID_MSG_DOUBLE_CLICK, grid, "", zu::any()));
    EXPECT_EQ(Count(grid, 2), "1");
    grid->SendMessage(guiMsgWidget(GUIMSG_RIGHT_PRESSED, grid, "", zu::any()));
    EXPECT_EQ(Count(grid, 2), "0");
}

TEST_F(HudPurchases, AStructureIsBoughtAtOnceAndCarriedByItsGhost) {
    zuFileIO::GetInstance()->AddSearchPath("resources");
    StructureInfo shed;
    ASSERT_TRUE(GameHudWindow::FindCatalogueStructure("Structure_ToolShed", shed));
    // Short of its price: the message, no charge, nothing left in the world.
    finance->AddToBalance(float(shed.cost) - 1.0f);
    const int before = EntityCount();
    EXPECT_FALSE(hud->BuyStructure(shed));
    ASSERT_FALSE(hud->GetMessages().empty());
    EXPECT_EQ(hud->GetMessages().front(), "There are insufficient funds available to purchase the selected item.");
    EXPECT_EQ(EntityCount(), before);
    EXPECT_EQ(hud->GetGameMode(), 0);

    // A scenario goal of the racetrack class takes a track piece at 0.01;
    // other goals go by the structure's id.
    Scenario scenario;
    auto* byID = new ScenarioGoal("building", "Structure_ToolShed", "1", false);
    auto* track = new ScenarioGoal("building", "EntityStructure_Racetrack", "1", false);
    scenario.AddGoal(byID);
    scenario.AddGoal(track);
    world->SetScenario(&scenario);
    finance->AddToBalance(100000.0f);
    const float balance = finance->GetBalance();
    EntityStructure* bought = BuyCatalogueStructure(*hud, "Structure_ToolShed");
    ASSERT_NE(bought, nullptr);
    const int shedID = bought->GetEntityID();
    EXPECT_EQ(hud->GetGameMode(), 1);
    EXPECT_FLOAT_EQ(finance->GetBalance(), balance - float(shed.cost));
    EXPECT_FLOAT_EQ(hud->GetPlacementGhost()->GetCost(), float(shed.cost));
    EXPECT_TRUE(byID->HasSubGoal(bought->GetEntityID()));
    EXPECT_FALSE(track->HasSubGoal(bought->GetEntityID()));
    EXPECT_FLOAT_EQ(camera->GetDistance(), GameCamera::kMaxDistance);
    // While it is placed no other structure is bought.
    EXPECT_FALSE(hud->BuyStructure(shed));

    // Given up with the right button: refunded, the sub-goal and the shed gone.
    hud->OnMouseDown(2, Over());
    EXPECT_EQ(hud->GetPlacementGhost(), nullptr);
    EXPECT_EQ(hud->GetGameMode(), 0);
    EXPECT_FLOAT_EQ(finance->GetBalance(), balance);
    EXPECT_FALSE(byID->HasSubGoal(shedID));
    EXPECT_EQ(EntityCount(), before);

    StructureInfo piece;
    ASSERT_TRUE(GameHudWindow::FindCatalogueStructure("Structure_TrackStraight", piece));
    ASSERT_TRUE(hud->BuyStructure(piece));
    const int pieceID = hud->GetPlacementGhost()->GetEntity()->GetEntityID();
    EXPECT_TRUE(track->HasSubGoal(pieceID));
    EXPECT_FALSE(byID->HasSubGoal(pieceID));
    // Any other mode refunds and removes the ghost.
    hud->SetGameMode(0);
    EXPECT_EQ(hud->GetPlacementGhost(), nullptr);
    EXPECT_FLOAT_EQ(finance->GetBalance(), balance);
    EXPECT_EQ(EntityCount(), before);
    world->SetScenario(nullptr);
    zuFileIO::GetInstance()->RemoveSearchPath("resources");
}

// A career's day turns while the shed bought for its goal is still carried
// by the ghost: nothing stands yet, so the goal stays open and the job is not
// won.
TEST_F(HudPurchases, AShedStillCarriedByItsGhostDoesNotFinishTheBuildingGoal) {
    zuFileIO::GetInstance()->AddSearchPath("resources");
    Scenario scenario;
    auto* goal = new ScenarioGoal("building", "Structure_ToolShed", "1", false);
    scenario.AddGoal(goal);
    world->SetScenario(&scenario);
    const int type = game.GetGameType();
    game.SetGameType(GAMETYPE_CAREER);
    finance->AddToBalance(100000.0f);
    EntityStructure* shed = BuyCatalogueStructure(*hud, "Structure_ToolShed");
    ASSERT_NE(shed, nullptr);
    hud->UpdateTime(1);
    EXPECT_LT(goal->GetCompletion(), 1.0f);
    EXPECT_EQ(hud->GetScenarioResult(), SCENARIO_PLAYING);

    // Given up, and a shed standing finished on the site instead: the same
    // turn of the day counts it.
    hud->SetGameMode(0);
    StructureInfo record;
    ASSERT_TRUE(GameHudWindow::FindCatalogueStructure("Structure_ToolShed", record));
    auto* standing = new EntityStructure();
    standing->SetWorld(world);
    world->AddEntity(standing, true, true, false);
    standing->ApplyStructureInfo(record, false);
    ASSERT_FALSE(standing->IsUnderConstruction());
    goal->AddSubGoal(standing->GetEntityID());
    goal->SetSubGoalCompletion(standing->GetEntityID(), 0.5f);
    hud->UpdateTime(1);
    EXPECT_FLOAT_EQ(goal->GetCompletion(), 1.0f);
    EXPECT_EQ(hud->GetScenarioResult(), SCENARIO_RESULT_WON);
    game.SetGameType(type);
    world->SetScenario(nullptr);
    zuFileIO::GetInstance()->RemoveSearchPath("resources");
}

TEST_F(HudPurchases, AnItemNeedsItsModelFromTheRestAreaList) {
    guiGrid* grid = hud->GetItemGrid();
    ASSERT_NE(grid, nullptr);
    finance->AddToBalance(100.0f);
    const int before = EntityCount();
    // "Stray" is not listed under "IdleAreas": no model, no charge, no entity.
    Pick(grid, 1);
    EXPECT_FALSE(hud->PlaceItem());
    EXPECT_FLOAT_EQ(finance->GetBalance(), 100.0f);
    EXPECT_EQ(EntityCount(), before);
    EXPECT_EQ(hud->GetGameMode(), 0);

    Pick(grid, 0);
    ASSERT_TRUE(hud->PlaceItem());
    EXPECT_EQ(hud->GetGameMode(), 4);
    auto* bench = dynamic_cast<IdleArea*>(hud->GetPlacementGhost()->GetEntity());
    ASSERT_NE(bench, nullptr);
    EXPECT_NE(bench->GetModel(), nullptr);
    EXPECT_FALSE(bench->GetAttractsEmployees());
    EXPECT_FLOAT_EQ(finance->GetBalance(), 85.0f);
    // Put down where the ghost stands, whatever the structure grid shows.
    hud->SetPlacementValid(true);
    hud->PlaceConstruction(true);
    EXPECT_EQ(hud->GetPlacementGhost(), nullptr);
    EXPECT_EQ(hud->GetGameMode(), 0);
    EXPECT_EQ(bench->GetWorld(), world);
    EXPECT_FLOAT_EQ(finance->GetBalance(), 85.0f);
}

TEST_F(HudPurchases, AStructureChosenFromAGridCellsRecordIsBoughtInsteadOfTheOneCarried) {
    zuFileIO::GetInstance()->AddSearchPath("resources");
    StructureInfo shed, piece;
    ASSERT_TRUE(GameHudWindow::FindCatalogueStructure("Structure_ToolShed", shed));
    ASSERT_TRUE(GameHudWindow::FindCatalogueStructure("Structure_TrackStraight", piece));
    guiGrid* source = hud->GetItemGrid();
    ASSERT_NE(source, nullptr);
    Pick(source, 0);
    const int before = EntityCount();
    finance->AddToBalance(float(piece.cost) - 1.0f);
    const float start = finance->GetBalance();
    // Without a source grid, with a cell holding no structure record, short
    // of the price, or for a tree: nothing is bought and nothing said.
    EXPECT_FALSE(hud->DoSelectStructure());
    hud->SetStructureSelectionSource(source);
    source->SetCellValue(0, 0, zu::any(7));
    EXPECT_FALSE(hud->DoSelectStructure());
    source->SetCellValue(0, 0, zu::any(piece));
    EXPECT_FALSE(hud->DoSelectStructure());
    StructureInfo tree = piece;
    tree.isTree = true;
    tree.cost = 1;
    source->SetCellValue(0, 0, zu::any(tree));
    EXPECT_FALSE(hud->DoSelectStructure());
    EXPECT_FLOAT_EQ(finance->GetBalance(), start);
    EXPECT_EQ(EntityCount(), before);
    EXPECT_TRUE(hud->GetMessages().empty());

    // A shed carried is given up and refunded for the track piece chosen.
    finance->AddToBalance(float(shed.cost) + 1.0f);
    const float balance = finance->GetBalance();
    ASSERT_NE(BuyCatalogueStructure(*hud, "Structure_ToolShed"), nullptr);
    source->SetCellValue(0, 0, zu::any(piece));
    ASSERT_TRUE(hud->DoSelectStructure());
    EXPECT_EQ(hud->GetGameMode(), 1);
    ASSERT_NE(hud->GetPlacementGhost(), nullptr);
    auto* carried = dynamic_cast<EntityStructure*>(hud->GetPlacementGhost()->GetEntity());
    ASSERT_NE(carried, nullptr);
    EXPECT_TRUE(carried->HasKind(EntityStructure_Racetrack::KIND_RACETRACK));
    EXPECT_EQ(EntityCount(), before + 2) << "the piece and its ghost; the shed is gone";
    EXPECT_FLOAT_EQ(finance->GetBalance(), balance - float(piece.cost));
    // Given up in turn, it is refunded too.
    hud->SetGameMode(0);
    EXPECT_FLOAT_EQ(finance->GetBalance(), balance);
    EXPECT_EQ(EntityCount(), before);
    zuFileIO::GetInstance()->RemoveSearchPath("resources");
}

// The first double click on a structure, with hints on, gives the ghost, and
// the hint about placing shows over it: the hint is no longer opened by the
// first press, where it took the second press of the double click.
TEST_F(HudPurchases, ADoubleClickInTheStructureBarGivesTheGhostAndItsHintOverIt) {
    zuFileIO::GetInstance()->AddSearchPath("resources");
    StructureInfo shed;
    ASSERT_TRUE(GameHudWindow::FindCatalogueStructure("Structure_ToolShed", shed));
    hud->AddStructureRecord(shed);
    hud->FillStructureGrid(0);
    finance->AddToBalance(100000.0f);
    auto* hint = new HintDlg("UI/qor_hint.zub");
    gui->AddWindow(hint);
    gui->CloseWindow(hint, 1);
    game.SetShowHints(true);
    hud->ShowStructureBar(true);
    for (int i = 0; i < 12; ++i) gui->Update(0.05f);
    graphics->Update(0.0f);
    guiGlyph* cell = hud->GetStructureGrid()->GetCell(0, 0);
    ASSERT_NE(cell, nullptr);
    // Each glyph keeps its place in its parent: the cell's middle on the
    // screen adds up the places of the cell and all that hold it.
    guiPoint at(cell->GetAbsoluteSize().x / 2, cell->GetAbsoluteSize().y / 2);
    for (const guiGlyph* g = cell; g; g = g->GetParent())
        at = guiPoint(at.x + g->GetAbsolutePosition().x, at.y + g->GetAbsolutePosition().y);
    // A press and release on the cell, as the player's hand makes them.
    auto click = [&] {
        const guiPoint from = gui->GetMousePosition();
        guiMsgMouse move;
        move.Clear();
        move.SetMotion(float(at.x - from.x), float(at.y - from.y), 0);
        gui->OnMouseInput(move);
        gui->Update(0.05f);
        for (bool down : {true, false}) {
            guiMsgMouse m;
            m.Clear();
            m.SetButton(0, down);
            gui->OnMouseInput(m);
            gui->Update(0.05f);
        }
    };
    int shown = 0, modeWhenShown = -1;
    bool ghostWhenShown = false, secondClicked = false;
    gui->SetModalCallback([&] {
        if (gui->GetModalWindow() != hint) return false;
        ++shown;
        modeWhenShown = hud->GetGameMode();
        ghostWhenShown = hud->GetPlacementGhost() != nullptr;
        // The double click's second press comes while the window is up.
        if (!secondClicked) {
            secondClicked = true;
            click();
        }
        hint->OnOk(true);
        return true;
    });
    click();
    if (!secondClicked) {
        secondClicked = true;
        click();
    }
    gui->SetModalCallback(nullptr);
    EXPECT_EQ(hud->GetGameMode(), 1);
    EXPECT_NE(hud->GetPlacementGhost(), nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(modeWhenShown, 1);
    EXPECT_TRUE(ghostWhenShown);
    hud->SetGameMode(0);
    gui->RemoveWindow(hint);
    zuFileIO::GetInstance()->RemoveSearchPath("resources");
}

}  // namespace
