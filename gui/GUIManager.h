// The toolkit's root object: the registered top-level windows, the
// foreground layer with the cursor and the fade overlay, focus and the
// widget under the mouse, the routing of mouse and keys each frame, modal
// windows, faded switches, tooltips, interface sounds and timed effects.
#pragma once

#include "framework/Rect.h"
#include "framework/Singleton.h"
#include "gui/Messages.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class guiCursor;
class guiEffect;
class guiGlyph;
class guiImage;
class guiLayer;
class guiWidget;
class guiWindow;

// Message box buttons and window results.
enum { GUI_RESULT_OK = 1, GUI_RESULT_CANCEL = 2, GUI_RESULT_YES = 4, GUI_RESULT_NO = 8 };

class GUIManager : public zuSingleton<GUIManager> {
public:
    GUIManager();
    virtual ~GUIManager();

    static GUIManager* GetInstance() { return GetSingleton(); }

    // --- windows, frame and input ---------------------------------------------
    // The foreground layer (render order 100) with the fade overlay and the
    // cursor; needs the graphics manager.
    void Init();
    void AddWindow(guiWindow* window);
    void AddLayer(guiLayer* layer);
    // The window's layer and the window are destroyed. While input is being
    // routed the removal waits for the end of the update.
    bool RemoveWindow(guiWindow* window);
    bool QueueRemoval(guiGlyph* glyph);
    void ProcessRemovals();
    // Names compare without regard to case.
    guiWindow* FindWindow(const std::string& name) const;
    bool IsRegistered(const guiWindow* window) const;
    void BringToFront(guiWindow* window);
    void SetFocus(guiWidget* widget);
    void SetMouseOver(guiWidget* widget);
    guiWidget* GetFocus() const { return m_Focus; }
    guiWidget* GetMouseOver() const { return m_MouseOver; }
    void Reset();
    void Update(float frameTime);
    void OnMouseInput(const guiMsgMouse& message);
    void OnKeyEvent(const guiMsgKey& message);
    const std::vector<guiWindow*>& GetWindows() const { return m_Windows; }
    guiLayer* GetForegroundLayer() const { return m_ForegroundLayer; }
    guiImage* GetFadeOverlay() const { return m_FadeOverlay; }

    // --- cursor -----------------------------------------------------------------
    void ClampCursor();
    void SetCursorPosition(int x, int y);
    void MoveCursorBy(int dx, int dy);
    // The cursor image's top-left, the hotspot applied.
    guiPoint GetMousePosition() const;
    // Forgets the motion and the buttons seen so far.
    void ClearMouseState() { m_Mouse.Clear(); }
    void ShowCursor(bool visible);
    guiCursor* GetCursor() const { return m_Cursor; }
    const Rect& GetCursorBounds() const { return m_CursorBounds; }

    // --- modal windows and switches ---------------------------------------------
    bool ShowWindow(guiWindow* window);
    void ShowWindowByName(const std::string& name);
    bool CloseWindow(guiWidget* window, int result);
    // Runs the window modally; with wait, pumps frames until it closes and
    // returns the result it closed with. Without a pump: 0, nothing shown.
    int DoModal(guiWindow* window, bool wait);
    void SetModalCallback(std::function<bool()> pump) { m_ModalPump = std::move(pump); }
    bool HasModalWindow() const { return m_ModalWindow != nullptr; }
    guiWindow* GetModalWindow() const { return m_ModalWindow; }
    bool SwitchWindows(guiWindow* show, guiWindow* close, int result, bool fade);
    bool SwitchToWindow(const std::string& name, guiWindow* close, int result, bool fade);
    // Fills the registered "message box" (built in code when none was loaded)
    // and shows it modally; the pressed button's result.
    int MessageBox(const std::string& text, const std::string& caption, int buttons, int flag);
    // Replace the registered message box or tooltip window with one read
    // from a layout file; the window is kept hidden until needed.
    void CreateMessageBox(const std::string& layoutFile);
    void CreateTooltipWindow(const std::string& layoutFile);
    guiWindow* CreateMessageBoxDefault();
    // The manager's next frame shows the message box (buttons Ok) at screen
    // level, outside any window's update.
    void QueueMessageBox(const std::string& text, const std::string& caption);

    // --- tooltips, sounds and effects ---------------------------------------------
    void ArmTooltip(const std::string& text);
    void CancelTooltip();
    bool ShowTooltip(const std::string& text);
    bool IsTooltipArmed() const { return m_TooltipArmed; }
    void PlaySound(const std::string& file);
    // Takes the effect over.
    void AddEffect(guiEffect* effect);
    void RemoveEffects(const std::string& name);
    bool HasEffect(const std::string& name) const;
    void UpdateEffects(float frameTime);
    size_t GetEffectCount() const { return m_Effects.size(); }

    // --- settings -------------------------------------------------------------------
    void SetShowTooltips(bool show) { m_ShowTooltips = show; }
    bool GetShowTooltips() const { return m_ShowTooltips; }
    void SetSoundsEnabled(bool enabled) { m_SoundsEnabled = enabled; }
    bool AreSoundsEnabled() const { return m_SoundsEnabled; }
    static float GetTime();
    static float GetLastFrameTime();
    static void SetFrameTime(float seconds);

    // A widget or window that is being destroyed: no pointer to it stays.
    void ForgetWidget(guiWidget* widget);
    void ForgetWindow(guiWindow* window);
    // A glyph left the tree: focus and hover under it go.
    void ForgetRemoved(guiGlyph* root);
    // A glyph is being destroyed: the effects acting on it go.
    void ForgetEffectsOf(const guiGlyph* glyph);
    // A layer that is being destroyed: the foreground layer, with the cursor
    // and fade overlay its window holds, is no longer there.
    void ForgetLayer(guiLayer* layer);

private:
    void RegisterWindow(guiWindow* window, bool intoList);
    std::vector<guiWindow*> InputOrder(bool visibleOnly) const;
    void RouteMouse();

    bool m_TooltipArmed = false;
    float m_TooltipTimer = 0.0f;
    std::string m_TooltipText;
    bool m_ButtonState[3] = {false, false, false};
    std::vector<guiWindow*> m_Windows;
    gui::MouseData m_Mouse;
    Rect m_CursorBounds;
    guiLayer* m_ForegroundLayer = nullptr;
    guiCursor* m_Cursor = nullptr;
    guiImage* m_FadeOverlay = nullptr;
    guiWidget* m_Focus = nullptr;
    guiWidget* m_MouseOver = nullptr;
    std::vector<guiGlyph*> m_Removals;
    guiWindow* m_ModalWindow = nullptr;
    int m_ModalResult = 0;
    std::function<bool()> m_ModalPump;
    std::vector<std::shared_ptr<guiEffect>> m_Effects;
    bool m_SoundsEnabled = true;
    bool m_ShowTooltips = false;

    // The windows being offered the current input; entries of windows
    // destroyed meanwhile become null.
    std::vector<guiWindow*> m_Targets;
    bool m_Routing = false;
    // The target lists of routings further up the stack (modal loops).
    std::vector<std::vector<guiWindow*>*> m_OuterTargets;
    // Message boxes queued by windows: (text, caption).
    std::vector<std::pair<std::string, std::string>> m_QueuedBoxes;
    int m_RegistrationCounter = 0;
    bool m_HavePreviousPosition = false;
    guiPoint m_PreviousPosition;
};
