// The rows of the game's window table (game/GameWindowTable.h).
#include "game/GameWindowTable.h"

#include "screens/BusinessReport.h"
#include "screens/EventWindow.h"
#include "screens/GameWindows.h"
#include "screens/HintDlg.h"
#include "screens/HudWindow.h"
#include "screens/OptionsWindow.h"
#include "screens/SaveGameWindows.h"

namespace {

template <class W>
guiWindow* Make(const std::string& layoutFile) {
    return new W(layoutFile);
}

guiWindow* MakeHud(const std::string& layoutFile) {
    GameHudWindow* hud = new GameHudWindow(layoutFile);
    hud->BindWidgets();
    return hud;
}

}  // namespace

const std::vector<GameWindowRow>& GetGameWindowTable() {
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
        {"UI/qor_project_intro.zub", "project intro", {}, Make<ProjectIntro>, false, false, "Project", 440, 300},
        {"UI/qor_project_summary.zub", "project summary", {}, Make<ProjectSummary>, false, false, "Project Summary",
         440, 300},
        {"UI/qor_project_plan.zub", "project plan", {}, Make<ProjectPlan>, false, false, "Project Plan", 480, 360},
        {"UI/qor_player_status.zub", "player status", {}, Make<PlayerStatusWindow>, false, false, "Player Status",
         300, 220},
        {"UI/QOR_SelectScenario.zub", "select scenario", {}, Make<ScenarioSelectWindow>, false, false,
         "Select Scenario", 480, 360},
        {"ui/qor_options.zub", "options window", {"ok button", "cancel button", "tab optiongroup", "content group"},
         Make<OptionsWindow>, false, false, nullptr, 0, 0},
        {"UI/qor_newgame.zub", "new game", {}, Make<NewGameWindow>, false, false, "New Game", 400, 300},
        {"UI/qor_loadgame.zub", "load game", {}, Make<LoadGameWindow>, false, true, "Load Game", 400, 300},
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
        {"UI/qor_gamemenu.zub", "game menu", {}, Make<GameMenu>, false, true, "Game Menu", 240, 280},
        {"UI/qor_savegame.zub", "save game", {}, Make<SaveGameWindow>, false, true, "Save Game", 400, 300},
        {"UI/qor_event.zub", "events window", {"image", "description", "title", "ok", "cancel"}, Make<EventWindow>,
         false, true, nullptr, 0, 0},
        {"UI/qor_loading.zub", "loading dialog", {"background image"}, Make<LoadingWindow>, false, true, nullptr, 0,
         0},
        {"UI/qor_credits.zub", "credits window", {}, Make<CreditsWindow>, false, true, "Credits", 400, 300},
    };
    return rows;
}
