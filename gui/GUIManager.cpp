/*
 * Keeps the registered top-level windows, each numbered by a registration counter, plus a
 * foreground layer that holds the fade overlay and the cursor. OnMouseInput and OnKeyEvent only
 * buffer or forward input; Update then advances the shared clock and the tooltip timer, routes the
 * buffered mouse input to windows by render order, and runs the timed effects. After that, when no
 * routing is running, it carries out queued removals and queued message boxes. DoModal pumps
 * frames through a callback until its window closes, so routings can nest; outer target lists are
 * kept on a stack, and the Forget methods null or drop raw pointers to objects that are leaving or
 * being destroyed.
 */
#include "gui/GUIManager.h"

#include "framework/App.h"
#include "framework/Log.h"
#include "framework/StringUtil.h"
#include "framework/sound/SoundWizard.h"
#include "graphics/GraphicsManager.h"
#include "gui/Cursor.h"
#include "gui/ImageGlyph.h"
#include "gui/Layer.h"
#include "gui/Window.h"
#include "gui/widgets/Effects.h"
#include "gui/widgets/MessageBox.h"

#include <algorithm>

namespace {

// Sum of every frame time passed to Update; GetTime reads it.
float g_GuiTime = 0.0f;
float g_LastFrameTime = 0.0f;

// Seconds an armed tooltip waits: Update adds each frame time to the timer and shows the tooltip
// once the timer goes past this.
constexpr float kTooltipDelay = 2.0f;
// Render order of the foreground layer. BringToFront never puts a window above kTopWindowOrder, so
// the cursor and overlay stay over every window.
constexpr int32_t kForegroundOrder = 100;
constexpr int32_t kTopWindowOrder = 99;

}  // namespace

GUIManager::GUIManager() { Reset(); }

GUIManager::~GUIManager() = default;

float GUIManager::GetTime() { return g_GuiTime; }
float GUIManager::GetLastFrameTime() { return g_LastFrameTime; }
void GUIManager::SetFrameTime(float seconds) { g_LastFrameTime = seconds; }

// Clears focus and hover by assignment, so the widgets get no lost or leave callbacks.
void GUIManager::Reset() {
    m_Mouse = gui::MouseData();
    for (bool& b : m_ButtonState) b = false;
    m_Focus = nullptr;
    m_MouseOver = nullptr;
}

// Needs the graphics manager for the layer to enter the scene. The overlay is added before the
// cursor.
void GUIManager::Init() {
    m_ForegroundLayer = new guiLayer("FOREGROUND", 0, 0, 1, 1, COORD_FRACTION);
    m_ForegroundLayer->SetRenderOrder(kForegroundOrder);
    guiWindow* foreground = m_ForegroundLayer->GetWindow();
    m_FadeOverlay = new guiImage(guiVector(0, 0), guiVector(1, 1, COORD_FRACTION));
    m_FadeOverlay->SetVisible(false);
    foreground->AddChild(m_FadeOverlay, nullptr);
    m_Cursor = new guiCursor("ui/common/Cursor.tga", 0, 0);
    foreground->AddChild(m_Cursor, nullptr);
    AddLayer(m_ForegroundLayer);
    // This comes after AddLayer because registration calls SetLayer on the window, and on guiGlyph
    // that renumbers the children too; set earlier, the cursor's layer would be replaced.
    m_Cursor->SetLayer(100);
    ClampCursor();
}

// Each registration gets a larger layer number, and InputOrder uses it to rank windows of equal
// render order, latest first. Windows registered through AddLayer stay out of m_Windows, so they
// are never routed to, found by name or counted by BringToFront.
void GUIManager::RegisterWindow(guiWindow* window, bool intoList) {
    ++m_RegistrationCounter;
    window->SetLayer(m_RegistrationCounter);
    if (intoList) m_Windows.push_back(window);
}

// Null or already registered windows are ignored. Without a graphics manager the new layer is not
// put in a scene; only its device objects are set up.
void GUIManager::AddWindow(guiWindow* window) {
    if (!window || IsRegistered(window)) return;
    RegisterWindow(window, true);
    guiLayer* layer = new guiLayer(window);
    if (zuGraphicsManager* graphics = zuGraphicsManager::GetInstance()) graphics->AddTopLevelObject(layer, false);
    else layer->InitDeviceObjectsTree();
}

void GUIManager::AddLayer(guiLayer* layer) {
    if (!layer) return;
    if (guiWindow* window = layer->GetWindow()) RegisterWindow(window, false);
    if (zuGraphicsManager* graphics = zuGraphicsManager::GetInstance()) graphics->AddTopLevelObject(layer, false);
}

// Returns false for unregistered windows. During routing the window is only queued, once at most,
// and stays registered until ProcessRemovals. Focus and hover are cleared by assignment, with no
// callbacks.
bool GUIManager::RemoveWindow(guiWindow* window) {
    if (!IsRegistered(window)) return false;
    // A handler running inside the routing may remove its own window: it
    // goes once the routing is over.
    if (m_Routing) {
        // Checked for duplicates so that a window removed twice in one routing is only handled
        // once.
        if (std::find(m_Removals.begin(), m_Removals.end(), window) == m_Removals.end())
            m_Removals.push_back(window);
        return true;
    }
    m_Windows.erase(std::find(m_Windows.begin(), m_Windows.end(), window));
    if (m_Focus == window) m_Focus = nullptr;
    if (m_MouseOver == window) m_MouseOver = nullptr;
    guiLayer* layer = window->GetGuiLayer();
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    if (layer && graphics && graphics->RemoveTopLevelObject(layer)) return true;
    // Not in the scene: the layer (or the window alone) goes here.
    if (layer) {
        layer->AddRef();
        layer->Release();
    } else {
        window->AddRef();
        window->Release();
    }
    return true;
}

// Only registered windows are accepted; any other glyph returns false.
bool GUIManager::QueueRemoval(guiGlyph* glyph) {
    guiWindow* window = guiCast<guiWindow>(glyph);
    if (!window || !IsRegistered(window)) return false;
    m_Removals.push_back(glyph);
    return true;
}

// Swapping into a local list means anything queued while these run, including RemoveWindow
// deferring again under a routing, lands in a fresh list for the next call, not in the loop being
// walked.
void GUIManager::ProcessRemovals() {
    std::vector<guiGlyph*> removals;
    removals.swap(m_Removals);
    for (guiGlyph* glyph : removals) {
        guiWindow* window = guiCast<guiWindow>(glyph);
        if (window && RemoveWindow(window)) continue;
        if (window && !IsRegistered(window)) continue;
        if (guiGlyph* parent = glyph->GetParent()) parent->RemoveChild(glyph);
    }
}

// Linear search in registration order; when two windows share a name, the first registered wins.
guiWindow* GUIManager::FindWindow(const std::string& name) const {
    const std::string wanted = ToLower(name);
    for (guiWindow* window : m_Windows)
        if (ToLower(window->GetName()) == wanted) return window;
    return nullptr;
}

bool GUIManager::IsRegistered(const guiWindow* window) const {
    return window && std::find(m_Windows.begin(), m_Windows.end(), window) != m_Windows.end();
}

// Gives the window one more than the highest render order among the other windows, so calling it
// twice does not make it climb. For example, others at 3 and 7 give 8; with none, it gets 1. When
// the result would reach 99, the previous top window drops to 98 and this one takes 99.
void GUIManager::BringToFront(guiWindow* window) {
    if (!window) return;
    int32_t top = -10000;
    guiWindow* topWindow = nullptr;
    for (guiWindow* other : m_Windows) {
        if (other == window || !other->GetGuiLayer()) continue;
        if (other->GetGuiLayer()->GetRenderOrder() > top) {
            top = other->GetGuiLayer()->GetRenderOrder();
            topWindow = other;
        }
    }
    const int32_t order = top == -10000 ? 1 : top + 1;
    guiLayer* layer = window->GetGuiLayer();
    if (!layer) return;
    if (order >= kTopWindowOrder) {
        if (topWindow) topWindow->GetGuiLayer()->SetRenderOrder(kTopWindowOrder - 1);
        layer->SetRenderOrder(kTopWindowOrder);
    } else {
        layer->SetRenderOrder(order);
    }
}

// m_Focus is set before the callbacks so handlers see the new state. If OnFocusLost moves focus
// elsewhere, the check on m_Focus keeps OnFocusGained from going to a widget that no longer has
// it.
void GUIManager::SetFocus(guiWidget* widget) {
    if (widget == m_Focus) return;
    guiWidget* old = m_Focus;
    m_Focus = widget;
    if (old) old->OnFocusLost();
    if (widget && m_Focus == widget) widget->OnFocusGained();
}

// The same order and check as SetFocus, for enter and leave.
void GUIManager::SetMouseOver(guiWidget* widget) {
    if (widget == m_MouseOver) return;
    guiWidget* old = m_MouseOver;
    m_MouseOver = widget;
    if (old) old->OnMouseLeave();
    if (widget && m_MouseOver == widget) widget->OnMouseEnter();
}

void GUIManager::ForgetWidget(guiWidget* widget) {
    if (m_Focus == widget) m_Focus = nullptr;
    if (m_MouseOver == widget) m_MouseOver = nullptr;
    // Both sides are cast to guiGlyph* so the two pointer types can be compared.
    if (static_cast<guiGlyph*>(m_Cursor) == static_cast<guiGlyph*>(widget)) m_Cursor = nullptr;
    m_Effects.erase(std::remove_if(m_Effects.begin(), m_Effects.end(),
                                   [&](const std::shared_ptr<guiEffect>& e) { return e->Targets(widget); }),
                    m_Effects.end());
}

void GUIManager::ForgetRemoved(guiGlyph* root) {
    if (!root) return;
    // IsUnder includes root itself, so a removed focused glyph is also cleared.
    if (m_Focus && m_Focus->IsUnder(root)) m_Focus = nullptr;
    if (m_MouseOver && m_MouseOver->IsUnder(root)) m_MouseOver = nullptr;
}

void GUIManager::ForgetEffectsOf(const guiGlyph* glyph) {
    m_Effects.erase(std::remove_if(m_Effects.begin(), m_Effects.end(),
                                   [&](const std::shared_ptr<guiEffect>& e) { return e->Targets(glyph); }),
                    m_Effects.end());
}

// Entries in the current and outer routing target lists are nulled, not erased, so routing loops
// keep valid indices; the loops skip nulls. Clearing m_ModalWindow ends a DoModal loop that waits
// on this window.
void GUIManager::ForgetWindow(guiWindow* window) {
    ForgetWidget(window);
    m_Windows.erase(std::remove(m_Windows.begin(), m_Windows.end(), window), m_Windows.end());
    m_Removals.erase(std::remove(m_Removals.begin(), m_Removals.end(), window), m_Removals.end());
    std::replace(m_Targets.begin(), m_Targets.end(), window, static_cast<guiWindow*>(nullptr));
    for (std::vector<guiWindow*>* targets : m_OuterTargets)
        std::replace(targets->begin(), targets->end(), window, static_cast<guiWindow*>(nullptr));
    if (m_ModalWindow == window) m_ModalWindow = nullptr;
    if (m_ForegroundLayer && m_ForegroundLayer->GetWindow() == window) {
        m_ForegroundLayer = nullptr;
        m_Cursor = nullptr;
        m_FadeOverlay = nullptr;
    }
}

void GUIManager::ForgetLayer(guiLayer* layer) {
    if (!layer || m_ForegroundLayer != layer) return;
    m_ForegroundLayer = nullptr;
    m_Cursor = nullptr;
    m_FadeOverlay = nullptr;
}

// Topmost first: render order descending, with windows that have no layer counting as 0, then
// registration layer descending. For example, A (order 5, layer 2), B (order 5, layer 7) and C
// (order 9) come out as C, B, A.
std::vector<guiWindow*> GUIManager::InputOrder(bool visibleOnly) const {
    std::vector<guiWindow*> order;
    for (guiWindow* window : m_Windows)
        if (!visibleOnly || window->IsVisible()) order.push_back(window);
    auto renderOrder = [](const guiWindow* w) { return w->GetGuiLayer() ? w->GetGuiLayer()->GetRenderOrder() : 0; };
    std::stable_sort(order.begin(), order.end(), [&](const guiWindow* a, const guiWindow* b) {
        if (renderOrder(a) != renderOrder(b)) return renderOrder(a) > renderOrder(b);
        return a->GetLayer() > b->GetLayer();
    });
    return order;
}

// Only accumulates. The input is routed on the next Update. m_ButtonState outlives m_Mouse.Clear,
// so later moves still carry the buttons held down.
void GUIManager::OnMouseInput(const guiMsgMouse& message) {
    if (message.HasMoved()) m_Mouse.SetMotion(message.motion[0], message.motion[1], message.motion[2]);
    if (message.HasButtonChange()) {
        for (int b = 0; b < 3; ++b) {
            if (!message.IsButtonChanged(b)) continue;
            m_ButtonState[b] = message.IsButtonDown(b);
            m_Mouse.SetButton(b, m_ButtonState[b]);
        }
    }
}

// Without a focused widget, keys are dropped.
void GUIManager::OnKeyEvent(const guiMsgKey& message) {
    if (m_Focus) m_Focus->OnKey(message);
}

void GUIManager::ClampCursor() {
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    // The bounds include the right and bottom edges, since SetCursorPosition clamps up to them.
    // With no graphics manager they default to 800 by 600.
    m_CursorBounds = graphics ? Rect(0, 0, graphics->GetScreenWidth(), graphics->GetScreenHeight()) : Rect(0, 0, 800, 600);
}

// Clamping applies only to a visible cursor. When the cursor is hidden or missing, the position is
// taken as given and the buffered motion is zeroed.
void GUIManager::SetCursorPosition(int x, int y) {
    if (m_Cursor && m_Cursor->IsVisible()) {
        x = std::clamp(x, int(m_CursorBounds.left), int(m_CursorBounds.right));
        y = std::clamp(y, int(m_CursorBounds.top), int(m_CursorBounds.bottom));
    } else {
        m_Mouse.SetMotionTo(0, 0, 0);
    }
    m_Mouse.position.Set(x, y);
    if (m_Cursor) m_Cursor->SetPosition(guiVector(float(x), float(y)));
}

// Relative to the stored mouse position, not to the cursor glyph's position.
void GUIManager::MoveCursorBy(int dx, int dy) { SetCursorPosition(m_Mouse.position.x + dx, m_Mouse.position.y + dy); }

guiPoint GUIManager::GetMousePosition() const {
    if (!m_Cursor) return m_Mouse.position;
    return m_Cursor->ToAbsolute(m_Cursor->GetPosition());
}

void GUIManager::ShowCursor(bool visible) {
    if (!m_Cursor) return;
    // A change of visibility zeroes the buffered motion.
    if (m_Cursor->IsVisible() != visible) m_Mouse.SetMotionTo(0, 0, 0);
    m_Cursor->SetVisible(visible);
}

// The tooltip can fire only once per arming, because ShowTooltip disarms it. m_Mouse is cleared
// right after routing so that each input is routed once.
void GUIManager::Update(float frameTime) {
    g_GuiTime += frameTime;
    g_LastFrameTime = frameTime;
    if (m_TooltipArmed) {
        m_TooltipTimer += frameTime;
        if (m_TooltipTimer > kTooltipDelay) ShowTooltip(m_TooltipText);
    }
    RouteMouse();
    m_Mouse.Clear();
    UpdateEffects(frameTime);
    // A frame pumped by a modal loop inside a handler leaves the removals to
    // the routing that called it.
    if (m_Routing) return;
    ProcessRemovals();
    // Each box runs its own modal loop, whose frames come back here.
    while (!m_QueuedBoxes.empty()) {
        // Copied and erased before showing: the modal loop of MessageBox pumps nested Updates that
        // also drain this queue, and they must not show the same box again.
        const auto box = m_QueuedBoxes.front();
        m_QueuedBoxes.erase(m_QueuedBoxes.begin());
        MessageBox(box.first, box.second, GUI_RESULT_OK, 1);
    }
}

// Does nothing without motion or a button change.
void GUIManager::RouteMouse() {
    if (!m_Mouse.HasMoved() && !m_Mouse.HasButtonChange()) return;
    // A handler may run a modal loop that routes again: the outer routing
    // keeps its targets and its flag, so nothing it stands on goes early.
    struct OuterRouting {
        GUIManager& manager;
        std::vector<guiWindow*> targets;
        bool routing;
        // Saves the caller's targets and routing flag, and exposes the saved list to ForgetWindow
        // through m_OuterTargets; the destructor restores both on every way out.
        explicit OuterRouting(GUIManager& m) : manager(m), routing(m.m_Routing) {
            targets.swap(manager.m_Targets);
            manager.m_OuterTargets.push_back(&targets);
        }
        ~OuterRouting() {
            manager.m_OuterTargets.pop_back();
            manager.m_Targets.swap(targets);
            manager.m_Routing = routing;
        }
    } outer(*this);
    m_Targets.clear();
    // With a modal window open, it is the only target.
    if (m_ModalWindow) m_Targets.push_back(m_ModalWindow);
    else m_Targets = InputOrder(true);
    // From here on RemoveWindow defers, and a nested Update leaves removals to this routing.
    m_Routing = true;

    if (m_Mouse.HasMoved()) {
        // The move message carries the change between clamped positions. For example, at x 795
        // with a right bound of 800, a motion of +10 yields a delta of 5. The first move ever has
        // a delta of zero, since the previous position is taken from it.
        MoveCursorBy(int(m_Mouse.motion[0]), int(m_Mouse.motion[1]));
        if (!m_HavePreviousPosition) {
            m_PreviousPosition = m_Mouse.position;
            m_HavePreviousPosition = true;
        }
        guiMsgMouse move;
        move.Clear();
        move.SetMotionTo(float(m_Mouse.position.x - m_PreviousPosition.x),
                         float(m_Mouse.position.y - m_PreviousPosition.y), m_Mouse.motion[2]);
        move.position = m_Mouse.position;
        for (int b = 0; b < 3; ++b)
            if (m_ButtonState[b]) move.SetButton(b, true);
        bool handled = false;
        // Windows are offered the move in input order until one handles it; if none does, the
        // hover is cleared.
        for (size_t i = 0; i < m_Targets.size() && !handled; ++i)
            if (m_Targets[i]) handled = m_Targets[i]->OnMouseMove(move);
        if (!handled) SetMouseOver(nullptr);
        m_PreviousPosition = m_Mouse.position;
    }

    zuApp* app = zuApp::GetInstance();
    const bool inactive = app && app->IsInactive();
    const bool fading = m_FadeOverlay && m_FadeOverlay->IsVisible();
    // Button changes are dropped while the app is inactive or a fade is showing; motion is still
    // routed.
    if (!inactive && !fading && m_Mouse.HasButtonChange()) {
        for (int b = 0; b < 3; ++b) {
            if (!m_Mouse.IsButtonChanged(b)) continue;
            // A press goes down the target list until a window handles it; a press nobody takes
            // clears the focus when no modal window is open. A release goes only to the focused
            // widget.
            if (m_Mouse.IsButtonDown(b)) {
                bool handled = false;
                for (size_t i = 0; i < m_Targets.size() && !handled; ++i)
                    if (m_Targets[i]) handled = m_Targets[i]->OnMouseDown(b, m_Mouse);
                // A modal window keeps the keys through a press beside it:
                // its answer may still come by the keyboard.
                if (!handled) SetFocus(m_ModalWindow);
            } else if (m_Focus) {
                m_Focus->OnMouseUp(b, m_Mouse);
            }
        }
    }
}

// --- modal windows and switches ---------------------------------------------------

bool GUIManager::ShowWindow(guiWindow* window) {
    // Shows and focuses the window but does not change its render order.
    if (!window) return false;
    window->SetVisible(true);
    window->Activate();
    SetFocus(window);
    return true;
}

void GUIManager::ShowWindowByName(const std::string& name) { ShowWindow(FindWindow(name)); }

// Closing the modal window stores the result and clears m_ModalWindow, which ends the DoModal
// loop. The window is only hidden, not removed, and a null widget does nothing.
bool GUIManager::CloseWindow(guiWidget* widget, int result) {
    if (widget && widget == m_ModalWindow) {
        m_ModalWindow = nullptr;
        m_ModalResult = result;
    }
    if (widget) widget->SetVisible(false);
    if (widget && widget == m_MouseOver) SetMouseOver(nullptr);
    if (widget && widget == m_Focus) {
        guiWindow* next = nullptr;
        // The closed window is already hidden, so focus goes to the topmost visible window that
        // remains, or to null.
        for (guiWindow* window : InputOrder(true)) {
            next = window;
            break;
        }
        SetFocus(next);
    }
    return true;
}

int GUIManager::DoModal(guiWindow* window, bool wait) {
    // Without a pump no answer can come: nothing is shown and no earlier
    // dialog's result is handed out as this one's.
    if (!m_ModalPump || !window) return 0;
    // Kept so that a dialog opened inside another can hand the input back when it ends.
    guiWindow* outer = m_ModalWindow;
    BringToFront(window);
    window->SetVisible(true);
    window->Activate();
    SetFocus(window);
    m_ModalWindow = window;
    // The mouse is cleared so that the input which opened the dialog is not routed into it.
    m_ModalResult = 0;
    m_Mouse.Clear();
    // Without wait, the window stays modal and 0 is returned at once.
    if (!wait) return 0;
    // Ends when the window closes or is forgotten, or when the pump returns false. A nested
    // DoModal replaces m_ModalWindow only for as long as its own loop runs.
    while (m_ModalWindow == window && m_ModalPump()) {
    }
    const int result = m_ModalResult;
    // A dialog opened from inside another one hands the input back to it.
    if (outer && outer != window && IsRegistered(outer) && outer->IsVisible() && !m_ModalWindow) m_ModalWindow = outer;
    return result;
}

bool GUIManager::SwitchWindows(guiWindow* show, guiWindow* close, int result, bool fade) {
    // Without a fade, with nothing to switch, or with no overlay, both changes happen at once.
    if (!fade || (!show && !close) || !m_FadeOverlay) {
        ShowWindow(show);
        if (close) CloseWindow(close, result);
        return true;
    }
    // The manager owns the effects through AddEffect. The close and show are timed at 0.2, where
    // the second fade's timing starts, and the overlay is hidden again at 0.4.
    m_FadeOverlay->SetVisible(true);
    auto* fadeOut = new guiFadeEffect(m_FadeOverlay);
    fadeOut->SetFade(zuColor(0, 0, 0, 0), zuColor(0, 0, 0, 1), 0.0f, 0.2f);
    AddEffect(fadeOut);
    auto* fadeIn = new guiFadeEffect(m_FadeOverlay);
    fadeIn->SetFade(zuColor(0, 0, 0, 1), zuColor(0, 0, 0, 0), 0.2f, 0.2f);
    AddEffect(fadeIn);
    auto* hide = new guiMoveEffect(m_FadeOverlay);
    hide->SetVisibleAt(false, 0.4f);
    AddEffect(hide);
    if (close) {
        auto* closing = new guiWindowEffect(close);
        closing->SetCloseAt(result, 0.2f);
        AddEffect(closing);
    }
    if (show) {
        // Hidden now so it appears only when its effect fires.
        show->SetVisible(false);
        auto* showing = new guiWindowEffect(show);
        showing->SetShowAt(0.2f);
        AddEffect(showing);
    }
    return true;
}

bool GUIManager::SwitchToWindow(const std::string& name, guiWindow* close, int result, bool fade) {
    // An unknown name does nothing, not even the close, and still returns true.
    if (guiWindow* window = FindWindow(name)) SwitchWindows(window, close, result, fade);
    return true;
}

int GUIManager::MessageBox(const std::string& text, const std::string& caption, int buttons, int) {
    // Reuses the window found as "message box", in any case; otherwise it builds a default one.
    // Because this goes through DoModal, it returns 0 when no pump is set.
    guiMessageBox* box = dynamic_cast<guiMessageBox*>(FindWindow("message box"));
    if (!box) box = static_cast<guiMessageBox*>(CreateMessageBoxDefault());
    box->SetCaption(caption);
    box->SetText(text);
    box->SetButtons(buttons);
    return DoModal(box, true);
}

void GUIManager::QueueMessageBox(const std::string& text, const std::string& caption) {
    // Shown by a later Update that runs outside a routing.
    m_QueuedBoxes.emplace_back(text, caption);
}

guiWindow* GUIManager::CreateMessageBoxDefault() {
    guiMessageBox* box = new guiMessageBox();
    AddWindow(box);
    box->SetVisible(false);
    return box;
}

void GUIManager::CreateMessageBox(const std::string& layoutFile) {
    // The old box stays registered until the next ProcessRemovals. Until then, FindWindow walks in
    // registration order and still returns the old one.
    if (guiWindow* old = FindWindow("message box")) QueueRemoval(old);
    guiMessageBox* box = new guiMessageBox(layoutFile);
    // Found by this name whatever the layout calls its root.
    box->SetName("message box");
    box->SetVisible(false);
    AddWindow(box);
}

void GUIManager::CreateTooltipWindow(const std::string& layoutFile) {
    if (guiWindow* old = FindWindow("tooltip window")) QueueRemoval(old);
    guiTooltipWindow* tooltip = new guiTooltipWindow(layoutFile);
    tooltip->SetName("tooltip window");
    tooltip->SetVisible(false);
    AddWindow(tooltip);
}

// --- tooltips, sounds and effects ---------------------------------------------------

void GUIManager::ArmTooltip(const std::string& text) {
    // Each call restarts the delay.
    m_TooltipArmed = true;
    m_TooltipText = text;
    m_TooltipTimer = 0.0f;
}

void GUIManager::CancelTooltip() {
    m_TooltipArmed = false;
    m_TooltipTimer = 0.0f;
    m_TooltipText.clear();
}

bool GUIManager::ShowTooltip(const std::string& text) {
    // Disarmed first, so a tooltip that cannot be shown is not retried every frame. No tooltip
    // appears while a modal window is open.
    m_TooltipArmed = false;
    m_TooltipTimer = 0.0f;
    if (m_ModalWindow) return false;
    guiWindow* tooltip = FindWindow("tooltip window");
    if (!tooltip) return false;
    if (auto* sized = dynamic_cast<guiTooltipWindow*>(tooltip)) sized->SetText(text);
    guiPoint p = m_Cursor ? m_Cursor->GetAbsolutePosition() : m_Mouse.position;
    const guiPoint s = tooltip->GetAbsoluteSize();
    // Puts the tooltip's bottom edge one pixel below the cursor, then pulls it back inside the
    // right and bottom edges. For example, a cursor at (790, 300) with a size of (120, 40) on an
    // 800 by 600 view gives (680, 261).
    p.y = p.y + 1 - s.y;
    int width = 800, height = 600;
    if (zuGraphicsManager* graphics = zuGraphicsManager::GetInstance()) graphics->GetViewportSize(width, height);
    if (p.x + s.x > width) p.x = width - s.x;
    if (p.y + s.y > height) p.y = height - s.y;
    tooltip->SetPosition(guiVector(float(p.x), float(p.y)));
    ShowWindow(tooltip);
    BringToFront(tooltip);
    return true;
}

void GUIManager::PlaySound(const std::string& file) {
    SoundWizard* sound = SoundWizard::GetInstance();
    // Skipped when sounds are off, when there is no sound system or when effects are muted.
    if (!m_SoundsEnabled || !sound || sound->IsEffectsMuted()) return;
    sound->PlaySoundFile(file, SoundWizard::GetEffectVolume(), false, D3DVECTOR{0, 0, 0}, true);
}

void GUIManager::AddEffect(guiEffect* effect) {
    // Null is ignored; the shared_ptr takes ownership of the pointer.
    if (effect) m_Effects.emplace_back(effect);
}

// Removes every effect with that name.
void GUIManager::RemoveEffects(const std::string& name) {
    m_Effects.erase(std::remove_if(m_Effects.begin(), m_Effects.end(),
                                   [&](const std::shared_ptr<guiEffect>& e) { return e->GetName() == name; }),
                    m_Effects.end());
}

bool GUIManager::HasEffect(const std::string& name) const {
    for (const auto& e : m_Effects)
        if (e->GetName() == name) return true;
    return false;
}

void GUIManager::UpdateEffects(float frameTime) {
    // An effect's action may add or remove effects: advance a copy that keeps
    // each alive, then drop the finished ones still listed.
    const std::vector<std::shared_ptr<guiEffect>> effects = m_Effects;
    for (const auto& e : effects)
        if (std::find(m_Effects.begin(), m_Effects.end(), e) != m_Effects.end()) e->Advance(frameTime);
    m_Effects.erase(std::remove_if(m_Effects.begin(), m_Effects.end(),
                                   [&](const std::shared_ptr<guiEffect>& e) {
                                       // Only effects present at the start of the pass are dropped
                                       // when finished; ones added during it wait for their first
                                       // Advance.
                                       return std::find(effects.begin(), effects.end(), e) != effects.end() &&
                                              e->IsFinished();
                                   }),
                    m_Effects.end());
}
