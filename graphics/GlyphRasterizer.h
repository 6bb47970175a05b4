// Renders the printable characters of a TrueType or Type 1 face with
// FreeType into a 16-bit A4R4G4B4 glyph page, packed in rows from the top.
#pragma once

#include "graphics/GlyphTable.h"

#include <cstddef>
#include <cstdint>
#include <string>

class zuGlyphRasterizer {
public:
    zuGlyphRasterizer();
    ~zuGlyphRasterizer();
    zuGlyphRasterizer(const zuGlyphRasterizer&) = delete;
    zuGlyphRasterizer& operator=(const zuGlyphRasterizer&) = delete;

    // Opens a face from a font file; false when FreeType cannot read it.
    bool Open(const std::string& path);
    bool IsOpen() const { return m_Face != nullptr; }

    // Sets the pixel size and fills the table's line height and descent.
    bool SetPixelSize(int size, zuGlyphTable& table);

    // Renders characters 32 to 126 into `texels` (rows `pitch` bytes apart),
    // filling the rectangles, metrics, ascent offset and descent. A glyph
    // that finds no room on the page is left unavailable; nothing is written
    // outside the page.
    void Render(bool hinting, uint16_t* texels, uint32_t width, uint32_t height, size_t pitch, zuGlyphTable& table);

    // Page size for a pixel size: 256 up to 20, 512 up to 40, 1024 above.
    static uint32_t TextureSizeFor(int size);

private:
    void Close();
    void* m_Library = nullptr;
    void* m_Face = nullptr;
};
