/*
 * Implements a push button as a widget with one child image per state, where SetState shows the
 * chosen image and hides the one shown before, falling back to the Clicked or Normal picture when
 * a state has none. The mouse handlers move the state and keep the pressed and inside flags, and
 * the click callback runs on press or on release inside. Update repeats the click while the button
 * is held with focus. The layout readers read the flags and the state-image indices before the
 * base widget reads the children, then bind those children as the images.
 */
#include "gui/widgets/Button.h"

#include "framework/BinaryStream.h"
#include "gui/GUIManager.h"
#include "gui/ImageGlyph.h"
#include "gui/Layout.h"
#include "gui/LayoutIO.h"
#include "gui/Properties.h"

#include <istream>
#include <ostream>

namespace io = guiLayoutIO;

const char* const kButtonClickSound = "Resources/Sounds/button_click.wav";

namespace {

// The layout versions at which the button's keys were added.
constexpr float kVersionClickOnPress = 1.03f;
constexpr float kVersionButtonAlphaHit = 1.1f;

// Indexed by State, so kStateNames[Clicked] is "Clicked".
const char* const kStateNames[4] = {"Normal", "Rollover", "Clicked", "Disabled"};

// Only "true" and "1" set the flag; any other text, "yes" included, clears it.
bool FlagFromText(const std::string& text) { return text == "true" || text == "1"; }

// A plain image one unit each way in the given colour, starting hidden so that only SetState puts
// it on screen.
guiImage* MakeStateImage(const zuColor& color) {
    guiImageParams params;
    params.size = guiVector(1, 1, 1);
    params.foreColor = color;
    guiImage* image = new guiImage(params);
    image->SetVisible(false);
    return image;
}

}  // namespace

guiButton::guiButton() = default;

guiButton::guiButton(const guiVector& position, const guiVector& size) {
    SetPosition(position);
    SetSize(size);
    // Half-transparent greys: Rollover is lighter than Normal, Clicked is white, and Disabled is
    // darker and fainter.
    const zuColor colors[4] = {zuColor(0.5f, 0.5f, 0.5f, 0.5f), zuColor(0.75f, 0.75f, 0.75f, 0.5f),
                               zuColor(1, 1, 1, 0.5f), zuColor(0.25f, 0.25f, 0.25f, 0.25f)};
    for (int s = 0; s < 4; ++s) {
        m_StateImages[s] = MakeStateImage(colors[s]);
        AddChild(m_StateImages[s], nullptr);
        m_StateImages[s]->SetVisible(false);
    }
    // Shows the Normal image; the other three stay hidden.
    SetState(Normal);
}

guiButton::guiButton(const std::string& name, const guiVector& position, const guiImageParams& params)
    : guiWidget(name) {
    SetPosition(position);
    guiImage* image = new guiImage(params);
    m_StateImages[Normal] = image;
    AddChild(image, nullptr);
    // The button takes the image's size, made absolute and turned back into a size vector.
    SetSize(guiVector::FromPixels(image->ToAbsolute(image->GetSize())));
    SetState(Normal);
}

guiButton::~guiButton() = default;

void guiButton::SetStateImage(int state, const guiImageParams& params) {
    if (state < 0 || state > 3) return;
    // The replacement inherits the old image's visibility, so swapping the picture of the current
    // state keeps it on screen; states outside 0..3 are ignored above.
    bool visible = false;
    if (guiImage* old = m_StateImages[state]) {
        visible = old->IsVisible();
        // The overridden RemoveChild also clears this slot and, if the old image was the shown
        // one, m_Shown.
        RemoveChild(old);
    }
    guiImage* image = new guiImage(params);
    m_StateImages[state] = image;
    AddChild(image, nullptr);
    image->SetVisible(visible);
    if (visible) m_Shown = image;
}

void guiButton::SetState(int state) {
    if (state < 0 || state > 3) return;
    int shownState = state;
    // Falls back when the state has no image: the Clicked picture while held, otherwise Normal.
    // For example, Rollover without an image while not pressed shows Normal and records Normal as
    // the state.
    if (!m_StateImages[state]) shownState = m_Pressed && m_StateImages[Clicked] ? Clicked : Normal;
    // A Normal state without an image shows nothing rather than looking further.
    guiImage* image = m_StateImages[shownState];
    // The previous picture is hidden only when a different one takes its place.
    if (m_Shown && m_Shown != image) m_Shown->SetVisible(false);
    if (image) image->SetVisible(true);
    m_Shown = image;
    // A disabled button stays disabled even when it has no picture for it.
    m_State = state == Disabled ? Disabled : shownState;
}

void guiButton::Enable(bool enable) {
    if (enable) {
        SetState(Normal);
    } else {
        m_MouseInside = false;
        // Clearing the press first makes SetState fall back to Normal rather than Clicked when
        // there is no Disabled image.
        m_Pressed = false;
        SetState(Disabled);
    }
}

void guiButton::RunClick(bool flag) {
    if (m_ClickCallback) m_ClickCallback(flag);
}

int guiButton::RemoveChild(guiGlyph* child) {
    // Only the first slot holding the child is cleared, checked in the order Rollover, Clicked,
    // Disabled, Normal. m_Shown is cleared separately so it no longer points at the removed child.
    for (int s : {Rollover, Clicked, Disabled, Normal})
        if (child && static_cast<guiGlyph*>(m_StateImages[s]) == child) {
            m_StateImages[s] = nullptr;
            break;
        }
    if (child && static_cast<guiGlyph*>(m_Shown) == child) m_Shown = nullptr;
    return guiWidget::RemoveChild(child);
}

bool guiButton::HitTest(const guiPoint& point, guiGlyph** out) {
    guiGlyph* hit = nullptr;
    if (!guiWidget::HitTest(point, &hit)) return false;
    // With alpha testing, the point must also land on a texel whose alpha is above zero, in the
    // current state's image or else the shown one; transparent pixels let the mouse pass through.
    if (m_AlphaHitTesting) {
        guiImage* image = m_State >= 0 && m_State < 4 ? m_StateImages[m_State] : nullptr;
        if (!image) image = m_Shown;
        if (!image) return false;
        // Turns the screen point into the image's local coordinates by taking off the widget's
        // origin and absolute position.
        const guiPoint local = point - m_Origin - m_AbsolutePosition;
        if (!(image->GetTexel(local).a > 0.0f)) return false;
    }
    if (out) *out = hit;
    return true;
}

// --- the mouse
// -------------------------------------------------------------------

bool guiButton::OnMouseDown(int button, const gui::MouseData& data) {
    if (m_State == Disabled) return guiWidget::OnMouseDown(button, data);
    GUIManager* manager = GUIManager::GetInstance();
    // A press with any button on an enabled button cancels a pending tooltip, but only button 0
    // presses the button.
    if (manager) manager->CancelTooltip();
    if (button != 0) return guiWidget::OnMouseDown(button, data);
    m_MouseInside = true;
    m_Pressed = true;
    SetState(Clicked);
    // Restarts the auto-repeat count so that holding begins with the full delay.
    m_RepeatTimer = 0.0f;
    m_Repeating = false;
    if (m_ClickSound && manager) manager->PlaySound(kButtonClickSound);
    // With click on press the callback runs here, and OnMouseUp then skips it.
    if (m_ClickOnPress) RunClick(true);
    return true;
}

bool guiButton::OnMouseUp(int, const gui::MouseData&) {
    if (m_State == Disabled || !m_Visible) return true;
    // Releasing over the button shows Rollover. The click fires only if the press started here and
    // the mouse is still inside, so dragging off before release cancels it. The release of any
    // button ends the press.
    SetState(m_MouseInside ? Rollover : Normal);
    const bool click = m_Pressed && m_MouseInside && !m_ClickOnPress;
    m_Pressed = false;
    if (click) RunClick(true);
    return true;
}

bool guiButton::OnMouseEnter() {
    if (m_State == Disabled || !m_Visible) return true;
    // Coming back in while still held shows Clicked again.
    SetState(m_Pressed ? Clicked : Rollover);
    m_MouseInside = true;
    SendMessage(guiMsgWidget(GUIMSG_MOUSE_ENTERED, this, "", zu::any()));
    return true;
}

bool guiButton::OnMouseLeave() {
    if (m_State == Disabled || !m_Visible) return true;
    // Leaving shows Normal but keeps the press, so coming back shows Clicked and a release inside
    // still clicks.
    SetState(Normal);
    if (GUIManager* manager = GUIManager::GetInstance()) manager->CancelTooltip();
    m_MouseInside = false;
    SendMessage(guiMsgWidget(GUIMSG_MOUSE_LEFT, this, "", zu::any()));
    return true;
}

bool guiButton::OnMouseMove(const gui::MouseData& data) {
    GUIManager* manager = GUIManager::GetInstance();
    // The tooltip is armed only while the button is not held.
    if (!m_Pressed && manager && manager->GetShowTooltips() && !m_Tooltip.empty()) manager->ArmTooltip(m_Tooltip);
    return guiWidget::OnMouseMove(data);
}

bool guiButton::Update(guiUpdateContext& context) {
    // Auto-repeat runs only while the button has focus, is held and has the mouse inside; a rate
    // of zero, the default, turns it off.
    if (HasFocus() && m_Pressed && m_MouseInside && m_RepeatRate > 0.0f) {
        m_RepeatTimer += GUIManager::GetLastFrameTime();
        // Example with delay 0.5 and rate 0.25: once the timer passes 0.5, say at 0.75, repeating
        // starts with 0.25 left, which is not above the rate. A later frame adding 0.5 brings it
        // to 0.75 and fires two clicks, leaving 0.25.
        if (!m_Repeating && m_RepeatTimer > m_RepeatDelay) {
            m_Repeating = true;
            m_RepeatTimer -= m_RepeatDelay;
        }
        while (m_Repeating && m_RepeatTimer > m_RepeatRate) {
            RunClick(true);
            m_RepeatTimer -= m_RepeatRate;
        }
    }
    return guiWidget::Update(context);
}

// --- layout forms
// ------------------------------------------------------------------

void guiButton::BindStateImages(int firstChild, const int (&indices)[4]) {
    // Indices are counted from firstChild; a negative or out-of-range index leaves that state
    // without an image.
    guiImage* found[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int s = 0; s < 4; ++s)
        if (indices[s] >= 0 && firstChild + indices[s] < GetChildCount())
            found[s] = guiCast<guiImage>(GetChild(firstChild + indices[s]));
    // Images bound before and not among the new ones are removed as children; reused ones stay.
    for (int s = 0; s < 4; ++s) {
        guiImage* old = m_StateImages[s];
        bool stillUsed = false;
        for (guiImage* image : found) stillUsed = stillUsed || image == old;
        if (old && !stillUsed) RemoveChild(old);
        m_StateImages[s] = nullptr;
    }
    m_Shown = nullptr;
    for (int s = 0; s < 4; ++s) m_StateImages[s] = found[s];
    // The layout gives each image its own visibility; the current state's is
    // shown.
    const int state = m_State < 0 ? Normal : m_State;
    m_State = -1;
    // m_Shown starts as the first visible new image, so SetState hides it when the state's own
    // image differs.
    for (guiImage* image : found)
        if (image && image->IsVisible() && !m_Shown) m_Shown = image;
    // A button never given a state (-1) takes Normal.
    SetState(state);
}

void guiButton::WriteText(std::ostream& out) {
    io::WriteFloat(out, "RepeatRate", m_RepeatRate);
    io::WriteFloat(out, "RepeatDelay", m_RepeatDelay);
    io::WriteBool(out, "OnClick", m_ClickOnPress);
    io::WriteBool(out, "AlphaHitTesting", m_AlphaHitTesting);
    for (int s = 0; s < 4; ++s) {
        out << "StateImage " << s << ' ';
        WriteChildRef(out, m_StateImages[s]);
    }
    guiWidget::WriteText(out);
}

bool guiButton::ReadText(std::istream& in) {
    if (!io::ReadFloat(in, m_RepeatRate) || !io::ReadFloat(in, m_RepeatDelay)) return false;
    const float version = *GetLayoutVersion();
    // Layouts older than 1.03 lack OnClick, and layouts older than 1.1 lack AlphaHitTesting; for
    // those the current value is kept. A 1.05 layout reads OnClick only.
    if (version >= kVersionClickOnPress && !io::ReadBool(in, m_ClickOnPress)) return false;
    if (version >= kVersionButtonAlphaHit && !io::ReadBool(in, m_AlphaHitTesting)) return false;
    int indices[4] = {-1, -1, -1, -1};
    for (int line = 0; line < 4; ++line) {
        int32_t state = 0;
        std::string present;
        if (!io::ReadInt(in, state)) return false;
        // Each record is a state number, then "true" with a child index or "false" alone.
        if (!(in >> present) || (present != "true" && present != "false")) {
            io::Error("a button's state image flag is neither true nor false");
            return false;
        }
        int32_t index = -1;
        if (present == "true" && !(in >> index)) {
            io::Error("a button's state image has no child index");
            return false;
        }
        // A state outside the four is skipped.
        if (state >= 0 && state < 4) indices[state] = index;
    }
    // Counted before the base reader adds the stored children, so the indices point into the newly
    // read ones.
    const int firstChild = GetChildCount();
    if (!guiWidget::ReadText(in)) return false;
    BindStateImages(firstChild, indices);
    return true;
}

void guiButton::WriteBinary(zuBinaryStream& out) {
    io::WriteFloat(out, m_RepeatRate);
    io::WriteFloat(out, m_RepeatDelay);
    io::WriteBool(out, m_ClickOnPress);
    io::WriteBool(out, m_AlphaHitTesting);
    for (int s = 0; s < 4; ++s) {
        io::WriteInt(out, s);
        WriteChildRef(out, m_StateImages[s]);
    }
    guiWidget::WriteBinary(out);
}

bool guiButton::ReadBinary(zuBinaryStream& in) {
    if (!io::ReadFloat(in, m_RepeatRate) || !io::ReadFloat(in, m_RepeatDelay)) return false;
    const float version = *GetLayoutVersion();
    if (version >= kVersionClickOnPress && !io::ReadBool(in, m_ClickOnPress)) return false;
    if (version >= kVersionButtonAlphaHit && !io::ReadBool(in, m_AlphaHitTesting)) return false;
    int indices[4] = {-1, -1, -1, -1};
    for (int s = 0; s < 4; ++s) {
        int32_t state = 0;
        bool present = false;
        if (!io::ReadInt(in, state) || !io::ReadBool(in, present)) return false;
        int32_t index = -1;
        if (present && !io::ReadInt(in, index)) return false;
        // Slots are filled in the order the records come.
        indices[s] = index;
    }
    const int firstChild = GetChildCount();
    if (!guiWidget::ReadBinary(in)) return false;
    BindStateImages(firstChild, indices);
    return true;
}

bool guiButton::GetProperties(guiPropertyTable& table) {
    // Only states with an image are listed, each given as that image's child index.
    for (int s : {Disabled, Clicked, Rollover, Normal})
        if (m_StateImages[s]) table.AddProperty(kStateNames[s], gui::ActiveChildIndex(IndexOfChild(m_StateImages[s])));
    table.AddProperty("OnClick", m_ClickOnPress);
    table.AddProperty("AlphaHitTesting", m_AlphaHitTesting);
    return guiWidget::GetProperties(table);
}

bool guiButton::SetProperties(const guiPropertyTable& table) {
    std::string text;
    // Setting Rollover, Clicked or Disabled to "-1" removes that image; Normal cannot be removed
    // this way.
    for (int s : {Rollover, Clicked, Disabled})
        if (table.FindText(kStateNames[s], text) && text == "-1" && m_StateImages[s]) RemoveChild(m_StateImages[s]);
    if (table.FindText("OnClick", text)) m_ClickOnPress = FlagFromText(text);
    if (table.FindText("AlphaHitTesting", text)) m_AlphaHitTesting = FlagFromText(text);
    return guiWidget::SetProperties(table);
}
