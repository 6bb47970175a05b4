// The row converter's values and its pitch handling.
#include "graphics/PixelConverter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Tests zuPixelConverter. Its destination format is set through the static SetDestinationFormat
// and used by every ConvertPixels call until changed, so each conversion here sets it first. The
// constants give bits per pixel, the red, green, blue and alpha masks, and the alpha bit count.
// kGrey8 keeps 24-bit masks at 8 bits, and its byte comes out repeated in each channel.
const zuPixelFormatInfo kA4R4G4B4{16, 0x0F00, 0x00F0, 0x000F, 0xF000, 4};
const zuPixelFormatInfo kR5G6B5{16, 0xF800, 0x07E0, 0x001F, 0, 0};
const zuPixelFormatInfo kX1R5G5B5{16, 0x7C00, 0x03E0, 0x001F, 0, 0};
const zuPixelFormatInfo kA8R8G8B8{32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 8};
const zuPixelFormatInfo kX8R8G8B8{32, 0xFF0000, 0xFF00, 0xFF, 0, 0};
const zuPixelFormatInfo kRGB24{24, 0xFF0000, 0xFF00, 0xFF, 0, 0};
const zuPixelFormatInfo kGrey8{8, 0xFF0000, 0xFF00, 0xFF, 0, 0};

// Converts one pixel, taken from the value's bytes in memory order, as a 1 x 1 image with a 4-byte
// pitch.
uint32_t ConvertOne(const zuPixelFormatInfo& src, uint32_t pixel, const zuPixelFormatInfo& dst) {
    uint8_t in[4];
    std::memcpy(in, &pixel, 4);
    uint32_t out = 0;
    zuPixelConverter::SetDestinationFormat(dst);
    EXPECT_TRUE(ConvertPixels(&out, 4, 1, 1, in, src));
    return out;
}

// Widening does not keep zero channels at zero: an empty 5-bit field becomes 0x07 and a 6-bit one
// 0x03. Narrowing 8-bit white to 4 bits gives 0xE, not 0xF.
TEST(PixelConverter, ConvertsSinglePixelsToTheTableValues) {
    struct Case {
        const zuPixelFormatInfo& src;
        uint32_t in;
        const zuPixelFormatInfo& dst;
        uint32_t out;
    } cases[] = {
        {kA8R8G8B8, 0xFFFFFFFF, kA4R4G4B4, 0xFEEE},
        {kA8R8G8B8, 0x00000000, kA4R4G4B4, 0x0000},
        {kA8R8G8B8, 0x80FF0000, kA4R4G4B4, 0x7E00},
        {kR5G6B5, 0x0000, kA8R8G8B8, 0xFF070307},
        {kR5G6B5, 0xFFFF, kA8R8G8B8, 0xFFFFFFFF},
        {kX1R5G5B5, 0x7C00, kX8R8G8B8, 0xFFFF0707},
        {kX1R5G5B5, 0x03E0, kR5G6B5, 0x07E0},
        {kR5G6B5, 0xFFFF, kA4R4G4B4, 0xFEEE},
        {kA4R4G4B4, 0x0F00, kA8R8G8B8, 0xFFFF0F0F},
        {kRGB24, 0x123456, kA8R8G8B8, 0xFF123456},
        {kRGB24, 0xFFFFFF, kR5G6B5, 0xFFFF},
        {kRGB24, 0x000000, kR5G6B5, 0x0000},
        {kGrey8, 0x80, kA8R8G8B8, 0xFF808080},
        {kA8R8G8B8, 0x12345678, kA8R8G8B8, 0x12345678},
    };
    for (const Case& c : cases) EXPECT_EQ(ConvertOne(c.src, c.in, c.dst), c.out) << std::hex << c.in;
}

TEST(PixelConverter, WritesRowsAtThePitchAndRefusesUnknownPairs) {
    // Two rows of three 24-bit pixels into 32-bit rows 16 bytes apart.
    const uint8_t src[18] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    std::vector<uint32_t> dst(8, 0xDEADBEEF);
    zuPixelConverter::SetDestinationFormat(kA8R8G8B8);
    ASSERT_TRUE(ConvertPixels(dst.data(), 16, 3, 2, src, kRGB24));
    // Source bytes 1, 2, 3 read as 0x030201, so the first byte is blue.
    EXPECT_EQ(dst[0], 0xFF030201u);
    EXPECT_EQ(dst[2], 0xFF090807u);
    EXPECT_EQ(dst[3], 0xDEADBEEFu);  // the gap at the end of the row is left alone
    // A pitch of 16 bytes puts row two at element 4, starting with source bytes 10, 11, 12.
    EXPECT_EQ(dst[4], 0xFF0C0B0Au);

    zuPixelFormatInfo odd = kRGB24;
    odd.bitsPerPixel = 12;
    // A 12-bit source is refused, and so is a 32-bit source into a 24-bit destination.
    EXPECT_FALSE(ConvertPixels(dst.data(), 16, 1, 1, src, odd));
    zuPixelConverter::SetDestinationFormat(kRGB24);
    EXPECT_FALSE(ConvertPixels(dst.data(), 16, 1, 1, src, kA8R8G8B8));
}

TEST(PixelFormatInfo, ToColorDividesByTwoHundredFiftyFive) {
    float r, g, b, a;
    kR5G6B5.ToColor(0x07E0, r, g, b, a);
    // 63 is the raw 6-bit green; it is not scaled up to 255 before the division.
    EXPECT_FLOAT_EQ(g, 63.0f / 255.0f);
    EXPECT_FLOAT_EQ(r, 0.0f);
    kA8R8G8B8.ToColor(0x80FF0000, r, g, b, a);
    EXPECT_FLOAT_EQ(r, 1.0f);
    EXPECT_FLOAT_EQ(a, 128.0f / 255.0f);
}

}  // namespace
