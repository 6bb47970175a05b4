#include "framework/XmlDocument.h"

#include "framework/DamagedValues.h"

#include "framework/FileIO.h"
#include "framework/Log.h"

#include <tinyxml.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

// Steps through a document the way the parser does, counting how deep its
// elements nest. Each step mirrors the parser's own: where the parser stops
// (an error, or text at the top level), so does the count, because nothing
// after that point is parsed. Where the two could disagree, the parser's
// reading of the text is the one followed, so the count is never lower than
// the nesting the parser reaches.
class NestingScanner {
public:
    NestingScanner(const char* text, int limit) : m_Text(text), m_Limit(limit) {}

    int Run() {
        const char* p = m_Text;
        if (!*p) return 0;
        const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
        m_Utf8 = u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF;
        bool encodingKnown = m_Utf8;
        p = Skip(p);
        while (p && *p && !TooDeep()) {
            const Kind kind = Identify(p);
            if (kind == NONE) break;
            std::string encoding;
            p = ParseNode(kind, p, &encoding);
            // The first declaration at the top level names the encoding.
            if (!encodingKnown && kind == DECLARATION) {
                const char* name = encoding.c_str();
                m_Utf8 = !*name || Equal(name, "UTF-8", true) || Equal(name, "UTF8", true);
                encodingKnown = true;
            }
            p = Skip(p);
        }
        return m_Deepest;
    }

private:
    enum Kind { NONE, DECLARATION, COMMENT, CDATA, UNKNOWN, ELEMENT };

    bool TooDeep() const { return m_Deepest > m_Limit; }

    static bool IsWhite(char c) { return std::isspace(static_cast<unsigned char>(c)) || c == '\n' || c == '\r'; }
    static bool IsAlpha(unsigned char c) { return c >= 127 || std::isalpha(c); }
    static bool IsAlphaNum(unsigned char c) { return c >= 127 || std::isalnum(c); }
    static int Utf8Length(unsigned char c) {
        if (c >= 0xC2 && c <= 0xDF) return 2;
        if (c >= 0xE0 && c <= 0xEF) return 3;
        if (c >= 0xF0 && c <= 0xF4) return 4;
        return 1;
    }

    // Prefix comparison; case is ignored only for ASCII letters.
    static bool Equal(const char* p, const char* tag, bool ignoreCase) {
        if (!p || !*p) return false;
        while (*p && *tag) {
            const unsigned char a = static_cast<unsigned char>(*p), b = static_cast<unsigned char>(*tag);
            if (ignoreCase ? std::tolower(a) != std::tolower(b) : a != b) break;
            ++p, ++tag;
        }
        return *tag == 0;
    }

    const char* Skip(const char* p) const {
        if (!p || !*p) return nullptr;
        while (*p) {
            const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
            // In UTF-8 the byte-order marks count as blanks.
            if (m_Utf8 && u[0] == 0xEF && ((u[1] == 0xBB && u[2] == 0xBF) || (u[1] == 0xBF && (u[2] == 0xBE || u[2] == 0xBF)))) {
                p += 3;
                continue;
            }
            if (!IsWhite(*p)) break;
            ++p;
        }
        return p;
    }

    static const char* ReadName(const char* p) {
        if (!p || !*p || !(IsAlpha(static_cast<unsigned char>(*p)) || *p == '_')) return nullptr;
        while (*p && (IsAlphaNum(static_cast<unsigned char>(*p)) || *p == '_' || *p == '-' || *p == '.' || *p == ':'))
            ++p;
        return p;
    }

    // One character of text or of an attribute value: a multi-byte character
    // in UTF-8, an entity, or one byte. Null where the parser gives up.
    const char* NextChar(const char* p, std::string* value) const {
        const int length = m_Utf8 ? Utf8Length(static_cast<unsigned char>(*p)) : 1;
        if (length > 1) {
            for (int i = 0; value && i < length && p[i]; ++i) *value += p[i];
            return p + length;
        }
        if (*p != '&') {
            if (value) *value += *p;
            return p + 1;
        }
        if (p[1] == '#' && p[2]) {
            const bool hex = p[2] == 'x';
            if (hex && !p[3]) return nullptr;
            const char* end = std::strchr(p + (hex ? 3 : 2), ';');
            if (!end) return nullptr;
            unsigned long code = 0, scale = 1;
            for (const char* q = end - 1; *q != (hex ? 'x' : '#'); --q, scale *= hex ? 16 : 10) {
                if (*q >= '0' && *q <= '9') code += scale * unsigned(*q - '0');
                else if (hex && *q >= 'a' && *q <= 'f') code += scale * unsigned(*q - 'a' + 10);
                else if (hex && *q >= 'A' && *q <= 'F') code += scale * unsigned(*q - 'A' + 10);
                else return nullptr;
            }
            // Only the encoding name is kept, read before UTF-8 is known.
            if (value) *value += char(code);
            return end + 1;
        }
        static const struct {
            const char* text;
            char character;
        } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        for (const auto& entity : kEntities) {
            const size_t n = std::strlen(entity.text);
            if (std::strncmp(entity.text, p, n) == 0) {
                if (value) *value += entity.character;
                return p + n;
            }
        }
        return p + 1;  // an unknown entity: the ampersand is dropped
    }

    // Characters up to `end`, past it; null when the text ends first.
    const char* ReadText(const char* p, const char* end, bool trim, std::string* value) const {
        if (trim) p = Skip(p);
        while (p && *p && !Equal(p, end, false)) {
            if (trim && IsWhite(*p)) ++p;
            else p = NextChar(p, value);
        }
        if (p && *p) p += std::strlen(end);
        return p && *p ? p : nullptr;
    }

    const char* ParseAttribute(const char* p, std::string* value, std::string* name = nullptr) const {
        p = Skip(p);
        if (!p || !*p) return nullptr;
        const char* start = p;
        p = ReadName(p);
        if (!p || !*p) return nullptr;
        if (name) name->assign(start, size_t(p - start));
        p = Skip(p);
        if (!p || !*p || *p != '=') return nullptr;
        p = Skip(p + 1);
        if (!p || !*p) return nullptr;
        if (*p == '\'' || *p == '"') {
            const char quote[2] = {*p, 0};
            return ReadText(p + 1, quote, false, value);
        }
        while (p && *p && !IsWhite(*p) && *p != '/' && *p != '>') {
            if (*p == '\'' || *p == '"') return nullptr;
            if (value) *value += *p;
            ++p;
        }
        return p;
    }

    Kind Identify(const char* p) const {
        p = Skip(p);
        if (!p || !*p || *p != '<') return NONE;
        if (Equal(p, "<?xml", true)) return DECLARATION;
        if (Equal(p, "<!--", false)) return COMMENT;
        if (Equal(p, "<![CDATA[", false)) return CDATA;
        if (Equal(p, "<!", false)) return UNKNOWN;
        if (IsAlpha(static_cast<unsigned char>(p[1])) || p[1] == '_') return ELEMENT;
        return UNKNOWN;
    }

    const char* ParseNode(Kind kind, const char* p, std::string* encoding) {
        switch (kind) {
        case ELEMENT: return ParseElement(p);
        case DECLARATION: {
            p = Skip(p);
            if (!Equal(p, "<?xml", true)) return nullptr;
            p += 5;
            while (p && *p) {
                if (*p == '>') return p + 1;
                p = Skip(p);
                if (Equal(p, "version", true) || Equal(p, "standalone", true)) {
                    p = ParseAttribute(p, nullptr);
                } else if (Equal(p, "encoding", true)) {
                    if (encoding) encoding->clear();
                    p = ParseAttribute(p, encoding);
                } else {
                    while (p && *p && *p != '>' && !IsWhite(*p)) ++p;
                }
            }
            return nullptr;
        }
        case COMMENT:
            p = Skip(p) + 4;
            while (*p && !Equal(p, "-->", false)) ++p;
            return *p ? p + 3 : p;
        case CDATA:
            p += 9;
            while (*p && !Equal(p, "]]>", false)) ++p;
            return *p && p[3] ? p + 3 : nullptr;
        case UNKNOWN:
            p = Skip(p) + 1;
            while (*p && *p != '>') ++p;
            return *p ? p + 1 : p;
        case NONE: break;
        }
        return nullptr;
    }

    // An element and everything inside it. The parser recurses into child
    // elements; here the open elements are a stack of names instead.
    const char* ParseElement(const char* p) {
        std::vector<std::string> open;
        for (;;) {
            // The start tag of an element; `p` is at its '<'.
            ++m_Depth;
            if (m_Depth > m_Deepest) m_Deepest = m_Depth;
            if (TooDeep()) return nullptr;
            p = Skip(p);
            if (!p || *p != '<') return nullptr;
            p = Skip(p + 1);
            const char* name = p;
            p = ReadName(p);
            if (!p || !*p) return nullptr;
            const std::string endTag = "</" + std::string(name, size_t(p - name));
            bool content = false;
            std::set<std::string> attributes;
            while (p && *p) {
                p = Skip(p);
                if (!p || !*p) return nullptr;
                if (*p == '/') {
                    if (p[1] != '>') return nullptr;
                    p += 2;
                    break;
                }
                if (*p == '>') {
                    ++p;
                    content = true;
                    break;
                }
                std::string attribute;
                p = ParseAttribute(p, nullptr, &attribute);
                if (!p || !*p) return nullptr;
                // The parser gives up on an attribute named twice.
                if (!attributes.insert(attribute).second) return nullptr;
            }
            if (content) {
                open.push_back(endTag);
            } else {
                --m_Depth;  // an empty element
                if (open.empty()) return p;
            }
            // The content of the innermost open element, up to its end tag or
            // to a child element, which starts the loop again.
            bool child = false;
            while (!child) {
                p = Skip(p);
                while (p && *p) {
                    if (*p != '<') {
                        p = ReadText(p, "<", true, nullptr);
                        p = p ? p - 1 : nullptr;
                    } else if (Equal(p, "</", false)) {
                        break;
                    } else {
                        const Kind kind = Identify(p);
                        if (kind == NONE) return nullptr;
                        if (kind == ELEMENT) {
                            child = true;
                            break;
                        }
                        p = ParseNode(kind, p, nullptr);
                    }
                    p = Skip(p);
                }
                if (child) break;
                if (!p || !*p || !Equal(p, open.back().c_str(), false)) return nullptr;
                p = Skip(p + open.back().size());
                if (!p || *p != '>') return nullptr;
                ++p;
                open.pop_back();
                --m_Depth;
                if (open.empty()) return p;
            }
        }
    }

    const char* m_Text;
    int m_Limit;
    bool m_Utf8 = false;
    int m_Depth = 0;
    int m_Deepest = 0;
};

}  // namespace

int XmlNestingDepth(const char* text, int limit) {
    if (!text) return 0;
    const int depth = NestingScanner(text, limit).Run();
    return depth > limit ? limit + 1 : depth;
}

namespace {

// Each document read gets a number of its own, so that a file read twice is
// reported twice, and the kinds already reported for a load are kept.
std::mutex g_ReportLock;
uintptr_t g_LastLoad = 0;
std::set<std::pair<uintptr_t, std::string>> g_Reported;

}  // namespace

void zuDamagedValues::Report(const TiXmlNode* where, const std::string& kind, const std::string& value) {
    const TiXmlNode* top = where;
    while (top && top->Parent()) top = top->Parent();
    const TiXmlDocument* document = top ? top->ToDocument() : nullptr;
    // A document not read by LoadXmlDocument, or a tree in memory, is told
    // apart by where it lives.
    const uintptr_t load = document && document->GetUserData() ? reinterpret_cast<uintptr_t>(document->GetUserData())
                                                                 : reinterpret_cast<uintptr_t>(top);
    {
        std::lock_guard<std::mutex> lock(g_ReportLock);
        // Bounded: past this many, a kind may be reported again.
        if (g_Reported.size() > 4096) g_Reported.clear();
        if (!g_Reported.emplace(load, kind).second) return;
    }
    std::string file = document ? document->ValueStr() : std::string();
    if (file.empty()) file = "(a text in memory)";
    g_Log.Log("Damaged value in '%s': %s, %s; the default is used, and further values of this kind in the file are "
              "not listed.",
              file.c_str(), kind.c_str(), value.c_str());
}

bool zuFileIO::LoadXmlDocument(FILE* file, const std::string& name, TiXmlDocument& document) {
    document.Clear();
    document.SetValue(name);
    {
        std::lock_guard<std::mutex> lock(g_ReportLock);
        // Zero stands for a document of no load.
        if (++g_LastLoad == 0) ++g_LastLoad;
        document.SetUserData(reinterpret_cast<void*>(g_LastLoad));
    }
    if (!file) return false;
    std::string text;
    char buffer[65536];
    size_t read = 0;
    std::rewind(file);
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0) text.append(buffer, read);
    if (std::ferror(file)) {
        g_Log.Log("Unable to read XML file '%s'.", name.c_str());
        return false;
    }
    // The text as the parser's own file reader leaves it: CR LF and a lone CR
    // become LF, and a zero byte ends it.
    text.resize(std::strlen(text.c_str()));
    std::string normal;
    if (text.find('\r') == std::string::npos) {
        normal = std::move(text);
    } else {
        normal.reserve(text.size() + 4);
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\r') normal += text[i];
            else if (i + 1 >= text.size() || text[i + 1] != '\n') normal += '\n';
        }
    }
    // The parser can step up to three bytes past the end inside a damaged
    // multi-byte character; these zeros keep it within the text.
    normal.append(4, '\0');
    if (XmlNestingDepth(normal.c_str(), kMaxXmlNesting) > kMaxXmlNesting) {
        g_Log.Log("XML file '%s' nests elements deeper than %d levels; it is not read.", name.c_str(), kMaxXmlNesting);
        return false;
    }
    document.Parse(normal.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    return !document.Error();
}
