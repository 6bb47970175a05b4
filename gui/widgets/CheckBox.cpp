/*
 * Builds a toggle on guiButton, with m_Pressed holding the tick. A left press flips the tick
 * through SetChecked, which shows the Clicked or Normal picture and announces a real change with a
 * value-changed message. The layout forms store the tick ahead of the button's own data and apply
 * it after them.
 */
#include "gui/widgets/CheckBox.h"

#include "framework/BinaryStream.h"
#include "gui/GUIManager.h"
#include "gui/LayoutIO.h"
#include "gui/Properties.h"

#include <ostream>

namespace io = guiLayoutIO;

const char* const kCheckBoxClickSound = "Sounds/button_click.wav";

// The picture is reset either way; the message goes out only when notify is set and the value
// actually changed.
void guiCheckBox::SetChecked(bool checked, bool notify) {
    const bool changed = checked != m_Pressed;
    m_Pressed = checked;
    SetState(checked ? Clicked : Normal);
    if (notify && changed) SendMessage(guiMsgWidget(GUIMSG_VALUE_CHANGED, this, m_Name, zu::any()));
}

bool guiCheckBox::OnMouseDown(int button, const gui::MouseData& data) {
    if (m_State == Disabled) return guiWidget::OnMouseDown(button, data);
    GUIManager* manager = GUIManager::GetInstance();
    if (manager) manager->CancelTooltip();
    if (button != 0) return guiWidget::OnMouseDown(button, data);
    // Flips the tick and announces it before the sound plays and the callback receives the new
    // value.
    SetChecked(!m_Pressed, true);
    if (m_ClickSound && manager) manager->PlaySound(kCheckBoxClickSound);
    RunClick(m_Pressed);
    return true;
}

// Releases do nothing, because the toggle already happened on press.
bool guiCheckBox::OnMouseUp(int, const gui::MouseData&) { return true; }

bool guiCheckBox::OnMouseEnter() {
    if (m_State != Disabled && !m_Pressed) SetState(Rollover);
    m_MouseInside = true;
    return true;
}

bool guiCheckBox::OnMouseLeave() {
    if (GUIManager* manager = GUIManager::GetInstance()) manager->CancelTooltip();
    // With the tick clear this only puts the Normal picture back; the value is unchanged, so no
    // message is sent.
    if (m_State != Disabled && !m_Pressed) SetChecked(m_Pressed, true);
    m_MouseInside = false;
    return true;
}

void guiCheckBox::WriteText(std::ostream& out) {
    io::WriteBool(out, "Checked", m_Pressed);
    guiButton::WriteText(out);
}

bool guiCheckBox::ReadText(std::istream& in) {
    bool checked = false;
    if (!io::ReadBool(in, checked) || !guiButton::ReadText(in)) return false;
    // Applied after the button's data so the picture is set once the state images are bound; a
    // changed tick is announced.
    SetChecked(checked, true);
    return true;
}

void guiCheckBox::WriteBinary(zuBinaryStream& out) {
    io::WriteBool(out, m_Pressed);
    guiButton::WriteBinary(out);
}

bool guiCheckBox::ReadBinary(zuBinaryStream& in) {
    bool checked = false;
    if (!io::ReadBool(in, checked) || !guiButton::ReadBinary(in)) return false;
    SetChecked(checked, true);
    return true;
}

bool guiCheckBox::GetProperties(guiPropertyTable& table) {
    table.AddProperty("Checked", m_Pressed);
    return guiButton::GetProperties(table);
}

bool guiCheckBox::SetProperties(const guiPropertyTable& table) {
    std::string text;
    if (table.FindText("Checked", text)) SetChecked(text == "true" || text == "1", true);
    return guiButton::SetProperties(table);
}
