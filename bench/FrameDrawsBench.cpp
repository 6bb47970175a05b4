// A frame of many small draws through the graphics manager's state caches,
// on the null backend and on the OpenGL backend (SDL's offscreen driver).
// Reports draws per millisecond.
#include "graphics/Buffers.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Vertex.h"
#include "platform/d3d9/D3D9Config.h"
#include "world/3DObject.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Draws per frame and quads in the vertex block, four vertices each; the draws_per_ms counter is
// built from it.
constexpr int kDraws = 2000;

// Draws many tiny lit quads, switching a few states between them as meshes do.
class ManyDraws : public zu3DObject {
public:
    // One vertex block holds every quad, while a single six-index block is shared by all draws,
    // each shifted to its own quad by the base vertex.
    explicit ManyDraws(zuGraphicsManager& gm) : m_Manager(gm) {
        m_Vertices = gm.CreateVertices(4 * kDraws, 0x152, D3DPOOL_MANAGED);
        m_Indices = gm.CreateIndices(6, D3DPOOL_MANAGED);
        auto* v = static_cast<VERTEX_WORLDPOS_NORM_DIFFUSE_UV*>(gm.LockVertices(m_Vertices));
        // The v check means a failed lock writes nothing; quads sit 50 to a row, 0.4 apart, so i =
        // 51 starts at x = -9.6, y = -7.6, and the last row lies at y = 7.6.
        for (int i = 0; v && i < kDraws; ++i) {
            float x = (i % 50) * 0.4f - 10.0f, y = (i / 50) * 0.4f - 8.0f;
            const float corners[4][2] = {{0, 0}, {0, 0.3f}, {0.3f, 0}, {0.3f, 0.3f}};
            for (int c = 0; c < 4; ++c)
                v[i * 4 + c] = {x + corners[c][0], y + corners[c][1], 20.0f, 0, 0, -1, 0xFF80C040, 0, 0};
        }
        gm.UnlockVertices(m_Vertices);
        auto* idx = static_cast<uint16_t*>(gm.LockIndices(m_Indices));
        // Two triangles over the corner order (0,0), (0,0.3), (0.3,0), (0.3,0.3).
        const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
        for (int i = 0; idx && i < 6; ++i) idx[i] = quad[i];
        gm.UnlockIndices(m_Indices);
    }
    // Stream and indices are set once; in the loop lighting flips each draw while the other four
    // states are set again to unchanged values, so the caches see both kinds of call.
    void Render(uint8_t) override {
        IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
        zuVertexBuffer* vb = m_Manager.GetVertexBuffer(m_Vertices);
        zuGraphicsManager::SetFVF(0x152);
        // 36 is the size of one nine-field vertex.
        device->SetStreamSource(0, vb->GetD3DBuffer(), 0, 36);
        device->SetIndices(m_Manager.GetIndexBuffer(m_Indices)->GetD3DBuffer());
        UINT base = m_Manager.GetVertexStart(m_Vertices);
        for (int i = 0; i < kDraws; ++i) {
            zuGraphicsManager::SetRenderState(D3DRS_LIGHTING, (i & 1) ? TRUE : FALSE);
            zuGraphicsManager::SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
            zuGraphicsManager::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
            zuGraphicsManager::SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
            zuGraphicsManager::SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
            // Each draw starts four vertices further on: i = 3 uses base + 12.
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<INT>(base + 4 * i), 0, 4, 0, 2);
        }
    }

private:
    zuGraphicsManager& m_Manager;
    zuGeometryHandle m_Vertices;
    zuGeometryHandle m_Indices;
};

HWND MakeWindow() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "BenchWindow";
    RegisterClassExA(&wc);
    return CreateWindowExA(0, "BenchWindow", "bench", 0, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
}

void RunFrames(benchmark::State& state, bool gl) {
    d3d9::ResetConfig();
    d3d9::Config().forceNullBackend = !gl;
    HWND window = gl ? MakeWindow() : nullptr;
    zuGraphicsManager gm;
    // A GL run that fell back to the null device is skipped, so its numbers never come from the
    // null backend.
    if (!gm.Initialize(window, nullptr, nullptr, false) || (gl && zuGraphicsManager::GetDevice()->IsNullDevice())) {
        state.SkipWithError("no device");
        return;
    }
    auto* scene = new ManyDraws(gm);
    gm.AddTopLevelObject(scene, false);
    for (auto _ : state) gm.Render(false, false);
    // kIsRate divides by elapsed seconds: 100 frames in 0.5 s gives 2000 * 100 / 1000 / 0.5 = 400
    // draws per millisecond.
    state.counters["draws_per_ms"] =
        benchmark::Counter(static_cast<double>(kDraws) * state.iterations() / 1000.0, benchmark::Counter::kIsRate);
    gm.ReleaseAllObjects();
    if (window) DestroyWindow(window);
}

void BM_FrameDrawsNull(benchmark::State& state) { RunFrames(state, false); }
void BM_FrameDrawsGL(benchmark::State& state) { RunFrames(state, true); }

BENCHMARK(BM_FrameDrawsNull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameDrawsGL)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The last argument 0 keeps a video driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
