// Free helpers on strings and path names. Every one takes its input by value
// and returns a new string.
#pragma once

#include <string>

// Lowers A-Z only; bytes above 127 stay as they are.
std::string ToLower(std::string s);
// The djb2 hash over the bytes taken as signed chars; keys sounds, init data
// and recorded file names.
int HashString(const std::string& s);
// Removes leading and trailing spaces (tabs and line ends are kept).
std::string Trim(std::string s);
// Removes every occurrence of every character of chars.
std::string RemoveChars(std::string s, const char* chars);
// Removes "dir/.." pairs; the separator after the ".." stays.
std::string CollapsePath(std::string path);
// The part after the last slash or backslash; the whole text when none.
std::string GetFileName(std::string path);
// The part up to and including the last slash or backslash; ".\" when none.
std::string GetFolder(std::string path);
