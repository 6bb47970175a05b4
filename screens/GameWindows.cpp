/*
 * Runs the in-game HUD: it ties the HUD to the application's world or tears it down, applies the
 * scenario's daily time, goal and budget rules, and keeps the day display, balance, order counts
 * and message list current. ActivateWorld prepares everything the other methods rely on. It binds
 * m_World, resets m_ShownDay to -1 and m_ScenarioResult to playing, builds the structure list,
 * starts the scenario and fills the grids. UpdateTime and CheckDailyBudget each pack the current
 * facts into a state record, let JudgeDay or JudgeBudget choose a verdict, and then act on it.
 * Update runs every frame and handles focus, the radar picture and icons, message ageing and the
 * ground rings, before passing control to HudWindow::Update.
 */
#include "screens/GameWindows.h"

#include "entities/EntityStructure.h"
#include "entities/FloatingModel.h"
#include "framework/Log.h"
#include "framework/sound/SoundWizard.h"
#include "game/Game.h"
#include "game/AppWorld.h"
#include "game/GameCamera.h"
#include "game/GameWindowTable.h"
#include "game/HintManager.h"
#include "game/Scenario.h"
#include "game/ScenarioManager.h"
#include "game/ScenarioRules.h"
#include "people/Worker_Foreman.h"
#include "graphics/Camera.h"
#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/TextBox.h"
#include "gui/layout/ListBox.h"
#include "gui/layout/Group.h"
#include "gui/ImageGlyph.h"
#include "game/FinanceManager.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/Terrain.h"
#include "game/InventoryObject.h"
#include "terrain/TerrainMarker.h"
#include "world/SpawnPoint.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

// The panel exists from construction on, so the meter and queue setters have a panel to call
// before any level starts; the reference added here is the one the destructor gives back.
GameHudWindow::GameHudWindow(const std::string& layoutFile) : HudWindow(layoutFile) {
    // Until a level makes the panels of its own, the queues are kept here.
    m_ManagementPanel = new ManagementPanel(false);
    m_ManagementPanel->AddRef();
}

// The panels are reference counted: each pointer that is set gives back only the HUD's own
// reference, so a panel still held elsewhere outlives the HUD.
GameHudWindow::~GameHudWindow() {
    if (m_ManagementPanel) m_ManagementPanel->Release();
    if (m_VehiclePanel) m_VehiclePanel->Release();
    if (m_EmployeePanel) m_EmployeePanel->Release();
}

void GameHudWindow::BindWidgets() {
    BindBars();
    BindPlayButtons();
}

// The speed steps 1 → 3 → 5 → 1. Any other speed, such as 2, matches no branch and is simply
// applied again unchanged.
bool GameHudWindow::OnClockClicked() {
    int speed = Game::GetInstance()->GetGameSpeed();
    if (speed == 1) speed = 3;
    else if (speed == 3) speed = 5;
    else if (speed == 5) speed = 1;
    return SetTimeMultiplier(speed);
}

// For speed 3 the caption reads "x3". The game speed is set even when the layout has no
// "clock_caption", and the call always answers true.
bool GameHudWindow::SetTimeMultiplier(int speed) {
    guiTextBox* caption = nullptr;
    if (FindChild("clock_caption", &caption)) {
        caption->SetText("x" + std::to_string(speed), 0);
        caption->SetVisible(true);
    }
    Game::GetInstance()->SetGameSpeed(speed);
    return true;
}

void GameHudWindow::UpdateTime(int force) {
    AppWorld* world = dynamic_cast<AppWorld*>(m_World);
    if (!world) return;
    int day = world->GetDayNumber();
    // The rules run once per change of day. m_ShownDay is -1 after an activation, so the first
    // call always passes this check.
    if (!force && day == m_ShownDay) return;
    m_ShownDay = day;
    Scenario* scenario = world->GetScenario();
    if (!scenario) {
        guiTextBox* text = nullptr;
        if (FindChild("Day", &text)) text->SetText("Day " + std::to_string(day), 0);
        return;
    }
    DayState state;
    state.gameType = Game::GetInstance()->GetGameType();
    state.day = day;
    state.limit = ScenarioDayLimit(*scenario);
    state.overTime = scenario->IsOverTimeEnabled();
    state.result = m_ScenarioResult;
    // Goals count only in career play while the scenario is still running. Finished structures are
    // first credited to their goals so that stale sub-goals do not hold back a win; otherwise
    // goalsMet is not set here.
    if (state.result == SCENARIO_PLAYING && state.gameType == GAMETYPE_CAREER) {
        FixFinishedStructureGoals(world, scenario);
        state.goalsMet = AreScenarioGoalsMet(*scenario);
    }
    const DayVerdict verdict = JudgeDay(state);
    switch (verdict) {
    case DayVerdict::Playing:
        break;
    case DayVerdict::Won:
        g_Log.Log("Scenario Won!");
        ShowProjectSummary(SCENARIO_RESULT_WON);
        break;
    case DayVerdict::RestartClock:
        world->SetSecondsPlayed(0.0f);
        break;
    case DayVerdict::OverTimeNotice:
        // With another window up the notice waits for the next day.
        if (ShowScenarioNotice(scenario->GetOverTimeTitle(), scenario->GetOverTimeMessage(),
                               scenario->GetOverTimeImage())) {
            // Over time and the clock restart only take effect once the notice has actually been
            // shown; a refused notice leaves the scenario to be judged again on the next day.
            scenario->SetOverTime(true);
            world->SetSecondsPlayed(0.0f);
        }
        break;
    case DayVerdict::OverTime:
        g_Log.Log("Scenario Lost!");
        ShowProjectSummary(SCENARIO_RESULT_OVER_TIME);
        break;
    }
    float limit = state.limit;
    // Restarting the clock or entering over time changes the day number and may change the limit.
    // Both are read again so the display matches, and m_ShownDay takes the new day so the reset is
    // not judged as a fresh day.
    if (verdict != DayVerdict::Playing && verdict != DayVerdict::Won) {
        day = m_ShownDay = world->GetDayNumber();
        limit = ScenarioDayLimit(*scenario);
    }
    ShowSchedule(day, limit);
}

// Example: limit 30 on day 25 gives 25 > 24, so the tint is red and the bar is 25/30 ≈ 0.83 wide.
// On day 31 the bar is held at 1. With limit 0 the tint is green, the bar is empty and the text
// reads "Day n/0".
void GameHudWindow::ShowSchedule(int day, float limit) {
    // The limit is cut to whole days for the text and the bar, while lateness compares against the
    // unrounded limit: 30.5 shows as "/30".
    const int days = static_cast<int>(limit);
    // A scenario without a time limit is never late.
    const bool late = days > 0 && static_cast<float>(day) > 0.8f * limit;
    const zuColor tint = late ? zuColor(1.0f, 0.0f, 0.0f, 1.0f) : zuColor(0.0f, 1.0f, 0.0f, 1.0f);
    guiImage* bar = nullptr;
    if (FindChild("bar img", &bar)) bar->SetColor(tint);
    guiGroup* schedule = nullptr;
    // Without a limit the bar stays empty.
    if (FindChild("Schedule Bar", &schedule))
        schedule->SetSize(guiVector(days > 0 ? std::min(float(day) / float(days), 1.0f) : 0.0f, 0.9f, COORD_FRACTION));
    guiTextBox* text = nullptr;
    if (!FindChild("Day", &text)) return;
    text->SetText("Day " + std::to_string(day) + "/" + std::to_string(days), 0);
    text->SetColor(tint);
}

// Only "building" goals still below full completion are examined. A sub-goal whose entity does not
// resolve to a structure is skipped, as is one whose structure is carried by the ghost or still
// under construction.
void GameHudWindow::FixFinishedStructureGoals(AppWorld* world, Scenario* scenario) {
    for (int i = 0; i < scenario->GetGoalCount(); ++i) {
        ScenarioGoal* goal = scenario->GetGoal(i);
        if (goal->GetType() != "building" || goal->GetCompletion() >= 1.0f) continue;
        for (ScenarioSubGoal& part : goal->m_SubGoals) {
            if (part.completion >= 1.0f) continue;
            EntityStructure* structure = dynamic_cast<EntityStructure*>(world->FindEntityByID(part.entityID));
            // A structure the placement ghost still carries stands nowhere yet.
            const bool carried = m_PlacementGhost && m_PlacementGhost->GetEntity() == structure;
            if (!structure || carried || structure->IsUnderConstruction()) continue;
            g_Log.Log("Located a structure goal that is incomplete, but the associated structure is complete. "
                      "Fixing the goal.");
            part.completion = 1.0f;
        }
    }
}

// The answer is false only when no GUI manager exists or a window is already modal. When the
// layout has no events window, nothing is shown but the answer is still true.
bool GameHudWindow::ShowScenarioNotice(const std::string& title, const std::string& message,
                                       const std::string& image) {
    GUIManager* gui = GUIManager::GetInstance();
    if (!gui || gui->HasModalWindow()) return false;
    if (EventWindow* window = FindGameWindow<EventWindow>()) {
        window->SetText(message);
        window->SetTitle(title);
        window->SetImage(image);
        window->SetQuestionMode(false);
        Game* game = Game::GetInstance();
        // The game stays paused exactly while the modal call for the notice runs.
        game->SetAppPauseState(true);
        gui->DoModal(window, true);
        game->SetAppPauseState(false);
    }
    return true;
}

void GameHudWindow::CheckDailyBudget() {
    AppWorld* world = dynamic_cast<AppWorld*>(m_World);
    FinanceManager* finance = FinanceManager::GetInstance();
    if (!world || !finance) return;
    Game* game = Game::GetInstance();
    // This log line is written every day, even without a scenario; the budget rules below need
    // one.
    g_Log.Log("Day %d begins with a balance of %s.", world->GetDayNumber(),
              Game::FormatMoney(finance->GetBalance()).c_str());
    Scenario* scenario = world->GetScenario();
    if (!scenario) return;
    BudgetState state;
    state.gameType = game->GetGameType();
    state.balance = finance->GetBalance();
    state.estimate = finance->EstimateRemainingCost();
    state.overBudget = scenario->IsOverBudgetEnabled();
    state.result = m_ScenarioResult;
    // The shortfall flag is recorded before any top-up or grant, so it describes the balance as
    // the day began.
    m_BalanceShort = ::IsBalanceShort(state.balance, state.estimate);
    switch (JudgeBudget(state)) {
    case BudgetVerdict::Playing:
        break;
    case BudgetVerdict::TopUp:
        finance->AddToBalance(static_cast<float>(scenario->GetStartingMoney()));
        break;
    case BudgetVerdict::OverBudgetNotice:
        // The voiceover plays once, at the position of the first foreman in the worker list;
        // without a foreman it is skipped and only the notice remains.
        for (Worker* worker : game->GetWorkers()) {
            if (!dynamic_cast<Worker_Foreman*>(worker)) continue;
            D3DVECTOR at = worker->GetPosition();
            game->PlayVoiceover("timeshort", 1.0f, at);
            break;
        }
        // The grant comes with the notice, so that it is given once.
        if (ShowScenarioNotice(scenario->GetOverBudgetTitle(), scenario->GetOverBudgetMessage(),
                               scenario->GetOverBudgetImage())) {
            scenario->SetOverBudget(true);
            finance->AddToBalance(static_cast<float>(scenario->GetOverBudgetCash()));
        }
        break;
    case BudgetVerdict::OverBudget:
        ShowProjectSummary(SCENARIO_RESULT_OVER_BUDGET);
        break;
    }
}

// Null when the application's HUD port is not a GameHudWindow, or when there is none.
GameHudWindow* GetGameHud() { return dynamic_cast<GameHudWindow*>(GetHudPort()); }

// Deactivation can still proceed when the game has dropped its world, as long as the HUD still
// holds m_World; it aborts only when both are null.
void GameHudWindow::ActivateWorld(bool activate, bool populate) {
    zuLogScope scope("GameHudWindow::ActivateWorld");
    Game* game = Game::GetInstance();
    if (!game->GetWorld() && !m_World) {
        g_Log.Log("A NULL world was passed in. Aborting.");
        return;
    }
    g_Log.Log("The world is %s activated %s populated.", activate ? "being" : "not being",
              populate ? "and" : "and not");
    g_Log.Log("Setting the game state to DEFAULT.");
    // Returning to mode 0 first settles any placement under way, with its refund and ghost, while
    // the world still exists.
    SetGameMode(0);
    m_WorldActive = activate;
    zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance();
    if (!activate) {
        SoundWizard* wizard = SoundWizard::GetInstance();
        g_Log.Log("Stopping the scenario theme soundtrack.");
        if (wizard) wizard->StopMusic(true);
        g_Log.Log("Clearing out the draggable decal manager.");
        if (decals) {
            decals->SetSelected(nullptr);
            decals->SetMode(zuDraggableDecalManager::MODE_NONE);
        }
        g_Log.Log("Destroying the construction phasers.");
        ForgetWorldStructures();
        m_RacetrackPieces.clear();
        m_LoadedPieceIDs.clear();
        g_Log.Log("Destroying the structure previews.");
        m_StructureList.clear();
        m_StructureOffset = 0;
        // The decal manager is detached only when it points at the game's world, so a manager
        // already moved to another world keeps it.
        if (decals && decals->GetWorld() == game->GetWorld()) decals->SetWorld(nullptr);
        // The rings lie on the terrain that goes with the world.
        ClearSelectionMarkers();
        g_Log.Log("Calling CleanupWorld");
        game->CleanupWorld();
        g_Log.Log("Resetting the queues.");
        game->ClearOrderQueues();
        m_World = nullptr;
        ClearSelectionState();
        // The terrain that held it went with the world.
        m_SelectionMarker = nullptr;
        g_Log.Log("Cleaning up the radar trackers.");
        RemoveAllRadarIcons();
        // Whoever ends the game, nothing of it stays over the menus.
        g_Log.Log("Closing the hud window.");
        if (GUIManager* gui = GUIManager::GetInstance()) {
            // The inspector is looked up by name when it was never bound, so it closes even after
            // a failed activation.
            guiWindow* inspector = m_Inspector ? m_Inspector : gui->FindWindow("inspector window");
            if (inspector) gui->CloseWindow(inspector, GUI_RESULT_OK);
            gui->CloseWindow(this, GUI_RESULT_OK);
        }
        g_Log.Log("Activation complete.");
        return;
    }
    // m_ShownDay at -1 makes the next UpdateTime judge and draw the day, and the result returns to
    // playing for the new scenario.
    m_World = game->GetWorld();
    m_ShownDay = -1;
    m_ScenarioResult = SCENARIO_PLAYING;
    g_Log.Log("Updating the radar camera position.");
    if (m_World && m_World->GetTerrain()) PlaceRadarCamera(m_World->GetTerrain()->GetWidth());
    if (guiButton* eye = nullptr; FindChild("CameraMode", &eye)) {
        guiImageParams normal;
        normal.filename = "ui/qor_hud/camera_btn_eye_up.tga";
        normal.size = guiVector(1, 1, COORD_FRACTION);
        normal.foreColor = zuColor(1, 1, 1, 1);
        eye->SetStateImage(guiButton::Normal, normal);
    }
    // Every activation starts at normal speed and shows "x1".
    SetTimeMultiplier(1);
    m_PlayerStatusRequested = false;
    AppWorld* world = dynamic_cast<AppWorld*>(m_World);
    Scenario* scenario = world ? world->GetScenario() : nullptr;
    {
        zuLogScope initialize("GameHudWindow::ActivateWorld::Initialize Scenario");
        if (scenario) {
            g_Log.Log("Initializing the structure vector.");
            BuildStructureList();
            // Starting units are placed only when the scenario initialised and populate is set. A
            // failed initialisation still goes on to the music and the rest of the setup.
            if (!scenario->Initialize()) {
                g_Log.Log("Scenario failed to initialize.");
            } else if (populate) {
                g_Log.Log("Populating starting units.");
                scenario->PopulateStartingUnits();
            }
            SoundWizard* wizard = SoundWizard::GetInstance();
            if (wizard && !wizard->IsMusicMuted()) {
                g_Log.Log("Initializing scenario theme soundtrack.");
                // Music needs both unmuted sound and a non-empty groove sequence in the scenario.
                if (!scenario->GetGrooveSequence().empty()) {
                    game->LoadGroove(scenario->GetGrooveSequence());
                    wizard->StartMusic();
                }
            }
        } else {
            g_Log.Log(0x501, "No Scenario found!");
        }
    }
    g_Log.Log("Initializing the waste meters.");
    ResetWasteMeters();
    g_Log.Log("Moving the game camera to the spawn point.");
    // The view over the site's start point, half zoomed out, until the HUD's
    // own camera settings exist; a saved game's camera looks where it looked
    // when the game was saved.
    if (world && world->GetGameCamera() && !world->IsCameraLoaded()) {
        const D3DXVECTOR2 start = world->GetStartPoint();
        world->GetGameCamera()->SetPosition(D3DXVECTOR3(start.x, 0.0f, start.y));
        world->GetGameCamera()->SetZoom(0.5f);
    }
    g_Log.Log("Querrying the finance manager for the current balance and initializing those hud elements.");
    if (FinanceManager* finance = FinanceManager::GetInstance()) {
        m_LastBalance = finance->GetBalance();
        RefreshBalance();
    }
    g_Log.Log("Setting up the inspector window.");
    if (GUIManager* gui = GUIManager::GetInstance())
        m_Inspector = dynamic_cast<InspectorWindow*>(gui->FindWindow("inspector window"));
    MakePanels();
    // The reference member binds each row to the HUD's own offset, so assigning g.offset through
    // the const loop variable resets that member. For example, m_EquipmentOffset becomes 0.
    const struct {
        const char* line;
        guiGrid* grid;
        bool (GameHudWindow::*fill)(int);
        int& offset;
        bool (GameHudWindow::*selected)();
    } grids[] = {
        {"Initialzing the equipment grid.", m_EquipmentGrid, &GameHudWindow::FillEquipmentGrid, m_EquipmentOffset,
         &GameHudWindow::OnEquipmentSelected},
        {"Initialzing the employee grid.", m_EmployeeGrid, &GameHudWindow::FillEmployeeGrid, m_EmployeeOffset,
         &GameHudWindow::OnEmployeeSelected},
        {"Initialzing the item grid.", m_ItemGrid, &GameHudWindow::FillItemGrid, m_ItemOffset,
         &GameHudWindow::OnItemSelected},
        {"Initialzing the structure grid.", m_StructureGrid, &GameHudWindow::FillStructureGrid, m_StructureOffset,
         nullptr},
    };
    for (const auto& g : grids) {
        g_Log.Log("%s", g.line);
        (this->*g.fill)(0);
        g.offset = 0;
        if (g.grid) g.grid->SelectCell(0, 0, true);
        // The structure grid has no handler in the table; OnStructureSelected runs after
        // ResizeGrids instead.
        if (g.selected) (this->*g.selected)();
    }
    g_Log.Log("Resizing grids to current screen resolution.");
    ResizeGrids();
    OnStructureSelected();
    // The radar picture is taken on the next Update rather than here.
    m_RadarRefreshPending = true;
    g_Log.Log("Setting up the draggable decal manager.");
    // Road and blocked decals stop colliding, blocked decals are hidden, and neither group shows
    // drag handles.
    if (decals) {
        decals->SetWorld(m_World);
        decals->SetCollidableGroup(false, DECAL_GROUP_ROAD);
        decals->SetCollidableGroup(false, DECAL_GROUP_BLOCKED);
        decals->ShowDecalGroup(false, DECAL_GROUP_BLOCKED);
        decals->ShowHandlesGroup(false, DECAL_GROUP_ROAD);
        decals->ShowHandlesGroup(false, DECAL_GROUP_BLOCKED);
    }
    g_Log.Log("Activation complete.");
}

// Both the equipment and the employee queues are counted by name. A zero count is stored as well,
// so GetOrderListCount gives 0 both for a name counted as zero and for one never counted.
void GameHudWindow::UpdateOrderList(const std::string& name) {
    int count = 0;
    for (InventoryObject* order : Game::GetInstance()->GetEquipmentOrders())
        if (order && order->GetName() == name) ++count;
    for (InventoryObject* order : Game::GetInstance()->GetEmployeeOrders())
        if (order && order->GetName() == name) ++count;
    m_OrderCounts[name] = count;
}

int GameHudWindow::GetOrderListCount(const std::string& name) const {
    auto it = m_OrderCounts.find(name);
    return it == m_OrderCounts.end() ? 0 : it->second;
}

// Newest first: with five messages shown, a sixth pushes out the oldest, entry 5, from both the
// vector and the list box. Resetting the age gives the list a fresh five seconds.
bool GameHudWindow::AddMessage(const char* format, ...) {
    std::string text;
    va_list args;
    va_start(args, format);
    const bool formatted = FormatHudText(text, format, args);
    va_end(args);
    if (!formatted) return false;
    m_Messages.insert(m_Messages.begin(), text);
    if (m_Messages.size() > kMaxMessages) m_Messages.resize(kMaxMessages);
    if (m_MessageList) {
        m_MessageList->SetVisible(true);
        m_MessageList->InsertItem(text, zu::any());
        if (m_MessageList->GetItemCount() > int(kMaxMessages)) m_MessageList->RemoveItem(int(kMaxMessages));
    }
    m_MessageAge = 0.0f;
    return true;
}

void GameHudWindow::AddMessageText(const std::string& text) {
    // Already formatted: only what the list can show is kept.
    if (text.empty() || text.size() >= size_t(kHudTextLimit)) return;
    AddMessage("%s", text.c_str());
}

void GameHudWindow::DisplayMsgText(const std::string& caption, const std::string& text) {
    HudWindow::DisplayMsg(caption, "%s", text.c_str());
}

// The age grows only while messages exist. Once it passes kMessageLife, one message is removed
// from the back (the oldest) and the age restarts, so at 60 frames per second about one message
// leaves every 300 frames.
void GameHudWindow::AgeMessages(float dt) {
    if (m_MessageAge > kMessageLife) {
        m_MessageAge = 0.0f;
        if (m_Messages.empty()) return;
        m_Messages.pop_back();
        if (m_MessageList) {
            m_MessageList->RemoveItem(m_MessageList->GetItemCount() - 1);
            if (m_Messages.empty()) m_MessageList->SetVisible(false);
        }
    } else if (!m_Messages.empty()) {
        m_MessageAge += dt;
    }
}

void GameHudWindow::RefreshBalance() {
    // Refreshes are counted even when no finance manager or "Cash" box exists.
    ++m_BalanceRefreshes;
    FinanceManager* finance = FinanceManager::GetInstance();
    guiTextBox* cash = nullptr;
    if (!finance || !FindChild("Cash", &cash)) return;
    const float balance = finance->GetBalance();
    // Example: with 20000 of work remaining, a balance of 24999 shows red and 25000 shows white.
    const bool low = balance < finance->EstimateRemainingCost() + 5000.0f;
    cash->SetColor(low ? zuColor(1.0f, 0.0f, 0.0f, 1.0f) : zuColor(1.0f, 1.0f, 1.0f, 1.0f));
    cash->SetText(Game::FormatMoney(balance), 0);
}

bool GameHudWindow::Update(guiUpdateContext& context) {
    GUIManager* gui = GUIManager::GetInstance();
    // When no window is modal, the HUD takes the keyboard back from a hidden or missing focus.
    if (gui && m_World && IsVisible() && !gui->HasModalWindow()) {
        guiWidget* focus = gui->GetFocus();
        if (focus != this && (!focus || !focus->IsVisible())) gui->SetFocus(this);
    }
    if (m_RadarRefreshPending) {
        m_RadarRefreshPending = false;
        RefreshRadarImage();
        // Marking the frame as changed makes the view rectangle below follow the new picture in
        // this same update.
        if (zuGraphicsManager* graphics = zuGraphicsManager::GetInstance()) graphics->SetFrameChangedFlag(true);
    }
    if (zuGraphicsManager* graphics = zuGraphicsManager::GetInstance(); graphics && graphics->IsFrameChanged())
        UpdateRadarViewRect();
    m_RadarIconClock += context.frameTime;
    if (m_RadarIconClock > 1.0f) {
        // The clock restarts at 0 rather than subtracting one second, so any time past the second
        // is dropped and the icons refresh roughly once a second.
        m_RadarIconClock = 0.0f;
        UpdateRadarIcons();
    }
    AgeMessages(context.frameTime);
    UpdateSelectionMarker();
    UpdateAttachmentMarkers();
    // The base window's update runs last, after all of the HUD's own per-frame work.
    return HudWindow::Update(context);
}

void GameHudWindow::AddStructureInfo(const StructureInfo& info) { m_StructureInfos.push_back(info); }

// The added structure records are searched before the previews, and the first name that matches
// wins. When nothing matches, info is left untouched.
bool GameHudWindow::FindStructureInfo(StructureInfo& info, const std::string& name) const {
    for (const auto* list : {&m_StructureInfos, &m_StructurePreviews}) {
        for (const StructureInfo& item : *list) {
            if (item.name != name) continue;
            info = item;
            return true;
        }
    }
    return false;
}

void GameHudWindow::ShowHint(const std::string& group, const std::string& hint) {
    const AppWorld* world = dynamic_cast<const AppWorld*>(Game::GetInstance()->GetWorld());
    // Without an AppWorld or its hint manager, no hint is shown.
    if (HintManager* hints = world ? world->GetHintManager() : nullptr) hints->ShowHint(group, hint, 1);
}

void GameHudWindow::ShowPlacingHint(const std::string& hint) {
    const AppWorld* world = dynamic_cast<const AppWorld*>(Game::GetInstance()->GetWorld());
    // Placing hints always use the "gameplay" group and pass an extra flag that ShowHint does not
    // set.
    if (HintManager* hints = world ? world->GetHintManager() : nullptr) hints->ShowHint("gameplay", hint, 1, true);
}
