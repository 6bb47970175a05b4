// Texture loading of the device library: two-dimensional, cube and volume
// textures from DDS files (DXT data stays compressed where the device takes
// it, else it is decoded), and copies between textures of other formats.
#pragma once

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3D9Textures.h"

#define D3DX_FILTER_NONE 0x00000001
#define D3DXERR_INVALIDDATA MAKE_D3DHRESULT(2905)

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* device, const char* path, IDirect3DTexture9** texture);
HRESULT D3DXCreateCubeTextureFromFileA(IDirect3DDevice9* device, const char* path, IDirect3DCubeTexture9** texture);
HRESULT D3DXCreateVolumeTextureFromFileA(IDirect3DDevice9* device, const char* path,
                                         IDirect3DVolumeTexture9** texture);

// Our own: copies every level (and face) of a texture into another of the
// same size and kind, converting the format, without filtering.
HRESULT D3DXCopyTextureLevels(IDirect3DBaseTexture9* destination, IDirect3DBaseTexture9* source);
