// The vertex layouts of the program and their vertex-format codes.
#pragma once

#include <cstdint>

// Each level repeats the one before and adds one more pair, so ZU_VERTEX_UV3 declares u0, v0, u1,
// v1, u2, v2 in that order. The macros carry their own semicolons, so they close a member list
// without one.
#define ZU_VERTEX_UV1 float u0, v0;
#define ZU_VERTEX_UV2 ZU_VERTEX_UV1 float u1, v1;
#define ZU_VERTEX_UV3 ZU_VERTEX_UV2 float u2, v2;
#define ZU_VERTEX_UV4 ZU_VERTEX_UV3 float u3, v3;

// Members sit in memory in the order written: position, then normal, then diffuse colour, then
// texture pairs. Every field is 4 bytes, so a layout's size is 4 times its field count;
// VERTEX_WORLDPOS_NORM_UV has 8 fields and takes 32 bytes. The names also appear in
// ZU_FOR_EACH_VERTEX, so a renamed or added struct needs that list changed too.
struct VERTEX_WORLDPOS { float x, y, z; };
struct VERTEX_WORLDPOS_UV { float x, y, z; ZU_VERTEX_UV1 };
struct VERTEX_WORLDPOS_UV_UV { float x, y, z; ZU_VERTEX_UV2 };
struct VERTEX_WORLDPOS_UV_UV_UV { float x, y, z; ZU_VERTEX_UV3 };
struct VERTEX_WORLDPOS_UV_UV_UV_UV { float x, y, z; ZU_VERTEX_UV4 };
// The normal takes the three floats straight after the position and before any colour or texture
// pair.
struct VERTEX_WORLDPOS_NORM { float x, y, z, nx, ny, nz; };
struct VERTEX_WORLDPOS_NORM_UV { float x, y, z, nx, ny, nz; ZU_VERTEX_UV1 };
struct VERTEX_WORLDPOS_NORM_UV_UV { float x, y, z, nx, ny, nz; ZU_VERTEX_UV2 };
struct VERTEX_WORLDPOS_NORM_UV_UV_UV { float x, y, z, nx, ny, nz; ZU_VERTEX_UV3 };
struct VERTEX_WORLDPOS_NORM_UV_UV_UV_UV { float x, y, z, nx, ny, nz; ZU_VERTEX_UV4 };
// The diffuse colour is one packed 32-bit value, so each of these layouts is 4 bytes larger than
// the matching position-only one.
struct VERTEX_WORLDPOS_DIFFUSE { float x, y, z; uint32_t diffuse; };
struct VERTEX_WORLDPOS_DIFFUSE_UV { float x, y, z; uint32_t diffuse; ZU_VERTEX_UV1 };
struct VERTEX_WORLDPOS_DIFFUSE_UV_UV { float x, y, z; uint32_t diffuse; ZU_VERTEX_UV2 };
struct VERTEX_WORLDPOS_DIFFUSE_UV_UV_UV { float x, y, z; uint32_t diffuse; ZU_VERTEX_UV3 };
struct VERTEX_WORLDPOS_DIFFUSE_UV_UV_UV_UV { float x, y, z; uint32_t diffuse; ZU_VERTEX_UV4 };
struct VERTEX_WORLDPOS_NORM_DIFFUSE { float x, y, z, nx, ny, nz; uint32_t diffuse; };
struct VERTEX_WORLDPOS_NORM_DIFFUSE_UV { float x, y, z, nx, ny, nz; uint32_t diffuse; ZU_VERTEX_UV1 };
struct VERTEX_WORLDPOS_NORM_DIFFUSE_UV_UV { float x, y, z, nx, ny, nz; uint32_t diffuse; ZU_VERTEX_UV2 };
struct VERTEX_WORLDPOS_NORM_DIFFUSE_UV_UV_UV { float x, y, z, nx, ny, nz; uint32_t diffuse; ZU_VERTEX_UV3 };
struct VERTEX_WORLDPOS_NORM_DIFFUSE_UV_UV_UV_UV { float x, y, z, nx, ny, nz; uint32_t diffuse; ZU_VERTEX_UV4 };
// The screen-position layouts carry rhw as a fourth position float. None of them has a normal, and
// only the first texture pair is offered.
struct VERTEX_SCRNPOS_DIFFUSE { float x, y, z, rhw; uint32_t diffuse; };
struct VERTEX_SCRNPOS_DIFFUSE_UV { float x, y, z, rhw; uint32_t diffuse; ZU_VERTEX_UV1 };

// Every layout with its code, for code that picks a layout by code.
#define ZU_FOR_EACH_VERTEX(X)                              \
    X(VERTEX_WORLDPOS, 0x002)                              \
    X(VERTEX_WORLDPOS_UV, 0x102)                           \
    X(VERTEX_WORLDPOS_UV_UV, 0x202)                        \
    X(VERTEX_WORLDPOS_UV_UV_UV, 0x302)                     \
    X(VERTEX_WORLDPOS_UV_UV_UV_UV, 0x402)                  \
    X(VERTEX_WORLDPOS_NORM, 0x012)                         \
    X(VERTEX_WORLDPOS_NORM_UV, 0x112)                      \
    X(VERTEX_WORLDPOS_NORM_UV_UV, 0x212)                   \
    X(VERTEX_WORLDPOS_NORM_UV_UV_UV, 0x312)                \
    X(VERTEX_WORLDPOS_NORM_UV_UV_UV_UV, 0x412)             \
    X(VERTEX_WORLDPOS_DIFFUSE, 0x042)                      \
    X(VERTEX_WORLDPOS_DIFFUSE_UV, 0x142)                   \
    X(VERTEX_WORLDPOS_DIFFUSE_UV_UV, 0x242)                \
    X(VERTEX_WORLDPOS_DIFFUSE_UV_UV_UV, 0x342)             \
    X(VERTEX_WORLDPOS_DIFFUSE_UV_UV_UV_UV, 0x442)          \
    X(VERTEX_WORLDPOS_NORM_DIFFUSE, 0x052)                 \
    X(VERTEX_WORLDPOS_NORM_DIFFUSE_UV, 0x152)              \
    X(VERTEX_WORLDPOS_NORM_DIFFUSE_UV_UV, 0x252)           \
    X(VERTEX_WORLDPOS_NORM_DIFFUSE_UV_UV_UV, 0x352)        \
    X(VERTEX_WORLDPOS_NORM_DIFFUSE_UV_UV_UV_UV, 0x452)     \
    X(VERTEX_SCRNPOS_DIFFUSE, 0x044)                       \
    X(VERTEX_SCRNPOS_DIFFUSE_UV, 0x144)
