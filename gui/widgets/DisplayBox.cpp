/*
 * Implements a scrolling box whose content comes from markup, parsed into items for a
 * reference-counted compositor that draws, scrolls and holds the device objects. SetText splits
 * the markup into text and image tags, hands each item to the compositor and lays out once. The
 * markup itself is kept so the layout forms and properties can store it again. The glyph
 * operations forward to the compositor when there is one, and Update resets its area whenever the
 * box is dirty.
 */
#include "gui/widgets/DisplayBox.h"

#include "framework/BinaryStream.h"
#include "framework/TextHelpers.h"
#include "gui/ImageGlyph.h"
#include "gui/Layout.h"
#include "gui/LayoutIO.h"
#include "gui/Properties.h"
#include "gui/text/Compositor.h"
#include "gui/text/Text.h"

#include <cctype>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <utility>

namespace io = guiLayoutIO;

namespace {

// Reads the header's words one by one; quoted strings are taken whole.
class HeaderReader {
public:
    explicit HeaderReader(const std::string& header) : m_Header(header) {}
    // Skips whitespace and takes the next run of non-blank characters; returns false at the end of
    // the header.
    bool Word(std::string& word) {
        while (m_At < m_Header.size() && std::isspace(static_cast<unsigned char>(m_Header[m_At]))) ++m_At;
        if (m_At >= m_Header.size()) return false;
        const size_t start = m_At;
        while (m_At < m_Header.size() && !std::isspace(static_cast<unsigned char>(m_Header[m_At]))) ++m_At;
        word = m_Header.substr(start, m_At - start);
        return true;
    }
    // Succeeds only when the whole word is a number: "0.5" reads, while "0.5x" fails.
    bool Float(float& value) {
        std::string word;
        if (!Word(word)) return false;
        char* end = nullptr;
        value = std::strtof(word.c_str(), &end);
        return end && *end == '\0' && end != word.c_str();
    }
    bool Int(int& value) {
        float f = 0;
        if (!Float(f)) return false;
        // Truncates toward zero, so "2.9" gives 2.
        value = int(f);
        return true;
    }
    // The text between the next two double quotes.
    bool Quoted(std::string& value) {
        // Searches from the current place, so anything before the opening quote is skipped and
        // blanks inside are kept: "my pic.png" gives my pic.png.
        const size_t open = m_Header.find('"', m_At);
        if (open == std::string::npos) return false;
        const size_t close = m_Header.find('"', open + 1);
        if (close == std::string::npos) return false;
        value = m_Header.substr(open + 1, close - open - 1);
        m_At = close + 1;
        return true;
    }

private:
    // Held by reference, so the header must outlive the reader, as it does inside SetText.
    const std::string& m_Header;
    size_t m_At = 0;
};

}  // namespace

guiDisplayBox::guiDisplayBox() { m_ClipMode = CLIP_TO_PARENT; }

guiDisplayBox::guiDisplayBox(const guiVector& position, const guiVector& size) : guiDisplayBox() {
    SetCompositor(new guiCompositor(new guiFlowStrategy()));
    guiScrollable::SetPosition(position);
    guiScrollable::SetSize(size);
}

guiDisplayBox::~guiDisplayBox() { SetCompositor(nullptr); }

void guiDisplayBox::SetCompositor(guiCompositor* compositor) {
    // The new compositor is referenced and set up before the old one is released, so passing the
    // current compositor again does not drop it.
    if (compositor) {
        compositor->AddRef();
        compositor->SetContainer(this);
        compositor->SetOwnerWindow(m_OwnerWindow);
        compositor->SetLayer(m_Layer);
        // A box whose device objects already exist builds the compositor's at once.
        if (m_DeviceInitialised) compositor->InitDeviceObjectsTree();
    }
    if (m_Compositor) m_Compositor->Release();
    m_Compositor = compositor;
}

void guiDisplayBox::EnsureCompositor() {
    if (!m_Compositor) SetCompositor(new guiCompositor(new guiFlowStrategy()));
}

// --- text -----------------------------------------------------------------------------

void guiDisplayBox::Clear() {
    m_Markup.clear();
    if (m_Compositor) m_Compositor->Clear();
    ApplyVerticalPos(0.0f);
}

void guiDisplayBox::AddItem(const guiCreateParams& params, int alignment) {
    EnsureCompositor();
    m_Compositor->AddItem(params, alignment);
}

void guiDisplayBox::SetText(const std::string& markup) {
    Clear();
    m_Markup = markup;
    size_t at = 0;
    // Only tagged items count; text outside tags is skipped. Example: for "<text color 1 0 0 1
    // align 1>Hi</text>" the header is "text color 1 0 0 1 align 1" and the body is Hi, up to
    // "</text>". The scan then resumes 7 characters past the start of that closing tag.
    while (at < markup.size()) {
        const size_t open = markup.find('<', at);
        if (open == std::string::npos) break;
        size_t close = markup.find('>', open + 1);
        const std::string header =
            markup.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        // A tag without '>' takes the rest of the markup as its header and ends the scan.
        at = close == std::string::npos ? markup.size() : close + 1;
        HeaderReader reader(header);
        std::string name;
        if (!reader.Word(name)) continue;
        if (name == "text") {
            guiTextParams params;
            params.foreColor = zuColor(1, 1, 1, 1);
            int alignment = 0;
            std::string word;
            bool reading = true;
            // Unknown keys are passed over word by word, and a value that cannot be read stops the
            // header.
            while (reading && reader.Word(word)) {
                if (word == "font") {
                    reading = reader.Word(params.font);
                } else if (word == "color") {
                    float c[4] = {1, 1, 1, 1};
                    for (float& v : c) reading = reading && reader.Float(v);
                    // A colour that cannot be read leaves the rest of the header unread.
                    if (reading) params.foreColor = zuColor(c[0], c[1], c[2], c[3]);
                } else if (word == "align") {
                    reading = reader.Int(alignment);
                }
            }
            // A missing closing tag makes the body run to the end of the markup.
            const size_t end = markup.find("</text>", at);
            params.text = UnescapeNewlines(markup.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? markup.size() : end + 7;
            EnsureCompositor();
            // Handed over, not copied: the text may be long.
            m_Compositor->AddItem(std::make_unique<guiTextParams>(std::move(params)), alignment, false);
        } else if (name == "image") {
            guiImageParams params;
            params.foreColor = zuColor(1, 1, 1, 1);
            int alignment = 0;
            std::string word;
            bool reading = true;
            while (reading && reader.Word(word)) {
                if (word == "filename") {
                    reading = reader.Quoted(params.filename);
                } else if (word == "align") {
                    reading = reader.Int(alignment);
                } else if (word == "alpha") {
                    std::string flag;
                    reading = reader.Word(flag);
                    // Only "1" turns alpha on.
                    params.alpha = flag == "1";
                } else if (word == "filter") {
                    reading = reader.Int(params.filtering);
                }
            }
            EnsureCompositor();
            m_Compositor->AddItem(params, alignment, false);
        }
    }
    // Laid out once for all the items, not again after each.
    if (m_Compositor) m_Compositor->Layout();
}

void guiDisplayBox::Relayout() {
    EnsureCompositor();
    // The compositor's area becomes the box's absolute size, its margins are reset, and it is
    // marked for layout.
    const guiPoint size = ToAbsolute(GetSize());
    m_Compositor->ResetMargins();
    m_Compositor->SetArea(0, size.x, size.y);
    m_Compositor->SetDirty(true);
}

// --- scrolling --------------------------------------------------------------------------

void guiDisplayBox::ScrollVertical(int steps) {
    if (m_Compositor) m_Compositor->ScrollStep(steps);
}

void guiDisplayBox::SetVerticalPos(float fraction) {
    if (m_Compositor) m_Compositor->SetScrollFraction(fraction);
}

float guiDisplayBox::GetVerticalPos() { return m_Compositor ? m_Compositor->GetScrollFraction() : 0.0f; }

// --- glyph operations ---------------------------------------------------------------------

void guiDisplayBox::Draw(uint8_t flag) {
    if (m_Compositor) m_Compositor->Draw(flag);
}

void guiDisplayBox::SetOwnerWindow(guiWindow* window) {
    guiScrollable::SetOwnerWindow(window);
    if (m_Compositor) m_Compositor->SetOwnerWindow(window);
}

void guiDisplayBox::SetLayer(int32_t layer) {
    guiScrollable::SetLayer(layer);
    if (m_Compositor) m_Compositor->SetLayer(layer);
}

void guiDisplayBox::SetDirty(bool dirty) {
    if (m_Compositor) m_Compositor->SetDirty(dirty);
    guiScrollable::SetDirty(dirty);
}

// Dirty if either the box or its compositor is.
bool guiDisplayBox::IsDirty() const { return m_Dirty || (m_Compositor && m_Compositor->IsDirty()); }

void guiDisplayBox::InitDeviceObjects() {
    // Relayout makes sure a compositor exists, so the next line always has one.
    Relayout();
    m_Compositor->InitDeviceObjectsTree();
}

void guiDisplayBox::InvalidateDeviceObjects() {
    if (m_Compositor) m_Compositor->InvalidateDeviceObjectsTree();
}

void guiDisplayBox::RestoreDeviceObjects() {
    if (m_Compositor) m_Compositor->RestoreDeviceObjectsTree();
}

bool guiDisplayBox::Update(guiUpdateContext& context) {
    // A dirty box has its compositor's area reset before the compositor updates.
    if (m_Dirty) Relayout();
    if (m_Compositor) m_Compositor->UpdateTree(context);
    return true;
}

// --- layout forms ---------------------------------------------------------------------------

void guiDisplayBox::WriteText(std::ostream& out) {
    // Newlines are escaped so the markup stays on one line.
    io::WriteString(out, "Display", EscapeNewlines(m_Markup));
    io::WriteBool(out, "Composition", m_Compositor != nullptr);
    if (m_Compositor) {
        out << m_Compositor->GetTypeName() << '\n';
        m_Compositor->WriteText(out);
    }
    guiScrollable::WriteText(out);
}

bool guiDisplayBox::ReadText(std::istream& in) {
    std::string markup;
    bool composition = false;
    if (!io::ReadLine(in, markup) || !io::ReadBool(in, composition)) return false;
    if (composition) {
        std::string tag;
        if (!(in >> tag)) {
            io::Error("a display box's compositor is missing");
            return false;
        }
        // The local reference keeps the compositor alive while it reads. On success SetCompositor
        // holds its own reference, and the Release drops the local one, leaving a compositor that
        // failed to read with no holder.
        guiCompositor* compositor = new guiCompositor();
        compositor->AddRef();
        const bool read = compositor->ReadText(in);
        if (read) SetCompositor(compositor);
        compositor->Release();
        if (!read) return false;
    }
    if (!guiScrollable::ReadText(in)) return false;
    // A box stored without a compositor still shows its text: it gets the
    // flowing one.
    EnsureCompositor();
    // The markup is parsed only after the base data are read, into either the compositor just read
    // or the default flowing one.
    SetText(UnescapeNewlines(markup));
    return true;
}

void guiDisplayBox::WriteBinary(zuBinaryStream& out) {
    io::WriteString(out, m_Markup);
    io::WriteBool(out, m_Compositor != nullptr);
    if (m_Compositor) {
        io::WriteInt(out, m_Compositor->GetTypeId());
        m_Compositor->WriteBinary(out);
    }
    guiScrollable::WriteBinary(out);
}

bool guiDisplayBox::ReadBinary(zuBinaryStream& in) {
    std::string markup;
    bool composition = false;
    if (!io::ReadString(in, markup) || !io::ReadBool(in, composition)) return false;
    if (composition) {
        int32_t id = 0;
        if (!io::ReadInt(in, id)) return false;
        guiCompositor* compositor = new guiCompositor();
        compositor->AddRef();
        const bool read = compositor->ReadBinary(in);
        if (read) SetCompositor(compositor);
        compositor->Release();
        if (!read) return false;
    }
    if (!guiScrollable::ReadBinary(in)) return false;
    EnsureCompositor();
    // The binary form stores the markup as it is, so no unescaping is needed.
    SetText(markup);
    return true;
}

bool guiDisplayBox::GetProperties(guiPropertyTable& table) {
    // Shown as escaped multi-line text; SetProperties unescapes it and parses it again.
    table.AddProperty("Display", gui::ActiveMultiLine(EscapeNewlines(m_Markup)));
    return guiScrollable::GetProperties(table);
}

bool guiDisplayBox::SetProperties(const guiPropertyTable& table) {
    std::string text;
    if (table.FindText("Display", text)) SetText(UnescapeNewlines(text));
    return guiScrollable::SetProperties(table);
}
