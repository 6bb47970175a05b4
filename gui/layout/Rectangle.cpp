/*
 * Draws a rectangle through two children, a stretched fill image and a four-segment border, whose
 * pointers are kept in m_FillImage and m_BorderLines. The setters store a value, pass it to the
 * child if one exists and mark the rectangle dirty. BeginUpdate then rebuilds the border from the
 * current size and width and applies fill visibility. RemoveChild clears the cached pointer when
 * its child goes, and the layout forms store the settings plus the children's indices, which
 * reading turns back into pointers.
 */
#include "gui/layout/Rectangle.h"

#include "gui/ImageGlyph.h"
#include "gui/LayoutIO.h"
#include "gui/Properties.h"
#include "gui/layout/Lines.h"

#include <ostream>
#include <sstream>

namespace io = guiLayoutIO;

// The size is set before BuildFill because BuildBorder, which it calls, measures the rectangle.
guiRectangle::guiRectangle(const guiVector& position, const guiVector& size) {
    guiGlyph::SetSize(size);
    guiGlyph::SetPosition(position);
    BuildFill();
}

void guiRectangle::BuildFill() {
    guiImageParams params;
    params.size = guiVector(1, 1, COORD_FRACTION);
    params.foreColor = m_FillColor;
    m_FillImage = new guiImage(params);
    m_FillImage->SetColor(m_FillColor);
    AddChild(m_FillImage, nullptr);
    // The border is built after the fill so its child order can be set one above the fill's.
    BuildBorder();
}

void guiRectangle::BuildBorder() {
    if (m_BorderLines) {
        guiLines* old = m_BorderLines;
        m_BorderLines = nullptr;
        // The pointer is cleared first and the base RemoveChild is called directly, bypassing this
        // class's override.
        guiGlyph::RemoveChild(old);
    }
    const guiPoint size = ToAbsolute(GetSize());
    // h is half the stroke width, and the two vertical segments sit h inside the edges. With W =
    // 100 and w = 4, the right segment runs at x = 98 and the left at x = 2.
    const float W = float(size.x), H = float(size.y), w = m_BorderWidth, h = w / 2;
    // A width of 0 or less builds nothing, so the old border, already removed, is simply gone.
    if (w > 0) {
        m_BorderLines = new guiLines(4, w);
        m_BorderLines->AddLine(guiVector(0, 0), guiVector(W, 0));
        m_BorderLines->AddLine(guiVector(W - h, 0), guiVector(W - h, H));
        m_BorderLines->AddLine(guiVector(W, H), guiVector(0, H));
        m_BorderLines->AddLine(guiVector(h, H), guiVector(h, 0));
        m_BorderLines->SetColor(m_BorderColor);
        AddChild(m_BorderLines, m_OwnerWindow);
        // The border draws above the fill, whatever order the rectangle itself
        // has among its siblings (which decides whether children get one).
        m_BorderLines->SetChildOrder(m_FillImage ? m_FillImage->GetChildOrder() + 1 : 1);
        if (m_DeviceInitialised) m_BorderLines->InitDeviceObjectsTree();
    }
    // This is the only place the filled flag is applied, so SetFilled takes effect at the next
    // rebuild.
    if (m_FillImage) m_FillImage->SetVisible(m_Filled);
    if (m_BorderLines) m_BorderLines->SetVisible(true);
}

int guiRectangle::RemoveChild(guiGlyph* child) {
    // Clearing the cache keeps the rectangle from pointing at a child it no longer has.
    if (child && child == m_FillImage) m_FillImage = nullptr;
    if (child && child == m_BorderLines) m_BorderLines = nullptr;
    return guiGlyph::RemoveChild(child);
}

void guiRectangle::BeginUpdate(guiWindow* window) {
    // The setters only mark the rectangle dirty; the border and fill visibility catch up here,
    // before the base update.
    if (m_Dirty) BuildBorder();
    guiGlyph::BeginUpdate(window);
}

void guiRectangle::SetFillColor(const zuColor& color) {
    m_FillColor = color;
    // An existing fill is recoloured at once, and the dirty flag still forces a border rebuild at
    // the next update.
    if (m_FillImage) m_FillImage->SetColor(color);
    SetDirty(true);
}

void guiRectangle::SetBorderColor(const zuColor& color) {
    m_BorderColor = color;
    if (m_BorderLines) m_BorderLines->SetColor(color);
    SetDirty(true);
}

void guiRectangle::SetBorderWidth(float width) {
    m_BorderWidth = width;
    if (m_BorderLines) m_BorderLines->SetWidth(width);
    SetDirty(true);
}

void guiRectangle::SetFilled(bool filled) {
    m_Filled = filled;
    SetDirty(true);
}

// --- layout forms -------------------------------------------------------------------

namespace {

void WriteIndex(std::ostream& out, const char* key, int index) { io::WriteInt(out, key, index); }

}  // namespace

bool guiRectangle::BindChildren(int32_t fill, int32_t border) {
    // -1 means there is no such child; any other index must name an existing child, or the read
    // fails.
    if (fill < -1 || fill >= GetChildCount() || border < -1 || border >= GetChildCount()) {
        io::Error("a rectangle names a child it does not have");
        return false;
    }
    m_FillImage = fill >= 0 ? guiCast<guiImage>(GetChild(fill)) : nullptr;
    m_BorderLines = border >= 0 ? guiCast<guiLines>(GetChild(border)) : nullptr;
    return true;
}

void guiRectangle::WriteText(std::ostream& out) {
    io::WriteInt(out, "Filled", m_Filled ? 1 : 0);
    io::WriteColor(out, "FillColor", m_FillColor);
    io::WriteFloat(out, "BorderWidth", m_BorderWidth);
    io::WriteColor(out, "BorderColor", m_BorderColor);
    // Children are written by index so the read can bind the pointers again.
    WriteIndex(out, "Fill", IndexOfChild(m_FillImage));
    WriteIndex(out, "Border", IndexOfChild(m_BorderLines));
    guiGlyph::WriteText(out);
}

bool guiRectangle::ReadText(std::istream& in) {
    int32_t filled = 1, fill = -1, border = -1;
    // The base class data comes last in the stream, so BindChildren runs only after
    // guiGlyph::ReadText has succeeded.
    if (!io::ReadInt(in, filled) || !io::ReadColor(in, m_FillColor) || !io::ReadFloat(in, m_BorderWidth) ||
        !io::ReadColor(in, m_BorderColor) || !io::ReadInt(in, fill) || !io::ReadInt(in, border) ||
        !guiGlyph::ReadText(in))
        return false;
    // Any nonzero value counts as filled.
    m_Filled = filled != 0;
    return BindChildren(fill, border);
}

void guiRectangle::WriteBinary(zuBinaryStream& out) {
    io::WriteBool(out, m_Filled);
    io::WriteColor(out, m_FillColor);
    io::WriteFloat(out, m_BorderWidth);
    io::WriteColor(out, m_BorderColor);
    io::WriteInt(out, IndexOfChild(m_FillImage));
    io::WriteInt(out, IndexOfChild(m_BorderLines));
    guiGlyph::WriteBinary(out);
}

bool guiRectangle::ReadBinary(zuBinaryStream& in) {
    int32_t fill = -1, border = -1;
    if (!io::ReadBool(in, m_Filled) || !io::ReadColor(in, m_FillColor) || !io::ReadFloat(in, m_BorderWidth) ||
        !io::ReadColor(in, m_BorderColor) || !io::ReadInt(in, fill) || !io::ReadInt(in, border) ||
        !guiGlyph::ReadBinary(in))
        return false;
    // Reads in the same order as WriteBinary, then binds the child indices exactly as the text
    // form does.
    return BindChildren(fill, border);
}

// --- properties -----------------------------------------------------------------------

bool guiRectangle::GetProperties(guiPropertyTable& table) {
    table.AddProperty("BorderColor", m_BorderColor);
    table.AddProperty("BorderWidth", m_BorderWidth);
    table.AddProperty("FillColor", m_FillColor);
    table.AddProperty("Filled", m_Filled);
    return guiGlyph::GetProperties(table);
}

bool guiRectangle::SetProperties(const guiPropertyTable& table) {
    std::string text;
    zuColor color;
    if (table.FindText("BorderColor", text)) {
        std::istringstream in(text);
        if (ReadColorText(in, color)) SetBorderColor(color);
    }
    if (table.FindText("BorderWidth", text)) {
        float width = 0;
        // A width that does not parse leaves the old one in place.
        if (std::istringstream(text) >> width) SetBorderWidth(width);
    }
    if (table.FindText("FillColor", text)) {
        std::istringstream in(text);
        if (ReadColorText(in, color)) SetFillColor(color);
    }
    // Only the exact text "1" turns the fill on; any other text turns it off.
    if (table.FindText("Filled", text)) SetFilled(text == "1");
    return guiGlyph::SetProperties(table);
}
