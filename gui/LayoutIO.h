// Reading and writing the values of layout files. Text: a key word, one
// blank, the value, a line end; readers take values by position and skip the
// key word. Binary: the values alone. Every reader answers false once the
// data ran out or made no sense, and logs what was wrong.
#pragma once

#include "framework/Color.h"
#include "gui/Coord.h"

#include <cstdint>
#include <iosfwd>
#include <string>

class zuBinaryStream;

namespace guiLayoutIO {

// Logs one layout error line.
void Error(const char* what);

// --- text ---------------------------------------------------------------
bool SkipKey(std::istream& in);
bool ReadInt(std::istream& in, int32_t& value);
bool ReadFloat(std::istream& in, float& value);
// The words "true" and "false".
bool ReadBool(std::istream& in, bool& value);
bool ReadVector(std::istream& in, guiVector& value);
bool ReadPoint(std::istream& in, guiPoint& value);
bool ReadColor(std::istream& in, zuColor& value);
// The rest of the line after the key and one separator (may be empty).
bool ReadLine(std::istream& in, std::string& value);
// The rest of the current line (after a value read without its key).
bool ReadRestOfLine(std::istream& in, std::string& value);
// One whitespace-delimited word.
bool ReadToken(std::istream& in, std::string& value);
// A count that must not be negative.
bool ReadCount(std::istream& in, int32_t& value);
// Pixel lengths and positions are kept to what a screen can hold, so the
// sums made from them cannot overflow: larger magnitudes are clamped, logged.
constexpr int32_t MAX_LAYOUT_PIXELS = 16384;
// Fractions of a container likewise.
constexpr float MAX_LAYOUT_FRACTION = 64.0f;
int32_t ClampPixels(int32_t value);
// Any float to a finite value within the bound (NaN becomes 0), logged when changed.
float ClampFloat(float value, float bound);
bool ReadPixels(std::istream& in, int32_t& value);

void WriteInt(std::ostream& out, const char* key, int32_t value);
void WriteFloat(std::ostream& out, const char* key, float value);
void WriteBool(std::ostream& out, const char* key, bool value);
void WriteVector(std::ostream& out, const char* key, const guiVector& value);
void WritePoint(std::ostream& out, const char* key, const guiPoint& value);
void WriteColor(std::ostream& out, const char* key, const zuColor& value);
void WriteString(std::ostream& out, const char* key, const std::string& value);

// --- binary -------------------------------------------------------------
bool ReadInt(zuBinaryStream& in, int32_t& value);
bool ReadFloat(zuBinaryStream& in, float& value);
bool ReadBool(zuBinaryStream& in, bool& value);
bool ReadVector(zuBinaryStream& in, guiVector& value);
bool ReadPoint(zuBinaryStream& in, guiPoint& value);
bool ReadColor(zuBinaryStream& in, zuColor& value);
bool ReadString(zuBinaryStream& in, std::string& value);
// A count of items of at least minBytesEach bytes each: refused when
// negative or when the bytes left cannot hold that many.
bool ReadCount(zuBinaryStream& in, int32_t& value, int minBytesEach);
bool ReadPixels(zuBinaryStream& in, int32_t& value);

void WriteInt(zuBinaryStream& out, int32_t value);
void WriteFloat(zuBinaryStream& out, float value);
void WriteBool(zuBinaryStream& out, bool value);
void WriteVector(zuBinaryStream& out, const guiVector& value);
void WritePoint(zuBinaryStream& out, const guiPoint& value);
void WriteColor(zuBinaryStream& out, const zuColor& value);
void WriteString(zuBinaryStream& out, const std::string& value);

}  // namespace guiLayoutIO
