/*
 * Runs a level from choice to result. ScenarioSelectWindow lists the levels and passes the chosen
 * row to ProjectIntro, which shows the briefing and calls BeginJob. BeginJob takes the HUD off the
 * old world through LeaveCurrentWorld, picks a usable scenario, and OpenJobSite loads its map into
 * a new AppWorld shown under the HUD. When the level ends, GameHudWindow::ShowProjectSummary
 * judges the result, fills ProjectSummary, records the result in the player's profile and replaces
 * the HUD with the summary. ProjectSummary::OnContinue then takes the HUD off the world and shows
 * the player status window, or the main menu when there is none.
 */
#include "screens/ProjectWindows.h"

#include "framework/FileIO.h"
#include "framework/Log.h"
#include "framework/sound/SoundWizard.h"
#include "game/MessageTexts.h"
#include "game/AppWorld.h"
#include "game/FinanceManager.h"
#include "game/Game.h"
#include "game/GameWindowTable.h"
#include "game/HudPort.h"
#include "game/ProjectResult.h"
#include "game/Scenario.h"
#include "game/ScenarioManager.h"
#include "game/ScenarioRules.h"
#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"
#include "gui/ImageGlyph.h"
#include "gui/layout/ListBox.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/DisplayBox.h"
#include "gui/widgets/TextBox.h"
#include "screens/FrontEndWindows.h"
#include "screens/GameWindows.h"
#include "screens/PlayerWindows.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/Terrain.h"
#include "world/SpawnPoint.h"

#include <algorithm>

namespace {

const char* const kNoLevelMessage = MessageTexts::kNoLevel;

// The application's HUD: its window and what the game tells it.
struct HudInPlay {
    // Stays null when the port is null, because LeaveCurrentWorld only asks the game for the
    // window once a port exists.
    guiWindow* window = nullptr;
    HudPort* port = nullptr;
};

// A new game world on the map, playing the scenario, shown under the HUD;
// the world the game had is already gone.
bool OpenJobSite(HudInPlay hud, const std::string& map, Scenario* scenario, int gameType, guiWindow* closing) {
    Game* game = Game::GetInstance();
    GUIManager* gui = GUIManager::GetInstance();
    zuGraphicsManager* graphics = zuGraphicsManager::GetInstance();
    // With no graphics manager or HUD port it returns false before any world is created.
    if (!graphics || !hud.port) return false;

    // The loading dialog covers only the map load and is hidden again before the terrain check.
    game->ShowLoadingDialog(true);
    AppWorld* world = new AppWorld();
    zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance();
    if (decals) decals->SetWorld(world);
    world->ResetPathManager();
    world->LoadFile(map, false);
    game->ShowLoadingDialog(false);
    // A level without ground cannot be played: the player is told and stays.
    if (!world->GetTerrain() || world->GetTerrain()->GetVertexCount() == 0) {
        // The decal manager is cleared only while it still points at this world, so it never keeps
        // a pointer to the world deleted on the next line.
        if (decals && decals->GetWorld() == world) decals->SetWorld(nullptr);
        delete world;
        const std::string caption = scenario ? scenario->GetName() : std::string("Free Play");
        gui->MessageBox(MessageTexts::kSiteNotLoaded, caption, 1, 1);
        return false;
    }
    world->SetScenario(scenario);
    // The map's own spawn point: without it the world would make a second
    // one at the corner of the map on first demand.
    auto* spawn = dynamic_cast<zuSpawnPoint*>(world->FindEntityByName("WorkerSpawnPoint"));
    if (!spawn) g_Log.Log(0x501, "Unable to locate a spawn point in the world!");
    world->SetWorkerSpawnPoint(spawn);
    game->SetWorld(world);
    game->SetGameType(gameType);
    world->InitializeEntities();
    graphics->AddTopLevelObject(world, true);
    hud.port->SetWorld(world);
    // Only a HUD of type HudWindow gets its camera set up; any other HUD window is shown without
    // this step.
    if (auto* own = dynamic_cast<HudWindow*>(hud.window)) own->SetupCamera();
    hud.port->ActivateWorld(true, true);
    game->SetInactive(false);
    // The closing window gives way to the HUD, which is then raised above any other open window.
    gui->SwitchWindows(hud.window, closing, 1, false);
    gui->BringToFront(hud.window);
    return true;
}

// The game world in progress goes, with what the HUD keeps of it; the
// in-game HUD (none when the application shows none).
HudInPlay LeaveCurrentWorld() {
    Game* game = Game::GetInstance();
    HudInPlay hud;
    // Without a port the returned HUD has both members null, and OpenJobSite will refuse it.
    hud.port = GetHudPort();
    if (hud.port) hud.window = game->GetHudWindow();
    // With no world or no port nothing is deactivated, but the HUD found is still returned.
    if (game->GetWorld() && hud.port) {
        hud.port->ActivateWorld(false, false);
        // The world took the application's HUD with it.
        game->SetHudWindow(hud.window);
    }
    return hud;
}

}  // namespace

// A negative index, including the -1 from UsableLevel, gives null without asking the manager.
// Numbers below the count can also give null when no level carries that number.
Scenario* FindLevel(int index) {
    ScenarioManager* scenarios = ScenarioManager::GetInstance();
    return scenarios && index >= 0 ? scenarios->FindByType(0, index) : nullptr;
}

// Zero without a scenario manager, which BeginJob reports as no scenario found.
int CountLevels() {
    ScenarioManager* scenarios = ScenarioManager::GetInstance();
    return scenarios ? scenarios->CountByGameType(0) : 0;
}

// Returns the first number from max(index, 0) up to count - 1 that has a level, or -1. For
// example, with 5 levels and number 2 missing, UsableLevel(2) gives 3, and UsableLevel(-4) starts
// its search at 0.
int UsableLevel(int index) {
    const int count = CountLevels();
    for (int i = std::max(index, 0); i < count; ++i)
        if (FindLevel(i)) return i;
    return -1;
}

// The index is clamped into 0..count-1, and the search then only moves forward. For example, with
// 4 levels an index of 9 becomes 3; if number 3 is missing, no level is found and the player gets
// the no-level message. The HUD has already left the old world when any of these checks fails.
bool BeginJob(int scenarioIndex, int gameType, guiWindow* closing) {
    // The old world goes first: ending its game lists a fresh copy of the
    // scenario it played, which may be the one asked for.
    const HudInPlay hud = LeaveCurrentWorld();
    const int count = CountLevels();
    if (count == 0) {
        g_Log.Log(0x501, "No Scenario found!");
        return false;
    }
    if (scenarioIndex >= count) {
        g_Log.Log("Tried to Load Scenario out of range, resetting to last scenario.");
        scenarioIndex = count - 1;
    }
    Scenario* scenario = FindLevel(UsableLevel(std::max(scenarioIndex, 0)));
    if (!scenario) {
        g_Log.Log("No level can be begun: no scenario is numbered from %d to %d.", scenarioIndex, count - 1);
        GUIManager::GetInstance()->MessageBox(kNoLevelMessage, "Game", GUI_RESULT_OK, 1);
        return false;
    }
    return OpenJobSite(hud, scenario->GetMap(), scenario, gameType, closing);
}

// ---------------------------------------------------------------------------

void BriefingWidgets::Bind(guiWindow* window) {
    // The layout may lack any of these children; Fill and ProjectSummary test each member for null
    // before they use it.
    window->FindChild("Title", &title);
    window->FindChild("location", &location);
    window->FindChild("budget", &budget);
    window->FindChild("schedule", &schedule);
    window->FindChild("description", &description);
    window->FindChild("preview", &preview);
}

void BriefingWidgets::Fill(const Scenario& level) {
    if (title) title->SetText(level.GetName(), 0);
    if (location) location->SetText(level.GetLocation(), 0);
    // The day count is truncated to a whole number, so a limit of 12.7 shows as "12 Days".
    if (schedule) schedule->SetText(std::to_string(static_cast<int>(level.GetTimeLimitDays())) + " Days", 0);
    if (budget) budget->SetText(Game::FormatMoney(static_cast<float>(level.GetStartingMoney())), 0);
    if (description) description->SetText(WrapMarkup(level.GetDescription()));
    if (preview) preview->SetImage(level.GetPreviewImage(), false);
}

// ---------------------------------------------------------------------------

ScenarioSelectWindow::ScenarioSelectWindow(const std::string& layoutFile) : guiWindow(layoutFile) {
    // The list's handlers are attached only when the layout has the list. The same button pointer
    // is reused for each later lookup.
    if (FindChild("Scenario ListBox", &m_ScenarioList)) {
        m_ScenarioList->AddHandler(GUIMSG_SELECTION_CHANGED, [this](guiMsgWidget) { return OnScenarioSelected(); });
        m_ScenarioList->SetTooltip("Choose level");
    }
    FindChild("Preview Image", &m_PreviewImage);
    FindChild("Description", &m_DescriptionBox);
    FindChild("title", &m_TitleBox);
    guiButton* button = nullptr;
    if (FindChild("next button", &button)) {
        button->SetOnClick([this](bool) { return OnNext(); });
        button->SetTooltip("Select level");
    }
    if (FindChild("back button", &button)) {
        button->SetOnClick([this](bool) { return ReturnToMainMenu(this); });
        button->SetTooltip("Return to Main Menu");
    }
}

void ScenarioSelectWindow::ShowLevel(const Scenario& level) {
    if (m_DescriptionBox) m_DescriptionBox->SetText(WrapMarkup(level.GetDescription()));
    if (m_PreviewImage) m_PreviewImage->SetImage(level.GetPreviewImage(), false);
}

void ScenarioSelectWindow::Activate() {
    if (!m_ScenarioList) return;
    // Rows are added only for numbers where a level is found.
    m_ScenarioList->Clear();
    const int count = CountLevels();
    for (int i = 0; i < count; ++i)
        if (Scenario* level = FindLevel(i)) m_ScenarioList->AddItem(level->GetName(), zu::any());
    // The first row is selected, and the first level's description and preview are shown directly,
    // but only when level 0 exists.
    m_ScenarioList->SelectRow(0, true);
    if (count > 0)
        if (Scenario* first = FindLevel(0)) ShowLevel(*first);
}

bool ScenarioSelectWindow::OnScenarioSelected() {
    const int row = m_ScenarioList ? m_ScenarioList->GetSelectedRow() : -1;
    // A row of -1, from a missing list or an empty selection, reaches FindLevel and gives null, as
    // does a row at or past the count. The handler returns true in every case.
    Scenario* level = row < CountLevels() ? FindLevel(row) : nullptr;
    if (!level) return true;
    ShowLevel(*level);
    // The title box shows the level's location, not its name.
    if (m_TitleBox) m_TitleBox->SetText(level->GetLocation(), 0);
    return true;
}

bool ScenarioSelectWindow::OnNext() {
    Game* game = Game::GetInstance();
    // Free play always runs as the built-in player, whose profile file is written only when none
    // exists yet.
    game->SetPlayerName(kFreePlayPlayer);
    const std::string profile = Game::GetPlayerProfile(kFreePlayPlayer);
    if (!zuFileIO::FileExists(profile) && !WritePlayerProfile(profile)) {
        // The game is paused while the message box is open and unpaused afterwards.
        game->SetAppPauseState(true);
        GUIManager::GetInstance()->MessageBox(MessageTexts::kProfileProblem, "Game", GUI_RESULT_OK, 0);
        game->SetAppPauseState(false);
        return false;
    }
    // With no list, or with no row selected, level 0 is passed to the intro.
    int row = m_ScenarioList ? m_ScenarioList->GetSelectedRow() : 0;
    if (row < 0) row = 0;
    // Without an intro window the choice is dropped, yet the click still reports success.
    if (ProjectIntro* intro = FindGameWindow<ProjectIntro>()) {
        intro->SetScenarioIndex(row);
        GUIManager::GetInstance()->SwitchWindows(intro, this, GUI_RESULT_OK, false);
    }
    return true;
}

// ---------------------------------------------------------------------------

ProjectIntro::ProjectIntro(const std::string& layoutFile) : guiWindow(layoutFile) {
    m_Widgets.Bind(this);
    guiButton* button = nullptr;
    if (FindChild("begin button", &button)) {
        button->SetOnClick([this](bool) { return DoBegin(); });
        button->SetTooltip("Begin level");
    }
    if (FindChild("main menu button", &button)) {
        button->SetOnClick([this](bool) { return OnMainMenu(); });
        button->SetTooltip("Return to main menu");
    }
}

void ProjectIntro::Activate() {
    Scenario* level = FindLevel(m_ScenarioIndex);
    // A level whose file is numbered wrong is passed over for the next one.
    if (!level && m_ScenarioIndex < CountLevels() && (level = FindLevel(UsableLevel(m_ScenarioIndex))))
        m_ScenarioIndex = UsableLevel(m_ScenarioIndex);
    if (!level) return;
    // The level is initialized again on each activation, before its values are read into the
    // widgets.
    level->Initialize();
    m_Widgets.Fill(*level);
}

bool ProjectIntro::OnMainMenu() {
    GUIManager::GetInstance()->SwitchToWindow("main menu", this, GUI_RESULT_OK, false);
    return true;
}

bool ProjectIntro::DoBegin() {
    zuLogScope scope("ProjectIntro::DoBegin");
    // The music stops even when the level then fails to begin.
    if (SoundWizard* wizard = SoundWizard::GetInstance()) wizard->StopMusic(true);
    GUIManager* gui = GUIManager::GetInstance();
    // A missing HUD window is only logged; OpenJobSite later fails on its own checks.
    if (!gui->FindWindow("gamehud window")) g_Log.Log(0x501, "Couldn't find hud window element.");
    Game* game = Game::GetInstance();
    // The menus set free play or the career; a level begun from elsewhere is
    // played as the career plays it.
    const int gameType = game->GetGameType() == GAMETYPE_MENUS ? GAMETYPE_CAREER : game->GetGameType();
    // The intro is the window that the HUD replaces.
    return BeginJob(m_ScenarioIndex, gameType, this);
}

// ---------------------------------------------------------------------------

ProjectPlan::ProjectPlan(const std::string& layoutFile) : guiWindow(layoutFile) {
    m_Widgets.Bind(this);
    guiButton* button = nullptr;
    // A layout without this button leaves the plan with no way to close itself.
    if (FindChild("finished button", &button)) button->SetOnClick([this](bool) { return CloseWithOk(); });
}

void ProjectPlan::Activate() {
    const AppWorld* world = dynamic_cast<const AppWorld*>(Game::GetInstance()->GetWorld());
    // Nothing is filled when the game's world is not an AppWorld or has no scenario.
    if (Scenario* level = world ? world->GetScenario() : nullptr) m_Widgets.Fill(*level);
}

// ---------------------------------------------------------------------------

ProjectSummary::ProjectSummary(const std::string& layoutFile) : guiWindow(layoutFile) {
    m_Widgets.Bind(this);
    FindChild("budget label", &m_BudgetLabel);
    FindChild("schedule label", &m_ScheduleLabel);
    FindChild("description label", &m_DescriptionLabel);
    guiButton* button = nullptr;
    if (FindChild("continue button", &button)) {
        button->SetOnClick([this](bool) { return OnContinue(); });
        button->SetTooltip("Continue game");
    }
}

void ProjectSummary::Activate() {
    const AppWorld* world = dynamic_cast<const AppWorld*>(Game::GetInstance()->GetWorld());
    Scenario* level = world ? world->GetScenario() : nullptr;
    if (!level) return;
    // Only the location and preview come from the scenario; the title, budget, schedule and
    // descriptions come from ShowProjectSummary through the setters below.
    if (m_Widgets.location) m_Widgets.location->SetText(level->GetLocation(), 0);
    if (m_Widgets.preview) m_Widgets.preview->SetImage(level->GetPreviewImage(), false);
}

void ProjectSummary::SetTitle(const std::string& text, const zuColor& color) {
    if (!m_Widgets.title) return;
    m_Widgets.title->SetText(text, 0);
    m_Widgets.title->SetColor(color);
}

void ProjectSummary::SetBudget(const std::string& text) {
    if (m_Widgets.budget) m_Widgets.budget->SetText(text, 0);
}

void ProjectSummary::SetBudgetLabel(const std::string& text) {
    if (m_BudgetLabel) m_BudgetLabel->SetText(text, 0);
}

void ProjectSummary::SetSchedule(const std::string& text) {
    if (m_Widgets.schedule) m_Widgets.schedule->SetText(text, 0);
}

void ProjectSummary::SetScheduleLabel(const std::string& text) {
    if (m_ScheduleLabel) m_ScheduleLabel->SetText(text, 0);
}

void ProjectSummary::SetDescriptionLabel(const std::string& text) {
    if (m_DescriptionLabel) m_DescriptionLabel->SetText(text, 0);
}

void ProjectSummary::SetDescription(const std::string& text) {
    if (m_Widgets.description) m_Widgets.description->SetText(WrapMarkup(text));
}

std::string ProjectSummary::GetText(const char* box) const {
    guiTextBox* text = nullptr;
    // Returns an empty string when the layout has no text box of that name. The const_cast is
    // there because FindChild is called on a non-const window.
    return const_cast<ProjectSummary*>(this)->FindChild(box, &text) ? text->GetText() : std::string();
}

bool ProjectSummary::OnContinue() {
    Game* game = Game::GetInstance();
    GUIManager* gui = GUIManager::GetInstance();
    // The HUD leaves the level; the player's status comes next.
    guiWindow* hudWindow = game->GetHudWindow();
    // The world is deactivated only while it is active. The HUD window is then put back on the
    // game, as LeaveCurrentWorld does.
    if (HudPort* hud = GetHudPort(); hud && hud->IsWorldActive()) {
        hud->ActivateWorld(false, true);
        game->SetHudWindow(hudWindow);
    }
    // This undoes the pause set in ShowProjectSummary.
    game->SetAppPauseState(false);
    gui->CloseWindow(this, GUI_RESULT_OK);
    // The status window is refreshed with the current player before it is shown, so its rows
    // include the result just recorded.
    if (PlayerStatusWindow* status = FindGameWindow<PlayerStatusWindow>()) {
        status->SetPlayer(game->GetPlayerName());
        gui->ShowWindow(status);
        gui->BringToFront(status);
    } else {
        gui->SwitchToWindow("main menu", nullptr, GUI_RESULT_OK, false);
    }
    return true;
}

// ---------------------------------------------------------------------------

void GameHudWindow::ShowProjectSummary(int result) {
    // The result, the status request and the pause are all set before the scenario check, even
    // when the method then returns without showing a summary.
    m_ScenarioResult = result;
    m_PlayerStatusRequested = true;
    Game* game = Game::GetInstance();
    game->SetAppPauseState(true);
    GUIManager* gui = GUIManager::GetInstance();
    ProjectSummary* summary = FindGameWindow<ProjectSummary>();
    AppWorld* world = dynamic_cast<AppWorld*>(m_World);
    Scenario* scenario = world ? world->GetScenario() : nullptr;
    if (!scenario) return;
    FinanceManager* finance = FinanceManager::GetInstance();
    ProjectResultState state;
    state.result = result;
    state.dayOfYear = world->GetDayOfYear();
    state.timeLimitDays = scenario->GetTimeLimitDays();
    state.overTime = scenario->IsOverTimeEnabled();
    state.overBudget = scenario->IsOverBudgetEnabled();
    // Without a finance manager, the balance and remaining cost are judged as 0.
    state.balance = finance ? finance->GetBalance() : 0.0f;
    state.remainingCost = finance ? finance->EstimateRemainingCost() : 0.0f;
    state.overBudgetCash = static_cast<float>(scenario->GetOverBudgetCash());
    // The judge turns the state into the title, the schedule and budget texts and labels, the
    // failed flag, and the profit with the flag saying whether to record it.
    const ProjectResultTexts texts = JudgeProjectResult(state);
    if (summary) {
        std::string description, label;
        // Each loss result picks its own description and label. Any other result leaves both
        // empty, and these empty texts are still set below.
        switch (result) {
        case SCENARIO_RESULT_WON:
            description = scenario->GetWonDescription();
            label = scenario->GetWonDescriptionLabel();
            break;
        case SCENARIO_RESULT_OVER_BUDGET:
            description = scenario->GetLostMoneyDescription();
            label = scenario->GetLostMoneyDescriptionLabel();
            break;
        case SCENARIO_RESULT_OVER_TIME:
            description = scenario->GetLostTimeDescription();
            label = scenario->GetLostTimeDescriptionLabel();
            break;
        case SCENARIO_RESULT_OUT_OF_SUPPLIES:
            description = scenario->GetLostResourcesDescription();
            label = scenario->GetLostResourcesDescriptionLabel();
            break;
        default:
            break;
        }
        // The title is replaced only when the judge gives one; it is red for a failed project and
        // white otherwise.
        if (!texts.title.empty())
            summary->SetTitle(texts.title, texts.failed ? zuColor(1, 0, 0, 1) : zuColor(1, 1, 1, 1));
        summary->SetDescription(description);
        summary->SetDescriptionLabel(label);
        summary->SetScheduleLabel(texts.scheduleLabel);
        summary->SetSchedule(texts.schedule);
        summary->SetBudgetLabel(texts.budgetLabel);
        summary->SetBudget(texts.budget);
    }
    const std::string player = game->GetPlayerName();
    // The result is written only for a player name that CheckSaveName accepts; the judge's
    // recordProfit flag is what counts as won here.
    if (Game::CheckSaveName(player) == Game::SAVE_NAME_VALID)
        RecordLevelResult(Game::GetPlayerProfile(player), scenario->GetName(), texts.recordProfit, texts.profit);
    else
        g_Log.Log(0x501, "No player profile records the result of '%s'.", scenario->GetName().c_str());
    // Without a GUI manager the result is recorded, but nothing is closed or shown.
    if (!gui) return;
    // A panel or dialog open over the HUD goes with it.
    if (guiWindow* focused = dynamic_cast<guiWindow*>(gui->GetFocus()); focused && focused != this)
        gui->CloseWindow(focused, GUI_RESULT_OK);
    if (summary) gui->SwitchWindows(summary, this, GUI_RESULT_OK, false);
}
