// FreeType glyph pages: sizes, packing inside the page, the texel form.
#include "graphics/GlyphRasterizer.h"
#include "platform/win32/FontFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::string DejaVuSans() { return win32::ResolveFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"); }

TEST(GlyphRasterizer, PageSizeFollowsThePixelSize) {
    EXPECT_EQ(zuGlyphRasterizer::TextureSizeFor(8), 256u);
    EXPECT_EQ(zuGlyphRasterizer::TextureSizeFor(20), 256u);
    EXPECT_EQ(zuGlyphRasterizer::TextureSizeFor(21), 512u);
    EXPECT_EQ(zuGlyphRasterizer::TextureSizeFor(40), 512u);
    EXPECT_EQ(zuGlyphRasterizer::TextureSizeFor(41), 1024u);
}

TEST(GlyphRasterizer, RendersEveryPrintableCharacterIntoThePage) {
    zuGlyphRasterizer raster;
    ASSERT_TRUE(raster.Open(DejaVuSans()));
    zuGlyphTable table;
    ASSERT_TRUE(raster.SetPixelSize(16, table));
    EXPECT_GT(table.lineHeight, 16);
    const uint32_t size = zuGlyphRasterizer::TextureSizeFor(16);
    std::vector<uint16_t> page(size * size, 0);
    raster.Render(true, page.data(), size, size, size * 2, table);
    for (int i = 0; i < FONT_GLYPH_COUNT; ++i) {
        ASSERT_TRUE(table.available[i]) << char(i + 32);
        EXPECT_LE(table.rects[i][2], 1.0f);
        EXPECT_LE(table.rects[i][3], 1.0f);
    }
    const int m = 'M' - 32;
    EXPECT_GT(table.metrics[m][0], 8);          // advance
    EXPECT_GE(table.metrics[m][2], 11);         // top bearing: M stands on the baseline
    EXPECT_LE(table.ascentOffset, -10);
    EXPECT_GE(table.descent, 4);
    // Texels are white with the coverage in the alpha nibble.
    bool sawInk = false;
    for (uint16_t t : page) {
        if (!t) continue;
        EXPECT_EQ(t & 0x0FFF, 0x0FFF);
        sawInk |= (t >> 12) == 15;
    }
    EXPECT_TRUE(sawInk);
}

TEST(GlyphRasterizer, GlyphsThatFindNoRoomAreNotAvailableAndNothingSpills) {
    zuGlyphRasterizer raster;
    ASSERT_TRUE(raster.Open(DejaVuSans()));
    zuGlyphTable table;
    ASSERT_TRUE(raster.SetPixelSize(40, table));
    // A 64 x 64 page inside a guard band: nothing may be written into the band.
    const uint32_t w = 64, h = 64, pitchTexels = 80;
    std::vector<uint16_t> memory(pitchTexels * (h + 8), 0xABCD);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) memory[y * pitchTexels + x] = 0;
    raster.Render(false, memory.data(), w, h, pitchTexels * 2, table);
    for (uint32_t y = 0; y < h + 8; ++y)
        for (uint32_t x = 0; x < pitchTexels; ++x)
            if (y >= h || x >= w) {
                ASSERT_EQ(memory[y * pitchTexels + x], 0xABCD) << x << "," << y;
            }
    EXPECT_TRUE(table.available[0]);               // the space fits anywhere
    EXPECT_FALSE(table.available['~' - 32]);       // the last ones find no room
}

TEST(GlyphRasterizer, RefusesFilesThatAreNoFonts) {
    zuGlyphRasterizer raster;
    EXPECT_FALSE(raster.Open("/nonexistent/font.ttf"));
    EXPECT_FALSE(raster.Open(""));
    zuGlyphTable table;
    EXPECT_FALSE(raster.SetPixelSize(16, table));
}

}  // namespace
