// Reading the lines of "Game.cfg", whose sections the game and the graphics
// manager each read and rewrite.
#pragma once

#include <cstdio>
#include <string>

namespace SettingsText {

// Reads one whole line without its newline, however long; a CR before the
// newline stays, so that copied lines keep every byte. False at the end.
bool ReadLine(FILE* file, std::string& line);
// Writes the line and a newline, every byte of it (NULs included).
bool WriteLine(FILE* file, const std::string& line);
// The line as the section markers are compared with it: without a CR, so a
// file saved with either line end reads the same.
std::string Bare(const std::string& line);
// The next token after pos; separators in a row count as one.
std::string NextToken(const std::string& text, size_t& pos, const char* separators);

}  // namespace SettingsText
