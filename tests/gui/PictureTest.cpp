// The sample panel drawn on the OpenGL backend with no display: its picture,
// its caption and its cursor land on the expected pixels.
#include "gui/Cursor.h"
#include "gui/ImageGlyph.h"
#include "gui/Layer.h"
#include "gui/text/Text.h"
#include "tests/common/TestSupport.h"
#include "tests/common/TestWindow.h"
#include "tests/gui/GuiTestSupport.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;

TEST(GuiPicture, TheSamplePanelDrawsItsPictureCaptionAndCursor) {
    d3d9::ResetConfig();
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    HWND window = CreateTestWindow(kWidth, kHeight);
    if (!window || !win32::HasVideo()) GTEST_SKIP() << "no video";
    auto graphics = StartTestGraphics(window, kWidth, kHeight);
    ASSERT_NE(graphics, nullptr);
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    ASSERT_FALSE(device->IsNullDevice());
    ASSERT_NE(graphics->LoadFont("ui/fonts/bar16m.zuff", "bar16m", 0), nullptr);
    {
        auto gui = std::make_unique<GUIManager>();
        guiWindow* panel = new guiWindow("ui/common/sample_panel.zub");
        ASSERT_EQ(panel->GetName(), "sample panel");
        gui->AddWindow(panel);
        gui->Update(0.0f);
        graphics->Update(0.0f);

        std::vector<uint32_t> pixels;
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000040, 1.0f, 0);
        panel->GetGuiLayer()->Render(0);
        ASSERT_TRUE(device->ReadPixels(0, 0, kWidth, kHeight, pixels));
        auto at = [&](int x, int y) { return pixels[size_t(y * kWidth + x)] & 0xFFFFFF; };
        auto near = [](uint32_t got, uint32_t want) {
            for (int shift = 0; shift < 24; shift += 8) {
                const int a = int((got >> shift) & 255), b = int((want >> shift) & 255);
                if (a - b > 1 || b - a > 1) return false;
            }
            return true;
        };
        // The picture (the checker board, 8-pixel cells) from (30, 20) to (94, 84).
        // Pictures load as 16-bit textures: the grey 0x40 keeps 5 bits (0x39)
        // and the cursor's white 4 bits (0xEE).
        EXPECT_PRED2(near, at(33, 23), 0xFF00FFu) << std::hex << at(33, 23);
        EXPECT_PRED2(near, at(41, 23), 0x393939u) << std::hex << at(41, 23);
        EXPECT_PRED2(near, at(93, 83), 0xFF00FFu) << std::hex << at(93, 83);
        EXPECT_PRED2(near, at(85, 83), 0x393939u) << std::hex << at(85, 83);
        EXPECT_PRED2(near, at(95, 50), 0x000040u) << "right of the picture";
        EXPECT_PRED2(near, at(29, 50), 0x000040u) << "left of the picture";
        // The caption: yellow letters standing on the baseline at y 110.
        int yellow = 0;
        for (int y = 94; y < 110; ++y)
            for (int x = 30; x < 160; ++x) {
                const uint32_t p = at(x, y);
                yellow += ((p >> 16) & 255) > 200 && ((p >> 8) & 255) > 200 && (p & 255) < 80;
            }
        EXPECT_GT(yellow, 40);
        EXPECT_PRED2(near, at(20, 115), 0x000040u) << "below the caption";
        // The cursor at (170, 30): a black rim at its tip, white inside.
        EXPECT_PRED2(near, at(170, 30), 0x000000u) << std::hex << at(170, 30);
        EXPECT_PRED2(near, at(171, 36), 0xEEEEEEu) << std::hex << at(171, 36);
        EXPECT_PRED2(near, at(185, 36), 0x000040u);
        gui.reset();
    }
    graphics.reset();
    DestroyWindow(window);
}

}  // namespace
