/*
 * Converts between TGA bytes and packed pixel rows. DecodeTarga parses the 18-byte header and
 * refuses types and depths the chosen reader does not take. It then reads raw (2, 3), run-length
 * (10) or zlib-packed (23) pixels, checking each length against the bytes left before allocating.
 * Raw and run-length rows stored bottom first are flipped, so the result is always top row first.
 * EncodeTarga writes top-first rows with no id field, as raw or zlib-packed pixels, then an
 * optional footer; all multi-byte fields are little-endian.
 */
#include "graphics/TargaCodec.h"

#include <zlib.h>

#include <cstring>

namespace {

uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void Put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// zlib never inflates more than about 1032 bytes out of one byte in.
const uint64_t kMaxInflateRatio = 1032;

// Grey type 3 and 8-bit depth are taken only from streams, and type 23 only from binary streams.
bool Accepts(zuTargaReader reader, int type, int depth) {
    switch (reader) {
    case zuTargaReader::File:
        return (type == 2 || type == 10) && (depth == 16 || depth == 24 || depth == 32);
    case zuTargaReader::Stream:
        return (type == 2 || type == 3 || type == 10) && (depth == 8 || depth == 16 || depth == 24 || depth == 32);
    case zuTargaReader::BinaryStream:
        return (type == 2 || type == 10 || type == 23) && (depth == 16 || depth == 24 || depth == 32);
    }
    return false;
}

// Decodes run-length packets into `out`; a run that passes the end of the
// image is cut there. False when the data ends before the image is full.
bool DecodeRle(const uint8_t* data, size_t size, size_t& pos, uint8_t* out, size_t pixelCount, size_t bpp) {
    size_t done = 0;
    while (done < pixelCount) {
        if (pos >= size) return false;
        const uint8_t packet = data[pos++];
        // The low 7 bits hold the count minus one: packet 0x83 is a run of 4 copies of one pixel,
        // and 0x03 is 4 raw pixels.
        size_t count = size_t(packet & 0x7F) + 1;
        // Clipping the count keeps writes inside `out`, whose size is exactly pixelCount pixels.
        if (count > pixelCount - done) count = pixelCount - done;
        if (packet & 0x80) {
            // A repeat packet needs one whole pixel of data.
            if (size - pos < bpp) return false;
            for (size_t i = 0; i < count; ++i) std::memcpy(out + (done + i) * bpp, data + pos, bpp);
            pos += bpp;
        } else {
            // A raw packet needs count whole pixels; the check divides the bytes left by bpp
            // rather than multiplying the count.
            if ((size - pos) / bpp < count) return false;
            std::memcpy(out + done * bpp, data + pos, count * bpp);
            pos += count * bpp;
        }
        done += count;
    }
    return true;
}

}  // namespace

void ParseTargaHeader(const uint8_t* b, zuTargaHeader& h) {
    h.idLength = b[0];
    h.colorMapType = b[1];
    h.imageType = b[2];
    h.colorMapFirst = Read16(b + 3);
    h.colorMapLength = Read16(b + 5);
    h.colorMapEntrySize = b[7];
    h.xOrigin = Read16(b + 8);
    h.yOrigin = Read16(b + 10);
    h.width = Read16(b + 12);
    h.height = Read16(b + 14);
    h.pixelDepth = b[16];
    h.descriptor = b[17];
}

void WriteTargaHeader(const zuTargaHeader& h, uint8_t* b) {
    b[0] = h.idLength;
    b[1] = h.colorMapType;
    b[2] = h.imageType;
    Put16(b + 3, h.colorMapFirst);
    Put16(b + 5, h.colorMapLength);
    b[7] = h.colorMapEntrySize;
    Put16(b + 8, h.xOrigin);
    Put16(b + 10, h.yOrigin);
    Put16(b + 12, h.width);
    Put16(b + 14, h.height);
    b[16] = h.pixelDepth;
    b[17] = h.descriptor;
}

bool DecodeTarga(const uint8_t* data, size_t size, zuTargaReader reader, zuTargaHeader& header,
                 std::vector<uint8_t>& pixels, size_t& consumed, std::string& error) {
    pixels.clear();
    consumed = 0;
    if (!data || size < TARGA_HEADER_SIZE) {
        error = "truncated header";
        return false;
    }
    ParseTargaHeader(data, header);
    // Colour-mapped data is refused for every reader before any size is computed.
    if (header.colorMapType != 0) {
        error = "colour-mapped images are not supported";
        return false;
    }
    if (!Accepts(reader, header.imageType, header.pixelDepth)) {
        error = "unsupported image type or pixel depth";
        return false;
    }
    if (header.width == 0 || header.height == 0) {
        error = "empty image";
        return false;
    }
    // Depth 8, 16, 24 or 32 gives 1, 2, 3 or 4 bytes per pixel.
    const size_t bpp = header.pixelDepth / 8;
    const size_t pixelCount = size_t(header.width) * header.height;
    const size_t rowBytes = size_t(header.width) * bpp;
    const size_t imageBytes = pixelCount * bpp;
    // The id field is skipped without being read.
    size_t pos = TARGA_HEADER_SIZE + header.idLength;
    if (pos > size) {
        error = "truncated id field";
        return false;
    }
    const size_t left = size - pos;

    if (header.imageType == 23) {
        if (left < 4) {
            error = "truncated compressed block";
            return false;
        }
        // Type 23 stores a 4-byte little-endian packed length, followed by that many zlib bytes.
        const uint32_t packed = Read32(data + pos);
        pos += 4;
        if (packed > size - pos) {
            error = "compressed block passes the end of the data";
            return false;
        }
        // A 256x256 image at 32 bits needs 262144 bytes, so it needs at least 255 packed bytes:
        // 254 * 1032 = 262128 is too small, while 255 * 1032 = 263160 passes.
        if (uint64_t(imageBytes) > uint64_t(packed) * kMaxInflateRatio) {
            error = "compressed block too small for the image";
            return false;
        }
        pixels.resize(imageBytes);
        uLongf outLen = uLongf(imageBytes);
        const int rc = uncompress(pixels.data(), &outLen, data + pos, uLong(packed));
        // The data must inflate to exactly the image size, no shorter.
        if (rc != Z_OK || outLen != imageBytes) {
            pixels.clear();
            error = "compressed block does not inflate to the image";
            return false;
        }
        consumed = pos + packed;
        return true;  // stored top row first whatever the descriptor says
    }

    if (header.imageType == 10) {
        // A packet of one byte plus one pixel gives at most 128 pixels.
        if (uint64_t(pixelCount) > uint64_t(left) * 128) {
            error = "pixel data too short for the image size";
            return false;
        }
        pixels.resize(imageBytes);
        if (!DecodeRle(data, size, pos, pixels.data(), pixelCount, bpp)) {
            pixels.clear();
            error = "run-length data ends early";
            return false;
        }
    } else {
        if (imageBytes > left) {
            error = "pixel data too short for the image size";
            return false;
        }
        pixels.assign(data + pos, data + pos + imageBytes);
        pos += imageBytes;
    }
    consumed = pos;

    // Rows are swapped from both ends toward the middle: a height of 4 swaps rows 0 with 3 and 1
    // with 2, and with a height of 5, row 2 stays put.
    if (!(header.descriptor & 0x20)) {  // bottom row first in the file
        std::vector<uint8_t> row(rowBytes);
        for (size_t top = 0, bottom = header.height - 1; top < bottom; ++top, --bottom) {
            std::memcpy(row.data(), &pixels[top * rowBytes], rowBytes);
            std::memcpy(&pixels[top * rowBytes], &pixels[bottom * rowBytes], rowBytes);
            std::memcpy(&pixels[bottom * rowBytes], row.data(), rowBytes);
        }
    }
    return true;
}

std::vector<uint8_t> EncodeTarga(const zuTargaHeader& held, const uint8_t* pixels, size_t pixelBytes,
                                 bool compress, bool footer) {
    // Works on a copy, so the caller's header is unchanged.
    zuTargaHeader h = held;
    h.idLength = 0;
    // Type 10 is written as 2, since pixels are only ever written raw or zlib-packed.
    h.imageType = compress ? 23 : (held.imageType == 3 ? 3 : 2);
    // Descriptor bit 0x20 is set because the rows are written top first.
    h.descriptor = uint8_t(h.descriptor | 0x20);

    std::vector<uint8_t> out(TARGA_HEADER_SIZE);
    WriteTargaHeader(h, out.data());
    if (pixels && pixelBytes) {
        if (compress) {
            // compressBound gives zlib's worst-case output size, so the buffer is large enough.
            uLongf packed = compressBound(uLong(pixelBytes));
            std::vector<uint8_t> buffer(packed);
            // When compression fails, only a zero length is written, which DecodeTarga then
            // refuses as too small for any image.
            if (::compress(buffer.data(), &packed, pixels, uLong(pixelBytes)) != Z_OK) packed = 0;
            const size_t at = out.size();
            out.resize(at + 4 + packed);
            // The packed length is written little-endian, the form DecodeTarga's Read32 expects.
            for (int k = 0; k < 4; ++k) out[at + k] = uint8_t(uint32_t(packed) >> (8 * k));
            std::memcpy(out.data() + at + 4, buffer.data(), packed);
        } else {
            const size_t at = out.size();
            out.resize(at + pixelBytes);
            std::memcpy(out.data() + at, pixels, pixelBytes);
        }
    }
    if (footer) {
        // Extension and developer offsets 0, the signature, "." and a 0 byte.
        static const char kFooter[TARGA_FOOTER_SIZE + 1] = "\0\0\0\0\0\0\0\0TRUEVISION-XFILE.";
        const size_t at = out.size();
        out.resize(at + TARGA_FOOTER_SIZE);
        std::memcpy(out.data() + at, kFooter, TARGA_FOOTER_SIZE);
    }
    return out;
}
