/*
 * Decodes DXT1, DXT3 and DXT5 data into 32-bit B, G, R, A pixels. DXTDecode walks the 4 x 4 blocks
 * in row order and builds each block's 16 pixels in a scratch array. It uses DecodeColors and, for
 * DXT3 and DXT5, one of the two alpha decoders. It then copies only the pixels that lie inside the
 * image. DXTLevelBytes gives the size of a level in whole blocks.
 */
#include "platform/d3dx9/DXTDecoder.h"

#include <cstring>

namespace {

uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Colour of a 5:6:5 value as B, G, R with the low bits filled from the high ones.
void Expand565(uint16_t c, uint8_t out[4]) {
    // Example: 0xFFFF gives r 31, g 63 and b 31. Shifting up and repeating the top bits in the low
    // ones gives 255, 255, 255 rather than 248, 252, 248.
    const uint8_t r = uint8_t((c >> 11) & 31), g = uint8_t((c >> 5) & 63), b = uint8_t(c & 31);
    out[0] = uint8_t((b << 3) | (b >> 2));
    out[1] = uint8_t((g << 2) | (g >> 4));
    out[2] = uint8_t((r << 3) | (r >> 2));
    out[3] = 255;
}

// The 16 colours of a colour block into block[16][4].
void DecodeColors(const uint8_t* p, bool fourAlways, uint8_t block[16][4]) {
    const uint16_t c0 = Read16(p), c1 = Read16(p + 2);
    uint8_t palette[4][4];
    Expand565(c0, palette[0]);
    Expand565(c1, palette[1]);
    // In DXT1 the order of the two endpoints picks the mode: c0 > c1 gives four opaque colours,
    // otherwise three plus transparent black. DXT3 and DXT5 always use four colours.
    if (c0 > c1 || fourAlways) {
        for (int k = 0; k < 3; ++k) {
            palette[2][k] = uint8_t((2 * palette[0][k] + palette[1][k]) / 3);
            palette[3][k] = uint8_t((palette[0][k] + 2 * palette[1][k]) / 3);
        }
        palette[2][3] = palette[3][3] = 255;
    } else {
        for (int k = 0; k < 3; ++k) palette[2][k] = uint8_t((palette[0][k] + palette[1][k]) / 2);
        palette[2][3] = 255;
        std::memset(palette[3], 0, 4);  // transparent black
    }
    for (int i = 0; i < 16; ++i) {
        // Two index bits per pixel, four pixels per byte, lowest bits first, in bytes 4 to 7 of
        // the colour block.
        const int index = (p[4 + i / 4] >> (2 * (i % 4))) & 3;
        std::memcpy(block[i], palette[index], 4);
    }
}

void DecodeExplicitAlpha(const uint8_t* p, uint8_t block[16][4]) {
    for (int i = 0; i < 16; ++i) {
        // Four bits of alpha per pixel, low nibble first. Multiplying by 17 maps 15 to 255.
        const uint8_t a = uint8_t((p[i / 2] >> (4 * (i % 2))) & 15);
        block[i][3] = uint8_t(a * 17);
    }
}

void DecodeInterpolatedAlpha(const uint8_t* p, uint8_t block[16][4]) {
    uint8_t a[8];
    a[0] = p[0];
    a[1] = p[1];
    // When a0 > a1, six values are interpolated between them. Otherwise four are interpolated and
    // the last two are fixed at 0 and 255.
    if (a[0] > a[1]) {
        for (int k = 1; k < 7; ++k) a[k + 1] = uint8_t(((7 - k) * a[0] + k * a[1]) / 7);
    } else {
        for (int k = 1; k < 5; ++k) a[k + 1] = uint8_t(((5 - k) * a[0] + k * a[1]) / 5);
        a[6] = 0;
        a[7] = 255;
    }
    uint64_t bits = 0;
    // The 48 index bits follow the two endpoints, and each pixel takes three of them in order.
    for (int k = 0; k < 6; ++k) bits |= uint64_t(p[2 + k]) << (8 * k);
    for (int i = 0; i < 16; ++i) block[i][3] = a[(bits >> (3 * i)) & 7];
}

}  // namespace

size_t DXTLevelBytes(DXTKind kind, uint32_t width, uint32_t height) {
    // Sides round up to whole blocks, and a zero side still counts one block. Example: 5 x 5 DXT1
    // is 2 x 2 blocks of 8 bytes, 32 bytes.
    const size_t bw = width ? (size_t(width) + 3) / 4 : 1;
    const size_t bh = height ? (size_t(height) + 3) / 4 : 1;
    return bw * bh * DXTBlockBytes(kind);
}

void DXTDecode(DXTKind kind, const uint8_t* blocks, uint32_t width, uint32_t height, uint8_t* out, size_t pitch) {
    const uint32_t bw = (width + 3) / 4, bh = (height + 3) / 4;
    const size_t blockBytes = DXTBlockBytes(kind);
    uint8_t block[16][4];
    for (uint32_t by = 0; by < bh; ++by) {
        for (uint32_t bx = 0; bx < bw; ++bx) {
            const uint8_t* p = blocks + (size_t(by) * bw + bx) * blockBytes;
            if (kind == DXTKind::DXT1) {
                DecodeColors(p, false, block);
            } else {
                // The colour half of a 16-byte block follows the 8 alpha bytes.
                DecodeColors(p + 8, true, block);
                if (kind == DXTKind::DXT3)
                    DecodeExplicitAlpha(p, block);
                else
                    DecodeInterpolatedAlpha(p, block);
            }
            // Edge blocks of sizes not divisible by 4 are clipped, so nothing is written past
            // width or height.
            for (uint32_t y = 0; y < 4 && by * 4 + y < height; ++y)
                for (uint32_t x = 0; x < 4 && bx * 4 + x < width; ++x)
                    std::memcpy(out + size_t(by * 4 + y) * pitch + size_t(bx * 4 + x) * 4, block[y * 4 + x], 4);
        }
    }
}
