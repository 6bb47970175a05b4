// Saving and loading a late free-play game on the sample site: the open
// ground begun on the OpenGL backend at 800 x 600, a crew of 100 workers and
// 30 machines (dozers, graders, excavators and pickups) put on it as the
// starting units are, the game run for a while, then written with its
// run-time state as a saved game is written, and a saved game loaded in
// place of the world on screen as the player status window loads it (the
// old world let go, the new one read, placed and started). Each reports
// milliseconds per save or load in wall time ("ms") and in the thread's CPU
// time ("cpu_ms"); a summary with the goals (save under 50 ms, load under
// 50 ms of CPU time) follows the run on standard error. The save
// flow's own one-second pause and its screenshot are not part of the save.
#include "bench/GameContentDevice.h"
#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "game/AppWorld.h"
#include "game/Game.h"
#include "framework/Random.h"
#include "game/ScenarioManager.h"
#include "world/EntityFactory.h"
#include "world/SpawnPoint.h"
#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"
#include "platform/d3d9/D3D9Config.h"
#include "platform/win32/Win32.h"
#include "screens/FrontEndWindows.h"
#include "screens/GameWindows.h"
#include "screens/PlayerWindows.h"
#include "screens/ProjectWindows.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kWorkers = 100;
constexpr int kMachines = 30;
// The tool shed, the first level of the list.
constexpr int kFreePlayLevel = 0;
constexpr int kVehicleKind = 16;

// The crew placed at the site's spawn points; how many were placed.
int PutCrew(AppWorld* world) {
    zuSpawnPoint* people = world->GetWorkerSpawnPoint();
    auto* machines = dynamic_cast<zuSpawnPoint*>(world->FindEntityByName("VehicleSpawnPoint"));
    zuInitMgr* init = zuInitMgr::GetInstance();
    const char* const machineKinds[] = {"Vehicle_Dozer", "Vehicle_Grader", "Vehicle_Excavator", "Vehicle_Pickup"};
    int placed = 0;
    for (int i = 0; i < kWorkers + kMachines; ++i) {
        const bool machine = i >= kWorkers;
        const char* initID = machine ? machineKinds[i % 4] : "Person_Worker";
        EntityFactory::EntityPtr made =
            EntityFactory::Create(machine ? "EntityVehicle_Construction" : "Worker");
        zuInitData* record = init->GetInitData("Entity", initID);
        if (!made || !record) continue;
        zuEntity* entity = made.get();
        entity->SetWorld(world);
        entity->ApplyInitData(record);
        entity->SetInitUniqueID(initID);
        zuSpawnPoint* spawn = entity->HasKind(kVehicleKind) ? machines : people;
        if (auto* model = dynamic_cast<zuEntityModel*>(entity); model && spawn) spawn->PlaceEntity(model);
        if (!world->AddEntity(entity, true, true)) continue;
        made.release();
        entity->Initialize();
        ++placed;
    }
    return placed;
}

double g_SaveMs = -1.0;
double g_LoadMs = -1.0;

double g_SaveCpuMs = -1.0;
double g_LoadCpuMs = -1.0;

// Milliseconds per run in wall time ("ms") and in the thread's CPU time
// ("cpu_ms"); the CPU time is returned.
double ReportMs(benchmark::State& state, const SpanClock& clock) {
    const double runs = static_cast<double>(state.iterations());
    const double ms = runs > 0 ? clock.WallMs() / runs : 0.0, cpuMs = runs > 0 ? clock.CpuMs() / runs : 0.0;
    state.counters["ms"] = ms;
    state.counters["cpu_ms"] = cpuMs;
    return cpuMs;
}

// The game's window, graphics manager, HUD and the first job's world;
// everything is taken down again when it goes.
class SavedSite {
public:
    SavedSite() : m_Device("GameSaveLoadBenchWindow") {
        m_SaveFile = (BenchContentDir().parent_path() / "GameSaveLoadBench.xml").string();
        if (!m_Device.IsReady()) {
            m_Error = "no OpenGL device";
            return;
        }
        GUIManager* gui = GUIManager::GetInstance();
        m_Hud = new GameHudWindow("UI/qor_hud.zub");
        gui->AddWindow(m_Hud);
        gui->CloseWindow(m_Hud, GUI_RESULT_OK);
        Game* game = Game::GetInstance();
        game->SetHudWindow(m_Hud);

        ScenarioManager::GetInstance()->LoadAll();
        if (!BeginJob(kFreePlayLevel, GAMETYPE_FREEPLAY) || !game->GetWorld()) {
            m_Error = "free play does not begin";
            return;
        }
        AppWorld* world = dynamic_cast<AppWorld*>(game->GetWorld());
        if (PutCrew(world) != kWorkers + kMachines) {
            m_Error = "the crew cannot be placed";
            return;
        }
        // A while of the game at its fastest, so that the crew has spread out.
        game->SetGameSpeed(5);
        for (int i = 0; i < 1200; ++i) m_Device.GetGraphics().Update(kFrameSeconds);
        m_Entities = int(world->GetEntities().size());
        if (!world->SaveFile(m_SaveFile, true)) m_Error = "the saved game cannot be written";
    }

    ~SavedSite() {
        Game* game = Game::GetInstance();
        if (m_Hud && game->GetWorld()) m_Hud->ActivateWorld(false, false);
        game->SetHudWindow(nullptr);
        game->SetGameType(GAMETYPE_MENUS);
        ScenarioManager::GetInstance()->FreeAll();
        if (GUIManager* gui = GUIManager::GetInstance(); gui && m_Hud) gui->RemoveWindow(m_Hud);
        std::filesystem::remove(m_SaveFile);
    }

    SavedSite(const SavedSite&) = delete;
    SavedSite& operator=(const SavedSite&) = delete;

    const char* GetError() const { return m_Error; }
    const std::string& GetSaveFile() const { return m_SaveFile; }
    int GetEntityCount() const { return m_Entities; }

private:
    GameContentDevice m_Device;
    std::string m_SaveFile;
    GameHudWindow* m_Hud = nullptr;
    const char* m_Error = nullptr;
    int m_Entities = 0;
};

void BM_SaveGame(benchmark::State& state) {
    SavedSite site;
    if (site.GetError()) {
        state.SkipWithError(site.GetError());
        return;
    }
    zuWorld* world = Game::GetInstance()->GetWorld();
    const SpanClock clock;
    for (auto _ : state)
        if (!world->SaveFile(site.GetSaveFile(), true)) state.SkipWithError("the save failed");
    g_SaveCpuMs = ReportMs(state, clock);
    g_SaveMs = state.counters["ms"];
    state.counters["entities"] = site.GetEntityCount();
    state.counters["file_KB"] = double(std::filesystem::file_size(site.GetSaveFile())) / 1024.0;
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadGame(benchmark::State& state) {
    SavedSite site;
    if (site.GetError()) {
        state.SkipWithError(site.GetError());
        return;
    }
    Game* game = Game::GetInstance();
    const SpanClock clock;
    for (auto _ : state)
        if (!game->LoadGame(site.GetSaveFile())) state.SkipWithError("the load failed");
    g_LoadCpuMs = ReportMs(state, clock);
    g_LoadMs = state.counters["ms"];
    if (zuWorld* loaded = game->GetWorld()) state.counters["entities"] = double(loaded->GetEntities().size());
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_SaveMs >= 0.0 || g_LoadMs >= 0.0) {
        std::fprintf(stderr, "Free play on the sample site, %d workers and %d machines, LP_NUM_THREADS=%s:\n",
                     kWorkers, kMachines, std::getenv("LP_NUM_THREADS"));
        if (g_SaveMs >= 0.0)
            std::fprintf(stderr, "  save %9.2f ms, %9.2f ms of CPU time (goal: under 50 ms)\n", g_SaveMs, g_SaveCpuMs);
        if (g_LoadMs >= 0.0)
            std::fprintf(stderr, "  load %9.2f ms, %9.2f ms of CPU time (goal: under 50 ms of CPU time)\n", g_LoadMs,
                         g_LoadCpuMs);
    }
    return 0;
}
