// The shared XML value forms: what reads, what reads as zero, and what is written.
#include "framework/Any.h"
#include "framework/DamagedValues.h"
#include "framework/FileIO.h"
#include "framework/LexicalCast.h"
#include "framework/Set.h"
#include "tests/common/TestSupport.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "platform/d3dx9/D3DX9Math.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>

namespace {

// Builds a detached "value" element whose only child is a text node holding the given text; with a
// null text it gets no child at all, which is how the readers see an empty element.
TiXmlElement Scalar(const char* text) {
    TiXmlElement element("value");
    if (text) element.LinkEndChild(new TiXmlText(text));
    return element;
}

// Each row gives what every scalar reader yields for one text: a text is taken only when the whole
// of it is a number of the reader's type, so "42.5" and "1e3" give 0 to the integer readers but
// read as floats, and "99999999999" gives 0 to them as well.
TEST(XmlValues, ScalarTextsReadOrGiveZero) {
    struct Case { const char* text; int i; float f; unsigned u; bool b; };
    const Case cases[] = {
        {"42", 42, 42.0f, 42u, false},
        {"42.5", 0, 42.5f, 0u, false},
        {"-7", -7, -7.0f, 4294967289u, false},
        {"1", 1, 1.0f, 1u, true},
        {"0", 0, 0.0f, 0u, false},
        {"2", 2, 2.0f, 2u, false},
        {"true", 0, 0.0f, 0u, false},
        {"7 ", 7, 7.0f, 7u, false},    // trailing white space is accepted
        {" 7", 0, 0.0f, 0u, false},    // leading white space is not
        {"5x", 0, 0.0f, 0u, false},
        {"1e3", 0, 1000.0f, 0u, false},
        {"99999999999", 0, 99999999999.0f, 0u, false},
        {"abc", 0, 0.0f, 0u, false},
    };
    for (const Case& c : cases) {
        TiXmlElement e = Scalar(c.text);
        EXPECT_EQ(zuFileIO::GetIntValue(&e), c.i) << c.text;
        EXPECT_EQ(zuFileIO::GetLongValue(&e), c.i) << c.text;
        EXPECT_FLOAT_EQ(zuFileIO::GetFloatValue(&e), c.f) << c.text;
        // The unsigned reader does not refuse "-7"; it wraps it to 2^32 − 7 = 4294967289.
        EXPECT_EQ(zuFileIO::GetUIntValue(&e), c.u) << c.text;
        // Only the text "1" reads as true; "0", "2" and the word "true" all read as false.
        EXPECT_EQ(zuFileIO::GetBoolValue(&e), c.b) << c.text;
        // The string reader hands back the text unchanged, trailing space of "7 " included, even
        // where every number reader gave zero.
        EXPECT_EQ(zuFileIO::GetStringValue(&e), c.text);
    }
}

TEST(XmlValues, OnlyAFirstTextNodeCounts) {
    TiXmlDocument doc;
    // The tree puts a comment first under <comment>, text before a child element under <mixed>,
    // and CDATA under <cdata>, to show which first child the readers use.
    doc.Parse("<r><empty/><comment><!--c-->5</comment><mixed>5<child/></mixed><cdata><![CDATA[12]]></cdata>"
              "<escaped>a &lt;b&gt; &amp; c</escaped></r>");
    ASSERT_FALSE(doc.Error()) << doc.ErrorDesc();
    const TiXmlElement* root = doc.RootElement();
    for (const char* name : {"empty", "comment"}) {
        const TiXmlElement* e = root->FirstChildElement(name);
        // With a comment as first child the "5" after it is never seen, so only a text node in
        // first place counts; an element with no children reads the same way.
        EXPECT_EQ(zuFileIO::GetStringValue(e), "") << name;
        EXPECT_EQ(zuFileIO::GetIntValue(e), 0) << name;
    }
    // A null element reads like an element without text: an empty string and zero.
    EXPECT_EQ(zuFileIO::GetStringValue(nullptr), "");
    EXPECT_EQ(zuFileIO::GetFloatValue(nullptr), 0.0f);
    // Text followed by a child element still reads, because the text node comes first.
    EXPECT_EQ(zuFileIO::GetIntValue(root->FirstChildElement("mixed")), 5);
    // tinyxml keeps CDATA as a text node marked as CDATA, so its content reads like ordinary text.
    EXPECT_EQ(zuFileIO::GetIntValue(root->FirstChildElement("cdata")), 12);
    // The parser has already turned the entities back into characters, so the string reader gets
    // decoded text.
    EXPECT_EQ(zuFileIO::GetStringValue(root->FirstChildElement("escaped")), "a <b> & c");
}

// A child reader returns false and leaves its output untouched when the child is missing, the
// parent is null or the name is refused; a found child returns true and writes zero when its text
// is empty.
TEST(XmlValues, ChildReadersReportMissingChildrenAndShortNames) {
    TiXmlElement parent("p");
    zuFileIO::WriteIntElement(&parent, "count", 12);
    zuFileIO::AddTextElement(&parent, "x", "5");
    zuFileIO::AddElement(&parent, "blank");
    int value = 99;
    EXPECT_FALSE(zuFileIO::ReadIntChild("missing", &parent, value));
    EXPECT_EQ(value, 99);
    // The child "x" exists and holds "5", yet the one-letter name is refused and the value stays
    // 99.
    EXPECT_FALSE(zuFileIO::ReadIntChild("x", &parent, value));
    EXPECT_EQ(value, 99);
    EXPECT_FALSE(zuFileIO::ReadIntChild("count", nullptr, value));
    EXPECT_TRUE(zuFileIO::ReadIntChild("count", &parent, value));
    EXPECT_EQ(value, 12);
    EXPECT_TRUE(zuFileIO::ReadIntChild("blank", &parent, value));  // present but empty: zero, still true
    EXPECT_EQ(value, 0);
    unsigned char byte = 0;
    zuFileIO::WriteIntElement(&parent, "wide", 0x1FF);
    // 0x1FF is 511; the byte reader keeps only the low eight bits, 0xFF, and still reports success
    // rather than refusing the out-of-range number.
    EXPECT_TRUE(zuFileIO::ReadByteChild("wide", &parent, byte));
    EXPECT_EQ(byte, 0xFF);
    std::string text;
    // The int writer's text form of 12 is read back by the string reader exactly as "12".
    EXPECT_TRUE(zuFileIO::ReadStringChild("count", &parent, text));
    EXPECT_EQ(text, "12");
    EXPECT_EQ(zuFileIO::FindChildElement(nullptr, "count"), nullptr);
}

// The vector readers take X, then Y, then Z: an unreadable component and every later one become
// zero while earlier ones stay, in contrast to a missing attribute, which zeros the whole vector.
TEST(XmlValues, VectorsReadUpToTheFirstUnreadableComponent) {
    struct Case { const char* x; const char* y; const char* z; D3DXVECTOR3 expected; };
    const Case cases[] = {
        {"1", "2", "3", D3DXVECTOR3(1, 2, 3)},
        {"1", "2", nullptr, D3DXVECTOR3(0, 0, 0)},  // a missing attribute: nothing converts
        {"1", "abc", "3", D3DXVECTOR3(1, 0, 0)},
        {"-1.5e2", "7 ", "0.25", D3DXVECTOR3(-150, 7, 0.25f)},
        {" 7", "2", "3", D3DXVECTOR3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        TiXmlElement e("v");
        if (c.x) e.SetAttribute("X", c.x);
        if (c.y) e.SetAttribute("Y", c.y);
        if (c.z) e.SetAttribute("Z", c.z);
        EXPECT_EQ(zuFileIO::GetVectorValue(&e), c.expected) << c.x << "," << c.y;
    }
    TiXmlElement two("v");
    two.SetAttribute("X", " 7");
    two.SetAttribute("Y", "2");
    // The two-component reader keeps the same rule: " 7" in X zeros both components, while "7 "
    // reads.
    EXPECT_EQ(zuFileIO::GetVector2Value(&two), D3DXVECTOR2(0, 0));
    // SetAttribute replaces the existing X, so only X changes between the two reads.
    two.SetAttribute("X", "7 ");
    EXPECT_EQ(zuFileIO::GetVector2Value(&two), D3DXVECTOR2(7, 2));
    TiXmlElement bare("q");
    // A quaternion without attributes, or a null element, reads as all zeros, W included, not as
    // the identity rotation.
    EXPECT_EQ(zuFileIO::GetQuatValue(&bare), D3DXQUATERNION(0, 0, 0, 0));
    EXPECT_EQ(zuFileIO::GetQuatValue(nullptr), D3DXQUATERNION(0, 0, 0, 0));
}

// Each writer appends one child, and the printed tree pins the text forms: 1/3 needs nine digits,
// "0.33333334", where 0.3333333f prints with seven; whole floats print without a fraction and 1e10
// in exponent form.
TEST(XmlValues, WritersProduceTheSharedTextForms) {
    TiXmlElement parent("p");
    zuFileIO::WriteFloatElement(&parent, "third", 1.0f / 3.0f);
    zuFileIO::WriteFloatElement(&parent, "half", 1.5f);
    zuFileIO::WriteFloatElement(&parent, "hundred", 100.0f);
    zuFileIO::WriteFloatElement(&parent, "big", 1.0e10f);
    zuFileIO::WriteIntElement(&parent, "neg", -5);
    zuFileIO::WriteUIntElement(&parent, "u", 4000000000u);
    zuFileIO::WriteULongElement(&parent, "ul", 7ul);
    // The byte 255 is written as a number, not as a character.
    zuFileIO::WriteByteElement(&parent, "byte", 255);
    zuFileIO::WriteBoolElement(&parent, "flag", true);
    const unsigned char seven = 7;
    // Given any nonzero byte, here 7, the bool-reference writer writes "1", as the plain bool
    // writer does for true.
    zuFileIO::WriteBoolRefElement(&parent, "ref", seven);
    zuFileIO::AddTextElement(&parent, "text", "a<b");
    // Vectors and quaternions go into attributes named X, Y, Z and W rather than into child text.
    zuFileIO::WriteVectorElement(&parent, "Position", D3DXVECTOR3(1.5f, -2, 0.3333333f));
    zuFileIO::WriteQuatElement(&parent, "Rotation", D3DXQUATERNION(0, 0, 0, 1));
    TiXmlPrinter printer;
    // Stream printing drops tinyxml's indentation and line breaks, so the whole tree compares as
    // one string.
    printer.SetStreamPrinting();
    parent.Accept(&printer);
    EXPECT_EQ(printer.Str(),
              "<p><third>0.33333334</third><half>1.5</half><hundred>100</hundred><big>1e+10</big><neg>-5</neg>"
              "<u>4000000000</u><ul>7</ul><byte>255</byte><flag>1</flag><ref>1</ref><text>a&lt;b</text>"
              "<Position X=\"1.5\" Y=\"-2\" Z=\"0.3333333\" /><Rotation X=\"0\" Y=\"0\" Z=\"0\" W=\"1\" /></p>");
    float third = 0;
    ASSERT_TRUE(zuFileIO::ReadFloatChild("third", &parent, third));
    // The digits written are those that read back as the same float.
    EXPECT_EQ(third, 1.0f / 3.0f);
    EXPECT_EQ(zuFileIO::AddElement(nullptr, "x"), nullptr);
    zuFileIO::WriteVectorElement(nullptr, "x", D3DXVECTOR3());  // writes nothing, no crash
}

TEST(XmlValues, BitSetsRoundTripAndStopAtAGap) {
    TiXmlElement parent("p");
    zuSet set;
    set.SetWord(0, 0x80000001u);
    set.SetWord(1, 5);
    zuFileIO::WriteBitSet(&parent, "Kinds", set);
    const TiXmlElement* written = parent.FirstChildElement("Kinds");
    ASSERT_NE(written, nullptr);
    // The "size" attribute holds the word count, and word i goes into an attribute "v" followed by
    // i.
    EXPECT_STREQ(written->Attribute("size"), "2");
    // 0x80000001 written as a signed 32-bit number is −2147483648 + 1 = −2147483647; the reader
    // turns it back into the same unsigned word.
    EXPECT_STREQ(written->Attribute("v0"), "-2147483647");
    EXPECT_STREQ(written->Attribute("v1"), "5");
    zuSet back;
    ASSERT_TRUE(zuFileIO::ReadBitSetChild("Kinds", &parent, back));
    // As many words as were written: a saved set does not grow each time
    // it is loaded and saved again.
    EXPECT_EQ(back.GetWordCount(), 2);
    EXPECT_EQ(back.GetWord(0), 0x80000001u);
    EXPECT_EQ(back.GetWord(1), 5u);
    zuSet wide;
    // 9 * 32 − 1 = 287 bits need ceil(287 / 32) = 9 words, so the last word is only partly covered
    // by the size, and it still comes back intact.
    wide.Resize(9 * 32 - 1);
    ASSERT_EQ(wide.GetWordCount(), 9);
    wide.SetWord(8, 7);
    TiXmlElement nine("n");
    zuFileIO::WriteBitSet(&nine, "Kinds", wide);
    ASSERT_TRUE(zuFileIO::ReadBitSetChild("Kinds", &nine, back));
    EXPECT_EQ(back.GetWordCount(), 9);
    EXPECT_EQ(back.GetWord(8), 7u);

    // The size says two words, v2 is absent, and v3 and "v2x" are present; only v0 and v1 come
    // back, so neither the word after the gap nor a name that merely starts like an index adds a
    // word.
    TiXmlElement gap("g");
    gap.SetAttribute("size", "2");
    gap.SetAttribute("v0", "1");
    gap.SetAttribute("v1", "2");
    gap.SetAttribute("v3", "4");
    gap.SetAttribute("v2x", "9");
    zuFileIO::ReadBitSet(&gap, back);
    EXPECT_EQ(back.GetWordCount(), 2);
    EXPECT_EQ(back.GetWord(0), 1u);
    EXPECT_EQ(back.GetWord(1), 2u);

    // A claimed size beyond reason reads as no size.
    TiXmlElement huge("h");
    // The read neither takes the two-billion-word count nor fails: back ends with two words, the
    // first being 3.
    huge.SetAttribute("size", "2000000000");
    huge.SetAttribute("v0", "3");
    zuFileIO::ReadBitSet(&huge, back);
    EXPECT_EQ(back.GetWordCount(), 2);
    EXPECT_EQ(back.GetWord(0), 3u);
}

TEST(XmlValues, EmptySetsAndEmptyElementsStayEmpty) {
    TiXmlElement parent("p");
    zuSet set;
    set.Set(3);
    // The element the writer leaves for a set without storage.
    zuFileIO::AddElement(&parent, "Kinds");
    // An element with no attributes still counts as a found set: the read returns true and clears
    // what was there, bit 3 included, leaving two words.
    ASSERT_TRUE(zuFileIO::ReadBitSetChild("Kinds", &parent, set));
    EXPECT_FALSE(set.Test(3));
    EXPECT_EQ(set.GetWordCount(), 2);

    zuFileIO::AddElement(&parent, "speed");
    // A replace writes only into an existing text node: an empty child stays empty, a missing
    // child is not created, and an existing value is overwritten.
    zuFileIO::ReplaceFloatChild(&parent, "speed", 2.5f);
    EXPECT_EQ(parent.FirstChildElement("speed")->FirstChild(), nullptr);
    zuFileIO::WriteFloatElement(&parent, "volume", 1.0f);
    zuFileIO::ReplaceFloatChild(&parent, "volume", 0.5f);
    zuFileIO::ReplaceBoolChild(&parent, "missing", true);
    EXPECT_EQ(parent.FirstChildElement("missing"), nullptr);
    float volume = 0;
    ASSERT_TRUE(zuFileIO::ReadFloatChild("volume", &parent, volume));
    EXPECT_EQ(volume, 0.5f);
}

TEST(LexicalCast, ThrowsOnlyThroughTheThrowingForm) {
    // lexical_cast follows the stream rules: a trailing space is accepted, while "5.0" is not an
    // int and throws bad_lexical_cast.
    EXPECT_EQ(zu::lexical_cast<int>(std::string("12 ")), 12);
    EXPECT_THROW(zu::lexical_cast<int>(std::string("5.0")), zu::bad_lexical_cast);
    // A float converts to its short text form, "0.1", not to a longer expansion such as
    // "0.100000001".
    EXPECT_EQ(zu::lexical_cast<std::string>(0.1f), "0.1");
    int value = 3;
    // TryLexicalCast reports failure through its result and leaves the target at 3.
    EXPECT_FALSE(zu::TryLexicalCast(std::string("x"), value));
    EXPECT_EQ(value, 3);
    zu::any held = 5;
    EXPECT_EQ(zu::any_cast<int>(held), 5);
    // any_cast needs the exact held type: an int that is held cannot be read as a float.
    EXPECT_THROW(zu::any_cast<float>(held), zu::bad_any_cast);
}


// What a string stream with white-space skipping off reads: the rule every
// number the game reads follows, however it is read.
template <class T>
bool StreamReads(const std::string& text, T& value) {
    // Turning off skipws makes a leading space fail the first extraction; std::ws then eats
    // trailing white space and the peek demands the end, so "12 " reads while " 12", "12x" and "1
    // 2" do not.
    std::istringstream in(text);
    in.unsetf(std::ios::skipws);
    T read{};
    if (!(in >> read)) return false;
    in >> std::ws;
    if (in.peek() != std::char_traits<char>::eof()) return false;
    // The value is written only on success, matching how TryLexicalCast leaves its target
    // untouched on failure.
    value = read;
    return true;
}

template <class T>
void ExpectReadAsTheStreamReads(const std::string& text) {
    T expected{}, read{};
    const bool streamed = StreamReads(text, expected);
    // TryLexicalCast must succeed exactly where the stream does; an ASSERT here returns only from
    // this helper, so the calling loop goes on with the next text and type.
    ASSERT_EQ(zu::TryLexicalCast(text, read), streamed) << "\"" << text << "\"";
    // When both fail there is no value to compare.
    if (!streamed) return;
    if constexpr (std::is_floating_point_v<T>) {
        // Floats are compared bit for bit, so "-0" must give negative zero and a result one unit
        // in the last place off counts as a mismatch, where == would let −0 pass as 0.
        ASSERT_EQ(std::memcmp(&read, &expected, sizeof(T)), 0) << "\"" << text << "\" read " << read << " not " << expected;
    } else {
        ASSERT_EQ(read, expected) << "\"" << text << "\"";
    }
}

TEST(LexicalCast, NumbersReadAsAStringStreamReadsThem) {
    // The texts cover signs, white space, partial and malformed exponents, hex forms, infinities,
    // float overflow and underflow, the edges of each integer width, grouping separators and
    // non-ASCII digits.
    const char* const texts[] = {
        "0", "-0", "+0", "12", "+12", "-12", "007", "12 ", "12\t\r\n", " 12", "12x", "1 2", "", " ", "+", "-", "+-1",
        "--1", "1.", ".5", "-.5", "+.5", ".", "-.", "1.5", "-1.25e3", "1e5", "1E+05", "1e-05", "1e", "1e+", "1e 5",
        "1.5.2", "0x10", "0x1p3", "inf", "-inf", "nan", "1e39", "-1e39", "1e-39", "1e-46", "1e309", "1e-320",
        "3.4028235e38", "3.4028236e38", "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967295",
        "4294967296", "-1", "65535", "65536", "-32769", "9223372036854775807", "9223372036854775808",
        "18446744073709551615", "18446744073709551616", "0.1", "0.3333333", "143456.78", "1234567890123456789012345",
        "0.000000000000000000000000000000000000000000001", "1,5", "1_000", "١٢",
    };
    for (const char* text : texts) {
        ExpectReadAsTheStreamReads<float>(text);
        ExpectReadAsTheStreamReads<double>(text);
        ExpectReadAsTheStreamReads<int>(text);
        ExpectReadAsTheStreamReads<unsigned int>(text);
        ExpectReadAsTheStreamReads<short>(text);
        ExpectReadAsTheStreamReads<unsigned short>(text);
        ExpectReadAsTheStreamReads<long long>(text);
        ExpectReadAsTheStreamReads<unsigned long>(text);
        // Without boolalpha the stream reads a bool as a number and accepts only 0 and 1, so the
        // cast must also refuse texts such as "12" or "-1".
        ExpectReadAsTheStreamReads<bool>(text);
    }
    // Values as the game writes them and as other tools print them.
    std::mt19937 random(7);
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 20000; ++i) {
        uint32_t word = bits(random);
        float f;
        std::memcpy(&f, &word, sizeof(f));
        // Infinities and NaNs are skipped, because printf would write them as words rather than
        // digits.
        if (!std::isfinite(f)) continue;
        // 64 bytes hold the longest form: "%.3f" of the largest float, about 3.4e38, is 39 digits
        // plus ".000" and a sign, 44 characters.
        char printed[64];
        for (const char* format : {"%.9g", "%.7g", "%g", "%.3f", "%e"}) {
            // The formats give nine and seven significant digits, six with %g, fixed point that
            // can round small values to 0.000, and exponent form.
            std::snprintf(printed, sizeof(printed), format, double(f));
            ExpectReadAsTheStreamReads<float>(printed);
            ExpectReadAsTheStreamReads<double>(printed);
        }
        ExpectReadAsTheStreamReads<float>(zu::lexical_cast<std::string>(f));
        // The same random word also serves as int and unsigned text, reaching the whole 32-bit
        // range of both.
        ExpectReadAsTheStreamReads<int>(std::to_string(int32_t(word)));
        ExpectReadAsTheStreamReads<unsigned int>(std::to_string(word));
    }
}

// Values a file holds that cannot be used keep the reader's default, and the
// log names the file once per kind of damage, with the first such value.
TEST(XmlValues, DamagedValuesOfAFileKeepTheDefaultAndAreLoggedOncePerKind) {
    TempDir dir;
    const std::string path = dir.File("damaged.xml");
    // Each child is damaged in one way: letters, nan and inf, trailing junk, a word where a flag
    // belongs, a vector or quaternion with a missing or garbled component, over-long text and a
    // negative set size; only <fine> is sound.
    WriteFileText(path, "<data><cash>abc</cash><day>nan</day><speed>inf</speed><count>5x</count><on>true</on>"
                        "<at X=\"1\" Y=\"2\"/><turn X=\"1\" Y=\"oops\" Z=\"0\" W=\"1\"/>"
                        "<name>" + std::string(zuDamagedValues::MAX_TEXT_LENGTH + 10, 'n') + "</name>"
                        "<kinds size=\"-4\" v0=\"1\"/><fine>7</fine></data>");
    TiXmlDocument document;
    LogCapture log;
    {
        // The file is closed right after loading, because the document already holds everything
        // the reads below need.
        FILE* file = zuFileIO::Open(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(zuFileIO::LoadXmlDocument(file, path, document));
        std::fclose(file);
    }
    const TiXmlElement* root = document.RootElement();
    float cash = 10.0f, day = 1.0f, speed = 2.0f;
    int count = 3, fine = 0;
    bool on = true;
    D3DXVECTOR3 at(4, 5, 6);
    D3DXQUATERNION turn(0, 0, 0, 1);
    // Each reader returns true because the child exists, yet every damaged value keeps the default
    // set just above.
    EXPECT_TRUE(zuFileIO::ReadFloatChild("cash", root, cash));
    EXPECT_TRUE(zuFileIO::ReadFloatChild("day", root, day));
    EXPECT_TRUE(zuFileIO::ReadFloatChild("speed", root, speed));
    EXPECT_TRUE(zuFileIO::ReadIntChild("count", root, count));
    EXPECT_TRUE(zuFileIO::ReadBoolChild("on", root, on));
    EXPECT_TRUE(zuFileIO::ReadVectorChild("at", root, at));
    EXPECT_TRUE(zuFileIO::ReadQuatChild("turn", root, turn));
    EXPECT_TRUE(zuFileIO::ReadIntChild("fine", root, fine));
    std::string name;
    EXPECT_TRUE(zuFileIO::ReadStringChild("name", root, name));
    zuSet kinds;
    EXPECT_TRUE(zuFileIO::ReadBitSetChild("kinds", root, kinds));
    EXPECT_EQ(cash, 10.0f);
    EXPECT_EQ(day, 1.0f);
    EXPECT_EQ(speed, 2.0f);
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(on);
    EXPECT_EQ(at, D3DXVECTOR3(4, 5, 6));
    EXPECT_EQ(turn, D3DXQUATERNION(0, 0, 0, 1));
    EXPECT_EQ(fine, 7);
    // Over-long text is not refused but cut to MAX_TEXT_LENGTH characters.
    EXPECT_EQ(name.size(), zuDamagedValues::MAX_TEXT_LENGTH);

    const std::string& text = log.Text();
    const struct {
        const char* kind;
        const char* first;
    } kinds_logged[] = {
        {"unreadable number", "<cash> \"abc\""},
        {"unreadable flag", "<on> \"true\""},
        {"incomplete vector", "<at X=\"1\" Y=\"2\">"},
        {"text too long", "<name> of "},
        {"unreadable bit set", "<kinds size=\"-4\">"},
    };
    for (const auto& k : kinds_logged) {
        SCOPED_TRACE(k.kind);
        // Each expected line names the file, the kind and the first damaged value of that kind,
        // such as <cash> "abc" among the unreadable numbers.
        const std::string line = "Damaged value in '" + path + "': " + k.kind + ", " + k.first;
        const size_t at_line = text.find(line);
        EXPECT_NE(at_line, std::string::npos) << text;
        // One line per kind: the later values of the kind are not listed.
        EXPECT_EQ(text.find("Damaged value in '" + path + "': " + k.kind + ",", at_line + 1), std::string::npos)
            << text;
    }

    // The same file read again is reported again.
    LogCapture again;
    // Only <count> is read this time; because <cash>, not <count>, was the first unreadable number
    // of the first load, its line here shows that the once-per-kind record starts over with each
    // load.
    TiXmlDocument second;
    FILE* file = zuFileIO::Open(path.c_str(), "rb");
    ASSERT_TRUE(zuFileIO::LoadXmlDocument(file, path, second));
    std::fclose(file);
    // The plain value reader reports damage too: "5x" gives 0 and produces the line checked below.
    EXPECT_EQ(zuFileIO::GetIntValue(second.RootElement()->FirstChildElement("count")), 0);
    EXPECT_NE(again.Text().find("Damaged value in '" + path + "': unreadable number, <count> \"5x\""),
              std::string::npos)
        << again.Text();
}

}  // namespace
