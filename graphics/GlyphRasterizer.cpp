/*
 * Wraps a FreeType library and at most one face, both created and released here and kept as
 * untyped pointers cast back on use. Open loads a face, SetPixelSize sets its size and starts the
 * table's line metrics, and Render then rasterizes characters 32 to 126 row by row into a 16-bit
 * page, filling each glyph's texture rectangle and metrics. Render relies on SetPixelSize having
 * set ascentOffset to 0 and descent from the face first.
 */
#include "graphics/GlyphRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

// If FreeType fails to start, m_Library stays null and every Open fails.
zuGlyphRasterizer::zuGlyphRasterizer() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0) m_Library = library;
}

zuGlyphRasterizer::~zuGlyphRasterizer() {
    Close();
    if (m_Library) FT_Done_FreeType(static_cast<FT_Library>(m_Library));
}

void zuGlyphRasterizer::Close() {
    if (m_Face) FT_Done_Face(static_cast<FT_Face>(m_Face));
    m_Face = nullptr;
}

bool zuGlyphRasterizer::Open(const std::string& path) {
    // Any previous face is closed first, so a failed Open leaves none open.
    Close();
    if (!m_Library || path.empty()) return false;
    FT_Face face = nullptr;
    if (FT_New_Face(static_cast<FT_Library>(m_Library), path.c_str(), 0, &face) != 0) return false;
    m_Face = face;
    return true;
}

bool zuGlyphRasterizer::SetPixelSize(int size, zuGlyphTable& table) {
    FT_Face face = static_cast<FT_Face>(m_Face);
    if (!face || size <= 0 || FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)) != 0) return false;
    // FreeType size metrics are 26.6 fixed point; shifting by 6 gives whole pixels, e.g. a height
    // of 1152 gives a line height of 18. The descender is negative, hence the negation.
    table.lineHeight = int(face->size->metrics.height >> 6);
    table.ascentOffset = 0;
    table.descent = int((-face->size->metrics.descender) >> 6);
    return true;
}

// Example: size 20 gives 256, 21 gives 512, 41 gives 1024.
uint32_t zuGlyphRasterizer::TextureSizeFor(int size) { return size <= 20 ? 256 : size <= 40 ? 512 : 1024; }

void zuGlyphRasterizer::Render(bool hinting, uint16_t* texels, uint32_t width, uint32_t height, size_t pitch,
                               zuGlyphTable& table) {
    FT_Face face = static_cast<FT_Face>(m_Face);
    if (!face || !texels || width == 0 || height == 0) return;
    uint8_t* page = reinterpret_cast<uint8_t*>(texels);
    uint32_t x = 0, y = 0, rowHeight = 0;
    const FT_Int32 flags = FT_LOAD_RENDER | (hinting ? 0 : FT_LOAD_NO_HINTING);
    for (int c = FONT_FIRST_CHAR; c <= FONT_LAST_CHAR; ++c) {
        const int i = c - FONT_FIRST_CHAR;
        table.available[i] = false;
        std::memset(table.rects[i], 0, sizeof(table.rects[i]));
        std::memset(table.metrics[i], 0, sizeof(table.metrics[i]));
        if (FT_Load_Char(face, FT_ULong(c), flags) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        const uint32_t bw = bitmap.width, bh = bitmap.rows;
        // ascentOffset ends as the most negative -bitmap_top, e.g. -14 for a glyph rising 14
        // pixels, and descent as the deepest drop below the baseline.
        if (-slot->bitmap_top < table.ascentOffset) table.ascentOffset = -slot->bitmap_top;
        const int below = int(bh) - slot->bitmap_top;
        if (below > 0 && below > table.descent) table.descent = below;

        // One column of gap follows each glyph. At width 256, with x at 250 and a glyph 6 wide,
        // 257 exceeds 256, so a new row starts below the tallest glyph of the last row.
        if (x + bw + 1 > width) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        // A glyph wider than the page, or one that would pass its bottom,
        // gets no place: it is simply not available.
        if (x + bw > width || y + bh > height) continue;
        if (bh > rowHeight) rowHeight = bh;

        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.buffer) {
            for (uint32_t row = 0; row < bh; ++row) {
                const uint8_t* src = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
                // pitch is in bytes and each texel takes 2 bytes.
                uint8_t* dst = page + size_t(y + row) * pitch + size_t(x) * 2;
                for (uint32_t col = 0; col < bw; ++col) {
                    // Each 8-bit coverage keeps its top four bits as alpha over white: 255 becomes
                    // 0xFFFF and 128 becomes 0x8FFF, stored low byte first.
                    const uint16_t texel = uint16_t((src[col] / 16) * 4096 + 0x0FFF);
                    dst[2 * col] = uint8_t(texel);
                    dst[2 * col + 1] = uint8_t(texel >> 8);
                }
            }
        }
        // Rectangles are fractions of the page size.
        table.rects[i][0] = float(x) / float(width);
        table.rects[i][1] = float(y) / float(height);
        table.rects[i][2] = float(x + bw) / float(width);
        table.rects[i][3] = float(y + bh) / float(height);
        table.metrics[i][0] = int(slot->advance.x >> 6);
        table.metrics[i][1] = slot->bitmap_left;
        table.metrics[i][2] = slot->bitmap_top;
        table.available[i] = true;
        x += bw + 1;
    }
    // The final values each gain one pixel of margin.
    table.ascentOffset += 1;
    table.descent += 1;
}
