/*
 * Helpers that turn newlines into the two characters backslash and n and back again, and that pull
 * the text between two delimiters out of a stream.
 */
#include "framework/TextHelpers.h"

#include <istream>

std::string EscapeNewlines(std::string text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // A backslash followed by n that is already in the text is left as it is, so
        // UnescapeNewlines turns it into a newline too.
        if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

std::string UnescapeNewlines(std::string text) {
    // In place: a long text with no escape is handed back untouched.
    size_t from = text.find("\\n");
    if (from == std::string::npos) return text;
    // to never passes from, so each byte moves left over the bytes freed by earlier escapes:
    // "a\nb" written with a backslash becomes a, newline, b, and is cut to three bytes.
    size_t to = from;
    while (from < text.size()) {
        if (text[from] == '\\' && from + 1 < text.size() && text[from + 1] == 'n') {
            text[to++] = '\n';
            from += 2;
        } else {
            text[to++] = text[from++];
        }
    }
    text.resize(to);
    return text;
}

std::string ReadDelimitedText(std::istream& in, const std::string& open, const std::string& close) {
    std::string text;
    if (in.fail()) return text;
    // With an empty opening delimiter, the text starts at the first character; with an empty
    // closing one, it runs to the end of the stream.
    bool inside = open.empty();
    // The last characters seen while looking for the opening delimiter: every
    // character is examined once, so a partial match is undone without rereading.
    std::string window;
    bool found = false;
    while (!found && !in.eof() && !in.fail()) {
        int c = in.get();
        if (c == std::char_traits<char>::eof()) break;
        if (!inside) {
            window += static_cast<char>(c);
            if (window.size() > open.size()) window.erase(0, window.size() - open.size());
            if (window == open) inside = true;
            continue;
        }
        if (close.empty() || static_cast<char>(c) != close[0]) {
            text += static_cast<char>(c);
            continue;
        }
        std::string attempt(1, static_cast<char>(c));
        bool matched = true;
        bool ended = false;
        for (size_t k = 1; k < close.size(); ++k) {
            int d = in.get();
            if (d == std::char_traits<char>::eof()) {
                ended = true;
                break;
            }
            attempt += static_cast<char>(d);
            if (static_cast<char>(d) != close[k]) {
                matched = false;
                break;
            }
        }
        // If the stream ends partway through a possible closing delimiter, the characters read for
        // it are dropped.
        if (ended) break;
        // On a mismatch, every character read for the attempt, the mismatching one included, joins
        // the text.
        if (matched) found = true;
        else text += attempt;
    }
    return text;
}
