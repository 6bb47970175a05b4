// The selection under the cursor turned into orders for a selected worker, on
// fake people and machines that record what they were told; the right
// button never orders; the keys and the input actions' rising edges.
#include "entities/ConstructionPhaser.h"
#include "entities/EntityStructure.h"
#include "people/Worker.h"
#include "people/Worker_EquipmentOperator.h"
#include "people/Worker_Foreman.h"
#include "terrain/Road.h"
#include "terrain/TerrainMarker.h"
#include "vehicles/EntityVehicle.h"
#include "tests/screens/HudOverSite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

template <class Base>
class Told : public Base {
public:
    explicit Told(std::vector<std::string>* log) : m_Log(log) {}
    bool RepairStructure(EntityStructure*, bool) override { return Say("build order"); }
    bool DemolishStructure(EntityStructure*, bool) override { return Say("demolish"); }
    bool EnterVehicle(EntityVehicle*, bool) override { return Say("enter"); }
    bool GoToPosition(float, float, bool) override { return Say("walk"); }
    bool WorkOnTerrainMarker(TerrainMarker*) override { return Say("work marker"); }
    void doSay(const std::string& key, float) override { Say("say " + key); }

private:
    bool Say(const std::string& what) {
        m_Log->push_back(what);
        return true;
    }
    std::vector<std::string>* m_Log;
};

class Machine : public EntityVehicle_Construction {
public:
    int othersOnMarker = 0;
    int CountMachinesOnMarker(TerrainMarker*) override { return othersOnMarker; }
};

class HudOrders : public HudOverSite {
protected:
    template <class T>
    T* Add(T* entity) {
        world->AddEntity(entity, true, true, false);
        return entity;
    }
    // The order the target gets from the person selected first.
    std::vector<std::string> Click(zuEntity* person, zuEntity* target) {
        told.clear();
        hud->SelectEntity(static_cast<zuEntity*>(nullptr), nullptr);
        hud->SelectEntity(person, nullptr);
        hud->SelectEntity(target, nullptr);
        return told;
    }
    std::vector<std::string> told;
};

using Said = std::vector<std::string>;

TEST_F(HudOrders, ASelectedWorkerIsOrderedByTheTableOfWhatIsClicked) {
    auto* worker = Add(new Told<Worker>(&told));
    auto* operatorOnFoot = Add(new Told<Worker_EquipmentOperator>(&told));
    auto* foreman = Add(new Told<Worker_Foreman>(&told));
    auto* driver = Add(new Told<Worker>(&told));
    auto* marker = Add(new TerrainMarker());
    marker->SetCorners(2, 2, 4, 4);
    auto* structure = Add(new EntityStructure());
    auto* phaser = Add(new ConstructionPhaser(structure, {}));
    auto* empty = Add(new Machine());
    auto* occupied = Add(new Machine());
    ASSERT_TRUE(driver->SeatInVehicle(occupied));
    // The walk goes to the ground under the pointer.
    hud->OnMouseMove(Over());

    // A marker on foot: a walk to the ground point.
    EXPECT_EQ(Click(worker, marker), Said{"walk"});
    // A driver is given the marker, unless another machine of its kind works it.
    EXPECT_EQ(Click(driver, marker), Said{"work marker"});
    occupied->othersOnMarker = 1;
    EXPECT_EQ(Click(driver, marker), Said{});
    ASSERT_FALSE(hud->GetMessages().empty());
    EXPECT_EQ(hud->GetMessages().front(), "Can't do it. Too many people on that job already...");
    occupied->othersOnMarker = 0;
    // While laying out an area the marker becomes the selection, the worker kept.
    hud->SelectEntity(static_cast<zuEntity*>(nullptr), nullptr);
    hud->SelectEntity(worker, nullptr);
    hud->SetGameMode(3);
    told.clear();
    hud->SelectEntity(marker, nullptr);
    EXPECT_EQ(told, Said{});
    EXPECT_EQ(hud->GetSelection(), marker);
    EXPECT_EQ(hud->GetSelectedWorker(), worker);
    hud->SetGameMode(0);

    // Demolish mode: the structure is demolished, and the mode ends.
    hud->SelectEntity(static_cast<zuEntity*>(nullptr), nullptr);
    hud->SelectEntity(worker, nullptr);
    hud->SetGameMode(2);
    told.clear();
    hud->SelectEntity(structure, nullptr);
    EXPECT_EQ(told, Said{"demolish"});
    EXPECT_EQ(hud->GetGameMode(), 0);
    // Otherwise a structure is only selected.
    EXPECT_EQ(Click(worker, structure), Said{});
    EXPECT_EQ(hud->GetSelection(), structure);

    // An occupied machine selects its driver; an operator on foot enters an
    // empty one; anyone else selects it.
    EXPECT_EQ(Click(worker, occupied), Said{});
    EXPECT_EQ(hud->GetSelection(), driver);
    EXPECT_EQ(Click(operatorOnFoot, empty), Said{"enter"});
    EXPECT_EQ(Click(worker, empty), Said{});
    EXPECT_EQ(hud->GetSelection(), empty);

    // A building site: a build order and its word; a foreman or an operator
    // on foot does nothing.
    EXPECT_EQ(Click(worker, phaser), (Said{"build order", "say build"}));
    EXPECT_EQ(hud->GetSelection(), worker);
    EXPECT_EQ(Click(foreman, phaser), Said{});
    EXPECT_EQ(Click(operatorOnFoot, phaser), Said{});
    driver->ExitVehicle(occupied, true);
}

TEST_F(HudOrders, TheRightButtonNeverOrders) {
    auto* worker = Add(new Told<Worker>(&told));
    hud->SelectEntity(worker, nullptr);
    ASSERT_EQ(hud->GetSelectedWorker(), worker);
    told.clear();
    // Over bare ground: the selection clears and nobody walks.
    EXPECT_TRUE(hud->OnMouseDown(2, Over()));
    EXPECT_EQ(told, Said{});
    EXPECT_EQ(hud->GetSelection(), nullptr);
    // The left button walks the selected worker there.
    hud->SelectEntity(worker, nullptr);
    EXPECT_TRUE(hud->OnMouseDown(0, Over()));
    EXPECT_EQ(told, Said{"walk"});
}

TEST_F(HudOrders, AFixedRoadLetsTheClickThroughToTheGround) {
    // Fixed roads side by side over the whole site, as a site's own roads
    // are: the press is the ground's, so the selected worker walks there
    // and stays selected.
    for (int x = 0; x < 32; x += 4) {
        auto* road = Add(new Road());
        road->SetCorners(x, 0, x + 4, 32);
        road->SetSelectable(false);
    }
    auto* worker = Add(new Told<Worker>(&told));
    hud->SelectEntity(worker, nullptr);
    told.clear();
    EXPECT_TRUE(hud->OnMouseDown(0, Over()));
    EXPECT_EQ(told, Said{"walk"});
    EXPECT_EQ(hud->GetSelectedWorker(), worker);
    EXPECT_EQ(decals->GetSelected(), nullptr);
}

TEST_F(HudOrders, TheKeysOfTheSite) {
    // "1" to "6" zoom from 0 to 1.0 in fifths.
    for (char c = '1'; c <= '6'; ++c) {
        hud->OnKey(Char(c));
        EXPECT_NEAR(camera->GetDistance(),
                    std::max(GameCamera::kMinDistance, float(c - '1') * 0.2f * GameCamera::kMaxDistance), 1e-3f)
            << c;
    }
    // Escape, the page keys and Space are the HUD's.
    EXPECT_TRUE(hud->OnKey(Key(VK_ESCAPE)));
    EXPECT_TRUE(hud->OnKey(Key(VK_PRIOR)));
    EXPECT_TRUE(hud->OnKey(Key(VK_NEXT)));
    EXPECT_TRUE(hud->OnKey(Char(' ')));
    // "d" lets a selected worker idle a step; nothing breaks without one.
    auto* worker = Add(new Told<Worker>(&told));
    hud->SelectEntity(worker, nullptr);
    hud->OnKey(Char('d'));
    hud->SelectEntity(static_cast<zuEntity*>(nullptr), nullptr);
    hud->OnKey(Char('D'));
}

TEST(HudActions, EachActionActsOnItsRisingEdgeInItsOrder) {
    // Slots: 19, 20, 16, 17, 18, 14.
    const struct {
        const char* name;
        int now[6];
        int before[6];
        int action;
    } rows[] = {
        {"nothing pressed", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 0},
        {"pressed", {0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 16},
        {"held down", {0, 0, 1, 0, 0, 0}, {0, 0, 1, 0, 0, 0}, 0},
        {"released", {0, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0}, 0},
        {"pressed again", {0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 16},
        {"spawn point first", {1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0}, 19},
        {"radar before camera mode and buttons", {0, 0, 0, 1, 1, 1}, {0, 0, 0, 0, 0, 0}, 18},
        {"camera mode before buttons", {0, 0, 0, 1, 0, 1}, {0, 0, 0, 0, 0, 0}, 14},
        {"buttons", {0, 0, 0, 1, 0, 0}, {0, 0, 0, -1, 0, 0}, 17},
    };
    for (const auto& row : rows) EXPECT_EQ(GameHudWindow::FirstRisenAction(row.now, row.before), row.action) << row.name;
}

}  // namespace
