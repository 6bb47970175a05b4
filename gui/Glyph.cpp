/*
 * guiGlyph is the node of the interface tree: it holds reference-counted children, a parent, an
 * owner window and a container that its fraction or pixel coordinates resolve against. Each frame
 * UpdateTree recomputes absolute geometry, and BeginUpdate pushes origin and clip entries on
 * shared draw-state stacks. The glyph then lists itself in its owner window's draw list, updates,
 * walks its children while holding references to them, and EndUpdate pops what it pushed. Children
 * leave through Detach, which clears what the window and the manager hold before releasing. Text
 * and binary layouts store the same fields in the same order, with each serialised child headed by
 * its type name or id.
 */
#include "gui/Glyph.h"

#include "framework/StringUtil.h"
#include "graphics/GraphicsManager.h"
#include "gui/DrawState.h"
#include "gui/GUIManager.h"
#include "gui/Layout.h"
#include "gui/LayoutIO.h"
#include "gui/Properties.h"
#include "gui/Window.h"

#include <sstream>
#include <unordered_set>

namespace io = guiLayoutIO;

guiGlyph::guiGlyph() = default;

// Children are detached first, so the manager and windows drop their pointers into this subtree
// while it still exists.
guiGlyph::~guiGlyph() {
    RemoveAllChildren();
    // Timed effects only point at their targets: none may outlive this one.
    if (GUIManager* manager = GUIManager::GetInstance()) manager->ForgetEffectsOf(this);
}

void guiGlyph::Draw(uint8_t) {}

// Returns false when either type is missing; out is written only on success.
bool guiGlyph::IsKindOf(const zuTypeInfo* type, guiGlyph** out) {
    const zuTypeInfo* info = GetTypeInfo();
    if (!info || !type || !info->IsDerivedFrom(type)) return false;
    if (out) *out = this;
    return true;
}

// Takes a reference. A null owner means the parent's owner is used; the child's layer is one
// deeper. When this glyph's m_ChildOrder is -1, the child's order is set to its index. A child
// added to a tree with device objects gets its own at once.
void guiGlyph::AddChild(guiGlyph* child, guiWindow* owner) {
    if (!child) return;
    child->AddRef();
    child->SetOwnerWindow(owner ? owner : m_OwnerWindow);
    child->m_Parent = this;
    child->SetContainer(this);
    child->SetLayer(m_Layer + 1);
    if (m_ChildOrder == -1) child->m_ChildOrder = int32_t(m_Children.size());
    if (m_DeviceInitialised) child->InitDeviceObjectsTree();
    m_Children.push_back(child);
}

// Returns -1 for a glyph that is not a child, or else the count Detach reports.
int guiGlyph::RemoveChild(guiGlyph* child) {
    const int index = IndexOfChild(child);
    if (index < 0) return -1;
    // Out of the list first, so nothing reached from the child's destructor
    // finds it here any more.
    m_Children.erase(m_Children.begin() + index);
    return Detach(child);
}

// The kept children stay in their order. Glyphs that are not children are ignored, and a glyph
// listed twice is detached once.
void guiGlyph::RemoveChildren(const std::vector<guiGlyph*>& leaving) {
    if (leaving.empty()) return;
    // One pass over the children however many leave: a long text drops tens
    // of thousands of words at once.
    const std::unordered_set<const guiGlyph*> wanted(leaving.begin(), leaving.end());
    std::vector<guiGlyph*> kept;
    std::vector<guiGlyph*> removed;
    kept.reserve(m_Children.size());
    for (guiGlyph* child : m_Children) (wanted.count(child) ? removed : kept).push_back(child);
    m_Children.swap(kept);
    for (guiGlyph* child : removed) Detach(child);
}

// m_Parent is read before Release, which may destroy the child. The return is the remaining count,
// 0 when the child is gone. Unlinking parent and owner only when this glyph is the parent leaves a
// child that was moved elsewhere untouched.
int guiGlyph::Detach(guiGlyph* child) {
    const bool ownParent = child->m_Parent == this;
    // Whoever else holds the child (a handler up the stack, a routing loop)
    // keeps it alive, but it has left the tree: no window routes to it or to
    // its descendants from now on. One nobody else holds leaves the window's
    // lists while it can still be read.
    const bool held = child->GetRefCount() > 1;
    if (held) ForgetLeaving(child);
    else if (guiWindow* window = ListingWindow()) window->RemoveReferences(child);
    const int count = child->Release();
    if (count != 0 && ownParent) {
        child->m_Parent = nullptr;
        child->SetOwnerWindow(nullptr);
    }
    return count;
}

// A window lists its own children; any other glyph goes to its owner window.
guiWindow* guiGlyph::ListingWindow() {
    guiWindow* window = guiCast<guiWindow>(this);
    return window ? window : m_OwnerWindow;
}

void guiGlyph::ForgetLeaving(guiGlyph* glyph) {
    if (guiWindow* window = ListingWindow()) window->RemoveReferencesUnder(glyph);
    if (GUIManager* manager = GUIManager::GetInstance()) manager->ForgetRemoved(glyph);
}

// Walks the parent chain and counts the glyph itself as under root.
bool guiGlyph::IsUnder(const guiGlyph* root) const {
    for (const guiGlyph* g = this; g; g = g->m_Parent)
        if (g == root) return true;
    return false;
}

// Children go in reverse order. The outer loop repeats if a Detach, through a destructor, adds
// children here.
void guiGlyph::RemoveAllChildren() {
    // The last first, as before; the loop catches children added meanwhile.
    while (!m_Children.empty()) {
        std::vector<guiGlyph*> leaving;
        leaving.swap(m_Children);
        for (auto child = leaving.rbegin(); child != leaving.rend(); ++child) Detach(*child);
    }
}

// Depth-first search with this glyph checked first; names compare without regard to case, and the
// first match wins.
guiGlyph* guiGlyph::FindChild(const std::string& name) {
    if (ToLower(m_Name) == ToLower(name)) return this;
    for (guiGlyph* child : m_Children)
        if (guiGlyph* found = child->FindChild(name)) return found;
    return nullptr;
}

guiGlyph* guiGlyph::FindChildById(int32_t id) {
    if (m_ID == id) return this;
    for (guiGlyph* child : m_Children)
        if (guiGlyph* found = child->FindChildById(id)) return found;
    return nullptr;
}

// Sets the whole subtree.
void guiGlyph::SetOwnerWindow(guiWindow* window) {
    m_OwnerWindow = window;
    for (guiGlyph* child : m_Children) child->SetOwnerWindow(window);
}

// An unchanged position does nothing. The absolute position is recomputed against the container's
// current size, and the whole subtree is marked dirty.
void guiGlyph::SetPosition(const guiVector& v) {
    if (v == m_Position) return;
    m_Position = v;
    m_AbsolutePosition = ToAbsolute(m_Position);
    SetDirty(true);
}

// The absolute size is recomputed even when the size is unchanged, so it follows the container's
// current size.
void guiGlyph::SetSize(const guiVector& v) {
    if (v != m_Size) {
        m_Size = v;
        SetDirty(true);
    }
    m_AbsoluteSize = ToAbsolute(m_Size);
}

// The absolute size waits for the next UpdateTree; the same holds for the three setters below.
void guiGlyph::SetWidth(float fraction) {
    m_Size.x = guiCoord(fraction, COORD_FRACTION);
    SetDirty(true);
}

void guiGlyph::SetWidthPixels(unsigned pixels) {
    m_Size.x = guiCoord(float(pixels), COORD_PIXELS);
    SetDirty(true);
}

void guiGlyph::SetHeight(float fraction) {
    m_Size.y = guiCoord(fraction, COORD_FRACTION);
    SetDirty(true);
}

void guiGlyph::SetHeightPixels(unsigned pixels) {
    m_Size.y = guiCoord(float(pixels), COORD_PIXELS);
    SetDirty(true);
}

Rect guiGlyph::GetLocalRect() {
    const guiPoint s = ToAbsolute(GetSize());
    return Rect(0, 0, s.x, s.y);
}

// Showing also shows every hidden ancestor; hiding changes only this glyph.
void guiGlyph::SetVisible(bool visible) {
    if (visible == m_Visible) return;
    m_Visible = visible;
    if (visible && m_Parent) m_Parent->SetVisible(true);
}

// Each level is one deeper: a glyph at 5 gives its children 6 and its grandchildren 7.
void guiGlyph::SetLayer(int32_t layer) {
    m_Layer = layer;
    for (guiGlyph* child : m_Children) child->SetLayer(layer + 1);
}

void guiGlyph::SetDirty(bool dirty) {
    m_Dirty = dirty;
    for (guiGlyph* child : m_Children) child->SetDirty(dirty);
}

// One piece covering the whole glyph, whatever the index.
Rect guiGlyph::GetPieceRect(int) { return Rect(0, 0, m_AbsoluteSize.x, m_AbsoluteSize.y); }

// out must have room for count entries.
void guiGlyph::GetPieceInfo(int first, int count, guiPieceInfo* out) {
    for (int n = 0; n < count; ++n) {
        out[n].rect = GetPieceRect(first + n);
        out[n].space = IsPieceSpace(first + n);
        out[n].lineBreak = IsPieceBreak(first + n);
    }
}

guiCreateParams* guiGlyph::CreatePieceParams(int, int) { return nullptr; }

// Resolves against the container's absolute size; without a container it uses the screen, and
// without graphics 800 by 600.
guiPoint guiGlyph::ToAbsolute(const guiVector& v) const {
    int width = 800, height = 600;
    if (m_Container) {
        guiPoint extent = m_Container->m_AbsoluteSize;
        // A container not updated yet still knows its own size.
        if (extent.x == 0 && extent.y == 0) extent = m_Container->ToAbsolute(m_Container->GetSize());
        width = extent.x;
        height = extent.y;
    } else if (zuGraphicsManager* graphics = zuGraphicsManager::GetInstance()) {
        width = graphics->GetScreenWidth();
        height = graphics->GetScreenHeight();
    }
    return guiPoint(v.x.Resolve(width), v.y.Resolve(height));
}

bool guiGlyph::UpdateTree(guiUpdateContext& context) {
    // A hidden subtree is skipped entirely: no draw-list entries, no stack pushes, and its dirty
    // flags stay set.
    if (!m_Visible) return true;
    m_AbsolutePosition = ToAbsolute(GetPosition());
    m_AbsoluteSize = ToAbsolute(GetSize());
    BeginUpdate(context.window);
    // The owner window itself is not listed, nor are glyphs that are unlisted or clipped.
    if (m_OwnerWindow && m_OwnerWindow != static_cast<guiGlyph*>(this) && m_Listed && !m_Clipped)
        m_OwnerWindow->AddToDrawList(this);
    Update(context);
    // A child's update may remove children: walk a copy that holds them. The
    // copies of every level share one list kept from frame to frame, so a
    // long text's thousands of words are not copied into a new one each time.
    thread_local std::vector<guiGlyph*> held;
    // Each call owns the range from first to last; nested calls append past last and cut back to
    // their own first. Indices are used because a nested insert may reallocate the list. The
    // references keep a child that is removed during the walk alive until its update ends.
    const size_t first = held.size();
    held.insert(held.end(), m_Children.begin(), m_Children.end());
    const size_t last = held.size();
    for (size_t i = first; i < last; ++i) held[i]->AddRef();
    for (size_t i = first; i < last; ++i) held[i]->UpdateTree(context);
    for (size_t i = first; i < last; ++i) held[i]->Release();
    held.resize(first);
    EndUpdate(context.window);
    return true;
}

void guiGlyph::BeginUpdate(guiWindow*) {
    // m_Origin keeps the parent's origin; a copy is pushed for the children.
    std::vector<guiPoint>& origins = guiDrawState::OriginStack();
    if (origins.empty()) origins.emplace_back(0, 0);
    m_Origin = origins.back();
    origins.push_back(origins.back());
    const guiPoint offset = ToAbsolute(GetPosition());
    guiPoint p;
    // With m_MovesOrigin the pushed origin shifts by the offset, so children are placed relative
    // to this glyph; otherwise p serves only for the clip.
    if (m_MovesOrigin) {
        origins.back().Offset(offset.x, offset.y);
        p = origins.back();
    } else {
        p = origins.back() + offset;
    }
    // CLIP_TO_PARENT narrows the enclosing clip, while CLIP_TO_SELF replaces it. A 2048 by 1536
    // base clip is pushed when the stack is empty.
    if (m_ClipMode == CLIP_TO_PARENT || m_ClipMode == CLIP_TO_SELF) {
        const Rect local = GetLocalRect();
        p.Offset(local.left, local.top);
        const guiPoint q = p + ToAbsolute(GetSize());
        const Rect r(p.x, p.y, q.x, q.y);
        std::vector<Rect>& clips = guiDrawState::ClipStack();
        if (clips.empty()) clips.emplace_back(0, 0, 2048, 1536);
        clips.push_back(m_ClipMode == CLIP_TO_PARENT ? Rect::Intersect(clips.back(), r) : r);
    }
}

bool guiGlyph::Update(guiUpdateContext&) { return true; }

// Pops what BeginUpdate pushed, but never the base origin. The dirty flag clears only after the
// children have been updated.
void guiGlyph::EndUpdate(guiWindow*) {
    std::vector<guiPoint>& origins = guiDrawState::OriginStack();
    if (origins.size() > 1) origins.pop_back();
    if (m_ClipMode == CLIP_TO_PARENT || m_ClipMode == CLIP_TO_SELF) {
        std::vector<Rect>& clips = guiDrawState::ClipStack();
        if (!clips.empty()) clips.pop_back();
    }
    m_Dirty = false;
}

// Each glyph's device objects are created once; children are visited either way.
void guiGlyph::InitDeviceObjectsTree() {
    if (!m_DeviceInitialised) InitDeviceObjects();
    for (guiGlyph* child : m_Children) child->InitDeviceObjectsTree();
    m_DeviceInitialised = true;
}

void guiGlyph::InvalidateDeviceObjectsTree() {
    if (m_DeviceInitialised) InvalidateDeviceObjects();
    for (guiGlyph* child : m_Children) child->InvalidateDeviceObjectsTree();
    m_DeviceInitialised = false;
}

// Only glyphs without device objects are restored, and the whole subtree is marked dirty.
void guiGlyph::RestoreDeviceObjectsTree() {
    if (!m_DeviceInitialised) RestoreDeviceObjects();
    m_DeviceInitialised = true;
    SetDirty(true);
    for (guiGlyph* child : m_Children) child->RestoreDeviceObjectsTree();
}

// Returns null when the index is out of range.
guiGlyph* guiGlyph::GetChild(int index) const {
    if (index < 0 || index >= int(m_Children.size())) return nullptr;
    return m_Children[size_t(index)];
}

int guiGlyph::IndexOfChild(const guiGlyph* glyph) const {
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (m_Children[i] == glyph) return int(i);
    return -1;
}

// --- layout forms -------------------------------------------------------------

void guiGlyph::WriteText(std::ostream& out) {
    // The order must match ReadText and ReadBinary field for field.
    io::WriteString(out, "Name", m_Name);
    io::WriteInt(out, "ID", m_ID);
    io::WriteVector(out, "Position", m_Position);
    io::WriteVector(out, "Size", m_Size);
    io::WriteBool(out, "Visible", m_Visible);
    io::WriteInt(out, "ChildOrder", m_ChildOrder);
    io::WriteInt(out, "ClipMode", m_ClipMode);
    WriteChildren(out);
}

void guiGlyph::WriteChildren(std::ostream& out) {
    int32_t count = 0;
    // Counts only serialised children, so the count matches the blocks written after it. Each
    // block starts with the type name so the reader can build the right kind.
    for (guiGlyph* child : m_Children) count += child->m_Serialised;
    io::WriteInt(out, "NumChildren", count);
    for (guiGlyph* child : m_Children) {
        if (!child->m_Serialised) continue;
        out << child->GetTypeName() << '\n';
        child->WriteText(out);
    }
}

// Values go into locals and are applied only once the whole header is read; the name is read
// straight into m_Name. The id is present only from LAYOUT_VERSION_ID on. Children are appended
// after existing ones, and a failed child returns false with the earlier ones kept.
bool guiGlyph::ReadText(std::istream& in) {
    guiVector position, size;
    bool visible = true;
    int32_t childOrder = -1, clipMode = 0, count = 0;
    if (!io::ReadLine(in, m_Name)) return false;
    if (*GetLayoutVersion() >= LAYOUT_VERSION_ID && !io::ReadInt(in, m_ID)) return false;
    if (!io::ReadVector(in, position) || !io::ReadVector(in, size) || !io::ReadBool(in, visible) ||
        !io::ReadInt(in, childOrder) || !io::ReadInt(in, clipMode) || !io::ReadCount(in, count))
        return false;
    SetPosition(position);
    SetSize(size);
    SetVisible(visible);
    m_ChildOrder = childOrder;
    m_ClipMode = clipMode;
    for (int32_t i = 0; i < count; ++i) {
        guiGlyph* child = CreateGlyphFromText(in);
        if (!child) return false;
        AddChild(child, nullptr);
    }
    return true;
}

void guiGlyph::WriteBinary(zuBinaryStream& out) {
    io::WriteString(out, m_Name);
    io::WriteInt(out, m_ID);
    io::WriteVector(out, m_Position);
    io::WriteVector(out, m_Size);
    io::WriteBool(out, m_Visible);
    io::WriteInt(out, m_ChildOrder);
    io::WriteInt(out, m_ClipMode);
    WriteChildren(out);
}

void guiGlyph::WriteChildren(zuBinaryStream& out) {
    int32_t count = 0;
    for (guiGlyph* child : m_Children) count += child->m_Serialised;
    io::WriteInt(out, count);
    for (guiGlyph* child : m_Children) {
        if (!child->m_Serialised) continue;
        io::WriteInt(out, child->GetTypeId());
        child->WriteBinary(out);
    }
}

// The same steps as ReadText, with the child kind given by id.
bool guiGlyph::ReadBinary(zuBinaryStream& in) {
    guiVector position, size;
    bool visible = true;
    int32_t childOrder = -1, clipMode = 0, count = 0;
    if (!io::ReadString(in, m_Name)) return false;
    if (*GetLayoutVersion() >= LAYOUT_VERSION_ID && !io::ReadInt(in, m_ID)) return false;
    // Every child block holds at least its kind id.
    if (!io::ReadVector(in, position) || !io::ReadVector(in, size) || !io::ReadBool(in, visible) ||
        !io::ReadInt(in, childOrder) || !io::ReadInt(in, clipMode) || !io::ReadCount(in, count, 4))
        return false;
    SetPosition(position);
    SetSize(size);
    SetVisible(visible);
    m_ChildOrder = childOrder;
    m_ClipMode = clipMode;
    for (int32_t i = 0; i < count; ++i) {
        guiGlyph* child = CreateGlyphFromBinary(in);
        if (!child) return false;
        AddChild(child, nullptr);
    }
    return true;
}

// --- properties ---------------------------------------------------------------

bool guiGlyph::GetProperties(guiPropertyTable& table) {
    // The clip mode is offered as a list of named choices.
    gui::ActiveList clip(m_ClipMode);
    clip.AddChoice(CLIP_NONE, "None");
    clip.AddChoice(CLIP_TO_PARENT, "To Parent");
    clip.AddChoice(CLIP_TO_SELF, "To Self");
    table.AddProperty("ClipMode", clip);
    table.AddProperty("ChildOrder", m_ChildOrder);
    table.AddProperty("Layer", m_Layer);
    table.AddProperty("Visible", m_Visible);
    table.AddProperty("Size", GetSize());
    table.AddProperty("Position", GetPosition());
    table.AddProperty("Name", m_Name);
    return true;
}

bool guiGlyph::SetProperties(const guiPropertyTable& table) {
    std::string text;
    if (table.FindText("ClipMode", text)) {
        std::istringstream(text) >> m_ClipMode;
        SetDirty(true);
    }
    // "0" gives a default vector.
    if (table.FindText("Position", text)) {
        guiVector v;
        if (text != "0") {
            std::istringstream in(text);
            ReadVectorText(in, v);
        }
        SetPosition(v);
        SetDirty(true);
    }
    if (table.FindText("Size", text)) {
        guiVector v;
        // "1" fills the container; "x" copies the first child's size, or keeps this glyph's own
        // when there is none; "0" gives a default vector.
        if (text == "1") {
            v = guiVector(1, 1, COORD_FRACTION);
        } else if (text == "x") {
            v = m_Children.empty() ? GetSize() : m_Children.front()->GetSize();
        } else if (text != "0") {
            std::istringstream in(text);
            ReadVectorText(in, v);
        }
        SetSize(v);
        SetDirty(true);
    }
    if (table.FindText("Layer", text)) {
        int32_t layer = m_Layer;
        std::istringstream(text) >> layer;
        SetLayer(layer);
    }
    if (table.FindText("ChildOrder", text)) std::istringstream(text) >> m_ChildOrder;
    // Only "1" counts as visible.
    if (table.FindText("Visible", text)) SetVisible(text == "1");
    return true;
}
