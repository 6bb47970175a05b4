/*
 * Lays out child widgets in a scrollable table of rows and columns. It keeps a height per row, a
 * width and alignment per column, and one cell per row and column holding a widget, a value and a
 * selectable flag. Shape edits such as AddRow, SetLayout or SetColumnWidth rebuild the guiLines
 * child that draws the borders. BeginUpdate then walks the cells each frame, sizing, aligning and
 * clipping each widget and recording how far one scroll step should move. Mouse and key handlers
 * turn hits into selection through SetSelection, two translucent rectangle children mark the
 * selected and hovered cells, and the grid writes and reads itself as layout text, layout binary
 * and a property table.
 */
#include "gui/layout/Grid.h"

#include "gui/GUIManager.h"
#include "gui/Layout.h"
#include "gui/LayoutIO.h"
#include "gui/Properties.h"
#include "gui/Window.h"
#include "gui/layout/Lines.h"
#include "gui/layout/Rectangle.h"

#include <cmath>
#include <ostream>
#include <sstream>

namespace io = guiLayoutIO;

namespace {

// A layout's rows are made empty from their count alone, and every cell
// costs memory and time each frame: a layout may ask for no more cells than
// a screen can show (128 x 128 on the largest screen).
constexpr int64_t MAX_GRID_CELLS = 16384;
// A second left press on the same cell, or on the same row in row-select mode, counts as a double
// click only if it comes within this many seconds of the last press.
constexpr float DOUBLE_CLICK_SECONDS = 0.9f;

// Returns one static value that is reset to empty on every call, so out-of-range lookups still get
// a writable reference; anything written to it is wiped by the next call.
zu::any& SharedEmptyValue() {
    static zu::any empty;
    empty = zu::any();
    return empty;
}

}  // namespace

// Both m_Rows and m_Columns hold one entry here, so a grid built this way has a cell at row 0,
// column 0.
guiGrid::guiGrid() {
    m_Rows.resize(1);
    m_Rows[0].height = m_DefaultRowHeight;
    m_Rows[0].cells.resize(1);
    m_Columns.resize(1);
}

guiGrid::guiGrid(const guiVector& position, const guiVector& size) : guiGrid() {
    guiWidget::SetPosition(position);
    guiWidget::SetSize(size);
    // The single column spans the grid's whole pixel width; BuildBars then creates the border
    // lines and both bars.
    m_Columns[0].width = ToAbsolute(size).x;
    BuildBars();
}

guiGrid::guiGrid(const guiTreeViewParams& params) {
    guiWidget::SetPosition(params.position);
    guiWidget::SetSize(params.size);
    m_BorderWidth = params.borderWidth;
    m_BufferWidth = params.bufferWidth;
    // Negative counts from the parameters become zero, which leaves a grid with no rows or no
    // columns.
    m_RowCount = std::max(0, params.rows);
    m_ColumnCount = std::max(0, params.columns);
    m_RowSelect = params.rowSelect;
    m_DefaultRowHeight = ToAbsolute(params.rowHeight).y;
    m_Rows.assign(size_t(m_RowCount), guiGridRow());
    for (int r = 0; r < m_RowCount; ++r) {
        m_Rows[size_t(r)].height = m_DefaultRowHeight;
        m_Rows[size_t(r)].cells.resize(size_t(m_ColumnCount));
        for (int c = 0; c < m_ColumnCount; ++c) m_Rows[size_t(r)].cells[size_t(c)].index = guiPoint(c, r);
    }
    // Columns with no listed width share the pixel width evenly, truncated: a 301 pixel wide grid
    // with 3 columns gives each column 100.
    const int share = m_ColumnCount > 0 ? ToAbsolute(params.size).x / m_ColumnCount : 0;
    m_Columns.assign(size_t(m_ColumnCount), guiGridColumn());
    for (int c = 0; c < m_ColumnCount; ++c) {
        // A first entry equal to the zero vector counts as unlisted, so column 0 falls back to the
        // even share.
        const bool listed = size_t(c) < params.columnWidths.size() &&
                            !(c == 0 && params.columnWidths[0] == guiVector());
        m_Columns[size_t(c)].width = listed ? ToAbsolute(params.columnWidths[size_t(c)]).x : share;
        // Alignment 17 sets bits 1 and 16, which PlaceCell reads as left edge and vertical centre.
        m_Columns[size_t(c)].alignment = 17;
    }
    BuildBars();
}

guiGrid::~guiGrid() { m_FocusCell = nullptr; }

void guiGrid::Notify(int type, const zu::any& value) { SendMessage(guiMsgWidget(type, this, "", value)); }

// Clears every pointer the grid keeps to the child before the base removal, so bars, lines, focus
// and cells are left with no pointer to a removed glyph.
int guiGrid::RemoveChild(guiGlyph* child) {
    if (child) {
        if (child == m_SelectionBar) m_SelectionBar = nullptr;
        if (child == m_HighlightBar) m_HighlightBar = nullptr;
        if (child == static_cast<guiGlyph*>(m_GridLines)) m_GridLines = nullptr;
        if (child == m_FocusCell) m_FocusCell = nullptr;
        for (guiGridRow& row : m_Rows)
            for (guiGridCell& cell : row.cells)
                if (cell.widget == child) cell.widget = nullptr;
    }
    return guiWidget::RemoveChild(child);
}

// The cell pointer is cleared before RemoveChild runs, so RemoveChild's scan over all cells finds
// nothing left to clear for this cell.
void guiGrid::ReleaseCellWidget(guiGridCell& cell) {
    guiGlyph* widget = cell.widget;
    cell.widget = nullptr;
    if (widget) RemoveChild(widget);
}

// --- cells ------------------------------------------------------------------------

void guiGrid::SetCell(int row, int column, guiGlyph* widget) {
    // A row equal to m_RowCount or a column equal to m_ColumnCount first grows the grid by one row
    // or column; any other index outside the grid is ignored.
    if (row < 0 || column < 0 || row > m_RowCount || column > m_ColumnCount) return;
    if (row == m_RowCount) AddRow();
    if (column == m_ColumnCount) AddColumn();
    guiGridCell& cell = m_Rows[row].cells[column];
    // Any earlier widget in the cell is removed from the grid's children before the new one takes
    // its place.
    ReleaseCellWidget(cell);
    cell.widget = widget;
    cell.index = guiPoint(column, row);
    if (!widget) return;
    widget->SetClipMode(CLIP_TO_PARENT);
    AddChild(widget, nullptr);
    // Cell widgets are left out of the grid's written children, and reading rebuilds rows empty,
    // so cell contents do not round-trip through layout files.
    widget->SetSerialised(false);
}

guiGlyph* guiGrid::GetCell(int row, int column) const {
    // Indices outside the grid, as Inside judges them, yield null.
    return Inside(row, column) ? m_Rows[row].cells[column].widget : nullptr;
}

zu::any& guiGrid::GetCellValue(int row, int column) {
    // Out-of-range lookups return the shared empty value described above instead of a cell's
    // value.
    return Inside(row, column) ? m_Rows[row].cells[column].value : SharedEmptyValue();
}

void guiGrid::SetCellValue(int row, int column, const zu::any& value) {
    if (Inside(row, column)) m_Rows[row].cells[column].value = value;
}

// m_SelectedCell stores the column in x and the row in y, and holds -1, -1 when nothing is
// selected.
guiGlyph* guiGrid::GetSelectedWidget() const { return GetCell(m_SelectedCell.y, m_SelectedCell.x); }

zu::any& guiGrid::GetSelectedValue() { return GetCellValue(m_SelectedCell.y, m_SelectedCell.x); }

void guiGrid::SetCellSelectable(int row, int column, bool selectable) {
    if (Inside(row, column)) m_Rows[row].cells[column].selectable = selectable;
}

bool guiGrid::IsCellSelectable(int row, int column) {
    return Inside(row, column) && m_Rows[row].cells[column].selectable;
}

// --- selection ----------------------------------------------------------------------

void guiGrid::SelectRow(int row, bool notify) {
    // Selects column 0 of the row. If the row is out of range or that cell is not selectable, the
    // selection is cleared with notification instead.
    if (row >= 0 && row < m_RowCount) {
        SetSelection(guiPoint(0, row), notify);
        if (IsCellSelectable(m_SelectedCell.y, m_SelectedCell.x)) {
            PlaceSelectionBar();
            return;
        }
    }
    ClearSelection(notify);
}

void guiGrid::SelectCell(int row, int column, bool notify) {
    if (Inside(row, column)) {
        SetSelection(guiPoint(column, row), notify);
        if (IsCellSelectable(m_SelectedCell.y, m_SelectedCell.x)) {
            PlaceSelectionBar();
            return;
        }
    }
    ClearSelection(notify);
}

// The point is stored even when it lies outside the grid, and callers test it with Inside
// afterwards. An unselectable cell clears the selection without notifying, which leaves
// notification to callers such as SelectRow.
void guiGrid::SetSelection(const guiPoint& cell, bool notify) {
    m_SelectedCell = cell;
    if (!Inside(cell.y, cell.x)) return;
    guiGridCell& target = m_Rows[cell.y].cells[cell.x];
    if (!target.selectable) {
        ClearSelection(false);
        return;
    }
    // Only a cell whose glyph casts to guiWidget takes focus.
    if (guiWidget* widget = guiCast<guiWidget>(target.widget)) SetFocusCell(widget);
    if (notify) Notify(GRID_MSG_SELECTED, target.value);
}

void guiGrid::ClearSelection(bool notify) {
    m_SelectedCell = guiPoint(-1, -1);
    if (m_SelectionBar) m_SelectionBar->SetVisible(false);
    if (notify) Notify(GRID_MSG_CLEARED);
}

void guiGrid::SetFocusCell(guiWidget* widget) {
    if (widget == m_FocusCell) return;
    m_FocusCell = widget;
    // The owner window is told as well, so keyboard focus follows the selected cell's widget.
    if (m_OwnerWindow) m_OwnerWindow->SetFocusedChild(widget);
}

// --- shape ------------------------------------------------------------------------------

void guiGrid::AddRow() {
    guiGridRow row;
    // A new row copies the height of the current last row, or takes the default height when there
    // are no rows.
    row.height = m_Rows.empty() ? m_DefaultRowHeight : m_Rows.back().height;
    row.cells.resize(size_t(m_ColumnCount));
    for (int c = 0; c < m_ColumnCount; ++c) row.cells[c].index = guiPoint(c, m_RowCount);
    m_Rows.push_back(std::move(row));
    ++m_RowCount;
    // Until m_DeviceInitialised is set, the line rebuild waits for the next BeginUpdate through
    // m_RelayoutPending.
    if (m_DeviceInitialised) {
        BuildLines();
        LayoutLines();
    } else {
        m_RelayoutPending = true;
    }
    UpdateVerticalRange();
}

void guiGrid::AddColumn() {
    // Every existing row gets one more cell carrying the new column index; the new column copies
    // the last column's width. The grid is only marked dirty here, with no line rebuild.
    for (int r = 0; r < int(m_Rows.size()); ++r) {
        guiGridCell cell;
        cell.index = guiPoint(m_ColumnCount, r);
        m_Rows[r].cells.push_back(cell);
    }
    guiGridColumn column;
    column.width = m_Columns.empty() ? m_DefaultColumnWidth : m_Columns.back().width;
    m_Columns.push_back(column);
    ++m_ColumnCount;
    SetDirty(true);
}

void guiGrid::RemoveRow(int row) {
    if (row < 0 || row >= m_RowCount) return;
    // Widgets in the row are released before the row is erased, so none stays a child of the grid.
    for (guiGridCell& cell : m_Rows[row].cells) ReleaseCellWidget(cell);
    m_Rows.erase(m_Rows.begin() + row);
    --m_RowCount;
    BuildLines();
    LayoutLines();
}

// With columnsToo false the column widths and alignments survive, so rows added afterwards line up
// with the old columns.
void guiGrid::Clear(bool columnsToo) {
    for (guiGridRow& row : m_Rows)
        for (guiGridCell& cell : row.cells) ReleaseCellWidget(cell);
    m_FocusCell = nullptr;
    ClearSelection(false);
    HideHighlight();
    m_SelectedCell = guiPoint(-1, -1);
    m_Rows.clear();
    m_RowCount = 0;
    if (columnsToo) {
        m_Columns.clear();
        m_ColumnCount = 0;
    }
    BuildLines();
    LayoutLines();
    // Scroll offsets go back to the top left, since the content they referred to is gone.
    ApplyVerticalPos(0);
    ApplyHorizontalPos(0);
}

void guiGrid::SetLayout(int rows, int rowHeight, const std::vector<int>& widths) {
    // Clear(false) releases every cell widget first. The columns are then rebuilt from widths,
    // each with alignment 17, and every row gets rowHeight.
    Clear(false);
    m_Rows.clear();
    m_Columns.clear();
    m_RowCount = std::max(0, rows);
    m_ColumnCount = int(widths.size());
    for (int w : widths) m_Columns.push_back(guiGridColumn{w, 17});
    for (int r = 0; r < m_RowCount; ++r) {
        guiGridRow row;
        row.height = rowHeight;
        row.cells.resize(size_t(m_ColumnCount));
        for (int c = 0; c < m_ColumnCount; ++c) row.cells[c].index = guiPoint(c, r);
        m_Rows.push_back(std::move(row));
    }
    BuildLines();
    LayoutLines();
}

void guiGrid::SetDimensions(int rows, int columns) {
    columns = std::max(0, columns);
    // Splits the current pixel width evenly: 400 pixels over 3 columns gives 133 each. Going
    // through SetLayout discards all cells and any earlier widths.
    const int width = columns > 0 ? ToAbsolute(GetSize()).x / columns : 0;
    SetLayout(rows, m_DefaultRowHeight, std::vector<int>(size_t(columns), width));
}

void guiGrid::SetColumnWidth(int column, int width) {
    // Setting the width a column already has is a no-op, which avoids a line rebuild.
    if (column < 0 || column >= m_ColumnCount || m_Columns[column].width == width) return;
    m_Columns[column].width = width;
    SetDirty(true);
    BuildLines();
    LayoutLines();
}

void guiGrid::SetColumnAlignment(int column, int alignment) {
    if (column >= 0 && column < m_ColumnCount) m_Columns[column].alignment = alignment;
}

void guiGrid::SetRowHeight(int row, int height) {
    if (row < 0 || row >= m_RowCount || m_Rows[row].height == height) return;
    m_Rows[row].height = height;
    SetDirty(true);
    if (m_DeviceInitialised) {
        BuildLines();
        LayoutLines();
    } else {
        m_RelayoutPending = true;
    }
}

// Returns 0 for rows outside the grid, which PlaceBar relies on to give such a bar no height.
int guiGrid::GetRowHeight(int row) const { return row >= 0 && row < m_RowCount ? m_Rows[row].height : 0; }

void guiGrid::SetBorderWidth(int width) {
    m_BorderWidth = width;
    if (m_GridLines) {
        m_GridLines->SetWidth(float(width));
        // A border width of 0 hides the lines instead of drawing them at zero width.
        m_GridLines->SetVisible(width != 0);
    }
}

void guiGrid::SetBorderColor(const zuColor& color) {
    m_BorderColor = color;
    if (m_GridLines) m_GridLines->SetColor(color);
}

void guiGrid::SetLayer(int32_t layer) {
    // The grid takes the layer above the one given, and the bars take the given layer: layer 5
    // puts the grid on 6 and both bars on 5.
    guiWidget::SetLayer(layer + 1);
    if (m_SelectionBar) m_SelectionBar->SetLayer(layer);
    if (m_HighlightBar) m_HighlightBar->SetLayer(layer);
}

// --- bars and lines ----------------------------------------------------------------------

void guiGrid::BuildBars() {
    BuildLines();
    LayoutLines();
    auto makeBar = [&](const char* name, int32_t id, const zuColor& color) {
        guiRectangle* bar = new guiRectangle(guiVector(0, 0), guiVector(100, 10));
        bar->SetName(name);
        bar->SetID(id);
        bar->SetFillColor(color);
        bar->SetVisible(false);
        AddChild(bar, nullptr);
        bar->SetLayer(m_Layer - 1);
        return bar;
    };
    if (!m_SelectionBar) m_SelectionBar = makeBar("Sel Bar", 100, zuColor(1, 0, 0, 0.5f));
    if (!m_HighlightBar) m_HighlightBar = makeBar("High Bar", 101, zuColor(0.3f, 0.3f, 1, 0.5f));
    UpdateVerticalRange();
}

void guiGrid::BuildLines() {
    // One horizontal line per row boundary and one vertical line per column boundary: 3 rows and 2
    // columns need 4 + 3 = 7 segments.
    const int segments = m_RowCount + m_ColumnCount + 2;
    if (!m_GridLines) {
        m_GridLines = new guiLines(segments, float(m_BorderWidth));
        m_GridLines->SetSerialised(false);
        AddChild(m_GridLines, nullptr);
    } else {
        m_GridLines->Clear();
        m_GridLines->SetCapacity(segments);
        m_GridLines->SetWidth(float(m_BorderWidth));
    }
    // Segments start as zero-length placeholders; LayoutLines moves them into place by index.
    for (int i = 0; i < segments; ++i) m_GridLines->AddLine(guiVector(0, 0), guiVector(0, 0));
    m_GridLines->SetColor(m_BorderColor);
    m_GridLines->SetVisible(m_BorderWidth != 0);
}

void guiGrid::LayoutLines() {
    // Step sizes are zeroed first, so with no border, no rows or no lines, the early return leaves
    // horizontal scroll steps at 0.
    m_StepRight = m_StepLeft = 0;
    if (m_BorderWidth == 0 || m_RowCount == 0 || !m_GridLines) return;
    const int W = ToAbsolute(GetSize()).x;
    int T = 0;
    for (const guiGridColumn& c : m_Columns) T += c.width;
    // A 300 pixel grid whose columns total 450 pixels gets a horizontal scroll range of 150.
    m_MaxScroll.x = W < T ? T - W : 0;
    guiPoint p(-m_ScrollOffset.x, -m_ScrollOffset.y);
    int k = 0;
    // Horizontal lines come first, at each row boundary, running from the scrolled left edge
    // across the total column width.
    for (int i = 0; i <= m_RowCount; ++i) {
        m_GridLines->SetLine(k++, guiVector::FromPixels(p), guiVector(float(p.x + T), float(p.y)));
        if (i < m_RowCount) p.y += m_Rows[i].height;
    }
    bool pending = false;
    int pendingX = 0;
    for (int c = 0; c <= m_ColumnCount; ++c) {
        // After the row loop, p.y is the bottom of the last row; each vertical line runs from
        // there up to y = 0 at a column boundary.
        m_GridLines->SetLine(k++, guiVector::FromPixels(p), guiVector(float(p.x), 0));
        const int x = p.x;
        // m_StepRight is how far the first boundary past the right edge sticks out. m_StepLeft is
        // the distance to the last boundary left of 0, taken once a later boundary is at or past
        // 0. With widths 200, 200, a 300 pixel grid and offset 250, the boundaries are at -250,
        // -50 and 150, so the left step is 50.
        if (x > W && m_StepRight == 0) {
            m_StepRight = x - W;
        } else if (x < 0) {
            pending = true;
            pendingX = x;
        } else if (pending) {
            m_StepLeft = -pendingX;
            pending = false;
        }
        if (c < m_ColumnCount) p.x += m_Columns[c].width;
    }
}

// Walks rows from the last one upward to find how many trailing rows fit in the height. With
// height 100 and three 40 pixel rows, the last two fit (80), the total is 120, so the vertical
// scroll range is 40.
void guiGrid::UpdateVerticalRange() {
    const int H = ToAbsolute(GetSize()).y;
    int total = 0, fitting = -1;
    for (int r = m_RowCount - 1; r >= 0; --r) {
        if (fitting < 0 && total + m_Rows[r].height > H) fitting = total;
        total += m_Rows[r].height;
    }
    m_MaxScroll.y = fitting < 0 ? 0 : total - fitting;
}

void guiGrid::PlaceBar(guiRectangle* bar, int column, int row) {
    if (!bar) return;
    const guiPoint origin(-m_ScrollOffset.x, -m_ScrollOffset.y);
    const int height = GetRowHeight(row);
    int width = 0, x = origin.x;
    // In row-select mode the bar spans every column from the scrolled left edge, and column is
    // ignored.
    if (m_RowSelect) {
        for (const guiGridColumn& c : m_Columns) width += c.width;
    } else {
        for (int c = 0; c < column && c < m_ColumnCount; ++c) x += m_Columns[c].width;
        width = column >= 0 && column < m_ColumnCount ? m_Columns[column].width : 0;
    }
    int y = origin.y;
    for (int r = 0; r < row && r < m_RowCount; ++r) y += m_Rows[r].height;
    const guiVector size{float(width), float(height)}, position{float(x), float(y)};
    // Size and position are set, and the bar marked dirty, only when they change.
    if (bar->GetSize() != size) {
        bar->SetSize(size);
        bar->SetDirty(true);
    }
    if (bar->GetPosition() != position) {
        bar->SetPosition(position);
        bar->SetDirty(true);
    }
    bar->SetVisible(true);
}

void guiGrid::PlaceSelectionBar() {
    if (!m_SelectionBar) return;
    // A cleared or out-of-range selection hides the bar instead of placing it.
    if (!Inside(m_SelectedCell.y, m_SelectedCell.x)) {
        m_SelectionBar->SetVisible(false);
        return;
    }
    PlaceBar(m_SelectionBar, m_SelectedCell.x, m_SelectedCell.y);
}

void guiGrid::PlaceHighlightBar(int column, int row) { PlaceBar(m_HighlightBar, column, row); }

void guiGrid::HideHighlight() {
    if (m_HighlightBar) m_HighlightBar->SetVisible(false);
}

// --- layout pass -------------------------------------------------------------------------

void guiGrid::PlaceCell(guiGridCell& cell, int h) {
    const int w = cell.index.x >= 0 && cell.index.x < m_ColumnCount ? m_Columns[cell.index.x].width : 0;
    guiGlyph* widget = cell.widget;
    // A cell with no width or height hides its widget by clipping it.
    if (widget && (w <= 0 || h <= 0)) widget->SetClipped(true);
    if (widget && w > 0 && h > 0) {
        // The inset is half the border, at least 1, plus the buffer: border 4 and buffer 2 give 4.
        // The space left for the widget drops one border and two buffers, so a 100 pixel column
        // gives 92.
        const int inset = (m_BorderWidth > 1 ? m_BorderWidth / 2 : 1) + m_BufferWidth;
        guiPoint origin(m_LayoutCursor.x + inset, m_LayoutCursor.y + inset);
        const guiPoint A(w - m_BorderWidth - 2 * m_BufferWidth, h - m_BorderWidth - 2 * m_BufferWidth);
        if (widget->ToAbsolute(widget->GetSize()) != A) widget->SetSize(guiVector::FromPixels(A));
        const Rect R = widget->GetLocalRect();
        const int alignment = cell.index.x >= 0 && cell.index.x < m_ColumnCount ? m_Columns[cell.index.x].alignment : 17;
        // Bits 8, 16 and 32 pick top, centre or bottom; bits 1, 2 and 4 pick left, centre or
        // right. Centring a 20 pixel tall widget whose top is 0 in 30 pixels moves it down 5.
        if (alignment & 8) origin.y -= R.top;
        else if (alignment & 16) origin.y -= int(std::trunc(R.top - (A.y - R.GetHeight()) * 0.5f));
        else if (alignment & 32) origin.y -= R.top - (A.y - R.GetHeight());
        if (alignment & 1) origin.x -= R.left;
        else if (alignment & 2) origin.x -= int(std::trunc(R.left - (A.x - R.GetWidth()) * 0.5f));
        else if (alignment & 4) origin.x -= R.left - (A.x - R.GetWidth());
        if (widget->ToAbsolute(widget->GetPosition()) != origin) {
            widget->SetPosition(guiVector::FromPixels(origin));
            widget->SetDirty(true);
        }
        const guiPoint size = ToAbsolute(GetSize());
        Rect placed(R.left + origin.x, R.top + origin.y, R.right + origin.x, R.bottom + origin.y);
        // The widget is clipped only when its placed rectangle lies wholly outside the grid's own
        // area.
        widget->SetClipped(Rect::Intersect(placed, Rect(0, 0, size.x, size.y)).IsEmpty());
    }
    m_LayoutCursor.x += w;
}

void guiGrid::BeginUpdate(guiWindow* window) {
    // Runs the line rebuild that AddRow or SetRowHeight deferred before device objects existed.
    if (m_RelayoutPending) {
        BuildLines();
        LayoutLines();
        m_RelayoutPending = false;
    }
    PlaceSelectionBar();
    // Every row starts at the scrolled left edge.
    m_LayoutCursor = guiPoint(-m_ScrollOffset.x, -m_ScrollOffset.y);
    m_StepDown = m_StepUp = 0;
    for (guiGridRow& row : m_Rows) {
        for (guiGridCell& cell : row.cells) PlaceCell(cell, row.height);
        const int bottom = m_LayoutCursor.y + row.height;
        // m_StepDown becomes the bottom of the first row still partly in view, and m_StepUp the
        // distance to the top of the last row above 0. With 40 pixel rows at offset 50, rows start
        // at -50, -10 and 30, giving 30 down and 10 up.
        if (m_StepDown == 0 && bottom > 0) m_StepDown = bottom;
        if (m_LayoutCursor.y < 0) m_StepUp = -m_LayoutCursor.y;
        m_LayoutCursor = guiPoint(-m_ScrollOffset.x, m_LayoutCursor.y + row.height);
    }
    guiWidget::BeginUpdate(window);
    // A dirty grid may have changed row heights, so the vertical range is recomputed after the
    // base update.
    if (m_Dirty) UpdateVerticalRange();
}

// --- mouse and keys ------------------------------------------------------------------------

bool guiGrid::HitCell(const guiPoint& mouse, guiPoint& cell) const {
    // Turns the mouse position into content coordinates by removing the grid's screen position and
    // origin and adding the scroll offset; cells are half-open, so a point on a boundary belongs
    // to the later cell.
    const guiPoint p(mouse.x - m_AbsolutePosition.x - m_Origin.x + m_ScrollOffset.x,
                     mouse.y - m_AbsolutePosition.y - m_Origin.y + m_ScrollOffset.y);
    int y = 0;
    for (int r = 0; r < m_RowCount; ++r) {
        int x = 0;
        const int h = m_Rows[r].height;
        for (int c = 0; c < m_ColumnCount; ++c) {
            const int w = m_Columns[c].width;
            if (p.x >= x && p.x < x + w && p.y >= y && p.y < y + h) {
                cell = guiPoint(c, r);
                return true;
            }
            x += w;
        }
        y += h;
    }
    return false;
}

bool guiGrid::OnMouseMove(const gui::MouseData& data) {
    GUIManager* manager = GUIManager::GetInstance();
    // The tooltip is armed on every move when tooltips are on and this grid has one.
    if (manager && manager->GetShowTooltips() && !m_Tooltip.empty()) manager->ArmTooltip(m_Tooltip);
    guiPoint cell;
    if (HitCell(data.position, cell)) {
        // Enter and leave messages go out on every move, not only when the pointer crosses into or
        // out of the cells.
        PlaceHighlightBar(cell.x, cell.y);
        Notify(GRID_MSG_ENTER);
    } else {
        HideHighlight();
        Notify(GRID_MSG_LEAVE);
    }
    return guiWidget::OnMouseMove(data);
}

bool guiGrid::OnMouseDown(int button, const gui::MouseData& data) {
    guiPoint cell;
    if (HitCell(data.position, cell)) {
        if (GUIManager* manager = GUIManager::GetInstance()) manager->CancelTooltip();
        // Only button 0 counts presses and double clicks, but any button selects the cell below.
        if (button == 0) {
            const float now = GUIManager::GetTime();
            const bool same = (m_RowSelect && m_SelectedCell.y == cell.y) || m_SelectedCell == cell;
            // With presses at 10.0 and 10.5 seconds, the second is a double click and the stored
            // time becomes 9.6, so a third press at 10.6 is a plain press.
            if (same && DOUBLE_CLICK_SECONDS > now - m_LastPressTime) {
                // The next press starts afresh, however soon it comes.
                m_LastPressTime = now - DOUBLE_CLICK_SECONDS;
                Notify(GRID_MSG_DOUBLE_CLICK);
            } else {
                m_LastPressTime = now;
                Notify(GRID_MSG_PRESS);
            }
        }
        SetSelection(cell, true);
        if (IsCellSelectable(m_SelectedCell.y, m_SelectedCell.x)) PlaceSelectionBar();
    } else {
        // A press outside every cell clears the selection with notification and drops cell focus.
        SelectRow(-1, true);
        SetFocusCell(nullptr);
    }
    return guiWidget::OnMouseDown(button, data);
}

bool guiGrid::OnMouseLeave() {
    if (GUIManager* manager = GUIManager::GetInstance()) manager->CancelTooltip();
    HideHighlight();
    Notify(GRID_MSG_LEAVE);
    return true;
}

void guiGrid::OnFocusLost() {
    HideHighlight();
    Notify(GRID_MSG_LEAVE);
    guiWidget::OnFocusLost();
}

bool guiGrid::MoveSelectionByKey(const gui::KeyData& key, bool notify) {
    // A key is handled only while a cell inside the grid is selected.
    if (!key.isVirtualKey || !Inside(m_SelectedCell.y, m_SelectedCell.x)) return false;
    guiPoint next = m_SelectedCell;
    bool move = false;
    // Each of the four handled keys returns true even when the edge blocks the move, so the key is
    // consumed; in row-select mode the two horizontal keys never move.
    switch (key.key) {
        case 0x25: move = !m_RowSelect && --next.x >= 0; break;
        case 0x26: move = --next.y >= 0; break;
        case 0x27: move = !m_RowSelect && ++next.x < m_ColumnCount; break;
        case 0x28: move = ++next.y < m_RowCount; break;
        default: return false;
    }
    if (move) {
        SetSelection(next, notify);
        PlaceSelectionBar();
    }
    return true;
}

bool guiGrid::OnKey(const gui::KeyData& key) {
    // Keyboard moves select without sending selection messages.
    if (MoveSelectionByKey(key, false)) return true;
    return guiWidget::OnKey(key);
}

// --- scrolling ----------------------------------------------------------------------------

int guiGrid::GetScrollBars() {
    // The value has bit 2 for a horizontal bar and bit 1 for a vertical one, with 3 for both when
    // PermScrolls is set. The vertical range is refreshed here; the horizontal range comes from
    // the last LayoutLines.
    UpdateVerticalRange();
    if (m_PermScrolls) return 3;
    return (m_MaxScroll.x > 0 ? 2 : 0) + (m_MaxScroll.y > 0 ? 1 : 0);
}

void guiGrid::ScrollVertical(int steps) {
    // Only -1 and 1 act, moving by the step sizes BeginUpdate recorded; scrolling down stops once
    // the offset reaches the range.
    if (steps == -1) m_ScrollOffset.y -= m_StepUp;
    else if (steps == 1 && m_ScrollOffset.y < m_MaxScroll.y) m_ScrollOffset.y += m_StepDown;
    LayoutLines();
    PlaceSelectionBar();
}

void guiGrid::ScrollHorizontal(int steps) {
    if (steps == -1) m_ScrollOffset.x -= m_StepLeft;
    else if (steps == 1 && m_ScrollOffset.x < m_MaxScroll.x) m_ScrollOffset.x += m_StepRight;
    LayoutLines();
    PlaceSelectionBar();
}

// Reports the offset as a fraction of the range, with 0 when there is nothing to scroll.
float guiGrid::GetVerticalPos() { return m_MaxScroll.y <= 0 ? 0.0f : float(m_ScrollOffset.y) / float(m_MaxScroll.y); }

float guiGrid::GetHorizontalPos() {
    return m_MaxScroll.x <= 0 ? 0.0f : float(m_ScrollOffset.x) / float(m_MaxScroll.x);
}

void guiGrid::SetVerticalPos(float pos) {
    if (pos == m_VerticalPos) return;
    // The fraction is scaled by the range and truncated: 0.5 with a range of 40 scrolls to 20.
    m_ScrollOffset.y = int(std::trunc(pos * float(m_MaxScroll.y)));
    LayoutLines();
    PlaceSelectionBar();
}

void guiGrid::SetHorizontalPos(float pos) {
    if (pos == m_HorizontalPos) return;
    m_ScrollOffset.x = int(std::trunc(pos * float(m_MaxScroll.x)));
    LayoutLines();
    PlaceSelectionBar();
}

// --- layout forms ---------------------------------------------------------------------------

guiRectangle* guiGrid::FindRectangleChild(int32_t id) {
    // An ID of -1 is what the writers store for a missing bar, so it matches nothing. The first
    // child with the ID wins, and a match that is not a rectangle yields null.
    if (id == -1) return nullptr;
    for (guiGlyph* child : m_Children)
        if (child->GetID() == id) return guiCast<guiRectangle>(child);
    return nullptr;
}

// Only the row count is stored in layouts, so rows come back at the default height with empty
// cells.
void guiGrid::RebuildRows() {
    m_Rows.assign(size_t(m_RowCount), guiGridRow());
    for (guiGridRow& row : m_Rows) {
        row.height = m_DefaultRowHeight;
        row.cells.resize(size_t(m_ColumnCount));
        for (int c = 0; c < m_ColumnCount; ++c) row.cells[c].index = guiPoint(c, 0);
    }
}

bool guiGrid::ReadTail(int32_t highlightId, int32_t selectionId) {
    RebuildRows();
    // Bars made before the read give way to the ones the file holds.
    if (m_SelectionBar) RemoveChild(m_SelectionBar);
    if (m_HighlightBar) RemoveChild(m_HighlightBar);
    m_SelectionBar = FindRectangleChild(selectionId);
    m_HighlightBar = FindRectangleChild(highlightId);
    // Lines are rebuilt for the new shape, and any bar not found among the loaded children is made
    // afresh.
    BuildBars();
    return true;
}

void guiGrid::WriteText(std::ostream& out) {
    // Fields are written in the order ReadText reads them; the column widths line appears only
    // when there are columns.
    io::WriteInt(out, "Rows", m_RowCount);
    io::WriteInt(out, "Columns", m_ColumnCount);
    io::WriteInt(out, "RowHeight", m_DefaultRowHeight);
    if (m_ColumnCount != 0) {
        out << "ColWidths";
        for (const guiGridColumn& c : m_Columns) out << ' ' << c.width << ' ' << c.alignment;
        out << '\n';
    }
    io::WriteColor(out, "BorderColor", m_BorderColor);
    io::WriteInt(out, "BorderWidth", m_BorderWidth);
    io::WriteInt(out, "BufferWidth", m_BufferWidth);
    io::WriteBool(out, "RowSelect", m_RowSelect);
    io::WriteInt(out, "Highlight", m_HighlightBar ? m_HighlightBar->GetID() : -1);
    io::WriteInt(out, "Selection", m_SelectionBar ? m_SelectionBar->GetID() : -1);
    io::WriteInt(out, "PermScrolls", m_PermScrolls ? 1 : 0);
    guiWidget::WriteText(out);
}

namespace {

bool CheckCells(int32_t rows, int32_t columns) {
    // Rows times columns is taken in 64 bits, with a column count of 0 counted as 1: 200 rows of
    // 100 columns make 20000 cells and are refused.
    if (int64_t(rows) * int64_t(std::max(columns, 1)) <= MAX_GRID_CELLS) return true;
    io::Error("a grid asks for more cells than a layout may hold");
    return false;
}

}  // namespace

bool guiGrid::ReadText(std::istream& in) {
    int32_t highlight = -1, selection = -1, perm = 0;
    // Counts are checked against the cell limit before any rows or columns are allocated.
    if (!io::ReadCount(in, m_RowCount) || !io::ReadCount(in, m_ColumnCount) ||
        !io::ReadPixels(in, m_DefaultRowHeight) || !CheckCells(m_RowCount, m_ColumnCount))
        return false;
    m_Columns.clear();
    if (m_ColumnCount != 0) {
        // Skips the ColWidths key that WriteText puts before the pairs.
        if (!io::SkipKey(in)) return false;
        for (int32_t c = 0; c < m_ColumnCount; ++c) {
            guiGridColumn column;
            if (!(in >> column.width >> column.alignment)) {
                io::Error("a column width and alignment were expected");
                return false;
            }
            // Each width read is clamped with ClampPixels before the column is kept.
            column.width = io::ClampPixels(column.width);
            m_Columns.push_back(column);
        }
    }
    if (!io::ReadColor(in, m_BorderColor) || !io::ReadPixels(in, m_BorderWidth) || !io::ReadPixels(in, m_BufferWidth) ||
        !io::ReadBool(in, m_RowSelect))
        return false;
    // Layouts older than 1.05 hold no bar IDs, leaving -1, so ReadTail finds no bars and BuildBars
    // makes new ones.
    if (*GetLayoutVersion() >= 1.05f && (!io::ReadInt(in, highlight) || !io::ReadInt(in, selection))) return false;
    if (*GetLayoutVersion() >= 1.08f && !io::ReadInt(in, perm)) return false;
    // The text form stores PermScrolls as an integer, and any value other than 0 turns it on.
    m_PermScrolls = perm != 0;
    return guiWidget::ReadText(in) && ReadTail(highlight, selection);
}

void guiGrid::WriteBinary(zuBinaryStream& out) {
    // Values follow the order ReadBinary reads them, with no key names, and each column writes its
    // width and alignment as a pair.
    io::WriteInt(out, m_RowCount);
    io::WriteInt(out, m_ColumnCount);
    io::WriteInt(out, m_DefaultRowHeight);
    for (const guiGridColumn& c : m_Columns) {
        io::WriteInt(out, c.width);
        io::WriteInt(out, c.alignment);
    }
    io::WriteColor(out, m_BorderColor);
    io::WriteInt(out, m_BorderWidth);
    io::WriteInt(out, m_BufferWidth);
    io::WriteBool(out, m_RowSelect);
    io::WriteInt(out, m_HighlightBar ? m_HighlightBar->GetID() : -1);
    io::WriteInt(out, m_SelectionBar ? m_SelectionBar->GetID() : -1);
    io::WriteBool(out, m_PermScrolls);
    guiWidget::WriteBinary(out);
}

bool guiGrid::ReadBinary(zuBinaryStream& in) {
    int32_t highlight = -1, selection = -1;
    // Rows hold nothing in the file; each column holds its width and alignment.
    if (!io::ReadCount(in, m_RowCount, 0) || !io::ReadCount(in, m_ColumnCount, 8) ||
        !io::ReadPixels(in, m_DefaultRowHeight) || !CheckCells(m_RowCount, m_ColumnCount))
        return false;
    m_Columns.assign(size_t(m_ColumnCount), guiGridColumn());
    for (guiGridColumn& c : m_Columns)
        if (!io::ReadPixels(in, c.width) || !io::ReadInt(in, c.alignment)) return false;
    // After the columns, the fields follow the same order as the text form.
    if (!io::ReadColor(in, m_BorderColor) || !io::ReadPixels(in, m_BorderWidth) || !io::ReadPixels(in, m_BufferWidth) ||
        !io::ReadBool(in, m_RowSelect))
        return false;
    if (*GetLayoutVersion() >= 1.05f && (!io::ReadInt(in, highlight) || !io::ReadInt(in, selection))) return false;
    // The binary form stores PermScrolls as a bool, where the text form uses an integer.
    if (*GetLayoutVersion() >= 1.08f && !io::ReadBool(in, m_PermScrolls)) return false;
    return guiWidget::ReadBinary(in) && ReadTail(highlight, selection);
}

// --- properties ----------------------------------------------------------------------------

bool guiGrid::GetProperties(guiPropertyTable& table) {
    // LoadCell offers a file picker for .zub layouts; SetProperties loads the chosen file into the
    // selected cell.
    table.AddProperty("LoadCell", gui::ActiveFilename("", "*.zub"));
    table.AddProperty("PermScrolls", m_PermScrolls);
    table.AddProperty("RowSelect", m_RowSelect);
    table.AddProperty("BufferWidth", m_BufferWidth);
    table.AddProperty("BorderWidth", m_BorderWidth);
    table.AddProperty("BorderColor", m_BorderColor);
    table.AddProperty("DefaultRowHeight", m_DefaultRowHeight);
    table.AddProperty("Columns", m_ColumnCount);
    table.AddProperty("Rows", m_RowCount);
    return guiWidget::GetProperties(table);
}

bool guiGrid::SetProperties(const guiPropertyTable& table) {
    std::string text;
    int32_t value = 0;
    // Rows are applied before Columns, so the Columns check uses the new row count. Each change
    // goes through SetDimensions, which drops all cells and resets column widths to even shares.
    if (table.FindText("Rows", text) && (std::istringstream(text) >> value) && CheckCells(value, m_ColumnCount))
        SetDimensions(value, m_ColumnCount);
    if (table.FindText("Columns", text) && (std::istringstream(text) >> value) && CheckCells(m_RowCount, value))
        SetDimensions(m_RowCount, value);
    // A new default row height also rebuilds every row through SetDimensions.
    if (table.FindText("DefaultRowHeight", text) && (std::istringstream(text) >> value)) {
        m_DefaultRowHeight = value;
        SetDimensions(m_RowCount, m_ColumnCount);
    }
    if (table.FindText("BorderColor", text)) {
        zuColor color;
        std::istringstream in(text);
        if (ReadColorText(in, color)) SetBorderColor(color);
    }
    if (table.FindText("BorderWidth", text) && (std::istringstream(text) >> value)) SetBorderWidth(value);
    if (table.FindText("BufferWidth", text) && (std::istringstream(text) >> value)) SetBufferWidth(value);
    // Only the exact text "1" turns these flags on.
    if (table.FindText("RowSelect", text)) m_RowSelect = text == "1";
    if (table.FindText("PermScrolls", text)) m_PermScrolls = text == "1";
    if (table.FindText("LoadCell", text) && !text.empty() && Inside(m_SelectedCell.y, m_SelectedCell.x)) {
        guiGridCell& cell = m_Rows[m_SelectedCell.y].cells[m_SelectedCell.x];
        // The focus pointer is cleared before the old widget is released.
        if (cell.widget == m_FocusCell) m_FocusCell = nullptr;
        ReleaseCellWidget(cell);
        if (guiGlyph* loaded = LoadGlyphFromLayout(text)) {
            // Device objects of the loaded tree are set up before the glyph becomes the selected
            // cell's widget.
            loaded->InitDeviceObjectsTree();
            SetCell(m_SelectedCell.y, m_SelectedCell.x, loaded);
        }
    }
    return guiWidget::SetProperties(table);
}

// --- parameters -----------------------------------------------------------------------

guiTreeViewParams::guiTreeViewParams(int rows, int rowHeight, int columns, std::initializer_list<int> widths)
    : rows(rows), columns(columns), rowHeight(0.0f, float(rowHeight)) {
    // Row height is carried in the y part of a vector and widths in x. The first width replaces
    // the entry already in columnWidths[0], and the rest are appended.
    bool first = true;
    for (int width : widths) {
        if (first) columnWidths[0] = guiVector(float(width), 0.0f);
        else columnWidths.emplace_back(float(width), 0.0f);
        first = false;
    }
}

// Builds a guiGrid from these parameters through the parameter constructor.
guiGlyph* guiTreeViewParams::CreateGlyph() const { return new guiGrid(*this); }

std::unique_ptr<guiCreateParams> guiTreeViewParamsCreator() { return std::make_unique<guiTreeViewParams>(); }
