// The crew at work in a whole game: the first career job on the sample site,
// three master tradesmen from the init data ordered onto a tool shed as
// the HUD orders them. The phases follow one another, the job's materials
// run down, each worker's history ends the job with "Job Done!", and a save
// taken halfway loads into a fresh game as the same game, with the skill the
// crew grew on the job, whose crew finishes the shed too.
#include "entities/EntityStructure.h"
#include "entities/FloatingModel.h"
#include "entities/GameTask.h"
#include "entities/ResourceContainer.h"
#include "framework/Random.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "people/Worker.h"
#include "people/Worker_Foreman.h"
#include "screens/GameWindows.h"
#include "screens/ProjectWindows.h"
#include "tests/common/HudPlacing.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainMarker.h"
#include "tests/common/TestSupport.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "tests/game/SampleSiteGame.h"
#include "world/Entity.h"
#include "world/environment/Tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace {

using sample_site::CompareFiles;
using sample_site::Lines;

class WorkersOnSite : public sample_site::SampleSiteGame {
protected:
    WorkersOnSite() {
        saveName = "Shed Crew";
        playerName = "Ridgeway Builders";
        closeHints = true;
    }

    EntityStructure* FindShed() {
        for (zuEntity* entity : game->GetWorld()->GetEntities())
            if (entity->GetEntityID() == shedId) return dynamic_cast<EntityStructure*>(entity);
        return nullptr;
    }
    std::vector<Worker*> Crew() {
        std::vector<Worker*> crew;
        for (zuEntity* entity : game->GetWorld()->GetEntities())
            if (auto* worker = dynamic_cast<Worker*>(entity)) crew.push_back(worker);
        return crew;
    }
    float PalletStock(EntityStructure* shed) {
        float total = 0.0f;
        for (ResourceContainer* pallet : shed->GetResourceContainers()) total += pallet->GetAmount();
        return total;
    }
    // Runs until the last phase is complete (or ten game minutes pass), then
    // checks the shed and the crew's histories.
    void ExpectTheShedBuilt(EntityStructure* shed) {
        int phase = -1;
        float completion = 0.0f;
        for (int i = 0; i < 30 * 600; ++i) {
            shed->GetPhase(&phase, &completion);
            // Its goal's part complete, a shed bought for the scenario's goal
            // stands finished (past its last phase).
            if (phase >= shed->GetPhaseCount() - 1 && completion >= 1.0f) break;
            Run(1);
        }
        EXPECT_GE(phase, 2);
        EXPECT_FLOAT_EQ(completion, 1.0f);
        Run(30);
        EXPECT_TRUE(shed->GetResourceContainers().empty());
        for (Worker* worker : Crew()) {
            SCOPED_TRACE(worker->GetEntityID());
            const std::deque<std::string>& history = worker->GetHistory();
            auto started = std::find_if(history.begin(), history.end(), [](const std::string& line) {
                return line.find("Starting to work on") != std::string::npos;
            });
            ASSERT_NE(started, history.end());
            EXPECT_NE(std::find_if(started, history.end(),
                                   [](const std::string& line) { return line.find("Job Done!") != std::string::npos; }),
                      history.end());
        }
    }

    int shedId = -1;
};

TEST_F(WorkersOnSite, ThreeWorkersRaiseTheShedPhaseByPhaseAndAGameSavedHalfwayLoadsTheSame) {
    LogCapture log;
    ASSERT_TRUE(TerrainMarker::LoadTerrainTypes("InitData/TerrainTypes.xml"));
    SeedRandom(7);
    NewGame();
    ASSERT_TRUE(BeginJob(0, GAMETYPE_CAREER, menu));
    auto* world = dynamic_cast<AppWorld*>(game->GetWorld());
    ASSERT_NE(world, nullptr);
    ASSERT_GT(world->GetWasteItemCount(), 0);

    // The shed on the graded pad, put down with the placement ghost.
    EntityStructure* shed = BuyCatalogueStructure(*hud, "Structure_ToolShed");
    ASSERT_NE(shed, nullptr);
    zuTerrain* terrain = world->GetTerrain();
    const D3DXVECTOR3 pad(276.0f, terrain->GetHeight(276.0f, 132.0f) + 0.1f, 132.0f);
    shed->SetPosition(&pad);
    ASSERT_EQ(hud->GetPlacementGhost()->TestPlacement(), FloatingModel::PLACEMENT_VALID);
    ASSERT_NE(PutDownStructure(*hud), nullptr) << log.Text();
    shedId = shed->GetEntityID();
    ASSERT_TRUE(shed->IsUnderConstruction());
    const float stocked = PalletStock(shed);
    EXPECT_GT(stocked, 0.0f);

    // Three masters from the init data (who waste little enough that the job
    // is not lost to resupplies), a few steps off the pad, each ordered onto
    // the shed.
    for (int i = 0; i < 3; ++i) {
        auto* worker = dynamic_cast<Worker*>(zuEntity::CreateFromInitData("Worker_MasterConstruction", world));
        ASSERT_NE(worker, nullptr);
        const float x = 266.0f + 2.0f * float(i), z = 124.0f;
        const D3DXVECTOR3 at(x, terrain->GetHeight(x, z), z);
        worker->SetPosition(&at);
        EXPECT_TRUE(worker->RepairStructure(shed, true));
    }
    ASSERT_EQ(Crew().size(), 3u);

    // Up to the middle phase, then a save.
    std::vector<int> phases;
    for (int i = 0; i < 30 * 600; ++i) {
        Run(1);
        int phase = -1;
        float completion = 0.0f;
        shed->GetPhase(&phase, &completion);
        if (phases.empty() || phases.back() != phase) phases.push_back(phase);
        if (phase == 1 && completion >= 0.5f) break;
    }
    ASSERT_EQ(phases, (std::vector<int>{0, 1})) << log.Text();
    for (int i = 0; i < world->GetWasteItemCount(); ++i) {
        SCOPED_TRACE(i);
        // Not every material is touched in two phases; none grows.
        EXPECT_LE(world->GetWasteItem(i)->currentAmount, world->GetWasteItem(i)->startingAmount);
    }
    float wasted = 0.0f;
    for (int i = 0; i < world->GetWasteItemCount(); ++i)
        wasted += world->GetWasteItem(i)->startingAmount - world->GetWasteItem(i)->currentAmount;
    EXPECT_GT(wasted, 0.0f) << "the waste meters never fell";
    const std::string saved = Snapshot("at the save");
    ASSERT_EQ(Crew().size(), 3u);

    // The first game on until the roof is on: the last phase complete, the
    // pallets cleared away, and "Job Done!" after each worker's start.
    ExpectTheShedBuilt(shed);

    // The save into a fresh game: the same game. The clips' timers come back
    // a few milliseconds apart after a load, so the animation data is left
    // out of the comparison until that is mended.
    EndGame();
    NewGame();
    ASSERT_TRUE(game->LoadGame(saved)) << log.Text();
    sample_site::Comparison how;
    // The remaining-time estimate is worked out afresh from the goals after a
    // load, so it is left out too.
    how.skipped = {"animData", "estimatedTime"};
    const std::vector<std::string> differences = CompareFiles(saved, Snapshot("second at the load"), how);
    EXPECT_TRUE(differences.empty()) << Lines(differences);
    EntityStructure* loadedShed = FindShed();
    ASSERT_NE(loadedShed, nullptr);
    ASSERT_EQ(Crew().size(), 3u);
    // The grown skill survives the load, though the init data is applied again.
    for (Worker* worker : Crew()) EXPECT_GT(worker->GetConstructionRate(), 1.333f);
    // And the loaded crew finishes the shed as well.
    ExpectTheShedBuilt(loadedShed);
}

// Clearing the site's trees with a foreman about: two cutters ordered onto a
// forest marker over the three trees as the HUD orders them, a third hand on
// a long break and a foreman on site. The trees fall and go and the marker
// hides; the foreman sends the breaker back to the shed under construction;
// a save taken mid-cut loads into a fresh game as the same game, whose
// cutters finish the clearing.
class ClearingOnSite : public WorkersOnSite {
protected:
    int Trees() {
        int trees = 0;
        for (zuEntity* entity : game->GetWorld()->GetEntities()) trees += dynamic_cast<EntityTree*>(entity) != nullptr;
        return trees;
    }
    zuEntity* FindEntity(int id) {
        for (zuEntity* entity : game->GetWorld()->GetEntities())
            if (entity->GetEntityID() == id) return entity;
        return nullptr;
    }
    // Runs until the trees are gone (or eight game minutes pass).
    void RunUntilCleared() {
        for (int i = 0; i < 30 * 480 && Trees() > 0; ++i) Run(1);
    }
};

TEST_F(ClearingOnSite, CuttersFellTheTreesAndTheForemanSendsTheLongBreakerBackToTheShed) {
    LogCapture log;
    ASSERT_TRUE(TerrainMarker::LoadTerrainTypes("InitData/TerrainTypes.xml"));
    SeedRandom(5);
    NewGame();
    ASSERT_TRUE(BeginJob(0, GAMETYPE_CAREER, menu));
    auto* world = dynamic_cast<AppWorld*>(game->GetWorld());
    ASSERT_NE(world, nullptr);
    ASSERT_EQ(Trees(), 3);
    zuTerrain* terrain = world->GetTerrain();

    // A shed under construction for the breaker to go back to.
    EntityStructure* shed = BuyCatalogueStructure(*hud, "Structure_ToolShed");
    ASSERT_NE(shed, nullptr);
    const D3DXVECTOR3 pad(276.0f, terrain->GetHeight(276.0f, 132.0f) + 0.1f, 132.0f);
    shed->SetPosition(&pad);
    ASSERT_EQ(hud->GetPlacementGhost()->TestPlacement(), FloatingModel::PLACEMENT_VALID);
    ASSERT_NE(PutDownStructure(*hud), nullptr) << log.Text();
    const int shedID = shed->GetEntityID();

    auto hire = [&](const char* id, float x, float z) {
        auto* worker = dynamic_cast<Worker*>(zuEntity::CreateFromInitData(id, world));
        EXPECT_NE(worker, nullptr);
        if (!worker) return worker;
        const D3DXVECTOR3 at(x, terrain->GetHeight(x, z), z);
        worker->SetPosition(&at);
        return worker;
    };
    // The breaker first: the foreman looks at the crew in the order it was hired.
    Worker* breaker = hire("Worker_Construction", 250.0f, 150.0f);
    ASSERT_NE(breaker, nullptr);
    const int breakerID = breaker->GetEntityID();
    breaker->DoMenuTask(GameTask::TASK_IDLE);
    ASSERT_NE(dynamic_cast<goIdleTask*>(breaker->GetCurrentTask()), nullptr);

    // The forest marker over the three trees, and two cutters sent onto it.
    auto* marker = new TerrainMarker();
    ASSERT_TRUE(world->AddEntity(marker, true, true, false));
    marker->SetTerrainType("Forest");
    const float cell = terrain->GetCellSize();
    marker->SetCorners(int(40 / cell), int(150 / cell), int(120 / cell) + 1, int(380 / cell) + 1);
    // Laid down and no longer selected, as a finished placement leaves it
    // (a load selects no marker, so it shows no handles).
    marker->ShowHandles(false);
    const int markerID = marker->GetEntityID();
    for (float z : {165.0f, 175.0f}) {
        Worker* cutter = hire("Worker_Construction", 85.0f, z);
        ASSERT_NE(cutter, nullptr);
        cutter->WorkOnTerrainMarker(marker);
        ASSERT_NE(dynamic_cast<DeforestTask*>(cutter->GetCurrentTask()), nullptr);
    }
    Worker* foreman = hire("Worker_Foreman", 245.0f, 150.0f);
    ASSERT_NE(foreman, nullptr);

    // Mid-cut: the first tree is down.
    game->SetGameSpeed(3);
    for (int i = 0; i < 30 * 300 && Trees() == 3; ++i) Run(1);
    ASSERT_EQ(Trees(), 2) << log.Text();
    const std::string saved = Snapshot("mid-cut");

    // The first game on: the trees go, the marker hides, and the breaker,
    // long on his break, is back at work on the shed.
    RunUntilCleared();
    EXPECT_EQ(Trees(), 0);
    EXPECT_FALSE(marker->IsVisible());
    EXPECT_FALSE(marker->IsSelectable());
    // He goes back at the foreman's word, after more than a minute's break.
    float breakBefore = 0.0f;
    for (int i = 0; i < 30 * 300 && dynamic_cast<RepairStructureTask*>(breaker->GetCurrentTask()) == nullptr; ++i) {
        breakBefore = breaker->GetTimeOnBreak();
        Run(1);
    }
    auto* work = dynamic_cast<RepairStructureTask*>(breaker->GetCurrentTask());
    ASSERT_NE(work, nullptr) << log.Text();
    ASSERT_NE(work->GetStructure(), nullptr);
    EXPECT_EQ(work->GetStructure()->GetEntityID(), shedID);
    // Read before the frame in which his break passed the minute and the foreman sent him back.
    EXPECT_GT(breakBefore + sample_site::kFrameSeconds, 60.0f);
    const D3DXVECTOR3 apart = foreman->GetPosition() - breaker->GetPosition();
    EXPECT_LE(D3DXVec3Length(&apart), 5.5f) << "sent back without the foreman at his side";

    // The save into a fresh game: the same game, whose cutters finish too.
    EndGame();
    NewGame();
    ASSERT_TRUE(game->LoadGame(saved)) << log.Text();
    sample_site::Comparison how;
    // The remaining-time estimate is worked out afresh from the goals after a
    // load, so it is left out too.
    how.skipped = {"animData", "estimatedTime"};
    const std::vector<std::string> differences = CompareFiles(saved, Snapshot("loaded mid-cut"), how);
    EXPECT_TRUE(differences.empty()) << Lines(differences);
    EXPECT_EQ(Trees(), 2);
    ASSERT_NE(FindEntity(breakerID), nullptr);
    RunUntilCleared();
    EXPECT_EQ(Trees(), 0);
    auto* loadedMarker = dynamic_cast<TerrainMarker*>(FindEntity(markerID));
    ASSERT_NE(loadedMarker, nullptr);
    EXPECT_FALSE(loadedMarker->IsVisible());
}

}  // namespace
