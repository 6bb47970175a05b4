// The game's random generator.
#include "game/Random.h"

#include <gtest/gtest.h>

namespace {

TEST(Random, FollowsTheLinearCongruentialSequence) {
    SeedRandom(0);
    // 0 * 1103515245 + 12345 = 12345
    EXPECT_FLOAT_EQ(RandomFloat(2147483648.0f), 12345.0f);
    SeedRandom(1);
    // 1103515245 + 12345 = 1103527590
    EXPECT_FLOAT_EQ(RandomFloat(2147483648.0f), 1103527590.0f);
}

TEST(Random, RangesHold) {
    SeedRandom(12345);
    for (int i = 0; i < 10000; ++i) {
        float f = RandomFloat(3.5f);
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 3.5f);
        int n = RandomInt(7);
        EXPECT_GE(n, 0);
        EXPECT_LE(n, 6);
        EXPECT_EQ(RandomInt(1), 0);
    }
}

}  // namespace
