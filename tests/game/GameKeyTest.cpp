// The real application object in this process: its modal message pump and
// its own keys. The pump's test runs first: the keys' test shuts the game
// down, after which the pump no longer keeps a quit.
#include "framework/Startup.h"
#include "game/Game.h"
#include "gui/GUIManager.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Texture.h"
#include "gui/Window.h"
#include "gui/widgets/TextBox.h"
#include "platform/d3d9/D3D9Config.h"
#include "tests/common/SingletonSlot.h"
#include "tests/common/TestSupport.h"
#include "tests/framework/FrameworkTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// A close of the game's window while a window waits (perhaps inside a frame,
// as a random event's window does) ends the wait at once instead of shutting
// the game down under that frame; the next frame hands the close back to the
// main loop.
TEST(GameModalPump, ACloseTakenDuringAModalWaitEndsTheWaitAndReturnsWithTheNextFrame) {
    TempDir dir;
    ScopedWorkingDir cwd(dir.Path());
    Game* game = Game::GetInstance();
    GUIManager* gui = GUIManager::GetInstance();
    ASSERT_NE(gui, nullptr);
    win32::ResetMessageQueue();
    gui->SetModalCallback([game] { return game->PumpMessagesOnce(); });
    guiWindow* dialog = new guiWindow("modal close test window", guiVector(0, 0), guiVector(100, 100), 0);
    gui->AddWindow(dialog);
    gui->DoModal(dialog, false);

    PostMessageA(game->GetHWnd(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(game->PumpMessagesOnce());
    // Every further wait of the same frame ends too.
    EXPECT_FALSE(game->PumpMessagesOnce());
    MSG msg{};
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "message " << msg.message;
    game->Update();
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
    EXPECT_EQ(msg.hwnd, game->GetHWnd());
    EXPECT_TRUE(game->PumpMessagesOnce());

    gui->CloseWindow(dialog, 1);
    gui->RemoveWindow(dialog);
    win32::ResetMessageQueue();
}

// Characters typed faster than the frames come all reach the waiting
// window's text box before the next frame, so a click read by that frame
// (a save window's "Save") finds the whole name typed.
TEST(GameModalPump, EveryCharacterWaitingReachesTheModalWindowBeforeTheFrame) {
    TempDir dir;
    ScopedWorkingDir cwd(dir.Path());
    Game* game = Game::GetInstance();
    GUIManager* gui = GUIManager::GetInstance();
    ASSERT_NE(gui, nullptr);
    win32::ResetMessageQueue();
    gui->SetModalCallback([game] { return game->PumpMessagesOnce(); });
    guiWindow* dialog = new guiWindow("modal typing test window", guiVector(0, 0), guiVector(200, 100), 0);
    guiTextBoxParams params;
    params.size = guiVector(180, 20);
    params.edit = true;
    params.scroll = true;
    guiGlyph* made = params.CreateGlyph();
    auto* box = made->As<guiTextBox>();
    ASSERT_NE(box, nullptr);
    dialog->AddChild(made, nullptr);
    gui->AddWindow(dialog);
    gui->DoModal(dialog, false);
    dialog->SetFocusedChild(box);

    for (char c : std::string("Save 11")) PostMessageA(nullptr, WM_CHAR, WPARAM(c), 1);
    EXPECT_TRUE(game->PumpMessagesOnce());
    EXPECT_EQ(box->GetText(), "Save 11");
    MSG msg{};
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "message " << msg.message;

    gui->CloseWindow(dialog, 1);
    gui->RemoveWindow(dialog);
    win32::ResetMessageQueue();
}

// A 2 x 2 picture of 24 bits a pixel, rows padded to 4 bytes.
std::string TinyBitmap() {
    std::string b = "BM";
    auto put = [&b](uint32_t v, int n) {
        for (int k = 0; k < n; ++k) b.push_back(char(v >> (8 * k)));
    };
    put(70, 4), put(0, 4), put(54, 4), put(40, 4), put(2, 4), put(2, 4), put(1, 2), put(24, 2);
    put(0, 4), put(16, 4), put(0, 4), put(0, 4), put(0, 4), put(0, 4);
    b.append(16, char(0x80));
    return b;
}

// How many hold the splash picture of that name, besides this call.
int SplashPictureHolders(const char* image) {
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    zuTexture* texture = graphics ? graphics->CreateTextureFromFile(image, false, 1) : nullptr;
    if (!texture) return -1;
    const int holders = texture->GetRefCount() - 1;
    graphics->ReleaseTexture(texture);
    return holders;
}

TEST(GameKeys, EscapeEndsTheGameSplashAndF9WritesNumberedScreenshotsButTheLetterXDoesNot) {
    TempDir dir;
    ScopedWorkingDir cwd(dir.Path());
    std::filesystem::create_directories(dir.File("ui"));
    std::ofstream(dir.File("ui/game_splash.bmp"), std::ios::binary) << TinyBitmap();
    std::ofstream(dir.File("ui/splash.bmp"), std::ios::binary) << TinyBitmap();
    Game* game = Game::GetInstance();
    ASSERT_NE(game, nullptr);
    RegisterAppWindowClass(GetModuleHandleA(nullptr));
    ASSERT_TRUE(CreateAppWindow(GetModuleHandleA(nullptr), SW_SHOWDEFAULT));
    // The log may already be open (another test of this program opened it):
    // read what it says through the debugger output instead of its file.
    LogCapture log;
    ASSERT_TRUE(game->Init(""));
    // Start-up ends on the game's own splash, its picture (read ahead while
    // the publisher's was on screen) held by the billboard alone.
    EXPECT_EQ(game->GetSplashStage(), Game::SPLASH_GAME);
    EXPECT_EQ(SplashPictureHolders("UI/game_splash.bmp"), 1);
    game->Update();

    game->KeyEvent('x', false, false, false, false);  // the character x shares F9's code
    EXPECT_FALSE(std::filesystem::exists(dir.File("ScreenShots")));
    game->KeyEvent(VK_F9, true, false, false, false);
    game->KeyEvent(VK_F9, true, false, false, false);
    EXPECT_TRUE(std::filesystem::exists(dir.File("ScreenShots/screenshot.bmp")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("ScreenShots/screenshot_1.bmp")));
    EXPECT_EQ(game->GetSplashStage(), Game::SPLASH_GAME);

    // The third picture read ahead is the one its billboard shows, and the
    // read-ahead lets go of it then; Escape lets go of every splash picture.
    game->PreloadNextSplash();
    EXPECT_EQ(SplashPictureHolders("UI\\splash.bmp"), 1);
    game->UpdateSplash(3.5f);
    ASSERT_EQ(game->GetSplashStage(), Game::SPLASH_THIRD);
    EXPECT_EQ(SplashPictureHolders("UI\\splash.bmp"), 1);
    game->PreloadNextSplash();  // nothing follows the third
    EXPECT_EQ(SplashPictureHolders("UI/game_splash.bmp"), 0);

    game->KeyEvent(VK_ESCAPE, true, false, false, false);
    EXPECT_EQ(game->GetSplashStage(), Game::SPLASH_FINISHED);
    EXPECT_EQ(SplashPictureHolders("UI\\splash.bmp"), 0);
    EXPECT_NE(log.Text().find("Attempting to cancel a currently displayed splash screen."), std::string::npos);

    EXPECT_NE(game->GetHudWindow(), nullptr);
    game->Shutdown();
    EXPECT_EQ(game->GetHudWindow(), nullptr);  // the HUD went with the windows
    DestroyWindow(game->GetHWnd());
}

}  // namespace

namespace {

// Without a graphics device the game cannot show anything: the player is told
// and start-up fails, so the entry point ends the program with code 1.
TEST(GameStart, AGraphicsEngineThatCannotStartFailsTheStartUp) {
    TempDir dir;
    ScopedWorkingDir cwd(dir.Path());
    d3d9::ResetConfig();
    d3d9::Config().createInterfaceFails = true;
    std::vector<std::string> boxes;
    win32::SetMessageBoxHandler([&](HWND, const char* text, const char*, UINT) {
        boxes.emplace_back(text ? text : "");
        return IDOK;
    });
    {
        SingletonSlotGuard<zuApp> keepGlobalGame;
        SingletonSlotGuard<zuGraphicsManager> keepGraphics;
        Game game;
        EXPECT_FALSE(game.Init(""));
        game.Shutdown();
    }
    win32::SetMessageBoxHandler(nullptr);
    d3d9::ResetConfig();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front(), "Unable to Initialize Graphics Engine");
}

}  // namespace
