// Textures, the texture atlas and the resource caches on the null device.
#include "framework/Color.h"
#include "framework/FileIO.h"
#include "graphics/DIB.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Targa.h"
#include "graphics/Texture.h"
#include "graphics/TextureDispenser.h"
#include "platform/d3d9/D3D9Config.h"
#include "platform/d3dx9/DDSFile.h"
#include "platform/win32/Win32.h"
#include "tests/common/TestSupport.h"
#include "tests/graphics/TestLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// A temporary stream: it is closed at the end of the statement, so the file is complete before
// anything reads it.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A TGA of the given size and depth whose pixels are all `fill`.
void WriteTga(const std::string& path, int w, int h, int depth, uint8_t fill, int type = 2) {
    zuTargaHeader header;
    header.imageType = uint8_t(type);
    header.width = uint16_t(w);
    header.height = uint16_t(h);
    header.pixelDepth = uint8_t(depth);
    // The TGA descriptor's low four bits count alpha bits per pixel: 8 for 32-bit images, 0 for
    // 24-bit ones.
    header.descriptor = depth == 32 ? 8 : 0;
    // One run of `fill` for the whole image: 4 x 4 at depth 32 is 4 * 4 * 32 / 8 = 64 bytes.
    std::vector<uint8_t> pixels(size_t(w) * h * depth / 8, fill);
    WriteBytes(path, EncodeTarga(header, pixels.data(), pixels.size(), false, true));
}

// Each test gets a fresh temporary working directory, a manager initialised with no window, and
// message boxes captured instead of shown.
class Textures : public ::testing::Test {
protected:
    void SetUp() override {
        // Opens the log before the manager writes to it, so tests can read its lines back.
        GraphicsLogText();
        d3d9::ResetConfig();
        // Keeps each box's text and returns 1 at once, so no dialog waits for input.
        win32::SetMessageBoxHandler([this](HWND, const char* text, const char*, UINT) {
            boxes.push_back(text);
            return 1;
        });
        manager = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(manager->Initialize(nullptr, nullptr, nullptr, false));
    }
    void TearDown() override {
        manager.reset();
        win32::SetMessageBoxHandler(nullptr);
        d3d9::ResetConfig();
    }

    // Declared before cwd, so it is built first and destroyed last: the old working directory
    // comes back before the directory is deleted.
    TempDir dir;
    ScopedWorkingDir cwd{dir.Path()};
    std::vector<std::string> boxes;
    std::unique_ptr<zuGraphicsManager> manager;
};

TEST_F(Textures, CacheSharesOneTextureAcrossNameCaseAndTellsCollidingNamesApart) {
    WriteTga(dir.File("pic.tga"), 4, 4, 32, 0x80);
    // The name differs in case from the file on disk; the exact name asked next must still reach
    // the same cached texture.
    zuTexture* a = manager->CreateTextureFromFile("Pic.TGA", false, 1);
    ASSERT_NE(a, nullptr);
    zuTexture* b = manager->CreateTextureFromFile("pic.tga", false, 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetRefCount(), 2);
    EXPECT_TRUE(manager->ReleaseTexture(b));
    EXPECT_EQ(a->GetRefCount(), 1);

    // "aar.tga" and "ac0.tga" share a hash but are two textures.
    WriteTga(dir.File("aar.tga"), 2, 2, 32, 0x10);
    WriteTga(dir.File("ac0.tga"), 2, 2, 32, 0x20);
    // Both are cached at the same time, so a lookup by hash alone would confuse them.
    zuTexture* first = manager->CreateTextureFromFile("aar.tga", false, 1);
    zuTexture* second = manager->CreateTextureFromFile("ac0.tga", false, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->GetFileName(), "ac0.tga");
    EXPECT_NE(manager->CreateTextureFromFile("aar.tga", false, 1), second);
    EXPECT_FALSE(manager->ReleaseTexture(second));  // never entered under the other name's key
    EXPECT_TRUE(manager->ReleaseTexture(first));
}

TEST_F(Textures, MissingFilesFailUntilTheDefaultTextureExists) {
    // The true flag asks for the fallback, which cannot be made until DefaultTexture.bmp exists,
    // so each of these requests fails.
    EXPECT_EQ(manager->CreateTextureFromFile("missing.tga", true, 1), nullptr);
    EXPECT_EQ(manager->CreateTextureFromFile("missing.dds", true, 1), nullptr);
    // Both this name and the empty one are under five characters, which the log reports below.
    EXPECT_EQ(manager->CreateTextureFromFile("a.tg", true, 1), nullptr);
    EXPECT_EQ(manager->CreateTextureFromFile("", true, 1), nullptr);
    std::vector<uint8_t> rows(8 * 8 * 3, 0x7F);
    WriteBytes(dir.File("DefaultTexture.bmp"), EncodeBitmap(8, 8, 24, rows.data()));
    zuTexture* fallback = manager->CreateTextureFromFile("missing.tga", true, 1);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->GetWidth(), 8);
    const std::string log = GraphicsLogText();
    EXPECT_NE(log.find("zuTexture::CreateFromFilename - missing.tga does not exist."), std::string::npos);
    EXPECT_NE(log.find("Invalid String: less than 5 characters."), std::string::npos);
}

TEST_F(Textures, MipLevelsFollowTheImageAndOddSizesGoOnAnAtlasPage) {
    WriteTga(dir.File("big.tga"), 256, 256, 24, 0x40);
    WriteTga(dir.File("thin.tga"), 4, 1, 24, 0x40);
    WriteTga(dir.File("odd.tga"), 100, 64, 32, 0x40);
    zuTexture* big = manager->CreateTextureFromFile("big.tga", true, 1);
    zuTexture* thin = manager->CreateTextureFromFile("thin.tga", true, 1);
    zuTexture* odd = manager->CreateTextureFromFile("odd.tga", true, 1);
    ASSERT_TRUE(big && thin && odd);
    // 256 halves to 1 in eight steps, so the levels run 256, 128, ..., 1: nine in all.
    EXPECT_EQ(big->GetTexture2D()->GetLevelCount(), 9u);
    EXPECT_EQ(thin->GetTexture2D()->GetLevelCount(), 1u);
    EXPECT_FALSE(big->IsLoaded());
    ASSERT_TRUE(odd->IsLoaded());
    EXPECT_EQ(odd->GetTexture2D()->GetLevelCount(), 1u);
    float u0, v0, u1, v1;
    // The texture's rectangle on a 1024 x 1024 page, from the corner: 100 / 1024 = 0.09765625
    // across and 64 / 1024 = 0.0625 down.
    odd->GetTexCoords(u0, v0, u1, v1);
    EXPECT_FLOAT_EQ(u0, 0.0f);
    EXPECT_FLOAT_EQ(u1, 100.0f / 1024.0f);
    EXPECT_FLOAT_EQ(v1, 64.0f / 1024.0f);
    EXPECT_EQ(manager->GetTextureAtlas()->GetPages().size(), 1u);
    // The pixels went onto the page inside the texture's place.
    zuColor c = odd->GetPixel(0.5f, 0.5f);
    EXPECT_NEAR(c.r, 0x40 / 255.0f, 1e-6);
}

TEST_F(Textures, AtlasPlacesTexturesOnShelvesAndOpensPagesByFormat) {
    TextureDispenser& atlas = *manager->GetTextureAtlas();
    std::vector<std::unique_ptr<zuTexture>> textures;
    auto place = [&](int w, int h, D3DFORMAT format) {
        textures.push_back(std::make_unique<zuTexture>());
        textures.back()->SetFileName("t" + std::to_string(textures.size()));
        EXPECT_TRUE(atlas.Dispense(textures.back().get(), w, h, format, 1, 0, D3DPOOL_MANAGED));
        return textures.back().get();
    };
    // Shelves on a 1024-wide page: 300 x 200 boxes go at x 0, 300 and 600; a fourth would end at
    // 1200, so it starts a new shelf at y 200.
    const int expected[4][2] = {{0, 0}, {300, 0}, {600, 0}, {0, 200}};
    for (const auto& e : expected) {
        zuTexture* t = place(300, 200, D3DFMT_A8R8G8B8);
        EXPECT_EQ(t->GetAtlasX(), e[0]);
        EXPECT_EQ(t->GetAtlasY(), e[1]);
    }
    place(8, 8, D3DFMT_R5G6B5);
    EXPECT_EQ(atlas.GetPages().size(), 2u);
    EXPECT_EQ(atlas.GetPages()[0]->width, 1024u);
    // The freed space at (300, 0) is not reused: the next box follows the fourth one, at x 300 on
    // the shelf at y 200.
    EXPECT_TRUE(atlas.Release(textures[1].get()));
    EXPECT_EQ(place(10, 10, D3DFMT_A8R8G8B8)->GetAtlasX(), 300);  // continues at the cursor
    zuTexture huge;
    huge.SetFileName("huge");
    // 5000 is wider than the 1024-wide page, so no page can hold it.
    EXPECT_FALSE(atlas.Dispense(&huge, 5000, 10, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED));
}

TEST_F(Textures, GenericTexturesCountTheirKeysAndBlankTexturesAreWhite) {
    // There is a new manager per test, so keys start at 1 and rise by one per texture, whatever
    // its size.
    zuTexture* t1 = manager->CreateGenericTexture(16, 16, 1);
    zuTexture* t2 = manager->CreateGenericTexture(16, 16, 1);
    zuTexture* t3 = manager->CreateGenericTexture(16, 8, 1);
    ASSERT_TRUE(t1 && t2 && t3);
    EXPECT_EQ(t1->GetKey(), 1u);
    EXPECT_EQ(t2->GetKey(), 2u);
    EXPECT_EQ(t3->GetKey(), 3u);
    zuColor c = t3->GetPixel(0.9f, 0.9f);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    // A square-only device makes the blank texture square.
    d3d9::Config().caps.TextureCaps |= D3DPTEXTURECAPS_SQUAREONLY;
    // The flag is set before a new manager is initialised, so its device is made with it.
    manager.reset();
    manager = std::make_unique<zuGraphicsManager>();
    ASSERT_TRUE(manager->Initialize(nullptr, nullptr, nullptr, false));
    zuTexture blank;
    // On a square-only device the 128 x 64 request gets a 128 x 128 surface, yet the texture still
    // reports height 64.
    ASSERT_TRUE(blank.Create(128, 64, manager->GetDevice(), D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED));
    D3DSURFACE_DESC desc;
    blank.GetTexture2D()->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Height, 128u);
    EXPECT_EQ(blank.GetHeight(), 64);
}

TEST_F(Textures, SixteenBitPixelsReadBackAsColours) {
    // A 16-bit TGA is 1:5:5:5; full green reads back through a 16-bit format.
    zuTargaHeader header;
    header.imageType = 2;
    header.width = 2;
    header.height = 2;
    header.pixelDepth = 16;
    // 0x20 is TGA's top-left origin bit; each pixel 0xE0 0x03 is 0x03E0 little-endian, bits 5 to
    // 9, which are all five green bits of 1:5:5:5.
    header.descriptor = 0x20;
    const std::vector<uint8_t> pixels = {0xE0, 0x03, 0xE0, 0x03, 0xE0, 0x03, 0xE0, 0x03};
    WriteBytes(dir.File("green.tga"), EncodeTarga(header, pixels.data(), pixels.size(), false, true));
    zuTexture* t = manager->CreateTextureFromFile("green.tga", false, 1);
    ASSERT_NE(t, nullptr);
    zuColor c = t->GetPixel(0.0f, 0.0f);
    EXPECT_EQ(c.r, 0.0f);
    EXPECT_FLOAT_EQ(c.g, 63.0f / 255.0f);  // R5G6B5: full green is 63
}

TEST_F(Textures, DDSFilesLoadAsTexturesCubesAndVolumes) {
    DDSImage image;
    image.format = DDSFormat::DXT1;
    image.width = image.height = 8;
    image.levels = 2;
    // DXT1 takes 8 bytes per 4 x 4 block: the 8 x 8 level is 2 * 2 blocks, 32 bytes, and the 4 x 4
    // level is one block, 8 bytes.
    DDSSurface s0{8, 8, 1, std::vector<uint8_t>(32, 0)}, s1{4, 4, 1, std::vector<uint8_t>(8, 0)};
    image.surfaces = {s0, s1};
    WriteBytes(dir.File("flat.dds"), WriteDDS(image));
    WriteBytes(dir.File("flat2.dds"), WriteDDS(image));
    image.kind = DDSKind::Cube;
    image.faces = 6;
    image.levels = 1;
    image.surfaces.assign(6, s0);
    WriteBytes(dir.File("sky.dds"), WriteDDS(image));

    // The file becomes Tex/Flat.DDS; the request below uses a backslash and lower case and must
    // still find it.
    std::filesystem::create_directories(dir.File("Tex"));
    std::filesystem::rename(dir.File("flat.dds"), dir.File("Tex/Flat.DDS"));
    zuTexture* flat = manager->CreateTextureFromFile("tex\\flat.dds", true, 1);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->GetFormat(), D3DFMT_DXT1);  // the device takes DXT: it stays compressed
    EXPECT_EQ(flat->GetLevels(), 2);
    // The last argument 2 asks for a cube map, as the flat2.dds request below shows.
    zuTexture* sky = manager->CreateTextureFromFile("sky.dds", false, 2);
    ASSERT_NE(sky, nullptr);
    EXPECT_NE(sky->GetCubeTexture(), nullptr);
    EXPECT_EQ(manager->CreateTextureFromFile("flat2.dds", false, 2), nullptr);  // not a cube
    EXPECT_NE(GraphicsLogText().find("Unable to create cube map image from filename <flat2.dds>"), std::string::npos);

    // Without DXT support the data is decoded into an uncompressed format.
    auto& formats = d3d9::Config().textureFormats;
    // With every DXT format gone from the list, the device takes no compressed textures made after
    // this point.
    formats.erase(std::remove_if(formats.begin(), formats.end(),
                                 [](D3DFORMAT f) { return f == D3DFMT_DXT1 || f == D3DFMT_DXT3 || f == D3DFMT_DXT5 || f == D3DFMT_DXT2 || f == D3DFMT_DXT4; }),
                  formats.end());
    zuTexture loose;
    // Made directly rather than through the manager, so the cached DXT1 texture of the same file
    // is not handed back; the path is spelt yet another way.
    ASSERT_TRUE(loose.CreateFromFilename("tex/FLAT.dds", manager->GetDevice(), 0, 0, D3DPOOL_MANAGED, 1));
    EXPECT_NE(loose.GetFormat(), D3DFMT_DXT1);
}

// A world replaced by another lets go of its textures inside a read batch:
// the next world takes the same ones up, while a file changed through the file
// service, or the batch closed, has them read again.
TEST_F(Textures, ATextureLetGoInAReadBatchIsKeptUntilTheBatchEndsOrFilesChange) {
    // A one-level DXT1 file of the given side: (side / 4)^2 blocks of 8 bytes, so sides 8, 16 and
    // 32 give 32, 128 and 512 bytes.
    auto writeDds = [&](const std::string& name, uint32_t side) {
        DDSImage image;
        image.format = DDSFormat::DXT1;
        image.width = image.height = side;
        image.levels = 1;
        image.surfaces = {DDSSurface{side, side, 1, std::vector<uint8_t>(size_t(side / 4) * (side / 4) * 8, 0)}};
        WriteBytes(dir.File(name), WriteDDS(image));
    };
    writeDds("ground.dds", 8);
    {
        const zuFileIO::ReadBatch batch;
        zuTexture* first = manager->CreateTextureFromFile("ground.dds", true, 1);
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(manager->ReleaseTexture(first));
        // The file is 16 wide on disk now, but the kept texture is handed back without a read,
        // still 8 wide.
        writeDds("ground.dds", 16);
        zuTexture* again = manager->CreateTextureFromFile("ground.dds", true, 1);
        ASSERT_EQ(again, first) << "let go in the batch, it is handed out again";
        EXPECT_EQ(again->GetWidth(), 8);
        EXPECT_TRUE(manager->ReleaseTexture(again));

        zuFileIO::FilesChanged();
        zuTexture* reread = manager->CreateTextureFromFile("ground.dds", true, 1);
        ASSERT_NE(reread, nullptr);
        EXPECT_EQ(reread->GetWidth(), 16) << "files changed: the kept texture went";
        EXPECT_TRUE(manager->ReleaseTexture(reread));
        // Written inside the batch after the 16-wide texture was let go, so only a read after the
        // batch closes can see 32.
        writeDds("ground.dds", 32);
    }
    zuTexture* after = manager->CreateTextureFromFile("ground.dds", true, 1);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetWidth(), 32) << "the batch closed: nothing is kept";
    EXPECT_EQ(after->GetRefCount(), 1);
    EXPECT_TRUE(manager->ReleaseTexture(after));
}

}  // namespace
