/*
 * Turns pointer events into job-site marker edits on the terrain the decal manager serves. A press
 * casts the screen point's pick ray onto the ground and either selects a registered decal under it
 * or starts a one-cell grading marker anchored at that cell. Moves while the button is held then
 * stretch the marker, drag a handle or move the selection, depending on the manager's mode. The
 * release ends the drag and returns the manager to no mode. m_ButtonDown ties these together, so
 * moves and releases that follow no ground press are ignored.
 */
#include "screens/SiteMarkerTool.h"

#include "terrain/CollideInfo.h"
#include "terrain/DraggableDecal.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainMarker.h"
#include "world/World.h"

#include <algorithm>

void SiteMarkerTool::MouseInput(zuWorld* world, int kind, int x, int y) {
    zuDraggableDecalManager* manager = zuDraggableDecalManager::GetInstance();
    zuTerrain* terrain = world ? world->GetTerrain() : nullptr;
    // Nothing happens for a world without terrain, or for a world other than the one the decal
    // manager serves.
    if (!terrain || !manager || manager->GetWorld() != world) return;
    D3DXVECTOR3 origin, direction;
    if (!world->GetPickRay(x, y, &origin, &direction)) return;
    manager->SetPointerRay(origin, direction);
    const float cell = terrain->GetCellSize();
    zuCollideInfo hit;
    // The ray is tested 2000 units along its direction. A zero cell size counts as a miss, which
    // keeps the divisions by cell below from dividing by zero.
    const bool onGround =
        cell > 0.0f && terrain->IntersectRay(origin, origin + direction * 2000.0f, &hit.point, &hit.normal);
    if (kind == MOUSE_PRESS) {
        if (!onGround) return;
        m_ButtonDown = true;
        hit.terrain = true;
        // Every registered decal, from the lowest key on.
        const auto& registered = manager->GetRegistrations();
        zuDraggableDecal* decal =
            registered.empty() ? nullptr : manager->FindDecalAt(hit.point.x, hit.point.z, registered.begin()->first);
        if (decal) {
            manager->SetMode(zuDraggableDecalManager::MODE_NONE);
            decal->SetSelected(true, &hit);
            return;
        }
        // The grid cell of the hit: with a cell size of 2, an x of 5.3 gives column 2.
        m_AnchorX = int(hit.point.x / cell);
        m_AnchorZ = int(hit.point.z / cell);
        auto* marker = new TerrainMarker();
        if (!world->AddEntity(marker, true, true, false)) {
            // False also means it waits to join at the next update: the queue
            // holds it then, and it is laid out on this world meanwhile.
            if (!world->IsQueuedForAddition(marker)) {
                delete marker;
                return;
            }
            marker->SetWorld(world);
        }
        marker->SetTerrainType("Grade");
        marker->SetTexture("resources/worlds/decals/terrainmarkerGrade.tga");
        manager->SetMode(zuDraggableDecalManager::MODE_LAYOUT);
        manager->SetSelected(marker);
        // A fresh marker covers just its anchor cell, for example from 2,3 to 3,4.
        marker->SetCorners(m_AnchorX, m_AnchorZ, m_AnchorX + 1, m_AnchorZ + 1);
        return;
    }
    if (kind == MOUSE_MOVE && m_ButtonDown) {
        switch (manager->GetMode()) {
        case zuDraggableDecalManager::MODE_LAYOUT:
            if (onGround && manager->GetSelected()) {
                const int cx = int(hit.point.x / cell), cz = int(hit.point.z / cell);
                // Min and max make the rectangle cover both the anchor and the pointer's cell
                // whichever way the drag goes: anchor 4 with the pointer at 2 gives 2 to 5.
                manager->GetSelected()->SetCorners(std::min(m_AnchorX, cx), std::min(m_AnchorZ, cz),
                                                   std::max(m_AnchorX, cx) + 1, std::max(m_AnchorZ, cz) + 1);
            }
            break;
        case zuDraggableDecalManager::MODE_HANDLE:
            if (manager->GetDragged()) manager->GetDragged()->DragHandle(nullptr, manager->GetDragHandle());
            break;
        case zuDraggableDecalManager::MODE_MOVE:
            if (manager->GetSelected()) manager->GetSelected()->DragMove(nullptr);
            break;
        default:
            break;
        }
        return;
    }
    if (kind == MOUSE_RELEASE && m_ButtonDown) {
        m_ButtonDown = false;
        // A handle drag ends on the dragged decal, and any other drag ends on the selection.
        zuDraggableDecal* decal =
            manager->GetMode() == zuDraggableDecalManager::MODE_HANDLE ? manager->GetDragged() : manager->GetSelected();
        if (decal) decal->EndDrag();
        manager->SetMode(zuDraggableDecalManager::MODE_NONE);
    }
}
