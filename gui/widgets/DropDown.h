// A closed choice field: a one-line text box showing the choice, an arrow
// button at its right end and a scrolled list that drops open below. Picking
// an item closes the list, shows the item and announces it with its value.
#pragma once

#include "gui/Widget.h"

#include <string>

class guiButton;
class guiListBox;
class guiTextBox;

class guiDropDown : public guiWidget {
public:
    // For the layout readers: the parts come from the layout.
    guiDropDown();
    guiDropDown(const guiVector& position, const guiVector& size);

    static zuTypeInfo& StaticType() { return guiTypes::DropDown(); }
    const zuTypeInfo* GetTypeInfo() const override { return &guiTypes::DropDown(); }

    int RemoveChild(guiGlyph* child) override;
    void WriteText(std::ostream& out) override;
    bool ReadText(std::istream& in) override;
    void WriteBinary(zuBinaryStream& out) override;
    bool ReadBinary(zuBinaryStream& in) override;
    void BeginUpdate(guiWindow* window) override;
    void OnFocusLost() override;
    bool OnMouseDown(int button, const gui::MouseData& data) override;
    bool OnKey(const gui::KeyData& key) override;

    void Clear(bool flag);
    void AddItem(const std::string& text, const zu::any& value);
    std::string GetSelectedText() const;
    zu::any GetSelectedValue() const;
    void SelectByText(const std::string& text);
    void SetOpen(bool toggle, bool value);
    bool Toggle();

    bool IsOpen() const { return m_IsOpen; }
    guiButton* GetDownButton() const { return m_DownButton; }
    guiTextBox* GetTextBox() const { return m_TextBox; }
    guiWidget* GetDecoratedList() const { return m_DecoratedList; }
    guiListBox* GetListBox() const { return m_ListBox; }

private:
    void BuildParts();
    void Arrange();
    bool OnListSelect(const guiMsgWidget& message);
    void ShowText(const std::string& text);
    bool BindParts(int32_t button, int32_t list, int32_t listId, int32_t textId);

    guiButton* m_DownButton = nullptr;
    guiTextBox* m_TextBox = nullptr;
    guiWidget* m_DecoratedList = nullptr;
    guiListBox* m_ListBox = nullptr;
    bool m_IsOpen = false;
    uint32_t m_Items = 0;
    bool m_Arranged = false;
};
