// Values of a file that cannot be used: the shared XML value readers report
// unreadable numbers, flags, vectors and bit sets and over-long texts, and
// loaders report values out of their range; each caller keeps its default.
// One log line per file and kind names the first such value, so a file full
// of damage does not flood the log.
#pragma once

#include <cstddef>
#include <string>

class TiXmlNode;

namespace zuDamagedValues {

// Texts read from files are cut to this many bytes: no name or text the game
// shows or keeps is anywhere near as long.
constexpr size_t MAX_TEXT_LENGTH = 4096;

// The node's file is the one zuFileIO::LoadXmlDocument named its document
// after; a file read again is reported again.
void Report(const TiXmlNode* where, const std::string& kind, const std::string& value);

}  // namespace zuDamagedValues
