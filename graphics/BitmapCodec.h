// The BMP file format in memory: the 14-byte file header, the 40-byte
// information header and the pixel rows. Read field by field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct zuBitmapInfo {
    uint32_t size = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t colorsUsed = 0;
    uint32_t colorsImportant = 0;
};

struct zuBitmapData {
    zuBitmapInfo info;
    uint32_t pixelOffset = 0;
    uint32_t bitsPerPixel = 0;
    uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
    std::vector<uint8_t> pixels;  // rows of (bitCount x width + 7) / 8 bytes
};

enum : uint16_t { BITMAP_SIGNATURE = 0x4D42 };
enum : uint32_t { BITMAP_RGB = 0, BITMAP_BITFIELDS = 3 };

// Decodes a whole BMP file. Rows come out top row first unless `fileOrder`
// is set, which keeps them in the order the file stores them.
bool DecodeBitmap(const uint8_t* data, size_t size, bool fileOrder, zuBitmapData& out, std::string& error);

// Writes an uncompressed bottom-up BMP of 24 or 32 bits from top-first rows
// (tools and tests use it).
std::vector<uint8_t> EncodeBitmap(int width, int height, int bitCount, const uint8_t* topFirstRows);
