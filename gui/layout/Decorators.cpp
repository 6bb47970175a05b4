/*
 * Each decorator wraps one reference-counted widget, becomes that widget's parent, and passes
 * container, owner window, layer, size, dirtiness, device objects and the per-frame update on to
 * it. Type and child queries look at the decorator first and then at the widget. Caption, border
 * and background each add one child glyph of their own (text, four lines or an image) and keep a
 * pointer to it, which RemoveChild clears. Each frame, BeginUpdate re-syncs the geometry before
 * the base pass runs; caption and background push an origin in Update and pop it in EndUpdate, so
 * those two calls must come in pairs. Serialisation writes the subclass fields, then the decorated
 * widget with its type, then the widget base; child references are resolved only after that whole
 * read.
 */
#include "gui/layout/Decorators.h"

#include "graphics/Texture.h"
#include "gui/DrawState.h"
#include "gui/ImageGlyph.h"
#include "gui/Layout.h"
#include "gui/Properties.h"
#include "gui/Window.h"
#include "gui/layout/ChildRef.h"
#include "gui/layout/Lines.h"
#include "gui/text/Text.h"

#include <cmath>
#include <ostream>
#include <sstream>

namespace io = guiLayoutIO;

// --- decorator ------------------------------------------------------------------

guiDecorator::guiDecorator() {
    // Both flags start false for every decorator. Caption and background push their own origin in
    // Update instead.
    m_MovesOrigin = false;
    m_Listed = false;
}

// Delegating to the default constructor sets the flags before the widget is attached.
guiDecorator::guiDecorator(guiWidget* decorated) : guiDecorator() { SetDecorated(decorated); }

guiDecorator::~guiDecorator() { ReleaseDecorated(); }

// The field is cleared before anything else, so a nested call made during the release finds the
// decorator already empty.
void guiDecorator::ReleaseDecorated() {
    guiWidget* old = m_Decorated;
    if (!old) return;
    m_Decorated = nullptr;
    // The parent link is cleared only while it still names this decorator, so a widget that has
    // since been re-parented keeps its new parent.
    if (old->GetParent() == this) old->SetParent(nullptr);
    // Out of the window's lists while it can still be read, when this was
    // the last reference.
    if (old->GetRefCount() == 1 && m_OwnerWindow) m_OwnerWindow->RemoveReferences(old);
    // Drops the reference taken in SetDecorated.
    old->Release();
}

// The new widget is referenced before the old one is released. Re-setting the same widget, held
// only here with count 1, goes 1 → 2 → 1 and is never destroyed in between.
void guiDecorator::SetDecorated(guiWidget* widget) {
    if (widget) widget->AddRef();
    ReleaseDecorated();
    if (!widget) return;
    m_Decorated = widget;
    widget->SetParent(this);
    widget->SetContainer(m_Container);
    widget->SetOwnerWindow(m_OwnerWindow);
    widget->SetLayer(m_Layer);
    // The base setter is used so that a subclass SetPosition does not push the value back onto the
    // widget it was just read from.
    guiWidget::SetPosition(widget->GetPosition());
    // Qualified to skip subclass overrides such as the border's, which would shrink the widget by
    // twice the frame width. The sizes are equal here, so nothing is forwarded to the widget.
    guiDecorator::SetSize(widget->GetSize());
}

// Each setter runs only on a real difference. SetSize is virtual, so a background also recomputes
// its texture coordinates. Position uses the base setter, so nothing is sent back to the widget.
void guiDecorator::MatchDecorated() {
    if (!m_Decorated) return;
    if (GetSize() != m_Decorated->GetSize()) SetSize(m_Decorated->GetSize());
    if (GetPosition() != m_Decorated->GetPosition()) guiWidget::SetPosition(m_Decorated->GetPosition());
}

// Only the wrapped widget is drawn from here; the decorator adds nothing of its own to this call.
void guiDecorator::Draw(uint8_t flag) {
    if (m_Decorated) m_Decorated->Draw(flag);
}

// A query for the wrapped widget's type also succeeds on the decorator, with out filled in by the
// widget's own answer.
bool guiDecorator::IsKindOf(const zuTypeInfo* type, guiGlyph** out) {
    if (guiWidget::IsKindOf(type, out)) return true;
    return m_Decorated && m_Decorated->IsKindOf(type, out);
}

void guiDecorator::SetContainer(guiGlyph* container) {
    guiWidget::SetContainer(container);
    if (m_Decorated) m_Decorated->SetContainer(container);
}

// The decoration's own children are searched first, then the wrapped widget's subtree.
guiGlyph* guiDecorator::FindChild(const std::string& name) {
    if (guiGlyph* found = guiWidget::FindChild(name)) return found;
    return m_Decorated ? m_Decorated->FindChild(name) : nullptr;
}

guiGlyph* guiDecorator::FindChildById(int32_t id) {
    if (guiGlyph* found = guiWidget::FindChildById(id)) return found;
    return m_Decorated ? m_Decorated->FindChildById(id) : nullptr;
}

void guiDecorator::SetOwnerWindow(guiWindow* window) {
    guiWidget::SetOwnerWindow(window);
    if (m_Decorated) m_Decorated->SetOwnerWindow(window);
}

// The equality check stops a widget that calls back into its parent from looping, and avoids a
// redundant resize.
void guiDecorator::SetSize(const guiVector& size) {
    guiWidget::SetSize(size);
    if (m_Decorated && m_Decorated->GetSize() != size) m_Decorated->SetSize(size);
}

void guiDecorator::SetLayer(int32_t layer) {
    guiWidget::SetLayer(layer);
    if (m_Decorated) m_Decorated->SetLayer(layer);
}

// The widget is marked before the decorator. IsDirty reports true if either one is dirty.
void guiDecorator::SetDirty(bool dirty) {
    if (m_Decorated) m_Decorated->SetDirty(dirty);
    guiWidget::SetDirty(dirty);
}

bool guiDecorator::IsDirty() const { return m_Dirty || (m_Decorated && m_Decorated->IsDirty()); }

// The tree variants reach the widget's whole subtree. The decorator's own children are not reached
// through these three calls.
void guiDecorator::InitDeviceObjects() {
    if (m_Decorated) m_Decorated->InitDeviceObjectsTree();
}

void guiDecorator::InvalidateDeviceObjects() {
    if (m_Decorated) m_Decorated->InvalidateDeviceObjectsTree();
}

void guiDecorator::RestoreDeviceObjects() {
    if (m_Decorated) m_Decorated->RestoreDeviceObjectsTree();
}

// Visibility is copied from the widget before the base pass, so hiding the widget also hides its
// decoration.
void guiDecorator::BeginUpdate(guiWindow* window) {
    if (m_Decorated) SetVisible(m_Decorated->IsVisible());
    guiWidget::BeginUpdate(window);
}

// The widget's whole per-frame tree pass is driven from here. The result is always true.
bool guiDecorator::Update(guiUpdateContext& context) {
    if (m_Decorated) m_Decorated->UpdateTree(context);
    return true;
}

// Order: flag, type name line, widget body, then the decorator's own widget data. ReadText reads
// in exactly this order.
void guiDecorator::WriteText(std::ostream& out) {
    io::WriteBool(out, "Widget", m_Decorated != nullptr);
    if (m_Decorated) {
        // The type name lets CreateGlyphFromText build a glyph of the matching class before its
        // body is read.
        out << m_Decorated->GetTypeName() << '\n';
        m_Decorated->WriteText(out);
    }
    guiWidget::WriteText(out);
}

// The temporary reference keeps the read glyph alive across SetDecorated, which takes its own
// reference; the final Release drops only that temporary hold.
bool guiDecorator::TakeReadDecorated(guiGlyph* glyph) {
    // A null glyph means creation failed: the decorator is emptied and the read stops.
    if (!glyph) {
        SetDecorated(nullptr);
        return false;
    }
    glyph->AddRef();
    SetDecorated(guiCast<guiWidget>(glyph));
    glyph->Release();
    return true;
}

bool guiDecorator::ReadText(std::istream& in) {
    bool has = false;
    if (!io::ReadBool(in, has)) return false;
    if (has) {
        if (!TakeReadDecorated(CreateGlyphFromText(in))) return false;
    }
    return guiWidget::ReadText(in);
}

// Same layout as the text form, with a numeric type id in place of the type name.
void guiDecorator::WriteBinary(zuBinaryStream& out) {
    io::WriteBool(out, m_Decorated != nullptr);
    if (m_Decorated) {
        io::WriteInt(out, m_Decorated->GetTypeId());
        m_Decorated->WriteBinary(out);
    }
    guiWidget::WriteBinary(out);
}

bool guiDecorator::ReadBinary(zuBinaryStream& in) {
    bool has = false;
    if (!io::ReadBool(in, has)) return false;
    if (has) {
        if (!TakeReadDecorated(CreateGlyphFromBinary(in))) return false;
    }
    return guiWidget::ReadBinary(in);
}

// --- caption ----------------------------------------------------------------------

guiCaption::guiCaption() = default;

// Both arguments are ignored. The caption starts with placeholder text and no widget, and is added
// with no owner window.
guiCaption::guiCaption(const guiVector&, const guiVector&) {
    guiTextParams params;
    params.text = "Caption";
    m_CaptionText = new guiText(params);
    AddChild(m_CaptionText, nullptr);
}

// The widget is set before the text exists, so the name copy in guiCaption::SetDecorated is
// skipped and params.text stays as given.
guiCaption::guiCaption(guiWidget* decorated, const guiTextParams& params) {
    SetDecorated(decorated);
    m_CaptionText = new guiText(params);
    AddChild(m_CaptionText, nullptr);
    // Two layers above the decorator, the same offset SetLayer keeps later on.
    m_CaptionText->SetLayer(m_Layer + 2);
    MatchDecorated();
}

// Clearing the pointer keeps later calls from touching a glyph that is no longer a child.
int guiCaption::RemoveChild(guiGlyph* child) {
    if (child && child == m_CaptionText) m_CaptionText = nullptr;
    return guiDecorator::RemoveChild(child);
}

// Each new widget renames the caption to that widget's name.
void guiCaption::SetDecorated(guiWidget* widget) {
    guiDecorator::SetDecorated(widget);
    if (m_CaptionText && m_Decorated) m_CaptionText->SetText(m_Decorated->GetName());
}

// Calls the widget base directly, not guiDecorator, so the wrapped widget gets the plain layer and
// the text gets layer + 2.
void guiCaption::SetLayer(int32_t layer) {
    guiWidget::SetLayer(layer);
    if (m_CaptionText) m_CaptionText->SetLayer(layer + 2);
    if (m_Decorated) m_Decorated->SetLayer(layer);
}

bool guiCaption::IsDirty() const { return guiDecorator::IsDirty() || (m_CaptionText && m_CaptionText->IsDirty()); }

// The text's own extent offset is subtracted, so the visible glyphs are centred rather than the
// text origin. For example, a caption 100 wide with extent left 5 and width 40 gives x = -trunc(5
// - 30) = 25.
void guiCaption::CentreText() {
    if (!m_CaptionText) return;
    const Rect extent = m_CaptionText->GetLocalRect();
    const guiPoint size = ToAbsolute(GetSize());
    const float w = float(extent.GetWidth()), h = float(extent.GetHeight());
    const float x = -std::trunc(float(extent.left) - (float(size.x) - w) * 0.5f);
    const float y = -std::trunc(float(extent.top) - (float(size.y) - h) * 0.5f);
    m_CaptionText->SetPosition(guiVector(x, y));
}

// Centring happens only once. Later size changes do not re-centre, and a caption read from a
// layout keeps its stored position.
void guiCaption::BeginUpdate(guiWindow* window) {
    if (!m_Centred) {
        CentreText();
        m_Centred = true;
    }
    MatchDecorated();
    guiDecorator::BeginUpdate(window);
}

// The origin is pushed after the widget's tree has been updated, so only later traversal in this
// pass sees it. EndUpdate pops it.
bool guiCaption::Update(guiUpdateContext& context) {
    guiDecorator::Update(context);
    std::vector<guiPoint>& origins = guiDrawState::OriginStack();
    origins.push_back(m_Origin + m_AbsolutePosition);
    return true;
}

// The bottom entry is never popped, so an unmatched EndUpdate cannot empty the origin stack.
void guiCaption::EndUpdate(guiWindow* window) {
    guiDecorator::EndUpdate(window);
    std::vector<guiPoint>& origins = guiDrawState::OriginStack();
    if (origins.size() > 1) origins.pop_back();
}

// Marks the caption as already placed, so BeginUpdate does not move text whose position was just
// read.
bool guiCaption::BindCaption(bool has, int32_t index) {
    m_Centred = true;
    return guiChildRef::Bind(*this, has, index, m_CaptionText);
}

void guiCaption::WriteText(std::ostream& out) {
    out << "Caption ";
    WriteChildRef(out, m_CaptionText);
    guiDecorator::WriteText(out);
}

// The reference is read first, but it is bound only after the base read has created the children
// it indexes.
bool guiCaption::ReadText(std::istream& in) {
    bool has = false;
    int32_t index = -1;
    return guiChildRef::Read(in, has, index) && guiDecorator::ReadText(in) && BindCaption(has, index);
}

void guiCaption::WriteBinary(zuBinaryStream& out) {
    WriteChildRef(out, m_CaptionText);
    guiDecorator::WriteBinary(out);
}

bool guiCaption::ReadBinary(zuBinaryStream& in) {
    bool has = false;
    int32_t index = -1;
    return guiChildRef::Read(in, has, index) && guiDecorator::ReadBinary(in) && BindCaption(has, index);
}

// --- border -------------------------------------------------------------------------

guiBorder::guiBorder() = default;

// Both arguments are ignored. The frame uses the default width and colour.
guiBorder::guiBorder(const guiVector&, const guiVector&) { BuildLines(); }

int guiBorder::RemoveChild(guiGlyph* child) {
    if (child && child == m_Lines) m_Lines = nullptr;
    return guiDecorator::RemoveChild(child);
}

// Four zero-length lines act as slots that LayoutLines fills. They are not serialised, since every
// read builds them again.
void guiBorder::BuildLines() {
    m_Lines = new guiLines(4, m_BorderWidth);
    m_Lines->SetColor(m_OuterColor);
    m_Lines->SetSerialised(false);
    for (int i = 0; i < 4; ++i) m_Lines->AddLine(guiVector(0, 0), guiVector(0, 0));
    AddChild(m_Lines, nullptr);
}

// The frame grows the widget by the width on every side. A widget at (10,20) sized 100×50 with
// width 2 gives a 104×54 border at (8,18). Base setters are used so the widget is not moved back.
void guiBorder::FitAround() {
    if (!m_Decorated) return;
    const float b = m_BorderWidth;
    const guiPoint size = m_Decorated->ToAbsolute(m_Decorated->GetSize());
    const guiPoint position = m_Decorated->ToAbsolute(m_Decorated->GetPosition());
    const guiVector wanted(float(size.x) + 2 * b, float(size.y) + 2 * b);
    if (GetSize() != wanted) guiWidget::SetSize(wanted);
    const guiVector at(float(position.x) - b, float(position.y) - b);
    if (GetPosition() != at) guiWidget::SetPosition(at);
}

// Lines run down the middle of the band, half a width in from each edge, in the order top, right,
// bottom, left. Example: W = 104 and width 2 put the right line at x + 103.
void guiBorder::LayoutLines() {
    if (!m_Lines) return;
    const guiPoint p = ToAbsolute(GetPosition());
    const guiPoint s = ToAbsolute(GetSize());
    const float x = float(p.x), y = float(p.y), W = float(s.x), H = float(s.y), h = m_BorderWidth * 0.5f;
    m_Lines->SetLine(0, guiVector(x, y + h), guiVector(x + W, y + h));
    m_Lines->SetLine(1, guiVector(x + W - h, y), guiVector(x + W - h, y + H));
    m_Lines->SetLine(2, guiVector(x, y + H - h), guiVector(x + W, y + H - h));
    m_Lines->SetLine(3, guiVector(x + h, y), guiVector(x + h, y + H));
}

void guiBorder::SetPosition(const guiVector& position) {
    guiWidget::SetPosition(position);
    if (!m_Decorated) return;
    const guiPoint p = ToAbsolute(position);
    // The widget sits inset by the frame width; a border at (8,18) places it at (10,20).
    m_Decorated->SetPosition(guiVector(float(p.x) + m_BorderWidth, float(p.y) + m_BorderWidth));
}

void guiBorder::SetSize(const guiVector& size) {
    guiWidget::SetSize(size);
    if (!m_Decorated) return;
    const guiPoint s = ToAbsolute(size);
    // The inner size is the border size less two widths; 104×54 with width 2 leaves 100×50.
    m_Decorated->SetSize(guiVector(float(s.x) - 2 * m_BorderWidth, float(s.y) - 2 * m_BorderWidth));
}

void guiBorder::SetWidth(float width) {
    m_BorderWidth = width;
    if (m_Lines) m_Lines->SetWidth(width);
    // Marking dirty makes the next Update lay out the lines again with the new thickness.
    SetDirty(true);
}

void guiBorder::SetColor(const zuColor& color) {
    m_OuterColor = color;
    if (m_Lines) m_Lines->SetColor(color);
}

void guiBorder::BeginUpdate(guiWindow* window) {
    FitAround();
    guiDecorator::BeginUpdate(window);
}

bool guiBorder::Update(guiUpdateContext& context) {
    guiDecorator::Update(context);
    // Lines are recomputed only on frames where the border's own flag is set, after the widget has
    // been updated.
    if (m_Dirty) LayoutLines();
    return true;
}

void guiBorder::WriteText(std::ostream& out) {
    io::WriteFloat(out, "Width", m_BorderWidth);
    io::WriteColor(out, "Inner", m_InnerColor);
    io::WriteColor(out, "Outer", m_OuterColor);
    guiDecorator::WriteText(out);
}

bool guiBorder::ReadText(std::istream& in) {
    if (!io::ReadFloat(in, m_BorderWidth) || !io::ReadColor(in, m_InnerColor) || !io::ReadColor(in, m_OuterColor) ||
        !guiDecorator::ReadText(in))
        return false;
    // The frame is fitted to the widget just read, then fresh lines are built from the width and
    // outer colour that were read.
    FitAround();
    BuildLines();
    return true;
}

void guiBorder::WriteBinary(zuBinaryStream& out) {
    io::WriteFloat(out, m_BorderWidth);
    io::WriteColor(out, m_InnerColor);
    io::WriteColor(out, m_OuterColor);
    guiDecorator::WriteBinary(out);
}

bool guiBorder::ReadBinary(zuBinaryStream& in) {
    if (!io::ReadFloat(in, m_BorderWidth) || !io::ReadColor(in, m_InnerColor) || !io::ReadColor(in, m_OuterColor) ||
        !guiDecorator::ReadBinary(in))
        return false;
    FitAround();
    BuildLines();
    return true;
}

// The Color property stands for the outer colour, the one the lines are drawn in.
bool guiBorder::GetProperties(guiPropertyTable& table) {
    table.AddProperty("Color", m_OuterColor);
    table.AddProperty("Width", m_BorderWidth);
    return guiWidget::GetProperties(table);
}

// Text that fails to parse leaves the current colour or width unchanged.
bool guiBorder::SetProperties(const guiPropertyTable& table) {
    std::string text;
    if (table.FindText("Color", text)) {
        zuColor color;
        std::istringstream in(text);
        if (ReadColorText(in, color)) SetColor(color);
    }
    if (table.FindText("Width", text)) {
        float width = 0;
        if (std::istringstream(text) >> width) SetWidth(width);
    }
    return guiWidget::SetProperties(table);
}

// --- background ------------------------------------------------------------------------

guiBackground::guiBackground() = default;

// Both arguments are ignored. The image covers the whole decorator with a default half-transparent
// colour.
guiBackground::guiBackground(const guiVector&, const guiVector&) {
    guiImageParams params;
    params.size = guiVector(1, 1, COORD_FRACTION);
    params.foreColor = zuColor(0.5f, 0.5f, 0.0f, 0.5f);
    MakeImage(params);
}

// Tiling is set before the image is made, so the SetSize run by MatchDecorated computes texture
// coordinates from it.
guiBackground::guiBackground(guiWidget* decorated, const guiImageParams& params) {
    SetDecorated(decorated);
    m_Tiling = params.tiling;
    MakeImage(params);
    MatchDecorated();
}

// A size of 1×1 as a fraction makes the image fill the decorator at any size.
void guiBackground::MakeImage(const guiImageParams& params) {
    m_Image = new guiImage(params);
    m_Image->SetSize(guiVector(1, 1, COORD_FRACTION));
    AddChild(m_Image, nullptr);
    m_Image->SetLayer(m_Layer);
}

int guiBackground::RemoveChild(guiGlyph* child) {
    if (child && child == m_Image) m_Image = nullptr;
    return guiDecorator::RemoveChild(child);
}

// Running SetSize again with the current size recomputes the texture coordinates for the new mode.
void guiBackground::SetTiling(bool tiling) {
    m_Tiling = tiling;
    SetSize(GetSize());
}

// With tiling, the texture repeats once per texture size. A 256×128 area and a 64×64 texture give
// an end of (4,2). Without tiling, or when the texture size is zero, the image stretches with an
// end of (1,1).
void guiBackground::SetSize(const guiVector& size) {
    guiDecorator::SetSize(size);
    if (!m_Image) return;
    const guiPoint texture = m_Image->GetTextureSize();
    if (!m_Tiling || texture.x <= 0 || texture.y <= 0) {
        m_Image->SetTexCoordEnd(1, 1);
        return;
    }
    const guiPoint s = ToAbsolute(size);
    m_Image->SetTexCoordEnd(float(s.x) / float(texture.x), float(s.y) / float(texture.y));
}

// The widget takes the same position, because the image lies under it rather than around it.
void guiBackground::SetPosition(const guiVector& position) {
    guiWidget::SetPosition(position);
    if (m_Decorated) m_Decorated->SetPosition(position);
}

// The widget sits one layer above the image, so the image draws beneath it.
void guiBackground::SetLayer(int32_t layer) {
    guiWidget::SetLayer(layer);
    if (m_Image) m_Image->SetLayer(layer);
    if (m_Decorated) m_Decorated->SetLayer(layer + 1);
}

void guiBackground::BeginUpdate(guiWindow* window) {
    MatchDecorated();
    guiDecorator::BeginUpdate(window);
}

bool guiBackground::Update(guiUpdateContext& context) {
    guiDecorator::Update(context);
    // Pushed after the widget's tree update and popped in EndUpdate, the same as the caption.
    guiDrawState::OriginStack().push_back(m_Origin + m_AbsolutePosition);
    return true;
}

void guiBackground::EndUpdate(guiWindow* window) {
    guiDecorator::EndUpdate(window);
    std::vector<guiPoint>& origins = guiDrawState::OriginStack();
    if (origins.size() > 1) origins.pop_back();
}

bool guiBackground::BindImage(bool has, int32_t index) { return guiChildRef::Bind(*this, has, index, m_Image); }

void guiBackground::WriteText(std::ostream& out) {
    io::WriteBool(out, "Tiling", m_Tiling);
    out << "Image ";
    WriteChildRef(out, m_Image);
    guiDecorator::WriteText(out);
}

bool guiBackground::ReadText(std::istream& in) {
    bool has = false;
    int32_t index = -1;
    if (!io::ReadBool(in, m_Tiling)) return false;
    guiVector ignored;
    // Layouts whose version is at most 1.01 hold an extra vector here. It is read and discarded so
    // the fields that follow line up.
    if (*GetLayoutVersion() <= 1.01f && !io::ReadVector(in, ignored)) return false;
    return guiChildRef::Read(in, has, index) && guiDecorator::ReadText(in) && BindImage(has, index);
}

void guiBackground::WriteBinary(zuBinaryStream& out) {
    io::WriteBool(out, m_Tiling);
    WriteChildRef(out, m_Image);
    guiDecorator::WriteBinary(out);
}

bool guiBackground::ReadBinary(zuBinaryStream& in) {
    bool has = false;
    int32_t index = -1;
    if (!io::ReadBool(in, m_Tiling)) return false;
    guiVector ignored;
    if (*GetLayoutVersion() <= 1.01f && !io::ReadVector(in, ignored)) return false;
    return guiChildRef::Read(in, has, index) && guiDecorator::ReadBinary(in) && BindImage(has, index);
}

bool guiBackground::GetProperties(guiPropertyTable& table) {
    table.AddProperty("Tile", m_Tiling);
    return guiWidget::GetProperties(table);
}

bool guiBackground::SetProperties(const guiPropertyTable& table) {
    std::string text;
    // Only the text "1" turns tiling on; any other value turns it off.
    if (table.FindText("Tile", text)) SetTiling(text == "1");
    return guiWidget::SetProperties(table);
}
