// A hundred people on the sample site in a free-play world: every one walks
// to a spot across the site on a go-to order; on arrival every other one
// takes a break and strolls about the idle area, the rest get the next spot.
// Measured: the world's update per frame with the people ("update_ms", their
// route searches of the new orders included, with the orders a frame, the
// most in one frame and the slowest update), and the frame with the figures drawn on the OpenGL backend at
// 800 x 600 ("frame_ms", "fps") beside the renderer's own limit for the same
// triangles ("x_limit"), and the peak resident memory.
#include "bench/FreePlaySite.h"
#include "entities/GameTask.h"
#include "game/AppWorld.h"
#include "framework/Random.h"
#include "graphics/GraphicsManager.h"
#include "people/Person.h"
#include "terrain/Terrain.h"
#include "world/AStarPathManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr float kFrameSeconds = 1.0f / 30.0f;
constexpr int kPeople = 100;
const char* const kFigure = "resources/models/people/worker/worker.xml";

// The sample site as free play starts it, with the people on it.
class PeopleSite {
public:
    PeopleSite() : m_Site("PeopleBenchWindow"), m_Random(1402u) {
        AppWorld* world = m_Site.GetWorld();
        if (m_Site.GetError()) return;
        SeedRandom(5);
        const zuAStarPathManager* grid = world->GetPathManager();
        for (int i = 0; i < kPeople; ++i) {
            auto* person = new Person();
            person->LoadModel(kFigure);
            D3DXVECTOR3 start = NextSpot();
            while (grid->GetSearchValue(grid->CellAt(start.x, start.z), nullptr) == PATH_VALUE_BLOCKED)
                start = NextSpot();
            start.y = world->GetTerrain()->GetHeight(start.x, start.z);
            const D3DXQUATERNION facing(0, 0, 0, 1);
            person->SetPositionRotation(&start, &facing);
            world->AddEntity(person, true, true);
            person->Initialize();
            m_People.push_back(person);
        }
    }
    PeopleSite(const PeopleSite&) = delete;
    PeopleSite& operator=(const PeopleSite&) = delete;

    D3DXVECTOR3 NextSpot() {
        std::uniform_real_distribution<float> across(120.0f, 400.0f);
        const float x = across(m_Random), z = across(m_Random);
        return D3DXVECTOR3(x, 0.0f, z);
    }
    // Orders whoever has nothing to do; the number of orders given.
    int GiveOrders() {
        int given = 0;
        for (size_t i = 0; i < m_People.size(); ++i) {
            Person* person = m_People[i];
            // A go-to order is done once the walk is under way: the next
            // one waits for the arrival.
            if (person->GetCurrentTask() || person->GetPath()) continue;
            ++given;
            if (i % 2 == 1 && m_Walked[i]) {
                person->TakeBreak(false, GameTask::TASK_IDLE);
            } else {
                const D3DXVECTOR3 spot = NextSpot();
                person->GoToPosition(spot.x, spot.z, false);
                m_Walked[i] = true;
            }
        }
        return given;
    }

    const char* GetError() const { return m_Site.GetError(); }
    zuGraphicsManager& GetGraphics() { return m_Site.GetGraphics(); }
    const std::vector<Person*>& GetPeople() const { return m_People; }

private:
    FreePlaySite m_Site;
    std::mt19937 m_Random;
    std::vector<Person*> m_People;
    bool m_Walked[kPeople] = {};
};

std::unique_ptr<PeopleSite> g_Site;

PeopleSite& Site() {
    if (!g_Site) g_Site = std::make_unique<PeopleSite>();
    return *g_Site;
}

void BM_PeopleUpdate(benchmark::State& state) {
    PeopleSite& site = Site();
    if (site.GetError()) {
        state.SkipWithError(site.GetError());
        return;
    }
    zuGraphicsManager& graphics = site.GetGraphics();
    for (int i = 0; i < 30; ++i) {
        site.GiveOrders();
        graphics.Update(kFrameSeconds);
    }
    long orders = 0;
    int most = 0, frames = 0;
    MeasureUpdates(state, graphics, kFrameSeconds, [&] {
        // Each go-to order is one route search in the next update.
        const int given = site.GiveOrders();
        orders += given;
        most = std::max(most, given);
        ++frames;
    });
    state.counters["orders_per_frame"] = frames ? double(orders) / frames : 0.0;
    state.counters["most_orders_in_a_frame"] = most;
}
BENCHMARK(BM_PeopleUpdate)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PeopleFrameDrawn(benchmark::State& state) {
    PeopleSite& site = Site();
    if (site.GetError()) {
        state.SkipWithError(site.GetError());
        return;
    }
    MeasureDrawnFrames(state, site.GetGraphics(), kFrameSeconds, [&site] { site.GiveOrders(); });
}
BENCHMARK(BM_PeopleFrameDrawn)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The frame goal is meant for the software rasterizer with two threads.
    setenv("LP_NUM_THREADS", "2", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_Site.reset();
    return 0;
}
