// The game's section of the settings file: reading, the key lines, the
// rewrite that keeps the other sections, and the setters.
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundWizard.h"
#include "game/Game.h"
#include "graphics/GraphicsManager.h"
#include "graphics/RenderState.h"
#include "gui/GUIManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "tests/common/SingletonSlot.h"
#include "tests/common/TestSupport.h"
#include "tests/framework/FrameworkTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

// A game object of the test's own in a fresh working folder, so every case
// starts from the constructor's defaults; the shared flags the settings
// reach (mute flags, tooltips, low effects) are put back afterwards.
class GameSettings : public ::testing::Test {
protected:
    // The fixture's members, the game included, are built before SetUp runs, so the flags saved
    // here are the ones in force after the game's constructor. The asserts stop the test before
    // TearDown could dereference a null singleton.
    void SetUp() override {
        SoundWizard* wizard = SoundWizard::GetInstance();
        ASSERT_NE(wizard, nullptr);
        ASSERT_NE(GUIManager::GetInstance(), nullptr);
        m_MusicMuted = wizard->IsMusicMuted();
        m_SoundMuted = wizard->IsSoundMuted();
        m_Tooltips = GUIManager::GetInstance()->GetShowTooltips();
        m_LowEffects = zuRenderState::GetLowVisualEffects();
    }
    // This runs before the members are destroyed, so the shared flags are put back while the
    // test's game still exists.
    void TearDown() override {
        SoundWizard::GetInstance()->SetMusicMuted(m_MusicMuted);
        SoundWizard::GetInstance()->SetSoundMuted(m_SoundMuted);
        GUIManager::GetInstance()->SetShowTooltips(m_Tooltips);
        zuRenderState::SetLowVisualEffects(m_LowEffects);
    }

    // The file's bytes as read from the test's temporary folder, for exact comparison with what a
    // save wrote.
    std::string File(const std::string& name) { return ReadFileText(dir.File(name)); }

    // The declaration order matters: the folder exists before the working directory moves into it,
    // and the slot guard is built before the game. Destruction runs in reverse, so the game goes
    // first, then the guard, then the working directory, and the folder is removed last.
    TempDir dir;
    ScopedWorkingDir cwd{dir.Path()};
    SingletonSlotGuard<zuApp> keepGlobalGame;
    Game game;

private:
    // These are placeholders until SetUp overwrites them with the live values.
    bool m_MusicMuted = false, m_SoundMuted = false, m_Tooltips = false, m_LowEffects = false;
};

// The game section exactly as a save writes it for these values.
std::string Section(const std::string& keys) { return "[Begin Game Config]\n" + keys + "[End Game Config]\n"; }

// These are the key lines of a fresh game in the order a save writes them. They match the defaults
// checked below: VisualEffects 2 (high), DefaultCam q, Console 1, AnimalRatio 5 and ShowHints 1.
const char* const kDefaultKeys =
    "VisualEffects=2\nPixelShaderEffects=0\nVertexShaderEffects=0\nSoundVolume=0\nMusicVolume=0\nMusicMuted=0\n"
    "InterfaceMusicMuted=0\nDefaultCam=q\nSoundMuted=0\nConsole=1\nHeightmapDir=\nTexturemapDir=\nAnimalRatio=5\n"
    "ShowTooltips=0\nShowHints=1\nDebugLevel=0\n";

// Three loads fail here: a file that does not exist, an empty name, and a file that holds only
// another section. The log line is searched for after the third of these.
TEST_F(GameSettings, MissingFileOrSectionLeavesTheDefaults) {
    LogCapture log;
    EXPECT_FALSE(game.LoadSettings("Game.cfg"));
    EXPECT_FALSE(game.LoadSettings(""));
    // The graphics section is the only one in the file, so the game section's start marker is
    // never found.
    WriteFileText(dir.File("Game.cfg"), "[Begin Graphics Config]\nFullScreen=1\n[End Graphics Config]\n");
    EXPECT_FALSE(game.LoadSettings("Game.cfg"));
    EXPECT_NE(log.Text().find("Unable to locate start of application settings."), std::string::npos) << log.Text();

    // None of the failed loads moved any value away from the constructor's defaults.
    EXPECT_EQ(game.GetDefaultCam(), 'q');
    EXPECT_EQ(game.GetVisualEffects(), Game::VISUAL_EFFECTS_HIGH);
    EXPECT_EQ(game.GetSoundVolume(), 0);
    EXPECT_EQ(game.GetMusicVolume(), 0);
    EXPECT_TRUE(game.GetConsole());
    EXPECT_TRUE(game.GetShowHints());
    EXPECT_EQ(game.GetAnimalRatio(), 5);
    EXPECT_EQ(game.GetDebugLevel(), 0);
}

// The surrounding sections are written with CRLF endings and a comment line, and the game section
// holds a key the game does not know. A save must keep the first two byte for byte and drop the
// third.
TEST_F(GameSettings, RewriteKeepsTheOtherSectionsWritesTheKeysInOrderAndReadsBack) {
    const std::string before = "[Begin Graphics Config]\r\nFullScreen=0\r\n[End Graphics Config]\r\n";
    const std::string after = "; the fonts\n[Begin Font Config]\nLoadFont=small,ui/fonts/small.zuff\n[End Font Config]\n";
    WriteFileText(dir.File("Game.cfg"),
                  before + "[Begin Game Config]\r\nDebugLevel=-1\r\nAnimalRatio=9\r\nUnknownKey=4\r\n[End Game Config]\r\n" +
                      after);
    // UnknownKey=4 is skipped without making the load fail. The two known keys take effect.
    ASSERT_TRUE(game.LoadSettings("Game.cfg"));
    EXPECT_EQ(game.GetDebugLevel(), -1);
    EXPECT_EQ(game.GetAnimalRatio(), 9);

    // The tooltip and mute lines land in the shared GUI and sound singletons, which TearDown
    // restores.
    game.ParseSettingsLine("VisualEffects=1");
    game.ParseSettingsLine("SoundVolume=-2500");
    game.ParseSettingsLine("MusicVolume=-1200");
    game.ParseSettingsLine("MusicMuted=1");
    game.ParseSettingsLine("SoundMuted=1");
    game.ParseSettingsLine("ShowTooltips=1");
    game.SetInterfaceMusicMuted(true);
    game.SetDefaultCam('f');
    game.SetConsole(false);
    game.SetHeightmapDir("maps/height");
    game.SetTexturemapDir("maps/texture");
    game.SetShowHints(false);
    // The shader levels are set directly. The expected file below shows PS_14 written as 2 and
    // VS_11 as 1.
    game.m_PixelShaderLevel = zuApp::PS_14;
    game.m_VertexShaderLevel = zuApp::VS_11;

    LogCapture log;
    // A successful save leaves no temp.cfg behind, as the next check shows. The failure cases
    // further down go wrong precisely by blocking that file.
    ASSERT_TRUE(game.SaveSettings("Game.cfg"));
    EXPECT_NE(log.Text().find("Settings saved to 'Game.cfg'."), std::string::npos) << log.Text();
    EXPECT_FALSE(std::filesystem::exists(dir.File("temp.cfg")));
    // The bytes before the section keep their CRLF endings, and the bytes after it keep their
    // comment line. The section itself uses LF endings and the fixed key order. UnknownKey is
    // gone, while DebugLevel -1 and AnimalRatio 9 from the load come back out.
    EXPECT_EQ(File("Game.cfg"),
              before +
                  Section("VisualEffects=1\nPixelShaderEffects=2\nVertexShaderEffects=1\nSoundVolume=-2500\n"
                          "MusicVolume=-1200\nMusicMuted=1\nInterfaceMusicMuted=1\nDefaultCam=f\nSoundMuted=1\n"
                          "Console=0\nHeightmapDir=maps/height\nTexturemapDir=maps/texture\nAnimalRatio=9\n"
                          "ShowTooltips=1\nShowHints=0\nDebugLevel=-1\n") +
                  after);

    // A second game reads back what the first wrote (the shader levels are
    // capped by the device, which this test has none of).
    SoundWizard::GetInstance()->SetMusicMuted(false);
    // The shared flags are cleared first, so the checks below can only pass if the second game's
    // load sets them again.
    SoundWizard::GetInstance()->SetSoundMuted(false);
    GUIManager::GetInstance()->SetShowTooltips(false);
    // A second guard is needed for the second game. Both guards and games are destroyed in reverse
    // order at the end of the test.
    SingletonSlotGuard<zuApp> keepFirst;
    Game other;
    // The shader keys are not checked after this load because no graphics device exists to cap
    // them.
    ASSERT_TRUE(other.LoadSettings("Game.cfg"));
    EXPECT_EQ(other.GetVisualEffects(), 1);
    EXPECT_EQ(other.GetSoundVolume(), -2500);
    EXPECT_EQ(other.GetMusicVolume(), -1200);
    EXPECT_TRUE(SoundWizard::GetInstance()->IsMusicMuted());
    EXPECT_TRUE(SoundWizard::GetInstance()->IsSoundMuted());
    EXPECT_TRUE(GUIManager::GetInstance()->GetShowTooltips());
    EXPECT_TRUE(other.GetInterfaceMusicMuted());
    EXPECT_EQ(other.GetDefaultCam(), 'f');
    EXPECT_FALSE(other.GetConsole());
    EXPECT_EQ(other.GetHeightmapDir(), "maps/height");
    EXPECT_EQ(other.GetTexturemapDir(), "maps/texture");
    EXPECT_EQ(other.GetAnimalRatio(), 9);
    EXPECT_FALSE(other.GetShowHints());
    EXPECT_EQ(other.GetDebugLevel(), -1);
}

// Lines of the other sections are copied byte for byte, NUL bytes and all;
// game keys the game cannot use are written back as their defaults.
TEST_F(GameSettings, ARewriteKeepsOtherLinesByteForByteAndWritesDefaultsForRefusedKeys) {
    // The length is given explicitly because the literal holds NUL bytes, at which a plain char
    // pointer would end. The count is 24 for the marker line, then 12 for FullScreen=0, 1 NUL,
    // junk plus newline (5), Gfx (3), 2 NULs and Detail=1 plus newline (9), which totals 56.
    const std::string before = std::string("[Begin Graphics Config]\nFullScreen=0\0junk\nGfx\0\0Detail=1\n", 56) +
                               "[End Graphics Config]\n";
    // The 12 bytes are tail, NUL, line, newline, NUL and newline.
    const std::string after = std::string("tail\0line\n\0\n", 12);
    WriteFileText(dir.File("Game.cfg"),
                  before + "[Begin Game Config]\nVisualEffects=9\nSoundVolume=77\nDebugLevel=2147483647\n"
                           "[End Game Config]\n" + after);
    {
        LogCapture log;
        // Refused values are logged but do not make the load fail.
        ASSERT_TRUE(game.LoadSettings("Game.cfg"));
        // The message quotes the whole line and the file name, then names the default that was
        // taken.
        EXPECT_NE(log.Text().find("Game setting 'VisualEffects=9' in Game.cfg cannot be used; the default 2 is taken."),
                  std::string::npos)
            << log.Text();
        EXPECT_NE(log.Text().find("Game setting 'SoundVolume=77' in Game.cfg"), std::string::npos);
        EXPECT_NE(log.Text().find("Game setting 'DebugLevel=2147483647' in Game.cfg"), std::string::npos);
    }
    // Each refused key keeps its default: 2, 0 and 0.
    EXPECT_EQ(game.GetVisualEffects(), 2);
    EXPECT_EQ(game.GetSoundVolume(), 0);
    EXPECT_EQ(game.GetDebugLevel(), 0);
    ASSERT_TRUE(game.SaveSettings("Game.cfg"));
    // Because every refused key fell back to its default, the written section equals a fresh
    // game's section. The NUL-bearing bytes on both sides come through unchanged.
    EXPECT_EQ(File("Game.cfg"), before + Section(kDefaultKeys) + after);
}

TEST_F(GameSettings, AFileWithoutTheSectionGainsItAtItsEndAndANewFileHoldsOnlyIt) {
    // The fresh folder has no Game.cfg yet, so the save creates a file holding only the game
    // section.
    ASSERT_TRUE(game.SaveSettings("Game.cfg"));
    EXPECT_EQ(File("Game.cfg"), Section(kDefaultKeys));

    const std::string graphics = "[Begin Graphics Config]\nFullScreen=0\n[End Graphics Config]\n";
    WriteFileText(dir.File("Game.cfg"), graphics);
    // The existing file has no game section, so the section is appended after the graphics
    // section.
    ASSERT_TRUE(game.SaveSettings("Game.cfg"));
    EXPECT_EQ(File("Game.cfg"), graphics + Section(kDefaultKeys));
}

// Each row feeds one line to a fresh game and reads back one value.
TEST_F(GameSettings, KeyLinesAsTheyAreRead) {
    struct Case {
        const char* line;
        std::function<std::string(Game&)> read;
        std::string expected;
        // This flag is true when the row expects the cannot-be-used log line.
        bool refused = false;  // logged as a number the game cannot use
    };
    // Each getter is turned into a string, so rows of different value types fit in one table.
    auto effects = [](Game& g) { return std::to_string(g.GetVisualEffects()); };
    auto sound = [](Game& g) { return std::to_string(g.GetSoundVolume()); };
    auto heightmap = [](Game& g) { return g.GetHeightmapDir(); };
    auto cam = [](Game& g) { return std::string(1, g.GetDefaultCam()); };
    auto ratio = [](Game& g) { return std::to_string(g.GetAnimalRatio()); };
    auto music = [](Game& g) { return std::to_string(g.GetMusicVolume()); };
    auto debug = [](Game& g) { return std::to_string(g.GetDebugLevel()); };
    // Spaces and commas around the equals sign all act as separators, while a wrong-case key is
    // ignored. A value is read only up to a space, so My Maps becomes My, and DefaultCam keeps
    // only the first letter. SoundVolume accepts -10000 up to 0, and -300dB reads as -300. Text
    // that is not a number reads as 0 without a log line. VisualEffects accepts 0 to 2.
    const Case cases[] = {
        {"VisualEffects , 1", effects, "1"},
        {"VisualEffects = 1", effects, "1"},
        {"VisualEffects=1", effects, "1"},
        {"VisualEffects,,==1", effects, "1"},
        {"visualeffects=1", effects, "2"},  // keys are case-sensitive
        {"VisualEffects=", effects, "2"},   // no value changes nothing
        {"SoundVolume=loud", sound, "0"},   // not a number reads as 0
        {"SoundVolume=-300dB", sound, "-300"},
        // Numbers the game cannot use give the default (with a log line).
        {"SoundVolume=99999999999", sound, "0", true},
        {"SoundVolume=5", sound, "0", true},
        {"SoundVolume=-10001", sound, "0", true},
        {"SoundVolume=-10000", sound, "-10000"},
        {"MusicVolume=-20000", music, "0", true},
        {"VisualEffects=3", effects, "2", true},
        {"VisualEffects=-1", effects, "2", true},
        {"VisualEffects=0", effects, "0"},
        {"DebugLevel=2147483647", debug, "0", true},
        {"DebugLevel=-1", debug, "-1"},
        {"DebugLevel=3", debug, "3"},
        {"HeightmapDir=My Maps", heightmap, "My"},
        {"DefaultCam=free", cam, "f"},
        {"AnimalRatio=12", ratio, "12"},
        {"", ratio, "5"},
    };
    // A new game for each row keeps one row's value from carrying into the next.
    for (const Case& c : cases) {
        SingletonSlotGuard<zuApp> keep;
        Game fresh;
        LogCapture log;
        // The log names Game.cfg even for a line given directly, as the search below expects.
        fresh.ParseSettingsLine(c.line);
        EXPECT_EQ(c.read(fresh), c.expected) << "line '" << c.line << "'";
        // Exactly the refused numbers are logged, with the file and the value.
        const bool logged =
            log.Text().find("Game setting '" + std::string(c.line) + "' in Game.cfg cannot be used") != std::string::npos;
        // The check works both ways: refused rows must be logged, and accepted rows must not be.
        EXPECT_EQ(logged, c.refused) << "line '" << c.line << "': " << log.Text();
    }
}

TEST_F(GameSettings, ShaderLevelsAreCappedByTheDevice) {
    struct Case {
        const char* line;
        DWORD pixelVersion, vertexVersion;
        int pixelLevel, vertexLevel;
    };
    // Each row starts from level 3. PixelShaderEffects=3 gives 3 on ps 2.0 but 2 on ps 1.4, and =2
    // on ps 1.1 gives 1. An out-of-range 7, an empty value or a ps 0.0 device all give 0.
    // VertexShaderEffects=2 on vs 3.0 stays 2, and =3 on vs 1.4 becomes 2.
    const Case cases[] = {
        {"PixelShaderEffects=3", D3DPS_VERSION(1, 4), D3DVS_VERSION(2, 0), 2, 0},
        {"PixelShaderEffects=7", D3DPS_VERSION(2, 0), D3DVS_VERSION(2, 0), 0, 0},
        {"PixelShaderEffects=3", D3DPS_VERSION(2, 0), D3DVS_VERSION(2, 0), 3, 0},
        {"PixelShaderEffects=2", D3DPS_VERSION(1, 1), D3DVS_VERSION(2, 0), 1, 0},
        {"PixelShaderEffects=1", D3DPS_VERSION(0, 0), D3DVS_VERSION(2, 0), 0, 0},
        {"PixelShaderEffects=", D3DPS_VERSION(2, 0), D3DVS_VERSION(2, 0), 0, 0},
        {"VertexShaderEffects=3", D3DPS_VERSION(2, 0), D3DVS_VERSION(1, 4), 0, 2},
        {"VertexShaderEffects=2", D3DPS_VERSION(2, 0), D3DVS_VERSION(3, 0), 0, 2},
        {"VertexShaderEffects=-1", D3DPS_VERSION(2, 0), D3DVS_VERSION(2, 0), 0, 0},
    };
    for (const Case& c : cases) {
        // The low 16 bits of a shader version hold major and minor, so ps 1.4 prints as 260.
        SCOPED_TRACE(std::string(c.line) + " on ps " + std::to_string(c.pixelVersion & 0xFFFF) + ", vs " +
                     std::to_string(c.vertexVersion & 0xFFFF));
        // The configuration is reset for every row, so the previous row's caps cannot leak in. The
        // null backend gives a device that reports exactly these caps.
        d3d9::ResetConfig();
        d3d9::Config().forceNullBackend = true;
        d3d9::Config().caps.PixelShaderVersion = c.pixelVersion;
        d3d9::Config().caps.VertexShaderVersion = c.vertexVersion;
        SingletonSlotGuard<zuGraphicsManager> keepGraphics;
        auto graphics = std::make_unique<zuGraphicsManager>();
        ASSERT_TRUE(graphics->Initialize(nullptr, nullptr, nullptr, false));
        // PS_20 and VS_20 both read back as 3, which is the level the untouched key is expected to
        // keep.
        game.m_PixelShaderLevel = zuApp::PS_20;
        game.m_VertexShaderLevel = zuApp::VS_20;
        // Only the key of the line changes its level; the other keeps 3.
        game.ParseSettingsLine(c.line);
        // An rfind starting at position 0 only matches at the start, so this is a prefix test.
        const bool pixel = std::string(c.line).rfind("Pixel", 0) == 0;
        EXPECT_EQ(int(game.m_PixelShaderLevel), pixel ? c.pixelLevel : 3);
        EXPECT_EQ(int(game.m_VertexShaderLevel), pixel ? 3 : c.vertexLevel);
        graphics.reset();
    }
    // The reset here leaves later tests with the default D3D9 configuration.
    d3d9::ResetConfig();
}

TEST_F(GameSettings, AnEmptyHeightmapDirIsWrittenBareAndReadsBackEmpty) {
    // A ratio other than the default shows that the keys after the empty directories are still
    // read.
    game.SetAnimalRatio(7);
    ASSERT_TRUE(game.SaveSettings("Game.cfg"));
    // Empty directories are written as the key and an equals sign with nothing after it.
    EXPECT_NE(File("Game.cfg").find("\nHeightmapDir=\nTexturemapDir=\n"), std::string::npos);
    SingletonSlotGuard<zuApp> keep;
    Game other;
    ASSERT_TRUE(other.LoadSettings("Game.cfg"));
    EXPECT_EQ(other.GetHeightmapDir(), "");
    EXPECT_EQ(other.GetTexturemapDir(), "");
    EXPECT_EQ(other.GetAnimalRatio(), 7);  // the keys after the empty ones still read
}

TEST_F(GameSettings, AFailedRewriteKeepsTheOldFileAndSaysSo) {
    // Both failure cases must leave exactly these bytes in Game.cfg.
    const std::string old = "[Begin Graphics Config]\nFullScreen=1\n[End Graphics Config]\n" +
                            Section("VisualEffects=0\nDebugLevel=2\n");
    struct Case {
        const char* name;
        std::function<void()> spoil;
    } cases[] = {
        // The temporary file cannot be opened.
        {"temp.cfg is a folder", [&] { std::filesystem::create_directory(dir.File("temp.cfg")); }},
        // It opens but the disk is full: only the stream state tells.
        {"temp.cfg on a full disk",
         [&] { std::filesystem::create_symlink("/dev/full", dir.File("temp.cfg")); }},
    };
    // Game.cfg is rewritten before each case. The temp.cfg path is then blocked, first by a folder
    // and then by a link to a device that is always full.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileText(dir.File("Game.cfg"), old);
        c.spoil();
        LogCapture log;
        EXPECT_FALSE(game.SaveSettings("Game.cfg"));
        // A failed save leaves Game.cfg untouched.
        EXPECT_EQ(File("Game.cfg"), old);
        EXPECT_NE(log.Text().find("Unable to save settings. File read-only?"), std::string::npos) << log.Text();
        // No success line may appear alongside the failure.
        EXPECT_EQ(log.Text().find("Settings saved"), std::string::npos);
        // Removing the path deletes the empty folder or the link itself, so the next case starts
        // clean.
        std::filesystem::remove(dir.File("temp.cfg"));
    }

    LogCapture log;
    // An empty name fails with its own message, separate from the read-only one.
    EXPECT_FALSE(game.SaveSettings(""));
    EXPECT_NE(log.Text().find("Unable to save settings. Invalid file name."), std::string::npos) << log.Text();
}

TEST_F(GameSettings, TheDebugLevelSurvivesARewrite) {
    // DebugLevel 3 is not a default value, so finding it after the save and reload shows the
    // rewrite carried it over.
    WriteFileText(dir.File("Game.cfg"), Section("DebugLevel=3\n"));
    ASSERT_TRUE(game.LoadSettings("Game.cfg"));
    ASSERT_TRUE(game.SaveSettings("Game.cfg"));
    SingletonSlotGuard<zuApp> keep;
    Game other;
    ASSERT_TRUE(other.LoadSettings("Game.cfg"));
    EXPECT_EQ(other.GetDebugLevel(), 3);
}

// A parsed VisualEffects line never moves the shared low-effects flag; only the setter does.
TEST_F(GameSettings, SettersLogTheChangeAndOnlyTheSetterMovesTheLowEffectsFlag) {
    zuRenderState::SetLowVisualEffects(false);
    game.ParseSettingsLine("VisualEffects=0");
    EXPECT_FALSE(zuRenderState::GetLowVisualEffects());

    LogCapture log;
    game.SetVisualEffects(Game::VISUAL_EFFECTS_LOW);
    EXPECT_TRUE(zuRenderState::GetLowVisualEffects());
    game.SetVisualEffects(Game::VISUAL_EFFECTS_MEDIUM);
    EXPECT_FALSE(zuRenderState::GetLowVisualEffects());
    EXPECT_EQ(game.GetVisualEffects(), Game::VISUAL_EFFECTS_MEDIUM);
    // The parse had already set the level to 0, so LOW logs 0 to 0 and shows that LOW is 0. MEDIUM
    // then logs 0 to 1.
    EXPECT_NE(log.Text().find("Changing visual effect level from 0 to 0."), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("Changing visual effect level from 0 to 1."), std::string::npos);

    game.SetSoundVolume(-900);
    game.SetMusicVolume(-400);
    EXPECT_EQ(game.GetSoundVolume(), -900);
    EXPECT_EQ(game.GetMusicVolume(), -400);
    // Music volume is also passed to the sound wizard, which reports -400.
    EXPECT_EQ(SoundWizard::GetMusicVolume(), -400);
    EXPECT_NE(log.Text().find("Changing sound volume from 0 to -900."), std::string::npos);
    EXPECT_NE(log.Text().find("Changing music volume from 0 to -400."), std::string::npos);
    // The sound manager these made on first use goes, as at shutdown.
    SoundWizard::GetInstance()->SetMusicVolume(0);
    // The wizard's music volume is put back to 0 before the sound manager is destroyed.
    zuSoundManager::DestroyInstance();
}

}  // namespace
