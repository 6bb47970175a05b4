// Text helpers of the GUI's layout text form.
#pragma once

#include <iosfwd>
#include <string>

// Every newline becomes the two characters backslash and n.
std::string EscapeNewlines(std::string text);
// Every backslash-n pair becomes a newline.
std::string UnescapeNewlines(std::string text);
// Skips to the opening delimiter (none when it is empty) and returns the text up
// to the closing one, without either; at the end of the stream, what was read.
std::string ReadDelimitedText(std::istream& in, const std::string& open, const std::string& close);
