/*
 * Runs the foreman's supervision loop and his two orders. Update drives a state machine in
 * m_State: after a minute of game time without being the selected worker he chooses a worker
 * (STATE_CHOOSE), walks to him (STATE_WALK), talks (STATE_TALK) and resets (STATE_END). The
 * visited worker is held only by entity id and found again each frame through the world and the
 * crew list. The survey fields go through one archive field list for both loading and saving, and
 * the orders open the HUD's structure and item bars.
 */
#include "people/Worker_Foreman.h"

#include "entities/ConstructionPhaser.h"
#include "entities/EntityStructure.h"
#include "entities/GameTask.h"
#include "framework/FileIO.h"
#include "framework/StateArchive.h"
#include "framework/TypeInfo.h"
#include "people/PersonGame.h"
#include "people/PersonHud.h"
#include "world/EntityFactory.h"
#include "world/World.h"

#include <cfloat>
#include <memory>

zuTypeInfo Worker_Foreman::s_TypeInfo("Worker_Foreman", 0, nullptr);
static EntityRegistrar<Worker_Foreman> s_ForemanRegistrar(Worker_Foreman::s_TypeInfo);

namespace {

// Game seconds between surveys, longest talk, distance past which a talk ends, break length
// counted as too long, and the highest praise count before a talk ends.
constexpr float kSurveyInterval = 60.0f;
constexpr float kTalkTime = 15.0f;
constexpr float kTalkRange = 5.0f;
constexpr float kLongBreak = 60.0f;
constexpr int kLastPraise = 3;

float Distance(zuEntityModel* a, zuEntityModel* b) {
    const D3DXVECTOR3 d = a->GetPosition() - b->GetPosition();
    return D3DXVec3Length(&d);
}

}  // namespace

Worker_Foreman::Worker_Foreman() {
    AddKind(KIND_FOREMAN);
    SetName("Worker_Foreman");
    m_TradeCode = TRADE_FOREMAN;
}

// m_SurveyedID is not among the archived fields and is cleared after reading. A survey loaded
// mid-walk waits for the path to finish, then Talk finds no worker and ends it.
void Worker_Foreman::LoadState(TiXmlElement* element) {
    Worker::LoadState(element);
    zuStateArchive archive = zuStateArchive::Reader(element);
    StateFields(archive);
    m_SurveyedID = -1;
}

void Worker_Foreman::SaveState(TiXmlElement* element) {
    Worker::SaveState(element);
    zuStateArchive archive = zuStateArchive::Writer(element);
    StateFields(archive);
}

void Worker_Foreman::StateFields(zuStateArchive& archive) {
    archive.Field("timeOfLastSurvey", m_TimeOfLastSurvey);
    archive.Field("talkTimer", m_TalkTimer);
    archive.Field("doingSurvey", m_DoingSurvey);
    archive.Field("state", m_State);
    archive.Field("subState", m_SubState);
}

void Worker_Foreman::Initialize() {
    Worker::Initialize();
    ApplyBodyTexture(kBodyTexture);
    FillTaskMenu();
}

bool Worker_Foreman::FillTaskMenu() {
    ClearTaskList();
    CreateTask(GameTask::TASK_BUILDSTRUCTURE, "Build Structure", "ui/task_icons/task_build.bmp", this,
               [this] { return OpenStructureBar(); }, true);
    CreateTask(GameTask::TASK_PLACEITEM, "Place Item", "ui/task_icons/task_placeitem.bmp", this, TaskCallback(),
               true);
    return true;
}

bool Worker_Foreman::DoMenuTask(int taskID) {
    if (taskID == GameTask::TASK_BUILDSTRUCTURE) return OpenStructureBar();
    if (taskID == GameTask::TASK_PLACEITEM) return OpenItemBar();
    return false;
}

bool Worker_Foreman::OpenStructureBar() {
    PersonHud::ShowStructureBar(true);
    return true;
}

bool Worker_Foreman::OpenItemBar() {
    PersonHud::ShowItemBar(true);
    return true;
}

void Worker_Foreman::ForgetSurveyedWorker(const Worker* worker) {
    // Null, no current survey, or a different worker leaves everything as it was. A matching
    // worker ends a walk or talk, while STATE_CHOOSE and STATE_END are kept.
    if (!worker || m_SurveyedID < 0 || m_SurveyedID != worker->GetEntityID()) return;
    m_SurveyedID = -1;
    if (m_State == STATE_WALK || m_State == STATE_TALK) m_State = STATE_END;
}

Worker* Worker_Foreman::GetSurveyedWorker() const {
    zuWorld* world = GetWorld();
    if (m_SurveyedID < 0 || !world) return nullptr;
    // The cast gives null both when no entity has the id and when the entity is not a Worker.
    auto* worker = dynamic_cast<Worker*>(world->FindEntityByID(m_SurveyedID));
    if (!worker) return nullptr;
    // Released from the crew, he is no longer the foreman's to visit.
    for (Worker* listed : PersonGame::GetWorkers())
        if (listed == worker) return worker;
    return nullptr;
}

void Worker_Foreman::Update(float seconds) {
    Worker::Update(seconds);
    const float now = PersonGame::GetSecondsPlayed(GetWorld());
    // Being the HUD's selected worker keeps moving the last-survey time to now, so the interval
    // counts only while he is unselected: unselected from second 100, he starts surveying at the
    // first update past second 160.
    if (!m_DoingSurvey) {
        if (PersonHud::GetSelectedWorker() == this) {
            m_TimeOfLastSurvey = now;
        } else if (now - m_TimeOfLastSurvey > kSurveyInterval) {
            m_DoingSurvey = true;
            m_State = STATE_CHOOSE;
            m_SubState = 0;
        }
    }
    if (!m_DoingSurvey) return;
    // Each surveying frame restamps the time, so the next interval counts from the end of this
    // survey.
    m_TimeOfLastSurvey = now;
    Worker* surveyed = GetSurveyedWorker();
    if (m_SurveyedID >= 0 && !surveyed && (m_State == STATE_WALK || m_State == STATE_TALK)) {
        // The worker went while the foreman was on his way or talking.
        m_SurveyedID = -1;
        m_State = STATE_END;
        return;
    }
    switch (m_State) {
    case STATE_CHOOSE: ChooseWorker(); break;
    case STATE_WALK:
        // Reaching the end of the path counts as arrival; if he is still more than kTalkRange
        // away, Talk ends the visit on its first frame.
        if (IsPathFinished()) {
            m_State = STATE_TALK;
            m_TalkTimer = 0.0f;
        }
        break;
    case STATE_TALK: Talk(surveyed, seconds); break;
    // Resets every survey field and stops surveying, so the next survey waits a full interval.
    case STATE_END:
        m_State = STATE_CHOOSE;
        m_SubState = 0;
        m_TalkTimer = 0.0f;
        m_SurveyedID = -1;
        m_DoingSurvey = false;
        break;
    default: break;
    }
}

// Operators, foremen, and workers neither miserable nor with any break or job time are skipped;
// the first one left is visited. If none qualifies, the state stays STATE_CHOOSE and the search
// repeats next frame.
void Worker_Foreman::ChooseWorker() {
    m_TalkTimer = 0.0f;
    for (Worker* worker : PersonGame::GetWorkers()) {
        if (!worker || worker->HasKind(KIND_OPERATOR) || worker->HasKind(KIND_FOREMAN)) continue;
        if (!worker->IsMiserable() && worker->GetTimeOnBreak() == 0.0f && worker->GetTimeOnJob() == 0.0f) continue;
        VisitWorker(worker);
        return;
    }
}

bool Worker_Foreman::VisitWorker(Worker* worker) {
    const D3DXVECTOR3 at = worker->GetPosition();
    // Only x and z of the worker's position are passed; a failed move ends the survey through
    // STATE_END rather than retrying from STATE_CHOOSE.
    if (!MoveTo(at.x, at.z)) {
        m_State = STATE_END;
        return false;
    }
    m_DoingSurvey = true;
    m_SurveyedID = worker->GetEntityID();
    m_State = STATE_WALK;
    return true;
}

// Each frame the talk ends once it runs past kTalkTime or the two stand more than kTalkRange
// apart. A miserable worker's morale rises by the frame's seconds, so a 0.5 s frame adds 0.5.
void Worker_Foreman::Talk(Worker* worker, float seconds) {
    if (!worker) {
        m_State = STATE_END;
        return;
    }
    m_TalkTimer += seconds;
    if (m_TalkTimer > kTalkTime || Distance(this, worker) > kTalkRange) {
        m_State = STATE_END;
        return;
    }
    if (worker->IsMiserable()) {
        worker->SetMorale(worker->GetMorale() + seconds);
        doSay("goodjob", 1.0f);
        // m_SubState starts at 0, so the fourth praised frame (4 > 3) ends the talk.
        if (++m_SubState > kLastPraise) m_State = STATE_END;
    }
    if (worker->GetTimeOnBreak() > kLongBreak) {
        // With no structure being built, the talk goes on and the send-back is tried again each
        // frame until time or distance ends it.
        if (SendBackToWork(worker)) m_State = STATE_END;
    } else if (worker->GetTimeOnJob() > 0.0f) {
        doSay("personnel", 0.5f);
    }
}

bool Worker_Foreman::SendBackToWork(Worker* worker) {
    zuWorld* world = GetWorld();
    if (!world) return false;
    // Only phasers that are constructing, unfinished and hold a structure count, and distance is
    // measured from that structure to the worker, not to the foreman.
    const std::vector<zuEntity*> phasers = world->GetEntitiesOfKind(KIND_CONSTRUCTION_PHASER);
    EntityStructure* nearest = nullptr;
    float best = FLT_MAX;
    for (zuEntity* entity : phasers) {
        auto* phaser = dynamic_cast<ConstructionPhaser*>(entity);
        if (!phaser || !phaser->IsConstructing() || phaser->IsFinished() || !phaser->GetStructure()) continue;
        const float distance = Distance(phaser->GetStructure(), worker);
        if (distance < best) {
            best = distance;
            nearest = phaser->GetStructure();
        }
    }
    if (!nearest) return false;
    PersonHud::AddMessage(worker->GetFirstName() + " is being sent back to work.");
    doSay("keepworking", 1.0f);
    // The worker's current task is ended before the repair is ordered.
    worker->EndCurrentTask();
    worker->RepairStructure(nearest, true);
    return true;
}
