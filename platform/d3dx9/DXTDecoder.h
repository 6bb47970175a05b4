// Decodes DXT1, DXT3 and DXT5 blocks into 32-bit pixels (bytes B, G, R, A),
// for devices and copies that cannot keep the data compressed.
#pragma once

#include <cstddef>
#include <cstdint>

enum class DXTKind { DXT1, DXT3, DXT5 };

// Bytes of one 4 x 4 block.
inline size_t DXTBlockBytes(DXTKind kind) { return kind == DXTKind::DXT1 ? 8 : 16; }

// Bytes of a whole compressed level of width x height pixels.
size_t DXTLevelBytes(DXTKind kind, uint32_t width, uint32_t height);

// Decodes a level of width x height pixels from `blocks` (DXTLevelBytes of
// them) into rows `pitch` bytes apart.
void DXTDecode(DXTKind kind, const uint8_t* blocks, uint32_t width, uint32_t height, uint8_t* out, size_t pitch);
