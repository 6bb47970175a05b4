// The sample site at scale: 100 to 3,000 people building the ten tool sheds
// (five foremen and two tree cutters among them), beside ten machines, and
// 1,000 people beside a hundred machines, every machine with its operator
// seated working its job-site marker over and over. Measured without
// drawing: the world's update per 1/30 s frame, in wall time and in the CPU
// time of the updating thread ("update_cpu_ms", goal under 5 ms with 1,000
// people and 100 machines), and that time per person ("cpu_us_per_person",
// which stays flat while the work grows linearly with the crowd).
// "state_hash" fingerprints where everything ended up (every model's place,
// turn and bounds, the ground's heights): a change meant only to be faster
// must leave it as it was.
#include "bench/BuildingSite.h"
#include "bench/FreePlaySite.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr float kFrameSeconds = 1.0f / 30.0f;

// FNV-1a over the bits of every model's position, rotation and bounds, in the
// world's entity order, then over the ground's heights every two metres.
uint32_t StateHash(AppWorld& world) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    };
    for (zuEntity* entity : world.GetEntities()) {
        auto* model = dynamic_cast<zuEntityModel*>(entity);
        if (!model) continue;
        const D3DXVECTOR3 position = model->GetPosition();
        const D3DXQUATERNION rotation = model->GetRotation();
        mix(&position, sizeof position);
        mix(&rotation, sizeof rotation);
        if (const zuBoundingVolume* bounds = model->GetBounds()) {
            mix(bounds->min, sizeof bounds->min);
            mix(bounds->max, sizeof bounds->max);
        }
    }
    if (zuTerrain* terrain = world.GetTerrain())
        for (float z = 0.0f; z < terrain->GetLength(); z += 2.0f)
            for (float x = 0.0f; x < terrain->GetWidth(); x += 2.0f) {
                const float height = terrain->GetHeight(x, z);
                mix(&height, sizeof height);
            }
    return uint32_t(h ^ (h >> 32));
}

void BM_CrowdUpdate(benchmark::State& state) {
    const int people = int(state.range(0)), machines = int(state.range(1));
    auto site = std::make_unique<BuildingSite>(people, machines, "CrowdBenchWindow");
    if (site->GetError()) {
        state.SkipWithError(site->GetError());
        return;
    }
    zuGraphicsManager& graphics = site->GetGraphics();
    for (int i = 0; i < 30; ++i) {
        site->GiveOrders();
        graphics.Update(kFrameSeconds);
    }
    MeasureUpdates(state, graphics, kFrameSeconds, [&site] { site->GiveOrders(); });
    state.counters["cpu_us_per_person"] = state.counters["update_cpu_ms"] * 1e3 / people;
    state.counters["at_work"] = site->Working();
    state.counters["machines_working"] = site->MachinesWorking();
    // As a label: a counter would be printed rounded.
    state.SetLabel("state_hash=" + std::to_string(StateHash(*site->GetWorld())));
}
BENCHMARK(BM_CrowdUpdate)
    ->Args({100, 10})
    ->Args({300, 10})
    ->Args({1000, 10})
    ->Args({3000, 10})
    ->Args({1000, 100})
    ->Iterations(90)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
