// Layout files: the text and binary forms, their versions, the creator
// registry, damaged files and the round trip of the converter.
#include "framework/BinaryStream.h"
#include "gui/Cursor.h"
#include "gui/ImageGlyph.h"
#include "gui/Layout.h"
#include "gui/text/Text.h"
#include "tests/common/TestSupport.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "tests/gui/GuiTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// A window with a text and an image in the forms of three versions: 1.03
// has no IDs, 1.04 adds them, 1.06 the image's texture coordinates and 1.11
// alpha hit testing.
std::string WindowLayout(const std::string& version) {
    // The ID lines are left out only for 1.03. The alpha hit testing lines and the texture
    // coordinates are written only for 1.11, so any version between 1.04 and 1.11 gets neither
    // from this builder.
    const bool ids = version != "1.03", alphaHit = version == "1.11";
    std::string s = "T\n" + version + "\n[Window]\nReportedPos 0 0 0 0\nDraggable true\nAlignment 9\n";
    if (alphaHit) s += "AlphaHitTesting false\n";
    s += "PassMouse true\nNotes some notes\nName main menu\n";
    if (ids) s += "ID 3\n";
    s += "Position 10 0 20 0\nSize 200 0 100 0\nVisible true\nChildOrder -1\nClipMode 1\nNumChildren 2\n";
    s += "[Text]\n_Font system\n_Text Hello there\n_ForeColor 1 1 1 1\n_Name \n_Position 5 0 6 0\nName caption\n";
    if (ids) s += "ID 4\n";
    s += "Position 5 0 6 0\nSize 0 0 0 0\nVisible true\nChildOrder 0\nClipMode 0\nNumChildren 0\n";
    s += "[Image]\n_Tiling false\n_Filename ui/none.tga\n_BufferWidth 0 0 0 0\n_Size 50 0 40 0\n_Alpha false\n";
    if (alphaHit) s += "_AlphaHitTesting true\n";
    s += "_Filtering 0\n_ForeColor 1 0 0 1\n_Name \n_Position 30 0 40 0\n";
    if (alphaHit) s += "0 0 1 1\n";  // texture coordinates from 1.06 on
    s += "Name picture\n";
    if (ids) s += "ID 5\n";
    s += "Position 30 0 40 0\nSize 50 0 40 0\nVisible false\nChildOrder 1\nClipMode 0\nNumChildren 0\n";
    return s;
}

guiGlyph* LoadText(const std::string& text) {
    std::istringstream in(text);
    return LoadGlyphFromStream(in);
}

// Takes one reference and drops it again. The tests use this to let go of each tree a loader
// returned. A null result is ignored, so failed loads can pass through it too.
void Destroy(guiGlyph* glyph) {
    if (!glyph) return;
    glyph->AddRef();
    glyph->Release();
}

class Layouts : public GuiTest {};

TEST_F(Layouts, TextLayoutsOfEveryVersionLoad) {
    for (const char* version : {"1.03", "1.04", "1.11"}) {
        SCOPED_TRACE(version);
        guiGlyph* root = LoadText(WindowLayout(version));
        guiWindow* window = guiCast<guiWindow>(root);
        ASSERT_NE(window, nullptr);
        const bool ids = std::string(version) != "1.03";
        EXPECT_EQ(window->GetName(), "main menu");
        EXPECT_EQ(window->GetID(), ids ? 3 : -1);
        EXPECT_EQ(window->GetPosition(), guiVector(10, 20));
        EXPECT_EQ(window->GetNotes(), "some notes");
        EXPECT_TRUE(window->IsDraggable());
        ASSERT_EQ(window->GetChildCount(), 2);
        guiText* text = guiCast<guiText>(window->FindChild("CAPTION"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetText(), "Hello there");
        EXPECT_EQ(text->GetID(), ids ? 4 : -1);
        guiImage* image = guiCast<guiImage>(window->FindChild("picture"));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetPosition(), guiVector(30, 40));
        EXPECT_FALSE(image->IsVisible());
        // Only the 1.11 form writes "_AlphaHitTesting true" for the image.
        EXPECT_EQ(image->GetAlphaHitTesting(), std::string(version) == "1.11");
        EXPECT_FLOAT_EQ(image->GetColor().g, 0.0f);
        Destroy(root);
    }
}

TEST_F(Layouts, AVersionWithoutIdsReadAsOneWithThemFails) {
    std::string text = WindowLayout("1.03");
    // Once relabelled as 1.04, the reader expects ID lines that the 1.03 text lacks. The whole
    // load then yields null rather than a partial tree.
    text.replace(text.find("1.03"), 4, "1.04");
    EXPECT_EQ(LoadText(text), nullptr);
}

// A version the readers do not know is named in the log with its file and
// read as the current one.
TEST_F(Layouts, AnUnknownVersionIsNamedAndReadAsTheCurrentOne) {
    TempDir dir;
    // The three versions lie above, below and between the known ones. Each is read with the 1.11
    // rules, which is why the 1.11-only image fields still parse and alpha hit testing comes out
    // true.
    for (const char* version : {"9.5", "0.5", "1.2"}) {
        SCOPED_TRACE(version);
        std::string text = WindowLayout("1.11");
        text.replace(text.find("1.11"), 4, version);
        const std::string file = dir.File(std::string("v") + version + ".zub");
        WriteFileText(file, text);
        LogCapture log;
        // The file is loaded by path so that the log line can name it.
        guiGlyph* root = LoadGlyphFromLayout(file);
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(guiCast<guiImage>(root->FindChild("picture"))->GetAlphaHitTesting());
        EXPECT_NE(log.Text().find("Layout '" + file + "' is of version " + version +
                                  ", which the game does not know; it is read as version 1.11."),
                  std::string::npos)
            << log.Text();
        Destroy(root);
    }
}

TEST_F(Layouts, ABinaryWindowLoadsFromItsId) {
    std::string bytes = "B1.11\n";
    const int32_t id = 10;
    bytes.append(reinterpret_cast<const char*>(&id), 4);
    std::stringstream body;
    guiWindow window("loaded", guiVector(1, 2), guiVector(3, 4), ALIGN_LEFT | ALIGN_TOP);
    window.AddRef();
    zuBinaryStream out(body.rdbuf());
    window.WriteBinary(out);
    bytes += body.str();
    std::istringstream in(bytes);
    guiGlyph* root = LoadGlyphFromStream(in);
    ASSERT_NE(guiCast<guiWindow>(root), nullptr);
    EXPECT_EQ(root->GetName(), "loaded");
    EXPECT_EQ(root->GetSize(), guiVector(3, 4));
    Destroy(root);
}

TEST_F(Layouts, TheFirstCreatorOfAKindStays) {
    // A second creator for the same kind is registered while the built-in one already exists.
    // Every lookup must still return the first creator.
    struct Second : public guiCreatorOf<guiWindow> {};
    Second second;
    guiGlyphCreator* first = FindCreatorByName("[Window]");
    ASSERT_NE(first, nullptr);
    RegisterGlyphCreator(&second);
    EXPECT_EQ(FindCreatorByName("[Window]"), first);
    EXPECT_EQ(FindCreatorById(10), first);
    EXPECT_EQ(FindCreatorById(11), nullptr);
    EXPECT_EQ(FindCreatorByName("[window]"), nullptr);
}

// Damaged binary layouts fail whole, without a partial tree.
TEST_F(Layouts, DamagedBinaryLayoutsFailCleanly) {
    guiWindow window("w", guiVector(0, 0), guiVector(10, 10), ALIGN_LEFT | ALIGN_TOP);
    window.AddRef();
    window.AddChild(new guiText(guiVector(0, 0), guiVector(0, 0)), nullptr);
    std::ostringstream good;
    WriteLayoutBinary(good, window);
    const std::string bytes = good.str();
    {
        std::istringstream in(bytes);
        guiGlyph* root = LoadGlyphFromStream(in);
        ASSERT_NE(root, nullptr);
        Destroy(root);
    }
    // The binary header is 6 bytes of "B1.11\n" plus the 4-byte kind id, so the window's body
    // starts at byte 10.
    const size_t header = std::strlen("B1.11\n") + 4;
    // Overwrites 4 bytes at the given offset with the int in native byte order, leaving the rest
    // of the copy intact.
    auto withInt = [&](size_t at, int32_t value) {
        std::string damaged = bytes;
        std::memcpy(&damaged[at], &value, 4);
        return damaged;
    };
    // Offsets in the window's body: reported position (16), draggable (1),
    // alignment (4), alpha hit testing (1), pass mouse (1), the notes' length.
    const size_t notes = header + 16 + 1 + 4 + 1 + 1;
    // The notes are empty, so their length at byte 33 is followed directly by the name's length at
    // 37.
    const size_t name = notes + 4;
    // The name's length and its single byte "w" are followed by 45 more bytes of fixed fields,
    // which puts the child count at byte 87. The int at 91 is the first child's kind id.
    const size_t children = name + 4 + 1 + 4 + 16 + 16 + 1 + 4 + 4;
    struct Row {
        const char* name;
        std::string data;
    };
    const Row rows[] = {
        {"cut in the middle", bytes.substr(0, bytes.size() / 2)},
        {"negative text length", withInt(notes, -5)},
        {"text length beyond the data", withInt(notes, 0x7FFFFFF0)},
        {"name length beyond the data", withInt(name, 1 << 30)},
        {"negative child count", withInt(children, -1)},
        {"child count beyond the data", withInt(children, 1 << 28)},
        {"unknown kind id 11", withInt(children + 4, 11)},
        {"no version", std::string("B")},
        {"neither form", std::string("X1.11\n")},
    };
    for (const Row& row : rows) {
        std::istringstream in(row.data);
        EXPECT_EQ(LoadGlyphFromStream(in), nullptr) << row.name;
    }
    // Loading into an existing window leaves it without a half-built tree.
    guiWindow target;
    target.AddRef();
    // The truncated data must make the call fail and leave the target with no children at all.
    std::istringstream in(rows[0].data);
    EXPECT_FALSE(LoadLayoutIntoWindowFromStream(&target, in));
    EXPECT_EQ(target.GetChildCount(), 0);
}

TEST_F(Layouts, AnUnknownTagEndsTheLoad) {
    std::string text = WindowLayout("1.11");
    // An unknown tag makes the loader return null rather than a window missing its image.
    text.replace(text.find("[Image]"), 7, "[Gadget]");
    EXPECT_EQ(LoadText(text), nullptr);
    std::string deep = "T\n1.11\n";
    // Each text declares one child, so the 200 texts nest 200 deep and the last one declares a
    // child that is absent. The load yields null.
    for (int i = 0; i < 200; ++i)
        deep += "[Text]\n_Font system\n_Text x\n_ForeColor 1 1 1 1\n_Name \n_Position 0 0 0 0\nName n\nID 1\n"
                "Position 0 0 0 0\nSize 0 0 0 0\nVisible true\nChildOrder 0\nClipMode 0\nNumChildren 1\n";
    EXPECT_EQ(LoadText(deep), nullptr);
}

TEST_F(Layouts, LinesKeepBlanksAndMayBeEmpty) {
    std::string text = WindowLayout("1.11");
    // "Notes" with no blank after it still reads, as an empty string.
    text.replace(text.find("Notes some notes"), 16, "Notes");
    // Only the one blank after the key is dropped, so the value keeps its leading blank: " two
    // blanks".
    text.replace(text.find("_Text Hello there"), 17, "_Text  two  blanks");
    guiGlyph* root = LoadText(text);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->As<guiWindow>()->GetNotes(), "");
    EXPECT_EQ(guiCast<guiText>(root->FindChild("caption"))->GetText(), " two  blanks");
    Destroy(root);
    // Windows line ends read the same.
    std::string crlf;
    // A '\r' is put before every '\n' to build the same layout with CRLF line ends.
    for (char c : WindowLayout("1.11")) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    root = LoadText(crlf);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "main menu");
    Destroy(root);
}

// A glyph that reads another layout in the middle of its own, as a proxy
// loading its file does.
class NestedGlyph : public PlainGlyph {
public:
    // The kind is registered as "[NestedTest]" with id 99, under the base glyph type.
    static zuTypeInfo& StaticType() {
        static zuTypeInfo record("[NestedTest]", 99, &guiTypes::Glyph());
        return record;
    }
    const zuTypeInfo* GetTypeInfo() const override { return &StaticType(); }
    NestedGlyph() = default;
    NestedGlyph(const guiVector&, const guiVector&) {}
    // A complete 1.03 layout is loaded before the glyph reads its own fields. If that inner load
    // left the shared version at 1.03, the outer "ID 9" line would not be read as an ID.
    bool ReadText(std::istream& in) override {
        std::istringstream inner(WindowLayout("1.03"));
        Destroy(LoadGlyphFromStream(inner));
        return guiGlyph::ReadText(in);
    }
};

TEST_F(Layouts, AnInnerLayoutLeavesTheOuterVersionAlone) {
    // The creator is static so that it is still alive for lookups made after this statement.
    static guiCreatorOf<NestedGlyph> creator;
    RegisterGlyphCreator(&creator);
    const std::string outer = "T\n1.11\n[NestedTest]\nName outer\nID 9\nPosition 0 0 0 0\nSize 0 0 0 0\n"
                              "Visible true\nChildOrder 0\nClipMode 0\nNumChildren 0\n";
    guiGlyph* root = LoadText(outer);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetID(), 9);
    Destroy(root);
}

TEST_F(Layouts, TheConverterRoundTripsTextAndBinary) {
    TempDir dir;
    WriteFileText(dir.File("window.zub"), WindowLayout("1.11"));
    const std::string tool = std::string(GAME_BINARY_DIR) + "/tools/layoutconv/layoutconv ";
    auto run = [&](const std::string& from, const std::string& to) {
        return std::system((tool + "'" + dir.File(from) + "' '" + dir.File(to) + "'").c_str());
    };
    // The conversions go text → binary → text → binary → text. Both binaries must match, and so
    // must both generated texts.
    ASSERT_EQ(run("window.zub", "window.bin.zub"), 0);
    ASSERT_EQ(run("window.bin.zub", "window2.zub"), 0);
    ASSERT_EQ(run("window2.zub", "window2.bin.zub"), 0);
    ASSERT_EQ(run("window2.bin.zub", "window3.zub"), 0);
    EXPECT_EQ(ReadFileText(dir.File("window.bin.zub"))[0], 'B');
    EXPECT_EQ(ReadFileText(dir.File("window2.zub")), ReadFileText(dir.File("window3.zub")));
    EXPECT_EQ(ReadFileText(dir.File("window.bin.zub")), ReadFileText(dir.File("window2.bin.zub")));
    // The values survive: what the first conversion read equals the original.
    guiGlyph* original = LoadText(WindowLayout("1.11"));
    guiGlyph* converted = LoadText(ReadFileText(dir.File("window2.zub")));
    ASSERT_NE(original, nullptr);
    ASSERT_NE(converted, nullptr);
    std::ostringstream a, b;
    WriteLayoutText(a, *original);
    WriteLayoutText(b, *converted);
    EXPECT_EQ(a.str(), b.str());
    Destroy(original);
    Destroy(converted);
    // A missing input file must give a nonzero exit status.
    EXPECT_NE(run("missing.zub", "out.zub"), 0);
}

TEST_F(Layouts, ACursorFileNameIsCutAtTheBlank) {
    // The stream starts at the tag with no "T" header, so the version is set by hand before
    // CreateGlyphFromText reads it.
    std::istringstream in("[Cursor]\nFilename ui/my cursor.tga\nHotspot -8 -8\nPassMouse true\nNotes \nName c\nID 1\n"
                          "Position 0 0 0 0\nSize 0 0 0 0\nVisible true\nChildOrder 0\nClipMode 0\nNumChildren 0\n");
    *GetLayoutVersion() = LAYOUT_VERSION_CURRENT;
    guiGlyph* glyph = CreateGlyphFromText(in);
    guiCursor* cursor = guiCast<guiCursor>(glyph);
    ASSERT_NE(cursor, nullptr);
    // The file name is read only up to the first blank, which gives "ui/my".
    EXPECT_EQ(cursor->GetFileName(), "ui/my");
    EXPECT_EQ(cursor->GetOffset(), guiPoint(-8, -8));
    EXPECT_EQ(cursor->GetName(), "c");
    Destroy(glyph);
}

// Every layout our content ships loads in both forms, keeps its tree through a
// write and a reload, and holds every widget the code binds by name.
std::string TextOf(guiGlyph& root) {
    std::ostringstream out;
    WriteLayoutText(out, root);
    return out.str();
}

// Writes the tree in the chosen form and reads it back from the same stream.
guiGlyph* Reload(guiGlyph& root, bool binary) {
    std::stringstream s;
    if (binary) WriteLayoutBinary(s, root);
    else WriteLayoutText(s, root);
    return LoadGlyphFromStream(s);
}

// The names the code looks up in each layout, by file under content/.
const std::map<std::string, std::vector<std::string>>& BoundNames() {
    static const std::map<std::string, std::vector<std::string>> names = {
        {"ui/common/sample_panel.zub", {"picture", "caption", "pointer"}},
    };
    return names;
}

TEST_F(Layouts, EveryContentLayoutLoads) {
    // The working directory moves into the content directory so that "ui" and the map keys resolve
    // from there.
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    int loaded = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("ui")) {
        if (entry.path().extension() != ".zub") continue;
        const std::string file = entry.path().generic_string();
        guiGlyph* root = LoadGlyphFromLayout(file);
        EXPECT_NE(root, nullptr) << file;
        if (!root) continue;
        ++loaded;
        const std::string written = TextOf(*root);
        // The text written from the first load is the reference. Reloads through both forms must
        // write exactly the same text.
        for (int binary = 0; binary < 2; ++binary) {
            guiGlyph* again = Reload(*root, binary);
            ASSERT_NE(again, nullptr) << file << (binary ? " binary" : " text");
            EXPECT_EQ(TextOf(*again), written) << file << (binary ? " binary" : " text");
            Destroy(again);
        }
        auto bound = BoundNames().find(file);
        if (bound != BoundNames().end()) {
            for (const std::string& name : bound->second)
                EXPECT_NE(root->FindChild(name), nullptr) << file << ": " << name;
        }
        Destroy(root);
    }
    EXPECT_GE(loaded, 1);
    for (const auto& [file, names] : BoundNames()) EXPECT_TRUE(std::filesystem::exists(file)) << file;
    // A window built from a file path loads that layout itself. Its name comes from the file, not
    // from the path.
    guiWindow* panel = new guiWindow("ui/common/sample_panel.zub");
    EXPECT_EQ(panel->GetName(), "sample panel");
    EXPECT_NE(guiCast<guiImage>(panel->FindChild("picture")), nullptr);
    EXPECT_NE(guiCast<guiText>(panel->FindChild("caption")), nullptr);
    EXPECT_NE(guiCast<guiCursor>(panel->FindChild("pointer")), nullptr);
    Destroy(panel);
}

}  // namespace
