// Grids: shape changes, the vertical range and steps, the messages of presses
// and double clicks, selection rules, keys and the layout forms.
#include "gui/Layout.h"
#include "gui/layout/Grid.h"
#include "gui/layout/Group.h"
#include "gui/layout/Rectangle.h"
#include "tests/gui/GuiTestSupport.h"

#include <sstream>

namespace {

class GridTest : public GuiTest {
protected:
    // Builds a grid 100 wide and of the given height in a 400 × 300 host. It calls AddRow rows − 1
    // times, so the grid is expected to start with one row. It logs the selected, cleared,
    // double-click and press messages, then runs a frame so the rows have a layout.
    guiGrid* Grid(int rows, float height) {
        guiWindow* window = new guiWindow("host", guiVector(0, 0), guiVector(400, 300), ALIGN_LEFT | ALIGN_TOP);
        gui->AddWindow(window);
        guiGrid* grid = new guiGrid(guiVector(0, 0), guiVector(100, height));
        for (int r = 1; r < rows; ++r) grid->AddRow();
        grid->AddHandler(GRID_MSG_SELECTED, [this](guiMsgWidget m) { return Log(m); });
        for (int type : {GRID_MSG_CLEARED, GRID_MSG_DOUBLE_CLICK, GRID_MSG_PRESS})
            grid->AddHandler(type, [this](guiMsgWidget m) { return Log(m); });
        window->AddChild(grid, nullptr);
        Frame();
        return grid;
    }
    bool Log(const guiMsgWidget& m) {
        messages.push_back(m.type);
        return true;
    }
    // This calls OnMouseDown directly, bypassing cursor routing. Grid and host both sit at (0, 0),
    // so x and y are grid coordinates.
    void Press(guiGrid* grid, int button, int x, int y) {
        gui::MouseData data;
        data.position = guiPoint(x, y);
        grid->OnMouseDown(button, data);
    }
    std::vector<int> messages;
};

TEST_F(GridTest, RowsThatDoNotFitScrollByWholeRows) {
    guiGrid* grid = Grid(3, 40);
    // Rows are 18 high, as the selection bar at y 18 for row 1 shows. Three rows take 54 against a
    // height of 40, and the 14 that overflow round up to one whole row, 18.
    EXPECT_EQ(grid->GetMaxScroll().y, 18);
    EXPECT_EQ(grid->GetScrollBars(), 1);
    grid->StepVertical(1);
    EXPECT_EQ(grid->GetScrollOffset().y, 18);
    EXPECT_FLOAT_EQ(grid->GetCachedVerticalPos(), 1.0f);
    // Half of the 18 range gives an offset of 9.
    grid->ApplyVerticalPos(0.5f);
    EXPECT_EQ(grid->GetScrollOffset().y, 9);
    grid->SetPermScrolls(true);
    EXPECT_EQ(grid->GetScrollBars(), 3);
    guiGrid* fits = Grid(2, 40);
    // Two rows take 36, which fits in 40, so no bars are reported.
    EXPECT_EQ(fits->GetScrollBars(), 0);
}

TEST_F(GridTest, PressesSelectAndDoubleClicksWithinTheirTime) {
    guiGrid* grid = Grid(2, 40);
    Press(grid, 0, 5, 5);
    Frame(0.3f);
    Press(grid, 0, 5, 5);
    // A single press logs the pair 6, 1. A second press 0.3 s later, inside the double-click time,
    // logs 4, 1 instead.
    EXPECT_EQ(messages, (std::vector<int>{6, 1, 4, 1}));
    messages.clear();
    Frame(0.3f);
    Press(grid, 0, 5, 5);
    // A third press after another 0.3 s starts over with 6, 1, so a double click is not extended
    // into a triple.
    EXPECT_EQ(messages, (std::vector<int>{6, 1}));
    messages.clear();
    Frame(0.3f);
    Press(grid, 1, 5, 25);
    // A press with button 1 logs only message 1. Here y 25 falls in row 1 (18 to 36), which it
    // selects.
    EXPECT_EQ(messages, (std::vector<int>{1}));
    EXPECT_EQ(grid->GetSelectedRow(), 1);
    EXPECT_TRUE(grid->GetSelectionBar()->IsVisible());
    EXPECT_EQ(grid->GetSelectionBar()->GetPosition(), guiVector(0, 18));
    messages.clear();
    Press(grid, 0, 50, 39);  // below the last row
    // y 39 is past the second row, which ends at 36, so the press logs message 2 and clears the
    // selection.
    EXPECT_EQ(messages, (std::vector<int>{2}));
    EXPECT_EQ(grid->GetSelectedRow(), -1);
    EXPECT_FALSE(grid->GetSelectionBar()->IsVisible());
    // A press long after the last one is a new press.
    Press(grid, 0, 5, 5);
    Frame(1.0f);
    messages.clear();
    Press(grid, 0, 5, 5);
    // The 1.0 s frame separates the two presses, so the second is logged as a fresh press.
    EXPECT_EQ(messages, (std::vector<int>{6, 1}));
}

TEST_F(GridTest, CellsRowsAndSelectionRules) {
    guiGrid* grid = Grid(2, 100);
    grid->SetRowHeight(1, 30);
    // Row 5 does not exist, so the cell is not placed and no rows are added.
    grid->SetCell(5, 0, new guiGroup(guiVector(0, 0), guiVector(5, 5)));
    EXPECT_EQ(grid->GetRowCount(), 2);
    grid->SetCell(2, 0, new guiGroup(guiVector(0, 0), guiVector(5, 5)));
    // Setting a cell on row 2, just past the end, appends one row. The new row takes 30, the
    // height just given to row 1.
    EXPECT_EQ(grid->GetRowCount(), 3);
    EXPECT_EQ(grid->GetRowHeight(2), 30);
    ASSERT_NE(grid->GetCell(2, 0), nullptr);
    // A cell placed by code is not serialised with the layout.
    EXPECT_FALSE(grid->GetCell(2, 0)->IsSerialised());
    grid->SetCellValue(2, 0, zu::any(7));
    grid->SelectRow(2, true);
    EXPECT_EQ(zu::any_cast<int>(grid->GetSelectedValue()), 7);
    EXPECT_TRUE(grid->GetSelectedValue().type() == typeid(int));
    // A cell outside the grid gives an empty value rather than failing.
    EXPECT_TRUE(grid->GetCellValue(9, 9).empty());

    grid->SetCellSelectable(0, 0, false);
    messages.clear();
    grid->SelectRow(0, false);
    EXPECT_EQ(grid->GetSelectedRow(), -1);
    // Selecting a row whose cell is unselectable leaves no selection and sends no message.
    EXPECT_TRUE(messages.empty());

    // Keys: up on row 0 moves nothing but is consumed; without a selection the keys pass.
    gui::KeyData up;
    up.key = 0x26;
    up.isVirtualKey = 1;
    grid->SelectRow(1, false);
    EXPECT_TRUE(grid->OnKey(up));
    EXPECT_EQ(grid->GetSelectedRow(), -1);  // moving onto an unselectable cell clears the selection
    grid->SetCellSelectable(0, 0, true);
    grid->SelectRow(0, false);
    EXPECT_TRUE(grid->OnKey(up));
    EXPECT_EQ(grid->GetSelectedRow(), 0);

    grid->RemoveRow(2);
    EXPECT_EQ(grid->GetRowCount(), 2);
    // Clear empties the rows and also drops the selection.
    grid->Clear(false);
    EXPECT_EQ(grid->GetRowCount(), 0);
    EXPECT_EQ(grid->GetSelectedRow(), -1);
    Frame();
}

TEST_F(GridTest, LayoutFormsKeepTheShapeAndTheBars) {
    guiGrid* grid = Grid(3, 60);
    grid->SetPermScrolls(true);
    for (int binary = 0; binary < 2; ++binary) {
        std::stringstream s;
        if (binary) WriteLayoutBinary(s, *grid);
        else WriteLayoutText(s, *grid);
        // Each form is read back as a new grid, held by AddRef while it is checked and then
        // released.
        guiGrid* read = guiCast<guiGrid>(LoadGlyphFromStream(s));
        ASSERT_NE(read, nullptr) << binary;
        read->AddRef();
        EXPECT_EQ(read->GetRowCount(), 3);
        EXPECT_EQ(read->GetColumnCount(), 1);
        EXPECT_NE(read->GetSelectionBar(), nullptr);
        EXPECT_NE(read->GetHighlightBar(), nullptr);
        // The selection bar and highlight bar are rebuilt as children, so the child counts match
        // the written grid.
        EXPECT_EQ(read->GetChildCount(), grid->GetChildCount());
        EXPECT_EQ(read->GetScrollBars(), 3);
        read->Release();
    }
    // A binary grid that asks for two thousand million rows is refused.
    std::stringstream s;
    WriteLayoutBinary(s, *grid);
    std::string data = s.str();
    const size_t rows = data.find('\n') + 1 + 4;  // after the form line and the kind id
    const int32_t huge = 2000000000;
    // The row count is overwritten in place with the four native bytes of huge, and loading must
    // then give null.
    data.replace(rows, 4, reinterpret_cast<const char*>(&huge), 4);
    std::istringstream in(data);
    EXPECT_EQ(LoadGlyphFromStream(in), nullptr);
}

}  // namespace

TEST(GridParams, BuildGridsOfTheirShapeWithListedOrSharedWidths) {
    struct Case {
        std::initializer_list<int> widths;
        int first, second;
    };
    // With a total width of 200 and two columns, any unlisted width is 100. A single 0 gives both
    // columns 100, two listed widths are used as given, and one width of 60 sets only column 0.
    const Case cases[] = {{{0}, 100, 100}, {{50, 70}, 50, 70}, {{60}, 60, 100}};
    for (const Case& c : cases) {
        guiTreeViewParams params(3, 20, 2, c.widths);
        params.size = guiVector(200, 100);
        params.position = guiVector(5, 6);
        params.rowSelect = false;
        guiGlyph* made = params.CreateGlyph();
        made->AddRef();
        guiGrid* grid = guiCast<guiGrid>(made);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->GetRowCount(), 3);
        EXPECT_EQ(grid->GetColumnCount(), 2);
        EXPECT_EQ(grid->GetRowHeight(2), 20);
        EXPECT_EQ(grid->GetColumnWidth(0), c.first);
        EXPECT_EQ(grid->GetColumnWidth(1), c.second);
        EXPECT_EQ(grid->GetPosition(), guiVector(5, 6));
        made->Release();
    }
    // The registry creates empty parameters of a kind by its id, and they report that kind back.
    std::unique_ptr<guiCreateParams> fresh = guiParamsRegistry::GetInstance().Create(PARAMS_TREEVIEW);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetKind(), PARAMS_TREEVIEW);
}
