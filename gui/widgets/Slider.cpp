/*
 * A slider widget: the thumb is an image child moved along the track from m_From to m_To, both
 * resolved against the slider's pixel size. A press on the thumb starts a drag, a press elsewhere
 * jumps the thumb there, and each drag step turns the mouse motion into a point for SetFromPoint,
 * which works out the value, places the thumb through SetValue and calls the change callback. The
 * thumb is written to layouts as a child reference and found again by index among the children
 * read.
 */
#include "gui/widgets/Slider.h"

#include "framework/BinaryStream.h"
#include "gui/GUIManager.h"
#include "gui/ImageGlyph.h"
#include "gui/LayoutIO.h"
#include "gui/Properties.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

namespace io = guiLayoutIO;

guiSlider::guiSlider() = default;

guiSlider::guiSlider(const guiVector& position, const guiVector& size) {
    SetPosition(position);
    SetSize(size);
}

// The thumb is added as a child, so it is drawn and freed with the children.
guiSlider::guiSlider(const guiImageParams& thumb, bool horizontal) : m_Horizontal(horizontal) {
    m_Thumb = new guiImage(thumb);
    AddChild(m_Thumb, nullptr);
}

guiSlider::~guiSlider() = default;

int guiSlider::RemoveChild(guiGlyph* child) {
    // Forgets the thumb when it is removed, so no member points at a removed child.
    if (child && child == static_cast<guiGlyph*>(m_Thumb)) m_Thumb = nullptr;
    return guiWidget::RemoveChild(child);
}

void guiSlider::Track(guiPoint& from, guiPoint& to) const {
    const guiPoint size = ToAbsolute(GetSize());
    from = guiPoint(m_From.x.Resolve(size.x), m_From.y.Resolve(size.y));
    to = guiPoint(m_To.x.Resolve(size.x), m_To.y.Resolve(size.y));
}

guiPoint guiSlider::GetThumbSize() const { return m_Thumb ? m_Thumb->ToAbsolute(m_Thumb->GetSize()) : guiPoint(0, 0); }

guiPoint guiSlider::ThumbPosition() const {
    return m_Thumb ? m_Thumb->ToAbsolute(m_Thumb->GetPosition()) : guiPoint(0, 0);
}

// Half the thumb's extent along the slider's axis, used to convert between the thumb's top-left
// and its centre.
int guiSlider::HalfThumb() const {
    const guiPoint s = GetThumbSize();
    return (m_Horizontal ? s.x : s.y) / 2;
}

void guiSlider::SetEndPoints(const guiVector& from, const guiVector& to) {
    m_From = from;
    m_To = to;
}

// The target centre is the track start plus the value times the track vector; for example from
// (10,5) to (110,5) with value 0.5 gives x = 60, and a 20 pixel wide thumb is then placed at x =
// 50.
void guiSlider::SetValue(float value, bool moveCursor) {
    value = std::clamp(value, 0.0f, 1.0f);
    guiPoint from, to;
    Track(from, to);
    const guiPoint d(to.x - from.x, to.y - from.y);
    // The current thumb centre, taken before the thumb moves, so the cursor can be shifted by
    // exactly the thumb's move.
    guiPoint centre = ThumbPosition();
    if (m_Horizontal) centre.x += HalfThumb();
    else centre.y += HalfThumb();
    guiPoint p(from.x + int(float(d.x) * value), from.y + int(float(d.y) * value));
    if (m_Horizontal) p.x = std::max(p.x, from.x);
    else p.y = std::max(p.y, from.y);
    // While dragging, the cursor is moved with the thumb so it stays on the thumb's centre.
    if (m_Dragging && moveCursor)
        if (GUIManager* manager = GUIManager::GetInstance()) {
            if (m_Horizontal) manager->MoveCursorBy(p.x - centre.x, 0);
            else manager->MoveCursorBy(0, p.y - centre.y);
        }
    if (m_Horizontal) p.x -= HalfThumb();
    else p.y -= HalfThumb();
    // The thumb is never placed above or left of the slider's own origin.
    p.x = std::max(p.x, 0);
    p.y = std::max(p.y, 0);
    if (m_Thumb) m_Thumb->SetPosition(guiVector(float(p.x), float(p.y)));
}

void guiSlider::SetFromPoint(const guiPoint& point) {
    guiPoint from, to;
    Track(from, to);
    const float dx = float(to.x - from.x), dy = float(to.y - from.y);
    const float length = std::sqrt(dx * dx + dy * dy);
    float dirX = dx, dirY = dy;
    // A track shorter than a millionth of a pixel keeps its raw vector as direction, avoiding a
    // division by zero.
    if (length > 0.000001f) {
        dirX /= length;
        dirY /= length;
    }
    guiPoint p = point;
    // The point is locked to the track start's row (or column) and clamped to the track's ends
    // along the axis.
    if (m_Horizontal) {
        p.y = from.y;
        const float t = float(p.x - from.x) * dirX;
        if (t < 0) p.x = from.x;
        else if (t > float(int(length))) p.x = to.x;
    } else {
        p.x = from.x;
        const float t = float(p.y - from.y) * dirY;
        if (t < 0) p.y = from.y;
        else if (t > float(int(length))) p.y = to.y;
    }
    // A track without length has only the value 0.
    float value = 0.0f;
    if (length > 0.000001f) {
        const float px = float(p.x - from.x), py = float(p.y - from.y);
        // The value is the distance from the track start over the track length; for example a
        // horizontal track from x = 10 to x = 110 and a point at x = 60 give 50 / 100 = 0.5.
        value = std::sqrt(px * px + py * py) / length;
    }
    SetValue(value, true);
    if (m_ChangeCallback) m_ChangeCallback(value);
}

// --- the mouse -------------------------------------------------------------------------

bool guiSlider::OnMouseDown(int button, const gui::MouseData& data) {
    // Every press is reported, whether or not the thumb is hit.
    SendMessage(guiMsgWidget(GUIMSG_PRESSED, this, "", zu::any()));
    if (m_Thumb) {
        // A press off the thumb converts the screen point to slider pixels before jumping the
        // thumb there.
        if (m_Thumb->HitTest(data.position, nullptr)) m_Dragging = true;
        else SetFromPoint(data.position - m_AbsolutePosition - m_Origin);
    }
    return guiWidget::OnMouseDown(button, data);
}

bool guiSlider::OnMouseMove(const gui::MouseData& data) {
    SendMessage(guiMsgWidget(GUIMSG_MOUSE_ENTERED, this, "", zu::any()));
    if (m_Dragging && m_Thumb) {
        // The thumb's centre shifted by this step's motion along the axis is the new point to
        // follow.
        guiPoint c = ThumbPosition();
        const int mx = int(data.motion[0]), my = int(data.motion[1]);
        if (m_Horizontal) c.x += HalfThumb() + mx;
        else c.y += HalfThumb() + my;
        SetFromPoint(c);
        // SetValue has already moved the cursor by the thumb's move, so the raw motion is taken
        // back, leaving the cursor on the thumb.
        if (GUIManager* manager = GUIManager::GetInstance()) manager->MoveCursorBy(-mx, -my);
    }
    return guiWidget::OnMouseMove(data);
}

// Ends any drag and, unlike the other mouse handlers, does not pass the release on to the base
// widget.
bool guiSlider::OnMouseUp(int, const gui::MouseData&) {
    SendMessage(guiMsgWidget(GUIMSG_RELEASED, this, "", zu::any()));
    m_Dragging = false;
    return true;
}

// Leaving the slider ends a drag, so the thumb stops following the mouse.
bool guiSlider::OnMouseLeave() {
    m_Dragging = false;
    return guiWidget::OnMouseLeave();
}

// --- layout forms ---------------------------------------------------------------------------

void guiSlider::WriteText(std::ostream& out) {
    io::WriteBool(out, "Horiz", m_Horizontal);
    io::WriteVector(out, "From", m_From);
    io::WriteVector(out, "To", m_To);
    out << "Thumb ";
    // The thumb is written as a child reference, read back below as a true/false token with an
    // index.
    WriteChildRef(out, m_Thumb);
    guiWidget::WriteText(out);
}

bool guiSlider::ReadText(std::istream& in) {
    std::string present;
    if (!io::ReadBool(in, m_Horizontal) || !io::ReadVector(in, m_From) || !io::ReadVector(in, m_To) ||
        !io::ReadToken(in, present))
        return false;
    if (present != "true" && present != "false") {
        io::Error("a slider's thumb flag is neither true nor false");
        return false;
    }
    int32_t index = -1;
    if (present == "true" && !(in >> index)) {
        io::Error("a slider's thumb has no child index");
        return false;
    }
    // Children counted before the base read, so the thumb index counts only the children this read
    // adds.
    const int first = GetChildCount();
    if (!guiWidget::ReadText(in)) return false;
    // An index outside those children, or a child that is not an image, leaves m_Thumb as it was
    // or null.
    if (index >= 0 && first + index < GetChildCount()) m_Thumb = guiCast<guiImage>(GetChild(first + index));
    return true;
}

void guiSlider::WriteBinary(zuBinaryStream& out) {
    io::WriteBool(out, m_Horizontal);
    io::WriteVector(out, m_From);
    io::WriteVector(out, m_To);
    WriteChildRef(out, m_Thumb);
    guiWidget::WriteBinary(out);
}

bool guiSlider::ReadBinary(zuBinaryStream& in) {
    bool present = false;
    int32_t index = -1;
    if (!io::ReadBool(in, m_Horizontal) || !io::ReadVector(in, m_From) || !io::ReadVector(in, m_To) ||
        !io::ReadBool(in, present))
        return false;
    if (present && !io::ReadInt(in, index)) return false;
    const int first = GetChildCount();
    if (!guiWidget::ReadBinary(in)) return false;
    // The binary form keeps the same order as the text form: flag, end points, presence flag,
    // index, then the base widget.
    if (present && index >= 0 && first + index < GetChildCount()) m_Thumb = guiCast<guiImage>(GetChild(first + index));
    return true;
}

bool guiSlider::GetProperties(guiPropertyTable& table) {
    table.AddProperty("LoadImage", gui::ActiveFilename("", "*.bmp; *.tga"));
    table.AddProperty("To", m_To);
    table.AddProperty("From", m_From);
    table.AddProperty("Horizontal", m_Horizontal);
    return guiWidget::GetProperties(table);
}

bool guiSlider::SetProperties(const guiPropertyTable& table) {
    std::string text;
    // A non-empty image name replaces the thumb with a new image child and marks the slider dirty.
    if (table.FindText("LoadImage", text) && !text.empty()) {
        if (m_Thumb) RemoveChild(m_Thumb);
        guiImageParams params;
        params.filename = text;
        m_Thumb = new guiImage(params);
        AddChild(m_Thumb, nullptr);
        m_Dirty = true;
    }
    // Only "true" or "1" turn horizontal mode on; any other given text turns it off.
    if (table.FindText("Horizontal", text)) m_Horizontal = text == "true" || text == "1";
    if (table.FindText("From", text)) {
        std::istringstream in(text);
        ReadVectorText(in, m_From);
    }
    if (table.FindText("To", text)) {
        std::istringstream in(text);
        ReadVectorText(in, m_To);
    }
    return guiWidget::SetProperties(table);
}
