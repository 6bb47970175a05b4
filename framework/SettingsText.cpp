/*
 * Line input, line output and tokenizing over raw bytes, so that lines copied through these
 * helpers come out unchanged.
 */
#include "framework/SettingsText.h"

namespace SettingsText {

bool ReadLine(FILE* file, std::string& line) {
    line.clear();
    // Byte by byte, so that a NUL inside a line is kept like any other byte.
    int c = EOF;
    bool any = false;
    while ((c = std::getc(file)) != EOF) {
        any = true;
        if (c == '\n') break;
        line += static_cast<char>(c);
    }
    // True whenever a byte was read, so a last line without a newline is still returned, and a
    // blank line gives true with an empty string.
    return any;
}

bool WriteLine(FILE* file, const std::string& line) {
    return std::fwrite(line.data(), 1, line.size(), file) == line.size() && std::fputc('\n', file) != EOF;
}

std::string Bare(const std::string& line) {
    return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

std::string NextToken(const std::string& text, size_t& pos, const char* separators) {
    const size_t start = text.find_first_not_of(separators, pos);
    if (start == std::string::npos) {
        pos = text.size();
        return "";
    }
    size_t end = text.find_first_of(separators, start);
    if (end == std::string::npos) end = text.size();
    // pos stops at the separator after the token: "a,,b" with "," gives "a" (pos 1), then "b" (pos
    // 4), then "" with pos at the end.
    pos = end;
    return text.substr(start, end - start);
}

}  // namespace SettingsText
