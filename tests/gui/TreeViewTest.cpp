// Tree views: double clicks collapse and expand subtrees by row heights;
// rows whose value is no item and read tree views ignore them.
#include "gui/Layout.h"
#include "gui/layout/TreeView.h"
#include "tests/gui/GuiTestSupport.h"

#include <sstream>

namespace {

class TreeViewTest : public GuiTest {
protected:
    // Builds a 400 x 300 host window at the origin with a 100 x 200 tree view at its top-left
    // corner.
    guiTreeView* Tree() {
        guiWindow* window = new guiWindow("host", guiVector(0, 0), guiVector(400, 300), ALIGN_LEFT | ALIGN_TOP);
        gui->AddWindow(window);
        guiTreeView* tree = new guiTreeView(guiVector(0, 0), guiVector(100, 200));
        window->AddChild(tree, nullptr);
        return tree;
    }
    // Selects the row and sends the grid's double-click message straight to the tree, without any
    // mouse input.
    void DoubleClick(guiGrid* grid, int row) {
        grid->SelectRow(row, false);
        grid->SendMessage(guiMsgWidget(GRID_MSG_DOUBLE_CLICK, grid, "", zu::any()));
    }
};

// Builds top with children child and other, and grandchild under child. top sits at row 0, and
// there are four rows in all.
TEST_F(TreeViewTest, CollapsingHidesDescendantsAndExpandingShowsThemToTheFirstCollapsedLevel) {
    guiTreeView* tree = Tree();
    guiTreeView::Item* top = tree->AddItem(nullptr, "top", zu::any(1));
    guiTreeView::Item* child = tree->AddItem(top, "child", zu::any(2));
    guiTreeView::Item* grandchild = tree->AddItem(child, "grandchild", zu::any(3));
    guiTreeView::Item* other = tree->AddItem(top, "other", zu::any(4));
    EXPECT_EQ(top->row, 0);
    EXPECT_EQ(tree->GetRowCount(), 4);
    Frame();

    // Collapsing top sets the height of all three descendants' rows to 0 and hides their row
    // widgets, while top keeps its 18.
    DoubleClick(tree, 0);
    EXPECT_FALSE(top->expanded);
    for (guiTreeView::Item* item : {child, grandchild, other}) {
        EXPECT_EQ(tree->GetRowHeight(item->row), 0) << item->row;
        EXPECT_FALSE(item->rowWidget->IsVisible());
    }
    EXPECT_EQ(tree->GetRowHeight(0), 18);
    DoubleClick(tree, 0);
    for (guiTreeView::Item* item : {child, grandchild, other}) EXPECT_EQ(tree->GetRowHeight(item->row), 18);

    // A collapsed child keeps its own children hidden when its parent expands.
    DoubleClick(tree, child->row);
    EXPECT_EQ(tree->GetRowHeight(grandchild->row), 0);
    DoubleClick(tree, 0);
    DoubleClick(tree, 0);
    EXPECT_EQ(tree->GetRowHeight(child->row), 18);
    EXPECT_EQ(tree->GetRowHeight(grandchild->row), 0);
    Frame();
}

TEST_F(TreeViewTest, RowsWithoutItemsAndReadTreeViewsIgnoreDoubleClicks) {
    guiTreeView* tree = Tree();
    tree->AddRow();  // a cell holding the integer 0
    // The added row holds no item, so the double click must leave row 0's height at 18.
    DoubleClick(tree, 1);
    EXPECT_EQ(tree->GetRowHeight(0), 18);
    std::stringstream s;
    // A tree view read back from text is tested too. Giving its cell the value 5, which is not an
    // item, must also leave the height unchanged.
    WriteLayoutText(s, *tree);
    guiTreeView* read = guiCast<guiTreeView>(LoadGlyphFromStream(s));
    ASSERT_NE(read, nullptr);
    read->AddRef();
    read->SetCellValue(0, 0, zu::any(5));
    DoubleClick(read, 0);
    EXPECT_EQ(read->GetRowHeight(0), 18);
    read->Release();
}

}  // namespace
