// The career's balance: each of the three Hollin Ridge jobs played headless
// at the top speed step on the shipped content, by a player who does the
// obvious: hires the crew the hire bar offers and leases the machines the
// job names, puts down the structures it asks for, and sends each hand to
// his work once, when he arrives, with the player's clicks: the worker
// selected, then the foundation, the machine or the marker. Beside that play, plays that should still
// win (a start three days late, the foreman walked away from the site, more
// or fewer hands) and plays that should lose (a crew hired and left idle, a
// crew too small). The game's windows are all there, as the game builds
// them: random events show in the events window and hints in the hint
// window, and each is answered at once with its default button (an event's
// question "yes"). Each play runs with a few seeds, each in a process of its
// own.
//
// Then the whole career in one process, as a player plays it with the crew
// the README names (the foreman walked beside the sheds): a new company from
// the new game window, the first job begun from its briefing, played to its
// end, the summary's Continue, the player status window's Continue, the next
// briefing, and so on through the third job to the credits.
//
// Per play and seed it prints the job's end: won or lost (and why), the day
// it ended on against the limit, the money left and each stock left with the
// resupplies used, the events and hints shown, and the seconds a player
// would have spent at the frames' pace. The game's clock is stopped and
// stepped with the frames, so that deliveries, which run on that clock, take
// the game time they take in play.
//
//     build/bench/bench_CareerBalanceBench            every job, three seeds; the career, three seeds
//     build/bench/bench_CareerBalanceBench 2 5         the second job, five seeds
//     build/bench/bench_CareerBalanceBench career 2    the career, two seeds
#include "entities/EntityStructure.h"
#include "entities/FloatingModel.h"
#include "entities/GameTask.h"
#include "framework/FileIO.h"
#include "framework/InitMgr.h"
#include "framework/Random.h"
#include "framework/Timer.h"
#include "game/AppWorld.h"
#include "game/FinanceManager.h"
#include "game/Game.h"
#include "game/GameWindowTable.h"
#include "game/HudPort.h"
#include "game/Scenario.h"
#include "game/ScenarioManager.h"
#include "game/ScenarioRules.h"
#include "graphics/GraphicsManager.h"
#include "gui/GUIManager.h"
#include "gui/layout/Grid.h"
#include "models/ClipClock.h"
#include "people/Worker.h"
#include "people/Worker_Construction.h"
#include "people/Worker_EquipmentOperator.h"
#include "people/Worker_Foreman.h"
#include "platform/d3d9/D3D9Config.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/TextBox.h"
#include "screens/EventWindow.h"
#include "screens/FrontEndWindows.h"
#include "screens/GameWindows.h"
#include "screens/HintDlg.h"
#include "screens/PlayerWindows.h"
#include "screens/ProjectWindows.h"
#include "terrain/DynamicDecal.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainMarker.h"
#include "tests/common/HudPlacing.h"
#include "vehicles/EntityVehicle_Dozer.h"
#include "vehicles/EntityVehicle_Excavator.h"
#include "vehicles/EntityVehicle_Paver.h"
#include "world/Entity.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The wall time of a frame: 1/30 s, or BALANCE_FRAME_SECONDS for the long
// frames of a slow machine.
const float kFrameSeconds = [] {
    const char* text = std::getenv("BALANCE_FRAME_SECONDS");
    const float seconds = text ? float(std::atof(text)) : 0.0f;
    return seconds > 0.0f && seconds <= 1.0f ? seconds : 1.0f / 30.0f;
}();
constexpr int kTopSpeed = 5;
// Game seconds in a day, and the longest any job may run (its days, the
// extra days after the deadline and some over).
constexpr float kDaySeconds = 60.0f;
constexpr int kMostDays = 80;

// What the player does.
struct Play {
    const char* name;
    int laborers;   // hired from the hire bar at the start
    bool orders;    // sends the hands to their work
    float startDay;  // game days before the first hire
    bool foremanAway = false;  // walks the foreman off once the sheds are down
    float handDelay = 0.0f;    // game days a hand stands idle before his order
    bool foremanBeside = false;  // walks the foreman beside the first shed once it is down
};

// Where structures go: the graded pad by the spawn point, on the sample site
// and on the crew yard alike (cells 134 to 142 by 62 to 70, 2 m a cell),
// its middle first.
std::vector<D3DXVECTOR3> PadSpots() {
    std::vector<D3DXVECTOR3> spots = {{276.0f, 0.0f, 132.0f}};
    for (float x = 268.0f; x <= 284.0f; x += 2.0f)
        for (float z = 124.0f; z <= 140.0f; z += 2.0f) spots.push_back({x, 0.0f, z});
    return spots;
}

// The game as the executable has it, on the null device, in a copy of the
// content of its own (a career writes the company's profile), with every
// window of the game's window table.
class Session {
public:
    Session() {
        m_Folder = fs::temp_directory_path() / ("career-balance-" + std::to_string(::getpid()));
        fs::remove_all(m_Folder);
        fs::copy(GAME_CONTENT_DIR, m_Folder, fs::copy_options::recursive);
        for (const char* written : {"Game.cfg", "Game_log.html", "ScreenShots"}) fs::remove_all(m_Folder / written);
        m_Previous = fs::current_path();
        fs::current_path(m_Folder);
        d3d9::ResetConfig();
        d3d9::Config().forceNullBackend = true;
        zuClipClock::Reset();
        m_Graphics = std::make_unique<zuGraphicsManager>();
        m_Graphics->Initialize(nullptr, nullptr, nullptr, false);
        m_Gui = std::make_unique<GUIManager>();
        for (const char* folder : kFolders) zuFileIO::GetInstance()->AddSearchPath(folder);
        zuInitMgr::GetInstance()->LoadFolder("InitData");
        TerrainMarker::LoadTerrainTypes("InitData/TerrainTypes.xml");
        ScenarioManager::GetInstance()->LoadAll();
        // The windows the start-up builds first, then the rest, as the game
        // builds them.
        for (bool early : {true, false})
            for (const GameWindowRow& row : GetGameWindowTable()) {
                if (row.early != early) continue;
                guiWindow* window = row.make(row.layoutFile);
                m_Gui->AddWindow(window);
                m_Gui->CloseWindow(window, GUI_RESULT_OK);
                if (row.isHud) m_Hud = dynamic_cast<GameHudWindow*>(window);
            }
        m_Menu = m_Gui->FindWindow("main menu");
        // Every window that waits for an answer gets its default button
        // pressed: "yes" for an event's question, "ok" for the rest.
        m_Gui->SetModalCallback([this] {
            guiWindow* window = m_Gui->GetModalWindow();
            if (!window) return false;
            Answer(window);
            return true;
        });
    }
    ~Session() {
        m_Gui->SetModalCallback(nullptr);
        m_Gui.reset();
        m_Graphics.reset();
        ScenarioManager::GetInstance()->FreeAll();
        zuInitMgr::GetInstance()->Clear();
        for (const char* folder : kFolders) zuFileIO::GetInstance()->RemoveSearchPath(folder);
        d3d9::ResetConfig();
        fs::current_path(m_Previous);
        fs::remove_all(m_Folder);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    GameHudWindow* Hud() const { return m_Hud; }
    guiWindow* Menu() const { return m_Menu; }
    // One frame of the game at its speed: deliveries, windows, the world;
    // the game's clock moves on by the frame's time.
    void Frame() {
        // The stopped clock moves on in tenths of a second.
        for (m_Clock += kFrameSeconds; m_Clock >= 0.1f - 1e-4f; m_Clock -= 0.1f) zuTimer(zuTimerCommand::Advance);
        Game::GetInstance()->UpdateHUD();
        m_Gui->Update(kFrameSeconds);
        m_Graphics->Update(kFrameSeconds);
    }

    // The titles of the events and hints shown so far, in order.
    const std::vector<std::string>& Events() const { return m_Events; }
    const std::vector<std::string>& Hints() const { return m_Hints; }
    int Credits() const { return m_Credits; }

private:
    // The window's default button pressed, as the player's click does; a
    // window without one is closed with "ok".
    void Answer(guiWindow* window) {
        const char* button = "ok button";
        if (auto* event = dynamic_cast<EventWindow*>(window)) {
            m_Events.push_back(event->GetTitleBox() ? event->GetTitleBox()->GetText() : "?");
            button = "ok";
        } else if (auto* hint = dynamic_cast<HintDlg*>(window)) {
            m_Hints.push_back(hint->GetCaption() ? hint->GetCaption()->GetText() : "?");
        } else if (dynamic_cast<CreditsWindow*>(window)) {
            ++m_Credits;
        }
        guiButton* press = nullptr;
        if (window->FindChild(button, &press) && press->GetOnClick() && press->IsVisible()) press->GetOnClick()(false);
        if (m_Gui->GetModalWindow() == window) m_Gui->CloseWindow(window, GUI_RESULT_OK);
    }

    static constexpr const char* kFolders[] = {"ui", "ui/common", "resources"};
    fs::path m_Folder, m_Previous;
    std::unique_ptr<zuGraphicsManager> m_Graphics;
    std::unique_ptr<GUIManager> m_Gui;
    GameHudWindow* m_Hud = nullptr;
    guiWindow* m_Menu = nullptr;
    float m_Clock = 0.0f;
    std::vector<std::string> m_Events, m_Hints;
    int m_Credits = 0;
};

// The button of that name in the window pressed, as a click does; false
// when the window is not shown or has no such button that takes a click.
bool Press(guiWindow* window, const char* name) {
    guiButton* button = nullptr;
    if (!window || !window->IsVisible() || !window->FindChild(name, &button)) return false;
    if (!button->IsVisible() || button->GetState() == guiButton::Disabled || !button->GetOnClick()) return false;
    button->GetOnClick()(false);
    return true;
}

const char* ResultText(int result) {
    switch (result) {
    case SCENARIO_RESULT_WON: return "won";
    case SCENARIO_RESULT_OVER_BUDGET: return "lost: out of money";
    case SCENARIO_RESULT_OVER_TIME: return "lost: out of time";
    case SCENARIO_RESULT_OUT_OF_SUPPLIES: return "lost: out of materials";
    default: return "still playing";
    }
}

// One job played once on the world the game has begun.
class Job {
public:
    Job(Session& session, int index, const Play& play)
        : m_Session(session), m_Index(index), m_Play(play),
          m_World(dynamic_cast<AppWorld*>(Game::GetInstance()->GetWorld())),
          m_EventsBefore(session.Events().size()), m_HintsBefore(session.Hints().size()) {
        // "Speed" pressed up to the top step.
        for (int i = 0; m_World && i < 4 && Game::GetInstance()->GetGameSpeed() != kTopSpeed; ++i)
            Press(session.Hud(), "ClockBtn");
    }

    // Plays to the job's end; false when no job was begun.
    bool Run() {
        if (!m_World) return false;
        const auto start = std::chrono::steady_clock::now();
        const long frames = long(kMostDays * kDaySeconds / (kFrameSeconds * kTopSpeed));
        int shown = m_World->GetDayNumber();
        for (long i = 0; i < frames && Result() == SCENARIO_PLAYING; ++i) {
            if (i % 15 == 0) Act();
            m_Session.Frame();
            ++m_Frames;
            // The clock starts again for the days after the deadline.
            if (m_World->GetDayNumber() != shown) {
                shown = m_World->GetDayNumber();
                ++m_Days;
            }
        }
        m_WallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return true;
    }

    bool Won() const { return Result() == SCENARIO_RESULT_WON; }
    // The seconds a player spends on the job at the frames' pace.
    double PlaySeconds() const { return double(m_Frames) * kFrameSeconds; }

    void Print(unsigned seed) const {
        const Scenario* scenario = m_World ? m_World->GetScenario() : nullptr;
        const FinanceManager* finance = FinanceManager::GetInstance();
        std::printf("  %-24s seed %-3u %-24s day %2d of %-2d $%10.2f  play %4.0f s (bench %.1f s)", m_Play.name, seed,
                    ResultText(Result()), m_Days, scenario ? int(scenario->GetTimeLimitDays()) : 0,
                    finance ? finance->GetBalance() : 0.0f, PlaySeconds(), m_WallSeconds);
        if (m_World) {
            for (int i = 0; i < m_World->GetWasteItemCount(); ++i) {
                const WasteItem* item = m_World->GetWasteItem(i);
                std::printf("  %s %.0f/%.0f", item->description.c_str(), item->currentAmount, item->startingAmount);
            }
            if (m_World->GetWasteItemCount() > 0)
                std::printf("  resupplies %d/%d", m_World->GetResupplyCount(), scenario ? scenario->GetMaxResupplies() : 0);
        }
        if (m_Index == 1) {
            std::printf("  [sheds %zu:", m_Sheds.size());
            for (EntityStructure* shed : m_Sheds) {
                int phase = 0;
                float completion = 0.0f;
                shed->GetPhase(&phase, &completion);
                std::printf(" %.2f", float(phase) + completion);
            }
            std::printf(", digging %d, redigs %d", int(m_Digging), m_Redigs);
            for (EntityVehicle_Excavator* digger : All<EntityVehicle_Excavator>()) {
                const Person* driver = digger->GetCurrentPerson();
                const D3DXVECTOR3 at = digger->GetPosition();
                std::printf(", excavator at %.0f %.0f stage %d task %d", at.x, at.z, digger->GetJobStage(),
                            driver && driver->GetCurrentTask() ? int(driver->GetCurrentTask()->GetTaskID()) : -1);
            }
            std::printf("; goals");
            for (int g = 0; scenario && g < scenario->GetGoalCount(); ++g)
                std::printf(" %s %.2f", scenario->GetGoal(g)->GetType().c_str(), scenario->GetGoal(g)->GetCompletion());
            std::printf("]");
        }
        if (m_Index == 2) {
            std::printf("  [grading %d, off %d, paving %d, drivers %zu graders %zu pavers %zu", int(m_Grading),
                        int(m_GradedOff), int(m_Paving), All<Worker_EquipmentOperator>().size(),
                        All<EntityVehicle_Grader>().size(), All<EntityVehicle_Paver>().size());
            // How much of the yard shows its paved surface.
            TerrainMarker* yard = Marker("Depot Yard");
            const int cells = yard ? yard->GetWidthCells() * yard->GetLengthCells() : 0;
            int paved = 0;
            if (yard && yard->linkedDecal && yard->linkedDecal->GetTexture() == EntityVehicle_Paver::kSurfaceTexture)
                for (int cell = 0; cell < cells; ++cell) paved += yard->linkedDecal->IsCellShown(cell);
            std::printf(", paved %d/%d]", paved, cells);
        }
        const auto list = [](const char* what, const std::vector<std::string>& shown, size_t from) {
            std::printf("%s %zu", what, shown.size() - from);
            for (size_t i = from; i < shown.size(); ++i) std::printf("%s %s", i == from ? ":" : ",", shown[i].c_str());
        };
        std::printf("  [");
        list("hints", m_Session.Hints(), m_HintsBefore);
        list("; events", m_Session.Events(), m_EventsBefore);
        std::printf("]%s\n", m_Note.c_str());
    }

private:
    int Result() const { return m_Session.Hud()->GetScenarioResult(); }
    float Day() const { return m_World->GetSecondsPlayed() / kDaySeconds; }

    // The hire or lease bar's row of that kind, chosen and ordered.
    bool Order(bool employee, const std::string& type) {
        GameHudWindow* hud = m_Session.Hud();
        const auto& catalogue = employee ? hud->GetEmployeeCatalogue() : hud->GetEquipmentCatalogue();
        for (size_t row = 0; row < catalogue.size() && row < 5; ++row) {
            if (catalogue[row]->GetTypeName() != type) continue;
            guiGrid* grid = employee ? hud->GetEmployeeGrid() : hud->GetEquipmentGrid();
            grid->SelectCell(int(row), 0, false);
            return employee ? hud->HireEmployee() : hud->LeaseEquipment();
        }
        m_Note += " [no " + type + " offered among " + std::to_string(catalogue.size()) + "]";
        return false;
    }

    template <class T>
    std::vector<T*> All() const {
        std::vector<T*> found;
        for (zuEntity* entity : m_World->GetEntities())
            if (auto* t = dynamic_cast<T*>(entity)) found.push_back(t);
        return found;
    }

    // A structure bought and put down on the first free place of the pad.
    EntityStructure* PutDownShed() {
        EntityStructure* shed = BuyCatalogueStructure(*m_Session.Hud(), "Structure_ToolShed");
        if (!shed) return nullptr;
        for (D3DXVECTOR3 at : PadSpots()) {
            at.y = m_World->GetTerrain()->GetHeight(at.x, at.z) + 0.1f;
            shed->SetPosition(&at);
            if (m_Session.Hud()->GetPlacementGhost()->TestPlacement() != FloatingModel::PLACEMENT_VALID) continue;
            if (PutDownStructure(*m_Session.Hud())) return shed;
        }
        m_Note += " [no place for a shed]";
        return nullptr;
    }

    TerrainMarker* Marker(const char* name) const {
        std::vector<zuEntity*> found;
        m_World->FindEntitiesByName(name, found);
        return found.empty() ? nullptr : dynamic_cast<TerrainMarker*>(found.front());
    }

    float GoalCompletion(const char* type) const {
        const Scenario* scenario = m_World->GetScenario();
        for (int g = 0; scenario && g < scenario->GetGoalCount(); ++g)
            if (scenario->GetGoal(g)->GetType() == type) return scenario->GetGoal(g)->GetCompletion();
        return 1.0f;
    }

    // The hands who arrived and have no order yet go to the sheds in turn.
    void SendHandsToTheSheds() {
        if (!m_Play.orders || m_Sheds.empty()) return;
        for (Worker_Construction* hand : All<Worker_Construction>()) {
            if (m_Ordered.count(hand)) continue;
            const float arrived = m_Arrivals.emplace(hand, Day()).first->second;
            if (Day() - arrived < m_Play.handDelay) continue;
            EntityStructure* shed = m_Sheds[m_Ordered.size() % m_Sheds.size()];
            for (ConstructionPhaser* phaser : m_Session.Hud()->GetConstructionPhasers())
                if (phaser->GetStructureEntity() == shed) {
                    m_Session.Hud()->SelectEntity(hand, nullptr);
                    m_Session.Hud()->SelectEntity(phaser, nullptr);
                }
            if (hand->GetCurrentTask()) m_Ordered.insert(hand);
        }
    }

    // The foreman, once free, walked beside the first shed, as a click on
    // the ground there with him selected does: the hands near him waste
    // less.
    void WalkTheForemanBeside() {
        if (m_Sheds.empty() || m_ForemanBeside) return;
        for (Worker_Foreman* foreman : All<Worker_Foreman>()) {
            if (foreman->GetCurrentTask()) continue;
            const D3DXVECTOR3 at = m_Sheds.front()->GetPosition();
            foreman->GoToPosition(at.x + 6.0f, at.z + 6.0f, false);
            m_ForemanBeside = true;
        }
    }

    // The operator seated in the machine, then sent onto the marker, each
    // with a click on the machine and then on the marker with him selected;
    // true once he has the marker.
    bool Drive(Worker_EquipmentOperator* driver, EntityVehicle* machine, TerrainMarker* marker) {
        if (!driver || !machine || !marker) return false;
        GameHudWindow* hud = m_Session.Hud();
        if (driver->GetVehicle() != machine) {
            if (!driver->GetCurrentTask() && !machine->GetCurrentPerson()) {
                hud->SelectEntity(driver, nullptr);
                hud->SelectEntity(machine, nullptr);
                if (!driver->GetCurrentTask() && driver->GetVehicle() != machine && m_Refusals++ < 3)
                    m_Note += " [will not get in]";
            }
            return false;
        }
        hud->SelectEntity(machine, nullptr);
        hud->SelectEntity(marker, nullptr);
        const bool working = driver->GetCurrentTask() != nullptr;
        if (!working && m_Refusals++ < 6) m_Note += " [will not work " + marker->GetName() + "]";
        return working;
    }

    void Act() {
        const bool started = Day() >= m_Play.startDay;
        if (!started) return;
        if (!m_Hired) {
            m_Hired = true;
            Order(true, "Worker_Foreman");
            for (int i = 0; i < m_Play.laborers; ++i) Order(true, "Worker_Construction");
            if (m_Index == 1) {
                Order(true, "Worker_EquipmentOperator");
                Order(false, "EntityVehicle_Excavator");
            } else if (m_Index == 2) {
                Order(true, "Worker_EquipmentOperator");
                Order(true, "Worker_EquipmentOperator");
                Order(false, "EntityVehicle_Grader");
                Order(false, "EntityVehicle_Paver");
            }
        }
        const int sheds = m_Index == 0 ? 1 : m_Index == 1 ? 2 : 0;
        if (int(m_Sheds.size()) < sheds && !All<Worker_Foreman>().empty())
            if (EntityStructure* shed = PutDownShed()) m_Sheds.push_back(shed);
        SendHandsToTheSheds();
        if (m_Play.foremanBeside) WalkTheForemanBeside();
        if (m_Play.foremanAway && int(m_Sheds.size()) == sheds && sheds > 0)
            for (Worker_Foreman* foreman : All<Worker_Foreman>())
                if (!foreman->GetCurrentTask()) foreman->GoToPosition(120.0f, 360.0f, false);
        if (!m_Play.orders) return;
        const std::vector<Worker_EquipmentOperator*> drivers = All<Worker_EquipmentOperator>();
        // A dig that ended short of the goal is ordered again.
        if (m_Index == 1 && m_Digging && !drivers.empty() && !drivers[0]->GetCurrentTask() && GoalCompletion("ditch") < 1.0f) {
            m_Digging = false;
            ++m_Redigs;
        }
        if (m_Index == 1 && !m_Digging) {
            const std::vector<EntityVehicle_Excavator*> diggers = All<EntityVehicle_Excavator>();
            m_Digging = Drive(drivers.empty() ? nullptr : drivers[0], diggers.empty() ? nullptr : diggers[0],
                              Marker("Pipe Strip"));
        }
        if (m_Index == 2) ActOnTheYard(drivers);
    }

    // The depot yard: the job's own marker graded by the first operator in
    // the grader, the grader driven off, then the same marker paved by the
    // second in the paver.
    void ActOnTheYard(const std::vector<Worker_EquipmentOperator*>& drivers) {
        if (drivers.size() < 2) return;
        std::vector<EntityVehicle_Grader*> graders = All<EntityVehicle_Grader>();
        std::vector<EntityVehicle_Paver*> pavers = All<EntityVehicle_Paver>();
        if (graders.empty() || pavers.empty()) return;
        TerrainMarker* yard = Marker("Depot Yard");
        if (!yard) {
            if (m_Refusals++ < 1) m_Note += " [no Depot Yard marker]";
            return;
        }
        const float cell = m_World->GetTerrain()->GetCellSize();
        if (!m_Grading) {
            m_Grading = Drive(drivers[0], graders[0], yard);
            return;
        }
        if (!m_GradedOff) {
            if (drivers[0]->GetCurrentTask()) return;
            drivers[0]->GoToPosition(150.0f * cell, 124.0f * cell, false);
            m_GradedOff = true;
            return;
        }
        if (!m_Paving) m_Paving = Drive(drivers[1], pavers[0], yard);
    }

    Session& m_Session;
    int m_Index;
    Play m_Play;
    AppWorld* m_World = nullptr;
    size_t m_EventsBefore = 0;
    size_t m_HintsBefore = 0;
    long m_Frames = 0;
    double m_WallSeconds = 0.0;
    bool m_Hired = false;
    int m_Days = 1;
    int m_Refusals = 0;
    int m_Redigs = 0;
    std::vector<EntityStructure*> m_Sheds;
    std::set<Worker*> m_Ordered;
    std::map<Worker*, float> m_Arrivals;
    bool m_Digging = false, m_Grading = false, m_GradedOff = false, m_Paving = false;
    bool m_ForemanBeside = false;
    std::string m_Note;
};

// The plays of each job: the obvious one first.
std::vector<Play> PlaysOf(int job) {
    switch (job) {
    case 0:
        return {{"foreman + 2 laborers", 2, true, 0.0f},
                {"foreman + 1 laborer", 1, true, 0.0f},
                {"foreman + 3 laborers", 3, true, 0.0f},
                {"2 laborers, foreman off", 2, true, 0.0f, true},
                {"hands idle 2 days first", 2, true, 0.0f, false, 2.0f},
                {"2 laborers, 3 days late", 2, true, 3.0f},
                {"crew left idle", 2, false, 0.0f},
                {"foreman alone", 0, true, 0.0f}};
    case 1:
        return {{"obvious crew", 2, true, 0.0f},
                {"foreman + 4 laborers", 4, true, 0.0f},
                {"obvious, foreman off", 2, true, 0.0f, true},
                {"4 laborers, foreman off", 4, true, 0.0f, true},
                {"hands idle 2 days first", 2, true, 0.0f, false, 2.0f},
                {"3 days late", 2, true, 3.0f},
                {"crew left idle", 2, false, 0.0f},
                {"1 laborer", 1, true, 0.0f}};
    default:
        return {{"obvious crew", 0, true, 0.0f},
                {"3 days late", 0, true, 3.0f},
                {"crew left idle", 0, false, 0.0f}};
    }
}

// The crew the README names for each job, played in the career.
const Play kCareerPlays[] = {{"foreman + 2 laborers", 2, true, 0.0f, false, 0.0f, true},
                             {"foreman + 4 laborers", 4, true, 0.0f, false, 0.0f, true},
                             {"2 operators", 0, true, 0.0f}};

// One job begun the short way, without the menus: a game of its own.
void PlayAlone(int job, const Play& play, unsigned seed) {
    Session session;
    Game game;
    game.SetHudWindow(session.Hud());
    game.SetPlayerName("Balance Bench");
    SeedRandom(seed);
    zuTimer(zuTimerCommand::Stop);
    BeginJob(job, GAMETYPE_CAREER, session.Menu());
    Job run(session, job, play);
    if (run.Run()) run.Print(seed);
    else std::printf("  %-24s seed %-3u the job does not begin\n", play.name, seed);
    session.Hud()->ActivateWorld(false, false);
    zuTimer(zuTimerCommand::Start);
}

// The career in one game, through its windows: the new game window, each
// briefing's "begin", the job played, the summary's and then the player
// status window's "continue", up to the credits.
void PlayCareer(unsigned seed) {
    Session session;
    Game game;
    game.SetHudWindow(session.Hud());
    SeedRandom(seed);
    zuTimer(zuTimerCommand::Stop);
    GUIManager* gui = GUIManager::GetInstance();
    NewGameWindow* newGame = FindGameWindow<NewGameWindow>();
    if (newGame) gui->ShowWindow(newGame);
    if (newGame && newGame->GetCompanyNameBox()) newGame->GetCompanyNameBox()->SetText("Balance Bench", 0);
    std::string stop = Press(newGame, "ok button") ? "" : "no new game";
    double seconds = 0.0;
    int won = 0;
    for (int job = 0; job < 3 && stop.empty(); ++job) {
        if (!Press(FindGameWindow<ProjectIntro>(), "begin button")) {
            stop = "no briefing to begin job " + std::to_string(job + 1);
            break;
        }
        Job run(session, job, kCareerPlays[job]);
        std::printf("  job %d ", job + 1);
        if (!run.Run()) {
            std::printf("does not begin\n");
            stop = "job " + std::to_string(job + 1) + " did not begin";
            break;
        }
        run.Print(seed);
        seconds += run.PlaySeconds();
        if (!run.Won()) {
            stop = "job " + std::to_string(job + 1) + " lost";
            break;
        }
        ++won;
        if (!Press(FindGameWindow<ProjectSummary>(), "continue button"))
            stop = "no summary to continue from";
        else if (!Press(FindGameWindow<PlayerStatusWindow>(), "continue button"))
            stop = "no player status to continue from";
    }
    if (stop.empty() && session.Credits() == 0) stop = "no credits";
    std::printf("  career seed %-3u %d of 3 jobs won, play %.0f s: %s\n", seed, won, seconds,
                stop.empty() ? "the credits came" : stop.c_str());
    if (HudPort* hud = GetHudPort(); hud && hud->IsWorldActive()) session.Hud()->ActivateWorld(false, false);
    zuTimer(zuTimerCommand::Start);
}

// Runs the play in a process of its own, as each game is the first of its
// run; says so when it ends abnormally.
template <class F>
void InChild(const char* name, unsigned seed, F play) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        play();
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::printf("  %-24s seed %-3u the play ended abnormally\n", name, seed);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    const bool careerOnly = argc > 1 && std::string(argv[1]) == "career";
    const int onlyJob = argc > 1 && !careerOnly ? std::atoi(argv[1]) : 0;
    const int seeds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const char* const names[] = {"1: Hollin Ridge Tool Shed", "2: Hollin Ridge Crew Yard", "3: Hollin Ridge Depot Yard"};
    for (int job = 0; job < 3 && !careerOnly; ++job) {
        if (onlyJob > 0 && onlyJob != job + 1) continue;
        std::printf("Job %s\n", names[job]);
        for (const Play& play : PlaysOf(job))
            for (int s = 0; s < seeds; ++s) {
                const unsigned seed = 11u + 17u * unsigned(s);
                InChild(play.name, seed, [&] { PlayAlone(job, play, seed); });
            }
    }
    if (onlyJob > 0) return 0;
    std::printf("The career in one game\n");
    for (int s = 0; s < seeds; ++s) {
        const unsigned seed = 11u + 17u * unsigned(s);
        InChild("career", seed, [&] { PlayCareer(seed); });
    }
    return 0;
}
