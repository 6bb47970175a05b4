/*
 * Builds Direct3D 9 textures from DDS files and copies texture levels between formats. Each create
 * function reads the file through ReadFile and ReadDDS, picks a device format with TargetFormat,
 * creates a managed texture and fills each locked level through FillSlice. FillSlice either copies
 * the stored rows or decodes them to 32-bit pixels. D3DXCopyTextureLevels locks matching levels of
 * two textures of the same kind and sends each through CopyLevel. CopyLevel decodes the source
 * with the DDS decoder into B, G, R, A rows, then packs them into the destination's channel masks
 * with EncodeLevel. ToD3D and ToDDS translate between the two format enumerations through one
 * shared table.
 */
#include "platform/d3dx9/D3DX9Tex.h"

#include "platform/d3d9/D3D9Config.h"
#include "platform/d3dx9/DDSFile.h"
#include "platform/win32/FileSystem.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Pairs one DDS format with the device format of the same memory layout; kFormats is searched in
// both directions.
struct FormatPair {
    DDSFormat dds;
    D3DFORMAT d3d;
};
const FormatPair kFormats[] = {
    {DDSFormat::A8R8G8B8, D3DFMT_A8R8G8B8}, {DDSFormat::X8R8G8B8, D3DFMT_X8R8G8B8},
    {DDSFormat::R8G8B8, D3DFMT_R8G8B8},     {DDSFormat::R5G6B5, D3DFMT_R5G6B5},
    {DDSFormat::X1R5G5B5, D3DFMT_X1R5G5B5}, {DDSFormat::A1R5G5B5, D3DFMT_A1R5G5B5},
    {DDSFormat::A4R4G4B4, D3DFMT_A4R4G4B4}, {DDSFormat::A8, D3DFMT_A8},
    {DDSFormat::DXT1, D3DFMT_DXT1},         {DDSFormat::DXT3, D3DFMT_DXT3},
    {DDSFormat::DXT5, D3DFMT_DXT5},
};

// Linear search. Any DDS format not in the table, such as L8, gives D3DFMT_UNKNOWN, which
// TargetFormat then replaces with A8R8G8B8.
D3DFORMAT ToD3D(DDSFormat f) {
    for (const FormatPair& p : kFormats)
        if (p.dds == f) return p.d3d;
    return D3DFMT_UNKNOWN;
}

DDSFormat ToDDS(D3DFORMAT f) {
    // DXT2 and DXT4 share the block layouts of DXT3 and DXT5, so a locked source in those formats
    // decodes with the same code. The reverse mapping never yields them.
    if (f == D3DFMT_DXT2) return DDSFormat::DXT3;
    if (f == D3DFMT_DXT4) return DDSFormat::DXT5;
    for (const FormatPair& p : kFormats)
        if (p.d3d == f) return p.dds;
    return DDSFormat::Unknown;
}

bool DeviceTakes(D3DFORMAT format) {
    // textureFormats is the list the device configuration reports. UNKNOWN is rejected before the
    // search, so a format absent from kFormats never counts as accepted.
    const auto& formats = d3d9::Config().textureFormats;
    return format != D3DFMT_UNKNOWN && std::find(formats.begin(), formats.end(), format) != formats.end();
}

bool ReadFile(const char* path, std::vector<uint8_t>& bytes) {
    // A null or empty path fails before any lookup.
    if (!path || !*path) return false;
    // Names come in the game's spelling: either slash, any case.
    const std::string resolved = win32::ResolvePath(path);
    // An empty result from ResolvePath means nothing was resolved, so the path is opened as given.
    std::ifstream in(resolved.empty() ? std::string(path) : resolved, std::ios::binary);
    if (!in) return false;
    // Reads the whole file. An empty file leaves bytes empty, and ReadDDS then rejects it as too
    // short.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool Load(const char* path, DDSImage& image) {
    std::vector<uint8_t> bytes;
    std::string error;
    // The error text of ReadDDS is dropped; callers only see failure.
    return ReadFile(path, bytes) && ReadDDS(bytes.data(), bytes.size(), image, error);
}

// The format a loaded image goes to the device in: its own when the device
// takes it, else decoded to 32 bits.
D3DFORMAT TargetFormat(DDSFormat format) {
    // Example: a DXT5 image on a device whose list holds D3DFMT_DXT5 stays compressed. If the list
    // lacks it, or the image is L8 (no table entry), the texture is A8R8G8B8 and FillSlice
    // decodes.
    const D3DFORMAT own = ToD3D(format);
    return DeviceTakes(own) ? own : D3DFMT_A8R8G8B8;
}

// Writes one slice of a surface into rows `pitch` bytes apart.
void FillSlice(const DDSImage& image, const DDSSurface& s, uint32_t slice, D3DFORMAT target, uint8_t* out,
               size_t pitch) {
    const size_t sliceBytes = DDSSliceBytes(image.format, s.width, s.height);
    // A target other than the image's own format can only be A8R8G8B8 here, so the slice is
    // decoded. The slice is cut out into a one-slice surface because DDSDecodeToARGB walks every
    // slice of the surface it is given.
    if (target != ToD3D(image.format)) {
        DDSSurface one;
        one.width = s.width;
        one.height = s.height;
        one.bytes.assign(s.bytes.begin() + sliceBytes * slice, s.bytes.begin() + sliceBytes * (slice + 1));
        DDSDecodeToARGB(image.format, one, out, pitch);
        return;
    }
    const bool compressed = DDSIsCompressed(image.format);
    // Compressed data is copied by block rows, each covering four pixel rows. Example: a 10 x 6
    // DXT1 slice is 3 x 2 blocks of 8 bytes, 48 bytes in all, so rows is 2 and rowBytes 24.
    const size_t rows = compressed ? (s.height + 3) / 4 : s.height;
    const size_t rowBytes = rows ? sliceBytes / rows : 0;
    for (size_t r = 0; r < rows; ++r)
        std::memcpy(out + r * pitch, s.bytes.data() + sliceBytes * slice + r * rowBytes, std::min(rowBytes, pitch));
}

// Channel masks of the uncompressed formats, for the conversions.
struct Masks {
    // bytes is the pixel size. r, g, b and a are the bit masks of each channel inside the
    // little-endian pixel value, zero when the format lacks the channel.
    uint32_t bytes, r, g, b, a;
};
// Only uncompressed formats have masks, so a DXT destination fails here and the copy fails with
// it.
bool MasksOf(D3DFORMAT f, Masks& m) {
    switch (f) {
    case D3DFMT_A8R8G8B8: m = {4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}; return true;
    case D3DFMT_X8R8G8B8: m = {4, 0xFF0000, 0xFF00, 0xFF, 0}; return true;
    case D3DFMT_R8G8B8: m = {3, 0xFF0000, 0xFF00, 0xFF, 0}; return true;
    case D3DFMT_R5G6B5: m = {2, 0xF800, 0x07E0, 0x001F, 0}; return true;
    case D3DFMT_X1R5G5B5: m = {2, 0x7C00, 0x03E0, 0x001F, 0}; return true;
    case D3DFMT_A1R5G5B5: m = {2, 0x7C00, 0x03E0, 0x001F, 0x8000}; return true;
    case D3DFMT_A4R4G4B4: m = {2, 0x0F00, 0x00F0, 0x000F, 0xF000}; return true;
    case D3DFMT_A8: m = {1, 0, 0, 0, 0xFF}; return true;
    default: return false;
    }
}

// Places an 8-bit channel value into a mask by keeping its top bits: shift finds the lowest set
// bit and bits the length of the run. Example: 0xFF into 0xF800 gives shift 11 and bits 5, so 0xFF
// >> 3 = 31, shifted up to 0xF800. A zero mask yields 0, so missing channels vanish.
uint32_t Pack(uint8_t value, uint32_t mask) {
    if (!mask) return 0;
    uint32_t shift = 0, bits = 0;
    while (!((mask >> shift) & 1)) ++shift;
    while (shift + bits < 32 && ((mask >> (shift + bits)) & 1)) ++bits;
    // The final & mask applies after the left shift and trims anything above the mask. std::min
    // keeps the right shift at zero or more for masks wider than 8 bits.
    return (uint32_t(value) >> (8 - std::min(bits, 8u))) << shift & mask;
}

// Converts one level given as 32-bit rows (B, G, R, A) into the destination.
bool EncodeLevel(const std::vector<uint8_t>& argb, UINT width, UINT height, D3DFORMAT format, uint8_t* out,
                 size_t pitch) {
    // The source rows are tightly packed, width * 4 bytes each, as DecodeLevel produces them.
    Masks m;
    if (!MasksOf(format, m)) return false;
    for (UINT y = 0; y < height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            const uint8_t* p = &argb[(size_t(y) * width + x) * 4];
            // Byte 2 is red, 1 green, 0 blue and 3 alpha, matching the B, G, R, A order of the
            // decoder.
            const uint32_t v = Pack(p[2], m.r) | Pack(p[1], m.g) | Pack(p[0], m.b) | Pack(p[3], m.a);
            uint8_t* d = out + y * pitch + size_t(x) * m.bytes;
            // Writes the low m.bytes bytes of the packed value, least significant first, so a
            // 3-byte R8G8B8 pixel drops the unused top byte.
            for (uint32_t k = 0; k < m.bytes; ++k) d[k] = uint8_t(v >> (8 * k));
        }
    }
    return true;
}

// Reads one level of a locked source into 32-bit rows.
bool DecodeLevel(D3DFORMAT format, const uint8_t* bits, size_t pitch, UINT width, UINT height,
                 std::vector<uint8_t>& argb) {
    // Only formats ToDDS knows can be read; any other source fails the copy.
    const DDSFormat dds = ToDDS(format);
    if (dds == DDSFormat::Unknown) return false;
    DDSSurface s;
    s.width = width;
    s.height = height;
    const size_t slice = DDSSliceBytes(dds, width, height);
    // Same row rule as FillSlice: block rows for DXT, pixel rows otherwise. The locked rows are
    // gathered into a packed surface because the decoder expects tightly packed data.
    const size_t rows = DDSIsCompressed(dds) ? (height + 3) / 4 : height;
    const size_t rowBytes = rows ? slice / rows : 0;
    s.bytes.resize(slice);
    for (size_t r = 0; r < rows; ++r) std::memcpy(&s.bytes[r * rowBytes], bits + r * pitch, rowBytes);
    // The output is zeroed and laid out with a pitch of width * 4, the layout EncodeLevel reads.
    argb.assign(size_t(width) * height * 4, 0);
    return DDSDecodeToARGB(dds, s, argb.data(), size_t(width) * 4);
}

// Converts one level or volume slice by way of 32-bit B, G, R, A. It succeeds only when
// DecodeLevel knows the source format and MasksOf knows the destination.
bool CopyLevel(D3DFORMAT from, const uint8_t* src, size_t srcPitch, D3DFORMAT to, uint8_t* dst, size_t dstPitch,
               UINT width, UINT height) {
    std::vector<uint8_t> argb;
    return DecodeLevel(from, src, srcPitch, width, height, argb) && EncodeLevel(argb, width, height, to, dst, dstPitch);
}

}  // namespace

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* device, const char* path, IDirect3DTexture9** texture) {
    // Argument errors return before *texture is touched. After that it stays null until success.
    if (!device || !texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    DDSImage image;
    // Any read failure, and any file of another kind (cube or volume), reports invalid data.
    if (!Load(path, image) || image.kind != DDSKind::Texture2D) return D3DXERR_INVALIDDATA;
    const D3DFORMAT target = TargetFormat(image.format);
    IDirect3DTexture9* out = nullptr;
    // The texture asks for the file's mip count. The device may give fewer, which the level loop
    // below allows for.
    HRESULT hr = device->CreateTexture(image.width, image.height, image.levels, 0, target, D3DPOOL_MANAGED, &out,
                                       nullptr);
    if (FAILED(hr)) return hr;
    for (uint32_t level = 0; level < image.levels && level < out->GetLevelCount(); ++level) {
        D3DLOCKED_RECT locked;
        // A level that cannot be locked is left unfilled, and the call still succeeds.
        if (FAILED(out->LockRect(level, &locked, nullptr, 0))) continue;
        // Two-dimensional images have one face, so face 0 holds every level of the chain.
        FillSlice(image, image.Surface(0, level), 0, target, static_cast<uint8_t*>(locked.pBits), size_t(locked.Pitch));
        out->UnlockRect(level);
    }
    *texture = out;
    return D3D_OK;
}

HRESULT D3DXCreateCubeTextureFromFileA(IDirect3DDevice9* device, const char* path, IDirect3DCubeTexture9** texture) {
    if (!device || !texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    DDSImage image;
    // ReadDDS marks a file Cube only when all six faces are present and square, so width alone
    // sizes the cube.
    if (!Load(path, image) || image.kind != DDSKind::Cube) return D3DXERR_INVALIDDATA;
    const D3DFORMAT target = TargetFormat(image.format);
    IDirect3DCubeTexture9* out = nullptr;
    HRESULT hr = device->CreateCubeTexture(image.width, image.levels, 0, target, D3DPOOL_MANAGED, &out, nullptr);
    if (FAILED(hr)) return hr;
    // Faces 0 to 5 follow the order of D3DCUBEMAP_FACES, which is also the order ReadDDS stores
    // them in.
    for (uint32_t face = 0; face < 6; ++face) {
        for (uint32_t level = 0; level < image.levels && level < out->GetLevelCount(); ++level) {
            D3DLOCKED_RECT locked;
            if (FAILED(out->LockRect(D3DCUBEMAP_FACES(face), level, &locked, nullptr, 0))) continue;
            FillSlice(image, image.Surface(face, level), 0, target, static_cast<uint8_t*>(locked.pBits),
                      size_t(locked.Pitch));
            out->UnlockRect(D3DCUBEMAP_FACES(face), level);
        }
    }
    *texture = out;
    return D3D_OK;
}

HRESULT D3DXCreateVolumeTextureFromFileA(IDirect3DDevice9* device, const char* path,
                                         IDirect3DVolumeTexture9** texture) {
    if (!device || !texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    DDSImage image;
    if (!Load(path, image) || image.kind != DDSKind::Volume) return D3DXERR_INVALIDDATA;
    const D3DFORMAT target = TargetFormat(image.format);
    IDirect3DVolumeTexture9* out = nullptr;
    HRESULT hr = device->CreateVolumeTexture(image.width, image.height, image.depth, image.levels, 0, target,
                                             D3DPOOL_MANAGED, &out, nullptr);
    if (FAILED(hr)) return hr;
    for (uint32_t level = 0; level < image.levels && level < out->GetLevelCount(); ++level) {
        D3DLOCKED_BOX locked;
        if (FAILED(out->LockBox(level, &locked, nullptr, 0))) continue;
        // A volume level holds its slices one after another. Slice z lands at z times the slice
        // pitch, with its rows a row pitch apart.
        const DDSSurface& s = image.Surface(0, level);
        for (uint32_t z = 0; z < s.depth; ++z)
            FillSlice(image, s, z, target, static_cast<uint8_t*>(locked.pBits) + size_t(locked.SlicePitch) * z,
                      size_t(locked.RowPitch));
        out->UnlockBox(level);
    }
    *texture = out;
    return D3D_OK;
}

HRESULT D3DXCopyTextureLevels(IDirect3DBaseTexture9* destination, IDirect3DBaseTexture9* source) {
    // Both textures must be of the same resource kind. The type is checked here, before the static
    // casts below rely on it.
    if (!destination || !source || destination->GetType() != source->GetType()) return D3DERR_INVALIDCALL;
    // Only the levels both textures have are copied.
    const DWORD levels = std::min(destination->GetLevelCount(), source->GetLevelCount());
    bool ok = true;
    if (source->GetType() == D3DRTYPE_TEXTURE) {
        auto* from = static_cast<IDirect3DTexture9*>(source);
        auto* to = static_cast<IDirect3DTexture9*>(destination);
        for (UINT level = 0; level < levels; ++level) {
            D3DSURFACE_DESC a, b;
            D3DLOCKED_RECT la, lb;
            from->GetLevelDesc(level, &a);
            to->GetLevelDesc(level, &b);
            // A level whose sizes differ ends the call at once; earlier levels stay copied.
            if (a.Width != b.Width || a.Height != b.Height) return D3DERR_INVALIDCALL;
            from->LockRect(level, &la, nullptr, D3DLOCK_READONLY);
            to->LockRect(level, &lb, nullptr, 0);
            // ok collects every conversion result, so one failing level does not stop the rest,
            // but the call then reports failure.
            ok &= CopyLevel(a.Format, static_cast<const uint8_t*>(la.pBits), size_t(la.Pitch), b.Format,
                            static_cast<uint8_t*>(lb.pBits), size_t(lb.Pitch), a.Width, a.Height);
            from->UnlockRect(level);
            to->UnlockRect(level);
        }
    } else if (source->GetType() == D3DRTYPE_CUBETEXTURE) {
        auto* from = static_cast<IDirect3DCubeTexture9*>(source);
        auto* to = static_cast<IDirect3DCubeTexture9*>(destination);
        for (UINT level = 0; level < levels; ++level) {
            D3DSURFACE_DESC a, b;
            from->GetLevelDesc(level, &a);
            to->GetLevelDesc(level, &b);
            // Cube faces are square, so comparing widths is enough.
            if (a.Width != b.Width) return D3DERR_INVALIDCALL;
            for (uint32_t face = 0; face < 6; ++face) {
                D3DLOCKED_RECT la, lb;
                from->LockRect(D3DCUBEMAP_FACES(face), level, &la, nullptr, D3DLOCK_READONLY);
                to->LockRect(D3DCUBEMAP_FACES(face), level, &lb, nullptr, 0);
                ok &= CopyLevel(a.Format, static_cast<const uint8_t*>(la.pBits), size_t(la.Pitch), b.Format,
                                static_cast<uint8_t*>(lb.pBits), size_t(lb.Pitch), a.Width, a.Height);
                from->UnlockRect(D3DCUBEMAP_FACES(face), level);
                to->UnlockRect(D3DCUBEMAP_FACES(face), level);
            }
        }
    } else if (source->GetType() == D3DRTYPE_VOLUMETEXTURE) {
        auto* from = static_cast<IDirect3DVolumeTexture9*>(source);
        auto* to = static_cast<IDirect3DVolumeTexture9*>(destination);
        for (UINT level = 0; level < levels; ++level) {
            D3DVOLUME_DESC a, b;
            D3DLOCKED_BOX la, lb;
            from->GetLevelDesc(level, &a);
            to->GetLevelDesc(level, &b);
            if (a.Width != b.Width || a.Height != b.Height || a.Depth != b.Depth) return D3DERR_INVALIDCALL;
            from->LockBox(level, &la, nullptr, D3DLOCK_READONLY);
            to->LockBox(level, &lb, nullptr, 0);
            // Each depth slice is converted on its own, offset by each texture's own slice pitch.
            for (UINT z = 0; z < a.Depth; ++z)
                ok &= CopyLevel(a.Format, static_cast<const uint8_t*>(la.pBits) + size_t(la.SlicePitch) * z,
                                size_t(la.RowPitch), b.Format,
                                static_cast<uint8_t*>(lb.pBits) + size_t(lb.SlicePitch) * z, size_t(lb.RowPitch),
                                a.Width, a.Height);
            from->UnlockBox(level);
            to->UnlockBox(level);
        }
    } else {
        return D3DERR_INVALIDCALL;
    }
    return ok ? D3D_OK : D3DERR_INVALIDCALL;
}
