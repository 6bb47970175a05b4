// The picture the game shows before the world exists: the sample figure
// walking, drawn on the OpenGL backend with no display.
#include "framework/Timer.h"
#include "game/FigureShowcase.h"
#include "graphics/GraphicsManager.h"
#include "models/Model.h"
#include "models/ModelManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "tests/common/TestSupport.h"
#include "tests/common/TestWindow.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kWidth = 160, kHeight = 120;

TEST(FigureShowcase, TheFigureWalksInTheWindow) {
    d3d9::ResetConfig();
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    HWND window = CreateTestWindow(kWidth, kHeight);
    if (!window || !win32::HasVideo()) GTEST_SKIP() << "no video";
    zuGraphicsSettings settings;
    settings.FSDisplayWidth = settings.FS3DDisplayWidth = kWidth;
    settings.FSDisplayHeight = settings.FS3DDisplayHeight = kHeight;
    auto graphics = std::make_unique<zuGraphicsManager>();
    ASSERT_TRUE(graphics->Initialize(window, nullptr, &settings, false));
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    ASSERT_FALSE(device->IsNullDevice());

    {
        FigureShowcase showcase;
        ASSERT_NE(showcase.GetModel(), nullptr);
        auto picture = [&](std::vector<uint32_t>& pixels) {
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
            graphics->ApplyLights();
            showcase.Render(0);
            ASSERT_TRUE(device->ReadPixels(0, 0, kWidth, kHeight, pixels));
        };
        std::vector<uint32_t> first, later;
        // The clock stands still between the pictures, so a slow machine
        // cannot land the second a whole stride after the first.
        zuTimer(zuTimerCommand::Stop);
        picture(first);
        auto at = [&](const std::vector<uint32_t>& p, int x, int y) { return p[size_t(y * kWidth + x)] & 0xFFFFFF; };
        // The background stays black; the torso is lit orange cloth.
        EXPECT_EQ(at(first, 2, 2), 0u);
        EXPECT_EQ(at(first, kWidth - 3, kHeight - 3), 0u);
        const uint32_t torso = at(first, kWidth / 2, 42);
        EXPECT_GT((torso >> 16) & 255, 60u) << std::hex << torso;
        EXPECT_GT((torso >> 16) & 255, torso & 255) << std::hex << torso;
        // Half a stride later the limbs have moved.
        for (int i = 0; i < 5; ++i) zuTimer(zuTimerCommand::Advance);
        picture(later);
        zuTimer(zuTimerCommand::Start);
        int changed = 0;
        for (size_t i = 0; i < first.size(); ++i) changed += (first[i] & 0xFFFFFF) != (later[i] & 0xFFFFFF);
        EXPECT_GT(changed, 20);
    }
    graphics.reset();
    DestroyWindow(window);
}

}  // namespace
