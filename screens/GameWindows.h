// The game's windows as the application builds them at start-up (the window
// table, game/GameWindowTable.h, lists them): the HUD in play and the
// windows it opens, each on its layout. The front end's windows have files
// of their own.
#pragma once

#include "graphics/Camera.h"
#include "gui/Window.h"
#include "entities/StructureInfo.h"
#include "game/HudPort.h"
#include "game/ScenarioRules.h"
#include "screens/EventWindow.h"
#include "screens/EmployeePanel.h"
#include "screens/GameMenu.h"
#include "screens/HudPanels.h"
#include "screens/HudWindow.h"
#include "game/InventoryObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class AppWorld;
class ConstructionPhaser;
class EntityStructure;
class EntityVehicle;
class FloatingModel;
class zuEntityModel;
class Person;
class Worker;
class zuTerrainDecal;
struct zuCollideInfo;
class GameCamera;
class guiListBox;
class guiGrid;
class guiGroup;
class guiImage;
class GameEntity;
class Scenario;
class zuEntity;
class TiXmlElement;
class zuWorld;
class TerrainMarker;

// A window built from its layout file, started hidden by its creator.
class GameLayoutWindow : public guiWindow {
public:
    explicit GameLayoutWindow(const std::string& layoutFile) : guiWindow(layoutFile) {}
};

// The in-game HUD, and what the simulation tells it (HudPort).
class GameHudWindow : public HudWindow, public HudPort {
public:
    explicit GameHudWindow(const std::string& layoutFile);
    ~GameHudWindow() override;

    // Binds every widget of the HUD's layout, reads the structure previews
    // and the three item catalogues, and starts the four bars' slide out.
    void BindWidgets() override;
    // The four catalogue bars slide up from below the screen's bottom edge;
    // at most one is in. Showing a bar that is in slides it out; a slide
    // asked for while another of that bar runs replaces it. False without
    // the bar.
    bool ShowEmployeeBar(bool show);
    bool ShowEquipmentBar(bool show);
    // The foreman's orders open these two.
    void ShowStructureBar(bool show) override;
    void ShowItemBar(bool show) override;
    bool IsEmployeeBarShown() const { return m_EmployeeBarShown; }
    bool IsEquipmentBarShown() const { return m_EquipmentBarShown; }
    bool IsStructureBarShown() const { return m_StructureBarShown; }
    bool IsItemBarShown() const { return m_ItemBarShown; }
    // The camera buttons slide up out of sight and back; the new state.
    bool ToggleCameraButtons();
    // The waste meter of that index shows the fraction (held to 0..1) as a
    // column standing on its base; false for an index past the meters.
    bool SetWasteMeter(unsigned int index, float fraction) override;
    void ResetWasteMeters();
    // The catalogue grids' cells scaled from an 800 x 600 screen.
    void ResizeGrids();
    static constexpr float kBarIn = 0.08f, kBarOut = 1.0f, kBarSlideTime = 0.5f;
    // The employees, machines and rest areas on offer, from the init data's
    // "GameEntities" lists "GameEmployees", "GameEquipment" and "IdleAreas":
    // one entry per listed id whose "Entity" entry exists, in list order. An
    // entry whose daily cost is no price is left out with a log line.
    bool LoadEquipmentCatalogue();
    bool LoadEmployeeCatalogue();
    bool LoadItemCatalogue();
    using Catalogue = std::vector<std::unique_ptr<InventoryObject>>;
    const Catalogue& GetEquipmentCatalogue() const { return m_EquipmentCatalogue; }
    const Catalogue& GetEmployeeCatalogue() const { return m_EmployeeCatalogue; }
    const Catalogue& GetItemCatalogue() const { return m_ItemCatalogue; }
    // The top-down camera the radar picture is taken with.
    zuCamera* GetRadarCamera() const { return m_RadarCamera.get(); }
    // Over a site 1024 wide, or over the smaller sites.
    void PlaceRadarCamera(float terrainWidth);
    // The game speed steps 1, 3, 5 and back to 1.
    bool OnClockClicked();
    bool SetTimeMultiplier(int speed);

    ManagementPanel* GetManagementPanel() { return m_ManagementPanel; }
    VehiclePanel* GetVehiclePanel() { return m_VehiclePanel; }
    // The management and equipment panels made anew for a level, in the
    // "Selection Group" with the management panel shown.
    void MakePanels();

    // The structures on offer in this level, from the init data's "Entity"
    // entries of the ids the scenario lists (in free play those of every
    // scenario, each id once, where first met). False without a world, or
    // outside free play without a scenario that lists structures.
    bool BuildStructureList();
    using StructureList = std::vector<std::unique_ptr<StructureInfo>>;
    const StructureList& GetStructureList() const { return m_StructureList; }
    // The "StructurePreview" records of the file; a file that cannot be read
    // gives none.
    void LoadStructurePreviews(const std::string& file);
    const std::vector<StructureInfo>& GetStructurePreviews() const { return m_StructurePreviews; }

    // A grid shows five catalogue entries from the first index on, one per
    // row; false without the grid. The equipment and employee cells count
    // the entry's orders on their way.
    bool FillEmployeeGrid(int first);
    bool FillEquipmentGrid(int first);
    bool FillStructureGrid(int first);
    bool FillItemGrid(int first);
    // The grid's selected entry at full colour, the others faded; false when
    // the selection is no entry. The structure and item grids show their hint.
    bool OnEmployeeSelected();
    bool OnEquipmentSelected();
    bool OnStructureSelected();
    bool OnItemSelected();
    // The selection steps to the next or previous row; at the grid's end the
    // catalogue scrolls by one. False at the catalogue's end.
    bool ScrollEmployees(bool next);
    bool ScrollEquipment(bool next);
    bool ScrollStructures(bool next);
    int GetEmployeeOffset() const { return m_EmployeeOffset; }
    int GetEquipmentOffset() const { return m_EquipmentOffset; }
    int GetStructureOffset() const { return m_StructureOffset; }
    int GetItemOffset() const { return m_ItemOffset; }
    void SetEquipmentOffset(int offset) { m_EquipmentOffset = offset; }
    void SetEmployeeOffset(int offset) { m_EmployeeOffset = offset; }
    void SetStructureOffset(int offset) { m_StructureOffset = offset; }
    guiGrid* GetEmployeeGrid() const { return m_EmployeeGrid; }
    guiGrid* GetEquipmentGrid() const { return m_EquipmentGrid; }
    guiGrid* GetStructureGrid() const { return m_StructureGrid; }
    guiGrid* GetItemGrid() const { return m_ItemGrid; }
    // Shows or hides "radar group"; its visibility afterwards.
    bool ToggleRadar();
    bool IsWorldActive() const override { return HudWindow::IsWorldActive(); }
    // Another world: the rings of the last one lie on its own terrain.
    void SetWorld(zuWorld* world) override {
        if (world != m_World) m_AttachmentMarkers.clear();
        HudWindow::SetWorld(world);
    }
    using HudWindow::GetWorld;
    // Ties the HUD to the application's world and starts its scenario
    // (placing its starting units when populate is set), or cleans the world
    // up.
    void ActivateWorld(bool activate, bool populate) override;
    // The init-data ids of the structure list, in its order.
    std::vector<std::string> GetStructureIDs() const;
    // Ends the played scenario with a SCENARIO_RESULT_* value: the rules
    // stop, the result goes into the player's profile and the summary
    // replaces the HUD, the game paused.
    void ShowProjectSummary(int result) override;
    // SCENARIO_PLAYING while the scenario is played.
    int GetScenarioResult() const { return m_ScenarioResult; }
    // Reads the HUD's input actions.
    void CheckHotKeys() override { PollHudActions(); }
    float GetLastBalance() const override { return m_LastBalance; }
    void SetLastBalance(float balance) override { m_LastBalance = balance; }
    // The balance changed: "Cash" shows it, red while it is short of the
    // remaining work by 5000 or more.
    void RefreshBalance() override;
    int GetBalanceRefreshCount() const { return m_BalanceRefreshes; }
    // The count of items of that catalogue name still on order.
    void UpdateOrderList(const std::string& name) override;
    int GetOrderListCount(const std::string& name) const;
    void SizeGridsToViewport() override { ResizeGrids(); }
    // Puts a printf-style line at the top of the HUD's message list, which
    // keeps the five newest; false (nothing added) for a text that formats
    // to nothing or to 1024 characters or more.
    bool AddMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AddMessageText(const std::string& text) override;
    // A message box from the simulation, through the HUD's own.
    void DisplayMsgText(const std::string& caption, const std::string& text) override;
    using HudWindow::DisplayMsg;
    // The management panel's meters and queue texts.
    void SetEmployeeMeter(float fraction) override { m_ManagementPanel->SetEmployeeMeter(fraction); }
    void SetEquipmentMeter(float fraction) override { m_ManagementPanel->SetEquipmentMeter(fraction); }
    void SetEmployeeQueueText(const std::string& text) override { m_ManagementPanel->SetEmployeeQueueText(text); }
    void SetEquipmentQueueText(const std::string& text) override { m_ManagementPanel->SetEquipmentQueueText(text); }
    // The messages shown, newest first.
    const std::vector<std::string>& GetMessages() const { return m_Messages; }
    // Five seconds after the list last changed, and every five seconds
    // after that, its oldest message goes; the list hides when empty.
    void AgeMessages(float dt);
    static constexpr size_t kMaxMessages = 5;
    static constexpr float kMessageLife = 5.0f;

    // The pointer over the site, where no widget takes it, lays out and
    // drags job-site markers.
    bool OnMouseDown(int button, const gui::MouseData& data) override;
    bool OnMouseMove(const gui::MouseData& data) override;
    bool OnMouseUp(int button, const gui::MouseData& data) override;
    // The entity the player has selected, or null.
    GameEntity* GetSelectedEntity() const override { return m_SelectedEntity; }
    void SelectEntity(GameEntity* entity, bool) override;
    // When the game day changed (or forced after the time limit changed):
    // the won and over-time rules of the scenario and the "Day n/limit"
    // display.
    void UpdateTime(int force) override;
    // "Day day/limit", and the schedule bar as long as the days gone of the
    // limit, red past four fifths of it.
    void ShowSchedule(int day, float limit);
    // Shows the structure of the first finished phaser and deletes the phaser.
    void RemoveFinishedPhaser() override;
    // The construction phasers of placed structures, in placing order (not owned).
    void AddConstructionPhaser(ConstructionPhaser* phaser) override { m_Phasers.push_back(phaser); }
    const std::vector<ConstructionPhaser*>& GetConstructionPhasers() const { return m_Phasers; }
    // Whether the placement ghost may put its entity where it stands.
    void SetPlacementValid(bool valid) override { m_PlacementValid = valid; }
    bool IsPlacementValid() const { return m_PlacementValid; }
    // Once a game day: the over-budget rule, with a log line of the new day
    // and the balance.
    void CheckDailyBudget() override;
    // Whether the balance showed short of the remaining work at the last check.
    bool IsBalanceShort() const { return m_BalanceShort; }
    // The structure catalogue, the game mode and the radar: the catalogue
    // items by name, the mode number and the count of radar refreshes.
    void AddStructureInfo(const StructureInfo& info);
    bool FindStructureInfo(StructureInfo& info, const std::string& name) const override;
    int GetGameMode() const override { return m_GameMode; }
    void SetMode(int mode) override { SetGameMode(mode); }
    // Asks the world's hint catalogue for the hint, shown at most once.
    void ShowHint(const std::string& group, const std::string& hint) override;
    // The hint of the placing a double click in a bar has just begun, shown
    // over its ghost.
    void ShowPlacingHint(const std::string& hint);
    // The radar picture taken anew from above: asked for at a level's start
    // and whenever the landscape changes, never per frame. Nothing without a
    // world or while a window is modal.
    void RefreshRadarImage() override;
    // The refreshes asked for, and the pictures taken.
    int GetRadarRefreshCount() const { return m_RadarRefreshes; }
    int GetRadarRenderCount() const { return m_RadarRenders; }
    // The view rectangle over the radar picture follows what the game camera
    // sees; done on frames the graphics manager marks as changed.
    void UpdateRadarViewRect();
    guiImage* GetRadarRectangle() const { return m_RadarRectangle; }
    // A press on the radar at that screen point moves the game camera over
    // that place of the site. Always taken.
    bool OnRadarClick(const guiPoint& mouse);
    // The radar's icons: one image per entity over the radar picture, a
    // later one replacing it; people's icons lie above the others and the
    // view rectangle above all.
    struct RadarIcon {
        std::string image;
        zuEntity* entity;
        guiImage* icon;
    };
    void AddRadarIcon(const std::string& image, zuEntity* entity) override;
    void RemoveRadarIcon(zuEntity* entity) override;
    void RemoveAllRadarIcons();
    void SetRadarIconImage(const std::string& image, zuEntity* entity) override;
    const std::vector<RadarIcon>& GetRadarIcons() const { return m_RadarIcons; }
    // Each icon centred over its entity's place on the site (about once a
    // second); the icon of an entity that is not on the site is hidden.
    void UpdateRadarIcons();

    // The keys of the site: Escape, "d", the zoom digits, the page keys,
    // the arrows (which turn a ghost being placed) and Space.
    bool OnKey(const gui::KeyData& key) override;
    // While the HUD is up and no window is modal, the keyboard comes back to
    // it from a window that closed or from nothing.
    bool Update(guiUpdateContext& context) override;
    GameCamera* GetGameCamera() const;
    // The world is going: its phasers, icons, racetrack pieces and the ghost
    // go with it.
    void ForgetWorldStructures();

    // ---- input, placement and purchases -------------------------------------
    // Purchases from the grids: a double click hires, leases or buys, a right
    // click cancels an order. Each answers whether it did.
    // A structure's catalogue record from its "Entity" entry's data, and
    // the record of that init-data id; false when there is none.
    static bool ReadCatalogueStructure(const TiXmlElement* data, StructureInfo& info);
    static bool FindCatalogueStructure(const std::string& initDataID, StructureInfo& info);
    // The name the entity ordered from a hire or lease entry goes by (its
    // record's "name"), by which the application counts and reports orders;
    // the entry's own name when the record names none.
    static std::string OrderedEntityName(const InventoryObject& entry);
    bool HireEmployee();
    bool CancelHire();
    bool LeaseEquipment();
    bool CancelLease();
    bool PlaceStructure();
    // The purchase of that record, as a double click on its cell makes it.
    bool BuyStructure(const StructureInfo& record);
    // The other way to buy a structure: from the record a grid's selected
    // cell holds (SetStructureSelectionSource), after giving up and refunding
    // a placement under way. Silent when short of money; false for a record
    // that is not a structure record or is a tree, and nothing is charged.
    bool DoSelectStructure();
    void SetStructureSelectionSource(guiGrid* grid) { m_StructureSelectionSource = grid; }
    // Appends a record to the structures on offer.
    void AddStructureRecord(const StructureInfo& record) {
        m_StructureList.push_back(std::make_unique<StructureInfo>(record));
    }
    bool PlaceItem();
    void OnEmployeeDelivered(const std::string& name) override;
    void OnEquipmentDelivered(const std::string& name) override;
    // Selection and orders: with a worker selected, a click on a target
    // orders him; otherwise the target becomes the selection.
    void SelectEntity(zuEntity* entity, const zuCollideInfo* hit);
    void Deselect(GameEntity* entity) override;
    zuEntity* SelectUnderCursor(bool select);
    Worker* GetSelectedWorker() const override { return m_SelectedPerson; }
    Worker* GetPanelWorker() const override;
    // The selection, whatever its kind (a job-site marker is no game entity).
    zuEntity* GetSelection() const { return m_Selection; }
    // The input actions, each acting once when it rises.
    void PollHudActions();
    // Of the values of actions 19, 20, 16, 17, 18 and 14 (in this order) now
    // and at the last poll, the action whose rule runs: the first in the
    // order 19, 20, 16, 18, 14, 17 that rose; 0 when none did.
    static int FirstRisenAction(const int now[6], const int before[6]);
    enum { ACTION_CAMERA_MODE = 14, ACTION_TOGGLE_HUD = 16, ACTION_CAMERA_BUTTONS = 17, ACTION_TOGGLE_RADAR = 18,
           ACTION_SPAWN_POINT = 19, ACTION_HORN = 20 };
    bool ToggleHud();
    bool ToggleCameraMode();
    void MoveCameraToSpawnPoint();
    // The worker buttons: the next or previous worker of the kind, selected
    // and looked at; false when there is none.
    bool OnNextEmployee() { return StepWorker(0, true); }
    bool OnPreviousEmployee() { return StepWorker(0, false); }
    bool OnNextIdleEmployee() { return StepWorker(2, true); }
    bool OnPreviousIdleEmployee() { return StepWorker(2, false); }
    bool OnNextForeman() { return StepWorker(1, true); }
    bool OnPreviousForeman() { return StepWorker(1, false); }
    // The ground ring under the selection, laid again when it moved.
    void UpdateSelectionMarker();
    zuTerrainDecal* GetSelectionMarker() const { return m_SelectionMarker; }
    // A selected machine without an implement: every implement it may take
    // gets the radar's "may take" icon and a ground ring of its own.
    void ShowVehiclePanel(EntityVehicle* vehicle) override;
    // The machine's rings go (the radar icons keep their picture).
    void ClearSelection() override;
    void ClearSelectionMarkers();
    // One ring per implement; laid by the next UpdateAttachmentMarkers.
    void AddAttachmentMarker(zuEntity* entity);
    // Each ring laid again where its implement moved to.
    void UpdateAttachmentMarkers();
    // A ring on the terrain around the entity, or null without a terrain
    // or a model.
    zuTerrainDecal* CreateAttachmentMarkerDecal(zuEntity* entity);
    struct AttachmentMarker {
        zuEntity* entity = nullptr;
        zuTerrainDecal* decal = nullptr;
        D3DXVECTOR3 lastPosition{0.0f, 0.0f, 0.0f};
    };
    const std::vector<AttachmentMarker>& GetAttachmentMarkers() const { return m_AttachmentMarkers; }
    // An entity that goes leaves no ring and no pointer behind.
    void ForgetEntity(GameEntity* entity) override;
    // The game mode (0 normal, 1 placing a structure, 2 demolish, 3 placing
    // a task area, 4 placing an item, 5 leaving) with its cursor; leaving the
    // placing modes refunds and removes the ghost.
    void SetGameMode(int mode);
    static const char* CursorForMode(int mode);
    FloatingModel* GetPlacementGhost() const { return m_PlacementGhost; }
    // Puts the ghost's entity down (commit) or just drops the ghost.
    void PlaceConstruction(bool commit);
    // Drops the ghost and, unless it carries a worker, its entity.
    void CancelPlacement();
    // The right click's cancel: refund, expense, sub-goal and ghost.
    void RefundPlacement();
    void ResetAreaDrag();
    bool IsValidTaskAreaPlacement(zuEntity* marker);
    // A racetrack piece counts as joined when two of its outer bones each lie
    // within 2.0 of an outer bone of a placed piece.
    static bool JoinsTrack(EntityStructure* piece, const std::vector<GameEntity*>& placed);
    bool IsDraggingArea() const { return m_DraggingArea; }

    // ---- radar, selection in saves, game menu, employee panel, inspector -------
    // The game menu, modal with the game paused, then its choice: save, load,
    // options, or (asked first while a world is active) leaving the game.
    // False when refused while placing or when the exit was not confirmed.
    bool OpenGameMenu();
    // The game is left for the menus at the start of the next frame that is
    // not paused (LeaveIfRequested).
    void LeaveGame();
    bool IsLeaveRequested() const { return m_LeaveRequested; }
    void LeaveIfRequested() override;
    // The saved "GameWindow" element: the selection's id and the racetrack
    // pieces placed. Loading only reads the ids; ResolveSelection turns them
    // into entities once the loaded world's entities exist.
    void SaveSelection(TiXmlElement* element) override;
    void LoadSelection(TiXmlElement* element) override;
    void ResolveSelection() override;
    int GetLoadedSelectionID() const { return m_LoadedSelectionID; }
    const std::vector<int>& GetLoadedPieceIDs() const { return m_LoadedPieceIDs; }
    const std::vector<GameEntity*>& GetRacetrackPieces() const { return m_RacetrackPieces; }
    void AddRacetrackPiece(GameEntity* piece) { m_RacetrackPieces.push_back(piece); }
    // The employee panel of the selected worker: his picture, name, cost and
    // up to four of his tasks.
    EmployeePanel* GetEmployeePanel() const { return m_EmployeePanel; }
    void ShowWorkerPanel() override;
    void ShowDoTaskButton(bool show) override;
    void ShowReleaseButton(bool show) override;
    // Hides the employee, equipment and management panels.
    void HideAllPanels();
    // The inspector filled for the selection and shown (nothing for a rest
    // area or without a selection).
    void ShowInspector();
    void HideInspector();
    bool IsInspectorVisible() const;
    InspectorWindow* GetInspector() const { return m_Inspector; }
    // The inspector's word for a worker's morale.
    static const char* DispositionText(float morale);
    // The info card of the entry selected in a bar's grid, modal; false when
    // the selection is past the catalogue.
    bool OnItemInfo();
    bool OnStructureInfo();
    bool OnEmployeeInfo();
    bool OnEquipmentInfo();

private:
    // Building parts below 1 whose structure stands finished are set to 1.
    void FixFinishedStructureGoals(AppWorld* world, Scenario* scenario);
    // The over-time or over-budget notice in the events window, modal with
    // the game paused; false when another window is modal already.
    bool ShowScenarioNotice(const std::string& title, const std::string& message, const std::string& image);

    int m_ShownDay = -1;
    StructureList m_StructureList;
    std::vector<StructureInfo> m_StructurePreviews;
    int m_ScenarioResult = SCENARIO_PLAYING;
    bool m_BalanceShort = false;
    // Held by the HUD as well as by the "Selection Group".
    ManagementPanel* m_ManagementPanel = nullptr;
    VehiclePanel* m_VehiclePanel = nullptr;
    guiGroup* m_SelectionGroup = nullptr;
    float m_LastBalance = 0.0f;
    int m_BalanceRefreshes = 0;
    std::map<std::string, int> m_OrderCounts;
    std::vector<std::string> m_Messages;
    guiListBox* m_MessageList = nullptr;
    guiGroup* m_EmployeeBar = nullptr;
    guiGroup* m_EquipmentBar = nullptr;
    guiGroup* m_StructureBar = nullptr;
    guiGroup* m_ItemBar = nullptr;
    guiGrid* m_EmployeeGrid = nullptr;
    guiGrid* m_EquipmentGrid = nullptr;
    guiGrid* m_StructureGrid = nullptr;
    guiGrid* m_ItemGrid = nullptr;
    guiGroup* m_CameraGroup = nullptr;
    bool m_StructureBarShown = true;
    bool m_EmployeeBarShown = true;
    bool m_EquipmentBarShown = true;
    bool m_ItemBarShown = true;
    bool m_CameraButtonsShown = true;
    std::vector<guiImage*> m_WasteMeters;
    std::unique_ptr<zuCamera> m_RadarCamera;
    Catalogue m_EquipmentCatalogue;
    Catalogue m_EmployeeCatalogue;
    Catalogue m_ItemCatalogue;
    int m_StructureOffset = 0;
    int m_EquipmentOffset = 0;
    int m_EmployeeOffset = 0;
    int m_ItemOffset = 0;
    static bool ReadItemCatalogue(const char* listID, int kind, bool readShortDescription, Catalogue& catalogue);
    // Binds the bars, grids, meters and their buttons.
    void BindBars();
    bool SlideBar(guiGroup* bar, bool& shown, const char* name, bool show, bool clearFocus);
    bool HighlightSelection(guiGrid* grid, int offset, int size, float alpha);
    bool ScrollGrid(guiGrid* grid, int& offset, int size, bool next, bool (GameHudWindow::*fill)(int),
                    bool (GameHudWindow::*selected)());
    // A window over the HUD, modal with the game paused; refused while a
    // structure or an item is being placed.
    bool OpenHudWindow(const char* name);
    guiImage* m_RadarImage = nullptr;
    // Set by an activation: the next update takes the radar picture.
    bool m_RadarRefreshPending = false;
    // The view rectangle over the radar picture, a child of it.
    guiImage* m_RadarRectangle = nullptr;
    float m_MessageAge = 0.0f;
    GameEntity* m_SelectedEntity = nullptr;
    std::vector<StructureInfo> m_StructureInfos;
    int m_GameMode = 0;
    int m_RadarRefreshes = 0;
    int m_RadarRenders = 0;
    std::vector<ConstructionPhaser*> m_Phasers;
    bool m_PlacementValid = false;
    std::vector<RadarIcon> m_RadarIcons;

    // ---- input, placement and purchases -------------------------------------
    bool StepWorker(int filter, bool next);
    // The catalogue entry behind the grid's selected row, or null.
    InventoryObject* SelectedEntry(guiGrid* grid, int offset, const Catalogue& catalogue) const;
    bool Order(guiGrid* grid, int offset, const Catalogue& catalogue, bool employee);
    bool CancelOrder(guiGrid* grid, int offset, const Catalogue& catalogue, bool employee);
    void Delivered(guiGrid* grid, int offset, const Catalogue& catalogue, const std::string& name);
    void StampGhost(float cost);
    // The structure of the record made, carried by a new ghost and charged;
    // a shortage is told in the message list when asked.
    bool StartStructurePurchase(const StructureInfo& record, bool tellShortage);
    guiGrid* m_StructureSelectionSource = nullptr;
    // A press, move or release over the site in the task-area mode.
    bool AreaMouseDown();
    void AreaMouseMove(const gui::MouseData& data);
    void AreaMouseUp();
    bool PickTerrain(D3DXVECTOR3& point);
    zuEntity* PickEntity(int flags, zuCollideInfo* hit);
    Worker* m_SelectedPerson = nullptr;
    zuEntity* m_Selection = nullptr;
    void ClearSelectionState() {
        m_Selection = nullptr;
        m_SelectedEntity = nullptr;
        m_SelectedPerson = nullptr;
    }
    FloatingModel* m_PlacementGhost = nullptr;
    // The structure record the ghost carries.
    StructureInfo m_PlacingRecord;
    int m_PreviousActions[6] = {0, 0, 0, 0, 0, 0};
    zuTerrainDecal* m_SelectionMarker = nullptr;
    D3DXVECTOR3 m_LastMarkerPosition{0.0f, 0.0f, 0.0f};
    std::vector<AttachmentMarker> m_AttachmentMarkers;
    bool m_DraggingArea = false;
    // Where the pointer was at the last mouse message over the site: the
    // picks look there.
    guiPoint m_MousePoint;
    int m_AreaDrag[5] = {0, 0, 0, 0, 0};

    // ---- radar, selection in saves, game menu, employee panel, inspector -------
    // People's icons above the others, the view rectangle above all.
    void RaisePersonRadarIcons();
    void PlaceRadarIcon(RadarIcon& tracker);
    float m_RadarIconClock = 0.0f;
    // Binds the game menu button and the four info buttons.
    void BindPlayButtons();
    bool ShowInfo(const std::string& title, const std::string& cost, const std::string& shortDescription,
                  const std::string& longDescription, const std::string& image);
    bool m_LeaveRequested = false;
    bool m_PlayerStatusRequested = false;
    int m_LoadedSelectionID = -1;
    std::vector<int> m_LoadedPieceIDs;
    std::vector<GameEntity*> m_RacetrackPieces;
    EmployeePanel* m_EmployeePanel = nullptr;
    InspectorWindow* m_Inspector = nullptr;
};

// The in-game HUD as the screens use it: the one the application shows
// (GetHudPort), or null when it shows none.
GameHudWindow* GetGameHud();

// The wait, loading and saving dialog: its layout's one picture, which the
// game swaps.
class LoadingWindow : public GameLayoutWindow {
public:
    explicit LoadingWindow(const std::string& layoutFile) : GameLayoutWindow(layoutFile) {}
};
