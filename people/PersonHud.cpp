/*
 * Forwards each of the people's HUD requests to the game's HUD interface. The interface is fetched
 * again through GetHudPort on every call, so nothing is kept between calls, and a call does
 * nothing while that returns null. Most functions pass their arguments straight on;
 * ReturnToPlainMode and RefreshSelection each make two calls.
 */
#include "people/PersonHud.h"

#include "game/HudPort.h"

namespace PersonHud {

void AddMessage(const std::string& text) {
    if (HudPort* hud = GetHudPort()) hud->AddMessageText(text);
}

void AddRadarIcon(const std::string& image, zuEntity* entity) {
    if (HudPort* hud = GetHudPort()) hud->AddRadarIcon(image, entity);
}

void RemoveRadarIcon(zuEntity* entity) {
    if (HudPort* hud = GetHudPort()) hud->RemoveRadarIcon(entity);
}

// Mode 0 is the plain mode. The Do Task button is hidden in the same call because placement mode
// shows it.
void ReturnToPlainMode() {
    if (HudPort* hud = GetHudPort()) {
        hud->SetMode(0);
        hud->ShowDoTaskButton(false);
    }
}

void RefreshRadarImage() {
    if (HudPort* hud = GetHudPort()) hud->RefreshRadarImage();
}

void ShowHint(const std::string& group, const std::string& hint) {
    if (HudPort* hud = GetHudPort()) hud->ShowHint(group, hint);
}

Worker* GetSelectedWorker() {
    HudPort* hud = GetHudPort();
    return hud ? hud->GetSelectedWorker() : nullptr;
}

void ShowWorkerPanel() {
    if (HudPort* hud = GetHudPort()) hud->ShowWorkerPanel();
}

void ShowStructureBar(bool show) {
    if (HudPort* hud = GetHudPort()) hud->ShowStructureBar(show);
}

void ShowItemBar(bool show) {
    if (HudPort* hud = GetHudPort()) hud->ShowItemBar(show);
}

void SetMode(int mode) {
    if (HudPort* hud = GetHudPort()) hud->SetMode(mode);
}

void ShowDoTaskButton(bool show) {
    if (HudPort* hud = GetHudPort()) hud->ShowDoTaskButton(show);
}

void ShowReleaseButton(bool show) {
    if (HudPort* hud = GetHudPort()) hud->ShowReleaseButton(show);
}

void ClearSelection() {
    if (HudPort* hud = GetHudPort()) hud->ClearSelection();
}

void ShowVehiclePanel(EntityVehicle* vehicle) {
    if (HudPort* hud = GetHudPort()) hud->ShowVehiclePanel(vehicle);
}

// Deselecting and then reselecting makes the HUD rebuild the entity's panel. An entity that is not
// the selected one is left alone, so this call never changes which entity is selected.
void RefreshSelection(GameEntity* entity) {
    HudPort* hud = GetHudPort();
    if (!hud || !entity || hud->GetSelectedEntity() != entity) return;
    hud->SelectEntity(nullptr, false);
    hud->SelectEntity(entity, false);
}

}  // namespace PersonHud
