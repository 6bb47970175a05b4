// Terrain height and ray queries on the sample site's heightmap, and the
// frame time of drawing the sample site on the OpenGL backend.
#include "bench/BenchClock.h"
#include "framework/FileIO.h"
#include "graphics/Camera.h"
#include "terrain/Terrain.h"
#include "world/AStarPathManager.h"
#include "world/World.h"
#include "graphics/GraphicsManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "platform/win32/Win32.h"
#include "terrain/DynamicDecal.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

zuTerrain* SampleTerrain() {
    static zuTerrain* terrain = [] {
        zuTerrain* t = new zuTerrain();
        const std::string map =
            (std::filesystem::path(__FILE__).parent_path().parent_path() / "content/resources/worlds/heightmap/samplesite.tga")
                .string();
        t->GenerateHeightMapVerts(map, 512, 40, 512, true);
        t->BuildLayeredPatches();
        return t;
    }();
    return terrain;
}

void BM_TerrainHeight(benchmark::State& state) {
    zuTerrain* terrain = SampleTerrain();
    float x = 0.37f, z = 0.91f, sum = 0.0f;
    for (auto _ : state) {
        x += 7.31f;
        z += 3.17f;
        if (x >= 512.0f) x -= 512.0f;
        if (z >= 512.0f) z -= 512.0f;
        sum += terrain->GetHeight(x, z);
    }
    benchmark::DoNotOptimize(sum);
    state.counters["per_ms"] = benchmark::Counter(double(state.iterations()) / 1000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TerrainHeight);

// Picking-like rays: from 60 units above the ground toward a point 80 units
// away and below it.
void BM_TerrainRay(benchmark::State& state) {
    zuTerrain* terrain = SampleTerrain();
    float x = 40.0f, z = 60.0f;
    int hits = 0;
    D3DXVECTOR3 point, normal;
    for (auto _ : state) {
        x += 13.7f;
        z += 9.1f;
        if (x >= 430.0f) x -= 390.0f;
        if (z >= 430.0f) z -= 390.0f;
        hits += terrain->IntersectRay(D3DXVECTOR3(x, 100, z), D3DXVECTOR3(x + 60, -20, z + 50), &point, &normal);
    }
    benchmark::DoNotOptimize(hits);
    state.counters["per_ms"] = benchmark::Counter(double(state.iterations()) / 1000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TerrainRay);

// Loading a job-site marker's saved progress with every cell shown, on the
// null device: the time grows with the cells (up to 255 x 255, a marker over
// the whole sample site), not with their square.
void BM_ProgressDecalLoad(benchmark::State& state) {
    d3d9::ResetConfig();
    auto graphics = std::make_unique<zuGraphicsManager>();
    if (!graphics->Initialize(nullptr, nullptr, nullptr, false)) {
        state.SkipWithError("no device");
        return;
    }
    {
        zuTerrain terrain;
        const std::string map = (std::filesystem::path(__FILE__).parent_path().parent_path() /
                                 "content/resources/worlds/heightmap/samplesite.tga")
                                    .string();
        terrain.GenerateHeightMapVerts(map, 512, 40, 512, true);
        const int side = int(state.range(0));
        TiXmlElement saved("LinkedMarker");
        auto add = [&saved](const char* name, int value) {
            TiXmlElement* child = new TiXmlElement(name);
            child->LinkEndChild(new TiXmlText(std::to_string(value)));
            saved.LinkEndChild(child);
        };
        add("iTotal", side * side);
        for (int cell = side * side - 1; cell >= 0; --cell) add("iQuad", cell);
        const unsigned int white = 0xFFFFFFFFu;
        for (auto _ : state) {
            DynamicDecal decal(&terrain, "", 0, 0, side, side, 1.0f, 1.0f, true, &white, 0, 0, 0, 1.0f, 1.0f, false,
                               false, 0.0f, 0.0f);
            decal.Load(&saved);
            benchmark::DoNotOptimize(decal.GetShownCount());
        }
        state.SetComplexityN(int64_t(side) * side);
    }
    graphics.reset();
    d3d9::ResetConfig();
}
BENCHMARK(BM_ProgressDecalLoad)->Arg(64)->Arg(128)->Arg(255)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// The sample site from beyond its west edge, looking east over the pond.
class SiteCamera : public zuCamera {
public:
    void Update(float) override {
        const D3DXVECTOR3 eye(-200, 80, 220), at(300, 45, 220), up(0, 1, 0);
        D3DXMatrixLookAtLH(&m_View, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&m_Projection, D3DX_PI / 4, 800.0f / 600.0f, 1.0f, 3000.0f);
        m_Position = eye;
    }
};

// Loads the sample site into a world the graphics manager draws (and owns).
bool LoadSite(zuGraphicsManager& gm) {
    zuWorld* world = new zuWorld();
    world->SetCamera(new SiteCamera());
    world->GetCamera()->Update(0.0f);
    world->GetPathManager()->Initialize(0);
    world->LoadFile("resources/worlds/samplesite.xml", false);
    if (!world->GetTerrain() || world->GetTerrain()->GetVertexCount() == 0) {
        delete world;
        return false;
    }
    world->InitializeEntities();
    gm.AddTopLevelObject(world, true);
    return true;
}

// The sample site as the game window shows it, 800 x 600, from its fixed
// camera: one whole frame per iteration.
void BM_TerrainDrawGL(benchmark::State& state) {
    d3d9::ResetConfig();
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(BenchContentDir());
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "TerrainBenchWindow";
    RegisterClassExA(&wc);
    HWND window = CreateWindowExA(0, "TerrainBenchWindow", "bench", 0, 0, 0, 800, 600, nullptr, nullptr, nullptr,
                                  nullptr);
    {
        zuGraphicsManager gm;
        if (!gm.Initialize(window, nullptr, nullptr, false) || zuGraphicsManager::GetDevice()->IsNullDevice()) {
            state.SkipWithError("no device");
        } else if (zuFileIO::GetInstance()->AddSearchPath("resources"), !LoadSite(gm)) {
            state.SkipWithError("the sample site does not load");
        } else {
            for (auto _ : state) gm.Render(false, false);
            state.counters["triangles"] = double(gm.GetTriangleCount());
        }
        gm.ReleaseAllObjects();
        zuFileIO::GetInstance()->RemoveSearchPath("resources");
    }
    if (window) DestroyWindow(window);
    std::filesystem::current_path(previous);
}
BENCHMARK(BM_TerrainDrawGL)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
