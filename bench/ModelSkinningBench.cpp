// Animating and skinning 200 sample figures per frame on the null device:
// each figure advances its walk, blends its bone pose and rewrites its
// skinned vertices. Reports microseconds per figure.
#include "bench/BenchClock.h"
#include "models/ClipClock.h"
#include "graphics/GraphicsManager.h"
#include "models/Model.h"
#include "models/ModelManager.h"
#include "platform/d3d9/D3D9Config.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <vector>

namespace {

constexpr int kFigures = 200;

void BM_AnimateAndSkinFigures(benchmark::State& state) {
    if (chdir(BenchContentDir().c_str()) != 0) {
        state.SkipWithError("no content folder");
        return;
    }
    d3d9::Config().forceNullBackend = true;
    zuGraphicsManager graphics;
    if (!graphics.Initialize(nullptr, nullptr, nullptr, false)) {
        state.SkipWithError("no device");
        return;
    }
    zuModelManager* models = zuModelManager::GetInstance();
    std::vector<zuModel*> figures;
    for (int i = 0; i < kFigures; ++i) {
        zuModel* figure = models->LoadModelDefinition("resources/models/people/worker/worker.xml", nullptr, true);
        if (!figure) {
            state.SkipWithError("the sample figure did not load");
            return;
        }
        // Two channels each, so the pose is blended as well as sampled.
        figure->PlayAnimation("walk", true, 0.0f, 1.0f, 0);
        figure->PlayAnimation("idle", true, 0.5f, 0.5f, 1);
        figures.push_back(figure);
    }
    for (auto _ : state) {
        zuClipClock::Advance(0.1f);
        for (zuModel* figure : figures) {
            figure->Animate(true);
            figure->SkinMesh();
        }
    }
    // Seconds per figure, shown with its SI prefix (u: microseconds).
    state.counters["per_figure"] = benchmark::Counter(double(state.iterations()) * kFigures,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (zuModel* figure : figures) models->ReleaseModel(figure);
    models->ReleaseAll();
}
BENCHMARK(BM_AnimateAndSkinFigures)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
