/*
 * Reads and writes layout values in two forms. Text readers discard one key word, then parse the
 * value with the stream's own extraction. Binary readers take raw values from zuBinaryStream.
 * Every failure goes through Fail, which logs via Error and returns false. Some text failures also
 * set failbit so later reads fail too, and pixel values pass through ClampPixels on the way in.
 */
#include "gui/LayoutIO.h"

#include "framework/BinaryStream.h"
#include "framework/Log.h"

#include <istream>
#include <ostream>

namespace guiLayoutIO {

// Each layout problem becomes one log line under code 0x501, prefixed "Layout error:".
void Error(const char* what) { g_Log.Log(0x501, "Layout error: %s", what); }

namespace {

// Returns false so a reader can end with return Fail(...), or chain a read with || Fail(...) to
// log only when the read fails.
bool Fail(const char* what) {
    Error(what);
    return false;
}

}  // namespace

// The key word is read and thrown away without being compared to any expected name, so values are
// matched by their position: for "width 12", the word width is discarded.
bool SkipKey(std::istream& in) {
    std::string key;
    if (!(in >> key)) return Fail("the data ends before a key");
    return true;
}

bool ReadInt(std::istream& in, int32_t& value) {
    if (!SkipKey(in)) return false;
    if (!(in >> value)) return Fail("a whole number was expected");
    return true;
}

bool ReadFloat(std::istream& in, float& value) {
    if (!SkipKey(in)) return false;
    if (!(in >> value)) return Fail("a number was expected");
    return true;
}

bool ReadBool(std::istream& in, bool& value) {
    if (!SkipKey(in)) return false;
    std::string word;
    if (!(in >> word) || (word != "true" && word != "false")) {
        // The word itself was read, so the stream is still good; setting failbit by hand makes the
        // caller's next read fail instead of reading on.
        in.setstate(std::ios::failbit);
        return Fail("true or false was expected");
    }
    value = word == "true";
    return true;
}

bool ReadVector(std::istream& in, guiVector& value) {
    if (!SkipKey(in)) return false;
    if (!ReadVectorText(in, value)) return Fail("four numbers were expected");
    return true;
}

bool ReadPoint(std::istream& in, guiPoint& value) {
    if (!SkipKey(in)) return false;
    if (!ReadPointText(in, value)) return Fail("two whole numbers were expected");
    return true;
}

bool ReadColor(std::istream& in, zuColor& value) {
    if (!SkipKey(in)) return false;
    if (!ReadColorText(in, value)) return Fail("four colour values were expected");
    return true;
}

bool ReadRestOfLine(std::istream& in, std::string& value) {
    value.clear();
    if (!std::getline(in, value)) return Fail("the data ends inside a line");
    // Lines written with CR LF ends keep no trailing carriage return in the value.
    if (!value.empty() && value.back() == '\r') value.pop_back();
    return true;
}

bool ReadLine(std::istream& in, std::string& value) {
    value.clear();
    if (!SkipKey(in)) return false;
    // Exactly one character after the key is taken as the separator, so any further blanks belong
    // to the value: "title  ab" yields " ab", matching WriteString's single blank.
    const int separator = in.get();
    if (separator == std::char_traits<char>::eof()) return Fail("the data ends after a key");
    // A key right at the line end has an empty value.
    if (separator == '\n') return true;
    if (separator == '\r') {
        if (in.peek() == '\n') in.get();
        return true;
    }
    if (!std::getline(in, value)) {
        // The last line of a file may end without a line end.
        if (in.eof() && !in.bad()) {
            // getline fails here only when nothing followed the separator, which sets failbit
            // along with eofbit; clearing to eofbit alone drops the failbit, so the empty value
            // counts as read.
            in.clear(std::ios::eofbit);
            return true;
        }
        return Fail("the data ends inside a line");
    }
    if (!value.empty() && value.back() == '\r') value.pop_back();
    return true;
}

bool ReadToken(std::istream& in, std::string& value) {
    if (!SkipKey(in)) return false;
    if (!(in >> value)) return Fail("a word was expected");
    return true;
}

bool ReadCount(std::istream& in, int32_t& value) {
    if (!ReadInt(in, value)) return false;
    if (value < 0) {
        // The number parsed fine, so failbit is set by hand to stop the stream from reading on.
        in.setstate(std::ios::failbit);
        return Fail("a negative count");
    }
    return true;
}

// Keeps the value within plus or minus MAX_LAYOUT_PIXELS: 20000 becomes 16384, -20000 becomes
// -16384, and 300 passes through without a log line.
int32_t ClampPixels(int32_t value) {
    if (value >= -MAX_LAYOUT_PIXELS && value <= MAX_LAYOUT_PIXELS) return value;
    Error("a length or position lies beyond any screen; it is clamped");
    return value < 0 ? -MAX_LAYOUT_PIXELS : MAX_LAYOUT_PIXELS;
}

float ClampFloat(float value, float bound) {
    if (value >= -bound && value <= bound) return value;
    Error("a number lies beyond any screen; it is clamped");
    // A NaN fails both comparisons above and lands here, and only NaN differs from itself, so it
    // becomes 0. Infinities clamp like any large value: ClampFloat(-inf, 64) gives -64.
    if (value != value) return 0.0f;
    return value < 0 ? -bound : bound;
}

bool ReadPixels(std::istream& in, int32_t& value) {
    if (!ReadInt(in, value)) return false;
    value = ClampPixels(value);
    return true;
}

// Each text writer emits key, one blank, value and a line end, which is the shape the text readers
// undo.
void WriteInt(std::ostream& out, const char* key, int32_t value) { out << key << ' ' << value << '\n'; }
void WriteFloat(std::ostream& out, const char* key, float value) { out << key << ' ' << value << '\n'; }
void WriteBool(std::ostream& out, const char* key, bool value) {
    out << key << ' ' << (value ? "true" : "false") << '\n';
}
void WriteVector(std::ostream& out, const char* key, const guiVector& value) {
    out << key << ' ';
    WriteVectorText(out, value);
    out << '\n';
}
void WritePoint(std::ostream& out, const char* key, const guiPoint& value) {
    out << key << ' ';
    WritePointText(out, value);
    out << '\n';
}
void WriteColor(std::ostream& out, const char* key, const zuColor& value) {
    out << key << ' ';
    WriteColorText(out, value);
    out << '\n';
}
void WriteString(std::ostream& out, const char* key, const std::string& value) {
    out << key << ' ' << value << '\n';
}

bool ReadInt(zuBinaryStream& in, int32_t& value) {
    return in.Read4(&value) || Fail("the data ends before a whole number");
}
bool ReadPixels(zuBinaryStream& in, int32_t& value) {
    if (!ReadInt(in, value)) return false;
    value = ClampPixels(value);
    return true;
}
bool ReadFloat(zuBinaryStream& in, float& value) { return in.Read4(&value) || Fail("the data ends before a number"); }
bool ReadBool(zuBinaryStream& in, bool& value) { return in.ReadBool(value) || Fail("the data ends before a flag"); }
bool ReadVector(zuBinaryStream& in, guiVector& value) {
    return ReadVectorBinary(in, value) || Fail("the data ends before a position or size");
}
bool ReadPoint(zuBinaryStream& in, guiPoint& value) {
    return ReadPointBinary(in, value) || Fail("the data ends before a point");
}
bool ReadColor(zuBinaryStream& in, zuColor& value) {
    return ReadColorBinary(in, value) || Fail("the data ends before a colour");
}
bool ReadString(zuBinaryStream& in, std::string& value) {
    return in.ReadString(value) || Fail("a text whose length is negative or beyond the data");
}

bool ReadCount(zuBinaryStream& in, int32_t& value, int minBytesEach) {
    if (!ReadInt(in, value)) return false;
    if (value < 0) return Fail("a negative count");
    const int64_t left = in.Remaining();
    // Dividing the bytes left, instead of multiplying the count, keeps the check free of overflow:
    // with 100 bytes left and 8 bytes each, 12 passes and 13 is refused. A negative Remaining, or
    // a minBytesEach of zero or less, skips the check.
    if (left >= 0 && minBytesEach > 0 && int64_t(value) > left / minBytesEach)
        return Fail("a count beyond the data");
    return true;
}

// Binary writers store values without keys, so values must be written in the order the binary
// readers take them back.
void WriteInt(zuBinaryStream& out, int32_t value) { out.Write4(&value); }
void WriteFloat(zuBinaryStream& out, float value) { out.Write4(&value); }
void WriteBool(zuBinaryStream& out, bool value) { out.WriteBool(value); }
void WriteVector(zuBinaryStream& out, const guiVector& value) { WriteVectorBinary(out, value); }
void WritePoint(zuBinaryStream& out, const guiPoint& value) { WritePointBinary(out, value); }
void WriteColor(zuBinaryStream& out, const zuColor& value) { WriteColorBinary(out, value); }
void WriteString(zuBinaryStream& out, const std::string& value) { out.WriteString(value); }

}  // namespace guiLayoutIO
