/*
 * Turns GUI coordinates into whole pixels and moves them to and from text and binary layout
 * streams. Every read passes the value through Bounded, whose bound depends on the mode, and
 * leaves the target unchanged when the stream runs out.
 */
#include "gui/Coord.h"

#include "framework/BinaryStream.h"
#include "gui/LayoutIO.h"

#include <cmath>
#include <istream>
#include <ostream>

namespace {

// Truncation toward zero that cannot overflow on damaged values.
int Truncate(double v) {
    // NaN fails v == v and becomes 0. Out-of-range values saturate, and the minimum is written as
    // -2147483647 - 1 because 2147483648 does not fit in an int.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return int(v);
}

// A coordinate read from a layout: pixels and fractions within what a screen
// can show, so positions and sizes made from them stay far from overflow.
guiCoord Bounded(float value, int32_t mode) {
    const float bound = mode == COORD_PIXELS ? float(guiLayoutIO::MAX_LAYOUT_PIXELS) : guiLayoutIO::MAX_LAYOUT_FRACTION;
    return guiCoord(guiLayoutIO::ClampFloat(value, bound), mode);
}

}  // namespace

int guiCoord::Resolve(int extent) const {
    if (mode == COORD_PIXELS) return Truncate(value);
    // Any mode other than pixels counts as a fraction: 0.25 of an 800-pixel extent gives 200, and
    // 0.999 of 10 gives 9 after truncation.
    return Truncate(double(extent) * value);
}

void WriteCoordText(std::ostream& out, const guiCoord& c) { out << c.value << ' ' << c.mode; }

bool ReadCoordText(std::istream& in, guiCoord& c) {
    float value = 0;
    int32_t mode = 0;
    if (!(in >> value >> mode)) return false;
    c = Bounded(value, mode);
    return true;
}

void WriteVectorText(std::ostream& out, const guiVector& v) {
    WriteCoordText(out, v.x);
    out << ' ';
    WriteCoordText(out, v.y);
}

bool ReadVectorText(std::istream& in, guiVector& v) {
    guiCoord x, y;
    if (!ReadCoordText(in, x) || !ReadCoordText(in, y)) return false;
    v = guiVector(x, y);
    return true;
}

void WriteCoordBinary(zuBinaryStream& stream, const guiCoord& c) {
    stream.Write4(&c.value);
    stream.Write4(&c.mode);
}

bool ReadCoordBinary(zuBinaryStream& stream, guiCoord& c) {
    guiCoord read;
    // The fields are read into a temporary, so a short stream leaves c as it was. The mode read is
    // kept as it stands, and any nonzero mode resolves as a fraction.
    if (!stream.Read4(&read.value) || !stream.Read4(&read.mode)) return false;
    c = Bounded(read.value, read.mode);
    return true;
}

void WriteVectorBinary(zuBinaryStream& stream, const guiVector& v) {
    WriteCoordBinary(stream, v.x);
    WriteCoordBinary(stream, v.y);
}

bool ReadVectorBinary(zuBinaryStream& stream, guiVector& v) {
    guiCoord x, y;
    if (!ReadCoordBinary(stream, x) || !ReadCoordBinary(stream, y)) return false;
    v = guiVector(x, y);
    return true;
}
