/*
 * Formats printf-style text into a bounded buffer for HUD messages and inspector values, and
 * carries three windows. HudWindow shows a message in the GUI manager's message box by borrowing
 * its ok button: DisplayMsg parks the button's own callback and installs OnMessageOk, and
 * whichever of the two runs after the box closes hands the callback back. InfoWindow and
 * InspectorWindow look up their named widgets once in their constructors and their setters write
 * text or images into them. The inspector builds each grid cell from a cell layout and wraps
 * history text to the column width, one line per row.
 */
#include "screens/HudWindow.h"

#include "game/MessageTexts.h"
#include "game/GameCamera.h"
#include "graphics/Camera.h"
#include "gui/GUIManager.h"
#include "gui/ImageGlyph.h"
#include "gui/Layout.h"
#include "gui/layout/Grid.h"
#include "gui/text/Text.h"
#include "gui/text/TextWrap.h"
#include "gui/widgets/DisplayBox.h"
#include "gui/widgets/TextBox.h"
#include "world/World.h"

#include <cstdio>
#include <string>
#include <vector>

bool FormatHudText(std::string& out, const char* format, va_list args) {
    out.clear();
    if (!format) return false;
    char buffer[kHudTextLimit] = {};
    // vsnprintf returns the length the whole text needs, so kHudTextLimit or more means it was cut
    // and a negative result is an error. Example: a 1500-character text returns false. args is
    // consumed here, so the caller owns va_start and va_end.
    const int length = std::vsnprintf(buffer, sizeof(buffer), format, args);
    // Empty, or cut short: nothing of it is shown.
    if (length < 1 || length >= kHudTextLimit) return false;
    out.assign(buffer, size_t(length));
    return true;
}

std::string WrapMarkup(const std::string& text) {
    // Any occurrence of "<text" anywhere counts as markup and is passed through unchanged.
    if (text.find("<text") != std::string::npos) return text;
    return "<text>" + text + "</text>";
}

// ---- HudWindow ------------------------------------------------------------------

HudWindow::HudWindow(const std::string& layoutFile) : guiWindow(layoutFile) {
    GUIManager* gui = GUIManager::GetInstance();
    // May still be null when the box does not exist yet; DisplayMsg looks again.
    m_MessageBox = gui ? gui->FindWindow("message box") : nullptr;
    if (m_MessageBox) m_MessageBox->FindChild("ok button", &m_MessageOkButton);
}

void HudWindow::DisplayMsg(const std::string& caption, const char* format, ...) {
    std::string text;
    va_list args;
    va_start(args, format);
    const bool formatted = FormatHudText(text, format, args);
    va_end(args);
    GUIManager* gui = GUIManager::GetInstance();
    if (!formatted || !gui) return;
    // The box may have been made after this window.
    if (!m_MessageBox) {
        m_MessageBox = gui->FindWindow("message box");
        if (m_MessageBox) m_MessageBox->FindChild("ok button", &m_MessageOkButton);
    }
    if (m_MessageOkButton) {
        // The button's own callback is parked so it can be handed back once the player presses ok.
        m_SavedOkCallback = m_MessageOkButton->GetOnClick();
        m_MessageOkButton->SetOnClick([this](bool) { return OnMessageOk(); });
    }
    gui->MessageBox(MessageTexts::ScenarioNotice(text), caption, 1, 1);
    // However the box went (a quit, a pump gone), the button is the box's again.
    if (m_MessageOkButton && !m_MessageBox->IsVisible() && m_SavedOkCallback) {
        m_MessageOkButton->SetOnClick(std::move(m_SavedOkCallback));
        m_SavedOkCallback = nullptr;
    }
}

bool HudWindow::OnMessageOk() {
    if (GUIManager* gui = GUIManager::GetInstance()) gui->CloseWindow(m_MessageBox, 1);
    if (m_MessageOkButton && m_SavedOkCallback) {
        // The callback running now is the one being replaced: keep it alive
        // until it returns.
        guiClickCallback running = m_MessageOkButton->GetOnClick();
        m_MessageOkButton->SetOnClick(std::move(m_SavedOkCallback));
        // Clearing the parked callback tells DisplayMsg the button already has its own back.
        m_SavedOkCallback = nullptr;
    }
    return true;
}

void HudWindow::SetupCamera() {
    zuCamera* camera = m_World ? m_World->GetCamera() : nullptr;
    if (!camera) return;
    camera->SetMoveSpeeds(-0.1f, 0.1f, 0.05f);
    camera->SetRotateSpeeds(0.5f, 0.5f, 0.5f);
    camera->SetPositionSmoothing(true);
    camera->SetRotationSmoothing(true);
}

// ---- InfoWindow -----------------------------------------------------------------

InfoWindow::InfoWindow(const std::string& layoutFile) : guiWindow(layoutFile) {
    // Each setter below checks its widget for null, so a layout lacking one of these names only
    // disables that setter.
    FindChild("title", &m_Title);
    FindChild("cost", &m_Cost);
    FindChild("description_short", &m_ShortDescription);
    FindChild("description_long", &m_LongDescription);
    FindChild("image", &m_Image);
    if (FindChild("ok button", &m_OkButton)) {
        m_OkButton->SetOnClick([this](bool) {
            if (GUIManager* gui = GUIManager::GetInstance()) gui->CloseWindow(this, 1);
            return true;
        });
        m_OkButton->SetTooltip("Resume");
    }
    SetDraggable(true);
}

void InfoWindow::SetTitle(const std::string& text) {
    if (m_Title) m_Title->SetText(text, 0);
}

void InfoWindow::SetCost(const std::string& text) {
    if (m_Cost) m_Cost->SetText(text, 0);
}

void InfoWindow::SetShortDescription(const std::string& text) {
    if (m_ShortDescription) m_ShortDescription->SetText(text, 0);
}

void InfoWindow::SetLongDescription(const std::string& text) {
    // The long description is a display box, which takes markup, so plain text is wrapped first.
    if (m_LongDescription) m_LongDescription->SetText(WrapMarkup(text));
}

void InfoWindow::SetImage(const std::string& file) {
    if (m_Image) m_Image->SetImage(file, false);
}

// ---- InspectorWindow ------------------------------------------------------------

const char* const InspectorWindow::kTextCellLayout = "ui/qor_inspector_text_cell.zub";

namespace {

// The room kept at the right of a history line.
constexpr int kCellMargin = 4;

// A row cell from its layout with the text in its "text" box; null when the
// layout cannot be read.
guiGlyph* MakeTextCell(const std::string& text) {
    guiGlyph* cell = LoadGlyphFromLayout(InspectorWindow::kTextCellLayout);
    if (!cell) return nullptr;
    // Falls back to the cell itself when the layout's root is the text box.
    if (guiTextBox* box = guiCast<guiTextBox>(cell->FindChild("text"))) box->SetText(text, 0);
    else if (guiTextBox* self = guiCast<guiTextBox>(cell)) self->SetText(text, 0);
    return cell;
}

}  // namespace

InspectorWindow::InspectorWindow(const std::string& layoutFile) : guiWindow(layoutFile) {
    FindChild("Desc1", &m_Desc1);
    FindChild("Desc2", &m_Desc2);
    FindChild("Info Grid", &m_InfoGrid);
    FindChild("History Grid", &m_HistoryGrid);
    FindChild("Icon", &m_Icon);
    guiButton* ok = nullptr;
    if (FindChild("ok", &ok))
        ok->SetOnClick([this](bool) {
            if (GUIManager* gui = GUIManager::GetInstance()) gui->CloseWindow(this, 1);
            return true;
        });
}

void InspectorWindow::SetDesc1(const std::string& text) {
    if (m_Desc1) m_Desc1->SetText(text, 0);
}

void InspectorWindow::SetDesc2(const std::string& text) {
    if (m_Desc2) m_Desc2->SetText(text, 0);
}

void InspectorWindow::SetIcon(const std::string& file) {
    if (m_Icon) m_Icon->SetImage(file, false);
}

void InspectorWindow::ClearInfo() {
    if (m_InfoGrid) m_InfoGrid->Clear(false);
}

void InspectorWindow::ClearHistory() {
    if (m_HistoryGrid) m_HistoryGrid->Clear(false);
}

void InspectorWindow::AddInfoRow(const std::string& label, const char* format, ...) {
    if (!m_InfoGrid) return;
    std::string value;
    va_list args;
    va_start(args, format);
    const bool formatted = FormatHudText(value, format, args);
    va_end(args);
    if (!formatted) return;
    guiGlyph* labelCell = MakeTextCell(label);
    guiGlyph* valueCell = MakeTextCell(value);
    // Both cells or neither: a half-built row is released rather than added.
    if (!labelCell || !valueCell) {
        if (labelCell) labelCell->Release();
        if (valueCell) valueCell->Release();
        return;
    }
    // The row count is read once, so label and value land in the same new row.
    const int row = m_InfoGrid->GetRowCount();
    m_InfoGrid->SetCell(row, 0, labelCell);
    m_InfoGrid->SetCell(row, 1, valueCell);
}

void InspectorWindow::AddHistoryRow(const std::string& text) {
    if (!m_HistoryGrid) return;
    // A line wider than the column goes on over the rows below it.
    std::vector<std::string> lines{text};
    // The lines start as the whole text, so when no probe cell can be made the text goes in
    // unwrapped as one row.
    if (guiGlyph* probe = MakeTextCell("")) {
        guiTextBox* box = guiCast<guiTextBox>(probe->FindChild("text"));
        if (box && box->GetTextGlyph()) {
            // The room left for text: the column width less the text box's offset in the cell and
            // the margin. Example: a 300-pixel column with the box at x 10 gives 286.
            const int width = m_HistoryGrid->GetColumnWidth(0) - int(box->GetPosition().x.value) - kCellMargin;
            lines = WrapTextLines(box->GetTextGlyph()->GetFont(), text, width);
        }
        probe->Release();
    }
    // Each wrapped line takes a fresh row at the bottom.
    for (const std::string& line : lines)
        if (guiGlyph* cell = MakeTextCell(line)) m_HistoryGrid->SetCell(m_HistoryGrid->GetRowCount(), 0, cell);
}
