// Every window of the game's window table drawn on the OpenGL backend with no
// display, one at a time over a black screen, as the game builds it from our
// layouts: the widgets it binds are there, shown and on the screen, and the
// picture holds the window. The HUD is drawn in play, over the first job of
// the career on the sample site.
#include "framework/FileIO.h"
#include "framework/FileIterator.h"
#include "framework/InitMgr.h"
#include "framework/Random.h"
#include "game/Game.h"
#include "game/GameWindowTable.h"
#include "game/ScenarioManager.h"
#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"
#include "models/ModelManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "screens/GameWindows.h"
#include "screens/PlayerWindows.h"
#include "screens/ProjectWindows.h"
#include "tests/common/SingletonSlot.h"
#include "tests/common/TestSupport.h"
#include "tests/common/TestWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 800, kHeight = 600;
constexpr uint32_t kClear = 0x000000;

// Bound widgets a window keeps hidden until the player asks for them, by
// window name.
const std::set<std::string>& HiddenUntilAsked(const std::string& window) {
    static const std::set<std::string> none;
    // The player's picture of a saved game shows once one is picked.
    static const std::set<std::string> status = {"screenshot image"};
    return window == "Player Status Window" ? status : none;
}

// Bound widgets that show words from the game's data or the player's
// profile as soon as their window is shown, by window name.
const std::set<std::string>& ShowText(const std::string& window) {
    static const std::map<std::string, std::set<std::string>> text = {
        {"main menu", {"freeplay button", "newgame button", "quit button"}},
        {"credits window", {"Veldrin Grid", "Kestrune Grid"}},
        {"ScenarioSelect window", {"Scenario ListBox", "Description", "title"}},
        {"project intro window", {"Title", "budget", "description"}},
        {"Player Status Window", {"player name", "Levels Grid", "total amount"}},
        {"Load Game Window", {"list"}},
        {"newGame Window", {"company name"}},
        {"gamehud window", {"Cash", "Day", "MessageList", "Camera Group"}},
    };
    static const std::set<std::string> none;
    const auto found = text.find(window);
    return found == text.end() ? none : found->second;
}

// The pointer's tip and the developer's console and profiler come up over
// another screen, never on their own.
bool NotDrawnAlone(const std::string& window) {
    return window == "tooltip window" || window == "debug window" || window == "profiler window";
}

class WindowPictures : public ::testing::Test {
protected:
    void SetUp() override {
        d3d9::ResetConfig();
        // A working folder of the test's own, with the game's data and a
        // player's profile; everything else is found in the content.
        fs::copy(fs::path(GAME_CONTENT_DIR) / "data", fs::path(dir.Path()) / "data", fs::copy_options::recursive);
        fs::create_directories(fs::path(dir.Path()) / "data" / "Players");
        WriteFileText(dir.File("data/Players/Tarn Valley Works.xml"),
                      "<data><playerIcon>UI/icons/playerIcon1.bmp</playerIcon><levels><level><name>A</name>"
                      "<attempted>true</attempted><profit>1500</profit></level><level><name>B</name></level>"
                      "</levels></data>");
        cwd = std::make_unique<ScopedWorkingDir>(dir.Path());
        window = CreateTestWindow(kWidth, kHeight);
        if (!window || !win32::HasVideo()) GTEST_SKIP() << "no video";
        graphics = StartTestGraphics(window, kWidth, kHeight);
        ASSERT_NE(graphics, nullptr);
        device = zuGraphicsManager::GetDevice();
        ASSERT_FALSE(device->IsNullDevice());
        for (const char* folder : kFolders) zuFileIO::GetInstance()->AddSearchPath(folder);
        // Every font of the game, as its start-up loads them.
        for (zuFileIterator it(GAME_CONTENT_DIR "/ui/fonts/*.zuff", 0), end; it != end; ++it) {
            const std::string file = *it;
            const std::string name = file.substr(0, file.size() - 5);
            graphics->LoadFont((GAME_CONTENT_DIR "/ui/fonts/" + file).c_str(), name.c_str(), 0);
        }
        zuGraphicsManager::SetClearColor(D3DCOLOR_ARGB(255, 0, 0, 0));
        gui = std::make_unique<GUIManager>();
        gui->Init();
        ASSERT_TRUE(zuInitMgr::GetInstance()->LoadFolder(GAME_CONTENT_DIR "/InitData"));
        SeedRandom(1);
        ASSERT_GT(ScenarioManager::GetInstance()->LoadAll(), 0);
    }
    void TearDown() override {
        if (hud && game.GetWorld()) hud->ActivateWorld(false, false);
        game.SetHudWindow(nullptr);
        game.SetGameType(GAMETYPE_MENUS);
        zuInitMgr::GetInstance()->Clear();
        gui.reset();
        ScenarioManager::GetInstance()->FreeAll();
        zuModelManager::GetInstance()->ReleaseAll();
        graphics.reset();
        for (const char* folder : kFolders) zuFileIO::GetInstance()->RemoveSearchPath(folder);
        if (window) DestroyWindow(window);
        d3d9::ResetConfig();
    }

    // A few frames of the game, then the last one as it was presented.
    std::vector<uint32_t> Draw() {
        for (int i = 0; i < 3; ++i) {
            graphics->Update(0.02f);
            graphics->Render(true, false);
        }
        int w = 0, h = 0;
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(device->ReadPresentedFrame(w, h, pixels));
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
        if (w != kWidth || h != kHeight) pixels.assign(size_t(kWidth) * kHeight, 0);
        for (uint32_t& p : pixels) p &= 0xFFFFFF;
        return pixels;
    }

    static constexpr const char* kFolders[] = {GAME_CONTENT_DIR, GAME_CONTENT_DIR "/ui", GAME_CONTENT_DIR "/ui/common",
                                               GAME_CONTENT_DIR "/resources"};

    TempDir dir;
    std::unique_ptr<ScopedWorkingDir> cwd;
    SingletonSlotGuard<zuApp> keepGame;
    SingletonSlotGuard<zuGraphicsManager> keepGraphics;
    SingletonSlotGuard<GUIManager> keepGui;
    HWND window = nullptr;
    std::unique_ptr<zuGraphicsManager> graphics;
    IDirect3DDevice9* device = nullptr;
    std::unique_ptr<GUIManager> gui;
    Game game;
    GameHudWindow* hud = nullptr;
};

// Where the glyph lies on the screen: each glyph is placed from its
// parent's corner.
guiPoint ScreenCorner(const guiGlyph* glyph) {
    guiPoint corner;
    for (; glyph; glyph = glyph->GetParent()) {
        corner.x += glyph->GetAbsolutePosition().x;
        corner.y += glyph->GetAbsolutePosition().y;
    }
    return corner;
}

// Shown when it and every parent up to its window are.
bool Shown(const guiGlyph* glyph) {
    for (; glyph; glyph = glyph->GetParent())
        if (!glyph->IsVisible()) return false;
    return true;
}

// The part of the glyph that is drawn: its rectangle on the screen cut by
// every parent that clips what it holds to its own rectangle.
Rect DrawnRect(const guiGlyph* glyph) {
    const guiPoint p = ScreenCorner(glyph), s = glyph->GetAbsoluteSize();
    Rect drawn = Rect::Intersect(Rect(p.x, p.y, p.x + s.x, p.y + s.y), Rect(0, 0, kWidth, kHeight));
    for (const guiGlyph* parent = glyph->GetParent(); parent; parent = parent->GetParent()) {
        const int mode = parent->GetClipMode();
        if (mode != CLIP_TO_PARENT && mode != CLIP_TO_SELF) continue;
        const guiPoint q = ScreenCorner(parent), t = parent->GetAbsoluteSize();
        drawn = Rect::Intersect(drawn, Rect(q.x, q.y, q.x + t.x, q.y + t.y));
        if (mode == CLIP_TO_SELF) break;
    }
    return drawn;
}

// The window's picture: drawn over much of its rectangle in many colours;
// each bound widget in the layout, shown and on the screen, and words where
// the window fills them in.
void CheckPicture(const GameWindowRow& row, guiWindow* shown, const std::vector<uint32_t>& pixels) {
    ASSERT_TRUE(Shown(shown));
    // Inside the window's rectangle: drawn over much of it, in many colours.
    const guiPoint corner = ScreenCorner(shown), size = shown->GetAbsoluteSize();
    const int x0 = std::max(corner.x, 0), y0 = std::max(corner.y, 0);
    const int x1 = std::min(corner.x + size.x, kWidth), y1 = std::min(corner.y + size.y, kHeight);
    ASSERT_TRUE(x0 < x1 && y0 < y1) << "the window is off the screen";
    std::set<uint32_t> colours;
    int drawn = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t p = pixels[size_t(y) * kWidth + size_t(x)];
            drawn += p != kClear;
            if (colours.size() < 64) colours.insert(p);
        }
    EXPECT_GT(drawn, (x1 - x0) * (y1 - y0) / 4) << "a blank picture";
    EXPECT_GE(colours.size(), 16u) << "a flat picture";

    const std::set<std::string>& hidden = HiddenUntilAsked(row.windowName);
    for (const char* name : row.boundWidgets) {
        SCOPED_TRACE(name);
        guiGlyph* widget = shown->FindChild(name);
        ASSERT_NE(widget, nullptr) << "not in the layout";
        if (hidden.count(name)) continue;
        EXPECT_TRUE(Shown(widget)) << "hidden";
        const guiPoint p = ScreenCorner(widget), s = widget->GetAbsoluteSize();
        // On the screen, at least in part, and of some size.
        EXPECT_GT(s.x, 0);
        EXPECT_GT(s.y, 0);
        EXPECT_TRUE(p.x < kWidth && p.y < kHeight && p.x + s.x > 0 && p.y + s.y > 0) << p.x << "," << p.y;
        // Not cut away by a frame that holds it.
        EXPECT_FALSE(DrawnRect(widget).IsEmpty()) << "clipped away at " << p.x << "," << p.y;
        if (!ShowText(row.windowName).count(name)) continue;
        // Words: light letters on the dark panels and buttons.
        int light = 0;
        for (int y = std::max(p.y, 0); y < std::min(p.y + s.y, kHeight); ++y)
            for (int x = std::max(p.x, 0); x < std::min(p.x + s.x, kWidth); ++x) {
                const uint32_t c = pixels[size_t(y) * kWidth + size_t(x)];
                light += ((c >> 16) & 255) > 180 && ((c >> 8) & 255) > 180 && (c & 255) > 120;
            }
        EXPECT_GT(light, 20) << "no words drawn";
    }
}

TEST_F(WindowPictures, EveryWindowOfTheTableShowsItsBoundWidgetsInItsPicture) {
    const std::vector<GameWindowRow>& rows = GetGameWindowTable();
    std::vector<guiWindow*> built;
    for (const GameWindowRow& row : rows) {
        guiWindow* made = row.make(row.layoutFile);
        ASSERT_NE(made, nullptr) << row.layoutFile;
        gui->AddWindow(made);
        gui->CloseWindow(made, GUI_RESULT_OK);
        built.push_back(made);
        if (row.isHud) {
            hud = dynamic_cast<GameHudWindow*>(made);
            game.SetHudWindow(made);
        }
    }
    ASSERT_NE(hud, nullptr);
    auto closeAll = [&] {
        for (guiWindow* window : built) gui->CloseWindow(window, GUI_RESULT_OK);
    };
    // The empty screen first: nothing but the pointer on the clear colour.
    closeAll();
    {
        const std::vector<uint32_t> empty = Draw();
        int drawn = 0;
        for (uint32_t p : empty) drawn += p != kClear;
        ASSERT_LT(drawn, 32 * 32) << "the screen with every window closed";
    }
    // The front end, each window on its own over the empty screen.
    for (size_t i = 0; i < rows.size(); ++i) {
        const GameWindowRow& row = rows[i];
        if (row.isHud || NotDrawnAlone(row.windowName)) continue;
        SCOPED_TRACE(row.windowName);
        closeAll();
        if (auto* status = dynamic_cast<PlayerStatusWindow*>(built[i])) status->SetPlayer("Tarn Valley Works");
        gui->ShowWindow(built[i]);
        CheckPicture(row, built[i], Draw());
    }
    // The HUD in play: the first job of the career begun on the sample site.
    closeAll();
    // The site's files are read from the content as the game reads them.
    cwd.reset();
    cwd = std::make_unique<ScopedWorkingDir>(GAME_CONTENT_DIR);
    ASSERT_TRUE(BeginJob(0, GAMETYPE_CAREER));
    ASSERT_NE(game.GetWorld(), nullptr);
    ASSERT_TRUE(hud->IsVisible());
    // A message for the list that shows while messages are posted.
    hud->AddMessage("The crew is on site.");
    for (int i = 0; i < 30; ++i) graphics->Update(0.05f);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].isHud) {
            SCOPED_TRACE(rows[i].windowName);
            CheckPicture(rows[i], hud, Draw());
        }
}

}  // namespace
