// Conversions from the device's values to OpenGL's, for the GL backend.
#pragma once

#include "platform/d3d9/D3D9Types.h"

#include <SDL_opengl.h>

#include <cstring>

namespace d3d9::gl {

// Reinterprets the bits of a DWORD render-state value as a float, the way float states are stored
// in a DWORD. Copying with memcpy avoids reading the same bytes through two pointer types.
// Example: 0x3F800000 gives 1.0f.
inline float AsFloat(DWORD d) {
    float f;
    std::memcpy(&f, &d, 4);
    return f;
}

// D3DCOLOR packs alpha, red, green and blue from the high byte down, while out is filled as red,
// green, blue, alpha, each scaled to 0..1. Example: 0x80FF0000 gives {1, 0, 0, 128/255 ≈ 0.502}.
inline void Unpack(D3DCOLOR c, float out[4]) {
    out[0] = ((c >> 16) & 0xff) / 255.0f;
    out[1] = ((c >> 8) & 0xff) / 255.0f;
    out[2] = (c & 0xff) / 255.0f;
    out[3] = ((c >> 24) & 0xff) / 255.0f;
}

inline GLenum CompareFunc(DWORD f) {
    switch (f) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    // D3DCMP_ALWAYS and any unrecognised value both fall here.
    default: return GL_ALWAYS;
    }
}

inline GLenum BlendFactor(DWORD b) {
    switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    // Unlisted blend factors fall back to GL_ONE.
    default: return GL_ONE;
    }
}

inline GLenum BlendEquation(DWORD op) {
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    // D3DBLENDOP_ADD and any unrecognised operation map to additive blending.
    default: return GL_FUNC_ADD;
    }
}

inline GLenum AddressMode(DWORD a) {
    switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    // D3DTADDRESS_WRAP and any other unlisted mode become GL_REPEAT.
    default: return GL_REPEAT;
    }
}

inline GLenum PrimitiveMode(D3DPRIMITIVETYPE t) {
    switch (t) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    // D3DPT_TRIANGLELIST and any unlisted primitive type are drawn as separate triangles.
    default: return GL_TRIANGLES;
    }
}

// Holds the arguments for a texture upload: internal is the GL storage format, format and type
// describe the client bytes. When compressed is true, format and type are zero and only internal
// is meaningful.
struct UploadFormat {
    GLenum internal, format, type;
    bool compressed;
};

// Returns false for any format not listed, leaving out untouched, so callers must check the result
// before using out. BGRA combined with the _REV packed types reads the bytes in the same channel
// order as the device formats.
inline bool FormatFor(D3DFORMAT f, UploadFormat& out) {
    switch (f) {
    case D3DFMT_A8R8G8B8: out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false}; return true;
    // The X byte is ignored because the storage has no alpha channel.
    case D3DFMT_X8R8G8B8: out = {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, false}; return true;
    case D3DFMT_A4R4G4B4: out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false}; return true;
    case D3DFMT_R5G6B5: out = {GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false}; return true;
    case D3DFMT_X1R5G5B5: out = {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false}; return true;
    case D3DFMT_A1R5G5B5: out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false}; return true;
    case D3DFMT_A8: out = {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE, false}; return true;
    case D3DFMT_DXT1: out = {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, true}; return true;
    // DXT2 shares DXT3's GL format, and DXT4 shares DXT5's.
    case D3DFMT_DXT2:
    case D3DFMT_DXT3: out = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, true}; return true;
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: out = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, true}; return true;
    default: return false;
    }
}

}  // namespace d3d9::gl
