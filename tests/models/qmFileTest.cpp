// The model file container: header checks, primitives and indentation.
#include "tests/models/ModelTestSupport.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct HeaderCase {
    const char* label;
    std::string bytes;
    bool accepted;
    int32_t extraWord;
};

// A header is "QMI" then a version word. Versions 2 and 3 add an extra word next, then the block
// length, the block bytes and a trailing word; versions 0 and 1 skip the extra word. For example,
// version 3 carries extra 5, length 1, "x", then 7.
TEST(qmFile, HeaderVersionsAcceptedAndRefused) {
    const HeaderCase cases[] = {
        {"version 0 has no extra word", Bytes().Raw("QMI").I32(0).I32(0).I32(7).data, true, 1},
        {"version 1 has no extra word", Bytes().Raw("QMI").I32(1).I32(2).Raw("ab").I32(7).data, true, 1},
        {"version 2 has the extra word", Bytes().Raw("QMI").I32(2).I32(9).I32(0).I32(7).data, true, 9},
        {"version 3 has the extra word", Bytes().Raw("QMI").I32(3).I32(5).I32(1).Raw("x").I32(7).data, true, 5},
        {"version 4 is refused", Bytes().Raw("QMI").I32(4).I32(0).I32(0).I32(7).data, false, 1},
        {"version FF FF FF FF is refused", Bytes().Raw("QMI").I32(-1).I32(0).I32(0).I32(7).data, false, 1},
        {"wrong magic", Bytes().Raw("QXI").I32(0).I32(0).I32(7).data, false, 1},
        {"wrong kind", Bytes().Raw("QMX").I32(0).I32(0).I32(7).data, false, 1},
        {"only the magic and kind", Bytes().Raw("QMI").data, false, 1},
        {"block longer than the file", Bytes().Raw("QMI").I32(0).I32(1000).Raw("ab").data, false, 1},
        {"negative block length", Bytes().Raw("QMI").I32(0).I32(-5).I32(7).data, false, 1},
        {"no trailing word", Bytes().Raw("QMI").I32(0).I32(0).data, false, 1},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.label);
        MessageCapture capture;
        qmFile file;
        ASSERT_TRUE(file.OpenMemory(c.bytes.data(), c.bytes.size(), qmFile::MODE_BINARY));
        EXPECT_EQ(file.ReadBinaryHeader(), c.accepted);
        // The extra word reads back as 1 whenever the header lacks one or is refused.
        EXPECT_EQ(file.GetExtraHeaderWord(), c.extraWord);
        // Refusals report through debug output, never through a message box.
        EXPECT_TRUE(capture.boxes.empty());
        if (c.accepted) {
            EXPECT_EQ(file.GetTrailingHeaderWord(), 7);
            // An accepted header consumes every byte, ending on the trailing word.
            EXPECT_EQ(file.BytesLeft(), 0);
        } else {
            EXPECT_TRUE(capture.SawDebug("Error Reading Binary Header"));
        }
    }
}

TEST(qmFile, HeaderBlockIsKept) {
    std::string bytes = Bytes().Raw("QMI").I32(1).I32(3).Raw("abc").I32(42).data;
    qmFile file;
    ASSERT_TRUE(file.OpenMemory(bytes.data(), bytes.size(), qmFile::MODE_BINARY));
    ASSERT_TRUE(file.ReadBinaryHeader());
    EXPECT_EQ(file.GetHeaderBlockLength(), 3);
    EXPECT_EQ(file.GetHeaderBlock(), "abc");
    EXPECT_EQ(file.GetTrailingHeaderWord(), 42);
}

TEST(qmFile, WrittenHeaderReadsBack) {
    qmFile out;
    ASSERT_TRUE(out.CreateMemory(qmFile::MODE_BINARY));
    ASSERT_TRUE(out.WriteBinaryHeader());
    std::string bytes = out.WrittenBytes();
    qmFile in;
    ASSERT_TRUE(in.OpenMemory(bytes.data(), bytes.size(), qmFile::MODE_BINARY));
    EXPECT_TRUE(in.ReadBinaryHeader());
    EXPECT_EQ(in.BytesLeft(), 0);
}

TEST(qmFile, OpenKeepsModeAndNameAsSpecified) {
    TempDir dir;
    WriteFileText(dir.File("a.qmf"), "QMI");
    qmFile file;
    EXPECT_FALSE(file.Open("", qmFile::MODE_BINARY));
    EXPECT_EQ(file.GetFileName(), nullptr);
    EXPECT_EQ(file.GetMode(), qmFile::MODE_TEXT);

    // Mode 2 fails on an existing file, yet the mode and name are still kept.
    EXPECT_FALSE(file.Open(dir.File("a.qmf").c_str(), 2));
    EXPECT_EQ(file.GetMode(), 2);
    EXPECT_EQ(std::string(file.GetFileName()), dir.File("a.qmf"));

    EXPECT_FALSE(file.Open(dir.File("missing.qmf").c_str(), qmFile::MODE_BINARY));
    // Open does not check the header: a file holding only "QMI" opens.
    EXPECT_TRUE(file.Open(dir.File("a.qmf").c_str(), qmFile::MODE_BINARY));
    EXPECT_EQ(file.GetMode(), qmFile::MODE_BINARY);
}

TEST(qmFile, PrimitivesWithoutFileFail) {
    qmFile file;
    char buffer[4];
    // Every primitive fails without an open file, and IsEof reports false.
    EXPECT_FALSE(file.ReadBinaryHeader());
    EXPECT_FALSE(file.Read(buffer, 1, 4));
    EXPECT_FALSE(file.Write(buffer, 1, 4));
    EXPECT_FALSE(file.Seek(0, SEEK_SET));
    EXPECT_FALSE(file.Print("%d", 1));
    EXPECT_FALSE(file.IsEof());
}

TEST(qmFile, ReadAtTheEndSucceedsAndSetsEof) {
    std::string bytes = "ab";
    qmFile file;
    ASSERT_TRUE(file.OpenMemory(bytes.data(), bytes.size(), qmFile::MODE_BINARY));
    char buffer[4];
    // A read past the end returns true and sets end-of-file. A typed read fails when it cannot get
    // all four bytes.
    EXPECT_TRUE(file.Read(buffer, 1, 4));
    EXPECT_TRUE(file.IsEof());
    // A typed read needs all of its bytes.
    int32_t value;
    EXPECT_FALSE(file.ReadInt32(value));
}

TEST(qmFile, NumbersAreLittleEndian) {
    std::string bytes = Bytes().I32(0x01020304).F32(1.5f).data;
    // The first byte written is the lowest byte of the integer.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x04\x03\x02\x01", 4));
    qmFile file;
    ASSERT_TRUE(file.OpenMemory(bytes.data(), bytes.size(), qmFile::MODE_BINARY));
    int32_t i;
    float f;
    ASSERT_TRUE(file.ReadInt32(i));
    ASSERT_TRUE(file.ReadFloat(f));
    EXPECT_EQ(i, 0x01020304);
    EXPECT_EQ(f, 1.5f);
}

TEST(qmFile, IndentationIsBounded) {
    qmFile file;
    EXPECT_STREQ(file.GetIndent(), "");
    file.DecIndent();
    EXPECT_STREQ(file.GetIndent(), "");
    // Indentation never drops below zero and is capped at 255 tabs even after 300 increments; one
    // decrement then gives 254.
    for (int i = 0; i < 300; ++i) file.IncIndent();
    EXPECT_EQ(std::string(file.GetIndent()), std::string(255, '\t'));
    file.DecIndent();
    EXPECT_EQ(std::string(file.GetIndent()).size(), 254u);
}

TEST(qmFile, PrintCutsLongOutputAt512Characters) {
    qmFile file;
    ASSERT_TRUE(file.CreateMemory(qmFile::MODE_TEXT));
    std::string longText(600, 'x');
    EXPECT_TRUE(file.Print("%s", longText.c_str()));
    // Print still returns true for 600 characters, but only 511 of them are written.
    EXPECT_EQ(file.WrittenBytes().size(), 511u);
}

}  // namespace
