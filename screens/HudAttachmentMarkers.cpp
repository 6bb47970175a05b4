// While a machine without an implement is selected, the implements it may
// take wear a ground ring and the radar's "may take" icon, so the player sees
// where to drive.
#include "screens/GameWindows.h"

#include "entities/GameEntity.h"
#include "models/BoundingVolume.h"
#include "models/Model.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainDecal.h"
#include "vehicles/AttachmentStatManager.h"
#include "vehicles/EntityVehicle.h"
#include "vehicles/VehicleAttachment.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const char* const kRingImage = "ui/common/attachmentselection.dds";
const char* const kMayTakeIcon = "UI/hud/radar_attachment_ok.bmp";
// The ring reaches this far beyond the implement's box.
constexpr float kRingMargin = 3.0f;

}  // namespace

// Each entity of the attachment kind gets the icon and a marker unless the exclude list pairs its
// name with the vehicle's name. The markers start without a ring, and UpdateAttachmentMarkers
// draws the ring later.
void GameHudWindow::ShowVehiclePanel(EntityVehicle* vehicle) {
    if (!vehicle || !m_World) return;
    const ExcludeManager* excludes = ExcludeManager::GetInstance();
    for (zuEntity* implement : m_World->GetEntitiesOfKind(VehicleAttachment::KIND_ATTACHMENT)) {
        if (excludes && excludes->IsExcluded(implement->GetName(), vehicle->GetName())) continue;
        SetRadarIconImage(kMayTakeIcon, implement);
        AddAttachmentMarker(implement);
    }
}

void GameHudWindow::ClearSelection() {
    if (m_World) ClearSelectionMarkers();
}

// Each ring is taken off the terrain before the list is emptied. Without a terrain, the list is
// emptied without removing anything.
void GameHudWindow::ClearSelectionMarkers() {
    zuTerrain* terrain = m_World ? m_World->GetTerrain() : nullptr;
    if (terrain)
        for (const AttachmentMarker& marker : m_AttachmentMarkers)
            if (marker.decal) terrain->RemoveDecal(marker.decal);
    m_AttachmentMarkers.clear();
}

void GameHudWindow::AddAttachmentMarker(zuEntity* entity) {
    // Markers are matched by entity pointer, so offering the same implement twice keeps a single
    // marker.
    const bool known = std::any_of(m_AttachmentMarkers.begin(), m_AttachmentMarkers.end(),
                                   [entity](const AttachmentMarker& marker) { return marker.entity == entity; });
    if (known) return;
    AttachmentMarker marker;
    marker.entity = entity;
    m_AttachmentMarkers.push_back(marker);
}

void GameHudWindow::UpdateAttachmentMarkers() {
    zuTerrain* terrain = m_World ? m_World->GetTerrain() : nullptr;
    if (!terrain) return;
    for (AttachmentMarker& marker : m_AttachmentMarkers) {
        auto* model = dynamic_cast<zuEntityModel*>(marker.entity);
        if (!model) continue;
        const D3DXVECTOR3 at = model->GetPosition();
        // The ring is rebuilt only when the position differs exactly from the one last seen. A
        // model that stands still costs nothing after its first ring.
        if (at.x == marker.lastPosition.x && at.y == marker.lastPosition.y && at.z == marker.lastPosition.z) continue;
        // The position is recorded even when no ring can be made, so a failed ring is not tried
        // again until the entity moves.
        marker.lastPosition = at;
        if (marker.decal) terrain->RemoveDecal(marker.decal);
        marker.decal = CreateAttachmentMarkerDecal(marker.entity);
    }
}

zuTerrainDecal* GameHudWindow::CreateAttachmentMarkerDecal(zuEntity* entity) {
    zuTerrain* terrain = m_World ? m_World->GetTerrain() : nullptr;
    auto* model = dynamic_cast<zuEntityModel*>(entity);
    zuBoundingVolume* box = model && model->GetModel() ? model->GetModel()->GetBounds() : nullptr;
    if (!terrain || !box) return nullptr;
    // The ring's side is the box's diagonal plus the margin. For example, a 4 × 2 × 4 box has a
    // diagonal of √36 = 6, so the ring is 9 wide and 9 deep.
    const float dx = box->max[0] - box->min[0], dy = box->max[1] - box->min[1], dz = box->max[2] - box->min[2];
    const float size = std::sqrt(dx * dx + dy * dy + dz * dz) + kRingMargin;
    const D3DXVECTOR3 at = model->GetPosition();
    // The ring is centred on the entity's x and z, which means only the ground-plane position
    // counts.
    auto* decal = new zuTerrainDecalCentered(terrain, kRingImage, at.x, at.z, size, size, 0, nullptr);
    terrain->AddDecal(decal);
    decal->SetLighting(false);
    return decal;
}

void GameHudWindow::ForgetEntity(GameEntity* entity) {
    HudPort::ForgetEntity(entity);
    zuEntity* going = entity;
    zuTerrain* terrain = m_World ? m_World->GetTerrain() : nullptr;
    // Every marker for the leaving entity is erased. Erase returns the next iterator, which keeps
    // the walk valid.
    for (auto it = m_AttachmentMarkers.begin(); it != m_AttachmentMarkers.end();) {
        if (it->entity != going) {
            ++it;
            continue;
        }
        if (terrain && it->decal) terrain->RemoveDecal(it->decal);
        it = m_AttachmentMarkers.erase(it);
    }
}
