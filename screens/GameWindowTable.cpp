// The rows of the game's window table (game/GameWindowTable.h).
#include "game/GameWindowTable.h"

#include "screens/EventWindow.h"
#include "screens/GameWindows.h"
#include "screens/SaveGameWindows.h"

namespace {

template <class W>
guiWindow* Make(const std::string& layoutFile) {
    return new W(layoutFile);
}

guiWindow* MakeHud(const std::string& layoutFile) {
    GameHudWindow* hud = new GameHudWindow(layoutFile);
    hud->SetupWidgets();
    return hud;
}

}  // namespace

const std::vector<GameWindowRow>& GetGameWindowTable() {
    static const std::vector<GameWindowRow> rows = {
        // layout file, window name, bound widgets, maker, HUD, splash step, panel title, width, height
        {"UI/QOR_Inspector.zub", "inspector window", {}, Make<InspectorWindow>, false, false, "Inspector", 260, 360},
        {"UI/qor_hint.zub", "hint dialog", {}, Make<HintDlg>, false, false, "Hint", 360, 140},
        {"UI/qor_info.zub", "info window", {}, Make<InfoWindow>, false, false, "Information", 320, 200},
        {"UI/qor_business_report.zub", "business report", {}, Make<BusinessReport>, false, false, "Business Report",
         480, 360},
        {"UI/qor_project_intro.zub", "project intro", {}, Make<ProjectIntro>, false, false, "Project", 440, 300},
        {"UI/qor_project_summary.zub", "project summary", {}, Make<ProjectSummary>, false, false, "Project Summary",
         440, 300},
        {"UI/qor_project_plan.zub", "project plan", {}, Make<ProjectPlan>, false, false, "Project Plan", 480, 360},
        {"UI/qor_player_status.zub", "player status", {}, Make<PlayerStatusWindow>, false, false, "Player Status",
         300, 220},
        {"UI/QOR_SelectScenario.zub", "select scenario", {}, Make<ScenarioSelectWindow>, false, false,
         "Select Scenario", 480, 360},
        {"ui/qor_options.zub", "options window", {}, Make<OptionsWindow>, false, false, "Options", 400, 300},
        {"UI/qor_newgame.zub", "new game", {}, Make<NewGameWindow>, false, false, "New Game", 400, 300},
        {"UI/qor_loadgame.zub", "load game", {}, Make<LoadGameWindow>, false, true, "Load Game", 400, 300},
        {"UI/qor_hud.zub", "hud", {"Day", "ClockBtn", "clock_caption"}, MakeHud, true, false, nullptr, 0, 0},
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
