// The sample site at scale: 100 to 3,000 people building the ten tool sheds
// (five foremen and two tree cutters among them), beside ten machines, and
// 1,000 people beside a hundred machines, every machine with its operator
// seated working its job-site marker over and over. Measured without
// drawing: the world's update per 1/30 s frame, in wall time and in the CPU
// time of the updating thread ("update_cpu_ms", goal under 5 ms with 1,000
// people and 100 machines), and that time per person ("cpu_us_per_person",
// which stays flat while the work grows linearly with the crowd).
#include "bench/BuildingSite.h"
#include "bench/FreePlaySite.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr float kFrameSeconds = 1.0f / 30.0f;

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
