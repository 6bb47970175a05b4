// TGA decoding and encoding: every type and row order, the written bytes, and
// damaged data.
#include "graphics/TargaCodec.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <random>

namespace {

// 2 x 2 pixels at 32 bits, top row first: red, green / blue, white.
const uint8_t kTop[16] = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 128};

std::vector<uint8_t> Header(int type, int w, int h, int depth, int descriptor, int idLength = 0) {
    std::vector<uint8_t> b(18, 0);
    b[0] = uint8_t(idLength);
    b[2] = uint8_t(type);
    b[12] = uint8_t(w);
    b[13] = uint8_t(w >> 8);
    b[14] = uint8_t(h);
    b[15] = uint8_t(h >> 8);
    b[16] = uint8_t(depth);
    b[17] = uint8_t(descriptor);
    b.insert(b.end(), size_t(idLength), 'x');
    return b;
}

std::vector<uint8_t> Type2(bool topFirst, int idLength = 0) {
    auto b = Header(2, 2, 2, 32, topFirst ? 0x28 : 0x08, idLength);
    if (topFirst) {
        b.insert(b.end(), kTop, kTop + 16);
    } else {
        b.insert(b.end(), kTop + 8, kTop + 16);
        b.insert(b.end(), kTop, kTop + 8);
    }
    return b;
}

std::vector<uint8_t> Decode(const std::vector<uint8_t>& file, zuTargaReader reader, bool expectOk = true) {
    zuTargaHeader h;
    std::vector<uint8_t> pixels;
    size_t consumed = 0;
    std::string error;
    EXPECT_EQ(DecodeTarga(file.data(), file.size(), reader, h, pixels, consumed, error), expectOk) << error;
    if (!expectOk) {
        EXPECT_TRUE(pixels.empty());
        EXPECT_FALSE(error.empty());
    }
    return pixels;
}

const std::vector<uint8_t> kExpected(kTop, kTop + 16);

TEST(TargaCodec, ReadsEveryTypeAndRowOrderToTheSamePixels) {
    EXPECT_EQ(Decode(Type2(false), zuTargaReader::File), kExpected);
    EXPECT_EQ(Decode(Type2(true), zuTargaReader::File), kExpected);
    EXPECT_EQ(Decode(Type2(false, 5), zuTargaReader::Stream), kExpected);

    // Type 10, bottom-up: a run of the two bottom pixels would differ, so one
    // raw packet of 2 then a run packet of 1 and a raw packet of 1.
    auto rle = Header(10, 2, 2, 32, 0x08);
    rle.push_back(0x01);
    rle.insert(rle.end(), kTop + 8, kTop + 16);
    rle.push_back(0x80);
    rle.insert(rle.end(), kTop, kTop + 4);
    rle.push_back(0x00);
    rle.insert(rle.end(), kTop + 4, kTop + 8);
    EXPECT_EQ(Decode(rle, zuTargaReader::BinaryStream), kExpected);

    // Type 23: rows top first whatever the descriptor says.
    auto z = Header(23, 2, 2, 32, 0x08);
    uLongf packed = compressBound(16);
    std::vector<uint8_t> block(packed);
    ASSERT_EQ(compress(block.data(), &packed, kTop, 16), Z_OK);
    for (int k = 0; k < 4; ++k) z.push_back(uint8_t(packed >> (8 * k)));
    z.insert(z.end(), block.begin(), block.begin() + packed);
    EXPECT_EQ(Decode(z, zuTargaReader::BinaryStream), kExpected);
    Decode(z, zuTargaReader::File, false);
    Decode(z, zuTargaReader::Stream, false);

    // Type 3 grey, 8 bits: only the stream reader takes it.
    auto grey = Header(3, 2, 1, 8, 0x20);
    grey.push_back(7);
    grey.push_back(9);
    EXPECT_EQ(Decode(grey, zuTargaReader::Stream), (std::vector<uint8_t>{7, 9}));
    Decode(grey, zuTargaReader::File, false);
}

TEST(TargaCodec, RunsPastTheImageAreCutAtItsEnd) {
    auto rle = Header(10, 2, 1, 24, 0x20);
    rle.push_back(0xFF);  // a run of 128 for an image of 2 pixels
    rle.insert(rle.end(), {1, 2, 3});
    EXPECT_EQ(Decode(rle, zuTargaReader::File), (std::vector<uint8_t>{1, 2, 3, 1, 2, 3}));
}

TEST(TargaCodec, WritesTheSixtyByteTwoByTwoFile) {
    zuTargaHeader h;
    ASSERT_EQ(Type2(false, 3).size(), 18u + 3 + 16);
    ParseTargaHeader(Type2(false, 3).data(), h);
    const auto file = EncodeTarga(h, kTop, 16, false, true);
    ASSERT_EQ(file.size(), 60u);
    EXPECT_EQ(file[0], 0);        // no id field
    EXPECT_EQ(file[2], 2);
    EXPECT_EQ(file[17], 0x28);    // top row first
    EXPECT_EQ(0, std::memcmp(file.data() + 18, kTop, 16));
    EXPECT_EQ(0, std::memcmp(file.data() + 42, "TRUEVISION-XFILE.", 18));
    EXPECT_EQ(Decode(file, zuTargaReader::File), kExpected);
    EXPECT_EQ(h.idLength, 3);     // the held header keeps its values
}

TEST(TargaCodec, CompressedFilesShrinkAndReadBackExactly) {
    zuTargaHeader h;
    h.imageType = 2;
    h.width = 64;
    h.height = 64;
    h.pixelDepth = 32;
    std::vector<uint8_t> uniform(64 * 64 * 4, 0x5A);
    const auto small = EncodeTarga(h, uniform.data(), uniform.size(), true, false);
    EXPECT_EQ(small[2], 23);
    EXPECT_LT(small.size(), uniform.size() / 10);
    EXPECT_EQ(Decode(small, zuTargaReader::BinaryStream), uniform);

    std::mt19937 rng(7);
    std::vector<uint8_t> noise(uniform.size());
    for (auto& b : noise) b = uint8_t(rng());
    EXPECT_EQ(Decode(EncodeTarga(h, noise.data(), noise.size(), true, false), zuTargaReader::BinaryStream), noise);
}

TEST(TargaCodec, DamagedDataFails) {
    auto good = Type2(false);
    std::vector<std::vector<uint8_t>> bad = {
        {},
        std::vector<uint8_t>(good.begin(), good.begin() + 17),           // cut header
        std::vector<uint8_t>(good.begin(), good.end() - 1),              // cut pixels
        Header(2, 0, 2, 32, 0),                                           // no width
        Header(2, 2, 0, 32, 0),                                           // no height
        Header(2, 2, 2, 12, 0),                                           // odd depth
        Header(1, 2, 2, 8, 0),                                            // colour-mapped type
        Header(2, 2, 2, 32, 0, 200),                                      // id field past the end
        Header(2, 65535, 65535, 32, 0),                                   // huge
        Header(10, 65535, 65535, 32, 0),                                  // huge run-length
    };
    auto mapped = good;
    mapped[1] = 1;
    bad.push_back(mapped);
    auto rleShort = Header(10, 4, 4, 32, 0);
    rleShort.insert(rleShort.end(), {0x83, 1, 2, 3, 4, 0x05, 1});  // raw packet cut short
    bad.push_back(rleShort);
    auto z = Header(23, 64, 64, 32, 0);
    z.insert(z.end(), {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3});  // length past the end
    bad.push_back(z);
    // A block that inflates to fewer bytes than the image.
    auto zShort = Header(23, 2, 2, 32, 0);
    uLongf packed = compressBound(8);
    std::vector<uint8_t> block(packed);
    compress(block.data(), &packed, kTop, 8);
    for (int k = 0; k < 4; ++k) zShort.push_back(uint8_t(packed >> (8 * k)));
    zShort.insert(zShort.end(), block.begin(), block.begin() + packed);
    bad.push_back(zShort);
    // A block that is not zlib data at all.
    auto zJunk = Header(23, 2, 2, 32, 0);
    zJunk.insert(zJunk.end(), {8, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8});
    bad.push_back(zJunk);

    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        Decode(bad[i], zuTargaReader::BinaryStream, false);
    }
}

}  // namespace
