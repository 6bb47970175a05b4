// The HUD's game modes: the cursor of each, where a task area may lie, and a
// task area dragged out from the pointer.
#include "people/Worker.h"
#include "screens/EmployeePanel.h"
#include "terrain/CollideInfo.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainMarker.h"
#include "tests/screens/HudOverSite.h"
#include "world/World.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(HudModes, EachModeHasItsCursor) {
    const char* expected[] = {"UI/Common/Cursor.tga",       "UI/Common/Cursor.tga",  "UI/Common/Cursor_Destroy.tga",
                              "UI/Common/Cursor_Place.tga", "UI/Common/Cursor.tga",  "UI/Common/Cursor.tga"};
    for (int mode = 0; mode < 6; ++mode) EXPECT_STREQ(GameHudWindow::CursorForMode(mode), expected[mode]) << mode;
}

// A block that stands in the way, as a tree or a building does.
class Block : public zuEntity {
public:
    explicit Block(float x0, float z0, float x1, float z1) {
        m_Box.min[0] = x0;
        m_Box.min[2] = z0;
        m_Box.max[0] = x1;
        m_Box.max[1] = 5.0f;
        m_Box.max[2] = z1;
        SetCollidable(true);
    }
    zuBoundingVolume* GetBounds() override { return &m_Box; }

private:
    zuBoundingVolume m_Box;
};

class HudAreas : public HudOverSite {
protected:
    // The HUD's panels made and a worker on the site, for the employee
    // panel's "go".
    void PanelAndAWorker(EmployeePanel*& panel, Worker*& worker) {
        hud->MakePanels();
        panel = hud->GetEmployeePanel();
        ASSERT_NE(panel, nullptr);
        worker = new Worker();
        ASSERT_TRUE(world->AddEntity(worker, true, true, false));
        worker->Initialize();
    }
    TerrainMarker* Marker(const char* type, int x0, int z0, int x1, int z1) {
        auto* marker = new TerrainMarker();
        EXPECT_TRUE(world->AddEntity(marker, true, true, false));
        EXPECT_TRUE(marker->SetTerrainType(type));
        marker->SetCorners(x0, z0, x1, z1);
        return marker;
    }
    // A marker the site comes with, read from its description as a world
    // file's are.
    TerrainMarker* SiteMarker(const char* type, int x0, int z0, int x1, int z1) {
        auto* marker = new TerrainMarker();
        marker->SetWorld(world);
        const std::string text = "<Entity><name>Yard</name><type>TerrainMarker</type><selectable>1</selectable>"
                                 "<startCorner><x>" + std::to_string(x0) + "</x><z>" + std::to_string(z0) +
                                 "</z></startCorner><endCorner><x>" + std::to_string(x1) + "</x><z>" +
                                 std::to_string(z1) + "</z></endCorner><showDecal>1</showDecal><terrainType>" +
                                 type + "</terrainType></Entity>";
        TiXmlDocument document;
        document.Parse(text.c_str());
        marker->Load(document.RootElement());
        EXPECT_TRUE(world->AddEntity(marker, true, true, false));
        marker->Initialize();
        return marker;
    }
    // The task choice of a worker laying out an area of the type.
    TerrainMarker* LayOut(const char* type) {
        TerrainMarker* area = Marker(type, 0, 0, 1, 1);
        decals->SetSelected(area);
        decals->SetMode(zuDraggableDecalManager::MODE_LAYOUT);
        hud->SetGameMode(3);
        return area;
    }

    // A hand on the mouse: the pointer moves two or three pixels at a time,
    // and each frame, every tenth of a second, takes the moves made since
    // the one before.
    void Frame() { gui->Update(0.1f); }
    void HandTo(int x, int y) {
        const guiPoint at = gui->GetMousePosition();
        int cx = at.x, cy = at.y, moves = 0;
        while (cx != x || cy != y) {
            const int dx = std::clamp(x - cx, -3, 3), dy = std::clamp(y - cy, -2, 2);
            cx += dx;
            cy += dy;
            guiMsgMouse move;
            move.Clear();
            move.SetMotion(float(dx), float(dy), 0.0f);
            gui->OnMouseInput(move);
            if (++moves % 4 == 0) Frame();
        }
        Frame();
    }
    void Button(int button, bool down) {
        guiMsgMouse press;
        press.Clear();
        press.SetButton(button, down);
        gui->OnMouseInput(press);
        Frame();
    }
    // Looking down on the site from the steepest tilt.
    void LookDown() {
        camera->SetRotationAngles(GameCamera::kMaxPitch, 0.0f, 0.0f);
        camera->SetZoom(0.3f);
    }
    void HandDrag(int x0, int y0, int x1, int y1) {
        gui->SetCursorPosition(x0, y0);
        Frame();
        Button(0, true);
        HandTo(x1, y1);
        Button(0, false);
    }
    // The terrain cell under a screen point.
    std::pair<int, int> CellUnder(int x, int y) {
        D3DXVECTOR3 origin, direction;
        zuCollideInfo hit;
        if (!world->GetPickRay(x, y, &origin, &direction) ||
            !world->Pick(origin, origin + direction * 2000.0f, &hit, PICK_TERRAIN, 0, 10))
            return {-1, -1};
        const float cell = world->GetTerrain()->GetCellSize();
        return {int(hit.point.x / cell), int(hit.point.z / cell)};
    }
    static bool Holds(const TerrainMarker* area, std::pair<int, int> cell) {
        return area->GetStartCornerX() <= cell.first && cell.first < area->GetEndCornerX() &&
               area->GetStartCornerZ() <= cell.second && cell.second < area->GetEndCornerZ();
    }
    static std::string Corners(const TerrainMarker* area) {
        return std::to_string(area->GetStartCornerX()) + "," + std::to_string(area->GetStartCornerZ()) + " to " +
               std::to_string(area->GetEndCornerX()) + "," + std::to_string(area->GetEndCornerZ());
    }
};

TEST_F(HudAreas, ATaskAreaMayLieOnlyOnTheGroundItsWorkNeeds) {
    // Paved needs a Graded marker around it.
    TerrainMarker* paved = Marker("Paved", 4, 4, 6, 6);
    EXPECT_FALSE(hud->IsValidTaskAreaPlacement(paved));
    TerrainMarker* graded = Marker("Graded", 2, 2, 9, 9);
    EXPECT_TRUE(hud->IsValidTaskAreaPlacement(paved));
    // Grade and Smooth need Smooth ground around them.
    TerrainMarker* grade = Marker("Grade", 12, 12, 14, 14);
    EXPECT_FALSE(hud->IsValidTaskAreaPlacement(grade));
    Marker("Smooth", 11, 11, 16, 16);
    EXPECT_TRUE(hud->IsValidTaskAreaPlacement(grade));
    // Rough may lie over another marker that does not block, not over a
    // block.
    TerrainMarker* rough = Marker("Rough", 20, 20, 24, 24);
    EXPECT_TRUE(hud->IsValidTaskAreaPlacement(rough));
    TerrainMarker* under = Marker("Graded", 22, 22, 26, 26);
    under->SetCollidable(true);
    EXPECT_FALSE(hud->IsValidTaskAreaPlacement(rough));
    under->SetCollidable(false);
    EXPECT_TRUE(hud->IsValidTaskAreaPlacement(rough));
    world->AddEntity(new Block(170.0f, 170.0f, 180.0f, 180.0f), true, true, false);
    EXPECT_FALSE(hud->IsValidTaskAreaPlacement(rough));
    // A block in a Paved area's way makes it invalid too.
    world->AddEntity(new Block(40.0f, 40.0f, 44.0f, 44.0f), true, true, false);
    EXPECT_FALSE(hud->IsValidTaskAreaPlacement(paved));
    // Over two Graded areas, one holding the Paved area and one not, the
    // Graded area examined last decides: the same two laid in the other
    // order give the other answer.
    auto lastGradedHolds = [&](TerrainMarker* area) {
        std::vector<zuEntity*> around;
        world->FindOverlappingEntities(area, &around);
        TerrainMarker* last = nullptr;
        for (zuEntity* e : around)
            if (auto* m = dynamic_cast<TerrainMarker*>(e); m && m != area && m->GetTerrainType() == 6) last = m;
        return last && last->ContainsEntity(area);
    };
    TerrainMarker* holderFirst = Marker("Paved", 4, 28, 6, 30);
    Marker("Graded", 2, 27, 8, 32);
    Marker("Graded", 5, 27, 12, 32);
    TerrainMarker* holderLast = Marker("Paved", 16, 28, 18, 30);
    Marker("Graded", 17, 27, 24, 32);
    Marker("Graded", 14, 27, 20, 32);
    const bool first = hud->IsValidTaskAreaPlacement(holderFirst), last = hud->IsValidTaskAreaPlacement(holderLast);
    EXPECT_NE(first, last);
    EXPECT_EQ(first, lastGradedHolds(holderFirst));
    EXPECT_EQ(last, lastGradedHolds(holderLast));
    // Not a marker at all: never valid.
    EXPECT_FALSE(hud->IsValidTaskAreaPlacement(nullptr));
    (void)graded;
}

TEST_F(HudAreas, AnAreaIsDraggedFromThePressToTheRelease) {
    ASSERT_NE(decals, nullptr);
    // As a worker's task choice starts one.
    TerrainMarker* marker = Marker("Grade", 0, 0, 1, 1);
    decals->SetSelected(marker);
    decals->SetMode(zuDraggableDecalManager::MODE_LAYOUT);
    hud->SetGameMode(3);
    EXPECT_TRUE(hud->OnMouseDown(0, Over(300, 300)));
    EXPECT_TRUE(hud->IsDraggingArea());
    const int startX = marker->GetStartCornerX(), startZ = marker->GetStartCornerZ();
    EXPECT_EQ(marker->GetEndCornerX(), startX + 1);
    hud->OnMouseMove(Over(340, 320));
    hud->OnMouseUp(0, Over(340, 320));
    EXPECT_FALSE(hud->IsDraggingArea());
    EXPECT_EQ(decals->GetMode(), zuDraggableDecalManager::MODE_NONE);
    EXPECT_EQ(hud->GetSelection(), marker);
    EXPECT_GT(marker->GetEndCornerX() - marker->GetStartCornerX() + marker->GetEndCornerZ() -
                  marker->GetStartCornerZ(),
              2);
    (void)startZ;
}

TEST_F(HudAreas, AnAreaStartedOnTheLastColumnGrowsLeft) {
    ASSERT_NE(decals, nullptr);
    // Looking straight along the site's far x edge: the screen's middle
    // column picks points on the terrain's last vertex column.
    camera->SetRotationAngles(0.5f, 0.0f, 0.0f);
    camera->SetPosition(D3DXVECTOR3(256.0f, 0.0f, 128.0f));
    TerrainMarker* marker = Marker("Rough", 0, 0, 1, 1);
    decals->SetSelected(marker);
    decals->SetMode(zuDraggableDecalManager::MODE_LAYOUT);
    hud->SetGameMode(3);
    ASSERT_TRUE(hud->OnMouseDown(0, Over(400, 300)));
    ASSERT_TRUE(hud->IsDraggingArea());
    const int last = int(world->GetTerrain()->GetHeightmapWidth()) - 1;
    // One cell wide, ending on the last column rather than past it.
    EXPECT_EQ(marker->GetStartCornerX(), last - 1);
    EXPECT_EQ(marker->GetEndCornerX(), last);
    EXPECT_EQ(marker->GetEndCornerZ() - marker->GetStartCornerZ(), 1);
    hud->OnMouseUp(0, Over(400, 300));
}

// The area dragged out for a selected worker becomes the selection while the
// worker stays the one the panel shows: "go" hands the area to him, and an
// area on ground his work cannot take is thrown away with a message.
TEST_F(HudAreas, GoHandsTheDraggedAreaToTheWorkerThePanelShows) {
    ASSERT_NE(decals, nullptr);
    EmployeePanel* panel = nullptr;
    Worker* worker = nullptr;
    ASSERT_NO_FATAL_FAILURE(PanelAndAWorker(panel, worker));
    auto drag = [&](int x) {
        hud->SelectEntity(static_cast<zuEntity*>(worker), nullptr);
        ASSERT_EQ(hud->GetSelectedWorker(), worker);
        TerrainMarker* marker = Marker("Rough", 0, 0, 1, 1);
        decals->SetSelected(marker);
        decals->SetMode(zuDraggableDecalManager::MODE_LAYOUT);
        hud->SetGameMode(3);
        ASSERT_TRUE(hud->OnMouseDown(0, Over(x, 300)));
        hud->OnMouseMove(Over(x + 30, 320));
        hud->OnMouseUp(0, Over(x + 30, 320));
        ASSERT_EQ(hud->GetSelection(), marker);
        ASSERT_EQ(hud->GetSelectedWorker(), worker);
    };
    drag(300);
    auto* handed = dynamic_cast<TerrainMarker*>(decals->GetSelected());
    ASSERT_NE(handed, nullptr);
    EXPECT_TRUE(panel->OnDoTask());
    EXPECT_TRUE(handed->IsInUse());
    EXPECT_EQ(hud->GetSelection(), worker);
    EXPECT_EQ(decals->GetSelected(), nullptr);
    EXPECT_EQ(hud->GetGameMode(), 0);

    // Over a block the area is not his to work.
    drag(200);
    auto* refused = dynamic_cast<TerrainMarker*>(decals->GetSelected());
    ASSERT_NE(refused, nullptr);
    zuBoundingVolume* area = refused->GetBounds();
    ASSERT_NE(area, nullptr);
    world->AddEntity(new Block(area->min[0], area->min[2], area->max[0], area->max[2]), true, true, false);
    EXPECT_FALSE(panel->OnDoTask());
    EXPECT_EQ(decals->GetSelected(), nullptr);
    EXPECT_EQ(hud->GetSelection(), nullptr);
    ASSERT_FALSE(hud->GetMessages().empty());
    EXPECT_EQ(hud->GetMessages().front(), "Invalid placement of task area.");
}

// Dragged by hand, in any direction and however short: the area runs from
// the cell pressed to the cell the pointer was let go over, both in, and
// "go" hands it to the worker.
TEST_F(HudAreas, AnAreaDraggedByHandHoldsThePressedCellAndTheReleasedOne) {
    EmployeePanel* panel = nullptr;
    Worker* worker = nullptr;
    ASSERT_NO_FATAL_FAILURE(PanelAndAWorker(panel, worker));
    // Ground a Grade area may lie on, all over the site.
    Marker("Smooth", 0, 0, 32, 32);
    LookDown();
    const int x = 400, y = 300;
    const std::pair<int, int> pressed = CellUnder(x, y);
    // The shortest move up and to the left that leaves the pressed cell.
    int back = 1;
    while (back < 100 && CellUnder(x - back, y - back) == pressed) ++back;
    const struct {
        const char* name;
        int dx, dy;
    } rows[] = {
        {"down and right", 90, 60}, {"up and left", -90, -60},   {"up and right", 90, -60},
        {"down and left", -90, 60}, {"a cell back", -back, -back}, {"no further than the press", 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        hud->SelectEntity(static_cast<zuEntity*>(nullptr), nullptr);
        hud->SelectEntity(static_cast<zuEntity*>(worker), nullptr);
        TerrainMarker* area = LayOut("Grade");
        HandDrag(x, y, x + row.dx, y + row.dy);
        const std::pair<int, int> released = CellUnder(x + row.dx, y + row.dy);
        ASSERT_NE(released.first, -1);
        EXPECT_FALSE(hud->IsDraggingArea());
        EXPECT_EQ(hud->GetSelection(), area);
        EXPECT_TRUE(Holds(area, pressed)) << Corners(area);
        EXPECT_TRUE(Holds(area, released)) << Corners(area);
        EXPECT_EQ(area->GetCellCount(), area->GetWidthCells() * area->GetLengthCells());
        EXPECT_TRUE(panel->OnDoTask());
        EXPECT_TRUE(area->IsInUse());
        EXPECT_EQ(hud->GetSelection(), worker);
    }
}

// The reported play: an area laid out by hand on the job's own marker, the
// player then pressing on it again and dragging on the job's marker beside
// it before "go". The job's marker neither moves nor goes, the press finds
// the area drawn over it, and "go" hands the area over. A right click
// throws away only the area being laid out.
TEST_F(HudAreas, TheJobsOwnMarkerStaysWhereItIsUnderAnAreaLaidOutOnIt) {
    hud->MakePanels();
    EmployeePanel* panel = hud->GetEmployeePanel();
    auto* worker = new Worker();
    ASSERT_TRUE(world->AddEntity(worker, true, true, false));
    worker->Initialize();
    LookDown();
    const std::pair<int, int> middle = CellUnder(400, 300);
    TerrainMarker* yard = SiteMarker("Smooth", middle.first - 6, middle.second - 6, middle.first + 7,
                                     middle.second + 7);
    ASSERT_TRUE(Holds(yard, middle));
    const std::string where = Corners(yard);
    auto yardStays = [&] {
        EXPECT_EQ(Corners(yard), where);
        EXPECT_TRUE(world->Holds(yard));
        EXPECT_GT(decals->CountRegistrations(DECAL_GROUP_MARKER), 0);
        EXPECT_EQ(decals->FindTopDecalAt((yard->GetStartCornerX() + 0.5f) * world->GetTerrain()->GetCellSize(),
                                         (yard->GetStartCornerZ() + 0.5f) * world->GetTerrain()->GetCellSize(),
                                         DECAL_GROUP_MARKER),
                  yard);
    };

    // Nobody selected: a drag that starts on it leaves it be.
    HandDrag(400, 300, 460, 340);
    yardStays();

    hud->SelectEntity(static_cast<zuEntity*>(worker), nullptr);
    TerrainMarker* area = LayOut("Grade");
    HandDrag(390, 290, 420, 320);
    ASSERT_EQ(hud->GetSelection(), area);
    // A press inside the area finds the area, not the yard under it.
    gui->SetCursorPosition(405, 305);
    Frame();
    Button(0, true);
    Button(0, false);
    EXPECT_EQ(hud->GetSelection(), area);
    EXPECT_EQ(decals->GetSelected(), area);
    // A drag on the yard beside the area moves nothing.
    HandDrag(460, 250, 500, 280);
    yardStays();
    // "go" hands over the area laid out.
    gui->SetCursorPosition(405, 305);
    Frame();
    Button(0, true);
    Button(0, false);
    ASSERT_EQ(decals->GetSelected(), area);
    EXPECT_TRUE(panel->OnDoTask());
    EXPECT_TRUE(area->IsInUse());
    yardStays();

    // Another area thrown away with a right click: the yard stays.
    hud->SelectEntity(static_cast<zuEntity*>(worker), nullptr);
    TerrainMarker* dropped = LayOut("Grade");
    HandDrag(380, 280, 430, 310);
    ASSERT_EQ(decals->GetSelected(), dropped);
    Button(2, true);
    Button(2, false);
    EXPECT_FALSE(world->Holds(dropped));
    yardStays();
    // The yard itself taken for "go" is neither handed over nor thrown away.
    hud->SelectEntity(static_cast<zuEntity*>(worker), nullptr);
    decals->SetSelected(yard);
    EXPECT_FALSE(panel->OnDoTask());
    EXPECT_FALSE(yard->IsInUse());
    yardStays();
}

}  // namespace
// A grader hides the marker of the ground it has graded: the ground under
// it is graded all the same, so a Paved area may lie there.
TEST_F(HudAreas, GroundFinishedUnderAHiddenMarkerStillHoldsTheNextArea) {
    TerrainMarker* graded = Marker("Graded", 2, 2, 9, 9);
    graded->SetVisible(false);
    TerrainMarker* paved = Marker("Paved", 4, 4, 6, 6);
    EXPECT_TRUE(hud->IsValidTaskAreaPlacement(paved));
    // The same size as the graded area, at its edges.
    TerrainMarker* whole = Marker("Paved", 2, 2, 9, 9);
    EXPECT_TRUE(hud->IsValidTaskAreaPlacement(whole));
    // Beyond the hidden area it is not held.
    TerrainMarker* beyond = Marker("Paved", 7, 7, 11, 11);
    EXPECT_FALSE(hud->IsValidTaskAreaPlacement(beyond));
    // A hidden marker of another ground holds nothing.
    Marker("Smooth", 20, 20, 30, 30)->SetVisible(false);
    EXPECT_FALSE(hud->IsValidTaskAreaPlacement(Marker("Paved", 22, 22, 24, 24)));
    EXPECT_TRUE(hud->IsValidTaskAreaPlacement(Marker("Grade", 22, 22, 24, 24)));
}
