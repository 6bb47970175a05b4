// The whole start-up as a player meets it: the real executable, headless, on
// a copy of the content, driven by scripted input from the splash screens to
// the main menu's quit button.
#include "graphics/BitmapCodec.h"
#include "tests/common/GameProcess.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kScreenWidth = 800, kScreenHeight = 600;

struct Picture {
    zuBitmapData data;
    int Width() const { return data.info.width; }
    int Height() const { return data.info.height < 0 ? -data.info.height : data.info.height; }
    // Red, green and blue of a pixel of a 24- or 32-bit picture.
    std::array<int, 3> At(int x, int y) const {
        const size_t bytes = data.info.bitCount / 8;
        const size_t at = (size_t(y) * size_t(Width()) + size_t(x)) * bytes;
        return {data.pixels[at + 2], data.pixels[at + 1], data.pixels[at]};
    }
};

bool LoadPicture(const fs::path& file, Picture& picture) {
    const std::string bytes = ReadFileText(file.string());
    std::string error;
    if (!DecodeBitmap(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false, picture.data, error)) {
        ADD_FAILURE() << file << ": " << error;
        return false;
    }
    const int bits = picture.data.info.bitCount;
    EXPECT_TRUE(bits == 24 || bits == 32) << file << " has " << bits << " bits a pixel";
    return bits == 24 || bits == 32;
}

bool Near(const std::array<int, 3>& a, const std::array<int, 3>& b, int tolerance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}

// A screen point near the centre where the splash picture is even around
// the matching picture point (a filtered or slightly shifted image still
// shows its colour there); false when the picture has no such place.
bool FindProbe(const Picture& splash, int& screenX, int& screenY) {
    auto even = [&](int px, int py) {
        const std::array<int, 3> centre = splash.At(px, py);
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx)
                if (!Near(splash.At(px + dx, py + dy), centre, 3)) return false;
        return true;
    };
    for (int radius = 0; radius < kScreenHeight / 2 - 8; radius += 8)
        for (int dy = -radius; dy <= radius; dy += 8)
            for (int dx = -radius; dx <= radius; dx += 8) {
                if (std::max(std::abs(dx), std::abs(dy)) != radius) continue;
                const int x = kScreenWidth / 2 + dx, y = kScreenHeight / 2 + dy;
                const int px = x * splash.Width() / kScreenWidth, py = y * splash.Height() / kScreenHeight;
                if (px < 4 || py < 4 || px >= splash.Width() - 4 || py >= splash.Height() - 4) continue;
                if (even(px, py)) {
                    screenX = x;
                    screenY = y;
                    return true;
                }
            }
    return false;
}

// Screenshots in the order they were taken: "screenshot.bmp",
// "screenshot_1.bmp", ... "screenshot_10.bmp".
std::vector<fs::path> Screenshots(const fs::path& folder) {
    std::vector<fs::path> files;
    if (fs::is_directory(folder))
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        const std::string x = a.filename().string(), y = b.filename().string();
        return x.size() != y.size() ? x.size() < y.size() : x < y;
    });
    return files;
}

// The start-up's log lines, in their order, as patterns.
const char* const kStartupLines[] = {
    R"(Game Version 1\.1\.76\.0 Starting up in Release Mode\.)",
    R"(Unable to load settings from configuration file\.)",
    R"(Debug Level set to: 0\.)",
    R"(Loaded \d+ sounds from the generic voiceovers directory\.)",
    R"(Initializing random seeds\.)",
    R"(Caching XML data\.)",
    R"(Successfully cached XML data\.)",
    R"(Initialzing Scenario Manager\.)",
    R"(\d+ scenarios were found and loaded\.)",
    R"(Preloading windows\.\.\.)",
    R"(Done preloading windows\.)",
    R"(Playing Theme music\.)",
    R"(Attempting to cancel a currently displayed splash screen\.)",
    R"(Quit Requested\. Shutting Down\.)",
};

// The first presses come once the main loop runs, the game splash (stage 1)
// still on screen; the main menu's picture once it has come to rest.
const char kScript[] = R"(# screenshot of the game splash
wait-frames 1
key F9
wait-frames 2
# to the main menu, and its screenshot
key Escape
wait-until shown main menu
wait-until gui-still
key F9
wait-frames 2
# the pointer to the top left corner, then to the middle of the quit button
mouse-move -4000 -4000
wait-frames 2
mouse-move 400 490
wait-frames 2
mouse-down 0
wait-frames 2
mouse-up 0
)";

TEST(GameStartup, APlayerSeesTheSplashThenTheMainMenuAndQuitsWithItsButton) {
    TempDir dir;
    const fs::path content = fs::path(dir.Path()) / "content";
    fs::copy(GAME_CONTENT_DIR, content, fs::copy_options::recursive);
    // Left by a game run in the repo's content: this run must write its own.
    for (const char* written : {"Game.cfg", "Game_log.html", "ScreenShots", "data/controls.xml"})
        fs::remove_all(content / written);
    const std::string script = dir.File("script.txt");
    WriteFileText(script, kScript);

    GameProcess game(GAME_BINARY_DIR "/game", content.string(), {{"GAME_INPUT_SCRIPT", script}});
    const int exitCode = game.WaitForExit(kGameRunLimit);
    EXPECT_EQ(exitCode, 0);
    if (exitCode == -1) {
        // Stopped as a closed window stops it, to see what else went wrong.
        game.Signal(SIGINT);
        game.WaitForExit(std::chrono::seconds(10));
    }
    const std::string log = game.Log();

    size_t from = 0;
    for (const char* line : kStartupLines) {
        std::smatch found;
        const std::string rest = log.substr(from);
        if (!std::regex_search(rest, found, std::regex(line))) {
            ADD_FAILURE() << "not found after the lines before it: " << line << "\n" << log;
            break;
        }
        from += size_t(found.position(0) + found.length(0));
    }

    const std::vector<fs::path> shots = Screenshots(content / "ScreenShots");
    ASSERT_EQ(shots.size(), 2u);
    Picture splashShot, menuShot, splash;
    ASSERT_TRUE(LoadPicture(shots[0], splashShot) && LoadPicture(shots[1], menuShot));
    ASSERT_EQ(splashShot.Width(), kScreenWidth);
    ASSERT_EQ(splashShot.Height(), kScreenHeight);
    EXPECT_NE(splashShot.data.pixels, menuShot.data.pixels);
    ASSERT_TRUE(LoadPicture(content / "ui" / "game_splash.bmp", splash));
    int x = 0, y = 0;
    if (FindProbe(splash, x, y)) {
        const auto seen = splashShot.At(x, y);
        const auto expected = splash.At(x * splash.Width() / kScreenWidth, y * splash.Height() / kScreenHeight);
        EXPECT_TRUE(Near(seen, expected, 4)) << "at (" << x << ", " << y << "): screen " << seen[0] << " " << seen[1]
                                             << " " << seen[2] << ", picture " << expected[0] << " " << expected[1]
                                             << " " << expected[2];
    }

    EXPECT_TRUE(fs::exists(content / "Game.cfg"));
    EXPECT_TRUE(fs::exists(content / "data" / "controls.xml"));
}

// A main menu whose layout cannot be read is reported in the log (and in a
// message box), and the game ends by itself, cleanly, instead of leaving the
// player an empty screen.
TEST(GameStartup, AnUnreadableMainMenuIsReportedAndTheGameEnds) {
    TempDir dir;
    const fs::path content = fs::path(dir.Path()) / "content";
    CopyContentForScript(GAME_CONTENT_DIR, content);
    WriteFileText((content / "ui" / "qor_main.zub").string(), "not a layout");
    GameProcess game(GAME_BINARY_DIR "/game", content.string());
    const int exitCode = game.WaitForExit(kGameRunLimit);
    if (exitCode == -1) {
        game.Signal(SIGINT);
        game.WaitForExit(std::chrono::seconds(10));
    }
    EXPECT_EQ(exitCode, 0);
    const std::string log = game.Log();
    EXPECT_NE(log.find("Unable to read the main menu layout 'ui/qor_main.zub'. Shutting down."), std::string::npos)
        << log;
    EXPECT_NE(log.find("Quit Requested. Shutting Down."), std::string::npos) << log;
}

}  // namespace
