// The game's random generator.
#include "framework/Random.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(Random, FollowsTheLinearCongruentialSequence) {
    // A bound of 2^31 turns the unit value back into the raw low 31 bits, so the float equals the
    // first state computed from the seed.
    SeedRandom(0);
    // 0 * 1103515245 + 12345 = 12345
    EXPECT_FLOAT_EQ(RandomFloat(2147483648.0f), 12345.0f);
    SeedRandom(1);
    // 1103515245 + 12345 = 1103527590
    EXPECT_FLOAT_EQ(RandomFloat(2147483648.0f), 1103527590.0f);
}

TEST(Random, IntAndFloatDrawFromTheSequence) {
    // Seeds from 42: 3397979675, 3263785912, 3148160401, 3816158454,
    // 3055579383, 2219150180; each draw uses the low 31 bits over 2^31.
    SeedRandom(42);
    // RandomInt floors the unit value times the bound: 0.58230759 * 10 gives 5, and 0.51981875 *
    // 1000 gives 519.
    EXPECT_EQ(RandomInt(10), 5);                    // 0.58230759
    EXPECT_EQ(RandomInt(1000), 519);                // 0.51981875
    EXPECT_FLOAT_EQ(RandomFloat(100.0f), 46.597641f);  // 0.46597642
    EXPECT_EQ(RandomInt(10), 7);                    // 0.77703726
    // The fifth state 3055579383 keeps 908095735 in its low 31 bits, 0.42286503 of 2^31, so a
    // range of 10 yields 4.2286503.
    EXPECT_FLOAT_EQ(RandomFloatRange(10.0f).Next(), 4.2286503f);
    EXPECT_EQ(RandomInt(100), 3);                   // 0.03337233
}

TEST(Random, ADrawThatRoundsUpToTheBoundStaysBelowIt) {
    // 2378021662 steps to 0x7FFFFFFF: the unit value 0.9999999995 is 1.0 as
    // a float.
    const unsigned justBelowOne = 2378021662u;
    // Reseeding before each draw gives every call the same top value, which must still land on
    // bound minus one.
    SeedRandom(justBelowOne);
    EXPECT_EQ(RandomInt(7), 6);
    SeedRandom(justBelowOne);
    EXPECT_EQ(RandomInt(1), 0);
    SeedRandom(justBelowOne);
    EXPECT_EQ(RandomInt(INT_MAX), INT_MAX - 1);
    SeedRandom(justBelowOne);
    EXPECT_LT(RandomFloat(1.0f), 1.0f);
    SeedRandom(justBelowOne);
    EXPECT_LT(RandomFloat(3.5f), 3.5f);
}

TEST(Random, RangesHold) {
    SeedRandom(12345);
    // Ten thousand mixed draws from one seed must all stay in range; a bound of 1 must always give
    // 0.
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
