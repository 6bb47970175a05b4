/*
 * Builds a font's glyph page and glyph table, and holds the device states that text is drawn with.
 * A FreeType face is rasterised into a square A4R4G4B4 texture. A bitmap font file is read as a
 * glyph table followed by a Targa page. InitDeviceObjects stores the device and builds the glyphs.
 * RestoreDeviceObjects creates the dynamic vertex buffer and both state blocks, and
 * InvalidateDeviceObjects releases them. DeleteDeviceObjects hands the texture back through the
 * cache. GetGlyphInfo reads a character's page rectangle and metrics from the table.
 */
#include "graphics/Font.h"

#include "framework/BinaryStream.h"
#include "framework/FileIO.h"
#include "framework/Log.h"
#include "graphics/BitmapFontFile.h"
#include "graphics/GlyphRasterizer.h"
#include "graphics/GraphicsManager.h"
#include "graphics/ResourceCache.h"
#include "graphics/Texture.h"
#include "platform/win32/FontFolder.h"
#include "platform/win32/Win32.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

// The size in bytes of the dynamic vertex buffer that text is written into.
const UINT kTextBufferBytes = 8400;

}  // namespace

zuFont::zuFont(const char* name, int size, int flags)
    : m_Name(name ? name : ""), m_Kind(FONT_FREETYPE), m_Size(size), m_Flags(flags), m_Texture(new zuTexture()) {}

zuFont::zuFont(const char* fileName, int flags)
    : m_Name(fileName ? fileName : ""), m_Kind(FONT_BITMAP), m_Size(0), m_Flags(flags), m_Texture(new zuTexture()) {}

zuFont::~zuFont() {
    // Device-pool objects are released first, then the texture.
    InvalidateDeviceObjects();
    DeleteDeviceObjects();
}

HRESULT zuFont::InitDeviceObjects(IDirect3DDevice9* device) {
    m_Device = device;
    if (m_Kind == FONT_BITMAP) {
        // For a bitmap font, m_Name is the file name. A failed read is logged by LoadBitmapFont,
        // and this call still returns S_OK.
        if (!m_Name.empty()) LoadBitmapFont(m_Name.c_str(), 0);
        return S_OK;
    }
    return RenderFreeTypeFont();
}

HRESULT zuFont::RenderFreeTypeFont() {
    std::string folder;
    // A name without a backslash is looked up in the system fonts folder. A name with one is used
    // as given.
    if (m_Name.find('\\') == std::string::npos) {
        char fonts[MAX_PATH];
        if (SHGetFolderPathA(nullptr, CSIDL_FONTS, nullptr, 0, fonts) == S_OK) folder = std::string(fonts) + "\\";
    }
    const bool hasDot = m_Name.find('.') != std::string::npos;
    zuGlyphRasterizer raster;
    // A name without a dot tries ".ttf", then ".pfb". For example, "Mono" becomes folder +
    // "Mono.ttf", then folder + "Mono.pfb".
    std::string path = folder + m_Name + (hasDot ? "" : ".ttf");
    if (!raster.Open(win32::ResolveFontFile(path))) {
        path = folder + m_Name + (hasDot ? "" : ".pfb");
        if (!raster.Open(win32::ResolveFontFile(path))) {
            MessageBoxA(nullptr, "Failed to load font", "", MB_OK);
            return E_FAIL;
        }
    }
    if (!raster.SetPixelSize(m_Size, m_Glyphs)) {
        MessageBoxA(nullptr, "Failed to load font", "", MB_OK);
        return E_FAIL;
    }

    // If the page is wider than the device allows, it is shrunk and the ratio is kept. For
    // example, a side of 1024 with a maximum of 512 gives a scale of 0.5 and a side of 512.
    uint32_t side = zuGlyphRasterizer::TextureSizeFor(m_Size);
    m_Glyphs.glyphScale = 1.0f;
    zuGraphicsManager* manager = zuGraphicsManager::GetInstance();
    const int maxWidth = manager ? manager->GetMaxTextureWidth() : int(side);
    if (maxWidth > 0 && uint32_t(maxWidth) < side) {
        m_Glyphs.glyphScale = float(maxWidth) / float(side);
        side = uint32_t(maxWidth);
    }
    m_Glyphs.textureWidth = side;
    m_Glyphs.textureHeight = side;
    // A4R4G4B4 uses 2 bytes per texel, which is why each row clear below covers side × 2 bytes.
    if (!m_Texture->Create(int(side), int(side), m_Device, D3DFMT_A4R4G4B4, 1, 0, D3DPOOL_MANAGED)) return E_FAIL;
    m_Texture->RefreshDescription();
    m_Texture->AddRef();
    D3DLOCKED_RECT locked;
    // On a lock failure the texture stays created, but no glyphs are drawn into it.
    if (FAILED(m_Texture->LockRect(0, &locked, nullptr, 0))) return E_FAIL;
    // The page starts transparent, so filtering at a glyph's edge never picks
    // up a neighbour that is not ink.
    for (uint32_t y = 0; y < side; ++y)
        std::memset(static_cast<uint8_t*>(locked.pBits) + size_t(locked.Pitch) * y, 0, size_t(side) * 2);
    // The pitch is passed in bytes, because a row may be longer than side × 2.
    raster.Render((m_Flags & FONT_HINTING) != 0, static_cast<uint16_t*>(locked.pBits), side, side,
                  size_t(locked.Pitch), m_Glyphs);
    m_Texture->UnlockRect(0);
    return S_OK;
}

void zuFontStateBlock::Capture(IDirect3DDevice9* device) {
    if (!device) return;
    // Each entry's value is overwritten with the device's current value, so after Capture the
    // block holds the states as they were, not the drawing values.
    for (Entry& e : entries) {
        if (e.kind == RENDER) device->GetRenderState(D3DRENDERSTATETYPE(e.type), &e.value);
        else if (e.kind == STAGE) device->GetTextureStageState(e.stage, D3DTEXTURESTAGESTATETYPE(e.type), &e.value);
        else device->GetSamplerState(e.stage, D3DSAMPLERSTATETYPE(e.type), &e.value);
    }
    if (hasTexture) device->GetTexture(0, &texture);
}

void zuFontStateBlock::Apply(IDirect3DDevice9* device) const {
    if (!device) return;
    for (const Entry& e : entries) {
        if (e.kind == RENDER) device->SetRenderState(D3DRENDERSTATETYPE(e.type), e.value);
        else if (e.kind == STAGE) device->SetTextureStageState(e.stage, D3DTEXTURESTAGESTATETYPE(e.type), e.value);
        else device->SetSamplerState(e.stage, D3DSAMPLERSTATETYPE(e.type), e.value);
    }
    if (hasTexture) device->SetTexture(0, texture);
}

void zuFont::RestoreDeviceObjects() {
    if (!m_Device) return;
    if (FAILED(m_Device->CreateVertexBuffer(kTextBufferBytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0,
                                            D3DPOOL_DEFAULT, &m_VertexBuffer, nullptr)))
        return;
    // Both blocks get the same entry list, so capturing the saved block reads back exactly the
    // states that applying the drawing block changes.
    m_SavedState = new zuFontStateBlock();
    m_DrawingState = new zuFontStateBlock();
    RecordDrawingState(*m_SavedState);
    RecordDrawingState(*m_DrawingState);
}

void zuFont::RecordDrawingState(zuFontStateBlock& block) const {
    using B = zuFontStateBlock;
    auto render = [&block](DWORD type, DWORD value) { block.entries.push_back({B::RENDER, 0, type, value}); };
    auto stage = [&block](DWORD s, DWORD type, DWORD value) { block.entries.push_back({B::STAGE, s, type, value}); };
    render(D3DRS_ALPHABLENDENABLE, TRUE);
    render(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    render(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    render(D3DRS_ALPHATESTENABLE, TRUE);
    // Texels with alpha below 8 fail the test, so the transparent page around each glyph writes
    // nothing.
    render(D3DRS_ALPHAREF, 8);
    render(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    render(D3DRS_FILLMODE, D3DFILL_SOLID);
    render(D3DRS_CULLMODE, D3DCULL_CCW);
    render(D3DRS_ZENABLE, FALSE);
    render(D3DRS_STENCILENABLE, FALSE);
    render(D3DRS_CLIPPING, TRUE);
    render(D3DRS_CLIPPLANEENABLE, 0);
    render(D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE);
    render(D3DRS_VERTEXBLEND, 0);
    render(D3DRS_FOGENABLE, FALSE);
    // Texture and diffuse are modulated for both colour and alpha, so the vertex colour tints and
    // fades the text.
    stage(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    stage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    stage(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    stage(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    stage(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    stage(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    stage(0, D3DTSS_TEXCOORDINDEX, 0);
    stage(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    block.entries.push_back({B::SAMPLER, 0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR});
    block.entries.push_back({B::SAMPLER, 0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR});
    block.entries.push_back({B::SAMPLER, 0, D3DSAMP_MIPFILTER, D3DTEXF_NONE});
    // Stage 1 is disabled, so only stage 0 contributes to the result.
    stage(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    stage(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    block.hasTexture = true;
    // The glyph page's texture at the time of recording, or null when there is no texture object.
    block.texture = m_Texture ? m_Texture->GetD3DTexture() : nullptr;
}

void zuFont::InvalidateDeviceObjects() {
    if (m_VertexBuffer) m_VertexBuffer->Release();
    m_VertexBuffer = nullptr;
    // The state blocks are deleted along with the buffer because RestoreDeviceObjects builds both
    // again.
    delete m_SavedState;
    m_SavedState = nullptr;
    delete m_DrawingState;
    m_DrawingState = nullptr;
}

HRESULT zuFont::DeleteDeviceObjects() {
    if (!m_Texture) return S_OK;
    zuTexture* texture = m_Texture;
    // m_Texture is cleared before the release, so a second call returns at the check above.
    m_Texture = nullptr;
    // Through the cache (the manager may already be gone at exit).
    if (zuGraphicsManager* manager = zuGraphicsManager::GetInstance()) manager->ReleaseTexture(texture);
    else ReleaseCachedTexture(texture);
    return S_OK;
}

bool zuFont::GetGlyphInfo(int c, float& left, float& top, float& right, float& bottom, float& width, float& height,
                          int& advance, int& bearingX, int& bearingY) const {
    // The table index is c - FONT_FIRST_CHAR. A newline, or a character outside the range, has no
    // glyph.
    if (c == '\n' || c < FONT_FIRST_CHAR || c > FONT_LAST_CHAR) return false;
    const int i = c - FONT_FIRST_CHAR;
    if (!m_Glyphs.available[i]) return false;
    left = m_Glyphs.rects[i][0];
    top = m_Glyphs.rects[i][1];
    right = m_Glyphs.rects[i][2];
    bottom = m_Glyphs.rects[i][3];
    // The page span is converted back to pixels at full size. For example, a span of 0.02 on a
    // 512-wide page with a scale of 0.5 gives 0.02 × 512 / 0.5 = 20.48.
    width = (right - left) * float(m_Glyphs.textureWidth) / m_Glyphs.glyphScale;
    height = (bottom - top) * float(m_Glyphs.textureHeight) / m_Glyphs.glyphScale;
    advance = m_Glyphs.metrics[i][0];
    bearingX = m_Glyphs.metrics[i][1];
    bearingY = m_Glyphs.metrics[i][2];
    return true;
}

bool zuFont::LoadBitmapFont(const char* fileName, int mode) {
    if (!m_Texture || !fileName || !*fileName) return false;
    bool ok = false;
    // This text is reported when the stream cannot be opened, since the read is then never tried.
    std::string error = "cannot open the file";
    // The file manager's stream is used when there is a manager. Otherwise the file is opened
    // directly.
    if (zuFileIO* files = zuFileIO::GetInstance()) {
        zuManagedStream stream = files->OpenStream(fileName, ZU_FILE_BINARY);
        std::istream& in = stream.GetStream();
        ok = in && ReadBitmapFont(in, mode, error);
    } else {
        std::ifstream in(fileName, std::ios::binary);
        ok = in && ReadBitmapFont(in, mode, error);
    }
    if (!ok) g_Log.Log(0x102, "Unable to read bitmap font '%s': %s.", fileName, error.c_str());
    // The file is recorded, the name kept and true returned whether or not the read succeeded. A
    // failure shows only in the log.
    if (zuFileIO* files = zuFileIO::GetInstance()) files->RecordFile(fileName);
    m_Name = fileName;
    return true;
}

bool zuFont::ReadBitmapFont(std::istream& in, int mode, std::string& error) {
    // Up to BITMAP_FONT_PAGE_OFFSET bytes are read as the table. gcount passes the count actually
    // read, so a short file is left to ReadBitmapFontTable to report.
    std::vector<uint8_t> table(BITMAP_FONT_PAGE_OFFSET);
    in.read(reinterpret_cast<char*>(table.data()), std::streamsize(table.size()));
    zuGlyphTable glyphs;
    if (!ReadBitmapFontTable(table.data(), size_t(in.gcount()), glyphs, error)) return false;
    // The table is adopted before the page is read, and reset if the page fails.
    m_Glyphs = glyphs;
    m_Kind = FONT_BITMAP;
    // Wraps the same buffer, so the Targa read continues right after the table bytes.
    zuBinaryStream stream(in.rdbuf());
    if (m_Texture->CreateFromTarga(stream, mode)) return true;
    m_Glyphs = zuGlyphTable();  // no page: no glyph is available
    error = "unreadable glyph page";
    return false;
}
