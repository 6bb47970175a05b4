/*
 * One shared seed, advanced by every draw, feeds all these functions, so the same SeedRandom value
 * repeats the same draws.
 */
#include "game/Random.h"

#include <cstdint>

namespace {

uint32_t seed = 0;

double UnitValue() {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>(seed & 0x7FFFFFFFu) / 2147483648.0;
}

}  // namespace

void SeedRandom(unsigned value) { seed = value; }

float RandomFloat(float maximum) { return static_cast<float>(maximum * UnitValue()); }

int RandomInt(int n) {
    int result = static_cast<int>(static_cast<float>(UnitValue()) * n);
    // Rounding the product to float can yield n itself; that case becomes n - 1.
    return result == n ? n - 1 : result;
}

float RandomFloatRange::Next() const { return RandomFloat(bound); }
