/*
 * Runs a hired worker: it reads his hire definition and saved state, keeps an account of his time
 * each frame, and turns that account into daily morale, the urge to take a break, skill growth and
 * promotion. It also handles his orders, dresses him for work with props, clips, emitters and
 * sounds, and lets him waste materials. Update calls AccountTime first, which refreshes the
 * foreman check and, on a new game day, the morale marker; then Person::Update runs, then the
 * day's morale, the break urge or skill growth, and break recovery. LoadState reads the target
 * only as an id, and Initialize resolves it and lists the worker with Game once.
 */
#include "people/Worker.h"

#include "world/EntityFactory.h"
#include "entities/GameEntity.h"
#include "entities/EntityStructure.h"
#include "entities/GameTask.h"
#include "framework/FileIO.h"
#include "framework/Log.h"
#include "framework/StateArchive.h"
#include "framework/sound/SoundWizard.h"
#include "framework/TypeInfo.h"
#include "game/AppWorld.h"
#include "game/FinanceManager.h"
#include "game/Game.h"
#include "game/HudPort.h"
#include "framework/Random.h"
#include "game/RandomEventManager.h"
#include "game/Scenario.h"
#include "gui/GUIManager.h"
#include "models/Model.h"
#include "models/ModelManager.h"
#include "people/PersonGame.h"
#include "people/PersonHud.h"
#include "people/SubTask.h"
#include "people/Worker_Foreman.h"
#include "world/environment/ParticleEmitterMgr.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <cmath>

// The type info Worker reports from GetTypeInfo and the entity registrar is built from.
zuTypeInfo Worker::s_TypeInfo("Worker", 0, nullptr);
static EntityRegistrar<Worker> s_WorkerRegistrar(Worker::s_TypeInfo);

namespace {

// Whatever his trade, a worker takes part in the operators', workers' and
// foremen's events.
constexpr int kWorkerEventMask = RANDOM_EVENT_OPERATOR | RANDOM_EVENT_WORKER | RANDOM_EVENT_FOREMAN;
// How often, in game seconds, a worker looks round for a foreman (plus up to
// as much again at random, so the checks of a crew spread out).
constexpr float kSupervisorCheckPeriod = 5.0f;
// The radius within which a foreman supervises a worker, used by the periodic check and by
// DoMenuTask when it refuses an idle order.
constexpr float kSupervisionRange = 20.0f;
// An idle area this close cheers a worker up every morning.
constexpr float kIdleAreaCheerRange = 20.0f;

float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

// What a hire definition (or a saved worker) may hold; beyond it a value is
// damage and the worker keeps the one he had. Skill runs from 0 (wastes the
// most) to 3 (the least).
constexpr int kMaxSkillLevel = 3;
constexpr float kMaxWage = 1e9f;
constexpr float kMaxSeconds = 1e6f;
constexpr float kMaxConstructionRate = 100.0f;
constexpr float kMaxYOffset = 1000.0f;
// A saved account of time: more than thirty years of play is damage.
constexpr float kMaxAccountSeconds = 1e9f;

}  // namespace

// Every worker starts as KIND_WORKER at 100 a day; a hire definition loaded later may change the
// cost.
Worker::Worker() {
    AddKind(KIND_WORKER);
    SetName("Worker");
    SetCostPerDay(100.0f);
}

Worker::~Worker() {
    // The looping work sound would outlive the worker otherwise; his props
    // go with his model attacher.
    StopWorkSound();
    // A zero mask takes the worker out of every random event before he is gone.
    if (AppWorld* world = dynamic_cast<AppWorld*>(GetWorld()))
        if (RandomEventManager* events = world->GetRandomEventManager()) events->SetTarget(this, 0);
    if (Game* game = Game::GetInstance()) game->UnregisterWorker(this);
}

// ---- definition and saved state ------------------------------------------------------

void Worker::Load(TiXmlElement* element) {
    Person::Load(element);
    zuFileIO::ReadFloatChildWithin("timeToSpawn", element, m_TimeToSpawn, 0.0f, kMaxSeconds);
    // The cost is read into a copy so that SetCostPerDay runs only when the definition holds a
    // usable value.
    float cost = GetCostPerDay();
    if (zuFileIO::ReadFloatChildWithin("costPerDay", element, cost, 0.0f, kMaxWage)) SetCostPerDay(cost);
    zuFileIO::ReadIntChildWithin("skillLevel", element, m_SkillLevel, 0, kMaxSkillLevel);
    zuFileIO::ReadFloatChildWithin("idleThreshold", element, m_IdleThreshold, 0.0f, kMaxSeconds);
    zuFileIO::ReadFloatChildWithin("constructionRate", element, m_ConstructionRate, 0.0f, kMaxConstructionRate);
    zuFileIO::ReadFloatChildWithin("yOffset", element, m_YOffset, -kMaxYOffset, kMaxYOffset);
    // A definition without its own starting rate starts from the rate it has.
    if (!zuFileIO::ReadFloatChildWithin("origConstructionRate", element, m_OrigConstructionRate, 0.0f,
                                        kMaxConstructionRate))
        m_OrigConstructionRate = m_ConstructionRate;
}

// Writes the same definition fields, under the same names, that Load reads, so a saved definition
// loads back unchanged.
void Worker::Save(TiXmlElement* element) {
    GameEntity::Save(element);
    zuFileIO::WriteFloatElement(element, "timeToSpawn", m_TimeToSpawn);
    zuFileIO::WriteFloatElement(element, "costPerDay", GetCostPerDay());
    zuFileIO::WriteIntElement(element, "skillLevel", m_SkillLevel);
    zuFileIO::WriteFloatElement(element, "idleThreshold", m_IdleThreshold);
    zuFileIO::WriteFloatElement(element, "constructionRate", m_ConstructionRate);
    zuFileIO::WriteFloatElement(element, "yOffset", m_YOffset);
    zuFileIO::WriteFloatElement(element, "origConstructionRate", m_OrigConstructionRate);
}

void Worker::SaveState(TiXmlElement* element) {
    Person::SaveState(element);
    // Only a target that still resolves to an entity is written; without one, no "target" child is
    // saved and the loaded id stays at -1.
    if (GameEntity* target = GetTarget()) zuFileIO::WriteIntElement(element, "target", target->GetEntityID());
    zuStateArchive archive = zuStateArchive::Writer(element);
    // The writer and the reader both go through StateFields, so the saved names and their order
    // cannot drift apart.
    StateFields(archive);
}

void Worker::StateFields(zuStateArchive& archive) {
    // A time below 0 (or beyond any play) would turn the day's morale into
    // nonsense or no number at all: such a value is named in the log and
    // the worker keeps his own.
    archive.Field("timeBored", m_TimeBored, 0.0f, kMaxAccountSeconds);
    archive.Field("timeIdle", m_TimeIdle, 0.0f, kMaxAccountSeconds);
    archive.Field("timeOnBreak", m_TimeOnBreak, 0.0f, kMaxAccountSeconds);
    archive.Field("timeWorking", m_TimeWorking, 0.0f, kMaxAccountSeconds);
    archive.Field("timeOnJob", m_TimeOnJob, 0.0f, kMaxAccountSeconds);
    archive.Field("timeSupervised", m_TimeSupervised, 0.0f, kMaxAccountSeconds);
    archive.Field("timeSinceLastBreak", m_TimeSinceLastBreak, 0.0f, kMaxAccountSeconds);
    archive.Field("timeWorkedSinceLastBreak", m_TimeWorkedSinceLastBreak, 0.0f, kMaxAccountSeconds);
    archive.Field("timeOfLastSupervisorCheck", m_TimeOfLastSupervisorCheck, 0.0f, kMaxAccountSeconds);
    archive.Field("isForemanNearby", m_IsForemanNearby);
    // The marker is a morale ceiling, so a saved value outside 0 to 1 is refused.
    archive.Field("moraleMarker", m_MoraleMarker, 0.0f, 1.0f);
    // The init data is applied again over the description on a load, so the
    // skill grown on the job is kept with the state, which is read after it.
    archive.Field("constructionRate", m_ConstructionRate);
}

void Worker::LoadState(TiXmlElement* element) {
    Person::LoadState(element);
    // The target is written from the entity it names and read back as its id,
    // resolved once every entity is loaded.
    zuFileIO::ReadIntChild("target", element, m_TargetID);
    zuStateArchive archive = zuStateArchive::Reader(element);
    StateFields(archive);
}

void Worker::Initialize() {
    Person::Initialize();
    // Enters the worker into operator, worker and foreman events; the destructor clears the mask
    // again.
    if (AppWorld* world = dynamic_cast<AppWorld*>(GetWorld()))
        if (RandomEventManager* events = world->GetRandomEventManager()) events->SetTarget(this, kWorkerEventMask);
    // Resolves an id read by LoadState; if that entity is gone, SetTarget leaves m_HasTarget
    // false.
    if (m_TargetID >= 0) SetTarget(m_TargetID);
    // The task menu is filled here, after Person::Initialize, rather than in the constructor.
    FillTaskMenu();
    Game* game = Game::GetInstance();
    if (!game) return;
    // Initialised again (after a load), he is still listed once.
    std::vector<Worker*>& workers = game->GetWorkers();
    if (std::find(workers.begin(), workers.end(), this) == workers.end()) game->RegisterWorker(this);
}

// A negative id or a missing world clears the target. An id that names no game entity clears
// m_HasTarget but leaves the previous m_TargetID as it was.
void Worker::SetTarget(int entityID) {
    zuWorld* world = GetWorld();
    if (entityID < 0 || !world) {
        m_HasTarget = false;
        m_TargetID = -1;
        return;
    }
    m_HasTarget = dynamic_cast<GameEntity*>(world->FindEntityByID(entityID)) != nullptr;
    if (m_HasTarget) m_TargetID = entityID;
}

// The entity is looked up again on every call, so a target removed from the world answers null
// without any notice to the worker.
GameEntity* Worker::GetTarget() const {
    zuWorld* world = GetWorld();
    if (!m_HasTarget || !world || m_TargetID < 0) return nullptr;
    return dynamic_cast<GameEntity*>(world->FindEntityByID(m_TargetID));
}

// ---- the day -------------------------------------------------------------------------

float Worker::DailyMorale(float ceiling, float working, float idle) {
    // A time that is no time at all (below 0, endless or no number) counts
    // for nothing, so the day's morale is always a number within the ceiling.
    auto usable = [](float seconds) { return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f; };
    working = usable(working);
    idle = usable(idle);
    // Example: ceiling 0.8, 300 s worked and 100 s idle gives 0.8 × (1 − 100/300) ≈ 0.53.
    if (working > idle) return ceiling * (1.0f - idle / working);
    // Neither worked nor idled yet: nothing has spoiled the day.
    if (idle <= 0.0f) return ceiling;
    // Example: ceiling 0.8, 100 s worked and 400 s idle gives 0.8 × (1 − 100/500) = 0.64. Equal
    // times also land here, giving 0.2 × ceiling.
    return ceiling * (1.0f - working / (idle * 1.25f));
}

// Example: morale 0.4 after 0.5 s gives 0.4 + 0.6 × 0.5 = 0.7. One second or more at once reaches
// 1.
float Worker::BreakMorale(float morale, float seconds) {
    return std::min(1.0f, morale + (1.0f - morale) * seconds);
}

// From a base of 0.5, only the first schedule branch that matches applies, and the idle-area bonus
// of 0.15 applies only below 1. Example: estimated −60 gives 0.25, and 0.40 with an idle area
// near. Estimated 10 against 5 days left gives 1.0, with no bonus.
float Worker::MoraleCeiling(bool hasSchedule, float estimated, float daysLeft, bool idleAreaNear) {
    float m = 0.5f;
    if (hasSchedule) {
        if (estimated - daysLeft > 0.0f)
            m += 0.5f;
        else if (estimated < -100.0f)
            m -= 0.5f;
        else if (estimated < -50.0f)
            m -= 0.25f;
    }
    if (m < 1.0f && idleAreaNear) m += 0.15f;
    return Clamp01(m);
}

float Worker::ComputeMoraleMarker() {
    AppWorld* world = dynamic_cast<AppWorld*>(GetWorld());
    Scenario* scenario = world ? world->GetScenario() : nullptr;
    float estimated = 0.0f, daysLeft = 0.0f;
    if (scenario) {
        // Days left are the scenario's limit minus the current day of the year; the estimate from
        // FinanceManager is read only when a scenario exists, otherwise both stay 0 and
        // hasSchedule is false.
        daysLeft = scenario->GetTimeLimitDays() - static_cast<float>(world->GetDayOfYear());
        if (FinanceManager* finance = FinanceManager::GetInstance()) estimated = finance->GetEstimatedTime();
    }
    bool areaNear = false;
    if (world) {
        float distance = 0.0f;
        // Only an idle area found no farther than 20 units counts; with no world or no area, no
        // bonus is given.
        if (world->FindNearestIdleArea(GetPosition(), false, &distance)) areaNear = distance <= kIdleAreaCheerRange;
    }
    return MoraleCeiling(scenario != nullptr, estimated, daysLeft, areaNear);
}

// Searches Game's worker list in order and returns the first foreman whose full 3D distance is
// strictly under range. The dynamic_cast guards against an entity that carries the foreman kind
// but is not of that class.
Worker_Foreman* Worker::IsForemanNearby(float range) {
    Game* game = Game::GetInstance();
    if (!game) return nullptr;
    const D3DXVECTOR3 here = GetPosition();
    for (Worker* worker : game->GetWorkers()) {
        if (!worker || !worker->HasKind(KIND_FOREMAN)) continue;
        const D3DXVECTOR3 there = worker->GetPosition();
        const float dx = there.x - here.x, dy = there.y - here.y, dz = there.z - here.z;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) < range)
            if (auto* foreman = dynamic_cast<Worker_Foreman*>(worker)) return foreman;
    }
    return nullptr;
}

bool Worker::AccountTime(float seconds) {
    AppWorld* world = dynamic_cast<AppWorld*>(GetWorld());
    const float now = world ? world->GetSecondsPlayed() : 0.0f;
    // The next check time is pushed past now by a random amount up to one period, so checks come
    // between one and two periods apart. Example: if RandomFloat answers 3 at 100 s, the next
    // check is due at 108 s, that is at 103 s plus the 5 s period.
    if (now - m_TimeOfLastSupervisorCheck >= kSupervisorCheckPeriod) {
        m_IsForemanNearby = IsForemanNearby(kSupervisionRange) != nullptr;
        m_TimeOfLastSupervisorCheck = now + RandomFloat(kSupervisorCheckPeriod);
    }
    // Supervised time counts only an unbroken stretch near a foreman and falls back to 0 once none
    // is found.
    if (m_IsForemanNearby)
        m_TimeSupervised += seconds;
    else
        m_TimeSupervised = 0.0f;

    bool dayChanged = false;
    if (world && world->GetDayOfYear() != m_LastDay) {
        dayChanged = true;
        // Today's idle time restarts with the day, and the marker for the new day is computed
        // before this frame's seconds are sorted below.
        m_IdleTimeToday = 0.0f;
        m_MoraleMarker = ComputeMoraleMarker();
    }

    const int taskID = GetCurrentTask() ? GetCurrentTask()->GetTaskID() : -1;
    // No task counts as bored and idle. Walking to a position counts as time since the break and
    // clears the break. Placing an item only clears boredom. Idle and break tasks count as idle,
    // break time and clear the run since the last break. Any other task counts as work.
    if (!GetCurrentTask()) {
        m_TimeBored += seconds;
        m_TimeIdle += seconds;
        m_IdleTimeToday += seconds;
        m_TimeOnJob = 0.0f;
    } else if (taskID == GameTask::TASK_GOTOPOSITION) {
        m_TimeSinceLastBreak += seconds;
        m_TimeBored = 0.0f;
        m_TimeOnBreak = 0.0f;
        m_TimeOnJob = 0.0f;
    } else if (taskID == GameTask::TASK_PLACEITEM) {
        m_TimeBored = 0.0f;
    } else if (taskID == GameTask::TASK_IDLE || taskID == GameTask::TASK_BREAK) {
        m_TimeIdle += seconds;
        m_IdleTimeToday += seconds;
        m_TimeOnBreak += seconds;
        m_TimeSinceLastBreak = 0.0f;
        m_TimeWorkedSinceLastBreak = 0.0f;
        m_TimeOnJob = 0.0f;
        m_TimeBored = 0.0f;
    } else {
        m_TimeOnJob += seconds;
        m_TimeWorking += seconds;
        m_TimeWorkedSinceLastBreak += seconds;
        m_TimeSinceLastBreak += seconds;
        m_TimeBored = 0.0f;
        m_TimeOnBreak = 0.0f;
    }
    return dayChanged;
}

// Without a world the answer is 0; otherwise today's seconds are converted to game hours.
float Worker::GetIdleHoursToday() const {
    if (!GetWorld()) return 0.0f;
    return AppWorld::SecondsToHours(m_IdleTimeToday);
}

void Worker::Update(float seconds) {
    const bool dayChanged = AccountTime(seconds);
    Person::Update(seconds);
    // The day's morale is set after Person::Update; its inputs are the lifetime working and idle
    // totals, not just the past day's.
    if (dayChanged) SetMorale(DailyMorale(m_MoraleMarker, m_TimeWorking, m_TimeIdle));

    // The break urge needs a marker below 1 and a positive threshold, boredom at the threshold,
    // and RandomInt(1000) below 10. The worker selected in the HUD is spared. Skill grows only in
    // frames where this condition fails.
    if ((1.0f - m_MoraleMarker) * m_IdleThreshold > 0.0f && m_TimeBored >= m_IdleThreshold && RandomInt(1000) < 10) {
        HudPort* hud = GetHudPort();
        if (!hud || hud->GetSelectedWorker() != this) DoMenuTask(GameTask::TASK_IDLE);
    } else {
        UpdateSkill(seconds);
    }

    // Only the idle task restores morale here; the break task does not. SetMorale then applies the
    // result every frame.
    if (GetCurrentTask() && GetCurrentTask()->GetTaskID() == GameTask::TASK_IDLE)
        m_Morale = BreakMorale(m_Morale, seconds);
    SetMorale(m_Morale);
}

// ---- skill ---------------------------------------------------------------------------

void Worker::Promote(int fromKind, int toKind, const char* name, float costPerDay) {
    RemoveKind(fromKind);
    SetName(name);
    AddKind(toKind);
    SetCostPerDay(costPerDay);
    // Updates the expense registered under this worker's entity id so the new wage is charged.
    if (FinanceManager* finance = FinanceManager::GetInstance()) finance->SetExpenseAmount(GetEntityID(), costPerDay);
    RefreshPanelAfterPromotion();
}

void Worker::RefreshPanelAfterPromotion() {
    HudPort* hud = GetHudPort();
    if (!hud) return;
    Worker* shown = hud->GetPanelWorker();
    if (!shown) return;
    // Whoever the panel shows gets full morale, but only this worker's own panel is refilled.
    shown->SetMorale(1.0f);
    if (shown == this) hud->ShowWorkerPanel();
}

void Worker::UpdateSkill(float seconds) {
    // The rate grows by 0.0001 per second unless a break is still counted. Example: from 0.9 it
    // takes 1000 s of counted time to reach 1.0.
    if (m_TimeOnBreak <= 0.0f) m_ConstructionRate += 0.0001f * seconds;
    // Both checks run in the same call, so a construction worker whose rate is already 1.333 or
    // more becomes a master in one pass.
    if (HasKind(KIND_CONSTRUCTION) && m_ConstructionRate >= 1.0f)
        Promote(KIND_CONSTRUCTION, KIND_JOURNEYMAN, "Journeyman", 175.0f);
    if (HasKind(KIND_JOURNEYMAN) && m_ConstructionRate >= 1.333f)
        Promote(KIND_JOURNEYMAN, KIND_MASTER, "Master Tradesman", 225.0f);
}

// ---- orders --------------------------------------------------------------------------

bool Worker::CanDoTask(int taskID) {
    return taskID == GameTask::TASK_DEFOREST || taskID == GameTask::TASK_LANDSCAPE;
}

// Demolish switches the HUD mode and counts as taken. Deforest starts a forest marker and answers
// false. Idle and break go on to the checks below, and any other order is refused.
bool Worker::DoMenuTask(int taskID) {
    switch (taskID) {
    case GameTask::TASK_DEMOLISHSTRUCTURE:
        if (HudPort* hud = GetHudPort()) hud->SetMode(2);
        return true;
    case GameTask::TASK_DEFOREST:
        BeginTaskAreaPlacement("Forest", "", false, false, false);
        return false;
    case GameTask::TASK_IDLE:
    case GameTask::TASK_BREAK:
        break;
    default:
        return false;
    }
    if (IsInVehicle()) return false;
    // An idle order is refused while another task is running; a break order is not.
    if (taskID == GameTask::TASK_IDLE && GetCurrentTask()) return false;
    Worker_Foreman* foreman = IsForemanNearby(kSupervisionRange);
    // A nearby foreman speaks and usually turns the idle order down, cutting the boredom to a
    // quarter so the urge returns later. Break orders pass him.
    if (taskID == GameTask::TASK_IDLE && foreman) {
        foreman->doSay("personnel", 1.0f);
        if (RandomInt(100) < 95) {
            PersonHud::ShowHint("workers", "Idle Workers and Foreman");
            m_TimeBored *= 0.25f;
            return false;
        }
    }
    return TakeBreak(true, taskID);
}

void Worker::OnRandomEvent(RandomEvent* event) {
    // Any other event goes to GameEntity's handling.
    if (event && event->GetName() == "Idle Worker") {
        DoMenuTask(GameTask::TASK_IDLE);
        return;
    }
    GameEntity::OnRandomEvent(event);
}

void Worker::UpdateEventMarker(zuModel* model) {
    // While riding, the vehicle's model, if it has one, takes the marker in place of his own.
    if (GameEntity* ridden = VehicleEntity(GetVehicle()))
        if (ridden->GetModel()) model = ridden->GetModel();
    GameEntity::UpdateEventMarker(model);
}

// ---- the work look ---------------------------------------------------------------------

namespace {

const char* const kRightHand = "Bip01 R Hand";
const char* const kLeftHand = "Bip01 L Hand";
const char* const kHead = "Bip01 Head";

const WorkProp kHammer{"Hammer", "resources/models/props/hammer.xml", kRightHand};
const WorkProp kTrowel{"Trowel", "resources/models/props/trowel.xml", kLeftHand};

// At the spot, by work state.
const WorkLook kWorking[8] = {
    {{kHammer}, "hammering", {}, false, "resources/sounds/electrical.wav", false},
    {{kHammer}, "hammering", {}, false, "resources/sounds/rivet.wav", false},
    {{{"welderHandle", "resources/models/props/welderHandle.xml", kRightHand}},
     "welding1",
     {"Welder_Flame_Emitter", "Welder_Spark_Emitter"},
     true,
     "resources/sounds/welding.wav",
     true},
    {{{"pileBricks", "resources/models/props/pileobricks.qmf", nullptr}, kTrowel},
     "layingbricks", {}, false, "resources/sounds/drillRev.wav", false},
    {{{"pileBlocks", "resources/models/props/pileoblocks.qmf", nullptr}, kTrowel},
     "layingblocks", {}, false, "resources/sounds/drillRev.wav", false},
    {{{"paintMask", "resources/models/props/paintmask.xml", kHead},
      {"paintGun", "resources/models/props/paintgun.xml", kRightHand}},
     "painting1",
     {"Paint_Emitter"},
     true,
     "resources/sounds/sprayPaint.wav",
     true},
    {{kHammer}, "hammering", {}, false, nullptr, false},
    {{{"Shovel", "resources/models/props/shovel.xml", kLeftHand}}, "digging", {}, true, nullptr, false},
};

// Coming back with the material, by work state.
const WorkLook kReturning[8] = {
    {{{"Cable", "resources/models/props/cable.xml", kRightHand}}, "walkcable", {}, false, nullptr, false},
    {{{"2x4", "resources/models/props/2x4.xml", kRightHand}}, "walk2x4", {}, false, nullptr, false},
    {{}, "walk", {}, false, nullptr, false},
    {{}, "walk", {}, false, nullptr, false},
    {{}, "walk", {}, false, nullptr, false},
    {{}, "walk", {}, false, nullptr, false},
    {{{"drywall", "resources/models/props/drywall.xml", kRightHand}}, "walkdwall", {}, false, nullptr, false},
    {{}, "walk", {}, false, nullptr, false},
};

// A racetrack piece is built without carrying boards about.
const WorkLook kEmptyHanded{{}, "", {}, false, nullptr, false};

}  // namespace

const WorkLook* Worker::GetWorkLook(int state, int subState, bool racetrack) {
    // The fetching sub-state and states outside 0 to DIGGING have no look. The tables are indexed
    // by state directly, so each needs an entry for every state up to DIGGING.
    if (subState == WORK_SUBSTATE_FETCHING || state < 0 || state > DIGGING) return nullptr;
    if (subState == WORK_SUBSTATE_WORKING) return &kWorking[state];
    // Carrying back from hammering on a racetrack gives the empty look, which has no props, no
    // clip and no sound.
    if (state == HAMMERING && racetrack) return &kEmptyHanded;
    return &kReturning[state];
}

void Worker::StopWorkLook() {
    Person::StopWorkLook();
    StopWorkSound();
}

// Only the looping sound is tracked; a one-shot sound started by SetWorkAnimation plays out on its
// own. The handle is reset even without a SoundWizard, so the stop is never tried twice.
void Worker::StopWorkSound() {
    if (m_WorkSound.IsValid()) {
        if (SoundWizard* sound = SoundWizard::GetInstance()) {
            sound->Stop(m_WorkSound);
            sound->ReleaseSound(m_WorkSound);
        }
        m_WorkSound = SoundHandle();
    }
}

void Worker::SetWorkAnimation(int state, int subState) {
    // The previous props, emitters and looping sound go first, and the path is cleared, so a null
    // look still leaves him bare.
    StopWorkLook();
    ClearPath();
    bool racetrack = false;
    if (auto* work = dynamic_cast<RepairStructureTask*>(GetCurrentTask()))
        racetrack = work->GetStructure() && work->GetStructure()->HasKind(KIND_RACETRACK);
    const WorkLook* look = GetWorkLook(state, subState, racetrack);
    if (!look) return;

    zuWorld* world = GetWorld();
    zuModelManager* models = zuModelManager::GetInstance();
    for (const WorkProp& prop : look->props) {
        auto* entity = new zuEntityModel();
        // A prop without a bone is a pile: it is taken as a shared model and set down at the
        // worker's position and rotation. A prop with a bone is loaded as a kept definition and
        // hung on that bone.
        const bool pile = prop.bone == nullptr;
        zuModel* model = !models ? nullptr : (pile ? models->GetModel(prop.file) : models->LoadKeptModelDefinition(prop.file));
        if (model) entity->SetModel(model);
        if (!world) {
            delete entity;
            continue;
        }
        world->AddEntity(entity, true, true, false);
        if (pile) {
            const D3DXVECTOR3 at = GetPosition();
            const D3DXQUATERNION turn = GetRotation();
            entity->SetPositionRotation(&at, &turn);
            GetModelAttacher().AddEntity(entity, prop.name, true);
        } else if (!GetModelAttacher().AddAttachment(entity, prop.name, prop.bone, prop.bone, true)) {
            // A prop that cannot hang on the figure does not stay behind.
            world->DeleteEntity(entity, true);
        }
    }
    // An empty clip keeps the current animation; "walk" is replaced by the worker's own walk
    // animation.
    if (!look->clip.empty()) PlayClip(look->clip == "walk" ? GetWalkAnim() : look->clip, true, 0.15f);
    if (look->emitterManager || !look->emitters.empty()) {
        // The emitter manager is made once and kept for later looks; every emitter is created on
        // the right-hand bone.
        if (!m_EmitterManager) {
            m_EmitterManager = new zuParticleEmitterMgr();
            m_EmitterManager->SetOwner(this);
            m_EmitterManager->SetWorld(world);
        }
        const int hand = GetBoneIndex(kRightHand);
        for (const char* emitter : look->emitters) m_EmitterManager->CreateEmitter(emitter, hand);
    }
    SoundWizard* sound = SoundWizard::GetInstance();
    // No sound starts while effects are muted. A looping sound is kept in m_WorkSound so
    // StopWorkLook can end it.
    if (look->sound && sound && !sound->IsEffectsMuted()) {
        const D3DXVECTOR3 at = GetPosition();
        const D3DVECTOR where{at.x, at.y, at.z};
        if (look->looping)
            m_WorkSound = sound->PlayLoopingSoundFile(look->sound, SoundWizard::GetEffectVolume(), true, where);
        else
            sound->PlaySoundFile(look->sound, SoundWizard::GetEffectVolume(), true, where, true);
    }
}

// ---- waste -------------------------------------------------------------------------------

bool Worker::ProduceWasteMaterials(GameTask* task, float seconds) {
    (void)task;
    // Past the top skill level nothing is wasted (and nothing is drawn from
    // an empty range).
    const int factor = std::max(4 - m_SkillLevel, 0);
    // Example: skill 1 gives a factor of 3, so an odd draw from RandomInt(3) skips this frame's
    // waste.
    if (RandomInt(std::max(factor, 1)) % 2 == 1) return false;
    AppWorld* world = dynamic_cast<AppWorld*>(GetWorld());
    const int count = world ? world->GetWasteItemCount() : 0;
    if (count <= 0) return false;
    // The loss rate starts at the factor and is scaled by mood and supervision. Example: skill 1,
    // unhappy and a foreman within 10 units gives 3 × 1.5 × 0.5 = 2.25 a second, so 2 s take 4.5
    // from one randomly chosen waste item.
    float rate = static_cast<float>(factor);
    const int index = RandomInt(count);
    WasteItem* item = world->GetWasteItem(index);
    if (!item) return false;
    if (IsMiserable())
        rate *= 3.0f;
    else if (IsUnhappy())
        rate *= 1.5f;
    if (IsForemanNearby(10.0f)) {
        PersonHud::ShowHint("workers", "Resource Management");
        rate *= 0.5f;
    }
    item->currentAmount = std::max(0.0f, item->currentAmount - rate * seconds);
    // The meter shows the remaining fraction of the chosen item, or 0 for an item that started
    // with nothing.
    if (HudPort* hud = GetHudPort())
        hud->SetWasteMeter(static_cast<unsigned>(index),
                           item->startingAmount > 0.0f ? item->currentAmount / item->startingAmount : 0.0f);
    if (item->currentAmount < 30.0f) doSay("lowmaterials", 1.35f);
    // Only an item drained to exactly 0 goes on to the resupply below.
    if (item->currentAmount > 0.0f) return false;

    g_Log.Log(0x102, "The player has run out of supplies due to waste production.");
    // The resupply count rises before the modal-window check, so a run-out during a modal window
    // is counted but nothing is refilled this time.
    const int resupplies = world->GetResupplyCount() + 1;
    world->SetResupplyCount(resupplies);
    Game* game = Game::GetInstance();
    if (game) {
        const D3DXVECTOR3 at = GetPosition();
        D3DVECTOR where{at.x, at.y, at.z};
        game->GetVoiceovers().PlayNamed("task", "letswatchthatwaste", where);
    }
    GUIManager* gui = GUIManager::GetInstance();
    if (gui && gui->HasModalWindow()) return false;
    Scenario* scenario = world->GetScenario();
    const int allowed = scenario ? scenario->GetMaxResupplies() : INT_MAX;
    // Example: a scenario allowing 2 resupplies loses on the third run-out, but only when the game
    // type is 3. Without a scenario the limit is INT_MAX. A loss is the only case that answers
    // true.
    if (resupplies > allowed && game && game->GetGameType() == 3) {
        g_Log.Log(0x102, "(CAREER) The player has lost the scenario because they have run out of supplies.");
        if (HudPort* hud = GetHudPort()) hud->ShowProjectSummary(3);
        return true;
    }
    g_Log.Log(0x102, "(FREEPLAY) The player has been resupplied.");
    // Every waste item is refilled to its starting amount, not only the one that ran out.
    for (int i = 0; i < count; ++i)
        if (WasteItem* each = world->GetWasteItem(i)) each->currentAmount = each->startingAmount;
    world->ShowNotice("Supplies ran out!",
                      "You have run out of resources and have been resupplied... Don't let this happen again!",
                      "ui/qor_event/negative/steelshipmentdelayed.tga");
    return false;
}

// ---- the game, for the other people files ------------------------------------------------------

namespace PersonGame {

const std::vector<Worker*>& GetWorkers() {
    // A static empty list, so the returned reference stays valid when no Game exists.
    static const std::vector<Worker*> none;
    Game* game = Game::GetInstance();
    return game ? game->GetWorkers() : none;
}

// Counts 0 when no Game exists.
int GetGameEntityCount() {
    Game* game = Game::GetInstance();
    return game ? game->GetGameEntityCount() : 0;
}

// Answers null when no Game exists.
GameEntity* GetGameEntity(int index) {
    Game* game = Game::GetInstance();
    return game ? game->GetGameEntity(index) : nullptr;
}

// Answers 0 for a world that is not an AppWorld, including null.
float GetSecondsPlayed(zuWorld* world) {
    auto* appWorld = dynamic_cast<AppWorld*>(world);
    return appWorld ? appWorld->GetSecondsPlayed() : 0.0f;
}

}  // namespace PersonGame
