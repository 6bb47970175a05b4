/*
 * Builds and runs a drop-down choice field from three parts: a text box showing the choice, an
 * arrow button, and a list box wrapped in a background and a scroller that opens below the field.
 * Clicks on the button or on the widget, and one key combination, flip the list open or shut
 * through Toggle and SetOpen. A selection in the list closes it, copies its text into the field
 * and sends a value-changed message carrying the text and the value. The parts are either built by
 * the sized constructor or rebound from a read layout by BindParts, and each use of a part checks
 * its pointer first.
 */
#include "gui/widgets/DropDown.h"

#include "gui/LayoutIO.h"
#include "gui/layout/Decorators.h"
#include "gui/layout/ListBox.h"
#include "gui/layout/ScrollBar.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/TextBox.h"

#include <istream>
#include <ostream>

namespace io = guiLayoutIO;

namespace {

// The IDs the built list box and text box carry; the layout forms store these IDs, and BindParts
// looks the parts up by them after a read.
constexpr int32_t LIST_ID = 10;
constexpr int32_t TEXT_ID = 11;
// Pixel heights of the text field and of the open list; Arrange puts the list's top at
// FIELD_HEIGHT, so it opens just under the field.
constexpr int FIELD_HEIGHT = 18;
constexpr int LIST_HEIGHT = 100;

guiImageParams Picture(const std::string& filename) {
    guiImageParams params;
    params.filename = filename;
    return params;
}

// Reads the key word and the value after it.
bool ReadKeyed(std::istream& in, int32_t& value) {
    // The key word itself is read but never checked; only a failed read of the pair reports an
    // error and stops the load.
    std::string key;
    if (!(in >> key >> value)) {
        io::Error("a drop-down part was expected");
        return false;
    }
    return true;
}

}  // namespace

guiDropDown::guiDropDown() = default;

guiDropDown::guiDropDown(const guiVector& position, const guiVector& size) {
    SetPosition(position);
    SetSize(size);
    BuildParts();
    // Left false so that the first BeginUpdate runs Arrange, which places the parts by the
    // widget's size.
    m_Arranged = false;
}

int guiDropDown::RemoveChild(guiGlyph* child) {
    // Clears the cached pointer to a part being removed so later calls skip it; the list box sits
    // inside the decorated list, so removing the scroller drops both pointers.
    if (child) {
        if (child == static_cast<guiGlyph*>(m_DownButton)) m_DownButton = nullptr;
        if (child == static_cast<guiGlyph*>(m_TextBox)) m_TextBox = nullptr;
        if (child == static_cast<guiGlyph*>(m_DecoratedList)) {
            m_DecoratedList = nullptr;
            m_ListBox = nullptr;
        }
    }
    return guiWidget::RemoveChild(child);
}

void guiDropDown::BuildParts() {
    m_DownButton = new guiButton("Down Button", guiVector(0, 0), Picture("ui/common/UI_ScrollDownArrow_N.bmp"));
    m_DownButton->SetStateImage(2, Picture("ui/common/UI_ScrollDownArrow_C.bmp"));
    m_DownButton->SetStateImage(1, Picture("ui/common/UI_ScrollDownArrow_R.bmp"));
    m_DownButton->SetRepeatRate(0.0f);
    AddChild(m_DownButton, nullptr);

    guiTextBoxParams field;
    field.foreColor = zuColor(0, 1, 0, 1);
    field.align = 17;
    field.scroll = false;
    field.edit = false;
    m_TextBox = new guiTextBox(field);
    m_TextBox->SetID(TEXT_ID);
    AddChild(m_TextBox, nullptr);

    // The button's click runs Toggle, so the button and a left press on the widget both flip the
    // list.
    m_DownButton->SetOnClick([this](bool) { return Toggle(); });

    guiVector listSize = GetSize();
    listSize.y = guiCoord(float(LIST_HEIGHT));
    m_ListBox = new guiListBox(guiVector(0, 0), listSize);
    m_ListBox->SetID(LIST_ID);
    m_ListBox->SetItemColor(zuColor(0, 0, 0, 1));
    m_ListBox->SetBorderColor(zuColor(0.5f, 0.5f, 0.5f, 1));
    // Hooks selection changes so that picking an item closes the list and updates the field
    // through OnListSelect.
    m_ListBox->AddHandler(GUIMSG_SELECTION_CHANGED, [this](guiMsgWidget m) { return OnListSelect(m); });

    guiImageParams back;
    back.foreColor = zuColor(1, 1, 1, 1);
    // The list box goes inside a background, and the background goes inside a scroller with a 16
    // by LIST_HEIGHT bar; only the scroller is a direct child, and it is kept as m_DecoratedList.
    guiBackground* background = new guiBackground(m_ListBox, back);

    guiScrollBarParams bars;
    bars.size = guiVector(16, LIST_HEIGHT);
    guiScroller* scroller = new guiScroller(background, bars);
    m_DecoratedList = scroller;
    AddChild(scroller, nullptr);
    // Starts shut; SetOpen shows and hides it.
    scroller->SetVisible(false);
    // The open list reaches below the field, so it is not clipped to it.
    scroller->SetClipMode(CLIP_TO_SELF);
    scroller->SetPassMouse(false);
}

void guiDropDown::Arrange() {
    // Runs once. Example: a 200-pixel-wide drop-down with a 16-pixel button puts the button at x
    // 184, sizes the text box 184 by 18, and sizes the list 200 by 100 at y 18. A missing button
    // counts as width 0.
    if (m_Arranged) return;
    const int width = ToAbsolute(GetSize()).x;
    const int buttonWidth = m_DownButton ? m_DownButton->ToAbsolute(m_DownButton->GetSize()).x : 0;
    if (m_DownButton) m_DownButton->SetPosition(guiVector(float(width - buttonWidth), 0.0f));
    if (m_TextBox) m_TextBox->SetSize(guiVector(float(width - buttonWidth), float(FIELD_HEIGHT)));
    if (m_DecoratedList) {
        m_DecoratedList->SetPosition(guiVector(0.0f, float(FIELD_HEIGHT)));
        m_DecoratedList->SetSize(guiVector(float(width), float(LIST_HEIGHT)));
    }
    m_Arranged = true;
}

void guiDropDown::BeginUpdate(guiWindow* window) {
    Arrange();
    guiWidget::BeginUpdate(window);
    // The open list draws and takes the mouse above its neighbours.
    if (m_DecoratedList) m_DecoratedList->SetLayer(m_Layer + 10);
}

// --- choices --------------------------------------------------------------------------------

void guiDropDown::ShowText(const std::string& text) {
    if (m_TextBox) m_TextBox->SetText(text, 0);
}

void guiDropDown::Clear(bool flag) {
    ShowText("");
    if (m_ListBox) m_ListBox->Clear(flag);
}

void guiDropDown::AddItem(const std::string& text, const zu::any& value) {
    // With no list box the item is dropped; otherwise the field is set to the list's selected text
    // after each add.
    if (!m_ListBox) return;
    m_ListBox->AddItem(text, value);
    ShowText(m_ListBox->GetSelectedText());
}

std::string guiDropDown::GetSelectedText() const { return m_ListBox ? m_ListBox->GetSelectedText() : std::string(); }

zu::any guiDropDown::GetSelectedValue() const {
    return m_ListBox ? m_ListBox->GetSelectedItemValue() : zu::any();
}

void guiDropDown::SelectByText(const std::string& text) {
    if (m_ListBox && m_ListBox->SelectByText(text)) ShowText(text);
}

void guiDropDown::SetOpen(bool toggle, bool value) {
    // With toggle set the state flips and value is ignored; otherwise the state is set to value.
    // Either way the list's visibility follows and its selection bar is placed again.
    m_IsOpen = toggle ? !m_IsOpen : value;
    if (m_DecoratedList) m_DecoratedList->SetVisible(m_IsOpen);
    if (m_ListBox) m_ListBox->PlaceSelectionBar();
}

bool guiDropDown::Toggle() {
    // The value passed is ignored because toggle is set, so each call flips the list; returning
    // true marks the click or key as handled.
    SetOpen(true, true);
    return true;
}

bool guiDropDown::OnListSelect(const guiMsgWidget&) {
    SetOpen(false, false);
    const std::string text = GetSelectedText();
    ShowText(text);
    SendMessage(guiMsgWidget(GUIMSG_VALUE_CHANGED, this, text, GetSelectedValue()));
    return true;
}

// --- input ------------------------------------------------------------------------------------

bool guiDropDown::OnMouseDown(int button, const gui::MouseData&) {
    // Only button 0 opens or shuts the list; other buttons return false and are not handled here.
    if (button != 0) return false;
    return Toggle();
}

bool guiDropDown::OnKey(const gui::KeyData& key) {
    // This virtual key, held with shift, flips the list; any other key goes to the base widget.
    if (key.isVirtualKey && key.key == 0x28 && key.shift) return Toggle();
    return guiWidget::OnKey(key);
}

void guiDropDown::OnFocusLost() {
    // Losing the focus always shuts the list.
    SetOpen(false, false);
    guiWidget::OnFocusLost();
}

// --- layout forms ---------------------------------------------------------------------------------

void guiDropDown::WriteText(std::ostream& out) {
    // Direct children are stored by child index, the list box and text box by their IDs, with -1
    // for a missing part. ReadText and ReadBinary read the same four numbers in this order, then
    // the item count, then the base widget's data.
    io::WriteInt(out, "DownButton", m_DownButton ? IndexOfChild(m_DownButton) : -1);
    io::WriteInt(out, "DecoratedList", m_DecoratedList ? IndexOfChild(m_DecoratedList) : -1);
    io::WriteInt(out, "List", m_ListBox ? m_ListBox->GetID() : -1);
    io::WriteInt(out, "Text", m_TextBox ? m_TextBox->GetID() : -1);
    out << "Items " << m_Items << '\n';
    guiWidget::WriteText(out);
}

bool guiDropDown::ReadText(std::istream& in) {
    int32_t button = -1, list = -1, listId = -1, textId = -1;
    std::string key;
    if (!ReadKeyed(in, button) || !ReadKeyed(in, list) || !ReadKeyed(in, listId) || !ReadKeyed(in, textId))
        return false;
    // The key word before the count is read and not checked.
    if (!(in >> key >> m_Items)) {
        io::Error("a drop-down's item count was expected");
        return false;
    }
    // BindParts runs only if the base read succeeds, and it looks the parts up among the children
    // as they stand after that read.
    return guiWidget::ReadText(in) && BindParts(button, list, listId, textId);
}

void guiDropDown::WriteBinary(zuBinaryStream& out) {
    io::WriteInt(out, m_DownButton ? IndexOfChild(m_DownButton) : -1);
    io::WriteInt(out, m_DecoratedList ? IndexOfChild(m_DecoratedList) : -1);
    io::WriteInt(out, m_ListBox ? m_ListBox->GetID() : -1);
    io::WriteInt(out, m_TextBox ? m_TextBox->GetID() : -1);
    io::WriteInt(out, int32_t(m_Items));
    guiWidget::WriteBinary(out);
}

bool guiDropDown::ReadBinary(zuBinaryStream& in) {
    int32_t button = -1, list = -1, listId = -1, textId = -1, items = 0;
    if (!io::ReadInt(in, button) || !io::ReadInt(in, list) || !io::ReadInt(in, listId) || !io::ReadInt(in, textId) ||
        !io::ReadInt(in, items))
        return false;
    // The signed value read is cast back to the unsigned count.
    m_Items = uint32_t(items);
    return guiWidget::ReadBinary(in) && BindParts(button, list, listId, textId);
}

// A part the layout does not name, or names with the wrong kind, stays
// missing; the drop-down then works without it.
bool guiDropDown::BindParts(int32_t button, int32_t list, int32_t listId, int32_t textId) {
    auto child = [this](int32_t index) -> guiGlyph* {
        // An index out of range, including -1, yields no child instead of a bad lookup.
        return index >= 0 && index < GetChildCount() ? GetChild(index) : nullptr;
    };
    m_DownButton = guiCast<guiButton>(child(button));
    // Hooks the click and the selection to this drop-down, as BuildParts does for parts it builds.
    if (m_DownButton) m_DownButton->SetOnClick([this](bool) { return Toggle(); });
    m_DecoratedList = guiCast<guiWidget>(child(list));
    m_ListBox = listId >= 0 ? guiCast<guiListBox>(FindChildById(listId)) : nullptr;
    if (m_ListBox)
        m_ListBox->AddHandler(GUIMSG_SELECTION_CHANGED, [this](guiMsgWidget m) { return OnListSelect(m); });
    m_TextBox = textId >= 0 ? guiCast<guiTextBox>(FindChildById(textId)) : nullptr;
    // Marked as arranged so that Arrange leaves the parts where the layout put them.
    m_Arranged = true;
    return true;
}
