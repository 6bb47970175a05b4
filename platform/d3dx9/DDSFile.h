// Our reader of DDS files: two-dimensional, cube and volume textures with
// their mip levels, uncompressed or DXT1/3/5 compressed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class DDSFormat {
    Unknown,
    A8R8G8B8,
    X8R8G8B8,
    R8G8B8,
    R5G6B5,
    X1R5G5B5,
    A1R5G5B5,
    A4R4G4B4,
    A8,
    L8,
    DXT1,
    DXT3,
    DXT5,
};

enum class DDSKind { Texture2D, Cube, Volume };

struct DDSSurface {
    uint32_t width = 0, height = 0, depth = 1;
    std::vector<uint8_t> bytes;  // tightly packed rows (or DXT blocks), slices one after another
};

struct DDSImage {
    DDSKind kind = DDSKind::Texture2D;
    DDSFormat format = DDSFormat::Unknown;
    uint32_t width = 0, height = 0, depth = 1;
    uint32_t levels = 1;
    uint32_t faces = 1;
    std::vector<DDSSurface> surfaces;  // face by face, each face level by level

    const DDSSurface& Surface(uint32_t face, uint32_t level) const { return surfaces[face * levels + level]; }
};

bool DDSIsCompressed(DDSFormat format);
uint32_t DDSBitsPerPixel(DDSFormat format);  // 0 for compressed formats

// Bytes of one slice of a level.
size_t DDSSliceBytes(DDSFormat format, uint32_t width, uint32_t height);

// Reads a DDS file; every size is checked against the bytes there are.
bool ReadDDS(const uint8_t* data, size_t size, DDSImage& image, std::string& error);

// Writes a DDS file from an image (tools and tests use it).
std::vector<uint8_t> WriteDDS(const DDSImage& image);

// Decodes one surface into 32-bit rows (bytes B, G, R, A), `pitch` bytes
// apart, slice after slice.
bool DDSDecodeToARGB(DDSFormat format, const DDSSurface& surface, uint8_t* out, size_t pitch);
