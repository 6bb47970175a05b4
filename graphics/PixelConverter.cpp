/*
 * Converts pixels between formats through per-channel lookup tables held in file-level state that
 * every caller shares. SetDestinationFormat stores the target format and fills the tables, so it
 * must run before Convert. Convert reduces each source channel to an 8-bit value and ORs together
 * the table entries for those values. Widen first stretches 4-, 5- and 6-bit source channels to 8
 * bits, and ToColor decodes one pixel to floats.
 */
#include "graphics/PixelConverter.h"

#include "framework/Color.h"

#include <cstring>

namespace {

zuPixelFormatInfo s_Destination;
// Each table maps an 8-bit channel value to that channel already placed in the destination's bits.
// Either the 32-bit set or the 16-bit set is filled, never both.
uint32_t s_R32[256], s_G32[256], s_B32[256], s_A32[256];
uint16_t s_R16[256], s_G16[256], s_B16[256], s_A16[256];

// Widens a channel of 4, 5 or 6 bits to 8 bits the way the game always has.
uint32_t Widen(uint32_t c, uint32_t mask) {
    // A 4-bit 0 gives 15 and 15 gives 255; a 5-bit 31 and a 6-bit 63 both give 255. Masks not
    // listed, such as 0xF000, return the value's low byte.
    switch (mask) {
    case 0x0F00:
    case 0x00F0:
    case 0x000F:
        return (c + 1) * 16 - 1;
    case 0x7C00:
    case 0xF800:
    case 0x03E0:
    case 0x001F:
        return (c + 1) * 8 - 1;
    case 0x07E0:
        return (c + 1) * 4 - 1;
    default:
        return c & 0xFF;
    }
}

}  // namespace

uint32_t zuMaskShift(uint32_t mask) {
    if (mask == 0) return 0;
    uint32_t shift = 0;
    // An empty mask would never end this loop, hence the early return. For example, 0xF800 gives
    // 11.
    while (!(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

void zuPixelFormatInfo::ToColor(uint32_t pixel, float& r, float& g, float& b, float& a) const {
    // Every channel is divided by 255 whatever its width, so a full 5-bit red of 31 gives about
    // 0.12.
    auto channel = [pixel](uint32_t mask) { return float((pixel & mask) >> zuMaskShift(mask)) / 255.0f; };
    r = channel(redMask);
    g = channel(greenMask);
    b = channel(blueMask);
    a = channel(alphaMask);
}

void zuPixelFormatInfo::ToColor(uint32_t pixel, zuColor& color) const {
    float r, g, b, a;
    ToColor(pixel, r, g, b, a);
    color = zuColor(r, g, b, a);
}

const zuPixelFormatInfo& zuPixelConverter::GetDestinationFormat() { return s_Destination; }

void zuPixelConverter::SetDestinationFormat(const zuPixelFormatInfo& d) {
    s_Destination = d;
    std::memset(s_R32, 0, sizeof(s_R32));
    std::memset(s_G32, 0, sizeof(s_G32));
    std::memset(s_B32, 0, sizeof(s_B32));
    std::memset(s_A32, 0, sizeof(s_A32));
    std::memset(s_R16, 0, sizeof(s_R16));
    std::memset(s_G16, 0, sizeof(s_G16));
    std::memset(s_B16, 0, sizeof(s_B16));
    std::memset(s_A16, 0, sizeof(s_A16));

    const uint32_t rs = zuMaskShift(d.redMask), gs = zuMaskShift(d.greenMask);
    const uint32_t bs = zuMaskShift(d.blueMask), as = zuMaskShift(d.alphaMask);
    // Each channel's largest value moved down to bit 0; for example, 0xF800 gives 31.
    const uint32_t rm = d.redMask >> rs, gm = d.greenMask >> gs, bm = d.blueMask >> bs, am = d.alphaMask >> as;

    if (d.bitsPerPixel == 32) {
        for (uint32_t i = 0; i < 256; ++i) {
            // The value is placed unchanged, which suits 8-bit destination channels.
            s_R32[i] = i << rs;
            s_G32[i] = i << gs;
            s_B32[i] = i << bs;
            s_A32[i] = i << as;
        }
    } else if (d.bitsPerPixel == 16 && d.alphaBits <= 1) {
        for (uint32_t i = 0; i < 256; ++i) {
            // Scales 0..255 onto the channel: for 5 bits, 255 gives 256*31 >> 8 = 31 and 7 gives
            // 8*31 >> 8 = 0. The alpha table stays zero here.
            s_R16[i] = uint16_t((((i + 1) * rm) >> 8) << rs);
            s_G16[i] = uint16_t((((i + 1) * gm) >> 8) << gs);
            s_B16[i] = uint16_t((((i + 1) * bm) >> 8) << bs);
        }
    } else if (d.bitsPerPixel == 16 && d.alphaBits == 4) {
        for (uint32_t i = 0; i < 256; ++i) {
            // For 4 bits, 255 gives 15*255 >> 8 = 14; only the alpha entry for 255 is raised to
            // 15, below.
            s_A16[i] = uint16_t(((am * i) >> 8) << as);
            s_R16[i] = uint16_t(((rm * i) >> 8) << rs);
            s_G16[i] = uint16_t(((gm * i) >> 8) << gs);
            s_B16[i] = uint16_t(((bm * i) >> 8) << bs);
        }
        s_A16[255] = uint16_t(am << as);
    }
}

bool zuPixelConverter::Convert(const void* source, void* destination, int width, int rows, int sourceWidth,
                               int destPitch, const zuPixelFormatInfo& si) {
    // Null pointers, negative sizes and source rows narrower than width are refused before
    // anything is written.
    if (!source || !destination || width < 0 || rows < 0 || sourceWidth < width) return false;
    const uint32_t srcBpp = si.bitsPerPixel, dstBpp = s_Destination.bitsPerPixel;
    const uint8_t* src = static_cast<const uint8_t*>(source);
    uint8_t* dst = static_cast<uint8_t*>(destination);
    const size_t srcRowBytes = size_t(sourceWidth) * (srcBpp / 8);
    const uint32_t rs = zuMaskShift(si.redMask), gs = zuMaskShift(si.greenMask);
    const uint32_t bs = zuMaskShift(si.blueMask), as = zuMaskShift(si.alphaMask);

    // Row offsets are rounded down to the pixel size: a 30-byte pitch puts row 1 at byte 28.
    auto row32 = [&](int r) { return reinterpret_cast<uint32_t*>(dst + (size_t(destPitch) * r & ~size_t(3))); };
    auto row16 = [&](int r) { return reinterpret_cast<uint16_t*>(dst + (size_t(destPitch) * r & ~size_t(1))); };
    // Pixels are read byte by byte, so odd source addresses are fine.
    auto read = [](const uint8_t* p, uint32_t bytes) {
        uint32_t v = 0;
        // Bytes are read little-endian: 0x1F then 0xF8 read as 0xF81F.
        for (uint32_t k = 0; k < bytes; ++k) v |= uint32_t(p[k]) << (8 * k);
        return v;
    };

    if (srcBpp == 8 && dstBpp == 8) {
        for (int r = 0; r < rows; ++r)
            std::memcpy(dst + size_t(destPitch) * r, src + srcRowBytes * r, size_t(width));
        return true;
    }
    if (srcBpp == 8 && dstBpp == 16) return true;  // nothing to write, as the game always did
    if (srcBpp == 8 && dstBpp == 32) {
        for (int r = 0; r < rows; ++r) {
            const uint8_t* s = src + srcRowBytes * r;
            uint32_t* d = row32(r);
            // A grey byte goes to red, green and blue alike, with alpha at 255.
            for (int x = 0; x < width; ++x) d[x] = s_R32[s[x]] | s_G32[s[x]] | s_B32[s[x]] | s_A32[255];
        }
        return true;
    }
    if (srcBpp == 16 && dstBpp == 32) {
        for (int r = 0; r < rows; ++r) {
            const uint8_t* s = src + srcRowBytes * r;
            uint32_t* d = row32(r);
            for (int x = 0; x < width; ++x) {
                uint32_t v = read(s + 2 * x, 2);
                uint32_t cr = Widen((v & si.redMask) >> rs, si.redMask) & 0xFF;
                uint32_t cg = Widen((v & si.greenMask) >> gs, si.greenMask) & 0xFF;
                uint32_t cb = Widen((v & si.blueMask) >> bs, si.blueMask) & 0xFF;
                // The top byte is always 0xFF here, whatever alpha mask the destination has.
                d[x] = s_R32[cr] | s_G32[cg] | s_B32[cb] | 0xFF000000u;
            }
        }
        return true;
    }
    if (srcBpp == 16 && dstBpp == 16) {
        // 16-bit images into 16-bit textures: widened to 8 bits a channel,
        // then narrowed through the destination tables.
        for (int r = 0; r < rows; ++r) {
            const uint8_t* s = src + srcRowBytes * r;
            uint16_t* d = row16(r);
            for (int x = 0; x < width; ++x) {
                uint32_t v = read(s + 2 * x, 2);
                uint32_t cr = Widen((v & si.redMask) >> rs, si.redMask) & 0xFF;
                uint32_t cg = Widen((v & si.greenMask) >> gs, si.greenMask) & 0xFF;
                uint32_t cb = Widen((v & si.blueMask) >> bs, si.blueMask) & 0xFF;
                // Any set source alpha bit counts as opaque and a clear one as transparent; a
                // source without an alpha mask is opaque.
                uint32_t ca = si.alphaMask ? ((v & si.alphaMask) ? 255u : 0u) : 255u;
                d[x] = uint16_t(s_R16[cr] | s_G16[cg] | s_B16[cb] | s_A16[ca]);
            }
        }
        return true;
    }
    if ((srcBpp == 24 || srcBpp == 32) && (dstBpp == 16 || dstBpp == 32)) {
        const uint32_t bytes = srcBpp / 8;
        for (int r = 0; r < rows; ++r) {
            const uint8_t* s = src + srcRowBytes * r;
            for (int x = 0; x < width; ++x) {
                uint32_t v = read(s + bytes * x, bytes);
                uint32_t cr = ((v & si.redMask) >> rs) & 0xFF, cg = ((v & si.greenMask) >> gs) & 0xFF;
                uint32_t cb = ((v & si.blueMask) >> bs) & 0xFF, ca = ((v & si.alphaMask) >> as) & 0xFF;
                if (dstBpp == 16) {
                    uint16_t out = uint16_t(s_R16[cr] | s_G16[cg] | s_B16[cb]);
                    if (srcBpp == 32) out = uint16_t(out | s_A16[ca]);
                    row16(r)[x] = out;
                } else {
                    // A 24-bit source has no alpha, so 32-bit output gets an opaque top byte and
                    // 16-bit output gets no alpha bits.
                    row32(r)[x] = s_R32[cr] | s_G32[cg] | s_B32[cb] | (srcBpp == 32 ? s_A32[ca] : 0xFF000000u);
                }
            }
        }
        return true;
    }
    // Other pairs, such as 32 to 8 or 24 to 24, are refused.
    return false;
}

bool ConvertPixels(void* destination, int pitch, int width, int height, const void* source,
                   const zuPixelFormatInfo& sourceInfo) {
    // The source rows are taken as exactly width pixels wide.
    return zuPixelConverter::Convert(source, destination, width, height, width, pitch, sourceInfo);
}
