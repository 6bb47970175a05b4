// List boxes: adding, inserting and removing items, the selection messages,
// keys, unselectable items and the layout forms.
#include "gui/Layout.h"
#include "gui/layout/ListBox.h"
#include "gui/text/Text.h"
#include "tests/gui/GuiTestSupport.h"

#include <sstream>

namespace {

class ListBoxTest : public GuiTest {
protected:
    // Builds a 100 by 100 list inside a new 400 by 300 host window and hooks both message types,
    // so each message appends its type to messages and, at the same index in values, the int it
    // carries or -1 when it carries nothing.
    guiListBox* List() {
        guiWindow* window = new guiWindow("host", guiVector(0, 0), guiVector(400, 300), ALIGN_LEFT | ALIGN_TOP);
        gui->AddWindow(window);
        guiListBox* list = new guiListBox(guiVector(0, 0), guiVector(100, 100));
        for (int type : {GRID_MSG_SELECTED, GRID_MSG_CLEARED})
            list->AddHandler(type, [this](guiMsgWidget m) {
                messages.push_back(m.type);
                values.push_back(m.value.empty() ? -1 : zu::any_cast<int>(m.value));
                return true;
            });
        window->AddChild(list, nullptr);
        return list;
    }
    std::vector<int> messages, values;
};

TEST_F(ListBoxTest, AddAndInsertFillRowsAndSelectSilently) {
    guiListBox* list = List();
    // A new list already has one empty row and reports index 0 as selected, so the first AddItem
    // fills that row: the row count stays 1 until the second item.
    EXPECT_EQ(list->GetRowCount(), 1);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->GetSelectedText(), "");
    EXPECT_EQ(list->GetSelectedIndex(), 0);
    EXPECT_EQ(list->AddItem("A", zu::any(10)), 0);
    EXPECT_EQ(list->GetRowCount(), 1);
    EXPECT_EQ(list->AddItem("B", zu::any(20)), 1);
    EXPECT_EQ(list->GetRowCount(), 2);
    EXPECT_EQ(list->GetSelectedText(), "A");
    // Inserting at the front returns 0 and the selection stays on index 0, so it now shows the
    // inserted item; no add or insert sends a message.
    EXPECT_EQ(list->InsertItem("new", zu::any(30)), 0);
    const char* texts[] = {"new", "A", "B"};
    const int expected[] = {30, 10, 20};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(guiCast<guiText>(list->GetCell(i, 0))->GetText(), texts[i]) << i;
        EXPECT_EQ(zu::any_cast<int>(list->GetCellValue(i, 0)), expected[i]) << i;
    }
    EXPECT_EQ(list->GetSelectedText(), "new");
    EXPECT_TRUE(messages.empty());
    // A text that matches no item returns false and leaves the selection as it was.
    EXPECT_FALSE(list->SelectByText("none"));
    EXPECT_EQ(list->GetSelectedText(), "new");
    EXPECT_TRUE(list->SelectByText("B"));
    EXPECT_EQ(list->GetSelectedIndex(), 2);
    Frame();
    Frame();
}

TEST_F(ListBoxTest, RemovingTheSelectedLastItemSelectsTheNewLast) {
    guiListBox* list = List();
    for (int i = 0; i < 3; ++i) list->AddItem(std::string(1, char('A' + i)), zu::any(i));
    list->SelectRow(2, false);
    // Removing the selected last item selects the new last one and announces it with one message
    // carrying B's stored value, 1.
    EXPECT_TRUE(list->RemoveItem(2));
    EXPECT_EQ(messages, (std::vector<int>{1}));
    EXPECT_EQ(values, (std::vector<int>{1}));
    EXPECT_EQ(list->GetSelectedText(), "B");
    // A selected item that is not last: the index stays and shows the next item.
    messages.clear();
    list->SelectRow(0, false);
    list->RemoveItem(0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(list->GetSelectedText(), "B");
    // Removing the only item left sends the other message type, recorded as 2.
    list->RemoveItem(0);
    EXPECT_EQ(messages, (std::vector<int>{2}));
    EXPECT_EQ(list->GetItemCount(), 0);
    Frame();
}

TEST_F(ListBoxTest, KeysAnnounceMovesAndUnselectableItemsTurnGrey) {
    guiListBox* list = List();
    list->AddItem("A", zu::any(1));
    list->AddItem("B", zu::any(2));
    gui::KeyData down;
    down.key = 0x28;
    down.isVirtualKey = 1;
    // The down key moves from A to B and sends B's stored value, 2, not its index; pressed again
    // on the last item it is still taken but sends nothing.
    EXPECT_TRUE(list->OnKey(down));
    EXPECT_EQ(messages, (std::vector<int>{1}));
    EXPECT_EQ(values, (std::vector<int>{2}));
    EXPECT_TRUE(list->OnKey(down));
    EXPECT_EQ(messages.size(), 1u);
    list->SetDisabledItemColor(zuColor(0.5f, 0.5f, 0.5f, 1));
    // An unselectable cell is drawn in the disabled colour set just before, and SelectRow on its
    // row leaves no row selected.
    list->SetCellSelectable(0, 0, false);
    EXPECT_FLOAT_EQ(guiCast<guiText>(list->GetCell(0, 0))->GetColor().r, 0.5f);
    list->SelectRow(0, false);
    EXPECT_EQ(list->GetSelectedRow(), -1);

    // Each form is written and read back: the copy has its two bars and its lines, but no items.
    for (int binary = 0; binary < 2; ++binary) {
        std::stringstream s;
        if (binary) WriteLayoutBinary(s, *list);
        else WriteLayoutText(s, *list);
        guiListBox* read = guiCast<guiListBox>(LoadGlyphFromStream(s));
        ASSERT_NE(read, nullptr) << binary;
        read->AddRef();
        EXPECT_EQ(read->GetItemCount(), 0);  // items are not stored
        EXPECT_EQ(read->GetChildCount(), 3);  // two bars and the lines
        read->Release();
    }
}

}  // namespace
