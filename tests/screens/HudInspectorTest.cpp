// The inspector filled for what the player picked: the worker's facts with
// his disposition, a machine's work, a building's state; nothing for a rest
// area; and the bars' info cards, none for a selection past the catalogue.
#include "entities/EntityStructure.h"
#include "entities/IdleArea.h"
#include "framework/InitMgr.h"
#include "gui/layout/Grid.h"
#include "gui/widgets/TextBox.h"
#include "people/Worker.h"
#include "tests/screens/HudOverSite.h"
#include "vehicles/EntityVehicle.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// Fixture that registers an inspector and an info card as closed windows, activates the HUD's
// world, and installs a modal callback that records each modal card's title and then closes it, so
// info-card tests can count the cards opened without blocking.
class HudInspector : public HudOverSite {
protected:
    HudInspector() {
        inspector = new InspectorWindow("UI/QOR_Inspector.zub");
        gui->AddWindow(inspector);
        // Adding and then closing each window leaves it registered with the GUI but hidden until
        // the HUD shows it.
        gui->CloseWindow(inspector, GUI_RESULT_OK);
        info = new InfoWindow("UI/qor_info.zub");
        gui->AddWindow(info);
        gui->CloseWindow(info, GUI_RESULT_OK);
        hud->ActivateWorld(true, false);
        // Each modal pass closes the card, noting its title.
        gui->SetModalCallback([this] {
            // With no modal window up, the callback closes nothing and returns false.
            guiWindow* modal = gui->GetModalWindow();
            if (!modal) return false;
            guiTextBox* title = nullptr;
            // A card without a "title" child is still closed but adds no entry, so titles counts
            // only titled cards.
            if (modal->FindChild("title", &title)) titles.push_back(title->GetText());
            gui->CloseWindow(modal, GUI_RESULT_OK);
            return true;
        });
    }
    // The callback captures this, so it is cleared before the fixture is destroyed.
    ~HudInspector() override { gui->SetModalCallback(nullptr); }

    // A missing cell, or a cell without a "text" box, reads as "(none)", so a gap still shows up
    // in a row comparison instead of dereferencing null.
    static std::string CellText(guiGrid* grid, int row, int column) {
        guiGlyph* cell = grid->GetCell(row, column);
        auto* text = cell ? guiCast<guiTextBox>(cell->FindChild("text")) : nullptr;
        return text ? text->GetText() : "(none)";
    }
    // Pairs column 0 (the label) with column 1 (the value), one pair per grid row, in grid order.
    Rows InfoRows() const {
        Rows rows;
        guiGrid* grid = inspector->GetInfoGrid();
        for (int r = 0; r < grid->GetRowCount(); ++r) rows.emplace_back(CellText(grid, r, 0), CellText(grid, r, 1));
        return rows;
    }
    template <class T>
    T* Add() {
        auto* entity = new T();
        // EXPECT rather than ASSERT, so a failed add is reported but the entity is still returned
        // to the test.
        EXPECT_TRUE(world->AddEntity(entity, true, true, false));
        return entity;
    }
    // The rows are read even when the inspector stays closed, which is how a rest area is seen to
    // leave it empty.
    Rows Inspect(GameEntity* entity) {
        hud->SelectEntity(entity, false);
        hud->ShowInspector();
        return InfoRows();
    }

    InspectorWindow* inspector = nullptr;
    InfoWindow* info = nullptr;
    // Titles of the cards closed by the modal callback, in the order they were opened.
    std::vector<std::string> titles;
};

TEST_F(HudInspector, AWorkersRowsInOrderWithHisDisposition) {
    // Morale-to-word pairs, including the ends 0.0 and 1.0; the morale is streamed into each
    // failure message to name the row.
    const struct {
        float morale;
        const char* word;
    } dispositions[] = {{0.75f, "Happy"}, {0.2f, "Grumpy"}, {0.1f, "Angry"}, {0.5f, "Ambivalent"}, {0.0f, "Angry"},
                        {1.0f, "Happy"}};
    for (const auto& d : dispositions) EXPECT_STREQ(GameHudWindow::DispositionText(d.morale), d.word) << d.morale;

    auto* worker = Add<Worker>();
    worker->SetCostPerDay(150.0f);
    worker->SetMorale(0.75f);
    worker->SetTimeBored(0.0f);
    const Rows rows = Inspect(worker);
    std::vector<std::string> labels;
    for (const auto& row : rows) labels.push_back(row.first);
    EXPECT_EQ(labels, (std::vector<std::string>{"Worker Salary", "Time Spent Working", "Time Spent Idle Today",
                                                "Total Time Spent Idle", "Time Since Last Break",
                                                "Time Spent Supervised", "Current Action", "Is Bored?", "Disposition",
                                                "Is a Site Engineer Close?"}));
    // Checked before indexing so that a short list fails here rather than reading rows[9] past the
    // end.
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0].second, "$150.00/day");
    EXPECT_EQ(rows[1].second, "0.00/hours");
    EXPECT_EQ(rows[6].second, "None");
    EXPECT_EQ(rows[7].second, "No");
    EXPECT_EQ(rows[8].second, "Happy");
    EXPECT_EQ(rows[9].second, "No");
    EXPECT_TRUE(hud->IsInspectorVisible());
    hud->HideInspector();
    EXPECT_FALSE(hud->IsInspectorVisible());
}

TEST_F(HudInspector, MachinesBuildingsAndRestAreas) {
    auto* machine = Add<EntityVehicle_Construction>();
    EXPECT_EQ(Inspect(machine), (Rows{{"Currently Working?", "No"}}));

    auto* building = Add<EntityStructure>();
    const Rows finished = Inspect(building);
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished[0].first, "Materials Cost");
    EXPECT_EQ(finished[1], (std::pair<std::string, std::string>{"Is Complete?", "Yes"}));

    // A rest area clears the rows and leaves the inspector closed.
    hud->HideInspector();
    auto* rest = Add<IdleArea>();
    EXPECT_TRUE(Inspect(rest).empty());
    EXPECT_FALSE(hud->IsInspectorVisible());
}

TEST_F(HudInspector, InfoCardsOpenForAnEntryAndNothingPastTheCatalogue) {
    zuInitMgr* records = zuInitMgr::GetInstance();
    // The catalogue is loaded from InitData and the records are cleared straight after, so filling
    // the grid and opening a card must work from the HUD's own copy.
    records->Clear();
    ASSERT_TRUE(records->LoadFolder("InitData"));
    ASSERT_TRUE(hud->LoadEmployeeCatalogue());
    records->Clear();
    ASSERT_TRUE(hud->FillEmployeeGrid(0));
    ASSERT_FALSE(hud->GetEmployeeCatalogue().empty());
    guiGrid* employees = hud->GetEmployeeGrid();
    ASSERT_NE(employees, nullptr);
    // Cell (0, 0) is the first catalogue entry, whose name the card's title must carry.
    employees->SelectCell(0, 0, false);
    EXPECT_FALSE(hud->OnEmployeeInfo());
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0], hud->GetEmployeeCatalogue()[0]->GetName());
    // The card ran as a modal pass, yet the game must not be left paused afterwards.
    EXPECT_FALSE(game.IsAppPaused());

    // Row 0 of an empty structure list, and a row past the employees.
    hud->GetStructureGrid()->SelectCell(0, 0, false);
    EXPECT_FALSE(hud->OnStructureInfo());
    // An offset equal to the catalogue size puts row 0 one past the last entry, so no card opens
    // and titles stays at one.
    hud->SetEmployeeOffset(int(hud->GetEmployeeCatalogue().size()));
    EXPECT_FALSE(hud->OnEmployeeInfo());
    EXPECT_EQ(titles.size(), 1u);
}

}  // namespace
