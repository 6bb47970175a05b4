// The RGBA colour of the engine and the GUI, with its text and binary forms.
#pragma once

#include <iosfwd>

class zuBinaryStream;

class zuColor {
public:
    zuColor() = default;
    // Every component is clamped to 0..1 (a NaN becomes 0).
    zuColor(float r, float g, float b, float a);
    zuColor(float r, float g, float b);
    virtual ~zuColor() = default;

    zuColor(const zuColor&) = default;
    zuColor& operator=(const zuColor&) = default;

    void Copy(const zuColor& other);
    float GetAlpha() const { return a; }

    static zuColor Lerp(const zuColor& from, const zuColor& to, float t);

    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
};

// "r g b a" with the stream's default float formatting.
void WriteColorText(std::ostream& out, const zuColor& color);
// Reads four floats; the colour changes only when all four were read.
bool ReadColorText(std::istream& in, zuColor& color);
void WriteColorBinary(zuBinaryStream& stream, const zuColor& color);
// Reads four 4-byte floats; the colour changes only when all four were read.
bool ReadColorBinary(zuBinaryStream& stream, zuColor& color);
