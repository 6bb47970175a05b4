// Our DDS reader and DXT decoder.
#include "platform/d3dx9/DDSFile.h"
#include "platform/d3dx9/DXTDecoder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Builds an image whose surfaces are stored face by face, each face holding its levels from
// largest to smallest. Each level halves width, height and depth down to 1, so 8 by 4 over 4
// levels gives 8x4, 4x2, 2x1 and 1x1. Every surface gets its own fill byte, so a surface read back
// in the wrong place fails the comparison.
DDSImage Image(DDSKind kind, DDSFormat format, uint32_t w, uint32_t h, uint32_t depth, uint32_t levels, uint32_t faces) {
    DDSImage img;
    img.kind = kind;
    img.format = format;
    img.width = w;
    img.height = h;
    img.depth = depth;
    img.levels = levels;
    img.faces = faces;
    uint8_t fill = 1;
    for (uint32_t f = 0; f < faces; ++f) {
        for (uint32_t l = 0, lw = w, lh = h, ld = depth; l < levels; ++l) {
            DDSSurface s;
            s.width = lw;
            s.height = lh;
            s.depth = ld;
            // The size is one slice's bytes for the format times the level's depth, so the 4x4x4
            // volume holds 4, then 2, then 1 slices.
            s.bytes.assign(DDSSliceBytes(format, lw, lh) * ld, fill++);
            img.surfaces.push_back(s);
            lw = lw > 1 ? lw / 2 : 1;
            lh = lh > 1 ? lh / 2 : 1;
            ld = ld > 1 ? ld / 2 : 1;
        }
    }
    return img;
}

TEST(DDSFile, RoundTripsTexturesCubesAndVolumes) {
    // The cases mix sizes that are not powers of two (3x5, 6x2), a cube with 6 faces, a volume and
    // 8-bit formats.
    const DDSImage cases[] = {
        Image(DDSKind::Texture2D, DDSFormat::A8R8G8B8, 8, 4, 1, 4, 1),
        Image(DDSKind::Texture2D, DDSFormat::R5G6B5, 3, 5, 1, 1, 1),
        Image(DDSKind::Texture2D, DDSFormat::DXT1, 16, 16, 1, 5, 1),
        Image(DDSKind::Texture2D, DDSFormat::DXT5, 6, 2, 1, 3, 1),
        Image(DDSKind::Cube, DDSFormat::DXT3, 8, 8, 1, 2, 6),
        Image(DDSKind::Volume, DDSFormat::X8R8G8B8, 4, 4, 4, 3, 1),
        Image(DDSKind::Texture2D, DDSFormat::L8, 2, 2, 1, 1, 1),
        Image(DDSKind::Texture2D, DDSFormat::A8, 2, 2, 1, 1, 1),
    };
    for (const DDSImage& in : cases) {
        const auto file = WriteDDS(in);
        DDSImage out;
        std::string error;
        ASSERT_TRUE(ReadDDS(file.data(), file.size(), out, error)) << error;
        EXPECT_EQ(out.kind, in.kind);
        EXPECT_EQ(out.format, in.format);
        EXPECT_EQ(out.levels, in.levels);
        EXPECT_EQ(out.faces, in.faces);
        EXPECT_EQ(out.depth, in.depth);
        ASSERT_EQ(out.surfaces.size(), in.surfaces.size());
        // Surfaces are compared in order, so levels or faces read in the wrong order fail here.
        for (size_t i = 0; i < in.surfaces.size(); ++i) EXPECT_EQ(out.surfaces[i].bytes, in.surfaces[i].bytes);
    }
}

TEST(DDSFile, DamagedFilesFail) {
    const auto good = WriteDDS(Image(DDSKind::Texture2D, DDSFormat::DXT1, 16, 16, 1, 5, 1));
    // Returns a copy of the good file with a little-endian 32-bit value written at the given byte
    // offset.
    auto patch = [&](size_t at, uint32_t v) {
        auto f = good;
        for (int k = 0; k < 4; ++k) f[at + k] = uint8_t(v >> (8 * k));
        return f;
    };
    // The first three files are empty, cut after 100 bytes and one byte short. Each of the others
    // changes a single header field.
    const std::vector<std::vector<uint8_t>> bad = {
        {},
        std::vector<uint8_t>(good.begin(), good.begin() + 100),
        std::vector<uint8_t>(good.begin(), good.end() - 1),
        patch(0, 0x12345678),        // magic
        patch(4, 100),               // header size
        patch(12, 0),                // height
        patch(16, 0x40000),          // width beyond any device
        patch(28, 6),                // more levels than 16 x 16 has
        patch(84, 0x31545844 + 0x100),  // unknown four-character code
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        DDSImage out;
        std::string error;
        // The index in the message identifies which damaged file was wrongly accepted.
        EXPECT_FALSE(ReadDDS(bad[i].data(), bad[i].size(), out, error)) << i;
        // Each refusal must also explain itself with a non-empty error.
        EXPECT_FALSE(error.empty()) << i;
    }
}

TEST(DXTDecoder, DecodesTheThreeBlockKinds) {
    // Room for a 4 by 4 block at 4 bytes a pixel. The last argument of each call is the row pitch
    // in bytes, 16 for 4 pixels.
    uint8_t out[4 * 4 * 4];
    // DXT1, c0 = red > c1 = blue: index 2 is two thirds red.
    const uint8_t dxt1[8] = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0xAA, 0xFF};
    DXTDecode(DXTKind::DXT1, dxt1, 4, 4, out, 16);
    // The output bytes are blue, green, red and alpha, as the red pixel 00 00 FF FF shows, and 170
    // below is two thirds of 255.
    EXPECT_EQ(0, std::memcmp(out, "\x00\x00\xFF\xFF", 4));                 // row 0: colour 0
    EXPECT_EQ(0, std::memcmp(out + 16, "\xFF\x00\x00\xFF", 4));            // blue
    EXPECT_EQ(out[32 + 2], 170);                                           // row 2: 2/3 red
    EXPECT_EQ(out[48 + 0], 170);                                           // row 3: 2/3 blue
    // DXT1 three-colour mode: index 3 is transparent black.
    const uint8_t dxt1a[8] = {0x1F, 0x00, 0x00, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF};
    DXTDecode(DXTKind::DXT1, dxt1a, 4, 4, out, 16);
    EXPECT_EQ(0, std::memcmp(out, "\x00\x00\x00\x00", 4));
    // DXT3: explicit alpha nibbles.
    uint8_t dxt3[16] = {0x0F, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    DXTDecode(DXTKind::DXT3, dxt3, 4, 4, out, 16);
    // out[3] and out[7] are the alphas of pixels 0 and 1, and out[0] is the blue of pixel 0.
    EXPECT_EQ(out[3], 255);
    EXPECT_EQ(out[7], 0);
    EXPECT_EQ(out[0], 255);
    // DXT5: interpolated alpha, index 1 gives the second end point.
    uint8_t dxt5[16] = {200, 100, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // A 2x2 level uses only the top-left corner of the block and a pitch of 8 bytes for 2 pixels,
    // so out[3] and out[7] are the alphas of its first two pixels.
    DXTDecode(DXTKind::DXT5, dxt5, 2, 2, out, 8);  // a level smaller than a block
    EXPECT_EQ(out[3], 100);
    EXPECT_EQ(out[7], 200);
}

}  // namespace
