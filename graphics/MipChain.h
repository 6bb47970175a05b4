// Mip chains kept in memory: level counts, chain sizes and the 2 x 2 box
// filter that builds each level from the one before.
#pragma once

#include <cstddef>
#include <cstdint>

// Levels counted while both sides are above 0, halving both each time
// (256 x 64 has 7 levels, down to 4 x 1).
int zuCountMipLevels(int width, int height);

// Total pixels of the chain; `levels` receives its level count.
size_t zuMipChainSize(int width, int height, int& levels);

// A new[] buffer with level 0 copied from `pixels` and every further level
// box-filtered from the one before; null for depths other than 8, 24 and 32.
uint8_t* zuBuildMipChain(const uint8_t* pixels, int width, int height, int bitsPerPixel);
