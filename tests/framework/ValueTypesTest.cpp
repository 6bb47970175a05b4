// Colours, bit sets, the layout text helpers and the binary stream.
#include "framework/BinaryStream.h"
#include "framework/Color.h"
#include "framework/Set.h"
#include "framework/TextHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

void ExpectColor(const zuColor& c, float r, float g, float b, float a) {
    // Each component is compared with float tolerance.
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, a);
}

TEST(zuColor, ClampsEveryComponentAndLerpsThroughTheClamp) {
    // The default colour is opaque white.
    ExpectColor(zuColor(), 1, 1, 1, 1);
    // Every component is clamped into [0, 1].
    ExpectColor(zuColor(1.5f, -0.2f, 0.5f, 2.0f), 1, 0, 0.5f, 1);
    // NaN clamps to 0, and alpha defaults to 1 when only three components are given.
    ExpectColor(zuColor(NAN, 0.25f, 0.0f), 0, 0.25f, 0, 1);
    // With t = 2 the result is clamped to 1. Halfway below, the values are 1/2 = 0.5, 0.5/2 = 0.25
    // and alpha 1/2 = 0.5.
    ExpectColor(zuColor::Lerp(zuColor(0, 0, 0, 0), zuColor(1, 1, 1, 1), 2.0f), 1, 1, 1, 1);
    ExpectColor(zuColor::Lerp(zuColor(0, 0, 0, 0), zuColor(1, 0.5f, 1, 1), 0.5f), 0.5f, 0.25f, 0.5f, 0.5f);
}

TEST(zuColor, TextAndBinaryFormsRoundTrip) {
    std::stringstream text;
    WriteColorText(text, zuColor(0.5f, 0.25f, 1.0f, 0.75f));
    // Components are separated by single spaces, and 1.0 is written as "1".
    EXPECT_EQ(text.str(), "0.5 0.25 1 0.75");
    zuColor back;
    ASSERT_TRUE(ReadColorText(text, back));
    ExpectColor(back, 0.5f, 0.25f, 1.0f, 0.75f);

    std::stringstream damaged("0.5 zz 1 1");
    zuColor kept(0.1f, 0.2f, 0.3f, 0.4f);
    // A failed read leaves the target colour as it was.
    EXPECT_FALSE(ReadColorText(damaged, kept));
    ExpectColor(kept, 0.1f, 0.2f, 0.3f, 0.4f);

    std::stringbuf buffer;
    zuBinaryStream out(&buffer);
    WriteColorBinary(out, zuColor(0.5f, 0.25f, 1.0f, 0.75f));
    // Four components of 4 bytes each make 16 bytes.
    EXPECT_EQ(buffer.str().size(), 16u);
    zuBinaryStream in(&buffer);
    ASSERT_TRUE(ReadColorBinary(in, back));
    ExpectColor(back, 0.5f, 0.25f, 1.0f, 0.75f);
    EXPECT_FALSE(ReadColorBinary(in, back));  // nothing left
}

TEST(zuSet, ResizeRoundsPastTheNextWordAndClears) {
    zuSet set;
    // A default set has two words. Bit 63 falls in word 1, so word 0 holds only bit 5.
    EXPECT_EQ(set.GetWordCount(), 2);
    set.Set(5);
    set.Set(63);
    EXPECT_TRUE(set.Test(5));
    EXPECT_TRUE(set.Test(63));
    EXPECT_EQ(set.GetWord(0), 1u << 5);
    // The new size is the next word boundary past the request: 33 becomes 64 bits. A request
    // already on a boundary still gains a word, so 64 becomes 96.
    ASSERT_TRUE(set.Resize(33));
    EXPECT_EQ(set.GetSize(), 64);
    EXPECT_FALSE(set.Test(5));  // any resize clears every bit
    set.Set(5);
    ASSERT_TRUE(set.Resize(64));
    EXPECT_EQ(set.GetSize(), 96);
    EXPECT_FALSE(set.Test(5));
    EXPECT_EQ(set.GetWord(0), 0u);
}

TEST(zuSet, OutOfRangeIndicesChangeNothing) {
    zuSet set;
    const int size = set.GetSize();
    // Indices at the size or below zero are ignored by Set, Test and Clear alike.
    set.Set(size);
    set.Set(-1);
    EXPECT_FALSE(set.Test(size));
    EXPECT_FALSE(set.Test(-1));
    set.SetWord(0, 0xFFFFFFFFu);
    set.Clear(size);
    EXPECT_EQ(set.GetWord(0), 0xFFFFFFFFu);
    set.Clear(31);
    // Clearing bit 31 drops only the top bit of word 0. Reading an out-of-range word such as 99
    // returns 0.
    EXPECT_EQ(set.GetWord(0), 0x7FFFFFFFu);
    EXPECT_EQ(set.GetWord(99), 0u);

    // The copy keeps its own words, so Reset on the original leaves it intact.
    zuSet copy(set);
    set.Reset();
    EXPECT_EQ(copy.GetWord(0), 0x7FFFFFFFu);
}

TEST(TextHelpers, DelimitedTextCases) {
    struct Case { const char* input; const char* open; const char* close; const char* text; };
    // An empty open reads from the start up to close, and text before a non-empty open is skipped.
    // Without a close the rest is taken, even if it ends in a partial close. No open gives "".
    // With "<<<" the first two characters open, so the third belongs to the text.
    const Case cases[] = {
        {"a</b</text>rest", "", "</text>", "a</b"},
        {"abc", "", "</text>", "abc"},
        {"  <Window name>", "<", ">", "Window name"},
        {"x=\"quoted value\" y", "\"", "\"", "quoted value"},
        {"no open at all", "<", ">", ""},
        {"abc</te", "", "</text>", "abc"},
        {"ab<<c>>d", "<<", ">>", "c"},
        {"a<<<b>>", "<<", ">>", "<b"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.input);
        EXPECT_EQ(ReadDelimitedText(in, c.open, c.close), c.text) << c.input;
    }
    // Each call consumes input through its close, so the next call starts after it.
    std::istringstream twice("<a><b>");
    EXPECT_EQ(ReadDelimitedText(twice, "<", ">"), "a");
    EXPECT_EQ(ReadDelimitedText(twice, "<", ">"), "b");
    std::istringstream failed("<a>");
    failed.setstate(std::ios::failbit);
    EXPECT_EQ(ReadDelimitedText(failed, "<", ">"), "");
}

TEST(TextHelpers, NewlineEscapesRoundTrip) {
    EXPECT_EQ(EscapeNewlines("one\ntwo\n"), "one\\ntwo\\n");
    EXPECT_EQ(UnescapeNewlines("one\\ntwo"), "one\ntwo");
    EXPECT_EQ(UnescapeNewlines("plain"), "plain");
    // A doubled backslash is not an escape of its own: the second backslash pairs with n to make a
    // newline. A trailing lone backslash is kept.
    EXPECT_EQ(UnescapeNewlines("\\n\\\\n end\\"), "\n\\\n end\\");
    const std::string text = "line\nnext \\ kept\n\n";
    // Round-trips even with a lone backslash in the text.
    EXPECT_EQ(UnescapeNewlines(EscapeNewlines(text)), text);
}

TEST(zuBinaryStream, WritesLittleEndianAndReadsBack) {
    std::stringbuf buffer;
    zuBinaryStream out(&buffer);
    const int32_t number = 0x01020304;
    const float half = 0.5f;
    out.WriteBool(true);
    out.Write4(&number);
    out.Write4(&half);
    out.WriteString("name");
    out.WriteString("");
    // 1 byte for the bool, 4 for the int and 4 for the float, then a 4-byte length plus the
    // characters: 8 for "name" and 4 for the empty string, 21 in all.
    EXPECT_EQ(buffer.str().size(), 1u + 4 + 4 + 8 + 4);
    // The int is stored low byte first at offset 1.
    EXPECT_EQ(buffer.str().substr(1, 4), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(buffer.str().substr(9, 8), std::string("\x04\0\0\0name", 8));

    zuBinaryStream in(&buffer);
    bool flag = false;
    int32_t n = 0;
    float f = 0;
    std::string s = "old", empty = "held before";
    ASSERT_TRUE(in.ReadBool(flag));
    ASSERT_TRUE(in.Read4(&n));
    ASSERT_TRUE(in.Read4(&f));
    ASSERT_TRUE(in.ReadString(s));
    ASSERT_TRUE(in.ReadString(empty));
    EXPECT_TRUE(flag);
    EXPECT_EQ(n, number);
    EXPECT_EQ(f, half);
    EXPECT_EQ(s, "name");
    EXPECT_EQ(empty, "");
    // Position 21 is the end, so the next Read4 fails. Seeking to 1 returns to the int.
    EXPECT_EQ(in.Tell(), 21);
    EXPECT_FALSE(in.Read4(&n));
    ASSERT_TRUE(in.Seek(1));
    ASSERT_TRUE(in.Read4(&n));
    EXPECT_EQ(n, number);
}

TEST(zuBinaryStream, ReadBoolIsTrueOnlyForOneAndStringsStopAtNul) {
    // The bool byte 2 reads as false and only 1 as true. The length then claims 5 bytes, but the
    // string stops at the NUL after "ab".
    std::stringbuf buffer(std::string("\x02\x01\x05\0\0\0ab\0cd", 12));
    zuBinaryStream in(&buffer);
    bool flag = true;
    ASSERT_TRUE(in.ReadBool(flag));
    EXPECT_FALSE(flag);
    ASSERT_TRUE(in.ReadBool(flag));
    EXPECT_TRUE(flag);
    std::string s;
    ASSERT_TRUE(in.ReadString(s));
    EXPECT_EQ(s, "ab");
}

TEST(zuBinaryStream, ReadStringRejectsNegativeAndOverlongLengths) {
    const std::string records[] = {
        std::string("\xFF\xFF\xFF\xFF" "abc", 7),  // -1
        std::string("\x00\x00\x00\x80" "abc", 7),  // most negative
        std::string("\x04\x00\x00\x00" "abc", 7),  // one more than there is
        std::string("\xFF\xFF\xFF\x7F" "abc", 7),  // 2 GB
        std::string("\x02\x00", 2),                // truncated length
    };
    // Every rejected record empties the target string rather than keeping its old value.
    for (const std::string& record : records) {
        std::stringbuf buffer(record);
        zuBinaryStream in(&buffer);
        std::string s = "held before";
        EXPECT_FALSE(in.ReadString(s));
        EXPECT_EQ(s, "");
    }
}

}  // namespace
