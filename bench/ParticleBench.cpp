// Twenty emitters of 500 particles each, updated and drawn every frame, on
// the null backend and on the OpenGL backend (SDL's offscreen driver).
// Reports microseconds per frame.
#include "graphics/GraphicsManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "world/environment/ParticleEmitter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Twenty emitters of 500 records each make the "particles" counter 10,000 when every pool is full.
constexpr int kEmitters = 20, kParticles = 500;

HWND MakeWindow() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "ParticleBenchWindow";
    RegisterClassExA(&wc);
    return CreateWindowExA(0, "ParticleBenchWindow", "bench", 0, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
}

// The config is reset on each run, so the null flag set for one benchmark does not carry into the
// next; only the OpenGL run gets a window.
void RunFrames(benchmark::State& state, bool gl) {
    d3d9::ResetConfig();
    d3d9::Config().forceNullBackend = !gl;
    HWND window = gl ? MakeWindow() : nullptr;
    auto gm = std::make_unique<zuGraphicsManager>();
    // The OpenGL run is skipped when initialization falls back to the null device, so its timings
    // never come from the null backend.
    if (!gm->Initialize(window, nullptr, nullptr, false) || (gl && zuGraphicsManager::GetDevice()->IsNullDevice())) {
        state.SkipWithError("no device");
        return;
    }
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0, 20, -80), at(0, 10, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, 4.0f / 3.0f, 1.0f, 1000.0f);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);

    // Full pools: a fast rate and lives long enough that every record flies.
    std::vector<std::unique_ptr<zuParticleEmitter>> emitters;
    for (int i = 0; i < kEmitters; ++i) {
        auto emitter = std::make_unique<zuParticleEmitter>();
        emitter->SetEmitRate(1000.0f);
        emitter->SetLifeTime(10.0f);
        emitter->SetStartVelocityFor(2.0f);
        emitter->SetStartVelocityX(4.0f);
        emitter->SetStartVelocityZ(4.0f);
        emitter->SetGravity(0, -1.0f, 0);
        emitter->SetScaleRange(0.3f, 0.5f, 0.3f, 0.5f);
        // Five columns by four rows: for example, i = 7 gives x = 2 * 10 - 20 = 0 and z = 1 * 10 =
        // 10, so x spans -20 to 20 and z spans 0 to 30.
        emitter->SetPosition(float(i % 5) * 10.0f - 20.0f, 0.0f, float(i / 5) * 10.0f);
        emitter->Setup(kParticles, true, nullptr, nullptr);
        // One second at a rate of 1000 asks for twice the 500 records before any frame is timed.
        emitter->Update(1.0f);
        emitters.push_back(std::move(emitter));
    }
    for (auto _ : state) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
        device->BeginScene();
        // All emitters advance one sixtieth of a second before any is drawn.
        for (auto& emitter : emitters) emitter->Update(1.0f / 60.0f);
        for (auto& emitter : emitters) emitter->Render(0);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    // Only the first emitter is counted, then scaled by twenty, since all emitters share the same
    // settings.
    state.counters["particles"] = double(emitters.front()->GetLiveCount() * kEmitters);
    // Emitters go first while the device still exists, and the device goes before the window it
    // was created on.
    emitters.clear();
    gm.reset();
    if (window) DestroyWindow(window);
}

void BM_ParticlesNull(benchmark::State& state) { RunFrames(state, false); }
void BM_ParticlesGL(benchmark::State& state) { RunFrames(state, true); }

BENCHMARK(BM_ParticlesNull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticlesGL)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // An overwrite flag of zero keeps any driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
