// The bitmap font file: a table round trip, the page in either TGA form, and
// damaged files.
#include "graphics/BitmapFontFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Every glyph gets values that differ by index (rect left i/100, first metric i), so the byte
// compare after the round trip would catch swapped or shifted entries.
zuGlyphTable SampleTable() {
    zuGlyphTable t;
    t.lineHeight = 19;
    t.ascentOffset = -14;
    t.descent = 5;
    t.glyphScale = 1.0f;
    t.textureWidth = 4;
    t.textureHeight = 2;
    for (int i = 0; i < FONT_GLYPH_COUNT; ++i) {
        t.rects[i][0] = i / 100.0f;
        t.rects[i][3] = 0.5f;
        t.metrics[i][0] = i;
        t.metrics[i][1] = -1;
        t.metrics[i][2] = 12;
    }
    return t;
}

// A 4 x 2 page of 32-bit uncompressed true colour, matching the table's texture size.
zuTargaHeader PageHeader() {
    zuTargaHeader h;
    h.imageType = 2;
    h.width = 4;
    h.height = 2;
    h.pixelDepth = 32;
    return h;
}

TEST(BitmapFontFile, TableAndPageReadBackFromEitherPageForm) {
    const zuGlyphTable t = SampleTable();
    std::vector<uint8_t> page(4 * 2 * 4);
    // Distinct bytes 0 to 217 in steps of 7 fill the 32 bytes of a 4 x 2 page at 4 bytes a pixel.
    for (size_t i = 0; i < page.size(); ++i) page[i] = uint8_t(i * 7);
    for (bool compress : {false, true}) {
        const auto file = WriteBitmapFont(t, PageHeader(), page.data(), page.size(), compress);
        // The page starts at BITMAP_FONT_PAGE_OFFSET. Its image type byte, the third in the TGA
        // header, differs according to whether the page was compressed.
        ASSERT_EQ(file[BITMAP_FONT_PAGE_OFFSET + 2], compress ? 23 : 2);
        zuGlyphTable back;
        std::string error;
        ASSERT_TRUE(ReadBitmapFontTable(file.data(), file.size(), back, error)) << error;
        EXPECT_EQ(back.lineHeight, 19);
        EXPECT_EQ(back.ascentOffset, -14);
        EXPECT_EQ(back.descent, 5);
        EXPECT_EQ(back.textureWidth, 4u);
        EXPECT_EQ(0, std::memcmp(back.rects, t.rects, sizeof(t.rects)));
        EXPECT_EQ(0, std::memcmp(back.metrics, t.metrics, sizeof(t.metrics)));
        zuTargaHeader h;
        std::vector<uint8_t> pixels;
        size_t consumed = 0;
        // The page decodes to the same pixels in either form.
        ASSERT_TRUE(DecodeTarga(file.data() + BITMAP_FONT_PAGE_OFFSET, file.size() - BITMAP_FONT_PAGE_OFFSET,
                                zuTargaReader::BinaryStream, h, pixels, consumed, error));
        EXPECT_EQ(pixels, page);
    }
}

TEST(BitmapFontFile, RefusesShortFilesAndSenselessValues) {
    // A file with no page pixels is enough for checks that fail in the table.
    const auto good = WriteBitmapFont(SampleTable(), PageHeader(), nullptr, 0, false);
    zuGlyphTable back;
    std::string error;
    // One byte short of the page offset is too short for the table.
    EXPECT_FALSE(ReadBitmapFontTable(good.data(), BITMAP_FONT_PAGE_OFFSET - 1, back, error));
    // The glyph scale must be a finite number above zero.
    for (float scale : {0.0f, -1.0f, NAN, INFINITY}) {
        zuGlyphTable t = SampleTable();
        t.glyphScale = scale;
        const auto file = WriteBitmapFont(t, PageHeader(), nullptr, 0, false);
        EXPECT_FALSE(ReadBitmapFontTable(file.data(), file.size(), back, error)) << scale;
    }
    zuGlyphTable t = SampleTable();
    // A texture width of zero or 0x7FFFFFFF is refused.
    t.textureWidth = 0;
    auto file = WriteBitmapFont(t, PageHeader(), nullptr, 0, false);
    EXPECT_FALSE(ReadBitmapFontTable(file.data(), file.size(), back, error));
    t.textureWidth = 0x7FFFFFFF;
    file = WriteBitmapFont(t, PageHeader(), nullptr, 0, false);
    EXPECT_FALSE(ReadBitmapFontTable(file.data(), file.size(), back, error));
}

// Line height must be above zero and descent must not be negative. Very large values and INT32_MIN
// are refused too, and (1, 1, 0) is accepted.
TEST(BitmapFontFile, RefusesLineMetricsNoFontHas) {
    const struct {
        const char* name;
        int lineHeight, ascentOffset, descent;
        bool accepted;
    } cases[] = {
        {"sample", 19, -14, 5, true},
        {"no descent, top at the baseline", 1, 1, 0, true},
        {"zero line height", 0, -14, 5, false},
        {"negative line height", -19, -14, 5, false},
        {"huge line height", 0x7FFFFFFF, -14, 5, false},
        {"lowest ascent offset", 19, INT32_MIN, 5, false},
        {"huge ascent offset", 19, 100000, 5, false},
        {"negative descent", 19, -14, -5, false},
        {"huge descent", 19, -14, 0x7FFFFFFF, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zuGlyphTable t = SampleTable();
        t.lineHeight = c.lineHeight;
        t.ascentOffset = c.ascentOffset;
        t.descent = c.descent;
        const auto file = WriteBitmapFont(t, PageHeader(), nullptr, 0, false);
        zuGlyphTable back;
        std::string error;
        EXPECT_EQ(ReadBitmapFontTable(file.data(), file.size(), back, error), c.accepted) << error;
        // An error message is set exactly when the table is refused.
        EXPECT_EQ(error.empty(), c.accepted);
    }
}

}  // namespace
