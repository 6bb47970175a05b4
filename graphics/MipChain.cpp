/*
 * Sizes and builds mip chains as one contiguous buffer. Level 0 comes first, and each smaller
 * level follows straight after, half the one before in both sides.
 */
#include "graphics/MipChain.h"

#include <cstring>

int zuCountMipLevels(int width, int height) {
    int levels = 0;
    while (width > 0 && height > 0) {
        ++levels;
        width /= 2;
        height /= 2;
    }
    return levels;
}

size_t zuMipChainSize(int width, int height, int& levels) {
    levels = 0;
    size_t total = 0;
    // A 4 x 2 image gives 8 + 2 = 10 pixels in 2 levels, stopping once the height reaches 0.
    while (width > 0 && height > 0) {
        ++levels;
        total += size_t(width) * size_t(height);
        width /= 2;
        height /= 2;
    }
    return total;
}

uint8_t* zuBuildMipChain(const uint8_t* pixels, int width, int height, int bitsPerPixel) {
    if (!pixels || (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)) return nullptr;
    const size_t bpp = size_t(bitsPerPixel) / 8;
    int levels = 0;
    const size_t total = zuMipChainSize(width, height, levels);
    if (levels == 0) return nullptr;
    // The caller owns this buffer and frees it with delete[].
    uint8_t* chain = new uint8_t[total * bpp];
    std::memcpy(chain, pixels, size_t(width) * height * bpp);
    const uint8_t* src = chain;
    uint8_t* dst = chain + size_t(width) * height * bpp;
    int w = width, h = height;
    for (int level = 1; level < levels; ++level) {
        // An odd side drops its last row or column: 5 x 3 becomes 2 x 1, built from the top-left 4
        // x 2 pixels.
        const int dw = w / 2, dh = h / 2;
        for (int y = 0; y < dh; ++y) {
            for (int x = 0; x < dw; ++x) {
                const uint8_t* a = src + (size_t(2 * y) * w + 2 * x) * bpp;
                const uint8_t* b = a + bpp;
                const uint8_t* c = a + size_t(w) * bpp;
                const uint8_t* d = c + bpp;
                uint8_t* o = dst + (size_t(y) * dw + x) * bpp;
                // The average truncates: bytes 1, 2, 2 and 2 give 7 >> 2 = 1.
                for (size_t k = 0; k < bpp; ++k) o[k] = uint8_t((a[k] + b[k] + c[k] + d[k]) >> 2);
            }
        }
        src = dst;
        dst += size_t(dw) * dh * bpp;
        w = dw;
        h = dh;
    }
    return chain;
}
