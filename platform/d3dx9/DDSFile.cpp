/*
 * Parses and writes DDS containers and decodes their surfaces to 32-bit pixels. ReadDDS checks the
 * header and maps the pixel format to a DDSFormat through the FourCC or through kMaskFormats. It
 * then sets the kind from the caps, checks the mip count against the size and only then copies
 * surface bytes, face by face and level by level. DDSSliceBytes is the size rule shared by
 * reading, writing, decoding and the texture code. DDSDecodeToARGB hands DXT data to the block
 * decoder and unpacks masked formats itself. All multi-byte fields are little-endian.
 */
#include "platform/d3dx9/DDSFile.h"

#include "platform/d3dx9/DXTDecoder.h"

#include <cstring>

namespace {

// Little-endian 32-bit read; callers make sure 4 bytes are there.
uint32_t Read32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int k = 0; k < 4; ++k) v.push_back(uint8_t(x >> (8 * k)));
}
// Packs four characters little-endian, so the first character is the lowest byte, as the file
// stores the code.
constexpr uint32_t FourCC(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

const uint32_t kMagic = FourCC('D', 'D', 'S', ' ');
const uint32_t kHeaderSize = 124;
const uint32_t kPixelFormatSize = 32;
// Header flags, pixel-format flags and caps.
const uint32_t DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4, DDSD_PIXELFORMAT = 0x1000,
               DDSD_MIPMAPCOUNT = 0x20000, DDSD_DEPTH = 0x800000;
const uint32_t DDPF_ALPHAPIXELS = 0x1, DDPF_ALPHA = 0x2, DDPF_FOURCC = 0x4, DDPF_RGB = 0x40,
               DDPF_LUMINANCE = 0x20000;
const uint32_t DDSCAPS_COMPLEX = 0x8, DDSCAPS_TEXTURE = 0x1000, DDSCAPS_MIPMAP = 0x400000;
const uint32_t DDSCAPS2_CUBEMAP = 0x200, DDSCAPS2_ALLFACES = 0xFC00, DDSCAPS2_VOLUME = 0x200000;
// Upper bound for width, height and depth. With it, the byte totals below stay well within 64
// bits.
const uint32_t kMaxSide = 16384;

struct MaskFormat {
    DDSFormat format;
    uint32_t bits, r, g, b, a;
};
// Each row gives the bit count and channel masks as a file's pixel format stores them. ReadDDS
// matches a file against these rows in order, and WriteDDS writes them back.
const MaskFormat kMaskFormats[] = {
    {DDSFormat::A8R8G8B8, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
    {DDSFormat::X8R8G8B8, 32, 0xFF0000, 0xFF00, 0xFF, 0},
    {DDSFormat::R8G8B8, 24, 0xFF0000, 0xFF00, 0xFF, 0},
    {DDSFormat::R5G6B5, 16, 0xF800, 0x07E0, 0x001F, 0},
    {DDSFormat::X1R5G5B5, 16, 0x7C00, 0x03E0, 0x001F, 0},
    {DDSFormat::A1R5G5B5, 16, 0x7C00, 0x03E0, 0x001F, 0x8000},
    {DDSFormat::A4R4G4B4, 16, 0x0F00, 0x00F0, 0x000F, 0xF000},
    {DDSFormat::A8, 8, 0, 0, 0, 0xFF},
    {DDSFormat::L8, 8, 0xFF, 0, 0, 0},
};

const MaskFormat* FindMaskFormat(DDSFormat format) {
    for (const MaskFormat& m : kMaskFormats)
        if (m.format == format) return &m;
    return nullptr;
}

// Called only with compressed formats; anything other than DXT1 or DXT3 falls to DXT5.
DXTKind ToDXT(DDSFormat format) {
    return format == DDSFormat::DXT1 ? DXTKind::DXT1 : format == DDSFormat::DXT3 ? DXTKind::DXT3 : DXTKind::DXT5;
}

// One mip step. Sides never go below 1, so 5 gives 2 and then 1.
uint32_t Half(uint32_t v) { return v > 1 ? v / 2 : 1; }

}  // namespace

bool DDSIsCompressed(DDSFormat f) { return f == DDSFormat::DXT1 || f == DDSFormat::DXT3 || f == DDSFormat::DXT5; }

uint32_t DDSBitsPerPixel(DDSFormat f) {
    const MaskFormat* m = FindMaskFormat(f);
    return m ? m->bits : 0;
}

size_t DDSSliceBytes(DDSFormat f, uint32_t width, uint32_t height) {
    if (DDSIsCompressed(f)) return DXTLevelBytes(ToDXT(f), width, height);
    // Uncompressed size is width x height x whole bytes per pixel. Bit counts come from
    // kMaskFormats and are multiples of 8.
    return size_t(width) * height * (DDSBitsPerPixel(f) / 8);
}

bool ReadDDS(const uint8_t* data, size_t size, DDSImage& image, std::string& error) {
    // Resets the output, so a failed read leaves a default image rather than fields of an earlier
    // one.
    image = DDSImage();
    // The 4-byte magic plus the 124-byte header must be present before any field is read.
    if (!data || size < 4 + kHeaderSize || Read32(data) != kMagic) {
        error = "not a DDS file";
        return false;
    }
    const uint8_t* h = data + 4;
    // Both structure sizes must match, which fixes the offsets used below: flags at 4, height 8,
    // width 12, depth 20, mip count 24, pixel format 72, second caps 108.
    if (Read32(h) != kHeaderSize || Read32(h + 72) != kPixelFormatSize) {
        error = "bad DDS header";
        return false;
    }
    const uint32_t flags = Read32(h + 4);
    image.height = Read32(h + 8);
    image.width = Read32(h + 12);
    const uint32_t depth = Read32(h + 20);
    const uint32_t mips = Read32(h + 24);
    const uint8_t* pf = h + 72;
    const uint32_t pfFlags = Read32(pf + 4), fourCC = Read32(pf + 8), bits = Read32(pf + 12);
    const uint32_t rMask = Read32(pf + 16), gMask = Read32(pf + 20), bMask = Read32(pf + 24), aMask = Read32(pf + 28);
    const uint32_t caps2 = Read32(h + 108);

    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
        error = "bad DDS size";
        return false;
    }
    if (pfFlags & DDPF_FOURCC) {
        // Any other FourCC leaves the format Unknown, and the read fails below.
        if (fourCC == FourCC('D', 'X', 'T', '1')) image.format = DDSFormat::DXT1;
        else if (fourCC == FourCC('D', 'X', 'T', '3')) image.format = DDSFormat::DXT3;
        else if (fourCC == FourCC('D', 'X', 'T', '5')) image.format = DDSFormat::DXT5;
    } else {
        // The alpha mask counts only when the file flags alpha, so an RGB file with stray alpha
        // bits still matches its alpha-less row.
        const uint32_t alpha = (pfFlags & (DDPF_ALPHAPIXELS | DDPF_ALPHA)) ? aMask : 0;
        for (const MaskFormat& m : kMaskFormats) {
            // For L8 the file's green and blue masks are ignored, since the L8 row has them at
            // zero.
            if (m.bits == bits && m.r == rMask && m.g == (m.format == DDSFormat::L8 ? 0 : gMask) &&
                m.b == (m.format == DDSFormat::L8 ? 0 : bMask) && m.a == alpha) {
                image.format = m.format;
                break;
            }
        }
        // The L8 row matches any 8-bit file with a red mask of 0xFF, so it is accepted only when
        // the file also says luminance.
        if (image.format == DDSFormat::L8 && !(pfFlags & DDPF_LUMINANCE)) image.format = DDSFormat::Unknown;
    }
    if (image.format == DDSFormat::Unknown) {
        error = "unsupported DDS pixel format";
        return false;
    }

    if (caps2 & DDSCAPS2_CUBEMAP) {
        // All six face bits must be set, and faces must be square; a partial cube is rejected.
        if ((caps2 & DDSCAPS2_ALLFACES) != DDSCAPS2_ALLFACES || image.width != image.height) {
            error = "cube map without all six square faces";
            return false;
        }
        image.kind = DDSKind::Cube;
        image.faces = 6;
    } else if ((caps2 & DDSCAPS2_VOLUME) && (flags & DDSD_DEPTH)) {
        if (depth == 0 || depth > kMaxSide) {
            error = "bad DDS depth";
            return false;
        }
        image.kind = DDSKind::Volume;
        image.depth = depth;
    }

    uint32_t chain = 0;
    // Counts the levels of a full chain down to 1 x 1 x 1. Example: 256 x 64 x 1 halves through
    // 128 x 32 and onward to 1 x 1, nine levels in all.
    for (uint32_t w = image.width, hh = image.height, d = image.depth;; w = Half(w), hh = Half(hh), d = Half(d)) {
        ++chain;
        if (w == 1 && hh == 1 && d == 1) break;
    }
    // A missing mip-count flag or a zero count means one level.
    image.levels = (flags & DDSD_MIPMAPCOUNT) && mips > 0 ? mips : 1;
    if (image.levels > chain) {
        error = "more mip levels than the size allows";
        return false;
    }

    // Sum up every surface first, so nothing is allocated for a cut file.
    uint64_t total = 0;
    // Totals every level and face in 64 bits before any copy. Example: an 8 x 8 DXT1 image with 4
    // levels is 32 + 8 + 8 + 8 = 56 bytes per face.
    for (uint32_t level = 0, w = image.width, hh = image.height, d = image.depth; level < image.levels;
         ++level, w = Half(w), hh = Half(hh), d = Half(d))
        total += uint64_t(DDSSliceBytes(image.format, w, hh)) * d;
    total *= image.faces;
    size_t pos = 4 + kHeaderSize;
    // size is at least 128 after the first check, so size - pos cannot wrap. Extra trailing bytes
    // are allowed and ignored.
    if (total > size - pos) {
        error = "DDS data shorter than its surfaces";
        return false;
    }
    image.surfaces.reserve(size_t(image.faces) * image.levels);
    for (uint32_t face = 0; face < image.faces; ++face) {
        for (uint32_t level = 0, w = image.width, hh = image.height, d = image.depth; level < image.levels;
             ++level, w = Half(w), hh = Half(hh), d = Half(d)) {
            DDSSurface s;
            s.width = w;
            s.height = hh;
            s.depth = d;
            const size_t bytes = DDSSliceBytes(image.format, w, hh) * d;
            // The total check above keeps every copy inside the data.
            s.bytes.assign(data + pos, data + pos + bytes);
            pos += bytes;
            // Surfaces end up face by face, each face level by level, the order DDSImage::Surface
            // indexes.
            image.surfaces.push_back(std::move(s));
        }
    }
    return true;
}

// Writes the magic, the 124-byte header and then every surface in stored order.
std::vector<uint8_t> WriteDDS(const DDSImage& image) {
    std::vector<uint8_t> out;
    Put32(out, kMagic);
    Put32(out, kHeaderSize);
    uint32_t flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    if (image.levels > 1) flags |= DDSD_MIPMAPCOUNT;
    if (image.kind == DDSKind::Volume) flags |= DDSD_DEPTH;
    Put32(out, flags);
    Put32(out, image.height);
    Put32(out, image.width);
    // The pitch-or-linear-size field gets the byte size of the first slice of the top level.
    Put32(out, uint32_t(DDSSliceBytes(image.format, image.width, image.height)));
    Put32(out, image.kind == DDSKind::Volume ? image.depth : 0);
    Put32(out, image.levels);
    // Eleven reserved words bring the header to offset 72, where the pixel format starts.
    for (int k = 0; k < 11; ++k) Put32(out, 0);
    Put32(out, kPixelFormatSize);
    if (DDSIsCompressed(image.format)) {
        Put32(out, DDPF_FOURCC);
        // Any compressed format other than DXT1 and DXT3 is written as DXT5.
        const char digit = image.format == DDSFormat::DXT1 ? '1' : image.format == DDSFormat::DXT3 ? '3' : '5';
        Put32(out, FourCC('D', 'X', 'T', digit));
        for (int k = 0; k < 5; ++k) Put32(out, 0);
    } else {
        const MaskFormat* m = FindMaskFormat(image.format);
        // A8 is flagged alpha-only, L8 luminance and the rest RGB. RGB formats with alpha add the
        // alpha-pixels flag, so ReadDDS matches them to the row with alpha.
        uint32_t pf = image.format == DDSFormat::A8 ? DDPF_ALPHA : image.format == DDSFormat::L8 ? DDPF_LUMINANCE : DDPF_RGB;
        if (m && m->a && image.format != DDSFormat::A8) pf |= DDPF_ALPHAPIXELS;
        Put32(out, pf);
        Put32(out, 0);
        Put32(out, m ? m->bits : 0);
        Put32(out, m ? m->r : 0);
        Put32(out, m ? m->g : 0);
        Put32(out, m ? m->b : 0);
        Put32(out, m ? m->a : 0);
    }
    uint32_t caps = DDSCAPS_TEXTURE;
    // Mipmapped files, and cube or volume files, are marked complex.
    if (image.levels > 1) caps |= DDSCAPS_COMPLEX | DDSCAPS_MIPMAP;
    if (image.kind != DDSKind::Texture2D) caps |= DDSCAPS_COMPLEX;
    Put32(out, caps);
    Put32(out, image.kind == DDSKind::Cube ? DDSCAPS2_CUBEMAP | DDSCAPS2_ALLFACES
                                           : image.kind == DDSKind::Volume ? DDSCAPS2_VOLUME : 0);
    // Caps three and four plus the last reserved word close the 124-byte header.
    for (int k = 0; k < 3; ++k) Put32(out, 0);
    for (const DDSSurface& s : image.surfaces) out.insert(out.end(), s.bytes.begin(), s.bytes.end());
    return out;
}

bool DDSDecodeToARGB(DDSFormat format, const DDSSurface& s, uint8_t* out, size_t pitch) {
    const size_t slice = DDSSliceBytes(format, s.width, s.height);
    // A surface shorter than its slices fails before any decode.
    if (s.bytes.size() < slice * s.depth) return false;
    for (uint32_t z = 0; z < s.depth; ++z) {
        const uint8_t* src = s.bytes.data() + slice * z;
        // Slices are written one after another, each pitch * height bytes after the previous one.
        uint8_t* dst = out + pitch * s.height * z;
        if (DDSIsCompressed(format)) {
            DXTDecode(ToDXT(format), src, s.width, s.height, dst, pitch);
            continue;
        }
        const MaskFormat* m = FindMaskFormat(format);
        const uint32_t bytes = m->bits / 8;
        for (uint32_t y = 0; y < s.height; ++y) {
            for (uint32_t x = 0; x < s.width; ++x) {
                const uint8_t* p = src + (size_t(y) * s.width + x) * bytes;
                uint32_t v = 0;
                for (uint32_t k = 0; k < bytes; ++k) v |= uint32_t(p[k]) << (8 * k);
                // Scales the masked field to 0..255 with rounding. Example: a 5-bit field of 16
                // gives (16 * 255 + 15) / 31 = 132, and 31 gives 255. A missing channel takes the
                // fallback: 0 for colours, 255 for alpha.
                auto channel = [v](uint32_t mask, uint8_t fallback) -> uint8_t {
                    if (!mask) return fallback;
                    uint32_t shift = 0, bitsOf = 0;
                    while (!((mask >> shift) & 1)) ++shift;
                    while (shift + bitsOf < 32 && ((mask >> (shift + bitsOf)) & 1)) ++bitsOf;
                    const uint32_t c = (v & mask) >> shift;
                    const uint32_t max = bitsOf >= 32 ? 0xFFFFFFFFu : (1u << bitsOf) - 1;
                    return uint8_t((c * 255 + max / 2) / max);
                };
                uint8_t* d = dst + size_t(y) * pitch + size_t(x) * 4;
                if (format == DDSFormat::L8) {
                    // Luminance fills blue, green and red with the same byte, and the pixel is
                    // opaque.
                    d[0] = d[1] = d[2] = uint8_t(v);
                    d[3] = 255;
                } else {
                    d[0] = channel(m->b, 0);
                    d[1] = channel(m->g, 0);
                    d[2] = channel(m->r, 0);
                    d[3] = channel(m->a, 255);
                }
            }
        }
    }
    return true;
}
