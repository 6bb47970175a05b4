// What the simulation tells the in-game HUD and asks of it. Rules, entities,
// people and vehicles know the HUD only through this interface: the in-game
// HUD window implements it, GetHudPort() hands it out, and tests plant a
// recording implementation in its place.
//
// The calls with bodies of their own do nothing by default, so a HUD
// overrides only what it shows: the tests' recording HUD leaves most out.
#pragma once

#include <string>

class ConstructionPhaser;
class EntityVehicle;
class GameEntity;
class TiXmlElement;
class Worker;
class zuEntity;
class zuWorld;
struct StructureInfo;

class HudPort {
public:
    virtual ~HudPort() = default;

    // ---- the world it shows ----------------------------------------------------
    // Whether a world is bound to the HUD.
    virtual bool IsWorldActive() const = 0;
    // Binds the HUD to a world (null unbinds it) without starting anything.
    virtual void SetWorld(zuWorld* world) = 0;
    // Binds the HUD to the application's world and starts its scenario
    // (placing its starting units when populate is set), or, with activate
    // false, cleans the world and the order queues up.
    virtual void ActivateWorld(bool activate, bool populate) = 0;
    // The HUD's own part of a saved game, the element "GameWindow" (null
    // when the saved game has none).
    virtual void LoadSelection(TiXmlElement* element) = 0;
    virtual void SaveSelection(TiXmlElement* element) = 0;
    // Once the loaded world's entities exist and the HUD shows it: the saved
    // selection and racetrack pieces become entities again.
    virtual void ResolveSelection() {}
    // At the start of a frame, outside every update and draw: a game the
    // player chose to leave goes back to the menus.
    virtual void LeaveIfRequested() {}

    // ---- the clock and the scenario --------------------------------------------
    // Every frame (force 0), or after an event changed the time limit
    // (force 1): applies the scenario's day rules and shows the day.
    virtual void UpdateTime(int force) = 0;
    // Once a game day: the over-budget rule and the day's log line.
    virtual void CheckDailyBudget() = 0;
    // Pauses the game and shows the end-of-scenario summary for the result
    // (a SCENARIO_RESULT_* value).
    virtual void ShowProjectSummary(int /*result*/) {}

    // ---- messages -----------------------------------------------------------------
    // Formats a printf-style line and appends it to the HUD's message list.
    void AddMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Appends a finished line to the message list.
    virtual void AddMessageText(const std::string& text) = 0;
    // Formats a printf-style text and shows it in a modal message box under
    // the caption; returns when the player has pressed ok. Nothing shows for
    // an empty text or one of 1024 characters or more.
    void DisplayMsg(const char* caption, const char* format, ...) __attribute__((format(printf, 3, 4)));
    virtual void DisplayMsgText(const std::string& /*caption*/, const std::string& /*text*/) {}

    // ---- selection ----------------------------------------------------------------
    // The entity the player has selected, or null.
    virtual GameEntity* GetSelectedEntity() const = 0;
    // Selects the entity; null selects nothing.
    virtual void SelectEntity(GameEntity* entity, bool flag) = 0;
    // An entity is going: when it is the selection, nothing is selected.
    virtual void Deselect(GameEntity* entity);
    // An entity is going (its destructor): the HUD lets go of every pointer
    // to it, the selection and the radar icon among them.
    virtual void ForgetEntity(GameEntity* entity);
    // The worker the HUD has selected for an order, or null.
    virtual Worker* GetSelectedWorker() const { return nullptr; }
    // The worker whose employee panel is shown, or null.
    virtual Worker* GetPanelWorker() const { return nullptr; }
    // Removes the HUD's implement markers from the ground.
    virtual void ClearSelection() {}
    // Lays the selection decal under the selected entity again after the
    // terrain changed.
    virtual void UpdateSelectionDecal() {}

    // ---- placing and structures -----------------------------------------------------
    // Whether the placement ghost may put its entity where it stands; set
    // after every test.
    virtual void SetPlacementValid(bool valid) = 0;
    // The HUD's game mode; EntityStructure::FROZEN_GAME_MODE stops structures
    // changing phase.
    virtual int GetGameMode() const = 0;
    // The interaction mode for the next click: 0 plain, 2 demolition,
    // 3 placement (each with its cursor).
    virtual void SetMode(int /*mode*/) {}
    // Fills the record with the catalogue item of that name; false when the
    // catalogue has none.
    virtual bool FindStructureInfo(StructureInfo& info, const std::string& name) const = 0;
    // Appends a phaser to the list the HUD finishes (not owned until then).
    virtual void AddConstructionPhaser(ConstructionPhaser* phaser) = 0;
    // Shows the structure of the first finished phaser and deletes the phaser.
    virtual void RemoveFinishedPhaser() = 0;

    // ---- radar --------------------------------------------------------------------------
    // One radar marker per entity; a later image replaces the earlier one.
    virtual void AddRadarIcon(const std::string& image, zuEntity* entity) = 0;
    virtual void RemoveRadarIcon(zuEntity* entity) = 0;
    // Changes the image of the entity's radar marker; nothing without one.
    virtual void SetRadarIconImage(const std::string& /*image*/, zuEntity* /*entity*/) {}
    // Renders the radar image again.
    virtual void RefreshRadarImage() = 0;

    // ---- panels, bars and meters --------------------------------------------------------
    // Fills and shows the employee panel for the panel's worker.
    virtual void ShowWorkerPanel() {}
    // The vehicle, selected without an implement: the implements it may
    // take are marked on the ground and the radar.
    virtual void ShowVehiclePanel(EntityVehicle* /*vehicle*/) {}
    // Shows the named hint of the group in the hint window when it may still
    // be shown.
    virtual void ShowHint(const std::string& /*group*/, const std::string& /*hint*/) {}
    // The employee panel's Do Task and release buttons.
    virtual void ShowDoTaskButton(bool /*show*/) {}
    virtual void ShowReleaseButton(bool /*show*/) {}
    // True shows the bar with its move effect and hides the other bars.
    virtual void ShowStructureBar(bool /*show*/) {}
    virtual void ShowItemBar(bool /*show*/) {}
    // One waste meter's bar, the fraction clamped to [0, 1]; false for an
    // index beyond the meters.
    virtual bool SetWasteMeter(unsigned int /*index*/, float /*fraction*/) { return false; }
    // The management panel's order meters (fractions 0 to 1) and queue texts.
    virtual void SetEmployeeMeter(float fraction) = 0;
    virtual void SetEquipmentMeter(float fraction) = 0;
    virtual void SetEmployeeQueueText(const std::string& text) = 0;
    virtual void SetEquipmentQueueText(const std::string& text) = 0;

    // ---- the application's upkeep --------------------------------------------------------
    // Reads the HUD's hot-key actions.
    virtual void CheckHotKeys() {}
    // Fits the HUD's grids to the viewport after the display mode changed.
    virtual void SizeGridsToViewport() {}
    // The balance the HUD showed last, and redrawing it.
    virtual float GetLastBalance() const = 0;
    virtual void SetLastBalance(float balance) = 0;
    virtual void RefreshBalance() = 0;
    // Counts again the items of that catalogue name still on order.
    virtual void UpdateOrderList(const std::string& name) = 0;
    // An employee or a machine of that name came: its grid cell counts one
    // order fewer.
    virtual void OnEmployeeDelivered(const std::string& /*name*/) {}
    virtual void OnEquipmentDelivered(const std::string& /*name*/) {}
};

// The HUD in play, or null when the application shows none. The one place
// that finds it.
HudPort* GetHudPort();
