#include "framework/Random.h"

#include <cmath>
#include <cstdint>

namespace {

uint32_t seed = 0;

double UnitValue() {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>(seed & 0x7FFFFFFFu) / 2147483648.0;
}

}  // namespace

void SeedRandom(unsigned value) { seed = value; }

float RandomFloat(float maximum) {
    const float value = static_cast<float>(maximum * UnitValue());
    // Rounding to a float can land on the bound itself; the draw stays below.
    return value == maximum && maximum != 0.0f ? std::nextafter(maximum, 0.0f) : value;
}

int RandomInt(int n) {
    const float scaled = static_cast<float>(UnitValue()) * static_cast<float>(n);
    // Float rounding can reach n itself, and for the largest counts a value
    // no int holds.
    if (n >= 1 && scaled >= static_cast<float>(n)) return n - 1;
    const int result = static_cast<int>(scaled);
    return result == n ? n - 1 : result;
}

float RandomFloatRange::Next() const { return RandomFloat(bound); }
