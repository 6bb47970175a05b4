// Fifty path followers with the worker figure walking routes across the
// sample site in a game world on the null device: the time of one world
// update (30 frames a second of game time), the route searches of the
// followers that arrive included.
#include "bench/BenchClock.h"
#include "entities/EntityAnimator.h"
#include "framework/FileIO.h"
#include "game/AppWorld.h"
#include "graphics/GraphicsManager.h"
#include "models/ModelManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/Terrain.h"
#include "world/AStarPathManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

namespace {

const char* const kFigure = "resources/models/people/worker/worker.xml";
const int kFollowers = 50;
long g_Failed = 0;

// Walks to one spot after another, chosen by a fixed-seed generator.
class RouteWalker : public EntityAnimator {
public:
    RouteWalker(unsigned seed, long* searches) : m_Random(seed), m_Searches(searches) {
        SetTurnRate(4.0f);
        SetMoveSpeed(2.5f);
        SetBigEntity(false);
    }
    void Update(float seconds) override {
        EntityAnimator::Update(seconds);
        if (GetPath()) return;
        const D3DXVECTOR3 spot = NextSpot();
        ++*m_Searches;
        if (!MoveTo(spot.x, spot.z)) ++g_Failed;
    }
    D3DXVECTOR3 NextSpot() {
        std::uniform_real_distribution<float> across(120.0f, 400.0f);
        const float x = across(m_Random), z = across(m_Random);
        return D3DXVECTOR3(x, 0.0f, z);
    }

private:
    std::mt19937 m_Random;
    long* m_Searches;
};

void BM_PathFollowersFrame(benchmark::State& state) {
    d3d9::ResetConfig();
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(BenchContentDir());
    zuFileIO::GetInstance()->AddSearchPath("resources");
    long searches = 0;
    {
        zuGraphicsManager gm;
        if (!gm.Initialize(nullptr, nullptr, nullptr, false)) {
            state.SkipWithError("no device");
        } else {
            AppWorld* world = new AppWorld();
            zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance();
            if (decals) decals->SetWorld(world);
            world->ResetPathManager();
            world->LoadFile("resources/worlds/samplesite.xml", false);
            if (!world->GetTerrain() || world->GetTerrain()->GetVertexCount() == 0) {
                state.SkipWithError("the sample site does not load");
            } else {
                world->InitializeEntities();
                const zuAStarPathManager* grid = world->GetPathManager();
                for (int i = 0; i < kFollowers; ++i) {
                    RouteWalker* walker = new RouteWalker(1402u + unsigned(i), &searches);
                    walker->LoadModel(kFigure);
                    // On dry, open ground: the pond's cells are closed to everyone.
                    D3DXVECTOR3 start = walker->NextSpot();
                    while (grid->GetSearchValue(grid->CellAt(start.x, start.z), nullptr) == PATH_VALUE_BLOCKED)
                        start = walker->NextSpot();
                    start.y = world->GetTerrain()->GetHeight(start.x, start.z);
                    const D3DXQUATERNION facing(0, 0, 0, 1);
                    walker->SetPositionRotation(&start, &facing);
                    world->AddEntity(walker, true, true, false);
                }
                // A few seconds so that every follower is on its way.
                for (int i = 0; i < 90; ++i) world->Update(1.0f / 30.0f);
                searches = 0;
                g_Failed = 0;
                for (auto _ : state) world->Update(1.0f / 30.0f);
                state.counters["searches_per_frame"] = double(searches) / double(state.iterations());
                state.counters["failed_searches"] = double(g_Failed);
            }
            if (decals && decals->GetWorld() == world) decals->SetWorld(nullptr);
            delete world;
        }
        zuModelManager::GetInstance()->ReleaseAll();
    }
    zuFileIO::GetInstance()->RemoveSearchPath("resources");
    std::filesystem::current_path(previous);
}
BENCHMARK(BM_PathFollowersFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
