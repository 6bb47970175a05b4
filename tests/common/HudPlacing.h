// Buying a catalogue structure through the HUD and putting it down where a
// test wants it, as the player's double click and click would.
#pragma once

#include "entities/ConstructionPhaser.h"
#include "entities/EntityStructure.h"
#include "entities/FloatingModel.h"
#include "screens/GameWindows.h"

#include <string>

// The structure now carried by the HUD's ghost, or null when the purchase
// was refused.
inline EntityStructure* BuyCatalogueStructure(GameHudWindow& hud, const std::string& initDataID) {
    StructureInfo record;
    if (!GameHudWindow::FindCatalogueStructure(initDataID, record)) return nullptr;
    // A HUD without a level offers nothing; putting down asks for an offer.
    if (hud.GetStructureList().empty()) hud.AddStructureRecord(record);
    if (!hud.BuyStructure(record)) return nullptr;
    FloatingModel* ghost = hud.GetPlacementGhost();
    return ghost ? dynamic_cast<EntityStructure*>(ghost->GetEntity()) : nullptr;
}

// The phaser of the structure put down where its ghost stands, or null.
inline ConstructionPhaser* PutDownStructure(GameHudWindow& hud) {
    const size_t before = hud.GetConstructionPhasers().size();
    hud.PlaceConstruction(true);
    if (hud.GetConstructionPhasers().size() == before) return nullptr;
    return hud.GetConstructionPhasers().back();
}
