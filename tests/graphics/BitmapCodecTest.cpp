// BMP decoding: row padding and order, masks by compression, damaged files.
#include "graphics/BitmapCodec.h"

#include <gtest/gtest.h>

namespace {

// Writes x little-endian at byte offset at, the order BMP header fields use.
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int k = 0; k < 4; ++k) v[at + k] = uint8_t(x >> (8 * k));
}

TEST(BitmapCodec, ReadsPaddedBottomUpRowsTopFirst) {
    // Width 3 at 24 bits: 9 bytes a row in memory, 12 in the file.
    std::vector<uint8_t> rows(18);
    // Bytes 1 to 18, so the second row starts with 10.
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = uint8_t(i + 1);
    const auto file = EncodeBitmap(3, 2, 24, rows.data());
    // A 14-byte file header plus a 40-byte information header, then two rows of 12 bytes.
    EXPECT_EQ(file.size(), 54u + 24);
    zuBitmapData bmp;
    std::string error;
    ASSERT_TRUE(DecodeBitmap(file.data(), file.size(), false, bmp, error)) << error;
    EXPECT_EQ(bmp.pixels, rows);
    EXPECT_EQ(bmp.bitsPerPixel, 24u);
    EXPECT_EQ(bmp.redMask, 0xFF0000u);

    // Passing true keeps the file's row order instead of putting the top row first.
    ASSERT_TRUE(DecodeBitmap(file.data(), file.size(), true, bmp, error));
    EXPECT_EQ(bmp.pixels[0], 10);  // file order: the bottom row comes first

    // A negative height means the rows are stored top first.
    auto topDown = file;
    // Offset 22 is the height field.
    Put32(topDown, 22, uint32_t(-2));
    ASSERT_TRUE(DecodeBitmap(topDown.data(), topDown.size(), false, bmp, error));
    EXPECT_EQ(bmp.pixels[0], 10);
}

TEST(BitmapCodec, TakesBitFieldMasksOnlyForBitFieldCompression) {
    std::vector<uint8_t> rows = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    auto file = EncodeBitmap(2, 1, 32, rows.data());
    // Room for three masks after the information header; rows move along.
    std::vector<uint8_t> masks(12);
    Put32(masks, 0, 0xF800);
    Put32(masks, 4, 0x07E0);
    Put32(masks, 8, 0x001F);
    // Inserted after the 54 header bytes, so offset 10, the pixel data offset, moves from 54 to 66
    // to match.
    file.insert(file.begin() + 54, masks.begin(), masks.end());
    Put32(file, 10, 66);

    zuBitmapData bmp;
    std::string error;
    ASSERT_TRUE(DecodeBitmap(file.data(), file.size(), false, bmp, error)) << error;
    EXPECT_EQ(bmp.redMask, 0xFF0000u);  // plain rows: the following bytes are no masks
    EXPECT_EQ(bmp.pixels, rows);

    // Offset 30 is the compression field. Value 3 is the bit-field form, so the three words after
    // the header are now read as the red, green and blue masks.
    Put32(file, 30, 3);
    ASSERT_TRUE(DecodeBitmap(file.data(), file.size(), false, bmp, error)) << error;
    EXPECT_EQ(bmp.redMask, 0xF800u);
    EXPECT_EQ(bmp.greenMask, 0x07E0u);
    EXPECT_EQ(bmp.blueMask, 0x001Fu);
}

TEST(BitmapCodec, DamagedFilesFail) {
    std::vector<uint8_t> rows(4 * 4 * 3, 9);
    const auto good = EncodeBitmap(4, 4, 24, rows.data());
    std::vector<std::pair<const char*, std::vector<uint8_t>>> bad;
    // Cut at 40 bytes, short of the 54 header bytes.
    bad.push_back({"cut header", std::vector<uint8_t>(good.begin(), good.begin() + 40)});
    bad.push_back({"cut rows", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    auto sig = good;
    sig[0] = 'X';
    bad.push_back({"signature", sig});
    auto offset = good;
    Put32(offset, 10, 0x7FFFFFF0);
    bad.push_back({"offset past the end", offset});
    auto lowOffset = good;
    Put32(lowOffset, 10, 4);
    bad.push_back({"offset inside the headers", lowOffset});
    // Width at offset 18 and height at offset 22 are both set to 0x7FFFFFFF.
    auto huge = good;
    Put32(huge, 18, 0x7FFFFFFF);
    Put32(huge, 22, 0x7FFFFFFF);
    bad.push_back({"huge", huge});
    auto zero = good;
    Put32(zero, 18, 0);
    bad.push_back({"no width", zero});
    auto rle = good;
    // Compression 1 is run-length, which the decoder refuses.
    Put32(rle, 30, 1);
    bad.push_back({"run-length compression", rle});
    auto bits = good;
    // Byte 28 is the bit count.
    bits[28] = 7;
    bad.push_back({"bit count", bits});
    for (const auto& [name, file] : bad) {
        zuBitmapData bmp;
        std::string error;
        // Each refusal must also leave a message.
        EXPECT_FALSE(DecodeBitmap(file.data(), file.size(), false, bmp, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

}  // namespace
