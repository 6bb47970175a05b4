/*
 * Geometry and the text and binary forms of guiPoint; both readers pass each coordinate through
 * guiLayoutIO::ClampPixels and leave the point unchanged when either value fails to read.
 */
#include "gui/Point.h"

#include "framework/BinaryStream.h"
#include "gui/LayoutIO.h"

#include <cmath>
#include <istream>
#include <ostream>

double guiPoint::DistanceTo(const guiPoint& other) const {
    // Each coordinate is widened to double before subtracting, so differences of extreme int32
    // values cannot overflow; (0,0) to (3,4) gives 5.
    const double dx = double(other.x) - x, dy = double(other.y) - y;
    return std::sqrt(dx * dx + dy * dy);
}

int guiPoint::LengthInt() const {
    // (1,1) gives sqrt(2), about 1.414, which truncates to 1.
    const float fx = float(x), fy = float(y);
    return int(std::sqrt(fx * fx + fy * fy));
}

double guiPoint::Length() const {
    const double dx = x, dy = y;
    return std::sqrt(dx * dx + dy * dy);
}

void WritePointText(std::ostream& out, const guiPoint& p) { out << p.x << ' ' << p.y; }

bool ReadPointText(std::istream& in, guiPoint& p) {
    int32_t x = 0, y = 0;
    if (!(in >> x >> y)) return false;
    p.Set(guiLayoutIO::ClampPixels(x), guiLayoutIO::ClampPixels(y));
    return true;
}

void WritePointBinary(zuBinaryStream& stream, const guiPoint& p) {
    stream.Write4(&p.x);
    stream.Write4(&p.y);
}

bool ReadPointBinary(zuBinaryStream& stream, guiPoint& p) {
    int32_t x = 0, y = 0;
    if (!stream.Read4(&x) || !stream.Read4(&y)) return false;
    p.Set(guiLayoutIO::ClampPixels(x), guiLayoutIO::ClampPixels(y));
    return true;
}
