/*
 * Implements a draggable message box and a tooltip window. The message box either loads a layout
 * or builds its own, with a background, a caption, a rich text box and four buttons. Bind then
 * finds the parts by name, records the layout sizes and button places, and hooks each button to
 * close with its result. SetText fills the text box, FitText grows the box up to a fixed limit to
 * fit it, and SetButtons shows the buttons chosen by flags as one centred row. The tooltip closes
 * itself on a key, a click or a few mouse moves, and sizes itself to its text.
 */
#include "gui/widgets/MessageBox.h"

#include "framework/Log.h"
#include "gui/GUIManager.h"
#include "gui/ImageGlyph.h"
#include "gui/text/Compositor.h"
#include "gui/text/Text.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/DisplayBox.h"
#include "gui/widgets/TextBox.h"

#include <algorithm>
#include <vector>

namespace {

// The names are used both when building the buttons and when Bind finds them in a loaded layout; x
// is the left edge in the built layout. Bind indexes these four entries in this order.
struct ButtonSpec {
    const char* name;
    int result;
    const char* label;
    int x;
};
const ButtonSpec kButtons[] = {
    {"ok button", GUI_RESULT_OK, "Ok", 0},
    {"cancel button", GUI_RESULT_CANCEL, "Cancel", 60},
    {"yes button", GUI_RESULT_YES, "Yes", 120},
    {"no button", GUI_RESULT_NO, "No", 180},
};

// The most a text adds to the box's height, and the room left under it.
constexpr int kMaxExtraHeight = 360;
constexpr int kTextMargin = 4;
// The Return key's virtual-key code.
constexpr uint8_t kReturnKey = 0x0D;
// Between two buttons shown side by side.
constexpr int kButtonGap = 24;

}  // namespace

guiMessageBox::guiMessageBox(const std::string& layoutFile) : guiWindow(layoutFile) {
    m_Draggable = true;
    Bind();
}

guiMessageBox::guiMessageBox()
    : guiWindow("message box", guiVector(0.5f, 0.5f, COORD_FRACTION), guiVector(250, 150),
                ALIGN_HCENTER | ALIGN_VCENTER) {
    m_Draggable = true;
    guiImageParams background;
    background.size = guiVector(1, 1, COORD_FRACTION);
    background.foreColor = zuColor(0, 0, 0, 0.8f);
    AddChild(new guiImage(background), nullptr);

    guiTextBoxParams caption;
    caption.name = "caption bar";
    caption.size = guiVector(guiCoord(1, COORD_FRACTION), guiCoord(25, COORD_PIXELS));
    caption.align = ALIGN_HCENTER | ALIGN_VCENTER;
    caption.edit = false;
    AddChild(caption.CreateGlyph(), nullptr);

    guiDisplayBox* text =
        new guiDisplayBox(guiVector(0, 25), guiVector(guiCoord(1, COORD_FRACTION), guiCoord(75, COORD_PIXELS)));
    text->SetName("text box");
    AddChild(text, nullptr);

    // State 0 takes the first look; states 1 to 3 each take the next one in turn.
    const zuColor looks[4] = {zuColor(1, 1, 1, 0.5f), zuColor(1, 1, 1, 0.7f), zuColor(1, 1, 1, 1),
                              zuColor(1, 1, 1, 0.25f)};
    for (const ButtonSpec& spec : kButtons) {
        guiImageParams image;
        image.size = guiVector(50, 30);
        image.foreColor = looks[0];
        guiButton* button = new guiButton(spec.name, guiVector(float(spec.x), 110), image);
        for (int s = 1; s < 4; ++s) {
            image.foreColor = looks[s];
            button->SetStateImage(s, image);
        }
        // The label rides on the button, drawn over its pictures.
        guiTextParams label;
        label.text = spec.label;
        label.foreColor = zuColor(0, 0, 0, 1);
        label.position = guiVector(6, 20);
        button->AddChild(label.CreateGlyph(), nullptr);
        AddChild(button, nullptr);
    }
    Bind();
}

guiMessageBox::~guiMessageBox() = default;

void guiMessageBox::Bind() {
    // Sizes and button places are kept as they were laid out, so FitText and SetButtons always
    // start from them rather than from sizes grown by an earlier text.
    FindChild("caption bar", &m_CaptionBar);
    FindChild("text box", &m_TextBox);
    m_LayoutSize = ToAbsolute(GetSize());
    if (m_TextBox) m_LayoutTextSize = ToAbsolute(m_TextBox->GetSize());
    guiButton** slots[4] = {&m_OkButton, &m_CancelButton, &m_YesButton, &m_NoButton};
    for (int i = 0; i < 4; ++i) {
        FindChild(kButtons[i].name, slots[i]);
        if (guiButton* button = *slots[i]) {
            m_ButtonPlaces[i] = ToAbsolute(button->GetPosition());
            const int result = kButtons[i].result;
            button->SetOnClick([this, result](bool) {
                // Each button closes with its own result; the default case covers the no button,
                // the last entry.
                switch (result) {
                case GUI_RESULT_OK:
                    return CloseWithOk();
                case GUI_RESULT_CANCEL:
                    return CloseWithCancel();
                case GUI_RESULT_YES:
                    return OnYes();
                default:
                    return OnNo();
                }
            });
        }
    }
}

bool guiMessageBox::OnYes() {
    if (GUIManager* manager = GUIManager::GetInstance()) manager->CloseWindow(this, GUI_RESULT_YES);
    return true;
}

bool guiMessageBox::OnNo() {
    if (GUIManager* manager = GUIManager::GetInstance()) manager->CloseWindow(this, GUI_RESULT_NO);
    return true;
}

void guiMessageBox::SetCaption(const std::string& text) {
    if (m_CaptionBar) m_CaptionBar->SetText(text, 0);
}

void guiMessageBox::SetText(const std::string& text) {
    if (!m_TextBox) return;
    // The display box shows only text inside elements, so plain text is wrapped in one text
    // element, while text already holding one is passed as it is.
    m_TextBox->SetText(text.find("<text") != std::string::npos ? text : "<text>" + text + "</text>");
    FitText();
}

void guiMessageBox::FitText() {
    guiCompositor* compositor = m_TextBox ? m_TextBox->GetCompositor() : nullptr;
    if (!compositor) return;
    // Laid out in the layout's box: the lines wrap at its width.
    m_TextBox->SetSize(guiVector(float(m_LayoutTextSize.x), float(m_LayoutTextSize.y)));
    m_TextBox->Relayout();
    compositor->Layout();
    const int needed = compositor->GetContentHeight() + kTextMargin;
    // Example: a 75-pixel text box whose lines need 120 pixels gives needed 124 and extra 49, so
    // the box and the window both grow by 49 and the buttons move down by 49; 500 pixels of lines
    // would give 429, held to 360.
    m_ExtraHeight = std::clamp(needed - m_LayoutTextSize.y, 0, kMaxExtraHeight);
    m_TextBox->SetSize(guiVector(float(m_LayoutTextSize.x), float(m_LayoutTextSize.y + m_ExtraHeight)));
    m_TextBox->Relayout();
    SetSize(guiVector(float(m_LayoutSize.x), float(m_LayoutSize.y + m_ExtraHeight)));
    // The buttons are placed again so that they follow the new height.
    SetButtons(m_ButtonFlags);
}

guiVector guiMessageBox::ButtonPlace(guiButton* button) const {
    const guiButton* slots[4] = {m_OkButton, m_CancelButton, m_YesButton, m_NoButton};
    for (int i = 0; i < 4; ++i)
        if (slots[i] == button)
            return guiVector(float(m_ButtonPlaces[i].x), float(m_ButtonPlaces[i].y + m_ExtraHeight));
    // A button not among the four keeps its current position.
    return button->GetPosition();
}

void guiMessageBox::SetButtons(int flags) {
    m_ButtonFlags = flags;
    const std::pair<guiButton*, int> order[4] = {{m_OkButton, GUI_RESULT_OK},
                                                 {m_YesButton, GUI_RESULT_YES},
                                                 {m_NoButton, GUI_RESULT_NO},
                                                 {m_CancelButton, GUI_RESULT_CANCEL}};
    std::vector<guiButton*> shown;
    for (const auto& [button, flag] : order) {
        if (!button) continue;
        // The result values also serve as the flag bits that choose which buttons show.
        button->SetVisible((flags & flag) != 0);
        button->SetPosition(ButtonPlace(button));
        if (button->IsVisible()) shown.push_back(button);
    }
    // The shown ones in their layout order from the left, as one centred row.
    std::sort(shown.begin(), shown.end(), [this](guiButton* a, guiButton* b) {
        return ButtonPlace(a).x.value < ButtonPlace(b).x.value;
    });
    // Example: two 50-pixel buttons make a 124-pixel row, so in a 250-pixel box the first starts
    // at 63 and the second at 137.
    int row = 0;
    for (guiButton* button : shown) row += ToAbsolute(button->GetSize()).x;
    row += kButtonGap * (int(shown.size()) - 1);
    int x = (m_LayoutSize.x - row) / 2;
    for (guiButton* button : shown) {
        button->SetPosition(guiVector(float(x), ButtonPlace(button).y.value));
        x += ToAbsolute(button->GetSize()).x + kButtonGap;
    }
}

bool guiMessageBox::OnKey(const gui::KeyData& key) {
    // Return closes with Ok only while the Ok button is shown; otherwise the key goes to the
    // window.
    if (key.isVirtualKey && key.key == kReturnKey && m_OkButton && m_OkButton->IsVisible()) return CloseWithOk();
    return guiWindow::OnKey(key);
}

// --- the tooltip ------------------------------------------------------------------------

guiTooltipWindow::guiTooltipWindow(const std::string& layoutFile) : guiWindow(layoutFile) {
    FindChild("tooltip", &m_TooltipText);
    guiWindow::SetSize(GetSize());
    // The layout's width in pixels, the widest the tooltip grows before SetText holds the width
    // and lets the text take more lines.
    m_MaxWidth = float(ToAbsolute(GetSize()).x);
}

guiTooltipWindow::~guiTooltipWindow() = default;

bool guiTooltipWindow::OnMouseMove(const gui::MouseData& data) {
    // Only the mouse's own motion counts, not the look the window takes at
    // the mouse when it gains the focus.
    if (!data.HasMoved()) return true;
    // The sixth real move closes the tooltip with result 1 and resets the count.
    if (++m_MoveCount > 5) {
        m_MoveCount = 0;
        if (GUIManager* manager = GUIManager::GetInstance()) manager->CloseWindow(this, 1);
    }
    return true;
}

bool guiTooltipWindow::OnMouseDown(int, const gui::MouseData&) {
    if (GUIManager* manager = GUIManager::GetInstance()) manager->CloseWindow(this, 1);
    // The press goes on to the windows below: the player clicked the button
    // the tooltip was about, not the tooltip.
    return false;
}

bool guiTooltipWindow::OnKey(const gui::KeyData& key) {
    if (GUIManager* manager = GUIManager::GetInstance()) manager->CloseWindow(this, 1);
    // After the close, the key still goes on to the window.
    return guiWindow::OnKey(key);
}

void guiTooltipWindow::SetText(const std::string& text) {
    if (!m_TooltipText) return;
    m_TooltipText->SetText(text, 0);
    guiText* glyph = m_TooltipText->GetTextGlyph();
    if (!glyph) return;
    const Rect r = glyph->GetLocalRect();
    const float w = float(r.GetWidth());
    const float h = float(r.GetHeight());
    // Text narrower than the limit gets a window 6 pixels larger than the text in each direction.
    if (m_MaxWidth > w) {
        SetSize(guiVector(w + 6, h + 6));
        return;
    }
    // Wider text is held to the limit, and the window gets one measured line height plus 6 for
    // each line; for example, 3 lines with h 14 give 60.
    SetSize(guiVector(m_MaxWidth, h));
    glyph->SetSize(guiVector(m_MaxWidth, h));
    const int lines = glyph->CountLines();
    SetSize(guiVector(m_MaxWidth, float(lines) * (h + 6)));
}
