// The sample site as free play starts it with a building crew on it: ten
// tool sheds under construction, workers sent to them (among 100, five
// foremen and two tree cutters on a forest marker) and machines, dozers and
// graders, each with its operator seated, working job-site markers over and
// over. Shared by the benchmarks that measure a busy site.
#pragma once

#include "bench/FreePlaySite.h"
#include "entities/EntityStructure.h"
#include "entities/GameTask.h"
#include "framework/Random.h"
#include "game/AppWorld.h"
#include "people/Person.h"
#include "people/SubTask.h"
#include "people/Worker.h"
#include "people/Worker_Foreman.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainMarker.h"
#include "vehicles/EntityVehicle_Dozer.h"
#include "world/AStarPathManager.h"

#include <functional>
#include <random>
#include <vector>

namespace building_site {

constexpr int kSheds = 10;
const char* const kFigure = "resources/models/people/worker/worker.xml";
const char* const kShed = "resources/buildings/toolshed/toolshed.xml";
const char* const kDozer = "resources/models/vehicles/dozer/dozer.xml";
const char* const kGrader = "resources/models/vehicles/grader/grader.xml";
// In the crew of 100: foremen first, then the tree cutters.
constexpr int kForemen = 5;
constexpr int kCutters = 2;

// The sample site as free play starts it, with the sheds and the crew on it.
class BuildingSite {
public:
    // `siteReady`, when given, runs once the site is loaded and before
    // anything is put on it (a HUD set up there sees every entity arrive).
    explicit BuildingSite(int workers, int machines = 0, const char* windowClass = "BuildingSiteWindow",
                          const std::function<void(FreePlaySite&)>& siteReady = {})
        : m_Site(windowClass), m_Random(1403u) {
        if (m_Site.GetError()) return;
        if (siteReady) siteReady(m_Site);
        AppWorld* world = m_Site.GetWorld();
        SeedRandom(6);
        const D3DXQUATERNION facing(0, 0, 0, 1);
        for (int i = 0; i < kSheds; ++i) {
            auto* shed = new EntityStructure();
            shed->LoadModel(kShed);
            D3DXVECTOR3 at(180.0f + 24.0f * static_cast<float>(i % 5), 0.0f, 200.0f + 30.0f * static_cast<float>(i / 5));
            at.y = world->GetTerrain()->GetHeight(at.x, at.z);
            shed->SetPositionRotation(&at, &facing);
            world->AddEntity(shed, true, true);
            shed->SetPhaseCount(3);
            shed->SetTimeToBuild(3.0f);
            Restart(shed);
            m_Sheds.push_back(shed);
        }
        const zuAStarPathManager* grid = world->GetPathManager();
        const bool mixed = workers >= 100;
        if (mixed) {
            // The forest marker over the site's three trees.
            m_Forest = new TerrainMarker();
            world->AddEntity(m_Forest, true, true, false);
            m_Forest->SetTerrainType("Forest");
            const float cell = world->GetTerrain()->GetCellSize();
            m_Forest->SetCorners(int(40 / cell), int(150 / cell), int(120 / cell) + 1, int(380 / cell) + 1);
        }
        for (int i = 0; i < workers; ++i) {
            Worker* worker = mixed && i < kForemen ? new Worker_Foreman() : new Worker();
            worker->LoadModel(kFigure);
            worker->SetConstructionRate(1.0f);
            D3DXVECTOR3 spot = NextSpot();
            while (grid->GetSearchValue(grid->CellAt(spot.x, spot.z), nullptr) == PATH_VALUE_BLOCKED) spot = NextSpot();
            spot.y = world->GetTerrain()->GetHeight(spot.x, spot.z);
            worker->SetPositionRotation(&spot, &facing);
            world->AddEntity(worker, true, true);
            worker->Initialize();
            if (mixed && i < kForemen) {
                m_SelfDirected.push_back(worker);
                continue;
            }
            if (mixed && i < kForemen + kCutters) {
                worker->ClearTrees(m_Forest, true);
                m_SelfDirected.push_back(worker);
                continue;
            }
            m_Workers.push_back(worker);
        }
        // The machines stand in a row south of the sheds, each beside the
        // marker it works.
        const float cell = world->GetTerrain()->GetCellSize();
        for (int i = 0; i < machines; ++i) {
            const bool grader = i % 2 == 1;
            EntityVehicle_Dozer* machine = grader ? new EntityVehicle_Grader() : new EntityVehicle_Dozer();
            machine->SetWorld(world);
            machine->LoadModel(grader ? kGrader : kDozer);
            world->AddEntity(machine, true, true);
            machine->Initialize();
            // Ten in two rows south of the sheds; more in rows of fifteen
            // further south, across the site.
            const int j = i - 10;
            const float x = i < 10 ? 180.0f + 28.0f * static_cast<float>(i % 5) : 40.0f + 28.0f * static_cast<float>(j % 15);
            const float z = i < 10 ? 270.0f + 24.0f * static_cast<float>(i / 5) : 330.0f + 24.0f * static_cast<float>(j / 15);
            D3DXVECTOR3 at(x, world->GetTerrain()->GetHeight(x, z), z);
            machine->SetPositionRotation(&at, &facing);
            auto* marker = new TerrainMarker();
            world->AddEntity(marker, true, true);
            const int cx = static_cast<int>((x + 8.0f) / cell), cz = static_cast<int>(z / cell);
            marker->SetTerrainType(grader ? "Grade" : "Rough");
            marker->SetCorners(cx, cz, cx + 3, cz + 2);
            marker->ShowHandles(false);
            auto* driver = new Person();
            driver->LoadModel(kFigure);
            world->AddEntity(driver, true, true);
            driver->Initialize();
            driver->SeatInVehicle(machine);
            m_Machines.push_back({driver, marker, grader});
        }
    }
    // The machines' dust goes while the world still holds everything: at the
    // world's teardown a dozer deletes its dust emitters again after they may
    // have gone already (a fault of the game's, reported, not the measure's).
    ~BuildingSite() {
        for (const MachineJob& job : m_Machines)
            if (auto* machine = dynamic_cast<EntityVehicle_Construction*>(job.driver->GetVehicle()))
                machine->RemoveDustEmitters();
    }
    BuildingSite(const BuildingSite&) = delete;
    BuildingSite& operator=(const BuildingSite&) = delete;

    D3DXVECTOR3 NextSpot() {
        std::uniform_real_distribution<float> across(160.0f, 320.0f);
        const float x = across(m_Random), z = across(m_Random);
        return D3DXVECTOR3(x, 0.0f, z);
    }
    static void Restart(EntityStructure* shed) {
        shed->SetUnderConstruction(true);
        shed->SetPhase(0, 0.0f, true);
        shed->CreateResourceContainers(0);
    }
    // Sends whoever has nothing to do to his shed, starting a finished shed
    // over; the number of orders given.
    int GiveOrders() {
        int given = 0;
        for (size_t i = 0; i < m_Workers.size(); ++i) {
            Worker* worker = m_Workers[i];
            if (worker->GetCurrentTask()) continue;
            EntityStructure* shed = m_Sheds[i % m_Sheds.size()];
            int phase = 0;
            float completion = 0.0f;
            shed->GetPhase(&phase, &completion);
            if (phase >= shed->GetPhaseCount() - 1 && completion >= 1.0f) Restart(shed);
            worker->RepairStructure(shed, true);
            ++given;
        }
        // An operator whose job ended gets his marker again, laid out afresh.
        for (const MachineJob& job : m_Machines) {
            if (job.driver->GetCurrentTask()) continue;
            job.marker->SetVisible(true);
            job.marker->SetTerrainType(job.grader ? "Grade" : "Rough");
            job.marker->SetCorners(job.marker->GetStartCornerX(), job.marker->GetStartCornerZ(),
                                   job.marker->GetEndCornerX(), job.marker->GetEndCornerZ());
            job.driver->WorkOnTerrainMarker(job.marker);
            ++given;
        }
        return given;
    }
    // How many machines are at work on their markers.
    int MachinesWorking() const {
        int working = 0;
        for (const MachineJob& job : m_Machines)
            if (auto* machine = dynamic_cast<EntityVehicle_Construction*>(job.driver->GetVehicle()))
                working += machine->GetJobStage() > 0;
        return working;
    }

    // How many of the crew stand at their work (the build step), and the
    // sheds' phases summed with their completion.
    int Working() const {
        int working = 0;
        for (Worker* worker : m_Workers) {
            GameTask* task = worker->GetCurrentTask();
            SubTask* step = task ? task->GetCurrentSubTask() : nullptr;
            working += step && step->GetKind() == SUBTASK_REPAIRINGSTRUCTURE;
        }
        return working;
    }
    float Progress() const {
        float total = 0.0f;
        for (EntityStructure* shed : m_Sheds) {
            int phase = 0;
            float completion = 0.0f;
            shed->GetPhase(&phase, &completion);
            total += static_cast<float>(phase) + completion;
        }
        return total;
    }

    const char* GetError() const { return m_Site.GetError(); }
    zuGraphicsManager& GetGraphics() { return m_Site.GetGraphics(); }
    AppWorld* GetWorld() const { return m_Site.GetWorld(); }

private:
    FreePlaySite m_Site;
    std::mt19937 m_Random;
    std::vector<EntityStructure*> m_Sheds;
    std::vector<Worker*> m_Workers;      // the builders, given orders
    std::vector<Worker*> m_SelfDirected;  // foremen and cutters, left to their own work
    TerrainMarker* m_Forest = nullptr;
    struct MachineJob {
        Person* driver;
        TerrainMarker* marker;
        bool grader;
    };
    std::vector<MachineJob> m_Machines;
};

}  // namespace building_site

using building_site::BuildingSite;
