// The bitmap font file (".zuff"): the line metrics, the glyph table and the
// glyph page as a TGA image, numbers little-endian.
#pragma once

#include "graphics/GlyphTable.h"
#include "graphics/TargaCodec.h"

#include <cstddef>
#include <string>
#include <vector>

enum : size_t { BITMAP_FONT_HEADER_SIZE = 24, BITMAP_FONT_GLYPH_SIZE = 28, BITMAP_FONT_PAGE_OFFSET = 2684 };

// Reads the metrics and glyph table (the first 2684 bytes); false with
// `error` set when the data is short or the values make no sense.
bool ReadBitmapFontTable(const uint8_t* data, size_t size, zuGlyphTable& table, std::string& error);

// Writes the table followed by the page, a TGA of the given pixels
// (compressed as type 23 when asked).
std::vector<uint8_t> WriteBitmapFont(const zuGlyphTable& table, const zuTargaHeader& page, const uint8_t* pixels,
                                     size_t pixelBytes, bool compress);
