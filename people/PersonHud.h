// The one place through which the people tell the in-game HUD what it shows
// (through the game's HUD interface). Every call does nothing while no HUD is
// up.
#pragma once

#include <string>

class EntityVehicle;
class GameEntity;
class Worker;
class zuEntity;

namespace PersonHud {

// Told to a person sent to board a machine that is taken.
inline constexpr const char* kSomeoneElsesMachine = "I can't do that. That's someone else's machine!";

void AddMessage(const std::string& text);
void AddRadarIcon(const std::string& image, zuEntity* entity);
void RemoveRadarIcon(zuEntity* entity);
// Back to the plain click mode, the employee panel's Do Task button hidden.
void ReturnToPlainMode();
// The named hint of the group, when it may still be shown.
// Renders the radar image again (after a structure went).
void RefreshRadarImage();
void ShowHint(const std::string& group, const std::string& hint);
// The worker the player has selected for an order, or null.
Worker* GetSelectedWorker();
// Refills the employee panel with the panel worker's orders.
void ShowWorkerPanel();
// The structure and item bars of the foreman's orders.
void ShowStructureBar(bool show);
void ShowItemBar(bool show);
// The click mode: 0 plain, 2 demolition, 3 placement; the placement of a
// job-site marker shows the Do Task button and hides the release button.
void SetMode(int mode);
void ShowDoTaskButton(bool show);
void ShowReleaseButton(bool show);

// The machines' calls (vehicles/ sits below the game's HUD interface too).
void ClearSelection();
void ShowVehiclePanel(EntityVehicle* vehicle);
// When the HUD has the entity selected, selects it afresh so its panel shows
// what changed.
void RefreshSelection(GameEntity* entity);

}  // namespace PersonHud
