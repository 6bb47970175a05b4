// A replay check of saving and loading: the first job of the career runs a
// scripted minute on the sample site, is saved through the save window and
// loaded into a fresh game; the two games must agree element by element, and
// again after both run on for the same frames from the same random numbers.
#include "entities/ConstructionPhaser.h"
#include "entities/EntityStructure.h"
#include "entities/FloatingModel.h"
#include "game/AppWorld.h"
#include "game/FinanceManager.h"
#include "game/Game.h"
#include "framework/Random.h"
#include "game/Scenario.h"
#include "tests/common/HudPlacing.h"
#include "screens/FrontEndWindows.h"
#include "screens/GameWindows.h"
#include "tests/common/TestSupport.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainMarker.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "tests/game/SampleSiteGame.h"
#include "world/Entity.h"
#include "world/EntityModel.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using sample_site::CompareFiles;
using sample_site::Lines;

// Where the save lands: the content's own "data" folder holds the players.
const char* const kSaved = "data/Players/Ridgeway Builders/Round Trip.xml";

// What the game shows of one entity.
struct EntityView {
    int id;
    std::string type;
    std::string name;
    D3DXVECTOR3 position;
};

// The fields of a game that the player sees.
struct GameView {
    std::vector<EntityView> entities;
    float secondsPlayed = 0.0f;
    int dayNumber = 0;
    float balance = 0.0f;
    int expenses = 0;
    std::string scenario;
    std::string difficulty;
    int gameEntities = 0;
    int workers = 0;
};

GameView ViewOf(Game& game) {
    GameView view;
    AppWorld* world = dynamic_cast<AppWorld*>(game.GetWorld());
    if (!world) return view;
    for (zuEntity* entity : world->GetEntities()) {
        if (!entity->IsSaveable()) continue;
        zuEntityModel* model = dynamic_cast<zuEntityModel*>(entity);
        view.entities.push_back({entity->GetEntityID(), entity->GetClassName(), entity->GetName(),
                                 model ? model->GetPosition() : D3DXVECTOR3(0, 0, 0)});
    }
    view.secondsPlayed = world->GetSecondsPlayed();
    view.dayNumber = world->GetDayNumber();
    view.balance = FinanceManager::GetInstance()->GetBalance();
    view.expenses = FinanceManager::GetInstance()->GetExpenseCount();
    view.scenario = world->GetScenario() ? world->GetScenario()->GetName() : "";
    view.difficulty = world->GetDifficulty();
    view.gameEntities = game.GetGameEntityCount();
    view.workers = int(game.GetWorkers().size());
    return view;
}

void ExpectSameView(const GameView& a, const GameView& b) {
    EXPECT_FLOAT_EQ(a.secondsPlayed, b.secondsPlayed);
    EXPECT_EQ(a.dayNumber, b.dayNumber);
    EXPECT_FLOAT_EQ(a.balance, b.balance);
    EXPECT_EQ(a.expenses, b.expenses);
    EXPECT_EQ(a.scenario, b.scenario);
    EXPECT_EQ(a.difficulty, b.difficulty);
    EXPECT_EQ(a.gameEntities, b.gameEntities);
    EXPECT_EQ(a.workers, b.workers);
    ASSERT_EQ(a.entities.size(), b.entities.size());
    for (size_t i = 0; i < a.entities.size(); ++i) {
        const EntityView &x = a.entities[i], &y = b.entities[i];
        SCOPED_TRACE(x.type + " " + x.name);
        EXPECT_EQ(x.id, y.id);
        EXPECT_EQ(x.type, y.type);
        EXPECT_EQ(x.name, y.name);
        EXPECT_NEAR(x.position.x, y.position.x, 1e-3f);
        EXPECT_NEAR(x.position.y, y.position.y, 1e-3f);
        EXPECT_NEAR(x.position.z, y.position.z, 1e-3f);
    }
}

class GameSaveRoundTrip : public sample_site::SampleSiteGame {
protected:
    GameSaveRoundTrip() {
        saveName = "Round Trip";
        playerName = "Ridgeway Builders";
    }
};

TEST_F(GameSaveRoundTrip, ALoadedGameIsTheSavedGameAndRunsOnTheSame) {
    LogCapture log;
    SeedRandom(7);
    NewGame();
    // The first job of the career, on the sample site.
    ASSERT_TRUE(BeginJob(0, GAMETYPE_CAREER, menu));
    ASSERT_NE(dynamic_cast<AppWorld*>(game->GetWorld())->GetScenario(), nullptr);
    // A scripted minute of game time: the first half at normal speed, the
    // rest three times as fast, with money earned and spent on the way and
    // a daily wage that the new day charges.
    FinanceManager::GetInstance()->AddExpense(1, 150.0f, 300);
    Run(900);
    FinanceManager::GetInstance()->AddToBalance(25000.0f);
    game->SetGameSpeed(3);
    Run(100);
    FinanceManager::GetInstance()->AddToBalance(-1250.5f);
    Run(210);
    game->SetGameSpeed(1);
    AppWorld* first = dynamic_cast<AppWorld*>(game->GetWorld());
    ASSERT_NE(first, nullptr);
    EXPECT_GE(first->GetSecondsPlayed(), 60.0f);

    ASSERT_TRUE(game->DoSaveGame(true));
    EXPECT_EQ(messageBoxes, 0) << log.Text();
    const std::string saved = "Data/Players/Ridgeway Builders/Round Trip.xml";
    // The content's own "data" folder holds the players.
    ASSERT_TRUE(fs::exists(kSaved)) << log.Text();
    const std::string atSave = Snapshot("first at the save");
    const GameView viewAtSave = ViewOf(*game);
    // The saved game's top level: the world, its entities' states and the
    // HUD's, then the game's own state and the hint catalogue.
    {
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile(kSaved));
        std::vector<std::string> children;
        for (const TiXmlElement* child = document.RootElement()->FirstChildElement(); child;
             child = child->NextSiblingElement())
            children.push_back(child->Value());
        const std::vector<std::string> layout = {
            "Version", "name",       "preview",  "description",    "startPoint",    "startRotation",
            "Terrain", "WaterPlane", "Skybox",   "Sun",            "Fog",           "Entities",
            "EntitiesStates", "GameWindow", "difficulty", "secondsPlayed", "resupplyCount", "cameraData",
            "FinanceData", "Scenario", "hints", "GlobalEvents"};
        EXPECT_EQ(children, layout);
        EXPECT_STREQ(document.RootElement()->Value(), "World");
    }
    // On for another game day at the highest speed.
    auto runOn = [this] {
        SeedRandom(11);
        game->SetGameSpeed(5);
        Run(400);
    };
    runOn();
    const std::string afterRun = Snapshot("first after the run");
    const GameView viewAfterRun = ViewOf(*game);
    EXPECT_EQ(viewAfterRun.dayNumber, viewAtSave.dayNumber + 1);
    EXPECT_LT(viewAfterRun.balance, viewAtSave.balance);
    EndGame();

    NewGame();
    ASSERT_TRUE(game->LoadGame(saved));
    const std::string loaded = Snapshot("second at the load");
    {
        SCOPED_TRACE("at the load");
        ExpectSameView(viewAtSave, ViewOf(*game));
        const std::vector<std::string> differences = CompareFiles(atSave, loaded);
        EXPECT_TRUE(differences.empty()) << Lines(differences);
    }
    runOn();
    const std::string loadedAfterRun = Snapshot("second after the run");
    {
        SCOPED_TRACE("after the run");
        ExpectSameView(viewAfterRun, ViewOf(*game));
        const std::vector<std::string> differences = CompareFiles(afterRun, loadedAfterRun);
        EXPECT_TRUE(differences.empty()) << Lines(differences);
    }
}

// The HUD's phasers, by the entity ids of their structures and themselves.
std::vector<std::pair<int, int>> PhasersOf(const GameHudWindow& hud) {
    std::vector<std::pair<int, int>> ids;
    for (ConstructionPhaser* phaser : hud.GetConstructionPhasers())
        ids.push_back({phaser->GetEntityID(), phaser->GetStructure() ? phaser->GetStructure()->GetEntityID() : -1});
    return ids;
}

// A save loaded over a game in progress is the same game as that save loaded
// into a fresh one: its entities, the HUD's phasers and what it saves again.
TEST_F(GameSaveRoundTrip, ASaveLoadedOverARunningGameIsTheSaveLoadedIntoAFreshOne) {
    LogCapture log;
    ASSERT_TRUE(TerrainMarker::LoadTerrainTypes("InitData/TerrainTypes.xml"));
    SeedRandom(7);
    NewGame();
    ASSERT_TRUE(BeginJob(0, GAMETYPE_CAREER, menu));
    // A shed under construction on the graded pad.
    EntityStructure* shed = BuyCatalogueStructure(*hud, "Structure_ToolShed");
    ASSERT_NE(shed, nullptr);
    zuTerrain* terrain = game->GetWorld()->GetTerrain();
    const D3DXVECTOR3 pad(276.0f, terrain->GetHeight(276.0f, 132.0f) + 0.1f, 132.0f);
    shed->SetPosition(&pad);
    ASSERT_EQ(hud->GetPlacementGhost()->TestPlacement(), FloatingModel::PLACEMENT_VALID);
    ConstructionPhaser* phaser = PutDownStructure(*hud);
    ASSERT_NE(phaser, nullptr) << log.Text();
    shed->SetPhase(1, 0.4f, false);
    Run(30);
    const std::string saved = Snapshot("the save");

    // Over the running game...
    Run(30);
    ASSERT_TRUE(game->LoadGame(saved));
    const GameView overRunning = ViewOf(*game);
    const std::vector<std::pair<int, int>> phasersOverRunning = PhasersOf(*hud);
    const std::string againOverRunning = Snapshot("loaded over a running game");
    EndGame();
    // ...and into a fresh game.
    NewGame();
    ASSERT_TRUE(game->LoadGame(saved));
    const std::string againFresh = Snapshot("loaded into a fresh game");

    ExpectSameView(overRunning, ViewOf(*game));
    ASSERT_EQ(PhasersOf(*hud).size(), 1u);
    EXPECT_EQ(phasersOverRunning, PhasersOf(*hud));
    const std::vector<std::string> differences = CompareFiles(againOverRunning, againFresh);
    EXPECT_TRUE(differences.empty()) << Lines(differences);
}

}  // namespace
