// The radar's icons: pictures over the radar image centred on their
// entities, people above buildings and machines, the view rectangle above
// all; and no picture taken while the inspector covers the game.
#include "entities/EntityStructure.h"
#include "gui/ImageGlyph.h"
#include "people/Worker.h"
#include "tests/screens/HudOverSite.h"

namespace {

class HudRadar : public HudOverSite {
protected:
    template <class T>
    T* Add(float x, float z) {
        auto* entity = new T();
        // A place needs a model to hold it.
        entity->LoadModel("resources/buildings/toolshed/toolshed.qmf");
        EXPECT_TRUE(world->AddEntity(entity, true, true, false));
        const D3DXVECTOR3 at(x, 0.0f, z);
        entity->SetPosition(&at);
        return entity;
    }
    guiImage* IconOf(zuEntity* entity) const {
        for (const auto& tracker : hud->GetRadarIcons())
            if (tracker.entity == entity) return tracker.icon;
        return nullptr;
    }
    guiImage* RadarImage() {
        guiImage* image = nullptr;
        EXPECT_TRUE(hud->FindChild("radar img", &image));
        return image;
    }
};

TEST_F(HudRadar, IconsAreCentredOnTheirEntities) {
    guiImage* radar = RadarImage();
    ASSERT_NE(radar, nullptr);
    const Rect area = radar->GetLocalRect();
    const float w = float(area.right - area.left), h = float(area.bottom - area.top);
    ASSERT_GT(w, 0.0f);
    const struct {
        float x, z;
        float u, v;  // the icon's centre as fractions of the radar image
    } rows[] = {{0, 0, 0, 1}, {256, 256, 1, 0}, {128, 64, 0.5f, 0.75f}};
    for (const auto& row : rows) {
        auto* entity = Add<GameEntity>(row.x, row.z);
        hud->AddRadarIcon("UI/qor_hud/radar_structure.bmp", entity);
        hud->UpdateRadarIcons();
        guiImage* icon = IconOf(entity);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->GetFileName(), "UI/qor_hud/radar_structure.bmp");
        const Rect box = icon->GetLocalRect();
        const float cx = icon->GetPosition().x.value + float(box.right - box.left) / 2.0f;
        const float cy = icon->GetPosition().y.value + float(box.bottom - box.top) / 2.0f;
        EXPECT_NEAR(cx, row.u * w, 0.5f) << row.x << "," << row.z;
        EXPECT_NEAR(cy, row.v * h, 0.5f) << row.x << "," << row.z;
    }
}

TEST_F(HudRadar, OnlyWhatIsOnTheSiteShowsOnTheRadar) {
    guiImage* radar = RadarImage();
    ASSERT_NE(radar, nullptr);
    // A hand on order: made and initialised, not yet in the world.
    auto* ordered = new Worker();
    ordered->LoadModel("resources/buildings/toolshed/toolshed.qmf");
    hud->AddRadarIcon("UI/qor_hud/radar_person.bmp", ordered);
    ASSERT_NE(IconOf(ordered), nullptr);
    EXPECT_FALSE(IconOf(ordered)->IsVisible());
    hud->UpdateRadarIcons();
    EXPECT_FALSE(IconOf(ordered)->IsVisible());
    // Delivered at a spawn point on the site: shown there at once, not in
    // the radar's corner until the next round of the icons.
    EXPECT_TRUE(world->AddEntity(ordered, true, true, false));
    const D3DXVECTOR3 spawn(64.0f, 0.0f, 64.0f);
    ordered->SetPosition(&spawn);
    hud->AddRadarIcon("UI/qor_hud/radar_person.bmp", ordered);
    ASSERT_NE(IconOf(ordered), nullptr);
    EXPECT_TRUE(IconOf(ordered)->IsVisible());
    EXPECT_GT(IconOf(ordered)->GetPosition().x.value, 10.0f);
    EXPECT_GT(IconOf(ordered)->GetPosition().y.value, 10.0f);
    // A machine still beyond the site's edge is hidden until it drives on.
    auto* machine = Add<GameEntity>(-20, 100);
    hud->AddRadarIcon("UI/qor_hud/radar_vehicle.bmp", machine);
    EXPECT_FALSE(IconOf(machine)->IsVisible());
    const D3DXVECTOR3 onSite(5.0f, 0.0f, 100.0f);
    machine->SetPosition(&onSite);
    hud->UpdateRadarIcons();
    EXPECT_TRUE(IconOf(machine)->IsVisible());
}

TEST_F(HudRadar, PeopleStayAboveNewIconsAndTheRectangleAboveAll) {
    guiImage* radar = RadarImage();
    ASSERT_NE(radar, nullptr);
    auto* worker = Add<Worker>(10, 10);
    auto* shed = Add<EntityStructure>(20, 20);
    hud->AddRadarIcon("UI/qor_hud/radar_person.bmp", worker);
    hud->AddRadarIcon("UI/qor_hud/radar_structure.bmp", shed);
    ASSERT_NE(IconOf(worker), nullptr);
    ASSERT_NE(IconOf(shed), nullptr);
    EXPECT_GT(IconOf(worker)->GetChildOrder(), IconOf(shed)->GetChildOrder());
    EXPECT_GT(hud->GetRadarRectangle()->GetChildOrder(), IconOf(worker)->GetChildOrder());
    EXPECT_EQ(radar->GetChildCount(), 3);

    // A new picture for one icon; removing an entity without an icon, or
    // twice, changes nothing.
    hud->SetRadarIconImage("UI/hud/radar_attachment_ok.bmp", shed);
    EXPECT_EQ(IconOf(shed)->GetFileName(), "UI/hud/radar_attachment_ok.bmp");
    hud->RemoveRadarIcon(Add<GameEntity>(1, 1));
    hud->RemoveRadarIcon(worker);
    hud->RemoveRadarIcon(worker);
    EXPECT_EQ(hud->GetRadarIcons().size(), 1u);
    EXPECT_EQ(radar->GetChildCount(), 2);
    // The level's end takes every icon, the rectangle stays.
    hud->RemoveAllRadarIcons();
    EXPECT_TRUE(hud->GetRadarIcons().empty());
    ASSERT_EQ(radar->GetChildCount(), 1);
    EXPECT_EQ(radar->GetChild(0), hud->GetRadarRectangle());
}

TEST_F(HudRadar, NoPictureIsTakenWhileTheInspectorShows) {
    auto* inspector = new InspectorWindow("UI/QOR_Inspector.zub");
    gui->AddWindow(inspector);
    gui->CloseWindow(inspector, GUI_RESULT_OK);
    hud->ActivateWorld(true, false);
    graphics->Update(0.02f);
    const int renders = hud->GetRadarRenderCount();
    gui->ShowWindow(inspector);
    ASSERT_TRUE(hud->IsInspectorVisible());
    hud->RefreshRadarImage();
    EXPECT_EQ(hud->GetRadarRenderCount(), renders);
    hud->HideInspector();
    hud->RefreshRadarImage();
    EXPECT_EQ(hud->GetRadarRenderCount(), renders + 1);
}

}  // namespace
