// The GUI's two-integer point: pixels, or column and row where a grid uses it.
#pragma once

#include <cstdint>
#include <iosfwd>

class zuBinaryStream;

struct guiPoint {
    guiPoint() = default;
    guiPoint(int32_t x, int32_t y) : x(x), y(y) {}

    void Set(int32_t nx, int32_t ny) {
        x = nx;
        y = ny;
    }
    void Offset(int32_t dx, int32_t dy) {
        x += dx;
        y += dy;
    }
    void Subtract(const guiPoint& p) {
        x -= p.x;
        y -= p.y;
    }
    guiPoint operator+(const guiPoint& p) const { return guiPoint(x + p.x, y + p.y); }
    guiPoint operator-(const guiPoint& p) const { return guiPoint(x - p.x, y - p.y); }
    bool operator==(const guiPoint& p) const { return x == p.x && y == p.y; }
    bool operator!=(const guiPoint& p) const { return !(*this == p); }

    double DistanceTo(const guiPoint& other) const;
    // The single-precision root of x^2 + y^2, truncated.
    int LengthInt() const;
    double Length() const;

    int32_t x = 0;
    int32_t y = 0;
};

// x, one blank, y.
void WritePointText(std::ostream& out, const guiPoint& p);
// Two ints; the point changes only when both were read.
bool ReadPointText(std::istream& in, guiPoint& p);
// x then y, 4 bytes each.
void WritePointBinary(zuBinaryStream& stream, const guiPoint& p);
bool ReadPointBinary(zuBinaryStream& stream, guiPoint& p);
