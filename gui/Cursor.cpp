/*
 * Implements the GUI mouse cursor as a widget that wraps one guiImage built from a file name.
 * CreateImage rebuilds that image whenever a name is read from a layout. Draw, dirty, update and
 * device-object calls are passed on to the image. The hotspot is stored negated in m_Offset, so
 * positioning only has to add it.
 */
#include "gui/Cursor.h"

#include "gui/ImageGlyph.h"
#include "gui/LayoutIO.h"

#include <sstream>

namespace io = guiLayoutIO;

guiCursor::guiCursor() { CreateImage(); }

guiCursor::guiCursor(const std::string& fileName, int hotspotX, int hotspotY)
    : m_FileName(fileName), m_Offset(-hotspotX, -hotspotY) {
    CreateImage();
}

guiCursor::guiCursor(const guiVector&, const guiVector&) : guiCursor() {}

guiCursor::~guiCursor() {
    if (m_Image) {
        m_Image->AddRef();
        m_Image->Release();
    }
}

void guiCursor::CreateImage() {
    if (m_Image) {
        m_Image->AddRef();
        m_Image->Release();
    }
    guiImageParams params;
    params.filename = m_FileName;
    m_Image = new guiImage(params);
    m_Image->SetAlpha(true);
    m_Image->GetRenderState().sortAlpha = true;
    // When m_DeviceInitialised is set, the new image gets its device objects now. Otherwise it
    // gets them later through InitDeviceObjects.
    if (m_DeviceInitialised) m_Image->InitDeviceObjectsTree();
    guiGlyph::SetSize(m_Image->GetSize());
}

void guiCursor::SetImage(const std::string& fileName) {
    m_FileName = fileName;
    const bool visible = m_Visible;
    m_Visible = false;
    m_Image->SetImage(fileName, false);
    // The widget's size follows the size of the new picture.
    guiGlyph::SetSize(m_Image->GetSize());
    m_Visible = visible;
}

void guiCursor::Draw(uint8_t flag) {
    if (m_Visible && m_Image) m_Image->Draw(flag);
}

void guiCursor::SetPosition(const guiVector& v) {
    // With the mouse at (100, 50) and an offset of (-8, -4), the image is placed at (92, 46), and
    // that point goes on as a pixel vector.
    const guiPoint p = ToAbsolute(v) + m_Offset;
    guiWidget::SetPosition(guiVector(float(p.x), float(p.y)));
}

void guiCursor::SetDirty(bool dirty) {
    guiWidget::SetDirty(dirty);
    if (m_Image) m_Image->SetDirty(dirty);
}

void guiCursor::InitDeviceObjects() {
    if (m_Image) m_Image->InitDeviceObjectsTree();
}

void guiCursor::InvalidateDeviceObjects() {
    if (m_Image) m_Image->InvalidateDeviceObjectsTree();
}

void guiCursor::RestoreDeviceObjects() {
    if (m_Image) m_Image->RestoreDeviceObjectsTree();
}

bool guiCursor::Update(guiUpdateContext& context) {
    if (m_Image) m_Image->UpdateTree(context);
    return true;
}

void guiCursor::WriteText(std::ostream& out) {
    io::WriteString(out, "Filename", m_FileName);
    // This writes the stored offset, which is the negated hotspot. ReadText loads it back into
    // m_Offset unchanged, so the value round-trips.
    io::WritePoint(out, "Hotspot", m_Offset);
    guiWidget::WriteText(out);
}

bool guiCursor::ReadText(std::istream& in) {
    // A file name with a blank is cut at the blank: the rest of its line goes.
    // An empty name (a cursor without a picture) is a line with the key alone.
    std::string line;
    if (!io::ReadLine(in, line)) return false;
    m_FileName.clear();
    std::istringstream(line) >> m_FileName;
    if (!io::ReadPoint(in, m_Offset)) return false;
    // The image is rebuilt only after both the name and the offset have been read, and before the
    // base class reads the rest.
    CreateImage();
    return guiWidget::ReadText(in);
}

void guiCursor::WriteBinary(zuBinaryStream& out) {
    io::WriteString(out, m_FileName);
    io::WritePoint(out, m_Offset);
    guiWidget::WriteBinary(out);
}

bool guiCursor::ReadBinary(zuBinaryStream& in) {
    if (!io::ReadString(in, m_FileName) || !io::ReadPoint(in, m_Offset)) return false;
    CreateImage();
    return guiWidget::ReadBinary(in);
}
