// The glyph table of a font: texture rectangles and metrics of the printable
// characters 32 to 126, and the font's line metrics.
#pragma once

#include <cstdint>

enum { FONT_FIRST_CHAR = 32, FONT_LAST_CHAR = 126, FONT_GLYPH_COUNT = 95 };

struct zuGlyphTable {
    int lineHeight = 0;
    int ascentOffset = 0;
    int descent = 0;
    float glyphScale = 1.0f;
    uint32_t textureWidth = 0;
    uint32_t textureHeight = 0;
    float rects[FONT_GLYPH_COUNT][4] = {};    // left, top, right, bottom texture coordinates
    int metrics[FONT_GLYPH_COUNT][3] = {};    // advance, horizontal bearing, vertical bearing
    bool available[FONT_GLYPH_COUNT] = {};    // false for a glyph that found no room
};
