// Breaking a line of text into lines no wider than a box, in a font.
#pragma once

#include <string>
#include <vector>

// The text broken at blanks into lines no wider than the width in the font;
// a word wider than that has a line of its own. Without the font the text
// stays one line.
std::vector<std::string> WrapTextLines(const std::string& font, const std::string& text, int width);
