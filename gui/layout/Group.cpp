/*
 * Groups keep two positions: the requested anchor, which the base widget stores, and the aligned
 * top-left corner, which GetPosition reports. Every change of anchor, size or alignment runs Align
 * again so the two stay in step, and an aspect setting derives one side from the other inside
 * SetSize before that alignment. Split frames own two group slots, resize them along one axis on
 * every frame, and write them as child references that are bound back after reading. Both kinds
 * write their own fields before the base widget's, and reading expects that same order.
 */
#include "gui/layout/Group.h"

#include "gui/LayoutIO.h"
#include "gui/Properties.h"
#include "gui/layout/ChildRef.h"

#include <cmath>
#include <ostream>
#include <sstream>

namespace io = guiLayoutIO;

// --- group ------------------------------------------------------------------------

guiGroup::guiGroup(const guiVector& position, const guiVector& size) {
    SetRequestedPosition(position);
    SetSize(size);
}

void guiGroup::SetRequestedPosition(const guiVector& position) {
    // Skips the realignment when the anchor has not moved.
    if (position == m_RequestedPosition) return;
    m_RequestedPosition = position;
    Align(m_Alignment);
}

// Offsets the anchor by the size in pixels: flag 2 by half the width, 4 by the whole width, 16 by
// half the height, 32 by the whole height; 2 wins over 4 and 16 over 32. For a size of 100 by 40,
// flags 18 and an anchor at (200, 100) give an aligned position of (150, 80).
void guiGroup::Align(int32_t flags) {
    const guiPoint s = ToAbsolute(GetSize());
    int dx = 0, dy = 0;
    if (flags & 2) dx = s.x / 2;
    else if (flags & 4) dx = s.x;
    if (flags & 16) dy = s.y / 2;
    else if (flags & 32) dy = s.y;
    const guiPoint anchor = ToAbsolute(m_RequestedPosition);
    m_AlignedPosition = guiVector(float(anchor.x - dx), float(anchor.y - dy));
    // The base widget keeps the anchor, not the aligned corner.
    guiWidget::SetPosition(m_RequestedPosition);
    m_Alignment = flags;
}

void guiGroup::SetSize(const guiVector& size) {
    guiVector wanted = size;
    // A ratio whose whole part is 0 gives no usable rule.
    const int ratio = int(std::trunc(m_AspectRatio));
    // Setting 1 with ratio 2.7 uses 2, so a width of 100 pixels asks for a height of 200; setting
    // 2 with the same ratio turns a height of 45 into a width of 22 by integer division. A ratio
    // such as 0.5 truncates to 0 and leaves the size as given.
    if (m_AspectSetting != ASPECT_NONE && m_AspectRatio != 0.0f && ratio != 0) {
        const guiPoint p = ToAbsolute(size);
        if (m_AspectSetting == ASPECT_HEIGHT_FROM_WIDTH) wanted.y = guiCoord(float(ratio * p.x));
        else if (m_AspectSetting == ASPECT_WIDTH_FROM_HEIGHT) wanted.x = guiCoord(float(p.y / ratio));
    }
    // A size that comes out unchanged does nothing, not even a realignment.
    if (wanted == GetSize()) return;
    guiWidget::SetSize(wanted);
    // The alignment offsets depend on the size, so the aligned position is worked out again.
    Align(m_Alignment);
}

void guiGroup::SetAspect(int32_t setting, float ratio) {
    m_AspectSetting = setting;
    m_AspectRatio = ratio;
    // Runs the new rule through SetSize against the current size.
    SetSize(GetSize());
}

bool guiGroup::HitTest(const guiPoint& point, guiGlyph** out) {
    // An invisible group and its children are never hit; a visible group answers only through its
    // children, and the first child hit wins.
    if (!m_Visible) return false;
    for (guiGlyph* child : m_Children)
        if (child->HitTest(point, out)) return true;
    return false;
}

void guiGroup::BeginUpdate(guiWindow* window) {
    // A dirty group reapplies its aspect rule and alignment before the base update.
    if (m_Dirty) {
        SetSize(GetSize());
        Align(m_Alignment);
    }
    guiWidget::BeginUpdate(window);
}

void guiGroup::TakeReadPosition() {
    // After a read, the base position is taken as both the anchor and the aligned position, since
    // Align has not run on it.
    m_RequestedPosition = m_Position;
    m_AlignedPosition = m_Position;
}

void guiGroup::WriteText(std::ostream& out) {
    // The order written here is the order ReadText expects.
    io::WriteVector(out, "ReportedPos", m_AlignedPosition);
    io::WriteInt(out, "Alignment", m_Alignment);
    io::WriteInt(out, "AspectSetting", m_AspectSetting);
    io::WriteFloat(out, "AspectRatio", m_AspectRatio);
    guiWidget::WriteText(out);
}

namespace {

// The ratio multiplies a pixel length: keep it to what a screen can use.
bool BoundRatio(float& ratio) {
    // Always returns true so it can sit in the chain of reads.
    ratio = io::ClampFloat(ratio, 1024.0f);
    return true;
}

}  // namespace

bool guiGroup::ReadText(std::istream& in) {
    // The written aligned position is read only to keep the stream in step; TakeReadPosition takes
    // both positions from the base's read instead.
    guiVector reported;
    // Stops at the first failed read, leaving the fields read so far in place.
    if (!io::ReadVector(in, reported) || !io::ReadInt(in, m_Alignment) || !io::ReadInt(in, m_AspectSetting) ||
        !io::ReadFloat(in, m_AspectRatio) || !BoundRatio(m_AspectRatio) || !guiWidget::ReadText(in))
        return false;
    TakeReadPosition();
    return true;
}

void guiGroup::WriteBinary(zuBinaryStream& out) {
    io::WriteVector(out, m_AlignedPosition);
    io::WriteInt(out, m_Alignment);
    io::WriteInt(out, m_AspectSetting);
    io::WriteFloat(out, m_AspectRatio);
    guiWidget::WriteBinary(out);
}

bool guiGroup::ReadBinary(zuBinaryStream& in) {
    // Same order and handling as ReadText, without keys.
    guiVector reported;
    if (!io::ReadVector(in, reported) || !io::ReadInt(in, m_Alignment) || !io::ReadInt(in, m_AspectSetting) ||
        !io::ReadFloat(in, m_AspectRatio) || !BoundRatio(m_AspectRatio) || !guiWidget::ReadBinary(in))
        return false;
    TakeReadPosition();
    return true;
}

bool guiGroup::GetProperties(guiPropertyTable& table) {
    table.AddProperty("AspectRatio", m_AspectRatio);
    gui::ActiveList setting(m_AspectSetting);
    setting.AddChoice(ASPECT_NONE, "None");
    setting.AddChoice(ASPECT_HEIGHT_FROM_WIDTH, "Height From Width");
    setting.AddChoice(ASPECT_WIDTH_FROM_HEIGHT, "Width From Height");
    table.AddProperty("AspectSetting", setting);
    table.AddProperty("Alignment", gui::ActiveAlign(m_Alignment));
    return guiWidget::GetProperties(table);
}

bool guiGroup::SetProperties(const guiPropertyTable& table) {
    std::string text;
    // A parsable alignment realigns at once and marks the group dirty; text that does not parse is
    // ignored.
    if (table.FindText("Alignment", text)) {
        int32_t flags = 0;
        if (std::istringstream(text) >> flags) {
            Align(flags);
            SetDirty(true);
        }
    }
    // The ratio is handled before the setting, so when both are given the second SetAspect
    // combines the new ratio with the new setting.
    if (table.FindText("AspectRatio", text)) {
        float ratio = 0;
        if (std::istringstream(text) >> ratio) SetAspect(m_AspectSetting, ratio);
    }
    if (table.FindText("AspectSetting", text)) {
        int32_t setting = 0;
        if (std::istringstream(text) >> setting) SetAspect(setting, m_AspectRatio);
    }
    return guiWidget::SetProperties(table);
}

// --- split frame ----------------------------------------------------------------------

void guiSplitFramePane::BeginUpdate(guiWindow* window) {
    // The panes are resized before the base update on every frame, so a change of frame size or
    // master size shows on the next update.
    LayoutPanes();
    guiWidget::BeginUpdate(window);
}

guiSplitFrame::guiSplitFrame(const guiVector& position, const guiVector& size) {
    guiWidget::SetPosition(position);
    guiWidget::SetSize(size);
    CreateSlots();
}

void guiSplitFrame::CreateSlots() {
    // Each slot starts as an empty zero-sized group; LayoutPanes gives them their sizes.
    for (int i = 0; i < 2; ++i) {
        m_Slots[i] = new guiGroup(guiVector(0, 0), guiVector(0, 0));
        m_Slots[i]->SetName(i == 0 ? "Slot0" : "Slot1");
        AddChild(m_Slots[i], nullptr);
    }
}

guiGroup* guiSplitFrame::GetSlot(int index) { return index == 0 || index == 1 ? m_Slots[index] : nullptr; }

bool guiSplitFrame::SetSlotContent(int index, guiGlyph* glyph) {
    // A slot cleared through RemoveChild is null, so the call still returns true but the glyph is
    // not added.
    if (index < 0 || index > 1) return false;
    if (m_Slots[index]) {
        m_Slots[index]->RemoveAllChildren();
        m_Slots[index]->AddChild(glyph, nullptr);
    }
    return true;
}

int guiSplitFrame::RemoveChild(guiGlyph* child) {
    // Forgets a slot that is removed, so layout and content calls skip it.
    for (guiGroup*& slot : m_Slots)
        if (child && slot == child) slot = nullptr;
    return guiWidget::RemoveChild(child);
}

// Splits the frame's pixel extent along x when horizontal, else along y. The master slot gets the
// resolved master size and the other slot the rest: if the master size resolves to 120 of 400
// pixels and master is 1, slot 0 gets 280 and slot 1 sits at 280 with 120. Slot 0 keeps its
// position, and the other axis keeps the frame's own size.
void guiSplitFrame::LayoutPanes() {
    const guiPoint frame = ToAbsolute(GetSize());
    const int total = m_Horizontal ? frame.x : frame.y;
    const int masterExtent = m_MasterSize.Resolve(total);
    const int first = m_Master == 0 ? masterExtent : total - masterExtent;
    auto along = [&](int extent) {
        guiVector size = GetSize();
        if (m_Horizontal) size.x = guiCoord(float(extent));
        else size.y = guiCoord(float(extent));
        return size;
    };
    if (m_Slots[0]) m_Slots[0]->SetSize(along(first));
    if (m_Slots[1]) {
        m_Slots[1]->SetPosition(m_Horizontal ? guiVector(float(first), 0) : guiVector(0, float(first)));
        m_Slots[1]->SetSize(along(total - first));
    }
}

bool guiSplitFrame::BindSlots(const bool has[2], const int32_t index[2]) {
    // The second reference is bound only when the first succeeds.
    return guiChildRef::Bind(*this, has[0], index[0], m_Slots[0]) &&
           guiChildRef::Bind(*this, has[1], index[1], m_Slots[1]);
}

void guiSplitFrame::WriteText(std::ostream& out) {
    io::WriteBool(out, "Horizontal", m_Horizontal);
    io::WriteInt(out, "Master", m_Master);
    // Written by hand as key and value, so ReadText skips the key itself before ReadCoordText.
    out << "MasterSize ";
    WriteCoordText(out, m_MasterSize);
    out << '\n';
    out << "Slot0 ";
    WriteChildRef(out, m_Slots[0]);
    out << "Slot1 ";
    WriteChildRef(out, m_Slots[1]);
    guiWidget::WriteText(out);
}

bool guiSplitFrame::ReadText(std::istream& in) {
    bool has[2] = {false, false};
    int32_t index[2] = {-1, -1};
    if (!io::ReadBool(in, m_Horizontal) || !io::ReadInt(in, m_Master) || !io::SkipKey(in) ||
        !ReadCoordText(in, m_MasterSize)) {
        io::Error("a split frame's master size was expected");
        return false;
    }
    // Both slot references are read before the base widget's fields, and the slots are bound last.
    return guiChildRef::Read(in, has[0], index[0]) && guiChildRef::Read(in, has[1], index[1]) &&
           guiWidget::ReadText(in) && BindSlots(has, index);
}

void guiSplitFrame::WriteBinary(zuBinaryStream& out) {
    io::WriteBool(out, m_Horizontal);
    io::WriteInt(out, m_Master);
    WriteCoordBinary(out, m_MasterSize);
    WriteChildRef(out, m_Slots[0]);
    WriteChildRef(out, m_Slots[1]);
    guiWidget::WriteBinary(out);
}

bool guiSplitFrame::ReadBinary(zuBinaryStream& in) {
    bool has[2] = {false, false};
    int32_t index[2] = {-1, -1};
    if (!io::ReadBool(in, m_Horizontal) || !io::ReadInt(in, m_Master)) return false;
    if (!ReadCoordBinary(in, m_MasterSize)) {
        io::Error("the data ends before a split frame's master size");
        return false;
    }
    return guiChildRef::Read(in, has[0], index[0]) && guiChildRef::Read(in, has[1], index[1]) &&
           guiWidget::ReadBinary(in) && BindSlots(has, index);
}

bool guiSplitFrame::GetProperties(guiPropertyTable& table) {
    table.AddProperty("MasterSize", m_MasterSize);
    table.AddProperty("Master", m_Master);
    table.AddProperty("Horiz", m_Horizontal);
    return guiWidget::GetProperties(table);
}

bool guiSplitFrame::SetProperties(const guiPropertyTable& table) {
    std::string text;
    if (table.FindText("MasterSize", text)) {
        std::istringstream in(text);
        ReadCoordText(in, m_MasterSize);
    }
    if (table.FindText("Master", text)) std::istringstream(text) >> m_Master;
    // Only the exact text 1 turns horizontal on; any other text turns it off.
    if (table.FindText("Horiz", text)) m_Horizontal = text == "1";
    return guiWidget::SetProperties(table);
}
