// The HUD's game modes: a bought structure or item carried by its ghost until
// it is put down or given up (and refunded), and a worker's task area dragged
// out over the terrain.
#include "screens/GameWindows.h"

#include "entities/ConstructionPhaser.h"
#include "entities/EntityStructure.h"
#include "entities/FloatingModel.h"
#include "entities/StructureAttachment.h"
#include "entities/StructureKinds.h"
#include "framework/sound/SoundWizard.h"
#include "game/AppWorld.h"
#include "game/FinanceManager.h"
#include "game/Game.h"
#include "game/Scenario.h"
#include "gui/Cursor.h"
#include "gui/GUIManager.h"
#include "gui/layout/Grid.h"
#include "people/Worker.h"
#include "terrain/CollideInfo.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainMarker.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kNewStructureSound = "resources/sounds/newStructure.wav";

// Two outer bones nearer than this are one joint.
constexpr float kJoinDistance = 2.0f;

// One axis of a dragged area: the cells from the pressed one to the one under
// the pointer, both in, whichever way the pointer went, so that no step of a
// drag leaves the area empty. Past the last cell (`vertices` - 2) it reaches
// back a cell instead.
void SpanCells(int pressed, int pointer, int vertices, int& low, int& high) {
    low = std::min(pressed, pointer);
    high = std::max(pressed, pointer) + 1;
    if (high > vertices - 1) {
        high = vertices - 1;
        low = std::min(low, high - 1);
    }
}

}  // namespace

const char* GameHudWindow::CursorForMode(int mode) {
    switch (mode) {
    case 2:
        return "UI/Common/Cursor_Destroy.tga";
    case 3:
        return "UI/Common/Cursor_Place.tga";
    default:
        return "UI/Common/Cursor.tga";
    }
}

void GameHudWindow::SetGameMode(int mode) {
    m_GameMode = mode;
    if (mode != 1 && mode != 2 && mode != 4) {
        if (m_PlacementGhost && m_PlacementGhost->GetCost() > 0.0f) {
            if (FinanceManager* finance = FinanceManager::GetInstance()) {
                finance->AddToBalance(m_PlacementGhost->GetCost());
                // The purchase was booked under the bought entity's id.
                if (zuEntity* bought = m_PlacementGhost->GetEntity()) finance->RemoveExpense(bought->GetEntityID());
            }
        }
        CancelPlacement();
    }
    GUIManager* gui = GUIManager::GetInstance();
    if (guiCursor* cursor = gui ? gui->GetCursor() : nullptr) cursor->SetImage(CursorForMode(mode));
}

void GameHudWindow::CancelPlacement() {
    if (!m_World || !m_PlacementGhost) return;
    SelectEntity(static_cast<zuEntity*>(nullptr), nullptr);
    FloatingModel* ghost = m_PlacementGhost;
    m_PlacementGhost = nullptr;
    zuEntity* carried = ghost->GetEntity();
    if (carried && !dynamic_cast<Worker*>(carried)) m_World->DeleteEntity(carried, false);
    m_World->DeleteEntity(ghost, false);
}

void GameHudWindow::RefundPlacement() {
    if (!m_PlacementGhost) return;
    zuEntity* bought = m_PlacementGhost->GetEntity();
    const int key = bought ? bought->GetEntityID() : -1;
    if (FinanceManager* finance = FinanceManager::GetInstance()) {
        finance->AddToBalance(m_PlacementGhost->GetCost());
        finance->RemoveExpense(key);
    }
    // The goal stops waiting for a structure that will never stand.
    if (AppWorld* world = dynamic_cast<AppWorld*>(m_World); world && world->GetScenario()) {
        Scenario* scenario = world->GetScenario();
        for (int i = 0; i < scenario->GetGoalCount(); ++i)
            if (ScenarioGoal* goal = scenario->GetGoal(i); goal && goal->HasSubGoal(key)) goal->RemoveSubGoal(key);
    }
    CancelPlacement();
}

bool GameHudWindow::JoinsTrack(EntityStructure* piece, const std::vector<GameEntity*>& placed) {
    if (!piece) return false;
    int pairs = 0;
    for (int a = 0; a < piece->GetAttachableCount(); ++a) {
        StructureAttachment* own = piece->GetAttachable(a);
        if (!own || own->boneOut.empty()) continue;
        const D3DXVECTOR3 from = piece->GetBonePositionByName(own->boneOut);
        for (GameEntity* entity : placed) {
            // A piece whose entity has gone is passed over.
            auto* other = dynamic_cast<EntityStructure*>(entity);
            if (!other || other == piece) continue;
            for (int b = 0; b < other->GetAttachableCount(); ++b) {
                StructureAttachment* theirs = other->GetAttachable(b);
                if (!theirs || theirs->boneOut.empty()) continue;
                const D3DXVECTOR3 to = other->GetBonePositionByName(theirs->boneOut);
                const float dx = from.x - to.x, dy = from.y - to.y, dz = from.z - to.z;
                if (std::sqrt(dx * dx + dy * dy + dz * dz) < kJoinDistance) ++pairs;
            }
        }
    }
    return pairs >= 2;
}

void GameHudWindow::PlaceConstruction(bool commit) {
    zuTerrain* terrain = m_World ? m_World->GetTerrain() : nullptr;
    if (!m_World || !m_PlacementGhost || !m_PlacementValid || !terrain) return;
    zuEntityModel* placed = m_PlacementGhost->GetEntity();
    auto* structure = dynamic_cast<EntityStructure*>(placed);
    if (commit && structure) {
        // Only a structure needs its catalogue record; an item stays where
        // its ghost put it, whatever the structure grid shows.
        const int index = (m_StructureGrid ? m_StructureGrid->GetSelectedRow() : 0) + m_StructureOffset;
        if (index < 0 || index >= int(m_StructureList.size())) return;
        D3DXVECTOR3 at = structure->GetPosition();
        Game::GetInstance()->PlayVoiceover("newconstruction", 0.2f, at);
        if (auto* piece = dynamic_cast<EntityStructure_Racetrack*>(structure)) {
            if (JoinsTrack(piece, m_RacetrackPieces)) piece->SetConnected(true);
            // A piece that snapped onto one already placed counts for the goals.
            if (m_PlacementGhost->GetSnapPartner()) piece->EnableGoalReporting();
            m_RacetrackPieces.push_back(piece);
        }
        m_PlacementGhost->CommitAttachment();
        at = structure->GetPosition();
        at.y = terrain->GetHeight(at.x, at.z, nullptr);
        structure->SetPosition(&at);
        structure->SetSaveable(true);
        structure->Initialize();
        // The phases of the record bought: the grid may have been scrolled
        // since.
        const StructureInfo* preview = &m_PlacingRecord;
        {
            auto* phaser = new ConstructionPhaser(structure, preview->phaseModelFiles);
            phaser->SetStructureText(preview);
            m_World->AddEntity(phaser, true, true, false);
            phaser->SetWorld(m_World);
            phaser->Initialize();
            AddConstructionPhaser(phaser);
            phaser->StartConstruction(true);
            SoundWizard* sound = SoundWizard::GetInstance();
            if (sound && !sound->IsEffectsMuted())
                sound->PlaySoundFile(kNewStructureSound, SoundWizard::GetEffectVolume(), false, D3DVECTOR{0, 0, 0},
                                     true);
        }
    }
    if (commit) {
        if (placed && !structure) {
            // A bought item stays where it was put down, saved with the game.
            placed->SetSaveable(true);
            placed->Initialize();
        }
        // Bought and placed: leaving the mode refunds nothing.
        m_PlacementGhost->SetCost(0.0f);
    }
    FloatingModel* ghost = m_PlacementGhost;
    m_PlacementGhost = nullptr;
    m_World->DeleteEntity(ghost, false);
    RefreshRadarImage();
    SetGameMode(0);
}

void GameHudWindow::ResetAreaDrag() {
    for (int& cell : m_AreaDrag) cell = 0;
}

bool GameHudWindow::AreaMouseDown() {
    zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance();
    zuTerrain* terrain = m_World ? m_World->GetTerrain() : nullptr;
    zuDraggableDecal* decal = decals ? decals->GetSelected() : nullptr;
    if (!decals || m_DraggingArea || !decal || !terrain || terrain->GetCellSize() <= 0.0f) return false;
    D3DXVECTOR3 hit;
    if (!PickTerrain(hit)) return true;
    const float cell = terrain->GetCellSize();
    m_AreaDrag[1] = int(hit.x / cell);
    m_AreaDrag[2] = int(hit.z / cell);
    m_DraggingArea = true;
    // The worker's task choice has usually put it in the world already.
    if (!decal->GetWorld() && !m_World->IsQueuedForAddition(decal) && m_World->AddEntity(decal, true, true, false))
        decal->Initialize();
    SetDraggedArea(decal, m_AreaDrag[1], m_AreaDrag[2]);
    return true;
}

void GameHudWindow::SetDraggedArea(zuDraggableDecal* decal, int pointerX, int pointerZ) {
    zuTerrain* terrain = m_World ? m_World->GetTerrain() : nullptr;
    if (!decal || !terrain) return;
    int x0 = 0, x1 = 0, z0 = 0, z1 = 0;
    SpanCells(m_AreaDrag[1], pointerX, int(terrain->GetHeightmapWidth()), x0, x1);
    SpanCells(m_AreaDrag[2], pointerZ, int(terrain->GetHeightmapHeight()), z0, z1);
    m_AreaDrag[3] = x1;
    m_AreaDrag[4] = z1;
    decal->SetCorners(x0, z0, x1, z1);
}

void GameHudWindow::DropLayoutArea() {
    SetGameMode(0);
    m_DraggingArea = false;
    zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance();
    if (!decals || !m_World) return;
    decals->SetMode(zuDraggableDecalManager::MODE_NONE);
    zuDraggableDecal* selected = decals->GetSelected();
    decals->SetSelected(nullptr);
    if (!selected) return;
    // A marker someone has taken on, or one the site came with, is no
    // layout: it stays, and stays where clicks find it.
    if (auto* marker = dynamic_cast<TerrainMarker*>(selected); marker && marker->IsCommited()) return;
    if (m_Selection == selected) m_Selection = nullptr;
    decals->RemoveDecal(selected);
    m_World->DeleteEntity(selected, false);
}

void GameHudWindow::AreaMouseMove(const gui::MouseData& data) {
    zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance();
    zuTerrain* terrain = m_World ? m_World->GetTerrain() : nullptr;
    zuDraggableDecal* selected = decals ? decals->GetSelected() : nullptr;
    if (!decals || !terrain || !selected) return;
    D3DXVECTOR3 origin, direction;
    if (m_World->GetPickRay(data.position.x, data.position.y, &origin, &direction))
        decals->SetPointerRay(origin, direction);
    switch (decals->GetMode()) {
    case zuDraggableDecalManager::MODE_LAYOUT: {
        if (!m_DraggingArea) return;
        D3DXVECTOR3 hit;
        const float cell = terrain->GetCellSize();
        if (cell > 0.0f && PickTerrain(hit)) SetDraggedArea(selected, int(hit.x / cell), int(hit.z / cell));
        break;
    }
    case zuDraggableDecalManager::MODE_HANDLE:
        if (!decals->GetDragged()) return;
        decals->GetDragged()->DragHandle(nullptr, decals->GetDragHandle());
        break;
    case zuDraggableDecalManager::MODE_MOVE:
        selected->DragMove(nullptr);
        break;
    default:
        return;
    }
    selected->SetAlpha(IsValidTaskAreaPlacement(selected) ? 1.0f : 0.25f);
}

void GameHudWindow::AreaMouseUp() {
    zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance();
    if (!decals) return;
    switch (decals->GetMode()) {
    case zuDraggableDecalManager::MODE_LAYOUT:
        if (zuDraggableDecal* selected = decals->GetSelected()) {
            selected->EndDrag();
            SelectEntity(selected, nullptr);
            m_DraggingArea = false;
            decals->SetMode(zuDraggableDecalManager::MODE_NONE);
        }
        break;
    case zuDraggableDecalManager::MODE_HANDLE:
        if (zuDraggableDecal* dragged = decals->GetDragged()) {
            dragged->EndDrag();
            decals->SetMode(zuDraggableDecalManager::MODE_NONE);
        }
        break;
    case zuDraggableDecalManager::MODE_MOVE:
        if (zuDraggableDecal* selected = decals->GetSelected()) {
            selected->EndDrag();
            decals->SetMode(zuDraggableDecalManager::MODE_NONE);
        }
        break;
    default:
        break;
    }
}

bool GameHudWindow::IsValidTaskAreaPlacement(zuEntity* entity) {
    auto* marker = dynamic_cast<TerrainMarker*>(entity);
    if (!marker || !m_World) return false;
    std::vector<zuEntity*> overlapping;
    m_World->FindOverlappingEntities(marker, &overlapping);
    auto obstacle = [](zuEntity* e) {
        return e->HasKind(ConstructionPhaser::KIND_CONSTRUCTION_PHASER) || e->IsCollidable();
    };
    // A machine hides the marker of ground it has finished (a graded yard
    // shows its surface, not the marker), and hidden entities are left out
    // of the overlap query; the ground is still of that type, so the hidden
    // markers count as ground after the visible ones.
    std::vector<zuEntity*> ground = overlapping;
    {
        const zuBoundingVolume* area = marker->GetBounds();
        for (zuEntity* e : m_World->GetEntitiesOfKind(KIND_TERRAIN_MARKER)) {
            const zuBoundingVolume* other = e ? e->GetBounds() : nullptr;
            if (!area || !other || e == marker || e->IsVisible()) continue;
            if (other->min[0] <= area->max[0] && area->min[0] <= other->max[0] && other->min[2] <= area->max[2] &&
                area->min[2] <= other->max[2])
                ground.push_back(e);
        }
    }
    // Inside a marker of the ground it must lie on; the last one examined
    // decides.
    auto inside = [&](int groundType) {
        bool result = false;
        for (zuEntity* e : ground) {
            if (e == marker) continue;
            if (obstacle(e) && !dynamic_cast<TerrainMarker*>(e)) return false;
            if (auto* other = dynamic_cast<TerrainMarker*>(e); other && other->GetTerrainType() == groundType)
                result = other->ContainsEntity(marker);
        }
        return result;
    };
    switch (marker->GetTerrainType()) {
    case 7:  // Paved, over Graded ground
        return inside(6);
    case 5:  // Grade, over Smooth ground
    case 3:  // Smooth, over Smooth ground
        return inside(3);
    case 1:  // Rough
        return std::none_of(overlapping.begin(), overlapping.end(),
                            [&](zuEntity* e) { return e != marker && e->IsCollidable(); });
    case 2:  // Dump
        return std::none_of(overlapping.begin(), overlapping.end(), [&](zuEntity* e) {
            return e != marker && obstacle(e) && !dynamic_cast<TerrainMarker*>(e);
        });
    default:
        return false;
    }
}

void GameHudWindow::RemoveFinishedPhaser() {
    auto finished = std::find_if(m_Phasers.begin(), m_Phasers.end(),
                                 [](ConstructionPhaser* phaser) { return phaser && phaser->IsFinished(); });
    if (finished == m_Phasers.end()) return;
    ConstructionPhaser* phaser = *finished;
    m_Phasers.erase(finished);
    phaser->ShowFinishedStructure();
    if (zuWorld* world = phaser->GetWorld()) {
        // Deleted at once, or by the world once its walk ends.
        world->DeleteEntity(phaser, false);
    } else {
        delete phaser;
    }
}

void GameHudWindow::ForgetWorldStructures() {
    m_PlacementGhost = nullptr;
    m_Phasers.clear();
    RemoveAllRadarIcons();
    m_RacetrackPieces.clear();
    m_DraggingArea = false;
    ResetAreaDrag();
}
