// Small heightmaps written as 8-bit TGA files for the terrain tests.
#pragma once

#include "tests/common/TestSupport.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Writes an uncompressed TGA, rows top first; the terrain reads the top row
// as its last row, so grey(column, row) uses terrain rows.
inline void WriteGreyTga(const std::string& path, int width, int height, const std::function<uint8_t(int, int)>& grey,
                         int channels = 1) {
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = channels == 1 ? 3 : 2;
    bytes[12] = uint8_t(width & 0xFF), bytes[13] = uint8_t(width >> 8);
    bytes[14] = uint8_t(height & 0xFF), bytes[15] = uint8_t(height >> 8);
    bytes[16] = uint8_t(channels * 8);
    bytes[17] = 0x20;
    for (int fileRow = 0; fileRow < height; ++fileRow)
        for (int c = 0; c < width; ++c)
            for (int k = 0; k < channels; ++k) bytes.push_back(grey(c, height - 1 - fileRow));
    WriteFileText(path, std::string(bytes.begin(), bytes.end()));
}
