/*
 * Implements the top-level widget that owns a tree of glyphs: it aligns itself around a requested
 * position, keeps a per-frame draw list, and routes mouse and key events to its widgets top-most
 * first. Focus and hover are chains running from a widget up through its parents, and changing
 * either sends calls only to widgets whose membership changed. Handlers may destroy or move
 * widgets during dispatch, so dispatch holds references and re-checks ownership, while
 * RemoveReferences keeps the draw list and chains clear of departing glyphs.
 */
#include "gui/Window.h"

#include "gui/DrawState.h"
#include "gui/GUIManager.h"
#include "gui/Layout.h"
#include "gui/LayoutIO.h"
#include "gui/Properties.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace io = guiLayoutIO;

namespace {

void PushBaseClip() {
    std::vector<Rect>& clips = guiDrawState::ClipStack();
    // The base goes only onto an empty stack, so constructing several windows never stacks more
    // than one base.
    if (clips.empty()) clips.emplace_back(0, 0, 2048, 1536);
}

bool Contains(const std::vector<guiWidget*>& chain, const guiWidget* w) {
    return std::find(chain.begin(), chain.end(), w) != chain.end();
}

// Widgets of the draw list, the top-most first; equal keys keep list order.
std::vector<guiWidget*> Candidates(const std::vector<guiGlyph*>& drawList) {
    std::vector<guiWidget*> out;
    for (guiGlyph* g : drawList)
        if (guiWidget* w = guiCast<guiWidget>(g)) out.push_back(w);
    // The sort is descending, the opposite of Draw, so the glyph drawn last is tested first.
    // Layers 1, 3, 3 with child orders 0, 2, 5 come out as (3,5), (3,2), (1,0).
    std::stable_sort(out.begin(), out.end(), [](const guiWidget* a, const guiWidget* b) {
        if (a->GetLayer() != b->GetLayer()) return a->GetLayer() > b->GetLayer();
        return a->GetChildOrder() > b->GetChildOrder();
    });
    return out;
}

// Holds a reference on each widget while a handler may destroy some. The
// window itself is left out: its layer keeps it.
struct HeldWidgets {
    // AddRef and Release run over the same stored list, so counts stay balanced even when the
    // chain it was copied from changes, and a widget listed twice is held twice.
    HeldWidgets(std::vector<guiWidget*> list, const guiWindow* self) : widgets(std::move(list)), self(self) {
        for (guiWidget* w : widgets)
            if (w != self) w->AddRef();
    }
    ~HeldWidgets() {
        for (guiWidget* w : widgets)
            if (w != self) w->Release();
    }
    std::vector<guiWidget*> widgets;
    const guiWindow* self;
};

}  // namespace

guiWindow::guiWindow() {
    // The window is its own owner, so ParentWidget of its direct children answers null and
    // bubbling stops here.
    m_OwnerWindow = this;
    PushBaseClip();
}

guiWindow::guiWindow(const std::string& layoutFile) : guiWindow() {
    LoadLayoutIntoWindow(this, layoutFile);
    TakeReadPosition();
}

guiWindow::guiWindow(const std::string& name, const guiVector& position, const guiVector& size, int32_t alignment)
    : guiWindow() {
    m_Name = name;
    // The glyph setters skip the window overrides, which would align with the default flags; size
    // goes first because ApplyAlignment reads it.
    guiGlyph::SetSize(size);
    guiGlyph::SetPosition(position);
    m_RequestedPosition = position;
    ApplyAlignment(alignment);
}

guiWindow::guiWindow(const guiVector& position, const guiVector& size)
    : guiWindow("", position, size, ALIGN_LEFT | ALIGN_TOP) {}

guiWindow::guiWindow(std::istream& in) : guiWindow() {
    // A failed read leaves no partial children.
    if (!ReadText(in)) RemoveAllChildren();
    TakeReadPosition();
}

guiWindow::guiWindow(zuBinaryStream& in) : guiWindow() {
    if (!ReadBinary(in)) RemoveAllChildren();
    TakeReadPosition();
}

guiWindow::~guiWindow() {
    // The lists go first: nothing routes to the children while they go.
    ClearDrawList();
    m_HoverChain.clear();
    m_FocusChain.clear();
    m_FocusedChild = nullptr;
    RemoveAllChildren();
    if (GUIManager* manager = GUIManager::GetInstance()) manager->ForgetWindow(this);
}

void guiWindow::TakeReadPosition() {
    m_RequestedPosition = m_Position;
    m_AlignedPosition = m_Position;
}

guiPoint guiWindow::OriginTop() {
    const std::vector<guiPoint>& origins = guiDrawState::OriginStack();
    return origins.empty() ? guiPoint() : origins.back();
}

Rect guiWindow::ClipTop() {
    const std::vector<Rect>& clips = guiDrawState::ClipStack();
    return clips.empty() ? Rect(0, 0, 2048, 1536) : clips.back();
}

void guiWindow::ApplyAlignment(int32_t flags) {
    // HCENTER wins over RIGHT and VCENTER over BOTTOM. With size 201 by 100, requested (400,300)
    // in pixels and HCENTER|BOTTOM: ox = 100 (100.5 truncated), oy = 100, and the aligned position
    // is (300,200).
    const guiPoint s = ToAbsolute(GetSize());
    int ox = 0, oy = 0;
    if (flags & ALIGN_HCENTER) ox = int(float(s.x) * 0.5f);
    else if (flags & ALIGN_RIGHT) ox = s.x;
    if (flags & ALIGN_VCENTER) oy = int(float(s.y) * 0.5f);
    else if (flags & ALIGN_BOTTOM) oy = s.y;
    const guiPoint p = ToAbsolute(m_RequestedPosition);
    m_AlignedPosition = guiVector(float(p.x - ox), float(p.y - oy));
    // The glyph itself keeps the requested, unaligned position; the aligned one is held apart and
    // written as ReportedPos.
    guiWidget::SetPosition(m_RequestedPosition);
    m_Alignment = flags;
    m_Dirty = true;
}

void guiWindow::SetPosition(const guiVector& v) {
    // A move from outside changes the anchor, and the current alignment is applied again.
    m_RequestedPosition = v;
    ApplyAlignment(m_Alignment);
}

void guiWindow::SetSize(const guiVector& v) {
    // Size goes first, so the alignment offsets use the new size.
    guiWidget::SetSize(v);
    ApplyAlignment(m_Alignment);
}

void guiWindow::Draw(uint8_t flag) {
    if (!m_Visible) return;
    // Works on a sorted copy, back to front by ascending layer then child order, while the stored
    // list keeps its order.
    std::vector<guiGlyph*> list = GetDrawList();
    std::stable_sort(list.begin(), list.end(), [](const guiGlyph* a, const guiGlyph* b) {
        if (a->GetLayer() != b->GetLayer()) return a->GetLayer() < b->GetLayer();
        return a->GetChildOrder() < b->GetChildOrder();
    });
    for (guiGlyph* g : list) g->Draw(flag);
}

bool guiWindow::HitTest(const guiPoint& point, guiGlyph** out) {
    // With alpha hit testing, the window counts as hit only where one of its children is, tested
    // in child order; the first child hit fills out.
    if (!m_AlphaHitTesting) return guiWidget::HitTest(point, out);
    for (guiGlyph* child : m_Children)
        if (child->HitTest(point, out)) return true;
    return false;
}

// The window argument is ignored: every child added here belongs to this window.
void guiWindow::AddChild(guiGlyph* child, guiWindow*) { guiGlyph::AddChild(child, this); }

// Drops the focus chain without any OnFocusLost calls.
void guiWindow::InvalidateDeviceObjects() { m_FocusChain.clear(); }

void guiWindow::BeginUpdate(guiWindow* window) {
    // Alignment is redone before the hit rectangle is taken, so a size or flag change shows in
    // this frame's hits.
    if (m_Dirty) ApplyAlignment(m_Alignment);
    guiWidget::BeginUpdate(window);
}

bool guiWindow::Update(guiUpdateContext& context) {
    // Each update starts a new frame number, so slot records from the previous frame stop matching
    // and AddToDrawList treats every glyph as new.
    ClearDrawList();
    if (m_MessageBoxQueued) {
        m_MessageBoxQueued = false;
        // Shown by the manager between frames: inside this traversal the box
        // would take this window's origin and clip.
        if (GUIManager* manager = GUIManager::GetInstance()) manager->QueueMessageBox(m_QueuedText, m_QueuedCaption);
    }
    context.window = this;
    return true;
}

void guiWindow::QueueMessageBox(const std::string& text, const std::string& caption) {
    // Only the last box queued before the next Update is shown; a second call overwrites the
    // first.
    m_QueuedText = text;
    m_QueuedCaption = caption;
    m_MessageBoxQueued = true;
}

void guiWindow::SetFocusedChild(guiWidget* widget) {
    m_FocusedChild = widget;
    if (widget)
        if (GUIManager* manager = GUIManager::GetInstance()) manager->SetFocus(this);
    // The chain runs from the widget through every parent, including the window and anything above
    // it. With old [B, P, W] and new [C, P, W], C gains focus, B loses it and P hears nothing.
    // Every gain call comes before any loss call, and the window itself gets neither.
    const std::vector<guiWidget*> old = m_FocusChain;
    // Both chains are held, since a focus handler may destroy a widget that has yet to be told.
    HeldWidgets heldOld(old, this);
    m_FocusChain.clear();
    for (guiGlyph* g = widget; g; g = g->GetParent())
        if (guiWidget* w = guiCast<guiWidget>(g)) m_FocusChain.push_back(w);
    const std::vector<guiWidget*> now = m_FocusChain;
    HeldWidgets held(now, this);
    for (guiWidget* w : now)
        if (w != this && !Contains(old, w)) w->OnFocusGained();
    for (guiWidget* w : old)
        if (w != this && !Contains(now, w)) w->OnFocusLost();
}

void guiWindow::SetHoverChild(guiWidget* widget, const guiPoint& point) {
    if (widget)
        if (GUIManager* manager = GUIManager::GetInstance()) manager->SetMouseOver(this);
    const std::vector<guiWidget*> old = m_HoverChain;
    HeldWidgets heldOld(old, this);
    m_HoverChain.clear();
    for (guiGlyph* g = widget; g; g = g->GetParent()) {
        guiWidget* w = guiCast<guiWidget>(g);
        // The widget itself always joins, even outside its own hit rectangle; each ancestor joins
        // only when the point lies inside it.
        if (w && (w == widget || w->HitTest(point, nullptr))) m_HoverChain.push_back(w);
    }
    const std::vector<guiWidget*> now = m_HoverChain;
    HeldWidgets held(now, this);
    // Unlike focus, the window itself sits in the chain and gets enter and leave calls; enters
    // come before leaves.
    for (guiWidget* w : now)
        if (!Contains(old, w)) w->OnMouseEnter();
    for (guiWidget* w : old)
        if (!Contains(now, w)) w->OnMouseLeave();
}

void guiWindow::ClearDrawList() {
    // Entries of earlier frames are told apart without touching them.
    static uint64_t frames = 0;
    // One counter serves all windows, so a frame number never repeats across windows; together
    // with the window check, a glyph's slot is trusted only for this window's current frame.
    m_DrawFrame = ++frames;
    m_DrawList.clear();
    m_DrawHoles = 0;
    m_DrawListShared = false;
}

void guiWindow::AddToDrawList(guiGlyph* glyph) {
    if (!glyph) return;
    // The slot records the first listing only; a second listing makes removal search the whole
    // list instead.
    if (glyph->m_DrawWindow == this && glyph->m_DrawFrame == m_DrawFrame) {
        // Listed twice this frame: the slot names one entry only.
        m_DrawListShared = true;
    } else {
        glyph->m_DrawWindow = this;
        glyph->m_DrawFrame = m_DrawFrame;
        glyph->m_DrawSlot = m_DrawList.size();
    }
    m_DrawList.push_back(glyph);
}

const std::vector<guiGlyph*>& guiWindow::GetDrawList() const {
    // Holes left by RemoveReferences are squeezed out only when the list is read: [A, null, B]
    // with B's slot 2 becomes [A, B] with B's slot 1.
    if (m_DrawHoles == 0) return m_DrawList;
    size_t out = 0;
    for (size_t i = 0; i < m_DrawList.size(); ++i) {
        guiGlyph* g = m_DrawList[i];
        if (!g) continue;
        if (g->m_DrawWindow == this && g->m_DrawFrame == m_DrawFrame && g->m_DrawSlot == i) g->m_DrawSlot = out;
        m_DrawList[out++] = g;
    }
    m_DrawList.resize(out);
    m_DrawHoles = 0;
    return m_DrawList;
}

void guiWindow::RemoveReferences(guiGlyph* glyph) {
    // In shared mode every copy is erased by search; otherwise the single slot is nulled, so later
    // slots do not shift.
    if (m_DrawListShared) {
        m_DrawList.erase(std::remove(m_DrawList.begin(), m_DrawList.end(), glyph), m_DrawList.end());
    } else if (glyph && glyph->m_DrawWindow == this && glyph->m_DrawFrame == m_DrawFrame &&
               glyph->m_DrawSlot < m_DrawList.size() && m_DrawList[glyph->m_DrawSlot] == glyph) {
        m_DrawList[glyph->m_DrawSlot] = nullptr;
        ++m_DrawHoles;
    }
    // Clearing the window mark lets the glyph be listed again this frame as a new entry.
    if (glyph && glyph->m_DrawWindow == this) glyph->m_DrawWindow = nullptr;
    m_HoverChain.erase(std::remove(m_HoverChain.begin(), m_HoverChain.end(), glyph), m_HoverChain.end());
    m_FocusChain.erase(std::remove(m_FocusChain.begin(), m_FocusChain.end(), glyph), m_FocusChain.end());
    // Hover and focus lose the glyph without leave or lost calls.
    if (m_FocusedChild == glyph) m_FocusedChild = nullptr;
}

void guiWindow::RemoveReferencesUnder(guiGlyph* root) {
    auto under = [root](const guiGlyph* g) { return g->IsUnder(root); };
    // Compacting first removes the null holes, which the predicate would otherwise dereference.
    GetDrawList();
    m_DrawList.erase(std::remove_if(m_DrawList.begin(), m_DrawList.end(), under), m_DrawList.end());
    // Slots behind the first removed entry moved: removal searches until the
    // next frame.
    m_DrawListShared = true;
    m_HoverChain.erase(std::remove_if(m_HoverChain.begin(), m_HoverChain.end(), under), m_HoverChain.end());
    m_FocusChain.erase(std::remove_if(m_FocusChain.begin(), m_FocusChain.end(), under), m_FocusChain.end());
    if (m_FocusedChild && m_FocusedChild->IsUnder(root)) m_FocusedChild = nullptr;
    // A window inside the glyph that leaves forgets what lies outside it.
    if (root != this && IsUnder(root)) {
        m_HoverChain.clear();
        m_FocusChain.clear();
        m_FocusedChild = nullptr;
    }
}

bool guiWindow::OnMouseMove(const gui::MouseData& data) {
    if (!m_Visible) return false;
    GUIManager* manager = GUIManager::GetInstance();
    if (m_Draggable && !m_FocusedChild && data.IsButtonDown(0)) {
        // The drag needs the previous pointer position to lie inside the window. Pointer (110,60)
        // with motion (10,-5) tests (100,65), and a window requested at (400,300) in pixels moves
        // to (410,295).
        const guiPoint previous(data.position.x - int(data.motion[0]), data.position.y - int(data.motion[1]));
        if (HitTest(previous, nullptr)) {
            const guiPoint p = ToAbsolute(m_RequestedPosition);
            SetPosition(guiVector(float(p.x + int(data.motion[0])), float(p.y + int(data.motion[1]))));
            return true;
        }
    }
    HeldWidgets held(Candidates(GetDrawList()), this);
    // Goes top-most first. Nested windows get the event wherever the point is and test it
    // themselves; other widgets must be hit, and they become the hover child before the move is
    // sent.
    for (guiWidget* w : held.widgets) {
        // A handler may have taken it out of this window meanwhile.
        if (w->GetOwnerWindow() != this) continue;
        if (guiCast<guiWindow>(w)) {
            if (w->OnMouseMove(data)) return true;
            continue;
        }
        if (!w->HitTest(data.position, nullptr)) continue;
        SetHoverChild(w, data.position);
        if (w->GetOwnerWindow() != this) continue;
        if (w->OnMouseMove(data)) return true;
    }
    // When nothing took the move, hover clears, and the window reports handled whenever the point
    // is inside it.
    SetHoverChild(nullptr, data.position);
    if (HitTest(data.position, nullptr)) {
        if (manager) manager->SetMouseOver(this);
        return true;
    }
    return false;
}

bool guiWindow::OnMouseDown(int button, const gui::MouseData& data) {
    if (!m_Visible) return false;
    HeldWidgets held(Candidates(GetDrawList()), this);
    for (guiWidget* w : held.widgets) {
        if (w->GetOwnerWindow() != this) continue;
        if (guiCast<guiWindow>(w)) {
            if (w->OnMouseDown(button, data)) return true;
            continue;
        }
        if (!w->HitTest(data.position, nullptr)) continue;
        // Focus moves before the press is sent; if the widget declines, the next candidate below
        // takes focus in turn.
        SetFocusedChild(w);
        if (w->GetOwnerWindow() != this) continue;
        if (w->OnMouseDown(button, data)) return true;
    }
    const bool handled = HitTest(data.position, nullptr);
    if (handled)
        if (GUIManager* manager = GUIManager::GetInstance()) manager->SetFocus(this);
    // Reached only when no widget handled the press, so a press on empty window area clears the
    // focused child.
    SetFocusedChild(nullptr);
    return handled;
}

bool guiWindow::OnMouseUp(int button, const gui::MouseData& data) {
    // Releases go to the focus chain innermost first, skipping the window; the membership test
    // uses the live chain, since an earlier handler may shrink it.
    HeldWidgets held(m_FocusChain, this);
    for (guiWidget* w : held.widgets) {
        if (w == this || !Contains(m_FocusChain, w)) continue;
        if (w->OnMouseUp(button, data)) return true;
    }
    return false;
}

bool guiWindow::OnKey(const gui::KeyData& key) {
    if (guiWidget* focused = m_FocusedChild) {
        // The key may remove the widget it goes to.
        guiGlyphHold hold(focused);
        focused->OnKey(key);
    }
    // Answers true even without a focused child, so keys never travel past a window.
    return true;
}

bool guiWindow::OnMouseLeave() {
    SetHoverChild(nullptr, guiPoint(0, 0));
    return true;
}

void guiWindow::OnFocusGained() {
    // A default MouseData with only the position set refreshes the hover chain at the pointer
    // before the focus message goes out.
    gui::MouseData data;
    if (GUIManager* manager = GUIManager::GetInstance()) data.position = manager->GetMousePosition();
    OnMouseMove(data);
    guiWidget::OnFocusGained();
}

void guiWindow::OnFocusLost() {
    guiWidget::OnFocusLost();
    // The window's own lost message goes out before its children's.
    SetFocusedChild(nullptr);
}

bool guiWindow::CloseWithOk() {
    if (GUIManager* manager = GUIManager::GetInstance()) manager->CloseWindow(this, 1);
    return true;
}

bool guiWindow::CloseWithCancel() {
    if (GUIManager* manager = GUIManager::GetInstance()) manager->CloseWindow(this, 2);
    return true;
}

// --- layout forms -------------------------------------------------------------

void guiWindow::WriteText(std::ostream& out) {
    io::WriteVector(out, "ReportedPos", m_AlignedPosition);
    io::WriteBool(out, "Draggable", m_Draggable);
    io::WriteInt(out, "Alignment", m_Alignment);
    io::WriteBool(out, "AlphaHitTesting", m_AlphaHitTesting);
    guiWidget::WriteText(out);
}

bool guiWindow::ReadText(std::istream& in) {
    guiVector reported;
    // The stored aligned position is read only to keep the field order; the position actually used
    // comes from the glyph fields through TakeReadPosition.
    if (!io::ReadVector(in, reported) || !io::ReadBool(in, m_Draggable) || !io::ReadInt(in, m_Alignment)) return false;
    // Layouts older than LAYOUT_VERSION_ALPHA_HIT lack this flag, which then keeps its current
    // value.
    if (*GetLayoutVersion() >= LAYOUT_VERSION_ALPHA_HIT && !io::ReadBool(in, m_AlphaHitTesting)) return false;
    if (!guiWidget::ReadText(in)) return false;
    TakeReadPosition();
    return true;
}

void guiWindow::WriteBinary(zuBinaryStream& out) {
    io::WriteVector(out, m_AlignedPosition);
    io::WriteBool(out, m_Draggable);
    io::WriteInt(out, m_Alignment);
    io::WriteBool(out, m_AlphaHitTesting);
    guiWidget::WriteBinary(out);
}

bool guiWindow::ReadBinary(zuBinaryStream& in) {
    guiVector reported;
    if (!io::ReadVector(in, reported) || !io::ReadBool(in, m_Draggable) || !io::ReadInt(in, m_Alignment)) return false;
    if (*GetLayoutVersion() >= LAYOUT_VERSION_ALPHA_HIT && !io::ReadBool(in, m_AlphaHitTesting)) return false;
    if (!guiWidget::ReadBinary(in)) return false;
    TakeReadPosition();
    return true;
}

bool guiWindow::GetProperties(guiPropertyTable& table) {
    table.AddProperty("Draggable", m_Draggable);
    // Wrapped so the editor knows it is editing an alignment; the text form is the decimal flag
    // value.
    table.AddProperty("Alignment", gui::ActiveAlign(m_Alignment));
    table.AddProperty("AlphaHitTesting", m_AlphaHitTesting);
    return guiWidget::GetProperties(table);
}

bool guiWindow::SetProperties(const guiPropertyTable& table) {
    std::string text;
    if (table.FindText("Alignment", text)) {
        int32_t flags = m_Alignment;
        // Text "9" gives flags 9; ApplyAlignment then recomputes the aligned position from the
        // requested one.
        std::istringstream(text) >> flags;
        ApplyAlignment(flags);
        m_Dirty = true;
    }
    // Matches the "1" or "0" text AddProperty writes for bools; any other text reads as false.
    if (table.FindText("Draggable", text)) m_Draggable = text == "1";
    if (table.FindText("AlphaHitTesting", text)) m_AlphaHitTesting = text == "1";
    return guiWidget::SetProperties(table);
}
