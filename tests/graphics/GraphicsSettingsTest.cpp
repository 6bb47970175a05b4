/*
 * Checks how the [Begin Graphics Config] section of a config file is read and written back. When
 * the section is missing, the defaults are written; lines outside the section keep their place;
 * keys must match exactly; values the device or the program cannot take fall back to the defaults
 * with a log line; a blocked rewrite leaves the old file; and long lines survive. Every test runs
 * in its own temporary working folder, so Game.cfg and temp.cfg are relative to it.
 */
#include "graphics/GraphicsManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "tests/common/TestSupport.h"
#include "tests/graphics/TestLog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The exact section a save writes for a manager on the default null-device config, in key order.
const char* const kDefaultSection =
    "[Begin Graphics Config]\n3DHardware=1\nFullScreen=0\nFSDisplayWidth=800\nFSDisplayHeight=600\n"
    "FS3DDisplayWidth=800\nFS3DDisplayHeight=600\nBitsPerPixel=16\nGfxDetail=1\nMagMinFiltering=Linear\n"
    "EnableDepthStencil=1\nDepthStencilFormat=D16\nDisplayDriver=Default\n[End Graphics Config]\n";

class Settings : public ::testing::Test {
protected:
    void SetUp() override { d3d9::ResetConfig(); }
    TempDir dir;
    ScopedWorkingDir cwd{dir.Path()};
};

// Load fails while the file has no graphics section. The first save appends the section after the
// foreign sections, and a second save leaves the file byte for byte the same.
TEST_F(Settings, WritesTheDefaultsAndKeepsForeignLines) {
    WriteFileText("Game.cfg", "[Begin Game Config]\nSoundVolume=3\n[End Game Config]\n"
                              "[Begin Font Config]\nLoadFont=big,ui/fonts/big.zuff\n[End Font Config]\n");
    {
        zuGraphicsManager gm;
        ASSERT_TRUE(gm.Initialize(nullptr, "Game.cfg", nullptr, false));
        EXPECT_FALSE(gm.LoadGraphicsSettings("Game.cfg"));  // no section yet
        ASSERT_TRUE(gm.SaveGraphicsSettings("Game.cfg"));
        std::string once = ReadFileText("Game.cfg");
        EXPECT_EQ(once, std::string("[Begin Game Config]\nSoundVolume=3\n[End Game Config]\n"
                                    "[Begin Font Config]\nLoadFont=big,ui/fonts/big.zuff\n[End Font Config]\n") +
                            kDefaultSection);
        ASSERT_TRUE(gm.SaveGraphicsSettings("Game.cfg"));
        EXPECT_EQ(ReadFileText("Game.cfg"), once);
    }
    // the destructor wrote it back once more, unchanged
    EXPECT_NE(ReadFileText("Game.cfg").find(kDefaultSection), std::string::npos);
}

// Keys are matched exactly: "fullscreen=1" and a bare "FullScreen" are ignored. FS3DDisplayWidth
// sets the screen width and FSDisplayWidth the back buffer. On saving, FS3DDisplayWidth and
// DisplayDriver are written from the mode that is running, not from the file, while the lines
// before and after the section stay where they were.
TEST_F(Settings, ParsesKeysExactlyAndReportsTheRunningMode) {
    WriteFileText("Game.cfg", "before\n[Begin Graphics Config]\nFS3DDisplayWidth=1024\nFSDisplayWidth=800\n"
                              "fullscreen=1\nFullScreen\nDisplayDriver=My Card\nBitsPerPixel=abc\n"
                              "[End Graphics Config]\nafter\n");
    zuGraphicsManager gm;
    ASSERT_TRUE(gm.Initialize(nullptr, "Game.cfg", nullptr, false));
    EXPECT_EQ(gm.GetScreenWidth(), 1024);
    EXPECT_EQ(gm.GetPresentParameters().BackBufferWidth, 800u);
    EXPECT_FALSE(gm.IsFullScreen());
    EXPECT_EQ(gm.GetBitsPerPixel(), 16);  // text reads as 0, which no colour depth is
    ASSERT_TRUE(gm.SaveGraphicsSettings("Game.cfg"));
    std::string text = ReadFileText("Game.cfg");
    EXPECT_EQ(text.rfind("before\n[Begin Graphics Config]\n", 0), 0u);
    EXPECT_NE(text.find("FS3DDisplayWidth=800\n"), std::string::npos);
    EXPECT_NE(text.find("DisplayDriver=Default\n[End Graphics Config]\nafter\n"), std::string::npos);
}

// A 32-bit request on an adapter that offers only R5G6B5 falls back to 16 bits.
TEST_F(Settings, ThirtyTwoBitsFallBackToSixteenWhenNotOffered) {
    WriteFileText("Game.cfg", "[Begin Graphics Config]\nBitsPerPixel=32\n[End Graphics Config]\n");
    // a 16-bit adapter
    auto& config = d3d9::Config();
    config.displayFormats = {D3DFMT_R5G6B5};
    config.modes = {{800, 600, 60, D3DFMT_R5G6B5}};
    config.desktop.Format = D3DFMT_R5G6B5;
    zuGraphicsManager gm;
    ASSERT_TRUE(gm.Initialize(nullptr, "Game.cfg", nullptr, false));
    EXPECT_EQ(gm.GetBitsPerPixel(), 16);
}

// The save goes through temp.cfg. A folder of that name makes the save fail and leaves Game.cfg as
// it was; once the folder is gone, the section is appended after the old text.
TEST_F(Settings, AFailedRewriteKeepsTheOldFile) {
    zuGraphicsManager gm;
    EXPECT_FALSE(gm.SaveGraphicsSettings(""));
    WriteFileText("Game.cfg", "keep me\n");
    // temp.cfg cannot be created where a folder of that name stands
    ASSERT_EQ(::mkdir("temp.cfg", 0755), 0);
    EXPECT_FALSE(gm.SaveGraphicsSettings("Game.cfg"));
    EXPECT_EQ(ReadFileText("Game.cfg"), "keep me\n");
    ::rmdir("temp.cfg");
    EXPECT_TRUE(gm.SaveGraphicsSettings("Game.cfg"));
    EXPECT_EQ(ReadFileText("Game.cfg").rfind("keep me\n[Begin Graphics Config]\n", 0), 0u);
}

// Each case writes a one-line section, starts a fresh manager, reads the value back and checks for
// a log line naming the key. 4294967297 is 2^32 + 1, which would read as 1 if cut to 32 bits; it
// falls back to the default instead. Cases with no saved line are checked through their getter
// only.
TEST_F(Settings, ValuesTheDeviceOrTheProgramCannotTakeFallBackToTheDefaults) {
    const struct {
        const char* line;
        int (*read)(const zuGraphicsManager&);
        int expected;
        const char* saved;  // the line written back, or null
    } cases[] = {
        {"FSDisplayWidth=-800", [](const zuGraphicsManager& g) { return int(g.GetPresentParameters().BackBufferWidth); },
         800, "FSDisplayWidth=800"},
        {"FSDisplayHeight=0", [](const zuGraphicsManager& g) { return int(g.GetPresentParameters().BackBufferHeight); },
         600, "FSDisplayHeight=600"},
        {"FSDisplayWidth=100000", [](const zuGraphicsManager& g) { return g.GetCurrentWidth(); }, 800,
         "FSDisplayWidth=800"},
        {"FSDisplayHeight=100000", [](const zuGraphicsManager& g) { return g.GetCurrentHeight(); }, 600,
         "FS3DDisplayHeight=600"},
        {"FSDisplayWidth=4294967297", [](const zuGraphicsManager& g) { return g.GetCurrentWidth(); }, 800,
         "FSDisplayWidth=800"},
        {"FS3DDisplayWidth=0", [](const zuGraphicsManager& g) { return g.GetScreenWidth(); }, 800, nullptr},
        {"FS3DDisplayHeight=5000", [](const zuGraphicsManager& g) { return g.GetScreenHeight(); }, 600, nullptr},
        {"BitsPerPixel=7", [](const zuGraphicsManager& g) { return g.GetBitsPerPixel(); }, 16, "BitsPerPixel=16"},
        {"BitsPerPixel=99999999999", [](const zuGraphicsManager& g) { return g.GetBitsPerPixel(); }, 16,
         "BitsPerPixel=16"},
        {"FullScreen=4294967297", [](const zuGraphicsManager& g) { return int(g.IsFullScreen()); }, 0,
         "FullScreen=0"},
        {"GfxDetail=-99999999999", [](const zuGraphicsManager&) { return 0; }, 0, "GfxDetail=1"},  // stored only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        WriteFileText("Game.cfg", std::string("[Begin Graphics Config]\n") + c.line + "\n[End Graphics Config]\n");
        // The log size is taken before the manager starts, so the search below finds only this
        // case's lines.
        const size_t logged = GraphicsLogText().size();
        zuGraphicsManager gm;
        ASSERT_TRUE(gm.Initialize(nullptr, "Game.cfg", nullptr, false));
        EXPECT_EQ(c.read(gm), c.expected);
        const std::string key = std::string(c.line).substr(0, std::string(c.line).find('='));
        EXPECT_NE(GraphicsLogText().find("Graphics setting '" + key + "=", logged), std::string::npos);
        ASSERT_TRUE(gm.SaveGraphicsSettings("Game.cfg"));
        if (c.saved) {
            EXPECT_NE(ReadFileText("Game.cfg").find(std::string(c.saved) + "\n"), std::string::npos);
        }
    }
    // Values the device takes stay as they are, without a log line.
    WriteFileText("Game.cfg", "[Begin Graphics Config]\nFSDisplayWidth=1024\nFSDisplayHeight=768\n"
                              "BitsPerPixel=32\n[End Graphics Config]\n");
    const size_t logged = GraphicsLogText().size();
    zuGraphicsManager gm;
    ASSERT_TRUE(gm.Initialize(nullptr, "Game.cfg", nullptr, false));
    EXPECT_EQ(gm.GetCurrentWidth(), 1024);
    EXPECT_EQ(gm.GetCurrentHeight(), 768);
    EXPECT_EQ(gm.GetBitsPerPixel(), 32);
    EXPECT_EQ(GraphicsLogText().find("Graphics setting", logged), std::string::npos);
}

TEST_F(Settings, LongForeignLinesSurviveEverySave) {
    // A game-section line of 300 characters, a CR LF line and one of 1000
    // characters after the section.
    const std::string before = "[Begin Game Config]\nPlayerName=" + std::string(289, 'n') +
                               "\nSaveFolder=saves\r\n[End Game Config]\n";
    const std::string after = "Notes=" + std::string(994, 'z') + "\n";
    // "MagMinFiltering=" is 16 characters, and with 239 q's that makes exactly 255, so
    // "FullScreen=1" is the second piece.
    const std::string longValue = "MagMinFiltering=" + std::string(239, 'q') + "FullScreen=1";
    WriteFileText("Game.cfg", before + "[Begin Graphics Config]\n" + longValue + "\n[End Graphics Config]\n" + after);
    zuGraphicsManager gm;
    ASSERT_TRUE(gm.LoadGraphicsSettings("Game.cfg"));
    // the long line is read in pieces of 255: the second piece is a line of its own
    EXPECT_TRUE(gm.IsFullScreen());
    // Two saves check that the CR LF line and the long lines on both sides of the section come
    // through every save unchanged.
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(gm.SaveGraphicsSettings("Game.cfg"));
    const std::string text = ReadFileText("Game.cfg");
    EXPECT_EQ(text.rfind(before + "[Begin Graphics Config]\n", 0), 0u);
    ASSERT_GE(text.size(), after.size());
    EXPECT_EQ(text.substr(text.size() - after.size()), after);
}

}  // namespace
