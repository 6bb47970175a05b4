/*
 * Reads and writes the bitmap font container: a 24-byte header of line metrics, glyph scale and
 * page size, then one 28-byte record per glyph (four float rectangle values, then three integer
 * metrics), then the glyph page as a TGA. ReadBitmapFontTable parses and range-checks the table
 * only; WriteBitmapFont emits the same layout and appends the encoded page.
 */
#include "graphics/BitmapFontFile.h"

#include <cmath>
#include <cstring>

namespace {

uint32_t Read32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
int32_t ReadInt(const uint8_t* p) { return int32_t(Read32(p)); }
// memcpy moves the raw bits into a float without breaking aliasing rules; PutFloat does the
// reverse.
float ReadFloat(const uint8_t* p) {
    const uint32_t bits = Read32(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int k = 0; k < 4; ++k) v.push_back(uint8_t(x >> (8 * k)));
}
void PutFloat(std::vector<uint8_t>& v, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    Put32(v, bits);
}

const uint32_t kMaxTextureSide = 16384;

}  // namespace

bool ReadBitmapFontTable(const uint8_t* data, size_t size, zuGlyphTable& t, std::string& error) {
    if (!data || size < BITMAP_FONT_PAGE_OFFSET) {
        error = "truncated glyph table";
        return false;
    }
    // The table is cleared only after the length check, so a short buffer leaves it untouched; a
    // failure after this point leaves it partly filled.
    t = zuGlyphTable();
    t.lineHeight = ReadInt(data);
    t.ascentOffset = ReadInt(data + 4);
    t.descent = ReadInt(data + 8);
    t.glyphScale = ReadFloat(data + 12);
    t.textureWidth = Read32(data + 16);
    t.textureHeight = Read32(data + 20);
    // The scale divides every glyph size; only a positive finite one makes sense.
    if (!(t.glyphScale > 0.0f) || !std::isfinite(t.glyphScale)) {
        error = "bad glyph scale";
        return false;
    }
    if (t.textureWidth == 0 || t.textureHeight == 0 || t.textureWidth > kMaxTextureSide ||
        t.textureHeight > kMaxTextureSide) {
        error = "bad texture size";
        return false;
    }
    // Text layout adds and multiplies the line metrics: a line is at least one
    // pixel high, nothing reaches below the baseline by a negative amount, and
    // no metric passes the largest glyph page.
    const int kMaxMetric = int(kMaxTextureSide);
    if (t.lineHeight < 1 || t.lineHeight > kMaxMetric) {
        error = "bad line height";
        return false;
    }
    if (t.ascentOffset < -kMaxMetric || t.ascentOffset > kMaxMetric) {
        error = "bad ascent offset";
        return false;
    }
    if (t.descent < 0 || t.descent > kMaxMetric) {
        error = "bad descent";
        return false;
    }
    const uint8_t* g = data + BITMAP_FONT_HEADER_SIZE;
    for (int i = 0; i < FONT_GLYPH_COUNT; ++i, g += BITMAP_FONT_GLYPH_SIZE) {
        for (int k = 0; k < 4; ++k) {
            const float v = ReadFloat(g + 4 * k);
            // A non-finite rectangle value becomes 0 instead of failing the whole table; the
            // metrics are taken as stored.
            t.rects[i][k] = std::isfinite(v) ? v : 0.0f;
        }
        for (int k = 0; k < 3; ++k) t.metrics[i][k] = ReadInt(g + 16 + 4 * k);
        t.available[i] = true;
    }
    return true;
}

std::vector<uint8_t> WriteBitmapFont(const zuGlyphTable& t, const zuTargaHeader& page, const uint8_t* pixels,
                                     size_t pixelBytes, bool compress) {
    std::vector<uint8_t> out;
    out.reserve(BITMAP_FONT_PAGE_OFFSET + pixelBytes);
    // Signed metrics are written as their two's-complement bits, which ReadInt's cast turns back.
    Put32(out, uint32_t(t.lineHeight));
    Put32(out, uint32_t(t.ascentOffset));
    Put32(out, uint32_t(t.descent));
    PutFloat(out, t.glyphScale);
    Put32(out, t.textureWidth);
    Put32(out, t.textureHeight);
    for (int i = 0; i < FONT_GLYPH_COUNT; ++i) {
        for (int k = 0; k < 4; ++k) PutFloat(out, t.rects[i][k]);
        for (int k = 0; k < 3; ++k) Put32(out, uint32_t(t.metrics[i][k]));
    }
    const std::vector<uint8_t> tga = EncodeTarga(page, pixels, pixelBytes, compress, false);
    out.insert(out.end(), tga.begin(), tga.end());
    return out;
}
