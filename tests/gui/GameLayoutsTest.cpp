// Every layout the game loads by name is in the content, loads through the
// file service as the game spells it, and its window carries the name the
// game finds it by and the widgets the game binds.
#include "gui/ImageGlyph.h"
#include "gui/widgets/Button.h"
#include "tests/common/TestSupport.h"
#include "tests/gui/GuiTestSupport.h"

#include <vector>

namespace {

class GameLayouts : public GuiTest {};

TEST_F(GameLayouts, EveryLayoutTheGameNamesLoadsWithItsWindowName) {
    ScopedWorkingDir content(GAME_CONTENT_DIR);
    const struct {
        const char* file;  // as the game spells it
        const char* window;
        std::vector<const char*> bound;  // widgets the game looks up
    } layouts[] = {
        {"ui/qor_main.zub", "main menu", {"free play button", "quit button"}},
        {"UI/qor_messagebox.zub", "message box", {"caption bar", "text box", "ok button", "cancel button"}},
        {"UI/qor_tooltip.zub", "tooltip window", {"tooltip"}},
        {"UI/QOR_Inspector.zub", "inspector window", {"Desc1", "Desc2", "Info Grid", "History Grid", "Icon", "ok"}},
        {"UI/qor_hint.zub", "hint window", {"caption bar", "text box", "show Hints", "show Hints label", "ok button"}},
        {"UI/qor_info.zub",
         "info window",
         {"title", "cost", "description_short", "description_long", "image", "ok button"}},
        {"UI/qor_business_report.zub",
         "business report window",
         {"name", "scenario", "current day", "day", "starting budget", "Total Structure Cost", "Total Vehicle Cost",
          "Total Employee Cost", "Total Idle Cost", "Total Idle Time", "Avg Idle Cost", "Avg Idle Time",
          "Current Finances", "Cost To Complete", "Daily Total Cost label", "Daily Total Cost",
          "Daily Number Vehicles", "Daily Vehicle Cost", "Daily Number Employees", "Daily Employee Cost",
          "total expended", "operating expense", "Waste1 Text", "Waste2 Text", "Waste3 Text", "Waste4 Text",
          "Waste5 Text", "events list", "ok", "first day", "last day", "next day", "prev day"}},
        {"UI/qor_project_intro.zub", "project intro", {}},
        {"UI/qor_project_summary.zub", "project summary", {}},
        {"UI/qor_project_plan.zub", "project plan", {}},
        {"UI/qor_player_status.zub", "player status", {}},
        {"UI/QOR_SelectScenario.zub", "select scenario", {}},
        {"ui/qor_options.zub", "options window", {"ok button", "cancel button", "tab optiongroup", "content group"}},
        {"UI/qor_newgame.zub", "new game", {}},
        {"UI/qor_loadgame.zub", "load game", {}},
        {"UI/qor_hud.zub",
         "gamehud window",
         {"meter0", "meter1", "meter2", "meter3", "meter4", "MessageList", "NextEmployee", "NextIdleEmployee",
          "NextEngineer", "CameraMode", "Day", "Cash", "bar img", "Schedule Bar", "Employee Bar", "Equipment Bar",
          "Structure Bar", "Item Bar", "Employee Grid", "Equipment Grid", "Structure Grid", "Item Grid",
          "Hide All Group", "Camera Group", "Selection Group", "equipment info btn", "structure info btn",
          "employee info btn", "item info btn", "cam btns hide btn", "radarBtn Down", "radarBtn Up",
          "scroll Structure grid right", "scroll Structure grid left", "scroll equip grid right",
          "scroll equip grid left", "scroll employee grid right", "scroll employee grid left", "structure hide",
          "equipment hide", "employee hide", "item hide", "game button", "business report", "project plan",
          "radar img", "radar group", "radar img group", "employee btn", "equipment btn", "ClockBtn",
          "clock_caption"}},
        {"UI/qor_gamemenu.zub", "game menu", {}},
        {"UI/qor_savegame.zub", "save game", {}},
        {"UI/qor_event.zub", "events window", {"image", "description", "title", "ok", "cancel"}},
        {"UI/qor_loading.zub", "loading dialog", {"background image"}},
        {"UI/qor_credits.zub", "credits window", {}},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.file);
        guiWindow* window = new guiWindow(layout.file);
        gui->AddWindow(window);
        EXPECT_EQ(window->GetName(), layout.window);
        EXPECT_EQ(gui->FindWindow(layout.window), window);
        for (const char* name : layout.bound) EXPECT_NE(window->FindChild(name), nullptr) << name;
    }
    guiImage* background = nullptr;
    ASSERT_NE(gui->FindWindow("loading dialog"), nullptr);
    EXPECT_TRUE(gui->FindWindow("loading dialog")->FindChild("background image", &background));
}

// Whole-game tests click the middle of the main menu's quit button in an
// 800 x 600 screen.
TEST_F(GameLayouts, TheQuitButtonIsA120By40RectangleCentredOn400By400) {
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
    EXPECT_EQ(quit->GetAbsolutePosition(), guiPoint(340, 380));
    EXPECT_EQ(quit->GetAbsoluteSize(), guiPoint(120, 40));
    gui->SetCursorPosition(400, 400);
    MoveMouse(0.001f, 0);
    Frame();
    Button(0, true);
    Frame();
    Button(0, false);
    Frame();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
