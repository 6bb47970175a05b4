// The rings the HUD lays on the ground: one under the selection, sized by
// its model and following it (a driver's around his machine), and, while a
// machine without an implement is selected, one around every implement it
// may take, shown on the radar too; the implements' rings follow them, go
// when the machine is let go, and never outlive an implement.
#include "gui/ImageGlyph.h"
#include "models/BoundingVolume.h"
#include "models/Model.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainDecal.h"
#include "people/Worker.h"
#include "tests/screens/HudOverSite.h"
#include "vehicles/AttachmentStatManager.h"
#include "entities/EntityStructure.h"
#include "vehicles/EntityVehicle.h"
#include "vehicles/VehicleAttachment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const char* const kModel = "resources/buildings/toolshed/toolshed.qmf";
const char* const kMayTake = "UI/hud/radar_attachment_ok.bmp";
const char* const kOwnIcon = "UI/qor_hud/radar_vehicle.bmp";

class HudAttachmentMarkers : public HudOverSite {
protected:
    HudAttachmentMarkers() {
        // The game's own list: "VehicleAttachment" never goes on a
        // "PickupTruck".
        excludes.emplace();
        EXPECT_TRUE(excludes->IsExcluded("VehicleAttachment", "PickupTruck"));
    }
    ~HudAttachmentMarkers() override {
        // The HUD lets go of the site before the fixture deletes it.
        hud->SelectEntity(static_cast<zuEntity*>(nullptr), nullptr);
    }
    template <class T>
    T* Add(const char* name, float x, float z) {
        auto* entity = new T();
        entity->SetName(name);
        entity->LoadModel(kModel);
        EXPECT_TRUE(world->AddEntity(entity, true, true, false));
        const D3DXVECTOR3 at(x, 0.0f, z);
        entity->SetPosition(&at);
        return entity;
    }
    VehicleAttachment* Implement(const char* name, float x, float z) {
        auto* implement = Add<VehicleAttachment>(name, x, z);
        hud->AddRadarIcon(kOwnIcon, implement);
        return implement;
    }
    const GameHudWindow::AttachmentMarker* MarkerOf(zuEntity* entity) const {
        for (const auto& marker : hud->GetAttachmentMarkers())
            if (marker.entity == entity) return &marker;
        return nullptr;
    }
    std::string IconOf(zuEntity* entity) const {
        for (const auto& tracker : hud->GetRadarIcons())
            if (tracker.entity == entity) return tracker.icon->GetFileName();
        return "";
    }
    int Rings() const {
        const auto& decals = world->GetTerrain()->GetDecals();
        return int(std::count_if(decals.begin(), decals.end(), [](const zuTerrainDecal* decal) {
            return decal->GetTexture() == "ui/common/attachmentselection.dds";
        }));
    }
    bool OnTerrain(const zuTerrainDecal* decal) const {
        const auto& decals = world->GetTerrain()->GetDecals();
        return std::find(decals.begin(), decals.end(), decal) != decals.end();
    }

    SingletonSlotGuard<ExcludeManager> keepExcludes;
    std::optional<ExcludeManager> excludes;
};

TEST_F(HudAttachmentMarkers, AnEmptyMachineRingsTheImplementsItMayTake) {
    VehicleAttachment* bucket = Implement("Bucket", 40.0f, 60.0f);
    VehicleAttachment* barred = Implement("VehicleAttachment", 90.0f, 30.0f);
    auto* truck = Add<EntityVehicle>("PickupTruck", 128.0f, 128.0f);

    hud->SelectEntity(truck, nullptr);
    ASSERT_EQ(hud->GetSelection(), truck);
    EXPECT_EQ(IconOf(bucket), kMayTake);
    EXPECT_EQ(IconOf(barred), kOwnIcon) << "excluded for this machine";
    EXPECT_EQ(MarkerOf(barred), nullptr);
    ASSERT_NE(MarkerOf(bucket), nullptr);
    EXPECT_EQ(MarkerOf(bucket)->decal, nullptr) << "laid by the next frame's update";

    hud->UpdateAttachmentMarkers();
    const zuTerrainDecal* ring = MarkerOf(bucket)->decal;
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(OnTerrain(ring));
    EXPECT_EQ(ring->GetTexture(), "ui/common/attachmentselection.dds");
    EXPECT_FALSE(ring->GetLight());
    auto* centred = dynamic_cast<const zuTerrainDecalCentered*>(ring);
    ASSERT_NE(centred, nullptr);
    EXPECT_FLOAT_EQ(centred->GetCentreX(), 40.0f);
    EXPECT_FLOAT_EQ(centred->GetCentreZ(), 60.0f);
    const zuBoundingVolume* box = bucket->GetModel()->GetBounds();
    const float dx = box->max[0] - box->min[0], dy = box->max[1] - box->min[1], dz = box->max[2] - box->min[2];
    const float size = std::sqrt(dx * dx + dy * dy + dz * dz) + 3.0f;
    EXPECT_NEAR(centred->GetSizeX(), size, 1e-3f);
    EXPECT_NEAR(centred->GetSizeZ(), size, 1e-3f);

    // Selected again, the machine adds no second ring.
    hud->ShowVehiclePanel(truck);
    EXPECT_EQ(hud->GetAttachmentMarkers().size(), 1u);

    // Another machine may take both.
    auto* dozer = Add<EntityVehicle>("EntityVehicle_Dozer", 200.0f, 200.0f);
    hud->SelectEntity(dozer, nullptr);
    EXPECT_EQ(IconOf(barred), kMayTake);
    EXPECT_NE(MarkerOf(barred), nullptr);

    // Nothing selected: every ring goes, the icons keep their picture.
    hud->UpdateAttachmentMarkers();
    ASSERT_NE(MarkerOf(barred)->decal, nullptr);
    EXPECT_EQ(Rings(), 2);
    hud->SelectEntity(static_cast<zuEntity*>(nullptr), nullptr);
    EXPECT_TRUE(hud->GetAttachmentMarkers().empty());
    EXPECT_EQ(Rings(), 0);
    EXPECT_EQ(IconOf(bucket), kMayTake);
}

TEST_F(HudAttachmentMarkers, ARingFollowsItsImplementAndGoesWithIt) {
    VehicleAttachment* bucket = Implement("Bucket", 40.0f, 60.0f);
    auto* dozer = Add<EntityVehicle>("EntityVehicle_Dozer", 128.0f, 128.0f);
    hud->SelectEntity(dozer, nullptr);
    hud->UpdateAttachmentMarkers();
    const zuTerrainDecal* first = MarkerOf(bucket)->decal;
    ASSERT_NE(first, nullptr);
    // Standing still it keeps its ring.
    hud->UpdateAttachmentMarkers();
    EXPECT_EQ(MarkerOf(bucket)->decal, first);

    const D3DXVECTOR3 moved(70.0f, 0.0f, 80.0f);
    bucket->SetPosition(&moved);
    hud->UpdateAttachmentMarkers();
    const zuTerrainDecal* second = MarkerOf(bucket)->decal;
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(OnTerrain(second));
    EXPECT_EQ(Rings(), 1) << "the old ring went";
    auto* centred = dynamic_cast<const zuTerrainDecalCentered*>(second);
    ASSERT_NE(centred, nullptr);
    EXPECT_FLOAT_EQ(centred->GetCentreX(), 70.0f);
    EXPECT_FLOAT_EQ(centred->GetCentreZ(), 80.0f);

    // The implement goes while ringed: its ring and record go with it, and
    // the next frames touch nothing of it.
    world->DeleteEntity(bucket, false);
    EXPECT_EQ(MarkerOf(bucket), nullptr);
    EXPECT_EQ(Rings(), 0);
    hud->UpdateAttachmentMarkers();
    hud->SelectEntity(static_cast<zuEntity*>(nullptr), nullptr);
    EXPECT_TRUE(hud->GetAttachmentMarkers().empty());
}

// The ring under the selection.
class HudSelectionRing : public HudAttachmentMarkers {
protected:
    const zuTerrainDecalCentered* Ring() const {
        const zuTerrainDecalCentered* found = nullptr;
        int count = 0;
        for (const zuTerrainDecal* decal : world->GetTerrain()->GetDecals())
            if (decal->GetTexture() == "ui/common/playerselection.dds") {
                found = dynamic_cast<const zuTerrainDecalCentered*>(decal);
                ++count;
            }
        EXPECT_LE(count, 1);
        return found;
    }
    static float SizeFor(zuEntityModel* entity, float modifier) {
        return (entity->GetModel()->GetBounds()->radius * 2.0f + 1.0f) * modifier;
    }
};

TEST_F(HudSelectionRing, TheRingIsSizedByTheModelAndFollowsTheSelection) {
    auto* worker = Add<Worker>("Worker", 50.0f, 70.0f);
    worker->SetDecalSizeModifier(1.5f);
    hud->SelectEntity(worker, nullptr);
    hud->UpdateSelectionMarker();
    const zuTerrainDecalCentered* ring = Ring();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(hud->GetSelectionMarker(), ring);
    EXPECT_FALSE(ring->GetLight());
    EXPECT_FLOAT_EQ(ring->GetCentreX(), 50.0f);
    EXPECT_FLOAT_EQ(ring->GetCentreZ(), 70.0f);
    EXPECT_NEAR(ring->GetSizeX(), SizeFor(worker, 1.5f), 1e-3f);
    // Standing still he keeps the ring he has.
    const unsigned int laid = ring->GetUniqueID();
    hud->UpdateSelectionMarker();
    ASSERT_NE(Ring(), nullptr);
    EXPECT_EQ(Ring()->GetUniqueID(), laid);
    // Moved, the ring is laid anew where he stands, the old one gone.
    const D3DXVECTOR3 moved(90.0f, 0.0f, 40.0f);
    worker->SetPosition(&moved);
    hud->UpdateSelectionMarker();
    ASSERT_NE(Ring(), nullptr);
    EXPECT_NE(Ring()->GetUniqueID(), laid);
    EXPECT_FLOAT_EQ(Ring()->GetCentreX(), 90.0f);
    EXPECT_FLOAT_EQ(Ring()->GetCentreZ(), 40.0f);

    // Driving, he is ringed around his machine, by the machine's size.
    auto* dozer = Add<EntityVehicle>("EntityVehicle_Dozer", 150.0f, 160.0f);
    dozer->SetDecalSizeModifier(2.0f);
    ASSERT_TRUE(worker->SeatInVehicle(dozer));
    hud->UpdateSelectionMarker();
    ASSERT_NE(Ring(), nullptr);
    EXPECT_FLOAT_EQ(Ring()->GetCentreX(), 150.0f);
    EXPECT_FLOAT_EQ(Ring()->GetCentreZ(), 160.0f);
    EXPECT_NEAR(Ring()->GetSizeX(), SizeFor(dozer, 2.0f), 1e-3f);

    // Nothing selected: no ring.
    hud->SelectEntity(static_cast<zuEntity*>(nullptr), nullptr);
    hud->UpdateSelectionMarker();
    EXPECT_EQ(Ring(), nullptr);
    EXPECT_EQ(hud->GetSelectionMarker(), nullptr);
}

TEST_F(HudSelectionRing, BuildingsAndEntitiesThatAskForNoneGetNoRing) {
    auto* shed = Add<EntityStructure>("Shed", 60.0f, 60.0f);
    hud->SelectEntity(shed, nullptr);
    hud->UpdateSelectionMarker();
    EXPECT_EQ(Ring(), nullptr);
    auto* plain = Add<GameEntity>("Crate", 80.0f, 80.0f);
    plain->SetDrawSelectionDecal(false);
    hud->SelectEntity(plain, nullptr);
    hud->UpdateSelectionMarker();
    EXPECT_EQ(Ring(), nullptr);
}

}  // namespace
