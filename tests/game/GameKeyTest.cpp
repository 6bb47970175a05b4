// The real application object in this process: its modal message pump and
// its own keys. The pump's test runs first: the keys' test shuts the game
// down, after which the pump no longer keeps a quit.
#include "framework/Startup.h"
#include "game/Game.h"
#include "gui/GUIManager.h"
#include "gui/Window.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A quit the modal pump takes while a window waits for its answer is not
// lost: the game goes on until the window closes, then quits.
TEST(GameModalPump, AQuitTakenDuringAModalWaitEndsTheGameOnceTheWindowCloses) {
    TempDir dir;
    ScopedWorkingDir cwd(dir.Path());
    Game* game = Game::GetInstance();
    GUIManager* gui = GUIManager::GetInstance();
    ASSERT_NE(gui, nullptr);
    win32::ResetMessageQueue();
    gui->SetModalCallback([game] { return game->PumpMessagesOnce(); });
    guiWindow* dialog = new guiWindow("modal test window", guiVector(0, 0), guiVector(100, 100), 0);
    gui->AddWindow(dialog);

    PostQuitMessage(7);
    gui->DoModal(dialog, false);
    ASSERT_TRUE(gui->HasModalWindow());
    EXPECT_TRUE(game->PumpMessagesOnce());
    MSG msg{};
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "message " << msg.message;
    // Frames while the window stays open do not quit.
    game->Update();
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "message " << msg.message;

    gui->CloseWindow(dialog, 1);
    ASSERT_FALSE(gui->HasModalWindow());
    game->Update();
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
    // Once only.
    game->Update();
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    gui->RemoveWindow(dialog);
    win32::ResetMessageQueue();
}

TEST(GameKeys, EscapeEndsTheGameSplashAndF9WritesNumberedScreenshotsButTheLetterXDoesNot) {
    TempDir dir;
    ScopedWorkingDir cwd(dir.Path());
    Game* game = Game::GetInstance();
    ASSERT_NE(game, nullptr);
    RegisterAppWindowClass(GetModuleHandleA(nullptr));
    ASSERT_TRUE(CreateAppWindow(GetModuleHandleA(nullptr), SW_SHOWDEFAULT));
    ASSERT_TRUE(game->Init(""));
    // Start-up ends on the game's own splash.
    EXPECT_EQ(game->GetSplashStage(), Game::SPLASH_GAME);
    game->Update();

    game->KeyEvent('x', false, false, false, false);  // the character x shares F9's code
    EXPECT_FALSE(std::filesystem::exists(dir.File("ScreenShots")));
    game->KeyEvent(VK_F9, true, false, false, false);
    game->KeyEvent(VK_F9, true, false, false, false);
    EXPECT_TRUE(std::filesystem::exists(dir.File("ScreenShots/screenshot.bmp")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("ScreenShots/screenshot_1.bmp")));
    EXPECT_EQ(game->GetSplashStage(), Game::SPLASH_GAME);

    game->KeyEvent(VK_ESCAPE, true, false, false, false);
    EXPECT_EQ(game->GetSplashStage(), Game::SPLASH_FINISHED);
    game->Update();  // the log is written out by the frame
    EXPECT_NE(ReadFileText(dir.File("Game_log.html")).find("Attempting to cancel a currently displayed splash screen."),
              std::string::npos);

    EXPECT_NE(game->GetHudWindow(), nullptr);
    game->Shutdown();
    EXPECT_EQ(game->GetHudWindow(), nullptr);  // the HUD went with the windows
    DestroyWindow(game->GetHWnd());
}

}  // namespace
