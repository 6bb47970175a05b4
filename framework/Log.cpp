/*
 * Writes the game log as HTML. zuLog formats each message into a 2048-byte buffer, opens the
 * headings of scopes pushed since the last message and hands the text to the policy, which wraps
 * it in list-item and font tags. Headings are closed as scopes pop, so a scope that never logged
 * leaves no trace. Update adds the frame time and, once a message has been written since the last
 * marker, writes a line stamped with the running time and a count, then flushes. The base method
 * class writes nothing, so only the HTML policy produces output.
 */
#include "framework/Log.h"

#include "platform/win32/InputScript.h"
#include "platform/win32/Win32.h"

#include <cstdio>
#include <cstring>

// --- zuLogMethod: the base does nothing -------------------------------------
zuLogMethod::~zuLogMethod() = default;
void zuLogMethod::WriteHeading(const char*, int) {}
void zuLogMethod::Paragraph(bool) {}
void zuLogMethod::List(bool) {}
void zuLogMethod::ListItem(bool) {}
void zuLogMethod::Font(const char*, int, unsigned) {}
void zuLogMethod::Write(int, const char*, ...) {}
void zuLogMethod::NewLine() {}
void zuLogMethod::Indent(int) {}
void zuLogMethod::WriteMessage(const char*, int, int) {}
bool zuLogMethod::Open(const char*) { return false; }
bool zuLogMethod::IsOpen() const { return m_Stream && m_Stream->is_open(); }

// --- zuHTMLLogPolicy ---------------------------------------------------------
zuHTMLLogPolicy::~zuHTMLLogPolicy() {
    delete m_Stream;
    m_Stream = nullptr;
}

void zuHTMLLogPolicy::WriteRaw(const char* text) {
    if (m_Stream) *m_Stream << text;
}

void zuHTMLLogPolicy::Paragraph(bool end) { WriteRaw(end ? "</p>" : "<p>"); }
void zuHTMLLogPolicy::List(bool end) { WriteRaw(end ? "</ul>" : "<ul>"); }
void zuHTMLLogPolicy::ListItem(bool end) { WriteRaw(end ? "</li>" : "<li>"); }
void zuHTMLLogPolicy::NewLine() { WriteRaw("\n"); }

void zuHTMLLogPolicy::Indent(int levels) {
    for (int i = 0; i < levels; ++i) WriteRaw("    ");
}

void zuHTMLLogPolicy::Font(const char* face, int size, unsigned color) {
    // A null or empty face closes the open font tag instead of opening one.
    if (!face || !*face) {
        WriteRaw("</font>");
        return;
    }
    char buffer[512];
    // The colour is printed as six lower-case hex digits: 0x0000FF becomes "#0000ff".
    std::snprintf(buffer, sizeof(buffer), "<font face=\"%s\" size=\"%d\" color=\"#%6.6x\">", face, size, color);
    WriteRaw(buffer);
}

void zuHTMLLogPolicy::WriteStyled(int flags, const char* text) {
    if (flags & LOG_BOLD) WriteRaw("<b>");
    if (flags & LOG_ITALIC) WriteRaw("<i>");
    if (flags & LOG_UNDERLINE) WriteRaw("<u>");
    WriteRaw(text);
    if (flags & LOG_BOLD) WriteRaw("</b>");
    if (flags & LOG_ITALIC) WriteRaw("</i>");
    if (flags & LOG_UNDERLINE) WriteRaw("</u>");
}

void zuHTMLLogPolicy::Write(int flags, const char* format, ...) {
    char buffer[2048];
    va_list args;
    va_start(args, format);
    // Output beyond 2047 characters is cut; an encoding error writes an empty string.
    int n = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (n < 0) buffer[0] = 0;
    WriteStyled(flags, buffer);
}

void zuHTMLLogPolicy::WriteHeading(const char* text, int indent) {
    Indent(indent);
    // A named heading opens a list that stays open for the messages under it; a null or empty one
    // closes that list.
    if (text && *text) {
        WriteRaw("<ul>");
        WriteRaw("<li>");
        Font("Courier", 2, 0x0000FF);
        WriteRaw(text);
        WriteRaw("</font>");
        WriteRaw("</li>");
    } else {
        WriteRaw("</ul>");
    }
    NewLine();
}

void zuHTMLLogPolicy::WriteMessage(const char* text, int indent, int flags) {
    // Example: LOG_RED | LOG_DARKBLUE gives red 255, green 0, blue 127, so the colour is 0xFF007F.
    unsigned red = (flags & LOG_DARKRED) ? 127 : (flags & LOG_RED) ? 255 : 0;
    unsigned green = (flags & LOG_DARKGREEN) ? 127 : (flags & LOG_GREEN) ? 255 : 0;
    unsigned blue = (flags & LOG_DARKBLUE) ? 127 : (flags & LOG_BLUE) ? 255 : 0;
    int size = 2;
    if (flags & LOG_SMALLER) size = 1;
    if (flags & LOG_LARGER) size += 1;
    Indent(indent);
    WriteRaw("<li>");
    Font("Arial", size, (red << 16) | (green << 8) | blue);
    WriteStyled(flags, text);
    WriteRaw("</font>");
    WriteRaw("</li>");
    NewLine();
}

bool zuHTMLLogPolicy::Open(const char* path) {
    delete m_Stream;
    // Truncates any earlier log at that path; the previous stream is deleted first.
    m_Stream = new std::fstream(path, std::ios::out | std::ios::trunc);
    return m_Stream->is_open() && !m_Stream->bad();
}

// --- zuLog -------------------------------------------------------------------
template <class Policy>
zuLog<Policy>::zuLog() {
    m_Scopes.reserve(32);
}

template <class Policy>
bool zuLog<Policy>::Open(const char* path) {
    // An open log refuses a second Open and keeps its stream.
    if (this->IsOpen()) return false;
    Policy::Open(path);
    if (this->m_Stream && this->m_Stream->is_open() && !this->m_Stream->bad()) {
        // The marker count and the scope stack survive reopening; with no headings counted as
        // written, the next message writes the open scopes' headings again.
        m_HeaderPending = false;
        m_HeadingsWritten = 0;
        m_TotalTime = 0.0f;
        return true;
    }
    delete this->m_Stream;
    this->m_Stream = nullptr;
    return false;
}

template <class Policy>
bool zuLog<Policy>::Format(char (&buffer)[2048], const char* format, va_list args) {
    // Zeroed so a skipped or failed format leaves an empty string.
    std::memset(buffer, 0, sizeof(buffer));
    if (!format) return false;
    int n = std::vsnprintf(buffer, sizeof(buffer), format, args);
    // Empty and truncated messages are dropped.
    return n > 0 && n < static_cast<int>(sizeof(buffer));
}

template <class Policy>
void zuLog<Policy>::Log(const char* format, ...) {
    if (!this->IsOpen()) return;
    char buffer[2048];
    va_list args;
    va_start(args, format);
    bool ok = Format(buffer, format, args);
    va_end(args);
    if (!ok) return;
    size_t length = std::strlen(buffer);
    // The newline and its terminator fit only while the length is below 2047.
    if (buffer[length - 1] != '\n' && length < 2047) {
        buffer[length] = '\n';
        buffer[length + 1] = 0;
    }
    WriteMessage(buffer, 0);
    OutputDebugStringA(buffer);
}

template <class Policy>
void zuLog<Policy>::Log(int flags, const char* format, ...) {
    // No newline is added for the file; only the debugger copy gets one.
    if (!this->IsOpen() || (flags & LOG_SUPPRESS)) return;
    char buffer[2048];
    va_list args;
    va_start(args, format);
    bool ok = Format(buffer, format, args);
    va_end(args);
    if (!ok) return;
    WriteMessage(buffer, flags);
    if (flags & LOG_DEBUGOUT) {
        size_t length = std::strlen(buffer);
        if (buffer[length - 1] != '\n' && length < 2047) {
            buffer[length] = '\n';
            buffer[length + 1] = 0;
        }
        OutputDebugStringA(buffer);
    }
}

template <class Policy>
void zuLog<Policy>::WriteMessage(const char* text, int flags) {
    // Marks that the next Update must write a frame marker.
    m_HeaderPending = true;
    // Opens headings for scopes pushed since the last message before writing the text, so the
    // message sits inside them.
    SyncScopeHeadings();
    Policy::WriteMessage(text, m_HeadingsWritten, flags);
    // A whole-game test's script may wait for the line.
    win32::NoteLogLine(text);
}

template <class Policy>
void zuLog<Policy>::SyncScopeHeadings() {
    while (m_HeadingsWritten < static_cast<int>(m_Scopes.size())) {
        // Each heading is indented by its own depth, the outermost at 0.
        this->WriteHeading(m_Scopes[m_HeadingsWritten], m_HeadingsWritten);
        ++m_HeadingsWritten;
    }
    while (m_HeadingsWritten > static_cast<int>(m_Scopes.size())) {
        // Each close writes "</ul>" at the depth being closed, before the count drops.
        this->WriteHeading(nullptr, m_HeadingsWritten);
        --m_HeadingsWritten;
    }
}

template <class Policy>
void zuLog<Policy>::PushScope(const char* name) {
    if (this->IsOpen()) m_Scopes.push_back(name);
}

template <class Policy>
void zuLog<Policy>::PopScope() {
    if (!this->IsOpen() || m_Scopes.empty()) return;
    m_Scopes.pop_back();
    // A popped scope whose heading was written is closed at once; one that was never written just
    // disappears.
    if (m_HeadingsWritten > static_cast<int>(m_Scopes.size())) SyncScopeHeadings();
}

template <class Policy>
void zuLog<Policy>::Update(float frameSeconds) {
    // Time accumulates even while the log is closed or idle; Open resets it to 0.
    m_TotalTime += frameSeconds;
    if (!this->IsOpen() || !m_HeaderPending) return;
    // The count numbers markers, not frames: a frame without messages writes none.
    ++m_HeaderCount;
    int s = static_cast<int>(m_TotalTime);
    // Example: 3725.9 seconds truncates to 3725 and prints as [01:02:05].
    int hours = s / 3600, minutes = (s % 3600) / 60, seconds = s % 60;
    SyncScopeHeadings();
    this->Paragraph(false);
    this->Font("Arial Black", 3, 0);
    this->Write(0, "[%2.2d:%2.2d:%2.2d] Update #%d ", hours, minutes, seconds, m_HeaderCount);
    this->Font(nullptr, 3, 0);
    this->Paragraph(true);
    this->NewLine();
    m_HeaderPending = false;
    // The stream is flushed here, once per marker, not after each message.
    this->m_Stream->flush();
}

// Instantiates the one log type here; the header declares it extern so other files do not
// instantiate it again.
template class zuLog<zuHTMLLogPolicy>;
