// Reading XML files: deeply nested documents are refused before the parser
// recurses into them, and every other document reads as the parser reads it.
#include "framework/FileIO.h"
#include "framework/XmlDocument.h"
#include "tests/common/TestSupport.h"
#include "tests/framework/FrameworkTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

// The deepest element nesting the parser built, counting the elements it
// started even where it then gave up.
int TreeDepth(const TiXmlNode* node) {
    int deepest = 0;
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
        if (child->ToElement()) deepest = std::max(deepest, 1 + TreeDepth(child));
    return deepest;
}

std::string Padded(std::string text) {
    text.append(4, '\0');
    return text;
}

int Depth(const std::string& text) { return XmlNestingDepth(Padded(text).c_str(), 1000); }

bool Load(const std::string& path, TiXmlDocument& document) {
    FILE* file = zuFileIO::Open(path.c_str(), "rb");
    const bool loaded = zuFileIO::LoadXmlDocument(file, path, document);
    if (file) std::fclose(file);
    return loaded;
}

TEST(XmlDocument, NestingIsCountedAsTheParserReadsTheText) {
    const struct {
        const char* name;
        std::string text;
        int depth;
    } cases[] = {
        {"plain", "<a><b><c/></b><b>x</b></a>", 3},
        {"siblings at the top", "<a><b/></a><a><b><c/></b></a>", 3},
        {"end tags in a quoted value", "<a x='</a></a>'><b></b></a>", 2},
        {"end tags in a comment", "<a><!--</a>--><b><c/></b></a>", 3},
        {"end tags in CDATA", "<a><![CDATA[</a>]]><b><c/></b></a>", 3},
        {"a wrong end tag stops the parser", "<a><b></a><c><d><e/></d></c>", 2},
        {"text at the top stops the parser", "<a/>text<b><c><d/></c></b>", 1},
        // With UTF-8 declared, a lead byte takes the next bytes with it, so
        // the '<' after it is text and the element closes later.
        {"UTF-8 takes the bytes after a lead byte",
         "<?xml version='1.0' encoding='utf-8'?><a>\xE2</a><b><c/></b></a>", 3},
        {"other encodings take one byte at a time",
         "<?xml version='1.0' encoding='latin1'?><a>\xE2</a><b><c/></b></a>", 2},
        {"a byte-order mark means UTF-8", "\xEF\xBB\xBF<a>\xC3</a><b/></a>", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TiXmlDocument document;
        document.Parse(Padded(c.text).c_str());
        EXPECT_EQ(TreeDepth(&document), c.depth);
        EXPECT_EQ(Depth(c.text), c.depth);
    }
    EXPECT_EQ(XmlNestingDepth(Padded(std::string(300, '<') + "a>").c_str(), 10), 0);
    std::string deep;
    for (int i = 0; i < 20; ++i) deep += "<a>";
    EXPECT_EQ(XmlNestingDepth(Padded(deep).c_str(), 10), 11);  // counting stops past the limit
}

// Random documents of the pieces where a reader is easily fooled; the count
// must match the parser's own nesting on every one.
TEST(XmlDocument, NestingMatchesTheParserOnRandomDocuments) {
    static const char* const kPieces[] = {
        "<a>", "</a>", "<b>", "</b>", "<a/>", "<b x='1'>", "<a y=\"</a>\">", "<a z=v>", "'", "\"", "=", ">",
        "<", "/", "/>", "</", " ", "\n", "\t", "text", "&amp;", "&#x41;", "&#65;", "&#x;", "&", "&#", "<!--",
        "-->", "<![CDATA[", "]]>", "<!DOCTYPE a>", "<!", "<?", "?>", "<?xml ", "<?XML version='1.0'",
        "encoding='utf-8'", "encoding=\"latin1\"", "encoding=''", "standalone='yes'", "\xC3", "\xE2\x82",
        "\xF0", "\xEF\xBB\xBF", "\xEF\xBF\xBE", "" /* a zero byte */, "<_a>", "</_a>", "<1>", "< a>",
    };
    const int pieces = int(sizeof(kPieces) / sizeof(kPieces[0]));
    const char* envRuns = std::getenv("XML_NESTING_RUNS");
    const int runs = envRuns ? std::atoi(envRuns) : 20000;
    std::mt19937 random(7);
    int mismatches = 0;
    for (int run = 0; run < runs && mismatches < 5; ++run) {
        std::string text;
        const int count = int(random() % 40);
        for (int i = 0; i < count; ++i) {
            const int k = int(random() % unsigned(pieces));
            // the zero byte piece is written as one byte
            if (kPieces[k][0] == 0) text += '\0';
            else text += kPieces[k];
        }
        TiXmlDocument document;
        document.Parse(Padded(text).c_str());
        const int expected = TreeDepth(&document);
        const int counted = Depth(text);
        if (counted != expected) {
            ++mismatches;
            ADD_FAILURE() << "document " << run << " nests " << expected << ", counted " << counted << ": "
                          << ::testing::PrintToString(text);
        }
    }
}

TEST(XmlDocument, DeeplyNestedFilesAreRefusedBeforeParsing) {
    TempDir dir;
    std::string deep;
    for (int i = 0; i < 40000; ++i) deep += "<Entity>";
    WriteFileText(dir.File("deep.xml"), "<root>" + deep + "</root>");
    std::string fine = "<root>";
    for (int i = 0; i < kMaxXmlNesting - 1; ++i) fine += "<a>";
    for (int i = 0; i < kMaxXmlNesting - 1; ++i) fine += "</a>";
    WriteFileText(dir.File("fine.xml"), fine + "</root>");

    LogCapture log;
    TiXmlDocument document;
    EXPECT_FALSE(Load(dir.File("deep.xml"), document));
    EXPECT_EQ(document.FirstChild(), nullptr);
    EXPECT_NE(log.Text().find("XML file '" + dir.File("deep.xml") + "' nests elements deeper than 256 levels"),
              std::string::npos)
        << log.Text();
    EXPECT_TRUE(Load(dir.File("fine.xml"), document)) << document.ErrorDesc();
    EXPECT_EQ(TreeDepth(&document), kMaxXmlNesting);
}

// Every XML file of the game reads exactly as the parser's own file reader
// reads it, far from the nesting limit.
TEST(XmlDocument, TheGamesFilesReadAsTheParserReadsThem) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(GAME_CONTENT_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        TiXmlDocument ours, theirs;
        const bool loaded = Load(path, ours);
        EXPECT_EQ(loaded, theirs.LoadFile(path.c_str()));
        TiXmlPrinter a, b;
        ours.Accept(&a);
        theirs.Accept(&b);
        EXPECT_EQ(a.Str(), b.Str());
        EXPECT_LT(TreeDepth(&ours), 32);
        ++files;
    }
    EXPECT_GT(files, 0);
}

TEST(XmlDocument, LineEndsReadAsTheParsersFileReaderLeavesThem) {
    TempDir dir;
    WriteFileText(dir.File("ends.xml"), "<a>\r\n<b>one\rtwo\r\nthree</b>\r\n<c x='1\r2'/>\r</a>\r");
    TiXmlDocument ours, theirs;
    ASSERT_TRUE(Load(dir.File("ends.xml"), ours));
    ASSERT_TRUE(theirs.LoadFile(dir.File("ends.xml").c_str()));
    TiXmlPrinter a, b;
    ours.Accept(&a);
    theirs.Accept(&b);
    EXPECT_EQ(a.Str(), b.Str());
    EXPECT_FALSE(zuFileIO::LoadXmlDocument(nullptr, "none.xml", ours));
}

}  // namespace
