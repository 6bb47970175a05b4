// The sample message box drawn on the OpenGL backend with no display: its
// caption, its message and only the buttons asked for.
#include "gui/Layer.h"
#include "gui/widgets/MessageBox.h"
#include "tests/common/TestSupport.h"
#include "tests/common/TestWindow.h"
#include "tests/gui/GuiTestSupport.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;

TEST(GuiPicture, TheSampleMessageBoxDrawsItsCaptionTextAndButtons) {
    d3d9::ResetConfig();
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    HWND window = CreateTestWindow(kWidth, kHeight);
    if (!window || !win32::HasVideo()) GTEST_SKIP() << "no video";
    auto graphics = StartTestGraphics(window, kWidth, kHeight);
    ASSERT_NE(graphics, nullptr);
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    ASSERT_FALSE(device->IsNullDevice());
    ASSERT_NE(graphics->LoadFont("ui/fonts/bar16m.zuff", "bar16m", 0), nullptr);
    ASSERT_NE(graphics->LoadFont("ui/fonts/sans12.zuff", "sans12", 0), nullptr);
    {
        auto gui = std::make_unique<GUIManager>();
        gui->CreateMessageBox("UI/qor_messagebox.zub");
        auto* box = dynamic_cast<guiMessageBox*>(gui->FindWindow("message box"));
        ASSERT_NE(box, nullptr);
        box->SetCaption("Site Office");
        box->SetText("<text font sans12 color 1 1 1 1>The crew is ready.</text>");
        box->SetButtons(GUI_RESULT_OK);
        box->SetVisible(true);
        gui->Update(0.0f);
        graphics->Update(0.0f);
        gui->Update(0.0f);
        graphics->Update(0.0f);

        std::vector<uint32_t> pixels;
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000040, 1.0f, 0);
        box->GetGuiLayer()->Render(0);
        ASSERT_TRUE(device->ReadPixels(0, 0, kWidth, kHeight, pixels));
        auto at = [&](int x, int y) { return pixels[size_t(y * kWidth + x)] & 0xFFFFFF; };
        auto red = [](uint32_t p) { return int((p >> 16) & 255); };
        auto green = [](uint32_t p) { return int((p >> 8) & 255); };
        auto blue = [](uint32_t p) { return int(p & 255); };
        auto count = [&](int x0, int y0, int x1, int y1, auto test) {
            int n = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) n += test(at(x, y));
            return n;
        };
        // The box (300 x 140) is centred: its corner lies at (10, 50).
        EXPECT_EQ(at(5, 100), 0x000040u) << "left of the box";
        const uint32_t body = at(14, 140);
        EXPECT_LT(red(body), 0x30) << std::hex << body;
        EXPECT_LT(blue(body), 0x50) << std::hex << body;
        // The caption: pale yellow letters on the blue band at the top.
        EXPECT_GT(count(10, 50, 310, 74, [&](uint32_t p) { return red(p) > 200 && green(p) > 180 && blue(p) < 160; }),
                  30);
        // The message: white letters below the band.
        EXPECT_GT(count(20, 82, 300, 110, [&](uint32_t p) { return red(p) > 200 && green(p) > 200 && blue(p) > 200; }),
                  30);
        // The Ok button's slab alone, centred under the text at (128, 156),
        // blue-grey; the body on both sides of it, no Cancel button beside it.
        const uint32_t ok = at(160, 168);
        EXPECT_GT(red(ok), 0x50) << std::hex << ok;
        EXPECT_GT(blue(ok), red(ok)) << std::hex << ok;
        EXPECT_LT(red(at(100, 168)), 0x30);
        const uint32_t cancel = at(220, 172);
        EXPECT_LT(red(cancel), 0x30) << std::hex << cancel;
        // Its label: white letters on the slab.
        EXPECT_GT(count(128, 156, 192, 180, [&](uint32_t p) { return red(p) > 220 && green(p) > 220; }), 5);
        gui.reset();
    }
    graphics.reset();
    DestroyWindow(window);
}

}  // namespace
