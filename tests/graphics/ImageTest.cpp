// zuTarga and zuDIB: loading by name, by stream and from binary data, saving,
// and damaged files failing with a log line.
#include "framework/BinaryStream.h"
#include "framework/Log.h"
#include "graphics/DIB.h"
#include "graphics/Targa.h"
#include "tests/common/TestSupport.h"
#include "tests/graphics/TestLog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Tests load tiny TGA and BMP images, built in memory or written to a temp folder, through
// zuTarga's file, stream, binary-stream and memory paths and zuDIB's file and memory paths, then
// compare pixels, sizes and format info. kTop is a 2 x 2 image at 4 bytes a pixel, with the top
// row in its first 8 bytes. The loaders must hand pixels back in this top-first order whichever
// way the file stores its rows. Damaged input must fail and leave a line in the graphics log.
const uint8_t kTop[16] = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 128};

// Header bytes follow the TGA layout: byte 0 is the ID length, byte 2 the image type, bytes 12 and
// 14 the low bytes of width and height (2 x 2), byte 16 the bits per pixel and byte 17 the
// descriptor. In the descriptor, 0x20 marks top-first rows and the low nibble gives 8 alpha bits.
// The result is 18 + idLength + 16 bytes, so 34 with no ID field.
std::string Tga(int type, bool topFirst, int idLength) {
    std::string b(18, '\0');
    b[0] = char(idLength);
    b[2] = char(type);
    b[12] = 2;
    b[14] = 2;
    b[16] = 32;
    b[17] = char(topFirst ? 0x28 : 0x08);
    b.append(size_t(idLength), 'i');
    const char* p = reinterpret_cast<const char*>(kTop);
    if (topFirst) {
        b.append(p, 16);
    } else {
        b.append(p + 8, 8);
        b.append(p, 8);
    }
    return b;
}

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override { GraphicsLogText(); }
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir.File(name), std::ios::binary) << bytes;
    }
    TempDir dir;
};

TEST_F(ImageTest, TargaLoadsByNameWhateverTheCaseOfItsExtension) {
    Write("pic.tga", Tga(2, false, 4));
    // Load is given relative names, so the working directory moves to the temp folder after Write,
    // which uses full paths.
    ScopedWorkingDir cwd(dir.Path());
    zuTarga upper;
    ASSERT_TRUE(upper.Load("PIC.TGA"));
    EXPECT_EQ(0, std::memcmp(upper.GetPixels(), kTop, 16));
    EXPECT_EQ(upper.GetWidth(), 2);
    EXPECT_EQ(upper.GetAlphaBits(), 8);
    EXPECT_EQ(upper.GetFormatInfo().alphaMask, 0xFF000000u);
    zuTarga other;
    EXPECT_FALSE(other.Load("pic.tgax"));
    EXPECT_FALSE(other.Load("missing.tga"));
}

TEST_F(ImageTest, TypeTwentyThreeLoadsOnlyThroughTheBinaryStream) {
    zuTarga source;
    ASSERT_TRUE(source.LoadFromMemory(reinterpret_cast<const uint8_t*>(Tga(2, true, 0).data()), 34,
                                      zuTargaReader::File));
    std::stringstream packed;
    zuBinaryStream writer(packed.rdbuf());
    ASSERT_TRUE(source.SaveToStream(writer, true));
    // Text after the image lets the test check that LoadFromBinaryStream reads exactly the image
    // and no further.
    packed << "tail";
    const std::string bytes = packed.str();
    EXPECT_EQ(bytes[2], 23);

    std::istringstream in(bytes);
    zuBinaryStream reader(in.rdbuf());
    zuTarga binary;
    ASSERT_TRUE(binary.LoadFromBinaryStream(reader));
    EXPECT_EQ(0, std::memcmp(binary.GetPixels(), kTop, 16));
    std::string rest;
    in >> rest;
    EXPECT_EQ(rest, "tail");  // the stream stops right after the image

    std::istringstream again(bytes);
    zuTarga stream;
    // LoadFromStream and Load both refuse the same type-23 bytes, and a failed load leaves no
    // pixels or header behind.
    EXPECT_FALSE(stream.LoadFromStream(again));
    EXPECT_EQ(stream.GetPixels(), nullptr);
    EXPECT_EQ(stream.GetHeader(), nullptr);
    Write("packed.tga", bytes);
    ScopedWorkingDir cwd(dir.Path());
    zuTarga file;
    EXPECT_FALSE(file.Load("packed.tga"));
}

TEST_F(ImageTest, StreamLongerThanOneReadBlockLoadsWholeAndStopsAfterTheImage) {
    // 160 x 128 at 32 bits: 80 KB of pixels, more than one block of reading.
    std::string b(18, '\0');
    b[2] = 2;
    b[12] = char(160);
    b[14] = char(128);
    b[16] = 32;
    b[17] = 0x28;
    for (int i = 0; i < 160 * 128; ++i)
        for (int k = 0; k < 4; ++k) b.push_back(char((i * 7 + k) & 0xFF));
    std::istringstream in(b + "tail");
    zuTarga tga;
    ASSERT_TRUE(tga.LoadFromStream(in));
    ASSERT_EQ(tga.GetWidth(), 160);
    ASSERT_EQ(tga.GetHeight(), 128);
    EXPECT_EQ(0, std::memcmp(tga.GetPixels(), b.data() + 18, b.size() - 18));
    std::string rest;
    in >> rest;
    EXPECT_EQ(rest, "tail");
}

TEST_F(ImageTest, SavedBottomUpFileWithIdFieldReadsBackUnchanged) {
    Write("in.tga", Tga(2, false, 7));
    ScopedWorkingDir cwd(dir.Path());
    zuTarga image;
    ASSERT_TRUE(image.Load("in.tga"));
    ASSERT_TRUE(image.Save("out.tga"));
    // The input was 41 bytes (18 header + 7 ID + 16 pixels); the saved file must be 60.
    EXPECT_EQ(ReadFileText(dir.File("out.tga")).size(), 60u);
    zuTarga back;
    ASSERT_TRUE(back.Load("out.tga"));
    EXPECT_EQ(0, std::memcmp(back.GetPixels(), kTop, 16));

    // After the flip, the first row holds what was the bottom row of kTop.
    back.FlipRows();
    EXPECT_EQ(0, std::memcmp(back.GetPixels(), kTop + 8, 8));
}

TEST_F(ImageTest, BitmapReadsSixteenBitRowsWithDefaultMasks) {
    // 2 x 1 at 16 bits, plain rows: 5:5:5 masks.
    std::string b = "BM";
    // Appends v as n little-endian bytes.
    auto put = [&b](uint32_t v, int n) {
        for (int k = 0; k < n; ++k) b.push_back(char(v >> (8 * k)));
    };
    // File header (size 58, pixel data at offset 54), then a 40-byte info header for 2 x 1, one
    // plane, 16 bits; the next line adds no compression, a 4-byte image and zero colour counts. A
    // row of two 16-bit pixels is 4 bytes, so it needs no padding.
    put(58, 4), put(0, 4), put(54, 4), put(40, 4), put(2, 4), put(1, 4), put(1, 2), put(16, 2);
    put(0, 4), put(4, 4), put(0, 4), put(0, 4), put(0, 4), put(0, 4);
    put(0x7C00, 2), put(0x001F, 2);
    Write("a.bmp", b);
    ScopedWorkingDir cwd(dir.Path());
    zuDIB dib;
    ASSERT_TRUE(dib.Load("a.bmp"));
    EXPECT_EQ(dib.GetBitsPerPixel(), 16u);
    EXPECT_EQ(dib.GetFormatInfo().redMask, 0x7C00u);
    EXPECT_EQ(dib.GetWidth(), 2);
    EXPECT_EQ(dib.GetHeight(), 1);
}

TEST_F(ImageTest, DamagedFilesFailWithALogLine) {
    // 25 bytes: the 18-byte header and only 7 of the 16 pixel bytes.
    std::string cut = Tga(2, true, 0).substr(0, 25);
    std::istringstream in(cut);
    zuTarga tga;
    EXPECT_FALSE(tga.LoadFromStream(in));
    zuDIB dib;
    // Four bytes are too few for a bitmap's headers.
    EXPECT_FALSE(dib.LoadFromMemory(reinterpret_cast<const uint8_t*>("BMxx"), 4, false));
    const std::string log = GraphicsLogText();
    EXPECT_NE(log.find("Unable to read TGA"), std::string::npos);
    EXPECT_NE(log.find("Unable to read bitmap"), std::string::npos);
}

}  // namespace
