// Mip level counts and the box-filtered chain.
#include "graphics/MipChain.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks that level counts and chain sizes come from halving each side with truncation until
// either side reaches zero. For example, 100 x 64 runs 100x64, 50x32, 25x16, 12x8, 6x4, 3x2, 1x1:
// seven levels and 8527 pixels. The next test checks that zuBuildMipChain averages 2 x 2 blocks
// per channel.
TEST(MipChain, CountsLevelsWhileBothSidesAreAboveZero) {
    struct {
        int w, h, levels;
        size_t pixels;
    } cases[] = {{256, 256, 9, 87381}, {256, 64, 7, 21844}, {4, 1, 1, 4}, {1, 1, 1, 1}, {0, 8, 0, 0}, {100, 64, 7, 8527}};
    for (const auto& c : cases) {
        EXPECT_EQ(zuCountMipLevels(c.w, c.h), c.levels) << c.w << "x" << c.h;
        int levels = -1;
        EXPECT_EQ(zuMipChainSize(c.w, c.h, levels), c.pixels) << c.w << "x" << c.h;
        EXPECT_EQ(levels, c.levels);
    }
}

// Level two begins right after the bytes of level one. In the 24-bit image its channel sums are
// 510, 0 and 511 before the shift by two, and a 16-bit source yields null.
TEST(MipChain, AveragesFourPixelsAndDropsTheOddColumn) {
    // 3 x 2 grey image: the second level is one pixel from the left 2 x 2.
    const uint8_t grey[6] = {10, 20, 200, 30, 41, 250};
    std::unique_ptr<uint8_t[]> chain(zuBuildMipChain(grey, 3, 2, 8));
    ASSERT_TRUE(chain);
    EXPECT_EQ(chain[5], 250);
    EXPECT_EQ(chain[6], (10 + 20 + 30 + 41) >> 2);

    const uint8_t rgb[2 * 2 * 3] = {0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 0, 1};
    std::unique_ptr<uint8_t[]> chain24(zuBuildMipChain(rgb, 2, 2, 24));
    ASSERT_TRUE(chain24);
    EXPECT_EQ(chain24[12], 127);
    EXPECT_EQ(chain24[13], 0);
    EXPECT_EQ(chain24[14], 127);
    EXPECT_EQ(zuBuildMipChain(rgb, 2, 2, 16), nullptr);
}

}  // namespace
