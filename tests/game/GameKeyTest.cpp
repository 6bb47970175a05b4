// The game's own keys, on the real application object in this process.
#include "framework/Startup.h"
#include "game/Game.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(GameKeys, F9WritesNumberedScreenshotsAndTheLetterXDoesNot) {
    TempDir dir;
    ScopedWorkingDir cwd(dir.Path());
    Game* game = Game::GetInstance();
    ASSERT_NE(game, nullptr);
    RegisterAppWindowClass(GetModuleHandleA(nullptr));
    ASSERT_TRUE(CreateAppWindow(GetModuleHandleA(nullptr), SW_SHOWDEFAULT));
    ASSERT_TRUE(game->Init(""));
    game->Update();

    game->KeyEvent('x', false, false, false, false);  // the character x shares F9's code
    EXPECT_FALSE(std::filesystem::exists(dir.File("ScreenShots")));
    game->KeyEvent(VK_F9, true, false, false, false);
    game->KeyEvent(VK_F9, true, false, false, false);
    EXPECT_TRUE(std::filesystem::exists(dir.File("ScreenShots/screenshot.bmp")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("ScreenShots/screenshot_1.bmp")));

    game->Shutdown();
    DestroyWindow(game->GetHWnd());
}

}  // namespace
