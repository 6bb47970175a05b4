// A screenshot the game wrote, read back for the whole-game tests.
#pragma once

#include "graphics/BitmapCodec.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

struct Shot {
    zuBitmapData bitmap;
    bool Load(const std::filesystem::path& file) {
        std::string error;
        const std::string bytes = ReadFileText(file.string());
        const bool ok = DecodeBitmap(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false, bitmap, error);
        EXPECT_TRUE(ok) << file << ": " << error;
        return ok;
    }
    // Blue, green and red of a pixel, top row first.
    const uint8_t* At(int x, int y) const {
        return &bitmap.pixels[(size_t(y) * size_t(bitmap.info.width) + size_t(x)) * (bitmap.info.bitCount / 8)];
    }
};

// How many pixels of the rectangle differ between two screenshots.
inline int ChangedPixels(const Shot& a, const Shot& b, int x0, int y0, int x1, int y1) {
    int changed = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int c = 0; c < 3; ++c)
                if (a.At(x, y)[c] != b.At(x, y)[c]) {
                    ++changed;
                    break;
                }
    return changed;
}
