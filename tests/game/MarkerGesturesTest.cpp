// The career's own job-site markers given to a seated operator as the player
// gives them: the operator selected, a click on the marker. Each machine
// takes the marker its job needs, the crew yard's pipe strip for the
// excavator and the depot yard for the grader and then, graded, for the
// paver; a machine that cannot work a marker is refused with the reason.
#include "entities/GameTask.h"
#include "game/AppWorld.h"
#include "game/GameCamera.h"
#include "game/Scenario.h"
#include "game/ScenarioManager.h"
#include "people/NameGenerator.h"
#include "people/Person.h"
#include "people/Worker.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainMarker.h"
#include "tests/common/SingletonSlot.h"
#include "tests/game/SampleSiteGame.h"
#include "vehicles/EntityVehicle.h"
#include "world/Entity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kWrongMachine = "I can't do that. This isn't the right machine for the job.";

class MarkerGestures : public sample_site::SampleSiteGame {
protected:
    MarkerGestures() {
        names.Initialize("data/names");
        eventAnswer = GUI_RESULT_OK;
        closeHints = true;
    }

    AppWorld* World() { return dynamic_cast<AppWorld*>(game->GetWorld()); }
    // The career job played on the world.
    bool Begin(const std::string& map) {
        NewGame();
        ScenarioManager* jobs = ScenarioManager::GetInstance();
        for (int i = 0; i < jobs->GetCount(); ++i)
            if (jobs->GetScenario(i)->GetMap() == map) {
                if (!BeginJob(i, GAMETYPE_CAREER, menu) || !World()) return false;
                // The HUD laid out over the screen before the first press.
                Run(2);
                return true;
            }
        return false;
    }
    TerrainMarker* Named(const std::string& name) {
        for (zuEntity* entity : World()->GetEntities())
            if (auto* marker = dynamic_cast<TerrainMarker*>(entity); marker && marker->GetName() == name) return marker;
        return nullptr;
    }
    // A leased machine and its operator seated in it, beside the marker.
    Person* SeatedOperator(const char* machineRecord, float x, float z) {
        auto* machine = dynamic_cast<EntityVehicle*>(zuEntity::CreateFromInitData(machineRecord, World()));
        auto* driver = dynamic_cast<Person*>(zuEntity::CreateFromInitData("Worker_EquipmentOperator", World()));
        if (!machine || !driver) return nullptr;
        const D3DXVECTOR3 at(x, World()->GetTerrain()->GetHeight(x, z), z);
        machine->SetPosition(&at);
        driver->SetPosition(&at);
        return driver->SeatInVehicle(machine) ? driver : nullptr;
    }
    // A left click in the middle of the screen, the camera over the marker's
    // middle, routed as the player's presses are.
    void ClickOn(TerrainMarker* marker) {
        const float cell = World()->GetTerrain()->GetCellSize();
        D3DXVECTOR3 middle((marker->GetStartCornerX() + marker->GetEndCornerX()) * cell / 2.0f, 0.0f,
                           (marker->GetStartCornerZ() + marker->GetEndCornerZ()) * cell / 2.0f);
        middle.y = World()->GetTerrain()->GetHeight(middle.x, middle.z);
        // Looking down from the north, past the crew yard's water tower.
        GameCamera* camera = World()->GetGameCamera();
        camera->SetPosition(middle);
        camera->SetRotationAngles(GameCamera::kMaxPitch, 3.1416f, 0.0f);
        camera->SetZoom(0.2f);
        gui->SetCursorPosition(400, 300);
        for (bool down : {true, false}) {
            guiMsgMouse press;
            press.Clear();
            press.SetButton(0, down);
            gui->OnMouseInput(press);
            gui->Update(sample_site::kFrameSeconds);
            Run(1);
        }
    }
    // The marker his current order works, or null.
    static TerrainMarker* Working(Person* driver) {
        auto* order = dynamic_cast<ClearTerrainTask*>(driver->GetCurrentTask());
        return order ? order->GetMarker() : nullptr;
    }

    SingletonSlotGuard<zuNameGenerator> keepNames;
    zuNameGenerator names;
};

TEST_F(MarkerGestures, ASeatedOperatorSelectedTakesTheJobsMarkerHisMachineWorksWithAClick) {
    const struct {
        const char* name;
        const char* map;
        const char* marker;
        const char* groundBefore;  // as an earlier machine left it; empty: as the site has it
        const char* machine;
        bool taken;
    } rows[] = {
        {"job 2's pipe strip, the excavator", "resources/worlds/hollin_yard.xml", "Pipe Strip", "",
         "Vehicle_Excavator", true},
        {"job 3's yard, the grader", "resources/worlds/samplesite.xml", "Depot Yard", "", "Vehicle_Grader", true},
        {"job 3's yard graded, the paver", "resources/worlds/samplesite.xml", "Depot Yard", "Graded",
         "Vehicle_Paver", true},
        {"job 3's yard not yet graded, the paver", "resources/worlds/samplesite.xml", "Depot Yard", "",
         "Vehicle_Paver", false},
        {"job 3's yard graded, the grader", "resources/worlds/samplesite.xml", "Depot Yard", "Graded",
         "Vehicle_Grader", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(Begin(row.map));
        TerrainMarker* marker = Named(row.marker);
        ASSERT_NE(marker, nullptr);
        if (*row.groundBefore) marker->SetTerrainType(row.groundBefore);
        // West of the marker, clear of it and of the pointer's ray.
        const float cell = World()->GetTerrain()->GetCellSize();
        Person* driver = SeatedOperator(row.machine, (marker->GetStartCornerX() - 4) * cell,
                                        (marker->GetStartCornerZ() + marker->GetEndCornerZ()) * cell / 2.0f);
        ASSERT_NE(driver, nullptr);
        hud->SelectEntity(static_cast<zuEntity*>(driver), nullptr);
        ASSERT_EQ(static_cast<Person*>(hud->GetSelectedWorker()), driver);
        const std::vector<std::string> before = hud->GetMessages();
        ClickOn(marker);
        if (row.taken) {
            EXPECT_EQ(Working(driver), marker);
            EXPECT_TRUE(marker->IsInUse());
            EXPECT_EQ(hud->GetMessages(), before);
        } else {
            EXPECT_EQ(Working(driver), nullptr);
            ASSERT_EQ(hud->GetMessages().size(), before.size() + 1);
            EXPECT_EQ(hud->GetMessages().front(), kWrongMachine);
        }
        // The job's own marker is where it was, whoever took it.
        EXPECT_EQ(Named(row.marker), marker);
        EndGame();
    }
}

}  // namespace
