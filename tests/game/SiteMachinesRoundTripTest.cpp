// The second half of the site machines in a whole game, on the sample site
// with a pipe job added: an excavator digs a trench beside its marker and
// leaves dirt piles, a loader scoops them back into the laid pipe from the
// inlet spigot to the oil tank, two dump trucks haul what the loader leaves
// to a dump area, and a paver closes the gap between the two site roads.
// The terrain, the markers and the job's goals show the work. Saved midway
// and loaded into a fresh game, both games agree element by element, and
// again after both run on for the same frames from the same random numbers.
#include "entities/PersonSpawnPoint.h"
#include "framework/Random.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "game/Scenario.h"
#include "models/Model.h"
#include "people/NameGenerator.h"
#include "people/Person.h"
#include "terrain/DynamicDecal.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainMarker.h"
#include "tests/common/SingletonSlot.h"
#include "tests/game/SampleSiteGame.h"
#include "vehicles/EntityVehicle_ArticulatedTruck.h"
#include "vehicles/EntityVehicle_Excavator.h"
#include "vehicles/EntityVehicle_Loader.h"
#include "vehicles/EntityVehicle_Paver.h"
#include "world/Entity.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kSaveName = "Site Machines";
const char* const kSaved = "data/Players/Free Play Construction Company/Site Machines.xml";
const char* const kFixture = GAME_SOURCE_DIR "/tests/data/sitemachines/";
const char* const kPileName = "InternalVehicleDirt";

std::string Differences(const std::string& first, const std::string& second, double tolerance = 1e-5,
                        std::vector<std::string> skipped = {}) {
    sample_site::Comparison how;
    how.tolerance = tolerance;
    // The clips run on the application's clock, not on the game's frames.
    how.skipped = std::move(skipped);
    how.skipped.push_back("animData");
    return sample_site::Lines(sample_site::CompareFiles(first, second, how));
}

// Removes every element of the name under the element.
void Strip(TiXmlElement* element, const char* name) {
    for (TiXmlElement* child = element->FirstChildElement(); child;) {
        TiXmlElement* next = child->NextSiblingElement();
        if (std::string(child->Value()) == name) element->RemoveChild(child);
        else Strip(child, name);
        child = next;
    }
}

// A copy of the saved game without its entities' histories, beside it.
std::string WithoutHistories(const std::string& path) {
    TiXmlDocument document;
    EXPECT_TRUE(document.LoadFile(path.c_str()));
    if (document.RootElement()) Strip(document.RootElement(), "History");
    const std::string copy = path + ".nohistory.xml";
    EXPECT_TRUE(document.SaveFile(copy.c_str()));
    return copy;
}

class SiteMachinesRoundTrip : public sample_site::SampleSiteGame {
protected:
    SiteMachinesRoundTrip() {
        names.Initialize("data/names");
        saveName = kSaveName;
        eventAnswer = GUI_RESULT_OK;
        closeHints = true;
        // The pipe job: the sample site with the fixture's entities added,
        // and the fixture's scenario the only one offered.
        TiXmlDocument site, added;
        EXPECT_TRUE(site.LoadFile("resources/worlds/samplesite.xml"));
        EXPECT_TRUE(added.LoadFile((std::string(kFixture) + "entities.xml").c_str()));
        TiXmlElement* entities = site.RootElement() ? site.RootElement()->FirstChildElement("Entities") : nullptr;
        EXPECT_NE(entities, nullptr);
        if (entities && added.RootElement())
            for (TiXmlElement* entity = added.RootElement()->FirstChildElement("Entity"); entity;
                 entity = entity->NextSiblingElement("Entity"))
                entities->InsertEndChild(*entity);
        EXPECT_TRUE(site.SaveFile("resources/worlds/sitemachines.xml"));
        fs::copy_file(std::string(kFixture) + "scenario.xml", "data/scenarios/sitemachines.xml");
        ScenarioManager::GetInstance()->FreeAll();
        auto* job = new Scenario();
        EXPECT_TRUE(job->ParseXML("data/scenarios/sitemachines.xml"));
        ScenarioManager::GetInstance()->ReplaceScenario(job);
    }
    ~SiteMachinesRoundTrip() override {
        if (game) EndGame();
    }

    AppWorld* World() { return dynamic_cast<AppWorld*>(game->GetWorld()); }
    template <class T>
    T* Find(int id) {
        return dynamic_cast<T*>(game->GetWorld()->FindEntityByID(id));
    }
    template <class T>
    T* Make(const char* record, float x, float z) {
        auto* made = dynamic_cast<T*>(zuEntity::CreateFromInitData(record, World()));
        if (!made) return nullptr;
        const D3DXVECTOR3 at(x, World()->GetTerrain()->GetHeight(x, z), z);
        made->SetPosition(&at);
        return made;
    }
    TerrainMarker* Marker(const char* type, int x1, int z1, int x2, int z2) {
        auto* marker = new TerrainMarker();
        World()->AddEntity(marker, true, true, false);
        marker->SetTerrainType(type);
        marker->SetCorners(x1, z1, x2, z2);
        marker->ShowHandles(false);
        return marker;
    }
    TerrainMarker* Named(const char* name) {
        std::vector<zuEntity*> found;
        World()->FindEntitiesByName(name, found);
        return found.empty() ? nullptr : dynamic_cast<TerrainMarker*>(found.front());
    }
    float Height(float x, float z) { return World()->GetTerrain()->GetHeight(x, z); }
    // A worker made at the spawn point, seated in the machine and ordered
    // onto the marker as the order on a marker does it.
    int Crew(EntityVehicle* machine, TerrainMarker* marker) {
        const D3DXVECTOR3 at = World()->GetPersonSpawnPoint()->GetPosition();
        auto* rider = Make<Person>("Person_Worker", at.x, at.z);
        EXPECT_NE(rider, nullptr);
        if (!rider) return -1;
        EXPECT_TRUE(rider->SeatInVehicle(machine));
        EXPECT_TRUE(rider->WorkOnTerrainMarker(marker)) << machine->GetName();
        return rider->GetEntityID();
    }
    std::vector<zuEntityModel*> Piles() {
        std::vector<zuEntity*> found;
        World()->FindEntitiesByName(kPileName, found);
        std::vector<zuEntityModel*> piles;
        for (zuEntity* entity : found)
            if (auto* pile = dynamic_cast<zuEntityModel*>(entity)) piles.push_back(pile);
        return piles;
    }
    ScenarioGoal* Goal(const char* type) {
        Scenario* scenario = World()->GetScenario();
        for (int i = 0; scenario && i < scenario->GetGoalCount(); ++i)
            if (scenario->GetGoal(i)->GetType() == type) return scenario->GetGoal(i);
        return nullptr;
    }
    bool Done(const char* type) {
        ScenarioGoal* goal = Goal(type);
        return goal && goal->GetCompletion() >= 1.0f;
    }

    // The cell's quad of the marker's surface is shown or fading in.
    static bool Paved(TerrainMarker* marker, int cell) {
        const DynamicDecal* surface = marker->linkedDecal;
        if (!surface) return false;
        const std::vector<int>& fading = surface->GetFadeCells();
        return surface->IsCellShown(cell) ||
               std::find(fading.begin(), fading.begin() + surface->GetFadeCount(), cell) !=
                   fading.begin() + surface->GetFadeCount();
    }

    SingletonSlotGuard<zuNameGenerator> keepNames;
    zuNameGenerator names;
};

TEST_F(SiteMachinesRoundTrip, TheSiteMachinesDigHaulFillAndPaveThroughASaveAndALoad) {
    SeedRandom(7);
    NewGame();
    game->SetPlayerName(kFreePlayPlayer);
    ASSERT_TRUE(BeginJob(0, GAMETYPE_FREEPLAY, menu));
    ASSERT_NE(World(), nullptr);
    ASSERT_NE(World()->GetScenario(), nullptr);
    ASSERT_TRUE(Goal("pipe") && Goal("road") && Goal("pave"));
    const float c = World()->GetTerrain()->GetCellSize();
    TerrainMarker* west = Named("Pipe West");
    TerrainMarker* east = Named("Pipe East");
    ASSERT_TRUE(west && east);
    const int westId = west->GetEntityID(), eastId = east->GetEntityID();

    // The player's markers: the trench to dig beside, the dump area, and the
    // gap between the site roads (cells 160 to 164 across, 100 and 112 the
    // roads' ends).
    struct Cells {
        int x0, z0, x1, z1;
    };
    const Cells trenchCells{130, 110, 136, 112}, dumpCells{150, 124, 154, 128}, gapCells{160, 100, 164, 112};
    TerrainMarker* trench = Marker("Smooth", trenchCells.x0, trenchCells.z0, trenchCells.x1, trenchCells.z1);
    TerrainMarker* dump = Marker("Dump", dumpCells.x0, dumpCells.z0, dumpCells.x1, dumpCells.z1);
    TerrainMarker* gap = Marker("Paved", gapCells.x0, gapCells.z0, gapCells.x1, gapCells.z1);
    const int gapId = gap->GetEntityID();

    // The ground before any work, around the trench and on the dump area.
    auto groundAround = [&](const Cells& cells, int margin) {
        std::vector<float> heights;
        for (int x = cells.x0 - margin; x <= cells.x1 + margin; ++x)
            for (int z = cells.z0 - margin; z <= cells.z1 + margin; ++z)
                heights.push_back(Height(float(x) * c, float(z) * c));
        return heights;
    };
    const std::vector<float> trenchBefore = groundAround(trenchCells, 6), dumpBefore = groundAround(dumpCells, 0);

    auto* excavator = Make<EntityVehicle_Excavator>("Vehicle_Excavator", 140 * c, 114 * c);
    auto* loader = Make<EntityVehicle_Loader>("Vehicle_Loader", 126 * c, 120 * c);
    auto* truck1 = Make<EntityVehicle_ArticulatedTruck>("Vehicle_ArticulatedTruck", 148 * c, 120 * c);
    auto* truck2 = Make<EntityVehicle_ArticulatedTruck>("Vehicle_ArticulatedTruck", 152 * c, 120 * c);
    auto* paver = Make<EntityVehicle_Paver>("Vehicle_Paver", 156 * c, 106 * c);
    ASSERT_TRUE(excavator && loader && truck1 && truck2 && paver);
    const int excavatorRider = Crew(excavator, trench), loaderRider = Crew(loader, west);
    const int truckIds[2] = {int(truck1->GetEntityID()), int(truck2->GetEntityID())};
    const int truckRiders[2] = {Crew(truck1, dump), Crew(truck2, dump)};
    const int paverRider = Crew(paver, gap);
    const int riders[5] = {excavatorRider, loaderRider, truckRiders[0], truckRiders[1], paverRider};

    // The trench first: the excavator digs beside its marker, lays its pipe
    // and leaves its dirt in piles; the loader meanwhile starts on them.
    auto* digger = Find<Person>(excavatorRider);
    for (int frame = 0; frame < 3600 && digger->GetCurrentTask(); ++frame) Run(1);
    ASSERT_EQ(digger->GetCurrentTask(), nullptr) << "the trench was never finished";
    const std::vector<float> trenchAfter = groundAround(trenchCells, 6);
    int dug = 0;
    for (size_t i = 0; i < trenchAfter.size(); ++i) dug += trenchAfter[i] < trenchBefore[i] - 3.0f;
    EXPECT_GE(dug, 2) << "no trench beside the marker";
    int whole = 0;
    for (zuEntityModel* pile : Piles()) whole += pile->GetModel()->GetScale() > 1.0f;
    ASSERT_GE(whole, 1) << "no dirt left for the east pipe";

    // Midway: the loader, the trucks and the paver at work.
    for (int id : riders) {
        if (id == excavatorRider) continue;
        auto* rider = Find<Person>(id);
        ASSERT_NE(rider, nullptr);
        EXPECT_NE(rider->GetCurrentTask(), nullptr) << "an order ended early";
    }
    EXPECT_GT(loader->GetJobStage(), 0);
    EXPECT_GT(paver->GetJobStage(), 0);
    EXPECT_EQ(west->GetTerrainType(), TERRAIN_TYPE_PIPELAID);
    EXPECT_FALSE(Done("pipe") || Done("road") || Done("pave"));
    // The strip paved so far, fading in or shown.
    std::vector<int> pavedAtSave;
    for (int cell = 0; cell < gap->GetWidthCells() * gap->GetLengthCells(); ++cell)
        if (Paved(gap, cell)) pavedAtSave.push_back(cell);
    EXPECT_FALSE(pavedAtSave.empty());
    ASSERT_TRUE(game->DoSaveGame(true));
    ASSERT_TRUE(fs::exists(kSaved));
    const std::string atSave = Snapshot("first at the save");

    // What the run shows along the way: whether each truck dumped a load,
    // and the pipe goal when the west pipe was finished. When the loader
    // is done with the west pipe its operator is sent to the east one.
    struct Seen {
        bool dumped[2] = {false, false};
        bool westFinished = false;
        bool pipeDoneAfterWest = false;
    };
    auto runOn = [&] {
        Seen seen;
        SeedRandom(11);
        for (int frame = 0; frame < 2700; ++frame) {
            Run(1);
            for (int t = 0; t < 2; ++t) {
                auto* truck = Find<EntityVehicle_ArticulatedTruck>(truckIds[t]);
                if (truck && truck->GetJobStage() == 3 && truck->IsFull()) seen.dumped[t] = true;
            }
            auto* rider = Find<Person>(loaderRider);
            if (!seen.westFinished && rider && !rider->GetCurrentTask()) {
                seen.westFinished = true;
                seen.pipeDoneAfterWest = Done("pipe");
                EXPECT_TRUE(rider->WorkOnTerrainMarker(Find<TerrainMarker>(eastId)));
            }
        }
        return seen;
    };
    const Seen firstRun = runOn();
    const std::string afterRun = Snapshot("first after the run");

    auto check = [&](const Seen& seen) {
        // The excavator's piles: the loader scooped one for each pipe, the
        // trucks took what it left to the last crumb; the piles left are
        // whole.
        std::vector<zuEntityModel*> left = Piles();
        EXPECT_GE(left.size(), 1u) << "the excavator's last pile went";
        for (zuEntityModel* pile : left) EXPECT_GT(pile->GetModel()->GetScale(), 1.0f) << "a pile was left half hauled";
        EXPECT_TRUE(seen.dumped[0] && seen.dumped[1]) << "a truck never dumped";
        // The dumps raised the dump area.
        const std::vector<float> dumpAfter = groundAround(dumpCells, 0);
        float raised = 0.0f;
        for (size_t i = 0; i < dumpAfter.size(); ++i) raised = std::max(raised, dumpAfter[i] - dumpBefore[i]);
        EXPECT_GT(raised, 0.09f);

        // The pipe: the west half alone left the goal open; both halves
        // finished, laid from the spigot to the tank, complete it.
        EXPECT_TRUE(seen.westFinished);
        EXPECT_FALSE(seen.pipeDoneAfterWest) << "the goal was met with half the pipe";
        EXPECT_TRUE(Done("pipe"));
        for (int id : {westId, eastId}) {
            auto* pipe = Find<TerrainMarker>(id);
            ASSERT_NE(pipe, nullptr);
            EXPECT_EQ(pipe->GetTerrainTypeNameText(), "PipeFinished") << pipe->GetName();
            EXPECT_TRUE(pipe->HasKind(KIND_FINISHED_PIPE));
            EXPECT_FALSE(pipe->IsVisible());
            // The last load flattened the whole marker to one height.
            const float level = Height(float(pipe->GetStartCornerX()) * c, float(pipe->GetStartCornerZ()) * c);
            for (int x = pipe->GetStartCornerX(); x <= pipe->GetEndCornerX(); ++x)
                for (int z = pipe->GetStartCornerZ(); z <= pipe->GetEndCornerZ(); ++z)
                    EXPECT_NEAR(Height(float(x) * c, float(z) * c), level, 1e-4f)
                        << pipe->GetName() << " " << x << "," << z;
        }

        // The road: every cell of the gap paved, the gap joins the two
        // pieces; the road and pave goals are met.
        auto* paved = Find<TerrainMarker>(gapId);
        ASSERT_NE(paved, nullptr);
        EXPECT_EQ(paved->GetTerrainTypeNameText(), "Paved");
        ASSERT_NE(paved->linkedDecal, nullptr);
        const int cells = (gapCells.x1 - gapCells.x0) * (gapCells.z1 - gapCells.z0);
        for (int cell = 0; cell < cells; ++cell) EXPECT_TRUE(Paved(paved, cell)) << cell;
        EXPECT_TRUE(Done("road"));
        EXPECT_TRUE(Done("pave"));

        // The jobs with an end have ended; the trucks haul on, waiting for
        // dirt, with empty beds.
        for (int id : {excavatorRider, loaderRider, paverRider}) {
            auto* rider = Find<Person>(id);
            ASSERT_NE(rider, nullptr);
            EXPECT_EQ(rider->GetCurrentTask(), nullptr) << "a job never ended";
            EXPECT_NE(rider->GetVehicle(), nullptr);
        }
        for (int t = 0; t < 2; ++t) {
            auto* truck = Find<EntityVehicle_ArticulatedTruck>(truckIds[t]);
            auto* rider = Find<Person>(truckRiders[t]);
            ASSERT_TRUE(truck && rider);
            EXPECT_NE(rider->GetCurrentTask(), nullptr);
            EXPECT_EQ(truck->GetJobStage(), 1);
            EXPECT_FALSE(truck->IsFull());
        }
    };
    check(firstRun);
    EndGame();

    NewGame();
    ASSERT_TRUE(game->LoadGame("Data/Players/Free Play Construction Company/Site Machines.xml"));
    const std::string loaded = Snapshot("second at the load");
    // A loaded surface shows its quads at once, the ones still fading in
    // among them, so their order in the file differs: the cells are the
    // same.
    EXPECT_EQ(Differences(atSave, loaded, 1e-5, {"LinkedMarker"}), "");
    auto* gapLoaded = Find<TerrainMarker>(gapId);
    ASSERT_NE(gapLoaded, nullptr);
    for (int cell = 0; cell < gapLoaded->GetWidthCells() * gapLoaded->GetLengthCells(); ++cell)
        EXPECT_EQ(Paved(gapLoaded, cell),
                  std::find(pavedAtSave.begin(), pavedAtSave.end(), cell) != pavedAtSave.end())
            << cell;
    const Seen secondRun = runOn();
    const std::string loadedAfterRun = Snapshot("second after the run");
    check(secondRun);
    // The saved floats keep 7 digits; working on from them moves the last
    // ones. The day's random events, their money and materials, and the
    // machine one of them befalls (written in its history) are drawn apart
    // from the game's seeded numbers and are left out.
    EXPECT_EQ(Differences(WithoutHistories(afterRun), WithoutHistories(loadedAfterRun), 1e-3,
                          {"FinanceData", "WasteItem", "Event"}),
              "");
}

}  // namespace
