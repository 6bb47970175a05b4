/*
 * Radio-button group: every check box added as a child becomes an option whose click callback
 * routes through OnOptionClicked, which keeps one option ticked and reports a new choice as a
 * value change. The selection is stored in layouts and properties by option name and restored
 * through Select once the children exist.
 */
#include "gui/widgets/OptionGroup.h"

#include "framework/BinaryStream.h"
#include "gui/LayoutIO.h"
#include "gui/Properties.h"
#include "gui/widgets/CheckBox.h"

#include <algorithm>
#include <ostream>

namespace io = guiLayoutIO;

guiOptionGroup::guiOptionGroup(const guiVector& position, const guiVector& size) {
    SetPosition(position);
    SetSize(size);
}

// Clearing the callbacks leaves no option holding a lambda that captures this destroyed group.
guiOptionGroup::~guiOptionGroup() {
    // The options go with the children; none may call back into the group.
    for (guiCheckBox* option : m_Options) option->SetOnClick(nullptr);
    m_Options.clear();
}

// Only check boxes become options; every child, option or not, is still added as a normal child.
void guiOptionGroup::AddChild(guiGlyph* child, guiWindow* owner) {
    if (guiCheckBox* option = guiCast<guiCheckBox>(child)) AddOption(option);
    guiWidget::AddChild(child, owner);
}

int guiOptionGroup::RemoveChild(guiGlyph* child) {
    if (guiCheckBox* option = guiCast<guiCheckBox>(child)) {
        auto found = std::find(m_Options.begin(), m_Options.end(), option);
        if (found != m_Options.end()) {
            // The removed box keeps no callback into the group.
            option->SetOnClick(nullptr);
            m_Options.erase(found);
        }
    }
    return guiWidget::RemoveChild(child);
}

void guiOptionGroup::AddOption(guiCheckBox* option) {
    // The first option added starts ticked and every later one starts unticked, so a group is
    // never without a tick once it has options.
    option->SetChecked(m_Options.empty(), true);
    option->SetOnClick([this, option](bool) { return OnOptionClicked(option, true); });
    m_Options.push_back(option);
}

// The first ticked option wins; empty when there are no options or none is ticked.
std::string guiOptionGroup::GetSelection() const {
    for (guiCheckBox* option : m_Options)
        if (option->IsChecked()) return option->GetName();
    return std::string();
}

// Called after the check box has toggled itself, so IsChecked is already the new state.
bool guiOptionGroup::OnOptionClicked(guiCheckBox* option, bool notify) {
    if (option->IsChecked()) {
        for (guiCheckBox* other : m_Options)
            if (other != option && other->IsChecked()) other->SetChecked(false, true);
        // The value message names the newly chosen option.
        if (notify) SendMessage(guiMsgWidget(GUIMSG_VALUE_CHANGED, this, option->GetName(), zu::any()));
    } else {
        bool otherTicked = false;
        // Clicking the ticked option unticks it; if no other option is ticked, the tick is put
        // back.
        for (guiCheckBox* other : m_Options) otherTicked = otherTicked || (other != option && other->IsChecked());
        // The selected option was clicked again: it stays the selection.
        if (!otherTicked) option->SetChecked(true, true);
    }
    return true;
}

// An empty or unknown name, or a disabled option, leaves the selection as it was.
void guiOptionGroup::Select(const std::string& name, bool notify) {
    const std::string previous = GetSelection();
    for (guiCheckBox* option : m_Options) {
        if (option->GetName() != name || option->GetState() == guiButton::Disabled) continue;
        option->SetChecked(true, true);
        // No message is sent when the named option was already the selection.
        OnOptionClicked(option, notify && name != previous);
        return;
    }
}

void guiOptionGroup::WriteText(std::ostream& out) {
    io::WriteString(out, "Selection", GetSelection());
    guiWidget::WriteText(out);
}

// The selection is read before the children but applied after the base read, since the options
// only exist once the children are loaded.
bool guiOptionGroup::ReadText(std::istream& in) {
    std::string selection;
    if (!io::ReadLine(in, selection) || !guiWidget::ReadText(in)) return false;
    Select(selection, true);
    return true;
}

void guiOptionGroup::WriteBinary(zuBinaryStream& out) {
    io::WriteString(out, GetSelection());
    guiWidget::WriteBinary(out);
}

bool guiOptionGroup::ReadBinary(zuBinaryStream& in) {
    std::string selection;
    if (!io::ReadString(in, selection) || !guiWidget::ReadBinary(in)) return false;
    Select(selection, true);
    return true;
}

bool guiOptionGroup::GetProperties(guiPropertyTable& table) {
    table.AddProperty("Selection", GetSelection());
    return guiWidget::GetProperties(table);
}

bool guiOptionGroup::SetProperties(const guiPropertyTable& table) {
    std::string text;
    if (table.FindText("Selection", text)) Select(text, true);
    return guiWidget::SetProperties(table);
}
