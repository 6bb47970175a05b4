// The rows of the game's window table (game/GameWindowTable.h).
#include "game/GameWindowTable.h"

#include "screens/BusinessReport.h"
#include "screens/EventWindow.h"
#include "screens/GameWindows.h"
#include "screens/HintDlg.h"
#include "screens/HudWindow.h"
#include "screens/OptionsWindow.h"
#include "screens/FrontEndWindows.h"
#include "screens/PlayerWindows.h"
#include "screens/ProjectWindows.h"

#include "framework/StringUtil.h"
#include "gui/widgets/MessageBox.h"

namespace {

// One instantiation per window class builds that class from its layout file, which lets each table
// row hold a plain function pointer as its maker.
template <class W>
guiWindow* Make(const std::string& layoutFile) {
    return new W(layoutFile);
}

// The toolkit's question box and tip window, found by these names whatever
// their layouts call their roots; hidden until asked for.
guiWindow* MakeMessageBox(const std::string& layoutFile) {
    guiMessageBox* box = new guiMessageBox(layoutFile);
    box->SetName("message box");
    box->SetVisible(false);
    return box;
}

guiWindow* MakeTooltip(const std::string& layoutFile) {
    guiTooltipWindow* tooltip = new guiTooltipWindow(layoutFile);
    tooltip->SetName("tooltip window");
    tooltip->SetVisible(false);
    return tooltip;
}

// Both windows name their own layouts in their constructors, so the layout file from the table row
// is ignored.
guiWindow* MakeConsole(const std::string&) { return new DebugWindow(); }
guiWindow* MakeProfiler(const std::string&) { return new ProfilerWindow(); }

guiWindow* MakeHud(const std::string& layoutFile) {
    // BindWidgets is called once the HUD is fully constructed, before the window is returned to
    // whoever builds the table's windows.
    GameHudWindow* hud = new GameHudWindow(layoutFile);
    hud->BindWidgets();
    return hud;
}

}  // namespace

const std::vector<GameWindowRow>& GetGameWindowTable() {
    // This static local is built on the first call and only once, and the returned reference stays
    // valid for the rest of the program. Rows that leave out the trailing start-up flag get that
    // member's default value.
    static const std::vector<GameWindowRow> rows = {
        // layout file, window name, bound widgets, maker, HUD, splash step, panel title, width, height
        {"UI/QOR_Inspector.zub", "inspector window", {"Desc1", "Desc2", "Info Grid", "History Grid", "Icon", "ok"},
         Make<InspectorWindow>, false, false, nullptr, 0, 0},
        {"UI/qor_hint.zub", "hint window", {"caption bar", "text box", "show Hints", "show Hints label", "ok button"},
         Make<HintDlg>, false, false, nullptr, 0, 0},
        {"UI/qor_info.zub", "info window", {"title", "cost", "description_short", "description_long", "image", "ok button"},
         Make<InfoWindow>, false, false, nullptr, 0, 0},
        {"UI/qor_business_report.zub", "business report window",
         {"name", "scenario", "current day", "day", "starting budget", "Total Structure Cost", "Total Vehicle Cost",
          "Total Employee Cost", "Total Idle Cost", "Total Idle Time", "Avg Idle Cost", "Avg Idle Time",
          "Current Finances", "Cost To Complete", "Daily Total Cost label", "Daily Total Cost",
          "Daily Number Vehicles", "Daily Vehicle Cost", "Daily Number Employees", "Daily Employee Cost",
          "total expended", "operating expense", "Waste1 Text", "Waste2 Text", "Waste3 Text", "Waste4 Text",
          "Waste5 Text", "events list", "ok", "first day", "last day", "next day", "prev day"},
         Make<BusinessReport>, false, false, nullptr, 0, 0},
        {"UI/qor_project_intro.zub", "project intro window",
         {"Title", "location", "budget", "schedule", "description", "preview", "begin button", "main menu button"},
         Make<ProjectIntro>, false, false, nullptr, 0, 0},
        {"UI/qor_project_summary.zub", "project summary window",
         {"Title", "location", "budget", "schedule", "description", "budget label", "schedule label",
          "description label", "preview", "continue button"},
         Make<ProjectSummary>, false, false, nullptr, 0, 0},
        {"UI/qor_project_plan.zub", "project plan window",
         {"Title", "location", "budget", "schedule", "description", "preview", "finished button"},
         Make<ProjectPlan>, false, false, nullptr, 0, 0},
        {"UI/qor_player_status.zub", "Player Status Window",
         {"player name", "Levels Grid", "total profit", "total amount", "screenshot image", "player image",
          "save list", "restart button", "continue button", "main menu button", "load button", "replay button"},
         Make<PlayerStatusWindow>, false, false, nullptr, 0, 0},
        {"UI/QOR_SelectScenario.zub", "ScenarioSelect window",
         {"Scenario ListBox", "Preview Image", "Description", "title", "next button", "back button"},
         Make<ScenarioSelectWindow>, false, false, nullptr, 0, 0},
        {"ui/qor_options.zub", "options window", {"ok button", "cancel button", "tab optiongroup", "content group"},
         Make<OptionsWindow>, false, false, nullptr, 0, 0},
        {"UI/qor_newgame.zub", "newGame Window", {"company name", "ok button", "cancel button"},
         Make<NewGameWindow>, false, false, nullptr, 0, 0},
        {"UI/qor_loadgame.zub", "Load Game Window", {"list", "ok button", "cancel button"}, Make<LoadGameWindow>,
         false, true, nullptr, 0, 0},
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
          "clock_caption"},
         MakeHud, true, false, nullptr, 0, 0},
        {"UI/qor_gamemenu.zub", "game menu", {"resume", "save", "load", "options", "exit game"}, Make<GameMenu>, false,
         true, nullptr, 0, 0},
        {"UI/qor_savegame.zub", "Save Game Window", {"file list", "filename", "ok button", "cancel button"},
         Make<SaveGameWindow>, false, true, nullptr, 0, 0},
        {"UI/qor_event.zub", "events window", {"image", "description", "title", "ok", "cancel"}, Make<EventWindow>,
         false, true, nullptr, 0, 0},
        {"UI/qor_loading.zub", "loading dialog", {"background image"}, Make<LoadingWindow>, false, true, nullptr, 0,
         0},
        {"UI/qor_credits.zub", "credits window", {"Veldrin Grid", "Kestrune Grid", "ok button"},
         Make<CreditsWindow>, false, true, nullptr, 0, 0},
        // Built by the application's start-up ahead of the rest: the message
        // box and the tooltip first, then the main menu, the console and the
        // profiler's window.
        {"UI/qor_messagebox.zub", "message box", {"caption bar", "text box", "ok button", "cancel button"},
         MakeMessageBox, false, false, nullptr, 0, 0, true},
        {"UI/qor_tooltip.zub", "tooltip window", {"tooltip"}, MakeTooltip, false, false, nullptr, 0, 0, true},
        {"ui/qor_main.zub", "main menu",
         {"freeplay button", "newgame button", "loadgame button", "options button", "credits button", "quit button"},
         Make<MainWindow>, false, false, nullptr, 0, 0, true},
        {"DebugWindow.zub", "debug window", {"OutputBox", "InputBox"}, MakeConsole, false, false, nullptr, 0, 0,
         true},
        {"ProfilerWindow.zub", "profiler window", {"profiler text"}, MakeProfiler, false, false, nullptr, 0, 0,
         true},
    };
    // Every call returns the same vector, so pointers into it, like the ones FindGameWindowRow
    // returns, stay valid.
    return rows;
}

// This is a linear, case-insensitive search: "Main Menu" finds the "main menu" row. The first
// match wins, and an unknown name returns null.
const GameWindowRow* FindGameWindowRow(const std::string& windowName) {
    for (const GameWindowRow& row : GetGameWindowTable())
        if (ToLower(row.windowName) == ToLower(windowName)) return &row;
    return nullptr;
}

void SetConsoleText(guiWindow* console, const std::string& text) {
    // dynamic_cast makes a null console, or a window that is not a DebugWindow, a silent no-op.
    if (auto* window = dynamic_cast<DebugWindow*>(console)) window->SetOutputText(text);
}
