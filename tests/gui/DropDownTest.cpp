// Drop-downs: filling, picking, opening and closing, their layout form, and
// drop-downs whose layout leaves parts out.
#include "framework/BinaryStream.h"
#include "gui/Layout.h"
#include "gui/layout/ListBox.h"
#include "gui/layout/ScrollBar.h"
#include "gui/widgets/DropDown.h"
#include "gui/widgets/TextBox.h"
#include "tests/gui/GuiTestSupport.h"

#include <memory>
#include <sstream>

namespace {

// This deleter gives back the test's reference instead of deleting the glyph.
struct Released {
    void operator()(guiGlyph* g) const { g->Release(); }
};
using Held = std::unique_ptr<guiDropDown, Released>;

// Make takes a reference on the new drop-down, so the Held pointer owns one and releases it when
// it leaves scope.
Held Make(guiDropDown* box) {
    box->AddRef();
    return Held(box);
}

struct Sent {
    std::vector<std::string> names;
    std::vector<int> values;
};

// Listen records each value-changed message; the values must be ints, because any_cast<int> is
// applied to them.
void Listen(guiDropDown& box, Sent& sent) {
    box.AddHandler(GUIMSG_VALUE_CHANGED, [&sent](guiMsgWidget m) {
        sent.names.push_back(m.name);
        sent.values.push_back(zu::any_cast<int>(m.value));
        return true;
    });
}

// Key builds a virtual-key event with shift set or cleared.
gui::KeyData Key(uint8_t code, bool shift) {
    gui::KeyData key;
    key.key = code;
    key.isVirtualKey = 1;
    key.shift = shift ? 1 : 0;
    return key;
}

TEST(DropDown, TheFirstItemShowsSilentlyAndPickingSendsOneMessage) {
    Held box = Make(new guiDropDown(guiVector(0, 0), guiVector(120, 40)));
    Sent sent;
    Listen(*box, sent);
    box->Clear(true);
    box->AddItem("A", zu::any(1));
    box->AddItem("B", zu::any(2));
    // The first item added becomes the shown selection without a message, so listeners hear only
    // of picks made in the list.
    EXPECT_EQ(box->GetTextBox()->GetText(), "A");
    EXPECT_EQ(box->GetSelectedText(), "A");
    EXPECT_EQ(zu::any_cast<int>(box->GetSelectedValue()), 1);
    EXPECT_TRUE(sent.names.empty());

    // An unknown text leaves the selection as it was. Selecting by text from code changes the
    // field but sends nothing.
    box->SelectByText("nothing");
    EXPECT_EQ(box->GetSelectedText(), "A");
    box->SelectByText("B");
    EXPECT_EQ(box->GetTextBox()->GetText(), "B");
    EXPECT_TRUE(sent.names.empty());

    box->Toggle();
    ASSERT_TRUE(box->IsOpen());
    // Picking a row in the open list closes it, hides the list, shows the item's text and sends
    // exactly one message with that item's name and value.
    box->GetListBox()->SelectRow(0, true);
    EXPECT_FALSE(box->IsOpen());
    EXPECT_FALSE(box->GetDecoratedList()->IsVisible());
    EXPECT_EQ(box->GetTextBox()->GetText(), "A");
    EXPECT_EQ(sent.names, std::vector<std::string>{"A"});
    EXPECT_EQ(sent.values, std::vector<int>{1});
}

TEST(DropDown, ShiftDownPressesAndFocusOpenAndClose) {
    Held box = Make(new guiDropDown(guiVector(0, 0), guiVector(120, 40)));
    // With shift, the key toggles the list open and, when pressed again, shut. Without shift it
    // leaves an open list open.
    EXPECT_TRUE(box->OnKey(Key(0x28, true)));
    EXPECT_TRUE(box->IsOpen());
    EXPECT_TRUE(box->GetDecoratedList()->IsVisible());
    box->OnKey(Key(0x28, false));
    EXPECT_TRUE(box->IsOpen());
    EXPECT_TRUE(box->OnKey(Key(0x28, true)));
    EXPECT_FALSE(box->IsOpen());

    gui::MouseData mouse;
    // Only mouse button 0 opens the list, and losing focus closes it.
    EXPECT_FALSE(box->OnMouseDown(1, mouse));
    EXPECT_FALSE(box->IsOpen());
    EXPECT_TRUE(box->OnMouseDown(0, mouse));
    EXPECT_TRUE(box->IsOpen());
    box->OnFocusLost();
    EXPECT_FALSE(box->IsOpen());
}

TEST(DropDown, TheListOpensBelowTheFieldAboveItsNeighbours) {
    Held box = Make(new guiDropDown(guiVector(0, 0), guiVector(120, 40)));
    // The list's layer is the box's layer plus ten, so layer 3 gives 13.
    box->SetLayer(3);
    box->BeginUpdate(nullptr);
    box->EndUpdate(nullptr);
    // After an update pass the list sits just below the 18-pixel text field and is 120 wide by 100
    // high.
    EXPECT_EQ(box->GetDecoratedList()->GetPosition(), guiVector(0, 18));
    EXPECT_EQ(box->GetDecoratedList()->GetSize(), guiVector(120, 100));
    EXPECT_EQ(box->GetDecoratedList()->GetLayer(), 13);
    EXPECT_EQ(box->GetTextBox()->GetSize().y, guiCoord(18.0f));
    // The scroller drives the list inside its background.
    auto* scroller = static_cast<guiScroller*>(box->GetDecoratedList());
    EXPECT_EQ(scroller->GetScrollable(), static_cast<guiScrollable*>(box->GetListBox()));
}

TEST(DropDown, ItsLayoutNamesItsPartsAndReadsBackWired) {
    Held box = Make(new guiDropDown(guiVector(0, 0), guiVector(120, 40)));
    std::stringstream text;
    box->WriteText(text);
    // The text form must start with the named parts followed by an empty item count.
    EXPECT_EQ(text.str().rfind("DownButton 0\nDecoratedList 2\nList 10\nText 11\nItems 0\n", 0), 0u) << text.str();
    for (int binary = 0; binary < 2; ++binary) {
        std::stringstream s;
        guiGlyph* read = nullptr;
        if (binary) {
            // The writer and reader share one buffer, so the binary read starts at the first byte
            // written.
            zuBinaryStream out(s.rdbuf());
            box->WriteBinary(out);
            zuBinaryStream in(s.rdbuf());
            read = guiCreatorOf<guiDropDown>().CreateFromBinary(in);
        } else {
            box->WriteText(s);
            read = guiCreatorOf<guiDropDown>().CreateFromText(s);
        }
        ASSERT_NE(read, nullptr) << s.str();
        Held copy = Make(static_cast<guiDropDown*>(read));
        ASSERT_NE(copy->GetListBox(), nullptr);
        ASSERT_NE(copy->GetTextBox(), nullptr);
        ASSERT_NE(copy->GetDownButton(), nullptr);
        Sent sent;
        Listen(*copy, sent);
        copy->AddItem("A", zu::any(1));
        copy->AddItem("B", zu::any(2));
        // Picking row 1 of the copy sends "B", which shows that the list box read back is wired to
        // the drop-down's messages.
        copy->GetListBox()->SelectRow(1, true);
        EXPECT_EQ(sent.names, std::vector<std::string>{"B"});
    }
}

// A layout that names none of the parts gives a drop-down that shows
// nothing but never touches a missing part.
TEST(DropDown, MissingPartsAreSkipped) {
    Held empty = Make(new guiDropDown());
    std::stringstream s;
    empty->WriteText(s);
    guiGlyph* read = guiCreatorOf<guiDropDown>().CreateFromText(s);
    ASSERT_NE(read, nullptr) << s.str();
    Held box = Make(static_cast<guiDropDown*>(read));
    EXPECT_EQ(box->GetListBox(), nullptr);
    EXPECT_EQ(box->GetDecoratedList(), nullptr);
    // With no list or field, clearing, adding and selecting change nothing the test can see, and
    // the selection stays empty.
    box->Clear(true);
    box->AddItem("A", zu::any(1));
    box->SelectByText("A");
    EXPECT_EQ(box->GetSelectedText(), "");
    EXPECT_TRUE(box->GetSelectedValue().empty());
    // The key still marks the box open; losing focus and an update pass leave it closed, with no
    // list to hide.
    EXPECT_TRUE(box->OnKey(Key(0x28, true)));
    EXPECT_TRUE(box->IsOpen());
    box->OnFocusLost();
    box->BeginUpdate(nullptr);
    box->EndUpdate(nullptr);
    EXPECT_FALSE(box->IsOpen());
}

}  // namespace
