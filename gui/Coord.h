// GUI coordinates: each axis is absolute pixels (mode 0) or a fraction of the
// container's resolved extent (any other mode).
#pragma once

#include "gui/Point.h"

#include <cstdint>
#include <iosfwd>

class zuBinaryStream;

enum { COORD_PIXELS = 0, COORD_FRACTION = 1 };

struct guiCoord {
    guiCoord() = default;
    explicit guiCoord(float value) : value(value) {}
    guiCoord(float value, int32_t mode) : value(value), mode(mode) {}

    // Pixels: the value truncated toward zero; otherwise extent x value, truncated.
    int Resolve(int extent) const;

    bool operator==(const guiCoord& o) const { return mode == o.mode && value == o.value; }
    bool operator!=(const guiCoord& o) const { return mode != o.mode || value != o.value; }
    guiCoord operator*(float f) const { return guiCoord(value * f, mode); }

    float value = 0.0f;
    int32_t mode = COORD_PIXELS;
};

struct guiVector {
    guiVector() = default;
    guiVector(float x, float y) : x(x), y(y) {}
    guiVector(float x, float y, int32_t mode) : x(x, mode), y(y, mode) {}
    guiVector(const guiCoord& x, const guiCoord& y) : x(x), y(y) {}

    void SetX(const guiVector& v) { x = v.x; }
    void SetY(const guiVector& v) { y = v.y; }
    static guiVector FromPixels(const guiPoint& p) { return guiVector(float(p.x), float(p.y)); }

    bool operator==(const guiVector& o) const { return x == o.x && y == o.y; }
    bool operator!=(const guiVector& o) const { return !(*this == o); }
    guiVector operator*(float f) const { return guiVector(x * f, y * f); }

    guiCoord x;
    guiCoord y;
};

// "value mode".
void WriteCoordText(std::ostream& out, const guiCoord& c);
bool ReadCoordText(std::istream& in, guiCoord& c);
// "x-value x-mode y-value y-mode".
void WriteVectorText(std::ostream& out, const guiVector& v);
// The vector changes only when all four numbers were read.
bool ReadVectorText(std::istream& in, guiVector& v);
void WriteCoordBinary(zuBinaryStream& stream, const guiCoord& c);
bool ReadCoordBinary(zuBinaryStream& stream, guiCoord& c);
// 16 bytes: x value, x mode, y value, y mode.
void WriteVectorBinary(zuBinaryStream& stream, const guiVector& v);
bool ReadVectorBinary(zuBinaryStream& stream, guiVector& v);
