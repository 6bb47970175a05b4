// A one-column grid whose rows are text items with a value each; moves with
// the keys announce the new selection.
#pragma once

#include "gui/CreateParams.h"
#include "gui/layout/Grid.h"

class guiListBox : public guiGrid {
public:
    guiListBox();
    guiListBox(const guiVector& position, const guiVector& size);

    static zuTypeInfo& StaticType() { return guiTypes::ListBox(); }
    const zuTypeInfo* GetTypeInfo() const override { return &guiTypes::ListBox(); }

    void WriteText(std::ostream& out) override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) override;
    bool ReadBinary(zuBinaryStream& in) override;
    bool GetProperties(guiPropertyTable& table) override;
    bool SetProperties(const guiPropertyTable& table) override;
    bool OnKey(const gui::KeyData& key) override;
    void SetCellSelectable(int row, int column, bool selectable) override;
    void Clear(bool columnsToo = false) override;

    // Returns the index of the appended item.
    int AddItem(const std::string& text, const zu::any& value);
    // Always puts the item at the top, selects it and returns 0.
    int InsertItem(const std::string& text, const zu::any& value);
    // Returns true even for an index that holds no item.
    bool RemoveItem(int index);
    std::string GetSelectedText() const;
    // 0 without a selection.
    int GetSelectedIndex() const;
    zu::any& GetSelectedItemValue() { return GetSelectedValue(); }
    bool SelectByText(const std::string& text);

    int GetItemCount() const { return m_ItemCount; }
    // Applies to items made later and to cells re-enabled through SetCellSelectable.
    void SetItemColor(const zuColor& color) { m_ItemColor = color; }
    void SetDisabledItemColor(const zuColor& color) { m_DisabledItemColor = color; }

private:
    guiGlyph* MakeItem(const std::string& text);

    // Rows that hold items; the grid may have more rows than this.
    int32_t m_ItemCount = 0;
    // Limit passed to SetMaxChars on each new item.
    int32_t m_MaxItemChars = 64;
    zuColor m_ItemColor;
    zuColor m_DisabledItemColor;
    // Template copied into every new item; changing it leaves existing items alone.
    guiTextParams m_ItemTextParams;
};
