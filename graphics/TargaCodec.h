// The TGA file format in memory: the 18-byte header and the pixel block of
// image types 2, 3, 10 and our zlib-compressed type 23. Read field by field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct zuTargaHeader {
    uint8_t idLength = 0;
    uint8_t colorMapType = 0;
    uint8_t imageType = 0;
    uint16_t colorMapFirst = 0;
    uint16_t colorMapLength = 0;
    uint8_t colorMapEntrySize = 0;
    uint16_t xOrigin = 0;
    uint16_t yOrigin = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t pixelDepth = 0;
    uint8_t descriptor = 0;
};

enum : size_t { TARGA_HEADER_SIZE = 18, TARGA_FOOTER_SIZE = 26 };

// Which image types and depths a reader takes.
enum class zuTargaReader {
    File,          // types 2, 10; depths 16, 24, 32
    Stream,        // types 2, 3, 10; depths 8, 16, 24, 32
    BinaryStream,  // types 2, 10, 23; depths 16, 24, 32
};

void ParseTargaHeader(const uint8_t* bytes, zuTargaHeader& header);
void WriteTargaHeader(const zuTargaHeader& header, uint8_t* bytes);

// Decodes a TGA from `size` bytes into tightly packed rows, top row first.
// `consumed` is the number of bytes the image took. On failure `error` says
// why and nothing is returned.
bool DecodeTarga(const uint8_t* data, size_t size, zuTargaReader reader, zuTargaHeader& header,
                 std::vector<uint8_t>& pixels, size_t& consumed, std::string& error);

// Encodes the header (id length 0, type 23 when compressing, else 3 for grey
// and 2 for everything else, rows top first) and the pixel block; the TGA 2.0
// footer follows when asked for (files on disk carry it).
std::vector<uint8_t> EncodeTarga(const zuTargaHeader& header, const uint8_t* pixels, size_t pixelBytes,
                                 bool compress, bool footer);
