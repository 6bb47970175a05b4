/*
 * Wraps greedily: each word is measured on the current line with a hidden text object in the font,
 * and a new line starts when the result would be too wide.
 */
#include "gui/text/TextWrap.h"

#include "gui/text/Text.h"

std::vector<std::string> WrapTextLines(const std::string& font, const std::string& text, int width) {
    guiTextParams params;
    params.font = font;
    guiText measure(params);
    measure.SetMaxChars(int(text.size()) + 1);
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    while (start <= text.size()) {
        size_t blank = text.find(' ', start);
        if (blank == std::string::npos) blank = text.size();
        const std::string word = text.substr(start, blank - start);
        start = blank + 1;
        // Runs of blanks and leading or trailing blanks give empty words, which are dropped, so "a
        // b" yields the words "a" and "b".
        if (word.empty()) continue;
        const std::string longer = line.empty() ? word : line + " " + word;
        // The first word on a line is taken without measuring, so an over-wide word stands alone.
        if (line.empty() || measure.Measure(longer).GetWidth() <= width) {
            line = longer;
        } else {
            lines.push_back(line);
            line = word;
        }
    }
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}
