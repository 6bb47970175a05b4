/*
 * Colour components stay in 0..1 because both value constructors clamp through one helper, and
 * Lerp and both readers build their results through those constructors. Copy and the default
 * constructor set components directly. The text form is four space-separated floats, and the
 * binary form is four raw 4-byte floats in r, g, b, a order.
 */
#include "framework/Color.h"

#include "framework/BinaryStream.h"

#include <istream>
#include <ostream>

namespace {

float Clamp01(float v) {
    // Written as not-greater-than so that a NaN and any negative value both end at 0.
    if (!(v > 0.0f)) return 0.0f;
    if (!(v < 1.0f)) return 1.0f;
    return v;
}

}  // namespace

zuColor::zuColor(float r, float g, float b, float a) : r(Clamp01(r)), g(Clamp01(g)), b(Clamp01(b)), a(Clamp01(a)) {}

zuColor::zuColor(float r, float g, float b) : zuColor(r, g, b, 1.0f) {}

// Copies the components as they are, without clamping.
void zuColor::Copy(const zuColor& other) {
    r = other.r;
    g = other.g;
    b = other.b;
    a = other.a;
}

// A t outside 0..1 is clamped by the constructor: going from 0 to 0.8 at t = 2 gives 1.6, which is
// stored as 1.
zuColor zuColor::Lerp(const zuColor& from, const zuColor& to, float t) {
    return zuColor(from.r + t * (to.r - from.r), from.g + t * (to.g - from.g), from.b + t * (to.b - from.b),
                   from.a + t * (to.a - from.a));
}

void WriteColorText(std::ostream& out, const zuColor& color) {
    out << color.r << ' ' << color.g << ' ' << color.b << ' ' << color.a;
}

bool ReadColorText(std::istream& in, zuColor& color) {
    float r = 0, g = 0, b = 0, a = 0;
    if (!(in >> r >> g >> b >> a)) return false;
    // Values read are clamped, so "2 0 0 1" gives red 1.
    color = zuColor(r, g, b, a);
    return true;
}

void WriteColorBinary(zuBinaryStream& stream, const zuColor& color) {
    stream.Write4(&color.r);
    stream.Write4(&color.g);
    stream.Write4(&color.b);
    stream.Write4(&color.a);
}

bool ReadColorBinary(zuBinaryStream& stream, zuColor& color) {
    float r = 0, g = 0, b = 0, a = 0;
    if (!stream.Read4(&r) || !stream.Read4(&g) || !stream.Read4(&b) || !stream.Read4(&a)) return false;
    color = zuColor(r, g, b, a);
    return true;
}
