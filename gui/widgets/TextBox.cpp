/*
 * A text box widget: a child text glyph shows m_Content, and the box adds a caret image, a
 * selection highlight image, typing and key editing, mouse selection and layout reading and
 * writing. Edits change m_Content, push it to the glyph through SetText and mark the box dirty;
 * Update lays the text out, counts caret blinks and pushes a clip and origin narrowed by the
 * margin, and EndUpdate scrolls the glyph so the caret stays in view, draws the caret and pops
 * what Update pushed. Update and EndUpdate must come in pairs each frame. The edited text is
 * reported as a value change only when the box loses focus.
 */
#include "gui/widgets/TextBox.h"

#include "framework/BinaryStream.h"
#include "graphics/GraphicsManager.h"
#include "gui/DrawState.h"
#include "gui/GUIManager.h"
#include "gui/ImageGlyph.h"
#include "gui/Layout.h"
#include "gui/LayoutIO.h"
#include "gui/Properties.h"
#include "gui/Window.h"
#include "gui/text/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <ostream>

namespace io = guiLayoutIO;

namespace {

// The layout versions at which the text box's keys were added.
constexpr float kVersionMultiLine = 1.01f;
constexpr float kVersionBufferText = 1.02f;
constexpr float kVersionBufferBinary = 1.01f;
constexpr float kVersionTextById = 1.07f;

// Layout and property flags count as set only for "true" or "1".
bool FlagFromText(const std::string& text) { return text == "true" || text == "1"; }

// The position's value is taken as pixels as it stands, with no resolving against a parent size.
int PixelX(const guiGlyph* glyph) { return int(glyph->GetPosition().x.value); }
int PixelY(const guiGlyph* glyph) { return int(glyph->GetPosition().y.value); }

// The text glyph finds characters from points relative to its own origin
// (where its position counts from); the mouse gives screen points.
int CharIndexAt(guiText* text, const guiPoint& screen) {
    const guiPoint origin = text->GetOrigin();
    return text->GetCharIndexAt(guiPoint(screen.x - origin.x, screen.y - origin.y));
}

}  // namespace

guiGlyph* guiTextBoxParams::CreateGlyph() const { return new guiTextBox(*this); }

guiTextBox::guiTextBox() = default;

guiTextBox::guiTextBox(const guiVector& position, const guiVector& size) {
    m_TextGlyph = new guiText();
    // ID 0 is the ID the layout forms use to find this glyph again when reading.
    m_TextGlyph->SetID(0);
    AddChild(m_TextGlyph, nullptr);
    guiWidget::SetSize(size);
    SetPosition(position);
    // Two caret toggles a second, that is a blink interval of 0.5 seconds.
    SetBlinkRate(2);
    Init();
}

guiTextBox::guiTextBox(const guiTextBoxParams& params) : guiWidget(params.name) {
    m_Alignment = params.align;
    m_Scrollable = params.scroll;
    m_Editable = params.edit;
    m_Content = params.text;
    guiTextParams textParams;
    textParams.foreColor = params.foreColor;
    textParams.font = params.font;
    textParams.text = params.text;
    m_TextGlyph = new guiText(textParams);
    m_TextGlyph->SetID(0);
    AddChild(m_TextGlyph, nullptr);
    guiWidget::SetSize(params.size);
    SetPosition(params.position);
    SetBlinkRate(2);
    Init();
}

guiTextBox::~guiTextBox() = default;

void guiTextBox::Init() {
    CreateCaret();
    // The selection image is made only once, so calling Init again after a layout read keeps the
    // existing highlight; it is half-transparent green and hidden until there is a selection.
    if (!m_SelectionImage) {
        guiImageParams params;
        params.foreColor = zuColor(0, 1, 0, 0.5f);
        m_SelectionImage = new guiImage(params);
        m_SelectionImage->SetSerialised(false);
        m_SelectionImage->SetVisible(false);
        AddChild(m_SelectionImage, nullptr);
        m_SelectionImage->SetVisible(false);
    }
    m_BlinkTimer = 0.0f;
    // Only an editable box starts with its caret shown.
    m_CaretShown = m_Editable;
    if (m_TextGlyph) m_TextGlyph->SetMultiLine(m_MultiLine);
    LayoutText();
}

void guiTextBox::CreateCaret() {
    // The old caret is removed first, so repeated calls never leave more than one caret child.
    if (m_CaretImage) RemoveChild(m_CaretImage);
    m_CaretImage = nullptr;
    const std::string font = m_TextGlyph ? m_TextGlyph->GetFont() : std::string("system");
    float uL = 0, vT = 0, uR = 0, vB = 0, width = 1, height = 1;
    int advance = 0, bearingX = 0, bearingY = 0;
    zuTexture* texture = nullptr;
    if (zuGraphicsManager* graphics = zuGraphicsManager::GetInstance()) {
        // The caret is the font's '|' glyph; without metrics it is a 1 by 1 image with no texture,
        // and the font texture is fetched only when a device exists.
        if (!graphics->GetGlyphMetrics(font.c_str(), '|', uL, vT, uR, vB, width, height, advance, bearingX, bearingY)) {
            width = 1;
            height = 1;
        } else if (zuGraphicsManager::GetDevice()) {
            texture = graphics->GetFontTexture(font.c_str());
        }
    }
    // Width and height are at least 1 pixel even when the metrics are zero or fractional.
    m_CaretImage = new guiImage(texture, 0, 0, std::max(1, int(width)), std::max(1, int(height)), uL, vT, uR, vB);
    if (m_TextGlyph) m_CaretImage->SetColor(m_TextGlyph->GetColor());
    m_CaretImage->SetSerialised(false);
    AddChild(m_CaretImage, nullptr);
    m_CaretImage->SetVisible(false);
}

int guiTextBox::RemoveChild(guiGlyph* child) {
    // Clears whichever of the three tracked children is removed, so no member points at a removed
    // child.
    if (child && child == static_cast<guiGlyph*>(m_TextGlyph)) m_TextGlyph = nullptr;
    if (child && child == static_cast<guiGlyph*>(m_CaretImage)) m_CaretImage = nullptr;
    if (child && child == static_cast<guiGlyph*>(m_SelectionImage)) m_SelectionImage = nullptr;
    return guiWidget::RemoveChild(child);
}

// --- operations
// -----------------------------------------------------------------------

void guiTextBox::SetText(const std::string& text, int caret) {
    m_Content = text;
    if (m_TextGlyph) m_TextGlyph->SetText(text);
    // The caret index is taken as given and placed on the next EndUpdate, as SetCaretPos only
    // marks the box dirty.
    SetCaretPos(caret);
}

void guiTextBox::SetColor(const zuColor& color) {
    if (m_TextGlyph) m_TextGlyph->SetColor(color);
}

void guiTextBox::SetFont(const std::string& font) {
    if (m_TextGlyph) m_TextGlyph->SetFont(font);
    CreateCaret();
    LayoutText();
}

void guiTextBox::SetMaxCharacters(unsigned count) {
    // Zero means no limit: the glyph gets 64 and the text is not cut.
    if (count == 0) {
        if (m_TextGlyph) m_TextGlyph->SetMaxChars(64);
    } else {
        if (m_TextGlyph) m_TextGlyph->SetMaxChars(int32_t(count));
        // A limit cuts the text and pulls the caret back with it; for example a limit of 5 on
        // "abcdefgh" with the caret at 7 gives "abcde" with the caret at 5.
        SetText(m_Content.substr(0, count), std::min(m_CaretPos, int(count)));
    }
    m_MaxCharacters = count;
}

void guiTextBox::SetBlinkRate(float togglesPerSecond) {
    // A rate of 0 or below gives an interval of 0, which Update treats as a caret that never
    // blinks.
    m_BlinkInterval = togglesPerSecond > 0.0f ? 1.0f / togglesPerSecond : 0.0f;
    m_BlinkTimer = 0.0f;
    m_CaretShown = m_Editable;
}

void guiTextBox::SetMultiLine(bool on) {
    m_MultiLine = on;
    if (m_TextGlyph) m_TextGlyph->SetMultiLine(on);
}

// The margin only takes effect at the next Update, which relays the text and narrows the clip.
void guiTextBox::SetBuffer(int pixels) {
    m_Margin = pixels;
    m_Dirty = true;
}

void guiTextBox::SetAlignment(int alignment) {
    m_Alignment = alignment;
    LayoutText();
    m_Dirty = true;
}

void guiTextBox::SetCaretPos(int index) {
    m_CaretPos = index;
    m_Dirty = true;
}

void guiTextBox::Select(const std::string& text) {
    // The first occurrence is selected; empty text or text not in the content clears the selection
    // to (-1, -1). For example "world" in "hello world" gives (6, 11).
    const size_t at = text.empty() ? std::string::npos : m_Content.find(text);
    if (at == std::string::npos) m_Selection = {-1, -1};
    else m_Selection = {int(at), int(at + text.size())};
    ShowSelection();
}

bool guiTextBox::HasSelection() const {
    // An anchor set by a press without a drag is (i, i) and does not count as a selection.
    return m_Selection != std::make_pair(-1, -1) && m_Selection.first != m_Selection.second;
}

void guiTextBox::SetSize(const guiVector& v) {
    // The same size returns early, so the text is not laid out again.
    if (v == GetSize()) return;
    guiWidget::SetSize(v);
    LayoutText();
}

// --- layout
// ---------------------------------------------------------------------------

void guiTextBox::LayoutText() {
    // Positions the glyph inside the box by the alignment bits and records in m_AlignOffset how
    // far the vertical alignment moved the text, for the caret.
    if (!m_TextGlyph) return;
    const Rect r = m_TextGlyph->GetLocalRect();
    const guiPoint size = ToAbsolute(GetSize());
    // The usable width leaves the margin out on both sides.
    const int w = size.x - 2 * m_Margin;
    const int h = size.y;
    int y = 0;
    // Bit 8 puts the text's top at the box top, 16 centres it, 32 puts its bottom at the box
    // bottom; with none of these set y stays 0 and m_AlignOffset keeps its last value.
    if (m_Alignment & 8) {
        y = -r.top;
        m_AlignOffset = guiPoint(0, 0);
    } else if (m_Alignment & 16) {
        // For example a 40 pixel high box, text 20 high with top at -15: y = 15 + 10 = 25 and the
        // offset is 10.
        y = int(float(-r.top) + float(h - r.GetHeight()) * 0.5f);
        m_AlignOffset = guiPoint(0, int(float(h - r.GetHeight()) * 0.5f));
    } else if (m_Alignment & 32) {
        y = -r.top + (h - r.GetHeight());
        m_AlignOffset = guiPoint(0, h - r.GetHeight());
    }
    int x = 0;
    // Bit 1 keeps the glyph's current scroll when the text is wider than the usable width and
    // otherwise starts it at 0; bit 2 centres and bit 4 right-aligns in that width; with no bit x
    // is 0.
    if (m_Alignment & 1) x = r.right > w ? PixelX(m_TextGlyph) : 0;
    else if (m_Alignment & 2) x = int(float(w - r.GetWidth()) * 0.5f);
    else if (m_Alignment & 4) x = w - r.GetWidth();
    m_TextGlyph->SetPosition(guiVector(float(x), float(y)));
}

void guiTextBox::PlaceCaret() {
    if (!m_TextGlyph) return;
    // A caret index without a character gives the shared NoCharacter record, which is detected by
    // address.
    const guiText::CaretRecord& info = m_TextGlyph->GetCharInfo(m_CaretPos);
    const bool real = &info != &guiText::NoCharacter();
    int x = PixelX(m_TextGlyph);
    const int y = PixelY(m_TextGlyph);
    const int first = m_TextGlyph->GetFirstVisible();
    const int last = m_TextGlyph->GetLastVisible();
    bool moved = false;
    // A caret before the first visible character scrolls the glyph so that character starts at x =
    // 0.
    if (real && m_CaretPos < first) {
        x = -info.x;
        moved = true;
    } else if (real && m_CaretPos >= last + m_TypedSinceUpdate + 1) {
        const int w = ToAbsolute(GetSize()).x - 2 * m_Margin;
        // The new x is the smaller of w - 1 - info.x and 0, so the caret lands on the last usable
        // pixel and the text never scrolls right of its start; for example w = 100 and info.x =
        // 150 give x = -51.
        x -= std::max(x + info.x - w + 1, x);
        moved = true;
    } else if (first == -1) {
        x = 0;
        moved = true;
    }
    if (moved) {
        m_TextGlyph->SetPosition(guiVector(float(x), float(y)));
        m_TextGlyph->SetDirty(true);
    }
    if (real && m_CaretImage) {
        m_CaretImage->SetPosition(guiVector(float(x + info.x + m_AlignOffset.x), float(info.y + m_AlignOffset.y)));
        // A moved caret is shown at once and its blink restarts.
        m_CaretShown = true;
        m_BlinkTimer = 0.0f;
    }
}

void guiTextBox::ShowSelection() {
    if (!m_SelectionImage) return;
    if (m_Selection == std::make_pair(-1, -1) || !m_TextGlyph) {
        m_SelectionImage->SetVisible(false);
        return;
    }
    // The highlight runs from the lower selection end to the higher one, whichever way the
    // selection was made.
    const guiText::CaretRecord& a = m_TextGlyph->GetCharInfo(std::min(m_Selection.first, m_Selection.second));
    const guiText::CaretRecord& b = m_TextGlyph->GetCharInfo(std::max(m_Selection.first, m_Selection.second));
    const Rect r = m_TextGlyph->GetLocalRect();
    m_SelectionImage->SetPosition(
        guiVector(float(PixelX(m_TextGlyph) + a.x), float(PixelY(m_TextGlyph) + a.y + r.top)));
    // A selection over several lines is highlighted on the first end's line.
    m_SelectionImage->SetSize(guiVector(float(std::max(0, b.x - a.x)), float(r.bottom - r.top)));
    m_SelectionImage->SetDirty(true);
    m_SelectionImage->SetVisible(true);
}

// --- frames
// ---------------------------------------------------------------------------

bool guiTextBox::Update(guiUpdateContext& context) {
    // A dirty box is laid out again before its children update.
    if (m_Dirty) LayoutText();
    m_BlinkTimer += GUIManager::GetLastFrameTime();
    // The toggles due are counted, not looped over, so a tiny interval (from
    // a layout or a huge rate) costs nothing; 0 or less keeps the caret still.
    if (m_Editable && m_BlinkInterval > 0.0f && m_BlinkTimer > m_BlinkInterval) {
        // For example an interval of 0.5 and 1.7 seconds gathered give 3 toggles, an odd count
        // that flips the caret, and 0.2 seconds carried over.
        const double toggles = std::floor(double(m_BlinkTimer) / double(m_BlinkInterval));
        if (std::fmod(toggles, 2.0) != 0.0) m_CaretShown = !m_CaretShown;
        m_BlinkTimer = float(std::fmod(double(m_BlinkTimer), double(m_BlinkInterval)));
    }
    // A timer that has become infinite or NaN is reset, as the modulo would not bring it back.
    if (!std::isfinite(m_BlinkTimer)) m_BlinkTimer = 0.0f;
    m_PushedMargin = m_Margin > 0;
    // The margin is drawn as a clip narrowed on both sides and an origin moved right by the
    // margin, pushed here for the children and popped in EndUpdate; with an empty clip stack a
    // 2048 by 1536 clip is assumed.
    if (m_PushedMargin) {
        std::vector<Rect>& clips = guiDrawState::ClipStack();
        Rect clip = clips.empty() ? Rect(0, 0, 2048, 1536) : clips.back();
        clip.left += m_Margin;
        clip.right -= m_Margin;
        clips.push_back(clip);
        std::vector<guiPoint>& origins = guiDrawState::OriginStack();
        guiPoint origin = origins.empty() ? guiPoint(0, 0) : origins.back();
        origin.Offset(m_Margin, 0);
        origins.push_back(origin);
    }
    // The caret stays hidden while the children update and is shown again only in EndUpdate, after
    // them.
    if (m_CaretImage) m_CaretImage->SetVisible(false);
    // Kept for the caret's own update in EndUpdate, which gets only the window and no context.
    m_UpdateWindow = context.window;
    return guiWidget::Update(context);
}

void guiTextBox::EndUpdate(guiWindow* window) {
    // Caret and selection are placed after the children have updated, so the text glyph's visible
    // range is current.
    if (m_Dirty && m_Editable) {
        PlaceCaret();
        ShowSelection();
    }
    // The caret is drawn only for an editable box that has focus and is in the shown half of its
    // blink.
    if (m_CaretImage && m_Editable && m_CaretShown && HasFocus()) {
        m_CaretImage->SetVisible(true);
        guiUpdateContext caretContext;
        caretContext.window = m_UpdateWindow;
        caretContext.frameTime = 0.0f;
        m_CaretImage->UpdateTree(caretContext);
    }
    if (m_PushedMargin) {
        std::vector<Rect>& clips = guiDrawState::ClipStack();
        if (!clips.empty()) clips.pop_back();
        std::vector<guiPoint>& origins = guiDrawState::OriginStack();
        // The origin stack keeps at least one entry.
        if (origins.size() > 1) origins.pop_back();
        m_PushedMargin = false;
    }
    // The typed count only bridges the gap between typing and the glyph's next update.
    m_TypedSinceUpdate = 0;
    guiWidget::EndUpdate(window);
}

void guiTextBox::InvalidateDeviceObjects() {
    guiWidget::InvalidateDeviceObjects();
    m_TypedSinceUpdate = 0;
}

// --- focus and mouse
// ------------------------------------------------------------------

void guiTextBox::OnFocusGained() {
    m_CaretShown = true;
    m_BlinkTimer = 0.0f;
    guiWidget::OnFocusGained();
}

void guiTextBox::OnFocusLost() {
    guiWidget::OnFocusLost();
    Select("");
    // A box changed since it gained focus reports its content once, with the text both as the
    // message name and as the value.
    if (m_Modified) {
        m_Modified = false;
        SendMessage(guiMsgWidget(GUIMSG_VALUE_CHANGED, this, m_Content, zu::any(m_Content)));
    }
}

bool guiTextBox::OnMouseDown(int button, const gui::MouseData& data) {
    if (button == 0 && m_Editable) {
        guiWidget::OnMouseDown(button, data);
        // Characters are found from screen points relative to the glyph's origin; without a glyph
        // the caret goes to 0.
        const int i = m_TextGlyph ? CharIndexAt(m_TextGlyph, data.position) : 0;
        SetCaretPos(i);
        Select("");
        // Select("") clears the selection first; the empty (i, i) pair that follows is the anchor
        // a drag extends.
        m_Selection = {i, i};
        return true;
    }
    if (button == 2) SendMessage(guiMsgWidget(GUIMSG_RIGHT_PRESSED, this, "", zu::any()));
    return guiWidget::OnMouseDown(button, data);
}

bool guiTextBox::OnMouseMove(const gui::MouseData& data) {
    if (data.IsButtonDown(0) && m_Editable && HasFocus() && m_TextGlyph) {
        const int i = CharIndexAt(m_TextGlyph, data.position);
        // Dragging onto another line moves the anchor there too, so a selection stays on one line,
        // as ShowSelection can only highlight one.
        if (m_TextGlyph->GetCharInfo(i).y != m_TextGlyph->GetCharInfo(m_Selection.first).y) m_Selection.first = i;
        m_Selection.second = i;
        ShowSelection();
        SetCaretPos(m_Selection.second);
        // The cursor's vertical motion is taken back, so it stays on the selected line while
        // dragging.
        if (GUIManager* manager = GUIManager::GetInstance()) manager->MoveCursorBy(0, -int(data.motion[1]));
        // The horizontal drag direction lets OnMouseLeave stretch the selection to the matching
        // end of the text.
        m_DragDirection = int(data.motion[0]);
    } else {
        m_DragDirection = 0;
    }
    return guiWidget::OnMouseMove(data);
}

bool guiTextBox::OnMouseLeave() {
    if (m_DragDirection != 0) {
        // Leaving to the left selects to the start of the text and to the right to its end.
        m_Selection.second = m_DragDirection < 0 ? 0 : int(m_Content.size());
        ShowSelection();
        SetCaretPos(m_Selection.second);
    }
    return guiWidget::OnMouseLeave();
}

// --- keys
// -------------------------------------------------------------------------------

void guiTextBox::EraseSelection() {
    // Both ends are clamped to the content, and the caret goes to where the erased span began.
    const int from = std::max(0, std::min(m_Selection.first, m_Selection.second));
    const int to = std::min(int(m_Content.size()), std::max(m_Selection.first, m_Selection.second));
    std::string text = m_Content;
    if (to > from) text.erase(size_t(from), size_t(to - from));
    SetText(text, from);
}

bool guiTextBox::HandleVirtualKey(const gui::KeyData& key) {
    const int length = int(m_Content.size());
    const bool shift = key.shift != 0;
    const bool noSelection = m_Selection == std::make_pair(-1, -1);
    switch (key.key) {
    case GUIKEY_BACKSPACE:
        if (HasSelection()) {
            EraseSelection();
        } else if (m_CaretPos > 0 && m_CaretPos <= length) {
            std::string text = m_Content;
            text.erase(size_t(m_CaretPos - 1), 1);
            SetText(text, m_CaretPos - 1);
        }
        Select("");
        return true;
    case GUIKEY_TAB:
        // Tab marks the box modified, so the focus loss that follows reports the content even when
        // it is unchanged; with no next child to focus the window's focus is cleared.
        m_Modified = true;
        if (m_OwnerWindow && !m_OwnerWindow->FocusNext()) m_OwnerWindow->SetFocusedChild(nullptr);
        return true;
    case GUIKEY_END:
        if (shift) {
            // With shift the anchor is the caret if nothing was selected, and only the moving end
            // follows the key.
            if (noSelection) m_Selection.first = m_CaretPos;
            m_Selection.second = length;
            SetCaretPos(length);
            ShowSelection();
        } else {
            SetCaretPos(length);
            Select("");
        }
        return true;
    case GUIKEY_HOME:
        if (shift) {
            // Shift+Home with no selection selects from the start to the caret.
            if (noSelection) m_Selection = {0, m_CaretPos};
            else m_Selection.second = 0;
            SetCaretPos(0);
            ShowSelection();
        } else {
            SetCaretPos(0);
            Select("");
        }
        return true;
    case GUIKEY_LEFT:
        if (shift) {
            if (noSelection) m_Selection.first = m_CaretPos;
            SetCaretPos(std::max(0, m_CaretPos - 1));
            m_Selection.second = m_CaretPos;
            ShowSelection();
        } else {
            // Without shift an arrow collapses a selection to its near end instead of moving.
            if (HasSelection()) SetCaretPos(std::min(m_Selection.first, m_Selection.second));
            else SetCaretPos(std::max(0, m_CaretPos - 1));
            Select("");
        }
        return true;
    case GUIKEY_RIGHT:
        if (shift) {
            if (noSelection) m_Selection.first = m_CaretPos;
            SetCaretPos(std::min(length, m_CaretPos + 1));
            m_Selection.second = m_CaretPos;
            ShowSelection();
        } else {
            if (HasSelection()) SetCaretPos(std::max(m_Selection.first, m_Selection.second));
            else SetCaretPos(std::min(length, m_CaretPos + 1));
            Select("");
        }
        return true;
    case GUIKEY_UP:
        if (m_CaretPos > 0 && m_TextGlyph) {
            const guiText::CaretRecord caret = m_TextGlyph->GetCharInfo(m_CaretPos);
            // Up searches backward for the nearest character on a higher line that is not right of
            // the caret.
            for (int i = std::min(m_CaretPos, length) - 1; i >= 0; --i) {
                const guiText::CaretRecord& r = m_TextGlyph->GetCharInfo(i);
                if (r.y < caret.y && r.x <= caret.x) {
                    SetCaretPos(i);
                    break;
                }
            }
        }
        Select("");
        // Up and Down return false, so the base widget also gets them after the caret has moved.
        return false;
    case GUIKEY_DOWN:
        if (m_CaretPos < length && m_TextGlyph) {
            const guiText::CaretRecord caret = m_TextGlyph->GetCharInfo(m_CaretPos);
            // Down searches forward for the first character on a lower line not left of the caret;
            // with none found the caret goes to the end of the text.
            int found = length;
            for (int i = m_CaretPos + 1; i < length; ++i) {
                const guiText::CaretRecord& r = m_TextGlyph->GetCharInfo(i);
                if (r.y > caret.y && r.x >= caret.x) {
                    found = i;
                    break;
                }
            }
            SetCaretPos(found);
        }
        Select("");
        return false;
    case GUIKEY_DELETE:
        if (HasSelection()) {
            EraseSelection();
        } else if (m_CaretPos >= 0 && m_CaretPos < length) {
            std::string text = m_Content;
            text.erase(size_t(m_CaretPos), 1);
            SetText(text, m_CaretPos);
        }
        Select("");
        return true;
    default:
        return false;
    }
}

void guiTextBox::TypeCharacter(char c) {
    // A selection is replaced by the typed character, whatever the character limit.
    if (HasSelection()) {
        const int start = std::max(0, std::min(m_Selection.first, m_Selection.second));
        const int end = std::min(int(m_Content.size()), std::max(m_Selection.first, m_Selection.second));
        std::string text = m_Content;
        text.replace(size_t(start), size_t(std::max(0, end - start)), 1, c);
        SetText(text, start + 1);
    } else if (m_MaxCharacters == 0 || m_Content.size() + 1 < m_MaxCharacters) {
        bool overflows = false;
        if (m_TextGlyph) {
            float uL, vT, uR, vB, width, height;
            int advance = 0, bearingX, bearingY;
            zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
            // Without metrics for the character its advance counts as 0.
            if (!graphics || !graphics->GetGlyphMetrics(m_TextGlyph->GetFont().c_str(), c, uL, vT, uR, vB, width,
                                                        height, advance, bearingX, bearingY))
                advance = 0;
            const guiText::CaretRecord& end = m_TextGlyph->GetCharInfo(int(m_Content.size()));
            const int endX = &end == &guiText::NoCharacter() ? 0 : end.x;
            // The character would overflow when the text's end, plus the glyph's scroll and the
            // character's advance, reaches the box's width.
            overflows = endX + PixelX(m_TextGlyph) + advance >= ToAbsolute(GetSize()).x;
        }
        // Scrollable and multi-line boxes take characters past the box's edge.
        if (!overflows || m_Scrollable || m_MultiLine) {
            const int at = std::clamp(m_CaretPos, 0, int(m_Content.size()));
            std::string text = m_Content;
            text.insert(size_t(at), 1, c);
            SetText(text, at + 1);
            // Counted so PlaceCaret knows how many characters lie beyond the glyph's last visible
            // range.
            ++m_TypedSinceUpdate;
        }
    }
    Select("");
}

bool guiTextBox::OnKey(const gui::KeyData& key) {
    // A box that is not editable passes every key to the base widget.
    if (!m_Editable) return guiWidget::OnKey(key);
    // Tab hands the focus on, and a handler of the change may remove the box.
    guiGlyphHold hold(this);
    const std::string before = m_Content;
    bool handled = true;
    if (key.isVirtualKey) handled = HandleVirtualKey(key);
    else TypeCharacter(char(key.key));
    // Any change to the content, by key or by typing, marks the box for the report at focus loss.
    if (m_Content != before) m_Modified = true;
    if (handled) return true;
    return guiWidget::OnKey(key);
}

// --- layout forms
// -----------------------------------------------------------------------

bool guiTextBox::ReadTextGlyph(int firstChild, bool present, int32_t id, bool giveIdZero) {
    // The glyph made by a constructor is dropped, so the box does not keep it beside the one the
    // layout brings.
    if (m_TextGlyph) RemoveChild(m_TextGlyph);
    m_TextGlyph = nullptr;
    if (present) {
        guiGlyph* found = nullptr;
        // From layout version 1.07 the glyph is found by its ID among the children just read;
        // before that by its index among them, taking ID 0 when giveIdZero is set.
        if (*GetLayoutVersion() >= kVersionTextById) {
            for (int i = firstChild; i < GetChildCount() && !found; ++i)
                if (GetChild(i)->GetID() == id) found = GetChild(i);
        } else if (id >= 0 && firstChild + id < GetChildCount()) {
            found = GetChild(firstChild + id);
            if (found && giveIdZero) found->SetID(0);
        }
        m_TextGlyph = guiCast<guiText>(found);
    }
    if (!m_TextGlyph) {
        // Without a text glyph the box could show nothing and the caret would
        // have no font: it gets an empty one of its own.
        io::Error("a text box names no text glyph; it gets an empty one");
        m_TextGlyph = new guiText();
        m_TextGlyph->SetID(0);
        AddChild(m_TextGlyph, nullptr);
    }
    // The content is taken from the glyph found, so m_Content and the shown text agree.
    m_Content = m_TextGlyph->GetText();
    return true;
}

// The keys are written in the order ReadText expects them; the value written as BlinkRate is the
// blink interval.
void guiTextBox::WriteText(std::ostream& out) {
    io::WriteBool(out, "Scrollable", m_Scrollable);
    io::WriteBool(out, "Editable", m_Editable);
    io::WriteBool(out, "MultiLine", m_MultiLine);
    io::WriteInt(out, "Buffer", m_Margin);
    io::WriteFloat(out, "BlinkRate", m_BlinkInterval);
    out << "MaxCharacters " << m_MaxCharacters << '\n';
    io::WriteInt(out, "Alignment", m_Alignment);
    // The text glyph is written as "true" with its ID, or "false" when there is none.
    out << "Text " << (m_TextGlyph ? "true " + std::to_string(m_TextGlyph->GetID()) : std::string("false")) << '\n';
    guiWidget::WriteText(out);
}

bool guiTextBox::ReadText(std::istream& in) {
    const float version = *GetLayoutVersion();
    if (!io::ReadBool(in, m_Scrollable) || !io::ReadBool(in, m_Editable)) return false;
    // Older layouts have no multi-line key before 1.01 and no buffer key before 1.02, and keep
    // those members as they are.
    if (version >= kVersionMultiLine && !io::ReadBool(in, m_MultiLine)) return false;
    if (version >= kVersionBufferText && !io::ReadPixels(in, m_Margin)) return false;
    int32_t maxChars = 0;
    if (!io::ReadFloat(in, m_BlinkInterval) || !io::ReadInt(in, maxChars) || !io::ReadInt(in, m_Alignment))
        return false;
    // A negative limit read from a layout becomes 0, meaning no limit.
    m_MaxCharacters = unsigned(std::max(0, maxChars));
    std::string present;
    int32_t id = -1;
    if (!io::ReadToken(in, present) || (present != "true" && present != "false")) {
        io::Error("a text box's text flag is neither true nor false");
        return false;
    }
    if (present == "true" && !(in >> id)) {
        io::Error("a text box's text glyph has no number");
        return false;
    }
    // Children counted before the base read, so the text glyph is sought only among the children
    // this read adds.
    const int firstChild = GetChildCount();
    if (!guiWidget::ReadText(in)) return false;
    ReadTextGlyph(firstChild, present == "true", id, true);
    // ReadTextGlyph always leaves a glyph, so the limit can be applied without a null check.
    if (m_MaxCharacters > 0) m_TextGlyph->SetMaxChars(int32_t(m_MaxCharacters));
    // Init rebuilds the caret for the glyph's font and lays the text out again.
    Init();
    return true;
}

void guiTextBox::WriteBinary(zuBinaryStream& out) {
    io::WriteBool(out, m_Scrollable);
    io::WriteBool(out, m_Editable);
    io::WriteBool(out, m_MultiLine);
    io::WriteInt(out, m_Margin);
    io::WriteFloat(out, m_BlinkInterval);
    io::WriteInt(out, int32_t(m_MaxCharacters));
    io::WriteInt(out, m_Alignment);
    io::WriteBool(out, m_TextGlyph != nullptr);
    if (m_TextGlyph) io::WriteInt(out, m_TextGlyph->GetID());
    guiWidget::WriteBinary(out);
}

bool guiTextBox::ReadBinary(zuBinaryStream& in) {
    const float version = *GetLayoutVersion();
    if (!io::ReadBool(in, m_Scrollable) || !io::ReadBool(in, m_Editable)) return false;
    // In binary layouts the multi-line flag and the margin came in together at version 1.01.
    if (version >= kVersionBufferBinary && (!io::ReadBool(in, m_MultiLine) || !io::ReadPixels(in, m_Margin))) return false;
    int32_t maxChars = 0;
    bool present = false;
    int32_t id = -1;
    if (!io::ReadFloat(in, m_BlinkInterval) || !io::ReadInt(in, maxChars) || !io::ReadInt(in, m_Alignment) ||
        !io::ReadBool(in, present))
        return false;
    // The glyph ID is present only when the flag before it is set.
    if (present && !io::ReadInt(in, id)) return false;
    m_MaxCharacters = unsigned(std::max(0, maxChars));
    const int firstChild = GetChildCount();
    if (!guiWidget::ReadBinary(in)) return false;
    ReadTextGlyph(firstChild, present, id, false);
    if (m_MaxCharacters > 0) m_TextGlyph->SetMaxChars(int32_t(m_MaxCharacters));
    Init();
    return true;
}

bool guiTextBox::GetProperties(guiPropertyTable& table) {
    table.AddProperty("Buffer", int32_t(m_Margin));
    table.AddProperty("MultiLine", m_MultiLine);
    table.AddProperty("Editable", m_Editable);
    table.AddProperty("Scrollable", m_Scrollable);
    table.AddProperty("Alignment", gui::ActiveAlign(m_Alignment));
    table.AddProperty("MaxChars", uint32_t(m_MaxCharacters));
    if (m_TextGlyph) table.AddProperty("Font", gui::ActiveFontName(m_TextGlyph->GetFont()));
    table.AddProperty("Text", m_Content);
    return guiWidget::GetProperties(table);
}

bool guiTextBox::SetProperties(const guiPropertyTable& table) {
    std::string text;
    // Text is set before the limit, so a limit given in the same table cuts the new text.
    if (table.FindText("Text", text)) SetText(text, 0);
    if (table.FindText("Font", text)) SetFont(text);
    if (table.FindText("MaxChars", text))
        SetMaxCharacters(unsigned(std::max(0L, std::strtol(text.c_str(), nullptr, 10))));
    if (table.FindText("Alignment", text)) SetAlignment(int(std::strtol(text.c_str(), nullptr, 10)));
    if (table.FindText("Scrollable", text)) m_Scrollable = FlagFromText(text);
    if (table.FindText("Editable", text)) m_Editable = FlagFromText(text);
    if (table.FindText("MultiLine", text)) SetMultiLine(FlagFromText(text));
    if (table.FindText("Buffer", text)) SetBuffer(int(std::strtol(text.c_str(), nullptr, 10)));
    return guiWidget::SetProperties(table);
}
