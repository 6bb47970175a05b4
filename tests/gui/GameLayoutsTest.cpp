// Every layout the game loads by name is in the content, loads through the
// file service as the game spells it, and its window carries the name the
// game finds it by and the widgets the game binds.
#include "framework/FileIO.h"
#include "game/GameWindowTable.h"
#include "gui/ImageGlyph.h"
#include "gui/widgets/Button.h"
#include "tests/common/TestSupport.h"
#include "tests/gui/GuiTestSupport.h"

#include <vector>

namespace {

class GameLayouts : public GuiTest {};

TEST_F(GameLayouts, EveryLayoutTheGameNamesLoadsWithItsWindowName) {
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    struct Layout {
        const char* file;  // as the game spells it
        const char* window;
        std::vector<const char*> bound;  // widgets the game looks up
    };
    // The console's layout is found along the "ui" search path, as in the game.
    zuFileIO::GetInstance()->AddSearchPath("ui");
    std::vector<Layout> layouts;
    for (const GameWindowRow& row : GetGameWindowTable())
        layouts.push_back({row.layoutFile, row.windowName, row.boundWidgets});
    ASSERT_GT(layouts.size(), 3u);
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.file);
        guiWindow* window = new guiWindow(layout.file);
        gui->AddWindow(window);
        EXPECT_EQ(window->GetName(), layout.window);
        EXPECT_EQ(gui->FindWindow(layout.window), window);
        for (const char* name : layout.bound) EXPECT_NE(window->FindChild(name), nullptr) << name;
    }
    zuFileIO::GetInstance()->RemoveSearchPath("ui");
    guiImage* background = nullptr;
    ASSERT_NE(gui->FindWindow("loading dialog"), nullptr);
    EXPECT_TRUE(gui->FindWindow("loading dialog")->FindChild("background image", &background));
}

// Whole-game tests click the middle of the main menu's free-play button
// (400, 340) and quit button (400, 490) in an 800 x 600 screen.
TEST_F(GameLayouts, TheQuitButtonIsA120By40RectangleCentredOn400By490) {
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    gui->Init();
    guiWindow* menu = new guiWindow("ui/qor_main.zub");
    gui->AddWindow(menu);
    guiButton* quit = nullptr;
    ASSERT_TRUE(menu->FindChild("quit button", &quit));
    int clicks = 0;
    quit->SetOnClick([&](bool) {
        ++clicks;
        return true;
    });
    Frame();
    EXPECT_EQ(quit->GetAbsolutePosition(), guiPoint(340, 470));
    EXPECT_EQ(quit->GetAbsoluteSize(), guiPoint(120, 40));
    guiButton* freePlay = nullptr;
    ASSERT_TRUE(menu->FindChild("freeplay button", &freePlay));
    EXPECT_EQ(freePlay->GetAbsolutePosition(), guiPoint(340, 320));
    gui->SetCursorPosition(400, 490);
    MoveMouse(0.001f, 0);
    Frame();
    Button(0, true);
    Frame();
    Button(0, false);
    Frame();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
