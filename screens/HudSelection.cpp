// The HUD's part of a saved game: the selection and the racetrack pieces.
#include "screens/GameWindows.h"

#include "entities/GameEntity.h"
#include "framework/FileIO.h"
#include "framework/Log.h"
#include "world/World.h"

#include <algorithm>
#include <tinyxml.h>

void GameHudWindow::SaveSelection(TiXmlElement* element) {
    if (!element) return;
    GameEntity* selected = GetSelectedEntity();
    // -1 stands for no selection, the same value LoadSelection falls back to.
    zuFileIO::WriteIntElement(element, "selectedEntityID", selected ? selected->GetEntityID() : -1);
    // With no pieces the list element is left out altogether, and loading then reads no pieces.
    if (m_RacetrackPieces.empty()) return;
    zuFileIO::AddElement(element, "racetrackPieces");
    // Siblings of the list's element, not its children: the form saves take.
    for (GameEntity* piece : m_RacetrackPieces)
        zuFileIO::WriteIntElement(zuFileIO::AddElement(element, "piece"), "entityID", piece ? piece->GetEntityID() : -1);
}

void GameHudWindow::LoadSelection(TiXmlElement* element) {
    if (!element) return;
    const TiXmlElement* selected = zuFileIO::FindChildElement(element, "selectedEntityID");
    m_LoadedSelectionID = selected ? zuFileIO::GetIntValue(selected) : -1;
    // Pieces are read only when the list's marker element exists; their IDs are appended to
    // m_LoadedPieceIDs without clearing it first.
    if (!zuFileIO::FindChildElement(element, "racetrackPieces")) return;
    for (const TiXmlElement* piece = element->FirstChildElement("piece"); piece;
         piece = piece->NextSiblingElement("piece")) {
        // A piece saved as null carries -1, the same value id starts at.
        int id = -1;
        zuFileIO::ReadIntChild("entityID", piece, id);
        m_LoadedPieceIDs.push_back(id);
    }
}

void GameHudWindow::ResolveSelection() {
    // Runs after LoadSelection, once the world holds its entities: the saved IDs become pointers
    // here.
    if (!m_World) return;
    GameEntity* selected = nullptr;
    if (m_LoadedSelectionID != -1) {
        selected = dynamic_cast<GameEntity*>(m_World->FindEntityByID(m_LoadedSelectionID));
        if (!selected)
            g_Log.Log("The saved selection names the entity %d, which the saved game does not hold; nothing is "
                      "selected.",
                      m_LoadedSelectionID);
    }
    // Called with null too, so a missing or unknown saved selection leaves nothing selected.
    SelectEntity(selected, false);
    // A piece that is gone stays listed as null: joining skips it.
    int gone = 0;
    for (int id : m_LoadedPieceIDs) {
        m_RacetrackPieces.push_back(dynamic_cast<GameEntity*>(m_World->FindEntityByID(id)));
        if (!m_RacetrackPieces.back()) ++gone;
    }
    // Unresolved pieces are counted and reported in one log line.
    if (gone > 0) g_Log.Log("%d saved pieces name entities the saved game does not hold.", gone);
}

