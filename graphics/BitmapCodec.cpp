/*
 * Reads and writes uncompressed BMP files as little-endian byte streams. DecodeBitmap checks the
 * file header, the 40-byte information header, the bit count and the compression, sets the channel
 * masks, then bounds every pixel row against the buffer before copying the rows into a tightly
 * packed array, top row first by default. EncodeBitmap goes the other way, padding each top-first
 * row to four bytes and writing the rows bottom row first.
 */
#include "graphics/BitmapCodec.h"

#include <cstring>

namespace {

// Values are put together byte by byte, so the result does not depend on the host's byte order or
// on the alignment of p.
uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void Put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int k = 0; k < 4; ++k) v.push_back(uint8_t(x >> (8 * k)));
}

const size_t kFileHeader = 14;
const size_t kInfoHeader = 40;

}  // namespace

bool DecodeBitmap(const uint8_t* data, size_t size, bool fileOrder, zuBitmapData& out, std::string& error) {
    out = zuBitmapData();
    if (!data || size < kFileHeader + kInfoHeader) {
        error = "truncated header";
        return false;
    }
    if (Read16(data) != BITMAP_SIGNATURE) {
        error = "not a bitmap file";
        return false;
    }
    out.pixelOffset = Read32(data + 10);
    const uint8_t* p = data + kFileHeader;
    zuBitmapInfo& bi = out.info;
    bi.size = Read32(p);
    bi.width = int32_t(Read32(p + 4));
    bi.height = int32_t(Read32(p + 8));
    bi.planes = Read16(p + 12);
    bi.bitCount = Read16(p + 14);
    bi.compression = Read32(p + 16);
    bi.imageSize = Read32(p + 20);
    bi.xPelsPerMeter = int32_t(Read32(p + 24));
    bi.yPelsPerMeter = int32_t(Read32(p + 28));
    bi.colorsUsed = Read32(p + 32);
    bi.colorsImportant = Read32(p + 36);

    if (bi.size < kInfoHeader) {
        error = "unsupported information header";
        return false;
    }
    const int bits = bi.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        error = "unsupported bit count";
        return false;
    }
    // Only plain rows and, at 16 and 32 bits, bit fields are stored uncompressed.
    const bool bitFields = bi.compression == BITMAP_BITFIELDS && (bits == 16 || bits == 32);
    if (bi.compression != BITMAP_RGB && !bitFields) {
        error = "unsupported compression";
        return false;
    }
    // Width must be positive and height nonzero; a negative height means rows stored top first,
    // and INT32_MIN is refused as having no positive int32 value.
    if (bi.width <= 0 || bi.height == 0 || bi.height == INT32_MIN) {
        error = "empty image";
        return false;
    }
    const bool topDown = bi.height < 0;
    const uint64_t width = uint64_t(bi.width);
    const uint64_t height = topDown ? uint64_t(-int64_t(bi.height)) : uint64_t(bi.height);

    out.bitsPerPixel = uint32_t(bits);
    // With bit fields, three masks follow the 40-byte header; otherwise 16 bits gets 5 bits per
    // channel and every other count gets one byte per channel.
    if (bitFields) {
        if (size < kFileHeader + kInfoHeader + 12) {
            error = "truncated bit-field masks";
            return false;
        }
        const uint8_t* m = data + kFileHeader + kInfoHeader;
        out.redMask = Read32(m);
        out.greenMask = Read32(m + 4);
        out.blueMask = Read32(m + 8);
    } else if (bits == 16) {
        out.redMask = 0x7C00;
        out.greenMask = 0x03E0;
        out.blueMask = 0x001F;
    } else {
        out.redMask = 0xFF0000;
        out.greenMask = 0xFF00;
        out.blueMask = 0xFF;
    }

    // Memory rows are packed to whole bytes, file rows to four bytes: 24 bits at width 3 give
    // memRow 9 and fileRow 12, and 1 bit at width 10 gives 2 and 4.
    const uint64_t memRow = (uint64_t(bits) * width + 7) / 8;
    const uint64_t fileRow = (uint64_t(bits) * width + 31) / 32 * 4;
    // pixelOffset is known to be at most size before size - pixelOffset is taken, so the
    // subtraction cannot wrap; each factor is also compared with size before their product is.
    if (out.pixelOffset < kFileHeader + kInfoHeader || out.pixelOffset > size || fileRow > size ||
        height > size || fileRow * height > size - out.pixelOffset) {
        error = "pixel rows pass the end of the file";
        return false;
    }
    out.pixels.resize(size_t(memRow * height));
    for (uint64_t r = 0; r < height; ++r) {
        // Bottom-up files are turned into top-first rows unless asked not to.
        const uint64_t target = (fileOrder || topDown) ? r : height - 1 - r;
        std::memcpy(&out.pixels[size_t(target * memRow)], data + out.pixelOffset + r * fileRow, size_t(memRow));
    }
    return true;
}

// memRow is width × bitCount / 8 with no padding; fileRow rounds it up to four bytes, so width 3
// at 24 bits adds 3 zero bytes to each row.
std::vector<uint8_t> EncodeBitmap(int width, int height, int bitCount, const uint8_t* rows) {
    const uint32_t memRow = uint32_t(width * bitCount / 8);
    const uint32_t fileRow = (uint32_t(width * bitCount) + 31) / 32 * 4;
    const uint32_t imageSize = fileRow * uint32_t(height);
    std::vector<uint8_t> out;
    Put16(out, BITMAP_SIGNATURE);
    Put32(out, uint32_t(kFileHeader + kInfoHeader + imageSize));
    Put32(out, 0);
    Put32(out, uint32_t(kFileHeader + kInfoHeader));
    Put32(out, uint32_t(kInfoHeader));
    Put32(out, uint32_t(width));
    // A positive height marks the file bottom-up, which is why the loop below writes the last
    // top-first row first.
    Put32(out, uint32_t(height));
    Put16(out, 1);
    Put16(out, uint16_t(bitCount));
    Put32(out, BITMAP_RGB);
    Put32(out, imageSize);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    for (int r = height - 1; r >= 0; --r) {
        const uint8_t* row = rows + size_t(r) * memRow;
        out.insert(out.end(), row, row + memRow);
        out.insert(out.end(), fileRow - memRow, 0);
    }
    return out;
}
