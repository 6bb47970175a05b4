// The HTML log with its method-scope stack and per-frame header.
#pragma once

#include <cstdarg>
#include <fstream>
#include <vector>

// Lets the compiler check arguments against the format; the positions count the hidden this as 1,
// so member Write(flags, format, ...) uses 3 and 4.
#define ZU_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

// Style flags of a message.
enum {
    LOG_RED = 0x1,
    // In each colour channel the dark flag wins over the bright one, giving 127 instead of 255.
    LOG_DARKRED = 0x2,
    LOG_GREEN = 0x4,
    LOG_DARKGREEN = 0x8,
    LOG_BLUE = 0x10,
    LOG_DARKBLUE = 0x20,
    // LOG_LARGER adds one to the font size and LOG_SMALLER sets it to 1, so both together give 2,
    // the default.
    LOG_LARGER = 0x40,
    LOG_SMALLER = 0x80,
    LOG_BOLD = 0x100,
    LOG_ITALIC = 0x200,
    LOG_UNDERLINE = 0x400,
    // Also sends the message, ending in a newline, to the debugger output.
    LOG_DEBUGOUT = 0x800,
    LOG_SUPPRESS = 0x2000,
};

// The output format of the log.
class zuLogMethod {
public:
    zuLogMethod() = default;
    zuLogMethod(const zuLogMethod&) = delete;
    zuLogMethod& operator=(const zuLogMethod&) = delete;
    virtual ~zuLogMethod();
    virtual void WriteHeading(const char* text, int indent);
    virtual void Paragraph(bool end);
    virtual void List(bool end);
    virtual void ListItem(bool end);
    virtual void Font(const char* face, int size, unsigned color);
    virtual void Write(int flags, const char* format, ...) ZU_PRINTF(3, 4);
    virtual void NewLine();
    virtual void Indent(int levels);
    virtual void WriteMessage(const char* text, int indent, int flags);
    virtual bool Open(const char* path);
    // Not virtual: true only while a stream exists and is open.
    bool IsOpen() const;

protected:
    // Owned by the policy; the HTML policy deletes it on reopening and on destruction.
    std::fstream* m_Stream = nullptr;
};

class zuHTMLLogPolicy : public zuLogMethod {
public:
    ~zuHTMLLogPolicy() override;
    void WriteHeading(const char* text, int indent) override;
    void Paragraph(bool end) override;
    void List(bool end) override;
    void ListItem(bool end) override;
    void Font(const char* face, int size, unsigned color) override;
    void Write(int flags, const char* format, ...) override ZU_PRINTF(3, 4);
    void NewLine() override;
    void Indent(int levels) override;
    void WriteMessage(const char* text, int indent, int flags) override;
    bool Open(const char* path) override;

protected:
    void WriteRaw(const char* text);
    void WriteStyled(int flags, const char* text);
};

template <class Policy>
class zuLog : public Policy {
public:
    zuLog();

    // Hides Policy::Open: it refuses while open, and on failure deletes the stream so IsOpen is
    // false.
    bool Open(const char* path);
    void Log(const char* format, ...) ZU_PRINTF(2, 3);
    void Log(int flags, const char* format, ...) ZU_PRINTF(3, 4);
    void Update(float frameSeconds);
    void PushScope(const char* name);
    void PopScope();
    void SyncScopeHeadings();
    // Hides the policy's three-argument form and passes the number of open headings as the indent.
    void WriteMessage(const char* text, int flags);

    int GetHeaderCount() const { return m_HeaderCount; }
    float GetTotalTime() const { return m_TotalTime; }
    size_t GetScopeDepth() const { return m_Scopes.size(); }

private:
    // Formats into the fixed message buffer; false when the message is dropped.
    static bool Format(char (&buffer)[2048], const char* format, va_list args);

    // Names are kept as pointers, not copies, so each must outlive its scope.
    std::vector<const char*> m_Scopes;
    bool m_HeaderPending = false;
    // Headings currently open in the output; this lags m_Scopes until a message or a pop brings it
    // level.
    int m_HeadingsWritten = 0;
    int m_HeaderCount = 0;
    float m_TotalTime = 0.0f;
};

extern template class zuLog<zuHTMLLogPolicy>;

typedef zuLog<zuHTMLLogPolicy> zuGameLog;

// The program's one log, among the first globals.
extern zuGameLog g_Log;

// Pushes a method scope on the log for its lifetime.
class zuLogScope {
public:
    explicit zuLogScope(const char* name) { g_Log.PushScope(name); }
    ~zuLogScope() { g_Log.PopScope(); }
    zuLogScope(const zuLogScope&) = delete;
    zuLogScope& operator=(const zuLogScope&) = delete;
};
