/*
 * Keeps list items as text widgets in column 0 of the underlying grid, one row per item, with
 * m_ItemCount counting the rows that hold items. Every item comes from MakeItem, which copies the
 * stored text parameters and item colour. AddItem appends at row m_ItemCount, InsertItem shifts
 * the existing cells down to fill row 0, and RemoveItem drops a grid row. Selection is the grid's
 * selected cell, read back through its row, and the layout forms store the item colour and text
 * parameters ahead of the grid's own data.
 */
#include "gui/layout/ListBox.h"

#include "gui/Layout.h"
#include "gui/LayoutIO.h"
#include "gui/Properties.h"
#include "gui/text/Text.h"

#include <ostream>
#include <sstream>

namespace io = guiLayoutIO;

guiListBox::guiListBox() : guiGrid(guiVector(0, 0), guiVector(0, 0)) {}

guiListBox::guiListBox(const guiVector& position, const guiVector& size) : guiGrid(position, size) {
    // The width passed is the box's size in absolute units, so the single item column spans the
    // box.
    SetLayout(1, 18, {ToAbsolute(size).x});
}

// Works on a copy of m_ItemTextParams, so the stored template never takes any item's text. The
// widget fills its cell, sized 1 by 1 as a fraction, and the caller hands it to SetCell.
guiGlyph* guiListBox::MakeItem(const std::string& text) {
    guiTextParams params = m_ItemTextParams;
    params.text = text;
    params.foreColor = m_ItemColor;
    guiText* item = new guiText(params);
    item->SetSize(guiVector(1, 1, COORD_FRACTION));
    item->InitDeviceObjectsTree();
    item->SetMaxChars(m_MaxItemChars);
    return item;
}

int guiListBox::AddItem(const std::string& text, const zu::any& value) {
    // Appends at row m_ItemCount: with two items present, the new one lands in row 2 and 2 is
    // returned.
    SetCell(m_ItemCount, 0, MakeItem(text));
    SetCellValue(m_ItemCount, 0, value);
    ++m_ItemCount;
    // A selection outside the grid, such as none at all, moves to row 0, so the first item added
    // to an empty box becomes selected.
    if (!Inside(m_SelectedCell.y, m_SelectedCell.x)) SelectRow(0, false);
    return m_ItemCount - 1;
}

int guiListBox::InsertItem(const std::string& text, const zu::any& value) {
    guiGlyph* item = MakeItem(text);
    // A box built with the default constructor has no column yet, and rows are added until there
    // is one for every item plus the new one.
    if (m_ColumnCount == 0) AddColumn();
    while (m_RowCount < m_ItemCount + 1) AddRow();
    // Items move down one row: the widgets stay children, only their cells change.
    for (int i = m_ItemCount - 1; i >= 0; --i) {
        // Walking from the last item upward copies each cell before it is overwritten. With A and
        // B in rows 0 and 1, B goes to row 2, then A goes to row 1, and row 0 is left without a
        // widget for SetCell.
        guiGridCell& from = m_Rows[i].cells[0];
        guiGridCell& to = m_Rows[i + 1].cells[0];
        to.widget = from.widget;
        to.value = from.value;
        to.index = guiPoint(0, i + 1);
        from.widget = nullptr;
    }
    SetCell(0, 0, item);
    SetCellValue(0, 0, value);
    ++m_ItemCount;
    // The inserted item always becomes the selection, and its index is always 0.
    SelectRow(0, false);
    return 0;
}

bool guiListBox::RemoveItem(int index) {
    // Nothing there: the count stays, or the next item would take the last
    // one's place.
    if (index < 0 || index >= m_ItemCount || index >= GetRowCount()) return true;
    // Only reached for an index that is both an item and an existing row; an index outside that
    // range still returns true.
    RemoveRow(index);
    --m_ItemCount;
    if (m_ItemCount < 0) m_ItemCount = 0;
    // Checks whether the removed item was the last one. With three items and row 2 still selected,
    // removing row 2 leaves a count of 2 and moves the selection to row 1. An emptied list ends at
    // row -1 on either path.
    const bool wasSelectedLast = GetSelectedIndex() == index && index == m_ItemCount;
    if (wasSelectedLast) SelectRow(m_ItemCount - 1, true);
    else if (m_ItemCount == 0) SelectCell(-1, -1, false);
    return true;
}

std::string guiListBox::GetSelectedText() const {
    guiText* text = guiCast<guiText>(GetSelectedWidget());
    // Returns an empty string when nothing is selected or the selected widget is not text.
    return text ? text->GetText() : std::string();
}

// A negative row reads as 0, which cannot be told apart from a selected first item.
int guiListBox::GetSelectedIndex() const { return m_SelectedCell.y >= 0 ? m_SelectedCell.y : 0; }

bool guiListBox::SelectByText(const std::string& text) {
    // An empty string clears the selection to row -1 and counts as found.
    if (text.empty()) {
        SelectRow(-1, false);
        return true;
    }
    // Scans item rows in order, so with duplicate texts the first one wins; with no match the
    // selection is left as it was.
    for (int i = 0; i < m_ItemCount; ++i) {
        guiText* item = guiCast<guiText>(GetCell(i, 0));
        if (item && item->GetText() == text) {
            SelectRow(i, false);
            return true;
        }
    }
    return false;
}

void guiListBox::Clear(bool) {
    // The flag is ignored: the base is always asked to keep its columns.
    guiGrid::Clear(false);
    m_ItemCount = 0;
}

void guiListBox::SetCellSelectable(int row, int column, bool selectable) {
    guiGrid::SetCellSelectable(row, column, selectable);
    // Disabled cells are shown in m_DisabledItemColor and enabled ones in m_ItemColor; a widget
    // that is not text keeps its colour.
    if (guiText* text = guiCast<guiText>(GetCell(row, column)))
        text->SetColor(selectable ? m_ItemColor : m_DisabledItemColor);
}

bool guiListBox::OnKey(const gui::KeyData& key) {
    // A list box tells its listeners of a selection moved by the keys.
    if (MoveSelectionByKey(key, true)) return true;
    // Keys that move no selection fall through to the grid.
    return guiGrid::OnKey(key);
}

// --- layout forms and properties ----------------------------------------------------

void guiListBox::WriteText(std::ostream& out) {
    io::WriteColor(out, "ForeColor", m_ItemColor);
    m_ItemTextParams.WriteText(out);
    guiGrid::WriteText(out);
}

bool guiListBox::ReadText(std::istream& in) {
    if (!io::ReadColor(in, m_ItemColor)) return false;
    // Files older than layout version 1.09 carry no text parameters, so the current ones stay as
    // they are.
    if (*GetLayoutVersion() >= 1.09f && !m_ItemTextParams.ReadText(in)) return false;
    return guiGrid::ReadText(in);
}

void guiListBox::WriteBinary(zuBinaryStream& out) {
    io::WriteColor(out, m_ItemColor);
    m_ItemTextParams.WriteBinary(out);
    guiGrid::WriteBinary(out);
}

bool guiListBox::ReadBinary(zuBinaryStream& in) {
    if (!io::ReadColor(in, m_ItemColor)) return false;
    if (*GetLayoutVersion() >= 1.09f && !m_ItemTextParams.ReadBinary(in)) return false;
    return guiGrid::ReadBinary(in);
}

bool guiListBox::GetProperties(guiPropertyTable& table) {
    table.AddProperty("Color", m_ItemColor);
    table.AddProperty("Font", gui::ActiveFontName(m_ItemTextParams.font));
    return guiGrid::GetProperties(table);
}

bool guiListBox::SetProperties(const guiPropertyTable& table) {
    std::string text;
    if (table.FindText("Color", text)) {
        std::istringstream in(text);
        ReadColorText(in, m_ItemColor);
    }
    // Font and colour changes reach only items made afterwards, because MakeItem copies both when
    // it creates an item.
    if (table.FindText("Font", text)) m_ItemTextParams.font = text;
    return guiGrid::SetProperties(table);
}
