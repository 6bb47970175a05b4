// Widgets in rows and columns: each cell holds at most one widget and one
// value; rows have their own heights and columns their own widths and
// alignment. Draws grid lines, a selection bar and a highlight bar, scrolls
// by whole rows and columns and reports presses, double clicks, selection
// and mouse movement as widget messages.
#pragma once

#include "framework/Any.h"
#include "framework/Color.h"
#include "gui/layout/Scrollable.h"

#include <vector>

class guiLines;
class guiRectangle;

struct guiGridCell {
    guiGlyph* widget = nullptr;
    zu::any value = 0;
    guiPoint index;
    bool selectable = true;
};

struct guiGridRow {
    int height = 0;
    std::vector<guiGridCell> cells;
};

struct guiGridColumn {
    int width = 0;
    // 1 left, 2 centred, 4 right; 8 top, 16 centred, 32 bottom.
    int alignment = 17;
};

enum {
    GRID_MSG_SELECTED = 1,
    GRID_MSG_CLEARED = 2,
    GRID_MSG_DOUBLE_CLICK = 4,
    GRID_MSG_PRESS = 6,
    GRID_MSG_ENTER = 8,
    GRID_MSG_LEAVE = 9,
};

class guiGrid;

// The creation parameters of grids. Only the base fields are stored with a
// layout; the rest describe a grid built in code.
class guiTreeViewParams : public guiCreateParams {
public:
    guiTreeViewParams() = default;
    // One width per column; a width of 0 stands for an equal share.
    guiTreeViewParams(int rows, int rowHeight, int columns, std::initializer_list<int> widths);

    int GetKind() const override { return PARAMS_TREEVIEW; }
    guiGlyph* CreateGlyph() const override;
    guiCreateParams* Clone() const override { return new guiTreeViewParams(*this); }

    guiVector size;
    int32_t rows = 1;
    int32_t columns = 1;
    int32_t borderWidth = 2;
    int32_t bufferWidth = 0;
    guiVector rowHeight;
    std::vector<guiVector> columnWidths = {guiVector()};
    bool rowSelect = true;
};

std::unique_ptr<guiCreateParams> guiTreeViewParamsCreator();

class guiGrid : public guiScrollable {
public:
    guiGrid();
    guiGrid(const guiVector& position, const guiVector& size);
    explicit guiGrid(const guiTreeViewParams& params);
    ~guiGrid() override;

    static zuTypeInfo& StaticType() { return guiTypes::Grid(); }
    const zuTypeInfo* GetTypeInfo() const override { return &guiTypes::Grid(); }

    int RemoveChild(guiGlyph* child) override;
    void SetLayer(int32_t layer) override;
    void WriteText(std::ostream& out) override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) override;
    bool ReadBinary(zuBinaryStream& in) override;
    bool GetProperties(guiPropertyTable& table) override;
    bool SetProperties(const guiPropertyTable& table) override;
    void BeginUpdate(guiWindow* window) override;
    void OnFocusLost() override;
    bool OnMouseMove(const gui::MouseData& data) override;
    bool OnMouseDown(int button, const gui::MouseData& data) override;
    bool OnMouseLeave() override;
    bool OnKey(const gui::KeyData& key) override;
    int GetScrollBars() override;
    void ScrollVertical(int steps) override;
    void SetVerticalPos(float pos) override;
    float GetVerticalPos() override;
    void ScrollHorizontal(int steps) override;
    void SetHorizontalPos(float pos) override;
    float GetHorizontalPos() override;
    virtual void SetCellSelectable(int row, int column, bool selectable);
    virtual bool IsCellSelectable(int row, int column);
    virtual void Clear(bool columnsToo);

    void SetCell(int row, int column, guiGlyph* widget);
    guiGlyph* GetCell(int row, int column) const;
    zu::any& GetCellValue(int row, int column);
    void SetCellValue(int row, int column, const zu::any& value);
    guiGlyph* GetSelectedWidget() const;
    zu::any& GetSelectedValue();
    int GetSelectedRow() const { return m_SelectedCell.y; }
    guiPoint GetSelectedCell() const { return m_SelectedCell; }
    int GetRowCount() const { return m_RowCount; }
    int GetColumnCount() const { return m_ColumnCount; }
    void SelectRow(int row, bool notify);
    void SelectCell(int row, int column, bool notify);
    void SetSelection(const guiPoint& cell, bool notify);
    void ClearSelection(bool notify);
    void SetFocusCell(guiWidget* widget);
    void AddRow();
    void AddColumn();
    void RemoveRow(int row);
    void SetLayout(int rows, int rowHeight, const std::vector<int>& widths);
    void SetDimensions(int rows, int columns);
    void SetColumnWidth(int column, int width);
    void SetColumnAlignment(int column, int alignment);
    void SetRowHeight(int row, int height);
    int GetRowHeight(int row) const;
    int GetColumnWidth(int column) const {
        return column >= 0 && size_t(column) < m_Columns.size() ? m_Columns[size_t(column)].width : 0;
    }
    void SetBorderWidth(int width);
    void SetBorderColor(const zuColor& color);
    void SetBufferWidth(int width) { m_BufferWidth = width; }
    void SetRowSelect(bool on) { m_RowSelect = on; }
    void SetPermScrolls(bool on) { m_PermScrolls = on; }
    bool HitCell(const guiPoint& mouse, guiPoint& cell) const;

    guiPoint GetMaxScroll() const { return m_MaxScroll; }
    guiPoint GetScrollOffset() const { return m_ScrollOffset; }
    guiRectangle* GetSelectionBar() const { return m_SelectionBar; }
    guiRectangle* GetHighlightBar() const { return m_HighlightBar; }
    guiLines* GetGridLines() const { return m_GridLines; }
    // Puts the selection bar over the selected row or cell (hidden without one).
    void PlaceSelectionBar();

protected:
    // The arrow keys move the selection one cell (notifying as asked); true
    // when the key was an arrow over a selected cell.
    bool MoveSelectionByKey(const gui::KeyData& key, bool notify);
    bool Inside(int row, int column) const {
        return row >= 0 && column >= 0 && row < m_RowCount && column < m_ColumnCount;
    }
    void Notify(int type, const zu::any& value = zu::any());
    void BuildBars();
    void BuildLines();
    void LayoutLines();
    void UpdateVerticalRange();
    void PlaceHighlightBar(int column, int row);
    void HideHighlight();
    void PlaceBar(guiRectangle* bar, int column, int row);
    void PlaceCell(guiGridCell& cell, int height);
    void RebuildRows();
    void ReleaseCellWidget(guiGridCell& cell);
    bool ReadTail(int32_t highlightId, int32_t selectionId);
    guiRectangle* FindRectangleChild(int32_t id);

    int32_t m_RowCount = 1;
    int32_t m_ColumnCount = 1;
    std::vector<guiGridRow> m_Rows;
    std::vector<guiGridColumn> m_Columns;
    bool m_RowSelect = true;
    guiPoint m_SelectedCell = guiPoint(-1, -1);
    int32_t m_DefaultRowHeight = 18;
    int32_t m_DefaultColumnWidth = 18;
    guiPoint m_LayoutCursor;
    int32_t m_BorderWidth = 2;
    zuColor m_BorderColor;
    int32_t m_BufferWidth = 0;
    guiRectangle* m_SelectionBar = nullptr;
    guiRectangle* m_HighlightBar = nullptr;
    guiWidget* m_FocusCell = nullptr;
    guiPoint m_ScrollOffset;
    int m_StepRight = 0, m_StepDown = 0, m_StepLeft = 0, m_StepUp = 0;
    guiPoint m_MaxScroll;
    guiLines* m_GridLines = nullptr;
    float m_LastPressTime = 0.0f;
    bool m_RelayoutPending = false;
    bool m_PermScrolls = false;
};
