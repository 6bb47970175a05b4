// Screenshots of a shown window hold the frame the player saw: on SDL's
// offscreen driver and in a real X window (under Xvfb), where the window's
// front buffer is gone once the frame has been swapped to the screen.
#include "graphics/GraphicsManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "tests/common/TestSupport.h"
#include "tests/common/TestWindow.h"
#include "world/3DObject.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Draws a screen-space square of one colour in the top left corner.
class Square : public zu3DObject {
public:
    Square(D3DCOLOR color, float size) : m_Color(color), m_Size(size) {}
    // Two triangles in pre-transformed screen coordinates cover the square from (0, 0) to (m_Size,
    // m_Size); with lighting and depth off and stage 0 taking the diffuse colour, the square shows
    // m_Color.
    void Render(uint8_t) override {
        struct V {
            float x, y, z, rhw;
            D3DCOLOR c;
        } v[6] = {{0, 0, 0, 1, m_Color}, {m_Size, 0, 0, 1, m_Color}, {0, m_Size, 0, 1, m_Color},
                  {m_Size, 0, 0, 1, m_Color}, {m_Size, m_Size, 0, 1, m_Color}, {0, m_Size, 0, 1, m_Color}};
        zuGraphicsManager::SetRenderState(D3DRS_LIGHTING, FALSE);
        zuGraphicsManager::SetRenderState(D3DRS_ZENABLE, FALSE);
        zuGraphicsManager::SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        zuGraphicsManager::SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        zuGraphicsManager::SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        zuGraphicsManager::GetDevice()->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(V));
    }

private:
    D3DCOLOR m_Color;
    float m_Size;
};

// Compares the three low bytes one at a time and allows a difference of 1 in each; the top (alpha)
// byte is ignored, so 0xE0C020 matches 0xE1C01F.
bool Near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 1) return false;
    return true;
}

// Shown as the game shows its window, two frames drawn: the screenshot is
// the second one. Under an X server this runs in a child (below).
TEST(WindowScreenshot, HoldsTheLastFrameShown) {
    d3d9::ResetConfig();
    TempDir dir;
    ScopedWorkingDir cwd(dir.Path());
    fs::create_directory(fs::path(dir.Path()) / "ScreenShots");
    const int size = 48;
    HWND window = CreateTestWindow(size, size);
    // Without a window or a video driver there is nothing to capture.
    if (!window || !win32::HasVideo()) GTEST_SKIP() << "no video";
    ShowWindow(window, SW_SHOW);
    {
        zuGraphicsManager manager;
        zuGraphicsSettings settings;
        // The display size matches the 48-pixel window.
        settings.FS3DDisplayWidth = settings.FSDisplayWidth = size;
        settings.FS3DDisplayHeight = settings.FSDisplayHeight = size;
        settings.BitsPerPixel = 32;
        ASSERT_TRUE(manager.Initialize(window, nullptr, &settings, false));
        ASSERT_FALSE(zuGraphicsManager::GetDevice()->IsNullDevice());

        // Frame one is cleared in one colour and frame two in another with the square on top; the
        // grey set before saving must not appear, so a screenshot that redraws or clears would
        // fail the probes.
        zuGraphicsManager::SetClearColor(0xFF103050);
        manager.Render(false, false);
        manager.AddTopLevelObject(new Square(0xFFE0C020, 16), false);
        zuGraphicsManager::SetClearColor(0xFF402010);
        manager.Render(false, false);
        zuGraphicsManager::SetClearColor(D3DCOLOR_ARGB(255, 51, 51, 51));
        manager.SaveScreenshot(window, "ScreenShots\\screenshot", false);
    }
    // The manager and its device were destroyed at the closing brace, before the window goes.
    DestroyWindow(window);
    d3d9::ResetConfig();

    std::ifstream in(fs::path(dir.Path()) / "ScreenShots" / "screenshot.bmp", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // BMP rows are padded to four bytes; 48 * 3 = 144 is already a multiple, so the file is 54 +
    // 144 * 48 = 6966 bytes.
    const size_t row = (size * 3 + 3) & ~size_t(3);
    ASSERT_EQ(bytes.size(), 54 + row * size);
    auto pixel = [&](int x, int y) {  // y from the top
        // BMP rows run bottom-up and store blue, green, red; this rebuilds 0xRRGGBB.
        const uint8_t* p = &bytes[54 + static_cast<size_t>(size - 1 - y) * row + x * 3];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    struct Probe {
        int x, y;
        uint32_t rgb;
    } probes[] = {{2, 2, 0xE0C020}, {14, 14, 0xE0C020}, {30, 4, 0x402010}, {4, 40, 0x402010}, {46, 46, 0x402010}};
    for (const Probe& probe : probes)
        EXPECT_TRUE(Near(pixel(probe.x, probe.y), probe.rgb))
            << probe.x << "," << probe.y << ": " << std::hex << pixel(probe.x, probe.y);
}

// An X server of the test's own, on the first free display.
class XServer {
public:
    // Stops the server and reaps it, unless it never started or has already exited.
    ~XServer() {
        if (m_Pid > 0) {
            kill(m_Pid, SIGTERM);
            waitpid(m_Pid, nullptr, 0);
        }
    }
    // False with the reason when it cannot start.
    bool Start(std::string& why) {
        int ready[2];
        if (pipe(ready) != 0) return why = "no pipe", false;
        m_Pid = fork();
        // In the child, output goes to /dev/null and Xvfb writes its display number to the pipe's
        // write end named by -displayfd; if exec fails the child exits with 127, which Start reads
        // as not installed.
        if (m_Pid == 0) {
            close(ready[0]);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            const std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "320x240x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        // The parent keeps only the read end, so a server that dies without writing makes read
        // return 0.
        close(ready[1]);
        if (m_Pid < 0) {
            close(ready[0]);
            return why = "fork failed", false;
        }
        // The server writes its display number once it takes connections.
        std::string number;
        // Reads in 200 ms polls until a full line arrives, the pipe ends, or 20 seconds pass.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{ready[0], POLLIN, 0};
            if (poll(&p, 1, 200) <= 0) continue;
            char buffer[16];
            const ssize_t n = read(ready[0], buffer, sizeof(buffer));
            if (n <= 0) break;
            number.append(buffer, static_cast<size_t>(n));
        }
        close(ready[0]);
        if (number.find('\n') == std::string::npos) {
            int status = 0;
            // If the server has already exited, the pid is cleared so the destructor sends
            // nothing; otherwise the destructor kills the server that is still running.
            if (waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
                m_Pid = -1;
                why = WIFEXITED(status) && WEXITSTATUS(status) == 127 ? "Xvfb is not installed"
                                                                      : "Xvfb exited at start";
            } else {
                why = "Xvfb gave no display within 20 s";
            }
            return false;
        }
        // A reply of 1 followed by a newline gives display :1.
        m_Display = ":" + number.substr(0, number.find('\n'));
        return true;
    }
    const std::string& Display() const { return m_Display; }

private:
    pid_t m_Pid = -1;
    std::string m_Display;
};

// The test above again, in a child of this program whose windows are X
// windows on a server of its own.
TEST(WindowScreenshot, HoldsTheLastFrameShownInAnXWindow) {
    XServer server;
    std::string why;
    if (!server.Start(why)) GTEST_SKIP() << "no X server for the window: " << why;
    TempDir dir;
    const std::string output = dir.File("child.txt");
    // The child runs this program again through /proc/self/exe with only the first test, its
    // DISPLAY set to the new server and SDL told to use X11; its output goes to a file.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        setenv("DISPLAY", server.Display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        execl("/proc/self/exe", "test_graphics", "--gtest_filter=WindowScreenshot.HoldsTheLastFrameShown",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    bool done = false;
    // Waits up to 1200 times 50 ms, 60 seconds in all.
    for (int i = 0; i < 1200 && !(done = waitpid(child, &status, WNOHANG) == child); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!done) {
        // The child is killed and reaped so it does not outlive the test.
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the child did not finish within 60 s\n" << ReadFileText(output);
    }
    const std::string text = ReadFileText(output);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    EXPECT_NE(text.find("[  PASSED  ] 1 test."), std::string::npos) << text;
    EXPECT_EQ(text.find("SKIPPED"), std::string::npos) << text;  // the X window must draw
}

}  // namespace
