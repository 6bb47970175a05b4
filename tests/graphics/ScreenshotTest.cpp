// Screenshot files: header fields, padded rows bottom up, numbered names,
// and no partial file left behind.
#include "graphics/GraphicsManager.h"
#include "platform/gdi/Gdi.h"
#include "tests/common/TestSupport.h"
#include "tests/common/TestWindow.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <vector>

namespace {

uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    // The top byte is widened before the shift because a uint8_t promotes to int, and shifting 255
    // left by 24 would overflow it.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class Screenshots : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(std::filesystem::path(dir.Path()) / "ScreenShots");
        gdi::SetScreenSource([this](int& w, int& h, std::vector<uint32_t>& argb) {
            w = screenWidth;
            h = screenHeight;
            argb.resize(static_cast<size_t>(w) * h);
            for (size_t i = 0; i < argb.size(); ++i) argb[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010203u);
            return true;
        });
    }
    void TearDown() override {
        gdi::SetScreenSource(nullptr);
        if (window) DestroyWindow(window);
    }
    TempDir dir;
    ScopedWorkingDir cwd{dir.Path()};
    zuGraphicsManager manager;
    HWND window = nullptr;
    // The screen stays larger than the windows; OddWidthGivesPaddedRows expects a file of only the
    // 801 by 1 client area.
    int screenWidth = 1024, screenHeight = 768;
};

TEST_F(Screenshots, OddWidthGivesPaddedRows) {
    window = CreateTestWindow(801, 1);
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    ASSERT_EQ(client.right, 801);
    manager.SaveScreenshot(window, "ScreenShots\\screenshot", false);
    const auto bytes = ReadFile(std::filesystem::path(dir.Path()) / "ScreenShots" / "screenshot.bmp");
    ASSERT_EQ(bytes.size(), 2458u);  // 54 + one row of 2403 bytes padded to 2404
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(Get32(bytes, 2), 2458u);
    EXPECT_EQ(Get32(bytes, 10), 54u);
    EXPECT_EQ(Get32(bytes, 14), 40u);
    EXPECT_EQ(Get32(bytes, 18), 801u);
    EXPECT_EQ(Get32(bytes, 22), 1u);
    EXPECT_EQ(bytes[28], 24);
    // The image size field counts the padded row, 2404 bytes, not the 2403 bytes of pixels.
    EXPECT_EQ(Get32(bytes, 34), 2404u);
    // pixel 2 of the screen's top row, blue, green, red
    EXPECT_EQ(bytes[54 + 6], 0x06);
    EXPECT_EQ(bytes[54 + 7], 0x04);
    EXPECT_EQ(bytes[54 + 8], 0x02);
}

TEST_F(Screenshots, RowsRunBottomUp) {
    window = CreateTestWindow(2, 3);
    screenWidth = 2;
    screenHeight = 3;
    manager.SaveScreenshot(window, "ScreenShots/shot", true);
    const auto bytes = ReadFile(std::filesystem::path(dir.Path()) / "ScreenShots" / "shot.bmp");
    // Two 3 byte pixels make 6 bytes padded to 8, for each of 3 rows.
    ASSERT_EQ(bytes.size(), 54u + 3 * 8);
    // the file's first row is the screen's bottom row (pixels 4 and 5)
    EXPECT_EQ(bytes[54], static_cast<uint8_t>(4 * 3));
    EXPECT_EQ(bytes[54 + 3], static_cast<uint8_t>(5 * 3));
    // Byte 16 of the data starts the third file row, the screen's top row, whose pixel 0 is blue
    // 0.
    EXPECT_EQ(bytes[54 + 16], 0);
}

TEST_F(Screenshots, NumberedNamesAndOverwrite) {
    window = CreateTestWindow(4, 4);
    // Without overwrite, a taken name gets the next free number: screenshot, then _1, then _2.
    for (int i = 0; i < 3; ++i) manager.SaveScreenshot(window, "ScreenShots\\screenshot", false);
    const auto folder = std::filesystem::path(dir.Path()) / "ScreenShots";
    EXPECT_TRUE(std::filesystem::exists(folder / "screenshot.bmp"));
    EXPECT_TRUE(std::filesystem::exists(folder / "screenshot_1.bmp"));
    EXPECT_TRUE(std::filesystem::exists(folder / "screenshot_2.bmp"));
    // With overwrite the existing file is replaced, and an empty name writes nothing, so the
    // folder still holds 3 files.
    manager.SaveScreenshot(window, "ScreenShots\\screenshot", true);
    manager.SaveScreenshot(window, "", false);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 3);
}

TEST_F(Screenshots, FailuresWriteNothingAndAShortWriteLeavesNoFile) {
    window = CreateTestWindow(64, 64);
    // The next screen copy fails, and no file may be left for it.
    gdi::FailNextCopies(1);
    manager.SaveScreenshot(window, "ScreenShots\\failed", false);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.Path()) / "ScreenShots" / "failed.bmp"));
    manager.SaveScreenshot(window, "NoSuchFolder\\shot", false);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.Path()) / "NoSuchFolder"));

    // A file-size limit cuts the pixel data short.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    // 1000 bytes is far below the 54 + 64 * 192 = 12342 bytes the 64 by 64 shot needs.
    limited.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    manager.SaveScreenshot(window, "ScreenShots\\short", false);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.Path()) / "ScreenShots" / "short.bmp"));
}

}  // namespace
