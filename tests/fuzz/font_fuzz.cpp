// Runs the bitmap font reader (glyph table and page) on arbitrary bytes.
#include "graphics/BitmapFontFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zuGlyphTable table;
    std::string error;
    if (!ReadBitmapFontTable(data, size, table, error)) return 0;
    zuTargaHeader header;
    std::vector<uint8_t> pixels;
    size_t consumed = 0;
    DecodeTarga(data + BITMAP_FONT_PAGE_OFFSET, size - BITMAP_FONT_PAGE_OFFSET, zuTargaReader::BinaryStream, header,
                pixels, consumed, error);
    return 0;
}
