// The sample site's free-play world as the main menu's free-play button
// starts it, for the benchmarks that run it: the game's window and graphics
// manager, the world loaded, placed in the game and under the HUD's first
// view. Everything is taken down again, in the game's order, when it goes.
// Also the small measures those benchmarks share.
#pragma once

#include "bench/BenchClock.h"
#include "bench/GameContentDevice.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "game/GameCamera.h"
#include "graphics/GraphicsManager.h"
#include "terrain/DraggableDecalManager.h"
#include "terrain/Terrain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

class FreePlaySite {
public:
    explicit FreePlaySite(const char* windowClass) : m_Device(windowClass) {
        if (!m_Device.IsReady()) {
            m_Error = "no OpenGL device";
            return;
        }
        Game* game = Game::GetInstance();
        AppWorld* world = new AppWorld();
        zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance();
        if (decals) decals->SetWorld(world);
        world->ResetPathManager();
        world->LoadFile(kSite, false);
        if (!world->GetTerrain() || world->GetTerrain()->GetVertexCount() == 0) {
            if (decals && decals->GetWorld() == world) decals->SetWorld(nullptr);
            delete world;
            m_Error = "the sample site does not load";
            return;
        }
        game->SetWorld(world);
        game->SetGameType(GAMETYPE_FREEPLAY);
        game->SetGameSpeed(1);
        world->InitializeEntities();
        m_Device.GetGraphics().AddTopLevelObject(world, true);
        m_World = world;
        // The HUD's view of a newly activated world.
        if (GameCamera* camera = world->GetGameCamera()) {
            const D3DXVECTOR2 start = world->GetStartPoint();
            camera->SetPosition(D3DXVECTOR3(start.x, 0.0f, start.y));
            camera->SetZoom(0.5f);
        }
    }

    ~FreePlaySite() {
        Game* game = Game::GetInstance();
        zuDraggableDecalManager* decals = zuDraggableDecalManager::GetInstance();
        if (decals && m_World && decals->GetWorld() == m_World) decals->SetWorld(nullptr);
        if (m_World && game->GetWorld() == m_World) game->SetWorld(nullptr);
        game->SetGameType(GAMETYPE_MENUS);
        // The graphics manager owns the world and lets it go with the device.
    }

    FreePlaySite(const FreePlaySite&) = delete;
    FreePlaySite& operator=(const FreePlaySite&) = delete;

    // Null when the site is ready.
    const char* GetError() const { return m_Error; }
    zuGraphicsManager& GetGraphics() { return m_Device.GetGraphics(); }
    AppWorld* GetWorld() const { return m_World; }

private:
    static constexpr const char* kSite = "resources/worlds/samplesite.xml";

    GameContentDevice m_Device;
    AppWorld* m_World = nullptr;
    const char* m_Error = nullptr;
};

// The resident peak of the process in megabytes.
inline double PeakResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return -1.0;
}

inline double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Frames drawn on the site: before each, `beforeFrame` (orders and the
// like, outside the measure); then the frame's time (wall, and the CPU time
// of this thread), frames a second, the plain-GL limit of the same triangles
// and the ratio to it, and the peak. The limit is timed between the frames,
// in turns with ours, so that a swing of the machine's load falls on both
// alike.
inline void MeasureDrawnFrames(benchmark::State& state, zuGraphicsManager& graphics, float frameSeconds,
                               const std::function<void()>& beforeFrame) {
    constexpr int kLimitTurn = 10;
    IDirect3DDevice9* device = zuGraphicsManager::GetDevice();
    for (int i = 0; i < 5; ++i) {
        beforeFrame();
        graphics.Update(frameSeconds);
        graphics.Render(true, false);
    }
    device->CaptureTriangles(true);
    graphics.Render(true, false);
    device->CaptureTriangles(false);
    double wallMs = 0.0, cpuMs = 0.0, limitMs = 0.0;
    int frames = 0, limits = 0;
    for (auto _ : state) {
        beforeFrame();
        const SpanClock clock;
        graphics.Update(frameSeconds);
        graphics.Render(true, false);
        wallMs += clock.WallMs();
        cpuMs += clock.CpuMs();
        // A stretch of ten frames of the limit after every ten of ours: one
        // frame alone would be timed with the driver's start and finish.
        if (++frames % kLimitTurn != 0) continue;
        const double limit = device->TimeCapturedTriangles(kLimitTurn);
        if (limit > 0) limitMs += limit, ++limits;
    }
    const double frameMs = frames ? wallMs / frames : 0.0;
    limitMs = limits ? limitMs / limits : 0.0;
    state.counters["frame_ms"] = frameMs;
    state.counters["frame_cpu_ms"] = frames ? cpuMs / frames : 0.0;
    state.counters["fps"] = frameMs > 0 ? 1000.0 / frameMs : 0.0;
    state.counters["limit_ms"] = limitMs;
    state.counters["x_limit"] = limitMs > 0 ? frameMs / limitMs : 0.0;
    state.counters["peak_MB"] = PeakResidentMb();
}

// Updates timed one by one, each after `beforeFrame` (outside the measure):
// the mean and the slowest update, in wall time and in the thread's CPU time.
inline void MeasureUpdates(benchmark::State& state, zuGraphicsManager& graphics, float frameSeconds,
                           const std::function<void()>& beforeFrame) {
    int frames = 0;
    double slowestMs = 0.0, wallMs = 0.0, cpuMs = 0.0, slowestCpuMs = 0.0;
    for (auto _ : state) {
        beforeFrame();
        const SpanClock clock;
        graphics.Update(frameSeconds);
        const double cpu = clock.CpuMs(), wall = clock.WallMs();
        wallMs += wall;
        cpuMs += cpu;
        slowestMs = std::max(slowestMs, wall);
        slowestCpuMs = std::max(slowestCpuMs, cpu);
        ++frames;
    }
    state.counters["update_ms"] = frames ? wallMs / frames : 0.0;
    state.counters["update_cpu_ms"] = frames ? cpuMs / frames : 0.0;
    state.counters["slowest_update_ms"] = slowestMs;
    state.counters["slowest_update_cpu_ms"] = slowestCpuMs;
}
