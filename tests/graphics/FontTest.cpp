// Fonts: FreeType and bitmap fonts through the font cache, glyph texture
// sizes, the fall-backs, and a text line drawn on the GL backend.
#include "framework/Color.h"
#include "graphics/BitmapFontFile.h"
#include "graphics/Font.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Texture.h"
#include "platform/d3d9/D3D9Config.h"
#include "platform/win32/Win32.h"
#include "tests/common/TestSupport.h"
#include "tests/common/TestWindow.h"
#include "tests/graphics/TestLog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// Reads a whole file; an unreadable path gives an empty vector.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class Fonts : public ::testing::Test {
protected:
    void SetUp() override {
        GraphicsLogText();
        d3d9::ResetConfig();
        // Message boxes are caught: the text is recorded and 1 returned, so no dialog blocks the
        // test and each test can count the boxes shown.
        win32::SetMessageBoxHandler([this](HWND, const char* text, const char*, UINT) {
            boxes.push_back(text);
            return 1;
        });
        Start(nullptr);
    }
    // The old manager is destroyed before the new one is made, so only one exists at a time; a
    // null window starts it without one.
    void Start(HWND window) {
        manager.reset();
        manager = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(manager->Initialize(window, nullptr, nullptr, false));
    }
    void TearDown() override {
        manager.reset();
        // The handler is removed so it does not outlive the fixture whose vector it fills.
        win32::SetMessageBoxHandler(nullptr);
        d3d9::ResetConfig();
    }

    TempDir dir;
    // Follows dir so the directory exists before it becomes the working directory.
    ScopedWorkingDir cwd{dir.Path()};
    std::vector<std::string> boxes;
    std::unique_ptr<zuGraphicsManager> manager;
};

TEST_F(Fonts, TheSystemFontIsArialAndNamesFallBackToIt) {
    zuFont* system = manager->GetFont("system");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system, manager->GetDefaultFont());
    EXPECT_EQ(system->GetSize(), 16);
    EXPECT_GE(system->GetLineHeight(), 16);
    // The ascent offset is negative, so the line's top lies above the baseline, as the layout at
    // the end of this file uses.
    EXPECT_LT(system->GetAscentOffset(), 0);
    EXPECT_TRUE(boxes.empty());
    // GetFont does not lower-case: "System" falls back; GetFontTexture does.
    EXPECT_EQ(manager->GetFont("System"), system);
    EXPECT_EQ(manager->GetFontTexture("System"), system->GetTexture());
    EXPECT_EQ(manager->GetFontTexture("nothing"), system->GetTexture());
    // An unknown name is logged as well as falling back.
    EXPECT_NE(GraphicsLogText().find("Could not find font nothing"), std::string::npos);

    float l, t, r, b, w, h;
    int advance, bx, by;
    ASSERT_TRUE(manager->GetGlyphMetrics("system", 'A', l, t, r, b, w, h, advance, bx, by));
    EXPECT_GT(w, 5.0f);
    EXPECT_GT(advance, 5);
    // Newline, control character 31, DEL and char(200), which is negative where char is signed,
    // have no glyph metrics.
    for (char c : {'\n', char(31), char(127), char(200)})
        EXPECT_FALSE(manager->GetGlyphMetrics("system", c, l, t, r, b, w, h, advance, bx, by)) << int(c);
}

TEST_F(Fonts, GlyphTextureSizeFollowsThePixelSize) {
    const struct {
        int size;
        UINT side;
    } cases[] = {{20, 256}, {21, 512}, {41, 1024}};
    for (const auto& c : cases) {
        zuFont* font = manager->CreateFont("Arial", c.size, ("arial" + std::to_string(c.size)).c_str(), 4);
        ASSERT_NE(font, nullptr);
        D3DSURFACE_DESC desc;
        ASSERT_EQ(font->GetTexture()->GetTexture2D()->GetLevelDesc(0, &desc), D3D_OK);
        EXPECT_EQ(desc.Width, c.side) << c.size;
        EXPECT_EQ(desc.Format, D3DFMT_A4R4G4B4);
    }
    // A device with a small texture limit scales the glyphs.
    d3d9::Config().caps.MaxTextureWidth = d3d9::Config().caps.MaxTextureHeight = 128;
    // A new manager is started so the lowered 128-texel limit is read; a 30-pixel font's glyphs
    // are then scaled by 0.25.
    Start(nullptr);
    zuFont* small = manager->CreateFont("Arial", 30, "small", 0);
    EXPECT_FLOAT_EQ(small->GetGlyphScale(), 0.25f);
}

TEST_F(Fonts, AFaceThatIsNowhereShowsTheMessageBox) {
    zuFont* font = manager->CreateFont("NoSuchFace", 12, "nope", 0);
    ASSERT_NE(font, nullptr);  // kept, without glyphs
    ASSERT_EQ(boxes.size(), 1u);
    // Exactly one box is shown, for the missing face.
    EXPECT_EQ(boxes[0], "Failed to load font");
    float l, t, r, b, w, h;
    int advance, bx, by;
    EXPECT_FALSE(font->GetGlyphInfo('A', l, t, r, b, w, h, advance, bx, by));
}

TEST_F(Fonts, BitmapFontsLoadAlikeFromEitherPageFormAndShareTheirTexture) {
    // The shipped sample is copied as it is, page and all.
    const auto sample = ReadBytes(std::string(GAME_CONTENT_DIR) + "/ui/fonts/sans12.zuff");
    ASSERT_GT(sample.size(), size_t(BITMAP_FONT_PAGE_OFFSET));
    WriteBytes(dir.File("packed.zuff"), sample);
    // The same font with its page stored uncompressed.
    zuGlyphTable table;
    std::string error;
    ASSERT_TRUE(ReadBitmapFontTable(sample.data(), sample.size(), table, error));
    zuTargaHeader page;
    std::vector<uint8_t> pixels;
    size_t used = 0;
    ASSERT_TRUE(DecodeTarga(sample.data() + BITMAP_FONT_PAGE_OFFSET, sample.size() - BITMAP_FONT_PAGE_OFFSET,
                            zuTargaReader::BinaryStream, page, pixels, used, error));
    // In the TGA descriptor, 0x20 marks a top-left origin and 0x08 gives eight alpha bits.
    page.descriptor = 0x28;
    WriteBytes(dir.File("plain.zuff"), WriteBitmapFont(table, page, pixels.data(), pixels.size(), false));

    zuFont* packed = manager->LoadFont("packed.zuff", "Packed", 0);
    zuFont* plain = manager->LoadFont("plain.zuff", "plain", 0);
    ASSERT_TRUE(packed && plain);
    EXPECT_EQ(packed->GetKind(), FONT_BITMAP);
    EXPECT_EQ(packed->GetLineHeight(), table.lineHeight);
    // Both loads must give the same texel bytes at level 0.
    const auto& a = packed->GetTexture()->GetTexture2D()->Levels()[0].bytes;
    const auto& b = plain->GetTexture()->GetTexture2D()->Levels()[0].bytes;
    EXPECT_EQ(a, b);
    // Bitmap fonts keep 32-bit pixels, unlike the 4-bit glyph textures checked above.
    EXPECT_EQ(packed->GetTexture()->GetFormat(), D3DFMT_A8R8G8B8);

    // The font's texture is in the texture cache under the font's name.
    EXPECT_EQ(manager->CreateTextureFromFile("packed", false, 1), packed->GetTexture());
    // Pairs the lookup with a release.
    manager->ReleaseTexture(packed->GetTexture());

    // A damaged file leaves a font without glyphs, and a log line.
    auto cut = sample;
    cut.resize(3000);
    WriteBytes(dir.File("cut.zuff"), cut);
    zuFont* damaged = manager->LoadFont("cut.zuff", "cut", 0);
    float l, t, r, bt, w, h;
    int advance, bx, by;
    EXPECT_FALSE(damaged->GetGlyphInfo('A', l, t, r, bt, w, h, advance, bx, by));
    EXPECT_NE(GraphicsLogText().find("Unable to read bitmap font 'cut.zuff'"), std::string::npos);

    // So does a header whose line metrics no font has.
    auto deep = sample;
    // Bytes 8 to 11 hold the descent, little-endian.
    for (int k = 0; k < 4; ++k) deep[8 + k] = k == 3 ? 0x7F : 0xFF;  // descent 0x7FFFFFFF
    WriteBytes(dir.File("deep.zuff"), deep);
    zuFont* tooDeep = manager->LoadFont("deep.zuff", "deep", 0);
    EXPECT_FALSE(tooDeep->GetGlyphInfo('A', l, t, r, bt, w, h, advance, bx, by));
    // The refused table leaves the descent at 0.
    EXPECT_EQ(tooDeep->GetDescent(), 0);
    EXPECT_NE(GraphicsLogText().find("Unable to read bitmap font 'deep.zuff': bad descent."), std::string::npos);
}

// Matches the layout of D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1: screen position with rhw, a
// colour, and one texture coordinate pair.
struct TextVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};

TEST_F(Fonts, ATextLineDrawsItsGlyphPixelsOnTheGLBackend) {
    const int width = 64, height = 32;
    // The manager sizes its back buffer (and the window) to the 800 x 600 default.
    HWND window = CreateTestWindow(800, 600);
    // Skipped where no window or video is available.
    if (!window || !win32::HasVideo()) GTEST_SKIP() << "no video";
    Start(window);
    IDirect3DDevice9* device = manager->GetDevice();
    ASSERT_FALSE(device->IsNullDevice());
    zuFont* font = manager->GetFont("system");
    const auto& level = font->GetTexture()->GetTexture2D()->Levels()[0];

    // Lay "Hi!" out on whole pixels from a pen at (4, 4 + ascent).
    std::vector<TextVertex> vertices;
    struct Quad {
        int x, y, w, h;
        float l, t;
    };
    std::vector<Quad> quads;
    int penX = 4;
    // The ascent offset is negative, so the baseline sits that far below the line's top at y 4.
    const int baseline = 4 - font->GetAscentOffset();
    for (char c : std::string("Hi!")) {
        float l, t, r, b, w, h;
        int advance, bx, by;
        ASSERT_TRUE(font->GetGlyphInfo(c, l, t, r, b, w, h, advance, bx, by));
        // Each glyph's top-left is the pen plus its x bearing, and its y bearing above the
        // baseline.
        const Quad q{penX + bx, baseline - by, int(w), int(h), l, t};
        quads.push_back(q);
        // Shifting by half a pixel puts texel centres on pixel centres under Direct3D 9's
        // rasterisation rules, so each pixel samples exactly one texel.
        const float x0 = float(q.x) - 0.5f, y0 = float(q.y) - 0.5f, x1 = x0 + w, y1 = y0 + h;
        const TextVertex corners[4] = {{x0, y0, 0, 1, 0xFFFFFFFF, l, t}, {x1, y0, 0, 1, 0xFFFFFFFF, r, t},
                                       {x0, y1, 0, 1, 0xFFFFFFFF, l, b}, {x1, y1, 0, 1, 0xFFFFFFFF, r, b}};
        // Two triangles per glyph from its four corners, 0-1-2 and 2-1-3.
        for (int i : {0, 1, 2, 2, 1, 3}) vertices.push_back(corners[i]);
        penX += advance;
    }
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    font->GetDrawingStateBlock()->Apply(device);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    // Three vertices per triangle.
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(vertices.size() / 3), vertices.data(),
                                      sizeof(TextVertex)),
              D3D_OK);
    device->EndScene();
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(device->ReadPixels(0, 0, width, height, pixels));

    // Every pixel shows its texel: white at the texel's alpha over black
    // (texels below the alpha test's 8/255 leave black).
    const int side = int(font->GetTextureWidth());
    int inked = 0;
    std::vector<bool> covered(size_t(width) * height, false);
    for (const Quad& q : quads) {
        const int tx = int(q.l * float(side) + 0.5f), ty = int(q.t * float(side) + 0.5f);
        for (int y = 0; y < q.h; ++y) {
            for (int x = 0; x < q.w; ++x) {
                const int px = q.x + x, py = q.y + y;
                if (px < 0 || py < 0 || px >= width || py >= height) continue;
                covered[size_t(py) * width + px] = true;
                // A4R4G4B4 texels are 2 bytes, little-endian, so the alpha nibble is the high half
                // of the second byte; multiplying by 17 maps 0 to 15 onto 0 to 255.
                const uint8_t* t = &level.bytes[size_t(ty + y) * level.pitch + size_t(tx + x) * 2];
                const int alpha = (t[1] >> 4) * 17;
                const int expected = alpha >= 8 ? alpha : 0;
                // The low byte is blue; with white text over black, every channel carries the same
                // value.
                const int got = int(pixels[size_t(py) * width + px] & 0xFF);
                EXPECT_NEAR(got, expected, 2) << "at " << px << "," << py;
                // Pixels above half intensity count toward the more-than-20 check, so a blank
                // frame cannot pass.
                inked += expected > 128;
            }
        }
    }
    EXPECT_GT(inked, 20);
    // Pixels that no glyph quad covers must stay black.
    for (int i = 0; i < width * height; ++i) {
        if (!covered[size_t(i)]) {
            EXPECT_EQ(pixels[size_t(i)] & 0xFFFFFF, 0u) << "at " << i % width << "," << i / width;
        }
    }
    // The manager and its device go before the window they draw into.
    manager.reset();
    DestroyWindow(window);
}

}  // namespace
