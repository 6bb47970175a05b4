// A one-column grid whose rows show the items of a tree, indented by depth,
// with an expand or collapse icon; a double click on a row shows or hides its
// descendants' rows by giving them the height 18 or 0.
#pragma once

#include "gui/CreateParams.h"
#include "gui/layout/Grid.h"

#include <map>
#include <memory>

class guiTreeView : public guiGrid {
public:
    struct Item {
        int depth = 0;
        int row = 0;
        Item* parentItem = nullptr;
        zu::any value;
        bool expanded = true;
        unsigned childCount = 0;
        int iconId = 0;
        guiTextParams textParams;
        guiWidget* rowWidget = nullptr;
        guiGlyph* extraGlyph = nullptr;
        guiGlyph* holder = nullptr;
    };

    enum { ICON_LEAF = 1000, ICON_EXPANDED = 1001, ICON_COLLAPSED = 1002 };
    static constexpr int ROW_HEIGHT = 18;

    guiTreeView();
    guiTreeView(const guiVector& position, const guiVector& size);
    ~guiTreeView() override;

    static zuTypeInfo& StaticType() { return guiTypes::TreeView(); }
    const zuTypeInfo* GetTypeInfo() const override { return &guiTypes::TreeView(); }

    void Clear(bool columnsToo = false) override;

    void SetIcon(int id, const guiImageParams& params) { m_Icons[id] = params; }
    // Items join in display order: a parent before its children, each child
    // after its parent's earlier descendants. The tree view owns them.
    Item* AddItem(Item* parent, const std::string& text, const zu::any& value);
    bool OnToggle(const guiMsgWidget& message);
    void ShowSubtree(Item* item, bool show);
    void RefreshItem(Item* item);
    int GetItemCount() const { return int(m_TreeItems.size()); }

private:
    void Init();

    Item m_RootItem;
    std::vector<std::unique_ptr<Item>> m_TreeItems;
    std::map<int, guiImageParams> m_Icons;
    guiTextParams m_ItemTextParams;
};
