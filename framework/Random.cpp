#include "framework/Random.h"

#include <cmath>
#include <cstdint>

namespace {

uint32_t seed = 0;
uint32_t effectSeed = 0;

double UnitValue(uint32_t& state) {
    state = state * 1103515245u + 12345u;
    return static_cast<double>(state & 0x7FFFFFFFu) / 2147483648.0;
}

float FloatBelow(float maximum, double unit) {
    const float value = static_cast<float>(maximum * unit);
    // Rounding to a float can land on the bound itself; the draw stays below.
    return value == maximum && maximum != 0.0f ? std::nextafter(maximum, 0.0f) : value;
}

int IntBelow(int n, double unit) {
    const float scaled = static_cast<float>(unit) * static_cast<float>(n);
    // Float rounding can reach n itself, and for the largest counts a value
    // no int holds.
    if (n >= 1 && scaled >= static_cast<float>(n)) return n - 1;
    const int result = static_cast<int>(scaled);
    return result == n ? n - 1 : result;
}

}  // namespace

void SeedRandom(unsigned value) { seed = value; }

float RandomFloat(float maximum) { return FloatBelow(maximum, UnitValue(seed)); }

int RandomInt(int n) { return IntBelow(n, UnitValue(seed)); }

float EffectRandomFloat(float maximum) { return FloatBelow(maximum, UnitValue(effectSeed)); }

int EffectRandomInt(int n) { return IntBelow(n, UnitValue(effectSeed)); }

float RandomFloatRange::Next() const { return RandomFloat(bound); }
