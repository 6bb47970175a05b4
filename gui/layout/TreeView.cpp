/*
 * Builds a tree view on a one-column grid. Each added item gets a row group whose inner holder is
 * indented by depth and refilled with a state icon, the item's own icon, its text and an optional
 * extra glyph. Items live in m_TreeItems in display order, and each row's cell value points back
 * at its item; that pointer is how a double click finds the item to toggle. Toggling walks the
 * item list recursively to set the visibility and row height of the descendants, then redraws the
 * toggled item.
 */
#include "gui/layout/TreeView.h"

#include "gui/ImageGlyph.h"
#include "gui/layout/Group.h"
#include "gui/text/Text.h"

// This constructor skips Init, so the view gets no row layout, no icons and no double-click
// handler.
guiTreeView::guiTreeView() : guiGrid(guiVector(0, 0), guiVector(0, 0)) {}

guiTreeView::guiTreeView(const guiVector& position, const guiVector& size) : guiGrid(position, size) { Init(); }

guiTreeView::~guiTreeView() = default;

void guiTreeView::Init() {
    // One column, with rows ROW_HEIGHT high and the column as wide as the view in pixels.
    SetLayout(1, ROW_HEIGHT, {ToAbsolute(GetSize()).x});
    guiImageParams leaf;
    leaf.size = guiVector(9, 9);
    leaf.foreColor = zuColor(1, 1, 1, 0);
    SetIcon(ICON_LEAF, leaf);
    // minus copies leaf and plus copies minus, so all three icons are 9 by 9; the expanded and
    // collapsed icons differ only in their file.
    guiImageParams minus = leaf;
    minus.filename = "Icon_Minus.tga";
    minus.foreColor = zuColor(1, 1, 1, 1);
    minus.alpha = true;
    SetIcon(ICON_EXPANDED, minus);
    guiImageParams plus = minus;
    plus.filename = "Icon_Plus.tga";
    SetIcon(ICON_COLLAPSED, plus);
    // A double click on a row toggles the item stored in the selected row's cell value.
    AddHandler(GRID_MSG_DOUBLE_CLICK, [this](guiMsgWidget message) { return OnToggle(message); });
}

// The argument is ignored and the grid's columns are always kept. Every Item pointer handed out by
// AddItem is destroyed here.
void guiTreeView::Clear(bool) {
    guiGrid::Clear(false);
    m_TreeItems.clear();
}

guiTreeView::Item* guiTreeView::AddItem(Item* parent, const std::string& text, const zu::any& value) {
    auto item = std::make_unique<Item>();
    item->parentItem = parent;
    // Depth is 1 at the top level; RefreshItem indents by (depth-1)*10 pixels, so an item at depth
    // 3 starts at x 20.
    item->depth = parent ? parent->depth + 1 : 1;
    item->value = value;
    item->textParams = m_ItemTextParams;
    item->textParams.text = text;
    // The first item fills the empty row a fresh tree view starts with.
    item->row = m_TreeItems.empty() && m_RowCount > 0 ? 0 : m_RowCount;
    // The row group fills its cell. RefreshItem empties and refills only the holder inside it, so
    // the widget in the grid cell stays in place.
    guiGroup* rowWidget = new guiGroup(guiVector(0, 0), guiVector(1, 1, COORD_FRACTION));
    guiGroup* holder = new guiGroup(guiVector(0, 0), guiVector(0, 0));
    rowWidget->AddChild(holder, nullptr);
    item->rowWidget = rowWidget;
    item->holder = holder;
    SetCell(item->row, 0, rowWidget);
    Item* added = item.get();
    // The items are held by unique_ptr, so growing the vector does not move them, and this stored
    // pointer stays valid until Clear.
    SetCellValue(added->row, 0, zu::any(added));
    if (parent) ++parent->childCount;
    m_TreeItems.push_back(std::move(item));
    // A child of a collapsed or hidden item starts hidden.
    if (parent) {
        // A child is shown only if its parent is expanded and its parent's row is itself visible,
        // so hidden branches stay hidden.
        const bool visible = parent->expanded && parent->rowWidget && parent->rowWidget->IsVisible();
        rowWidget->SetVisible(visible);
        SetRowHeight(added->row, visible ? ROW_HEIGHT : 0);
        // The parent's child count just changed, which can turn its icon from the leaf icon to the
        // expanded one.
        RefreshItem(parent);
    }
    RefreshItem(added);
    return added;
}

bool guiTreeView::OnToggle(const guiMsgWidget&) {
    // any_cast on a pointer yields null when the selected value is empty or holds another type.
    // That case, and a null item, are still reported as handled.
    Item** item = zu::any_cast<Item*>(&GetSelectedValue());
    if (!item || !*item) return true;
    (*item)->expanded = !(*item)->expanded;
    ShowSubtree(*item, (*item)->expanded);
    RefreshItem(*item);
    return true;
}

void guiTreeView::ShowSubtree(Item* item, bool show) {
    for (const std::unique_ptr<Item>& child : m_TreeItems) {
        if (child->parentItem != item) continue;
        // Visibility needs this item's own row to be visible and expanded. Because show is passed
        // down the recursion, collapsing hides every descendant, and expanding restores a
        // descendant only when every ancestor between them is expanded. Each call scans the whole
        // item list for children.
        const bool visible = item->rowWidget && item->rowWidget->IsVisible() && item->expanded && show;
        if (child->rowWidget) child->rowWidget->SetVisible(visible);
        SetRowHeight(child->row, visible ? ROW_HEIGHT : 0);
        ShowSubtree(child.get(), show);
    }
}

void guiTreeView::RefreshItem(Item* item) {
    if (!item || !item->holder) return;
    guiGlyph* holder = item->holder;
    holder->RemoveAllChildren();
    guiText* text = new guiText(item->textParams);
    const Rect R = text->GetLocalRect();
    // The holder's y is -R.top, so the text's top edge lands on the row's origin.
    holder->SetPosition(guiVector(float((item->depth - 1) * 10), float(-R.top)));
    // A leaf icon for an item with no children; otherwise the expanded or the collapsed icon,
    // depending on the item's state.
    const int iconId = item->childCount == 0 ? ICON_LEAF : item->expanded ? ICON_EXPANDED : ICON_COLLAPSED;
    // The second id is the item's own iconId. The default of 0 has no entry unless SetIcon was
    // called with 0, so it is usually skipped.
    for (int id : {iconId, item->iconId}) {
        auto found = m_Icons.find(id);
        if (found == m_Icons.end()) continue;
        guiGlyph* icon = found->second.CreateGlyph();
        if (!icon) continue;
        holder->AddChild(icon, nullptr);
        const int height = icon->ToAbsolute(icon->GetSize()).y;
        // Centres the icon in the row relative to the text's top: a 9-pixel icon with R.top at -14
        // lands at -14 + (18-9)*0.5 = -9.5.
        icon->SetPosition(guiVector(0, R.top + (ROW_HEIGHT - height) * 0.5f));
    }
    holder->AddChild(text, nullptr);
    if (item->extraGlyph) holder->AddChild(item->extraGlyph, nullptr);
    // The new glyphs get their device objects before the holder is marked for redraw.
    holder->InitDeviceObjectsTree();
    holder->SetDirty(true);
}
