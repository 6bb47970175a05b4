/*
 * Implements guiWidget's input handling: a hit rectangle taken from the clip stack on each update,
 * focus messages, mouse and key events that bubble to the nearest widget ancestor below the owner
 * window, and typed message handlers. It adds PassMouse and Notes to the layout and property forms
 * ahead of the glyph's own fields.
 */
#include "gui/Widget.h"

#include "gui/DrawState.h"
#include "gui/GUIManager.h"
#include "gui/LayoutIO.h"
#include "gui/Properties.h"
#include "gui/Window.h"

#include <ostream>

namespace io = guiLayoutIO;

guiWidget::guiWidget() { m_ClipMode = CLIP_TO_PARENT; }

guiWidget::guiWidget(const std::string& name) : guiWidget() { m_Name = name; }

// The manager, when one exists, drops its pointer to this widget.
guiWidget::~guiWidget() {
    if (GUIManager* manager = GUIManager::GetInstance()) manager->ForgetWidget(this);
}

bool guiWidget::HitTest(const guiPoint& point, guiGlyph** out) {
    // The rectangle comes from BeginUpdate rather than from position and size, so hits follow the
    // clip that was on top of the stack during the last update.
    if (!m_Visible || !m_HitRect.Contains(point.x, point.y)) return false;
    if (out) *out = this;
    return true;
}

void guiWidget::SetPosition(const guiVector& v) {
    if (v != GetPosition()) m_Dirty = true;
    guiGlyph::SetPosition(v);
}

void guiWidget::SetSize(const guiVector& v) {
    if (v != GetSize()) m_Dirty = true;
    guiGlyph::SetSize(v);
}

void guiWidget::BeginUpdate(guiWindow* window) {
    guiGlyph::BeginUpdate(window);
    const std::vector<Rect>& clips = guiDrawState::ClipStack();
    // With no clip pushed, the fallback is the 2048 by 1536 rectangle at the origin.
    m_HitRect = clips.empty() ? Rect(0, 0, 2048, 1536) : clips.back();
}

void guiWidget::OnFocusGained() {
    m_HasFocus = true;
    SendMessage(guiMsgWidget(GUIMSG_FOCUS_CHANGED, this, "1", zu::any(true)));
}

void guiWidget::OnFocusLost() {
    m_HasFocus = false;
    SendMessage(guiMsgWidget(GUIMSG_FOCUS_CHANGED, this, "0", zu::any(false)));
}

guiWidget* guiWidget::ParentWidget() const {
    guiWidget* parent = guiCast<guiWidget>(m_Parent);
    if (!parent || static_cast<guiGlyph*>(parent) == static_cast<guiGlyph*>(m_OwnerWindow)) return nullptr;
    return parent;
}

// With passing off, the event counts as handled and stops here; otherwise it reaches the parent
// only when the pointer is also inside the parent's hit rectangle, and the parent may pass it on
// again.
bool guiWidget::PassMouseMove(const gui::MouseData& data) {
    if (!m_PassMouse) return true;
    guiWidget* parent = ParentWidget();
    if (parent && parent->HitTest(data.position, nullptr)) return parent->OnMouseMove(data);
    return true;
}

bool guiWidget::PassMouseDown(int button, const gui::MouseData& data) {
    if (!m_PassMouse) return true;
    guiWidget* parent = ParentWidget();
    if (parent && parent->HitTest(data.position, nullptr)) return parent->OnMouseDown(button, data);
    return true;
}

bool guiWidget::OnMouseMove(const gui::MouseData& data) { return PassMouseMove(data); }

bool guiWidget::OnMouseDown(int button, const gui::MouseData& data) {
    // Button 0 sends LEFT_PRESSED and button 2 sends RIGHT_PRESSED; any other button sends nothing
    // but is still passed up.
    if (button == 0) SendMessage(guiMsgWidget(GUIMSG_LEFT_PRESSED, this, "", zu::any()));
    else if (button == 2) SendMessage(guiMsgWidget(GUIMSG_RIGHT_PRESSED, this, "", zu::any()));
    return PassMouseDown(button, data);
}

bool guiWidget::OnMouseUp(int, const gui::MouseData&) { return true; }
bool guiWidget::OnMouseEnter() { return true; }
bool guiWidget::OnMouseLeave() { return true; }

bool guiWidget::OnKey(const gui::KeyData& key) {
    // Keys climb widget parents up to the owner window, answering false once none is left.
    if (guiWidget* parent = ParentWidget()) return parent->OnKey(key);
    return false;
}

void guiWidget::AddHandler(int32_t type, guiMessageHandler handler) {
    // An empty function is dropped, so every stored handler can be called.
    if (handler) m_Handlers.emplace_back(type, std::move(handler));
}

bool guiWidget::SendMessage(const guiMsgWidget& message) {
    // A matching handler returning true sets the result, and later handlers of that type still
    // run; with handlers present but none of this type, the answer is false.
    bool result = m_Handlers.empty();
    // A handler may add handlers: walk a copy.
    const auto handlers = m_Handlers;
    for (const auto& handler : handlers)
        if (handler.first == message.type && handler.second(message)) result = true;
    return result;
}

void guiWidget::WriteChildRef(std::ostream& out, guiGlyph* child) {
    const int index = IndexOfChild(child);
    // The text form is "true 3\n" for the child at index 3, and "false\n" when the glyph is not a
    // child.
    out << (index >= 0 ? "true" : "false");
    if (index >= 0) out << ' ' << index;
    out << '\n';
}

void guiWidget::WriteChildRef(zuBinaryStream& out, guiGlyph* child) {
    const int index = IndexOfChild(child);
    io::WriteBool(out, index >= 0);
    if (index >= 0) io::WriteInt(out, index);
}

void guiWidget::WriteText(std::ostream& out) {
    io::WriteBool(out, "PassMouse", m_PassMouse);
    io::WriteString(out, "Notes", m_Notes);
    guiGlyph::WriteText(out);
}

bool guiWidget::ReadText(std::istream& in) {
    // Reads in the order WriteText writes; && stops at the first failure, so fields read before it
    // keep their new values.
    return io::ReadBool(in, m_PassMouse) && io::ReadLine(in, m_Notes) && guiGlyph::ReadText(in);
}

void guiWidget::WriteBinary(zuBinaryStream& out) {
    io::WriteBool(out, m_PassMouse);
    io::WriteString(out, m_Notes);
    guiGlyph::WriteBinary(out);
}

bool guiWidget::ReadBinary(zuBinaryStream& in) {
    return io::ReadBool(in, m_PassMouse) && io::ReadString(in, m_Notes) && guiGlyph::ReadBinary(in);
}

bool guiWidget::GetProperties(guiPropertyTable& table) {
    table.AddProperty("Notes", m_Notes);
    return guiGlyph::GetProperties(table);
}

bool guiWidget::SetProperties(const guiPropertyTable& table) {
    std::string text;
    if (table.FindText("Notes", text)) m_Notes = text;
    return guiGlyph::SetProperties(table);
}
